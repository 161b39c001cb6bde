// Dates typed into the Preview Date window and the main window's Cut Off
// Date with the X server's own key events, as a person types them: xdotool
// on an Xvfb display of the suite's own, with openbox framing the windows
// and the windows on Qt's xcb platform (PreviewDateKeysWindow, one for the
// suite).  So Shift is pressed and released around a capital, a Czech
// layout types its digits with Shift, a dead key composes through the
// input method, Alt tapped alone reaches the menu bar's own handling, and
// the keys pass through the X server's keyboard map and Qt's reading of it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Generous: the window starts under the sanitizers on a loaded machine.
constexpr int kWaitMs = 60000;

const char *const kRefusal = "Please enter a valid Cut Off Date.|Valid Range: 14-Sep-1752..31-Dec-9999";
// A paste of "32-Jan-2041" refused.
const char *const kPasteRefusal =
    "Please enter a valid Cut Off Date.|The pasted text \"32-Jan-2041\" was refused: its day, month and year name no "
    "day of the calendar.|Valid Range: 14-Sep-1752..31-Dec-9999";

// One line of a program's standard output, or nothing when none came in time.
std::optional<QString> readLine(QProcess &program, int waitMs = kWaitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!program.canReadLine()) {
        if (program.state() == QProcess::NotRunning || waited.elapsed() > waitMs)
            return std::nullopt;
        program.waitForReadyRead(100);
    }
    return QString::fromUtf8(program.readLine()).trimmed();
}

void stop(QProcess &program)
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }
}

// An X server on a display no one else uses (it picks a free number itself
// and tells it), with openbox as its window manager.
class TestDisplay {
public:
    TestDisplay() = default;
    TestDisplay(const TestDisplay &) = delete;
    TestDisplay &operator=(const TestDisplay &) = delete;
    ~TestDisplay()
    {
        stop(m_windowManager);
        stop(m_server);
    }

    // An empty text when the display is up, else what went wrong.
    QString start()
    {
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.setStandardErrorFile(m_folder.filePath(QStringLiteral("Xvfb.log")));
        // -displayfd 1: the display's number on the standard output once it
        // takes clients; no key repeats, however slowly a loaded machine types.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp"), QStringLiteral("-ardelay"), QStringLiteral("100000")});
        const std::optional<QString> number = readLine(m_server);
        if (!number || number->isEmpty())
            return QStringLiteral("Xvfb did not start: ") + log(QStringLiteral("Xvfb.log"));
        m_name = u':' + *number;
        const QString started = m_folder.filePath(QStringLiteral("openbox-started"));
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.setStandardErrorFile(m_folder.filePath(QStringLiteral("openbox.log")));
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--startup"), QStringLiteral("touch ") + started});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(started)) {
            if (m_windowManager.state() == QProcess::NotRunning || waited.elapsed() > kWaitMs)
                return QStringLiteral("openbox did not start: ") + log(QStringLiteral("openbox.log"));
            QThread::msleep(20);
        }
        return {};
    }

    // The environment of a program on this display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    // Runs a program on the display (xdotool, setxkbmap) to its end.
    void run(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(kWaitMs);
        EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            << qPrintable(program + u' ' + arguments.join(u' ')) << ": " << process.readAll().toStdString();
    }

    QString name() const { return m_name; }

private:
    QString log(const QString &name) const
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
};

// What the window answers after the keys: "date=... typing=... ...".
struct Report {
    std::string date;
    int typing = -1;
    int changes = -1;
    int shifts = -1;
    int calendar = -1;
    int kept = -1; // a balloon shown, and no key hid it since
    int menu = -1; // the menu bar or a menu has the keyboard
    int focus = -1; // the picker has the keys
    std::string balloon;
};

Report parseReport(const QString &line)
{
    static const QRegularExpression form(
        QStringLiteral("^date=(\\S*) typing=(\\d) changes=(\\d+) shifts=(\\d+) calendar=(\\d) kept=(\\d) menu=(\\d) "
                       "focus=(\\d) balloon=(.*)$"));
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toStdString(), match.captured(2).toInt(), match.captured(3).toInt(),
            match.captured(4).toInt(), match.captured(5).toInt(),   match.captured(6).toInt(),
            match.captured(7).toInt(), match.captured(8).toInt(),   match.captured(9).toStdString()};
}

// The Preview Date window on the display, typed into by xdotool.
class KeysWindow {
public:
    explicit KeysWindow(const TestDisplay &display)
        : m_display(display)
    {
        if (display.name().isEmpty())
            return; // no display: the suite fails before any keys
        QProcessEnvironment environment = display.environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Dead keys and compose sequences as a desktop without an input
        // method server reads them.
        environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("compose"));
        // The X libraries' own allocations, held to the end, are no leaks of ours.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           (sanitizer.isEmpty() ? QString() : sanitizer + u':') + QStringLiteral("detect_leaks=0"));
        m_window.setProcessEnvironment(environment);
        m_window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_window.start(QStringLiteral(TVO_PREVIEW_DATE_KEYS_WINDOW), QStringList());
    }
    ~KeysWindow()
    {
        m_window.closeWriteChannel();
        if (!m_window.waitForFinished(kWaitMs))
            stop(m_window);
    }

    // The picker holds the date with the cursor in the part, then takes the
    // keys: "type:TEXT" types the text, "click:N" clicks mouse button N
    // with the pointer on the picker's edit box (2 the middle button, 3 the
    // right one, 4 and 5 the wheel up and down), anything else names keys
    // as xdotool's key command does ("Up", "alt+Down").  In the main
    // window when `where` is "main" (its Home tab) or "options" (its S
    // Curve Options tab).
    Report type(const char *date, const char *part, const QStringList &keys, const char *where = "")
    {
        if (!setAndPress(date, part, keys, where))
            return {};
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F12")});
        const std::optional<QString> line = readLine(m_window);
        EXPECT_TRUE(line.has_value()) << "no report after the keys";
        return parseReport(line.value_or(QString()));
    }

    // The clipboard holds the text, for a paste among the keys.
    void clip(const char *text) { ask(QStringLiteral("clip ") + QLatin1String(text), "ready"); }
    // The X primary selection holds the text, for the middle button's paste.
    void select(const char *text) { ask(QStringLiteral("sel ") + QLatin1String(text), "ready"); }

    // As type, for keys that close Preview Date: the date it closed with.
    std::string closedWith(const char *date, const char *part, const QStringList &keys)
    {
        if (!setAndPress(date, part, keys, ""))
            return {};
        const std::optional<QString> line = readLine(m_window);
        static const QRegularExpression form(QStringLiteral("^closed result=\\d+ date=(\\S+)$"));
        const QRegularExpressionMatch match = form.match(line.value_or(QString()));
        EXPECT_TRUE(match.hasMatch()) << "the window did not close: " << line.value_or(QStringLiteral("no answer")).toStdString();
        return match.captured(1).toStdString();
    }

private:
    bool setAndPress(const char *date, const char *part, const QStringList &keys, const char *where)
    {
        m_window.write(QStringLiteral("set %1 %2 %3\n").arg(QLatin1String(date), QLatin1String(part), QLatin1String(where)).toUtf8());
        const std::optional<QString> ready = readLine(m_window);
        EXPECT_EQ(ready.value_or(QStringLiteral("no answer")).toStdString(), "ready");
        if (ready != QStringLiteral("ready"))
            return false;
        for (const QString &key : keys) {
            if (key.startsWith(QLatin1String("click:")))
                clickOnPicker(key.mid(6));
            else if (key.startsWith(QLatin1String("type:")))
                m_display.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                                          QStringLiteral("--"), key.mid(5)});
            else
                m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--"), key});
        }
        return true;
    }

    // The pointer moved onto the picker, where the window says it is, and
    // the button clicked there.
    void clickOnPicker(const QString &button)
    {
        const QStringList at = ask(QStringLiteral("where")).split(u' ');
        if (at.size() != 3 || at[0] != QLatin1String("at")) {
            ADD_FAILURE() << "where is the picker? " << at.join(u' ').toStdString();
            return;
        }
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), at[1], at[2], QStringLiteral("click"), button});
    }

    QString ask(const QString &command, const char *expected = nullptr)
    {
        m_window.write((command + u'\n').toUtf8());
        const QString answer = readLine(m_window).value_or(QStringLiteral("no answer"));
        if (expected) {
            EXPECT_EQ(answer.toStdString(), expected) << command.toStdString();
        }
        return answer;
    }

    const TestDisplay &m_display;
    QProcess m_window;
};

// One display and one window program for the suite: each test starts on
// a US keyboard.
class PreviewDateKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_display = std::make_unique<TestDisplay>();
        for (const char *program : {"Xvfb", "openbox", "xdotool", "setxkbmap"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                s_failure += QString::fromLatin1(program)
                    + QStringLiteral(" is missing: scripts/setup.sh installs it (scripts/debian-packages.txt). ");
        if (s_failure.isEmpty())
            s_failure = s_display->start();
        s_window = std::make_unique<KeysWindow>(*s_display);
    }
    static void TearDownTestSuite()
    {
        s_window.reset();
        s_display.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
        useLayout("us");
    }

    void useLayout(const char *layout) const
    {
        display.run(QStringLiteral("setxkbmap"), {QStringLiteral("-display"), display.name(), QString::fromLatin1(layout)});
    }

    static inline std::unique_ptr<TestDisplay> s_display;
    static inline std::unique_ptr<KeysWindow> s_window;
    static inline QString s_failure;
    TestDisplay &display = *s_display;
    KeysWindow &window = *s_window;
};

TEST_F(PreviewDateKeys, DatesTypedWithTheKeyboardsOwnEventsAreTakenOnTwoLayouts)
{
    {
        SCOPED_TRACE("a whole date with Shift for its capital");
        const Report typed = window.type("2040-10-31", "all", {QStringLiteral("type:15-Jan-2041")});
        EXPECT_EQ(typed.date, "2041-01-15");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 1);
        EXPECT_GE(typed.shifts, 1); // the capital came with Shift's own press
        EXPECT_EQ(typed.balloon, "");
    }
    {
        SCOPED_TRACE("a day's digit, then Up");
        const Report typed = window.type("2040-10-15", "day", {QStringLiteral("type:2"), QStringLiteral("Up")});
        EXPECT_EQ(typed.date, "2040-10-03");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.balloon, "");
    }
    {
        SCOPED_TRACE("a date before the least");
        const Report typed = window.type("2040-10-31", "all", {QStringLiteral("type:13-Sep-1752")});
        EXPECT_EQ(typed.date, "2040-10-31");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 0);
        EXPECT_EQ(typed.balloon, kRefusal);
    }
    {
        SCOPED_TRACE("a day's digit, then Alt+Down");
        const Report typed = window.type("2040-10-15", "day", {QStringLiteral("type:2"), QStringLiteral("alt+Down")});
        EXPECT_EQ(typed.date, "2040-10-02");
        EXPECT_EQ(typed.calendar, 1);
    }
    {
        SCOPED_TRACE("a whole date on a Czech keyboard, its digits typed with Shift");
        useLayout("cz");
        const Report typed = window.type("2040-10-31", "all", {QStringLiteral("type:20-Mar-2042")});
        EXPECT_EQ(typed.date, "2042-03-20");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 1);
        EXPECT_GE(typed.shifts, 7); // six digits and a capital: the layout is Czech
        EXPECT_EQ(typed.balloon, "");
    }
}

// A refused key refuses the whole typing, and the keys after it are refused
// too (the balloon staying) until the typing starts anew: they never set
// another part of the date.
TEST_F(PreviewDateKeys, KeysAfterARefusedKeyAreRefusedUntilTheTypingStartsAnew)
{
    const struct {
        const char *what;
        const char *layout;
        QStringList keys;
    } cases[] = {
        {"a mistyped letter", "us", {QStringLiteral("type:15-Jxn-2041")}},
        {"an impossible day", "us", {QStringLiteral("type:32-Jan-2041")}},
        {"a German dead circumflex, then 5", "de",
         {QStringLiteral("type:1"), QStringLiteral("dead_circumflex"), QStringLiteral("5"), QStringLiteral("type:-Jan-2041")}},
        {"a Spanish dead acute, then a", "es",
         {QStringLiteral("type:1"), QStringLiteral("dead_acute"), QStringLiteral("a"), QStringLiteral("type:-Jan-2041")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        useLayout(c.layout);
        const Report typed = window.type("2040-10-31", "all", c.keys);
        EXPECT_EQ(typed.date, "2040-10-31");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 0);
        EXPECT_EQ(typed.kept, 1);
        EXPECT_EQ(typed.balloon, kRefusal);
    }
    useLayout("us");
    {
        SCOPED_TRACE("a mistyped letter, then Preview Date's Ok");
        EXPECT_EQ(window.closedWith("2040-10-31", "all", {QStringLiteral("type:15-Jxn-2041"), QStringLiteral("alt+o")}),
                  "2040-10-31");
    }
    {
        SCOPED_TRACE("a mistyped letter, Escape, and the date typed anew");
        const Report typed = window.type(
            "2040-10-31", "all", {QStringLiteral("type:15-Jxn"), QStringLiteral("Escape"), QStringLiteral("type:15-Jan-2041")});
        EXPECT_EQ(typed.date, "2041-01-15");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 1);
    }
}

// A refused paste refuses the keys after it as a refused key does; the
// Menu key and its menu type nothing, so the typing goes on after them; and
// letters that fit several months are refused, the balloon naming them,
// never taken as the first of those months.
TEST_F(PreviewDateKeys, RefusalsHoldOnEveryPathAndMenusLeaveTheTyping)
{
    {
        SCOPED_TRACE("a refused paste amid a date, then the year");
        window.clip("32-Jan-2041");
        const Report typed = window.type(
            "2040-10-31", "all", {QStringLiteral("type:15-Jan-"), QStringLiteral("ctrl+v"), QStringLiteral("type:2041")});
        EXPECT_EQ(typed.date, "2040-10-31");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 0);
        EXPECT_EQ(typed.kept, 1);
        EXPECT_EQ(typed.balloon, kPasteRefusal);
    }
    for (const char *where : {"", "main"}) {
        SCOPED_TRACE(std::string("the Menu key amid a date, then Escape ") + where);
        const Report typed = window.type(
            "2040-10-31", "all",
            {QStringLiteral("type:1"), QStringLiteral("Menu"), QStringLiteral("Escape"), QStringLiteral("type:5-Jan-2041")},
            where);
        EXPECT_EQ(typed.date, "2041-01-15");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 1);
        EXPECT_EQ(typed.menu, 0);
        EXPECT_EQ(typed.balloon, "");
    }
    const struct {
        const char *letters;
        const char *choices;
    } months[] = {
        {"15-Ju", "\"Ju\" may be Jun or Jul."},
        {"15-Ma", "\"Ma\" may be Mar or May."},
        {"15-J", "\"J\" may be Jan, Jun or Jul."},
    };
    for (const auto &month : months) {
        SCOPED_TRACE(std::string("an ambiguous month, then Tab: ") + month.letters);
        const Report typed =
            window.type("2040-10-31", "all", {QStringLiteral("type:") + QLatin1String(month.letters), QStringLiteral("Tab")});
        EXPECT_EQ(typed.date, "2040-10-31");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 0);
        EXPECT_EQ(typed.balloon, std::string("Please enter a valid Cut Off Date.|") + month.choices
                                     + "|Valid Range: 14-Sep-1752..31-Dec-9999");
    }
    {
        SCOPED_TRACE("an ambiguous month, Tab, and the month typed again where Tab left the keys");
        const Report typed =
            window.type("2040-10-31", "all", {QStringLiteral("type:15-Ju"), QStringLiteral("Tab"), QStringLiteral("type:Jul"),
                                                QStringLiteral("Tab")});
        EXPECT_EQ(typed.date, "2040-07-31");
        EXPECT_EQ(typed.changes, 1);
    }
    {
        SCOPED_TRACE("the month's next letter");
        const Report typed = window.type("2040-10-31", "all", {QStringLiteral("type:15-Jul-2041")});
        EXPECT_EQ(typed.date, "2041-07-15");
        EXPECT_EQ(typed.balloon, "");
    }
}

// Every menu and every mouse button that types nothing leaves a typing as
// it is: the box's menu by the right button or the Menu key, the menu bar's
// by Alt and its letter (Escape gives the keys back at once).  Each paste
// (the box's menu, the Edit menu, the middle button's X selection) takes a
// whole date, or is refused saying why, the keys after it refused too.
TEST_F(PreviewDateKeys, MenusAndMouseButtonsLeaveTheTypingAndEveryPasteTakesAWholeDate)
{
    const QString year = QStringLiteral("type:2041");
    const QString dayAndRest = QStringLiteral("type:5-Jan-2041");
    const QString toTheYear = QStringLiteral("type:15-Jan-");
    const struct {
        const char *what;
        const char *where;
        const char *clip;      // the clipboard's text, when set
        const char *selection; // the X primary selection's, when set
        QStringList keys;
        const char *date;
        int changes;
        const char *balloon;
    } cases[] = {
        {"a right-click, Escape", "", nullptr, nullptr,
         {QStringLiteral("type:1"), QStringLiteral("click:3"), QStringLiteral("Escape"), dayAndRest}, "2041-01-15", 1, ""},
        {"a right-click, Escape", "main", nullptr, nullptr,
         {QStringLiteral("type:1"), QStringLiteral("click:3"), QStringLiteral("Escape"), dayAndRest}, "2041-01-15", 1, ""},
        {"a right-click, Escape", "options", nullptr, nullptr,
         {QStringLiteral("type:1"), QStringLiteral("click:3"), QStringLiteral("Escape"), dayAndRest}, "2041-01-15", 1, ""},
        {"Alt+E, Escape before the year", "main", nullptr, nullptr,
         {toTheYear, QStringLiteral("alt+e"), QStringLiteral("Escape"), year}, "2041-01-15", 1, ""},
        {"Alt+E, Escape amid the day", "main", nullptr, nullptr,
         {QStringLiteral("type:1"), QStringLiteral("alt+e"), QStringLiteral("Escape"), dayAndRest}, "2041-01-15", 1, ""},
        {"Alt+E, a refused Paste", "main", "32-Jan-2041", nullptr,
         {toTheYear, QStringLiteral("alt+e"), QStringLiteral("p"), year}, "2040-10-31", 0, kPasteRefusal},
        {"the middle button's refused paste", "", nullptr, "32-Jan-2041", {toTheYear, QStringLiteral("click:2"), year},
         "2040-10-31", 0, kPasteRefusal},
        {"the middle button's refused paste", "main", nullptr, "32-Jan-2041", {toTheYear, QStringLiteral("click:2"), year},
         "2040-10-31", 0, kPasteRefusal},
        {"the middle button's refused paste", "options", nullptr, "32-Jan-2041",
         {toTheYear, QStringLiteral("click:2"), year}, "2040-10-31", 0, kPasteRefusal},
        {"the middle button's paste", "options", nullptr, "15-Jan-2041", {QStringLiteral("click:2")}, "2041-01-15", 1, ""},
        {"the Menu key's Paste amid the day", "", "15-Jan-2041", nullptr,
         {QStringLiteral("type:1"), QStringLiteral("Menu"), QStringLiteral("p")}, "2041-01-15", 1, ""},
        {"the Menu key's refused Paste", "main", "32-Jan-2041", nullptr, {QStringLiteral("Menu"), QStringLiteral("p")},
         "2040-10-31", 0, kPasteRefusal},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in " + (*c.where ? c.where : "Preview Date"));
        if (c.clip)
            window.clip(c.clip);
        if (c.selection)
            window.select(c.selection);
        const Report typed = window.type("2040-10-31", "all", c.keys, c.where);
        EXPECT_EQ(typed.date, c.date);
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, c.changes);
        EXPECT_EQ(typed.menu, 0);
        EXPECT_EQ(typed.kept, *c.balloon ? 1 : 0);
        EXPECT_EQ(typed.balloon, c.balloon);
    }
}

// The wheel steps a picker's date only where the user has put the keys in
// it: a page scrolled past it leaves it as it is.  Shift+Tab into a picker
// selects as Tab does, so that a whole date is typed over the one shown.
TEST_F(PreviewDateKeys, TheWheelStepsOnlyThePickerWithTheKeysAndShiftTabSelectsAsTab)
{
    for (const char *where : {"", "main"}) {
        SCOPED_TRACE(std::string("the wheel over a picker the keys left ") + where);
        const Report wheeled =
            window.type("2026-07-07", "year", {QStringLiteral("Tab"), QStringLiteral("click:5"), QStringLiteral("click:5")}, where);
        EXPECT_EQ(wheeled.date, "2026-07-07");
        EXPECT_EQ(wheeled.changes, 0);
        EXPECT_EQ(wheeled.focus, 0);
    }
    {
        SCOPED_TRACE("the wheel over the picker with the keys");
        const Report wheeled = window.type("2040-10-31", "day", {QStringLiteral("click:5")});
        EXPECT_EQ(wheeled.date, "2040-10-30");
        EXPECT_EQ(wheeled.changes, 1);
    }
    for (const char *where : {"", "main"}) {
        SCOPED_TRACE(std::string("Shift+Tab back into the picker, and a whole date ") + where);
        const Report typed = window.type(
            "2040-10-31", "year", {QStringLiteral("Tab"), QStringLiteral("shift+Tab"), QStringLiteral("type:15-Jan-2041")},
            where);
        EXPECT_EQ(typed.date, "2041-01-15");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 1);
        EXPECT_EQ(typed.focus, 1);
    }
}

// Alt tapped alone (Right Alt too, which a US layout makes Alt) types
// nothing: the typing goes on, and the menu bar never takes the keys.
TEST_F(PreviewDateKeys, AltTappedAloneLeavesTheTypingInTheMainWindow)
{
    for (const char *alt : {"Alt_L", "Alt_R"}) {
        SCOPED_TRACE(alt);
        const Report typed = window.type(
            "2040-10-31", "all", {QStringLiteral("type:1"), QString::fromLatin1(alt), QStringLiteral("type:5-Jan-2041")},
            "main");
        EXPECT_EQ(typed.date, "2041-01-15");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 1);
        EXPECT_EQ(typed.menu, 0);
        EXPECT_EQ(typed.balloon, "");
    }
}

// The program's message box on the display (QuestionKeysWindow), a window
// behind it with the keys on its button, answered with xdotool's keys.
class QuestionWindow {
public:
    explicit QuestionWindow(const TestDisplay &display)
        : m_display(display)
    {
        QProcessEnvironment environment = display.environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           (sanitizer.isEmpty() ? QString() : sanitizer + u':') + QStringLiteral("detect_leaks=0"));
        m_window.setProcessEnvironment(environment);
        m_window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_window.start(QStringLiteral(TVO_QUESTION_KEYS_WINDOW), QStringList());
    }
    ~QuestionWindow()
    {
        m_window.closeWriteChannel();
        if (!m_window.waitForFinished(kWaitMs))
            stop(m_window);
    }

    // Asks the question, presses the keys (xdotool's names) and F12, which
    // closes a box the keys left open with -1; "answer=N focus=NAME".
    std::string answer(const char *question, const QStringList &keys)
    {
        m_window.write(QStringLiteral("ask %1\n").arg(QLatin1String(question)).toUtf8());
        const std::optional<QString> ready = readLine(m_window);
        EXPECT_EQ(ready.value_or(QStringLiteral("no answer")).toStdString(), "ready");
        if (ready != QStringLiteral("ready"))
            return {};
        for (const QString &key : keys)
            m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--"), key});
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F12")});
        return readLine(m_window).value_or(QStringLiteral("no answer")).toStdString();
    }

private:
    const TestDisplay &m_display;
    QProcess m_window;
};

// Return answers a question with its default button, the first one, which
// has the keys as the box opens; Space presses it too, Tab moves to the
// next, Escape cancels.  The keys then go back to the window behind, to
// the button that had them.
TEST(QuestionKeys, ReturnAnswersAQuestionWithItsDefaultButton)
{
    for (const char *program : {"Xvfb", "openbox", "xdotool"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            << program << " is missing: scripts/setup.sh installs it (scripts/debian-packages.txt)";
    TestDisplay display;
    const QString failure = display.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    QuestionWindow box(display);
    const struct {
        const char *question;
        QStringList keys;
        const char *answer;
    } cases[] = {
        {"save", {QStringLiteral("Return")}, "answer=6 focus=BBtn_Ask"},
        {"save", {QStringLiteral("Tab"), QStringLiteral("Return")}, "answer=7 focus=BBtn_Ask"},
        {"save", {QStringLiteral("Escape")}, "answer=2 focus=BBtn_Ask"},
        {"preview", {QStringLiteral("space")}, "answer=6 focus=BBtn_Ask"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.question) + ' ' + c.keys.join(u' ').toStdString());
        EXPECT_EQ(box.answer(c.question, c.keys), c.answer);
    }
}

// The program's own Save of a data file that another save holds, with the X
// server's own events: the window answers while the save waits (30 s at
// most), its box shows the wait, and a click on the box's Cancel is
// answered at once (the window was once frozen for the whole wait); the
// file stays as it was.
TEST(SaveWaitClicks, AClickOnCancelIsAnsweredWhileASaveWaits)
{
    for (const char *program : {"Xvfb", "openbox", "xdotool"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            << program << " is missing: scripts/setup.sh installs it (scripts/debian-packages.txt)";
    TestDisplay display;
    const QString failure = display.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString plan = folder.filePath(QStringLiteral("Plan.zave"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TVO_SAMPLE_DATA_FILE), plan));
    QFile(plan).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile original(plan);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();

    QProcessEnvironment environment = display.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("registry"))));
    environment.insert(QStringLiteral("TVO_REGISTRY_DIR"), folder.filePath(QStringLiteral("registry")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TVO_PROGRAM), {plan});
    ASSERT_TRUE(program.waitForStarted());
    // Runs xdotool to its end; its output.
    const auto xdotool = [&](const QStringList &arguments, int waitMs = kWaitMs) {
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral("xdotool"), arguments);
        if (!run.waitForFinished(waitMs)) {
            run.kill();
            run.waitForFinished();
            return QString();
        }
        return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
    };
    const QString title = QStringLiteral("^Telvane ZAV Orvex$");
    const QString boxTitle = QStringLiteral("^ Waiting for Another Save $");

    // Another save holds the file (its hold and its flock()).
    const int other = ::open(QFile::encodeName(plan).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = std::numeric_limits<off_t>::max() - 1;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    // The window (not the splash of the same title) takes the keys once it
    // has started: Ctrl+S to the program's window until the box shows.
    QString box;
    for (int tries = 0; tries < 20 && box.isEmpty(); ++tries) {
        const QString window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), title}).section(u'\n', -1);
        if (!window.isEmpty()) {
            xdotool({QStringLiteral("windowactivate"), window}, 5000);
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}, 5000);
        }
        box = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                       boxTitle}, 3000).section(u'\n', 0, 0);
    }
    ASSERT_FALSE(box.isEmpty()) << "no box showed the wait";
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), box});
    const int width = QRegularExpression(QStringLiteral("WIDTH=(\\d+)")).match(shell).captured(1).toInt();
    const int height = QRegularExpression(QStringLiteral("HEIGHT=(\\d+)")).match(shell).captured(1).toInt();
    ASSERT_GT(width, 40);
    // Cancel, at the box's lower right.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), box, QString::number(width - 40),
             QString::number(height - 22)});
    QElapsedTimer answered;
    answered.start();
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    // Gone once the click is answered: looked at until then.
    QProcess gone;
    gone.setProcessEnvironment(environment);
    gone.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("while xdotool search --onlyvisible --name '%1' >/dev/null; do :; done").arg(boxTitle)});
    ASSERT_TRUE(gone.waitForFinished(kWaitMs));
    const qint64 elapsed = answered.elapsed();
    ::close(other);
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
    program.waitForFinished();
    // Within a second on an idle machine (0.14 s measured); well within the 30 s wait on a loaded one.
    EXPECT_LT(elapsed, 5000) << "the click on Cancel was answered only after the wait";
    QFile after(plan);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

} // namespace

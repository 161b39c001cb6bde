// Dates typed into the Preview Date window and the main window's Cut Off
// Date with the X server's own key events, as a person types them: xdotool
// on an Xvfb display of the suite's own, with openbox framing the windows
// and the windows on Qt's xcb platform (PreviewDateKeysWindow, one for the
// suite).  So Shift is pressed and released around a capital, a Czech
// layout types its digits with Shift, a dead key composes through the
// input method, Alt tapped alone reaches the menu bar's own handling, and
// the keys pass through the X server's keyboard map and Qt's reading of it.
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Generous: the window starts under the sanitizers on a loaded machine.
constexpr int kWaitMs = 60000;

// A refusal's balloon: what was refused and why, what was dropped and kept.
std::string refusal(const std::string &line, const std::string &dropped)
{
    return "Please enter a valid Cut Off Date.|" + line + '|' + dropped + "|Valid Range: 14-Sep-1752..31-Dec-9999";
}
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
        // Another build's window program may stand in (the fuzzer's runs
        // against an earlier build).
        m_window.start(qEnvironmentVariable("TVO_PREVIEW_DATE_KEYS_WINDOW", QStringLiteral(TVO_PREVIEW_DATE_KEYS_WINDOW)),
                       QStringList());
    }
    ~KeysWindow()
    {
        m_window.closeWriteChannel();
        if (!m_window.waitForFinished(kWaitMs))
            stop(m_window);
        stop(m_otherWindow);
    }

    // The picker holds the date with the cursor in the part, then takes the
    // keys: "type:TEXT" types the text, "click:N" clicks mouse button N
    // with the pointer on the picker's edit box (2 the middle button, 3 the
    // right one, 4 and 5 the wheel up and down), "layout:NAME" puts the
    // keyboard layout NAME in place (so that a key of another script is on
    // the keyboard the window reads, where xdotool's own short-lived
    // remapping of a key may reach the window after it is undone), anything
    // else names keys as xdotool's key command does ("Up", "alt+Down").  In the main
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

    // As type, then the date stored by the command that uses it: Save
    // (Ctrl+S) in the main window, read back from the data file it writes;
    // Ok (Alt+O) in Preview Date, the date it closes with.
    struct Stored {
        Report report;
        std::string date; // YYYY-MM-DD, empty when none was stored
        int endedAt = -1;  // the key that put the keys in another control, when one did
        QStringList problems; // what went otherwise than the keys meant
        QStringList trace;    // what the window chose for the keys
    };
    Stored typeAndStore(const char *date, const char *part, const QStringList &keys, const char *where = "")
    {
        Stored stored{type(date, part, keys, where), {}, m_endedAt, m_problems, m_trace};
        if (!*where) {
            m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+o")});
            const std::optional<QString> line = readLine(m_window);
            static const QRegularExpression form(QStringLiteral("^closed result=\\d+ date=(\\S+)$"));
            const QRegularExpressionMatch match = form.match(line.value_or(QString()));
            EXPECT_TRUE(match.hasMatch()) << "the window did not close: " << line.value_or(QStringLiteral("no answer")).toStdString();
            stored.date = match.captured(1).toStdString();
            return stored;
        }
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+s"), QStringLiteral("F12")});
        EXPECT_TRUE(readLine(m_window).has_value()) << "no report after Save";
        stored.date = savedCutOffDate();
        return stored;
    }

    // The Cut Off Date of the data file's first definition, as saved.
    std::string savedCutOffDate()
    {
        const QString answer = ask(QStringLiteral("file"));
        QFile file(answer.mid(5));
        if (!answer.startsWith(QLatin1String("file ")) || !file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no data file: " << answer.toStdString();
            return {};
        }
        bool inOptions = false;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(u'['))
                inOptions = line.endsWith(QLatin1String("\\SD_1\\SCO]"));
            else if (inOptions && line.startsWith(QLatin1String("CutOffDate=")))
                return QDate(1899, 12, 30).addDays(line.mid(11).toLongLong()).toString(Qt::ISODate).toStdString();
        }
        ADD_FAILURE() << "no Cut Off Date in the data file";
        return {};
    }

    // Where a spot of the window is ("at X Y"), or nothing.
    std::optional<std::pair<QString, QString>> at(const QString &command)
    {
        const QStringList words = ask(command).split(u' ');
        if (words.size() != 3 || words[0] != QLatin1String("at"))
            return std::nullopt;
        return std::pair{words[1], words[2]};
    }

    // Places the window says it has not are passed over, not failed.
    void setLenient(bool lenient) { m_lenient = lenient; }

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
        m_endedAt = -1;
        m_problems.clear();
        m_trace.clear();
        for (qsizetype index = 0; index < keys.size(); ++index) {
            const QString &key = keys[index];
            // Once the keys are another control's, the sequence types no
            // more: only the menu a right click opened there is closed.
            if (m_endedAt >= 0 && key != QLatin1String("escape-popup"))
                break;
            if (key.startsWith(QLatin1String("point:")) || key.startsWith(QLatin1String("altletter:"))) {
                if (key.startsWith(QLatin1String("point:")) ? clickOnPoint(key) : pressAltLetter(key))
                    m_endedAt = static_cast<int>(index);
            } else if (key.startsWith(QLatin1String("answer:")))
                answerQuestion(key.mid(7));
            else if (key.startsWith(QLatin1String("item:")))
                chooseItem(key.mid(5));
            else if (key == QLatin1String("qmenu-shown"))
                waitFor(QStringLiteral("menu"), QStringLiteral("menu 1"));
            else if (key == QLatin1String("dirty-shown")) {
                // A window program that shows no questions (another
                // build's) has its host answer Cancel instead.
                m_hostAnswers = ask(QStringLiteral("dirty shown")) != QLatin1String("ready");
                if (m_hostAnswers)
                    ask(QStringLiteral("dirty"), "ready");
            }
            else if (key.startsWith(QLatin1String("click:")))
                clickOnPicker(key.mid(6));
            else if (key.startsWith(QLatin1String("spot:")) || key.startsWith(QLatin1String("widget:"))
                     || key.startsWith(QLatin1String("arrow:")) || key.startsWith(QLatin1String("droparrow:")))
                clickOn(key);
            else if (key == QLatin1String("escape-popup")) {
                // The window reads its commands and the X server's events
                // apart: the events before are taken first (F12 answers
                // once they are), so that a popup still closing is not
                // seen open, nor one still opening closed.
                m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F12")});
                readLine(m_window);
                if (ask(QStringLiteral("popup")) == QLatin1String("popup 1"))
                    m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            } else if (key == QLatin1String("menu-shown")) {
                // The menu the click opens, before the keys meant for it.
                waitFor(QStringLiteral("popup"), QStringLiteral("popup 1"));
            } else if (key == QLatin1String("dirty"))
                ask(QStringLiteral("dirty"), "ready");
            else if (key == QLatin1String("other-window"))
                visitAnotherWindow();
            else if (key.startsWith(QLatin1String("layout:")))
                m_display.run(QStringLiteral("setxkbmap"), {QStringLiteral("-display"), m_display.name(), key.mid(7)});
            else if (key.startsWith(QLatin1String("type:")))
                m_display.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                                          QStringLiteral("--"), key.mid(5)});
            else
                m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--"), key});
        }
        return true;
    }


    // Asks the window until it answers `wanted` (as a person waits to see
    // a menu or a box open or close); false when it never does.
    bool waitFor(const QString &command, const QString &wanted, QString *last = nullptr)
    {
        QString answer = ask(QStringLiteral("until %1 %2").arg(command, wanted));
        // Another build's window program, which answers at once: asked
        // again and again.
        QElapsedTimer waited;
        waited.start();
        if (answer.startsWith(QLatin1String("unknown command")))
            while ((answer = ask(command)) != wanted && !answer.startsWith(wanted + u' ') && waited.elapsed() < kWaitMs
                   && !answer.startsWith(QLatin1String("unknown command")))
                QThread::yieldCurrentThread();
        if (last)
            *last = answer;
        return answer == wanted || answer.startsWith(wanted + u' ');
    }

    // "point:N:BUTTON:KIND": the button pressed on a point of the window
    // the window chooses; true when the press gave the keys to another
    // control.
    bool clickOnPoint(const QString &key)
    {
        const QStringList parts = key.split(u':');
        const QStringList words = ask(QStringLiteral("point %1 %2 %3").arg(parts.value(1), parts.value(2), parts.value(3))).split(u' ');
        if (words.size() != 4 || words[0] != QLatin1String("at"))
            return false; // no such point in this window
        m_trace << QStringLiteral("point %1 takes=%2").arg(parts.value(1), words[3]);
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), words[1], words[2], QStringLiteral("click"), parts.value(2)});
        return words[3] == QLatin1String("1");
    }

    // "altletter:N": Alt and a letter the window chooses; a menu it opens
    // is closed by Escape.  True when it gave the keys to another control.
    bool pressAltLetter(const QString &key)
    {
        const QStringList words = ask(QStringLiteral("alt ") + key.mid(10)).split(u' ');
        if (words.size() != 3 || words[0] != QLatin1String("alt"))
            return false; // another build's window program: no such letters
        m_trace << words.join(u' ');
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+") + words[1]});
        if (words[2] == QLatin1String("menu")) {
            if (!waitFor(QStringLiteral("menu"), QStringLiteral("menu 1")))
                m_problems << QStringLiteral("Alt+%1 opened no menu").arg(words[1]);
            m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            if (ask(QStringLiteral("popup")) == QLatin1String("popup 1"))
                m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        }
        return words[2] == QLatin1String("takes");
    }

    // "item:NAME:HOW": the item of the menu open chosen by its letter
    // (HOW "key") or a click.
    void chooseItem(const QString &what)
    {
        const QString name = what.section(u':', 0, 0);
        if (what.section(u':', 1) == QLatin1String("key")) {
            const QStringList words = ask(QStringLiteral("itemkey ") + name).split(u' ');
            if (words.size() == 2 && words[0] == QLatin1String("key")) {
                m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), words[1]});
                return;
            }
            // No letter: the item by a click instead.
        }
        const auto place = at(QStringLiteral("item ") + name);
        if (!place) {
            // Another build's window program: the menu closed, no question.
            if (!m_hostAnswers)
                m_problems << QStringLiteral("no menu item ") + name;
            m_hostAnswers = true;
            m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            return;
        }
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), place->first, place->second, QStringLiteral("click"), QStringLiteral("1")});
    }

    // "answer:HOW": the question on the display answered Cancel by Escape,
    // a click on Cancel, Alt and Cancel's letter, or Tab to Cancel and
    // Space; then the box gone and the picker's window active again.
    void answerQuestion(const QString &how)
    {
        if (std::exchange(m_hostAnswers, false))
            return;
        QString box;
        if (!waitFor(QStringLiteral("box"), QStringLiteral("box 1"), &box)) {
            m_problems << QStringLiteral("no question showed (%1)").arg(box);
            return;
        }
        QStringList words = box.split(u' ');
        const auto key = [this](const QString &name) {
            m_display.run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
        };
        if (how == QLatin1String("escape"))
            key(QStringLiteral("Escape"));
        else if (how == QLatin1String("click"))
            m_display.run(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), words.value(2), words.value(3), QStringLiteral("click"), QStringLiteral("1")});
        else if (how == QLatin1String("alt") && words.value(4) != QLatin1String("-"))
            key(QStringLiteral("alt+") + words.value(4));
        else {
            for (int tabs = 0; tabs < 8 && words.value(5) != QLatin1String("1"); ++tabs) {
                key(QStringLiteral("Tab"));
                words = ask(QStringLiteral("box")).split(u' ');
            }
            if (words.value(5) != QLatin1String("1")) {
                m_problems << QStringLiteral("Tab never reached Cancel");
                key(QStringLiteral("Escape"));
            } else
                key(QStringLiteral("space"));
        }
        if (!waitFor(QStringLiteral("box"), QStringLiteral("box 0"), &box))
            m_problems << QStringLiteral("the question stayed (%1)").arg(box);
        const QStringList asked = ask(QStringLiteral("asked")).split(u' ');
        if (asked.value(2) != QLatin1String("2"))
            m_problems << QStringLiteral("the question was answered %1, not Cancel").arg(asked.value(2));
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

    // "spot:KIND:N:BUTTON" clicks the button on a place of that kind
    // (PreviewDateKeysWindow's spot), "widget:NAME:BUTTON" on the named
    // widget, "arrow:BUTTON" on the picker's arrow, "droparrow:NAME:BUTTON"
    // on the arrow of the named tool button's menu.
    void clickOn(const QString &key)
    {
        const QStringList parts = key.split(u':');
        QString command;
        if (parts[0] == QLatin1String("spot"))
            command = QStringLiteral("spot %1 %2").arg(parts.value(1), parts.value(2));
        else if (parts[0] == QLatin1String("widget"))
            command = QStringLiteral("widget ") + parts.value(1);
        else if (parts[0] == QLatin1String("droparrow"))
            command = QStringLiteral("droparrow ") + parts.value(1);
        else
            command = QStringLiteral("arrow");
        const auto place = at(command);
        if (!place) {
            if (!m_lenient)
                ADD_FAILURE() << "no place for " << key.toStdString();
            return;
        }
        m_display.run(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), place->first, place->second, QStringLiteral("click"), parts.last()});
    }

    // Another program's window takes the keys, then the picker's window
    // has them again.
    void visitAnotherWindow()
    {
        if (m_otherWindow.state() == QProcess::NotRunning) {
            m_otherWindow.setProcessEnvironment(m_display.environment());
            m_otherWindow.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+0+0"),
                                                           QStringLiteral("-name"), QStringLiteral("tvo-other"),
                                                           QStringLiteral("another program")});
            m_otherWindow.waitForStarted(kWaitMs);
        }
        const QString ours = ask(QStringLiteral("winid")).mid(6);
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--classname"),
                                                  QStringLiteral("tvo-other"), QStringLiteral("windowactivate"),
                                                  QStringLiteral("--sync")});
        m_display.run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), ours});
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
    QProcess m_otherWindow;
    bool m_lenient = false;
    int m_endedAt = -1;
    QStringList m_problems;
    QStringList m_trace; // what the window chose for the keys: Alt's letters, the points' controls
    bool m_hostAnswers = false; // the question answered by the window's host, not shown
};

// One display and one window program for the suite: each test starts on
// a US keyboard.
class PreviewDateKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_display = std::make_unique<TestDisplay>();
        for (const char *program : {"Xvfb", "openbox", "xdotool", "setxkbmap", "xmessage"})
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
        EXPECT_EQ(typed.balloon, refusal("The typed date 13-Sep-1752 lies before 14-Sep-1752.",
                                         "Dropped: \"13-Sep-1752\"; kept: 31-Oct-2040."));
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
        std::string balloon;
    } cases[] = {
        {"a mistyped letter", "us", {QStringLiteral("type:15-Jxn-2041")},
         refusal("The typed \"x\" was refused: no month's name begins \"Jx\".", "Dropped: \"15-J\"; kept: 31-Oct-2040.")},
        {"an impossible day", "us", {QStringLiteral("type:32-Jan-2041")},
         refusal("The typed \"2\" was refused: \"32\" is no day of a month.", "Dropped: \"32\"; kept: 31-Oct-2040.")},
        {"a German dead circumflex, then 5", "de",
         {QStringLiteral("type:1"), QStringLiteral("dead_circumflex"), QStringLiteral("5"), QStringLiteral("type:-Jan-2041")},
         refusal("The typed \"\u2075\" was refused: the box takes the digits 0 to 9.", "Dropped: \"1\"; kept: 31-Oct-2040.")},
        {"a Spanish dead acute, then a", "es",
         {QStringLiteral("type:1"), QStringLiteral("dead_acute"), QStringLiteral("a"), QStringLiteral("type:-Jan-2041")},
         refusal("The typed \"\u00E1\" was refused: the day takes digits only.", "Dropped: \"1\"; kept: 31-Oct-2040.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        useLayout(c.layout);
        const Report typed = window.type("2040-10-31", "all", c.keys);
        EXPECT_EQ(typed.date, "2040-10-31");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 0);
        EXPECT_EQ(typed.kept, 1);
        EXPECT_EQ(typed.balloon, c.balloon);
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

// A refused paste selects the date shown, and the keys after it type a new
// one over it; the Menu key and its menu type nothing, so the typing goes
// on after them; and letters that fit several months are refused, the
// balloon naming them, never taken as the first of those months.
TEST_F(PreviewDateKeys, RefusalsHoldOnEveryPathAndMenusLeaveTheTyping)
{
    {
        SCOPED_TRACE("a refused paste amid a date, then a whole date");
        window.clip("32-Jan-2041");
        const Report typed = window.type(
            "2040-10-31", "all", {QStringLiteral("type:15-Jan-"), QStringLiteral("ctrl+v"), QStringLiteral("type:16-Jan-2041")});
        EXPECT_EQ(typed.date, "2041-01-16");
        EXPECT_EQ(typed.typing, 0);
        EXPECT_EQ(typed.changes, 1);
        EXPECT_EQ(typed.kept, 0);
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
        {"15-Ju", "\"Ju\" may be Jun or Jul.|Dropped: \"15-Ju\"; kept: 31-Oct-2040."},
        {"15-Ma", "\"Ma\" may be Mar or May.|Dropped: \"15-Ma\"; kept: 31-Oct-2040."},
        {"15-J", "\"J\" may be Jan, Jun or Jul.|Dropped: \"15-J\"; kept: 31-Oct-2040."},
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
// whole date, or is refused saying why, the keys after it typing a new one.
TEST_F(PreviewDateKeys, MenusAndMouseButtonsLeaveTheTypingAndEveryPasteTakesAWholeDate)
{
    const QString year = QStringLiteral("type:2041");
    const QString dayAndRest = QStringLiteral("type:5-Jan-2041");
    const QString toTheYear = QStringLiteral("type:15-Jan-");
    const QString newDate = QStringLiteral("type:20-Feb-2041");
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
         {QStringLiteral("type:1"), QStringLiteral("click:3"), QStringLiteral("menu-shown"), QStringLiteral("Escape"), dayAndRest}, "2041-01-15", 1, ""},
        {"a right-click, Escape", "main", nullptr, nullptr,
         {QStringLiteral("type:1"), QStringLiteral("click:3"), QStringLiteral("menu-shown"), QStringLiteral("Escape"), dayAndRest}, "2041-01-15", 1, ""},
        {"a right-click, Escape", "options", nullptr, nullptr,
         {QStringLiteral("type:1"), QStringLiteral("click:3"), QStringLiteral("menu-shown"), QStringLiteral("Escape"), dayAndRest}, "2041-01-15", 1, ""},
        {"Alt+E, Escape before the year", "main", nullptr, nullptr,
         {toTheYear, QStringLiteral("alt+e"), QStringLiteral("Escape"), year}, "2041-01-15", 1, ""},
        {"Alt+E, Escape amid the day", "main", nullptr, nullptr,
         {QStringLiteral("type:1"), QStringLiteral("alt+e"), QStringLiteral("Escape"), dayAndRest}, "2041-01-15", 1, ""},
        {"Alt+E, a refused Paste, a new date", "main", "32-Jan-2041", nullptr,
         {toTheYear, QStringLiteral("alt+e"), QStringLiteral("p"), newDate}, "2041-02-20", 1, kPasteRefusal},
        {"the middle button's refused paste, a new date", "", nullptr, "32-Jan-2041",
         {toTheYear, QStringLiteral("click:2"), newDate}, "2041-02-20", 1, kPasteRefusal},
        {"the middle button's refused paste, a new date", "main", nullptr, "32-Jan-2041",
         {toTheYear, QStringLiteral("click:2"), newDate}, "2041-02-20", 1, kPasteRefusal},
        {"the middle button's refused paste, a new date", "options", nullptr, "32-Jan-2041",
         {toTheYear, QStringLiteral("click:2"), newDate}, "2041-02-20", 1, kPasteRefusal},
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
        // A refused paste's balloon stays until a key types a new date.
        EXPECT_EQ(typed.kept, *c.balloon && c.changes == 0 ? 1 : 0);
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

// A typing is the picker's until the user ends it: "1", then something
// that takes no keys, leaves the box a while or uses the date, then
// "5-Jan-2041" stores the 15th (read back from the data file Save writes;
// in Preview Date, the date its Ok closes with).
TEST_F(PreviewDateKeys, ATypingGoesOnPastEverythingThatDoesNotEndIt)
{
    const std::vector<const char *> everyPicker{"", "main", "options"};
    const std::vector<const char *> mainWindow{"main", "options"};
    const struct {
        const char *what;
        std::vector<const char *> wheres;
        QStringList path;
    } cases[] = {
        {"the calendar by Alt+Down, closed by Escape", everyPicker, {QStringLiteral("alt+Down"), QStringLiteral("Escape")}},
        {"the calendar by F4, closed by Escape", everyPicker, {QStringLiteral("F4"), QStringLiteral("Escape")}},
        {"the calendar by its arrow, closed by it", everyPicker, {QStringLiteral("arrow:1"), QStringLiteral("arrow:1"), QStringLiteral("escape-popup")}},
        {"a left click on a label", everyPicker, {QStringLiteral("spot:label:1:1")}},
        {"a right click on a label", everyPicker, {QStringLiteral("spot:label:2:3"), QStringLiteral("escape-popup")}},
        {"a middle click on the page", everyPicker, {QStringLiteral("spot:page:3:2")}},
        {"a left click on the page", everyPicker, {QStringLiteral("spot:page:4:1")}},
        {"a click on the title bar", everyPicker, {QStringLiteral("spot:titlebar:1:1")}},
        {"a click on the note", {"main"}, {QStringLiteral("widget:Lbl_PD_Note:1")}},
        {"a click on the disabled Move Up", mainWindow, {QStringLiteral("widget:BBtn_SDs_MoveUp:1")}},
        {"a click on the tab bar's empty part", mainWindow, {QStringLiteral("spot:tabbar:1:1")}},
        {"a click on the status bar", mainWindow, {QStringLiteral("spot:statusbar:1:1")}},
        {"a click on the tool bar's empty part", mainWindow, {QStringLiteral("spot:toolbar:1:1")}},
        {"the wheel sideways", everyPicker, {QStringLiteral("click:6"), QStringLiteral("click:7")}},
        {"the wheel up and down", everyPicker, {QStringLiteral("click:4"), QStringLiteral("click:5")}},
        // New's first: the first question of the window's life (a Yes left
        // queued once made New go on with another file).
        {"New's question cancelled", mainWindow, {QStringLiteral("dirty"), QStringLiteral("ctrl+n")}},
        {"Open's question cancelled", mainWindow, {QStringLiteral("dirty"), QStringLiteral("ctrl+o")}},
        {"Open's question on the display, Escape", {"main"},
         {QStringLiteral("dirty-shown"), QStringLiteral("ctrl+o"), QStringLiteral("answer:escape")}},
        {"New's question by the tool bar on the display, a click on Cancel", {"options"},
         {QStringLiteral("dirty-shown"), QStringLiteral("widget:TBtn_File_New:1"), QStringLiteral("answer:click")}},
        {"New's question by the File menu's letter on the display, Tab to Cancel and Space", {"main"},
         {QStringLiteral("dirty-shown"), QStringLiteral("alt+f"), QStringLiteral("menu-shown"),
          QStringLiteral("item:MI_File_New:key"), QStringLiteral("answer:tab")}},
        {"Open's question by the File menu's item clicked, on the display, Escape", {"options"},
         {QStringLiteral("dirty-shown"), QStringLiteral("spot:menubar:0:1"), QStringLiteral("menu-shown"),
          QStringLiteral("item:MI_File_Open:click"), QStringLiteral("answer:escape")}},
        {"Alt and a letter nothing takes", everyPicker, {QStringLiteral("alt+q")}},
        {"the Open button's list of recent files by its arrow, closed by Escape", {"main"},
         {QStringLiteral("droparrow:TBtn_File_Open:1"), QStringLiteral("menu-shown"), QStringLiteral("Escape"),
          QStringLiteral("escape-popup")}},
        {"the calendar's months shown by the mouse and their list closed", everyPicker,
         {QStringLiteral("arrow:1"), QStringLiteral("menu-shown"), QStringLiteral("widget:qt_calendar_nextmonth:1"),
          QStringLiteral("widget:qt_calendar_monthbutton:1"), QStringLiteral("qmenu-shown"), QStringLiteral("Escape"),
          QStringLiteral("escape-popup")}},
        {"the calendar's year box shown by the mouse and left by Escape", everyPicker,
         {QStringLiteral("F4"), QStringLiteral("menu-shown"), QStringLiteral("widget:qt_calendar_yearbutton:1"),
          QStringLiteral("escape-popup"), QStringLiteral("escape-popup")}},
        {"Save by Ctrl+S", mainWindow, {QStringLiteral("ctrl+s")}},
        {"Save by the tool bar's button", mainWindow, {QStringLiteral("widget:TBtn_File_Save:1")}},
        {"another tab shown and shown back", {"main"},
         {QStringLiteral("spot:tab:1:1"), QStringLiteral("spot:tab:0:1")}},
        {"another program's window", everyPicker, {QStringLiteral("other-window")}},
    };
    for (const auto &c : cases) {
        for (const char *where : c.wheres) {
            SCOPED_TRACE(std::string(c.what) + " in " + (*where ? where : "Preview Date"));
            QStringList keys{QStringLiteral("type:1")};
            keys << c.path << QStringLiteral("type:5-Jan-2041");
            const KeysWindow::Stored typed = window.typeAndStore("2040-10-31", "all", keys, where);
            EXPECT_EQ(typed.date, "2041-01-15");
            EXPECT_EQ(typed.report.typing, 0);
            EXPECT_EQ(typed.report.focus, 1);
            EXPECT_EQ(typed.report.balloon, "");
            EXPECT_EQ(typed.problems.join(u';').toStdString(), "");
        }
    }
}

// After a refused paste the whole date is selected and the next keys type
// a new one over it; a key typed in another script's digits or composed by
// a dead key is refused saying what and why; the month letters' note says
// what was dropped with them.
TEST_F(PreviewDateKeys, EveryRefusalSaysWhatAndWhyAndARefusedPasteLeavesTheKeysTheirs)
{
    window.clip("32-Jan-2041");
    for (const char *where : {"", "main"}) {
        SCOPED_TRACE(std::string("a refused paste, then a whole date ") + where);
        const KeysWindow::Stored typed = window.typeAndStore(
            "2040-10-31", "all", {QStringLiteral("type:15-Jan-"), QStringLiteral("ctrl+v"), QStringLiteral("type:20-Feb-2041")}, where);
        EXPECT_EQ(typed.date, "2041-02-20");
        EXPECT_EQ(typed.report.balloon, kPasteRefusal);
        EXPECT_EQ(typed.report.kept, 0);
    }
    const struct {
        const char *what;
        const char *layout;
        QStringList keys;
        const char *line; // what was refused and why
        const char *dropped;
    } cases[] = {
        {"a Persian digit", "us",
         {QStringLiteral("layout:ir"), QStringLiteral("Farsi_1"), QStringLiteral("Farsi_5"), QStringLiteral("layout:us"),
          QStringLiteral("type:-Jan-2041")},
         "The typed \"\u06F1\" was refused: the box takes the digits 0 to 9.", "Kept: 31-Oct-2040."},
        {"an Arabic-Indic digit amid the day", "us",
         {QStringLiteral("type:1"), QStringLiteral("layout:ara(digits)"), QStringLiteral("Arabic_5"), QStringLiteral("layout:us"),
          QStringLiteral("type:-Jan-2041")},
         "The typed \"\u0665\" was refused: the box takes the digits 0 to 9.", "Dropped: \"1\"; kept: 31-Oct-2040."},
        {"a Spanish dead acute, then a", "es",
         {QStringLiteral("type:1"), QStringLiteral("dead_acute"), QStringLiteral("a"), QStringLiteral("type:-Jan-2041")},
         "The typed \"\u00E1\" was refused: the day takes digits only.", "Dropped: \"1\"; kept: 31-Oct-2040."},
        {"a mistyped month", "us", {QStringLiteral("type:15-Jxn-2041")},
         "The typed \"x\" was refused: no month's name begins \"Jx\".", "Dropped: \"15-J\"; kept: 31-Oct-2040."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        useLayout(c.layout);
        const KeysWindow::Stored typed = window.typeAndStore("2040-10-31", "all", c.keys, "main");
        EXPECT_EQ(typed.date, "2040-10-31");
        EXPECT_EQ(typed.report.kept, 1);
        EXPECT_EQ(typed.report.balloon, std::string("Please enter a valid Cut Off Date.|") + c.line + '|' + c.dropped
                                            + "|Valid Range: 14-Sep-1752..31-Dec-9999");
    }
    useLayout("us");
    {
        SCOPED_TRACE("an ambiguous month after the day, Tab, and the month typed again");
        const Report typed = window.type("2042-10-30", "all",
                                         {QStringLiteral("type:15Ju"), QStringLiteral("Tab"), QStringLiteral("type:Jul"), QStringLiteral("Tab")});
        EXPECT_EQ(typed.date, "2042-07-30");
        EXPECT_EQ(typed.balloon, "Please enter a valid Cut Off Date.|\"Ju\" may be Jun or Jul.|Dropped: \"15-Ju\"; kept: "
                                 "30-Oct-2042.|Valid Range: 14-Sep-1752..31-Dec-9999");
    }
}

// ---------------------------------------------------------------- the fuzzer

// One sequence of the fuzzer: a date set in a picker, then the keys of
// another typed in pieces with things between them, and the date stored.
struct FuzzSequence {
    const char *where = "";
    QString before;      // YYYY-MM-DD
    QString typedDate;   // YYYY-MM-DD, what the keys spell
    bool refused = false; // the last key is refused (a letter in the year)
    QString clip;        // a text refused before the typing, when set
    QStringList keys;
};

// The things a person does mid-typing, each as the keys of KeysWindow.
// Most leave the typing whole (or use the date and leave the keys in the
// box); a click or an Alt+letter on a point the window chooses may give
// the keys to another control, which ends the typing there: the sequence
// then types no more (KeysWindow), as the rest of its keys would be that
// control's.  A menu, the calendar or a question is waited for before the
// keys meant for it, as a person sees it open first.
QStringList fuzzInterlude(std::mt19937 &random, const char *where)
{
    const bool main = *where != '\0';
    const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const QString seed = QString::number(random() % 1000);
    const QString button = QString::number(1 + pick(3));
    static const char *const mainKinds[] = {"label", "page", "disabled", "tabbar", "toolbar", "statusbar", "scrollbar"};
    static const char *const previewKinds[] = {"label", "page", "disabled"};
    // The kinds of control a click gives the keys to.
    static const char *const takers[] = {"checkbox", "list", "text", "button"};
    const int kinds = main ? 7 : 3;
    const int draw = pick(main ? 13 : 9);
    switch (main || draw < 8 ? draw : 12) {
    case 0: { // a click of any button on something that takes no keys
        const char *kind = main ? mainKinds[pick(kinds)] : previewKinds[pick(kinds)];
        return {QStringLiteral("spot:%1:%2:%3").arg(QLatin1String(kind), seed, button), QStringLiteral("escape-popup")};
    }
    case 1: // a click of any button, or the wheel, at any point of the window
        return {QStringLiteral("point:%1:%2:any").arg(seed).arg(pick(4) ? 1 + pick(3) : 4 + pick(4)),
                QStringLiteral("escape-popup")};
    case 2: // the wheel on either axis, over the picker or the page
        if (pick(2))
            return {QStringLiteral("click:%1").arg(4 + pick(4))};
        return {QStringLiteral("spot:%1:%2:%3").arg(pick(2) ? QStringLiteral("label") : QStringLiteral("page"), seed)
                    .arg(4 + pick(4)),
                QStringLiteral("escape-popup")};
    case 3: { // the calendar, by the keys or the mouse, its month and year
              // shown by the mouse, closed without a choice
        const QStringList open{QStringLiteral("alt+Down"), QStringLiteral("F4"), QStringLiteral("arrow:1")};
        // Escape while a popup is open: the year's box may have closed the
        // calendar with it (a second Escape would be the box's own key).
        const QStringList close{QStringLiteral("escape-popup"), QStringLiteral("arrow:1"),
                                QStringLiteral("spot:label:%1:1").arg(seed)};
        QStringList keys{open[pick(3)], QStringLiteral("menu-shown")};
        switch (pick(4)) {
        case 0: // another month shown, and back or not
            keys << (pick(2) ? QStringLiteral("widget:qt_calendar_prevmonth:1") : QStringLiteral("widget:qt_calendar_nextmonth:1"));
            if (pick(2))
                keys << keys.last();
            break;
        case 1: // the list of months, closed by Escape
            keys << QStringLiteral("widget:qt_calendar_monthbutton:1") << QStringLiteral("qmenu-shown") << QStringLiteral("Escape");
            break;
        case 2: // the year's box, left by Escape
            keys << QStringLiteral("widget:qt_calendar_yearbutton:1") << QStringLiteral("escape-popup");
            break;
        default:
            break;
        }
        keys << close[pick(3)] << QStringLiteral("escape-popup");
        return keys;
    }
    case 4: // the box's menu, by the mouse or the key
        return {pick(2) ? QStringLiteral("click:3") : QStringLiteral("Menu"), QStringLiteral("menu-shown"),
                QStringLiteral("Escape"), QStringLiteral("escape-popup")};
    case 5: // Alt alone, or with a letter of a menu, a control or nothing
        if (pick(3) == 0)
            return {pick(2) ? QStringLiteral("Alt_L") : QStringLiteral("Alt_R")};
        return {QStringLiteral("altletter:") + seed, QStringLiteral("escape-popup")};
    case 6: // a title bar
        return {QStringLiteral("spot:titlebar:%1:1").arg(seed)};
    case 7: // another program's window
        return {QStringLiteral("other-window")};
    case 8: { // the menu bar's menus, by Alt and a letter or the mouse, or
              // the Open button's list of recent files by its arrow
        if (pick(4) == 0)
            return {QStringLiteral("droparrow:TBtn_File_Open:1"), QStringLiteral("menu-shown"), QStringLiteral("Escape"),
                    QStringLiteral("escape-popup")};
        if (pick(2))
            return {pick(2) ? QStringLiteral("alt+f") : QStringLiteral("alt+e"), QStringLiteral("menu-shown"),
                    QStringLiteral("Escape"), QStringLiteral("escape-popup")};
        return {QStringLiteral("spot:menubar:0:1"), QStringLiteral("menu-shown"),
                pick(2) ? QStringLiteral("Escape") : QStringLiteral("spot:menubar:0:1"), QStringLiteral("escape-popup")};
    }
    case 9: { // another tab shown, and the picker's shown back
        const int own = QLatin1String(where) == QLatin1String("options") ? 2 : 0;
        const int other = (own + 1 + pick(4)) % 5;
        return {QStringLiteral("spot:tab:%1:1").arg(other), QStringLiteral("spot:tab:%1:1").arg(own)};
    }
    case 10: { // Open's or New's question on the display, answered Cancel
        static const char *const answers[] = {"answer:escape", "answer:click", "answer:alt", "answer:tab"};
        QStringList keys{QStringLiteral("dirty-shown")};
        const bool open = pick(2);
        const QString item = open ? QStringLiteral("MI_File_Open") : QStringLiteral("MI_File_New");
        switch (pick(4)) {
        case 0: // its shortcut
            keys << (open ? QStringLiteral("ctrl+o") : QStringLiteral("ctrl+n"));
            break;
        case 1: // its tool bar button
            keys << (open ? QStringLiteral("widget:TBtn_File_Open:1") : QStringLiteral("widget:TBtn_File_New:1"));
            break;
        case 2: // the File menu by the keys
            keys << QStringLiteral("alt+f") << QStringLiteral("menu-shown") << item + QStringLiteral(":key");
            keys.last().prepend(QStringLiteral("item:"));
            break;
        default: // the File menu by the mouse
            keys << QStringLiteral("spot:menubar:0:1") << QStringLiteral("menu-shown") << QStringLiteral("item:") + item + QStringLiteral(":click");
            break;
        }
        keys << QLatin1String(answers[pick(4)]);
        return keys;
    }
    case 11: // a command that uses the date: Save by the keys or the tool bar
        return {pick(2) ? QStringLiteral("ctrl+s") : QStringLiteral("widget:TBtn_File_Save:1")};
    default: { // a click of a button on a control that takes the keys (no
               // push button pressed, no check box toggled, no paste into
               // a text field)
        const int taker = pick(4);
        const int press = taker == 0 || taker == 3 ? 2 + pick(2) : taker == 2 ? (pick(2) ? 1 : 3) : 1 + pick(3);
        return {QStringLiteral("point:%1:%2:%3").arg(seed).arg(press).arg(QLatin1String(takers[taker])),
                QStringLiteral("escape-popup")};
    }
    }
}

FuzzSequence fuzzSequence(std::mt19937 &random, int index)
{
    static const char *const wheres[] = {"", "main", "options"};
    FuzzSequence sequence;
    sequence.where = wheres[index % 3];
    const auto dateIn = [&random](int firstYear, int years) {
        return QDate(firstYear, 1, 1).addDays(static_cast<qint64>(random() % static_cast<unsigned>(years * 365)));
    };
    const QDate before = dateIn(1990, 60);
    QDate typed = dateIn(1900, 200);
    if (typed == before)
        typed = typed.addDays(1);
    sequence.before = before.toString(Qt::ISODate);
    sequence.typedDate = typed.toString(Qt::ISODate);
    QString text = QLocale::c().toString(typed, QStringLiteral("dd-MMM-yyyy"));
    if (random() % 3 == 0)
        text = text.toLower();
    sequence.refused = random() % 10 == 0;
    if (sequence.refused)
        text[text.size() - 1] = u'x'; // refused at the last key
    if (random() % 6 == 0) {
        sequence.clip = QStringLiteral("32-Jan-2041");
        sequence.keys << QStringLiteral("ctrl+v");
    }
    // The text in pieces, with things between them.
    const int pieces = 1 + static_cast<int>(random() % 4);
    QList<int> cuts;
    for (int i = 1; i < pieces; ++i)
        cuts << 1 + static_cast<int>(random() % static_cast<unsigned>(text.size() - 1));
    std::sort(cuts.begin(), cuts.end());
    int from = 0;
    for (const int cut : cuts) {
        if (cut <= from)
            continue;
        sequence.keys << QStringLiteral("type:") + text.mid(from, cut - from);
        const int between = 1 + static_cast<int>(random() % 2);
        for (int i = 0; i < between; ++i)
            sequence.keys << fuzzInterlude(random, sequence.where);
        from = cut;
    }
    sequence.keys << QStringLiteral("type:") + text.mid(from);
    return sequence;
}

// What a typing of "dd-MMM-yyyy" cut short spells over the date before it:
// the parts typed whole take their place (a day by its digits so far, a
// month once its letters fit one month alone, a year of four digits); a
// year cut short, letters that fit several months, or a day the month has
// not are refused, the date kept.  A lone "0" is no day yet: the date is
// kept, with a note or without.
struct Spelled {
    QDate date;
    bool refused = false; // kept, with a note saying so
    bool keptEither = false;
};

Spelled spelledBy(const QString &typed, const QDate &before)
{
    const QStringList parts = typed.split(u'-');
    int day = before.day();
    int month = before.month();
    int year = before.year();
    if (parts[0] == QLatin1String("0"))
        return {before, false, true};
    if (!parts[0].isEmpty())
        day = parts[0].toInt();
    if (parts.size() > 1 && !parts[1].isEmpty()) {
        QList<int> fits;
        for (int m = 1; m <= 12; ++m)
            if (QLocale::c().monthName(m, QLocale::ShortFormat).startsWith(parts[1], Qt::CaseInsensitive))
                fits << m;
        if (fits.size() != 1)
            return {before, true, false};
        month = fits.first();
    }
    if (parts.size() > 2 && !parts[2].isEmpty()) {
        if (parts[2].size() < 4)
            return {before, true, false};
        year = parts[2].toInt();
    }
    const QDate date(year, month, day);
    if (!date.isValid() || date < QDate(1752, 9, 14))
        return {before, true, false};
    return {date, false, false};
}

// A seeded run of real X events against the three pickers: after each
// sequence the date stored is the one the keys spell, or, where the last
// key is refused, the one before with a balloon saying so; where a click
// or Alt+letter gave the keys to another control, the one the keys typed
// until then spell (or the one before, with a balloon where they were
// refused).  The suite runs a fixed seed; scripts/date-keys-fuzz.sh runs
// as many as asked (TVO_DATE_KEYS_FUZZ_SEQUENCES, TVO_DATE_KEYS_FUZZ_SEED;
// TVO_DATE_KEYS_FUZZ_FIRST replays from that sequence on).
TEST_F(PreviewDateKeys, TheFuzzersSequencesKeepTheTypingWhole)
{
    const int sequences = qEnvironmentVariableIsSet("TVO_DATE_KEYS_FUZZ_SEQUENCES")
                              ? qEnvironmentVariableIntValue("TVO_DATE_KEYS_FUZZ_SEQUENCES")
                              : 100;
    const unsigned seed = qEnvironmentVariableIsSet("TVO_DATE_KEYS_FUZZ_SEED")
                              ? static_cast<unsigned>(qEnvironmentVariableIntValue("TVO_DATE_KEYS_FUZZ_SEED"))
                              : 107u;
    // A replay: the sequences from this index on, each shown before it runs.
    const int first = qEnvironmentVariableIntValue("TVO_DATE_KEYS_FUZZ_FIRST");
    const bool show = qEnvironmentVariableIsSet("TVO_DATE_KEYS_FUZZ_FIRST");
    window.setLenient(true);
    int breaking = 0;
    int ended = 0;
    for (int index = first; index < first + sequences; ++index) {
        std::mt19937 random(seed * 100003u + static_cast<unsigned>(index));
        const FuzzSequence sequence = fuzzSequence(random, index);
        if (show)
            std::printf("sequence %d: from %s, keys %s\n", index, qPrintable(sequence.before),
                        qPrintable(sequence.keys.join(u' ')));
        if (!sequence.clip.isEmpty())
            window.clip(qPrintable(sequence.clip));
        const std::string before = sequence.before.toStdString();
        const KeysWindow::Stored stored = window.typeAndStore(before.c_str(), "all", sequence.keys, sequence.where);
        std::string expected = (sequence.refused ? sequence.before : sequence.typedDate).toStdString();
        bool withBalloon = sequence.refused;
        bool eitherBalloon = false;
        if (stored.endedAt >= 0) {
            ++ended;
            QString typed;
            for (int key = 0; key < stored.endedAt; ++key)
                if (sequence.keys[key].startsWith(QLatin1String("type:")))
                    typed += sequence.keys[key].mid(5);
            const Spelled spelled = spelledBy(typed, QDate::fromString(sequence.before, Qt::ISODate));
            expected = spelled.date.toString(Qt::ISODate).toStdString();
            withBalloon = spelled.refused;
            eitherBalloon = spelled.keptEither;
        }
        const bool holds = stored.date == expected && (eitherBalloon || !withBalloon || !stored.report.balloon.empty())
                           && stored.problems.isEmpty();
        if (!holds) {
            ++breaking;
            ADD_FAILURE() << "sequence " << index << " (seed " << seed << ") in "
                          << (*sequence.where ? sequence.where : "Preview Date") << ": from " << before << ", keys "
                          << sequence.keys.join(QStringLiteral(" ")).toStdString()
                          << (stored.endedAt >= 0 ? " (the keys another control's at key " + std::to_string(stored.endedAt) + ")" : std::string())
                          << ": stored " << stored.date << ", expected " << expected
                          << (withBalloon ? " with a balloon" : "") << "; balloon " << stored.report.balloon
                          << (stored.problems.isEmpty() ? std::string() : "; " + stored.problems.join(QStringLiteral("; ")).toStdString())
                          << (stored.trace.isEmpty() ? std::string() : "; chosen: " + stored.trace.join(QStringLiteral(", ")).toStdString());
        }
    }
    std::printf("date keys fuzz: seed %u, %d sequences, %d breaking, %d ended in another control\n", seed, sequences,
                breaking, ended);
    window.setLenient(false);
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
    const int other = holdAsAnotherSave(plan, true);
    ASSERT_GE(other, 0);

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

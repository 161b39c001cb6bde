// The real program driven by random input, as an impatient user drives it:
// clicks on whatever shows, keys, Alt+letters, pastes of long and odd texts,
// menu commands, dialogs answered or closed, a Process started and
// cancelled, and at the end the main window closed.  A seed gives the whole
// sequence; every action is logged before it runs (to stderr and, with
// TVO_RANDOM_INPUT_LOG, to a file), so a failure names the action and the
// seed replays it:
//
//   TVO_RANDOM_INPUT_SEED=7 TVO_RANDOM_INPUT_STEPS=2000 build/tests/acceptance/random_input_tests --gtest_filter='*Replay*'
//
// It fails on a crash (the log's last line is the action), a message loop
// that stops turning for 30 seconds (the watchdog aborts, naming the
// action) and any internal error box.
#include "tests/acceptance/AcceptanceScenario.h"

#include "app/Startup.h"
#include "config/TvoDF.h"
#include "core/TvoAD.h"
#include "main_window/TUF_Main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

int runProgramMain(const StartupHooks &hooks)
{
    int argc = 1;
    char name[] = "telvane-zav-orvex";
    char *argv[] = {name, nullptr};
    return ProgramMain(argc, argv, hooks);
}

// Texts a paste brings: long ones, control characters, characters refused
// in names and paths, numbers in odd forms, other scripts.
const QStringList pastes = {
    QString(5000, u'x'),
    QStringLiteral("Line one\nLine two\r\n\tTabbed\u0001\u0007\u007f"),
    QStringLiteral("/ [ ] * ? : \\ \" < > |"),
    QStringLiteral("2e1"),
    QStringLiteral("1e308"),
    QStringLiteral("-0"),
    QStringLiteral("99999999999999999999"),
    QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \U0001F600 \u4E2D\u6587"),
    QStringLiteral("   "),
    QStringLiteral("/tmp/../../etc/passwd"),
    QString(),
    QStringLiteral("=SUM(A1:A9)"),
};

// Menu commands that would leave the program (the close is the run's last
// action) or wait on the desktop.
bool isLeft(const QAction *action)
{
    const QString name = action->objectName();
    return name.isEmpty() || name == QLatin1String("MI_File_Exit") || action->menu();
}

// Beats while the message loop turns; a thread aborts the program when the
// beat stops, naming the action that was running.
class LoopWatchdog {
public:
    LoopWatchdog()
    {
        QObject::connect(&m_beat, &QTimer::timeout, [this] { ++m_beats; });
        m_beat.start(100);
        m_thread = std::thread([this] { watch(); });
    }
    ~LoopWatchdog()
    {
        m_stop = true;
        m_thread.join();
    }
    void setAction(const QByteArray &action)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_action = action;
        m_actionStart = std::chrono::steady_clock::now();
    }

private:
    void watch()
    {
        int last = -1;
        auto since = std::chrono::steady_clock::now();
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            {
                // An action that never returns (a loop waiting for a user
                // nobody plays) stops the run as a hang does.
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_action.isEmpty() && std::chrono::steady_clock::now() - m_actionStart > std::chrono::seconds(120)) {
                    std::fprintf(stderr, "an action has not returned for two minutes: %s\n", m_action.constData());
                    std::fflush(stderr);
                    std::abort();
                }
            }
            const int beats = m_beats;
            if (beats != last) {
                last = beats;
                since = std::chrono::steady_clock::now();
                continue;
            }
            if (std::chrono::steady_clock::now() - since > std::chrono::seconds(30)) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                std::fprintf(stderr, "the message loop hangs after: %s\n", m_action.constData());
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    QTimer m_beat;
    std::atomic<int> m_beats{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QByteArray m_action;
    std::chrono::steady_clock::time_point m_actionStart = std::chrono::steady_clock::now();
    std::thread m_thread;
};

class RandomUser {
public:
    RandomUser(MainWindowTestHost &host, quint32 seed, int steps)
        : m_host(host)
        , m_random(seed)
        , m_seed(seed)
        , m_steps(steps)
    {
        if (const QByteArray path = qgetenv("TVO_RANDOM_INPUT_LOG"); !path.isEmpty()) {
            m_log.setFileName(QFile::decodeName(path));
            (void)m_log.open(QIODevice::WriteOnly | QIODevice::Truncate);
        }
    }

    // Runs the steps; the first failure ends them and is kept.
    void run()
    {
        for (m_step = 1; m_step <= m_steps && m_failure.isEmpty(); ++m_step) {
            if (!UF_Main || !UF_Main->isVisible()) {
                m_failure = QStringLiteral("the main window went away");
                break;
            }
            act();
            settle();
            checkBoxes();
        }
        if (m_failure.isEmpty()) {
            log(QStringLiteral("close the main window"));
            if (DF)
                DF->setModified(false);
            UF_Main->close();
            settle();
            checkBoxes();
        }
    }

    QString failure() const { return m_failure; }

private:
    int pick(int count) { return count <= 0 ? 0 : static_cast<int>(m_random.bounded(static_cast<quint32>(count))); }

    void log(const QString &action)
    {
        m_lastAction = QStringLiteral("seed %1 step %2: %3").arg(m_seed).arg(m_step).arg(action);
        const QByteArray line = m_lastAction.toUtf8();
        m_watchdog.setAction(line);
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
        if (m_log.isOpen()) {
            m_log.write(line + '\n');
            m_log.flush();
        }
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void checkBoxes()
    {
        if (m_host.systemErrors.size() > m_systemErrorsSeen) {
            const RecordingHost::SystemError &box = m_host.systemErrors[m_systemErrorsSeen];
            m_failure = QStringLiteral("an internal error box after \"%1\": %2").arg(m_lastAction, box.text.simplified());
        }
        m_systemErrorsSeen = m_host.systemErrors.size();
    }

    // The widget the user can reach: the active modal window or the main window.
    QWidget *stage() const
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        return UF_Main;
    }

    template <class Widget>
    QList<Widget *> usable() const
    {
        QList<Widget *> found;
        for (Widget *widget : stage()->findChildren<Widget *>())
            if (widget->isVisible() && widget->isEnabled() && !widget->objectName().isEmpty())
                found << widget;
        return found;
    }

    void act()
    {
        // Dialogs the next action opens: answered by a random button press
        // now and then, else closed at once (the host's default).
        if (pick(4) == 0)
            queueDialogClicks();
        switch (pick(9)) {
        case 0: click(); break;
        case 1: key(); break;
        case 2: altLetter(); break;
        case 3: paste(); break;
        case 4: menuCommand(); break;
        case 5: tab(); break;
        case 6: if (pick(3) == 0) processAndCancel(); else click(); break;
        case 7: typeText(); break;
        default: click(); break;
        }
    }

    void queueDialogClicks()
    {
        for (const char *name : {"UF_Options", "UF_AddRenameCopy", "UF_BrowseFld", "UF_BrowseVal", "UF_BrowseWS",
                                 "UF_CreateTF", "UF_About", "UF_Summary", "UF_PreviewDSF"}) {
            const quint32 seed = m_random.generate();
            m_host.queueDialog(QString::fromLatin1(name), [seed](TvoDialog &dialog) {
                QRandomGenerator random(seed);
                QList<QAbstractButton *> buttons;
                for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
                    if (button->isVisible() && button->isEnabled())
                        buttons << button;
                if (!buttons.isEmpty() && random.bounded(2u) == 0)
                    QTest::mouseClick(buttons[static_cast<int>(random.bounded(static_cast<quint32>(buttons.size())))],
                                      Qt::LeftButton);
                return dialog.isVisible() ? dialog.cancelResult() : dialog.modalResult();
            });
        }
    }

    void click()
    {
        QList<QAbstractButton *> buttons = usable<QAbstractButton>();
        // A button that pops up a menu waits for a choice nobody makes here;
        // its commands are reached as menu commands.
        buttons.removeIf([](QAbstractButton *button) {
            const auto *tool = qobject_cast<QToolButton *>(button);
            return tool && tool->menu();
        });
        if (buttons.isEmpty())
            return;
        QAbstractButton *button = buttons[pick(static_cast<int>(buttons.size()))];
        log(QStringLiteral("click %1").arg(button->objectName()));
        // A question the click asks is answered at random.
        queueAnswers();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void queueAnswers()
    {
        static const int answers[] = {ModalResult::Yes, ModalResult::No, ModalResult::Cancel, ModalResult::Ok,
                                      ModalResult::Close, ModalResult::Retry};
        for (int i = pick(3); i > 0; --i)
            m_host.queueAnswer(answers[pick(6)], pick(2) == 0);
    }

    void key()
    {
        static const Qt::Key keys[] = {Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Up,
                                       Qt::Key_Down,  Qt::Key_Left,    Qt::Key_Right,  Qt::Key_Delete, Qt::Key_F2,
                                       Qt::Key_Space, Qt::Key_Home,    Qt::Key_End,    Qt::Key_PageDown, Qt::Key_A};
        const Qt::Key key = keys[pick(static_cast<int>(std::size(keys)))];
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : stage();
        log(QStringLiteral("key %1 in %2").arg(QKeySequence(key).toString(), target->objectName()));
        queueAnswers();
        QTest::keyClick(target, key);
    }

    void altLetter()
    {
        const char letter = static_cast<char>('A' + pick(26));
        log(QStringLiteral("Alt+%1").arg(QLatin1Char(letter)));
        queueAnswers();
        QTest::keyClick(stage(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
    }

    void paste()
    {
        const QList<QLineEdit *> edits = usable<QLineEdit>();
        if (edits.isEmpty())
            return;
        QLineEdit *edit = edits[pick(static_cast<int>(edits.size()))];
        const int which = pick(static_cast<int>(pastes.size()));
        log(QStringLiteral("paste text %1 into %2").arg(which).arg(edit->objectName()));
        edit->setFocus();
        QGuiApplication::clipboard()->setText(pastes[which]);
        if (pick(2) == 0)
            edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // Leaving the field runs its checks.
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    void typeText()
    {
        const QList<QLineEdit *> edits = usable<QLineEdit>();
        if (edits.isEmpty())
            return;
        QLineEdit *edit = edits[pick(static_cast<int>(edits.size()))];
        static const char *const texts[] = {"abc", "12", "0", "x/y", "[1]", "  ", "999999", "Ab*?"};
        const char *text = texts[pick(static_cast<int>(std::size(texts)))];
        log(QStringLiteral("type \"%1\" into %2").arg(QLatin1String(text), edit->objectName()));
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, QLatin1String(text));
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    void menuCommand()
    {
        if (QApplication::activeModalWidget())
            return;
        QList<QAction *> actions;
        for (QAction *action : UF_Main->findChildren<QAction *>())
            if (action->isEnabled() && action->isVisible() && !isLeft(action))
                actions << action;
        if (actions.isEmpty())
            return;
        QAction *action = actions[pick(static_cast<int>(actions.size()))];
        log(QStringLiteral("menu %1").arg(action->objectName()));
        queueAnswers();
        action->trigger();
    }

    void tab()
    {
        auto *pages = UF_Main->findChild<QTabWidget *>(QStringLiteral("PC_Main"));
        if (!pages || !pages->isEnabled() || QApplication::activeModalWidget())
            return;
        const int index = pick(pages->count());
        log(QStringLiteral("tab %1").arg(index));
        QTabBar *bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    void processAndCancel()
    {
        auto *process = UF_Main->findChild<QAbstractButton *>(QStringLiteral("BBtn_Process"));
        if (!process || !process->isVisible() || !process->isEnabled() || QApplication::activeModalWidget())
            return;
        const int poll = 1 + pick(60);
        log(QStringLiteral("Process, Cancel at poll %1").arg(poll));
        m_host.queueAnswer(ModalResult::Yes); // MF025
        m_host.queueAnswer(ModalResult::Yes); // an overwrite, when asked
        m_host.progress.cancelAtPoll(m_host.progress.polls + poll);
        QTest::mouseClick(process, Qt::LeftButton);
        m_host.progress.cancelAtPoll(0);
    }

    MainWindowTestHost &m_host;
    QRandomGenerator m_random;
    quint32 m_seed;
    int m_steps;
    int m_step = 0;
    size_t m_systemErrorsSeen = 0;
    QString m_lastAction;
    QString m_failure;
    QFile m_log;
    LoopWatchdog m_watchdog;
};

void runRandomUser(quint32 seed, int steps)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString error;
    ASSERT_TRUE(AcceptanceScenario::prepareInstallation(&error)) << error.toStdString();
    // The random user saves and deletes what it likes: it works on a copy
    // of the program's folder, never on the samples beside the program.
    const QString programFolder = QString::fromUtf8(TVO_PROGRAM_DIR);
    for (const QString &sub : {QStringLiteral("Samples"), QStringLiteral("Templates")}) {
        QDir(folder.path()).mkpath(sub);
        const QDir from(programFolder + u'/' + sub);
        for (const QString &name : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(name), folder.filePath(sub + u'/' + name)));
    }
    TvoAD::setAppFolderForTests(folder.path());
    MainWindowTestHost host;
    AcceptanceScenario scenario{host, folder.path()};
    QString failure;
    StartupHooks hooks;
    hooks.windowHost = &host;
    hooks.splashMinimumMs = 0;
    hooks.onMessageLoop = [&] {
        // The sample data file first, so that there is something to work on.
        if (!scenario.openSample()) {
            failure = QStringLiteral("opening the sample failed: ") + scenario.failure();
            AcceptanceScenario::closeProgram();
            return;
        }
        RandomUser user(host, seed, steps);
        user.run();
        failure = user.failure();
        AcceptanceScenario::closeProgram();
    };
    EXPECT_EQ(runProgramMain(hooks), 0);
    TvoAD::setAppFolderForTests(QString());
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}

class RandomInput : public ::testing::TestWithParam<quint32> {};

// A few fixed seeds, short enough for every run of the suite.
TEST_P(RandomInput, TheProgramSurvivesASeed)
{
    runRandomUser(GetParam(), 120);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, RandomInput, ::testing::Values(1u, 2u, 3u));

// A seed and a length from the environment: a failure replayed, or a longer run.
TEST(RandomInputReplay, TheSeedFromTheEnvironment)
{
    const QByteArray seed = qgetenv("TVO_RANDOM_INPUT_SEED");
    if (seed.isEmpty())
        GTEST_SKIP() << "set TVO_RANDOM_INPUT_SEED (and TVO_RANDOM_INPUT_STEPS) to replay a seed";
    const int steps = qEnvironmentVariableIntValue("TVO_RANDOM_INPUT_STEPS");
    runRandomUser(seed.toUInt(), steps > 0 ? steps : 500);
}

} // namespace

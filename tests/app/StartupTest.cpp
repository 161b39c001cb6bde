/*
 * Runs the whole program through ProgramMain and checks its exit code, what the user is told, and
 * which globals are freed in which order. A test fills a StartupHooks with a RecordingHost and
 * lambdas, calls runProgramMain, then compares what the lambdas recorded. The lambdas capture the
 * test's locals by reference, so these are declared before the call. Expected free lists are
 * worked out from madeByStep and freeOrder. Runs that reach the message loop end because
 * onMessageLoop closes UF_Main.
 */
#include "app/Startup.h"

#include "core/Splash.h"
#include "core/TvoUILs.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "core/widgets/TUF_Splash.h"
#include "main_window/TUF_Main.h"
#include "msproject/TvoMP.h"
#include "platform/registry/Registry.h"
#include "tests/support/RecordingHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// FreeGlobalObjects' order, for the globals each step makes.
const QStringList freeOrder{
    QStringLiteral("MP"),     QStringLiteral("RHs_CD"),  QStringLiteral("RHs_TGTS"), QStringLiteral("RHs_BLS"),
    QStringLiteral("RHs_TS"), QStringLiteral("RHs_PS"),  QStringLiteral("RFs_CD"),   QStringLiteral("RFs_TGTS"),
    QStringLiteral("RFs_BLS"), QStringLiteral("RFs_TS"), QStringLiteral("RFs_PS"),   QStringLiteral("Process"),
    QStringLiteral("DV"),     QStringLiteral("DF"),      QStringLiteral("SDs"),      QStringLiteral("MRUs"),
    QStringLiteral("WMs"),    QStringLiteral("UP"),      QStringLiteral("OCP"),      QStringLiteral("XL"),
    QStringLiteral("AD"),     QStringLiteral("UILs_MP"), QStringLiteral("UILs")};

// The globals made by steps 1..k, by step.
const QStringList madeByStep[] = {
    {QStringLiteral("UILs")},
    {QStringLiteral("UILs_MP")},
    {QStringLiteral("AD")},
    {QStringLiteral("XL")},
    {QStringLiteral("OCP")},
    {QStringLiteral("DV")},
    {QStringLiteral("UP")},
    {QStringLiteral("MRUs")},
    {QStringLiteral("WMs")},
    {QStringLiteral("SDs")},
    {QStringLiteral("DF")},
    {QStringLiteral("Process")},
    {QStringLiteral("RHs_PS"), QStringLiteral("RHs_BLS"), QStringLiteral("RHs_TGTS"), QStringLiteral("RHs_TS"),
     QStringLiteral("RHs_CD")},
    {QStringLiteral("RFs_PS"), QStringLiteral("RFs_TS"), QStringLiteral("RFs_BLS"), QStringLiteral("RFs_TGTS"),
     QStringLiteral("RFs_CD")},
    {QStringLiteral("MP")},
};

// Indexed by step - 1, so step 4 reads entry 3, " Unable to initialise XL. ". The spaces at both
// ends, two for steps 1 and 2 and one for the others, are part of the text compared.
const char *const failureTexts[] = {
    "  Unable to initialise User Interface Language.  ",
    "  Unable to initialise User Interface Language.  ",
    " Unable to initialise Application Data. ",
    " Unable to initialise XL. ",
    " Unable to initialise Office Compatibility Pack. ",
    " Unable to initialise Data Validation. ",
    " Unable to initialise User Preferences. ",
    " Unable to initialise Most Recently Used Data File List. ",
    " Unable to initialise Window Manager. ",
    " Unable to initialise ZAV Definitions. ",
    " Unable to initialise Data File. ",
    " Unable to initialise Process. ",
    " Unable to initialise Report Headers. ",
    " Unable to initialise Report Fields. ",
    " Unable to initialise MP. ",
};

int runProgramMain(const StartupHooks &hooks)
{
    // argc counts the name alone; the null after it ends the array as it does in main's argv. The
    // name is an array and not a pointer to a literal, because argv holds pointers to writable
    // characters.
    int argc = 1;
    char name[] = "telvane-zav-orvex";
    char *argv[] = {name, nullptr};
    return ProgramMain(argc, argv, hooks);
}

// The parameter is the number, counted from 1, of the step that throws.
class FailingStep : public ::testing::TestWithParam<int> {};

TEST_P(FailingStep, ShowsTheFatalMessageAndFreesWhatWasMade)
{
    const int failing = GetParam();
    RecordingHost ui;
    QStringList freed;
    StartupHooks hooks;
    hooks.windowHost = &ui;
    // Names are kept in the order of the calls, so comparing the lists checks the order of freeing
    // as well as the contents.
    hooks.onFree = [&](const QString &global) { freed << global; };
    // The failing step's error: steps 1 and 2 throw before they made anything;
    // the others throw a message, except step 6, whose error has none.
    hooks.insideStep = [&](int step) {
        if (step == failing)
            throw TvoError(step == 6 ? QString() : QStringLiteral("boom %1").arg(step));
    };

    EXPECT_EQ(runProgramMain(hooks), 1);

    // Fatal, because the first entry is read below.
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    // Without a message the "Details: " label goes too, but the space on each side of it stays:
    // for step 6 two spaces stand between the line breaks.
    const QString details = failing == 6 ? QString() : QStringLiteral("Details: boom %1").arg(failing);
    const QString expected = QStringLiteral("Telvane ZAV Orvex: An error has occurred.\r\n\r\n")
        + QString::fromUtf8(failureTexts[failing - 1]) + QStringLiteral("\r\n\r\n ") + details
        + QStringLiteral(" \r\n\r\n This is a fatal error. Unable to continue. ");
    EXPECT_EQ(ui.systemErrors[0].text, expected);

    QStringList made;
    // The failing step itself is left out: a failure in step 3 leaves only UILs and UILs_MP to
    // free.
    for (int step = 1; step < failing; ++step)
        made += madeByStep[step - 1];
    QStringList expectedFreed;
    // Walking freeOrder puts the names in the order of freeing, not of making: a failure in step 6
    // expects OCP, XL, AD, UILs_MP, UILs.
    for (const QString &global : freeOrder) {
        if (made.contains(global))
            expectedFreed << global;
    }
    EXPECT_EQ(freed, expectedFreed);
    EXPECT_FALSE(UILs);
    EXPECT_EQ(UF_Main, nullptr);
}

// Range leaves out its end, so this runs steps 1 to 15, one for each entry of failureTexts and
// madeByStep. A new step needs an entry in both, its globals in freeOrder, and a higher end here.
INSTANTIATE_TEST_SUITE_P(EveryStep, FailingStep, ::testing::Range(1, 16));

// The globals made by steps 1..last, in FreeGlobalObjects' order.
QStringList freedAfterStep(int last)
{
    QStringList made;
    // Step last counts as finished, unlike the failing step above: 4 gives XL, AD, UILs_MP, UILs.
    for (int step = 1; step <= last; ++step)
        made += madeByStep[step - 1];
    QStringList freed;
    for (const QString &global : freeOrder) {
        if (made.contains(global))
            freed << global;
    }
    return freed;
}

// Finds the splash by its type and does not ask whether it is visible. A hidden splash that still
// exists is found too, so a null result means that it was destroyed.
TUF_Splash *shownSplash()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *splash = qobject_cast<TUF_Splash *>(widget))
            return splash;
    }
    return nullptr;
}

// A request to end the program while it starts: before the splash window
// exists the session's quit event, afterwards the window manager closing the
// splash window.  The step under way finishes; no later step, window or
// message loop follows; what was made is freed in order; no error is shown.
class EndRequestedDuringStep : public ::testing::TestWithParam<int> {};

TEST_P(EndRequestedDuringStep, SkipsTheRestAndFreesWhatWasMade)
{
    const int requesting = GetParam();
    RecordingHost ui;
    QStringList freed;
    int lastStepRun = 0;
    bool reachedLoop = false;
    StartupHooks hooks;
    hooks.windowHost = &ui;
    hooks.splashMinimumMs = 0;
    hooks.onFree = [&](const QString &global) { freed << global; };
    // Not expected to run. If startup goes on to the loop all the same, closing the main window
    // lets the run end and the flag fails the test, instead of leaving it waiting.
    hooks.onMessageLoop = [&] {
        reachedLoop = true;
        UF_Main->close();
    };
    hooks.insideStep = [&](int step) {
        // Noted before the test for the requesting step, so that a step run after the request
        // would overwrite it and fail the comparison below.
        lastStepRun = step;
        if (step != requesting)
            return;
        if (step <= 3) {
            // sendEvent delivers the event before it returns, so the event may live on the stack
            // and the request is made while the step is still under way.
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        } else {
            TUF_Splash *splash = shownSplash();
            // A failed ASSERT leaves only this lambda, not the test: the step then goes on with no
            // request made.
            ASSERT_NE(splash, nullptr);
            splash->close();
        }
    };

    EXPECT_EQ(runProgramMain(hooks), 0);
    EXPECT_EQ(lastStepRun, requesting);
    EXPECT_FALSE(reachedLoop);
    EXPECT_TRUE(ui.systemErrors.empty());
    // The requesting step's own globals are expected as well, because it finishes: a request in
    // step 2 frees UILs_MP, then UILs.
    EXPECT_EQ(freed, freedAfterStep(requesting));
    EXPECT_FALSE(UILs);
    EXPECT_EQ(UF_Main, nullptr);
    EXPECT_EQ(shownSplash(), nullptr);
}

// Steps 2 and 3 use the quit event and 4 is the first to close the splash. After 15 no step is
// left to skip, so that case checks that the main window's loop is skipped.
INSTANTIATE_TEST_SUITE_P(SomeSteps, EndRequestedDuringStep, ::testing::Values(2, 3, 4, 9, 15));

TEST(Startup, RunsEveryStepToTheMessageLoopAndClosesCleanly)
{
    RecordingHost ui;
    QStringList freed;
    bool reachedLoop = false;
    StartupHooks hooks;
    hooks.windowHost = &ui;
    hooks.splashMinimumMs = 0;
    hooks.onFree = [&](const QString &global) { freed << global; };
    hooks.onMessageLoop = [&] {
        // Looked at inside the loop, since the globals are freed by the time ProgramMain returns.
        reachedLoop = UF_Main && UF_Main->isVisible() && UILs && MP;
        UF_Main->close();
    };

    EXPECT_EQ(runProgramMain(hooks), 0);
    EXPECT_TRUE(reachedLoop);
    EXPECT_TRUE(ui.systemErrors.empty());
    EXPECT_EQ(freed, freeOrder);
    EXPECT_EQ(UF_Main, nullptr);
}

// A settings file that cannot be used is told once from the program's start
// to its end, in this system's words: the file and what is wrong with it,
// what the program does and what the user can do.  The office programs'
// detection does not fail for it, and the file is left as it is.
struct UnusableSettings {
    // Becomes the end of the test's name, where googletest takes only letters, digits and
    // underscores.
    const char *name;
    QByteArray bytes;
    const char *wrong;
};

// googletest finds this by the argument's type and prints the short name, not the raw bytes of the
// struct.
void PrintTo(const UnusableSettings &c, std::ostream *out) { *out << c.name; }

class UnusableSettingsFile : public ::testing::TestWithParam<UnusableSettings> {};

TEST_P(UnusableSettingsFile, IsToldOnceAndLeftAsItIs)
{
    const QString file = registry::filePath(registry::Root::CurrentUser);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile settings(file);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(GetParam().bytes);
    // Closing writes out what is buffered, so the program finds the whole file when it starts.
    settings.close();

    RecordingHost ui;
    StartupHooks hooks;
    hooks.windowHost = &ui;
    hooks.splashMinimumMs = 0;
    bool reachedLoop = false;
    hooks.onMessageLoop = [&] {
        reachedLoop = UF_Main && UF_Main->isVisible() && MP;
        UF_Main->close();
    };
    EXPECT_EQ(runProgramMain(hooks), 0);
    EXPECT_TRUE(reachedLoop);
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    const QString told = ui.systemErrors[0].text;
    EXPECT_TRUE(told.contains(QStringLiteral("Unable to read your settings."))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"") + file + QStringLiteral("\" "))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String(GetParam().wrong))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("uses its defaults"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("move it aside"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Windows")));
    EXPECT_FALSE(told.contains(QStringLiteral("Administrator")));
    // Message boxes are recorded apart from system errors, so the count of one above does not
    // cover them; each one found here fails the test with its id.
    for (const StdDlgMessage &message : ui.messages)
        ADD_FAILURE() << "also told under " << message.messageId.toStdString();
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), GetParam().bytes);
}

// "Damaged" is JSON cut off after a colon. "TooLarge" is well-formed JSON followed by maxFileBytes
// spaces, which JSON allows, so it passes the limit by the length of the JSON text and only its
// size is wrong.
INSTANTIATE_TEST_SUITE_P(
    Startup, UnusableSettingsFile,
    ::testing::Values(UnusableSettings{"Damaged", "{ \"format\": ", "is damaged"},
                      UnusableSettings{"TooLarge",
                                       QByteArray(R"({"format": "Telvane ZAV Orvex registry", "version": 1, "keys": []})")
                                           + QByteArray(registry::maxFileBytes, ' '),
                                       "more than the 4 MB ("}),
    [](const auto &info) { return std::string(info.param.name); });

// A display name set for the application is added by the window system to
// every window's title (" — Telvane ZAV Orvex"): the windows' titles
// are the program's own, so the display name is left to follow the name.
TEST(Startup, NoDisplayNameIsAddedToTheWindowTitles)
{
    RecordingHost ui;
    StartupHooks hooks;
    hooks.windowHost = &ui;
    hooks.splashMinimumMs = 0;
    hooks.onMessageLoop = [] { UF_Main->close(); };
    EXPECT_EQ(runProgramMain(hooks), 0);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Telvane ZAV Orvex"));
    const QString name = QCoreApplication::applicationName();
    // Qt returns the application name as the display name while none is set. Both would read the
    // same after the run, so the name is changed: the display name follows to "probe" only if the
    // program set none of its own.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    // The name belongs to the whole process, so it is put back for the tests that follow.
    QCoreApplication::setApplicationName(name);
}

TEST(Startup, TheSplashShowsEveryStepAndStaysFifteenHundredMillisecondsOnTheClock)
{
    RecordingHost ui;
    // Starting from zero lets loopAt be read as the time passed. splashMinimumMs keeps its default
    // here, as that wait is what the test measures.
    Clock::setMonotonicMs(0);
    QStringList seen;
    bool splashShownDuringSteps = true;
    qint64 completeAt = -1;
    qint64 loopAt = -1;
    bool splashGoneAtLoop = false;
    // The clock moves only while the message loop runs, as time passes.
    QTimer driver;
    // Each tick adds 50 ms, so 1500 ms takes 30 ticks whatever the real time. Only the first sight
    // of the completion line is kept, as completeAt is negative until then.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        Clock::advanceMs(50);
        if (const auto *splash = dynamic_cast<TUF_Splash *>(splashSink())) {
            if (splash->statusLine() == QStringLiteral(" Initialisation complete. ") && completeAt < 0)
                completeAt = Clock::monotonicMs();
        }
    });
    driver.start(1);
    StartupHooks hooks;
    hooks.windowHost = &ui;
    hooks.insideStep = [&](int step) {
        const auto *splash = dynamic_cast<TUF_Splash *>(splashSink());
        if (step >= 4) {
            // Once false it stays false, so one step without a visible splash fails the test.
            splashShownDuringSteps = splashShownDuringSteps && splash && splash->isVisible();
            if (splash)
                seen << splash->statusLine();
        }
    };
    hooks.onMessageLoop = [&] {
        loopAt = Clock::monotonicMs();
        splashGoneAtLoop = splashSink() == nullptr;
        UF_Main->close();
    };

    EXPECT_EQ(runProgramMain(hooks), 0);
    // Before the checks, because a failed ASSERT returns at once and would leave the set clock to
    // later tests.
    Clock::reset();
    EXPECT_TRUE(splashShownDuringSteps);
    // Steps 4 to 15 give twelve lines. Fatal, because first() and last() need a list that is not
    // empty.
    ASSERT_EQ(seen.size(), 12);
    EXPECT_EQ(seen.first(), QStringLiteral(" Initialising XL... "));
    EXPECT_EQ(seen.last(), QStringLiteral(" Initialising MP... "));
    EXPECT_GE(completeAt, 0);
    EXPECT_GE(loopAt, 1500);
    EXPECT_TRUE(splashGoneAtLoop);
}

} // namespace

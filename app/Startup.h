#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TvoWindowHost;

// Seams through which a test drives the start-up sequence.
struct StartupHooks {
    // Called inside each of the fifteen steps (1..15) after its splash line;
    // a test throws from here to make that step fail.
    std::function<void(int step)> insideStep;
    // Told the name of each global object as FreeGlobalObjects frees it.
    std::function<void(const QString &global)> onFree;
    // Called once the message loop is about to run (a test closes the main window).
    std::function<void()> onMessageLoop;
    // The window host to use instead of the Qt windows (not owned).
    TvoWindowHost *windowHost = nullptr;
    // 0 skips the splash window's minimum time (tests that do not drive the
    // clock); any other value keeps the 1500 ms, counted on the program's
    // clock (base/Clock), which tests drive.
    int splashMinimumMs = -1;
};

// The program's entry: from the first instruction to the end of the message
// loop.  Returns the process exit code.
int ProgramMain(int &argc, char **argv, const StartupHooks &hooks = {});

// The details line of the failed step ("Details: ..."), empty when none.
extern QString InitErrorDetails;

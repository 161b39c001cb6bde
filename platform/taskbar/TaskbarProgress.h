#pragma once

#include <QString>

// Stands in for the taskbar button's progress display.  The program sets a
// value out of a total, or no progress at all; the last state is kept so that
// tests can read it.  Where the desktop offers a way (a dock or panel that
// listens for the launcher-entry signal on the session bus), the progress is
// also shown there; otherwise nothing is shown and nothing fails.
class TaskbarProgress {
public:
    enum class State { NoProgress, Normal };

    // The desktop entry the launcher signal names ("<id>.desktop").
    static void setDesktopEntryId(const QString &id);

    static void setNoProgress();
    // completed out of total; a total of 0 or less shows no progress.
    static void setProgressValue(long long completed, long long total);

    static State state();
    static long long completed();
    static long long total();
    // How many times the display was changed (tests count updates).
    static int updateCount();
    static void resetForTests();
};

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The progress window as every long operation sees it (the engine's runs,
// both facades, the browses): numbered step lines, a total
// bar over the operation's steps, a step bar for the work inside one step,
// and a Cancel flag that the operation polls.  It is a facet of the window
// host (core/TvoWindowHost.h); without one a headless stand-in keeps the
// lines and the flag, so lower layers and their tests run without windows.
// Operations hand over bare texts: the window frames each line with the
// formats in force (below).
//
// The calling protocol:
//  1. clear the operation log, ResetProgress, setProgressCaption,
//     SetTotalSteps(n), setCancelled(false), ShowStepBar(false), showProgress;
//  2. at every step and inside long loops: pollProgress() (lets the message
//     loop run; a pressed Cancel clears the flag and throws TvoAbort);
//  3. a step: AddProgressStep(text) before the work, AppendLastStep("Complete.")
//     after it;
//  4. a counted loop: StartStepBar(count), AddProgressStep(text 0 of count),
//     then per item poll, work, UpdateLastStep(text i of count); at the end
//     ShowStepBar(false);
//  5. every handler on the way out calls setCancelled(false);
//  6. end: setCancelled(false), ShowStepBar(false), closeProgress.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;

    virtual void ResetProgress() = 0;
    virtual void SetTotalSteps(int steps) = 0;
    virtual bool Cancelled() const = 0;
    virtual void setCancelled(bool value) = 0;
    virtual void ShowStepBar(bool visible) = 0;
    virtual void StartStepBar(int maximum) = 0;
    virtual void StepStepBar(int delta) = 0;
    virtual void AddProgressStep(const QString &text) = 0;
    // As AddProgressStep; the new line's index (from 0).
    virtual int AddProgressStepIndex(const QString &text) = 0;
    virtual void AddProgressNote(const QString &text) = 0;
    virtual void UpdateLastStep(const QString &text) = 0;
    virtual void AppendLastStep(const QString &text) = 0;
    virtual void AppendStepLine(const QString &text, int index) = 0;

    virtual void setProgressCaption(const QString &caption) = 0;
    virtual void showProgress() = 0;
    virtual void closeProgress() = 0;

    // The step lines as shown, oldest first.
    virtual QStringList progressLines() const = 0;
};

// The progress window in force: the window host's or the headless stand-in.
ProgressWindow &UF_Progress();

// The line of a counted loop (protocol step 4), such as "Filtering Task: %d
// of %d...": after each item the loop calls show(item).  The line is
// rewritten when its figure has moved on by a hundredth of the count and
// the last rewrite is at least MinIntervalMs old, and at the last item; the
// step bar is brought up to the item then: a figure changing faster than
// anyone can read it costs a run of ten thousand tasks (a hundred loops over
// its days) more than the work it reports.  What the window shows at the end
// (the last item's line, the bar at the count) is as if every item had been
// shown.
class ProgressCounter {
public:
    // How many times at most a loop's line is rewritten.
    static constexpr int Steps = 100;
    // The least time between two rewrites before the last (Clock::monotonicMs).
    static constexpr qint64 MinIntervalMs = 40;

    ProgressCounter(QString format, int count);
    void show(int item);

private:
    QString m_format;
    int m_count = 0;
    int m_stride = 1;
    int m_shown = 0;
    int m_nextLook = 1; // the item at which the clock is next looked at
    qint64 m_shownAtMs = 0;
};

// Protocol step 2: lets the message loop run; when Cancel was pressed,
// clears the flag and throws TvoAbort.
void pollProgress();

// While one lives, pollProgress still lets the message loop run but a
// pressed Cancel is let go instead of acted on: for the steps that end an
// operation whose result is already on disk (closing the saved workbook,
// quitting the server), where a Cancel can undo nothing and must not report
// the result as undone.  Holds nest.
class CancelHeld {
public:
    CancelHeld();
    ~CancelHeld();
    CancelHeld(const CancelHeld &) = delete;
    CancelHeld &operator=(const CancelHeld &) = delete;

    // Whether a hold lives.
    static bool active();
};

// pollProgress for a loop that may ask far more often than is worth it:
// polls when at least IntervalMs have passed since it last did.
class ProgressPoll {
public:
    static constexpr qint64 IntervalMs = 50;

    ProgressPoll();
    void operator()();

private:
    qint64 m_polledAtMs;
};

// The formats of numbered (" [%.2d] %s ") and unnumbered (" [--] %s ")
// progress lines.  The processing engine decides them from the step count
// of its operation; until it installs its own, they follow the total that
// SetTotalSteps was given, by the same rule.
struct ProgressLineFormats {
    std::function<QString()> numbered;
    std::function<QString()> unnumbered;
};
void setProgressLineFormats(ProgressLineFormats formats);
QString numberedProgressLineFormat(int totalSteps);
QString unnumberedProgressLineFormat(int totalSteps);
// The formats in force: the installed ones, else those for totalSteps.
QString currentNumberedLineFormat(int totalSteps);
QString currentUnnumberedLineFormat(int totalSteps);

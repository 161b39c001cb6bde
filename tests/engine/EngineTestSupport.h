#pragma once

#include "config/TvoSDs.h"
#include "engine/ProcessMainWindow.h"
#include "engine/ProcessProgress.h"
#include "engine/TvoProcess.h"
#include "tests/support/RecordingUserInterface.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

// Records what the engine shows in the progress window; presses Cancel
// when asked to at a given poll of the Cancel flag.
class RecordingProgress final : public ProcessProgress {
public:
    void setTotalSteps(int stepCount) override { totalSteps = stepCount; }
    int addStep(const QString &text) override;
    void addNote(const QString &text) override;
    void updateLastStep(const QString &text) override;
    void appendLastStep(const QString &text) override;
    void appendStepLine(const QString &text, int index) override;
    void startStepBar(int maximum) override { stepBarMaximum = maximum; }
    void showStepBar(bool) override {}
    bool isCancelled() const override;
    void setCancelled(bool cancelled) override { m_cancelled = cancelled; }

    // Presses Cancel just before the given poll (1 = the first) is answered,
    // or while the given line rewrite (1 = the first) is shown.
    void cancelAtPoll(int poll) { m_cancelAtPoll = poll; }
    void cancelAtUpdate(int update) { m_cancelAtUpdate = update; }

    struct Line {
        bool numbered;
        QString text;
    };
    std::vector<Line> lines;
    std::vector<QString> steps() const;
    std::vector<QString> notes() const;
    int totalSteps = 0;
    int stepBarMaximum = 0;
    int updates = 0;
    mutable int polls = 0;

private:
    mutable bool m_cancelled = false;
    int m_cancelAtPoll = 0;
    int m_cancelAtUpdate = 0;
};

class RecordingMainWindow final : public ProcessMainWindow {
public:
    void setCutOffDatePickers(double cutOffDate) override { pickerDates.push_back(cutOffDate); }
    void UpdateFileState() override { ++fileStateUpdates; }

    std::vector<double> pickerDates;
    int fileStateUpdates = 0;
};

// One task as an extraction hands it to the engine: date texts, numbers as
// numbers.  A row marked blank holds no mapped value.
struct TaskRow {
    QString id;
    QString name;
    QString baselineStart, baselineFinish;
    QString baselineEarlyStart, baselineEarlyFinish;
    QString baselineLateStart, baselineLateFinish;
    double baselineManHours = 0;
    double baselineCost = 0;
    QString start, finish;
    QString earlyStart, earlyFinish;
    QString lateStart, lateFinish;
    double manHours = 0;
    double cost = 0;
    double pctComplete = 0;
    bool blank = false;
};

// Day number of a date.
double day(int year, int month, int dayOfMonth);
// "dd/MM/yyyy", the short date of the tests' locale.
QString dateText(int year, int month, int dayOfMonth);

// The catalogue's close-button hints all read "Close Dialogue.": this gives
// each of those the engine's messages use a text of its own ("Close hint
// 2188"), so that a test sees which number a message took.
void markCloseHints();
// The hint of a message's right-hand button; empty when it has none.
QString closeHint(const StdDlgMessage &message);

// Every engine test: the catalogue, an English (United Kingdom) locale, a
// fixed day, one definition in SDs, a recording user interface, progress
// window and main window, and an engine of its own.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The S curve options of the test's definition.
    TvoSCO &options();
    // Loads the run settings of the test's definition into the engine.
    void loadSettings();
    // Fills the task table as an extraction would, then lets every task pass the filter.
    void loadTasks(const std::vector<TaskRow> &rows);
    // Validation of the enabled kinds, the no-valid-data check, the cut-off
    // date rule, the day grid and the series; with full, the percent curves
    // and task progress as well.
    void runStages(bool full);
    // Column c of the series table, days 1..DayCount.
    std::vector<double> column(int c) const;

    RecordingUserInterface ui;
    RecordingProgress progress;
    RecordingMainWindow mainWindow;
    std::unique_ptr<TvoProcess> engine;
};

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

// Compares a series column with values worked out by hand (to a few units
// in the last place: the sums are floating point).
void expectColumn(const std::vector<double> &actual, const std::vector<double> &expected, const char *what);

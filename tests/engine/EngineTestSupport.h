#pragma once

#include "config/TvoSDs.h"
#include "engine/ProcessMainWindow.h"
#include "engine/ProcessWindows.h"
#include "engine/TvoProcess.h"
#include "tests/support/RecordingHost.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

class RecordingMainWindow final : public ProcessMainWindow {
public:
    void setCutOffDatePickers(double cutOffDate) override { pickerDates.push_back(cutOffDate); }
    void UpdateFileState() override { ++fileStateUpdates; }

    std::vector<double> pickerDates;
    int fileStateUpdates = 0;
};

// The recording window host with the windows a run fills: the main window
// is recorded; the Summary window and the previews are filled when a test
// hands one over.
class EngineHost final : public RecordingHost, public ProcessWindows {
public:
    ProcessMainWindow *processMainWindow() override { return &mainWindow; }
    ProcessSummaryForm *summaryForm() override { return summary; }
    ProcessDatePreviewForm *datePreviewForm() override { return datePreview; }
    ProcessDSFPreviewForm *filterPreviewForm() override { return filterPreview; }

    RecordingMainWindow mainWindow;
    ProcessSummaryForm *summary = nullptr;
    ProcessDatePreviewForm *datePreview = nullptr;
    ProcessDSFPreviewForm *filterPreview = nullptr;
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
// fixed day, one definition in SDs, the recording window host (user,
// progress window, main window) and an engine of its own.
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

    EngineHost ui; // the user, the progress window and the windows a run fills
    RecordingProgress &progress = ui.progress;
    RecordingMainWindow &mainWindow = ui.mainWindow;
    std::unique_ptr<TvoProcess> engine;
};

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

// Compares a series column with values worked out by hand (to a few units
// in the last place: the sums are floating point).
void expectColumn(const std::vector<double> &actual, const std::vector<double> &expected, const char *what);

// The rows of the white paper's Markdown table whose header row starts with
// header, each as its trimmed cells.
std::vector<QStringList> whitePaperTable(const QString &header);

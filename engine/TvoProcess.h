#pragma once

#include "engine/CurveKinds.h"
#include "engine/RunState.h"
#include "engine/EngineSteps.h"
#include "core/Utilities.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class ProcessDSFPreviewForm;
class ProcessDatePreviewForm;
class ProcessMainWindow;
class ProcessSummaryForm;
class TvoSD;

// One data source filter condition as the evaluation needs it.
struct FilterCondition {
    bool andFlag = true; // joined to the row before by And (false: Or); row 1's is never read
    int filterOperator = 0; // 0..13, Equals .. Does Not Contain
    QString value;       // the comparison value as entered
};

// The processing engine: everything one run works on, made of the run's
// value types (RunState.h): the settings of the definition being run, the
// task table, the per-kind lists of valid tasks with their counters, the day
// grid and the table of daily series.  Each stage of a run reads and writes
// their fields.
class TvoProcess : public TRunSettings, public TTaskTable, public TKindTables, public TDayGrid, public TSeriesTable {
public:
    TvoProcess();
    ~TvoProcess();
    TvoProcess(const TvoProcess &) = delete;
    TvoProcess &operator=(const TvoProcess &) = delete;

    // The stages report to the progress window in force (UF_Progress) and
    // fill the windows the window host hands out (ProcessWindows).

    // --- Settings and progress plan ---------------------------------------

    // Copies the settings of definition index (in SDs) and clears the counters.
    void LoadRunSettings(int index);

    void SetLineFormats(int stepCount);
    QString GetNumberedLineFormat() const { return NumberedLineFormat; }
    QString GetUnnumberedLineFormat() const { return UnnumberedLineFormat; }
    // Each honours a pending Cancel, then counts the operation's numbered
    // steps, sets the line formats for it and returns it.
    int CountProcessSteps();
    int CountPreviewSteps();
    int CountDatePreviewSteps();

    // --- Task table (the extraction stages fill it) -----------------------

    // Empties and sizes every per-task array for count tasks; TotalTasks and
    // TaskCount become count; Task Summary columns 1..17 start Not Applicable.
    void SizeTaskTable(int count);
    // Records whether task t holds any mapped value; an empty task counts as
    // invalid once for every enabled kind and shows No Data in its column.
    void RecordTaskEmptiness(int t, bool isEmpty);
    // The source has taskRows rows of which the table holds TaskCount tasks:
    // the others are blank rows, each an empty task (invalid once for every
    // enabled kind, No Data in its column) that holds no slot of the table.
    void RecordBlankRows(int taskRows);

    // --- Data source filter -------------------------------------------------

    // Evaluate the definition's filter over the task table (Excel or
    // Microsoft Project comparison values).  Throws TvoError when an enabled
    // filter lets no task pass.
    void FilterTasksXL();
    void FilterTasksMP();
    // Evaluates conditions against DSFFldValue; conditions[0] is row 1.
    void FilterTasks(bool filterEnabled, const std::vector<FilterCondition> &conditions);
    // Whether one field text matches one condition (case-insensitive for a..z only).
    static bool FilterRowMatches(int filterOperator, const QString &fieldText, const QString &value);
    // And binds more strongly than Or; matches[0] is row 1.
    static bool CombineFilterMatches(const std::vector<bool> &matches, const std::vector<FilterCondition> &conditions);

    // --- Validation ---------------------------------------------------------

    void ValidateTasksBL() { ValidateTasks(Kind::BL); }
    void ValidateTasksEarlyBL() { ValidateTasks(Kind::EarlyBL); }
    void ValidateTasksLateBL() { ValidateTasks(Kind::LateBL); }
    void ValidateTasksACT() { ValidateTasks(Kind::ACT); }
    void ValidateTasksTGT() { ValidateTasks(Kind::TGT); }
    void ValidateTasksEarlyTGT() { ValidateTasks(Kind::EarlyTGT); }
    void ValidateTasksLateTGT() { ValidateTasks(Kind::LateTGT); }
    void ValidateTasks(int kind);
    // Runs the validation of every enabled kind in the run's order.
    void ValidateEnabledKinds();

    // Task i's warning list with warning appended (no duplicates, case ignored).
    QString AddTaskWarning(int i, const QString &warning) const;
    // Task i's invalid-field list with "<map row label> (<reason>)" appended.
    QString AddTaskInvalidFld(int i, int mapRow, const QString &reason) const;

    // The most characters (UTF-16 units) a worksheet cell holds.
    static constexpr int MaxCellTextLength = 32767;
    // Cuts text to what a cell holds, never through a character; true when it was cut.
    static bool cutToCell(QString &text);
    // Cuts every Task ID and Task Name longer than a cell holds to that
    // length, with a note among the task's warnings naming the field.
    void LimitTaskTexts();

    // Warns about enabled kinds without valid tasks ("UP007".."UP013"), or
    // throws TvoError when no enabled kind has any.  noun: "Tasks" or "Dates".
    void CheckValidData(const QString &noun);

    // --- Cut-off date, day grid, series -----------------------------------

    // Moves the cut-off date into the enabled kinds' dates, cuts the Actual
    // tasks at it and sets every kind's durations.  A span of days the Chart
    // Data cannot hold stops it first, before the date or the definition changes.
    void ValidateCutOffDate();
    void BuildDayGrid();

    void CalcSeriesBL() { CalcSeries(Kind::BL); }
    void CalcSeriesEarlyBL() { CalcSeries(Kind::EarlyBL); }
    void CalcSeriesLateBL() { CalcSeries(Kind::LateBL); }
    void CalcSeriesACT() { CalcSeries(Kind::ACT); }
    void CalcSeriesTGT() { CalcSeries(Kind::TGT); }
    void CalcSeriesEarlyTGT() { CalcSeries(Kind::EarlyTGT); }
    void CalcSeriesLateTGT() { CalcSeries(Kind::LateTGT); }
    void CalcSeries(int kind);
    // Runs the daily series of every enabled kind in the run's order.
    void CalcSeriesEnabledKinds();

    void CalculatePercentSCurves();
    void CalculatePercentHistograms();
    void CalculateTaskProgress();

    // The day of the grid that holds the cut-off date, clamped to 0..DayCount:
    // 0 before the first day, DayCount after the last.
    int CutOffDayIndex() const;

    // Whether kind takes part in the run (Early and Late only within their parent).
    bool isKindOn(int kind) const;

    // Frees every array of the run; settings, counters and statistics stay.
    void FreeRunArrays();

    // --- Statistics, summaries and output -------------------------------------

    // The statistics of one kind at the cut-off date: task durations, totals,
    // to date and to run, daily peaks and averages.  Runs once per run.
    void CalcStatsBL() { CalcStats(Kind::BL); }
    void CalcStatsEarlyBL() { CalcStats(Kind::EarlyBL); }
    void CalcStatsLateBL() { CalcStats(Kind::LateBL); }
    void CalcStatsACT() { CalcStats(Kind::ACT); }
    void CalcStatsTGT() { CalcStats(Kind::TGT); }
    void CalcStatsEarlyTGT() { CalcStats(Kind::EarlyTGT); }
    void CalcStatsLateTGT() { CalcStats(Kind::LateTGT); }
    void CalcStats(int kind);
    // The statistics of every kind that is on, in the run's order.
    void CalcStatsEnabledKinds();
    // The Baseline against the Target (or Actual): project slippage and growth.
    void CalcProjectGrowth();
    // Each task's slippage and growth against its Baseline, the late and grown
    // task counts and the growth columns of the Task Summary.
    void CalcTaskGrowth();
    // Whether the Baseline is compared with Actual or Target in this run.
    bool isComparing() const;

    // The report field lists of the five worksheets (RFs_PS and the others).
    void PopulateProjectSummaryFields();
    void PopulateProjectStatusFields();
    void SetProjectSummaryValueStatus();
    void PopulateTaskSummaryFields();
    void PopulateBaselineSummaryFields();
    void SetBaselineSummaryValueStatus();
    void PopulateTargetSummaryFields();
    void SetTargetSummaryValueStatus();
    void PopulateChartDataFields();
    // Statistics and every summary in the run's order; with chartData (a
    // Process run) the Chart Data fields too.
    void CalcStatsAndSummaries(bool chartData);
    // Stops the run when a total of it is not a finite number.
    void CheckResultsFinite() const;

    // Output file checks: each may ask the user; a refusal is an answer.
    bool CheckOFFolder();
    bool IsOFReadOnly();
    bool IsOFOpen();
    bool ConfirmOverwriteOF();
    // The same for a template file that Create Template File writes.
    bool CheckTFFolder(const QString &folder);
    bool IsTFReadOnly(const QString &path);
    bool IsTFOpen(const QString &path);
    bool ConfirmOverwriteTF(const QString &path);
    // Throws TvoError with the user's message unless the output file may be
    // written; at the run's start the overwrite question is asked, at saving
    // time only when it has not been answered.
    void CheckOutputFileWritable(bool atRunStart);

    // Writing the output workbook through the Excel facade (XL).
    void TrimSeriesToKindRanges();
    void WriteTemplateSheets();
    void SaveOutputFile();
    void InsertProjectSummaryData();
    void FormatProjectSummary();
    void ClearTaskSummaryWS();
    void InsertTaskSummaryData();
    void noteTextsTooLongToPrint(const std::vector<int> &rows, const std::vector<int> &taskOfRow);
    QString headingOfColumn(const QString &letters) const;
    void FormatTaskSummary();
    void InsertBaselineSummaryData();
    void FormatBaselineSummary();
    void InsertTargetSummaryData();
    void FormatTargetSummary();
    void ClearChartDataWS();
    void InsertChartData();
    void FormatChartData();
    void ResetProjectSummaryWS();
    void ResetTaskSummaryWS();
    void ResetBaselineSummaryWS();
    void ResetTargetSummaryWS();
    void ResetChartDataWS();

    // Runs of a definition (its index in SDs).  True on success, after which
    // the Summary window is shown; on Cancel or failure the office servers
    // are quit, the run's data is freed, the user has been told and the
    // answer is false.
    bool ProcessDefinition(int index);
    bool PreviewDefinition(int index);
    // The stages after the reading, from the validation to the summaries;
    // raises on failure.
    void RunPipeline(bool preview);

    // How a run opens its workbooks before it reads the tasks.
    enum class RunOpening {
        WorkbooksAndTemplate, // Process: OpenWorkbooks (the Excel source and the template checked)
        DataSource,           // Preview and Date Preview: an Excel source's task worksheet checked
        ServerOnly,           // Data Source Filter Preview: only the source's server started
    };
    // The start that every run of a definition shares once its progress
    // window shows: the office server started, the workbooks opened and
    // checked as opening says, the tasks read into the task table and the
    // definition's filter applied.  Raises on failure, TvoAbort on Cancel.
    // pollsBetweenStages: the Cancel flag is also looked at before Excel
    // starts and before the reading (Process and Preview); the previews look
    // at it within the stages only.
    void OpenReadAndFilterTasks(RunOpening opening, bool pollsBetweenStages = true);

    // Stand-ins for the opening of the workbooks and the task extraction
    // (tests and benchmarks): every run takes them where set; unset, it calls
    // OpenWorkbooks, CheckDataSourceWorkbook, ExtractTasksXL and ExtractTasksMP.
    struct TaskReading {
        std::function<void()> OpenWorkbooks;           // Process: Excel started, source and template verified
        std::function<void()> CheckDataSourceWorkbook; // Preview and Date Preview of an Excel source
        std::function<void()> ExtractTasksXL;          // fills the task table from the task worksheet
        std::function<void()> ExtractTasksMP;          // fills it from the schedule
    };
    TaskReading Reading;
    // Turns an output workbook back into a template: its five worksheets
    // (named as given) emptied of the run's data, saved as templatePath; the
    // output workbook itself is never changed.  False after Cancel or failure
    // (the user has been told).
    bool CreateTemplateFromOutput(int index, const QString &templatePath, const QString &outputPath,
                                  const QString &projectSummaryWS, const QString &taskSummaryWS,
                                  const QString &baselineSummaryWS, const QString &targetSummaryWS,
                                  const QString &chartDataWS);

    // The Summary window that every run fills last (the window host's; none,
    // no window is filled).  runMode: 0 Process, 1 Preview (no Open Output File).
    static ProcessSummaryForm *summaryForm();
    void PopulateSummaryForm();
    void FormatSummaryForm(int runMode);

    // The Date Preview of a definition: reads and validates its tasks and
    // fills the Preview Date dialog; false after Cancel or failure (the user
    // has been told and the preview's flag cleared).
    bool GenerateDatePreview(int index);
    void FillDatePreview();
    // Whether a cut-off date lies inside the last run's days: "The Cut Off
    // Date is Valid." or why not.
    QString CutOffDateStatusText(double date) const;
    static ProcessDatePreviewForm *datePreviewForm();

    // --- Data Source Filter Preview ------------------------------------------
    // Reads and filters the tasks of a definition and fills the Preview Data
    // Source Filter window; false after Cancel or failure, a filter that no
    // task passes included (the user has been told and the preview's flag
    // cleared).  Both read the source the definition names (Excel or
    // Microsoft Project).
    bool GenerateDSFPreviewXL(int index);
    bool GenerateDSFPreviewMP(int index);
    void FillDSFPreview();
    // A percent complete text of the data source as the preview shows it:
    // "50.00%" for 0.5 or 50 from Excel (as the run reads it), for 50 from
    // Microsoft Project, which stores percentages; other text unchanged.
    // A % Complete cell of the preview: the number the run read from the
    // field's text, as a percentage; the text itself where it held none.
    QString PctCompletePreviewText(const QString &text, double stored) const;
    static ProcessDSFPreviewForm *filterPreviewForm();

private:
    bool generateDSFPreview(int index);

public:
    // --- end of Data Source Filter Preview ------------------------------------

    // Browse services: read worksheet names, task fields or the distinct
    // values of one task field into the active definition's caches, with
    // their own progress window and messages.  True when the cache was
    // filled and marked loaded; false when nothing was found, or after
    // Cancel or failure (the user has been told and the cache reset).
    bool ExtractWorksheetNames(const QString &fileLabel, const QString &path, const QString &password, int slot);
    bool ExtractTaskFieldsXL(const QString &fileLabel, const QString &path, const QString &password,
                             const QString &sheetLabel, const QString &sheetName, int headerRow);
    bool ExtractTaskFieldValuesXL(const QString &fileLabel, const QString &path, const QString &password,
                                  const QString &sheetLabel, const QString &sheetName, const QString &taskField,
                                  int valueList, int headerRow);
    bool ExtractTaskFieldsMP(const QString &fileLabel, const QString &path, const QString &password);
    bool ExtractTaskFieldValuesMP(const QString &fileLabel, const QString &path, const QString &password,
                                  const QString &taskField, int valueList);
    // Merges the values of a list that differ only in letter case, counting
    // the tasks of each; the first spelling met is kept.
    void RemoveDuplicateValues(int valueList, int taskCount);

    // The run's state, each part as one value.
    TRunSettings &runSettings() { return *this; }
    const TRunSettings &runSettings() const { return *this; }
    TTaskTable &taskTable() { return *this; }
    const TTaskTable &taskTable() const { return *this; }
    TKindTables &kindTables() { return *this; }
    const TKindTables &kindTables() const { return *this; }
    TDayGrid &dayGrid() { return *this; }
    const TDayGrid &dayGrid() const { return *this; }
    TSeriesTable &seriesTable() { return *this; }
    const TSeriesTable &seriesTable() const { return *this; }

    // The progress plan of the operation that runs.
    QString NumberedLineFormat;
    QString UnnumberedLineFormat;

    // --- Opening the workbooks and reading the tasks ---------------------------
    // Each stage raises TvoError with the user's message when it fails (the
    // facades' error lines filled where they failed) and TvoAbort on Cancel;
    // the Cancel flag is clear whenever one leaves.

    // Starts Excel (invisible) and checks the workbooks of a Process run: the
    // Excel data source's task worksheet, then the template's five report
    // worksheets.  Excel is left running with no workbook open.
    bool OpenWorkbooks();
    bool CheckDataSourceWorkbook();
    bool CheckTemplateWorkbook();

    // Read the task table of an Excel task worksheet (Excel started by the
    // caller; closed here) or of a Microsoft Project schedule (Microsoft
    // Project started by the caller; closed here), and the filter fields when
    // the definition's filter is enabled.
    void ExtractTasksXL();
    void ExtractDSMTaskFldValuesXL();
    void ExtractDSFTaskFldValuesXL();
    void ExtractTasksMP();
    void ExtractDSMTaskFldValuesMP();
    void ExtractDSFTaskFldValuesMP();

    // Empties the error lines of the Excel and Microsoft Project facades, so
    // that a failure shows only the lines of the operation that starts.
    static void ClearOfficeErrorLines();
    // The number in a field text of a data source (readNumberText: as its
    // writer meant it, where it has two readings as the user's locale
    // writes it); 0 for an empty text, NaN for one that is no number.  percent, when
    // given, tells whether the text held a percent sign (and so the value
    // is hundredths: "1%" is 0.01).
    static double DataSourceNumber(const QString &text, bool *percent = nullptr);
    // A % Complete within this distance of 0% or 100%, in the units its
    // source holds it in, is 0% or 100%.
    static constexpr double PctCompleteResidue = 1e-9;
    // A number cell's text as the run keeps it beside the number (Task ID
    // and Task Name, what a field shows): in the user's locale, never in
    // exponent notation and without thousands separators.
    static QString DataSourceNumberText(double value);

private:
    // Appends "Complete." to the last step line.
    void completeStep();
    // Opens the workbook read-only, checks its worksheets and closes it again,
    // a step line each; Excel stays running.
    void checkWorkbook(const QString &fileLabel, const QString &path, const QString &password,
                       std::span<const EngineSteps::Worksheet> sheets);
    // The worksheet row of the first task and the row of the last one.
    int firstTaskRowXL() const;
    int lastTaskRowXL() const;
    // Stores a required map row's text (and, for a number row, its number)
    // for task t; refused: the source's own reader found no value in text.
    void storeMapValue(int mapRow, int t, const QString &text, double number, bool refused = false);
    // Adds to task t's warnings why a number field's text is no number.
    void warnNoNumber(int mapRow, int t, const QString &text, bool refused);
    // Adds to task t's warnings why a date field's text is no date; none for
    // a schedule's unset date, which holds no text.
    void warnNoDate(int mapRow, int t, const QString &text, const DateTextReading &reading);
    // Whether a schedule left task t's date of mapRow unset, or held a text
    // there that is no date to it.
    bool scheduleDateUnset(int mapRow, int t) const;
    bool scheduleDateRefused(int mapRow, int t) const;
    // Adds to task t's warnings "<field label> "<text>" is no <what>: <why>".
    void warnFieldText(int mapRow, int t, const QString &text, const QString &what, const QString &why);
    // Whether a map row keeps a date text (and no number).
    static bool isDateMapRow(int mapRow);
    // The numbers a number row's values went into; null for other rows.
    const std::vector<double> *mapRowNumbers(int mapRow) const;
    // The map rows to read: the required ones, in order.
    std::vector<int> requiredMapRows() const;
    // Marks every task empty whose required map fields are all blank.
    void recordEmptyTasks(const std::vector<int> &requiredRows);
    // Entry t of the active definition's value list, or the empty text.
    QString valueListEntry(int list, int t) const;
    void clearValueList(int list) const;
    // Hands entries 1..count of a value list that hold a text to use, in
    // order, and then empties the list: a blank row (an empty entry) costs no
    // conversion, and no more than one list of the schedule's rows is held
    // at a time.
    void forEachListedText(int list, int count, const std::function<void(int t, const QString &text)> &use) const;
    // Leaves the value lists a read used empty and not loaded, so that the
    // browse of values never takes a run's per-task texts for its cache.
    void releaseValueLists() const;
    // --- end of opening and reading --------------------------------------------

    // Lets the message loop run; a pressed Cancel is cleared and ends the operation.
    void checkCancel();
    // Runs step, clearing the Cancel flag when any exception leaves it.
    void guarded(const std::function<void()> &step);

    TvoSD *definition() const;
    bool filterEnabled() const;
    std::vector<FilterCondition> filterConditions(bool forExcel) const;
    [[noreturn]] void raiseNoTaskMatchesFilter(bool forExcel) const;

    void validateTasksOf(int kind);
    // The day of each date text met while the enabled kinds are validated in
    // turn: the kinds read the same dates of a schedule, each converted once.
    QHash<QString, DateTextReading> *m_dateTextDays = nullptr;
    // Set while a Process run reads its tasks: the Task Summary must hold them.
    bool m_writesTaskSummary = false;
    // Refuses a task table that the Task Summary worksheet could not hold,
    // before anything is read for it.
    void checkTaskSummaryRoom(int taskCount, const QString &fileLabel) const;
    // The first and last day of the enabled kinds' valid tasks (the cut-off
    // day alone when no kind has any): the days of the day grid.
    std::pair<double, double> validDaySpan() const;
    // Refuses a day grid that the Chart Data worksheet could not hold (a
    // placeholder date such as 31 December 9999), before it is built.
    void checkDayGridRoom(double firstDay, double lastDay);
    // The valid task of a counting kind whose start (or finish) is day, and
    // the map row of that date; {0, 0} when none.
    std::pair<int, int> taskWithDate(double day, bool finish);
    void recordAcceptedTask(int kind, int j, double start, double finish, double manHours, double cost, double pctComplete);
    void recordRejectedTask(int kind, int j, const QList<QPair<int, int>> &reasons);
    void setEarliestAndLatest(int kind);

    int chooseCutOffCase(bool beforeRange) const;
    void storeMovedCutOffDate(int caseKind, bool beforeRange, const QString &oldText);
    void cutActualTasks();
    void setDurations();

    void calcSeriesOf(int kind);
    // One pass over the days with its progress line: computeDay(d) for d = 1..DayCount.
    void runDayPass(int text, int firstLineDay, const std::function<void(int)> &computeDay);
    void spreadPerDay(int kind, const std::vector<double> &perDay, int column, int text);
    void runningSum(int sourceColumn, int column, int text, int firstLineDay);
    void manPower(int sourceColumn, int column, int text);
    void countStatuses(int kind);
    void percentPasses(bool sCurves);
    void countProgress(int kind);

    // Statistics, summaries and output.
    void calcStatsOf(int kind);
    void addQuantityStats(int kind, bool costs);
    void fillSummary(int family);
    void setSummaryStatus(int family);
    // closeHintText: the catalogue number of the Close button's hint; each
    // kind of run message has its own.
    bool runGuarded(const QString &cancelId, const QString &failureId, int closeHintText,
                    const std::function<void()> &run);
    void openRunProgressWindow(int captionText, int stepCount);
    // What tells the runs of a definition apart at their start and end.
    struct RunKind {
        int headingText;      // the operation log's first line
        bool namesDefinition; // the log names the definition below it
        const char *cancelId;
        const char *failureId;
        int closeHintText;
        int captionText; // the progress window's
        RunOpening opening;
        bool pollsBetweenStages;
    };
    // The operation log started and the run's settings loaded.
    void beginRun(int headingText, int index, bool namesDefinition);
    // One run of a definition: begun, its progress planned (planSteps: the
    // checks before the window shows and the step count), its window shown,
    // its tasks read and filtered, then afterReading; false after Cancel or
    // failure, the user told.
    bool runDefinition(const RunKind &kind, int index, const std::function<int()> &planSteps,
                       const std::function<void()> &afterReading);

    static ProcessMainWindow *mainWindow();
};

extern std::unique_ptr<TvoProcess> Process;

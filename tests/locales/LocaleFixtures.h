#pragma once

#include <QDate>
#include <QString>

#include <vector>

// The files the locale digests run over, written the same under every
// locale: schedules of March 2031 as Microsoft Project XML, and an Excel
// task sheet whose dates and numbers are texts.

// The Cut Off Date of the definitions over these files.
inline constexpr int kCutOffYear = 2031, kCutOffMonth = 3, kCutOffDay = 10;

// A schedule of three work tasks in the month of first (with the project
// summary task), each with its baselines 0 to 2, work, cost, progress and a
// discipline (Text1); farSpan adds a fourth task that finishes on
// 31 December 9999, a span of days no Chart Data holds.
bool writeSchedule(const QString &path, const QDate &first, bool farSpan);

// One task of the text sheet: its cells as texts, and what the run must
// make of them in every locale.
struct TextSheetTask {
    const char *id;
    const char *name;
    const char *baselineStart, *baselineFinish, *start, *finish;
    const char *baselineManHours, *baselineCost, *manHours, *cost, *pctComplete;
    bool valid;            // false: a text is no number in any reading
    double growthManHours; // Man Hours less Baseline Man Hours, where valid
    double growthCost;     // Cost less Baseline Cost, where valid
};
const std::vector<TextSheetTask> &textSheetTasks();

// The same tasks written as this machine's locale writes its numbers:
// thousands grouped by its separator ("2.500" in Spain, "1 234,5" in
// Poland), its decimal mark, digits and currency, and a leading and a
// trailing percent sign.  The texts differ from locale to locale; what the
// run makes of them does not.
const std::vector<TextSheetTask> &ownFormsTasks();

// The sample task sheet's columns (A to V), every cell a text.
bool writeTextSheet(const QString &path, const std::vector<TextSheetTask> &tasks = textSheetTasks());

// A task sheet of the sample's columns whose Task IDs, dates, man hours,
// costs and % Complete are numbers in the workbook's formats: "#,##0" and
// "#,##0.00" (a comma between thousands), "0.00", "0%" and the built-in
// short date, which a cell's text shows by the regional settings.  One Task
// ID is negative (-4).
bool writeFormattedSheet(const QString &path);
inline constexpr double kNegativeTaskId = -4;

// A copy of the template whose fonts are 9.5 and 10.5 points and whose
// worksheets' default row height is 12.75 points: sizes with a decimal.
bool writeFractionalFontTemplate(const QString &templatePath, const QString &path);

// The product as a user meets it: the program started as it starts, the
// shipped sample data file opened from the File menu, both of its
// definitions edited, validated, previewed and processed through the main
// window into output workbooks, which an independent reader checks against
// what the Summary window showed; then the edits saved, the file closed and
// opened again from the recent files.  Nothing stands in for the data file,
// validation, the engine or the workbook and schedule servers; only the
// user's answers to the message boxes and dialogs come from the test host.
#include "tests/acceptance/AcceptanceScenario.h"

#include "app/Startup.h"
#include "core/TvoAD.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int runProgramMain(const StartupHooks &hooks)
{
    int argc = 1;
    char name[] = "telvane-zav-orvex";
    char *argv[] = {name, nullptr};
    return ProgramMain(argc, argv, hooks);
}

// The Project Summary's figures: the task counts (column G, rows 8 to 11)
// and everything from the task details down; above them lie the texts of
// the definition (title, files, options), which differ between definitions.
bool isFigure(const QString &cell)
{
    static const QRegularExpression address(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    const QRegularExpressionMatch match = address.match(cell);
    const int row = match.captured(2).toInt();
    return row >= 12 || (match.captured(1) == QLatin1String("G") && row >= 8);
}

// A figure as the Summary window shows it ("1,234.50", "17-May-2024",
// "Will Finish Late") against the cell as the reader gives it.
bool sameFigure(const QString &shown, const QString &cell)
{
    QString digits = shown;
    digits.remove(u',');
    bool shownIsNumber = false;
    bool cellIsNumber = false;
    const double shownValue = digits.toDouble(&shownIsNumber);
    const double cellValue = cell.toDouble(&cellIsNumber);
    if (shownIsNumber && cellIsNumber)
        return std::abs(shownValue - cellValue) < 0.005 + 1e-9 * std::abs(cellValue);
    return shown == cell;
}

// Runs the independent reader on a workbook; false with the reason when it
// fails; missing set when python3 with openpyxl is not there.
bool readWorkbook(const QString &path, QJsonObject &out, bool &missing, QString &error)
{
    QString output;
    const int code = runProgram(QStringLiteral("/usr/bin/python3"),
                                {sourceDir() + QStringLiteral("/tests/acceptance/read_output.py"), path}, &output);
    missing = code == 77 || code == -1;
    if (code != 0) {
        error = output;
        return false;
    }
    out = QJsonDocument::fromJson(output.toUtf8()).object();
    return !out.isEmpty();
}

class Acceptance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The leak checker of the sanitizer build (GCC 12) crashes at exit
        // when the JPEG reader's thread-local data is first made after
        // start-up has made the Microsoft Project facade.  The main window
        // reads its JPEG pictures anyway: one read before start-up changes
        // nothing of the scenario and keeps the checker working.
        ASSERT_FALSE(QImage(sourceDir() + QStringLiteral("/main_window/pictures/HGP_A.jpg")).isNull());
        QString error;
        ASSERT_TRUE(AcceptanceScenario::prepareInstallation(&error)) << error.toStdString();
    }
    void TearDown() override { TvoAD::setAppFolderForTests(QString()); }

    // Steps 2 to 6 for one definition; the first failure ends them.
    void runDefinition(const char *step, const DefinitionEdit &edit, SummaryReading &processed);
    // Step 6: the output workbook read by the independent reader.
    void checkOutput(const DefinitionEdit &edit, const SummaryReading &processed);
    void runScenario();

    QTemporaryDir folder;
    MainWindowTestHost host;
    AcceptanceScenario scenario{host, folder.path()};
    bool readerMissing = false;
    bool finished = false;
};

void Acceptance::checkOutput(const DefinitionEdit &edit, const SummaryReading &processed)
{
    QJsonObject book;
    QString error;
    if (!readWorkbook(edit.outputFile, book, readerMissing, error)) {
        ASSERT_TRUE(readerMissing) << "the reader failed: " << error.toStdString();
        return;
    }
    const QStringList sheets = book.value(QStringLiteral("sheets")).toVariant().toStringList();
    EXPECT_EQ(sheets, (QStringList{QStringLiteral("Project Summary"), QStringLiteral("Task Summary"),
                                   QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary"),
                                   QStringLiteral("Chart Data")}));

    // The Project Summary sheet holds what the Summary window showed.
    const QJsonObject cells = book.value(QStringLiteral("projectSummary")).toObject();
    EXPECT_EQ(cells.value(QStringLiteral("B3")).toString(), edit.title);
    int compared = 0;
    for (auto shown = processed.projectSummary.cbegin(); shown != processed.projectSummary.cend(); ++shown) {
        if (!isFigure(shown.key()) || shown.value().isEmpty())
            continue;
        ++compared;
        EXPECT_TRUE(sameFigure(shown.value(), cells.value(shown.key()).toString()))
            << shown.key().toStdString() << ": the window shows \"" << shown.value().toStdString()
            << "\", the sheet holds \"" << cells.value(shown.key()).toString().toStdString() << '"';
    }
    EXPECT_GT(compared, 100);

    // One Task Summary row per task, one Chart Data row per day.
    const int totalTasks = processed.projectSummary.value(QStringLiteral("G8")).toInt();
    EXPECT_GT(totalTasks, 0);
    EXPECT_EQ(book.value(QStringLiteral("taskRows")).toInt(), totalTasks);
    EXPECT_EQ(processed.taskRows, totalTasks);
    EXPECT_TRUE(book.value(QStringLiteral("daysInOrder")).toBool())
        << "Chart Data from " << book.value(QStringLiteral("firstDay")).toString().toStdString() << " to "
        << book.value(QStringLiteral("lastDay")).toString().toStdString() << " skips or repeats a day";
    const int lastRow = book.value(QStringLiteral("dayLastRow")).toInt();
    EXPECT_GT(book.value(QStringLiteral("dayRows")).toInt(), 100);

    // Every series of every chart covers the whole day table.
    const QJsonObject charts = book.value(QStringLiteral("charts")).toObject();
    EXPECT_GE(charts.size(), 1);
    static const QRegularExpression tableRange(QStringLiteral("^'Chart Data'!\\$[A-Z]+\\$8:\\$[A-Z]+\\$([0-9]+)$"));
    for (auto chart = charts.begin(); chart != charts.end(); ++chart) {
        int tableRanges = 0;
        for (const QJsonValue &series : chart.value().toArray()) {
            for (const QJsonValue &formula : series.toArray()) {
                const QRegularExpressionMatch match = tableRange.match(formula.toString());
                if (!match.hasMatch())
                    continue; // a series name or the cut-off line's two points
                ++tableRanges;
                EXPECT_EQ(match.captured(1).toInt(), lastRow) << chart.key().toStdString() << ": " << formula.toString().toStdString();
            }
        }
        EXPECT_GT(tableRanges, 0) << chart.key().toStdString() << " plots nothing of the day table";
    }
}

void Acceptance::runDefinition(const char *step, const DefinitionEdit &edit, SummaryReading &processed)
{
    const std::string prefix = std::string("step ") + step;
    {
        SCOPED_TRACE(prefix + "2: select the definition, type the title and the output file");
        ASSERT_TRUE(scenario.editDefinition(edit)) << scenario.failure().toStdString();
    }
    {
        SCOPED_TRACE(prefix + "3: Validate answers MF023");
        ASSERT_TRUE(scenario.validate()) << scenario.failure().toStdString();
    }
    SummaryReading previewed;
    {
        SCOPED_TRACE(prefix + "4: Preview shows the Summary window");
        ASSERT_TRUE(scenario.preview(previewed)) << scenario.failure().toStdString();
        EXPECT_EQ(previewed.projectSummary.value(QStringLiteral("B3")), edit.title);
        EXPECT_GT(previewed.projectSummary.value(QStringLiteral("G8")).toInt(), 0);
        EXPECT_EQ(previewed.pageCaptions, (QStringList{QStringLiteral("Project Summary"), QStringLiteral("Task Summary"),
                                                       QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary")}));
        ASSERT_FALSE(::testing::Test::HasFailure());
    }
    {
        SCOPED_TRACE(prefix + "5: Process writes the output and shows the Summary window");
        ASSERT_TRUE(scenario.process(edit, processed)) << scenario.failure().toStdString();
        // A preview computes what a run computes; only the run writes it.
        for (auto shown = previewed.projectSummary.cbegin(); shown != previewed.projectSummary.cend(); ++shown) {
            if (isFigure(shown.key())) {
                EXPECT_EQ(processed.projectSummary.value(shown.key()), shown.value()) << shown.key().toStdString();
            }
        }
        EXPECT_EQ(processed.taskRows, previewed.taskRows);
        ASSERT_FALSE(::testing::Test::HasFailure());
    }
    {
        SCOPED_TRACE(prefix + "6: an independent reader checks the output workbook");
        checkOutput(edit, processed);
        ASSERT_FALSE(::testing::Test::HasFailure());
    }
}

void Acceptance::runScenario()
{
    const DefinitionEdit excel{1, QStringLiteral("Riverside Pumping Station Refit"),
                               folder.filePath(QStringLiteral("Riverside Output.xlsx"))};
    const DefinitionEdit project{2, QStringLiteral("Riverside Pumping Station Refit - Project"),
                                 folder.filePath(QStringLiteral("Riverside Project Output.xlsx"))};
    {
        SCOPED_TRACE("step 1: start-up and File > Open Sample Data File");
        ASSERT_TRUE(scenario.openSample()) << scenario.failure().toStdString();
    }
    SummaryReading fromExcel;
    runDefinition("", excel, fromExcel);
    if (::testing::Test::HasFatalFailure() || ::testing::Test::HasFailure())
        return;
    {
        SCOPED_TRACE("step 6a: Process again asks to overwrite the output, and Yes writes it");
        ASSERT_TRUE(scenario.processAgain(excel)) << scenario.failure().toStdString();
    }
    SummaryReading fromProject;
    runDefinition("7, ", project, fromProject);
    if (::testing::Test::HasFailure())
        return;
    {
        // The two sample schedules hold the same work tasks, once as an Excel
        // task sheet and once as Microsoft Project XML, which adds the
        // summary tasks above them; the Microsoft Project definition's filter
        // (a discipline given) leaves those out.  Everything but the total
        // and the filtered counts agrees.
        SCOPED_TRACE("step 7: both definitions give the same figures");
        const QString total = QStringLiteral("G8");
        const QString filtered = QStringLiteral("G10");
        for (auto shown = fromExcel.projectSummary.cbegin(); shown != fromExcel.projectSummary.cend(); ++shown) {
            if (isFigure(shown.key()) && shown.key() != total && shown.key() != filtered) {
                EXPECT_EQ(fromProject.projectSummary.value(shown.key()), shown.value()) << shown.key().toStdString();
            }
        }
        const auto count = [](const SummaryReading &reading, const QString &cell) { return reading.projectSummary.value(cell).toInt(); };
        EXPECT_EQ(count(fromExcel, filtered), 0);
        EXPECT_GT(count(fromProject, filtered), 0);
        EXPECT_EQ(count(fromProject, total) - count(fromProject, filtered), count(fromExcel, total));
        ASSERT_FALSE(::testing::Test::HasFailure());
    }
    {
        SCOPED_TRACE("step 8: Save As, Close, and the file opened again from the recent files");
        ASSERT_TRUE(scenario.saveCloseAndReopen({excel, project})) << scenario.failure().toStdString();
    }
    finished = true;
}

TEST_F(Acceptance, TheSampleDataFileFromOpeningToTheOutputWorkbooksThroughTheMainWindow)
{
    StartupHooks hooks;
    hooks.windowHost = &host;
    hooks.splashMinimumMs = 0;
    QMap<QString, QString> settingsBefore;
    hooks.onMessageLoop = [this, &settingsBefore] {
        // The settings as start-up leaves them: from here on only the
        // scenario's steps change them.
        settingsBefore = AcceptanceScenario::readSettings();
        runScenario();
        AcceptanceScenario::closeProgram();
    };
    EXPECT_EQ(runProgramMain(hooks), 0);
    EXPECT_TRUE(host.systemErrors.empty()) << host.systemErrors.front().text.toStdString();
    if (finished) {
        // Opening and saving change the recent files, and closing the
        // windows their placements; no preference changes by itself.
        const QStringList changes =
            AcceptanceScenario::settingsChanges(settingsBefore, AcceptanceScenario::readSettings(),
                                                {QStringLiteral("MRUs"), QStringLiteral("WMs")});
        EXPECT_TRUE(changes.isEmpty()) << "settings changed without a step that changes them:\n"
                                       << changes.join(u'\n').toStdString();
    }
    ASSERT_TRUE(finished) << "the scenario stopped at the step named above";
    if (readerMissing)
        GTEST_SKIP() << "python3 with openpyxl is absent: the output workbooks were not read (step 6)";
}

} // namespace

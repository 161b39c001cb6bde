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
#include "config/TvoDF.h"
#include "config/TvoPD.h"
#include "config/TvoSCF.h"
#include "config/TvoSD.h"
#include "config/TvoSDs.h"
#include "core/StringUtils.h"
#include "core/TvoAD.h"
#include "base/DaySerial.h"
#include "config/TvoSCO.h"
#include "controls/TvoGrid.h"
#include "core/TvoUILs.h"
#include "dialogs/TUF_BrowseVal.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TUF_PreviewDSF.h"
#include "dialogs/TUF_PreviewDate.h"
#include "dialogs/TUF_Summary.h"
#include "main_window/MainStatusBar.h"
#include "main_window/TUF_Main.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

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
void settleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

bool isFigure(const QString &cell)
{
    static const QRegularExpression address(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    const QRegularExpressionMatch match = address.match(cell);
    const int row = match.captured(2).toInt();
    return row >= 12 || (match.captured(1) == QLatin1String("G") && row >= 8);
}

// A figure as the Summary window shows it ("1,234.50" in English,
// "1.234,50" in German, "17-May-2024", "Will Finish Late") against the cell
// as the reader gives it (a number in Python's form).
bool sameFigure(const QString &shown, const QString &cell)
{
    bool shownIsNumber = false;
    bool cellIsNumber = false;
    const double shownValue = QLocale().toDouble(shown.trimmed(), &shownIsNumber);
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
        SCOPED_TRACE(prefix + "2a: Browse Field shows the source's task fields");
        ASSERT_TRUE(scenario.browseTaskField()) << scenario.failure().toStdString();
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
    {
        // Every list window the scenario shows from here on shows for the
        // first time after a reset of the placements.
        SCOPED_TRACE("step 1a: Tools > Options > Reset Form Sizes And Positions");
        ASSERT_TRUE(scenario.resetFormSizes()) << scenario.failure().toStdString();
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
    // The window manager's own late configure of each list window (its frame
    // kept below the title bar, the window fitted to the screen) is no
    // user's sizing: the settings check below sees any preference it changed.
    scenario.onListWindow = [](TvoDialog &window) {
        QCoreApplication::processEvents();
        if (QWindow *handle = window.windowHandle())
            handle->setGeometry(window.geometry().adjusted(2, 20, -2, -20));
        QCoreApplication::processEvents();
    };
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

// The program started as scripts/run.sh starts it: the sample data file
// named on its command line.  tests/install runs this test against an
// installed tree (TVO_INSTALLED_PROGRAM_DIR, the installed program's
// folder) with the installed sample as the test program's argument:
//     acceptance_tests --gtest_filter='Acceptance.TheSampleOn*' <sample>
// Both definitions then validate, preview and process as they are, with
// their outputs in the user's documents folder, and the sample stays as
// it was.
TEST_F(Acceptance, TheSampleOnTheCommandLineValidatesPreviewsAndProcessesAsItIs)
{
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        GTEST_SKIP() << "run by tests/install with the installed sample data file as argument";
    const QString sample = QFileInfo(arguments.front()).absoluteFilePath();
    const QString installed = qEnvironmentVariable("TVO_INSTALLED_PROGRAM_DIR");
    if (!installed.isEmpty())
        TvoAD::setAppFolderForTests(installed);
    QFile original(sample);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << sample.toStdString();
    const QByteArray before = original.readAll();
    original.close();
    // An installed sample is read-only: the program asks before it opens it,
    // whoever the user (root may write the file, and is asked all the same).
    const bool readOnly = !installed.isEmpty() || ::access(QFile::encodeName(sample).constData(), W_OK) != 0;
    if (readOnly)
        host.queueAnswer(ModalResult::Yes);

    bool ran = false;
    StartupHooks hooks;
    hooks.windowHost = &host;
    hooks.splashMinimumMs = 0;
    hooks.onMessageLoop = [&] {
        [&] {
            {
                SCOPED_TRACE("step 1: the program opens the sample named on its command line");
                ASSERT_TRUE(scenario.openedFromCommandLine(sample)) << scenario.failure().toStdString();
                if (readOnly) {
                    ASSERT_FALSE(host.messages.empty());
                    EXPECT_EQ(host.messages.front().messageId, QStringLiteral("UDF002"));
                } else {
                    EXPECT_TRUE(host.messages.empty());
                }
            }
            const QString documents = DocumentsFolder();
            ASSERT_FALSE(documents.isEmpty());
            for (int definition = 1; definition <= 2; ++definition) {
                const std::string step = "definition " + std::to_string(definition) + ": ";
                ASSERT_TRUE(scenario.selectDefinition(definition)) << scenario.failure().toStdString();
                const TvoSD &sd = *SDs->activeItem();
                {
                    SCOPED_TRACE(step + "its schedule and template are the installed ones, its output in the documents folder");
                    const QString source = sd.SCF->DataSourceType == TvoSCF::DataSourceXL ? sd.SCF->getDSF_DrivePathFilenameExtnXL()
                                                                                          : sd.SCF->getDSF_DrivePathFilenameExtnMP();
                    EXPECT_TRUE(QFileInfo(source).isFile()) << source.toStdString();
                    EXPECT_TRUE(source.startsWith(QFileInfo(sample).absolutePath() + u'/')) << source.toStdString();
                    EXPECT_TRUE(QFileInfo(sd.SCF->getTF_DrivePathFilenameExtnXL()).isFile()) << sd.SCF->getTF_DrivePathFilenameExtnXL().toStdString();
                    EXPECT_EQ(QFileInfo(sd.SCF->getOF_DrivePathFilenameExtnXL()).absolutePath() + u'/', documents);
                    ASSERT_FALSE(::testing::Test::HasFailure());
                }
                const DefinitionEdit asItIs{definition, sd.PD->getProjectTitle(), sd.SCF->getOF_DrivePathFilenameExtnXL()};
                {
                    SCOPED_TRACE(step + "Validate answers MF023");
                    ASSERT_TRUE(scenario.validate()) << scenario.failure().toStdString();
                }
                SummaryReading previewed;
                {
                    SCOPED_TRACE(step + "Preview shows the Summary window");
                    ASSERT_TRUE(scenario.preview(previewed)) << scenario.failure().toStdString();
                    EXPECT_GT(previewed.projectSummary.value(QStringLiteral("G8")).toInt(), 0);
                }
                SummaryReading processed;
                {
                    SCOPED_TRACE(step + "Process writes the output into the documents folder");
                    ASSERT_TRUE(scenario.process(asItIs, processed)) << scenario.failure().toStdString();
                }
                {
                    SCOPED_TRACE(step + "an independent reader checks the output workbook");
                    checkOutput(asItIs, processed);
                    ASSERT_FALSE(::testing::Test::HasFailure());
                }
            }
            ran = true;
        }();
        AcceptanceScenario::closeProgram();
    };
    EXPECT_EQ(runProgramMain(hooks), 0);
    EXPECT_TRUE(host.systemErrors.empty());
    ASSERT_TRUE(ran) << "the scenario stopped at the step named above";
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before) << "the sample data file changed";
    if (readerMissing)
        GTEST_SKIP() << "python3 with openpyxl is absent: the output workbooks were not read";
}

// The tutorial (docs/tutorial.md) step by step, as a user follows it: every
// step that clicks, types or chooses, each checked against what the text
// says the program shows.  A tutorial that disagrees with the program fails
// here; keep the two together.
TEST_F(Acceptance, TheTutorialStepByStep)
{
    const QString ownFile = folder.filePath(QStringLiteral("Tutorial.zave"));
    const QString output = folder.filePath(QStringLiteral("Tutorial_Output.xlsx"));
    const QString title = QStringLiteral("Northbank Upgrade - Tutorial");
    bool ran = false;
    StartupHooks hooks;
    hooks.windowHost = &host;
    hooks.splashMinimumMs = 0;
    hooks.onMessageLoop = [&] {
        [&] {
            const auto done = [&](bool ok) { return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << scenario.failure().toStdString(); };
            const auto field = [](const char *name) {
                auto *edit = UF_Main ? UF_Main->findChild<QLineEdit *>(QString::fromLatin1(name)) : nullptr;
                return edit ? edit->text() : QStringLiteral("<no field>");
            };
            const auto status = [] {
                const auto *bar = UF_Main->findChild<MainStatusBar *>(QStringLiteral("SB_Main"));
                return bar ? bar->panelText(2) : QString();
            };
            {
                SCOPED_TRACE("1. Open the sample data file: the status bar shows it, read-only; two definitions");
                ASSERT_TRUE(done(scenario.openSample()));
                EXPECT_TRUE(status().contains(QStringLiteral("Sample.zave"))) << status().toStdString();
                EXPECT_TRUE(status().contains(QStringLiteral("[Read-Only]"))) << status().toStdString();
                EXPECT_EQ(UF_Main->windowTitle(), productName());
                const auto *list = UF_Main->findChild<QListWidget *>(QStringLiteral("LB_SDs"));
                ASSERT_TRUE(list);
                EXPECT_EQ(list->item(0)->text().trimmed(), QStringLiteral("Sample - Excel Task Sheet"));
                EXPECT_EQ(list->item(1)->text().trimmed(), QStringLiteral("Sample - MS Project XML (Work Tasks)"));
                ASSERT_FALSE(::testing::Test::HasFailure());
            }
            {
                SCOPED_TRACE("2. Read a definition: the Home and S Curve Files tabs");
                ASSERT_TRUE(done(scenario.selectDefinition(1) && scenario.showTab(0)));
                EXPECT_EQ(field("TB_PD_ProjectTitle"), QStringLiteral("Northbank Water Treatment Plant Upgrade"));
                ASSERT_TRUE(done(scenario.showTab(1)));
                EXPECT_EQ(field("TB_SCF_DSF_TaskWS"), QStringLiteral("Task_Table1"));
                EXPECT_EQ(field("TB_SCF_DSF_THR"), QStringLiteral("1"));
                ASSERT_FALSE(::testing::Test::HasFailure());
            }
            {
                SCOPED_TRACE("3. Change it: a new title shows Modified; Save As a file of your own; the output file");
                ASSERT_TRUE(done(scenario.showTab(0) && scenario.typeIntoField("TB_PD_ProjectTitle", title)));
                EXPECT_TRUE(DF->Modified);
                host.dialogs.saveAnswers.push_back(ownFile);
                ASSERT_TRUE(done(scenario.chooseMenuItem("MI_File_SaveAs")));
                EXPECT_TRUE(QFileInfo(ownFile).isFile());
                EXPECT_EQ(status().trimmed(), ownFile) << "no [Read-Only] after Save As";
                EXPECT_FALSE(DF->Modified);
                ASSERT_TRUE(done(scenario.showTab(1) && scenario.typeIntoField("TB_SCF_OF_DrivePathFileNameExtn", output)));
                ASSERT_FALSE(::testing::Test::HasFailure());
            }
            {
                SCOPED_TRACE("4. Validate finds nothing wrong; an empty Task Worksheet is listed; typed back, it validates");
                ASSERT_TRUE(done(scenario.validate()));
                ASSERT_TRUE(done(scenario.showTab(1) && scenario.typeIntoField("TB_SCF_DSF_TaskWS", QString())));
                scenario.clearErrorLists();
                ASSERT_TRUE(done(scenario.clickMainButton("BBtn_Validate")));
                EXPECT_FALSE(scenario.errorLists().isEmpty()) << "Validate listed no fault for an empty Task Worksheet";
                EXPECT_TRUE(scenario.errorLists().join(u' ').contains(QStringLiteral("Task Worksheet")))
                    << scenario.errorLists().join(u' ').toStdString();
                scenario.clearErrorLists();
                ASSERT_TRUE(done(scenario.showTab(1) && scenario.typeIntoField("TB_SCF_DSF_TaskWS", QStringLiteral("Task_Table1"))));
                ASSERT_TRUE(done(scenario.validate()));
                ASSERT_FALSE(::testing::Test::HasFailure());
            }
            SummaryReading previewed;
            {
                SCOPED_TRACE("5. Preview: the Summary window with its four pages, no Open Output File");
                ASSERT_TRUE(done(scenario.preview(previewed)));
                EXPECT_EQ(previewed.projectSummary.value(QStringLiteral("B3")), title);
                EXPECT_EQ(previewed.pageCaptions.size(), 4);
            }
            {
                SCOPED_TRACE("6 and 7. Process writes the output; Open Output File hands it to the desktop; File > Save");
                host.shellOpens.clear();
                scenario.onProcessSummary = [](TUF_Summary &summary) { QTest::mouseClick(summary.BBtn_OpenOF, Qt::LeftButton); };
                SummaryReading processed;
                ASSERT_TRUE(done(scenario.process(DefinitionEdit{1, title, output}, processed)));
                scenario.onProcessSummary = nullptr;
                EXPECT_TRUE(processed.openOutputFileShown);
                ASSERT_EQ(host.shellOpens.size(), 1);
                EXPECT_EQ(host.shellOpens.front(), QUrl::fromLocalFile(output));
                ASSERT_TRUE(done(scenario.chooseMenuItem("MI_File_Save")));
                EXPECT_FALSE(DF->Modified);
                QFile saved(ownFile);
                ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
                EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(title));
                ASSERT_FALSE(::testing::Test::HasFailure());
            }
            {
                SCOPED_TRACE("8. Filter the tasks: Equals a discipline, the filter preview lists every task; back to Is Not Blank, the value cleared with Delete");
                ASSERT_TRUE(done(scenario.selectDefinition(2) && scenario.showTab(4)));
                auto *grid = UF_Main->findChild<TvoGrid *>(QStringLiteral("SG_DSF"));
                auto *operators = UF_Main->findChild<QComboBox *>(QStringLiteral("DDL_DSF_FilterOperator"));
                ASSERT_TRUE(grid && operators);
                EXPECT_EQ(grid->getCells(4, 1).trimmed(), QStringLiteral("Is Not Blank"));
                EXPECT_EQ(grid->getCells(5, 1).trimmed(), QString());
                const auto chooseOperator = [&](const QString &name) {
                    grid->MoveToCell(4, 1);
                    settleEvents();
                    const int index = operators->findText(name);
                    operators->setCurrentIndex(index);
                    emit operators->activated(index);
                    settleEvents();
                };
                chooseOperator(QStringLiteral("Equals"));
                EXPECT_EQ(grid->getCells(4, 1).trimmed(), QStringLiteral("Equals"));
                // The value browser lists the schedule's disciplines with
                // their task counts (the summary rows' blank value first);
                // the last is chosen with Select.
                int values = -1;
                host.queueDialog(QStringLiteral("UF_BrowseVal"), [&](TvoDialog &dialog) {
                    auto &browser = static_cast<TUF_BrowseVal &>(dialog);
                    values = browser.list()->rowCount();
                    browser.list()->selectRow(values - 1);
                    QTest::mouseClick(browser.selectButton(), Qt::LeftButton);
                    return -1;
                });
                grid->MoveToCell(5, 1);
                settleEvents();
                auto *browse = UF_Main->findChild<QPushButton *>(QStringLiteral("BBtn_DSF_TaskFldValue_Browse"));
                ASSERT_TRUE(browse && browse->isVisible()) << "no browse button in the Task Field Value cell";
                QTest::mouseClick(browse, Qt::LeftButton);
                settleEvents();
                EXPECT_GT(values, 1) << "the value browser lists no disciplines";
                const QString chosen = grid->getCells(5, 1).trimmed();
                EXPECT_FALSE(chosen.isEmpty()) << "Select put no value into the cell";
                int listed = -1;
                host.queueDialog(QStringLiteral("UF_PreviewDSF"), [&](TvoDialog &dialog) {
                    auto &preview = static_cast<TUF_PreviewDSF &>(dialog);
                    listed = preview.SG_PreviewDSF ? preview.SG_PreviewDSF->RowCount() : -1;
                    return int(ModalResult::Close);
                });
                ASSERT_TRUE(done(scenario.clickMainButton("BBtn_DSF_Preview")));
                // Every task read (the summary rows too), not only those the filter keeps.
                EXPECT_GT(listed, 300);
                chooseOperator(QStringLiteral("Is Not Blank"));
                EXPECT_EQ(grid->getCells(5, 1).trimmed(), chosen) << "the value stays until it is cleared";
                grid->MoveToCell(5, 1);
                settleEvents();
                grid->setFocus();
                QTest::keyClick(grid, Qt::Key_Delete);
                settleEvents();
                EXPECT_EQ(grid->getCells(5, 1).trimmed(), QString()) << "Delete did not clear the value";
                scenario.clearErrorLists();
                host.messages.clear();
                ASSERT_TRUE(done(scenario.clickMainButton("BBtn_Validate")));
                EXPECT_TRUE(scenario.errorLists().isEmpty()) << scenario.errorLists().join(u' ').toStdString();
                ASSERT_EQ(host.messages.size(), 1u);
                EXPECT_EQ(host.messages.front().messageId, QStringLiteral("MF023"));
                ASSERT_FALSE(::testing::Test::HasFailure());
            }
            {
                SCOPED_TRACE("9. Preview the dates: a date cell's mark selects it, Ok makes it the cut-off date");
                ASSERT_TRUE(done(scenario.selectDefinition(1) && scenario.showTab(0)));
                QDate picked;
                host.queueDialog(QStringLiteral("UF_PreviewDate"), [&](TvoDialog &dialog) {
                    auto &preview = static_cast<TUF_PreviewDate &>(dialog);
                    TvoGrid *dates = preview.SG_PreviewDate;
                    if (!dates)
                        return int(ModalResult::Cancel);
                    // The first date cell that can be selected: its mark shows inside it.
                    for (int row = 1; row < dates->RowCount() && !picked.isValid(); ++row) {
                        for (int col = 1; col < dates->ColCount() && !picked.isValid(); ++col) {
                            if (!dates->getCellCanSelect(col, row))
                                continue;
                            dates->MoveToCell(col, row);
                            settleEvents();
                            if (preview.BBtn_Select->isVisible()) {
                                QTest::mouseClick(preview.BBtn_Select, Qt::LeftButton);
                                picked = preview.DTP_CutOffDate->date();
                            }
                        }
                    }
                    QTest::mouseClick(preview.BBtn_Ok, Qt::LeftButton);
                    return int(ModalResult::Ok);
                });
                const double before = SDs->activeItem()->SCO->CutOffDate;
                ASSERT_TRUE(done(scenario.clickMainButton("BBtn_PD_PreviewCOD")));
                ASSERT_TRUE(picked.isValid()) << "no date cell showed its mark";
                EXPECT_EQ(SDs->activeItem()->SCO->CutOffDate, static_cast<double>(DaySerial::fromDate(picked)));
                EXPECT_NE(before, SDs->activeItem()->SCO->CutOffDate) << "pick a date other than the cut-off date";
                EXPECT_TRUE(DF->Modified);
            }
            ran = true;
        }();
        AcceptanceScenario::closeProgram();
    };
    EXPECT_EQ(runProgramMain(hooks), 0);
    EXPECT_TRUE(host.systemErrors.empty());
    ASSERT_TRUE(ran) << "the tutorial stopped at the step named above";
}

} // namespace

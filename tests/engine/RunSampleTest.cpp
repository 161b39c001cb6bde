// End to end: the two definitions of the sample data file (an Excel task
// sheet and the same schedule as Microsoft Project XML) processed into output
// workbooks through the workbook and schedule servers, and read back with
// Python's openpyxl as an independent reader where it is installed.
#include "tests/engine/SummaryTestSupport.h"

#include "config/INI_Utils.h"
#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "core/ProgressWindow.h"
#include "engine/ProcessDatePreviewForm.h"
#include "core/TvoAD.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "platform/registry/Registry.h"
#include "report_layout/TvoRHs.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Reads the day table of the Chart Data sheet and a few summary cells.
const char *const kReader = R"(
import json, re, sys, zipfile
import openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path, data_only=True)
cd = wb["Chart Data"]
last = cd.max_row
out = {"lastRow": last, "firstDate": str(cd["A8"].value), "lastDate": str(cd["A%d" % last].value),
       "title": wb["Project Summary"]["A1"].value, "blValid": wb["Project Summary"]["B13"].value,
       "tasks": wb["Task Summary"].max_row, "ranges": []}
with zipfile.ZipFile(path) as z:
    for n in z.namelist():
        if n.startswith("xl/charts/chart") and n.endswith(".xml"):
            out["ranges"] += re.findall(r"<c:f>([^<]*)</c:f>", z.read(n).decode("utf-8"))
print(json.dumps(out))
)";

class SampleRuns : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.path()));
        installProject2021();
        makeReportLists();
        UF_Progress().ResetProgress();
        AD = std::make_unique<TvoAD>();
        XL = std::make_unique<TvoXL>(9);
        loadSampleDefinitions();
    }
    void TearDown() override
    {
        XL.reset();
        MP.reset();
        AD.reset();
        freeReportLists();
        UF_Progress().setCancelled(false);
        qunsetenv("TVO_REGISTRY_DIR");
        EngineTest::TearDown();
    }

    // Microsoft Project 2021 as the install lays it down.
    void installProject2021()
    {
        installProject2021Facade();
    }

    void loadSampleDefinitions()
    {
        ASSERT_TRUE(IniOpenForRead(sourceDir() + QStringLiteral("/Samples/Sample.zave")));
        SDs = std::make_unique<TvoSDs>();
        SDs->LoadDF(2, DataFileEdition::Current);
        IniClose(false);
        // The data file names its files as installed; the tests use the sources'.
        const QString samples = sourceDir() + QStringLiteral("/Samples/");
        const QString templatePath = sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
        SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
        SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(samples + QStringLiteral("Sample_Schedule.xml"));
        for (int i = 1; i <= 2; ++i) {
            SDs->getItems(i)->SCF->setTF_DrivePathFilenameExtnXL(templatePath);
            SDs->getItems(i)->SCF->setOF_DrivePathFilenameExtnXL(folder.filePath(QStringLiteral("Out%1.xlsx").arg(i)));
        }
    }

    QTemporaryDir folder;
};

TEST_F(SampleRuns, BothDefinitionsProcessIntoOutputWorkbooksWithOneRowPerDay)
{
    int dayCounts[2] = {};
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        SDs->setActiveSD(i);
        ASSERT_TRUE(engine->ProcessDefinition(i)) << (ui.messages.empty() ? std::string()
                                                        : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
        dayCounts[i - 1] = engine->DayCount;
        EXPECT_GT(engine->DayCount, 100);
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Out%1.xlsx").arg(i))));
        EXPECT_TRUE(engine->TaskName.empty()); // the run's data is released
        // Every step line keeps its text: a counted write moves the step bar
        // without rewriting the line it belongs to.
        for (const RecordingProgress::Line &line : ui.progress.lines) {
            if (line.numbered) {
                EXPECT_NE(line.text.trimmed(), QStringLiteral("Complete.")) << "a step line lost its text";
            }
        }
        ui.progress.lines.clear();
    }
    EXPECT_EQ(dayCounts[0], dayCounts[1]);

    QString probe;
    if (runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, &probe) != 0)
        GTEST_SKIP() << "python3 with openpyxl is absent";
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        QString output;
        ASSERT_EQ(runProgram(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QString::fromUtf8(kReader), folder.filePath(QStringLiteral("Out%1.xlsx").arg(i))},
                             &output),
                  0)
            << output.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(output.toUtf8()).object();
        const int lastRow = 7 + dayCounts[i - 1];
        EXPECT_EQ(result.value(QStringLiteral("lastRow")).toInt(), lastRow);
        EXPECT_EQ(result.value(QStringLiteral("title")).toString(), QStringLiteral("Telvane ZAV Orvex: Plotwright"));
        EXPECT_GT(result.value(QStringLiteral("blValid")).toDouble(), 0);
        const QString lastRowText = QStringLiteral("$") + QString::number(lastRow);
        int cutOffDates = 0;
        int cutOffValues = 0;
        for (const QJsonValue &range : result.value(QStringLiteral("ranges")).toArray()) {
            const QString formula = range.toString();
            if (formula.contains(QStringLiteral("$8:"))) {
                EXPECT_TRUE(formula.endsWith(lastRowText)) << formula.toStdString();
            }
            cutOffDates += formula == QLatin1String("'Chart Data'!$I$4:$I$5");
            cutOffValues += formula == QLatin1String("'Chart Data'!$J$4:$J$5");
        }
        // Every chart keeps its cut-off line on the cut-off points above the day table.
        EXPECT_EQ(cutOffDates, 39);
        EXPECT_EQ(cutOffValues, 39);
    }
}

} // namespace

namespace {

class RecordingDatePreview final : public ProcessDatePreviewForm {
public:
    void setRows(const std::vector<Row> &shown) override { rows = shown; }
    void setCutOffDate(double day) override { cutOffDate = day; }
    std::vector<Row> rows;
    double cutOffDate = 0;
};

// The Task Summary gives every task row of a schedule a worksheet row: a
// schedule whose last task ID lies below the worksheet's last row is refused
// with its count and the limit as soon as it is open, never with an internal
// error of the workbook after the whole run.
TEST_F(SampleRuns, ScheduleLongerThanTheTaskSummaryIsRefusedAtItsOpen)
{
    QFile sample(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray xml = sample.readAll();
    const qsizetype last = xml.lastIndexOf("<ID>356</ID>");
    ASSERT_GT(last, 0);
    xml.replace(last, 12, "<ID>1048575</ID>");
    const QString path = folder.filePath(QStringLiteral("Long.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(path);
    SDs->setActiveSD(2);

    EXPECT_FALSE(engine->ProcessDefinition(2));
    ASSERT_FALSE(ui.messages.empty());
    const QString shown = ui.messages.back().lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("holds 1048575 task rows (its highest task ID is 1048575), more than the 1048564 rows")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("InsertRows"))) << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Out2.xlsx"))));
    EXPECT_EQ(engine->DayCount, 0); // nothing was computed
}

TEST_F(SampleRuns, DatePreviewShowsEachKindAndTheValidDateRange)
{
    RecordingDatePreview form;
    ui.datePreview = &form;
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        SDs->setActiveSD(i);
        SDs->ResetPreviewDate();
        ASSERT_TRUE(engine->GenerateDatePreview(i)) << (ui.messages.empty() ? std::string()
                                                          : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(SDs->PreviewDateLoaded);
        ASSERT_GE(form.rows.size(), 2u);
        const auto &range = form.rows.back();
        EXPECT_EQ(range.kind, ProcessDatePreviewForm::ValidDateRange);
        EXPECT_EQ(range.caption, QStringLiteral(" Valid Date Range "));
        EXPECT_EQ(range.duration.toInt(), static_cast<int>(engine->LastDay - engine->FirstDay) + 1);
        EXPECT_EQ(form.rows.front().caption, QStringLiteral(" Baseline "));
        EXPECT_TRUE(engine->TaskName.empty()); // released; the day range stays
        EXPECT_EQ(engine->CutOffDateStatusText(engine->FirstDay - 1), QStringLiteral("Invalid: Before Earliest Start Date."));
        EXPECT_EQ(engine->CutOffDateStatusText(engine->FirstDay), QStringLiteral("The Cut Off Date is Valid."));
        EXPECT_EQ(engine->CutOffDateStatusText(engine->LastDay), QStringLiteral("The Cut Off Date is Valid."));
        EXPECT_EQ(engine->CutOffDateStatusText(engine->LastDay + 1), QStringLiteral("Invalid: After Latest Finish Date."));
    }
}

TEST_F(SampleRuns, FailedDatePreviewClearsItsFlag)
{
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(folder.filePath(QStringLiteral("Missing.xlsx")));
    SDs->setActiveSD(1);
    SDs->setPreviewDateLoaded(true);
    markCloseHints();
    EXPECT_FALSE(engine->GenerateDatePreview(1));
    EXPECT_FALSE(SDs->PreviewDateLoaded);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().messageId, QStringLiteral("UP044"));
    EXPECT_EQ(closeHint(ui.messages.back()), QStringLiteral("Close hint 2188"));
}

} // namespace

namespace {

// A task worksheet with its header row only has no values to browse: the
// empty-result message, not a failure.
TEST_F(SampleRuns, EmptyTaskWorksheetGivesTheEmptyValuesMessage)
{
    const QString path = folder.filePath(QStringLiteral("Empty.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildWorkbook({{QStringLiteral("Tasks"), QStringLiteral("<row r=\"1\">") +
                                                            textCell(QStringLiteral("A1"), QStringLiteral("Trade")) +
                                                            QStringLiteral("</row>")}}));
    file.close();
    SDs->setActiveSD(1);
    TvoSD &d = *SDs->activeItem();
    d.setVL_Count(1);
    d.setVL_TaskFld(1, QStringLiteral("A"));
    EXPECT_FALSE(engine->ExtractTaskFieldValuesXL(QStringLiteral("Data Source File"), path, QString(),
                                                  QStringLiteral("Task Worksheet"), QStringLiteral("Tasks"),
                                                  QStringLiteral("A"), 1, 1));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().messageId, QStringLiteral("UP040"));
    EXPECT_EQ(ui.messages.back().lines.value(2), QStringLiteral("Task Field: A"));
}

} // namespace

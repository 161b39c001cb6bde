#include "report_layout/TvoReportLists.h"

#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "report_layout/ReportLayoutReader.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>

namespace {

// One sheet's two lists and the committed tables they are built from.
struct Sheet {
    const char *name;
    std::unique_ptr<TvoRHs> *headings;
    std::unique_ptr<TvoRFs> *fields;
    const char *tablePrefix;
    int headingCount;
    int fieldCount;
};

const Sheet sheets[] = {
    {"Project Summary", &RHs_PS, &RFs_PS, "report-project-summary", 84, 202},
    {"Baseline Summary", &RHs_BLS, &RFs_BLS, "report-baseline-summary", 67, 177},
    {"Target Summary", &RHs_TGTS, &RFs_TGTS, "report-target-summary", 67, 177},
    {"Task Summary", &RHs_TS, &RFs_TS, "report-task-summary", 38, 34},
    {"Chart Data", &RHs_CD, &RFs_CD, "report-chart-data", 8, 8},
};

// A committed table read independently of the program's reader: one map
// of column name to value per record.
std::vector<QHash<QString, QString>> readTable(const QString &fileName)
{
    QFile file(sourceDir() + QStringLiteral("/report_layout/data/") + fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList header = lines.takeFirst().split(u'\t');
    std::vector<QHash<QString, QString>> rows;
    for (const QString &line : lines) {
        const QStringList values = line.split(u'\t');
        EXPECT_EQ(values.size(), header.size()) << line.toStdString();
        QHash<QString, QString> row;
        for (qsizetype i = 0; i < header.size() && i < values.size(); ++i)
            row.insert(header[i], values[i]);
        rows.push_back(row);
    }
    return rows;
}

// A colour as the tables write it: "0x" and eight upper-case hex digits.
QString colorText(TColor color)
{
    return QStringLiteral("0x") + QString::number(color, 16).toUpper().rightJustified(8, u'0');
}

// The column number (A = 1) and row of an A1 reference; {0, 0} when it is none.
std::pair<int, int> parseA1(const QString &cell)
{
    int col = 0;
    qsizetype i = 0;
    while (i < cell.size() && cell[i] >= u'A' && cell[i] <= u'Z')
        col = col * 26 + (cell[i++].unicode() - u'A' + 1);
    bool ok = false;
    const int row = cell.mid(i).toInt(&ok);
    if (i == 0 || !ok || row < 1 || cell[i] == u'0')
        return {0, 0};
    return {col, row};
}

class ReportLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        Clock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // As the start-up steps make and fill them.
        makeReportLists();
    }
    void TearDown() override
    {
        freeReportLists();
        QLocale::setDefault(QLocale::c());
        Clock::reset();
    }

    RecordingHost ui;
};

TEST_F(ReportLayouts, EveryListHasItsCount)
{
    for (const Sheet &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        EXPECT_EQ((*sheet.headings)->Count(), sheet.headingCount);
        EXPECT_EQ((*sheet.fields)->Count(), sheet.fieldCount);
    }
    EXPECT_TRUE(ui.systemErrors.empty());
}

void expectLayout(const TvoReportCell &cell, const QHash<QString, QString> &row)
{
    EXPECT_EQ(cell.Cell, row[QStringLiteral("Cell")]);
    EXPECT_EQ(QString::number(cell.Col), row[QStringLiteral("Col")]);
    EXPECT_EQ(QString::number(cell.Row), row[QStringLiteral("Row")]);
    EXPECT_EQ(QString::number(cell.HorAlign), row[QStringLiteral("HorAlign")]);
    EXPECT_EQ(QString::number(cell.FontBold), row[QStringLiteral("FontBold")]);
    EXPECT_EQ(colorText(cell.FontColor), row[QStringLiteral("FontColor")]);
    EXPECT_EQ(colorText(cell.Color), row[QStringLiteral("Color")]);
    EXPECT_EQ(colorText(cell.GridLineTopColor), row[QStringLiteral("GridLineTopColor")]);
    EXPECT_EQ(colorText(cell.GridLineLeftColor), row[QStringLiteral("GridLineLeftColor")]);
    EXPECT_EQ(colorText(cell.GridLineBottomColor), row[QStringLiteral("GridLineBottomColor")]);
    EXPECT_EQ(colorText(cell.GridLineRightColor), row[QStringLiteral("GridLineRightColor")]);
    EXPECT_EQ(QString::number(cell.EllipsifyPath), row[QStringLiteral("EllipsifyPath")]);
    EXPECT_EQ(QString::number(cell.EllipsifyText), row[QStringLiteral("EllipsifyText")]);
    EXPECT_EQ(QString::number(cell.Merged), row[QStringLiteral("Merged")]);
    EXPECT_EQ(QString::number(cell.MergeCol), row[QStringLiteral("MergeCol")]);
    EXPECT_EQ(QString::number(cell.MergeRow), row[QStringLiteral("MergeRow")]);
}

// Every record, field by field, equals its line of the committed table;
// captions and names come from the catalogue and equal the table's texts.
TEST_F(ReportLayouts, EveryRecordEqualsItsTableLine)
{
    for (const Sheet &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        const auto headingRows = readTable(QString::fromLatin1(sheet.tablePrefix) + QStringLiteral("-headings.tsv"));
        ASSERT_EQ(static_cast<int>(headingRows.size()), (*sheet.headings)->Count());
        for (int n = 1; n <= (*sheet.headings)->Count(); ++n) {
            SCOPED_TRACE(n);
            const auto &row = headingRows[static_cast<size_t>(n - 1)];
            EXPECT_EQ(row[QStringLiteral("No")], QString::number(n));
            const TvoRH &heading = *(*sheet.headings)->getItems(n);
            QString caption = row[QStringLiteral("Caption")];
            if (!row[QStringLiteral("CaptionID2")].isEmpty())
                caption += QStringLiteral("\r\n") + row[QStringLiteral("Caption2")];
            EXPECT_EQ(heading.Caption, caption);
            expectLayout(heading, row);
        }
        const auto fieldRows = readTable(QString::fromLatin1(sheet.tablePrefix) + QStringLiteral("-fields.tsv"));
        ASSERT_EQ(static_cast<int>(fieldRows.size()), (*sheet.fields)->Count());
        for (int n = 1; n <= (*sheet.fields)->Count(); ++n) {
            SCOPED_TRACE(n);
            const auto &row = fieldRows[static_cast<size_t>(n - 1)];
            EXPECT_EQ(row[QStringLiteral("No")], QString::number(n));
            const TvoRF &field = *(*sheet.fields)->getItems(n);
            EXPECT_EQ(field.Name, row[QStringLiteral("Name")]);
            EXPECT_EQ(QString::number(field.ValueType), row[QStringLiteral("ValueType")]);
            EXPECT_EQ(field.Format, row[QStringLiteral("Format")]);
            EXPECT_EQ(field.ValueStatus, TvoRF::StatusData);
            expectLayout(field, row);
        }
    }
}

// Records that the engine and the Summary window address by number.
TEST_F(ReportLayouts, SampleCellsOfEachSheet)
{
    struct Sample {
        const TvoReportCell *cell;
        const QString *text; // the caption or name
        const char *address;
        int col;
        int row;
        QString expected;
    };
    auto heading = [](const std::unique_ptr<TvoRHs> &list, int n, const char *address, int col, int row,
                      QString text) {
        const TvoRH *h = list->getItems(n);
        return Sample{h, &h->Caption, address, col, row, std::move(text)};
    };
    auto field = [](const std::unique_ptr<TvoRFs> &list, int n, const char *address, int col, int row,
                    QString text) {
        const TvoRF *f = list->getItems(n);
        return Sample{f, &f->Name, address, col, row, std::move(text)};
    };
    const QString title = QStringLiteral("Telvane ZAV Orvex: Plotwright");
    const Sample samples[] = {
        heading(RHs_PS, 1, "A1", 1, 1, title),
        heading(RHs_PS, 59, "A39", 1, 39, QStringLiteral("Progress To Date")),
        heading(RHs_PS, 60, "B39", 2, 39, QStringLiteral("Baseline %\r\n(Baseline=100%)")),
        field(RFs_PS, 13, "G9", 7, 9, QStringLiteral("Task Counts: Ignored Tasks")),
        field(RFs_PS, 53, "C20", 3, 20, QString()),
        field(RFs_PS, 202, "G47", 7, 47, QStringLiteral("Task Status: Increased Cost: % of Tasks")),
        heading(RHs_TS, 1, "A1", 1, 1, title),
        heading(RHs_TS, 22, "A12", 1, 12, QStringLiteral("Row No.")),
        heading(RHs_TS, 24, "C12", 3, 12, QStringLiteral("Task Name")),
        heading(RHs_TS, 25, "D12", 4, 12, QStringLiteral("Baseline\r\nEarly Task")),
        heading(RHs_TS, 26, "E12", 5, 12, QStringLiteral("Baseline\r\nTask")),
        field(RFs_TS, 13, "Q9", 17, 9, QStringLiteral("Task Counts: Ignored Tasks")),
        field(RFs_TS, 18, "A13", 1, 13, QStringLiteral("Task Row No.")),
        field(RFs_TS, 21, "D13", 4, 13, QStringLiteral("Baseline Early Task")),
        field(RFs_TS, 22, "E13", 5, 13, QStringLiteral("Baseline Task")),
        field(RFs_TS, 34, "Q13", 17, 13, QStringLiteral("Slippage Finish")),
        heading(RHs_BLS, 2, "A2", 1, 2, QStringLiteral("Baseline Summary")),
        heading(RHs_BLS, 60, "B39", 2, 39, QStringLiteral("Baseline Early %\r\n(BL Early=100%)")),
        field(RFs_BLS, 177, "G41", 7, 41, QStringLiteral("Progress: Cost Baseline Late % (Target = 100%)")),
        heading(RHs_TGTS, 2, "A2", 1, 2, QStringLiteral("Target Summary")),
        heading(RHs_TGTS, 63, "E39", 5, 39, QStringLiteral("Target %\r\n(Target=100%)")),
        field(RFs_TGTS, 177, "G41", 7, 41, QStringLiteral("Progress: Cost Target Late % (Target Late = 100%)")),
        heading(RHs_CD, 1, "A1", 1, 1, title),
        heading(RHs_CD, 8, "A5", 1, 5, QStringLiteral("Project Client")),
        field(RFs_CD, 2, "I4", 9, 4, QStringLiteral("Cut Off Date")),
        field(RFs_CD, 3, "I5", 9, 5, QStringLiteral("Cut Off Date")),
        field(RFs_CD, 4, "J4", 10, 4, QStringLiteral("Chart Value")),
        field(RFs_CD, 8, "B5", 2, 5, QStringLiteral("Project Client")),
    };
    for (const Sample &s : samples) {
        SCOPED_TRACE(s.address);
        EXPECT_EQ(s.cell->Cell, QString::fromLatin1(s.address));
        EXPECT_EQ(s.cell->Col, s.col);
        EXPECT_EQ(s.cell->Row, s.row);
        EXPECT_EQ(*s.text, s.expected);
    }
}

template <typename List, typename Check>
void forEachRecord(const std::unique_ptr<List> &list, Check check)
{
    for (int n = 1; n <= list->Count(); ++n) {
        SCOPED_TRACE(n);
        check(*list->getItems(n));
    }
}

// The rules every layout keeps, which the Summary window's grid relies on.
TEST_F(ReportLayouts, RecordsKeepTheLayoutRules)
{
    auto checkCell = [](const TvoReportCell &cell, std::set<std::pair<int, int>> &used) {
        EXPECT_EQ(parseA1(cell.Cell), std::make_pair(cell.Col, cell.Row)) << cell.Cell.toStdString();
        EXPECT_TRUE(used.insert({cell.Col, cell.Row}).second) << "two records in " << cell.Cell.toStdString();
        if (cell.Merged) {
            EXPECT_GE(cell.MergeCol, cell.Col);
            EXPECT_GE(cell.MergeRow, cell.Row);
            EXPECT_TRUE(cell.MergeCol > cell.Col || cell.MergeRow > cell.Row);
        } else {
            EXPECT_EQ(cell.MergeCol, -1);
            EXPECT_EQ(cell.MergeRow, -1);
        }
        EXPECT_FALSE(cell.EllipsifyPath && cell.EllipsifyText);
        for (TColor line :
             {cell.GridLineTopColor, cell.GridLineLeftColor, cell.GridLineBottomColor, cell.GridLineRightColor})
            EXPECT_TRUE(line == clBlack || line == clSilver);
    };
    for (const Sheet &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        std::set<std::pair<int, int>> used;
        forEachRecord(*sheet.headings, [&](const TvoRH &heading) { checkCell(heading, used); });
        forEachRecord(*sheet.fields, [&](const TvoRF &field) {
            checkCell(field, used);
            const QString expectedFormat[] = {QStringLiteral("%s"), QStringLiteral("%d"), QStringLiteral("%n"),
                                              QStringLiteral("dd-MMM-yyyy")};
            ASSERT_LE(field.ValueType, TvoRF::TypeDate);
            EXPECT_EQ(field.Format, expectedFormat[field.ValueType]);
        });
        EXPECT_EQ((*sheet.headings)->getItems(1)->Caption, QStringLiteral("Telvane ZAV Orvex: Plotwright"));
    }
}

// The Target Summary is the Baseline Summary's design: only texts and the
// fills of the kind heads and kind values differ.
TEST_F(ReportLayouts, TargetSummaryDiffersFromBaselineOnlyInTextsAndFills)
{
    auto sameLayoutButFill = [](const TvoReportCell &target, const TvoReportCell &baseline) {
        TvoReportCell a = target;
        TvoReportCell b = baseline;
        a.Color = b.Color = 0;
        EXPECT_EQ(a.Cell, b.Cell);
        EXPECT_EQ(std::tie(a.Col, a.Row, a.HorAlign, a.FontBold, a.FontColor, a.GridLineTopColor, a.GridLineLeftColor,
                           a.GridLineBottomColor, a.GridLineRightColor, a.EllipsifyPath, a.EllipsifyText, a.Merged,
                           a.MergeCol, a.MergeRow),
                  std::tie(b.Col, b.Row, b.HorAlign, b.FontBold, b.FontColor, b.GridLineTopColor, b.GridLineLeftColor,
                           b.GridLineBottomColor, b.GridLineRightColor, b.EllipsifyPath, b.EllipsifyText, b.Merged,
                           b.MergeCol, b.MergeRow));
        return target.Color != baseline.Color;
    };
    std::set<int> headingFills;
    for (int n = 1; n <= RHs_BLS->Count(); ++n) {
        SCOPED_TRACE(n);
        if (sameLayoutButFill(*RHs_TGTS->getItems(n), *RHs_BLS->getItems(n)))
            headingFills.insert(n);
    }
    std::set<int> kindHeads;
    for (int first : {21, 34, 60})
        for (int n = first; n < first + 6; ++n)
            kindHeads.insert(n);
    EXPECT_EQ(headingFills, kindHeads);

    constexpr TColor paleBlue = 0x00FFCC99;
    constexpr TColor tan = 0x0099CCFF;
    int fieldFills = 0;
    for (int n = 1; n <= RFs_BLS->Count(); ++n) {
        SCOPED_TRACE(n);
        const TvoRF &target = *RFs_TGTS->getItems(n);
        const TvoRF &baseline = *RFs_BLS->getItems(n);
        EXPECT_EQ(target.ValueType, baseline.ValueType);
        EXPECT_EQ(target.Format, baseline.Format);
        if (sameLayoutButFill(target, baseline)) {
            ++fieldFills;
            EXPECT_EQ(baseline.Color, paleBlue);
            EXPECT_EQ(target.Color, tan);
        }
    }
    EXPECT_EQ(fieldFills, 156);
}

// Every field cell can hold a value of each kind with each status.
TEST_F(ReportLayouts, EveryFieldHoldsEachValueKindAndStatus)
{
    const double day = DaySerial::fromDate(QDate(2024, 12, 24));
    for (const Sheet &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        forEachRecord(*sheet.fields, [&](TvoRF &field) {
            field.setStrValue(QStringLiteral("Stage 2: 50% done"));
            field.setIntValue(-1234567);
            field.setFloatValue(1234567.891);
            field.setDateValue(day);
            EXPECT_EQ(field.StrValue, QStringLiteral("Stage 2: 50% done"));
            EXPECT_EQ(field.IntValue, -1234567);
            EXPECT_EQ(field.FloatValue, 1234567.891);
            EXPECT_EQ(field.DateValue, day);
            const QString valueText[] = {QStringLiteral("Stage 2: 50% done"), QStringLiteral("-1234567"),
                                         QStringLiteral("1,234,567.89"), QStringLiteral("24-Dec-2024")};
            EXPECT_EQ(field.getValueText(), valueText[field.ValueType]);
            const QString shown[] = {valueText[field.ValueType], QStringLiteral("No Data"), QStringLiteral("N/A")};
            for (std::uint8_t status : {TvoRF::StatusNoData, TvoRF::StatusNotApplicable, TvoRF::StatusData}) {
                field.setValueStatus(status);
                EXPECT_EQ(field.getShownText(), shown[status]);
            }
        });
        (*sheet.fields)->ResetValues();
        forEachRecord(*sheet.fields, [&](const TvoRF &field) {
            EXPECT_EQ(field.StrValue, QString());
            EXPECT_EQ(field.IntValue, 0);
            EXPECT_EQ(field.FloatValue, 0.0);
            EXPECT_EQ(field.DateValue, DaySerial::fromDate(QDate(2024, 3, 5)));
        });
    }
    EXPECT_TRUE(ui.systemErrors.empty());
}

TEST_F(ReportLayouts, BuildingAgainOrWithoutTheListFails)
{
    // A builder runs once, on an empty list: a second run would number its
    // records after the first run's.
    try {
        InitCDReportFields();
        FAIL() << "a second build was accepted";
    } catch (const TvoError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Report layout table report-chart-data-fields.tsv, line 2: is "
                                                  "record 1 but was added as number 9"));
    }
    RHs_TS.reset();
    try {
        InitTSReportHeaders();
        FAIL() << "a missing list was accepted";
    } catch (const TvoError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The report layout list RHs_TS does not exist."));
    }
}

TEST(ReportLayoutReader, MalformedLinesAreRefusedWithTheirPlace)
{
    const std::string header =
        "No\tCell\tCol\tRow\tCaptionID\tCaption\tCaptionID2\tCaption2\tHorAlign\tFontBold\tFontColor\tColor\t"
        "GridLineTopColor\tGridLineLeftColor\tGridLineBottomColor\tGridLineRightColor\tEllipsifyPath\t"
        "EllipsifyText\tMerged\tMergeCol\tMergeRow\n";
    const std::string good = "1\tA1\t1\t1\t\tTitle\t\t\t0\t1\t0x00FFFFFF\t0x00669933\t0x00000000\t0x00000000\t"
                             "0x00000000\t0x00000000\t0\t0\t1\t5\t1\n";
    const struct {
        const char *name;
        std::string line;
        const char *message;
    } cases[] = {
        {"colour", "2\tA2\t1\t2\t\tX\t\t\t0\t1\tred\t0x00669933\t0x00000000\t0x00000000\t0x00000000\t0x00000000\t0\t0\t0"
                   "\t-1\t-1\n",
         "line 3: has no colour in FontColor"},
        {"alignment", "2\tA2\t1\t2\t\tX\t\t\t3\t1\t0x00000000\t0x00669933\t0x00000000\t0x00000000\t0x00000000\t"
                      "0x00000000\t0\t0\t0\t-1\t-1\n",
         "line 3: has an unknown alignment 3"},
        {"flag", "2\tA2\t1\t2\t\tX\t\t\t0\tyes\t0x00000000\t0x00669933\t0x00000000\t0x00000000\t0x00000000\t"
                 "0x00000000\t0\t0\t0\t-1\t-1\n",
         "line 3: has no 0 or 1 in FontBold"},
        {"short line", "2\tA2\t1\n", "line 3: has 3 values instead of 21"},
        {"gap in numbering", "3\tA2\t1\t2\t\tX\t\t\t0\t1\t0x00000000\t0x00669933\t0x00000000\t0x00000000\t"
                             "0x00000000\t0x00000000\t0\t0\t0\t-1\t-1\n",
         "line 3: is record 3 but was added as number 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = header + good + c.line;
        TvoRHs list;
        try {
            ReportLayoutReader::readHeadings(list, table, QStringLiteral("t.tsv"));
            FAIL() << "accepted";
        } catch (const TvoError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Report layout table t.tsv, ") + QString::fromLatin1(c.message));
        }
    }
    TvoRHs list;
    ReportLayoutReader::readHeadings(list, header + good, QStringLiteral("t.tsv"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.getItems(1)->Caption, QStringLiteral("Title"));
}

TEST(ReportLayoutTool, CommittedTablesMatchTheTool)
{
    TVO_SKIP_WITHOUT_SHARED();
    QString output;
    const int code = runProgram(QStringLiteral("python3"),
                                {sharedDir() + QStringLiteral("/tools/extract-report-layouts"), QStringLiteral("--spec"),
                                 sharedDir() + QStringLiteral("/spec"), QStringLiteral("--check"),
                                 sourceDir() + QStringLiteral("/report_layout/data")},
                                &output);
    EXPECT_EQ(code, 0) << output.toStdString();
}

} // namespace

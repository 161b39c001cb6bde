// The Summary window's grids after the worked example: texts framed by
// spaces, the words for missing values, the colours of the cell states and
// the hidden Early and Late columns.
#include "tests/engine/SummaryTestSupport.h"

#include "base/TextFormat.h"
#include "report_layout/TvoRHs.h"

namespace {

using G = ProcessSummaryForm;

class SummaryForm : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeReportLists();
        ui.summary = &form;
    }
    void TearDown() override
    {
        freeReportLists();
        EngineTest::TearDown();
    }
    // The window shows the run's figures under the user's locale (shownIn).
    void run(bool allKinds, int runMode, const std::vector<TaskRow> &tasks = handSchedule(),
             const QLocale &shownIn = QLocale::c())
    {
        TvoSCO &o = options();
        for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT,
                         &TvoSCO::setGraphMH, &TvoSCO::setGraphCost})
            (o.*set)(true);
        o.setGenerateEarlyBL(allKinds), o.setGenerateLateBL(allKinds);
        o.setGenerateEarlyTGT(allKinds), o.setGenerateLateTGT(allKinds);
        o.setMHPPPD(8);
        o.setCutOffDate(day(2024, 3, 8));
        loadSettings();
        loadTasks(tasks);
        runStages(false);
        engine->CalcStatsAndSummaries(false);
        QLocale::setDefault(shownIn);
        engine->PopulateSummaryForm();
        engine->FormatSummaryForm(runMode);
        QLocale::setDefault(QLocale::c());
    }
    RecordingSummaryForm form;
};

TEST_F(SummaryForm, GridsShowTheFieldsAndTheTaskRows)
{
    run(true, 0);
    EXPECT_EQ(form.text(G::ProjectSummary, 1, 1), QStringLiteral(" Telvane ZAV Orvex: Plotwright "));
    EXPECT_EQ(form.text(G::ProjectSummary, 7, 2), QStringLiteral(" 08-Mar-2024 "));
    EXPECT_EQ(form.text(G::ProjectSummary, 2, 27), QStringLiteral(" 120.00 "));
    EXPECT_EQ(form.text(G::ProjectSummary, 2, 13), QStringLiteral(" 3 "));
    EXPECT_EQ(form.fonts.at({G::ProjectSummary, 2, 14}), clRed); // two invalid Baseline tasks
    EXPECT_EQ(form.text(G::BaselineSummary, 2, 22), QStringLiteral(" 9 "));
    EXPECT_TRUE(form.openOutputFileVisible);
    EXPECT_EQ(form.rowCounts.at(G::TaskSummary), 17);
    // Columns B to G of a summary end equally wide.
    for (int col = 3; col <= 7; ++col)
        EXPECT_EQ(form.getColWidths(G::ProjectSummary, col), form.getColWidths(G::ProjectSummary, 2));

    struct Expected {
        int col, row;
        const char *text;
        TColor font, fill;
    };
    const Expected cells[] = {
        {1, 13, " 2 ", 0, 0},                          // row number of Design
        {5, 13, " Finished ", 0, 0},                   // Baseline, data
        {5, 15, " Not Started ", clBlack, clYellow},   // Baseline with a warning
        {10, 15, " Invalid ", clWhite, 0x00808080},    // Target Late
        {5, 16, " No Data ", clRed, clBtnFace},        // the blank row
        {3, 16, "", clBlack, clBtnFace},
        {1, 16, " 5 ", clBlack, clBtnFace},
        {16, 14, " 1 ", 0, 0},                         // Build starts a day late
        {14, 14, " -8.00 ", 0, 0},
        {13, 17, " No Data ", clRed, clBtnFace},       // the bad row is not compared
    };
    for (const Expected &c : cells) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << " row " << c.row);
        EXPECT_EQ(form.text(G::TaskSummary, c.col, c.row), QString::fromLatin1(c.text));
        if (c.fill != 0) {
            EXPECT_EQ(form.fonts.at({G::TaskSummary, c.col, c.row}), c.font);
            EXPECT_EQ(form.fills.at({G::TaskSummary, c.col, c.row}), c.fill);
        }
    }
    EXPECT_TRUE(form.hidden.empty());
}

TEST_F(SummaryForm, PreviewHidesOpenOutputFileAndTheVariantsOfKindsOff)
{
    run(false, 1);
    EXPECT_FALSE(form.openOutputFileVisible);
    const std::set<std::pair<int, int>> hidden{{G::TaskSummary, 4}, {G::TaskSummary, 6}, {G::TaskSummary, 8},
                                               {G::TaskSummary, 10}};
    EXPECT_EQ(form.hidden, hidden);
    EXPECT_EQ(form.text(G::BaselineSummary, 2, 13), QStringLiteral(" N/A "));
    EXPECT_EQ(form.fonts.at({G::BaselineSummary, 2, 13}), clBlack);
    EXPECT_EQ(form.fills.at({G::BaselineSummary, 2, 13}), clBtnFace);
}

// A locale whose minus sign is not "-" (Sweden's U+2212): the whole numbers
// (durations, slippages) show it as the decimals beside them do.
TEST_F(SummaryForm, NegativeFiguresShowTheLocalesOneMinusSign)
{
    std::vector<TaskRow> tasks = handSchedule();
    tasks[1].finish = dateText(2024, 3, 10); // Build finishes a day before its baseline, two days shorter
    const QLocale sweden(QLocale::Swedish, QLocale::Sweden);
    ASSERT_EQ(sweden.negativeSign(), QString(QChar(0x2212)));
    run(true, 0, tasks, sweden);
    EXPECT_EQ(form.text(G::TaskSummary, 17, 14), QStringLiteral(" \u2212""1 "));
    EXPECT_EQ(form.text(G::TaskSummary, 13, 14), QStringLiteral(" \u2212""2 "));
    int negatives = 0;
    for (const auto &[cell, text] : form.texts) {
        const QString shown = text.trimmed();
        SCOPED_TRACE(testing::Message() << "grid " << std::get<0>(cell) << " column " << std::get<1>(cell) << " row "
                                        << std::get<2>(cell) << ": " << shown.toStdString());
        EXPECT_FALSE(shown.size() > 1 && shown[0] == u'-' && shown[1].isDigit());
        negatives += shown.startsWith(QChar(0x2212)) ? 1 : 0;
    }
    EXPECT_GT(negatives, 2);
}

// A locale of its own digits (Egypt's Arabic-Indic): the whole numbers
// (counts, row numbers, slippages) show them as the decimals beside them do.
TEST_F(SummaryForm, WholeNumbersShowTheLocalesDigitsAsDecimalsDo)
{
    const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
    run(true, 0, handSchedule(), egypt);
    EXPECT_EQ(form.text(G::ProjectSummary, 2, 27), u' ' + formatThousands(egypt, 120) + u' ');
    EXPECT_EQ(form.text(G::ProjectSummary, 2, 13), QString::fromUtf8(" \u0663 "));
    EXPECT_EQ(form.text(G::TaskSummary, 1, 13), QString::fromUtf8(" \u0662 "));
    EXPECT_EQ(form.text(G::TaskSummary, 16, 14), QString::fromUtf8(" \u0661 "));
}

} // namespace

// The browse services on real workbooks: worksheet names, a missing task
// worksheet, and the distinct values of a task field with their task counts.
#include "tests/engine/EngineTestSupport.h"

#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "excel/TvoXL.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>

namespace {

// Fixture that gives each test a fresh AD and XL pair on top of the EngineTest setup, and the path
// of the template workbook that the extraction tests open.
class Browse : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base setup runs first, and the workbook server is registered before the TvoXL object
        // is created.
        WorkbookApplication::registerServer();
        UF_Progress().ResetProgress();
        AD = std::make_unique<TvoAD>();
        XL = std::make_unique<TvoXL>(9);
        templatePath = sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
    }
    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: XL goes before AD, and both go before the base
        // fixture takes down its own state.
        XL.reset();
        AD.reset();
        // UF_Progress() is reached outside the fixture, so a cancelled flag left set by one test
        // could carry over into the next.
        UF_Progress().setCancelled(false);
        EngineTest::TearDown();
    }
    // Dereferences the active item unchecked, so it may be called only while SDs has one.
    TvoSD &definition() { return *SDs->activeItem(); }
    QString templatePath;
};

TEST_F(Browse, WorksheetNamesFillTheSlotAndMarkItLoaded)
{
    ASSERT_TRUE(engine->ExtractWorksheetNames(QStringLiteral("Template File"), templatePath, QString(), 2));
    EXPECT_EQ(definition().getWSL_Count(2), 5);
    // Names are numbered from 1, so with a count of 5, index 5 is the last worksheet.
    EXPECT_EQ(definition().getWSL_WS(2, 5), QStringLiteral("Chart Data"));
    EXPECT_TRUE(definition().getWSL_Loaded(2));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Browse, MissingTaskWorksheetFailsNamingItAndResetsTheCache)
{
    // Starts from a nonzero count so that the zero expected at the end shows the failed call
    // cleared it.
    definition().setFL_Count(2);
    EXPECT_FALSE(engine->ExtractTaskFieldsXL(QStringLiteral("Data Source File"), templatePath, QString(),
                                             QStringLiteral("Task Worksheet"), QStringLiteral("Tasks"), 1));
    // Must be an ASSERT: calling back() on an empty list below would be undefined.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().messageId, QStringLiteral("UP037"));
    const QString text = ui.messages.back().lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Unable to import Task Fields from the Data Source File.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Task Worksheet: Tasks")));
    EXPECT_EQ(definition().FL_Count(), 0);
}

TEST_F(Browse, DuplicateValuesMergeWithoutRegardToCase)
{
    TvoSD &d = definition();
    d.setVL_Count(1);
    d.setVL_TaskFld(1, QStringLiteral("C"));
    // Three spellings of Civil, two empty values and one Mech: six tasks that should merge into
    // three values.
    const QStringList read{QStringLiteral("Civil"), QString(), QStringLiteral("CIVIL"), QStringLiteral("Mech"),
                           QString(), QStringLiteral("civil")};
    d.setVL_TaskFldValCount(1, static_cast<int>(read.size()));
    // Value slots count from 1 while the QStringList counts from 0, hence j - 1.
    for (int j = 1; j <= read.size(); ++j)
        d.setVL_TaskFldValue(1, j, read[j - 1]);
    engine->RemoveDuplicateValues(1, 6);
    ASSERT_EQ(d.getVL_TaskFldValCount(1), 3);
    EXPECT_EQ(d.getVL_TaskFldValue(1, 1), QStringLiteral("Civil"));
    EXPECT_EQ(d.getVL_TaskFldValTaskCount(1, 1), 3);
    // Empty is a value in its own right, listed second because values keep the order and spelling
    // of their first appearance.
    EXPECT_EQ(d.getVL_TaskFldValue(1, 2), QString());
    EXPECT_EQ(d.getVL_TaskFldValTaskCount(1, 2), 2);
    EXPECT_EQ(d.getVL_TaskFldValue(1, 3), QStringLiteral("Mech"));
    // The total still covers every task read, empties included: 3 + 2 + 1 = 6.
    EXPECT_EQ(d.VL_TaskCount, 6);
    EXPECT_TRUE(d.getVL_Loaded(1));
}

// Browse Value tells apart what the filter tells apart: it compares without
// regard to the case of a to z only, so each value listed, taken as the
// filter's Equals value, keeps the tasks counted for it ("Été", "été" and
// "ÉTÉ" are three values; "Ete" and "ETE" one).
TEST_F(Browse, EachValueListedCountsTheTasksTheFilterKeepsForIt)
{
    TvoSD &d = definition();
    d.setVL_Count(1);
    d.setVL_TaskFld(1, QStringLiteral("C"));
    // Expected counts are Été 1, été 2, ÉTÉ 1, Ete 2 (with ETE), straße 1 and STRASSE 1, which add
    // up to the 8 read.
    const QStringList read{QStringLiteral("Été"), QStringLiteral("été"), QStringLiteral("ÉTÉ"), QStringLiteral("été"),
                           QStringLiteral("Ete"), QStringLiteral("ETE"), QStringLiteral("straße"), QStringLiteral("STRASSE")};
    d.setVL_TaskFldValCount(1, static_cast<int>(read.size()));
    for (int j = 1; j <= read.size(); ++j)
        d.setVL_TaskFldValue(1, j, read[j - 1]);
    engine->RemoveDuplicateValues(1, static_cast<int>(read.size()));
    QStringList listed;
    for (int k = 1; k <= d.getVL_TaskFldValCount(1); ++k) {
        const QString value = d.getVL_TaskFldValue(1, k);
        listed << value;
        // The expected count comes from running the filter over the values as read, not the merged
        // list, so a change to either comparison alone shows up here.
        const auto kept = std::count_if(read.begin(), read.end(), [&](const QString &text) {
            return TvoProcess::FilterRowMatches(0, text, value); // Equals
        });
        EXPECT_EQ(d.getVL_TaskFldValTaskCount(1, k), kept) << value.toStdString();
    }
    // Checks order and first spellings, and also fails if the list came back empty and the loop
    // above never ran. The outer parentheses keep the macro from splitting the braced list at its
    // commas.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Été"), QStringLiteral("été"), QStringLiteral("ÉTÉ"), QStringLiteral("Ete"),
                                   QStringLiteral("straße"), QStringLiteral("STRASSE")}));
}

} // namespace

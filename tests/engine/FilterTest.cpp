// The data source filter: one row's match, the And/Or combination, and the
// evaluation over the task table.
#include "tests/engine/EngineTestSupport.h"

#include "base/Errors.h"

namespace {

// Tests the filter at three levels: a single comparison, the joining of several results, and the
// run over a task table. The enumerators are passed on as plain integers, so their order carries
// the meaning, and one inserted in the middle would shift those after it. The first two levels
// call static functions and need no engine. The last loads tasks into the fixture's engine, calls
// FilterTasksXL or FilterTasksMP, and reads the match flags, counters and summary states left
// behind.
enum { Equals, DoesNotEqual, IsLessThan, IsLessThanOrEqualTo, IsGreaterThan, IsGreaterThanOrEqualTo, IsBlank,
       IsNotBlank, StartsWith, DoesNotStartWith, EndsWith, DoesNotEndWith, Contains, DoesNotContain };

// One comparison and its expected result. The name becomes part of a GoogleTest name, so it has to
// be unique and free of blanks and punctuation.
struct RowCase {
    const char *name;
    int filterOperator;
    // UTF-8 bytes, decoded by the test, which is why the case with letters outside A to Z can
    // write them as escapes.
    const char *fieldText;
    const char *value;
    bool matches;
};

// Texts are ordered character by character, not as numbers: 1,234.50 and 100 agree in the 1, then
// the comma sorts before the 0, so the first is not greater, whereas 9 is greater than 100. An
// empty value counts as a beginning and an ending of abc, yet Contains does not find it there. A
// single space is not blank.
const RowCase rowCases[] = {
    {"EqualsIgnoresCaseOfLetters", Equals, "abc", "ABC", true},
    {"EqualsMixedCase", Equals, "Abc", "aBC", true},
    {"OnlyAToZChangeCase", Equals, "\xC3\xA4", "\xC3\x84", false},
    {"EqualsEmptyMatchesOnlyEmpty", Equals, "", "", true},
    {"EqualsEmptyRejectsText", Equals, "x", "", false},
    {"DoesNotEqual", DoesNotEqual, "abc", "abd", true},
    {"NumbersCompareAsTexts", IsGreaterThan, "1,234.50", "100", false},
    {"NineIsGreaterThanHundredAsText", IsGreaterThan, "9", "100", true},
    {"LessThanProperBeginning", IsLessThan, "ab", "abc", true},
    {"LessThanOrEqualEqual", IsLessThanOrEqualTo, "abc", "ABC", true},
    {"GreaterThanOrEqualGreater", IsGreaterThanOrEqualTo, "b", "a", true},
    {"GreaterThanOrEqualLess", IsGreaterThanOrEqualTo, "a", "b", false},
    {"SpaceIsNotBlank", IsBlank, " ", "", false},
    {"EmptyIsBlank", IsBlank, "", "ignored", true},
    {"SpaceIsNotBlankSoNotBlankMatches", IsNotBlank, " ", "", true},
    {"StartsWith", StartsWith, "Design work", "design", true},
    {"StartsWithLongerValue", StartsWith, "abc", "abcd", false},
    {"StartsWithEmptyMatchesEverything", StartsWith, "abc", "", true},
    {"DoesNotStartWith", DoesNotStartWith, "abc", "b", true},
    {"EndsWith", EndsWith, "Phase 2", "E 2", true},
    {"EndsWithEmptyMatchesEverything", EndsWith, "abc", "", true},
    {"DoesNotEndWith", DoesNotEndWith, "abc", "bc", false},
    {"Contains", Contains, "Concrete pour", "RETE", true},
    {"ContainsEmptyMatchesNothing", Contains, "abc", "", false},
    {"DoesNotContainEmptyMatchesEverything", DoesNotContain, "abc", "", true},
    {"DoesNotContain", DoesNotContain, "abc", "b", false},
};

// Makes a separate test of each entry in rowCases, so one failing comparison does not hide the
// others.
class FilterRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(FilterRows, Match)
{
    const RowCase &c = GetParam();
    EXPECT_EQ(TvoProcess::FilterRowMatches(c.filterOperator, QString::fromUtf8(c.fieldText), QString::fromUtf8(c.value)),
              c.matches);
}

// The lambda names the tests after their cases; without it they would carry just an index.
INSTANTIATE_TEST_SUITE_P(Engine, FilterRows, ::testing::ValuesIn(rowCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Neighbouring rows joined by And form groups, and the task passes if one group is wholly true.
// For OAOA with false, true, false, true, true the groups are (false), (true, false) and (true,
// true); the last one holds, so the task passes.
TEST(FilterCombination, AndBindsMoreStronglyThanOr)
{
    struct Case {
        // One letter shorter than matches, since the first row has nothing before it to be joined
        // to.
        const char *joins; // joins of rows 2..n: 'A' And, 'O' Or
        std::vector<bool> matches;
        bool passes;
    };
    const Case cases[] = {
        {"", {true}, true},
        {"", {false}, false},
        {"A", {true, false}, false},
        {"O", {true, false}, true},
        {"OA", {true, false, false}, true},  // A or (B and C): only A
        {"OA", {false, true, true}, true},   // B and C
        {"OA", {false, true, false}, false}, // only B
        {"AO", {false, true, true}, true},   // (A and B) or C
        {"AOA", {true, false, false, true}, false},
        {"AOA", {false, true, true, true}, true},
        {"OAOA", {false, true, false, true, true}, true},
        {"AAAA", {true, true, true, true, false}, false},
        {"OOOO", {false, false, false, false, true}, true},
    };
    for (const Case &c : cases) {
        std::vector<FilterCondition> conditions(c.matches.size());
        // Row r takes letter r - 1, counting rows from 0: OA makes row 1 an Or and row 2 an And.
        // With a single row the loop does not run.
        for (size_t r = 1; r < conditions.size(); ++r)
            conditions[r].andFlag = c.joins[r - 1] == 'A';
        conditions[0].andFlag = false; // row 1's join is never read
        EXPECT_EQ(TvoProcess::CombineFilterMatches(c.matches, conditions), c.passes) << c.joins;
    }
    EXPECT_TRUE(TvoProcess::CombineFilterMatches({}, {})); // enabled without rows: every task passes
}

// Runs the filter over a table held by the engine. The tests keep one order: change the definition
// and options, call loadSettings, load the tasks, then filter.
class FilterEvaluation : public EngineTest {
protected:
    // Tasks named by names, "" a blank row; the filter's only field is the name.
    void loadNamedTasks(const std::vector<QString> &names)
    {
        std::vector<TaskRow> rows;
        for (const QString &name : names) {
            TaskRow row;
            row.name = name;
            row.blank = name.isEmpty();
            // Usable baseline dates, so that the validation in the first test can count the named
            // tasks as valid.
            row.baselineStart = dateText(2024, 3, 1);
            row.baselineFinish = dateText(2024, 3, 2);
            rows.push_back(row);
        }
        loadTasks(rows);
        // One filter row needs vectors 0 and 1, and tasks count from 1, so slot 0 is spare in
        // both. A test with a second filter row would need another vector here.
        engine->DSFFldValue.assign(2, std::vector<QVariant>(names.size() + 1));
        for (size_t t = 0; t < names.size(); ++t)
            engine->DSFFldValue[1][t + 1] = names[t];
    }
    // Takes a value for each source separately, so a test can show which of the two was compared.
    void addRow(int filterOperator, const QString &valueXL, const QString &valueMP)
    {
        TvoDSF &filter = *SDs->activeItem()->DSF;
        TvoDSFx &row = *filter.getItems(filter.Add());
        row.setTaskFldXL(QStringLiteral("B"));
        row.setTaskFldMP(QStringLiteral("Name"));
        row.setFilterOperator(filterOperator);
        row.setTaskFldValueXL(valueXL);
        row.setTaskFldValueMP(valueMP);
    }
};

TEST_F(FilterEvaluation, FailingTasksAreMarkedAndCounted)
{
    SDs->activeItem()->DSF->setEnabled(true);
    addRow(Equals, QStringLiteral("build"), QStringLiteral("unused"));
    options().setGenerateBL(true);
    loadSettings();
    loadNamedTasks({QStringLiteral("Design"), QStringLiteral("Build"), QString(), QStringLiteral("BUILD")});
    engine->FilterTasksXL();

    // Slot 0 belongs to no task and stays true. Design fails, Build and BUILD match build whatever
    // their case, and the blank third row passes.
    EXPECT_EQ(engine->TaskMatchesFilter, (std::vector<bool>{true, false, true, true, true}));
    EXPECT_EQ(engine->TasksEQFilter, 3); // a blank row is not evaluated and passes
    EXPECT_EQ(engine->TasksNEFilter, 1);
    // Equals the number of passing tasks, not the four that were loaded.
    EXPECT_EQ(engine->TasksProcessed, 3);
    // The failing task is marked in columns 1 to 17, while the check after the loop finds the
    // blank row's column 5 still without data.
    for (int column = 1; column <= 17; ++column)
        EXPECT_EQ(engine->TaskSummaryState[column][1], tsfvtNEFilter) << column;
    EXPECT_EQ(engine->TaskSummaryState[5][3], tsfvtNoData);

    // Validation leaves the filtered task alone: no entry, no reason, no count.
    engine->ValidateTasksBL();
    EXPECT_FALSE(engine->TaskValid[Kind::BL][1]);
    EXPECT_EQ(engine->TaskSummaryState[5][1], tsfvtNEFilter);
    // The filtered task is in neither count: 2 valid and 1 invalid make 3 of the 4 tasks.
    EXPECT_EQ(engine->Counters[Kind::BL].ValidCount, 2);
    EXPECT_EQ(engine->Counters[Kind::BL].InvalidCount, 1); // the blank row
}

TEST_F(FilterEvaluation, DisabledFilterLetsEveryTaskPass)
{
    // This row would reject both tasks, but the test does not enable the filter, so both pass and
    // no progress step appears.
    addRow(Equals, QStringLiteral("nothing"), QStringLiteral("nothing"));
    loadSettings();
    loadNamedTasks({QStringLiteral("Design"), QStringLiteral("Build")});
    engine->FilterTasksXL();
    EXPECT_EQ(engine->TasksEQFilter, 2);
    EXPECT_EQ(engine->TasksNEFilter, 0);
    EXPECT_EQ(engine->TasksProcessed, 2);
    EXPECT_TRUE(progress.steps().empty());
}

TEST_F(FilterEvaluation, MicrosoftProjectSourceComparesItsOwnValue)
{
    SDs->activeItem()->DSF->setEnabled(true);
    // The Excel value would reject both tasks; Design passing shows that the Project value was
    // used.
    addRow(StartsWith, QStringLiteral("nothing"), QStringLiteral("de"));
    loadSettings();
    loadNamedTasks({QStringLiteral("Design"), QStringLiteral("Build")});
    engine->FilterTasksMP();
    EXPECT_EQ(engine->TaskMatchesFilter, (std::vector<bool>{true, true, false}));
    // The loop leaves a single step line, carrying the number of its last task.
    EXPECT_EQ(progress.steps(), std::vector<QString>{QStringLiteral("Filtering Task: 2 of 2... Complete.")});
}

// A filter that rejects the whole table raises TvoError. Both sources run here because their
// messages differ: the Excel one also names the worksheet.
TEST_F(FilterEvaluation, NoTaskPassingFailsWithTheSourceAndTheFilter)
{
    SDs->activeItem()->DSF->setEnabled(true);
    addRow(Equals, QStringLiteral("none"), QStringLiteral("none"));
    TvoSCF &files = *SDs->activeItem()->SCF;
    files.setDSF_DrivePathFilenameExtnXL(QStringLiteral("/data/plan.xlsx"));
    files.setDSF_DrivePathFilenameExtnMP(QStringLiteral("/data/plan.xml"));
    files.setDSF_TaskWS(QStringLiteral("Tasks"));
    for (bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Microsoft Project");
        files.setDataSourceType(excel ? TvoSCF::DataSourceXL : TvoSCF::DataSourceMP);
        // Repeated in the loop because the source type has just changed, and the engine has to
        // pick that up.
        loadSettings();
        loadNamedTasks({QStringLiteral("Design"), QStringLiteral("Build")});
        try {
            excel ? engine->FilterTasksXL() : engine->FilterTasksMP();
            // Reached when no exception came. ADD_FAILURE records this without leaving the test,
            // so the second source is still tried.
            ADD_FAILURE() << "no failure";
        } catch (const TvoError &error) {
            const QStringList lines = error.message().split(QStringLiteral("\r\n\r\n"));
            // An empty line separates the parts of the message. Excel gives 5 and Project 4,
            // having no worksheet part, so the filter details and the closing advice are addressed
            // from the end.
            ASSERT_EQ(lines.size(), excel ? 5 : 4);
            EXPECT_EQ(lines[0], QStringLiteral("Unable to extract any valid Tasks from the Data Source File that match the Filter Criteria."));
            EXPECT_EQ(lines[1], excel ? QStringLiteral("Data Source File: /data/plan.xlsx") : QStringLiteral("Data Source File: /data/plan.xml"));
            if (excel) {
                EXPECT_EQ(lines[2], QStringLiteral("Task Worksheet: Tasks"));
            }
            EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Filter Details: Enabled"))) << lines[lines.size() - 2].toStdString();
            EXPECT_EQ(lines.last(), QStringLiteral("Please check the Data Source File, and/or Data Source Filter."));
        }
        EXPECT_EQ(engine->TasksNEFilter, 2); // counted before the failure
    }
}

TEST_F(FilterEvaluation, ABlankRowKeepsTheRunGoing)
{
    SDs->activeItem()->DSF->setEnabled(true);
    addRow(Equals, QStringLiteral("none"), QStringLiteral("none"));
    loadSettings();
    // Design fails, but the blank row passes unevaluated, and that one pass is enough to keep the
    // error of the previous test from being raised.
    loadNamedTasks({QStringLiteral("Design"), QString()});
    EXPECT_NO_THROW(engine->FilterTasksXL());
    EXPECT_EQ(engine->TasksEQFilter, 1);
}

} // namespace

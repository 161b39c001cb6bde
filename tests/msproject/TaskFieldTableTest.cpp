/*
 * Checks the task-field table from its fixed data up to the facade that serves it. The first tests
 * read MpTaskFieldData directly and need no installed Project; the next checks how a Variant
 * becomes text; the last group installs a version through MpTest and goes through the accessors of
 * MP. Rows count from 1 in the facade and from 0 in the data tables, so many of the expected
 * numbers differ by one between the two.
 */
#include "msproject/MpTaskFieldData.h"
#include "msproject/TvoMP_None.h"
#include "base/DaySerial.h"
#include "msproject/VariantText.h"
#include "msproject/versions/MpReadGroup.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>

#include <map>

namespace {

// Runs the extraction tool in its checking mode against the committed data folder and expects exit
// code 0. The tool's output is shown on failure. The test is skipped when the shared folder or the
// tool is absent.
TEST(TaskFieldData, TheToolStillWritesTheCommittedTables)
{
    TVO_SKIP_WITHOUT_SHARED();
    const QString tool = sharedDir() + QStringLiteral("/tools/extract-task-fields");
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "the task-field tool is absent";
    QString output;
    const int exitCode = runProgram(tool, {QStringLiteral("--spec"), sharedDir() + QStringLiteral("/spec"),
                                           QStringLiteral("--check"), sourceDir() + QStringLiteral("/msproject/data")},
                                    &output);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
}

TEST(TaskFieldData, VersionsTheirCountsAndTheReferenceRows)
{
    const MpTaskFieldData &data = MpTaskFieldData::instance();
    ASSERT_EQ(data.rows().size(), 868u);
    // One count for each version from 1 to 9. The last two equal the full 868 rows checked above.
    const int counts[] = {260, 721, 733, 791, 849, 849, 849, 868, 868};
    for (int v = 1; v <= 9; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(static_cast<int>(data.tableOf(v).size()), counts[v - 1]);
        EXPECT_EQ(data.versionFields(v).fieldCount, counts[v - 1]);
        // idFieldRow counts from 1 and the vector from 0, hence the subtraction: row 658 of
        // version 9 is element 657.
        EXPECT_EQ(data.tableOf(v)[static_cast<size_t>(data.versionFields(v).idFieldRow - 1)]->name, QStringLiteral("ID"));
    }
    // Element 865 here is row 866 in the facade, where TaskFieldStoreTest finds the field Work
    // again.
    const auto &table = data.tableOf(9);
    EXPECT_EQ(table[0]->id, 188743712);
    EXPECT_EQ(table[865]->name, QStringLiteral("Work"));
    EXPECT_EQ(table[867]->type, tftDuration);
    EXPECT_EQ(data.byId(188745101)->name, QStringLiteral("Board Column ID"));
    // An id inside the numeric range but belonging to no row must give a null pointer, not a
    // neighbouring row.
    EXPECT_EQ(data.byId(188743680 + 114), nullptr);
}

// Every row falls in exactly one group, so the counts add up to the 868 rows: 402 + 30 + 246 + 72
// + 103 + 13 + 2. A row that changes group shows up in two of these lines.
TEST(TaskFieldData, ReadGroupsOfTheTypedRead)
{
    std::map<MpReadGroup, int> counts;
    for (const MpTaskFieldRow &row : MpTaskFieldData::instance().rows())
        ++counts[readGroupOf(row)];
    EXPECT_EQ(counts[MpReadGroup::Variant], 402);
    EXPECT_EQ(counts[MpReadGroup::WorkHours], 30);
    EXPECT_EQ(counts[MpReadGroup::String], 246);
    EXPECT_EQ(counts[MpReadGroup::DisplayText], 72);
    EXPECT_EQ(counts[MpReadGroup::Float], 103);
    EXPECT_EQ(counts[MpReadGroup::Int32], 13);
    EXPECT_EQ(counts[MpReadGroup::Int16], 2);
    // Indexing the map adds a zero for a missing key, so this passes when no row at all is left
    // without a group.
    EXPECT_EQ(counts[MpReadGroup::None], 0);
}

// The texts the run reads back are the same under every locale: numbers with
// a full stop, dates with a four-digit year (a locale's short date may have
// two digits, or other digits).
TEST(VariantText, TheRunTimeConversions)
{
    // German writes a decimal comma, so a conversion that used the default locale would give "1,5"
    // here and fail.
    for (const char *name : {"de_DE", "en_US", "ar_EG"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(variantToText(Variant()), QString());
        EXPECT_EQ(variantToText(Variant(-42)), QStringLiteral("-42"));
        EXPECT_EQ(variantToText(Variant(1.5)), QStringLiteral("1.5"));
        // Fifteen significant digits are kept, which hides the binary rounding error of a double.
        EXPECT_EQ(variantToText(Variant(1.0 / 3.0)), QStringLiteral("0.333333333333333"));
        // Never exponent notation: the engine reads these texts back.
        EXPECT_EQ(variantToText(Variant(1e15)), QStringLiteral("1000000000000000"));
        EXPECT_EQ(variantToText(Variant(0.00001)), QStringLiteral("0.00001"));
        EXPECT_EQ(variantToText(Variant(-1.5e-5)), QStringLiteral("-0.000015"));
        EXPECT_EQ(variantToText(Variant(1.23456789012345e20)), QStringLiteral("123456789012345000000"));
        EXPECT_EQ(variantToText(Variant(2.5e-10 / 3.0)), QStringLiteral("0.0000000000833333333333333"));
        EXPECT_EQ(variantToText(Variant(123456789012345.0)), QStringLiteral("123456789012345"));
        // A currency is built from ten-thousandths: 12345000 / 10000 is 1234.5, and the trailing
        // zeros are dropped.
        EXPECT_EQ(variantToText(Variant::currency(12345000)), QStringLiteral("1234.5"));
        // Whole numbers and amounts are their digits.
        EXPECT_EQ(variantToText(Variant(280.0)), QStringLiteral("280"));
        EXPECT_EQ(variantToText(Variant(-37800.0)), QStringLiteral("-37800"));
        EXPECT_EQ(variantToText(Variant(999999999999999.0)), QStringLiteral("999999999999999"));
        // Negative zero loses its sign, so it reads the same as an ordinary zero.
        EXPECT_EQ(variantToText(Variant(-0.0)), QStringLiteral("0"));
        EXPECT_EQ(variantToText(Variant::currency(378000000)), QStringLiteral("37800"));
        EXPECT_EQ(variantToText(Variant::currency(-10000)), QStringLiteral("-1"));
        EXPECT_EQ(variantToText(Variant::currency(0)), QStringLiteral("0"));
        EXPECT_EQ(variantToText(Variant(true)), QStringLiteral("True"));
        EXPECT_EQ(variantToText(Variant(QStringLiteral("NA"))), QStringLiteral("NA"));
        // Dates of any year, with their time where they hold one.
        EXPECT_EQ(variantToText(Variant::date(45355.0)), QStringLiteral("2024-03-04"));
        // The whole part of a date is the day and the fraction its time, so adding 0.5 gives noon.
        // A date without a fraction is written without a time.
        EXPECT_EQ(variantToText(Variant::date(DaySerial::fromDate(QDate(2031, 3, 10)) + 0.5)), QStringLiteral("2031-03-10T12:00:00"));
        EXPECT_EQ(variantToText(Variant::date(DaySerial::fromDate(QDate(9999, 12, 31)))), QStringLiteral("9999-12-31"));
        EXPECT_EQ(variantToText(Variant::date(DaySerial::fromDate(QDate(1929, 12, 31)))), QStringLiteral("1929-12-31"));
        // Null is not the same as empty: the empty Variant above gives an empty text, while a null
        // one throws.
        EXPECT_THROW(variantToText(Variant::null()), std::exception);
    }
    // This test has no fixture to put the process-wide locale back, so it does so itself.
    QLocale::setDefault(QLocale::c());
}

class TaskFieldStoreTest : public MpTest {};

// The error list is never cleared here, so each expected size is the running total. A step that
// reported twice, or not at all, would shift the later counts.
TEST_F(TaskFieldStoreTest, AccessorsCheckTheirIndexes)
{
    install2021();
    ASSERT_EQ(MP->MP_TaskFldCount, 868);
    // Row 0 is accepted and empty; the fields start at 1. The first index out of range is 869, one
    // past the count.
    EXPECT_EQ(MP->getMP_TaskFld(0), QString());
    EXPECT_TRUE(ui.systemErrors.empty());
    EXPECT_EQ(MP->getMP_TaskFld(869), QString());
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_TRUE(ui.systemErrors[0].text.contains(QStringLiteral("MP.getMP_TaskFld")));
    EXPECT_TRUE(ui.systemErrors[0].text.contains(QStringLiteral("0 to 868")));

    MP->setMP_TaskFldDesc(869, QStringLiteral("x"));
    EXPECT_EQ(ui.systemErrors.size(), 2u);
    EXPECT_EQ(MP->getMP_Table_TaskFldName(3, 99), QString()); // no tables: one box, the column is not tested
    EXPECT_EQ(ui.systemErrors.size(), 3u);

    // With no sample columns even column 1 is out of range, so reading it adds an error.
    setSampleCount(0);
    MP->ResizeTaskFldValues();
    EXPECT_EQ(MP->getMP_TaskFldValue(1, 1), QString());
    EXPECT_EQ(ui.systemErrors.size(), 4u);
    // The new count holds without another resize: column 5 can be written and read back at once.
    setSampleCount(5);
    MP->setMP_TaskFldValue(1, 5, QStringLiteral("v"));
    EXPECT_EQ(MP->getMP_TaskFldValue(1, 5), QStringLiteral("v"));
    // Resizing discards the stored values, even when the count has not changed.
    MP->ResizeTaskFldValues();
    EXPECT_EQ(MP->getMP_TaskFldValue(1, 5), QString());

    // Names are matched without regard to case or surrounding blanks; an unknown name gives id 0.
    EXPECT_EQ(MP->TaskFldIDByName(QStringLiteral(" % complete ")), 188743712);
    EXPECT_EQ(MP->TaskFldIDByName(QStringLiteral("No Such Field")), 0);
    // An index found by id is a row counted from 1, so 0 can mean that no row has that id.
    EXPECT_EQ(MP->IndexOfTaskFldID(188743680), 866);
    EXPECT_EQ(MP->IndexOfTaskFldID(188745101), 174);
    EXPECT_EQ(MP->IndexOfTaskFldID(188743680 + 114), 0);
    EXPECT_EQ(MP->getMP_TaskFldDataType(MP->IndexOfTaskFldID(MP->TaskFldIDByName(QStringLiteral("Sprint Start")))), tftText);
}

TEST_F(TaskFieldStoreTest, FillingTwiceChangesNothingAndTheFallbackNamesAlone)
{
    install(noProject());
    ASSERT_EQ(MP->Version(), 0);
    // Empties the tables that install has already filled, so that the names below come from this
    // one call.
    MP->ResetTables();
    TvoMP_None fallback(*MP);
    fallback.FillTaskFldNames(); // without the constants first
    EXPECT_EQ(MP->MP_TaskFldCount, 868);
    EXPECT_EQ(MP->getMP_TaskFld(658), QStringLiteral("ID"));
    EXPECT_EQ(MP->getMP_TaskFld(868), QStringLiteral("Work Variance"));

    install2021();
    // Row 500 stands for the middle of the table. Filling again has to overwrite the rows: if it
    // appended, the count would be 1736 and not 868.
    const QString before = MP->getMP_TaskFld(500);
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    MP->FillTaskFldDataTypes();
    EXPECT_EQ(MP->MP_TaskFldCount, 868);
    EXPECT_EQ(MP->getMP_TaskFld(500), before);
}

} // namespace

/*
 * Checks report cells, the heading and field lists that hold them, and the colour helpers they
 * use. The fixture pins the clock and the default locale before each test body runs, because new
 * fields take their date from the clock and number text follows the locale. Tests set a type, a
 * format and a value on a field and then compare the text it gives, or fill a list and read its
 * records back by position. Errors raised on the way are collected by the fixture's host, which
 * the list tests inspect. The colour tests need none of this and run without the fixture.
 */
#include "report_layout/TvoRFs.h"
#include "report_layout/TvoRHs.h"

#include "base/Clock.h"
#include "base/DaySerial.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QLocale>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The time part matters: a date default that kept 10:30 would be a fraction above today() and fail
// the comparisons with it.
const QDateTime fixedNow(QDate(2024, 3, 5), QTime(10, 30));

class ReportCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All of this must come before the test body, where the first field is built and reads the
        // clock for its date.
        loadCatalogueForTests();
        Clock::setFixedNow(fixedNow);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // Locale and clock are shared by the whole process, so both are put back here, including
        // after tests that switch to German or Arabic.
        QLocale::setDefault(QLocale::c());
        Clock::reset();
    }
    // The serial of the bare date, a whole number of days, which is what a field built under the
    // fixed clock must hold in DateValue.
    double today() const { return DaySerial::fromDate(fixedNow.date()); }

    // Built anew with the fixture for each test, so its error list starts without entries from an
    // earlier test.
    RecordingHost ui;
};

// Takes the shared base class, so the same checks serve headings and fields, both freshly built
// and after a full reset.
void expectDefaultLayout(const TvoReportCell &cell)
{
    EXPECT_EQ(cell.Cell, QString());
    EXPECT_EQ(cell.Col, 0);
    EXPECT_EQ(cell.Row, 0);
    EXPECT_EQ(cell.HorAlign, haCenter);
    EXPECT_FALSE(cell.FontBold);
    EXPECT_EQ(cell.FontColor, clWindowText);
    EXPECT_EQ(cell.Color, clWindow);
    for (TColor line : {cell.GridLineTopColor, cell.GridLineLeftColor, cell.GridLineBottomColor, cell.GridLineRightColor})
        EXPECT_EQ(line, clWindowText);
    EXPECT_FALSE(cell.EllipsifyPath);
    EXPECT_FALSE(cell.EllipsifyText);
    EXPECT_FALSE(cell.Merged);
    // An unmerged cell holds -1 in both merge positions, and not 0, which is the default of Col
    // and Row.
    EXPECT_EQ(cell.MergeCol, -1);
    EXPECT_EQ(cell.MergeRow, -1);
}

TEST_F(ReportCellTest, NewRecordsHoldTheDefaults)
{
    const TvoRH heading;
    EXPECT_EQ(heading.Caption, QString());
    expectDefaultLayout(heading);

    const TvoRF field;
    EXPECT_EQ(field.Name, QString());
    EXPECT_EQ(field.ValueType, TvoRF::TypeText);
    EXPECT_EQ(field.ValueStatus, TvoRF::StatusData);
    EXPECT_EQ(field.Format, QString());
    // A new field's date is the current day and not zero, so this line depends on the clock set in
    // SetUp.
    EXPECT_EQ(field.DateValue, today());
    EXPECT_EQ(field.StrValue, QString());
    EXPECT_EQ(field.IntValue, 0);
    EXPECT_EQ(field.FloatValue, 0.0);
    expectDefaultLayout(field);
}

TEST_F(ReportCellTest, ColumnLettersOfTheCell)
{
    // Expected letters are what remains once trailing digits are dropped, in upper case and cut to
    // three. ABCD1 leaves ABCD and then ABC, and 123 leaves nothing. 1A and A1B end in a letter,
    // so no digit is dropped and they come back whole.
    const struct {
        const char *cell;
        const char *letters;
    } cases[] = {
        {"XFD100", "XFD"}, {"xfd100", "XFD"}, {"G1", "G"}, {"AB12", "AB"}, {"ABCD1", "ABC"},
        {"123", ""},       {"", ""},          {"1A", "1A"}, {"A1B", "A1B"},
    };
    for (const auto &c : cases) {
        TvoRF field;
        field.setCell(QString::fromLatin1(c.cell));
        EXPECT_EQ(field.getColLetters(), QString::fromLatin1(c.letters)) << c.cell;
        TvoRH heading;
        heading.setCell(QString::fromLatin1(c.cell));
        EXPECT_EQ(heading.getColLetters(), QString::fromLatin1(c.letters)) << c.cell;
    }
}

TEST_F(ReportCellTest, ValueTextByTypeAndFormat)
{
    // The text case holds a percent sign to show that the value is not itself read as a format.
    // Type 7 matches none of the field types and must give empty text.
    const struct {
        const char *name;
        std::uint8_t type;
        const char *format;
        QString expected;
    } cases[] = {
        {"text", TvoRF::TypeText, "%s", QStringLiteral("Plan 100% done")},
        {"integer", TvoRF::TypeInteger, "%d", QStringLiteral("-5")},
        {"number", TvoRF::TypeNumber, "%n", QStringLiteral("1,234.50")},
        {"date", TvoRF::TypeDate, "dd-MMM-yyyy", QStringLiteral("05-Mar-2024")},
        {"unknown type", 7, "%s", QString()},
    };
    // Each case fills all four values, so the type alone decides which one reaches the text; a
    // field reading the wrong value would show another case's result.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TvoRF field;
        field.setValueType(c.type);
        field.setFormat(QString::fromLatin1(c.format));
        field.setStrValue(QStringLiteral("Plan 100% done"));
        field.setIntValue(-5);
        field.setFloatValue(1234.5);
        field.setDateValue(today() + 0.75); // the time of day is not shown
        EXPECT_EQ(field.getValueText(), c.expected);
    }
}

// A "To Run" figure is a total less what is done: its rounding remainder is
// kept as zero, which is what the Summary window shows and the workbook
// cell holds.
TEST_F(ReportCellTest, ANegativeRemainderIsKeptAsZero)
{
    TvoRF field;
    field.setValueType(TvoRF::TypeNumber);
    field.setFormat(QStringLiteral("%n"));
    // The difference is about -0.00000000001, which without the rule would be shown as a negative
    // zero at two decimals.
    field.setFloatValue(1234.56 - 1234.56000000001);
    EXPECT_EQ(field.FloatValue, 0.0);
    // The comparison above can't tell -0.0 from 0.0, since they are equal as numbers; only the
    // sign bit shows that a positive zero was stored.
    EXPECT_FALSE(std::signbit(field.FloatValue));
    EXPECT_EQ(field.getValueText(), QStringLiteral("0.00"));
    // A real negative keeps its sign: the rule touches remainders that are negligible, not every
    // value below zero.
    field.setFloatValue(-12.5);
    EXPECT_EQ(field.getValueText(), QStringLiteral("-12.50"));
    field.setFloatValue(0.001); // a small positive value is kept as it is
    EXPECT_EQ(field.FloatValue, 0.001);
}

TEST_F(ReportCellTest, NumbersFollowTheLocaleAndDatesKeepEnglishMonths)
{
    // Replaces the locale from SetUp for this test alone. The same 1234.5 that gives 1,234.50
    // there must give 1.234,50 here, so the text is made from the default locale at the time of
    // the call.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TvoRF field;
    field.setValueType(TvoRF::TypeNumber);
    field.setFormat(QStringLiteral("%n"));
    field.setFloatValue(1234.5);
    EXPECT_EQ(field.getValueText(), QStringLiteral("1.234,50"));
    field.setValueType(TvoRF::TypeDate);
    field.setFormat(QStringLiteral("dd-MMM-yyyy"));
    field.setDateValue(DaySerial::fromDate(QDate(2024, 12, 24)));
    // Dates keep English month names: the workbook reads the text back as a date.
    EXPECT_EQ(field.getValueText(), QStringLiteral("24-Dec-2024"));
}

// Under a locale of its own digits a whole number is written in them, as
// the decimals beside it are: "٣٠٠" beside "١٠٠٫٠٠", never "300".
TEST_F(ReportCellTest, WholeNumbersTakeTheDigitsOfTheNumbersBesideThem)
{
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    TvoRF field;
    field.setValueType(TvoRF::TypeNumber);
    field.setFormat(QStringLiteral("%n"));
    field.setFloatValue(100);
    const QString decimals = field.getValueText();
    // These are the locale's digits for 100. Only the start is compared, which leaves the decimal
    // separator and the fraction open.
    ASSERT_TRUE(decimals.startsWith(QString::fromUtf8("\u0661\u0660\u0660"))) << decimals.toStdString();
    field.setValueType(TvoRF::TypeInteger);
    field.setFormat(QStringLiteral("%d"));
    field.setIntValue(300);
    EXPECT_EQ(field.getValueText(), QString::fromUtf8("\u0663\u0660\u0660"));
    field.setIntValue(-7);
    // The sign is asked of the locale, as its minus text need not be a plain hyphen.
    EXPECT_EQ(field.getValueText(), QLocale().negativeSign() + QString::fromUtf8("\u0667"));
}

TEST_F(ReportCellTest, DateOutsideTheCalendarGivesEmptyText)
{
    TvoRF field;
    field.setValueType(TvoRF::TypeDate);
    field.setFormat(QStringLiteral("dd-MMM-yyyy"));
    // The two large serials lie far beyond either end of the calendar. NaN is a case of its own:
    // it compares false with every limit, so a check for "below the first or above the last day"
    // would let it through.
    for (double serial : {1e12, -1e12, std::numeric_limits<double>::quiet_NaN()}) {
        field.setDateValue(serial);
        EXPECT_EQ(field.getValueText(), QString()) << serial;
    }
}

TEST_F(ReportCellTest, StatusReplacesTheValueWhenShown)
{
    TvoRF field;
    field.setValueType(TvoRF::TypeInteger);
    field.setFormat(QStringLiteral("%d"));
    field.setIntValue(42);
    EXPECT_EQ(field.getShownText(), QStringLiteral("42"));
    // Only the shown text changes with the status. getValueText goes on giving the number, so the
    // two calls must not be swapped where a status may be set.
    field.setValueStatus(TvoRF::StatusNoData);
    EXPECT_EQ(field.getShownText(), QStringLiteral("No Data"));
    EXPECT_EQ(field.getValueText(), QStringLiteral("42")); // the value itself is kept
    field.setValueStatus(TvoRF::StatusNotApplicable);
    EXPECT_EQ(field.getShownText(), QStringLiteral("N/A"));
}

TEST_F(ReportCellTest, ResetValueKeepsTheLayout)
{
    TvoRFs list;
    list.Add(QStringLiteral("Cost"), TvoRF::TypeNumber, QStringLiteral("%n"), QStringLiteral("B34"), 2, 34, haRight,
             true, clBlack, 0x00FFCC99, clBlack, clBlack, clSilver, clBlack, false, false, true, 3, 35);
    // Positions count from 1. The pointer is kept across both resets below, so the test also
    // relies on the list clearing its records in place rather than replacing them.
    TvoRF *field = list.getItems(1);
    // Every value is moved off its default first, so a reset that skipped one of them would leave
    // it visible.
    field->setValueStatus(TvoRF::StatusNotApplicable);
    field->setFloatValue(9.5);
    field->setIntValue(3);
    field->setStrValue(QStringLiteral("x"));
    field->setDateValue(1.0);
    list.ResetValues();
    EXPECT_EQ(field->ValueStatus, TvoRF::StatusData);
    EXPECT_EQ(field->FloatValue, 0.0);
    EXPECT_EQ(field->IntValue, 0);
    EXPECT_EQ(field->StrValue, QString());
    // Resetting the date means going back to today's serial, not to zero.
    EXPECT_EQ(field->DateValue, today());
    EXPECT_EQ(field->Name, QStringLiteral("Cost"));
    EXPECT_EQ(field->Format, QStringLiteral("%n"));
    EXPECT_EQ(field->Cell, QStringLiteral("B34"));
    EXPECT_EQ(field->Color, 0x00FFCC99u);
    EXPECT_EQ(field->GridLineBottomColor, clSilver);
    EXPECT_EQ(field->MergeCol, 3);
    EXPECT_EQ(field->MergeRow, 35);

    list.Reset(); // the layout goes too
    // Reset clears the contents but does not remove the record, so the count stays 1 and the
    // earlier pointer is still read.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(field->Name, QString());
    expectDefaultLayout(*field);
}

TEST_F(ReportCellTest, AddNumbersRecordsAndTakesEveryArgument)
{
    TvoRHs headings;
    EXPECT_EQ(headings.Count(), 0);
    // Add returns the position of the new record, counted from 1, which getItems then takes.
    // Neighbouring line colours differ, black then silver, so arguments shifted by one place would
    // show.
    EXPECT_EQ(headings.Add(QStringLiteral("First"), QStringLiteral("A1"), 1, 1, haLeft, true, clWhite, 0x00669933,
                           clBlack, clSilver, clBlack, clSilver, true, false, true, 5, 2),
              1);
    // The ellipsis flags are the reverse of the first record's, so neither fixed values nor a
    // swapped pair could satisfy both records.
    EXPECT_EQ(headings.Add(QStringLiteral("Second"), QStringLiteral("B2"), 2, 2, haRight, false, clBlack, clYellow,
                           clSilver, clBlack, clSilver, clBlack, false, true, false, -1, -1),
              2);
    const TvoRH &first = *headings.getItems(1);
    EXPECT_EQ(first.Caption, QStringLiteral("First"));
    EXPECT_EQ(first.Cell, QStringLiteral("A1"));
    EXPECT_EQ(first.HorAlign, haLeft);
    EXPECT_TRUE(first.FontBold);
    EXPECT_EQ(first.FontColor, clWhite);
    EXPECT_EQ(first.Color, 0x00669933u);
    EXPECT_EQ(first.GridLineTopColor, clBlack);
    EXPECT_EQ(first.GridLineLeftColor, clSilver);
    EXPECT_EQ(first.GridLineBottomColor, clBlack);
    EXPECT_EQ(first.GridLineRightColor, clSilver);
    // The ellipsis arguments come text first, path second.
    EXPECT_TRUE(first.EllipsifyText);
    EXPECT_FALSE(first.EllipsifyPath);
    EXPECT_TRUE(first.Merged);
    EXPECT_EQ(first.MergeCol, 5);
    EXPECT_EQ(first.MergeRow, 2);
    const TvoRH &second = *headings.getItems(2);
    EXPECT_EQ(second.Caption, QStringLiteral("Second"));
    EXPECT_EQ(second.Col, 2);
    EXPECT_EQ(second.Row, 2);
    EXPECT_FALSE(second.EllipsifyText);
    EXPECT_TRUE(second.EllipsifyPath);

    TvoRFs fields;
    EXPECT_EQ(fields.Add(QStringLiteral("Name"), TvoRF::TypeDate, QStringLiteral("dd-MMM-yyyy"), QStringLiteral("G1"),
                         7, 1, haLeft, false, clWindowText, clWhite, clBlack, clBlack, clBlack, clBlack, true, false,
                         false, -1, -1),
              1);
    const TvoRF &field = *fields.getItems(1);
    EXPECT_EQ(field.ValueType, TvoRF::TypeDate);
    EXPECT_EQ(field.Format, QStringLiteral("dd-MMM-yyyy"));
    EXPECT_TRUE(field.EllipsifyText);
    EXPECT_FALSE(field.EllipsifyPath);
    EXPECT_EQ(field.ValueStatus, TvoRF::StatusData);
    EXPECT_EQ(field.DateValue, today());
    EXPECT_TRUE(ui.systemErrors.empty());
}

TEST_F(ReportCellTest, BadIndexReportsAndYieldsTheSpare)
{
    TvoRHs headings;
    TvoRFs fields;
    // Position 0 is a valid request even on an empty list.
    EXPECT_EQ(headings.getItems(0)->Cell, QString()); // the spare, without an error
    EXPECT_TRUE(ui.systemErrors.empty());

    const struct {
        const char *name;
        // The common base type lets headings and fields share one table, and calling through a
        // function delays each lookup until its own case runs.
        std::function<const TvoReportCell *(int)> get;
        std::function<const TvoReportCell *()> spare;
        int index;
    } cases[] = {
        {"RHs.getItems", [&](int i) { return headings.getItems(i); }, [&] { return headings.getItems(0); }, 1},
        {"RHs.getItems", [&](int i) { return headings.getItems(i); }, [&] { return headings.getItems(0); }, -1},
        {"RFs.getItems", [&](int i) { return fields.getItems(i); }, [&] { return fields.getItems(0); }, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        // The host keeps adding to its list, so it is emptied for each case; otherwise the second
        // case would find two errors.
        ui.systemErrors.clear();
        const TvoReportCell *got = c.get(c.index);
        // Stops here if nothing was recorded, as the next check reads the first entry.
        ASSERT_EQ(ui.systemErrors.size(), 1u);
        // Both lists are empty, so the upper limit in the message is 0, and both 1 and -1 fall
        // outside it.
        EXPECT_EQ(ui.systemErrors[0].text,
                  QStringLiteral("%1 Index is invalid.\r\n\r\nValid Range: 0 to 0.\r\n\r\nIndex Value: %2.")
                      .arg(QString::fromLatin1(c.name))
                      .arg(c.index));
        // Compares addresses: a bad index must yield the very object kept at position 0, so the
        // caller gets a record and not null.
        EXPECT_EQ(got, c.spare());
    }
}

TEST(ReportColor, SystemColoursResolveForWorkbooks)
{
    // A system colour has FF as its top byte and is looked up; 0xFF000063 has no match and
    // resolves to black. For other values the top byte is dropped, so 0x12345678 becomes
    // 0x00345678.
    const struct {
        TColor color;
        TColor rgb;
    } cases[] = {
        {clWindowText, 0x00000000}, {clWindow, 0x00FFFFFF}, {clBtnFace, 0x00F0F0F0}, {clBtnText, 0x00000000},
        {0xFF000063, 0x00000000},   {0x00FFCC99, 0x00FFCC99}, {0x12345678, 0x00345678},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
    EXPECT_TRUE(isSystemColor(clBtnFace));
    EXPECT_FALSE(isSystemColor(clNavy));
    // Red is in the lowest byte and blue in the third, so 0x00FFCC99 has red 99, green CC and blue
    // FF, the reverse of the usual web order.
    EXPECT_EQ(colorRed(0x00FFCC99), 0x99);
    EXPECT_EQ(colorGreen(0x00FFCC99), 0xCC);
    EXPECT_EQ(colorBlue(0x00FFCC99), 0xFF);
}

TEST(ReportColor, ColourTextOfTheTables)
{
    EXPECT_EQ(parseColorText(QStringLiteral("0xFF000008")), std::optional<TColor>(clWindowText));
    EXPECT_EQ(parseColorText(QStringLiteral("0x00FFCC99")), std::optional<TColor>(0x00FFCC99));
    // The text must be 0x followed by exactly eight upper-case hex digits. The last two entries
    // have the right length of ten characters, but one hides a plus sign and the other a leading
    // space, which a lenient number parser could accept.
    for (const char *bad : {"", "0x", "00FFCC99", "0x00ffcc99", "0x00FFCC9", "0x00FFCC999", "0x+0FFCC99", " 0x00FFCC9"})
        EXPECT_FALSE(parseColorText(QString::fromLatin1(bad))) << bad;
}

} // namespace

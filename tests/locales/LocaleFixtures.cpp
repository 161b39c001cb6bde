/*
 * Produces the input files for the locale tests: a project schedule as XML, task sheets as
 * workbooks, and a workbook template with altered sizes. The schedule is gathered as one string
 * and saved at the end. The text sheets start from task tables held in static storage, which one
 * shared routine turns into rows of string cells, while the formatted sheet writes numbers with
 * cell formats. The sheet writers put the same 22 headings in row 0 and rely on that column order.
 * Each function that writes a file reports failure by returning false.
 */
#include "tests/locales/LocaleFixtures.h"

#include "tests/support/TestEnvironment.h"

#include "base/DaySerial.h"
#include "base/TextFormat.h"
#include "platform/workbook/ZipPackage.h"

#include <QFile>
#include <QLocale>

#include <xlsxwriter.h>

#include <array>
#include <utility>

namespace {

// A moment of a schedule as Microsoft Project XML writes it: the working day
// runs from 8:00 to 17:00.
QString momentText(const QDate &date, bool finish)
{
    // Qt::ISODate ignores the locale, so 3 March 2031 gives "2031-03-03T08:00:00" as a start and
    // "2031-03-03T17:00:00" as a finish everywhere.
    return date.toString(Qt::ISODate) + (finish ? QStringLiteral("T17:00:00") : QStringLiteral("T08:00:00"));
}

// Filled by position from brace lists, so the order of the fields matters. The baseline values
// come before the current ones in each pair.
struct ScheduleTask {
    int id;
    const char *name;
    QDate baselineStart, baselineFinish, start, finish;
    int baselineHours, hours;
    int baselineCost, cost; // currency units
    int percent;
};

// Gathers the XML in memory. Names and values go in unescaped, so callers pass text without
// characters that XML reserves, and they must pair each open with a close of the same name and
// depth themselves.
class ScheduleWriter {
public:
    // The default depth of 3 suits the direct children of a Task or of an ExtendedAttribute
    // definition; elements nested one level deeper pass 4, and the project's own pass 1. Depth
    // affects the tabs only.
    void element(const char *name, const QString &value, int depth = 3)
    {
        m_text += QString(depth, u'\t') + u'<' + QLatin1String(name) + u'>' + value + QLatin1String("</") + QLatin1String(name)
                  + QLatin1String(">\n");
    }
    void open(const char *name, int depth) { m_text += QString(depth, u'\t') + u'<' + QLatin1String(name) + QLatin1String(">\n"); }
    void close(const char *name, int depth) { m_text += QString(depth, u'\t') + QLatin1String("</") + QLatin1String(name) + QLatin1String(">\n"); }
    void raw(const QString &text) { m_text += text; }
    const QString &text() const { return m_text; }

    // Writes one Task with its baselines. The summary differs in its type, outline level and
    // Summary flag, and carries no extended attributes. The id serves as UID, ID, WBS and outline
    // number alike, so it must be unique within a schedule.
    void task(const ScheduleTask &t, bool summary)
    {
        // QString::number writes plain ASCII digits without grouping whatever the default locale
        // is, which keeps the file identical across locales.
        const auto number = [](qint64 value) { return QString::number(value); };
        const auto work = [](int hours) { return QStringLiteral("PT%1H0M0S").arg(hours); };
        open("Task", 2);
        element("UID", number(t.id));
        element("ID", number(t.id));
        element("Name", QString::fromUtf8(t.name));
        element("Active", number(1));
        element("Manual", number(0));
        element("Type", number(summary ? 1 : 0));
        element("IsNull", number(0));
        element("WBS", number(t.id));
        element("OutlineNumber", number(t.id));
        element("OutlineLevel", number(summary ? 0 : 1));
        element("Priority", number(500));
        element("Start", momentText(t.start, false));
        element("Finish", momentText(t.finish, true));
        // Counts calendar days with both ends included, weekends too, at 8 hours each: 3 to 7
        // March is 4 + 1 = 5 days, so PT40H0M0S. The far span of about 2.9 million days is held at
        // 100,000 days, so PT800000H0M0S. The minimum is taken in 64 bits, before the cast to int.
        element("Duration", work(8 * static_cast<int>(std::min<qint64>(t.start.daysTo(t.finish) + 1, 100000))));
        element("DurationFormat", number(7));
        element("Work", work(t.hours));
        element("Milestone", number(0));
        element("Summary", number(summary ? 1 : 0));
        element("Critical", number(0));
        element("EarlyStart", momentText(t.start, false));
        element("EarlyFinish", momentText(t.finish, true));
        element("LateStart", momentText(t.start.addDays(2), false));
        // Two days of slack would carry 31 December 9999 into the year 10000, which has no
        // four-digit ISO form and which Qt turns into an empty string. A finish in 9999 therefore
        // stays where it is.
        element("LateFinish", momentText(t.finish.year() == 9999 ? t.finish : t.finish.addDays(2), true));
        element("PercentComplete", number(t.percent));
        element("PercentWorkComplete", number(t.percent));
        // Costs go out in hundredths of the currency unit: 4000 becomes 400000. The widening comes
        // before the multiplication, so the product cannot overflow an int.
        element("Cost", number(qint64(t.cost) * 100));
        // Actual dates follow the progress: Survey at 100 percent gets both, Design at 50 gets a
        // start alone, and Build at 0 gets neither.
        if (t.percent > 0)
            element("ActualStart", momentText(t.start, false));
        if (t.percent == 100)
            element("ActualFinish", momentText(t.finish, true));
        element("ConstraintType", number(0));
        element("CalendarUID", number(-1));
        if (!summary) {
            // The FieldID here must equal the one that writeSchedule declares for Text1, whose
            // alias is Discipline; the number is what ties the value to its definition.
            open("ExtendedAttribute", 3);
            element("FieldID", number(188743731), 4);
            element("Value", QStringLiteral("Civil"), 4);
            close("ExtendedAttribute", 3);
            // Number1: a Task ID of seven digits (1,234,567 for task 1).
            open("ExtendedAttribute", 3);
            element("FieldID", number(188743767), 4);
            element("Value", number(1234566 + t.id), 4);
            close("ExtendedAttribute", 3);
        }
        // Baselines 0 and 1 carry the same dates, and baseline 2 lies two days later, in step with
        // LateStart and LateFinish above. Survey's baseline of 3 to 7 March becomes 5 to 9 March
        // in baseline 2.
        for (int baseline = 0; baseline < 3; ++baseline) {
            // Baseline 1 holds the baseline's early dates, baseline 2 its late ones.
            const int shift = baseline == 2 ? 2 : 0;
            // Same guard as for LateFinish: a finish in 9999 is not shifted, while the start still
            // is.
            const QDate finish = t.baselineFinish.year() == 9999 ? t.baselineFinish : t.baselineFinish.addDays(shift);
            open("Baseline", 3);
            element("Number", number(baseline), 4);
            element("Start", momentText(t.baselineStart.addDays(shift), false), 4);
            element("Finish", momentText(finish, true), 4);
            element("DurationFormat", number(7), 4);
            element("Work", work(t.baselineHours), 4);
            element("Cost", number(qint64(t.baselineCost) * 100), 4);
            close("Baseline", 3);
        }
        close("Task", 2);
    }

private:
    QString m_text;
};

} // namespace

// Takes the year and month from first and ignores its day. An existing file at path is
// overwritten.
bool writeSchedule(const QString &path, const QDate &first, bool farSpan)
{
    // Offsets count from the first of the month, so addDays(2) is the 3rd. The largest offset of
    // the three regular tasks is 27, the 28th, which keeps their own dates inside even a short
    // February.
    const QDate month(first.year(), first.month(), 1);
    std::vector<ScheduleTask> tasks = {
        {1, "Survey", month.addDays(2), month.addDays(6), month.addDays(2), month.addDays(6), 40, 40, 3800, 4000, 100},
        {2, "Design", month.addDays(4), month.addDays(11), month.addDays(4), month.addDays(13), 56, 64, 5600, 6400, 50},
        {3, "Build", month.addDays(10), month.addDays(26), month.addDays(11), month.addDays(27), 96, 104, 9600, 10400, 0},
    };
    // Must run before the project summary is built, because the summary takes its finish from the
    // last task in the list.
    if (farSpan) {
        const QDate last(9999, 12, 31);
        tasks.push_back({4, "Warranty", month.addDays(19), last, month.addDays(19), last, 8, 8, 100, 100, 0});
    }
    // Relies on the order of the list: the first task starts earliest, on the 3rd, and the last
    // one finishes latest. A task added at the end with an earlier finish would cut the project
    // short. Hours and costs start at 0 for the loop below.
    ScheduleTask project{0, "Locale Schedule", month.addDays(2), tasks.back().baselineFinish, month.addDays(2),
                         tasks.back().finish, 0, 0, 0, 0, 0};
    // Without the far task the totals are 192 baseline hours, 208 hours, a baseline cost of 19000
    // and a cost of 20800. Percent is not rolled up and stays 0.
    for (const ScheduleTask &t : tasks) {
        project.baselineHours += t.baselineHours;
        project.hours += t.hours;
        project.baselineCost += t.baselineCost;
        project.cost += t.cost;
    }

    ScheduleWriter out;
    // The root element goes through raw because open cannot write attributes; the last raw call
    // closes it.
    out.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"));
    out.element("SaveVersion", QStringLiteral("14"), 1);
    out.element("Name", QStringLiteral("Locale Schedule.xml"), 1);
    out.element("Title", QStringLiteral("Locale Schedule"), 1);
    out.element("ScheduleFromStart", QStringLiteral("1"), 1);
    out.element("StartDate", momentText(project.start, false), 1);
    out.element("FinishDate", momentText(project.finish, true), 1);
    out.element("CurrencyDigits", QStringLiteral("2"), 1);
    out.element("CalendarUID", QStringLiteral("1"), 1);
    // 480 minutes are the 8 hours a day that the task durations are computed with, and 2400
    // minutes are five such days.
    out.element("MinutesPerDay", QStringLiteral("480"), 1);
    out.element("MinutesPerWeek", QStringLiteral("2400"), 1);
    out.element("DaysPerMonth", QStringLiteral("20"), 1);
    // The 10th of the month at 17:00, which for March 2031 is the same day as the header's cut-off
    // constants.
    out.element("StatusDate", momentText(month.addDays(9), true), 1);
    out.open("ExtendedAttributes", 1);
    out.open("ExtendedAttribute", 2);
    out.element("FieldID", QStringLiteral("188743731"));
    out.element("FieldName", QStringLiteral("Text1"));
    out.element("Alias", QStringLiteral("Discipline"));
    out.close("ExtendedAttribute", 2);
    out.open("ExtendedAttribute", 2);
    out.element("FieldID", QStringLiteral("188743767"));
    out.element("FieldName", QStringLiteral("Number1"));
    out.close("ExtendedAttribute", 2);
    out.close("ExtendedAttributes", 1);
    // The calendar's UID of 1 is what the project's CalendarUID refers to; the tasks write -1
    // instead of naming a calendar.
    out.open("Calendars", 1);
    out.open("Calendar", 2);
    out.element("UID", QStringLiteral("1"));
    out.element("Name", QStringLiteral("Standard"));
    out.element("IsBaseCalendar", QStringLiteral("1"));
    out.element("BaseCalendarUID", QStringLiteral("-1"));
    out.close("Calendar", 2);
    out.close("Calendars", 1);
    out.open("Tasks", 1);
    // The summary has id 0 and goes first, so the tasks stand in ascending order of ID.
    out.task(project, true);
    for (const ScheduleTask &t : tasks)
        out.task(t, false);
    out.close("Tasks", 1);
    out.raw(QStringLiteral("\t<Resources/>\n\t<Assignments/>\n</Project>\n"));

    QFile file(path);
    const QByteArray bytes = out.text().toUtf8();
    // The file is opened before the write is tried, and the count is compared with the UTF-8
    // bytes, not with the characters of the string, so a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Built once, on the first call, and the reference stays valid afterwards. The expected growth is
// current less baseline: 10 - 7.5 = 2.5 hours and 1300 - 1234.5 = 65.5 in cost for the first row.
// The fractions are halves and quarters, which a double holds exactly. Rows marked false carry 0
// as a filler.
const std::vector<TextSheetTask> &textSheetTasks()
{
    // Every number here reads the same under every locale: it has one
    // reading (one separator and one or two digits after it, a lone 0
    // before one, groups of three with a decimal mark of another kind after
    // them, no-break spaces between groups), or none ("abc", "1.2.3",
    // digits of two scripts, a sign after a percent sign).  The Task IDs and
    // two Task Names are texts a locale could take for a date or a number
    // ("1.1.1", "6.5.2031", "00,500"): the Task Summary writes them as the
    // texts they are.  T6 is a Swedish sheet (no-break spaces between
    // thousands, decimal commas); T7 has digits of two scripts and a sign
    // after a percent sign.
    static const std::vector<TextSheetTask> tasks = {
        {"1.1.1", "ISO dates, full-stop decimals", "2031-03-03", "2031-03-07", "2031-03-03", "2031-03-07", "7.5", "1234.5", "10",
         "1300", "100", true, 2.5, 65.5},
        {"3.1.4", "Month-name dates, a decimal comma and a thousands comma", "05-Mar-2031", "12-Mar-2031", "05-Mar-2031",
         "14-Mar-2031", "92,5", "1,234.5", "100", "1234.5", "50", true, 7.5, 0},
        {"6.5.2031", "Fractions and a percent sign", "2031-03-10", "2031-03-20", "10-Mar-2031", "21-Mar-2031", "0.5", "12,25", "0,75",
         "12.5", "12.5 %", true, 0.25, 0.25},
        {"1,234.50", "Man hours that are no number", "2031-03-11", "2031-03-18", "2031-03-11", "2031-03-18", "8", "800", "abc", "800", "0",
         false, 0, 0},
        {"00,500", "A cost that is no number", "12-Mar-2031", "19-Mar-2031", "12-Mar-2031", "19-Mar-2031", "16", "1.2.3", "16", "1600",
         "0", false, 0, 0},
        {"T6", "6.5.2031", "2031-03-12", "2031-03-19", "2031-03-12",
         "2031-03-19", "1\u00a0084,5", "310\u00a0887,5", "0,500", "1.234.567,5", "0,5", true, 0.5 - 1084.5, 1234567.5 - 310887.5},
        {"T7", "1,234.50", "2031-03-12", "2031-03-19", "2031-03-12", "2031-03-19", "8",
         "800", "1\u0662" "3", "800", "5%-", false, 0, 0},
    };
    return tasks;
}

// The sample task sheet's column headings (A to V) in the first row.
static void writeSampleHeaders(lxw_worksheet *sheet)
{
    // The position in this array is the column number, counted from 0. The cell array of the text
    // sheet and the column numbers of the formatted sheet follow this order, so a change here must
    // be made there too.
    static const std::array<const char *, 22> headers = {
        "Task ID", "Task Name", "WBS", "Discipline", "Area", "Baseline Start", "Baseline Finish", "Baseline Early Start",
        "Baseline Early Finish", "Baseline Late Start", "Baseline Late Finish", "Baseline Man Hours", "Baseline Cost", "Start",
        "Finish", "Early Start", "Early Finish", "Late Start", "Late Finish", "Man Hours", "Cost", "% Complete"};
    for (std::size_t c = 0; c < headers.size(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), headers[c], nullptr);
}

// The texts are formed on the first call from the default locale of that moment and then kept, so
// a default locale must be set before that call; a later change has no effect on them.
const std::vector<TextSheetTask> &ownFormsTasks()
{
    // Owns the bytes that the tasks below point into through constData(). It must stay static, be
    // initialised before the tasks and remain unmodified, or those pointers would dangle.
    static const std::vector<QByteArray> texts = [] {
        const QLocale locale;
        const auto text = [](const QString &value) { return value.toUtf8(); };
        // The order is fixed by index: texts 0 to 4 fill L1 and 5 to 9 fill L2, each time as
        // baseline hours, baseline cost, hours, cost and percent complete.
        return std::vector<QByteArray>{
            text(formatThousands(locale, 1234.5, 1)),
            text(formatThousands(locale, 1234567.25, 2)),
            text(locale.toString(1240)),
            // Two decimals even where the locale's currency has none (the
            // rial), so that every locale's text states the same amount.
            text(locale.toCurrencyString(1300.75, locale.currencySymbol(), 2)),
            text(locale.toString(50) + locale.percent()),
            text(locale.toString(12.5)),
            text(formatThousands(locale, 2500, 0)),
            text(locale.toString(20)),
            text(locale.currencySymbol() + formatThousands(locale, 2500, 2)),
            text(locale.percent() + locale.toString(25)),
        };
    }();
    // The expected growth repeats the amounts formatted above: L1 gives 1240 - 1234.5 = 5.5 hours,
    // and L2 gives 20 - 12.5 = 7.5 hours and 2500 - 2500 = 0 in cost. A changed amount needs its
    // growth changed with it.
    static const std::vector<TextSheetTask> tasks = {
        {"L1", "Grouped thousands, the locale's currency and a trailing percent sign", "2031-03-03", "2031-03-07", "2031-03-03",
         "2031-03-07", texts[0].constData(), texts[1].constData(), texts[2].constData(), texts[3].constData(), texts[4].constData(),
         true, 5.5, 1300.75 - 1234567.25},
        {"L2", "Four grouped digits, a leading currency sign and percent sign", "2031-03-10", "2031-03-20", "2031-03-10", "2031-03-21",
         texts[5].constData(), texts[6].constData(), texts[7].constData(), texts[8].constData(), texts[9].constData(), true, 7.5, 0},
    };
    return tasks;
}

bool writeTextSheet(const QString &path, const std::vector<TextSheetTask> &tasks)
{
    // libxlsxwriter writes its numbers through the C library: as its users do, under "C".
    const ThreadNumericLocale cNumbers("C");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Task_Table1");
    writeSampleHeaders(sheet);
    // Row 0 holds the headings, so the tasks begin at row 1.
    lxw_row_t row = 1;
    for (const TextSheetTask &t : tasks) {
        // Listed in heading order. The id doubles as WBS, and each start and finish is repeated
        // for its early and late columns, so those dates never differ within a row.
        const std::array<const char *, 22> cells = {
            t.id, t.name, t.id, "Civil", "Site", t.baselineStart, t.baselineFinish, t.baselineStart, t.baselineFinish,
            t.baselineStart, t.baselineFinish, t.baselineManHours, t.baselineCost, t.start, t.finish, t.start, t.finish,
            t.start, t.finish, t.manHours, t.cost, t.pctComplete};
        for (std::size_t c = 0; c < cells.size(); ++c)
            worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), cells[c], nullptr);
        ++row;
    }
    // Closing is what saves the file, and it releases the workbook and its sheet in either case,
    // so neither may be used after this.
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writeFormattedSheet(const QString &path)
{
    // Declared ahead of the workbook so that it is still in force at workbook_close, where the
    // library turns the numbers into text.
    const ThreadNumericLocale cNumbers("C");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Task_Table1");
    lxw_format *date = workbook_add_format(book);
    // Chosen by index rather than by pattern, because the built-in short date follows the regional
    // settings of whoever opens the sheet.
    format_set_num_format_index(date, 14);
    lxw_format *whole = workbook_add_format(book);
    format_set_num_format(whole, "#,##0");
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format *decimals = workbook_add_format(book);
    format_set_num_format(decimals, "0.00");
    lxw_format *percent = workbook_add_format(book);
    format_set_num_format(percent, "0%");
    writeSampleHeaders(sheet);
    // pctComplete is a fraction, so 0.25 shows as 25% under "0%". Baseline hours are whole because
    // their format shows no decimals, whereas hours such as 0.25 need the two that theirs has.
    const struct {
        double id;
        const char *name;
        int startDay, finishDay; // of March 2031
        double baselineManHours, baselineCost, manHours, cost, pctComplete;
    } tasks[] = {
        {1, "Survey", 3, 7, 800, 37800, 0.5, 38000, 1},
        {2, "Design", 5, 14, 1000, 1234.5, 1.5, 1300, 0.5},
        {3, "Build", 10, 21, 1500, 900, 0.25, 950, 0},
        {kNegativeTaskId, "Fit out", 11, 18, 2500, 12000, 2, 12500, 0.25},
        {5, "Commission", 12, 19, 40, 37800, 1.5, 37000, 1},
        {6, "Hand over", 17, 24, 1200, 500.25, 0.75, 600, 0.5},
    };
    lxw_row_t row = 1;
    for (const auto &t : tasks) {
        // A date cell is a plain day count that looks like a date only through its number format,
        // hence the date format passed with these values below.
        const double start = DaySerial::fromDate(QDate(2031, 3, t.startDay));
        const double finish = DaySerial::fromDate(QDate(2031, 3, t.finishDay));
        worksheet_write_number(sheet, row, 0, t.id, nullptr);
        worksheet_write_string(sheet, row, 1, t.name, nullptr);
        worksheet_write_number(sheet, row, 2, t.id, nullptr);
        worksheet_write_string(sheet, row, 3, "Civil", nullptr);
        worksheet_write_string(sheet, row, 4, "Site", nullptr);
        // The start columns: baseline, baseline early, baseline late, then the three current ones.
        // Each matching finish is one column to the right. Baseline and current dates are
        // therefore equal in this sheet.
        for (const int c : {5, 7, 9, 13, 15, 17})
            worksheet_write_number(sheet, row, static_cast<lxw_col_t>(c), start, date);
        for (const int c : {6, 8, 10, 14, 16, 18})
            worksheet_write_number(sheet, row, static_cast<lxw_col_t>(c), finish, date);
        worksheet_write_number(sheet, row, 11, t.baselineManHours, whole);
        worksheet_write_number(sheet, row, 12, t.baselineCost, money);
        worksheet_write_number(sheet, row, 19, t.manHours, decimals);
        worksheet_write_number(sheet, row, 20, t.cost, money);
        worksheet_write_number(sheet, row, 21, t.pctComplete, percent);
        ++row;
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// Patches the parts of the package as text and leaves the template file itself untouched. It also
// succeeds when a pattern is not found; the sizes then stay as they were.
bool writeFractionalFontTemplate(const QString &templatePath, const QString &path)
{
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    Result<ZipPackage> package = ZipPackage::read(source.readAll());
    if (!package)
        return false;
    // A reference into package, so the parts set through it are the ones that zip.write() packs.
    ZipPackage &zip = package.value();
    QByteArray styles = zip.part(QStringLiteral("xl/styles.xml"));
    // The closing quotes make these exact matches: sizes 9 and 11 change and others, such as 10,
    // do not. The first result, 9.5, cannot match the second pattern.
    styles.replace("<sz val=\"9\"/>", "<sz val=\"9.5\"/>").replace("<sz val=\"11\"/>", "<sz val=\"10.5\"/>");
    zip.setPart(QStringLiteral("xl/styles.xml"), styles);
    for (const QString &name : zip.partNames()) {
        // The prefix selects sheet1.xml and its siblings but passes over their relationship parts,
        // whose path goes on with "_rels/".
        if (!name.startsWith(QLatin1String("xl/worksheets/sheet")))
            continue;
        QByteArray sheet = zip.part(name);
        sheet.replace("defaultRowHeight=\"15\"", "defaultRowHeight=\"12.75\"");
        zip.setPart(name, sheet);
    }
    const Result<QByteArray> bytes = zip.write();
    QFile file(path);
    // The package result is tested first, so a failed packing neither opens the output file nor
    // reaches the dereference of bytes.
    return bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size();
}

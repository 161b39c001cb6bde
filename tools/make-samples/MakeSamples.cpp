// Writes the sample schedule twice, as an Excel task sheet and as Microsoft
// Project XML: a water treatment plant upgrade of about three hundred tasks
// over two years, with baseline, early and late dates, work, cost and the
// progress reached at the cut-off date.  The schedule comes from a seeded
// generator, so that every run writes the same files.
//
//   make-samples OUTPUT_FOLDER

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds a list of tasks in outline order (phase, area, activity) and writes it as a workbook and
// as Project XML. buildSchedule fills in the activities but leaves the summary tasks without dates
// or totals; rollUp has to run next, because the XML prints the summaries while the workbook
// leaves them out. Dates travel as serial day numbers and become calendar text only for the XML.
// All chance comes from one seeded Random, so the number and order of its draws fix the whole
// schedule.
constexpr std::uint32_t Seed = 2047;
const char *const ExcelName = "Sample_Schedule.xlsx";
const char *const ProjectName = "Sample_Schedule.xml";
const char *const TaskWorksheet = "Task_Table1";
const char *const ProjectTitle = "Northbank Water Treatment Plant Upgrade";

// Days are counted as serial days since 1899-12-30, as workbooks count them.
using Day = int;

// A calendar date with the month from 1 to 12 and the day from 1.
struct Civil {
    int year, month, day;
};

// Howard Hinnant's civil-from-days, shifted to the workbook epoch.
Civil civilFromSerial(Day serial)
{
    // The count is moved to begin on 1 March, so that a leap day falls at the end of its year and
    // one formula serves for the month lengths. Eras of 146097 days are 400 years each. For serial
    // 45719, z is 739618, era 5, doe 9133, yoe 25 and doy 2, which gives 3 March 2025.
    int z = serial - 25569 + 719468; // 25569: 1970-01-01
    // Integer division truncates towards zero, so a negative count is lowered first to land in the
    // era below; doe then stays within 0 to 146096.
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int y = static_cast<int>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0 to 11. January and February come out as 10 and 11 and
    // belong to the next calendar year, hence the 1 added to the year below.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), static_cast<int>(m), static_cast<int>(d)};
}

// The inverse of civilFromSerial, with January and February again counted in the year before. For
// 27 February 2026, y becomes 2025, doy 363 and doe 9494, which gives serial 46080. The date is
// not validated, so the caller has to pass a real one.
Day serialFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int>(doe) - 719468 + 25569;
}

bool isWorkingDay(Day serial)
{
    // The second remainder keeps the weekday within 0 to 6 for negative serials too. Serial 45719
    // leaves 2, a Monday. Public holidays are not considered.
    const int weekday = ((serial % 7) + 7) % 7; // serial 0 (1899-12-30) was a Saturday
    return weekday >= 2;                         // 0 Saturday, 1 Sunday
}

// The working day that lies `days` working days after `from` (a working
// day); a negative count goes back.
Day addWorkingDays(Day from, int days)
{
    // Only the working days stepped onto are counted: one day after a Friday is Monday, and one
    // day back from a Monday is Friday. A count of 0 returns the given day as it is, which is why
    // it has to be a working day already.
    Day day = from;
    const int step = days < 0 ? -1 : 1;
    for (int left = days < 0 ? -days : days; left > 0;) {
        day += step;
        if (isWorkingDay(day))
            --left;
    }
    return day;
}

// Returns the day itself when it is a working day, otherwise the Monday after it.
Day nextWorkingDay(Day day)
{
    while (!isWorkingDay(day))
        ++day;
    return day;
}

// Friday to the following Monday counts as 2. The result is 0 when last lies before first, so a
// caller that divides by it needs a range holding at least one working day.
int workingDaysBetween(Day first, Day last) // both included
{
    int count = 0;
    for (Day day = first; day <= last; ++day)
        count += isWorkingDay(day) ? 1 : 0;
    return count;
}

// The time is ready-made text such as 08:00:00 and goes after the T as it is, without a time zone:
// 2025-03-03T08:00:00.
std::string isoDate(Day serial, const char *time)
{
    const Civil c = civilFromSerial(serial);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%s", c.year, c.month, c.day, time);
    return text;
}

// Uniform integers from the raw generator output, so that the samples do not
// depend on the standard library's distributions.
class Random {
public:
    // The C++ standard fixes the sequence mt19937 gives for a seed, so the draws agree between
    // compilers.
    explicit Random(std::uint32_t seed) : m_engine(seed) {}
    // Both ends can come up, and high must not be below low. A test such as between(0, 3) == 0
    // holds about one time in four. Each call uses up one engine value, so adding, removing or
    // moving a call shifts the draws that follow it.
    int between(int low, int high) { return low + static_cast<int>(m_engine() % static_cast<std::uint32_t>(high - low + 1)); }

private:
    std::mt19937 m_engine;
};

// Both days belong to the span, so a one-day task has start equal to finish. Zero stands until the
// dates are filled in.
struct Dates {
    Day start = 0, finish = 0;
};

// One row of the schedule. The baseline pair is the plan, current the plan as it has slipped; each
// has late dates that lie the same total float after it. Summary tasks leave discipline and area
// empty, and a predecessorUid of 0 means no predecessor, which works because task ids start at 1.
struct Task {
    int id = 0, uid = 0, outlineLevel = 0;
    bool summary = false, milestone = false;
    std::string name, wbs, discipline, area;
    Dates baseline, baselineLate, current, late;
    double baselineWork = 0, work = 0;           // hours
    double baselineCost = 0, cost = 0;           // currency units
    int percentComplete = 0;
    int predecessorUid = 0;
};

// A template: buildSchedule repeats its activities once for each area, in the order given here.
struct Phase {
    const char *name;
    const char *discipline;
    int offsetDays; // working days after the project start
    double ratePerHour;
    std::vector<const char *> activities;
};

// Position matters: it gives the first WBS number, and the last activity of the last phase becomes
// a milestone. Together the phases hold 50 activities, which over six areas makes 300 tasks below
// the summaries. A change to the list also shifts the random draws of the phases after it.
const std::vector<Phase> &phases()
{
    static const std::vector<Phase> list = {
        {"Engineering", "Engineering", 0, 135.0,
         {"Basis of design review", "Process calculations", "General arrangement drawings", "Hydraulic profile check",
          "Detailed design", "Design review workshop", "Issued for construction drawings"}},
        {"Procurement", "Procurement", 45, 95.0,
         {"Prepare tender package", "Tender period", "Tender evaluation", "Award contract", "Vendor drawings review",
          "Factory acceptance test", "Delivery to site"}},
        {"Site Preparation", "Civil", 95, 82.0,
         {"Site survey and set out", "Temporary works", "Demolition of existing structures", "Bulk excavation",
          "Dewatering"}},
        {"Civil Works", "Civil", 120, 88.0,
         {"Blinding and base slab reinforcement", "Pour base slab", "Wall formwork and reinforcement", "Pour walls",
          "Suspended slab", "Water tightness test", "Backfill and compaction"}},
        {"Structural and Architectural", "Structural", 175, 90.0,
         {"Steel frame erection", "Roof cladding", "Wall cladding", "Access platforms and stairs", "Doors and windows",
          "Internal finishes"}},
        {"Mechanical", "Mechanical", 230, 105.0,
         {"Install pumps", "Install pipework", "Install valves and actuators", "Install process equipment",
          "Pressure test pipework", "Insulation and painting"}},
        {"Electrical and Instrumentation", "Electrical", 260, 110.0,
         {"Install cable ladder", "Pull and terminate cables", "Install switchboards", "Install instruments",
          "Loop checks", "Control system configuration"}},
        {"Commissioning", "Commissioning", 330, 125.0,
         {"Dry commissioning", "Wet commissioning", "Process proving", "Performance test", "Operator training",
          "Practical completion"}},
    };
    return list;
}

// The position gives the second WBS number and also scales how far the area's start lies behind
// the phase's own.
const std::vector<const char *> &areas()
{
    static const std::vector<const char *> list = {"Inlet Works", "Clarifiers", "Filter Building", "Chemical Dosing",
                                                   "Treated Water Pump Station", "Sludge Thickening"};
    return list;
}

// The schedule: the project summary task (UID 0) is not in the list.
std::vector<Task> buildSchedule(Day projectStart, Day cutOff)
{
    // A fresh generator for each call, so the same two dates give the same schedule.
    Random random(Seed);
    std::vector<Task> tasks;
    // Ids run through summaries and activities alike, in outline order, so an id is also the
    // task's place in the list, counted from 1.
    int nextId = 1;
    for (std::size_t p = 0; p < phases().size(); ++p) {
        const Phase &phase = phases()[p];
        Task phaseTask;
        phaseTask.id = nextId++;
        phaseTask.outlineLevel = 1;
        phaseTask.summary = true;
        phaseTask.name = phase.name;
        // WBS codes are built from positions counted from 1: 3.2.5 is the fifth activity in the
        // second area of the third phase.
        phaseTask.wbs = std::to_string(p + 1);
        tasks.push_back(phaseTask);
        for (std::size_t a = 0; a < areas().size(); ++a) {
            Task areaTask;
            areaTask.id = nextId++;
            areaTask.outlineLevel = 2;
            areaTask.summary = true;
            areaTask.name = std::string(phase.name) + " - " + areas()[a];
            areaTask.wbs = phaseTask.wbs + "." + std::to_string(a + 1);
            tasks.push_back(areaTask);

            // Areas follow each other by a few weeks; each area's activities
            // run one after the other, some overlapping their predecessor.
            Day start = addWorkingDays(nextWorkingDay(projectStart),
                                       phase.offsetDays + static_cast<int>(a) * random.between(8, 14));
            Day currentFollows = start; // where the current plan lets the next activity start
            // Reset for each area, so that the links form one chain per area and do not cross from
            // one area to another.
            int previousUid = 0;
            for (std::size_t s = 0; s < phase.activities.size(); ++s) {
                Task task;
                task.id = nextId++;
                task.outlineLevel = 3;
                task.name = std::string(phase.activities[s]) + " - " + areas()[a];
                task.wbs = areaTask.wbs + "." + std::to_string(s + 1);
                task.discipline = phase.discipline;
                task.area = areas()[a];
                // True for the closing activity of the last phase, once in each area. A milestone
                // lasts one day and has no work.
                task.milestone = s + 1 == phase.activities.size() && p + 1 == phases().size();
                const int duration = task.milestone ? 1 : random.between(4, 28);
                // The first day counts towards the duration, hence the minus 1: five days from a
                // Monday end on Friday.
                task.baseline = {start, addWorkingDays(start, duration - 1)};
                // About one activity in four gets no float and so counts as critical; the others
                // get 3 to 25 working days.
                const int totalFloat = random.between(0, 3) == 0 ? 0 : random.between(3, 25);
                task.baselineLate = {addWorkingDays(task.baseline.start, totalFloat),
                                     addWorkingDays(task.baseline.finish, totalFloat)};
                const int crew = random.between(2, 8);
                // Eight hours a day for each of the crew: 10 days with 3 people are 240 hours,
                // which at a rate of 88 cost 21,120.
                task.baselineWork = task.milestone ? 0.0 : duration * 8.0 * crew;
                // About one activity in five carries materials, from 5,000 to 100,000 in steps of
                // 250. The same sum goes into the baseline and the current cost, so the two differ
                // only through the hours.
                const double materials = random.between(0, 4) == 0 ? random.between(20, 400) * 250.0 : 0.0;
                task.baselineCost = task.baselineWork * phase.ratePerHour + materials;

                // The current plan: an activity follows its predecessor's
                // current dates, now and then a few days late, so slippage
                // grows along the chain; its work changes by up to a fifth.
                const int delay = random.between(0, 4) == 0 ? random.between(1, 6) : 0;
                const int growthPercent = random.between(-8, 20);
                // The change is cut to whole days towards zero: 25 days at -8 percent become 23,
                // while 4 days at 20 percent stay 4. A milestone keeps its single day.
                const int currentDuration = std::max(1, duration + (task.milestone ? 0 : duration * growthPercent / 100));
                // The current start is never earlier than the baseline start, even when the
                // activities before it ran short.
                const Day currentStart = addWorkingDays(std::max(currentFollows, start), delay);
                task.current = {currentStart, addWorkingDays(currentStart, currentDuration - 1)};
                // The float is the baseline's, so a slipped activity keeps its room and a critical
                // one stays critical.
                task.late = {addWorkingDays(task.current.start, totalFloat),
                             addWorkingDays(task.current.finish, totalFloat)};
                task.work = task.milestone ? 0.0 : currentDuration * 8.0 * crew;
                task.cost = task.work * phase.ratePerHour + materials;
                // Progress is the share of working days up to and including the cut-off: on day 8
                // of 20 it is 40. The cap of 95 keeps a nearly finished activity apart from a
                // finished one, as on day 32 of 33, where 96 becomes 95. The divisor is at least
                // 1, because the current start is a working day. Activities after the cut-off stay
                // at 0.
                if (task.current.finish <= cutOff)
                    task.percentComplete = 100;
                else if (task.current.start <= cutOff)
                    task.percentComplete = std::min(
                        95, 100 * workingDaysBetween(task.current.start, cutOff) / workingDaysBetween(task.current.start, task.current.finish));
                // Ids can stand in for UIDs here because the loop at the end of this function
                // makes the two equal.
                task.predecessorUid = previousUid;
                previousUid = task.id;
                tasks.push_back(task);

                // The next activity starts after this one or part way through it.
                const int overlap = random.between(0, 2) == 0 ? duration / 3 : 0;
                // Without overlap this is the next working day after the finish. A 9-day activity
                // that overlaps gives 1 - 3 = -2, so the next one starts two working days before
                // this one ends. At most a third of the duration is taken off, so the chain still
                // moves forward.
                start = addWorkingDays(task.baseline.finish, 1 - overlap);
                // The baseline's overlap is used here too. Taking the later of the two dates stops
                // a shortened activity from pulling its successor ahead of the baseline.
                currentFollows = std::max(addWorkingDays(task.current.finish, 1 - overlap), start);
            }
        }
    }
    for (Task &task : tasks)
        task.uid = task.id;
    return tasks;
}

// Summary tasks take their dates, work and cost from the tasks below them.
void rollUp(std::vector<Task> &tasks)
{
    // The walk goes backwards because a summary stands before its children: the areas are complete
    // by the time their phase adds them up.
    for (std::size_t i = tasks.size(); i-- > 0;) {
        Task &summary = tasks[i];
        if (!summary.summary)
            continue;
        bool first = true;
        double doneWork = 0;
        // The totals start from zero, which lets the function run again on a list that is already
        // rolled up without doubling anything.
        summary.baselineWork = summary.work = summary.baselineCost = summary.cost = 0;
        // The block of a summary ends at the first task that is not deeper than it.
        for (std::size_t j = i + 1; j < tasks.size() && tasks[j].outlineLevel > summary.outlineLevel; ++j) {
            const Task &child = tasks[j];
            // Only direct children count. Adding the deeper ones as well would count their work
            // and cost twice, since the areas already contain them.
            if (child.outlineLevel != summary.outlineLevel + 1)
                continue;
            // The first child replaces the zero dates; taking the minimum with serial 0 would
            // leave the start at the epoch. The lambda is made anew for each child and so captures
            // the present value of first.
            auto widen = [first](Dates &into, const Dates &from) {
                into.start = first ? from.start : std::min(into.start, from.start);
                into.finish = first ? from.finish : std::max(into.finish, from.finish);
            };
            widen(summary.baseline, child.baseline);
            widen(summary.baselineLate, child.baselineLate);
            widen(summary.current, child.current);
            widen(summary.late, child.late);
            first = false;
            summary.baselineWork += child.baselineWork;
            summary.work += child.work;
            summary.baselineCost += child.baselineCost;
            summary.cost += child.cost;
            // Progress is weighted by hours: 100 hours at 50 percent and 300 hours at 100 percent
            // give 350 done out of 400, which is cut to 87 percent.
            doneWork += child.work * child.percentComplete / 100.0;
        }
        // A summary without work would divide by zero and is given 0 percent.
        summary.percentComplete = summary.work > 0 ? static_cast<int>(doneWork * 100.0 / summary.work) : 0;
    }
}

// Its outline level and UID stay at 0, so it lies above the phases and does not collide with a
// task id.
Task projectSummary(const std::vector<Task> &tasks)
{
    Task project;
    project.summary = true;
    project.name = ProjectTitle;
    project.wbs = "0";
    // The work is done on a copy with the project task in front, where rollUp expects a summary;
    // the caller's list is not changed.
    std::vector<Task> withProject{project};
    withProject.insert(withProject.end(), tasks.begin(), tasks.end());
    // Rolling up again leaves the phases as they were and fills the project task.
    rollUp(withProject);
    return withProject.front();
}

// Writes one row for each activity. The headings and the column numbers below have to stay in
// step: a column put in the middle moves the numbers after it, the widths and the filter range.
bool writeExcel(const std::string &path, const std::vector<Task> &tasks)
{
    lxw_workbook *workbook = workbook_new(path.c_str());
    if (!workbook)
        return false;
    lxw_doc_properties properties{};
    properties.title = const_cast<char *>(ProjectTitle);
    properties.created = 1767225600; // fixed, so that the file does not change from run to run
    workbook_set_properties(workbook, &properties);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, TaskWorksheet);
    lxw_format *head = workbook_add_format(workbook);
    format_set_bold(head);
    format_set_text_wrap(head);
    format_set_pattern(head, LXW_PATTERN_SOLID);
    format_set_bg_color(head, 0xDDEBF7);
    format_set_border(head, LXW_BORDER_THIN);
    // The dates show the same month names in every spreadsheet program and
    // language: the format's language is fixed to English (United States),
    // locale id 409, as the template's dates are.
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "[$-409]dd-mmm-yyyy");
    lxw_format *hours = workbook_add_format(workbook);
    format_set_num_format(hours, "#,##0");
    lxw_format *money = workbook_add_format(workbook);
    format_set_num_format(money, "#,##0.00");

    const char *const headings[] = {"Task ID", "Task Name", "WBS", "Discipline", "Area", "Baseline Start",
                                    "Baseline Finish", "Baseline Early Start", "Baseline Early Finish",
                                    "Baseline Late Start", "Baseline Late Finish", "Baseline Man Hours",
                                    "Baseline Cost", "Start", "Finish", "Early Start", "Early Finish", "Late Start",
                                    "Late Finish", "Man Hours", "Cost", "% Complete"};
    for (lxw_col_t c = 0; c < sizeof headings / sizeof *headings; ++c)
        worksheet_write_string(sheet, 0, c, headings[c], head);
    lxw_row_t row = 1;
    for (const Task &task : tasks) {
        // Summaries are skipped, so row is counted separately from the tasks and the rows have no
        // gaps.
        if (task.summary)
            continue;
        worksheet_write_number(sheet, row, 0, task.id, nullptr);
        worksheet_write_string(sheet, row, 1, task.name.c_str(), nullptr);
        worksheet_write_string(sheet, row, 2, task.wbs.c_str(), nullptr);
        worksheet_write_string(sheet, row, 3, task.discipline.c_str(), nullptr);
        worksheet_write_string(sheet, row, 4, task.area.c_str(), nullptr);
        // The early dates repeat the baseline start and finish. The order follows the headings
        // from column 5 on.
        const Day dates[] = {task.baseline.start, task.baseline.finish, task.baseline.start, task.baseline.finish,
                             task.baselineLate.start, task.baselineLate.finish};
        for (lxw_col_t c = 0; c < 6; ++c)
            worksheet_write_number(sheet, row, 5 + c, dates[c], date);
        worksheet_write_number(sheet, row, 11, task.baselineWork, hours);
        worksheet_write_number(sheet, row, 12, task.baselineCost, money);
        // Laid out like the baseline block, for columns 13 to 18, with the early dates again equal
        // to start and finish.
        const Day current[] = {task.current.start, task.current.finish, task.current.start, task.current.finish,
                               task.late.start, task.late.finish};
        for (lxw_col_t c = 0; c < 6; ++c)
            worksheet_write_number(sheet, row, 13 + c, current[c], date);
        worksheet_write_number(sheet, row, 19, task.work, hours);
        worksheet_write_number(sheet, row, 20, task.cost, money);
        worksheet_write_number(sheet, row, 21, task.percentComplete, nullptr);
        ++row;
    }
    worksheet_set_column(sheet, 0, 0, 8, nullptr);
    worksheet_set_column(sheet, 1, 1, 52, nullptr);
    worksheet_set_column(sheet, 2, 4, 16, nullptr);
    worksheet_set_column(sheet, 5, 21, 13, nullptr);
    worksheet_set_row(sheet, 0, 30, nullptr);
    // Keeps the heading row and the first two columns, id and name, in view.
    worksheet_freeze_panes(sheet, 1, 2);
    // row is one past the last row written by now, hence the minus 1.
    worksheet_autofilter(sheet, 0, 0, row - 1, 21);
    // libxlsxwriter writes the file on closing, so a folder that is absent or not writable shows
    // up here and not in workbook_new.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// Each character is replaced on its own, so the ampersand of an entity just written is not escaped
// again. "A & B" becomes "A &amp; B".
std::string xmlEscaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Rounds to whole minutes by adding a half and cutting, which is right for amounts of zero or
// more: 12.5 hours are 750 minutes, giving PT12H30M0S.
std::string hoursDuration(double hours)
{
    const long minutes = static_cast<long>(hours * 60.0 + 0.5);
    return "PT" + std::to_string(minutes / 60) + "H" + std::to_string(minutes % 60) + "M0S";
}

// Costs go into the XML as whole hundredths of the currency unit: 1234.5 becomes 123450. Like
// hoursDuration, the rounding expects no negative amounts.
std::string hundredths(double amount)
{
    return std::to_string(static_cast<long long>(amount * 100.0 + 0.5));
}

// Text1 and Text2 carry the discipline and the area.
constexpr long Text1FieldId = 188743731;
// The ids tie a task's values to the field definitions in the project header, so both places have
// to use the same constant.
constexpr long Text2FieldId = 188743734;

// Writes one Task element, used for the project task, the summaries and the activities alike.
// Summaries need their rolled-up dates by now, since durations are counted from the dates.
void writeTaskXml(std::ofstream &out, const Task &task, Day cutOff)
{
    const int days = workingDaysBetween(task.current.start, task.current.finish);
    const int baselineDays = workingDaysBetween(task.baseline.start, task.baseline.finish);
    out << "\t\t<Task>\n";
    out << "\t\t\t<UID>" << task.uid << "</UID>\n\t\t\t<ID>" << task.id << "</ID>\n";
    out << "\t\t\t<Name>" << xmlEscaped(task.name) << "</Name>\n";
    out << "\t\t\t<Active>1</Active>\n\t\t\t<Manual>0</Manual>\n\t\t\t<Type>" << (task.summary ? 1 : 0)
        << "</Type>\n\t\t\t<IsNull>0</IsNull>\n";
    out << "\t\t\t<WBS>" << task.wbs << "</WBS>\n\t\t\t<OutlineNumber>" << task.wbs << "</OutlineNumber>\n";
    out << "\t\t\t<OutlineLevel>" << task.outlineLevel << "</OutlineLevel>\n\t\t\t<Priority>500</Priority>\n";
    out << "\t\t\t<Start>" << isoDate(task.current.start, "08:00:00") << "</Start>\n";
    out << "\t\t\t<Finish>" << isoDate(task.current.finish, "17:00:00") << "</Finish>\n";
    // Durations are written as working hours, 8 to a day: ten working days become PT80H0M0S.
    out << "\t\t\t<Duration>" << hoursDuration(days * 8.0) << "</Duration>\n\t\t\t<DurationFormat>7</DurationFormat>\n";
    out << "\t\t\t<Work>" << hoursDuration(task.work) << "</Work>\n";
    out << "\t\t\t<Milestone>" << (task.milestone ? 1 : 0) << "</Milestone>\n";
    out << "\t\t\t<Summary>" << (task.summary ? 1 : 0) << "</Summary>\n";
    // Late and current start are equal when there is no float. For a summary the earliest starts
    // among its children are compared.
    out << "\t\t\t<Critical>" << (task.late.start == task.current.start ? 1 : 0) << "</Critical>\n";
    out << "\t\t\t<EarlyStart>" << isoDate(task.current.start, "08:00:00") << "</EarlyStart>\n";
    out << "\t\t\t<EarlyFinish>" << isoDate(task.current.finish, "17:00:00") << "</EarlyFinish>\n";
    out << "\t\t\t<LateStart>" << isoDate(task.late.start, "08:00:00") << "</LateStart>\n";
    out << "\t\t\t<LateFinish>" << isoDate(task.late.finish, "17:00:00") << "</LateFinish>\n";
    out << "\t\t\t<PercentComplete>" << task.percentComplete << "</PercentComplete>\n";
    out << "\t\t\t<PercentWorkComplete>" << task.percentComplete << "</PercentWorkComplete>\n";
    out << "\t\t\t<Cost>" << hundredths(task.cost) << "</Cost>\n";
    // Actual dates depend on progress: a start once there is any, a finish only at 100 percent.
    if (task.percentComplete > 0)
        out << "\t\t\t<ActualStart>" << isoDate(task.current.start, "08:00:00") << "</ActualStart>\n";
    if (task.percentComplete == 100)
        out << "\t\t\t<ActualFinish>" << isoDate(task.current.finish, "17:00:00") << "</ActualFinish>\n";
    out << "\t\t\t<ActualWork>" << hoursDuration(task.work * task.percentComplete / 100.0) << "</ActualWork>\n";
    out << "\t\t\t<RemainingWork>" << hoursDuration(task.work * (100 - task.percentComplete) / 100.0)
        << "</RemainingWork>\n";
    // Work on a half-finished activity has reached the cut-off date. Summaries get no such point
    // of their own.
    if (task.percentComplete > 0 && task.percentComplete < 100 && !task.summary)
        out << "\t\t\t<Stop>" << isoDate(cutOff, "17:00:00") << "</Stop>\n";
    out << "\t\t\t<ConstraintType>0</ConstraintType>\n\t\t\t<CalendarUID>-1</CalendarUID>\n";
    // The first activity of each area and the summaries have 0 here and get no link.
    if (task.predecessorUid != 0)
        out << "\t\t\t<PredecessorLink>\n\t\t\t\t<PredecessorUID>" << task.predecessorUid
            << "</PredecessorUID>\n\t\t\t\t<Type>1</Type>\n\t\t\t\t<CrossProject>0</CrossProject>\n"
               "\t\t\t\t<LinkLag>0</LinkLag>\n\t\t\t\t<LagFormat>7</LagFormat>\n\t\t\t</PredecessorLink>\n";
    if (!task.discipline.empty())
        out << "\t\t\t<ExtendedAttribute>\n\t\t\t\t<FieldID>" << Text1FieldId << "</FieldID>\n\t\t\t\t<Value>"
            << xmlEscaped(task.discipline) << "</Value>\n\t\t\t</ExtendedAttribute>\n";
    if (!task.area.empty())
        out << "\t\t\t<ExtendedAttribute>\n\t\t\t\t<FieldID>" << Text2FieldId << "</FieldID>\n\t\t\t\t<Value>"
            << xmlEscaped(task.area) << "</Value>\n\t\t\t</ExtendedAttribute>\n";
    // Baseline 0 is the baseline, 1 the baseline's early dates and 2 its late dates.
    const Dates baselines[3] = {task.baseline, task.baseline, task.baselineLate};
    for (int number = 0; number < 3; ++number) {
        out << "\t\t\t<Baseline>\n\t\t\t\t<Number>" << number << "</Number>\n";
        out << "\t\t\t\t<Start>" << isoDate(baselines[number].start, "08:00:00") << "</Start>\n";
        out << "\t\t\t\t<Finish>" << isoDate(baselines[number].finish, "17:00:00") << "</Finish>\n";
        // One duration serves for the three baselines of an activity, because its late dates are
        // the baseline dates moved by the same number of working days.
        out << "\t\t\t\t<Duration>" << hoursDuration(baselineDays * 8.0) << "</Duration>\n";
        out << "\t\t\t\t<DurationFormat>7</DurationFormat>\n";
        out << "\t\t\t\t<Work>" << hoursDuration(task.baselineWork) << "</Work>\n";
        out << "\t\t\t\t<Cost>" << hundredths(task.baselineCost) << "</Cost>\n";
        out << "\t\t\t</Baseline>\n";
    }
    out << "\t\t</Task>\n";
}

bool writeProjectXml(const std::string &path, const std::vector<Task> &tasks, Day projectStart, Day cutOff)
{
    // Binary mode keeps the line ends as plain newlines on Windows too, so the file is the same on
    // each platform.
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    const Task project = projectSummary(tasks);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    out << "<Project xmlns=\"http://schemas.microsoft.com/project\">\n";
    out << "\t<SaveVersion>14</SaveVersion>\n\t<Name>" << ProjectName << "</Name>\n";
    out << "\t<Title>" << ProjectTitle << "</Title>\n\t<Company>Northbank Water Authority</Company>\n";
    // Thirty calendar days before the start, not working days. It is derived from the start and
    // not from the clock, so that it does not change between runs.
    out << "\t<CreationDate>" << isoDate(projectStart - 30, "08:00:00") << "</CreationDate>\n";
    out << "\t<ScheduleFromStart>1</ScheduleFromStart>\n";
    out << "\t<StartDate>" << isoDate(project.current.start, "08:00:00") << "</StartDate>\n";
    out << "\t<FinishDate>" << isoDate(project.current.finish, "17:00:00") << "</FinishDate>\n";
    out << "\t<CurrencyDigits>2</CurrencyDigits>\n\t<CurrencySymbol>$</CurrencySymbol>\n\t<CurrencyCode>USD</CurrencyCode>\n";
    out << "\t<CalendarUID>1</CalendarUID>\n\t<DefaultStartTime>08:00:00</DefaultStartTime>\n"
           "\t<DefaultFinishTime>17:00:00</DefaultFinishTime>\n\t<MinutesPerDay>480</MinutesPerDay>\n"
           "\t<MinutesPerWeek>2400</MinutesPerWeek>\n\t<DaysPerMonth>20</DaysPerMonth>\n"
           "\t<DurationFormat>7</DurationFormat>\n\t<WorkFormat>2</WorkFormat>\n";
    out << "\t<StatusDate>" << isoDate(cutOff, "17:00:00") << "</StatusDate>\n";
    out << "\t<CurrentDate>" << isoDate(cutOff, "08:00:00") << "</CurrentDate>\n";
    out << "\t<ExtendedAttributes>\n";
    out << "\t\t<ExtendedAttribute>\n\t\t\t<FieldID>" << Text1FieldId
        << "</FieldID>\n\t\t\t<FieldName>Text1</FieldName>\n\t\t\t<Alias>Discipline</Alias>\n\t\t</ExtendedAttribute>\n";
    out << "\t\t<ExtendedAttribute>\n\t\t\t<FieldID>" << Text2FieldId
        << "</FieldID>\n\t\t\t<FieldName>Text2</FieldName>\n\t\t\t<Alias>Area</Alias>\n\t\t</ExtendedAttribute>\n";
    out << "\t</ExtendedAttributes>\n";
    out << "\t<Calendars>\n\t\t<Calendar>\n\t\t\t<UID>1</UID>\n\t\t\t<Name>Standard</Name>\n"
           "\t\t\t<IsBaseCalendar>1</IsBaseCalendar>\n\t\t\t<BaseCalendarUID>-1</BaseCalendarUID>\n\t\t\t<WeekDays>\n";
    // Day types run from 1 for Sunday to 7 for Saturday, so 2 to 6 are Monday to Friday, as in
    // isWorkingDay. The two working times add up to the 8 hours a day that the work and durations
    // are reckoned with; all of these have to change together.
    for (int day = 1; day <= 7; ++day) {
        const bool working = day >= 2 && day <= 6;
        out << "\t\t\t\t<WeekDay>\n\t\t\t\t\t<DayType>" << day << "</DayType>\n\t\t\t\t\t<DayWorking>"
            << (working ? 1 : 0) << "</DayWorking>\n";
        if (working)
            out << "\t\t\t\t\t<WorkingTimes>\n"
                   "\t\t\t\t\t\t<WorkingTime>\n\t\t\t\t\t\t\t<FromTime>08:00:00</FromTime>\n\t\t\t\t\t\t\t<ToTime>12:00:00</ToTime>\n\t\t\t\t\t\t</WorkingTime>\n"
                   "\t\t\t\t\t\t<WorkingTime>\n\t\t\t\t\t\t\t<FromTime>13:00:00</FromTime>\n\t\t\t\t\t\t\t<ToTime>17:00:00</ToTime>\n\t\t\t\t\t\t</WorkingTime>\n"
                   "\t\t\t\t\t</WorkingTimes>\n";
        out << "\t\t\t\t</WeekDay>\n";
    }
    out << "\t\t\t</WeekDays>\n\t\t</Calendar>\n\t</Calendars>\n";
    out << "\t<Tasks>\n";
    // The project task goes first and the rest follow in list order, so that each summary comes
    // before the tasks below it.
    writeTaskXml(out, project, cutOff);
    for (const Task &task : tasks)
        writeTaskXml(out, task, cutOff);
    out << "\t</Tasks>\n\t<Resources/>\n\t<Assignments/>\n</Project>\n";
    // Write errors leave the stream in a failed state, so this one test after the flush covers the
    // output above as well.
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-samples OUTPUT_FOLDER\n");
        return 2;
    }
    // The folder is not created here; when it does not exist, the first write fails and main
    // returns 1.
    const std::string folder = std::string(argv[1]) + "/";
    // A Monday, serial 45719; the cut-off below is a Friday, serial 46080. Both are fixed, because
    // dates taken from today would change the files with each run.
    const Day projectStart = serialFromCivil(2025, 3, 3);
    const Day cutOff = serialFromCivil(2026, 2, 27);
    std::vector<Task> tasks = buildSchedule(projectStart, cutOff);
    // Before this call the summaries still have serial 0 as their dates, and the XML would show
    // them in 1899.
    rollUp(tasks);
    if (!writeExcel(folder + ExcelName, tasks)) {
        std::fprintf(stderr, "Cannot write %s%s\n", folder.c_str(), ExcelName);
        return 1;
    }
    if (!writeProjectXml(folder + ProjectName, tasks, projectStart, cutOff)) {
        std::fprintf(stderr, "Cannot write %s%s\n", folder.c_str(), ProjectName);
        return 1;
    }
    return 0;
}

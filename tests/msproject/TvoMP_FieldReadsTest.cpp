/*
 * Checks the field scan and the task reads of the adapters before 2021, and that versions agree on
 * the same schedule. The TEST_P cases run once for each entry of scanCases, which holds what
 * differs by version, while versionOf supplies the installation that makes the adapter appear. A
 * scan first walks the project's tables, then collects field descriptions, then reads samples from
 * the first tasks, with one progress line for the tables and a second for the samples. The later
 * tests count how the typed read treats each field, compare saved schedules with the 2021 results,
 * and compare the one-pass read with reads of single fields.
 */
#include "base/Errors.h"
#include "msproject/MpTaskFieldData.h"
#include "msproject/versions/MpReadGroup.h"
#include "msproject/versions/TvoMP_Adapter.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/FaultInjection.h"
#include "platform/schedule/ScheduleTables.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <array>
#include <map>

namespace {

using ScheduleTables::TaskTable;

// What the task-field scan of each version does differently.
struct ScanCase {
    // Selects the installation through versionOf and gives the test instance its name.
    int year;
    // Matters when a project has exactly one table: the first progress line then reads "From Table
    // Only: 0 of 1..." if set, and has an empty name otherwise.
    bool namesSingleTableAtOnce;
    // Set where a scan without samples ends the table line with " Complete." twice; the test
    // expects that text exactly.
    bool completeTwiceWithoutSamples;
    // Fields count from 1 and the point comes before the read: with 26 as the first entry, 25
    // fields have been read when 10 per cent is shown.
    std::array<int, 9> progressFields; // the fields before which 10 .. 90 per cent are shown
};

// The points are listed because no single rule gives them. For 2000, with 260 fields, they lie 26
// apart, but for 2007 they run 80, 150, 230, with steps of 70 and 80.
const ScanCase scanCases[] = {
    {2000, false, false, {26, 52, 78, 104, 130, 156, 182, 208, 234}},
    {2002, false, false, {72, 144, 216, 288, 361, 433, 505, 577, 649}},
    {2003, false, true, {73, 147, 220, 293, 367, 440, 513, 586, 660}},
    {2007, false, false, {80, 150, 230, 310, 391, 471, 551, 631, 711}},
    {2010, true, false, {85, 170, 255, 340, 425, 509, 594, 679, 764}},
    {2013, false, false, {85, 170, 255, 340, 425, 509, 594, 679, 764}},
    {2016, false, false, {85, 170, 255, 340, 425, 509, 594, 679, 764}},
    {2019, true, false, {88, 175, 262, 349, 436, 523, 610, 697, 784}},
};

// GoogleTest finds this function by its argument type and uses it in failure messages; without it
// the parameter would be printed as raw bytes.
void PrintTo(const ScanCase &c, std::ostream *os)
{
    *os << c.year;
}

// Returns a reference into the shared list of cases. A year that is not listed throws, so a
// mistyped year fails the test instead of running it with some other version.
const VersionCase &versionOf(int year)
{
    for (const VersionCase &c : versionCases)
        if (c.year == year)
            return c;
    throw std::out_of_range("no such version");
}

// Ends in three separate dots, while valuesLine ends in the single ellipsis character; the
// comparisons are exact, so the two must not be unified. The name is inserted first, so it must
// not contain a marker such as %2 itself.
QString tableLine(const QString &name, int done, int count)
{
    return QStringLiteral("Extracting Task Fields From Table %1: %2 of %3...").arg(name).arg(done).arg(count);
}

QString valuesLine(int position, int count, int percent)
{
    // The percentage belongs to the task at this position, not to the whole scan: 1 of 2 at 20%
    // means a fifth of the first task's fields.
    return QStringLiteral("Extracting Task Fields Values: %1 of %2, %3%…").arg(position).arg(count).arg(percent);
}

// One schedule, its tasks given as the inner XML of each <Task> beside UID
// and ID; an empty text makes a blank row.
QByteArray scheduleXml(const QStringList &tasks)
{
    QByteArray xml = "<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>n</Name><Tasks>";
    // IDs start at 1 while the list starts at 0, so the text at index 0 becomes the task with ID
    // 1. A blank row keeps its ID and gets IsNull in place of a body.
    for (int i = 1; i <= tasks.size(); ++i) {
        const QString body = tasks[i - 1].isEmpty() ? QStringLiteral("<IsNull>1</IsNull>") : tasks[i - 1];
        xml += QStringLiteral("<Task><UID>%1</UID><ID>%1</ID>%2</Task>").arg(i).arg(body).toUtf8();
    }
    return xml + "</Tasks></Project>";
}

// Fixture for one version per instance: it installs that version and offers helpers to write
// schedules, scan them and find field rows.
class TvoMP_FieldReadsTest : public MpTest, public ::testing::WithParamInterface<ScanCase> {
protected:
    void SetUp() override
    {
        MpTest::SetUp();
        const VersionCase &c = versionOf(GetParam().year);
        // The version is not set directly: the adapter follows from what is installed, and the
        // next line makes sure that it is the one wanted before a test body runs.
        install(installation(true, programFileOf(c.major), true, QString::fromLatin1(c.clickToRun)));
        ASSERT_EQ(MP->Version(), c.version);
        MP->setFileLabel(QStringLiteral("Data Source File"));
    }
    QString writeSchedule(const QString &name, const QStringList &tasks)
    {
        const QString path = folder.filePath(name + QStringLiteral(".xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scheduleXml(tasks));
        return path;
    }
    // Puts the schedule's name into each task name, so a sample left over from another file is
    // recognised at once: "first task 5" can come from one file only.
    QString namedTasks(const QString &name, int count)
    {
        QStringList tasks;
        for (int i = 1; i <= count; ++i)
            tasks.append(QStringLiteral("<Name>%1 task %2</Name>").arg(name).arg(i));
        return writeSchedule(name, tasks);
    }
    // The application has to run before the project can be opened in it; close() undoes the two
    // steps in reverse order.
    void open(const QString &path)
    {
        MP->setFilePath(path);
        MP->OpenMP(false);
        MP->OpenProject(path, QString());
    }
    void close()
    {
        MP->CloseProject();
        MP->CloseMP();
    }
    // A fresh scan: what the progress window shows starts empty.
    void scan()
    {
        ui.progress.lines.clear();
        ui.progress.addedSteps.clear();
        // The tests compare the absolute position of the bar and the lines by index, so what an
        // earlier scan left behind would shift both.
        ui.progress.stepBarPosition = 0;
        MP->ExtractTaskFldList();
    }
    int fieldCount() const { return MpTaskFieldData::instance().versionFields(MP->Version()).fieldCount; }
    // The row differs between versions, so it is looked up and not written as a number.
    int idRow() const { return MpTaskFieldData::instance().versionFields(MP->Version()).idFieldRow; }
    // Goes from the name to the field ID and from there to the row in this version's table, the
    // same index that getMP_TaskFldValue and fieldList use. It needs no open project.
    int rowOf(const char *name) const { return MP->IndexOfTaskFldID(MP->TaskFldIDByName(QString::fromLatin1(name))); }
    const std::vector<QString> &values(int slot) { return ui.caches.valueLists.at(slot); }
    // Reads the field for all tasks but returns the text of the first; the other tasks can then be
    // examined through values() with the same slot.
    QString typed(const char *field, int slot = 1)
    {
        MP->ExtractTaskFldValues(QString::fromLatin1(field), slot, MP->TaskFldIDByName(QString::fromLatin1(field)));
        return values(slot).at(1);
    }
};

TEST_P(TvoMP_FieldReadsTest, ScanWithoutSamplesReadsTablesAndDescriptions)
{
    // With no samples asked for, the scan stops after the descriptions and the second progress
    // line is never added, so the whole list of lines can be compared below.
    setSampleCount(0);
    open(namedTasks(QStringLiteral("plain"), 2));
    scan();
    const int tables = static_cast<int>(ScheduleTables::defaultTaskTables().size());
    EXPECT_EQ(MP->MP_TableCount, tables);
    const QString complete = GetParam().completeTwiceWithoutSamples ? QStringLiteral(" Complete. Complete.")
                                                                    : QStringLiteral(" Complete.");
    // One line serves the entire walk and is rewritten for each table, so at the end it names the
    // last table with its number as both position and count.
    EXPECT_EQ(ui.progress.progressLines(), QStringList{tableLine(MP->getMP_Table(tables), tables, tables) + complete});
    // Every field of the version, with its description, and no sample.
    ASSERT_EQ(static_cast<int>(ui.caches.fieldList.size()), fieldCount() + 1);
    EXPECT_EQ(ui.caches.fieldList[static_cast<size_t>(idRow())].name, QStringLiteral("ID"));
    EXPECT_EQ(MP->getMP_TaskFldDesc(idRow()), QStringLiteral("ID"));
    EXPECT_EQ(ui.caches.fieldList[static_cast<size_t>(idRow())].description, QStringLiteral("ID"));
    // The list of samples is empty here, not a list of empty texts, so an index into it would be
    // out of range.
    EXPECT_TRUE(ui.caches.fieldList[static_cast<size_t>(idRow())].samples.empty());
    EXPECT_TRUE(MP->ErrorList.isEmpty());
    close();
}

// Covers projects with no table, with a single one, and with columns that match no field of the
// version; none of these may stop the scan.
TEST_P(TvoMP_FieldReadsTest, TableWalkOfOddTables)
{
    setSampleCount(1);
    const QString path = namedTasks(QStringLiteral("odd"), 1);

    // The tables a project lists are set once it is open, since opening
    // applies the default Entry table.
    // No task table: an empty name, 0 of 0; descriptions and samples still read.
    open(path);
    ScheduleTables::setTaskTables({});
    scan();
    EXPECT_EQ(MP->MP_TableCount, 0);
    // addedSteps keeps a line as it was first added and progressLines shows it as last rewritten,
    // so the start and the end of the same line can both be checked.
    EXPECT_EQ(ui.progress.addedSteps.value(0), tableLine(QString(), 0, 0));
    EXPECT_EQ(ui.progress.progressLines().value(0), tableLine(QString(), 0, 0) + QStringLiteral(" Complete."));
    // The sample phase does not depend on the tables: it still reads the one task and reaches 100
    // per cent.
    EXPECT_EQ(ui.progress.progressLines().value(1), valuesLine(1, 1, 100) + QStringLiteral(" Complete."));
    EXPECT_EQ(MP->getMP_TaskFldValue(rowOf("Name"), 1), QStringLiteral("odd task 1"));
    close();

    // One table: its first line names it at once only where the version does.
    ScheduleTables::resetTaskTables();
    // The default tables are put back before this call, since the empty list set above has no
    // Entry table for opening to apply.
    open(path);
    ScheduleTables::setTaskTables({{QStringLiteral("Only"), {QStringLiteral("ID"), QStringLiteral("Name")}}});
    scan();
    EXPECT_EQ(ui.progress.addedSteps.value(0), tableLine(GetParam().namesSingleTableAtOnce ? QStringLiteral("Only") : QString(), 0, 1));
    EXPECT_EQ(ui.progress.progressLines().value(0), tableLine(QStringLiteral("Only"), 1, 1) + QStringLiteral(" Complete."));
    close();

    // A table of the ID column only; a column of no task field; a column of
    // a field that only later versions have.
    ScheduleTables::resetTaskTables();
    open(path);
    ScheduleTables::setTaskTables({{QStringLiteral("Bare"), {QStringLiteral("ID")}},
                                   {QStringLiteral("Odd"), {QStringLiteral("ID"), QStringLiteral("No Such Field"),
                                                            QStringLiteral("Board Column ID"), QStringLiteral("Name")}}});
    scan();
    ASSERT_EQ(MP->MP_TableCount, 2);
    EXPECT_EQ(ui.progress.addedSteps.value(0), tableLine(QStringLiteral("Bare"), 0, 2));
    EXPECT_EQ(MP->getMP_Table_TaskFldCount(1), 1);
    EXPECT_EQ(MP->getMP_Table_TaskFldName(1, 1), QStringLiteral("ID"));
    EXPECT_EQ(MP->getMP_Table_LookUp(1, 1), idRow());
    ASSERT_EQ(MP->getMP_Table_TaskFldCount(2), 4);
    EXPECT_EQ(MP->getMP_Table_TaskFldName(2, 2), QStringLiteral("No Such Field"));
    // A column that matches no field keeps its title and gets lookup 0, the row that stands for no
    // field.
    EXPECT_EQ(MP->getMP_Table_LookUp(2, 2), 0);
    EXPECT_EQ(MP->getMP_Table_TaskFldName(2, 3), QStringLiteral("Board Column ID"));
    // Board Column ID exists from 2019 on. Earlier versions treat it like an unknown column and
    // give 0.
    EXPECT_EQ(MP->getMP_Table_LookUp(2, 3), GetParam().year >= 2019 ? rowOf("Board Column ID") : 0);
    // The column after the two odd ones is still resolved, so a failed lookup does not end the
    // walk of the table.
    EXPECT_EQ(MP->getMP_Table_LookUp(2, 4), rowOf("Name"));
    // Rules out that the comparison just above passed because both sides were 0.
    EXPECT_NE(rowOf("Name"), 0);
    close();
}

// Scans schedules of five, three and no tasks one after the other with the same adapter; each
// shorter one must clear what the longer one left in the samples.
TEST_P(TvoMP_FieldReadsTest, SamplesNeverShowAnotherSchedulesValues)
{
    setSampleCount(5);
    // Found before a file is open, and valid for all three, because rows belong to the version and
    // not to the project.
    const int name = rowOf("Name");
    open(namedTasks(QStringLiteral("first"), 5));
    scan();
    EXPECT_EQ(MP->getMP_TaskFldValue(name, 5), QStringLiteral("first task 5"));
    close();

    // A blank row among the first N, and fewer tasks than samples asked.
    open(writeSchedule(QStringLiteral("second"), {QStringLiteral("<Name>second 1</Name>"), QString(),
                                                  QStringLiteral("<Name>second 3</Name>")}));
    scan();
    // Five samples were asked for, but the total is limited to the three rows of the file, with
    // the blank one counted.
    EXPECT_EQ(ui.progress.addedSteps.value(1), valuesLine(0, 3, 0));
    EXPECT_EQ(ui.progress.progressLines().value(1), valuesLine(3, 3, 100) + QStringLiteral(" Complete."));
    // Ten steps for each task read, none for the blank row, one at 100 per cent.
    EXPECT_EQ(ui.progress.stepBarPosition, 2 * 10 + 1);
    // Goes on to 5 although the file has three rows, because samples 4 and 5 held "first task 4"
    // and "first task 5" from the scan before.
    for (int sample = 1; sample <= 5; ++sample) {
        SCOPED_TRACE(sample);
        const QString expected = sample == 1 ? QStringLiteral("second 1") : sample == 3 ? QStringLiteral("second 3") : QString();
        EXPECT_EQ(MP->getMP_TaskFldValue(name, sample), expected);
        EXPECT_EQ(ui.caches.fieldList[static_cast<size_t>(name)].samples[sample], expected);
        // The blank row shows no ID either, although its XML gives ID 2: a blank row is not read
        // at all, it is emptied.
        EXPECT_EQ(MP->getMP_TaskFldValue(idRow(), sample), sample == 2 || sample > 3 ? QString() : QString::number(sample));
    }
    close();

    // No tasks at all.
    open(writeSchedule(QStringLiteral("empty"), {}));
    scan();
    // Without tasks the line goes from 0 to 100 per cent with 0 of 0, and the old samples are
    // still cleared.
    EXPECT_EQ(ui.progress.addedSteps.value(1), valuesLine(0, 0, 0));
    EXPECT_EQ(ui.progress.progressLines().value(1), valuesLine(0, 0, 100) + QStringLiteral(" Complete."));
    EXPECT_EQ(MP->getMP_TaskFldValue(name, 1), QString());
    // Entry 1 exists even here, so the length of the list does not follow from the number of tasks
    // in the file.
    EXPECT_EQ(ui.caches.fieldList[static_cast<size_t>(name)].samples[1], QString());
    close();
}

// Pins down where in the field loop progress is shown, by counting the recorded GetField calls at
// each pass of the message loop.
TEST_P(TvoMP_FieldReadsTest, ProgressPointsOfTheSamples)
{
    setSampleCount(1);
    open(namedTasks(QStringLiteral("progress"), 1));
    // With no tables the walk has nothing to visit, which leaves the samples as the part being
    // measured.
    ScheduleTables::setTaskTables({});
    // Emptied and then started, so that the counts begin at zero for this scan and calls made
    // while opening are left out.
    CallJournal::clear();
    CallJournal::start();
    // At every message-loop pass of the sample phase: how many fields were read.
    std::vector<int> readsAtMessages;
    ui.onMessage = [&](int) {
        // The second progress line is added when the samples begin, so two lines mark that phase
        // and passes during the table walk are ignored.
        if (ui.progress.lines.size() == 2)
            readsAtMessages.push_back(static_cast<int>(CallJournal::linesStartingWith(QStringLiteral("call Task.GetField")).size()));
    };
    scan();
    ui.onMessage = nullptr;
    // The first pass comes before any field is read, at 0 per cent.
    std::vector<int> expected = {0};
    // One less than the field number, since that field has not been read yet. For 2000 the whole
    // list is 0, 25, 51 and so on to 233, then 260 twice.
    for (int field : GetParam().progressFields)
        expected.push_back(field - 1);
    expected.push_back(fieldCount()); // the 100 per cent point
    expected.push_back(fieldCount()); // the message loop after the scan
    EXPECT_EQ(readsAtMessages, expected);
    // Ten points for the single task, 0 to 90 per cent, and one for the final 100.
    EXPECT_EQ(ui.progress.stepBarPosition, 10 + 1);
    close();
}

// A failure during the table walk and a cancel during the samples. Both leave what was already
// read in the adapter, but the cancel adds no error lines.
TEST_P(TvoMP_FieldReadsTest, FailureInTheWalkAndCancelDuringTheSamples)
{
    const QString path = namedTasks(QStringLiteral("broken"), 2);
    open(path);
    ScheduleTables::setTaskTables({{QStringLiteral("First"), {QStringLiteral("ID"), QStringLiteral("Name")}},
                                   {QStringLiteral("Second"), {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Work")}}});
    // The first table has no column to move to; the second fails there.
    FaultInjection::failOn(QStringLiteral("Application.SelectCellRight"), AutomationError(AutomationCode::Fail, QStringLiteral("Broken")));
    EXPECT_THROW(scan(), AutomationError);
    // Four lines here, where a failed read of one field gives six: the scan has no single field to
    // name.
    EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("Unable to extract Task Fields from the Data Source File."), QString(),
                                          QStringLiteral("Data Source File: ") + path, QString()}));
    // The first table is complete and the second has its name already, so the failure takes
    // nothing back.
    EXPECT_EQ(MP->getMP_Table(1), QStringLiteral("First"));
    EXPECT_EQ(MP->getMP_Table_TaskFldName(1, 2), QStringLiteral("Name"));
    EXPECT_EQ(MP->getMP_Table(2), QStringLiteral("Second"));
    EXPECT_FALSE(ui.progress.Cancelled());
    FaultInjection::clear();
    close();

    // Cancel at the third progress point of the first task: nothing reaches the definition.
    setSampleCount(2);
    // The two tables set above are replaced by the defaults before the file is opened again.
    ScheduleTables::resetTaskTables();
    open(path);
    // Emptied so that the check at the end concerns this scan and not entries left by an earlier
    // one.
    ui.caches.fieldList.clear();
    int points = 0;
    ui.onMessage = [&](int) {
        // The && counts passes of the sample phase only. At the fourth the flag is set, and the
        // line stays as it was, at 1 of 2 and 20 per cent.
        if (ui.progress.lines.size() == 2 && ++points == 4)
            ui.progress.setCancelled(true);
    };
    EXPECT_THROW(scan(), TvoAbort);
    ui.onMessage = nullptr;
    EXPECT_TRUE(MP->ErrorList.isEmpty());
    EXPECT_FALSE(ui.progress.Cancelled());
    EXPECT_EQ(ui.progress.progressLines().value(1), valuesLine(1, 2, 20));
    // The adapter still shows the values read before the cancel, whereas the list handed to the
    // host, checked below, has no samples.
    EXPECT_EQ(MP->getMP_TaskFldValue(1, 1), QStringLiteral("0%"));
    for (const auto &field : ui.caches.fieldList)
        EXPECT_TRUE(field.samples.empty());
    close();
}

// The typed read: what every version gives for the same schedule, the same
// in the C locale and in one that writes a decimal comma (the run reads these
// texts back).
TEST_P(TvoMP_FieldReadsTest, TypedValuesConvertAlikeInEveryVersion)
{
    QStringList tasks;
    // The first task holds the conversions: hours with a fraction, a variance, and custom numbers
    // with few and with many digits. The second has an outline level that is not a number, and the
    // fourth row is blank.
    tasks << QStringLiteral("<Name>a</Name><OutlineLevel>1</OutlineLevel><Work>PT7H30M0S</Work><WorkVariance>450000</WorkVariance>"
                            "<ExtendedAttribute><FieldID>%1</FieldID><Value>2.5</Value></ExtendedAttribute>"
                            "<ExtendedAttribute><FieldID>%2</FieldID><Value>0.33333333333333333</Value></ExtendedAttribute>")
                 .arg(MP->TaskFldIDByName(QStringLiteral("Number1")))
                 .arg(MP->TaskFldIDByName(QStringLiteral("Number2")))
          << QStringLiteral("<Name>b</Name><OutlineLevel>two</OutlineLevel><Work>PT8H0M0S</Work>")
          << QStringLiteral("<Name>c</Name><OutlineLevel>2</OutlineLevel><Work>PT1H40M0S</Work>")
          << QString();
    // Brings the schedule to twelve rows, so the lists below have thirteen entries and the last ID
    // has two digits.
    for (int i = 5; i <= 12; ++i)
        tasks << QStringLiteral("<Name>t%1</Name>").arg(i);
    open(writeSchedule(QStringLiteral("typed"), tasks));

    // The locale changes while the project stays open, so the second pass would show any text
    // formed with the default locale: German would write 7,5.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        const QString point = QStringLiteral(".");
        typed("Work");
        // PT7H30M0S is 7 + 30/60 hours.
        EXPECT_EQ(values(1)[1], QStringLiteral("7") + point + QStringLiteral("5"));
        EXPECT_EQ(values(1)[2], QStringLiteral("8"));
        // PT1H40M0S is 1 + 40/60 hours, cut to 15 significant digits with the last one rounded up.
        EXPECT_EQ(values(1)[3], QStringLiteral("1") + point + QStringLiteral("66666666666667"));
        EXPECT_EQ(values(1)[4], QString()); // the blank row
        // The XML holds 450000, and the typed read gives a thousandth of it.
        EXPECT_EQ(typed("Work Variance"), QStringLiteral("450"));
        EXPECT_EQ(typed("Number1"), QStringLiteral("2") + point + QStringLiteral("5"));
        // The leading zero is not a significant digit, so 15 threes follow the point although the
        // XML has more.
        EXPECT_EQ(typed("Number2"), QStringLiteral("0") + point + QStringLiteral("333333333333333"));
        typed("ID");
        EXPECT_EQ(values(1)[12], QStringLiteral("12"));
        // Read by its 16-bit property from 2003 on, as display text before.
        EXPECT_EQ(typedReadGroup(MP->Version(), MP->TaskFldIDByName(QStringLiteral("Outline Level"))),
                  GetParam().year >= 2003 ? MpReadGroup::Int16 : MpReadGroup::DisplayText);
        typed("Outline Level");
        EXPECT_EQ(values(1)[1], QStringLiteral("1"));
        EXPECT_EQ(values(1)[2], QStringLiteral("two")); // no number: the text the schedule holds, no value made of it
        EXPECT_EQ(values(1)[3], QStringLiteral("2"));
    }
    // Set back for the rest of the process; the reads below and later tests run with the US locale
    // again.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // An ID the version does not know gives the empty text for every task.
    MP->ExtractTaskFldValues(QStringLiteral("Unknown"), 2, 0);
    // Twelve empty texts and entry 0: an unknown field still gives a list of full length.
    EXPECT_EQ(values(2), std::vector<QString>(13));
    MP->ExtractTaskFldValues(QStringLiteral("n=114"), 2, 188743680 + 114);
    EXPECT_EQ(values(2), std::vector<QString>(13));

    // A value that cannot be converted fails the read with six lines and
    // leaves the entries read before it.
    ui.caches.valueLists[3] = std::vector<QString>(13, QStringLiteral("earlier"));
    int messages = 0;
    ui.onMessage = [&](int) {
        // The message loop runs once on entry and once before each task, so the fourth pass comes
        // just before task 3 is read.
        if (++messages == 4)
            FaultInjection::failOn(QStringLiteral("Task.FieldValue"), AutomationError(AutomationCode::TypeMismatch, QStringLiteral("Invalid use of Null")));
    };
    EXPECT_THROW(typed("Work", 3), AutomationError);
    ui.onMessage = nullptr;
    EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("Unable to extract Task Field Values from the Data Source File."), QString(),
                                          QStringLiteral("Task Field: Work"), QString(),
                                          QStringLiteral("Data Source File: ") + MP->FilePath, QString()}));
    EXPECT_EQ(values(3)[1], QStringLiteral("7.5"));
    EXPECT_EQ(values(3)[2], QStringLiteral("8"));
    // The third entry keeps its old text, which shows that the list is not emptied before the read
    // begins; a caller must not take it for a value of this schedule.
    EXPECT_EQ(values(3)[3], QStringLiteral("earlier"));
    FaultInjection::clear();

    // The display text of every version, rewriting the caller's step line.
    ui.progress.AddProgressStep(QString());
    MP->ExtractTaskFldText(QStringLiteral("Name"), 4, MP->TaskFldIDByName(QStringLiteral("Name")), true);
    EXPECT_EQ(values(4)[1], QStringLiteral("a"));
    EXPECT_EQ(values(4)[4], QString());
    EXPECT_EQ(values(4)[12], QStringLiteral("t12"));
    // The count includes the blank row, so it ends at 12 of 12 with eleven named tasks.
    EXPECT_EQ(ui.progress.progressLines().last(), QStringLiteral("Extracting Task Field Values: 12 of 12… Complete."));
    close();
}

// Names the instances MP2000 to MP2019, so a single version can be picked with a test filter. Test
// names allow letters, digits and underscores, which is why nothing else is used.
INSTANTIATE_TEST_SUITE_P(EveryOlderVersion, TvoMP_FieldReadsTest, ::testing::ValuesIn(scanCases),
                         [](const ::testing::TestParamInfo<ScanCase> &info) { return "MP" + std::to_string(info.param.year); });


// How many fields each version reads by each group of the typed read.
TEST(TypedReadGroups, CountsOfEveryVersion)
{
    using G = MpReadGroup;
    struct Counts {
        int year;
        // Groups with no field are left out, since the maps are compared as a whole and an entry
        // of 0 would not equal a missing one.
        std::map<G, int> groups;
    };
    // The counts of a row add up to the size of that version's table: for 2000, 150 + 8 + 61 + 17
    // + 20 + 4 = 260. Moving one field to another group therefore changes two numbers.
    const Counts expected[] = {
        {2000, {{G::Variant, 150}, {G::WorkHours, 8}, {G::String, 61}, {G::DisplayText, 17}, {G::Float, 20}, {G::Int32, 4}}},
        {2002, {{G::Variant, 274}, {G::WorkHours, 18}, {G::String, 131}, {G::DisplayText, 231}, {G::Float, 63}, {G::Int32, 4}}},
        {2003, {{G::Variant, 346}, {G::WorkHours, 18}, {G::String, 201}, {G::DisplayText, 60}, {G::Float, 103}, {G::Int32, 4}, {G::Int16, 1}}},
        {2007, {{G::Variant, 373}, {G::WorkHours, 30}, {G::String, 207}, {G::DisplayText, 71}, {G::Float, 103}, {G::Int32, 5}, {G::Int16, 2}}},
        {2010, {{G::Variant, 394}, {G::WorkHours, 30}, {G::String, 243}, {G::DisplayText, 72}, {G::Float, 103}, {G::Int32, 5}, {G::Int16, 2}}},
        {2013, {{G::Variant, 394}, {G::WorkHours, 30}, {G::String, 243}, {G::DisplayText, 72}, {G::Float, 103}, {G::Int32, 5}, {G::Int16, 2}}},
        {2016, {{G::Variant, 394}, {G::WorkHours, 30}, {G::String, 243}, {G::DisplayText, 72}, {G::Float, 103}, {G::Int32, 5}, {G::Int16, 2}}},
    };
    const MpTaskFieldData &data = MpTaskFieldData::instance();
    for (const Counts &c : expected) {
        SCOPED_TRACE(c.year);
        const int version = versionOf(c.year).version;
        std::map<G, int> counts;
        // A field that fell into no group would appear under None and make the comparison fail,
        // because None is in none of the expected maps.
        for (const MpTaskFieldRow *row : data.tableOf(version))
            ++counts[typedReadGroup(version, row->id)];
        EXPECT_EQ(counts, c.groups);
    }
    // 2019: 72 fields by their text, 30 in hours, the other 766 by their property.
    std::map<G, int> counts;
    for (const MpTaskFieldRow *row : data.tableOf(8))
        ++counts[typedReadGroup(8, row->id)];
    EXPECT_EQ(counts[G::DisplayText], 72);
    EXPECT_EQ(counts[G::WorkHours], 30);
    // Only the sum is fixed for these five groups. With the 72 and 30 above it gives 868 fields,
    // and a shift among the five would go unnoticed here.
    EXPECT_EQ(counts[G::Variant] + counts[G::String] + counts[G::Float] + counts[G::Int32] + counts[G::Int16], 766);
    // Uses count() because operator[] would itself add the missing group.
    EXPECT_EQ(counts.count(G::None), 0u);
    // Outside a version's table nothing is read.
    EXPECT_EQ(typedReadGroup(1, 188745101), G::None);
}


// Fixture without a version of its own: the test installs one and then calls readRunFields, so the
// same reading can be repeated for two versions and compared.
class TvoMP_RealSchedulesTest : public MpTest {
protected:
    // Every field a run reads, typed and as display text, for every task.
    std::vector<std::vector<QString>> readRunFields(const QString &path)
    {
        static const char *const fields[] = {"ID", "Name", "Start", "Finish", "Early Start", "Early Finish",
                                             "Late Start", "Late Finish", "Baseline Start", "Baseline Finish",
                                             "Baseline Work", "Baseline Cost", "Work", "Cost", "% Complete"};
        // Set on each call because this fixture has no SetUp that would do it.
        MP->setFileLabel(QStringLiteral("Data Source File"));
        MP->setFilePath(path);
        MP->OpenMP(false);
        MP->OpenProject(path, QString());
        std::vector<std::vector<QString>> lists;
        int slot = 0;
        for (const char *field : fields) {
            const QString name = QString::fromLatin1(field);
            const int id = MP->TaskFldIDByName(name);
            EXPECT_NE(id, 0) << field;
            MP->ExtractTaskFldValues(name, ++slot, id);
            // Copied out of the cache, since the reading by the next version fills the same slots
            // again.
            lists.push_back(ui.caches.valueLists.at(slot));
            // Only ID and Name are also read as display text, each right after its typed list. The
            // result has 17 lists: "list 1" in a failure is the text of ID, and "list 4" is Start.
            if (slot <= 2) {
                MP->ExtractTaskFldText(name, 99, id, false);
                lists.push_back(ui.caches.valueLists.at(99));
            }
        }
        MP->CloseProject();
        MP->CloseMP();
        EXPECT_TRUE(MP->ErrorList.isEmpty());
        return lists;
    }
};

// Each real schedule, read through the version that saved it, gives what the
// 2021 adapter reads of it.
TEST_F(TvoMP_RealSchedulesTest, EveryVersionReadsWhat2021Reads)
{
    TVO_SKIP_WITHOUT_SHARED();
    QSet<int> yearsSeen;
    for (const auto &[path, saved] : savedSchedules()) {
        SCOPED_TRACE(path.toStdString());
        yearsSeen.insert(saved.year);
        // The 2021 reading comes first and supplies the expected lists. It closes its application
        // before returning, so another version can be installed after it.
        install2021();
        const auto expected = readRunFields(path);
        const VersionCase &c = versionOf(saved.year);
        install(installation(true, programFileOf(c.major), true, QString::fromLatin1(c.clickToRun)));
        ASSERT_EQ(MP->Version(), c.version);
        const auto actual = readRunFields(path);
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t f = 0; f < expected.size(); ++f) {
            EXPECT_EQ(actual[f], expected[f]) << "list " << f;
            // Equal lists could both be too short, so the length is also checked against the known
            // task count, plus entry 0.
            EXPECT_EQ(static_cast<int>(actual[f].size()), saved.taskCount + 1) << "list " << f;
        }
    }
    // Makes sure that the schedules cover all seven years; a missing fixture fails here instead of
    // quietly reducing what is tested.
    EXPECT_EQ(yearsSeen, (QSet<int>{2002, 2003, 2007, 2010, 2013, 2016, 2019}));
}

// The one-pass read of a run gives, for every field of the version's table,
// the texts the one-field reads give, and where it gives a number, the number
// those texts read back as: on real schedules and on the sample schedule.
TEST_F(TvoMP_RealSchedulesTest, OnePassReadsWhatTheOneFieldReadsRead)
{
    // The sample, and the real schedules of every kind of field (the saves of 2019).
    std::vector<QString> paths = {QStringLiteral(TVO_SOURCE_DIR "/Samples/Sample_Schedule.xml")};
    // The shared fixtures are optional here: without them the sample schedule alone is compared,
    // and the test is not skipped.
    if (const QString folder = sharedFixture(QStringLiteral("msproject-xml")); !folder.isEmpty()) {
        for (const QString &file : QDir(folder).entryList({QStringLiteral("*2019-mspdi.xml"), QStringLiteral("mspdi*.xml")},
                                                          QDir::Files, QDir::Name))
            paths.push_back(QDir(folder).filePath(file));
    }
    for (int year : {2021, 2002}) {
        SCOPED_TRACE(year);
        const VersionCase &c = versionOf(year);
        install(installation(true, programFileOf(c.major), true, QString::fromLatin1(c.clickToRun)));
        const MpTaskFieldData &data = MpTaskFieldData::instance();
        // Five fields are read as display text and then the whole table as typed values, so those
        // five occur twice in one pass, in both forms. For 2002 that makes 5 + 721 = 726 reads.
        std::vector<MpFieldRead> reads;
        for (const char *name : {"ID", "Name", "Start", "Duration", "Cost"})
            reads.push_back({QString::fromLatin1(name), MP->TaskFldIDByName(QString::fromLatin1(name)), true});
        for (const MpTaskFieldRow *row : data.tableOf(MP->Version()))
            reads.push_back({QString(), row->id, false});
        // The older version on a few schedules: its reads differ by their groups only.
        const std::size_t schedules = year == 2021 ? paths.size() : std::min<std::size_t>(paths.size(), 3);
        for (std::size_t s = 0; s < schedules; ++s) {
            const QString &path = paths[s];
            SCOPED_TRACE(path.toStdString());
            MP->setFileLabel(QStringLiteral("Data Source File"));
            MP->setFilePath(path);
            MP->OpenMP(false);
            MP->OpenProject(path, QString());
            const int count = MP->TaskCount;
            // Indexed by read and then by task, with entry 0 unused. A value that the callback
            // never delivers stays empty and shows up as a difference if the single read has a
            // text.
            std::vector<std::vector<MpFieldValue>> onePass(reads.size(), std::vector<MpFieldValue>(static_cast<std::size_t>(count) + 1));
            MP->ExtractTaskFlds(reads, [&](int task, int read, MpFieldValue &&value) {
                // The callback gets the task first and the read second, the reverse of the order
                // in which they are stored.
                onePass[static_cast<std::size_t>(read)][static_cast<std::size_t>(task)] = std::move(value);
            });
            // Counts the differences found, not the comparisons. Up to nine are reported for each
            // schedule, from both checks below together, so one broken group does not flood the
            // output.
            int compared = 0;
            for (std::size_t r = 0; r < reads.size(); ++r) {
                // The same flag that steered the one-pass read picks the matching one-field read.
                if (reads[r].displayText)
                    MP->ExtractTaskFldText(reads[r].fieldName, 1, reads[r].fieldId, false);
                else
                    MP->ExtractTaskFldValues(reads[r].fieldName, 1, reads[r].fieldId);
                // Refers to slot 1, which is filled anew for each field; the one-pass results are
                // held apart and are not touched by that.
                const std::vector<QString> &texts = ui.caches.valueLists.at(1);
                for (int t = 1; t <= count; ++t) {
                    const MpFieldValue &value = onePass[r][static_cast<std::size_t>(t)];
                    // A list that ends early counts as empty texts, so a wrong length is reported
                    // as a difference and causes no access out of range.
                    const QString expected = static_cast<std::size_t>(t) < texts.size() ? texts[static_cast<std::size_t>(t)] : QString();
                    if (value.text != expected && ++compared < 10)
                        ADD_FAILURE() << "field " << reads[r].fieldId << " task " << t << ": " << value.text.toStdString()
                                      << ", not " << expected.toStdString();
                    // Values without a number are compared by text alone.
                    if (value.number) {
                        bool ok = false;
                        const double readBack = QLocale().toDouble(expected, &ok);
                        // Compared without tolerance: the number has to be exactly what the text
                        // reads back as. For "1.66666666666667" that is the rounded value, not the
                        // closer 5/3.
                        if ((!ok || readBack != *value.number) && ++compared < 10)
                            ADD_FAILURE() << "field " << reads[r].fieldId << " task " << t << ": " << *value.number << " for "
                                          << expected.toStdString();
                    }
                }
            }
            MP->CloseProject();
            MP->CloseMP();
            EXPECT_TRUE(MP->ErrorList.isEmpty());
        }
    }
}

} // namespace

/*
 * Checks the adapter of version 9 on schedules in XML: its reading of task fields, its field list,
 * and how it starts, opens, closes and fails. For the fixtures the expected texts come from a
 * second reading of the same file: readXmlTasks collects the raw element texts and runFields turns
 * them into what a run should see. Reads land in numbered slots of ui.caches.valueLists, where
 * entry 0 belongs to no task and task n is entry n. OpenMP has to come before OpenProject, and
 * CloseProject normally comes before CloseMP. Faults, cancels and dialog answers are set up
 * beforehand, and the text left in MP->ErrorList is checked as closely as the values.
 */
#include "core/ProgressWindow.h"
#include "base/Errors.h"
#include "config/TvoSD.h"
#include "config/TvoSDs.h"
#include "msproject/versions/TvoMP_Adapter.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/FaultInjection.h"
#include "platform/automation/RunningObjectTable.h"
#include "platform/schedule/ScheduleApplication.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// The values of a fixture's tasks, read straight from its XML.
struct XmlTask {
    // Set for a task whose IsNull is 1 and also for an ID that the file skips, so both are
    // expected to read as empty texts.
    bool blank = false;
    // The direct children of the Task by element name; when a name repeats, insert replaces the
    // earlier text and the last one stays.
    QHash<QString, QString> elements;
    // The children of the Baseline numbered 0. Without such a baseline it stays empty, and the
    // expected texts become "NA" for its dates and "0" for its work and cost.
    QHash<QString, QString> baseline0;
};

// Walks the XML by depth: the root is 1, Tasks 2, Task 3, its children 4, and the children of a
// Baseline 5. The result is ordered by ID whatever the order in the file, with ID n at index n -
// 1.
std::vector<XmlTask> readXmlTasks(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<XmlTask> tasks;
    XmlTask current;
    int depth = 0;
    bool inTasks = false, inTask = false, inBaseline = false;
    QString baselineNumber;
    QHash<QString, QString> baseline;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QString name = xml.name().toString();
            // The depth is tested along with the name, so that an element of the same name
            // elsewhere in the file does not open the section.
            if (name == QLatin1String("Tasks") && depth == 2)
                inTasks = true;
            else if (inTasks && name == QLatin1String("Task") && depth == 3) {
                inTask = true;
                current = XmlTask();
            } else if (inTask && name == QLatin1String("Baseline") && depth == 4) {
                // A Baseline is entered, not read as text, so this branch has to stand before the
                // general one for depth 4, which would consume the whole element at once.
                inBaseline = true;
                baseline.clear();
            } else if (inTask && depth == 4) {
                // readElementText also consumes the end tag, so the loop never sees it and the
                // depth must be taken back here. Without that, the next sibling would count as
                // depth 5 and be missed.
                current.elements.insert(name, xml.readElementText(QXmlStreamReader::SkipChildElements));
                --depth;
            } else if (inBaseline && depth == 5) {
                baseline.insert(name, xml.readElementText(QXmlStreamReader::SkipChildElements));
                --depth;
            }
        } else if (xml.isEndElement()) {
            const QString name = xml.name().toString();
            if (inBaseline && name == QLatin1String("Baseline") && depth == 4) {
                inBaseline = false;
                // A task may hold several baselines; the number is known only once the element has
                // ended, which is why the values are gathered apart and copied here.
                if (baseline.value(QStringLiteral("Number")) == QLatin1String("0"))
                    current.baseline0 = baseline;
            } else if (inTask && name == QLatin1String("Task") && depth == 3) {
                inTask = false;
                // A missing or unreadable ID gives 0, and such a task is dropped, as is the
                // project summary task, whose ID is 0.
                const int id = current.elements.value(QStringLiteral("ID")).toInt();
                if (id > 0) {
                    current.blank = current.elements.value(QStringLiteral("IsNull")) == QLatin1String("1");
                    // Fills gaps with blank rows: after ID 1, a task with ID 4 grows the list to
                    // four entries, and 2 and 3 stay blank unless a later Task supplies them.
                    if (static_cast<int>(tasks.size()) < id)
                        tasks.resize(static_cast<size_t>(id), XmlTask{true, {}, {}});
                    tasks[static_cast<size_t>(id - 1)] = current;
                }
            } else if (name == QLatin1String("Tasks") && depth == 2) {
                inTasks = false;
            }
            // Reached for elements whose end tag the loop itself sees; those read by
            // readElementText have already been counted back.
            --depth;
        }
    }
    // A parse error also ends the loop, so without this check a damaged fixture would simply look
    // like a shorter schedule.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return tasks;
}

// Turns a duration into hours: PT7H30M0S gives 7 + 30/60 = 7.5. All three parts must be present;
// any other form fails the test, and the value returned is then 0.
double hoursOf(const QString &iso)
{
    static const QRegularExpression pattern(QStringLiteral("^PT(\\d+)H(\\d+)M(\\d+)S$"));
    const QRegularExpressionMatch m = pattern.match(iso);
    EXPECT_TRUE(m.hasMatch()) << iso.toStdString();
    return m.captured(1).toDouble() + m.captured(2).toDouble() / 60.0 + m.captured(3).toDouble() / 3600.0;
}

// Writes up to 15 significant digits with a decimal point whatever the default locale, and without
// trailing zeros: 8.0 gives "8", and 100 minutes as hours give "1.66666666666667".
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

// A date as the run reads it whatever the locale: the date with a four-digit
// year, and the time when it is not midnight; "NA" when the task has none.
QString dateText(const QString &xmlDate)
{
    if (xmlDate.isEmpty())
        return QStringLiteral("NA");
    // "2031-03-03T08:00:00" keeps its time, while "2031-03-03T00:00:00" is shortened to
    // "2031-03-03".
    const QDateTime dateTime = QDateTime::fromString(xmlDate, Qt::ISODate);
    QString text = dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (dateTime.time() != QTime(0, 0))
        text += QLatin1Char('T') + dateTime.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// Pairs a field name, as the adapter looks it up, with the rule that derives its text from the
// XML. Blank tasks never reach the rule; the caller expects an empty text for them.
struct RunField {
    const char *name;
    std::function<QString(const XmlTask &)> expected;
};

// The fields a run reads, and what each must give for a task of the XML.
std::vector<RunField> runFields()
{
    // The outer lambda takes the element name and returns the rule. The rule keeps just the
    // pointer, which stays valid because the names passed in are string literals.
    auto element = [](const char *e) { return [e](const XmlTask &t) { return t.elements.value(QString::fromLatin1(e)); }; };
    auto date = [](const char *e) { return [e](const XmlTask &t) { return dateText(t.elements.value(QString::fromLatin1(e))); }; };
    // The XML amount is divided by 100, so "12345" is expected as "123.45"; a missing element
    // counts as zero and gives "0", not an empty text.
    auto cost = [](const QString &hundredths) { return numberText(hundredths.isEmpty() ? 0.0 : hundredths.toDouble() / 100.0); };
    // A missing duration is caught before hoursOf, which would fail the test on an empty text.
    auto hours = [](const QString &iso) { return numberText(iso.isEmpty() ? 0.0 : hoursOf(iso)); };
    return {
        {"ID", element("ID")},
        {"Name", element("Name")},
        {"Start", date("Start")},
        {"Finish", date("Finish")},
        {"Early Start", date("EarlyStart")},
        {"Early Finish", date("EarlyFinish")},
        {"Late Start", date("LateStart")},
        {"Late Finish", date("LateFinish")},
        {"Baseline Start", [](const XmlTask &t) { return dateText(t.baseline0.value(QStringLiteral("Start"))); }},
        {"Baseline Finish", [](const XmlTask &t) { return dateText(t.baseline0.value(QStringLiteral("Finish"))); }},
        {"Baseline Work", [hours](const XmlTask &t) { return hours(t.baseline0.value(QStringLiteral("Work"))); }},
        {"Baseline Cost", [cost](const XmlTask &t) { return cost(t.baseline0.value(QStringLiteral("Cost"))); }},
        {"Work", [hours](const XmlTask &t) { return hours(t.elements.value(QStringLiteral("Work"))); }},
        {"Cost", [cost](const XmlTask &t) { return cost(t.elements.value(QStringLiteral("Cost"))); }},
        {"% Complete", element("PercentComplete")},
    };
}

// Fixture that puts the version 9 adapter in place before each test and adds helpers to write
// small schedules and open them.
class TvoMP_2021Test : public MpTest {
protected:
    void SetUp() override
    {
        MpTest::SetUp();
        install2021();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with the
        // adapter of another version.
        ASSERT_EQ(MP->Version(), 9);
        // This label appears in the error lines that the tests compare word for word, such as
        // "Unable to open the Data Source File."
        MP->setFileLabel(QStringLiteral("Data Source File"));
    }
    // Starts the application before the project is opened in it. The path is given twice, to
    // setFilePath and to OpenProject, and the two must agree for the error lines to name the right
    // file.
    void open(const QString &path, const QString &password = QString())
    {
        MP->setFilePath(path);
        MP->OpenMP(false);
        MP->OpenProject(path, password);
    }
    // The file closes when the function returns, so its content is on disk before a caller opens
    // the path.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Task i gets ID i, the name "<name> task i" and i hours of work, so a value read later shows
    // both its file and its task: task 4 of "ten" is "ten task 4" with PT4H0M0S.
    QString smallSchedule(const QString &name, int tasks)
    {
        QByteArray xml = "<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>n</Name><Tasks>";
        for (int i = 1; i <= tasks; ++i)
            xml += QStringLiteral("<Task><UID>%1</UID><ID>%1</ID><Name>%2 task %1</Name><Work>PT%1H0M0S</Work></Task>")
                       .arg(i).arg(name).toUtf8();
        return writeFile(name + QStringLiteral(".xml"), xml + "</Tasks></Project>");
    }
    // Returns a reference into the cache, so a later read into the same slot can change what it
    // shows. A slot that was never filled makes at() throw instead of giving an empty list.
    const std::vector<QString> &values(int slot) { return ui.caches.valueLists.at(slot); }
};

TEST_F(TvoMP_2021Test, ReadsTheRunFieldsOfEveryFixture)
{
    TVO_SKIP_WITHOUT_SHARED();
    const QDir fixtures(sharedFixture(QStringLiteral("msproject-xml")));
    const QStringList files = fixtures.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // With no fixture found, the loop below would run zero times and the test would pass without
    // comparing a value.
    ASSERT_FALSE(files.isEmpty());
    const std::vector<RunField> fields = runFields();
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString path = fixtures.filePath(file);
        const std::vector<XmlTask> tasks = readXmlTasks(path);
        open(path);
        // tasks.size() is the highest ID in the file, so TaskCount must include the blank rows
        // too. The assertion also keeps the two lists in step for the loops below.
        ASSERT_EQ(MP->TaskCount, static_cast<int>(tasks.size()));
        for (size_t f = 0; f < fields.size(); ++f) {
            SCOPED_TRACE(fields[f].name);
            // Slots follow the order of runFields from 1 on: ID goes to slot 1 and % Complete, the
            // fifteenth, to slot 15.
            const int slot = static_cast<int>(f) + 1;
            const int fieldId = MP->TaskFldIDByName(QString::fromLatin1(fields[f].name));
            ASSERT_NE(fieldId, 0);
            MP->ExtractTaskFldValues(QString::fromLatin1(fields[f].name), slot, fieldId);
            ASSERT_EQ(values(slot).size(), tasks.size() + 1);
            for (size_t i = 0; i < tasks.size(); ++i) {
                // A blank row is expected as an empty text for all fields, also where a task
                // without a value would give "NA" or "0".
                const QString expected = tasks[i].blank ? QString() : fields[f].expected(tasks[i]);
                EXPECT_EQ(values(slot)[i + 1], expected) << "task " << i + 1;
            }
        }
        // The display text of the name is the name itself.
        MP->ExtractTaskFldText(QStringLiteral("Name"), 99, MP->TaskFldIDByName(QStringLiteral("Name")), false);
        // Slot 99 lies clear of the fifteen slots used by the typed reads, so the display texts
        // overwrite none of them.
        for (size_t i = 0; i < tasks.size(); ++i)
            EXPECT_EQ(values(99)[i + 1], tasks[i].blank ? QString() : tasks[i].elements.value(QStringLiteral("Name")));
        MP->CloseProject();
        MP->CloseMP();
        EXPECT_TRUE(MP->ErrorList.isEmpty());
    }
}

TEST_F(TvoMP_2021Test, BlankRowsReadAsEmptyNeverAsAnEarlierValue)
{
    const QString path = sharedFixture(QStringLiteral("msproject-xml/mspdinulltasks.xml"));
    if (path.isEmpty())
        GTEST_SKIP() << "../shared/fixtures/msproject-xml/mspdinulltasks.xml is absent";
    open(path);
    ASSERT_EQ(MP->TaskCount, 8);
    const int nameId = MP->TaskFldIDByName(QStringLiteral("Name"));
    for (int pass = 0; pass < 2; ++pass) {
        // Nine entries for eight tasks, all holding an old text. Whatever the read fails to
        // overwrite still shows "stale" afterwards.
        ui.caches.valueLists[1] = std::vector<QString>(9, QStringLiteral("stale"));
        if (pass == 0) {
            MP->ExtractTaskFldValues(QStringLiteral("Name"), 1, nameId);
        } else {
            // The caller's step line, which the read rewrites as it goes.
            ui.progress.AddProgressStep(QString());
            MP->ExtractTaskFldText(QStringLiteral("Name"), 1, nameId, true);
        }
        // Entry 0 must be left alone, and rows 2, 5 and 7 must be emptied. The names number the
        // five real tasks, not the rows, so row 3 holds "Task 2".
        EXPECT_EQ(values(1), (std::vector<QString>{QStringLiteral("stale"), QStringLiteral("Task 1"), QString(),
                                                   QStringLiteral("Task 2"), QStringLiteral("Task 3"), QString(),
                                                   QStringLiteral("Task 4"), QString(), QStringLiteral("Task 5")}));
    }
    // Progress counts rows, not real tasks: the three blank ones are included in the 8 of the line
    // and in the 8 of the bar.
    EXPECT_EQ(ui.progress.progressLines().value(0), QStringLiteral("Extracting Task Field Values: 8 of 8… Complete."));
    EXPECT_EQ(ui.progress.stepBarPosition, 8);
}

// Small rules of the typed read: work comes as plain hours, an unknown field fills the list with
// empty texts without raising an error, and an element missing from the XML reads as its default.
TEST_F(TvoMP_2021Test, TypedReadRules)
{
    const QString path = smallSchedule(QStringLiteral("typed"), 2);
    open(path);
    MP->ExtractTaskFldValues(QStringLiteral("Work"), 1, MP->TaskFldIDByName(QStringLiteral("Work")));
    EXPECT_EQ(values(1), (std::vector<QString>{QString(), QStringLiteral("1"), QStringLiteral("2")}));
    MP->ExtractTaskFldValues(QStringLiteral("Unknown"), 2, 0);
    // The list still gets its full length, two tasks and entry 0, so code that indexes it by task
    // needs no special case.
    EXPECT_EQ(values(2), (std::vector<QString>{QString(), QString(), QString()}));
    MP->ExtractTaskFldValues(QStringLiteral("n=114"), 3, 188743680 + 114);
    EXPECT_EQ(values(3), (std::vector<QString>{QString(), QString(), QString()}));
    // The schedule contains neither an outline level nor a milestone flag, so the expected "0" and
    // "False" are defaults, unlike the empty text of an unknown field.
    MP->ExtractTaskFldValues(QStringLiteral("Outline Level"), 4, MP->TaskFldIDByName(QStringLiteral("Outline Level")));
    EXPECT_EQ(values(4)[1], QStringLiteral("0"));
    MP->ExtractTaskFldValues(QStringLiteral("Milestone"), 5, MP->TaskFldIDByName(QStringLiteral("Milestone")));
    EXPECT_EQ(values(5)[1], QStringLiteral("False"));
}

// Task ID and Task Name reach the run in the one fixed form whatever field
// holds them, as the filter's display read gives them: a number on Number1
// and a date on Date1 read the same under every locale.
TEST_F(TvoMP_2021Test, TaskIdAndNameOnCustomFieldsReadTheSameEverywhere)
{
    // The IDs are asked for before the file is written, because the XML names a custom field by
    // its FieldID and not by its name.
    const int number1 = MP->TaskFldIDByName(QStringLiteral("Number1"));
    const int date1 = MP->TaskFldIDByName(QStringLiteral("Date1"));
    open(writeFile(QStringLiteral("labels.xml"),
                   QStringLiteral("<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>n</Name><Tasks><Task><UID>1</UID>"
                                  "<ID>1</ID><Name>a</Name>"
                                  "<ExtendedAttribute><FieldID>%1</FieldID><Value>1234567</Value></ExtendedAttribute>"
                                  "<ExtendedAttribute><FieldID>%2</FieldID><Value>2031-03-03T08:00:00</Value></ExtendedAttribute>"
                                  "</Task></Tasks></Project>")
                       .arg(number1)
                       .arg(date1)
                       .toUtf8()));
    const std::vector<MpFieldRead> reads{{QStringLiteral("Number1"), number1, true}, {QStringLiteral("Date1"), date1, true}};
    // These locales differ in digit grouping, date order or digits: 1234567 would be grouped
    // 12,34,567 in hi_IN and 1.234.567 in de_DE. A read that followed the default locale would
    // differ in at least one pass.
    for (const char *name : {"en_US", "hi_IN", "de_DE", "ar_EG", "cs_CZ"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // The callback stores by the index of the read and ignores the task number, which is
        // enough because the schedule has one task.
        QStringList texts(2);
        MP->ExtractTaskFlds(reads, [&](int, int read, MpFieldValue &&value) { texts[read] = value.text; });
        EXPECT_EQ(texts, (QStringList{QStringLiteral("1,234,567"), QStringLiteral("Mon 3/3/2031")}));
        for (int r = 0; r < 2; ++r) {
            // The one-field read must give the same texts as the one-pass read just above, under
            // the same locale.
            MP->ExtractTaskFldText(reads[r].fieldName, 1, reads[r].fieldId, false);
            EXPECT_EQ(values(1).at(1), texts.at(r));
        }
    }
    // The default locale belongs to the whole process, so it is set back for the tests that run
    // afterwards.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    MP->CloseProject();
    MP->CloseMP();
}

// An error and a cancel both leave the entries already read in place. They differ in the exception
// thrown and in ErrorList, which explains the error but stays empty after the cancel.
TEST_F(TvoMP_2021Test, FailureAndCancelWhileReadingTasks)
{
    const QString path = smallSchedule(QStringLiteral("ten"), 10);
    open(path);
    const int nameId = MP->TaskFldIDByName(QStringLiteral("Name"));

    // The message loop runs once on entry and once before every task: the
    // fault is armed just before task 5 is read.
    const int firstCall = ui.messageCalls;
    // Call firstCall + 1 is the one on entry and firstCall + 2 comes before task 1, so firstCall +
    // 6 comes before task 5.
    ui.onMessage = [&](int call) {
        if (call == firstCall + 6)
            FaultInjection::failOn(QStringLiteral("Task.GetField"), AutomationError(AutomationCode::Fail, QStringLiteral("Broken")));
    };
    EXPECT_THROW(MP->ExtractTaskFldText(QStringLiteral("Name"), 1, nameId, false), AutomationError);
    EXPECT_EQ(values(1)[4], QStringLiteral("ten task 4"));
    EXPECT_EQ(values(1)[5], QString());
    EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("Unable to extract Task Field Values from the Data Source File."), QString(),
                                          QStringLiteral("Task Field: Name"), QString(),
                                          QStringLiteral("Data Source File: ") + path, QString()}));
    // The callback and the fault are both removed before the next read, which is meant to end by
    // the cancel alone.
    ui.onMessage = nullptr;
    FaultInjection::clear();

    // Four more passes are the one on entry and those before tasks 1, 2 and 3, so tasks 1 and 2
    // are read and the third is not.
    ui.cancelAfterMessages = ui.messageCalls + 4;
    EXPECT_THROW(MP->ExtractTaskFldValues(QStringLiteral("Name"), 2, nameId), TvoAbort);
    // The six lines of the failed read are gone as well, so an abort does not show the message of
    // an earlier error.
    EXPECT_TRUE(MP->ErrorList.isEmpty());
    // The flag is taken back as the abort is thrown; otherwise the next operation would be
    // cancelled too.
    EXPECT_FALSE(ui.progress.Cancelled());
    EXPECT_EQ(values(2)[2], QStringLiteral("ten task 2"));
}

TEST_F(TvoMP_2021Test, FieldListOfTheBrowserNeverShowsAnotherFile)
{
    // Five samples are asked for, more than the four tasks of the first file and the two of the
    // second, so the entries past the end are tested as well.
    setSampleCount(5);
    open(smallSchedule(QStringLiteral("first"), 4));
    MP->ExtractTaskFldList();
    ASSERT_GE(MP->MP_TableCount, 10);
    // Tables count from 1, so 0 can stand for "not found".
    int entry = 0;
    for (int t = 1; t <= MP->MP_TableCount; ++t)
        if (MP->getMP_Table(t) == QLatin1String("Entry"))
            entry = t;
    ASSERT_NE(entry, 0);
    EXPECT_EQ(MP->getMP_Table_TaskFldName(entry, 1), QStringLiteral("ID"));
    // The lookup turns a table column into the row of its field in the version's field list; that
    // row is also the index used for descriptions, samples and ui.caches.fieldList.
    EXPECT_EQ(MP->getMP_Table_LookUp(entry, 1), 658);
    EXPECT_EQ(MP->getMP_Table_TaskFldName(entry, 3), QStringLiteral("Name"));
    EXPECT_EQ(MP->getMP_Table_LookUp(entry, 3), 677);
    const int nameRow = 677;
    EXPECT_EQ(MP->getMP_TaskFldDesc(nameRow), QStringLiteral("Name"));
    EXPECT_EQ(MP->getMP_TaskFldValue(nameRow, 4), QStringLiteral("first task 4"));
    // Samples are display texts: the two hours of task 2 show as "2 hrs", where the typed read of
    // Work gives "2".
    EXPECT_EQ(MP->getMP_TaskFldValue(866, 2), QStringLiteral("2 hrs"));
    // Entry 0 stands for no field, so 869 entries hold 868 fields.
    ASSERT_EQ(ui.caches.fieldList.size(), 869u);
    EXPECT_EQ(ui.caches.fieldList[nameRow].samples.at(1), QStringLiteral("first task 1"));
    EXPECT_TRUE(ui.progress.progressLines().value(1).endsWith(QStringLiteral("Complete.")));
    MP->CloseProject();
    MP->CloseMP();

    // The second file is shorter on purpose: samples 3 and 4 were filled by the first one and must
    // come back empty.
    open(smallSchedule(QStringLiteral("second"), 2));
    MP->ExtractTaskFldList();
    EXPECT_EQ(MP->getMP_TaskFldValue(nameRow, 1), QStringLiteral("second task 1"));
    EXPECT_EQ(MP->getMP_TaskFldValue(nameRow, 3), QString());
    EXPECT_EQ(MP->getMP_TaskFldValue(nameRow, 4), QString());
    EXPECT_EQ(ui.caches.fieldList[nameRow].samples.at(4), QString());
    MP->CloseProject();
    MP->CloseMP();
}

// Three ways for quitting to go wrong: busy with retries until it works, busy and given up, and a
// plain failure, which is reported without a dialog.
TEST_F(TvoMP_2021Test, QuitRetriesWhileBusyAndGivesUpOnCancel)
{
    open(smallSchedule(QStringLiteral("quit"), 1));
    // The first three attempts find the application busy. Each shows one message, each Retry leads
    // to another attempt, and the fourth goes through.
    FaultInjection::busyOn(QStringLiteral("Application.Quit"), 3);
    for (int i = 0; i < 3; ++i)
        ui.queueAnswer(ModalResult::Retry);
    MP->CloseProject();
    MP->CloseMP();
    EXPECT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("MP002"));
    EXPECT_EQ(ui.messages[0].lines.value(0), QStringLiteral("MS Project 2021 (64 Bit) is busy, and not responding to Telvane ZAV Orvex."));
    EXPECT_EQ(ui.messages[0].lines.size(), 11);
    EXPECT_TRUE(MP->ErrorList.isEmpty());
    EXPECT_EQ(MP->adapter()->Application, nullptr);
    MP->CloseMP(); // again: nothing to quit
    EXPECT_EQ(ui.messages.size(), 3u);

    ui.messages.clear();
    open(smallSchedule(QStringLiteral("quit2"), 1));
    FaultInjection::busyOn(QStringLiteral("Application.Quit"), 1);
    // Cancel answers the busy message MP002, and Close answers MP003, which follows it; only then
    // does CloseMP throw.
    ui.queueAnswer(ModalResult::Cancel);
    ui.queueAnswer(ModalResult::Close);
    EXPECT_THROW(MP->CloseMP(), AutomationError);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("MP002"));
    EXPECT_EQ(ui.messages[1].messageId, QStringLiteral("MP003"));
    // The wording differs slightly from the dialog, which says "busy, and not responding" where
    // this list has "busy, and is not responding"; the two texts must be changed separately.
    EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("MS Project 2021 (64 Bit) is busy, and is not responding to Telvane ZAV Orvex."),
                                          QString(), QStringLiteral("Unable to close MS Project 2021 (64 Bit)."), QString(),
                                          QStringLiteral("If MS Project 2021 (64 Bit) is not activated, please activate MS Project 2021 (64 Bit)."),
                                          QString()}));
    // Giving up keeps the application object, so a later CloseMP still has something to quit.
    EXPECT_NE(MP->adapter()->Application, nullptr);

    ui.messages.clear();
    FaultInjection::failOn(QStringLiteral("Application.Quit"), AutomationError(AutomationCode::Fail, QStringLiteral("Gone")));
    EXPECT_THROW(MP->CloseMP(), AutomationError);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("Unable to close MS Project 2021 (64 Bit)."), QString()}));
    // The fault was used up by the call that failed, so this one succeeds without
    // FaultInjection::clear().
    MP->CloseMP();
    EXPECT_EQ(MP->adapter()->Application, nullptr);
}

TEST_F(TvoMP_2021Test, CloseProjectHonoursCancelAndReportsFailures)
{
    const QString path = smallSchedule(QStringLiteral("close"), 1);
    open(path);
    // The cancel is noticed before the project is closed, so the project stays held and the call
    // can be repeated.
    ui.progress.setCancelled(true);
    EXPECT_THROW(MP->CloseProject(), TvoAbort);
    EXPECT_FALSE(ui.progress.Cancelled());
    EXPECT_NE(MP->adapter()->Project, nullptr);

    FaultInjection::failOn(QStringLiteral("Application.FileClose"), AutomationError(AutomationCode::Fail, QStringLiteral("No")));
    EXPECT_THROW(MP->CloseProject(), AutomationError);
    EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("Unable to close the Data Source File."), QString(),
                                          QStringLiteral("Data Source File: ") + path, QString()}));
    // With the flag taken back and the fault used up, the same call now succeeds. It releases the
    // project alone; the application stays until CloseMP.
    MP->CloseProject();
    EXPECT_EQ(MP->adapter()->Project, nullptr);
    EXPECT_NE(MP->adapter()->Application, nullptr);
    MP->CloseMP();
}

// Looks at the window returned by UF_Progress() instead of ui.progress, for both directions: the
// step text written to it and the cancel flag read from it.
TEST_F(TvoMP_2021Test, TheProgramsProgressWindowByDefault)
{
    open(smallSchedule(QStringLiteral("progress"), 2));
    // The window is shared, so lines of earlier work may still be there. The read rewrites an
    // existing step line, which is why one is added first.
    UF_Progress().ResetProgress();
    UF_Progress().AddProgressStep(QStringLiteral("Reading"));
    MP->ExtractTaskFldText(QStringLiteral("Name"), 1, MP->TaskFldIDByName(QStringLiteral("Name")), true);
    EXPECT_TRUE(UF_Progress().progressLines().join(QString()).contains(QStringLiteral("2 of 2… Complete.")));
    UF_Progress().setCancelled(true);
    EXPECT_THROW(MP->CloseProject(), TvoAbort);
    EXPECT_FALSE(UF_Progress().Cancelled());
    MP->CloseProject();
    MP->CloseMP();
}

TEST_F(TvoMP_2021Test, StartingWaitsForARunningInstance)
{
    // An entry in the running object table is what makes the adapter believe that the application
    // is already open.
    RunningObjectTable::registerServer(QString::fromLatin1(ScheduleApplication::ProgId));
    // Yes asks for another look. The instance is still registered, so the same message appears
    // again, and Cancel then ends the attempt with an error.
    ui.queueAnswer(ModalResult::Yes);
    ui.queueAnswer(ModalResult::Cancel);
    EXPECT_THROW(MP->OpenMP(false), TvoError);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("MP001"));
    EXPECT_EQ(ui.messages[0].lines.value(0), QStringLiteral("MS Project 2021 (64 Bit) is open."));
    EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("MS Project 2021 (64 Bit) is open. Please close MS Project 2021 (64 Bit) and try again."), QString()}));

    RunningObjectTable::clear();
    ui.progress.setCancelled(true);
    // A cancel at the start leaves the list as it was, unlike a cancelled field read, after which
    // the list is empty.
    MP->ErrorList = {QStringLiteral("kept")};
    EXPECT_THROW(MP->OpenMP(false), TvoAbort);
    EXPECT_EQ(MP->ErrorList, QStringList{QStringLiteral("kept")});

    // Needs no reset of the cancel flag, since the abort above has already taken it back.
    MP->OpenMP(false);
    auto *server = dynamic_cast<ScheduleApplication *>(MP->adapter()->Application.get());
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->isVisible());
    MP->CloseMP();
}

TEST_F(TvoMP_2021Test, OpenFailuresNameTheFileNeverThePassword)
{
    // The journal has to run before the project is opened, or the call that carries the password
    // would not be recorded and the checks below would prove nothing.
    CallJournal::start();
    const QString mpp = writeFile(QStringLiteral("plan.mpp"), "binary");
    MP->setFilePath(mpp);
    MP->OpenMP(false);
    // Caught by hand because the message itself is examined: it must name the expected format and
    // must not repeat the password.
    try {
        MP->OpenProject(mpp, QStringLiteral("s3cret-pw"));
        FAIL() << "an error expected";
    } catch (const AutomationError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Microsoft Project XML")));
        EXPECT_FALSE(error.message().contains(QStringLiteral("s3cret-pw")));
    }
    EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("Unable to open the Data Source File."), QString(),
                                          QStringLiteral("Data Source File: ") + mpp, QString()}));
    for (const QString &line : CallJournal::lines())
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret-pw"))) << line.toStdString();
    // Exactly one attempt is recorded, and the mask in it shows that the password was passed on
    // but written to the journal as "***".
    const QStringList opens = CallJournal::linesStartingWith(QStringLiteral("call Application.FileOpenEx"));
    ASSERT_EQ(opens.size(), 1);
    EXPECT_TRUE(opens[0].contains(QStringLiteral("***")));
    MP->CloseMP();
}

} // namespace

namespace {

// When the host leaves the caches alone, the field browser's list goes into the active definition.
TEST_F(TvoMP_2021Test, FieldListGoesIntoTheActiveDefinition)
{
    ui.recordCaches = false;
    // SDs outlives the test, so it is filled here and emptied at the end, after the project and
    // the application are closed.
    SDs = std::make_unique<TvoSDs>();
    SDs->AddDefinition();
    SDs->setActiveSD(1);
    open(smallSchedule(QStringLiteral("mine"), 3));
    MP->ExtractTaskFldList();
    const TvoSD &active = *SDs->getItems(1);
    EXPECT_EQ(active.FL_Count(), MP->MP_TaskFldCount);
    // The definition uses the same row numbers as the adapter, so row 677 is the name here too.
    EXPECT_EQ(active.getFL_TaskFld(677), QStringLiteral("Name"));
    MP->CloseProject();
    MP->CloseMP();
    SDs.reset();
}

} // namespace

#include "core/base/Errors.h"
#include "msproject/MpTaskFieldData.h"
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
    int year;
    bool namesSingleTableAtOnce;
    bool completeTwiceWithoutSamples;
    std::array<int, 9> progressFields; // the fields before which 10 .. 90 per cent are shown
};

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

void PrintTo(const ScanCase &c, std::ostream *os)
{
    *os << c.year;
}

const VersionCase &versionOf(int year)
{
    for (const VersionCase &c : versionCases)
        if (c.year == year)
            return c;
    throw std::out_of_range("no such version");
}

QString tableLine(const QString &name, int done, int count)
{
    return QStringLiteral("Extracting Task Fields From Table %1: %2 of %3...").arg(name).arg(done).arg(count);
}

QString valuesLine(int position, int count, int percent)
{
    return QStringLiteral("Extracting Task Fields Values: %1 of %2, %3%…").arg(position).arg(count).arg(percent);
}

// One schedule, its tasks given as the inner XML of each <Task> beside UID
// and ID; an empty text makes a blank row.
QByteArray scheduleXml(const QStringList &tasks)
{
    QByteArray xml = "<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>n</Name><Tasks>";
    for (int i = 1; i <= tasks.size(); ++i) {
        const QString body = tasks[i - 1].isEmpty() ? QStringLiteral("<IsNull>1</IsNull>") : tasks[i - 1];
        xml += QStringLiteral("<Task><UID>%1</UID><ID>%1</ID>%2</Task>").arg(i).arg(body).toUtf8();
    }
    return xml + "</Tasks></Project>";
}

class TvoMP_FieldReadsTest : public MpTest, public ::testing::WithParamInterface<ScanCase> {
protected:
    void SetUp() override
    {
        MpTest::SetUp();
        const VersionCase &c = versionOf(GetParam().year);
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
    QString namedTasks(const QString &name, int count)
    {
        QStringList tasks;
        for (int i = 1; i <= count; ++i)
            tasks.append(QStringLiteral("<Name>%1 task %2</Name>").arg(name).arg(i));
        return writeSchedule(name, tasks);
    }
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
        host.progressLines.clear();
        host.addedSteps.clear();
        host.stepBarPosition = 0;
        MP->ExtractTaskFldList();
    }
    int fieldCount() const { return MpTaskFieldData::instance().versionFields(MP->Version()).fieldCount; }
    int idRow() const { return MpTaskFieldData::instance().versionFields(MP->Version()).idFieldRow; }
    int rowOf(const char *name) const { return MP->IndexOfTaskFldID(MP->TaskFldIDByName(QString::fromLatin1(name))); }
    const std::vector<QString> &values(int slot) { return host.valueLists.at(slot); }
    QString typed(const char *field, int slot = 1)
    {
        MP->ExtractTaskFldValues(QString::fromLatin1(field), slot, MP->TaskFldIDByName(QString::fromLatin1(field)));
        return values(slot).at(1);
    }
};

TEST_P(TvoMP_FieldReadsTest, ScanWithoutSamplesReadsTablesAndDescriptions)
{
    host.sampleCount = 0;
    open(namedTasks(QStringLiteral("plain"), 2));
    scan();
    const int tables = static_cast<int>(ScheduleTables::defaultTaskTables().size());
    EXPECT_EQ(MP->MP_TableCount, tables);
    const QString complete = GetParam().completeTwiceWithoutSamples ? QStringLiteral("Complete.Complete.")
                                                                    : QStringLiteral("Complete.");
    EXPECT_EQ(host.progressLines, QStringList{tableLine(MP->getMP_Table(tables), tables, tables) + complete});
    // Every field of the version, with its description, and no sample.
    ASSERT_EQ(static_cast<int>(host.fieldList.size()), fieldCount() + 1);
    EXPECT_EQ(host.fieldList[static_cast<size_t>(idRow())].name, QStringLiteral("ID"));
    EXPECT_EQ(MP->getMP_TaskFldDesc(idRow()), QStringLiteral("ID"));
    EXPECT_EQ(host.fieldList[static_cast<size_t>(idRow())].description, QStringLiteral("ID"));
    EXPECT_TRUE(host.fieldList[static_cast<size_t>(idRow())].samples.empty());
    EXPECT_TRUE(MP->ErrorList.isEmpty());
    close();
}

TEST_P(TvoMP_FieldReadsTest, TableWalkOfOddTables)
{
    host.sampleCount = 1;
    const QString path = namedTasks(QStringLiteral("odd"), 1);

    // The tables a project lists are set once it is open, since opening
    // applies the default Entry table.
    // No task table: an empty name, 0 of 0; descriptions and samples still read.
    open(path);
    ScheduleTables::setTaskTables({});
    scan();
    EXPECT_EQ(MP->MP_TableCount, 0);
    EXPECT_EQ(host.addedSteps.value(0), tableLine(QString(), 0, 0));
    EXPECT_EQ(host.progressLines.value(0), tableLine(QString(), 0, 0) + QStringLiteral("Complete."));
    EXPECT_EQ(host.progressLines.value(1), valuesLine(1, 1, 100) + QStringLiteral("Complete."));
    EXPECT_EQ(MP->getMP_TaskFldValue(rowOf("Name"), 1), QStringLiteral("odd task 1"));
    close();

    // One table: its first line names it at once only where the version does.
    ScheduleTables::resetTaskTables();
    open(path);
    ScheduleTables::setTaskTables({{QStringLiteral("Only"), {QStringLiteral("ID"), QStringLiteral("Name")}}});
    scan();
    EXPECT_EQ(host.addedSteps.value(0), tableLine(GetParam().namesSingleTableAtOnce ? QStringLiteral("Only") : QString(), 0, 1));
    EXPECT_EQ(host.progressLines.value(0), tableLine(QStringLiteral("Only"), 1, 1) + QStringLiteral("Complete."));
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
    EXPECT_EQ(host.addedSteps.value(0), tableLine(QStringLiteral("Bare"), 0, 2));
    EXPECT_EQ(MP->getMP_Table_TaskFldCount(1), 1);
    EXPECT_EQ(MP->getMP_Table_TaskFldName(1, 1), QStringLiteral("ID"));
    EXPECT_EQ(MP->getMP_Table_LookUp(1, 1), idRow());
    ASSERT_EQ(MP->getMP_Table_TaskFldCount(2), 4);
    EXPECT_EQ(MP->getMP_Table_TaskFldName(2, 2), QStringLiteral("No Such Field"));
    EXPECT_EQ(MP->getMP_Table_LookUp(2, 2), 0);
    EXPECT_EQ(MP->getMP_Table_TaskFldName(2, 3), QStringLiteral("Board Column ID"));
    EXPECT_EQ(MP->getMP_Table_LookUp(2, 3), GetParam().year >= 2019 ? rowOf("Board Column ID") : 0);
    EXPECT_EQ(MP->getMP_Table_LookUp(2, 4), rowOf("Name"));
    EXPECT_NE(rowOf("Name"), 0);
    close();
}

TEST_P(TvoMP_FieldReadsTest, SamplesNeverShowAnotherSchedulesValues)
{
    host.sampleCount = 5;
    const int name = rowOf("Name");
    open(namedTasks(QStringLiteral("first"), 5));
    scan();
    EXPECT_EQ(MP->getMP_TaskFldValue(name, 5), QStringLiteral("first task 5"));
    close();

    // A blank row among the first N, and fewer tasks than samples asked.
    open(writeSchedule(QStringLiteral("second"), {QStringLiteral("<Name>second 1</Name>"), QString(),
                                                  QStringLiteral("<Name>second 3</Name>")}));
    scan();
    EXPECT_EQ(host.addedSteps.value(1), valuesLine(0, 3, 0));
    EXPECT_EQ(host.progressLines.value(1), valuesLine(3, 3, 100) + QStringLiteral("Complete."));
    // Ten steps for each task read, none for the blank row, one at 100 per cent.
    EXPECT_EQ(host.stepBarPosition, 2 * 10 + 1);
    for (int sample = 1; sample <= 5; ++sample) {
        SCOPED_TRACE(sample);
        const QString expected = sample == 1 ? QStringLiteral("second 1") : sample == 3 ? QStringLiteral("second 3") : QString();
        EXPECT_EQ(MP->getMP_TaskFldValue(name, sample), expected);
        EXPECT_EQ(host.fieldList[static_cast<size_t>(name)].samples[sample], expected);
        EXPECT_EQ(MP->getMP_TaskFldValue(idRow(), sample), sample == 2 || sample > 3 ? QString() : QString::number(sample));
    }
    close();

    // No tasks at all.
    open(writeSchedule(QStringLiteral("empty"), {}));
    scan();
    EXPECT_EQ(host.addedSteps.value(1), valuesLine(0, 0, 0));
    EXPECT_EQ(host.progressLines.value(1), valuesLine(0, 0, 100) + QStringLiteral("Complete."));
    EXPECT_EQ(MP->getMP_TaskFldValue(name, 1), QString());
    EXPECT_EQ(host.fieldList[static_cast<size_t>(name)].samples[1], QString());
    close();
}

TEST_P(TvoMP_FieldReadsTest, ProgressPointsOfTheSamples)
{
    host.sampleCount = 1;
    open(namedTasks(QStringLiteral("progress"), 1));
    ScheduleTables::setTaskTables({});
    CallJournal::clear();
    CallJournal::start();
    // At every message-loop pass of the sample phase: how many fields were read.
    std::vector<int> readsAtMessages;
    host.onMessage = [&](int) {
        if (host.progressLines.size() == 2)
            readsAtMessages.push_back(static_cast<int>(CallJournal::linesStartingWith(QStringLiteral("call Task.GetField")).size()));
    };
    scan();
    host.onMessage = nullptr;
    std::vector<int> expected = {0};
    for (int field : GetParam().progressFields)
        expected.push_back(field - 1);
    expected.push_back(fieldCount()); // the 100 per cent point
    expected.push_back(fieldCount()); // the message loop after the scan
    EXPECT_EQ(readsAtMessages, expected);
    EXPECT_EQ(host.stepBarPosition, 10 + 1);
    close();
}

TEST_P(TvoMP_FieldReadsTest, FailureInTheWalkAndCancelDuringTheSamples)
{
    const QString path = namedTasks(QStringLiteral("broken"), 2);
    open(path);
    ScheduleTables::setTaskTables({{QStringLiteral("First"), {QStringLiteral("ID"), QStringLiteral("Name")}},
                                   {QStringLiteral("Second"), {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Work")}}});
    // The first table has no column to move to; the second fails there.
    FaultInjection::failOn(QStringLiteral("Application.SelectCellRight"), AutomationError(AutomationCode::Fail, QStringLiteral("Broken")));
    EXPECT_THROW(scan(), AutomationError);
    EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("Unable to extract Task Fields from the Data Source File."), QString(),
                                          QStringLiteral("Data Source File: ") + path, QString()}));
    EXPECT_EQ(MP->getMP_Table(1), QStringLiteral("First"));
    EXPECT_EQ(MP->getMP_Table_TaskFldName(1, 2), QStringLiteral("Name"));
    EXPECT_EQ(MP->getMP_Table(2), QStringLiteral("Second"));
    EXPECT_FALSE(host.cancelled());
    FaultInjection::clear();
    close();

    // Cancel at the third progress point of the first task: nothing reaches the definition.
    host.sampleCount = 2;
    ScheduleTables::resetTaskTables();
    open(path);
    host.fieldList.clear();
    int points = 0;
    host.onMessage = [&](int) {
        if (host.progressLines.size() == 2 && ++points == 4)
            host.setCancelled(true);
    };
    EXPECT_THROW(scan(), TvoAbort);
    host.onMessage = nullptr;
    EXPECT_TRUE(MP->ErrorList.isEmpty());
    EXPECT_FALSE(host.cancelled());
    EXPECT_EQ(host.progressLines.value(1), valuesLine(1, 2, 20));
    EXPECT_EQ(MP->getMP_TaskFldValue(1, 1), QStringLiteral("0%"));
    for (const auto &field : host.fieldList)
        EXPECT_TRUE(field.samples.empty());
    close();
}

INSTANTIATE_TEST_SUITE_P(EveryOlderVersion, TvoMP_FieldReadsTest, ::testing::ValuesIn(scanCases),
                         [](const ::testing::TestParamInfo<ScanCase> &info) { return "MP" + std::to_string(info.param.year); });

} // namespace

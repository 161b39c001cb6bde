#include "platform/automation/AutomationError.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/FaultInjection.h"
#include "platform/automation/ServerRegistry.h"
#include "platform/schedule/MspdiReader.h"
#include "platform/schedule/ScheduleApplication.h"
#include "platform/schedule/ScheduleFieldCatalogue.h"
#include "platform/schedule/ScheduleTask.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int fieldId(const char *name)
{
    const auto *field = ScheduleFieldCatalogue::instance().byName(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field ? field->id : 0;
}

// One task with the units the format uses: ISO durations, cost in
// hundredths, slack in tenths of minutes, baselines, custom fields.
const char *const sampleXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Project xmlns="http://schemas.microsoft.com/project">
  <Name>sample.xml</Name><MinutesPerDay>480</MinutesPerDay>
  <CurrencySymbol>$</CurrencySymbol><CurrencyDigits>2</CurrencyDigits>
  <Tasks>
    <Task><UID>0</UID><ID>0</ID><Name>Summary</Name></Task>
    <Task><UID>7</UID><ID>1</ID><Name>Pour slab</Name><IsNull>0</IsNull>
      <Start>2024-03-04T08:00:00</Start><Finish>2024-03-05T17:00:00</Finish>
      <Duration>PT16H0M0S</Duration><Work>PT8H0M0S</Work><Cost>12345</Cost>
      <PercentComplete>40</PercentComplete><TotalSlack>9600</TotalSlack><Milestone>0</Milestone>
      <OutlineLevel>1</OutlineLevel><WorkVariance>120000.00</WorkVariance><ACWP>12.50</ACWP>
      <Baseline><Number>0</Number><Start>2024-03-01T08:00:00</Start><Cost>100</Cost><Work>PT90M0S</Work></Baseline>
      <Baseline><Number>10</Number><Finish>2024-04-01T17:00:00</Finish></Baseline>
      <ExtendedAttribute><FieldID>188743786</FieldID><Value>250</Value></ExtendedAttribute>
      <ExtendedAttribute><FieldID>188743731</FieldID><Value>Zone A</Value></ExtendedAttribute>
      <ExtendedAttribute><FieldID>188743752</FieldID><Value>1</Value></ExtendedAttribute>
      <ExtendedAttribute><FieldID>188743783</FieldID><Value>PT24H0M0S</Value></ExtendedAttribute>
    </Task>
    <Task><UID>8</UID><ID>2</ID><IsNull>1</IsNull></Task>
    <Task><UID>9</UID><ID>3</ID><Name>Cure</Name><PredecessorLink><PredecessorUID>7</PredecessorUID></PredecessorLink></Task>
  </Tasks>
</Project>)";

class ScheduleServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ScheduleApplication::registerServer();
        FaultInjection::clear();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        FaultInjection::clear();
        CallJournal::stop();
        CallJournal::clear();
        QLocale::setDefault(QLocale::c());
    }
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    ScheduleDocument sample()
    {
        Result<ScheduleDocument> document = MspdiReader::readText(sampleXml, QStringLiteral("sample.xml"));
        EXPECT_TRUE(document.ok()) << document.error().toStdString();
        return std::move(document).value();
    }
    QTemporaryDir dir;
};

TEST_F(ScheduleServerTest, UnitsOfTheFormat)
{
    EXPECT_EQ(ScheduleUnits::isoDurationMinutes(QStringLiteral("PT8H0M0S")), 480.0);
    EXPECT_EQ(ScheduleUnits::isoDurationMinutes(QStringLiteral("-PT1H30M0S")), -90.0);
    EXPECT_EQ(ScheduleUnits::isoDurationMinutes(QStringLiteral("P1DT0H")), 1440.0);
    EXPECT_FALSE(ScheduleUnits::isoDurationMinutes(QStringLiteral("8h")).has_value());
    EXPECT_EQ(ScheduleUnits::dateSerial(QStringLiteral("1899-12-31T12:00:00")), 1.5);
    EXPECT_EQ(ScheduleUnits::dateSerial(QStringLiteral("2024-03-04T00:00:00")), 45355.0);
    EXPECT_FALSE(ScheduleUnits::dateSerial(QStringLiteral("NA")).has_value());
}

TEST_F(ScheduleServerTest, TypedValuesInTheUnitsOfAutomation)
{
    const ScheduleDocument document = sample();
    ASSERT_EQ(document.taskCount, 3);
    const ScheduleTask task(document, 1);
    struct Case {
        const char *field;
        Variant expected;
    } cases[] = {
        {"ID", Variant(1)},
        {"Name", Variant(QStringLiteral("Pour slab"))},
        {"Start", Variant::date(45355.0 + 8.0 / 24.0)},
        {"Duration", Variant(960)},
        {"Work", Variant(480)},
        {"Cost", Variant::currency(1234500)},
        {"ACWP", Variant::currency(125000)},
        {"% Complete", Variant(40)},
        {"Total Slack", Variant(960)},
        {"Work Variance", Variant(120)},
        {"Milestone", Variant(false)},
        {"Baseline Start", Variant::date(45352.0 + 8.0 / 24.0)},
        {"Baseline Cost", Variant::currency(10000)},
        {"Baseline Work", Variant(90)},
        {"Baseline Finish", Variant(QStringLiteral("NA"))},
        {"Baseline10 Finish", Variant::date(45383.0 + 17.0 / 24.0)},
        {"Cost1", Variant::currency(25000)},
        {"Text1", Variant(QStringLiteral("Zone A"))},
        {"Flag1", Variant(true)},
        {"Duration1", Variant(1440)},
        {"Text2", Variant(QString())},
        {"Cost2", Variant::currency(0)},
        {"Date1", Variant(QStringLiteral("NA"))},
        {"Successors", Variant(QStringLiteral("3"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(task.property(fieldId(c.field)), c.expected) << task.property(fieldId(c.field)).describe().toStdString();
    }
    EXPECT_EQ(ScheduleTask(document, 3).property(fieldId("Predecessors")), Variant(QStringLiteral("1")));
    EXPECT_EQ(ScheduleTask(document, 3).property(fieldId("Unique ID Predecessors")), Variant(QStringLiteral("7")));
}

TEST_F(ScheduleServerTest, DisplayTextsAsTheSheetShowsThem)
{
    const ScheduleDocument document = sample();
    const ScheduleTask task(document, 1);
    EXPECT_EQ(task.GetField(fieldId("Duration")), QStringLiteral("2 days"));
    EXPECT_EQ(task.GetField(fieldId("Work")), QStringLiteral("8 hrs"));
    EXPECT_EQ(task.GetField(fieldId("Cost")), QStringLiteral("$123.45"));
    EXPECT_EQ(task.GetField(fieldId("% Complete")), QStringLiteral("40%"));
    EXPECT_EQ(task.GetField(fieldId("Flag1")), QStringLiteral("Yes"));
    EXPECT_EQ(task.GetField(fieldId("Baseline Finish")), QStringLiteral("NA"));
    EXPECT_EQ(task.GetField(fieldId("Start")), QStringLiteral("Mon 3/4/24"));
    EXPECT_THROW(task.GetField(188743680 + 114), AutomationError);
}

TEST_F(ScheduleServerTest, RefusesBinaryFilesAndUnsafeXml)
{
    const Result<ScheduleDocument> mpp = MspdiReader::read(write(QStringLiteral("plan.mpp"), "x"));
    ASSERT_FALSE(mpp.ok());
    EXPECT_TRUE(mpp.error().contains(QStringLiteral("save it as Microsoft Project XML"))) << mpp.error().toStdString();
    EXPECT_TRUE(mpp.error().contains(QStringLiteral("plan.mpp")));

    const Result<ScheduleDocument> compound =
        MspdiReader::read(write(QStringLiteral("renamed.xml"), QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0')));
    ASSERT_FALSE(compound.ok());
    EXPECT_TRUE(compound.error().contains(QStringLiteral("Microsoft Project XML")));

    const QString secret = write(QStringLiteral("secret.txt"), "TOP-SECRET");
    const QByteArray entity = "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY leak SYSTEM \"file://" + secret.toUtf8()
                              + "\">]><Project><Name>&leak;</Name><Tasks><Task><ID>1</ID><Name>&leak;</Name></Task></Tasks></Project>";
    const Result<ScheduleDocument> document = MspdiReader::readText(entity, QStringLiteral("entity.xml"));
    if (document.ok()) {
        ASSERT_EQ(document->taskCount, 1);
        EXPECT_FALSE(document->task(1).element("Name").value_or(QString()).contains(QStringLiteral("TOP-SECRET")));
        EXPECT_FALSE(document->name.contains(QStringLiteral("TOP-SECRET")));
    }

    EXPECT_FALSE(MspdiReader::readText("<Project><Tasks>", QStringLiteral("cut.xml")).ok());
    EXPECT_FALSE(MspdiReader::readText("<Workbook/>", QStringLiteral("other.xml")).ok());
    EXPECT_FALSE(MspdiReader::read(dir.filePath(QStringLiteral("missing.xml"))).ok());
}

TEST_F(ScheduleServerTest, ApplicationOpensReadsAndQuits)
{
    const QString path = write(QStringLiteral("sample.xml"), sampleXml);
    CallJournal::start();
    const auto application = ServerRegistry::create(QString::fromLatin1(ScheduleApplication::ProgId));
    auto *server = dynamic_cast<ScheduleApplication *>(application.get());
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->isVisible());

    VariantList open = {Variant(path), Variant(true)};
    open.resize(17);
    open[12] = Variant(QStringLiteral("hunter2"));
    application->call(QStringLiteral("FileOpenEx"), open);
    const auto project = application->object(QStringLiteral("ActiveProject"));
    const auto tasks = project->object(QStringLiteral("Tasks"));
    EXPECT_EQ(tasks->get(QStringLiteral("Count")).toInt(), 3);
    EXPECT_TRUE(tasks->get(QStringLiteral("Item"), {Variant(1)}).isObject());
    EXPECT_TRUE(tasks->get(QStringLiteral("Item"), {Variant(2)}).isEmpty()); // a blank row: no object
    EXPECT_THROW(tasks->get(QStringLiteral("Item"), {Variant(4)}), AutomationError);
    const auto task = tasks->object(QStringLiteral("Item"), {Variant(1)});
    EXPECT_EQ(task->call(QStringLiteral("GetField"), {Variant(fieldId("Name"))}).toText(), QStringLiteral("Pour slab"));
    EXPECT_EQ(task->get(QStringLiteral("FieldValue"), {Variant(fieldId("Work"))}).toInt(), 480);

    // The defaults the XML does not carry.
    EXPECT_EQ(server->currentView(), QStringLiteral("Gantt Chart"));
    EXPECT_EQ(server->currentTable(), QStringLiteral("Entry"));
    EXPECT_EQ(server->currentFilter(), QStringLiteral("All Tasks"));
    const auto tables = project->object(QStringLiteral("TaskTableList"));
    EXPECT_GE(tables->get(QStringLiteral("Count")).toInt(), 10);
    application->call(QStringLiteral("TableApply"), {Variant(QStringLiteral("Baseline"))});
    application->call(QStringLiteral("SelectAll"));
    EXPECT_EQ(application->object(QStringLiteral("ActiveSelection"))->object(QStringLiteral("FieldIDList"))->get(QStringLiteral("Count")).toInt(), 6);
    application->call(QStringLiteral("SelectTaskField"), {Variant(1), Variant(2)});
    EXPECT_EQ(application->object(QStringLiteral("ActiveCell"))->get(QStringLiteral("FieldName")).toText(), QStringLiteral("Name"));
    application->call(QStringLiteral("SelectCellRight"), {Variant(1)});
    EXPECT_EQ(application->object(QStringLiteral("ActiveCell"))->get(QStringLiteral("FieldID")).toInt(), fieldId("Baseline Duration"));
    EXPECT_THROW(application->call(QStringLiteral("ViewApply"), {Variant(QStringLiteral("Diagramme de Gantt"))}), AutomationError);
    EXPECT_THROW(application->call(QStringLiteral("TableApply"), {Variant(QStringLiteral("Saisie"))}), AutomationError);
    EXPECT_EQ(application->call(QStringLiteral("FieldConstantToFieldName"), {Variant(fieldId("% Complete"))}).toText(),
              QStringLiteral("% Complete"));

    FaultInjection::busyOn(QStringLiteral("Application.Quit"), 2);
    EXPECT_THROW(application->call(QStringLiteral("Quit"), {Variant(0)}), AutomationError);
    try {
        application->call(QStringLiteral("Quit"), {Variant(0)});
        FAIL() << "busy expected";
    } catch (const AutomationError &busy) {
        EXPECT_EQ(busy.message(), QStringLiteral("OLE error 800AC472"));
    }
    application->call(QStringLiteral("Quit"), {Variant(0)});
    EXPECT_TRUE(server->hasQuit());

    // The password never reaches the journal.
    for (const QString &line : CallJournal::lines())
        EXPECT_FALSE(line.contains(QStringLiteral("hunter2"))) << line.toStdString();
}

TEST_F(ScheduleServerTest, OpenFailuresNameTheFileNeverThePassword)
{
    const auto application = ServerRegistry::create(QString::fromLatin1(ScheduleApplication::ClassId));
    VariantList open(17);
    open[0] = Variant(dir.filePath(QStringLiteral("plan.mpp")));
    open[12] = Variant(QStringLiteral("hunter2"));
    write(QStringLiteral("plan.mpp"), "binary");
    try {
        application->call(QStringLiteral("FileOpenEx"), open);
        FAIL() << "an error expected";
    } catch (const AutomationError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("plan.mpp")));
        EXPECT_FALSE(error.message().contains(QStringLiteral("hunter2")));
    }
    EXPECT_THROW(application->get(QStringLiteral("ActiveProject")), AutomationError);
}

TEST_F(ScheduleServerTest, ReadsAFixtureWithBlankRows)
{
    const QString path = sharedFixture(QStringLiteral("msproject-xml/mspdinulltasks.xml"));
    if (path.isEmpty())
        GTEST_SKIP() << "../shared/fixtures/msproject-xml/mspdinulltasks.xml is absent";
    const Result<ScheduleDocument> nulls = MspdiReader::read(path);
    ASSERT_TRUE(nulls.ok()) << nulls.error().toStdString();
    ASSERT_EQ(nulls->taskCount, 8);
    std::vector<bool> blank;
    for (int position = 1; position <= nulls->taskCount; ++position)
        blank.push_back(nulls->task(position).isBlank);
    EXPECT_EQ(blank, (std::vector<bool>{false, true, false, false, true, false, true, false}));
}

// Memory and time follow the file's content: the rows between task IDs are
// blank and held by nothing; an ID beyond what a schedule can hold is refused
// by name before anything is made for it.
TEST_F(ScheduleServerTest, TaskIdsFarApartCostNothingAndHugeIdsAreRefused)
{
    auto schedule = [](const QByteArray &tasks) {
        return "<?xml version=\"1.0\"?><Project xmlns=\"http://schemas.microsoft.com/project\"><Name>p</Name><Tasks>" + tasks +
               "</Tasks></Project>";
    };
    const QByteArray farApart = schedule("<Task><UID>1</UID><ID>1</ID><Name>First</Name></Task>"
                                         "<Task><UID>7</UID><ID>1048575</ID><Name>Last</Name>"
                                         "<PredecessorLink><PredecessorUID>1</PredecessorUID></PredecessorLink></Task>");
    const Result<ScheduleDocument> document = MspdiReader::readText(farApart, QStringLiteral("far.xml"));
    ASSERT_TRUE(document.ok()) << document.error().toStdString();
    EXPECT_EQ(document->taskCount, ScheduleDocument::kMaxTaskId);
    EXPECT_EQ(document->records.size(), 2u);
    EXPECT_TRUE(document->task(2).isBlank);
    EXPECT_TRUE(document->task(1048574).isBlank);
    EXPECT_EQ(document->task(1048575).element("Name"), QStringLiteral("Last"));
    EXPECT_EQ(ScheduleTask(*document, 1).GetField(fieldId("Successors")), QStringLiteral("1048575"));

    for (const char *id : {"1048576", "20000000", "2147483647", "99999999999"}) {
        SCOPED_TRACE(id);
        const QByteArray huge = schedule(QByteArray("<Task><UID>3</UID><ID>") + id + "</ID><Name>Far</Name></Task>");
        const Result<ScheduleDocument> refused = MspdiReader::readText(huge, QStringLiteral("huge.xml"));
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.error().contains(QStringLiteral("ID %1 (UID 3)").arg(QString::fromLatin1(id)))) << refused.error().toStdString();
        EXPECT_TRUE(refused.error().contains(QStringLiteral("huge.xml")));
    }
}

} // namespace

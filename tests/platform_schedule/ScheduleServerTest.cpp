#include "platform/automation/AutomationError.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/FaultInjection.h"
#include "platform/automation/RunningObjectTable.h"
#include "platform/automation/ServerRegistry.h"
#include "platform/schedule/MspdiReader.h"
#include "platform/schedule/ScheduleApplication.h"
#include "platform/schedule/ScheduleFieldCatalogue.h"
#include "platform/schedule/ScheduleTask.h"
#include "tests/support/TestEnvironment.h"
#include "base/TextFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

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
        ScheduleApplication::setInstalledVersion(2021);
        FaultInjection::clear();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        FaultInjection::clear();
        CallJournal::stop();
        CallJournal::clear();
        ScheduleApplication::stopJournal();
        ScheduleApplication::clearJournal();
        ScheduleApplication::setInstalledVersion(2021);
        RunningObjectTable::clear();
        QLocale::setDefault(QLocale::c());
    }
    // The file-open call of Microsoft Project 2007 to 2021.
    static VariantList fileOpenEx(const QString &path, const QString &password)
    {
        VariantList arguments(17, Variant::missing());
        arguments[0] = Variant(path);
        arguments[1] = Variant(true);
        arguments[2] = Variant(0);
        arguments[6] = Variant(false);
        arguments[9] = Variant(QStringLiteral("MSProject.mpp"));
        arguments[11] = Variant::plainInteger(0);
        arguments[12] = Variant(password);
        arguments[14] = Variant(true);
        arguments[15] = Variant::null();
        return arguments;
    }
    // The file-open call of Microsoft Project 2002 and 2003 (2000: without the last).
    static VariantList fileOpen(const QString &path, const QString &password)
    {
        VariantList arguments(16, Variant(QString()));
        arguments[0] = Variant(path);
        arguments[1] = Variant(true);
        arguments[2] = Variant(0);
        arguments[3] = Variant(true);
        arguments[6] = Variant(false);
        arguments[9] = Variant(QStringLiteral("MSProject.mpp"));
        arguments[11] = Variant::plainInteger(0);
        arguments[12] = Variant(password);
        arguments[14] = Variant(true);
        arguments[15] = Variant::null();
        return arguments;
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
    // Only the ISO form as it writes a date: other signs between its numbers,
    // or a time of one-digit hours, are no date of a schedule.
    EXPECT_EQ(ScheduleUnits::dateSerial(QStringLiteral("2024-03-04T08:00")), 45355.0 + 1.0 / 3);
    for (const char *text : {"1410/02/16", "1410.02.16", "2031,05,06T08:00:00", "2031:05:06", "2031(05)06", "2024-03-05T8:00:00",
                             "2024-03-05 08:00:00", "2031-13-01T08:00:00"})
        EXPECT_FALSE(ScheduleUnits::dateSerial(QString::fromLatin1(text)).has_value()) << text;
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
    EXPECT_EQ(task.GetField(fieldId("Start")), QStringLiteral("Mon 3/4/2024"));
    EXPECT_THROW(task.GetField(188743680 + 114), AutomationError);
    // A date by the regional settings, its year in four digits even where
    // the locale's short date has two.
    const struct {
        QLocale locale;
        const char *start;
    } dates[] = {{QLocale(QLocale::German, QLocale::Germany), "Mo. 04.03.2024"},
                 {QLocale(QLocale::Spanish, QLocale::Spain), "lun 4/3/2024"},
                 {QLocale(QLocale::English, QLocale::UnitedKingdom), "Mon 04/03/2024"}};
    for (const auto &date : dates) {
        SCOPED_TRACE(date.locale.name().toStdString());
        QLocale::setDefault(date.locale);
        EXPECT_EQ(task.GetField(fieldId("Start")), QString::fromUtf8(date.start));
    }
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

// A path that names something other than a file (which would never end a
// read, or block it) is refused saying what it names, never as missing.
TEST_F(ScheduleServerTest, APathThatIsNoFileSaysWhatItNames)
{
    for (const auto &[path, kind] : makeNonFilePaths(dir.path(), QStringLiteral("xml"))) {
        SCOPED_TRACE(kind.toStdString());
        const Result<ScheduleDocument> read = MspdiReader::read(path);
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.error().endsWith(QStringLiteral(" cannot be read: it is %1, not a file.").arg(kind)))
            << read.error().toStdString();
        EXPECT_TRUE(read.error().contains(QFileInfo(path).fileName()));
    }
}

// A schedule file larger than any the program reads is refused on its size,
// before a byte of it is read.
TEST_F(ScheduleServerTest, FileOverTheSizeLimitIsRefusedOnItsSize)
{
    const QString path = write(QStringLiteral("large.xml"), "<Project><Tasks>");
    QFile grown(path);
    ASSERT_TRUE(grown.resize(MspdiReader::kMaxFileBytes + 1)); // sparse: no disk is spent
    const Result<ScheduleDocument> read = MspdiReader::read(path);
    ASSERT_FALSE(read.ok());
    // To the byte: in whole megabytes, one byte over read as the limit itself.
    const QLocale locale = thousandsLocale();
    EXPECT_TRUE(read.error().contains(QStringLiteral("holds %1 bytes, more than the 256 MB (%2 bytes) a schedule may hold")
                                          .arg(locale.toString(MspdiReader::kMaxFileBytes + 1), locale.toString(MspdiReader::kMaxFileBytes))))
        << read.error().toStdString();
    EXPECT_TRUE(read.error().contains(QStringLiteral("large.xml"))) << read.error().toStdString();
}

TEST_F(ScheduleServerTest, ApplicationOpensReadsAndQuits)
{
    const QString path = write(QStringLiteral("sample.xml"), sampleXml);
    CallJournal::start();
    const auto application = ServerRegistry::create(QString::fromLatin1(ScheduleApplication::ProgId));
    auto *server = dynamic_cast<ScheduleApplication *>(application.get());
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->isVisible());

    application->call(QStringLiteral("FileOpenEx"), fileOpenEx(path, QStringLiteral("hunter2")));
    const auto project = application->object(QStringLiteral("ActiveProject"));
    const auto tasks = project->object(QStringLiteral("Tasks"));
    EXPECT_EQ(tasks->get(QStringLiteral("Count")).toInt(), 3);
    EXPECT_TRUE(tasks->get(QStringLiteral("Item"), {Variant(1)}).isObject());
    EXPECT_TRUE(tasks->get(QStringLiteral("Item"), {Variant(2)}).isEmpty()); // a blank row: no object
    EXPECT_THROW(tasks->get(QStringLiteral("Item"), {Variant(4)}), AutomationError);
    const auto task = tasks->object(QStringLiteral("Item"), {Variant(1)});
    EXPECT_EQ(task->call(QStringLiteral("GetField"), {Variant(fieldId("Name"))}).toText(), QStringLiteral("Pour slab"));
    EXPECT_EQ(task->get(QStringLiteral("FieldValue"), {Variant(fieldId("Work"))}).toInt(), 480);
    // Display texts by the regional settings; in the one fixed form (the texts
    // a filter compares) while the program asks for it, on the task objects
    // already handed out too.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto shown = [&](const char *field) { return task->call(QStringLiteral("GetField"), {Variant(fieldId(field))}).toText(); };
    EXPECT_EQ(shown("Start"), QStringLiteral("Mo. 04.03.2024"));
    EXPECT_EQ(shown("Cost"), QStringLiteral("$123,45"));
    server->setFixedTexts(true);
    EXPECT_EQ(shown("Start"), QStringLiteral("Mon 3/4/2024"));
    EXPECT_EQ(shown("Cost"), QStringLiteral("$123.45"));
    server->setFixedTexts(false);
    EXPECT_EQ(shown("Start"), QStringLiteral("Mo. 04.03.2024"));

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

// The caller names the file in its own lines; the server's error text
// repeats no argument of the call, so a password can never reach it.
TEST_F(ScheduleServerTest, OpenFailuresRepeatNoArgument)
{
    const auto application = ServerRegistry::create(QString::fromLatin1(ScheduleApplication::ClassId));
    write(QStringLiteral("plan.mpp"), "binary");
    const struct {
        const char *file;
        const char *says;
    } cases[] = {{"plan.mpp", "save it as Microsoft Project XML"}, {"absent.xml", "does not exist"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            application->call(QStringLiteral("FileOpenEx"), fileOpenEx(dir.filePath(QString::fromLatin1(c.file)), QStringLiteral("hunter2")));
            FAIL() << "an error expected";
        } catch (const AutomationError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.says))) << error.message().toStdString();
            EXPECT_FALSE(error.message().contains(QString::fromLatin1(c.file)));
            EXPECT_FALSE(error.message().contains(QStringLiteral("hunter2")));
        }
    }
    EXPECT_THROW(application->get(QStringLiteral("ActiveProject")), AutomationError);
}

TEST_F(ScheduleServerTest, EachVersionTakesOnlyItsOwnFileOpenCall)
{
    const QString path = write(QStringLiteral("sample.xml"), sampleXml);
    const QString secret = QStringLiteral("hunter2");
    auto wrongKind = [](VariantList arguments, int index, const Variant &value) {
        arguments[index] = value;
        return arguments;
    };
    struct Case {
        const char *label;
        int year;
        int dispatchId;
        VariantList arguments;
        quint32 refusal; // 0: accepted
    };
    const VariantList ex = fileOpenEx(path, secret);
    const VariantList older = fileOpen(path, secret);
    const VariantList older2000 = older.mid(0, 15);
    const Case cases[] = {
        {"2021, FileOpenEx", 2021, 2273, ex, 0},
        {"2007, FileOpenEx", 2007, 2273, ex, 0},
        {"2007, 16 arguments", 2007, 2273, ex.mid(0, 16), AutomationCode::BadParamCount},
        {"2007, a variant 0 for the plain one", 2007, 2273, wrongKind(ex, 11, Variant(0)), AutomationCode::TypeMismatch},
        {"2007, empty text for an omitted one", 2007, 2273, wrongKind(ex, 13, Variant(QString())), AutomationCode::TypeMismatch},
        {"2007, FileOpen", 2007, 102, older, AutomationCode::MemberNotFound},
        {"2003, FileOpen", 2003, 102, older, 0},
        {"2002, FileOpen", 2002, 102, older, 0},
        {"2003, FileOpenEx", 2003, 2273, ex, AutomationCode::MemberNotFound},
        {"2003, no Null", 2003, 102, wrongKind(older, 15, Variant::missing()), AutomationCode::TypeMismatch},
        {"2003, 15 arguments", 2003, 102, older2000, AutomationCode::BadParamCount},
        {"2000, 15 arguments", 2000, 102, older2000, 0},
        {"2000, 16 arguments", 2000, 102, older, AutomationCode::BadParamCount},
        {"2000, a password that is no text", 2000, 102, wrongKind(older2000, 12, Variant(7)), AutomationCode::TypeMismatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScheduleApplication::setInstalledVersion(c.year);
        const auto application = ServerRegistry::create(QString::fromLatin1(ScheduleApplication::ProgId));
        EXPECT_EQ(dynamic_cast<ScheduleApplication &>(*application).version(), c.year);
        if (c.refusal == 0) {
            application->callById(c.dispatchId, c.arguments);
            EXPECT_EQ(application->object(QStringLiteral("ActiveProject"))->object(QStringLiteral("Tasks"))->get(QStringLiteral("Count")).toInt(), 3);
            continue;
        }
        try {
            application->callById(c.dispatchId, c.arguments);
            ADD_FAILURE() << "refusal expected";
        } catch (const AutomationError &error) {
            EXPECT_EQ(error.code(), c.refusal);
            EXPECT_FALSE(error.message().contains(secret));
            EXPECT_FALSE(error.message().contains(QStringLiteral("sample.xml")));
        }
        EXPECT_THROW(application->get(QStringLiteral("ActiveProject")), AutomationError);
    }
}

TEST_F(ScheduleServerTest, JournalOfCallsByDispatchIdWithoutPasswords)
{
    const QString path = write(QStringLiteral("sample.xml"), sampleXml);
    ScheduleApplication::startJournal();
    const auto application = ServerRegistry::create(QString::fromLatin1(ScheduleApplication::ClassId));
    application->putById(5006, {}, Variant(false));
    application->callById(2273, fileOpenEx(path, QStringLiteral("hunter2")));
    application->call(QStringLiteral("viewapply"), {Variant(QStringLiteral("Gantt Chart")), Variant(true), Variant(false)});
    try {
        application->callById(402, {Variant(QStringLiteral("No Such Table"))});
        FAIL() << "an error expected";
    } catch (const AutomationError &error) {
        EXPECT_FALSE(error.message().contains(QStringLiteral("No Such Table")));
    }
    EXPECT_EQ(application->getById(5002).toObject()->getById(1).toObject()->get(QStringLiteral("Count")).toInt(), 3);
    EXPECT_GE(application->getById(5002).toObject()->getById(35).toObject()->getById(65525).toInt(), 10);
    application->callById(2273, fileOpenEx(path, QString()));

    const QList<ScheduleCall> calls = ScheduleApplication::journal();
    ASSERT_EQ(calls.size(), 7);
    EXPECT_EQ(calls[0].dispatchId, 5006);
    EXPECT_EQ(calls[0].member, QStringLiteral("Visible"));
    EXPECT_EQ(calls[0].arguments, QStringList{QStringLiteral("Boolean False")});
    EXPECT_EQ(calls[1].member, QStringLiteral("FileOpenEx"));
    EXPECT_EQ(calls[1].arguments.size(), 17);
    EXPECT_EQ(calls[1].arguments[0], QStringLiteral("String \"%1\"").arg(path));
    EXPECT_EQ(calls[1].arguments[2], QStringLiteral("Integer 0"));
    EXPECT_EQ(calls[1].arguments[3], QStringLiteral("missing"));
    EXPECT_EQ(calls[1].arguments[11], QStringLiteral("plain Integer 0"));
    EXPECT_EQ(calls[1].arguments[12], QStringLiteral("String ***"));
    EXPECT_EQ(calls[1].arguments[15], QStringLiteral("Null"));
    EXPECT_EQ(calls[2].dispatchId, -1); // by name
    EXPECT_EQ(calls[2].member, QStringLiteral("ViewApply"));
    EXPECT_EQ(calls[3].dispatchId, 402);
    EXPECT_EQ(calls[4].member, QStringLiteral("ActiveProject"));
    EXPECT_EQ(calls[6].arguments[12], QStringLiteral("String \"\"")); // no password: shown empty

    ScheduleApplication::stopJournal();
    application->callById(5008, {Variant::plainInteger(0)});
    EXPECT_EQ(ScheduleApplication::journal().size(), 7);
}

TEST_F(ScheduleServerTest, HooksForAnotherInstanceAndABusyQuit)
{
    EXPECT_FALSE(RunningObjectTable::isRunning(QString::fromLatin1(ScheduleApplication::ProgId)));
    const auto other = ScheduleApplication::startOtherInstance();
    EXPECT_TRUE(RunningObjectTable::isRunning(QString::fromLatin1(ScheduleApplication::ProgId)));
    EXPECT_EQ(RunningObjectTable::activeObject(QString::fromLatin1(ScheduleApplication::ProgId)), other);
    EXPECT_TRUE(other->isVisible()); // the user's own
    RunningObjectTable::revokeServer(QString::fromLatin1(ScheduleApplication::ProgId));
    EXPECT_FALSE(RunningObjectTable::isRunning(QString::fromLatin1(ScheduleApplication::ProgId)));

    const auto application = ServerRegistry::create(QString::fromLatin1(ScheduleApplication::ProgId));
    auto &server = dynamic_cast<ScheduleApplication &>(*application);
    server.answerQuitBusy(2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            application->callById(5008, {Variant::plainInteger(0)});
            ADD_FAILURE() << "busy expected";
        } catch (const AutomationError &busy) {
            EXPECT_EQ(busy.code(), AutomationCode::SheetBusy);
            EXPECT_EQ(busy.message(), QStringLiteral("OLE error 800AC472"));
        }
        EXPECT_FALSE(server.hasQuit());
    }
    application->callById(5008, {Variant::plainInteger(0)});
    EXPECT_TRUE(server.hasQuit());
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

// The file is read as a stream, and each value as a tree of the file gives
// it: a task's first element of a name, a baseline of a number as its last
// element gives it (a baseline without a number is baseline 0), an extended
// attribute as its last element of the field gives it, texts with their
// entities replaced, a text of blanks as none, the project's settings wherever
// they stand, the tasks of the first task list only, and UTF-16 as UTF-8.
TEST_F(ScheduleServerTest, ReadsTheFileAsAStreamAsATreeWouldGiveIt)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- saved by hand -->
<Project xmlns="http://schemas.microsoft.com/project">
  <Tasks>
    <Task><ID>1</ID><UID>11</UID><Name>A &amp; B &#233;</Name><Name>second</Name><WBS>   </WBS>
      <Notes><![CDATA[<kept>]]></Notes><Hyperlink/>
      <Baseline><Number>1</Number><Start>2024-01-01T08:00:00</Start><Cost>100</Cost></Baseline>
      <Baseline><Cost>250</Cost><Number>1</Number></Baseline>
      <Baseline><Finish>2024-02-01T17:00:00</Finish></Baseline>
      <Baseline><Number>11</Number><Cost>999</Cost></Baseline>
      <ExtendedAttribute><FieldID>188743731</FieldID><Value>old</Value></ExtendedAttribute>
      <ExtendedAttribute><Value>new</Value><FieldID> 188743731 </FieldID></ExtendedAttribute>
      <ExtendedAttribute><FieldID>188743734</FieldID></ExtendedAttribute>
      <ExtendedAttribute><FieldID>none</FieldID><Value>lost</Value></ExtendedAttribute>
    </Task>
    <Task><UID>12</UID><Name>no ID</Name></Task>
    <Task><ID>2</ID><UID>13</UID><Name>Second</Name><PredecessorLink><Type>1</Type><PredecessorUID>11</PredecessorUID></PredecessorLink>
      <ExtendedAttribute><FieldID>188743731</FieldID><Value>x</Value></ExtendedAttribute>
      <ExtendedAttribute><FieldID>188743734</FieldID><Value>y</Value></ExtendedAttribute>
      <ExtendedAttribute><FieldID>188743731</FieldID><Value>z</Value></ExtendedAttribute>
      <Baseline><Number>1</Number><Cost>7</Cost><Cost>70</Cost></Baseline>
      <Baseline><Number>2</Number><Cost>8</Cost></Baseline>
      <Baseline><Number>1</Number><Start>2024-01-01T08:00:00</Start></Baseline></Task>
  </Tasks>
  <Tasks><Task><ID>3</ID><UID>14</UID><Name>Not read</Name></Task></Tasks>
  <Name> After the tasks </Name><Name>Later</Name><MinutesPerDay>450</MinutesPerDay><CurrencySymbol>EUR</CurrencySymbol>
</Project>)";
    for (const bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16);
        QByteArray bytes = xml;
        if (utf16) {
            const QString text = QString::fromUtf8(xml).replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
            bytes = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        }
        const Result<ScheduleDocument> read = MspdiReader::readText(bytes, QStringLiteral("stream.xml"));
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        const ScheduleDocument &document = *read;
        EXPECT_EQ(document.name, QStringLiteral("After the tasks"));
        EXPECT_EQ(document.minutesPerDay, 450);
        EXPECT_EQ(document.currencySymbol, QStringLiteral("EUR"));
        ASSERT_EQ(document.taskCount, 2);
        const ScheduleTaskRecord &first = document.task(1);
        EXPECT_EQ(first.element("Name"), QStringLiteral("A & B \u00e9"));
        EXPECT_EQ(first.element("WBS"), QString());
        EXPECT_EQ(first.element("Notes"), QStringLiteral("<kept>"));
        EXPECT_EQ(first.element("Hyperlink"), QString());
        EXPECT_EQ(first.element("Start"), std::nullopt);
        EXPECT_EQ(first.baselineElement(1, "Start"), std::nullopt);
        EXPECT_EQ(first.baselineElement(1, "Cost"), QStringLiteral("250"));
        EXPECT_EQ(first.baselineElement(0, "Finish"), QStringLiteral("2024-02-01T17:00:00"));
        EXPECT_EQ(first.extendedAttribute(188743731), QStringLiteral("new"));
        EXPECT_EQ(first.extendedAttribute(188743734), QString());
        const ScheduleTask task(document, 1);
        EXPECT_EQ(task.property(fieldId("Baseline1 Cost")), Variant::currency(25000));
        EXPECT_EQ(task.property(fieldId("Baseline Finish")), Variant::date(45323.0 + 17.0 / 24.0));
        EXPECT_EQ(task.property(fieldId("Text1")), Variant(QStringLiteral("new")));
        EXPECT_EQ(task.property(fieldId("Successors")), Variant(QStringLiteral("2")));
        EXPECT_EQ(ScheduleTask(document, 2).property(fieldId("Unique ID Predecessors")), Variant(QStringLiteral("11")));
        // Repeats interleaved, in a later task that repeats the first's keys: each task's own last ones stand.
        const ScheduleTaskRecord &second = document.task(2);
        EXPECT_EQ(second.extendedAttribute(188743731), QStringLiteral("z"));
        EXPECT_EQ(second.extendedAttribute(188743734), QStringLiteral("y"));
        EXPECT_EQ(second.baselineElement(1, "Cost"), std::nullopt);
        EXPECT_EQ(second.baselineElement(1, "Start"), QStringLiteral("2024-01-01T08:00:00"));
        EXPECT_EQ(second.baselineElement(2, "Cost"), QStringLiteral("8"));
        EXPECT_EQ(first.extendedAttribute(188743731), QStringLiteral("new"));
        EXPECT_EQ(first.baselineElement(1, "Cost"), QStringLiteral("250"));
    }
}

// The typed values of the plain texts the format writes are read from the
// bytes; every other text takes the general reading: both agree.  A number of
// any kind (cost, work, duration, percentage, number, integer) is a number as
// the format writes it, an XML decimal; any other text is no number (NaN), so
// that the task is invalid for the kinds that read it; a percentage or
// integer that is no whole number is handed on as the number it is.
TEST_F(ScheduleServerTest, TypedValuesOfPlainAndOtherTexts)
{
    const Variant none(std::numeric_limits<double>::quiet_NaN());
    const struct {
        const char *field;
        const char *element; // "ExtendedAttribute": the field's custom value
        const char *text;
        Variant expected;
    } cases[] = {
        {"Start", "Start", "2024-03-04T08:00:00", Variant::date(45355.0 + 8.0 / 24.0)},
        {"Start", "Start", " 2024-03-04 ", Variant::date(45355.0)},
        {"Start", "Start", "2024-03-04T08:00", Variant::date(45355.0 + 8.0 / 24.0)},
        {"Start", "Start", "2024-02-30T08:00:00", none},
        // The calendar's edges: leap days, the first and last days a date holds.
        {"Start", "Start", "2024-02-29T17:00:00", Variant::date(45351.0 + 17.0 / 24.0)},
        {"Start", "Start", "2000-02-29T00:00:00", Variant::date(36585.0)},
        {"Start", "Start", "1900-02-29T00:00:00", none},
        {"Start", "Start", "2023-04-31T00:00:00", none},
        {"Start", "Start", "2023-13-01T00:00:00", none},
        {"Start", "Start", "1899-12-30T00:00:00", Variant::date(0.0)},
        {"Start", "Start", "1600-03-01T00:00:00", Variant::date(-109511.0)},
        {"Start", "Start", "0100-01-01T00:00:00", Variant::date(-657434.0)},
        {"Start", "Start", "9999-12-31T00:00:00", Variant::date(2958465.0)},
        // A date before the year 100 is none a task holds; a text that is no
        // date is handed on as not finite, as a number's is (GetField names
        // it); only an unset date is "NA".
        {"Start", "Start", "0099-12-31T08:00:00", none},
        {"Start", "Start", "0001-01-01T00:00:00", none},
        {"Start", "Start", "0000-01-01T00:00:00", none},
        {"Start", "Start", "2031-05-06 08:00", none},
        {"Start", "Start", "6.5.2031", none},
        {"Start", "Start", "NA", Variant(QStringLiteral("NA"))},
        {"Start", "Start", " ", Variant(QStringLiteral("NA"))},
        {"Duration", "Duration", "PT16H30M0S", Variant(990)},
        {"Duration", "Duration", "-PT1H30M0S", Variant(-90)},
        {"Duration", "Duration", "P1DT0H", Variant(1440)},
        {"Duration", "Duration", "PT0.5M", Variant(0.5)},
        {"Duration", "Duration", "P1D1Y", none},
        {"Duration", "Duration", "480", Variant(480)},
        {"Duration", "Duration", "", Variant(0)},
        {"Work", "Work", "PT8H0M0S", Variant(480)},
        {"Work", "Work", "abc", none},
        {"Work", "Work", "Infinity", none},
        {"Work", "Work", "PT1e3H", none},
        {"Total Slack", "TotalSlack", "9600", Variant(960)},
        {"Total Slack", "TotalSlack", " 1e3 ", none},
        {"Total Slack", "TotalSlack", "0x10", none},
        {"Cost", "Cost", "12345", Variant::currency(1234500)},
        {"Cost", "Cost", "-0.5", Variant::currency(-50)},
        {"Cost", "Cost", " +12.5 ", Variant::currency(1250)},
        {"Cost", "Cost", ".5", Variant::currency(50)},
        {"Cost", "Cost", "", Variant::currency(0)},
        {"Cost", "Cost", "Infinity", none},
        {"Cost", "Cost", "-Infinity", none},
        {"Cost", "Cost", "inf", none},
        {"Cost", "Cost", "NaN", none},
        {"Cost", "Cost", "abc", none},
        {"Cost", "Cost", "0x10", none},
        {"Cost", "Cost", "1e400", none},
        {"Cost", "Cost", "1,5", none},
        {"Cost", "Cost", "-", none},
        {"Number1", "ExtendedAttribute", "12.25", Variant(12.25)},
        {"Number1", "ExtendedAttribute", "Infinity", none},
        {"Number1", "ExtendedAttribute", "1e2", none},
        {"% Complete", "PercentComplete", "40", Variant(40)},
        {"% Complete", "PercentComplete", " 40 ", Variant(40)},
        {"% Complete", "PercentComplete", "50.5", Variant(50.5)},
        {"% Complete", "PercentComplete", "100.5", Variant(100.5)},
        {"% Complete", "PercentComplete", "99999999999", Variant(99999999999.0)},
        {"% Complete", "PercentComplete", "NaN", none},
        {"% Complete", "PercentComplete", "abc", none},
        {"% Complete", "PercentComplete", "1e2", none},
        {"Outline Level", "OutlineLevel", "-3", Variant(-3)},
        {"Outline Level", "OutlineLevel", " 2 ", Variant(2)},
        {"Outline Level", "OutlineLevel", "two", none},
        {"Milestone", "Milestone", " true ", Variant(true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        const QByteArray value = std::strcmp(c.element, "ExtendedAttribute") == 0
            ? "<ExtendedAttribute><FieldID>" + QByteArray::number(fieldId(c.field)) + "</FieldID><Value>" + c.text +
                  "</Value></ExtendedAttribute>"
            : QByteArray("<") + c.element + ">" + c.text + "</" + c.element + ">";
        const QByteArray xml = "<Project><Name>p</Name><Tasks><Task><ID>1</ID>" + value + "</Task></Tasks></Project>";
        const Result<ScheduleDocument> read = MspdiReader::readText(xml, QStringLiteral("typed.xml"));
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        const Variant found = ScheduleTask(*read, 1).property(fieldId(c.field));
        if (c.expected.kind() == Variant::Kind::Double && std::isnan(c.expected.toDouble())) {
            EXPECT_TRUE(found.kind() == Variant::Kind::Double && std::isnan(found.toDouble())) << found.describe().toStdString();
            EXPECT_EQ(ScheduleTask(*read, 1).GetField(fieldId(c.field)), QString::fromUtf8(c.text).trimmed());
        } else
            EXPECT_EQ(found, c.expected) << found.describe().toStdString();
    }
}

// FieldValues reads a row of fields in one call, as FieldValue reads each.
TEST_F(ScheduleServerTest, FieldValuesReadsARowOfFieldsInOneCall)
{
    const QString path = write(QStringLiteral("sample.xml"), sampleXml);
    const auto application = ServerRegistry::create(QString::fromLatin1(ScheduleApplication::ProgId));
    application->call(QStringLiteral("FileOpenEx"), fileOpenEx(path, QString()));
    const auto task = application->object(QStringLiteral("ActiveProject"))->object(QStringLiteral("Tasks"))->object(QStringLiteral("Item"), {Variant(1)});
    const std::vector<int> ids = {fieldId("Start"), fieldId("Work"), fieldId("Cost1"), fieldId("Text2"), fieldId("Name")};
    VariantArray row(1, static_cast<int>(ids.size()));
    for (std::size_t k = 0; k < ids.size(); ++k)
        row.set(1, static_cast<int>(k) + 1, Variant(ids[k]));
    const Variant values = task->call(QStringLiteral("FieldValues"), {Variant(row)});
    ASSERT_TRUE(values.isArray());
    ASSERT_EQ(values.array().columnCount(), static_cast<int>(ids.size()));
    for (std::size_t k = 0; k < ids.size(); ++k)
        EXPECT_EQ(values.array().at(1, static_cast<int>(k) + 1), task->get(QStringLiteral("FieldValue"), {Variant(ids[k])}));
    EXPECT_THROW(task->call(QStringLiteral("FieldValues"), {Variant(ids[0])}), AutomationError);
    row.set(1, 2, Variant(188743680 + 114));
    EXPECT_THROW(task->call(QStringLiteral("FieldValues"), {Variant(row)}), AutomationError);
    application->call(QStringLiteral("Quit"), {Variant(0)});
}

// The values of an open schedule lie in the reader's own copy of the file:
// another program that cuts the file short meanwhile takes none away.
TEST_F(ScheduleServerTest, AnOpenScheduleKeepsItsValuesWhenTheFileIsCutShort)
{
    QByteArray xml = sampleXml;
    xml.append(QByteArray(64 * 1024, ' ')); // more than a page of the file
    const QString path = write(QStringLiteral("cut.xml"), xml);
    const Result<ScheduleDocument> document = MspdiReader::read(path);
    ASSERT_TRUE(document.ok()) << document.error().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.resize(0));
    EXPECT_EQ(document->task(1).element("Name"), QStringLiteral("Pour slab"));
    EXPECT_EQ(ScheduleTask(*document, 1).property(fieldId("Work")), Variant(480));
}

} // namespace

#include "base/Errors.h"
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

#include <functional>
#include <optional>
#include <typeinfo>

namespace {

class TvoMP_VersionsTest : public MpTest {
protected:
    void SetUp() override
    {
        MpTest::SetUp();
        ScheduleApplication::clearJournal();
        ScheduleApplication::startJournal();
    }
    void TearDown() override
    {
        ScheduleApplication::stopJournal();
        ScheduleApplication::clearJournal();
        MpTest::TearDown();
    }
    void installVersion(const VersionCase &c)
    {
        install(installation(true, programFileOf(c.major), true, QString::fromLatin1(c.clickToRun)));
        ASSERT_EQ(MP->Version(), c.version);
        MP->setFileLabel(QStringLiteral("Data Source File"));
        ScheduleApplication::clearJournal();
    }
    QString writeSchedule(const QString &name, int tasks)
    {
        QByteArray xml = "<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>n</Name><Tasks>";
        for (int i = 1; i <= tasks; ++i)
            xml += QStringLiteral("<Task><UID>%1</UID><ID>%1</ID><Name>Task %1</Name></Task>").arg(i).toUtf8();
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml + "</Tasks></Project>");
        return path;
    }
    void open(const QString &path, const QString &password = QString())
    {
        MP->setFilePath(path);
        MP->OpenMP(false);
        MP->OpenProject(path, password, true);
    }
    ScheduleApplication *server() const
    {
        return MP->adapter() ? dynamic_cast<ScheduleApplication *>(MP->adapter()->Application.get()) : nullptr;
    }
    // The journal as "dispatch id member", one line per call.
    static QStringList callsMade()
    {
        QStringList calls;
        for (const ScheduleCall &call : ScheduleApplication::journal())
            calls.append(QString::number(call.dispatchId) + u' ' + call.member);
        return calls;
    }
    static std::optional<ScheduleCall> lastCall(const QString &member)
    {
        const QList<ScheduleCall> calls = ScheduleApplication::journal();
        for (auto it = calls.crbegin(); it != calls.crend(); ++it)
            if (it->member == member)
                return *it;
        return std::nullopt;
    }
};

// ---- the task-field tables -------------------------------------------------

struct TellingRow {
    int slot;
    const char *name;
    int id;
};

struct TableCase {
    int year;
    int fieldCount;
    int idSlot;
    std::vector<TellingRow> rows;
    std::vector<const char *> absentNames;
    std::vector<int> absentIds;
};

TEST_F(TvoMP_VersionsTest, EachVersionFillsItsOwnTaskFieldTable)
{
    const TableCase tables[] = {
        {2000, 260, 123, {{1, "% Complete", 188743712}, {14, "Baseline Duration", 0}, {260, "Work Variance", 188743683}},
         {"Enterprise Cost1", "Active"}, {188744164}},
        {2002, 721, 548, {{1, "% Complete", 188743712}, {721, "Work Variance", 188743683}}, {"Active"}, {188744959}},
        {2003, 733, 550, {{1, "% Complete", 188743712}, {733, "Work Variance", 188743683}}, {}, {}},
        {2007, 791, 605, {{1, "% Complete", 0}, {166, "Deliverable Name", 0x0B4004FC}, {789, "Work", 0x0B400000},
                          {791, "Work Variance", 0}},
         {"Baseline1 Duration Estimated", "Baseline10 Duration Estimated"}, {}},
        {2010, 849, 652, {{14, "Assignment Delay", 0}, {849, "Work Variance", 0}}, {"Sprint", "Summary Task Name"},
         {0x0B400000 + 1341}},
        {2013, 849, 652, {{13, "ACWP", 0}, {14, "Assignment Delay", 0}, {26, "Baseline9 Budget Cost", 0},
                          {27, "Baseline10 Budget Cost", 0}, {28, "Baseline Budget Work", 0}},
         {"Sprint", "Summary Task Name", "Count"}, {}},
        {2016, 849, 652, {{14, "Assignment Delay", 0}, {671, "Name", 0}, {774, "Scheduled Duration", 0x0B400000 + 1340},
                          {847, "Work", 0x0B400000}, {849, "Work Variance", 0x0B400003}},
         {"Sprint"}, {188745101}},
        {2019, 868, 658, {{1, "% Complete", 0x0B400020}, {174, "Board Column ID", 188745101}, {677, "Name", 0x0B40000E},
                          {821, "Task Calendar", 0}, {822, "Task Board Status", 0}, {866, "Work", 0x0B400000},
                          {868, "Work Variance", 0x0B400003}},
         {}, {}},
        {2021, 868, 658, {{174, "Board Column ID", 188745101}}, {}, {}},
    };
    const QStringList integers2019 = {
        QStringLiteral("Board Column ID"), QStringLiteral("Board Column UID"), QStringLiteral("Board Status Column Ordering ID"),
        QStringLiteral("Count"), QStringLiteral("ID"), QStringLiteral("Index"),
        QStringLiteral("Next Available Board Status Column Ordering ID"),
        QStringLiteral("Next Available Sprint Column Ordering ID"), QStringLiteral("Outline Level"),
        QStringLiteral("Sprint Column Ordering ID"), QStringLiteral("Sprint UID"), QStringLiteral("Unique ID")};
    const QStringList integers2016 = {QStringLiteral("ID"), QStringLiteral("Index"), QStringLiteral("Outline Level"),
                                      QStringLiteral("Unique ID")};

    for (size_t v = 0; v < std::size(versionCases); ++v) {
        const VersionCase &c = versionCases[v];
        const TableCase &table = tables[v];
        ASSERT_EQ(table.year, c.year);
        SCOPED_TRACE(c.year);
        installVersion(c);

        // The named adapter of the version, with the name it was made with.
        ASSERT_NE(MP->adapter(), nullptr);
        const auto &adapter = *MP->adapter();
        EXPECT_TRUE(typeid(adapter) == c.adapter) << typeid(adapter).name();
        EXPECT_EQ(MP->adapter()->versionName(), QString::fromLatin1(c.versionName));
        EXPECT_EQ(MP->adapter()->traits().year, c.year);

        EXPECT_EQ(MP->MP_TaskFldCount, table.fieldCount);
        EXPECT_EQ(MP->adapter()->fieldCount(), table.fieldCount);
        EXPECT_EQ(MP->getMP_TaskFld(table.idSlot), QStringLiteral("ID"));
        EXPECT_EQ(MP->getMP_TaskFldID(table.idSlot), 0x0B400017);
        EXPECT_EQ(MP->getMP_TaskFldDataType(table.idSlot), tftInteger);
        EXPECT_EQ(MP->IndexOfTaskFldID(0x0B400017), table.idSlot);
        EXPECT_EQ(MP->TaskFldIDByName(QStringLiteral("  id ")), 0x0B400017);
        EXPECT_EQ(MP->getMP_TaskFld(0), QString());
        EXPECT_EQ(MP->getMP_TaskFldID(0), 0);
        for (const TellingRow &row : table.rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(MP->getMP_TaskFld(row.slot), QString::fromLatin1(row.name));
            if (row.id != 0) {
                EXPECT_EQ(MP->getMP_TaskFldID(row.slot), row.id);
            }
        }
        for (const char *name : table.absentNames)
            EXPECT_EQ(MP->TaskFldIDByName(QString::fromLatin1(name)), 0) << name;
        for (int id : table.absentIds)
            EXPECT_EQ(MP->IndexOfTaskFldID(id), 0) << id;

        // Every slot is filled: an ID, a name and a type, names unique.
        QSet<QString> names;
        QStringList integers;
        for (int slot = 1; slot <= MP->MP_TaskFldCount; ++slot) {
            EXPECT_NE(MP->getMP_TaskFldID(slot), 0) << slot;
            EXPECT_NE(MP->getMP_TaskFldDataType(slot), tftUnknown) << slot;
            EXPECT_NE(MP->getMP_TaskFldDataType(slot), tftPercentageNumber) << slot;
            names.insert(MP->getMP_TaskFld(slot).toUpper());
            if (MP->getMP_TaskFldDataType(slot) == tftInteger)
                integers.append(MP->getMP_TaskFld(slot));
        }
        EXPECT_EQ(names.size(), MP->MP_TaskFldCount);
        if (c.year >= 2019) {
            EXPECT_EQ(integers, integers2019);
        } else if (c.year >= 2002) {
            EXPECT_EQ(integers, integers2016);
        }

        // A second fill changes nothing, descriptions and samples included.
        MP->setMP_TaskFldDesc(table.idSlot, QStringLiteral("kept description"));
        MP->setMP_TaskFldValue(table.idSlot, 1, QStringLiteral("kept sample"));
        const int lastId = MP->getMP_TaskFldID(table.fieldCount);
        MP->FillTaskFldIDs();
        MP->FillTaskFldNames();
        MP->FillTaskFldDataTypes();
        EXPECT_EQ(MP->MP_TaskFldCount, table.fieldCount);
        EXPECT_EQ(MP->getMP_TaskFldDesc(table.idSlot), QStringLiteral("kept description"));
        EXPECT_EQ(MP->getMP_TaskFldValue(table.idSlot, 1), QStringLiteral("kept sample"));
        EXPECT_EQ(MP->getMP_TaskFldID(table.fieldCount), lastId);
    }
    EXPECT_TRUE(ui.systemErrors.empty());
    EXPECT_TRUE(ui.messages.empty());
}

// ---- opening and closing ----------------------------------------------------

// The file-open call of each version as the journal shows it.
QStringList fileOpenArguments(int year, const QString &path, const QString &password)
{
    const QString pathArgument = QStringLiteral("String \"%1\"").arg(path);
    const QString passwordArgument = password.isEmpty() ? QStringLiteral("String \"\"") : QStringLiteral("String ***");
    const QString missing = QStringLiteral("missing");
    const QString empty = QStringLiteral("String \"\"");
    const QString yes = QStringLiteral("Boolean True");
    const QString no = QStringLiteral("Boolean False");
    if (year >= 2007)
        return {pathArgument, yes, QStringLiteral("Integer 0"), missing, missing, missing, no, missing, missing,
                QStringLiteral("String \"MSProject.mpp\""), missing, QStringLiteral("plain Integer 0"), passwordArgument,
                missing, yes, QStringLiteral("Null"), missing};
    QStringList arguments = {pathArgument, yes, QStringLiteral("Integer 0"), yes, empty, empty, no, empty, empty,
                             QStringLiteral("String \"MSProject.mpp\""), empty, QStringLiteral("plain Integer 0"),
                             passwordArgument, empty, yes, QStringLiteral("Null")};
    if (year == 2000)
        arguments.removeLast(); // no XMLName
    return arguments;
}

TEST_F(TvoMP_VersionsTest, LifetimeOfEveryVersion)
{
    struct LifetimeCase {
        const char *label;
        std::function<void(const VersionCase &)> run;
    };
    const LifetimeCase cases[] = {
        {"MP001: Continue, then Cancel",
         [this](const VersionCase &c) {
             ScheduleApplication::startOtherInstance();
             ui.queueAnswer(ModalResult::Yes);
             ui.queueAnswer(ModalResult::Cancel);
             ui.progress.setCancelled(false);
             try {
                 MP->OpenMP(false);
                 ADD_FAILURE() << "a failure expected";
             } catch (const TvoError &error) {
                 EXPECT_TRUE(error.message().isEmpty());
             }
             const QString name = QString::fromLatin1(c.versionName);
             ASSERT_EQ(ui.messages.size(), 2u);
             EXPECT_EQ(ui.messages[1].messageId, QStringLiteral("MP001"));
             EXPECT_EQ(ui.messages[1].lines, (QStringList{QStringLiteral("MS Project %1 is open.").arg(name), QString(),
                                                            QStringLiteral("Please close MS Project %1 before continuing.").arg(name)}));
             EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("MS Project %1 is open. Please close MS Project %1 and try again.").arg(name),
                                                   QString()}));
             EXPECT_EQ(MP->adapter()->Application, nullptr);
             EXPECT_TRUE(ScheduleApplication::journal().isEmpty());
             RunningObjectTable::clear();
         }},
        {"a failed start gives two lines",
         [this](const VersionCase &c) {
             const QStringList lines = {QStringLiteral("Unable to open MS Project %1.").arg(QString::fromLatin1(c.versionName)), QString()};
             FaultInjection::failOn(QString::fromLatin1(ScheduleApplication::ProgId), AutomationError(AutomationCode::ClassNotRegistered));
             EXPECT_THROW(MP->OpenMP(false), AutomationError);
             EXPECT_EQ(MP->ErrorList, lines);
             EXPECT_EQ(MP->adapter()->Application, nullptr);
             // Started, but refusing its set-up: the instance is kept for CloseMP to quit.
             FaultInjection::failOn(QStringLiteral("Application.DisplayAlerts"), AutomationError(AutomationCode::Fail));
             MP->ErrorList.clear();
             EXPECT_THROW(MP->OpenMP(false), AutomationError);
             EXPECT_EQ(MP->ErrorList, lines);
             ASSERT_NE(server(), nullptr);
             MP->CloseMP();
             EXPECT_EQ(callsMade().last(), QStringLiteral("5008 Quit"));
             EXPECT_FALSE(ui.progress.Cancelled());
         }},
        {"visibility gets the flag, alerts False",
         [this](const VersionCase &) {
             MP->OpenMP(true);
             EXPECT_TRUE(server()->isVisible());
             MP->OpenMP(false);
             EXPECT_FALSE(server()->isVisible());
             const QList<ScheduleCall> calls = ScheduleApplication::journal();
             ASSERT_EQ(calls.size(), 4);
             EXPECT_EQ(calls[2].dispatchId, 5006);
             EXPECT_EQ(calls[2].arguments, QStringList{QStringLiteral("Boolean False")});
             EXPECT_EQ(calls[3].dispatchId, 5157);
             EXPECT_EQ(calls[3].arguments, QStringList{QStringLiteral("Boolean False")});
             EXPECT_EQ(calls[0].arguments, QStringList{QStringLiteral("Boolean True")});
             MP->CloseMP();
         }},
        {"the file-open call, view, table, 2022, filter and the task count",
         [this](const VersionCase &c) {
             const QString path = writeSchedule(QStringLiteral("three.xml"), 3);
             open(path);
             const std::optional<ScheduleCall> fileOpen = lastCall(c.year >= 2007 ? QStringLiteral("FileOpenEx") : QStringLiteral("FileOpen"));
             ASSERT_TRUE(fileOpen);
             EXPECT_EQ(fileOpen->dispatchId, c.year >= 2007 ? 2273 : 102);
             // An empty password goes as an empty text.
             EXPECT_EQ(fileOpen->arguments, fileOpenArguments(c.year, path, QString()));
             EXPECT_EQ(callsMade().mid(2), (QStringList{c.year >= 2007 ? QStringLiteral("2273 FileOpenEx") : QStringLiteral("102 FileOpen"),
                                                        QStringLiteral("5002 ActiveProject"), QStringLiteral("302 ViewApply"),
                                                        QStringLiteral("402 TableApply"), QStringLiteral("2022 SelectBeginning"),
                                                        QStringLiteral("502 FilterApply")}));
             EXPECT_EQ(lastCall(QStringLiteral("FilterApply"))->arguments,
                       (QStringList{QStringLiteral("String \"All Tasks\""), QStringLiteral("Boolean False"),
                                    QStringLiteral("String \"\""), QStringLiteral("String \"\"")}));
             EXPECT_EQ(MP->TaskCount, 3);
             EXPECT_EQ(server()->currentView(), QStringLiteral("Gantt Chart"));
             MP->CloseProject();
             EXPECT_EQ(lastCall(QStringLiteral("FileClose"))->dispatchId, 103);
             EXPECT_EQ(lastCall(QStringLiteral("FileClose"))->arguments,
                       (QStringList{QStringLiteral("plain Integer 0"), QStringLiteral("Boolean True")}));
             EXPECT_EQ(MP->adapter()->Project, nullptr);
             EXPECT_NE(MP->adapter()->Application, nullptr);
             MP->CloseMP();
             EXPECT_EQ(lastCall(QStringLiteral("Quit"))->dispatchId, 5008);
             EXPECT_EQ(lastCall(QStringLiteral("Quit"))->arguments, QStringList{QStringLiteral("plain Integer 0")});
             EXPECT_TRUE(MP->ErrorList.isEmpty());
         }},
        {"a Cancel already set aborts with no call",
         [this](const VersionCase &) {
             MP->ErrorList = {QStringLiteral("kept")};
             ui.progress.setCancelled(true);
             EXPECT_THROW(MP->OpenMP(false), TvoAbort);
             EXPECT_FALSE(ui.progress.Cancelled());
             MP->OpenMP(false);
             ScheduleApplication::clearJournal();
             for (const std::function<void()> &step : std::vector<std::function<void()>>{
                      [] { MP->OpenProject(QStringLiteral("/nowhere.xml"), QString(), true); }, [] { MP->CloseProject(); }}) {
                 ui.progress.setCancelled(true);
                 EXPECT_THROW(step(), TvoAbort);
                 EXPECT_FALSE(ui.progress.Cancelled());
             }
             EXPECT_TRUE(ScheduleApplication::journal().isEmpty());
             EXPECT_EQ(MP->ErrorList, QStringList{QStringLiteral("kept")});
             MP->CloseMP();
         }},
        {"Cancel between view, table, 2022 and filter",
         [this](const VersionCase &) {
             const QString path = writeSchedule(QStringLiteral("cancel.xml"), 2);
             const QStringList reached[] = {
                 {QStringLiteral("5002 ActiveProject")},
                 {QStringLiteral("5002 ActiveProject"), QStringLiteral("302 ViewApply")},
                 {QStringLiteral("5002 ActiveProject"), QStringLiteral("302 ViewApply"), QStringLiteral("402 TableApply")},
                 {QStringLiteral("5002 ActiveProject"), QStringLiteral("302 ViewApply"), QStringLiteral("402 TableApply"),
                  QStringLiteral("2022 SelectBeginning")},
             };
             for (int point = 0; point < 4; ++point) {
                 SCOPED_TRACE(point);
                 MP->OpenMP(false);
                 MP->setFilePath(path);
                 MP->ErrorList = {QStringLiteral("earlier")};
                 ScheduleApplication::clearJournal();
                 // The first cancel point precedes the file open; the later ones precede each step.
                 const int first = ui.messageCalls;
                 ui.onMessage = [this, first, point](int call) {
                     if (call == first + 2 + point)
                         ui.progress.setCancelled(true);
                 };
                 EXPECT_THROW(MP->OpenProject(path, QString(), true), TvoAbort);
                 ui.onMessage = nullptr;
                 EXPECT_TRUE(MP->ErrorList.isEmpty());
                 EXPECT_FALSE(ui.progress.Cancelled());
                 EXPECT_EQ(callsMade().mid(1), reached[point]);
                 EXPECT_NE(MP->adapter()->Project, nullptr);
                 EXPECT_NE(MP->adapter()->Tasks, nullptr);
                 MP->CloseMP();
                 EXPECT_EQ(MP->adapter()->Project, nullptr);
             }
         }},
        {"a missing file gives four lines",
         [this](const VersionCase &) {
             const QString path = folder.filePath(QStringLiteral("missing.xml"));
             EXPECT_THROW(open(path), AutomationError);
             EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("Unable to open the Data Source File."), QString(),
                                                   QStringLiteral("Data Source File: ") + path, QString()}));
             MP->CloseMP();
         }},
        {"busy, then Retry, quits",
         [this](const VersionCase &c) {
             MP->OpenMP(false);
             server()->answerQuitBusy(2);
             ui.queueAnswer(ModalResult::Retry);
             ui.queueAnswer(ModalResult::Retry);
             MP->CloseMP();
             ASSERT_EQ(ui.messages.size(), 2u);
             EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("MP002"));
             EXPECT_EQ(ui.messages[0].lines.value(0),
                       QStringLiteral("MS Project %1 is busy, and not responding to Telvane ZAV Orvex.").arg(QString::fromLatin1(c.versionName)));
             EXPECT_EQ(callsMade().filter(QStringLiteral("5008 Quit")).size(), 3);
             EXPECT_EQ(MP->adapter()->Application, nullptr);
             EXPECT_TRUE(MP->ErrorList.isEmpty());
         }},
        {"busy, then Cancel, shows MP003 and leaves six lines",
         [this](const VersionCase &c) {
             open(writeSchedule(QStringLiteral("busy.xml"), 1));
             server()->answerQuitBusy(1);
             ui.queueAnswer(ModalResult::Cancel);
             try {
                 MP->CloseMP();
                 ADD_FAILURE() << "the busy failure expected";
             } catch (const AutomationError &busy) {
                 EXPECT_EQ(busy.message(), QStringLiteral("OLE error 800AC472"));
             }
             const QString name = QString::fromLatin1(c.versionName);
             ASSERT_EQ(ui.messages.size(), 2u);
             EXPECT_EQ(ui.messages[1].messageId, QStringLiteral("MP003"));
             EXPECT_EQ(MP->ErrorList,
                       (QStringList{QStringLiteral("MS Project %1 is busy, and is not responding to Telvane ZAV Orvex.").arg(name), QString(),
                                    QStringLiteral("Unable to close MS Project %1.").arg(name), QString(),
                                    QStringLiteral("If MS Project %1 is not activated, please activate MS Project %1.").arg(name), QString()}));
             EXPECT_NE(MP->adapter()->Application, nullptr);
             EXPECT_NE(MP->adapter()->Tasks, nullptr);
             MP->CloseMP(); // no longer busy
             EXPECT_EQ(MP->adapter()->Application, nullptr);
         }},
        {"another quit error gives two lines",
         [this](const VersionCase &c) {
             MP->OpenMP(false);
             FaultInjection::failOn(QStringLiteral("Application.Quit"), AutomationError(AutomationCode::Fail, QStringLiteral("Gone")));
             EXPECT_THROW(MP->CloseMP(), AutomationError);
             EXPECT_TRUE(ui.messages.empty());
             EXPECT_EQ(MP->ErrorList, (QStringList{QStringLiteral("Unable to close MS Project %1.").arg(QString::fromLatin1(c.versionName)),
                                                   QString()}));
             MP->CloseMP();
         }},
        {"CloseMP without OpenMP calls nothing",
         [this](const VersionCase &) {
             CallJournal::start();
             MP->CloseMP();
             MP->CloseMP();
             EXPECT_TRUE(CallJournal::lines().isEmpty());
             EXPECT_TRUE(ScheduleApplication::journal().isEmpty());
             EXPECT_TRUE(MP->ErrorList.isEmpty());
             EXPECT_TRUE(ui.messages.empty());
         }},
        {"a failed open with a password leaves it nowhere",
         [this](const VersionCase &c) {
             const QString password = QStringLiteral("Pw-7f3Secret");
             CallJournal::start();
             for (const QString &name : {QStringLiteral("plan.mpp"), QStringLiteral("absent.xml")}) {
                 const QString path = folder.filePath(name);
                 if (name.endsWith(QLatin1String(".mpp")))
                     QFile(path).open(QIODevice::WriteOnly);
                 try {
                     open(path, password);
                     ADD_FAILURE() << "a failure expected";
                 } catch (const AutomationError &error) {
                     EXPECT_FALSE(error.message().contains(password));
                     EXPECT_FALSE(QString::fromUtf8(error.what()).contains(password));
                 }
                 EXPECT_EQ(MP->ErrorList.size(), 4);
                 EXPECT_FALSE(MP->ErrorList.join(QString()).contains(password));
                 MP->CloseMP();
             }
             for (const QString &line : CallJournal::lines())
                 EXPECT_FALSE(line.contains(password)) << line.toStdString();
             for (const ScheduleCall &call : ScheduleApplication::journal())
                 EXPECT_FALSE(call.arguments.join(QString()).contains(password));
             const std::optional<ScheduleCall> fileOpen = lastCall(c.year >= 2007 ? QStringLiteral("FileOpenEx") : QStringLiteral("FileOpen"));
             ASSERT_TRUE(fileOpen);
             EXPECT_EQ(fileOpen->arguments.value(12), QStringLiteral("String ***"));
             EXPECT_FALSE(ui.progress.progressLines().join(QString()).contains(password));
             for (const StdDlgMessage &message : ui.messages)
                 EXPECT_FALSE(message.lines.join(QString()).contains(password));
         }},
    };

    for (const VersionCase &c : versionCases) {
        SCOPED_TRACE(c.year);
        installVersion(c);
        for (const LifetimeCase &lifetime : cases) {
            SCOPED_TRACE(lifetime.label);
            ScheduleApplication::clearJournal();
            ui.messages.clear();
            MP->ErrorList.clear();
            lifetime.run(c);
            FaultInjection::clear();
            CallJournal::stop();
            CallJournal::clear();
            MP->CloseMP();
        }
    }
}

// ---- the real schedules -------------------------------------------------------

TEST_F(TvoMP_VersionsTest, EachRealScheduleOpensInTheVersionThatSavedIt)
{
    TVO_SKIP_WITHOUT_SHARED();
    QSet<int> yearsSeen;
    for (const auto &[path, saved] : savedSchedules()) {
        SCOPED_TRACE(path.toStdString());
        const VersionCase *version = nullptr;
        for (const VersionCase &c : versionCases)
            if (c.year == saved.year)
                version = &c;
        ASSERT_NE(version, nullptr);
        yearsSeen.insert(saved.year);
        installVersion(*version);
        open(path);
        EXPECT_EQ(MP->TaskCount, saved.taskCount);
        EXPECT_EQ(ScheduleApplication::journal().value(2).dispatchId, saved.year >= 2007 ? 2273 : 102);
        MP->CloseProject();
        MP->CloseMP();
        EXPECT_TRUE(MP->ErrorList.isEmpty());
        EXPECT_EQ(MP->adapter()->Application, nullptr);
    }
    EXPECT_EQ(yearsSeen, (QSet<int>{2002, 2003, 2007, 2010, 2013, 2016, 2019}));
}

} // namespace

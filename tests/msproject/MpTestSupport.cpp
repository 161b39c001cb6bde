/*
 * Sets up the machine that the Microsoft Project tests run against, and reads saved schedules to
 * learn which year wrote them. SetUp points TVO_REGISTRY_DIR at a temporary folder; an install
 * call then writes the registry file there, may write a winproj.exe made of text, and lastly
 * replaces the global MP, which looks at what was written. That order matters, because the facade
 * keeps what it detected. TearDown puts back the process-wide state that a test may have changed.
 */
#include "tests/msproject/MpTestSupport.h"

#include "core/TvoUP.h"
#include "msproject/versions/TvoMP_Adapter.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/FaultInjection.h"
#include "platform/automation/RunningObjectTable.h"
#include "platform/registry/Registry.h"
#include "platform/schedule/ScheduleApplication.h"
#include "platform/schedule/ScheduleTables.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

// Writes pairs in the order given and merges nothing, so a key listed twice appears twice in the
// array. An entry with an empty name carries the key's unnamed value, which is how the callers
// give CurVer and App Paths their data.
QByteArray localMachineJson(const std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> &keys)
{
    QJsonArray keyArray;
    for (const auto &[key, values] : keys) {
        QJsonArray valueArray;
        for (const auto &[name, data] : values)
            valueArray.append(QJsonObject{{"name", name}, {"type", "REG_SZ"}, {"data", data}});
        keyArray.append(QJsonObject{{"key", key}, {"values", valueArray}});
    }
    const QJsonObject root{{"format", "Telvane ZAV Orvex registry"}, {"version", 1}, {"root", "HKEY_LOCAL_MACHINE"},
                           {"keys", keyArray}};
    return QJsonDocument(root).toJson();
}

namespace {

using RegistryKeys = std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>>;

// Writes HKEY_LOCAL_MACHINE and makes MP, its task-field table filled as
// start-up does.
void makeFacade(const RegistryKeys &keys)
{
    // The path depends on TVO_REGISTRY_DIR, so that variable has to be set before this call.
    QFile file(registry::filePath(registry::Root::LocalMachine));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(localMachineJson(keys));
    // Closing flushes the text to disk; the facade made below must find the whole file.
    file.close();
    // The old facade is destroyed before the new one is built. A plain assignment would construct
    // the new one first, and two facades would exist for a moment.
    MP.reset();
    MP = std::make_unique<TvoMP>();
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    MP->FillTaskFldDataTypes();
}

} // namespace

void MpTest::SetUp()
{
    loadCatalogueForTests();
    // Numbers and dates that go through the default locale come out the same on a machine with
    // other regional settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(folder.isValid());
    // encodeName gives the path in the byte encoding the system uses for file names, as an
    // environment variable needs.
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.path()));
    ui.recordCaches = true;
    // Faults and running objects are process-wide, so what an earlier test left behind would
    // otherwise reach this one.
    FaultInjection::clear();
    RunningObjectTable::clear();
}

void MpTest::setSampleCount(int count)
{
    // The preferences are made on first use and dropped in TearDown, so a test that never calls
    // this starts without them.
    if (!UP)
        UP = std::make_unique<TvoUP>();
    UP->setImportTaskFldValueCount(count);
}

void MpTest::TearDown()
{
    // MP goes first, so that whatever its destructor still does happens before the faults, the
    // running objects and the journal are cleared. The temporary folder is a member of the fixture
    // and outlives this method.
    MP.reset();
    UP.reset();
    FaultInjection::clear();
    RunningObjectTable::clear();
    CallJournal::stop();
    CallJournal::clear();
    // The facade told the schedule server which version to play.
    ScheduleApplication::setInstalledVersion(2021);
    ScheduleTables::resetTaskTables();
    // A test may have switched the process to the 32-bit view; the next one must start from the
    // 64-bit view again.
    registry::setProcessIs32Bit(false);
    QLocale::setDefault(QLocale::c());
}

QString MpTest::programFileOf(int major, bool is64Bit)
{
    // The two lines tell the detection the version and the bitness: major 12 with is64Bit false
    // gives "FileVersion=12.0.1234.5678" and "Machine=x86".
    return QStringLiteral("FileVersion=%1.0.1234.5678\nMachine=%2\n").arg(major).arg(is64Bit ? "x64" : "x86");
}

// A programPath takes precedence over programFile; with both empty no App Paths entry is written.
// May be called repeatedly in one test, each call replacing the registry file and MP.
void MpTest::install(const Installation &installation)
{
    RegistryKeys keys;
    // CurVer names 16 whatever version is being installed. The version comes from the program file
    // and the product list, so major 9 is still detected as 2000.
    if (installation.classRegistered)
        keys.push_back({QStringLiteral("SOFTWARE\\Classes\\MSProject.Application\\CurVer"),
                        {{QString(), QStringLiteral("MSProject.Application.16")}}});
    if (!installation.programPath.isEmpty()) {
        keys.push_back({QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\winproj.exe"),
                        {{QString(), installation.programPath}}});
    } else if (!installation.programFile.isEmpty()) {
        const QString path = folder.filePath(QStringLiteral("winproj.exe"));
        // An earlier install in the same test may have left its program here. Without the removal,
        // the case programFileExists = false would find that old file.
        QFile::remove(path);
        if (installation.programFileExists) {
            // The file closes at the end of this block, so its text is on disk before the facade
            // is made.
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(installation.programFile.toUtf8());
        }
        // Both views name it, so that a 32-bit process finds it too.
        for (const char *node : {"SOFTWARE\\", "SOFTWARE\\WOW6432Node\\"})
            keys.push_back({QString::fromLatin1(node) + QStringLiteral("Microsoft\\Windows\\CurrentVersion\\App Paths\\winproj.exe"),
                            {{QString(), path}}});
    }
    // The two views are written separately, so a test can put the product list in the 32-bit view
    // alone and check which one a process reads.
    if (!installation.clickToRun.isEmpty())
        keys.push_back({QStringLiteral("SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration"),
                        {{QStringLiteral("ProductReleaseIds"), installation.clickToRun}}});
    if (!installation.clickToRun32.isEmpty())
        keys.push_back({QStringLiteral("SOFTWARE\\WOW6432Node\\Microsoft\\Office\\ClickToRun\\Configuration"),
                        {{QStringLiteral("ProductReleaseIds"), installation.clickToRun32}}});
    makeFacade(keys);
}

void MpTest::install2021()
{
    // The default registry names the program itself; here the test program
    // stands for it.
    Installation installation;
    // The running executable is itself read as major version 16, so the product list below is what
    // turns 2016 into 2021.
    installation.programPath = QCoreApplication::applicationFilePath();
    installation.clickToRun = QStringLiteral("ProPlus2021Volume,ProjectPro2021Volume");
    install(installation);
}

// Works outside the MpTest fixture, taking the folder from TVO_REGISTRY_DIR. Fails the calling
// test when the year has no row in versionCases, such as 2001, or when the facade detects another
// version than that row names.
void installProjectFacade(int year)
{
    if (year == 2021) {
        installProject2021Facade();
        return;
    }
    const VersionCase *version = nullptr;
    for (const VersionCase &c : versionCases)
        if (c.year == year)
            version = &c;
    ASSERT_NE(version, nullptr) << year;
    const QString program = QDir(qEnvironmentVariable("TVO_REGISTRY_DIR")).filePath(QStringLiteral("winproj.exe"));
    QFile programFile(program);
    ASSERT_TRUE(programFile.open(QIODevice::WriteOnly));
    // For 2013 the row gives major 15, so the file starts with "FileVersion=15.0.1234.5678".
    programFile.write(QStringLiteral("FileVersion=%1.0.1234.5678\nMachine=x64\n").arg(version->major).toUtf8());
    programFile.close();
    RegistryKeys keys = {
        {QStringLiteral("SOFTWARE\\Classes\\MSProject.Application\\CurVer"), {{QString(), QStringLiteral("MSProject.Application.16")}}},
        {QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\winproj.exe"), {{QString(), program}}}};
    // An empty string in the table means no product list, and then the key is left out altogether.
    if (*version->clickToRun)
        keys.push_back({QStringLiteral("SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration"),
                        {{QStringLiteral("ProductReleaseIds"), QString::fromLatin1(version->clickToRun)}}});
    makeFacade(keys);
    ASSERT_EQ(MP->Version(), version->version);
}

void installProject2021Facade()
{
    makeFacade(
        {{QStringLiteral("SOFTWARE\\Classes\\MSProject.Application\\CurVer"), {{QString(), QStringLiteral("MSProject.Application.16")}}},
         {QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\winproj.exe"),
          {{QString(), QCoreApplication::applicationFilePath()}}},
         {QStringLiteral("SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration"),
          {{QStringLiteral("ProductReleaseIds"), QStringLiteral("ProPlus2021Volume,ProjectPro2021Volume")}}}});
}

// The version number is the row's position counted from 1. The years 2016, 2019 and 2021 share
// major 16 and differ in the product list alone; there is no major 13. The names from 2010 on
// carry the bitness, here that of an x64 program.
const VersionCase versionCases[9] = {
    {2000, 9, "", 1, "2000", typeid(TvoMP_2000)},
    {2002, 10, "", 2, "2002", typeid(TvoMP_2002)},
    {2003, 11, "", 3, "2003", typeid(TvoMP_2003)},
    {2007, 12, "", 4, "2007", typeid(TvoMP_2007)},
    {2010, 14, "", 5, "2010 (64 Bit)", typeid(TvoMP_2010)},
    {2013, 15, "", 6, "2013 (64 Bit)", typeid(TvoMP_2013)},
    {2016, 16, "", 7, "2016 (64 Bit)", typeid(TvoMP_2016)},
    {2019, 16, "O365ProPlusRetail,ProjectPro2019Retail", 8, "2019 (64 Bit)", typeid(TvoMP_2019)},
    {2021, 16, "ProPlus2021Volume,ProjectPro2021Volume", 9, "2021 (64 Bit)", typeid(TvoMP_2021)},
};

// Walks the XML once and follows the nesting by depth: Project is 1, its own Name and SaveVersion
// are 2, a Task is 3 and the task's ID is 4. The depth check keeps a task's Name from being taken
// for the project's.
SavedBy savedBy(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    SavedBy result;
    QString name;
    int saveVersion = 0;
    int depth = 0;
    bool inTask = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            --depth;
            // Depth 2 after an end tag means that an element of depth 3 has just closed, so a
            // Task, if one was open, is over.
            if (depth == 2)
                inTask = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        const QStringView element = xml.name();
        // The task count is the highest ID, not the number of Task elements: IDs 0, 1 and 2 give
        // 2.
        if (depth == 2 && element == QLatin1String("Name"))
            name = xml.readElementText();
        else if (depth == 2 && element == QLatin1String("SaveVersion"))
            saveVersion = xml.readElementText().toInt();
        else if (depth == 3 && element == QLatin1String("Task"))
            inTask = true;
        else if (inTask && depth == 4 && element == QLatin1String("ID"))
            result.taskCount = std::max(result.taskCount, xml.readElementText().toInt());
        else
            continue;
        // readElementText stops on the element's end tag, which the loop then never meets, so its
        // level is taken back here. A Task start tag is still a start element at this point and
        // keeps its level.
        if (xml.isEndElement())
            --depth;
    }
    static const QRegularExpression yearInName(QStringLiteral("project(20\\d\\d)"));
    const QRegularExpressionMatch match = yearInName.match(name);
    // Without a year in the name the result keeps year 0 and its task count, and SaveVersion is
    // not checked.
    if (!match.hasMatch())
        return result;
    result.year = match.captured(1).toInt();
    // A file without SaveVersion leaves the variable at 0, which is what 2003 and earlier expect;
    // 2016 expects 14.
    const int expectedSaveVersion = result.year >= 2010 ? 14 : result.year == 2007 ? 12 : 0;
    EXPECT_EQ(saveVersion, expectedSaveVersion) << path.toStdString();
    return result;
}

std::vector<std::pair<QString, SavedBy>> savedSchedules()
{
    std::vector<std::pair<QString, SavedBy>> schedules;
    const QString folder = sharedFixture(QStringLiteral("msproject-xml"));
    if (folder.isEmpty())
        return schedules;
    const QDir fixtures(folder);
    // Sorting by name keeps the order the same on different file systems.
    for (const QString &file : fixtures.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        const QString path = fixtures.filePath(file);
        const SavedBy saved = savedBy(path);
        // The range also drops year 0, the files whose project name tells no year.
        if (saved.year >= 2002 && saved.year <= 2019)
            schedules.emplace_back(path, saved);
    }
    return schedules;
}

#include "tests/msproject/MpTestSupport.h"

#include "core/TvoUP.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/FaultInjection.h"
#include "platform/automation/RunningObjectTable.h"
#include "platform/registry/Registry.h"
#include "platform/schedule/ScheduleApplication.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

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

void MpTest::SetUp()
{
    loadCatalogueForTests();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(folder.isValid());
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.path()));
    ui.recordCaches = true;
    FaultInjection::clear();
    RunningObjectTable::clear();
}

void MpTest::setSampleCount(int count)
{
    if (!UP)
        UP = std::make_unique<TvoUP>();
    UP->setImportTaskFldValueCount(count);
}

void MpTest::TearDown()
{
    MP.reset();
    UP.reset();
    FaultInjection::clear();
    RunningObjectTable::clear();
    CallJournal::stop();
    CallJournal::clear();
    // The facade told the schedule server which version to play.
    ScheduleApplication::setInstalledVersion(2021);
    registry::setProcessIs32Bit(false);
    QLocale::setDefault(QLocale::c());
}

QString MpTest::programFileOf(int major, bool is64Bit)
{
    return QStringLiteral("FileVersion=%1.0.1234.5678\nMachine=%2\n").arg(major).arg(is64Bit ? "x64" : "x86");
}

void MpTest::install(const Installation &installation)
{
    std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> keys;
    if (installation.classRegistered)
        keys.push_back({QStringLiteral("SOFTWARE\\Classes\\MSProject.Application\\CurVer"),
                        {{QString(), QStringLiteral("MSProject.Application.16")}}});
    if (!installation.programPath.isEmpty()) {
        keys.push_back({QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\winproj.exe"),
                        {{QString(), installation.programPath}}});
    } else if (!installation.programFile.isEmpty()) {
        const QString path = folder.filePath(QStringLiteral("winproj.exe"));
        QFile::remove(path);
        if (installation.programFileExists) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(installation.programFile.toUtf8());
        }
        // Both views name it, so that a 32-bit process finds it too.
        for (const char *node : {"SOFTWARE\\", "SOFTWARE\\WOW6432Node\\"})
            keys.push_back({QString::fromLatin1(node) + QStringLiteral("Microsoft\\Windows\\CurrentVersion\\App Paths\\winproj.exe"),
                            {{QString(), path}}});
    }
    if (!installation.clickToRun.isEmpty())
        keys.push_back({QStringLiteral("SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration"),
                        {{QStringLiteral("ProductReleaseIds"), installation.clickToRun}}});
    if (!installation.clickToRun32.isEmpty())
        keys.push_back({QStringLiteral("SOFTWARE\\WOW6432Node\\Microsoft\\Office\\ClickToRun\\Configuration"),
                        {{QStringLiteral("ProductReleaseIds"), installation.clickToRun32}}});
    QFile file(registry::filePath(registry::Root::LocalMachine));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(localMachineJson(keys));
    file.close();

    MP.reset();
    MP = std::make_unique<TvoMP>();
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    MP->FillTaskFldDataTypes();
}

void MpTest::install2021()
{
    // The default registry names the program itself; here the test program
    // stands for it.
    Installation installation;
    installation.programPath = QCoreApplication::applicationFilePath();
    installation.clickToRun = QStringLiteral("ProPlus2021Volume,ProjectPro2021Volume");
    install(installation);
}

void installProject2021Facade()
{
    QFile file(registry::filePath(registry::Root::LocalMachine));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(localMachineJson(
        {{QStringLiteral("SOFTWARE\\Classes\\MSProject.Application\\CurVer"), {{QString(), QStringLiteral("MSProject.Application.16")}}},
         {QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\winproj.exe"),
          {{QString(), QCoreApplication::applicationFilePath()}}},
         {QStringLiteral("SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration"),
          {{QStringLiteral("ProductReleaseIds"), QStringLiteral("ProPlus2021Volume,ProjectPro2021Volume")}}}}));
    file.close();
    MP = std::make_unique<TvoMP>();
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    MP->FillTaskFldDataTypes();
}

#pragma once

#include "msproject/TvoMP.h"
#include "tests/support/RecordingHost.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <typeinfo>
#include <map>
#include <vector>

#include <gtest/gtest.h>

// A registry of its own, describing the Microsoft Project a test installs,
// and the recording host; the facade is made by install().
class MpTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Installation {
        bool classRegistered = true;
        QString programFile;        // text of the stand-in winproj.exe; empty: no App Paths entry
        bool programFileExists = true;
        QString programPath;        // an existing program named by App Paths instead
        QString clickToRun;         // ProductReleaseIds; empty: none
        QString clickToRun32;       // the same in the 32-bit view
    };
    static Installation installation(bool classRegistered, const QString &programFile, bool programFileExists,
                                     const QString &clickToRun, const QString &clickToRun32 = QString())
    {
        Installation result;
        result.classRegistered = classRegistered;
        result.programFile = programFile;
        result.programFileExists = programFileExists;
        result.clickToRun = clickToRun;
        result.clickToRun32 = clickToRun32;
        return result;
    }
    static Installation noProject() { return installation(false, QString(), true, QString()); }
    // Writes HKEY_LOCAL_MACHINE for the installation and makes MP.
    void install(const Installation &installation);
    // Microsoft Project 2021 as the install lays it down (this test program
    // stands for the program that carries the schedule server).
    void install2021();
    static QString programFileOf(int major, bool is64Bit = true);

    // The preference ImportTaskFldValueCount (the preferences are made for it).
    static void setSampleCount(int count);

    RecordingHost ui; // records the progress lines and the browse caches
    QTemporaryDir folder;
};

// The registry as JSON, in the form of the registry stand-in's files.
QByteArray localMachineJson(const std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> &keys);

// Microsoft Project 2021 as the install lays it down in the machine registry
// (TVO_REGISTRY_DIR must point at the test's folder), this test program
// standing for the program that carries the schedule server; then makes MP
// and fills its task-field table as start-up does.
void installProject2021Facade();
// The same for Microsoft Project of the given year (2000 to 2021).
void installProjectFacade(int year);

// A Microsoft Project version as the registry describes it, and what the
// facade makes of it: 2000 to 2021 in order.
struct VersionCase {
    int year;
    int major;
    const char *clickToRun;
    int version;
    const char *versionName;
    const std::type_info &adapter;
};
extern const VersionCase versionCases[9];

// The year of the Microsoft Project that saved a schedule: the project's own
// name carries it ("task-dates-project2016-mspdi.xml"); the format's version
// (SaveVersion: none before 2007, 12 for 2007, 14 from 2010) must agree.
// Year 0 when the name tells none.
struct SavedBy {
    int year = 0;
    int taskCount = 0;
};
SavedBy savedBy(const QString &path);

// The real schedules of the fixtures that Microsoft Project 2002 to 2019
// saved, by path, each with what saved it; none when ../shared is absent.
std::vector<std::pair<QString, SavedBy>> savedSchedules();

#pragma once

#include "msproject/TvoMP.h"
#include "tests/support/RecordingHost.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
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

/*
 * Checks how the facade decides which Microsoft Project is installed and what it does with the
 * answer. Each test describes a machine through MpTest, lets install make a fresh MP, and compares
 * the version, its name, the adapter and the field table. Other tests change or damage the
 * installation to see what is kept, what is reported and which operations then do nothing. The
 * last one reads major versions straight from program files.
 */
#include "msproject/TvoMP_None.h"
#include "msproject/versions/TvoMP_Adapter.h"
#include "platform/registry/Registry.h"
#include "tests/msproject/MpTestSupport.h"

#include <QCoreApplication>
#include <QFile>

namespace {

class TvoMPDetectionTest : public MpTest {};

// One installation and what must come of it. The rows idRow refers to count from 1.
struct InstalledCase {
    const char *label;
    int major;             // 0: nothing installed
    const char *clickToRun;
    int version;
    const char *versionName;
    int fieldCount;
    int idRow;
};

TEST_F(TvoMPDetectionTest, EveryVersionAndNone)
{
    // With nothing installed the fallback still offers the full list of 868 names, with ID in the
    // same row as in 2019 and 2021.
    const InstalledCase cases[] = {
        {"none", 0, "", 0, "Not Installed", 868, 658},
        {"2000", 9, "", 1, "2000", 260, 123},
        {"2002", 10, "", 2, "2002", 721, 548},
        {"2003", 11, "", 3, "2003", 733, 550},
        {"2007", 12, "", 4, "2007", 791, 605},
        {"2010", 14, "", 5, "2010 (64 Bit)", 849, 652},
        {"2013", 15, "", 6, "2013 (64 Bit)", 849, 652},
        {"2016", 16, "", 7, "2016 (64 Bit)", 849, 652},
        {"2019", 16, "O365ProPlusRetail,ProjectStd2019Retail", 8, "2019 (64 Bit)", 868, 658},
        {"2021", 16, "ProPlus2021Volume,ProjectPro2021Volume", 9, "2021 (64 Bit)", 868, 658},
    };
    for (const InstalledCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Major 0 becomes a machine without a class registration and, as the program text is
        // empty, without an App Paths entry.
        install(installation(c.major != 0, c.major ? programFileOf(c.major) : QString(), true,
                             QString::fromLatin1(c.clickToRun)));

        EXPECT_EQ(MP->Version(), c.version);
        EXPECT_EQ(MP->GetVersionName(), QString::fromLatin1(c.versionName));
        EXPECT_EQ(MP->IsInstalled(), c.version != 0);
        // Exactly one of the two exists: a version's adapter when Project was found, otherwise the
        // fallback.
        EXPECT_EQ(MP->adapter() != nullptr, c.version != 0);
        EXPECT_EQ(MP->fallbackAdapter() != nullptr, c.version == 0);
        EXPECT_EQ(MP->MP_TaskFldCount, c.fieldCount);
        EXPECT_EQ(MP->getMP_TaskFld(1), QStringLiteral("% Complete"));
        EXPECT_EQ(MP->getMP_TaskFld(c.idRow), QStringLiteral("ID"));
        // The fallback knows names alone. Ids stay 0 and types unknown, so a lookup by name or by
        // id finds nothing although the name is in the table.
        if (c.version == 0) {
            EXPECT_EQ(MP->getMP_TaskFldID(c.idRow), 0);
            EXPECT_EQ(MP->getMP_TaskFldDataType(c.idRow), tftUnknown);
            EXPECT_EQ(MP->TaskFldIDByName(QStringLiteral("ID")), 0);
            EXPECT_EQ(MP->IndexOfTaskFldID(188743703), 0);
        } else {
            // The field's id is the same in the versions listed, but its row moves: 123 in 2000,
            // 605 in 2007, 658 in 2021. Code that needs a row has to look it up by id.
            EXPECT_EQ(MP->getMP_TaskFldID(c.idRow), 188743703);
            EXPECT_EQ(MP->getMP_TaskFldDataType(c.idRow), tftInteger);
            EXPECT_EQ(MP->IndexOfTaskFldID(188743703), c.idRow);
            EXPECT_EQ(MP->TaskFldIDByName(QStringLiteral("  baseline start ")), 188743723);
        }
    }
    // The host is shared by the ten rounds, so this covers them together: detection by itself
    // tells the user nothing, not even when Project is missing.
    EXPECT_TRUE(ui.messages.empty());
}

// Takes the adapter of each version through a whole session in the order a caller must keep: open
// the program, open the schedule, extract, close the schedule, close the program.
TEST_F(TvoMPDetectionTest, EveryVersionsAdapterOpensAndReads)
{
    const QString schedule = folder.filePath(QStringLiteral("one.xml"));
    QFile file(schedule);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Project><Name>one</Name><Tasks><Task><UID>1</UID><ID>1</ID><Name>Only</Name>"
               "<Work>PT90M0S</Work></Task></Tasks></Project>");
    // Closed here so that the complete schedule is on disk before the first adapter opens it.
    // Later installs replace winproj.exe in the same folder and leave this file alone.
    file.close();
    const struct {
        int major;
        const char *clickToRun;
    } versions[] = {{9, ""}, {10, ""}, {11, ""}, {12, ""}, {14, ""}, {15, ""}, {16, ""},
                    {16, "ProjectPro2019Retail"}, {16, "ProjectPro2021Retail"}};
    for (const auto &v : versions) {
        install(installation(true, programFileOf(v.major), true, QString::fromLatin1(v.clickToRun)));
        SCOPED_TRACE(MP->GetVersionName().toStdString());
        MP->OpenMP(false);
        MP->OpenProject(schedule, QString());
        EXPECT_EQ(MP->TaskCount, 1);
        // The second argument is the number of the list that receives the values. PT90M0S is
        // ninety minutes, and work is given in hours, so the text is 1.5.
        MP->ExtractTaskFldValues(QStringLiteral("Work"), 1, MP->TaskFldIDByName(QStringLiteral("Work")));
        EXPECT_EQ(ui.caches.valueLists.at(1).at(1), QStringLiteral("1.5"));
        // A list number of its own keeps the names apart from the work values read just before.
        MP->ExtractTaskFldText(QStringLiteral("Name"), 2, MP->TaskFldIDByName(QStringLiteral("Name")), false);
        EXPECT_EQ(ui.caches.valueLists.at(2).at(1), QStringLiteral("Only"));
        MP->CloseProject();
        MP->CloseMP();
        // Each round has a new MP, so an error found here belongs to the version named in the
        // trace.
        EXPECT_TRUE(MP->ErrorList.isEmpty());
    }
}

// Changes one condition at a time. Class registration, App Paths entry, existing program file and
// a known major version must all be present, otherwise the version is 0 even when the product list
// names 2021.
TEST_F(TvoMPDetectionTest, WhatTheDetectionReads)
{
    struct Case {
        const char *label;
        Installation installation;
        bool process32 = false;
        int version;
    };
    auto program = [](int major) { return programFileOf(major); };
    // For major 16 the product list decides: no list means 2016, and 2019 wins when 2021 is listed
    // beside it. The names are compared without regard to case.
    const Case cases[] = {
        {"no class registration", installation(false, program(16), true, QStringLiteral("ProjectPro2021Retail")), false, 0},
        {"no App Paths entry", installation(true, QString(), true, QStringLiteral("ProjectPro2021Retail")), false, 0},
        {"program file missing", installation(true, program(16), false, QStringLiteral("ProjectPro2021Retail")), false, 0},
        {"major version 13", installation(true, program(13), true, QString()), false, 0},
        {"major version 17", installation(true, program(17), true, QString()), false, 0},
        {"16 without product list", installation(true, program(16), true, QString()), false, 7},
        {"2019 and 2021 listed", installation(true, program(16), true, QStringLiteral("ProjectStd2019Volume,ProjectPro2021Volume")), false, 8},
        {"lower-case 2019", installation(true, program(16), true, QStringLiteral("projectpro2019retail")), false, 8},
        {"32-bit view only, 32-bit process", installation(true, program(16), true, QString(), QStringLiteral("ProjectStd2021Retail")), true, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Set before install, because the facade reads the registry as it is being made and
        // filled. Each case sets the flag, so none inherits it from the one before.
        registry::setProcessIs32Bit(c.process32);
        install(c.installation);
        EXPECT_EQ(MP->Version(), c.version);
    }
}

TEST_F(TvoMPDetectionTest, BitnessOfTheProgramFile)
{
    install(installation(true, programFileOf(16, false), true, QString()));
    EXPECT_EQ(MP->GetVersionName(), QStringLiteral("2016 (32 Bit)"));
    // The name of 2003 carries no bitness, even when the program file says x64.
    install(installation(true, programFileOf(11, true), true, QString()));
    EXPECT_EQ(MP->GetVersionName(), QStringLiteral("2003"));
}

TEST_F(TvoMPDetectionTest, TheFreshMachineDetects2021)
{
    // No HKEY_LOCAL_MACHINE file: the install's default, which names the
    // program itself (here the test program stands for it).
    install2021();
    EXPECT_EQ(MP->Version(), 9);
    // The installed program is the test executable, so the expected bitness is that of this build.
    EXPECT_EQ(MP->GetVersionName(), sizeof(void *) == 8 ? QStringLiteral("2021 (64 Bit)") : QStringLiteral("2021 (32 Bit)"));
    const QByteArray defaults = registry::defaultLocalMachineData();
    // The defaults are JSON text, where a backslash is escaped. The four in this literal are two
    // in the text and one in the key's name.
    EXPECT_TRUE(defaults.contains("MSProject.Application\\\\CurVer"));
    EXPECT_TRUE(defaults.contains("ProjectPro2021"));
}

TEST_F(TvoMPDetectionTest, VersionIsDetectedOnceAndKept)
{
    install(installation(true, programFileOf(12), true, QString()));
    ASSERT_EQ(MP->Version(), 4);
    // The installation changes while the program runs: the facade keeps the
    // adapter it made, and its messages keep the same version.
    QFile::remove(folder.filePath(QStringLiteral("winproj.exe")));
    EXPECT_TRUE(MP->IsInstalled());
    // CheckInstalled returns true when Project is missing, so false means there is nothing to
    // report. Deleting the program file above must not change the answer.
    EXPECT_FALSE(MP->CheckInstalled());
    EXPECT_EQ(MP->GetVersionName(), QStringLiteral("2007"));
    EXPECT_EQ(MP->Version(), 4);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TvoMPDetectionTest, MissingProjectIsReportedAndOperationsDoNothing)
{
    install(noProject());
    ASSERT_EQ(MP->Version(), 0);
    EXPECT_TRUE(MP->CheckInstalled());
    // CheckInstalled shows the message itself; the caller has only to stop when it returns true.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("MP001"));
    EXPECT_EQ(ui.messages[0].lines.value(2), QStringLiteral("Unable to find MS Project (2000, 2002, 2003, 2007, 2010, 2013, 2016, 2019, 2021)."));

    // The list starts with an entry so that both kinds of change would show: an operation that
    // clears it and one that adds an error.
    MP->ErrorList = {QStringLiteral("kept")};
    MP->OpenMP(false);
    MP->OpenProject(QStringLiteral("/nowhere.xml"), QString());
    MP->ExtractTaskFldList();
    MP->ExtractTaskFldText(QStringLiteral("Name"), 1, 188743694, true);
    MP->ExtractTaskFldValues(QStringLiteral("Name"), 1, 188743694);
    MP->CloseProject();
    MP->CloseMP();
    EXPECT_EQ(MP->ErrorList, QStringList{QStringLiteral("kept")});
    // Without an adapter, extraction must not even create an empty list in the caches.
    EXPECT_TRUE(ui.caches.valueLists.empty());
}

// A registry that can't be read also gives version 0, but with message MP002, which sets it apart
// from a Project that is simply not there.
TEST_F(TvoMPDetectionTest, DamagedRegistryIsReported)
{
    QFile file(registry::filePath(registry::Root::LocalMachine));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ \"format\": ");
    file.close();
    // Made directly, because install would overwrite the broken file with a good one.
    MP = std::make_unique<TvoMP>();
    EXPECT_EQ(MP->Version(), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("MP002"));
    EXPECT_EQ(ui.messages[0].lines.value(0), QStringLiteral("Unable to verify if MS Project is installed."));
}

TEST_F(TvoMPDetectionTest, ProgramFileVersions)
{
    // A Windows program: the PE header's machine and the fixed file-version record.
    QByteArray pe(0x200, '\0');
    pe.replace(0, 2, "MZ");
    // Offset 0x3C holds the position of the PE header. The number is little-endian and the rest of
    // the array is zero, so this one byte says 0x80.
    pe[0x3C] = 0x80;
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. The last two bytes are the machine type 0x8664, x64, low byte first.
    pe.replace(0x80, 6, QByteArray("PE\0\0\x64\x86", 6));
    // The last four bytes are 0x000F0000 in little-endian order; the upper half is the major
    // version, 0x000F = 15.
    const QByteArray fixedInfo = QByteArray::fromHex("BD04EFFE00000100") + QByteArray::fromHex("00000F00"); // 15.0
    pe.replace(0x100, fixedInfo.size(), fixedInfo);
    const QString windowsProgram = folder.filePath(QStringLiteral("winproj-pe.exe"));
    QFile file(windowsProgram);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pe);
    file.close();
    EXPECT_EQ(TvoMP::GetFileMajorVersion(windowsProgram), 15);

    const QString textProgram = folder.filePath(QStringLiteral("winproj-text.exe"));
    QFile text(textProgram);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(programFileOf(12, false).toUtf8());
    text.close();
    EXPECT_EQ(TvoMP::GetFileMajorVersion(textProgram), 12);
    // install2021 relies on this: the test executable has to count as major 16 for its product
    // list to be considered.
    EXPECT_EQ(TvoMP::GetFileMajorVersion(QCoreApplication::applicationFilePath()), 16);
    // A missing file gives 0, which matches no version, and not an exception.
    EXPECT_EQ(TvoMP::GetFileMajorVersion(folder.filePath(QStringLiteral("missing.exe"))), 0);
}

} // namespace

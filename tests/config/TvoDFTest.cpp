#include "config/DataFileSnapshot.h"
#include "config/DataFileWriter.h"
#include "config/INI_Utils.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/TvoMRUs.h"
#include "core/TvoUILs.h"
#include "base/TextFormat.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"
#include "base/FileSave.h"
#include "tests/config/TvoDFTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class TvoDFTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        SDs = std::make_unique<TvoSDs>();
        MRUs = std::make_unique<TvoMRUs>();
        while (MRUs->Add()) {
        }
    }
    void TearDown() override
    {
        setDataFileWriteFaultForTests({});
        setMaxDataFileBytesForTests(0);
        MRUs.reset();
        ConfigTest::TearDown();
    }

    // The hand-written current-edition file (of another version), copied
    // into the test's folder, opened, and saved over itself by Save As: a
    // file of the program's own version.
    QString openOwnFile()
    {
        const QString file = writeFile(QStringLiteral("plant.zave"), readFile(configTestData(QStringLiteral("current-edition.zave"))));
        ui.queueAnswer(ModalResult::Yes); // another version: open read-only
        EXPECT_TRUE(DF->OpenDroppedFile(file));
        window.saveAnswers = {file};
        ui.queueAnswer(ModalResult::Yes); // overwrite
        EXPECT_TRUE(DF->SaveAs());
        EXPECT_FALSE(DF->MustSaveAs(true));
        forget();
        return file;
    }
    // The open data file, its content on disk made longer than the new (so
    // that the new bytes leave old ones behind them) and given the second
    // name secondName, then saved by a process killed as the save writes
    // in place.
    void saveKilledInPlace(const QString &file, const QString &secondName)
    {
        writeFile(QStringLiteral("plant.zave"), readFile(file) + "[Old]\r\nNotes=" + QByteArray(100000, 'o') + "\r\n");
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(secondName).constData()), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setInPlaceWriteHookForTests([](qint64) { ::_exit(9); });
            ui.queueAnswer(ModalResult::Yes); // the file changed here since it was read: replace it
            DF->setModified(true);
            (void)DF->Save();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the save never wrote in place";
    }
    void forget()
    {
        ui.messages.clear();
        ui.systemErrors.clear();
    }
    static bool ownerOnly(const QString &file)
    {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions permissions = QFileInfo(file).permissions();
        return (permissions & others) == 0 && permissions.testFlag(QFileDevice::ReadOwner);
    }
    QStringList messageIds() const
    {
        QStringList ids;
        for (const StdDlgMessage &message : ui.messages)
            ids << message.messageId;
        return ids;
    }
    QStringList filesInFolder() const { return QDir(path(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    DataFileWindow &window = ui;
};

// Every definition survives a save and an open: the second save of what was
// read back is byte for byte the first.
TEST_F(TvoDFTest, SaveThenOpenGivesBackEveryDefinition)
{
    openOwnFile();
    ASSERT_EQ(SDs->Count(), 2);
    SDs->getItems(2)->DSF->getItems(SDs->getItems(2)->DSF->Add())->setTaskFldMP(QStringLiteral("Text2"));
    const QString first = path(QStringLiteral("first.zave"));
    window.saveAnswers = {first};
    ASSERT_TRUE(DF->SaveAs());
    EXPECT_EQ(DF->getDPFE(), first);
    EXPECT_TRUE(DF->IsCurrentEdition);
    EXPECT_FALSE(DF->MustSaveAs(true));
    EXPECT_EQ(MRUs->getItems(1).getDF_DrivePathFilenameExtn(), first);

    ASSERT_TRUE(DF->Close(true));
    EXPECT_EQ(SDs->Count(), 0);
    ASSERT_TRUE(DF->OpenDroppedFile(first));
    EXPECT_TRUE(ui.messages.empty()) << messageIds().join(u' ').toStdString();
    ASSERT_EQ(SDs->Count(), 2);
    EXPECT_EQ(SDs->getItems(1)->getDescription(), QStringLiteral("Plant shutdown"));
    EXPECT_EQ(SDs->getItems(2)->DSF->getItems(2)->getTaskFldMP(), QStringLiteral("Text2"));
    EXPECT_FALSE(DF->Modified);

    const QString second = path(QStringLiteral("second.zave"));
    window.saveAnswers = {second};
    ASSERT_TRUE(DF->SaveAs());
    EXPECT_EQ(readFile(second), readFile(first));
    EXPECT_TRUE(ownerOnly(first));
}

// A save never replaces without asking a data file that another program
// saved since this one read or last wrote it: the question names the file,
// when it was saved and by whom; Cancel writes nothing, Replace writes over
// it (its save kept in the backup), Save As leaves it as it is.  A file
// saved again with the same bytes is no change.
TEST_F(TvoDFTest, ASaveOverAnotherProgramsSaveAsksFirst)
{
    const QString file = openOwnFile();
    const QString ours = QStringLiteral("Plant shutdown");
    ASSERT_TRUE(readFile(file).contains(ours.toUtf8()));
    ASSERT_TRUE(saveFile(file, readFile(file), NewFileAccess::AsUmask)); // a new file of the same bytes
    DF->setModified(true);
    ASSERT_TRUE(DF->Save());
    EXPECT_TRUE(ui.messages.empty()) << messageIds().join(u' ').toStdString();

    // Another program of ours saves the file with another description.
    const auto anotherSave = [&](const QByteArray &description) {
        QByteArray theirs = readFile(file);
        theirs.replace(ours.toUtf8(), description);
        EXPECT_TRUE(saveFile(file, theirs, NewFileAccess::AsUmask));
        noteDataFileSaver(file, QCryptographicHash::hash(theirs, QCryptographicHash::Sha256));
        DF->setModified(true);
        forget();
        return theirs;
    };
    const QString question = QStringLiteral("UDF029");

    // Cancel, Escape and the close button alike: nothing is written.
    QByteArray theirs = anotherSave("Their shutdown");
    ASSERT_TRUE(DF->getDPFE() == file);
    EXPECT_FALSE(DF->Save());
    EXPECT_EQ(messageIds(), QStringList{question});
    EXPECT_EQ(readFile(file), theirs);
    EXPECT_TRUE(DF->Modified);
    ASSERT_FALSE(ui.messages.empty());
    const QString text = ui.messages.front().lines.join(u'\n');
    EXPECT_TRUE(text.contains(file));
    // By whom, where that save noted it (a file system with extended attributes).
    const QString saver = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    if (!dataFileSaver(file, QCryptographicHash::hash(theirs, QCryptographicHash::Sha256)).isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral(" by %1.").arg(saver))) << text.toStdString();
    }

    // Replace: ours in the file, theirs in its backup; the next save asks nothing.
    forget();
    ui.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(DF->Save());
    EXPECT_EQ(messageIds(), QStringList{question});
    EXPECT_TRUE(readFile(file).contains(ours.toUtf8()));
    EXPECT_EQ(readFile(TvoDF::backupPath(file, 0)), theirs);
    forget();
    DF->setModified(true);
    EXPECT_TRUE(DF->Save());
    EXPECT_TRUE(ui.messages.empty()) << messageIds().join(u' ').toStdString();

    // Save As: ours under the name chosen, the file as the other save left it.
    theirs = anotherSave("Another shutdown");
    const QString mine = path(QStringLiteral("mine.zave"));
    ui.queueAnswer(ModalResult::Retry);
    window.saveAnswers = {mine};
    EXPECT_TRUE(DF->Save());
    EXPECT_EQ(messageIds(), QStringList{question});
    EXPECT_EQ(readFile(file), theirs);
    EXPECT_EQ(DF->getDPFE(), mine);
    EXPECT_TRUE(readFile(mine).contains(ours.toUtf8()));
    EXPECT_FALSE(DF->Modified);
}

// Definitions with 0, 2 and 5 filter rows: 19 map rows and 4 parts each.
TEST_F(TvoDFTest, HeaderCountsTheDefinitionsAndTheProgressSteps)
{
    for (int rows : {0, 2, 5}) {
        TvoSD &item = *SDs->getItems(SDs->AddDefinition());
        item.setDescription(QStringLiteral("Rows %1").arg(rows));
        for (int k = 0; k < rows; ++k)
            item.DSF->Add();
    }
    DF->DPFE = path(QStringLiteral("counts.zave"));
    DF->NoFile = false;
    ASSERT_TRUE(DF->WriteDataFile(false));
    EXPECT_EQ(window.progressMax, 76);
    EXPECT_FALSE(window.progressShown);
    IniOpenForRead(DF->DPFE);
    EXPECT_EQ(IniReadInteger(QStringLiteral("Telvane ZAV Orvex"), QStringLiteral("PB_Count"), 0), 76);
    EXPECT_EQ(IniReadInteger(QStringLiteral("Telvane ZAV Orvex"), QStringLiteral("SD_Count"), 0), 3);
    EXPECT_EQ(IniReadString(QStringLiteral("Telvane ZAV Orvex"), QStringLiteral("Version"), {}), QStringLiteral("8.0.0.0"));
    IniClose(false);

    // A definition deleted since leaves no section behind.
    SDs->Delete(3);
    ASSERT_TRUE(DF->WriteDataFile(false));
    EXPECT_FALSE(readFile(DF->DPFE).contains("SD_3"));
}

// A write that fails half-way, of the data file or of a backup, leaves every
// file as it was and no temporary file behind; Save As keeps the old path.
TEST_F(TvoDFTest, FailedWriteLeavesThePreviousFileByteForByte)
{
    const QString file = openOwnFile();
    const QByteArray before = readFile(file);
    SDs->getItems(1)->setDescription(QStringLiteral("Changed"));
    DF->setModified(true);

    struct Case {
        const char *name;
        QString failingSuffix;
        bool backupLine;
    };
    const Case cases[] = {{"data file", QStringLiteral(".zave"), false}, {"backup", QStringLiteral(".~zave"), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        setDataFileWriteFaultForTests([&](const QString &target) -> std::optional<qint64> {
            if (target.endsWith(c.failingSuffix))
                return 100;
            return std::nullopt;
        });
        EXPECT_FALSE(DF->Save());
        EXPECT_EQ(readFile(file), before);
        EXPECT_TRUE(DF->Modified);
        EXPECT_EQ(DF->getDPFE(), file);
        EXPECT_FALSE(window.progressShown);
        ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF020")});
        EXPECT_EQ(ui.messages[0].lines.contains(uiText(2427)), c.backupLine);
        // The system's reason, in the user's language.
        EXPECT_TRUE(ui.messages[0].lines.join(u' ').contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    }
    // The backup made before the failed write is taken back: a failed save
    // changes no backup, so that each retry finds them as they were.
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("plant.zave")});

    forget();
    setDataFileWriteFaultForTests([](const QString &) { return std::optional<qint64>(0); });
    window.saveAnswers = {path(QStringLiteral("elsewhere.zave"))};
    EXPECT_FALSE(DF->SaveAs());
    EXPECT_EQ(DF->getDPFE(), file);
    EXPECT_TRUE(DF->IsCurrentEdition);

    setDataFileWriteFaultForTests({});
    ASSERT_TRUE(DF->Save());
    EXPECT_NE(readFile(file), before);
    EXPECT_EQ(readFile(path(QStringLiteral("plant.~zave"))), before);
    EXPECT_EQ(ownerAndMode(path(QStringLiteral("plant.~zave"))), ownerAndMode(file)); // the data file's, whose copy it is
}

// Definitions of an Excel source whose filters hold five rows of values of
// valueLength copies of character.
void fillFilters(int definitions, QChar character, int valueLength)
{
    const QString value(valueLength, character);
    for (int i = 1; i <= definitions; ++i) {
        TvoSD &item = *SDs->getItems(SDs->AddDefinition());
        item.SCF->setDataSourceType(TvoSCF::DataSourceXL);
        item.setDescription(QString(255, character));
        item.DSF->setEnabled(true);
        for (int row = 1; row <= item.DSM->Count(); ++row)
            item.DSM->getItems(row)->setTaskFldDescXL(QString(255, character));
        for (int k = 0; k < 5; ++k) {
            TvoDSFx &filter = *item.DSF->getItems(item.DSF->Add());
            filter.setTaskFldXL(QStringLiteral("XFD"));
            filter.setTaskFldDescXL(QString(255, character));
            filter.setTaskFldValueXL(value);
        }
    }
}

// The largest data file the definitions allow (255 definitions, five filter
// rows each, every value 32,767 characters long: about 42 MB) is saved and
// opens again; the same file with every character three bytes long in UTF-8
// stays under the limit too.
TEST_F(TvoDFTest, TheLargestDataFileTheDefinitionsAllowSavesAndOpensAgain)
{
    fillFilters(TvoSDs::MaxDefinitions, u'v', TvoDSFx::MaxValueXL);
    const QString file = path(QStringLiteral("largest.zave"));
    DF->DPFE = file;
    DF->NoFile = false;
    ASSERT_TRUE(DF->WriteDataFile(false)) << messageIds().join(u' ').toStdString();
    EXPECT_GT(QFileInfo(file).size(), 40LL * 1024 * 1024);
    DF->SaveState();
    ASSERT_TRUE(DF->OpenDataFileCore(file, false)) << messageIds().join(u' ').toStdString();
    ASSERT_EQ(SDs->Count(), TvoSDs::MaxDefinitions);
    EXPECT_EQ(SDs->getItems(255)->DSF->getItems(5)->TaskFldValueXL.size(), TvoDSFx::MaxValueXL);
    ASSERT_TRUE(QFile::remove(file));

    // One definition of three-byte characters, times 255.
    SDs = std::make_unique<TvoSDs>();
    fillFilters(1, QChar(0x20AC), TvoDSFx::MaxValueXL);
    const qint64 oneDefinition = TvoDF::dataFileBytes(*SDs, QStringLiteral("8.0.0.0"), QStringLiteral("2026")).size();
    EXPECT_GT(oneDefinition, 5 * 3 * TvoDSFx::MaxValueXL);
    EXPECT_LT(oneDefinition * TvoSDs::MaxDefinitions, kMaxDataFileBytes * 9 / 10);
}

// The save refuses a file the open would refuse, before it writes anything
// (the data file, its temporary file or a backup), naming the size and the
// limit; the open refuses the same file in the same words.  (The limit is
// lowered here: no definitions the program allows reach the real one.)
TEST_F(TvoDFTest, SizeLimitHoldsForTheSaveAsForTheOpen)
{
    const QString file = openOwnFile();
    const QByteArray before = readFile(file);
    UP->setBackupDF(true);
    SDs->getItems(1)->DSF->getItems(SDs->getItems(1)->DSF->Add())->setTaskFldValueXL(QString(1536 * 1024, u'v'));
    SDs->getItems(1)->DSF->getItems(SDs->getItems(1)->DSF->Count())->setTaskFldValueMP(QString(1536 * 1024, u'v'));
    DF->setModified(true);
    setMaxDataFileBytesForTests(1024 * 1024);
    EXPECT_FALSE(DF->Save());
    setMaxDataFileBytesForTests(0);
    ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF020")});
    const QString said = ui.messages[0].lines.join(u' ');
    const QString overTheLimit = QStringLiteral(" bytes, more than the 1 MB (%1 bytes) a data file may hold").arg(thousandsLocale().toString(1024 * 1024));
    EXPECT_TRUE(said.contains(QStringLiteral("it would hold ")) && said.contains(overTheLimit)) << said.toStdString();
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("plant.zave")});
    EXPECT_TRUE(DF->Modified);

    forget();
    ASSERT_TRUE(DF->Save());
    setMaxDataFileBytesForTests(1024 * 1024);
    DF->SaveState();
    EXPECT_FALSE(DF->OpenDataFileCore(file, false));
    setMaxDataFileBytesForTests(0);
    ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF003")});
    const QString told = ui.messages[0].lines.join(u' ');
    EXPECT_TRUE(told.contains(QStringLiteral("it holds %1 bytes").arg(thousandsLocale().toString(QFileInfo(file).size()))) && told.contains(overTheLimit))
        << told.toStdString();
}

// A refused or failed open leaves the open file, its definitions and its
// flags as they were, so that a later save writes them unchanged.
TEST_F(TvoDFTest, FailedOrRefusedOpenKeepsThePreviousDefinitions)
{
    const QString file = openOwnFile();
    const TvoSDs *openList = SDs.get();
    SDs->getItems(2)->setDescription(QStringLiteral("Edited"));
    DF->setModified(true);
    DV->AddDFVErr(1, QStringLiteral("field"), QStringLiteral("details"));

    struct Case {
        const char *name;
        QByteArray text;
        QString expectedId;
    };
    const Case cases[] = {
        {"not a data file", "[Something]\r\nKey=1\r\n", QStringLiteral("UDF016")},
        {"newer version", "[Telvane ZAV Orvex]\r\nApplication=Telvane ZAV Orvex: Plotwright\r\nVersion=9.0.0.0\r\nSD_Count=1\r\n",
         QStringLiteral("UDF005")},
        {"no version", "[Telvane ZAV Orvex]\r\nApplication=Telvane ZAV Orvex: Plotwright\r\nSD_Count=1\r\n", QStringLiteral("UDF005")},
        {"another version refused",
         "[Telvane ZAV Orvex]\r\nApplication=Telvane ZAV Orvex: Plotwright\r\nVersion=8.0.2.1\r\nSD_Count=1\r\n", QStringLiteral("UDF006")},
        {"other program refused", "[Telvane ZAV Orvex]\r\nApplication=Someone Else\r\nVersion=8.0.0.0\r\n", QStringLiteral("UDF004")},
        {"too many refused",
         "[Telvane ZAV Orvex]\r\nApplication=Telvane ZAV Orvex: Plotwright\r\nVersion=8.0.0.0\r\nSD_Count=300\r\n", QStringLiteral("UDF007")},
        {"earlier edition refused", "[Telvane ZAV Kelo]\r\nApplication=Telvane ZAV Kelo: Plotwright\r\nVersion=7.0.0.0\r\n",
         QStringLiteral("UDF010")},
        {"backup refused", "", QStringLiteral("UDF001")},
        {"more lines than definitions hold",
         "[Telvane ZAV Orvex]\r\nApplication=Telvane ZAV Orvex: Plotwright\r\nVersion=8.0.0.0\r\n" + QByteArray("=\r\n").repeated(kMaxDataFileLines),
         QStringLiteral("UDF003")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forget(); // every question but the first is answered No
        const QString other = c.expectedId == QStringLiteral("UDF001") ? writeFile(QStringLiteral("other.~zave3"), readFile(file))
                                                                       : writeFile(QStringLiteral("other.zave"), c.text);
        // The changes are kept: the save question is answered No.
        ui.queueAnswer(ModalResult::No);
        EXPECT_FALSE(DF->OpenDroppedFile(other));
        EXPECT_EQ(messageIds(), (QStringList{QStringLiteral("UDF022"), c.expectedId}));
        EXPECT_EQ(SDs.get(), openList);
        EXPECT_EQ(SDs->Count(), 2);
        EXPECT_EQ(SDs->getItems(2)->getDescription(), QStringLiteral("Edited"));
        EXPECT_EQ(DF->getDPFE(), file);
        EXPECT_TRUE(DF->Modified);
        EXPECT_TRUE(DF->IsCurrentEdition);
        EXPECT_EQ(DF->FileVersion, QStringLiteral("8.0.0.0"));
        EXPECT_EQ(DV->DFVErrCount, 1);
        EXPECT_FALSE(DF->MustSaveAs(true));
    }
}

TEST_F(TvoDFTest, HeaderQuestionsAndCounts)
{
    const QByteArray current = "[Telvane ZAV Orvex]\r\nApplication=Telvane ZAV Orvex: Plotwright\r\n";
    struct Case {
        const char *name;
        QByteArray header;
        QStringList expectedIds;
        int definitions;
        int progressMax;
        bool mustSaveAs;
    };
    // Definition 1 has 3 filter rows, definition 2 has 7 (5 count).
    QByteArray twoDefinitions;
    for (const auto &[definition, rows] : {std::pair{1, 3}, std::pair{2, 7}})
        for (int k = 1; k <= rows; ++k)
            twoDefinitions += QStringLiteral("[Telvane ZAV Orvex\\SD_%1\\DSF\\DSFx_%2]\r\nTaskFldXL=A\r\n").arg(definition).arg(k).toLatin1();
    const Case cases[] = {
        {"own version", current + "Version=8.0.0.0\r\nSD_Count=2\r\n" + twoDefinitions, {}, 2, 34, false},
        {"counted progress", current + "Version=8.0.0.0\r\nSD_Count=2\r\nPB_Count=0\r\n" + twoDefinitions, {}, 2, 34, false},
        {"progress above the range", current + "Version=8.0.0.0\r\nSD_Count=2\r\nPB_Count=100\r\n", {}, 2, 36, false},
        {"progress below the range", current + "Version=8.0.0.0\r\nSD_Count=2\r\nPB_Count=1\r\n", {}, 2, 26, false},
        {"another version", current + "Version=8.0.2.1\r\nSD_Count=1\r\n", {QStringLiteral("UDF006")}, 1, 13, true},
        {"first digit only", current + "Version=80\r\nSD_Count=1\r\n", {QStringLiteral("UDF006")}, 1, 13, true},
        {"identity in capitals", "[Telvane ZAV Orvex]\r\nApplication=TELVANE ZAV ORVEX: PLOTWRIGHT\r\nVersion=8.0.0.0\r\n", {}, 0, 0, false},
        {"no count", current + "Version=8.0.0.0\r\n", {}, 0, 0, false},
        {"negative count", current + "Version=8.0.0.0\r\nSD_Count=-4\r\n", {}, 0, 0, false},
        {"too many", current + "Version=8.0.0.0\r\nSD_Count=300\r\n", {QStringLiteral("UDF007")}, 255, 13 * 255, false},
        {"current and Kelo headers", current + "Version=8.0.0.0\r\n[Telvane ZAV Kelo]\r\nVersion=7.0.0.0\r\n", {}, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(QStringLiteral("header.zave"), c.header);
        DF->setModified(false);
        ASSERT_TRUE(DF->Close(true));
        forget();
        if (!c.expectedIds.isEmpty())
            ui.queueAnswer(ModalResult::Yes);
        window.steps = 0;
        ASSERT_TRUE(DF->OpenDroppedFile(file));
        EXPECT_EQ(messageIds(), c.expectedIds);
        EXPECT_EQ(SDs->Count(), c.definitions);
        EXPECT_EQ(window.progressMax, c.progressMax);
        EXPECT_TRUE(DF->IsCurrentEdition);
        EXPECT_EQ(DF->MustSaveAs(true), c.mustSaveAs);
    }

    // The questions show what was read and what was expected.
    forget();
    DF->setModified(false);
    ui.queueAnswer(ModalResult::Yes);
    ASSERT_TRUE(DF->OpenDroppedFile(writeFile(QStringLiteral("many.zave"), current + "Version=8.0.0.0\r\nSD_Count=300\r\n")));
    EXPECT_TRUE(ui.messages[0].lines.contains(formatText(uiText(2344), 300)));
    EXPECT_TRUE(ui.messages[0].lines.contains(formatText(uiText(2345), 255)));
    forget();
    DF->setModified(false);
    EXPECT_FALSE(DF->OpenDroppedFile(writeFile(QStringLiteral("who.zave"), "[Telvane ZAV Orvex]\r\nApplication=Another Tool\r\n")));
    EXPECT_TRUE(ui.messages[0].lines.contains(formatText(uiText(2333), QStringLiteral("Another Tool"))));
}

// A data file the user may not read is refused with the system's reason at
// once: no question offers to open it read-only (or as a backup) first.
TEST_F(TvoDFTest, AnUnreadableDataFileIsRefusedWithItsReasonBeforeAnyQuestion)
{
    const QString file = openOwnFile();
    const QByteArray bytes = readFile(file);
    for (const char *name : {"locked.zave", "locked.~zave"}) {
        SCOPED_TRACE(name);
        forget();
        const QString locked = writeFile(QString::fromLatin1(name), bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
        if (QFile(locked).open(QIODevice::ReadOnly))
            GTEST_SKIP() << "running with rights that read any file";
        EXPECT_FALSE(DF->OpenDroppedFile(locked));
        EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF003")});
        EXPECT_TRUE(ui.messages.back().lines.join(u'\n').contains(QString::fromLocal8Bit(std::strerror(EACCES))))
            << ui.messages.back().lines.join(u'\n').toStdString();
        EXPECT_EQ(DF->getDPFE(), file);
        EXPECT_EQ(SDs->Count(), 2);
    }
}

// Each earlier edition opens read-only with its repairs listed, and Save
// goes through Save As, which writes the current edition.
TEST_F(TvoDFTest, EarlierEditionsOpenReadOnlyWithTheirRepairsListed)
{
    struct Case {
        const char *file;
        QString expectedId;
        bool TvoDF::*edition;
        int definitions;
    };
    const Case cases[] = {
        {"kelo-edition.ZAVP", QStringLiteral("UDF010"), &TvoDF::IsKeloEdition, 1},
        {"vastel-edition.zavc", QStringLiteral("UDF010"), &TvoDF::IsVastelEdition, 1},
        {"first-edition.zav", QStringLiteral("UDF014"), &TvoDF::IsFirstEdition, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        forget();
        const QString file = writeFile(QString::fromLatin1(c.file), readFile(configTestData(QString::fromLatin1(c.file))));
        ui.queueAnswer(ModalResult::Yes);
        ASSERT_TRUE(DF->OpenDroppedFile(file));
        EXPECT_EQ(messageIds(), QStringList{c.expectedId});
        EXPECT_TRUE((*DF).*(c.edition));
        EXPECT_FALSE(DF->IsCurrentEdition);
        EXPECT_TRUE(DF->MustSaveAs(true));
        EXPECT_EQ(SDs->Count(), c.definitions);
        EXPECT_EQ(SDs->getItems(1)->SCF->DataSourceType, TvoSCF::DataSourceXL);
        EXPECT_GT(DV->DFVErrCount, 0);
        EXPECT_TRUE(DF->Modified); // the repairs are changes to save

        const QByteArray original = readFile(file);
        const QString saved = path(QStringLiteral("converted.zave"));
        QFile::remove(saved);
        window.saveAnswers = {saved};
        ASSERT_TRUE(DF->Save());
        EXPECT_EQ(readFile(file), original);
        EXPECT_TRUE(DF->IsCurrentEdition);
        EXPECT_FALSE((*DF).*(c.edition));
        EXPECT_FALSE(DF->MustSaveAs(true));
        EXPECT_FALSE(DF->Modified);
        EXPECT_TRUE(readFile(saved).contains("[Telvane ZAV Orvex]"));
    }
}

TEST_F(TvoDFTest, BackupsRotateWhenNumbered)
{
    const QString file = openOwnFile();
    const QByteArray current = readFile(file);
    const auto backup = [&](int n) { return TvoDF::backupPath(file, n); };
    EXPECT_EQ(backup(0), path(QStringLiteral("plant.~zave")));
    EXPECT_EQ(backup(9), path(QStringLiteral("plant.~zave9")));

    // Without numbered backups only the data file is copied to the backup.
    writeFile(QStringLiteral("plant.~zave1"), "one");
    ASSERT_TRUE(DF->Save());
    EXPECT_EQ(readFile(backup(0)), current);
    EXPECT_EQ(readFile(backup(1)), QByteArray("one"));

    UP->setIncBackup(true);
    writeFile(QStringLiteral("plant.~zave"), "backup");
    writeFile(QStringLiteral("plant.~zave2"), "two");
    ASSERT_TRUE(DF->Save());
    EXPECT_EQ(readFile(backup(0)), current);
    EXPECT_EQ(readFile(backup(1)), QByteArray("backup"));
    EXPECT_EQ(readFile(backup(2)), QByteArray("one"));
    EXPECT_EQ(readFile(backup(3)), QByteArray("two"));
    EXPECT_FALSE(QFile::exists(backup(4)));

    // With all nine present the oldest is lost and the others shift by one.
    for (int n = 1; n <= 9; ++n)
        writeFile(QStringLiteral("plant.~zave%1").arg(n), QByteArray::number(n));
    writeFile(QStringLiteral("plant.~zave"), "backup");
    ASSERT_TRUE(DF->Save());
    EXPECT_EQ(readFile(backup(1)), QByteArray("backup"));
    for (int n = 2; n <= 9; ++n)
        EXPECT_EQ(readFile(backup(n)), QByteArray::number(n - 1));
    EXPECT_EQ(ownerAndMode(backup(0)), ownerAndMode(file)); // made now, as the data file; the numbered ones moved with their own modes

    // A file opened from a backup counts as one and is saved only under a new name.
    forget();
    ui.queueAnswer(ModalResult::Yes);
    ASSERT_TRUE(DF->OpenDroppedFile(backup(0)));
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF001")});
    EXPECT_TRUE(DF->IsBackup);
    EXPECT_TRUE(DF->MustSaveAs(false));
}

// Numbered backups are each user's own setting, the editions beside a file
// its team's: a member who keeps none, saving twice beside the nine editions
// a teammate keeps, moves them up as the teammate's own saves would; the
// newest edition is never replaced, and only a full set drops its oldest.
TEST_F(TvoDFTest, ASaverWithoutNumberedBackupsMovesATeammatesEditionsUp)
{
    const QString file = openOwnFile();
    UP->setIncBackup(false);
    const auto backup = [&](int n) { return TvoDF::backupPath(file, n); };
    const auto edition = [](int n) { return "edition " + QByteArray::number(n); };
    for (int n = 0; n <= 8; ++n)
        makeFileOf(backup(n), edition(n), anotherUserOfOurGroup(), 0660);
    QByteArrayList saved{readFile(file)};
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        SDs->getItems(1)->setDescription(QStringLiteral("Saved %1").arg(save));
        DF->setModified(true);
        forget();
        ASSERT_TRUE(DF->Save()) << messageIds().join(u' ').toStdString();
        // Newest first: what this member's saves replaced, then the teammate's editions.
        QByteArrayList expected(saved.crbegin(), saved.crend());
        for (int n = 0; expected.size() < 10; ++n)
            expected << edition(n);
        for (int n = 0; n <= 9; ++n)
            EXPECT_EQ(readFile(backup(n)), expected[n]) << n;
        saved << readFile(file);
    }
}

// What a killed save left beside the data file of its backups (their
// temporary files, the backups it held aside) goes with the next save,
// one that makes no backups too.
TEST_F(TvoDFTest, TheNextSaveRemovesWhatAKilledSaveLeftOfItsBackups)
{
    const QString file = openOwnFile();
    UP->setBackupDF(false);
    const QStringList left{QStringLiteral(".~tvo-plant_~zave-AbC123.tmp"), QStringLiteral(".~tvo-plant_~zave4-x9Y8z7.tmp")};
    for (const QString &name : left)
        writeFile(name, QByteArray(4096, 'b'));
    DF->setModified(true);
    forget();
    ASSERT_TRUE(DF->Save()) << messageIds().join(u' ').toStdString();
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("plant.zave")});
}

// A save refused because a numbered backup is no file, or cannot be
// looked at, moves no backup, however often it is tried; an edition the
// user may not read (another user's) moves as the others do.
TEST_F(TvoDFTest, ARefusedSaveLeavesEveryEditionAsItWas)
{
    const QString file = openOwnFile();
    UP->setIncBackup(true);
    const auto backup = [&](int n) { return TvoDF::backupPath(file, n); };
    const auto editions = [&] {
        QStringList states;
        for (int n = 0; n <= 9; ++n)
            states << nodeIdentity(backup(n)) + u' '
                          + (QFileInfo(backup(n)).isFile() ? QString::fromLatin1(readFile(backup(n))) : QString());
        return states;
    };
    const auto fillEditions = [&] {
        for (int n = 0; n <= 9; ++n) {
            QFile::remove(backup(n));
            writeFile(QFileInfo(backup(n)).fileName(), QByteArray::number(n));
        }
    };
    const struct {
        const char *name;
        std::function<void()> spoil;
        std::function<void()> mend;
    } cases[] = {
        {"a named pipe", [&] { QFile::remove(backup(5)); ASSERT_EQ(::mkfifo(QFile::encodeName(backup(5)).constData(), 0600), 0); },
         [&] { QFile::remove(backup(5)); }},
        {"a folder", [&] { QFile::remove(backup(9)); ASSERT_TRUE(QDir().mkdir(backup(9))); }, [&] { QDir().rmdir(backup(9)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fillEditions();
        c.spoil();
        const QByteArray saved = readFile(file);
        const QStringList before = editions();
        SDs->getItems(1)->setDescription(QStringLiteral("Changed"));
        DF->setModified(true);
        for (int attempt = 0; attempt < 3; ++attempt) {
            forget();
            EXPECT_FALSE(DF->Save());
            EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF020")});
            EXPECT_EQ(editions(), before);
            EXPECT_EQ(readFile(file), saved);
        }
        c.mend();
    }

    // A link at an edition's path is never followed, nor moved up to be
    // read later as a backup: its place is free, and the edition below
    // takes it.
    fillEditions();
    QFile::remove(backup(2));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), backup(2)));
    forget();
    ASSERT_TRUE(DF->Save()) << ui.messages.back().lines.join(u' ').toStdString();
    for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(QFileInfo(backup(n)).isSymLink()) << n;
    EXPECT_EQ(readFile(backup(2)), "1");
    EXPECT_EQ(readFile(backup(3)), "3");

    // Another user's file outside the data file's group, which the program
    // did not make, is likewise a free place: replaced, never moved up.
    fillEditions();
    makeFileOf(backup(4), "4", anotherUsersOwner(), 0600);
    forget();
    ASSERT_TRUE(DF->Save()) << ui.messages.back().lines.join(u' ').toStdString();
    if (anotherUsersOwner().gid != ::getegid()) {
        EXPECT_EQ(readFile(backup(4)), "3");
        EXPECT_EQ(readFile(backup(5)), "5");
    }
    EXPECT_EQ(readFile(backup(2)), "1");
    EXPECT_EQ(readFile(backup(1)), "0");
}

// A data file shared with a group keeps its owner, group and mode through
// a save, also one by root of another user's file; its new backup has the
// same, so that the team reads it as it reads the data file.
TEST_F(TvoDFTest, ASaveKeepsTheDataFilesOwnerGroupAndMode)
{
    const QString file = openOwnFile();
    QFile::remove(TvoDF::backupPath(file, 0));
    makeFileOf(file, readFile(file), anotherUserOfOurGroup(), 0664);
    const QString before = ownerAndMode(file);
    SDs->getItems(1)->setDescription(QStringLiteral("Changed"));
    DF->setModified(true);
    ASSERT_TRUE(DF->Save());
    EXPECT_TRUE(readFile(file).contains("Changed"));
    EXPECT_EQ(ownerAndMode(file), before);
    EXPECT_EQ(ownerAndMode(TvoDF::backupPath(file, 0)), before);
}

// A save whose data-file write fails after the backup was made keeps the
// previous backup byte for byte, without numbered backups as with them.
TEST_F(TvoDFTest, AFailedSaveKeepsThePreviousBackup)
{
    const QString file = openOwnFile();
    const QString backup = TvoDF::backupPath(file, 0);
    for (const bool numbered : {false, true}) {
        SCOPED_TRACE(numbered ? "numbered" : "not numbered");
        UP->setIncBackup(numbered);
        writeFile(QFileInfo(backup).fileName(), "the previous backup");
        const QByteArray saved = readFile(file);
        setDataFileWriteFaultForTests([&](const QString &target) -> std::optional<qint64> {
            return target == file ? std::optional<qint64>(10) : std::nullopt;
        });
        SDs->getItems(1)->setDescription(QStringLiteral("Changed"));
        DF->setModified(true);
        forget();
        EXPECT_FALSE(DF->Save());
        EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF020")});
        EXPECT_EQ(readFile(backup), "the previous backup");
        EXPECT_EQ(readFile(file), saved);
        EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("plant.zave"), QStringLiteral("plant.~zave")}));
        setDataFileWriteFaultForTests({});
    }
}

// In a team's folder (setgid, umask 002) a new data file is the team's, as
// any new file of its author: 0664 in the folder's group.  One that holds
// a workbook's open password is its owner's alone.
TEST_F(TvoDFTest, ANewDataFileGetsTheUmasksModeUnlessItHoldsAPassword)
{
    openOwnFile();
    const QString team = path(QStringLiteral("team"));
    ASSERT_TRUE(QDir().mkpath(team));
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    ASSERT_EQ(::chown(QFile::encodeName(team).constData(), ::geteuid(), group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 02775), 0);
    const mode_t umask = ::umask(002);
    const struct {
        const char *name;
        QString password;
        unsigned mode;
    } cases[] = {{"Team.zave", QString(), 0664}, {"Secret.zave", QStringLiteral("pass word"), 0600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SDs->getItems(1)->SCF->setDSF_OpenPasswordXL(c.password);
        const QString saved = team + u'/' + QLatin1String(c.name);
        window.saveAnswers = {saved};
        forget();
        EXPECT_TRUE(DF->SaveAs()) << messageIds().join(u' ').toStdString();
        EXPECT_EQ(ownerAndMode(saved), QStringLiteral("%1:%2 %3").arg(::geteuid()).arg(group).arg(c.mode, 4, 8, QLatin1Char('0')));
    }
    ::umask(umask);
}

// A data file opened through a link whose text climbs out of the folder
// behind a folder link ("team" a link to store/2026/team, and
// team/plant.zave a link to ../shared/plant.zave) is saved where the system
// reads the link: in store/2026/shared.
TEST_F(TvoDFTest, ALinkWithDotDotBehindAFolderLinkIsSavedAtItsEnd)
{
    const QString own = openOwnFile();
    ASSERT_TRUE(DF->Close(true));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("store/2026/team"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("store/2026/shared"))));
    const QString real = path(QStringLiteral("store/2026/shared/plant.zave"));
    ASSERT_TRUE(QFile::rename(own, real));
    ASSERT_EQ(::symlink("store/2026/team", QFile::encodeName(path(QStringLiteral("team"))).constData()), 0);
    ASSERT_EQ(::symlink("../shared/plant.zave", QFile::encodeName(path(QStringLiteral("store/2026/team/plant.zave"))).constData()), 0);
    ASSERT_TRUE(DF->OpenDroppedFile(path(QStringLiteral("team/plant.zave")))) << messageIds().join(u' ').toStdString();
    const QByteArray before = readFile(real);
    SDs->getItems(1)->setDescription(QStringLiteral("Changed"));
    DF->setModified(true);
    forget();
    ASSERT_TRUE(DF->Save()) << messageIds().join(u' ').toStdString();
    EXPECT_TRUE(readFile(real).contains("Changed"));
    EXPECT_EQ(readFile(path(QStringLiteral("team/plant.~zave"))), before);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("store/2026/team/plant.zave"))).isSymLink());
}

// Opened through a chain of two links, the data file is saved where the
// chain ends; both links stay links, and the backup goes beside the name
// the file was opened by.
TEST_F(TvoDFTest, ASaveThroughTwoLinksReplacesTheRealFile)
{
    const QString own = openOwnFile();
    ASSERT_TRUE(DF->Close(true));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("real"))));
    const QString real = path(QStringLiteral("real/data.zave"));
    ASSERT_TRUE(QFile::rename(own, real));
    ASSERT_EQ(::symlink("real/data.zave", QFile::encodeName(path(QStringLiteral("mid.zave"))).constData()), 0);
    ASSERT_EQ(::symlink("mid.zave", QFile::encodeName(path(QStringLiteral("top.zave"))).constData()), 0);
    ASSERT_TRUE(DF->OpenDroppedFile(path(QStringLiteral("top.zave")))) << messageIds().join(u' ').toStdString();
    const QByteArray before = readFile(real);
    SDs->getItems(1)->setDescription(QStringLiteral("Changed"));
    DF->setModified(true);
    ASSERT_TRUE(DF->Save());
    EXPECT_TRUE(readFile(real).contains("Changed"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("mid.zave"))).isSymLink());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("top.zave"))).isSymLink());
    EXPECT_EQ(readFile(path(QStringLiteral("top.~zave"))), before);
    EXPECT_EQ(QDir(path(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.zave")});
}

// A save that still writes the file in place (stopped by its other name) is
// not taken for one cut short: an open meanwhile says the file is being
// saved, by whom, and to open it once that is done; then it opens whole.
TEST_F(TvoDFTest, AnOpenWhileASaveStillWritesTheFileSaysItIsBeingSaved)
{
    const QString file = openOwnFile();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("alias"))));
    const QString secondName = path(QStringLiteral("alias/team.zave"));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(secondName).constData()), 0);
    int told[2], go[2];
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setInPlaceWriteHookForTests([&](qint64) {
            char byte = 0;
            (void)!::write(told[1], "w", 1);
            (void)!::read(go[0], &byte, 1);
        });
        SDs->getItems(1)->setDescription(QStringLiteral("Saved whole") + QString(60000, u's'));
        DF->setModified(true);
        ::_exit(DF->Save() ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(told[0], &byte, 1), 1);
    forget();
    ui.queueAnswer(ModalResult::Yes); // open the file that is open again
    EXPECT_FALSE(DF->OpenDroppedFile(secondName));
    (void)!::write(go[1], "ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg", 64);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(messageIds(), (QStringList{QStringLiteral("UDF024"), QStringLiteral("UDF003")}));
    const QString text = ui.messages.back().lines.join(u' ');
    const QString saver = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    EXPECT_TRUE(text.contains(QStringLiteral("It is being saved by another program (by %1) right now").arg(saver))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("cut short"))) << text.toStdString();
    forget();
    ui.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(DF->OpenDroppedFile(secondName)) << messageIds().join(u' ').toStdString();
    EXPECT_TRUE(readFile(file).contains("Saved whole"));
    for (int end : {told[0], told[1], go[0], go[1]})
        ::close(end);
}

// A data file with a second name whose save is killed while the file is
// written in place is never opened as if it were whole, by either name:
// the open says the save was cut short, names the complete file kept
// beside the name saved and where what the file holds will be kept, and
// what each answer does.  No opens nothing and keeps both; Yes keeps what
// the file holds, puts the complete file in place (under both names) and
// opens it.
TEST_F(TvoDFTest, ADataFileCutShortWhileWrittenInPlaceIsNeverOpenedAsWhole)
{
    const QString file = openOwnFile();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("alias"))));
    const QString secondName = path(QStringLiteral("alias/team.zave"));
    SDs->getItems(1)->setDescription(QStringLiteral("Saved whole"));
    ASSERT_NO_FATAL_FAILURE(saveKilledInPlace(file, secondName));
    const QByteArray mixed = readFile(file);
    ASSERT_TRUE(mixed.contains("Saved whole") && mixed.contains("ooo"));
    const QString copy = cutShortSaveCopy(file);
    ASSERT_FALSE(copy.isEmpty());
    const QByteArray complete = readFile(copy);
    ASSERT_TRUE(complete.contains("Saved whole") && !complete.contains("ooo"));

    DF->setModified(false);
    for (const QString &name : {file, secondName}) {
        forget();
        ui.queueAnswer(ModalResult::No);
        EXPECT_FALSE(DF->OpenDataFileCore(name, false));
        ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF028")});
        EXPECT_TRUE(ui.messages.front().lines.contains(copy));
        EXPECT_TRUE(ui.messages.front().lines.contains(name + QStringLiteral(".cut-short")));
        EXPECT_EQ(readFile(file), mixed);
        EXPECT_EQ(readFile(copy), complete);
    }

    forget();
    ui.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(DF->OpenDataFileCore(secondName, false)) << messageIds().join(u' ').toStdString();
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF028")});
    EXPECT_EQ(readFile(file), complete);
    EXPECT_EQ(readFile(secondName), complete);
    EXPECT_EQ(readFile(secondName + QStringLiteral(".cut-short")), mixed);
    EXPECT_EQ(SDs->getItems(1)->getDescription(), QStringLiteral("Saved whole"));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// A data file cut short whose complete file cannot be put in its place is
// refused by every name with the way on: on a read-only mount that it is
// mounted so, before any question; where the complete file changed since,
// its backup (beside the name that save wrote through) and how to take it.
TEST_F(TvoDFTest, ACutShortDataFileThatCannotBeRecoveredSaysTheWayOn)
{
    const QString file = openOwnFile();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("alias"))));
    const QString secondName = path(QStringLiteral("alias/team.zave"));
    ASSERT_NO_FATAL_FAILURE(saveKilledInPlace(file, secondName));
    const QString copy = cutShortSaveCopy(file);
    ASSERT_FALSE(copy.isEmpty());
    DF->setModified(false);
    const auto refusedWith = [&](const QString &name, const QString &text) {
        forget();
        return !DF->OpenDataFileCore(name, false) && messageIds() == QStringList{QStringLiteral("UDF003")}
            && ui.messages.front().lines.join(u'\n').contains(text);
    };

    const int mounted = runWithReadOnlyMounts({QFileInfo(file).absolutePath()}, [&] { return refusedWith(file, readOnlyMountReason()); });
    if (mounted != 2) {
        EXPECT_EQ(mounted, 0) << "a cut-short file on a read-only mount is not refused as such";
    }

    QFile changed(copy);
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    ASSERT_TRUE(changed.seek(100));
    changed.write("changed");
    changed.close();
    for (const QString &name : {file, secondName}) {
        EXPECT_TRUE(refusedWith(name, TvoDF::backupPath(file, 0))) << ui.messages.front().lines.join(u' ').toStdString();
        EXPECT_TRUE(ui.messages.front().lines.join(u' ').contains(QStringLiteral("open the backup and save it")));
    }
}

// A save over a data file whose last save was cut short while it wrote the
// file in place asks first: No saves nothing and moves nothing; Yes keeps
// the backup, which holds the last whole save, as it is (no backup is made
// of the half-written file), keeps the complete file that save wrote under
// a data file's name and what the file held beside it, then saves.
TEST_F(TvoDFTest, ASaveOverADataFileCutShortKeepsTheLastWholeSaveAndTheCompleteFile)
{
    const QString file = openOwnFile();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("alias"))));
    const QString secondName = path(QStringLiteral("alias/team.zave"));
    SDs->getItems(1)->setDescription(QStringLiteral("Killed save"));
    ASSERT_NO_FATAL_FAILURE(saveKilledInPlace(file, secondName));
    const QString backup = TvoDF::backupPath(file, 0);
    const QByteArray lastWhole = readFile(backup);
    ASSERT_TRUE(lastWhole.contains("ooo")); // the file as it was before the killed save
    const QByteArray mixed = readFile(file);
    const QString copy = cutShortSaveCopy(file);
    ASSERT_FALSE(copy.isEmpty());
    const QByteArray complete = readFile(copy);
    ASSERT_TRUE(complete.contains("Killed save"));
    const QString keptCopy = path(QStringLiteral("plant.complete.zave"));
    const QString keptHeld = file + QStringLiteral(".cut-short");

    SDs->getItems(1)->setDescription(QStringLiteral("Saved after"));
    DF->setModified(true);
    // The killed save changed the file since this program read it: that
    // question comes first (Replace), then the cut-short one.
    const QStringList questions{QStringLiteral("UDF029"), QStringLiteral("UDF030")};
    forget();
    ui.queueAnswer(ModalResult::Yes);
    ui.queueAnswer(ModalResult::No);
    EXPECT_FALSE(DF->Save());
    ASSERT_EQ(messageIds(), questions);
    for (const QString &named : {backup, keptCopy, keptHeld})
        EXPECT_TRUE(ui.messages.back().lines.contains(named)) << named.toStdString();
    EXPECT_TRUE(DF->Modified);
    EXPECT_EQ(readFile(file), mixed);
    EXPECT_EQ(readFile(backup), lastWhole);
    EXPECT_EQ(readFile(copy), complete);
    EXPECT_FALSE(QFileInfo::exists(keptCopy) || QFileInfo::exists(keptHeld));

    forget();
    ui.queueAnswer(ModalResult::Yes);
    ui.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(DF->Save()) << messageIds().join(u' ').toStdString();
    EXPECT_EQ(messageIds(), questions);
    EXPECT_FALSE(cutShortSave(file));
    EXPECT_TRUE(readFile(file).contains("Saved after"));
    EXPECT_EQ(readFile(secondName), readFile(file));
    EXPECT_EQ(readFile(backup), lastWhole);
    EXPECT_EQ(readFile(keptCopy), complete);
    EXPECT_EQ(readFile(keptHeld), mixed);
    EXPECT_FALSE(QFileInfo::exists(copy));

    // The next save is an ordinary one: the file just saved becomes the backup.
    const QByteArray saved = readFile(file);
    forget();
    ASSERT_TRUE(DF->Save());
    EXPECT_TRUE(messageIds().isEmpty()) << messageIds().join(u' ').toStdString();
    EXPECT_EQ(readFile(backup), saved);
}

// Data files named with the longest names the file system takes (255
// bytes) in Cyrillic and in Chinese are saved and their numbered backups
// rotated, through one name and then, written in place, through a second
// name in another folder.
TEST_F(TvoDFTest, ADataFileWithTheLongestNameInAnyScriptIsSavedAndBackedUp)
{
    openOwnFile();
    UP->setIncBackup(true);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("alias"))));
    for (const QString &name : {QString(125, QChar(0x0434)) + QStringLiteral(".zave"), QString(83, QChar(0x8ba1)) + QStringLiteral("a.zave")}) {
        SCOPED_TRACE(name.left(4).toStdString());
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        const QString file = path(name);
        const QString secondName = path(QStringLiteral("alias/") + name);
        const auto save = [&](const QString &through, int n) {
            DF->DPFE = through;
            SDs->getItems(1)->setDescription(QStringLiteral("Save %1").arg(n));
            DF->setModified(true);
            return DF->Save();
        };
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(save(file, n)) << ui.messages.back().lines.join(u' ').toStdString();
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(secondName).constData()), 0);
        ASSERT_TRUE(save(secondName, 3)) << ui.messages.back().lines.join(u' ').toStdString();
        EXPECT_TRUE(readFile(file).contains("Save 3"));
        EXPECT_EQ(readFile(secondName), readFile(file));
        EXPECT_TRUE(readFile(TvoDF::backupPath(file, 0)).contains("Save 1"));
        EXPECT_TRUE(readFile(TvoDF::backupPath(file, 1)).contains("Save 0"));
        EXPECT_TRUE(readFile(TvoDF::backupPath(secondName, 0)).contains("Save 2"));
        EXPECT_LE(QFile::encodeName(QFileInfo(TvoDF::backupPath(file, 9)).fileName()).size(), 255);
    }
}

// Two programs save one data file at the same moment, by its two names,
// with numbered backups: the one that comes second waits until the first
// has made its backups and written the file, so that the file holds the
// second save whole under both names and the second's backup the first
// save; both said they succeeded.
TEST_F(TvoDFTest, TwoSavesOfOneDataFileAtOnceNeverMix)
{
    const QString file = openOwnFile();
    UP->setIncBackup(true);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("alias"))));
    const QString secondName = path(QStringLiteral("alias/team.zave"));
    writeFile(QStringLiteral("plant.zave"), readFile(file) + "[Old]\r\nNotes=" + QByteArray(100000, 'o') + "\r\n");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(secondName).constData()), 0);
    const auto save = [this](const QString &name, const QString &description) {
        return [this, name, description] {
            DF->DPFE = name;
            SDs->getItems(1)->setDescription(description);
            ui.queueAnswer(ModalResult::Yes); // the file changed here since it was read: replace it
            DF->setModified(true);
            return DF->Save();
        };
    };
    const SaveRace race = raceTwoSaves(save(file, QStringLiteral("First save") + QString(60000, u'f')), save(secondName, QStringLiteral("Second save")));
    ASSERT_TRUE(race.firstWroteInPlace);
    EXPECT_TRUE(race.secondWaited);
    EXPECT_TRUE(race.firstSucceeded && race.secondSucceeded);
    const QByteArray saved = readFile(file);
    EXPECT_TRUE(saved.contains("Second save") && !saved.contains("First save") && !saved.contains("ooo"));
    EXPECT_EQ(readFile(secondName), saved);
    const QByteArray backup = readFile(TvoDF::backupPath(secondName, 0));
    EXPECT_TRUE(backup.contains("First save") && !backup.contains("Second save") && !backup.contains("ooo"));
}

} // namespace

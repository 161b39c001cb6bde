#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSCF.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/TvoMRUs.h"
#include "core/TvoUP.h"
#include "core/TvoUILs.h"
#include "base/TextFormat.h"
#include "core/UserInterface.h"
#include "tests/config/TvoDFTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The commands that the main window calls, with their questions.
class TvoDFCommandsTest : public ConfigTest {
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
        MRUs.reset();
        ConfigTest::TearDown();
    }

    // A new data file saved as name: an open file of the program's version.
    QString savedNewFile(const QString &name = QStringLiteral("plan.zave"))
    {
        EXPECT_TRUE(DF->New());
        const QString file = path(name);
        window.saveAnswers = {file};
        EXPECT_TRUE(DF->Save());
        forget();
        return file;
    }
    void forget()
    {
        ui.messages.clear();
        ui.systemErrors.clear();
        window.requests.clear();
    }
    QStringList messageIds() const
    {
        QStringList ids;
        for (const StdDlgMessage &message : ui.messages)
            ids << message.messageId;
        return ids;
    }

    DataFileWindow &window = ui;
};

TEST_F(TvoDFCommandsTest, NewGivesAnUntitledFileThatSavesUnderANewName)
{
    EXPECT_TRUE(DF->NoFile);
    ASSERT_TRUE(DF->New());
    EXPECT_FALSE(DF->NoFile);
    EXPECT_TRUE(DF->IsUntitled);
    EXPECT_EQ(DF->getDPFE(), QStringLiteral("Untitled.zave"));
    ASSERT_EQ(SDs->Count(), 1);
    EXPECT_EQ(SDs->ActiveSD(), 1);
    EXPECT_EQ(SDs->getItems(1)->getDescription(), uiText(270));
    EXPECT_TRUE(DF->MustSaveAs(true));

    window.saveAnswers = {std::nullopt};
    EXPECT_FALSE(DF->Save());
    ASSERT_EQ(window.requests.size(), 1u);
    const FileDialogRequest &request = window.requests[0];
    EXPECT_EQ(request.fileName, QStringLiteral("Untitled.zave"));
    EXPECT_EQ(request.title, formatText(QStringLiteral(" %s "), uiText(2320)));
    EXPECT_EQ(request.filters, QStringList{QStringLiteral("Data Files (*.zave) (*.zave *.ZAVE)")});
    EXPECT_TRUE(DF->IsUntitled);
}

TEST_F(TvoDFCommandsTest, SaveAsGivesTheNameTheDataFileExtension)
{
    struct Case {
        const char *typed;
        const char *written;
    };
    const Case cases[] = {{"plain", "plain.zave"}, {"notes.txt", "notes.zave"}, {"CAPS.ZAVE", "CAPS.ZAVE"}};
    ASSERT_TRUE(DF->New());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        window.saveAnswers = {QStringLiteral("  ") + path(QString::fromLatin1(c.typed)) + QStringLiteral(" ")};
        ASSERT_TRUE(DF->SaveAs());
        EXPECT_EQ(DF->getDPFE(), path(QString::fromLatin1(c.written)));
        EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(c.written))));
        EXPECT_EQ(MRUs->getItems(1).getDF_DrivePathFilenameExtn(), path(QString::fromLatin1(c.written)));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("notes.txt"))));
}

TEST_F(TvoDFCommandsTest, SaveAsOntoAnExistingFileAsksFirst)
{
    const QString existing = writeFile(QStringLiteral("taken.zave"), "keep me");
    ASSERT_TRUE(DF->New());
    // No shows the dialog again with the file's name; Cancel ends Save As.
    window.saveAnswers = {path(QStringLiteral("taken")), existing};
    ui.queueAnswer(ModalResult::No);
    ui.queueAnswer(ModalResult::Cancel);
    EXPECT_FALSE(DF->SaveAs());
    EXPECT_EQ(messageIds(), (QStringList{QStringLiteral("UDF026"), QStringLiteral("UDF026")}));
    ASSERT_EQ(window.requests.size(), 2u);
    EXPECT_EQ(window.requests[1].fileName, QStringLiteral("taken.zave"));
    EXPECT_EQ(readFile(existing), QByteArray("keep me"));
    EXPECT_TRUE(DF->IsUntitled);

    window.saveAnswers = {existing};
    ui.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(DF->SaveAs());
    EXPECT_TRUE(readFile(existing).startsWith("\xEF\xBB\xBF[Telvane ZAV Orvex]"));
}

TEST_F(TvoDFCommandsTest, CloseWithUnsavedChangesAsks)
{
    const QString file = savedNewFile();
    DF->setModified(true);
    ui.queueAnswer(ModalResult::Cancel);
    EXPECT_FALSE(DF->Close(true));
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF022")});
    EXPECT_EQ(DF->getDPFE(), file);
    EXPECT_EQ(SDs->Count(), 1);

    // Without Cancel the question has two buttons; No closes without saving.
    forget();
    const QByteArray saved = readFile(file);
    SDs->getItems(1)->setDescription(QStringLiteral("Unsaved"));
    EXPECT_TRUE(DF->Close(false));
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF023")});
    EXPECT_TRUE(DF->NoFile);
    EXPECT_FALSE(DF->Modified);
    EXPECT_EQ(SDs->Count(), 0);
    EXPECT_EQ(readFile(file), saved);
}

TEST_F(TvoDFCommandsTest, YesToSaveChangesSavesBeforeTheCommandGoesOn)
{
    const QString file = savedNewFile();
    SDs->getItems(1)->setDescription(QStringLiteral("Saved on the way"));
    DF->setModified(true);
    ui.queueAnswer(ModalResult::Yes);
    ASSERT_TRUE(DF->New());
    EXPECT_TRUE(readFile(file).contains("Description=Saved on the way"));
    EXPECT_TRUE(DF->IsUntitled);
}

// A refused open puts back the state from just before it: that of the file
// which its save question has just saved under a new name.
TEST_F(TvoDFCommandsTest, ARefusedOpenKeepsWhatItsSaveQuestionSaved)
{
    ASSERT_TRUE(DF->New());
    DF->setModified(true);
    const QString saved = path(QStringLiteral("named.zave"));
    window.saveAnswers = {saved};
    ui.queueAnswer(ModalResult::Yes); // save changes
    EXPECT_FALSE(DF->OpenDroppedFile(writeFile(QStringLiteral("junk.zave"), "[Nothing]\r\nA=1\r\n")));
    EXPECT_EQ(messageIds(), (QStringList{QStringLiteral("UDF022"), QStringLiteral("UDF016")}));
    EXPECT_EQ(DF->getDPFE(), saved);
    EXPECT_FALSE(DF->IsUntitled);
    EXPECT_FALSE(DF->Modified);
    EXPECT_FALSE(DF->MustSaveAs(true));
    EXPECT_EQ(SDs->getItems(1)->getDescription(), uiText(270));
}

TEST_F(TvoDFCommandsTest, ReopeningTheOpenFileAsks)
{
    const QString file = savedNewFile();
    // No changes: the line about lost changes is left out; No keeps everything.
    EXPECT_FALSE(DF->OpenMRUFile(file));
    ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF024")});
    EXPECT_FALSE(ui.messages[0].lines.contains(uiText(2429)));

    forget();
    SDs->getItems(1)->setDescription(QStringLiteral("Changed"));
    DF->setModified(true);
    ui.queueAnswer(ModalResult::No);  // do not save changes
    ui.queueAnswer(ModalResult::Yes); // reopen
    ASSERT_TRUE(DF->OpenMRUFile(file));
    EXPECT_EQ(messageIds(), (QStringList{QStringLiteral("UDF022"), QStringLiteral("UDF024")}));
    EXPECT_TRUE(ui.messages[1].lines.contains(uiText(2429)));
    EXPECT_EQ(SDs->getItems(1)->getDescription(), uiText(270));
    EXPECT_FALSE(DF->Modified);
}

// Closing with unsaved changes when the file has gone asks one question:
// No to saving the missing file closes without a second question about the
// changes.  A folder in the file's place is told as a folder, never as
// missing, and the changes are saved under a new name.
TEST_F(TvoDFCommandsTest, AVanishedFileWithChangesAsksOnce)
{
    for (const bool allowCancel : {true, false}) {
        SCOPED_TRACE(allowCancel);
        const QString file = savedNewFile();
        DF->setModified(true);
        ASSERT_TRUE(QFile::remove(file));
        ui.queueAnswer(ModalResult::No);
        EXPECT_TRUE(DF->Close(allowCancel));
        EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF021")});
        EXPECT_TRUE(DF->NoFile);
        EXPECT_FALSE(QFile::exists(file));
        forget();
    }

    const QString file = savedNewFile();
    DF->setModified(true);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    const QString elsewhere = path(QStringLiteral("elsewhere.zave"));
    window.saveAnswers = {elsewhere};
    ui.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(DF->Close(true));
    ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF022")});
    EXPECT_EQ(ui.messages[0].lines.first(), QStringLiteral("The following Data File is a folder, not a file."));
    EXPECT_TRUE(ui.messages[0].lines.contains(file));
    EXPECT_TRUE(readFile(elsewhere).startsWith("\xEF\xBB\xBF[Telvane ZAV Orvex]"));
    EXPECT_TRUE(QFileInfo(file).isDir());
    // Save As proposed a name beside the folder: the folder's own name would
    // only have opened it.
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0].startFolder, QFileInfo(file).absolutePath());
    EXPECT_EQ(window.requests[0].fileName, QStringLiteral("plan (2).zave"));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("plan (2).zave"))));
    writeFile(QStringLiteral("plan (3).zave"), "taken");
    EXPECT_EQ(TvoDF::freeNameBeside(QFileInfo(file).absolutePath(), QStringLiteral("plan.zave")), QStringLiteral("plan (4).zave"));
    EXPECT_EQ(TvoDF::freeNameBeside(QFileInfo(file).absolutePath(), QStringLiteral("elsewhere.zave")), QStringLiteral("elsewhere.zave"));
}

// Where the command can be called off, the question about a vanished file
// offers Cancel: the file stays open with its changes and nothing is written.
TEST_F(TvoDFCommandsTest, AVanishedFileCanBeKeptOpenWithCancel)
{
    const QString file = savedNewFile();
    DF->setModified(true);
    ASSERT_TRUE(QFile::remove(file));
    ui.queueAnswer(ModalResult::Cancel);
    EXPECT_FALSE(DF->Close(true));
    ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF021")});
    ASSERT_TRUE(ui.messages[0].buttons[2]);
    EXPECT_EQ(ui.messages[0].buttons[2]->modalResult, ModalResult::Cancel);
    EXPECT_EQ(ui.messages[0].escapeResult(), ModalResult::Cancel);
    EXPECT_FALSE(DF->NoFile);
    EXPECT_TRUE(DF->Modified);
    EXPECT_EQ(DF->getDPFE(), file);
    EXPECT_FALSE(QFile::exists(file));
}

// Save As onto a named pipe, a device, a socket or a folder (or a link to
// one) says what the path names, in the words of a read, and asks for
// another name; nothing is asked about overwriting and the path stays as it was.
TEST_F(TvoDFCommandsTest, SaveAsOntoWhatIsNoFileIsRefusedAsWhatItIs)
{
    ASSERT_TRUE(DF->New());
    const QString targets = path(QStringLiteral("targets"));
    ASSERT_TRUE(QDir().mkdir(targets));
    for (const auto &[target, kind] : makeNonFileWriteTargets(targets, QStringLiteral("zave"))) {
        SCOPED_TRACE(target.toStdString());
        forget();
        const QString before = nodeIdentity(target);
        window.saveAnswers = {target};
        EXPECT_FALSE(DF->SaveAs());
        ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF027")});
        EXPECT_EQ(ui.messages[0].lines.first(), QStringLiteral("The following Data File is %1, not a file.").arg(kind));
        EXPECT_TRUE(ui.messages[0].lines.contains(target));
        ASSERT_EQ(window.requests.size(), 2u); // asked again, then Cancel
        EXPECT_EQ(window.requests[1].fileName, QFileInfo(target).fileName());
        EXPECT_EQ(nodeIdentity(target), before);
        EXPECT_TRUE(DF->IsUntitled);
    }
}

// A backup path that is no file stops the save before anything is written:
// the data file keeps its contents and the path stays as it was.  A link
// there is the program's name, never followed: the backup replaces it, and
// what it leads to stays as it was.
TEST_F(TvoDFCommandsTest, ABackupPathThatIsNoFileStopsTheSave)
{
    UP->setBackupDF(true);
    const QString targets = path(QStringLiteral("targets"));
    ASSERT_TRUE(QDir().mkdir(targets));
    for (const auto &[backup, kind] : makeNonFileWriteTargets(targets, QStringLiteral("~zave"))) {
        SCOPED_TRACE(backup.toStdString());
        const QString file = savedNewFile(QStringLiteral("targets/") + QFileInfo(backup).completeBaseName() + QStringLiteral(".zave"));
        const QByteArray saved = readFile(file);
        const QString before = nodeIdentity(backup);
        DF->setModified(true);
        if (QFileInfo(backup).isSymLink()) {
            const QString end = QFileInfo(backup).symLinkTarget();
            const QString endBefore = nodeIdentity(end);
            EXPECT_TRUE(DF->Save()) << messageIds().join(u' ').toStdString();
            ASSERT_FALSE(QFileInfo(backup).isSymLink()); // else reading it would wait on a pipe
            EXPECT_EQ(readFile(backup), saved);
            EXPECT_EQ(nodeIdentity(end), endBefore);
            forget();
            continue;
        }
        EXPECT_FALSE(DF->Save());
        ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF020")});
        EXPECT_TRUE(ui.messages[0].lines.join(u' ').contains(QStringLiteral("Cannot write \"%1\": it is %2, not a file").arg(backup, kind)))
            << ui.messages[0].lines.join(u' ').toStdString();
        EXPECT_EQ(nodeIdentity(backup), before);
        EXPECT_EQ(readFile(file), saved);
        EXPECT_TRUE(DF->Modified);
        DF->setModified(false);
        forget();
    }
}

TEST_F(TvoDFCommandsTest, AVanishedFileIsOfferedToBeSavedAgain)
{
    const QString file = savedNewFile();
    ASSERT_TRUE(QFile::remove(file));
    ui.queueAnswer(ModalResult::Yes);
    ASSERT_TRUE(DF->Close(true));
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF021")});
    EXPECT_TRUE(QFile::exists(file));

    // A file that can only be saved under a new name is not offered.
    forget();
    ASSERT_TRUE(DF->New());
    const QString backup = path(QStringLiteral("plan.~zave"));
    QFile::copy(file, backup);
    ui.queueAnswer(ModalResult::Yes);
    ASSERT_TRUE(DF->OpenDroppedFile(backup));
    ASSERT_TRUE(QFile::remove(backup));
    forget();
    EXPECT_TRUE(DF->Close(true));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TvoDFCommandsTest, OpenDialogOffersEveryEditionAndChecksTheExtension)
{
    const QString file = savedNewFile();
    ASSERT_TRUE(DF->Close(true));
    window.openAnswers = {std::nullopt};
    EXPECT_FALSE(DF->Open());
    ASSERT_EQ(window.requests.size(), 1u);
    const FileDialogRequest &request = window.requests[0];
    EXPECT_EQ(request.title, uiText(2314));
    ASSERT_EQ(request.filters.size(), 5);
    // The catalogue's text, then the patterns as the toolkit splits them.
    EXPECT_EQ(request.filters[0], QStringLiteral("Data Files (*.zave; *.~zave*) (*.zave *.ZAVE *.~zave* *.~ZAVE*)"));
    EXPECT_EQ(request.filters[1],
              QStringLiteral("Telvane ZAV Kelo Data Files (*.ZAVP;*.~ZAVP*) (*.ZAVP *.zavp *.~ZAVP* *.~zavp*)"));
    EXPECT_EQ(request.filters[4], QStringLiteral("All Files (*.*) (*)"));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("zave"));

    forget();
    window.openAnswers = {path(QStringLiteral("notes.txt"))};
    EXPECT_FALSE(DF->Open());
    EXPECT_EQ(messageIds().size(), 1);
    EXPECT_TRUE(DF->NoFile);

    forget();
    window.openAnswers = {file};
    ASSERT_TRUE(DF->Open());
    EXPECT_EQ(DF->getDPFE(), file);
    EXPECT_EQ(MRUs->getItems(1).getDF_DrivePathFilenameExtn(), file);
    EXPECT_GT(window.listRefreshes, 0);
}

TEST_F(TvoDFCommandsTest, CommandLineAndHandOverFilesOpenOnlyWhilePending)
{
    const QString file = savedNewFile();
    ASSERT_TRUE(DF->Close(true));
    DF->setCmdLineOpenPending(true);
    ASSERT_TRUE(DF->OpenCmdLineFile(file));
    EXPECT_FALSE(DF->CmdLineOpenPending);
    EXPECT_FALSE(DF->OpenCmdLineFile(file));
    EXPECT_FALSE(DF->OpenCopyDataFile(file));
    DF->setCopyDataPending(true);
    ui.queueAnswer(ModalResult::Yes); // reopen
    EXPECT_TRUE(DF->OpenCopyDataFile(file));
    EXPECT_FALSE(DF->CopyDataPending);
}

TEST_F(TvoDFCommandsTest, SampleDataFileOpensWithoutJoiningTheRecentFiles)
{
    window.sampleFolder = path(QStringLiteral("missing/"));
    EXPECT_FALSE(DF->OpenSample());
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF025")});
    EXPECT_TRUE(DF->NoFile);

    forget();
    window.sampleFolder = sourceDir() + QStringLiteral("/Samples/");
    ASSERT_TRUE(DF->OpenSample());
    EXPECT_TRUE(ui.messages.empty()) << messageIds().join(u' ').toStdString();
    EXPECT_EQ(DF->getDPFE(), window.sampleFolder + QStringLiteral("Sample.zave"));
    ASSERT_EQ(SDs->Count(), 2);
    // Both definitions' schedules move onto the installed samples.
    EXPECT_EQ(SDs->getItems(1)->SCF->getDSF_DrivePathFilenameExtnXL(), window.sampleFolder + QStringLiteral("Sample_Schedule.xlsx"));
    EXPECT_EQ(SDs->getItems(2)->SCF->getDSF_DrivePathFilenameExtnMP(), window.sampleFolder + QStringLiteral("Sample_Schedule.xml"));
    EXPECT_FALSE(MRUs->getItems(1).isUsed());
    EXPECT_FALSE(DF->Modified);
}

// The program's own sample data file, however it is opened (here from the
// command line, as scripts/run.sh and a file manager open it), names the
// schedules installed beside it and stays as it shipped: Save is refused in
// place, also where its permissions would allow it.  A copy of it elsewhere
// is a data file like any other.
TEST_F(TvoDFCommandsTest, TheProgramsSampleFromTheCommandLineIsRelocatedAndSavedOnlyUnderANewName)
{
    const QString share = path(QStringLiteral("prefix/share/telvane-zav-orvex/Samples/"));
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("prefix/bin"))));
    for (const char *name : {"Sample.zave", "Sample_Schedule.xlsx", "Sample_Schedule.xml"}) {
        ASSERT_TRUE(QFile::copy(sourceDir() + QStringLiteral("/Samples/") + QLatin1String(name), share + QLatin1String(name)));
        QFile::setPermissions(share + QLatin1String(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString copy = path(QStringLiteral("Copy.zave"));
    ASSERT_TRUE(QFile::copy(share + QStringLiteral("Sample.zave"), copy));
    TvoAD::setAppFolderForTests(path(QStringLiteral("prefix/bin")));
    AD = std::make_unique<TvoAD>();
    window.sampleFolder = share;
    const QString sample = share + QStringLiteral("Sample.zave");
    ASSERT_EQ(AD->getSampleDataFile(), sample);

    // Its permissions would let this user write it: the program asks all the same.
    DF->setCmdLineOpenPending(true);
    ui.queueAnswer(ModalResult::Yes);
    ASSERT_TRUE(DF->OpenCmdLineFile(sample));
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF002")});
    EXPECT_EQ(SDs->getItems(1)->SCF->getDSF_DrivePathFilenameExtnXL(), share + QStringLiteral("Sample_Schedule.xlsx"));
    EXPECT_EQ(SDs->getItems(2)->SCF->getDSF_DrivePathFilenameExtnMP(), share + QStringLiteral("Sample_Schedule.xml"));
    EXPECT_FALSE(DF->Modified);
    EXPECT_TRUE(DF->MustSaveAs(true));
    EXPECT_TRUE(DF->IsReadOnly);

    forget();
    DF->setCmdLineOpenPending(true);
    ASSERT_TRUE(DF->OpenCmdLineFile(copy));
    EXPECT_EQ(SDs->getItems(1)->SCF->getDSF_DrivePathFilenameExtnXL(),
              QStringLiteral("/usr/share/telvane-zav-orvex/Samples/Sample_Schedule.xlsx"));
    EXPECT_FALSE(DF->MustSaveAs(true));
    AD.reset();
    TvoAD::setAppFolderForTests(QString());
}

TEST_F(TvoDFCommandsTest, FileListAnswersABadIndexWithItsDefaults)
{
    DF->setFL_Count(2);
    DF->setDFL_DPFE(2, QStringLiteral("/data/b.zave"));
    DF->setDFL_Valid(2, false);
    EXPECT_EQ(DF->getFL_DPFE(2), QStringLiteral("/data/b.zave"));
    EXPECT_FALSE(DF->getFL_Valid(2));
    EXPECT_TRUE(DF->getFL_Valid(1));
    EXPECT_TRUE(DF->getFL_Valid(3));
    EXPECT_EQ(DF->getFL_DPFE(-1), QString());
    DF->setDFL_Valid(3, false);
    ASSERT_EQ(ui.systemErrors.size(), 3u);
    EXPECT_TRUE(ui.systemErrors[0].text.contains(QStringLiteral("DF.getFL_Valid")));
    EXPECT_TRUE(ui.systemErrors[2].text.contains(QStringLiteral("DF.setDFL_Valid")));
    DF->ResetFL();
    EXPECT_EQ(DF->FL_Count(), 0);
}

} // namespace

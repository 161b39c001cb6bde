#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "config/DataFileWriter.h"
#include "config/TvoSDs.h"
#include "config/widgets/TUF_DFVErr.h"
#include "core/TvoMRUs.h"
#include "core/UserInterface.h"
#include "core/widgets/QtFileDialogs.h"
#include "core/widgets/TvoDatePicker.h"
#include "base/Clock.h"
#include "dialogs/TUF_BrowseFile.h"
#include "dialogs/TvoColumnList.h"

#include "core/TvoAD.h"
#include "base/FileSave.h"
#include "main_window/TUF_Main.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

namespace {

class FileCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        MRUs = std::make_unique<TvoMRUs>();
        for (int n = 0; n < MRUs->getMaxCount(); ++n)
            MRUs->Add();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        MRUs.reset();
    }

    // Recent files, the first given on top.
    void recentFiles(const QStringList &paths)
    {
        for (auto it = paths.rbegin(); it != paths.rend(); ++it)
            MRUs->AddToTop(*it);
        MRUs->UpdateMenuItems();
    }
    QStringList recentFilePaths() const
    {
        QStringList paths;
        for (int n = 1; n <= MRUs->Count(); ++n)
            if (!MRUs->getItems(n).getDF_DrivePathFilenameExtn().isEmpty())
                paths << MRUs->getItems(n).getDF_DrivePathFilenameExtn();
        return paths;
    }
    void trigger(const char *name) { child<QAction>(name)->trigger(); }
    QStringList messageIds() const
    {
        QStringList ids;
        for (const StdDlgMessage &message : host.messages)
            ids << message.messageId;
        return ids;
    }
    QString touch(const QString &name)
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        return path(name);
    }
};

TEST_F(FileCommandsTest, NewWithUnsavedChangesAndCancelKeepsEverything)
{
    const QString file = sampleDataFile();
    makeWindow({file});
    window->FormActivate();
    const int definitions = SDs->Count();
    auto *title = child<QLineEdit>("TB_PD_ProjectTitle");
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Changed title"));
    ASSERT_TRUE(DF->Modified);

    host.queueAnswer(ModalResult::Cancel);
    trigger("MI_File_New");
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF022")});
    EXPECT_EQ(DF->getDPFE(), file);
    EXPECT_FALSE(DF->IsUntitled);
    EXPECT_TRUE(DF->Modified);
    EXPECT_EQ(SDs->Count(), definitions);
    EXPECT_EQ(title->text(), QStringLiteral("Changed title"));
    EXPECT_EQ(statusText(), u' ' + file + u' ');

    // No discards the changes and starts the untitled file.
    host.queueAnswer(ModalResult::No);
    trigger("MI_File_New");
    EXPECT_TRUE(DF->IsUntitled);
    EXPECT_EQ(SDs->Count(), 1);
    EXPECT_NE(title->text(), QStringLiteral("Changed title"));
}

// Closing with the data file gone offers Cancel, which keeps the file open
// with its changes.  With a folder in the file's place, Save As proposes a
// free name beside it, so that the dialog's button saves rather than opening
// the folder.
TEST_F(FileCommandsTest, CloseWithTheFileGoneOffersCancelAndSaveAsAFreeName)
{
    const QString file = sampleDataFile();
    makeWindow({file});
    window->FormActivate();
    auto *title = child<QLineEdit>("TB_PD_ProjectTitle");
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Changed title"));
    ASSERT_TRUE(DF->Modified);
    ASSERT_TRUE(QFile::remove(file));

    host.queueAnswer(ModalResult::Cancel);
    trigger("MI_File_Close");
    ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDF021")});
    ASSERT_TRUE(host.messages[0].buttons[2]);
    EXPECT_EQ(host.messages[0].buttons[2]->modalResult, ModalResult::Cancel);
    EXPECT_EQ(DF->getDPFE(), file);
    EXPECT_TRUE(DF->Modified);
    EXPECT_EQ(title->text(), QStringLiteral("Changed title"));
    EXPECT_FALSE(QFileInfo::exists(file));

    ASSERT_TRUE(QDir().mkdir(file));
    host.messages.clear();
    host.queueAnswer(ModalResult::Yes); // save the changes: Save As, whose dialog is cancelled
    trigger("MI_File_Close");
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF022")});
    EXPECT_EQ(DF->getDPFE(), file);
    ASSERT_EQ(host.dialogs.requests.size(), 1u);
    const FileDialogRequest request = host.dialogs.requests[0];
    EXPECT_EQ(request.startFolder, QFileInfo(file).absolutePath());
    EXPECT_EQ(request.fileName, QFileInfo(file).completeBaseName() + QStringLiteral(" (2).zave"));

    QFileDialog dialog;
    prepareFileDialog(dialog, request);
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    QStringList accepting;
    for (QAbstractButton *button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accepting << button->text();
    EXPECT_EQ(accepting, QStringList{QFileDialog::tr("&Save")});
}

TEST_F(FileCommandsTest, RecentFileThatIsGoneWarnsAndStaysListedUntilPurged)
{
    const QString sample = sampleDataFile();
    const QString gone = path(QStringLiteral("Gone.zave"));
    makeWindow();
    window->FormActivate();
    recentFiles({sample, gone});
    EXPECT_EQ(child<QAction>("MI_File_MRU_2")->text(), TvoMRUs::MenuCaption(2, gone));

    trigger("MI_File_MRU_2");
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDV001")});
    EXPECT_TRUE(host.messages.back().lines.join(u'\n').contains(gone));
    EXPECT_TRUE(DF->IsUntitled) << "nothing opened";
    EXPECT_EQ(recentFilePaths(), (QStringList{sample, gone}));

    // The Open button's menu opens the file that is there.
    trigger("MI_MRU_1");
    EXPECT_EQ(DF->getDPFE(), sample);
    EXPECT_GT(SDs->Count(), 0);

    // Purge asks, removes the missing file and names it.
    host.messages.clear();
    host.queueAnswer(ModalResult::Yes);
    trigger("MI_MRU_Purge");
    ASSERT_EQ(messageIds(), (QStringList{QStringLiteral("MF001"), QStringLiteral("MF003")}));
    EXPECT_EQ(host.messages[1].lines,
              (QStringList{QStringLiteral("One entry was purged from the Most Recently Used Data File List."), QString(),
                           QStringLiteral("Not Found: ") + gone}));
    EXPECT_EQ(recentFilePaths(), QStringList{sample});
    EXPECT_FALSE(child<QAction>("MI_File_MRU_2")->isVisible());

    // A second purge, from the File menu, finds nothing.
    host.queueAnswer(ModalResult::Yes);
    trigger("MI_File_MRU_Purge");
    EXPECT_EQ(host.messages.back().messageId, QStringLiteral("MF002"));
}

// A menu wider than the screen is cut at the screen's edge, and with it the
// File menu's Ctrl+N, Ctrl+O and Ctrl+S.  A recent file's long path is
// shortened in its middle (the file's name kept) so the menus fit, with
// their shortcut texts.
TEST_F(FileCommandsTest, LongRecentPathsLeaveTheMenusWithinTheScreen)
{
    makeWindow();
    const QString folders = QStringLiteral("/home/planner/Projects/Northbank Tower & Annexe/Schedules/2024/Revisions/");
    const QString longPath = folders.repeated(4) + QStringLiteral("Northbank & Annexe Programme.zave");
    recentFiles({longPath, QStringLiteral("/p/Short.zave")});
    const int screenWidth = window->screen()->availableGeometry().width();
    for (const char *name : {"MT_File", "PM_MRU"}) {
        SCOPED_TRACE(name);
        auto *menu = window->findChild<QMenu *>(QString::fromLatin1(name));
        ASSERT_TRUE(menu);
        EXPECT_LE(menu->sizeHint().width(), screenWidth);
    }
    const QString longItem = child<QAction>("MI_File_MRU_1")->text();
    EXPECT_TRUE(longItem.startsWith(QStringLiteral("1 /home/planner/"))) << longItem.toStdString();
    EXPECT_TRUE(longItem.endsWith(QStringLiteral("/Northbank && Annexe Programme.zave"))) << longItem.toStdString();
    EXPECT_TRUE(longItem.contains(QStringLiteral("..."))) << longItem.toStdString();
    EXPECT_EQ(child<QAction>("MI_MRU_2")->text(), QStringLiteral("2 /p/Short.zave"));
    // The item still opens the whole path.
    EXPECT_EQ(recentFilePaths().value(0), longPath);
}

TEST_F(FileCommandsTest, PurgeAndResetAnsweredNoOrEscapeChangeNothing)
{
    makeWindow();
    window->FormActivate();
    const QStringList paths{path(QStringLiteral("a.zave")), path(QStringLiteral("b.zave"))};
    recentFiles(paths);
    host.queueAnswer(ModalResult::No);
    trigger("MI_MRU_Purge");
    trigger("MI_MRU_Reset"); // an empty queue answers as Escape does
    trigger("MI_File_MRU_Reset");
    EXPECT_EQ(messageIds(), (QStringList{QStringLiteral("MF001"), QStringLiteral("MF005"), QStringLiteral("MF005")}));
    EXPECT_EQ(recentFilePaths(), paths);
}

TEST_F(FileCommandsTest, ResetCountsTheEntriesItDeletes)
{
    makeWindow();
    window->FormActivate();
    const struct {
        int entries;
        const char *id;
        const char *report;
    } cases[] = {
        {3, "MF008", "3 entries in the Most Recently Used Data File List were deleted."},
        {1, "MF007", "One entry in the Most Recently Used Data File List was deleted."},
        {0, "MF006", "No entries in the Most Recently Used Data File List were deleted."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QStringList paths;
        for (int n = 0; n < c.entries; ++n)
            paths << touch(QStringLiteral("r%1.zave").arg(n));
        recentFiles(paths);
        host.messages.clear();
        host.queueAnswer(ModalResult::Yes);
        // An empty list leaves the menu's Reset off; the command itself still reports.
        EXPECT_EQ(child<QAction>("MI_MRU_Reset")->isEnabled(), c.entries > 0);
        window->MI_MRU_ResetClick();
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[1].messageId, QLatin1String(c.id));
        EXPECT_EQ(host.messages[1].lines, QStringList{QLatin1String(c.report)});
        EXPECT_TRUE(recentFilePaths().isEmpty());
        EXPECT_FALSE(child<QAction>("MI_File_MRU_1")->isVisible());
        EXPECT_FALSE(child<QAction>("MI_MRU_Reset")->isEnabled());
    }
}

TEST_F(FileCommandsTest, TwoCommandLineFilesArePickedInBrowseFile)
{
    const QString sample = sampleDataFile();
    const QString notes = touch(QStringLiteral("notes.txt"));
    makeWindow({notes, sample});
    bool notesChoosable = true;
    QStringList listed;
    host.queueDialog(QStringLiteral("UF_BrowseFile"), [&](TvoDialog &dialog) {
        auto &browse = static_cast<TUF_BrowseFile &>(dialog);
        for (int row = 0; row < browse.list()->rowCount(); ++row)
            listed << browse.list()->rowTexts(row).value(0);
        browse.list()->selectRow(0);
        notesChoosable = browse.selectButton()->isEnabled();
        browse.list()->selectRow(1);
        browse.selectButton()->click();
        return -1;
    });
    window->FormActivate();
    EXPECT_EQ(listed, (QStringList{notes, sample}));
    EXPECT_FALSE(notesChoosable) << "a file the program does not open cannot be chosen";
    EXPECT_EQ(DF->getDPFE(), sample);
    EXPECT_GT(SDs->Count(), 0);
    EXPECT_FALSE(DF->CmdLineOpenPending);
}

TEST_F(FileCommandsTest, CancelInBrowseFileLeavesANewUntitledFile)
{
    makeWindow({sampleDataFile(), path(QStringLiteral("other.zave"))});
    window->FormActivate(); // Browse File unanswered: Cancel
    EXPECT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_BrowseFile")});
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(DF->IsUntitled);
    EXPECT_FALSE(DF->CmdLineOpenPending);
}

TEST_F(FileCommandsTest, OpenThatRepairedValuesListsThemOverTheNewFilesTab)
{
    QFile sample(sampleDataFile());
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(sample.readAll());
    ASSERT_TRUE(text.contains(QStringLiteral("ProjectTitle=Northbank")));
    text.replace(QStringLiteral("ProjectTitle=Northbank"), QStringLiteral("ProjectTitle=") + QString(300, u'x'));
    const QString file = path(QStringLiteral("Long title.zave"));
    QFile copy(file);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(text.toUtf8());
    copy.close();

    TUF_DFVErr errorList; // the program makes it at start-up
    QStringList listed;
    QString titleUnderTheList;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (errorList.isVisible() && listed.isEmpty()) {
            for (int row = 1; row <= errorList.rowCount(); ++row)
                listed << errorList.rowCells(row).join(u'|');
            titleUnderTheList = child<QLineEdit>("TB_PD_ProjectTitle")->text();
            errorList.done(ModalResult::Close);
        }
    });
    watch.start(20);
    makeWindow();
    window->FormActivate();
    recentFiles({file});
    trigger("MI_File_MRU_1");
    EXPECT_TRUE(listed.join(u'\n').contains(QStringLiteral("Project Title"))) << listed.join(u'\n').toStdString();
    EXPECT_EQ(DF->getDPFE(), file);
    EXPECT_TRUE(DF->Modified);
    EXPECT_EQ(child<QLineEdit>("TB_PD_ProjectTitle")->text().size(), child<QLineEdit>("TB_PD_ProjectTitle")->maxLength());
    // The tab under the list already shows the new file, as the list does.
    EXPECT_EQ(titleUnderTheList, child<QLineEdit>("TB_PD_ProjectTitle")->text());
}

TEST_F(FileCommandsTest, OpenSampleDataFileKeepsTheRecentFiles)
{
    // The program's own sample, found beside the program's data.
    makeWindow();
    window->FormActivate();
    host.queueAnswer(ModalResult::Yes); // open it read-only
    trigger("MI_File_OpenSDF");
    if (DF->IsUntitled)
        GTEST_SKIP() << "no sample data file beside the test program";
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UDF002")});
    EXPECT_TRUE(DF->getDPFE().endsWith(QStringLiteral("Sample.zave")));
    EXPECT_GT(SDs->Count(), 0);
    EXPECT_TRUE(recentFilePaths().isEmpty());
    EXPECT_FALSE(window->isBusy());
}

// The program installed under the test's folder, with its sample (read-only,
// as the install lays it down) and its schedules in the share folder, and a
// home folder with a documents folder of its own.
class SaveAsTargetsTest : public FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        m_home = qgetenv("HOME");
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("home/Documents"))));
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
        const QString share = path(QStringLiteral("prefix/share/telvane-zav-orvex/Samples/"));
        ASSERT_TRUE(QDir().mkpath(share));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("prefix/bin"))));
        for (const char *name : {"Sample.zave", "Sample_Schedule.xlsx", "Sample_Schedule.xml"}) {
            ASSERT_TRUE(QFile::copy(sourceDir() + QStringLiteral("/Samples/") + QLatin1String(name), share + QLatin1String(name)));
            QFile::setPermissions(share + QLatin1String(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        sample = share + QStringLiteral("Sample.zave");
        TvoAD::setAppFolderForTests(path(QStringLiteral("prefix/bin")));
        AD = std::make_unique<TvoAD>();
        ASSERT_EQ(AD->getSampleDataFile(), sample);
        sampleBytes = fileBytes(sample);
        makeWindow();
        window->FormActivate();
    }
    void TearDown() override
    {
        qputenv("HOME", m_home);
        TvoAD::setAppFolderForTests(QString());
        FileCommandsTest::TearDown();
    }
    static QByteArray fileBytes(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    static unsigned modeOf(const QString &file)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    QStringList messageIdsSince(size_t first) const
    {
        QStringList ids;
        for (size_t i = first; i < host.messages.size(); ++i)
            ids << host.messages[i].messageId;
        return ids;
    }

    QString sample;
    QByteArray sampleBytes;

private:
    QByteArray m_home;
};

// Save As of the open sample starts in the documents folder, and refuses the
// sample itself, whatever name reaches it (its own, a link to it), before
// the overwrite question and before anything is written; another name saves.
TEST_F(SaveAsTargetsTest, SaveAsOfTheSampleStartsInTheDocumentsFolderAndNeverWritesOverIt)
{
    host.queueAnswer(ModalResult::Yes); // open the sample read-only
    trigger("MI_File_OpenSDF");
    ASSERT_EQ(DF->getDPFE(), sample);
    const QString link = path(QStringLiteral("home/Documents/Linked.zave"));
    ASSERT_TRUE(QFile::link(sample, link));
    const QString mine = path(QStringLiteral("home/Documents/Mine.zave"));

    const size_t first = host.messages.size();
    host.dialogs.saveAnswers = {sample, link, mine};
    host.queueAnswer(ModalResult::Yes); // the overwrite question, should one come
    host.queueAnswer(ModalResult::Yes);
    trigger("MI_File_SaveAs");

    ASSERT_EQ(host.dialogs.requests.size(), 3u);
    EXPECT_EQ(host.dialogs.requests[0].kind, FileDialogRequest::SaveFile);
    EXPECT_EQ(host.dialogs.requests[0].startFolder, path(QStringLiteral("home/Documents")));
    EXPECT_EQ(host.dialogs.requests[0].fileName, QStringLiteral("Sample.zave"));
    EXPECT_EQ(messageIdsSince(first), (QStringList{QStringLiteral("UDF027"), QStringLiteral("UDF027")}));
    EXPECT_TRUE(host.messages[first].lines.contains(sample));
    EXPECT_EQ(fileBytes(sample), sampleBytes);
    EXPECT_EQ(modeOf(sample), 0444u);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(DF->getDPFE(), mine);
    EXPECT_FALSE(statusText().contains(QStringLiteral("[Read-Only]"))) << statusText().toStdString();
    EXPECT_TRUE(actionEnabled("MI_File_Save"));
}

// A file this user may not write is refused too (a save would rename a new
// file over it in a folder the user may write).  Root writes any file, so
// the Save As runs in a child that is an ordinary user ("nobody").
TEST_F(SaveAsTargetsTest, SaveAsNeverWritesOverAFileTheUserMayNotWrite)
{
    const QString folder = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString team = path(QStringLiteral("shared/Team.zave"));
    ASSERT_TRUE(QFile::copy(sample, team));
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(team, readOnly));
    const QByteArray teamBytes = fileBytes(team);
    // The ordinary user reaches the folder and may write in it, not the file.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(path(QString()), open));
    ASSERT_TRUE(QFile::setPermissions(folder, open | QFile::WriteGroup | QFile::WriteOther));

    const auto saveAsOverTeam = [&] {
        host.messages.clear();
        host.dialogs.saveAnswers = {team};
        host.queueAnswer(ModalResult::Yes); // the overwrite question, should one come
        trigger("MI_File_SaveAs");
        return messageIdsSince(0) == QStringList{QStringLiteral("UDF027")} && fileBytes(team) == teamBytes
            && DF->getDPFE() != team;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(saveAsOverTeam());
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(!dropped ? 2 : saveAsOverTeam() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the child could not become an ordinary user; 1: the file was not refused";
    EXPECT_EQ(fileBytes(team), teamBytes);
    EXPECT_EQ(modeOf(team), 0444u);
}

// Saves of the data file from the main window where teams and other users
// share folders: each data file is a copy of the sample, opened through the
// Open command and saved with Save.
class SharedFolderSaveTest : public SaveAsTargetsTest {
protected:
    // Opens file through the Open command, changes it and saves it with
    // Save; true when the save said nothing.
    bool openChangeAndSave(const QString &file)
    {
        host.dialogs.openAnswers = {file};
        trigger("MI_File_Open");
        EXPECT_EQ(DF->getDPFE(), file) << messageIds().join(u' ').toStdString();
        host.messages.clear();
        DF->setModified(true);
        trigger("MI_File_Save");
        return host.messages.empty() && !DF->Modified;
    }
    QString sampleCopy(const QString &name, FileOwner owner, unsigned mode)
    {
        makeFileOf(path(name), sampleBytes, owner, mode);
        return path(name);
    }
    QString savedMessage() const { return host.messages.empty() ? QString() : host.messages.back().lines.join(u' '); }
};

// A link that another user planted at the backup's path in a sticky folder
// is never written through: root replaces it with the backup; an ordinary
// user is told the save is refused, with the link's name, and the file the
// link names keeps its bytes.
TEST_F(SharedFolderSaveTest, SaveNeverWritesThroughALinkPlantedAtTheBackupsPath)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "run as root, as CI runs the tests";
    ASSERT_EQ(::chmod(QFile::encodeName(path(QString())).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("tmp"))));
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("tmp"))).constData(), 01777), 0);
    const QString notes = path(QStringLiteral("home/notes.txt"));
    const QString planted = path(QStringLiteral("tmp/Plan.~zave"));
    const struct {
        const char *saver;
        uid_t uid;
        uid_t planter;
    } cases[] = {{"root", 0, 65534}, {"an ordinary user", 65534, 65533}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saver);
        trigger("MI_File_New"); // the file made anew below is opened anew
        makeFileOf(notes, "private notes", {c.uid, c.uid}, 0600);
        QFile::remove(planted);
        ASSERT_EQ(::symlink(QFile::encodeName(notes).constData(), QFile::encodeName(planted).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), c.planter, c.planter), 0);
        const QString plan = sampleCopy(QStringLiteral("tmp/Plan.zave"), {c.uid, c.uid}, 0644);
        if (c.uid == 0) {
            EXPECT_TRUE(openChangeAndSave(plan)) << savedMessage().toStdString();
            EXPECT_FALSE(QFileInfo(planted).isSymLink());
            EXPECT_EQ(fileBytes(planted), sampleBytes);
        } else {
            const int told = runAsUser(c.uid, c.uid, [&] {
                return !openChangeAndSave(plan) && messageIds().endsWith(QStringLiteral("UDF020"))
                    && savedMessage().contains(QStringLiteral("Cannot write \"%1\": it is a link that another user made").arg(planted));
            });
            EXPECT_EQ(told, 0) << "1: not refused with the link's name; 2: the child could not become the user";
            EXPECT_TRUE(QFileInfo(planted).isSymLink());
        }
        // Read as the saver, the only user who may.
        EXPECT_EQ(runAsUser(c.uid, c.uid, [&] { return fileBytes(notes) == "private notes"; }), 0);
        EXPECT_EQ(QDir(path(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("Plan.~zave")}));
    }
}

// A save that waits for another program's save of its file never stops
// the window: it repaints and answers meanwhile, a box names the file, and
// its Cancel gives the save up, with nothing written and nothing more said.
TEST_F(SharedFolderSaveTest, ASaveWaitingForAnotherSaveLeavesTheWindowAnsweringAndCanBeCancelled)
{
    const QString plan = sampleCopy(QStringLiteral("Plan.zave"), {::geteuid(), ::getegid()}, 0644);
    host.dialogs.openAnswers = {plan};
    trigger("MI_File_Open");
    ASSERT_EQ(DF->getDPFE(), plan);
    // Another save holds the file, as a save's hold does.
    const int other = holdAsAnotherSave(plan);
    ASSERT_GE(other, 0);
    setSaveWaitForTests(30000, {});
    TUF_Main::setSaveWaitBoxDelayForTests(0);

    bool saving = false;
    bool answered = false;
    QString boxFile;
    WindowPaints paints(window.get(), [&] { return saving; });
    // What the window is asked while the save waits: a repaint, then the box's Cancel.
    QTimer::singleShot(0, window.get(), [&] {
        answered = saving;
        window->update();
        QTimer::singleShot(0, window.get(), [&] {
            auto *box = window->findChild<QWidget *>(QStringLiteral("UF_SaveWait"));
            ASSERT_TRUE(box && box->isVisible());
            EXPECT_TRUE(box->isModal());
            boxFile = box->findChild<QLabel *>(QStringLiteral("Lbl_SaveWait_File"))->text();
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("BBtn_SaveWait_Cancel")), Qt::LeftButton);
        });
    });
    host.messages.clear();
    DF->setModified(true);
    saving = true;
    trigger("MI_File_Save");
    saving = false;
    setSaveWaitForTests(-1, {});
    TUF_Main::setSaveWaitBoxDelayForTests(-1);
    ::close(other);

    EXPECT_TRUE(answered) << "the window answered only after the save";
    EXPECT_GT(paints.count, 0) << "the window did not repaint while the save waited";
    EXPECT_EQ(boxFile, plan);
    EXPECT_TRUE(host.messages.empty()) << messageIds().join(u' ').toStdString();
    EXPECT_TRUE(DF->Modified);
    EXPECT_EQ(fileBytes(plan), sampleBytes);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Plan.~zave"))));
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("UF_SaveWait")), nullptr);
    EXPECT_FALSE(window->isBusy());
    // The other save done, the next save goes on.
    trigger("MI_File_Save");
    EXPECT_FALSE(DF->Modified) << messageIds().join(u' ').toStdString();
    EXPECT_NE(fileBytes(plan), sampleBytes);
}

// A save whose data-file write fails (a full disk) keeps the previous
// backup byte for byte.
TEST_F(SharedFolderSaveTest, AFailedSaveKeepsThePreviousBackup)
{
    const QString plan = sampleCopy(QStringLiteral("Plan.zave"), {::geteuid(), ::getegid()}, 0644);
    makeFileOf(path(QStringLiteral("Plan.~zave")), "the previous backup", {::geteuid(), ::getegid()}, 0644);
    setDataFileWriteFaultForTests([&](const QString &target) -> std::optional<qint64> {
        return target == plan ? std::optional<qint64>(100) : std::nullopt;
    });
    EXPECT_FALSE(openChangeAndSave(plan));
    setDataFileWriteFaultForTests({});
    EXPECT_EQ(messageIds().last(), QStringLiteral("UDF020"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("Plan.~zave"))), "the previous backup");
    EXPECT_EQ(fileBytes(plan), sampleBytes);
}

// A data file reached through a link whose text climbs out of the folder
// behind a folder link is saved where the system reads the link.
TEST_F(SharedFolderSaveTest, ALinkWithDotDotBehindAFolderLinkIsSavedAtItsEnd)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("store/2026/team"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("store/2026/shared"))));
    const QString real = sampleCopy(QStringLiteral("store/2026/shared/Plan.zave"), {::geteuid(), ::getegid()}, 0644);
    ASSERT_EQ(::symlink("store/2026/team", QFile::encodeName(path(QStringLiteral("team"))).constData()), 0);
    ASSERT_EQ(::symlink("../shared/Plan.zave", QFile::encodeName(path(QStringLiteral("store/2026/team/Plan.zave"))).constData()), 0);
    EXPECT_TRUE(openChangeAndSave(path(QStringLiteral("team/Plan.zave")))) << savedMessage().toStdString();
    EXPECT_NE(fileBytes(real), sampleBytes);
    EXPECT_EQ(fileBytes(path(QStringLiteral("team/Plan.~zave"))), sampleBytes);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("store/2026/team/Plan.zave"))).isSymLink());
}

// A team's folder (setgid, umask 002): a new data file is 0664 in the
// team's group; a nobody:nogroup 0664 data file keeps that, and so does its
// backup; a data file's access control list ("u:nobody:rw", the group
// "r--") is kept on it and given to its backup.
TEST_F(SharedFolderSaveTest, ATeamsDataFilesStayTheTeams)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "run as root, as CI runs the tests";
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("team"))));
    ASSERT_EQ(::chown(QFile::encodeName(path(QStringLiteral("team"))).constData(), 0, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("team"))).constData(), 02775), 0);
    const mode_t umask = ::umask(002);
    host.queueAnswer(ModalResult::Yes); // open the sample read-only
    trigger("MI_File_OpenSDF");
    host.dialogs.saveAnswers = {path(QStringLiteral("team/New.zave"))};
    trigger("MI_File_SaveAs");
    ::umask(umask);
    EXPECT_EQ(ownerAndMode(path(QStringLiteral("team/New.zave"))), QStringLiteral("0:65534 0664"));

    // The saver is one of the team (nogroup), as the file's group lets it write.
    std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
    groups.resize(size_t(std::max(0, ::getgroups(int(groups.size()), groups.data()))));
    std::vector<gid_t> withTeam = groups;
    withTeam.push_back(65534);
    ASSERT_EQ(::setgroups(withTeam.size(), withTeam.data()), 0);
    const QString plan = sampleCopy(QStringLiteral("team/Plan.zave"), {65534, 65534}, 0664);
    EXPECT_TRUE(openChangeAndSave(plan)) << savedMessage().toStdString();
    EXPECT_EQ(ownerAndMode(plan), QStringLiteral("65534:65534 0664"));
    EXPECT_EQ(ownerAndMode(path(QStringLiteral("team/Plan.~zave"))), QStringLiteral("65534:65534 0664"));

    // The saver's own data file that a teammate may write by its list.
    const QString own = sampleCopy(QStringLiteral("team/Own.zave"), {0, 65534}, 0644);
    ASSERT_TRUE(giveUserReadWriteAccess(own, 65534)) << "the file system has no access control lists";
    const QString list = accessControlList(own);
    EXPECT_TRUE(openChangeAndSave(own)) << savedMessage().toStdString();
    EXPECT_EQ(ownerAndMode(own), QStringLiteral("0:65534 0664"));
    EXPECT_EQ(accessControlList(own), list);
    EXPECT_EQ(accessControlList(path(QStringLiteral("team/Own.~zave"))), list);
    ASSERT_EQ(::setgroups(groups.size(), groups.data()), 0);
}

// The open dialog as the program shows it: each edition's filter lists that
// edition's data files and backups, in either letter case, and nothing else.
// The toolkit splits a filter's patterns on blanks only, so a filter written
// as "(*.zave;*.~zave*)" or "(*.xls; *.xlsx)" would list too little.
TEST_F(FileCommandsTest, OpenDialogListsTheDataFilesAndBackupsOfEachEdition)
{
    makeWindow();
    window->FormActivate();
    QDir(path(QString())).mkdir(QStringLiteral("files"));
    const QString folder = path(QStringLiteral("files"));
    const QStringList names{QStringLiteral("a.zave"),  QStringLiteral("a.~zave"),  QStringLiteral("a.~zave3"),
                            QStringLiteral("b.ZAVP"),  QStringLiteral("b.~ZAVP2"), QStringLiteral("c.zavc"),
                            QStringLiteral("c.~zavc1"), QStringLiteral("d.zav"),   QStringLiteral("d.~zav"),
                            QStringLiteral("e.zavp"),  QStringLiteral("notes.txt")};
    for (const QString &name : names)
        QFile(QDir(folder).filePath(name)).open(QIODevice::WriteOnly);

    trigger("MI_File_Open"); // the dialog's queue is empty: Cancel
    ASSERT_EQ(host.dialogs.requests.size(), 1u);
    FileDialogRequest request = host.dialogs.requests.front();
    EXPECT_EQ(request.kind, FileDialogRequest::OpenFile);
    EXPECT_EQ(request.title, QStringLiteral("Open Data File..."));
    ASSERT_EQ(request.filters.size(), 5);
    request.startFolder = folder;

    QFileDialog dialog;
    prepareFileDialog(dialog, request);
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    const QStringList expected[] = {
        {QStringLiteral("a.zave"), QStringLiteral("a.~zave"), QStringLiteral("a.~zave3")},
        {QStringLiteral("b.ZAVP"), QStringLiteral("b.~ZAVP2"), QStringLiteral("e.zavp")},
        {QStringLiteral("c.zavc"), QStringLiteral("c.~zavc1")},
        {QStringLiteral("d.zav"), QStringLiteral("d.~zav")},
        names,
    };
    const QStringList filters = dialog.nameFilters();
    ASSERT_EQ(filters.size(), 5);
    // The user reads the catalogue's texts.
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Data Files (*.zave; *.~zave*)"),
                                  QStringLiteral("Telvane ZAV Kelo Data Files (*.ZAVP;*.~ZAVP*)"),
                                  QStringLiteral("Telvane ZAV Vastel Data Files (*.zavc;*.~zavc*)"),
                                  QStringLiteral("Telvane ZAV Data Files (*.zav;*.~zav)"), QStringLiteral("All Files (*.*)")}));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(filters[i].toStdString());
        dialog.selectNameFilter(filters[i]);
        QStringList listed;
        const bool complete = QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                const QModelIndex root = model->index(folder);
                listed.clear();
                for (int row = 0; row < model->rowCount(root); ++row)
                    listed << model->index(row, 0, root).data().toString();
                listed.sort();
                QStringList wanted = expected[i];
                wanted.sort();
                return listed == wanted;
            },
            5000);
        QStringList wanted = expected[i];
        wanted.sort();
        EXPECT_TRUE(complete);
        EXPECT_EQ(listed, wanted);
    }
}

// A data file opened, another one or the same again, ends what the keys
// left in the Cut Off Date, also where the file holds the very date the
// typing had reached: the next keys type a new date over the file's, from
// its day.
TEST_F(FileCommandsTest, ADataFileOpenedEndsATypingOrRefusalLeftInTheCutOffDate)
{
    const QString file = sampleDataFile();
    makeWindow();
    window->FormActivate();
    const QDate today = Clock::today();
    host.dialogs.openAnswers = {file};
    trigger("MI_File_Open");
    ASSERT_EQ(DF->getDPFE(), file);
    // Both files hold today's date, which the tabs show while they are
    // cleared for the next file too.
    child<TvoDatePicker>("DTP_PD_CutOffDate")->setDate(today);
    trigger("MI_File_Save");
    const QString second = path(QStringLiteral("Second.zave"));
    ASSERT_TRUE(QFile::copy(file, second));
    const struct {
        const char *what;
        const char *keys;
        bool refusing;
        bool sameAgain;
    } cases[] = {
        {"a typing that reached the file's date, another file opened", "17", false, false},
        {"a refused key, the same file opened again", "17x", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DF->setModified(false); // the last case's date is not kept
        host.dialogs.openAnswers = {file};
        trigger("MI_File_Open");
        auto *picker = child<TvoDatePicker>("DTP_PD_CutOffDate");
        ASSERT_TRUE(picker->isEnabled());
        ASSERT_EQ(picker->date(), today);
        picker->setFocus(Qt::TabFocusReason);
        picker->selectAll();
        QTest::keyClicks(picker, QString::fromLatin1(c.keys));
        ASSERT_EQ(picker->isRefusing(), c.refusing);
        ASSERT_EQ(picker->isTyping(), !c.refusing);
        host.messages.clear();
        if (c.sameAgain)
            host.queueAnswer(ModalResult::Yes); // open it again
        host.dialogs.openAnswers = {c.sameAgain ? file : second};
        trigger("MI_File_Open");
        // Nothing of the typing was taken: no question of changes.
        EXPECT_EQ(messageIds(), c.sameAgain ? QStringList{QStringLiteral("UDF024")} : QStringList());
        EXPECT_EQ(DF->getDPFE(), c.sameAgain ? file : second);
        EXPECT_FALSE(picker->isTyping());
        EXPECT_FALSE(picker->isRefusing());
        QTest::keyClicks(picker, QStringLiteral("5-Jan-2041"));
        EXPECT_EQ(picker->date(), QDate(2041, 1, 5));
    }
}

} // namespace

/*
 * Checks the list of recently used files from the stored entries to the menu. The helpers write
 * and read the registry directly, while startUp builds a list, loads it, cleans it and saves it
 * again. A test can therefore compare the list in memory with what was stored, and a second
 * startUp acts as a restart of the program.
 */
#include "SettingsTestSupport.h"

#include "core/TvoMRUs.h"

#include <QDir>

namespace {

const QString mruKey = QStringLiteral("Software\\Quillfen\\Telvane ZAV Orvex\\MRUs\\MRU_");
const QString mruValue = QStringLiteral("MRU_DF_DrivePathFilenameExtn");

class TvoMRUsTest : public SettingsTest {
protected:
    void store(int n, const QString &path) { RegWriteString(HKEY_CURRENT_USER, mruKey + QString::number(n), mruValue, path); }
    // The default "?" tells a value that is missing from one stored as an empty string.
    QString stored(int n) { return RegReadString(HKEY_CURRENT_USER, mruKey + QString::number(n), mruValue, QStringLiteral("?")); }
    QString existing(const QString &name)
    {
        const QString path = QDir(folder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // The empty entries must exist before LoadAll fills them. The earlier list is thrown away, so
    // changes not saved by then are lost.
    void startUp(bool purge)
    {
        mrus = std::make_unique<TvoMRUs>();
        for (int i = 0; i < mrus->getMaxCount(); ++i)
            mrus->Add();
        mrus->LoadAll();
        mrus->RemoveInvalid();
        if (purge)
            mrus->PurgeInvalid();
        mrus->SaveAll();
    }
    // Entries count from 1 but this list from 0: paths().value(0) is entry 1. Unused entries
    // appear as empty strings.
    QStringList paths()
    {
        QStringList list;
        for (int n = 1; n <= mrus->Count(); ++n)
            list << mrus->getItems(n).getDF_DrivePathFilenameExtn();
        return list;
    }
    std::unique_ptr<TvoMRUs> mrus;
};

TEST_F(TvoMRUsTest, StartUpClosesGapsDropsUnusableAndDuplicateEntries)
{
    store(1, QStringLiteral("/d/a.zave"));
    store(3, QStringLiteral("/d/notes.txt"));
    store(4, QStringLiteral("  /d/b.~zave2 "));
    store(6, QStringLiteral("C:\\Old\\c.zave"));
    store(7, QStringLiteral("/d/./x/../a.zave"));
    store(8, QStringLiteral("/d/missing.zave"));
    startUp(false);
    EXPECT_EQ(mrus->Count(), 9);
    // Entries 3 (extension) and 6 (drive letter path) are dropped, and 4 loses its blanks. Entries
    // 1 and 7 both name /d/a.zave, and the later one stays. The missing file stays too, since no
    // purge was asked for.
    EXPECT_EQ(paths(), (QStringList{QStringLiteral("/d/b.~zave2"), QStringLiteral("/d/./x/../a.zave"), QStringLiteral("/d/missing.zave"),
                                    {}, {}, {}, {}, {}, {}}));
    EXPECT_EQ(stored(1), QStringLiteral("/d/b.~zave2"));
    EXPECT_EQ(stored(9), QString());
}

TEST_F(TvoMRUsTest, PurgeRemovesMissingFilesOnlyWhenAsked)
{
    const QString kept = existing(QStringLiteral("kept.zave"));
    store(1, QStringLiteral("/nowhere/gone.zave"));
    store(2, kept);
    startUp(false);
    EXPECT_EQ(paths().value(0), QStringLiteral("/nowhere/gone.zave"));
    startUp(true);
    EXPECT_EQ(paths().value(0), kept);
    EXPECT_EQ(stored(1), kept);
    EXPECT_EQ(stored(2), QString());

    store(2, QStringLiteral("/d/x.txt"));
    store(3, QStringLiteral("/nowhere/gone.zave"));
    // LoadAll alone does not clean the list, so the .txt entry is still there for PurgeInvalid to
    // find.
    mrus->LoadAll();
    EXPECT_EQ(mrus->PurgeInvalid(), 2);
    // Entry 3 is reported before entry 2.
    EXPECT_EQ(mrus->PurgeMessages, (QStringList{QStringLiteral("Not Found: /nowhere/gone.zave"),
                                                QStringLiteral("Invalid Extension: /d/x.txt")}));
    // The messages belong to the latest call only: a purge that finds nothing empties them.
    EXPECT_EQ(mrus->PurgeInvalid(), 0);
    EXPECT_TRUE(mrus->PurgeMessages.isEmpty());
}

TEST_F(TvoMRUsTest, AddToTopMovesAnExistingEntryAndDropsTheLast)
{
    startUp(false);
    for (int n = 9; n >= 1; --n)
        mrus->AddToTop(QStringLiteral("/d/f%1.zave").arg(n));
    // The doubled slash still names f4, so the entry moves up from fourth place, takes the new
    // spelling, and no entry is lost.
    mrus->AddToTop(QStringLiteral("/d//f4.zave"));
    EXPECT_EQ(paths().mid(0, 6), (QStringList{QStringLiteral("/d//f4.zave"), QStringLiteral("/d/f1.zave"), QStringLiteral("/d/f2.zave"),
                                              QStringLiteral("/d/f3.zave"), QStringLiteral("/d/f5.zave"), QStringLiteral("/d/f6.zave")}));
    mrus->AddToTop(QStringLiteral("/d/new.zave"));
    EXPECT_EQ(paths().value(0), QStringLiteral("/d/new.zave"));
    // The list was f4, f1, f2, f3, f5 to f9; one more on top pushes out f9 and leaves f8 last.
    EXPECT_EQ(paths().value(8), QStringLiteral("/d/f8.zave"));
    EXPECT_EQ(mrus->Count(), 9);
}

TEST_F(TvoMRUsTest, FilesDifferingOnlyInLetterCaseStayTwoEntries)
{
    const QString lower = existing(QStringLiteral("x.zave"));
    const QString upper = existing(QStringLiteral("X.zave"));
    startUp(false);
    mrus->AddToTop(lower);
    mrus->AddToTop(upper);
    mrus->AddToTop(lower);
    EXPECT_EQ(paths().mid(0, 3), (QStringList{lower, upper, QString()}));
    // Needed before startUp, which reads the registry into a new list.
    mrus->SaveAll();
    startUp(true);
    EXPECT_EQ(paths().mid(0, 3), (QStringList{lower, upper, QString()}));
    EXPECT_TRUE(mrus->Remove(upper));
    EXPECT_EQ(paths().mid(0, 2), (QStringList{lower, QString()}));
}

TEST_F(TvoMRUsTest, ALinkToAListedFileIsTheSameEntry)
{
    const QString file = existing(QStringLiteral("real.zave"));
    const QString link = QDir(folder()).filePath(QStringLiteral("link.zave"));
    ASSERT_TRUE(QFile::link(file, link));
    startUp(false);
    mrus->AddToTop(file);
    mrus->AddToTop(link);
    // The link replaces the entry of its target, so the path used last is the one shown.
    EXPECT_EQ(paths().mid(0, 2), (QStringList{link, QString()}));
}

TEST_F(TvoMRUsTest, MenuItemsShowUsedEntriesWithTheirAmpersands)
{
    startUp(false);
    RecordingRecentFilesMenu &menu = ui.recentFiles;
    mrus->UpdateMenuItems();
    EXPECT_FALSE(menu.separator);
    EXPECT_FALSE(menu.purgeReset);
    EXPECT_TRUE(menu.file[1].isEmpty());

    mrus->AddToTop(QStringLiteral("/d/R&D plans.zave"));
    mrus->UpdateMenuItems();
    // A single ampersand in a menu text would mark a shortcut letter, so it is doubled to be
    // shown.
    EXPECT_EQ(menu.file[1], QStringLiteral("1 /d/R&&D plans.zave"));
    EXPECT_EQ(menu.open[1], menu.file[1]);
    EXPECT_TRUE(menu.file[2].isEmpty());
    EXPECT_TRUE(menu.separator);
    EXPECT_TRUE(menu.purgeReset);

    // Clear brings the menu up to date itself, with no call of UpdateMenuItems.
    mrus->Clear();
    EXPECT_FALSE(menu.separator);
    EXPECT_TRUE(menu.open[1].isEmpty());
    EXPECT_TRUE(paths().value(0).isEmpty());
}

TEST_F(TvoMRUsTest, IncompleteLoadLeavesTheStoredListAlone)
{
    store(1, QStringLiteral("/d/a.zave"));
    // An integer where a string is expected makes the load of entry 2 fail.
    RegWriteInteger(HKEY_CURRENT_USER, mruKey + QStringLiteral("2"), mruValue, 7);
    store(3, QStringLiteral("/d/c.zave"));
    startUp(false);
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_EQ(paths().mid(0, 2), (QStringList{QStringLiteral("/d/a.zave"), QStringLiteral("/d/c.zave")}));
    // The list in memory has closed the gap, but the save in startUp must not store it: entry 3 is
    // still in its place and entry 2 still holds 7.
    EXPECT_EQ(stored(3), QStringLiteral("/d/c.zave"));
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, mruKey + QStringLiteral("2"), mruValue, 0), 7);
    // A change by the user is saved.
    mrus->AddToTop(QStringLiteral("/d/n.zave"));
    mrus->SaveAll();
    // The list is now n, a, c, so a.zave takes the place of the integer in entry 2.
    EXPECT_EQ(stored(2), QStringLiteral("/d/a.zave"));
}

} // namespace

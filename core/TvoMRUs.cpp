/*
 * Keeps the recent data files as paths in a row of numbered slots, with the newest in slot 1.
 * Changing the order moves paths from slot to slot; the slot objects themselves stay where they
 * are. Slots are first created with Add(), then filled by LoadAll(), because the loops here run to
 * Count() and do nothing while there are no slots. Changes stay in memory until SaveAll() writes
 * them and UpdateMenuItems() shows them through the window host's menu.
 */
#include "core/TvoMRUs.h"

#include "core/PathChecks.h"
#include "core/RegUtils.h"
#include "core/TvoUILs.h"
#include "core/TvoWindowHost.h"
#include "core/Utilities.h"
#include "base/FilePaths.h"
#include "base/TextFormat.h"

std::unique_ptr<TvoMRUs> MRUs;

namespace {

const QString valueName = QStringLiteral("MRU_DF_DrivePathFilenameExtn");
constexpr int maxPathLength = 260;
constexpr int dataFileLabelId = 1586; // "Data File"

// An empty entry matches only an empty entry (that is how gaps are closed);
// paths follow the program's one rule for naming the same file, so two files
// whose names differ only in letter case stay two entries.
bool samePath(const QString &a, const QString &b)
{
    // The empty case is settled here so that isSameFile() is asked about real paths only.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return isSameFile(a, b);
}

} // namespace

void TvoMRU::setDF_DrivePathFilenameExtn(const QString &path)
{
    if (path != m_path)
        m_path = trimText(path);
}

TvoMRUs::TvoMRUs() : m_registryKey(QStringLiteral("Software\\Quillfen\\Telvane ZAV Orvex\\MRUs"))
{
    // Slot 0 is made at once, so that getItems() has something to return for a bad index; Count()
    // leaves it out.
    m_entries.push_back(std::make_unique<TvoMRU>());
}

bool TvoMRUs::Add()
{
    if (Count() >= getMaxCount())
        return false;
    m_entries.push_back(std::make_unique<TvoMRU>());
    return true;
}

TvoMRU &TvoMRUs::getItems(int index)
{
    // What a caller writes through a bad index lands in slot 0, which is neither saved nor shown
    // in the menu.
    if (CheckIndexRange(index, 0, Count(), QStringLiteral("MRUs.getItems")))
        return entry(0);
    return entry(index);
}

QString TvoMRUs::entryKey(int index) const
{
    return m_registryKey + QStringLiteral("\\MRU_") + QString::number(index);
}

void TvoMRUs::LoadAll()
{
    SettingsLoad load;
    // Each slot is read in its own step, so the slots after a failed one are still tried.
    for (int n = 1; n <= Count(); ++n)
        load.read([&] { entry(n).setDF_DrivePathFilenameExtn(RegReadString(HKEY_CURRENT_USER, entryKey(n), valueName, QString())); });
    m_keepStoredList = !load.finish();
}

void TvoMRUs::SaveAll()
{
    // The flag is cleared as it is tested, so one save is skipped after an incomplete load and the
    // next one writes the list.
    if (std::exchange(m_keepStoredList, false))
        return;
    // Empty slots are written too, which is how a removed path also disappears from the stored
    // list.
    RunSettingsSave([&] {
        for (int n = 1; n <= Count(); ++n)
            RegWriteString(HKEY_CURRENT_USER, entryKey(n), valueName, trimText(entry(n).getDF_DrivePathFilenameExtn()));
    });
}

bool TvoMRUs::AddToTop(const QString &path)
{
    // A path not found counts as found in the last slot, whose old path then drops out. With three
    // slots A, B, C, adding D gives D, A, B, while adding B stops at slot 2 and gives B, A, C.
    int found = Count();
    for (int n = 1; n <= Count(); ++n) {
        if (samePath(entry(n).getDF_DrivePathFilenameExtn(), path)) {
            found = n;
            break;
        }
    }
    // The shift runs from the bottom up, so that each path is copied down before its slot is
    // overwritten.
    for (int n = found; n > 1; --n)
        entry(n).setDF_DrivePathFilenameExtn(entry(n - 1).getDF_DrivePathFilenameExtn());
    if (Count() >= 1)
        entry(1).setDF_DrivePathFilenameExtn(path);
    return true;
}

bool TvoMRUs::Remove(const QString &path)
{
    for (int n = 1; n <= Count(); ++n) {
        if (!samePath(entry(n).getDF_DrivePathFilenameExtn(), path))
            continue;
        for (int later = n; later < Count(); ++later)
            entry(later).setDF_DrivePathFilenameExtn(entry(later + 1).getDF_DrivePathFilenameExtn());
        // After the shift the last path stands twice, or is the removed one itself, so its slot is
        // emptied.
        entry(Count()).Clear();
        return true;
    }
    return false;
}

int TvoMRUs::unusableTextId(const QString &path, bool checkExists) const
{
    // The first failing test decides the message. A path of exactly 260 characters still passes,
    // and the disk is touched last, for a path that has passed every other test.
    if (path.size() > maxPathLength)
        return 2473; // "Too Long: %s"
    if (PathDriveInvalid(path))
        return 2474; // "Invalid Drive: %s"
    if (PathCharsInvalid(path))
        return 2475; // "Invalid Path: %s"
    if (FileNameInvalid(path))
        return 2476; // "Invalid Filename: %s"
    if (DataFileExtnInvalid(path))
        return 2477; // "Invalid Extension: %s"
    if (checkExists && !CheckFileExists(uiText(dataFileLabelId), path, true))
        return 2478; // "Not Found: %s"
    return 0;
}

void TvoMRUs::removeDuplicates()
{
    // Remove() takes the first copy from the top, so the lower copy stays.
    for (int i = Count(); i >= 2; --i) {
        // For A, B, A the lowest A finds its twin in slot 1, and Remove() leaves B, A and an empty
        // slot. The kept copy now stands in slot i - 1, which the next round examines, so a third
        // copy is found as well.
        const QString path = entry(i).getDF_DrivePathFilenameExtn();
        if (path.isEmpty())
            continue;
        for (int j = i - 1; j >= 1; --j) {
            if (samePath(entry(j).getDF_DrivePathFilenameExtn(), path)) {
                Remove(path);
                break;
            }
        }
    }
}

void TvoMRUs::RemoveInvalid()
{
    // Going from the bottom up matters because Remove() moves later paths up a slot: a path not
    // yet examined can only move to a slot still to come. For an empty path, Remove() closes the
    // topmost gap.
    for (int n = Count(); n >= 1; --n) {
        const QString path = entry(n).getDF_DrivePathFilenameExtn();
        if (path.isEmpty() || unusableTextId(path, false) != 0)
            Remove(path);
    }
    removeDuplicates();
}

int TvoMRUs::PurgeInvalid()
{
    PurgeMessages.clear();
    for (int n = Count(); n >= 1; --n) {
        const QString path = entry(n).getDF_DrivePathFilenameExtn();
        if (path.isEmpty()) {
            Remove(path);
            continue;
        }
        // The path is a copy, so it can still be put into the message after Remove() has changed
        // the slot.
        if (const int textId = unusableTextId(path, true); textId != 0) {
            Remove(path);
            PurgeMessages << formatText(uiText(textId), path);
        }
    }
    removeDuplicates();
    // Closed gaps and duplicates add no message, so the result can be 0 although the list has
    // changed.
    return static_cast<int>(PurgeMessages.size());
}

namespace {
TvoMRUMenu *recentFilesMenu()
{
    TvoWindowHost *host = windowHost();
    return host ? host->recentFilesMenu() : nullptr;
}
} // namespace

void TvoMRUs::Clear()
{
    if (TvoMRUMenu *menu = recentFilesMenu()) {
        // The menu has nine items however many slots exist, so this loop runs to getMaxCount() and
        // not to Count().
        for (int n = 1; n <= getMaxCount(); ++n) {
            menu->setFileItem(n, QString(), false);
            menu->setOpenItem(n, QString(), false);
        }
        menu->setFileSeparatorVisible(false);
        menu->setPurgeResetEnabled(false);
    }
    for (int n = 0; n <= Count(); ++n)
        entry(n).Clear();
}

QString TvoMRUs::MenuCaption(int n, const QString &path)
{
    QString shown = path;
    // For n = 2 and "/data/R&D/a.zave" the caption is "2 /data/R&&D/a.zave", which the menu shows
    // with a single '&'.
    shown.replace(u'&', QStringLiteral("&&"));
    return QString::number(n) + u' ' + shown;
}

void TvoMRUs::UpdateMenuItems()
{
    TvoMRUMenu *menu = recentFilesMenu();
    if (!menu)
        return;
    for (int n = 1; n <= getMaxCount(); ++n) {
        const QString path = n <= Count() ? entry(n).getDF_DrivePathFilenameExtn() : QString();
        const bool used = !path.isEmpty();
        menu->setFileItem(n, MenuCaption(n, path), used);
        menu->setOpenItem(n, MenuCaption(n, path), used);
        // Slot 1 speaks for the whole list, which relies on gaps being closed: a path below an
        // empty slot 1 would not bring up the separator.
        if (n == 1) {
            menu->setFileSeparatorVisible(used);
            menu->setPurgeResetEnabled(used);
        }
    }
}

#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The main window's recent-file menu items, as the list fills them.
class TvoMRUMenu {
public:
    virtual ~TvoMRUMenu() = default;
    // File menu item n (1..9).
    virtual void setFileItem(int n, const QString &caption, bool visible) = 0;
    // The separator before the File menu's recent-file items.
    virtual void setFileSeparatorVisible(bool visible) = 0;
    // Item n (1..9) of the Open button's drop-down menu.
    virtual void setOpenItem(int n, const QString &caption, bool visible) = 0;
    // The drop-down menu's Purge and Reset items.
    virtual void setPurgeResetEnabled(bool enabled) = 0;
};

// One recent data file: its full path, trimmed; empty when unused.
class TvoMRU {
public:
    const QString &getDF_DrivePathFilenameExtn() const { return m_path; }
    void setDF_DrivePathFilenameExtn(const QString &path);
    void Clear() { m_path.clear(); }
    bool isUsed() const { return !m_path.isEmpty(); }

private:
    QString m_path;
};

// The data files opened or saved most recently, newest first, nine at most,
// kept in the registry under HKEY_CURRENT_USER\Software\Quillfen\Telvane ZAV
// Orvex\MRUs\MRU_1 .. MRU_9 (value "MRU_DF_DrivePathFilenameExtn").  Two
// entries are one file when isSameFile says so (letter case counts).  A
// caller that changes the list then calls SaveAll and UpdateMenuItems.
class TvoMRUs {
public:
    TvoMRUs();
    TvoMRUs(const TvoMRUs &) = delete;
    TvoMRUs &operator=(const TvoMRUs &) = delete;

    int getMaxCount() const { return 9; }
    int Count() const { return static_cast<int>(m_entries.size()) - 1; }
    // Appends an empty entry while there are fewer than nine.
    bool Add();
    // Entry index (0..Count); a bad index is reported and gives entry 0.
    TvoMRU &getItems(int index);
    const QString &RegistryKey() const { return m_registryKey; }

    // Reads the entries.  An entry that cannot be read stays empty; the first
    // failure is shown once.  The save that follows an incomplete load leaves
    // the stored list as it is, so a start never overwrites entries it failed
    // to read.
    void LoadAll();
    void SaveAll();

    // Makes path entry 1; the list never grows.
    bool AddToTop(const QString &path);
    // Removes the first entry with that path; later entries move up.
    bool Remove(const QString &path);
    // Removes unusable entries and duplicates without a word.
    void RemoveInvalid();
    // Removes unusable and missing entries and duplicates; one line per
    // removed entry in PurgeMessages; how many lines it added.
    int PurgeInvalid();
    // Empties every entry and hides the menu items.
    void Clear();

    // Fills the window host's recent-files menu (none without a host).
    void UpdateMenuItems();
    // "n path", with the path's '&' shown as itself rather than as an accelerator.
    static QString MenuCaption(int n, const QString &path);

    QStringList PurgeMessages;

private:
    TvoMRU &entry(int index) { return *m_entries[static_cast<size_t>(index)]; }
    QString entryKey(int index) const;
    // The text id of the purge line for the first usability test that fails,
    // 0 when the entry is usable.  checkExists adds the test on disk.
    int unusableTextId(const QString &path, bool checkExists) const;
    void removeDuplicates();

    std::vector<std::unique_ptr<TvoMRU>> m_entries; // 0 is the spare entry
    QString m_registryKey;
    bool m_keepStoredList = false;
};

extern std::unique_ptr<TvoMRUs> MRUs;

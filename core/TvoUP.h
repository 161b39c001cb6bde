#pragma once

#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The Boolean preferences: name and default.
#define TVO_UP_BOOLEANS(X)          \
    X(AutoAlignBrowseFld, true)     \
    X(AutoAlignBrowseVal, true)     \
    X(AutoAlignBrowseWS, true)      \
    X(AutoSizeBrowseFile, true)     \
    X(AutoSizeBrowseFld, true)      \
    X(AutoSizeBrowseVal, true)      \
    X(AutoSizeBrowseWS, true)       \
    X(AutoSizeCfgErr, true)         \
    X(AutoSizeDFVErr, true)         \
    X(AutoSizePreviewDSF, true)     \
    X(AutoSizeSummary, true)        \
    X(AutoSizeDSM, true)            \
    X(AutoSizeDSF, true)            \
    X(BackupDF, true)               \
    X(ImportTaskFldDesc, true)      \
    X(IncBackup, false)             \
    X(PromptOnCreateOFFolder, true) \
    X(PromptOnOverwriteOF, true)    \
    X(PromptOnPreview, true)        \
    X(PromptOnProcess, true)        \
    X(PurgeMRU, false)              \
    X(ShowHints, true)              \
    X(ShowToolBarCaptions, true)

// The stored preferences, each at its default.
struct TvoUPValues {
#define TVO_UP_FIELD(name, value) bool name = value;
    TVO_UP_BOOLEANS(TVO_UP_FIELD)
#undef TVO_UP_FIELD
    int DefaultTFDDLItemIndex = 1;       // 0 none, 1 by Excel, 2 .xls, 3 .xlsx, 4 DefaultTFOther
    QString DefaultTFOther;
    int DefaultOFFolderDDLItemIndex = 2; // 0 none, 1 desktop, 2 documents, 3 DefaultOFFolderOther
    QString DefaultOFFolderOther;        // ends in '/' when not empty
    std::uint8_t DefaultXLExtn = 0;      // 0 Auto, 1 .xls, 2 .xlsx
    int HintHidePause = 2500;            // milliseconds, 1000..5000
    int HintPause = 500;                 // milliseconds, 0..2000
    int ImportTaskFldValueCount = 3;     // 0..5
    bool operator==(const TvoUPValues &) const = default;
};

// The user's preferences, kept in the registry under
// HKEY_CURRENT_USER\Software\Quillfen\Telvane ZAV Orvex\UP.  Every preference
// is public for reading; callers change it only through its setter, and then
// call WritePreferences.
class TvoUP {
private:
    TvoUPValues m;

public:
    TvoUP();
    TvoUP(const TvoUP &) = delete;
    TvoUP &operator=(const TvoUP &) = delete;

#define TVO_UP_VIEW(name, value) const bool &name = m.name;
    TVO_UP_BOOLEANS(TVO_UP_VIEW)
#undef TVO_UP_VIEW
    const int &DefaultTFDDLItemIndex = m.DefaultTFDDLItemIndex;
    const QString &DefaultTFOther = m.DefaultTFOther;
    const int &DefaultOFFolderDDLItemIndex = m.DefaultOFFolderDDLItemIndex;
    const QString &DefaultOFFolderOther = m.DefaultOFFolderOther;
    const std::uint8_t &DefaultXLExtn = m.DefaultXLExtn;
    const int &HintHidePause = m.HintHidePause;
    const int &HintPause = m.HintPause;
    const int &ImportTaskFldValueCount = m.ImportTaskFldValueCount;

    const QString &RegistryKey() const { return m_registryKey; }
    const QString &TemplateXls() const { return m_templateXls; }
    const QString &TemplateXlsx() const { return m_templateXlsx; }

    // Every preference at once, as a dialog that edits them keeps them to
    // put back when the user cancels; restoring writes nothing.
    TvoUPValues values() const { return m; }
    void restoreValues(const TvoUPValues &values) { m = values; }

    // Every preference to its default, and the fixed paths; writes nothing.
    void SetDefaults();
    // Reads every preference through its setter.  A value that cannot be read
    // keeps what it had; the first failure is shown once (the registry read
    // error box) and the other values are still read.  Never throws.
    void ReadPreferences();
    // Brings the preferences into their valid ranges (once, after reading).
    void Validate();
    // Writes every preference; stops at the first failure with the registry
    // write error box.  The first write after a read leaves alone the stored
    // values that the read could not use, so a start never writes defaults
    // over settings it failed to read.  Never throws.
    void WritePreferences();

    // Setters: each stores its argument only when it differs.
#define TVO_UP_SETTER(name, value) void set##name(bool value_);
    TVO_UP_BOOLEANS(TVO_UP_SETTER)
#undef TVO_UP_SETTER
    void setDefaultTFDDLItemIndex(int value);       // outside 0..4 becomes 1
    void setDefaultTFOther(const QString &value);   // stored trimmed
    void setDefaultOFFolderDDLItemIndex(int value); // outside 0..3 becomes 2
    void setDefaultOFFolderOther(const QString &value); // trimmed, '/' appended
    // True when value was rejected (above 2).
    bool setDefaultXLExtn(std::uint8_t value);
    void setHintHidePause(int value);            // clamped to 1000..5000
    void setHintPause(int value);                // clamped to 0..2000
    void setImportTaskFldValueCount(int value);  // clamped to 0..5

    QString getDefaultTFOther() const;
    QString getDefaultOFFolderOther() const;
    QString getTemplateXls() const { return m_templateXls; }
    QString getTemplateXlsx() const { return m_templateXlsx; }
    static bool IsInvalidXLExtn(int value) { return value > 2; }
    static QString XLExtnToText(int value);
    static std::uint8_t TextToXLExtn(const QString &text);
    // The extension with its dot for new Excel files.
    QString getXLFileExtn() const;
    QString getDefaultTF();
    QString getDefaultOFFolder();

    void ResetAutoSize();
    void ResetAutoAlign();
    // The same on a copy of the values (a dialog's snapshot).
    static void resetAutoSizeIn(TvoUPValues &values);
    static void resetAutoAlignIn(TvoUPValues &values);

    // Registers the data file and backup types: the registry entries under
    // HKEY_CURRENT_USER\Software\Classes, and for the desktop a MIME type and
    // a desktop entry under the user's data folder.  False on failure (after
    // the message "UPO001" for an error; a refused write says nothing).
    bool RegisterFileTypes();

private:
    void setBoolean(bool &field, bool value) { if (field != value) field = value; }
    QString m_registryKey;
    QString m_templateXls;
    QString m_templateXlsx;
    QSet<QString> m_unread; // values the last read could not use

};

extern std::unique_ptr<TvoUP> UP;

// The installed Excel's default workbook extension ("xls" or "xlsx"), as the
// Excel facade tells it.  Without a source: "xls" (no Excel known).
void setExcelDefaultExtnSource(std::function<QString()> source);

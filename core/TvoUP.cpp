/*
 * Holds the user's preferences, moves them between memory and the registry, and turns the stored
 * choices into actual template paths, folders and extensions. A table of rows ties each
 * preference's name to a function that reads it through its setter and one that writes it;
 * ReadPreferences() and WritePreferences() walk their own lists of names and look up the rows.
 * Names whose reading failed are remembered in between, so that the next write leaves their stored
 * values alone. Choices that depend on Excel or on the system's folders are resolved each time
 * they are asked for.
 */
#include "core/TvoUP.h"

#include "core/PathChecks.h"
#include "core/RegUtils.h"
#include "core/StdDlg.h"
#include "core/StringUtils.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "core/FileTypeRegistration.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

std::unique_ptr<TvoUP> UP;

namespace {

std::function<QString()> &excelDefaultExtnSource()
{
    static std::function<QString()> source;
    return source;
}

// The source is asked at each call and nothing is cached, so an answer that changes takes effect
// at once. The extension has no dot; getXLFileExtn() adds it.
QString excelDefaultExtn()
{
    const auto &source = excelDefaultExtnSource();
    return source ? source() : QStringLiteral("xls");
}

// The fallback for a value the registry does not hold. It is a global because the row functions
// are plain function pointers and so cannot capture anything.
const TvoUPValues defaults;

// One stored preference: how it is read (through its setter) and written.
struct PrefRow {
    // Serves both as the registry value's name and as the key by which rowNamed() finds the row.
    const char *name;
    void (*read)(TvoUP &up, const QString &key);
    void (*write)(const TvoUP &up, const QString &key);
};

// The second parameter is unused here, but TVO_UP_BOOLEANS hands two arguments to whichever macro
// it is given.
#define TVO_UP_BOOL_ROW(field, value)                                                                     \
    {#field,                                                                                              \
     [](TvoUP &up, const QString &key) {                                                                  \
         up.set##field(RegReadBool(HKEY_CURRENT_USER, key, QStringLiteral(#field), defaults.field));      \
     },                                                                                                   \
     [](const TvoUP &up, const QString &key) { RegWriteBool(HKEY_CURRENT_USER, key, QStringLiteral(#field), up.field); }},

// Reading goes through the setter, so a stored number outside the allowed range is corrected on
// its way in.
#define TVO_UP_INT_ROW(field)                                                                             \
    {#field,                                                                                              \
     [](TvoUP &up, const QString &key) {                                                                  \
         up.set##field(RegReadInteger(HKEY_CURRENT_USER, key, QStringLiteral(#field), defaults.field));   \
     },                                                                                                   \
     [](const TvoUP &up, const QString &key) { RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral(#field), up.field); }},

// Writing goes through the getter, so the stored text is trimmed.
#define TVO_UP_TEXT_ROW(field)                                                                            \
    {#field,                                                                                              \
     [](TvoUP &up, const QString &key) {                                                                  \
         up.set##field(RegReadString(HKEY_CURRENT_USER, key, QStringLiteral(#field), defaults.field));    \
     },                                                                                                   \
     [](const TvoUP &up, const QString &key) {                                                            \
         RegWriteString(HKEY_CURRENT_USER, key, QStringLiteral(#field), up.get##field());                 \
     }},

// The order of the rows has no effect, since they are found by name; the two lists below set the
// order of reading and writing.
const PrefRow prefRows[] = {
    TVO_UP_BOOLEANS(TVO_UP_BOOL_ROW)
    TVO_UP_INT_ROW(DefaultTFDDLItemIndex)
    TVO_UP_TEXT_ROW(DefaultTFOther)
    TVO_UP_INT_ROW(DefaultOFFolderDDLItemIndex)
    TVO_UP_TEXT_ROW(DefaultOFFolderOther)
    // Stored as the text "Auto", "xls" or "xlsx".
    {"DefaultXLExtn",
     [](TvoUP &up, const QString &key) {
         // An absent value reads as "Auto", and TextToXLExtn() turns a word it does not know into
         // the same choice, 0.
         up.setDefaultXLExtn(TvoUP::TextToXLExtn(RegReadString(HKEY_CURRENT_USER, key, QStringLiteral("DefaultXLExtn"),
                                                               QStringLiteral("Auto"))));
     },
     [](const TvoUP &up, const QString &key) {
         RegWriteString(HKEY_CURRENT_USER, key, QStringLiteral("DefaultXLExtn"), TvoUP::XLExtnToText(up.DefaultXLExtn));
     }},
    TVO_UP_INT_ROW(HintHidePause)
    TVO_UP_INT_ROW(HintPause)
    TVO_UP_INT_ROW(ImportTaskFldValueCount)
};

#undef TVO_UP_BOOL_ROW
#undef TVO_UP_INT_ROW
#undef TVO_UP_TEXT_ROW

// The orders in which the registry is read and written.
const char *const readOrder[] = {
    "AutoAlignBrowseFld", "AutoAlignBrowseVal", "AutoAlignBrowseWS", "AutoSizeCfgErr", "AutoSizeDFVErr",
    "AutoSizeBrowseFile", "AutoSizeBrowseFld", "AutoSizeBrowseVal", "AutoSizeBrowseWS", "AutoSizeDSM",
    "AutoSizeDSF", "AutoSizePreviewDSF", "AutoSizeSummary", "BackupDF", "DefaultTFDDLItemIndex",
    "DefaultTFOther", "DefaultOFFolderDDLItemIndex", "DefaultOFFolderOther", "DefaultXLExtn", "HintHidePause",
    "HintPause", "ImportTaskFldDesc", "ImportTaskFldValueCount", "IncBackup", "PromptOnCreateOFFolder",
    "PromptOnOverwriteOF", "PromptOnPreview", "PromptOnProcess", "PurgeMRU", "ShowToolBarCaptions", "ShowHints",
};

// The same 31 names as in readOrder; the sequence differs after "HintPause".
const char *const writeOrder[] = {
    "AutoAlignBrowseFld", "AutoAlignBrowseVal", "AutoAlignBrowseWS", "AutoSizeCfgErr", "AutoSizeDFVErr",
    "AutoSizeBrowseFile", "AutoSizeBrowseFld", "AutoSizeBrowseVal", "AutoSizeBrowseWS", "AutoSizeDSM",
    "AutoSizeDSF", "AutoSizePreviewDSF", "AutoSizeSummary", "BackupDF", "DefaultTFDDLItemIndex",
    "DefaultTFOther", "DefaultOFFolderDDLItemIndex", "DefaultOFFolderOther", "DefaultXLExtn", "HintHidePause",
    "HintPause", "IncBackup", "ImportTaskFldDesc", "ImportTaskFldValueCount", "ShowToolBarCaptions", "ShowHints",
    "PromptOnCreateOFFolder", "PromptOnOverwriteOF", "PromptOnPreview", "PromptOnProcess", "PurgeMRU",
};

// A new preference needs a row, an entry in both lists and a higher count here. The check compares
// counts and not names, so a misspelt name still compiles.
static_assert(std::size(prefRows) == 31 && std::size(readOrder) == 31 && std::size(writeOrder) == 31);

const PrefRow &rowNamed(const char *name)
{
    // qstrcmp() compares the characters; comparing the pointers would not do, as equal literals
    // may lie at different addresses.
    const auto found = std::find_if(std::begin(prefRows), std::end(prefRows),
                                    [&](const PrefRow &row) { return qstrcmp(row.name, name) == 0; });
    // Each name in the order lists must have a row. Q_ASSERT tests this in debug builds only.
    Q_ASSERT(found != std::end(prefRows));
    return *found;
}

int clamped(int value, int low, int high) { return std::clamp(value, low, high); }

} // namespace

void setExcelDefaultExtnSource(std::function<QString()> source)
{
    // Installing an empty function brings back the fixed answer "xls".
    excelDefaultExtnSource() = std::move(source);
}

TvoUP::TvoUP()
{
    SetDefaults();
}

// The template paths are worked out here and kept, so AD should exist beforehand: without it they
// point beside the program, and they stay so until SetDefaults() runs again.
void TvoUP::SetDefaults()
{
    m_registryKey = QStringLiteral("Software\\Quillfen\\Telvane ZAV Orvex\\UP");
    // Assigning a fresh TvoUPValues resets all preferences at once, including those added to the
    // struct later.
    m = TvoUPValues{};
    // The built-in templates lie where the program's documents lie: beside
    // it in a build, in its share folder when installed.
    const QString folder =
        AD ? AD->getTemplatesFolder() : QCoreApplication::applicationDirPath() + QStringLiteral("/Templates/");
    const QString base = folder + QStringLiteral("Telvane_ZAV_Orvex_Template");
    m_templateXls = base + QStringLiteral(".xls");
    m_templateXlsx = base + QStringLiteral(".xlsx");
}

void TvoUP::ReadPreferences()
{
    m_unread.clear();
    SettingsLoad load;
    // Each preference is read on its own, so one failure does not stop the others. The failed name
    // goes into m_unread, which shields its stored value from the next WritePreferences().
    for (const char *name : readOrder)
        if (!load.read([&] { rowNamed(name).read(*this, m_registryKey); }))
            m_unread.insert(QString::fromLatin1(name));
    // The result is not needed, because m_unread already tells which preferences failed.
    load.finish();
}

void TvoUP::Validate()
{
    // The index must be put right before getDefaultTF() is asked, as it decides which path comes
    // back.
    if (OutOfRange(m.DefaultTFDDLItemIndex, 0, 4))
        setDefaultTFDDLItemIndex(1);
    const QString template_ = getDefaultTF();
    // The path is tested whatever the choice, but only choice 4 uses the user's own text, so only
    // then is that text cleared. A path of 260 characters is still accepted.
    if ((template_.size() > 260 || FilePathInvalid(template_)) && m.DefaultTFDDLItemIndex == 4)
        setDefaultTFOther(QString());
    if (OutOfRange(m.DefaultOFFolderDDLItemIndex, 0, 3))
        setDefaultOFFolderDDLItemIndex(2);
    const QString folder = getDefaultOFFolder();
    // The same rule for the output folder: only choice 3 takes the user's text, and 248 characters
    // still pass.
    if ((folder.size() > 248 || FolderPathInvalid(folder)) && m.DefaultOFFolderDDLItemIndex == 3)
        setDefaultOFFolderOther(QString());
    if (IsInvalidXLExtn(m.DefaultXLExtn))
        m.DefaultXLExtn = 0;
    // Out-of-range values go back to the default here, whereas the setter moves them to the
    // nearest limit: 6000 becomes 2500 in Validate() but 5000 in setHintHidePause().
    if (OutOfRange(m.HintHidePause, 1000, 5000))
        m.HintHidePause = 2500;
    if (OutOfRange(m.HintPause, 0, 2000))
        m.HintPause = 500;
    // The two sides differ: a negative count becomes 3, while one above 5 is cut to 5.
    if (m.ImportTaskFldValueCount < 0)
        m.ImportTaskFldValueCount = 3;
    else if (m.ImportTaskFldValueCount > 5)
        m.ImportTaskFldValueCount = 5;
}

void TvoUP::WritePreferences()
{
    // Taking the set also empties it, so the names are held back for this one save and written
    // again by the next.
    const QSet<QString> keepStored = std::exchange(m_unread, {});
    RunSettingsSave([&] {
        for (const char *name : writeOrder)
            if (!keepStored.contains(QString::fromLatin1(name)))
                rowNamed(name).write(*this, m_registryKey);
    });
}

// The parameter is called value_ because value is the macro's own parameter and would be replaced
// by its argument.
#define TVO_UP_SETTER_BODY(name, value) \
    void TvoUP::set##name(bool value_) { setBoolean(m.name, value_); }
// Expands to one setter for each boolean preference, so a new boolean gets its setter from the
// list.
TVO_UP_BOOLEANS(TVO_UP_SETTER_BODY)
#undef TVO_UP_SETTER_BODY

void TvoUP::setDefaultTFDDLItemIndex(int value)
{
    // The index is a choice and not a quantity, so a bad one falls back to choice 1 instead of the
    // nearest limit: 7 gives 1, not 4.
    m.DefaultTFDDLItemIndex = OutOfRange(value, 0, 4) ? 1 : value;
}

void TvoUP::setDefaultTFOther(const QString &value)
{
    if (value != m.DefaultTFOther)
        m.DefaultTFOther = trimText(value);
}

void TvoUP::setDefaultOFFolderDDLItemIndex(int value)
{
    // A bad index falls back to choice 2, the documents folder.
    m.DefaultOFFolderDDLItemIndex = OutOfRange(value, 0, 3) ? 2 : value;
}

void TvoUP::setDefaultOFFolderOther(const QString &value)
{
    QString folder = trimText(value);
    // "/home/out" is stored as "/home/out/", so a file name can be appended directly. The empty
    // text stays empty, as a slash alone would mean the root folder.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    m.DefaultOFFolderOther = folder;
}

// Returns true when the value is refused and false when it is stored. A refused value leaves the
// earlier choice in place, after that choice has itself been reset to 0 if it was invalid.
bool TvoUP::setDefaultXLExtn(std::uint8_t value)
{
    if (IsInvalidXLExtn(m.DefaultXLExtn))
        m.DefaultXLExtn = 0;
    if (IsInvalidXLExtn(value))
        return true;
    m.DefaultXLExtn = value;
    return false;
}

// These setters move a value to the nearest limit: a HintPause of 3000 becomes 2000, and an import
// count of -1 becomes 0.
void TvoUP::setHintHidePause(int value) { m.HintHidePause = clamped(value, 1000, 5000); }
void TvoUP::setHintPause(int value) { m.HintPause = clamped(value, 0, 2000); }
void TvoUP::setImportTaskFldValueCount(int value) { m.ImportTaskFldValueCount = clamped(value, 0, 5); }

QString TvoUP::getDefaultTFOther() const { return trimText(m.DefaultTFOther); }
QString TvoUP::getDefaultOFFolderOther() const { return trimText(m.DefaultOFFolderOther); }

// The counterpart of TextToXLExtn(): 0, 1 and 2 survive being written and read back, and other
// numbers are written as "Auto".
QString TvoUP::XLExtnToText(int value)
{
    switch (value) {
    case 1: return QStringLiteral("xls");
    case 2: return QStringLiteral("xlsx");
    default: return QStringLiteral("Auto");
    }
}

std::uint8_t TvoUP::TextToXLExtn(const QString &text)
{
    // Spaces around the word and its letter case do not matter, so " XLSX " gives 2. The empty
    // text and unknown words give 0.
    const QString word = trimText(text);
    if (word.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return 1;
    if (word.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

QString TvoUP::getXLFileExtn() const
{
    switch (m.DefaultXLExtn) {
    // Choice 0 follows Excel's own default, which gives ".xls" while no source is installed.
    case 0: return u'.' + excelDefaultExtn();
    case 2: return QStringLiteral(".xlsx");
    default: return QStringLiteral(".xls");
    }
}

QString TvoUP::getDefaultTF()
{
    // The getter may correct the stored index, which is why it is not const. After this the
    // default branch below can only mean choice 4.
    if (OutOfRange(m.DefaultTFDDLItemIndex, 0, 4))
        setDefaultTFDDLItemIndex(1);
    switch (m.DefaultTFDDLItemIndex) {
    case 0: return {};
    // Any default other than "xls", for example "xlsm", leads to the xlsx template.
    case 1: return excelDefaultExtn().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ? m_templateXls : m_templateXlsx;
    case 2: return m_templateXls;
    case 3: return m_templateXlsx;
    default: return getDefaultTFOther();
    }
}

QString TvoUP::getDefaultOFFolder()
{
    if (OutOfRange(m.DefaultOFFolderDDLItemIndex, 0, 3))
        setDefaultOFFolderDDLItemIndex(2);
    switch (m.DefaultOFFolderDDLItemIndex) {
    case 0: return {};
    // Empty when the system has no such folder, so a caller must expect the empty text from
    // choices 1 and 2 as well as from 0.
    case 1: return DesktopFolder();
    case 2: return DocumentsFolder();
    default: return getDefaultOFFolderOther();
    }
}

void TvoUP::ResetAutoSize() { resetAutoSizeIn(m); }

void TvoUP::ResetAutoAlign() { resetAutoAlignIn(m); }

// Works on the values passed in, so it can also reset a set other than the object's own.
// AutoSizeDSM and AutoSizeDSF are not in the list and keep their settings.
void TvoUP::resetAutoSizeIn(TvoUPValues &values)
{
    for (bool *field : {&values.AutoSizeBrowseFile, &values.AutoSizeBrowseFld, &values.AutoSizeBrowseVal,
                        &values.AutoSizeBrowseWS, &values.AutoSizeCfgErr, &values.AutoSizeDFVErr,
                        &values.AutoSizePreviewDSF, &values.AutoSizeSummary})
        *field = true;
}

void TvoUP::resetAutoAlignIn(TvoUPValues &values)
{
    values.AutoAlignBrowseFld = values.AutoAlignBrowseVal = values.AutoAlignBrowseWS = true;
}

bool TvoUP::RegisterFileTypes()
{
    try {
        const QString exe = QCoreApplication::applicationFilePath();
        // A false answer ends the registration without a message from here; the warning below is
        // for a TvoError.
        if (!WriteFileTypeKeys(exe))
            return false;
        const Status desktop = InstallDesktopFileTypes(exe);
        // The failed status is thrown so that it reaches the same warning as an error thrown by
        // the calls themselves.
        if (!desktop)
            throw TvoError(desktop.error());
        // The notice goes out after both the keys and the desktop files are in place, so whoever
        // reacts to it finds the finished registration.
        NotifyFileTypesChanged();
        return true;
    } catch (const TvoError &error) {
        // The empty strings are blank lines between the paragraphs. The details line is added only
        // when the error carries a text.
        QStringList lines{uiText(CoreText::FileTypesNotRegisteredText), QString(), uiText(CoreText::FileTypesRightsText)};
        if (!error.message().isEmpty())
            lines << QString() << formatText(uiText(CoreText::DetailsText), error.message());
        ShowCloseMessage(sdkWarning, QStringLiteral("UPO001"), lines, uiText(CoreText::RegistryCloseHintText));
        return false;
    }
}

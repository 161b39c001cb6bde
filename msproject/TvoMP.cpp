/*
 * Detects which Microsoft Project version is installed and keeps the tables of task-field ids,
 * names, types and sample values. The constructor empties the store, detects the version once,
 * then makes either an adapter for that version or, at version 0, the TvoMP_None fallback.
 * Extraction and open or close calls pass to the adapter and do nothing without one, while the
 * three Fill calls also reach the fallback. The store counts from 1, with a spare entry 0 in each
 * vector, and its accessors check indexes against the current counts, so a count must be set
 * before its rows are written.
 */
#include "msproject/TvoMP.h"

#include "core/StdDlg.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"
#include "core/ProgressWindow.h"
#include "core/TvoUP.h"
#include "msproject/MpNames.h"
#include "msproject/MpProgramFile.h"
#include "msproject/MpInstallation.h"
#include "msproject/MsProjectTexts.h"
#include "msproject/TvoMP_None.h"
#include "msproject/versions/TvoMP_Adapter.h"
#include "platform/schedule/ScheduleApplication.h"

#include <algorithm>

std::unique_ptr<TvoMP> MP;

namespace {

// A row's index is the version number less one. Three rows share major 16, which the program
// file's version cannot tell apart, so the Click-to-Run product list decides among them.
struct VersionRow {
    int winprojMajor;
    const char *name;
    bool showsBitness;
};

// Versions 1 to 9: the major version of the program file and the display name.
const VersionRow versionRows[] = {
    {9, "2000", false}, {10, "2002", false}, {11, "2003", false}, {12, "2007", false},
    {14, "2010", true}, {15, "2013", true},  {16, "2016", true},  {16, "2019", true}, {16, "2021", true},
};

const QString appPathsKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\winproj.exe");
const QString clickToRunKey = QStringLiteral("SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration");

// The bound of the sample-value index.
int sampleCount() { return importTaskFldValueCount(); }

} // namespace

// A preference of 9 counts as 5 and -1 as 0; 3 applies while UP is null. The result follows the
// preference at each call, so value rows sized earlier may not match it.
int importTaskFldValueCount() { return std::clamp(UP ? UP->ImportTaskFldValueCount : 3, 0, 5); }

namespace {

// Makes one entry more than count, for the spare entry 0: a count of 4 gives indexes 0 to 4.
// Entries that stay keep their content; fill goes only into added ones.
template <typename T>
void resizeRows(std::vector<T> &rows, int count, const T &fill = T())
{
    rows.resize(static_cast<size_t>(count) + 1, fill);
}

} // namespace

TvoMP::TvoMP()
{
    // The store needs its entry 0 before the fallback or the adapter, which get a reference to
    // this object, can use it.
    ResetTables();
    m_version = detectFromInstallation();
    if (m_version == 0) {
        m_none = std::make_unique<TvoMP_None>(*this);
    } else {
        // The built-in schedule server plays the version the machine has installed.
        ScheduleApplication::setInstalledVersion(MpVersionTraits::of(m_version).year);
        m_adapter = TvoMP_Adapter::create(*this, m_version, GetVersionName());
    }
    setDVProjectFacts(this);
}

TvoMP::~TvoMP()
{
    // Withdraws only its own registration: a facade made as a replacement before this one is
    // destroyed has already registered itself.
    if (dvProjectFacts() == this)
        setDVProjectFacts(nullptr);
    ErrorList.clear();
    // The fallback and the adapter were given a reference to this object, so they go while its
    // members still exist.
    m_none.reset();
    m_adapter.reset(); // releases what it holds; does not quit Microsoft Project
}

// The detection proper: registry values and the program file's version.
int TvoMP::detectFromInstallation()
{
    const MpInstallation &machine = mpInstallation();
    int result = 0;
    try {
        if (!machine.classesRootDefault(QStringLiteral("MSProject.Application\\CurVer")))
            return 0;
        const std::optional<QString> path = machine.localMachineValue(appPathsKey, QString(), false);
        if (!path || path->isEmpty() || !machine.fileExists(*path))
            return 0;
        const int major = machine.fileMajorVersion(*path);
        // Stops at 7 because 8 and 9 share major 16 with it and would overwrite the result: 14
        // gives 5, 16 gives 7, and 13 matches nothing, so the answer is 0.
        for (int v = 1; v <= 7; ++v)
            if (versionRows[v - 1].winprojMajor == major)
                result = v;
        if (result == 0)
            return 0;
        // Set before the early return below, because versions 5 and 6 show their bitness too.
        m_is64Bit = machine.isWow64() && machine.is64BitProgram(*path);
        if (result != 7)
            return result;

        const QString releaseIds = QStringLiteral("ProductReleaseIds");
        std::optional<QString> products;
        // The 64-bit view comes first; the process's own view is read only when the value is
        // missing there, not when it is empty.
        if (machine.isWow64())
            products = machine.localMachineValue(clickToRunKey, releaseIds, true);
        if (!products)
            products = machine.localMachineValue(clickToRunKey, releaseIds, false);
        const QString list = mpUpperCase(products.value_or(QString()));
        // A substring test finds the product among several in the list. 2019 is tested first, so a
        // list naming both years gives 8.
        if (list.contains(QLatin1String("PROJECTSTD2019")) || list.contains(QLatin1String("PROJECTPRO2019")))
            return 8;
        if (list.contains(QLatin1String("PROJECTSTD2021")) || list.contains(QLatin1String("PROJECTPRO2021")))
            return 9;
        // Major 16 with neither year listed, or with no list at all, counts as 2016.
        return 7;
    } catch (const std::exception &failure) {
        UF_Progress().setCancelled(false);
        StdDlg &dialog = UF_StdDlg();
        dialog.MessageLines.clear();
        dialog.MessageLines << uiText(MsProjectText::CannotVerifyInstalledText) << QString();
        const QString details = QString::fromUtf8(failure.what());
        if (!details.isEmpty())
            dialog.MessageLines << formatText(uiText(MsProjectText::DetailsText), details);
        dialog.SetupStdDlg_R(sdkWarning, QStringLiteral("MP002"), uiText(MsProjectText::CannotVerifyCloseHintText),
                             uiText(CoreText::CloseButtonText), ModalResult::Close, 12);
        dialog.ShowModal();
        // Keeps what was known when the failure came: 0 before the version match, but 7 if only
        // the product list could not be read.
        return result;
    }
}

// The installed version is detected once, when the facade is made, and kept:
// an operation never switches adapters halfway, and a later change of the
// installation is taken up at the next start.
int TvoMP::DetectVersion()
{
    return m_version;
}

bool TvoMP::IsInstalled()
{
    return DetectVersion() != 0;
}

// True means Microsoft Project is missing and the modal warning has been shown, so the caller
// should stop; false means work can go on, and no dialog appears.
bool TvoMP::CheckInstalled()
{
    if (IsInstalled())
        return false;
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines.clear();
    dialog.MessageLines << uiText(MsProjectText::ProjectRequiredText) << QString()
                        << uiText(MsProjectText::ProjectNotFoundText) << QString()
                        << uiText(MsProjectText::EnsureInstalledText);
    dialog.SetupStdDlg_R(sdkWarning, QStringLiteral("MP001"), uiText(MsProjectText::NotFoundCloseHintText),
                         uiText(CoreText::CloseButtonText), ModalResult::Close, 12);
    dialog.ShowModal();
    return true;
}

int TvoMP::GetFileMajorVersion(const QString &path)
{
    return MpProgramFile::majorVersion(path);
}

bool TvoMP::Is64BitMP()
{
    return m_is64Bit;
}

// Version 5 as a 64-bit program gives "2010 (64 Bit)", version 4 just "2007". Version 0 has to
// leave early, since the row is picked with version - 1.
QString TvoMP::GetVersionName()
{
    const int version = DetectVersion();
    if (version == 0)
        return uiText(MsProjectText::NotInstalledText);
    const VersionRow &row = versionRows[version - 1];
    QString name = QString::fromLatin1(row.name);
    if (row.showsBitness)
        name += Is64BitMP() ? QStringLiteral(" (64 Bit)") : QStringLiteral(" (32 Bit)");
    return name;
}

// ---- forwarders -------------------------------------------------------------

void TvoMP::FillTaskFldIDs()
{
    if (m_adapter)
        m_adapter->FillTaskFldIDs();
    else if (m_none)
        m_none->FillTaskFldIDs();
}

void TvoMP::FillTaskFldNames()
{
    if (m_adapter)
        m_adapter->FillTaskFldNames();
    else if (m_none)
        m_none->FillTaskFldNames();
}

void TvoMP::FillTaskFldDataTypes()
{
    if (m_adapter)
        m_adapter->FillTaskFldDataTypes();
    else if (m_none)
        m_none->FillTaskFldDataTypes();
}

void TvoMP::OpenMP(bool visible)
{
    if (m_adapter)
        m_adapter->OpenMP(visible);
}

void TvoMP::OpenProject(const QString &path, const QString &password, bool flag)
{
    if (m_adapter)
        m_adapter->OpenProject(path, password, flag);
}

void TvoMP::ExtractTaskFldList()
{
    // Cleared first, so that without an adapter, or when the extraction throws, no path of an
    // earlier run is left behind.
    TaskFldListPath.clear();
    if (!m_adapter)
        return;
    m_adapter->ExtractTaskFldList();
    TaskFldListPath = FilePath;
}

void TvoMP::ExtractTaskFldText(const QString &fieldName, int valueListSlot, int fieldId, bool showProgress)
{
    if (m_adapter)
        m_adapter->ExtractTaskFldText(fieldName, valueListSlot, fieldId, showProgress);
}

void TvoMP::ExtractTaskFldValues(const QString &fieldName, int valueListSlot, int fieldId)
{
    if (m_adapter)
        m_adapter->ExtractTaskFldValues(fieldName, valueListSlot, fieldId);
}

void TvoMP::ExtractTaskFlds(const std::vector<MpFieldRead> &reads,
                            const std::function<void(int task, int read, MpFieldValue &&value)> &take)
{
    if (m_adapter)
        m_adapter->ExtractTaskFlds(reads, take);
}

std::vector<int> TvoMP::TaskPositions()
{
    return m_adapter ? m_adapter->TaskPositions() : std::vector<int>();
}

void TvoMP::CloseProject()
{
    if (m_adapter)
        m_adapter->CloseProject();
}

void TvoMP::CloseMP()
{
    if (m_adapter)
        m_adapter->CloseMP();
}

// ---- the store --------------------------------------------------------------

bool TvoMP::badTable(int table, const char *name) const
{
    // True means the index must not be used. The upper bound is the count itself, not one less,
    // since the vectors hold count + 1 entries.
    return CheckIndexRange(table, 0, MP_TableCount, QString::fromLatin1(name));
}

bool TvoMP::badField(int field, const char *name) const
{
    return CheckIndexRange(field, 0, MP_TaskFldCount, QString::fromLatin1(name));
}

bool TvoMP::badSample(int sample, const char *name) const
{
    // The bound is the current preference, while a row keeps the width it was sized with, so a
    // sample that passes may still lie past the row's end.
    return CheckIndexRange(sample, 0, sampleCount(), QString::fromLatin1(name));
}

void TvoMP::ResetTables()
{
    // Zero counts still leave entry 0 in each vector, because the accessors let index 0 through.
    MP_TableCount = 0;
    m_tableFieldCount.assign(1, 0);
    m_tableName.assign(1, QString());
    m_tableFieldName.assign(1, std::vector<QString>(1));
    m_tableLookUp.assign(1, std::vector<int>(1, 0));

    MP_TaskFldCount = 0;
    m_fieldId.assign(1, 0);
    m_fieldName.assign(1, QString());
    m_fieldDesc.assign(1, QString());
    m_fieldValue.assign(1, std::vector<QString>(static_cast<size_t>(sampleCount()) + 1));
    m_fieldType.assign(1, tftUnknown);
}

void TvoMP::ResizeTaskFldValues()
{
    // Every text is wiped, even when the width stays the same: a preference of 3 turns each row
    // into four empty strings.
    const size_t entries = static_cast<size_t>(sampleCount()) + 1;
    for (auto &row : m_fieldValue)
        row.assign(entries, QString());
}

// A changed table count keeps the rows that stay, each with its own column
// count and columns, and adds empty rows: the column rows always hold one
// entry more than their table's column count.
void TvoMP::setMP_TableCount(int count)
{
    if (count == MP_TableCount || count < 0)
        return;
    MP_TableCount = count;
    // These four vectors must change together with the count: the accessors check against
    // MP_TableCount alone and then index one of them.
    resizeRows(m_tableFieldCount, count, 0);
    resizeRows(m_tableName, count);
    resizeRows(m_tableFieldName, count, std::vector<QString>(1));
    resizeRows(m_tableLookUp, count, std::vector<int>(1, 0));
}

int TvoMP::getMP_Table_TaskFldCount(int table) const
{
    return badTable(table, "MP.getMP_Table_TaskFldCount") ? 0 : m_tableFieldCount[static_cast<size_t>(table)];
}

void TvoMP::setMP_Table_TaskFldCount(int table, int count)
{
    if (badTable(table, "MP.setMP_Table_TaskFldCount") || count < 0)
        return;
    const size_t t = static_cast<size_t>(table);
    if (m_tableFieldCount[t] == count)
        return;
    // The count and both column vectors change together, since the column accessors check against
    // the count alone. Growing adds empty names and look-ups of 0.
    m_tableFieldCount[t] = count;
    m_tableFieldName[t].resize(static_cast<size_t>(count) + 1);
    m_tableLookUp[t].resize(static_cast<size_t>(count) + 1, 0);
}

QString TvoMP::getMP_Table(int table) const
{
    return badTable(table, "MP.getMP_Table") ? QString() : m_tableName[static_cast<size_t>(table)];
}

void TvoMP::setMP_Table(int table, const QString &name)
{
    if (!badTable(table, "MP.setMP_Table"))
        m_tableName[static_cast<size_t>(table)] = name;
}

QString TvoMP::getMP_Table_TaskFldName(int table, int column) const
{
    if (badTable(table, "MP.getMP_Table_TaskFldName"))
        return QString();
    // The column bound is the table's own count, so the table index has to be checked before this
    // line reads it.
    if (CheckIndexRange(column, 0, m_tableFieldCount[static_cast<size_t>(table)], QStringLiteral("MP.getMP_Table_TaskFldName")))
        return QString();
    return m_tableFieldName[static_cast<size_t>(table)][static_cast<size_t>(column)];
}

void TvoMP::setMP_Table_TaskFldName(int table, int column, const QString &name)
{
    if (badTable(table, "MP.setMP_Table_TaskFldName"))
        return;
    if (CheckIndexRange(column, 0, m_tableFieldCount[static_cast<size_t>(table)], QStringLiteral("MP.SetMP_Table_TaskFldName")))
        return;
    m_tableFieldName[static_cast<size_t>(table)][static_cast<size_t>(column)] = name;
}

int TvoMP::getMP_Table_LookUp(int table, int column) const
{
    if (badTable(table, "MP.getMP_Table_LookUp"))
        return 0;
    if (CheckIndexRange(column, 0, m_tableFieldCount[static_cast<size_t>(table)], QStringLiteral("MP.getMP_Table_LookUp")))
        return 0;
    return m_tableLookUp[static_cast<size_t>(table)][static_cast<size_t>(column)];
}

void TvoMP::setMP_Table_LookUp(int table, int column, int row)
{
    if (badTable(table, "MP.setMP_Table_LookUp"))
        return;
    if (CheckIndexRange(column, 0, m_tableFieldCount[static_cast<size_t>(table)], QStringLiteral("MP.setMP_Table_LookUp")))
        return;
    m_tableLookUp[static_cast<size_t>(table)][static_cast<size_t>(column)] = row;
}

void TvoMP::setMP_TaskFldCount(int count)
{
    if (count == MP_TaskFldCount || count < 0)
        return;
    MP_TaskFldCount = count;
    resizeRows(m_fieldId, count, 0);
    resizeRows(m_fieldName, count);
    resizeRows(m_fieldDesc, count);
    // New rows take the present sample width; rows already there keep theirs, so widths can differ
    // until ResizeTaskFldValues runs.
    resizeRows(m_fieldValue, count, std::vector<QString>(static_cast<size_t>(sampleCount()) + 1));
    resizeRows(m_fieldType, count, tftUnknown);
}

int TvoMP::getMP_TaskFldID(int field) const
{
    return badField(field, "MP.getMP_TaskFldID") ? 0 : m_fieldId[static_cast<size_t>(field)];
}

void TvoMP::setMP_TaskFldID(int field, int id)
{
    if (!badField(field, "MP.setMP_TaskFldID"))
        m_fieldId[static_cast<size_t>(field)] = id;
}

QString TvoMP::getMP_TaskFld(int field) const
{
    return badField(field, "MP.getMP_TaskFld") ? QString() : m_fieldName[static_cast<size_t>(field)];
}

void TvoMP::setMP_TaskFld(int field, const QString &name)
{
    if (!badField(field, "MP.setMP_TaskFld"))
        m_fieldName[static_cast<size_t>(field)] = name;
}

QString TvoMP::getMP_TaskFldDesc(int field) const
{
    return badField(field, "MP.getMP_TaskFldDesc") ? QString() : m_fieldDesc[static_cast<size_t>(field)];
}

void TvoMP::setMP_TaskFldDesc(int field, const QString &text)
{
    if (!badField(field, "MP.setMP_TaskFldDesc"))
        m_fieldDesc[static_cast<size_t>(field)] = text;
}

QString TvoMP::getMP_TaskFldValue(int field, int sample) const
{
    if (badField(field, "MP.getMP_TaskFldValue") || badSample(sample, "MP.getMP_TaskFldValue"))
        return QString();
    const auto &row = m_fieldValue[static_cast<size_t>(field)];
    // A sample that the preference allows but the row was not sized for reads as empty; the setter
    // widens the row instead.
    return static_cast<size_t>(sample) < row.size() ? row[static_cast<size_t>(sample)] : QString();
}

void TvoMP::setMP_TaskFldValue(int field, int sample, const QString &text)
{
    if (badField(field, "MP.setMP_TaskFldValue") || badSample(sample, "MP.setMP_TaskFldValue"))
        return;
    // The preference may have grown since the row was sized.
    auto &row = m_fieldValue[static_cast<size_t>(field)];
    if (static_cast<size_t>(sample) >= row.size())
        row.resize(static_cast<size_t>(sample) + 1);
    row[static_cast<size_t>(sample)] = text;
}

TMPtft TvoMP::getMP_TaskFldDataType(int field) const
{
    return badField(field, "MP.getMP_TaskFldDataType") ? tftUnknown : m_fieldType[static_cast<size_t>(field)];
}

void TvoMP::setMP_TaskFldDataType(int field, TMPtft type)
{
    if (!badField(field, "MP.setMP_TaskFldDataType"))
        m_fieldType[static_cast<size_t>(field)] = type;
}

// ---- look-ups ---------------------------------------------------------------

// The rows searched: the installed version's own field count; none at
// Version 0 (the fallback's names carry no constants).
int TvoMP::searchedFieldCount() const
{
    if (!m_adapter)
        return 0;
    // The smaller count keeps the search inside the vectors: with 200 fields in the version and
    // 150 rows stored, 150 are searched; straight after ResetTables, none.
    return std::min(m_adapter->fieldCount(), MP_TaskFldCount);
}

int TvoMP::IndexOfTaskFldID(int id) const
{
    const int count = searchedFieldCount();
    // Starts past the spare entry 0, so a result of 0 can only mean not found; with a repeated id
    // the lowest row wins.
    for (int i = 1; i <= count; ++i)
        if (m_fieldId[static_cast<size_t>(i)] == id)
            return i;
    return 0;
}

int TvoMP::TaskFldIDByName(const QString &name) const
{
    const int count = searchedFieldCount();
    // Only the wanted name is trimmed; stored names are just upper-cased, so " start " finds a
    // stored "Start".
    const QString key = mpUpperCase(trimText(name));
    for (int i = 1; i <= count; ++i)
        if (mpUpperCase(m_fieldName[static_cast<size_t>(i)]) == key)
            return m_fieldId[static_cast<size_t>(i)];
    // No match gives 0; a match gives the stored id, not the row number that IndexOfTaskFldID
    // returns.
    return 0;
}

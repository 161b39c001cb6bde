/*
 * Finds out which Excel is installed, makes the adapter for it and passes worksheet operations on
 * to that adapter. The default constructor runs the detection and hands its result to the second
 * constructor, which looks up the version's row, calls makeAdapter and registers the facade with
 * the program's other units; the destructor undoes this. Operations with column or row arguments
 * check them first, against limits that depend on FilePath, so FilePath has to be set before they
 * are called. Values read from a worksheet come back through Values, and the explanation of a
 * failed read through ErrorList.
 */
#include "excel/TvoXL.h"

#include "core/ProgressWindow.h"
#include "core/RegUtils.h"
#include "core/StdDlg.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"
#include "core/Utilities.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "config/TvoSDs.h"
#include "excel/ExcelTexts.h"
#include "excel/versions/TvoXL_Versions.h"
#include "platform/automation/Clipboard.h"
#include "platform/automation/ServerRegistry.h"
#include "platform/office/ProgramFile.h"
#include "platform/registry/Registry.h"
#include "platform/workbook/WorkbookServer.h"

#include <QFileInfo>
#include <QSysInfo>

std::unique_ptr<TvoXL> XL;

// These only point at the adapter that m_adapter owns: makeAdapter sets one of them and the
// destructor sets it back to null, so they must not be deleted.
TvoXL_2000 *XL_2000 = nullptr;
TvoXL_2002 *XL_2002 = nullptr;
TvoXL_2003 *XL_2003 = nullptr;
TvoXL_2007 *XL_2007 = nullptr;
TvoXL_2010 *XL_2010 = nullptr;
TvoXL_2013 *XL_2013 = nullptr;
TvoXL_2016 *XL_2016 = nullptr;
TvoXL_2019 *XL_2019 = nullptr;
TvoXL_2021 *XL_2021 = nullptr;

namespace {

const QString kCurVerKey = QStringLiteral("Excel.Application\\CurVer");
const QString kAppPathKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe");
const QString kClickToRunKey = QStringLiteral("SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration");
const QString kReleaseIds = QStringLiteral("ProductReleaseIds");

// The Click-to-Run release ids, tested in this order.
const char *const kReleaseIds2021[] = {"Excel2021", "HomeStudent2021", "HomeBusiness2021", "Personal2021",
                                       "Standard2021", "Professional2021", "ProPlus2021"};
const char *const kReleaseIds2019[] = {"Excel2019", "HomeStudent2019", "HomeBusiness2019", "Personal2019",
                                       "Standard2019", "Professional2019", "ProPlus2019"};
const char *const kSubscriptionIds[] = {"O365SmallBus", "O365Business", "O365ProPlus"};
// Subscription builds after this one are Excel 2019.
constexpr quint16 kLastSubscriptionBuildOf2016 = 10729;

// The system runs 64-bit programs: a 64-bit process always does, and a
// 32-bit one does when it runs on 64-bit Windows (as tests can make the
// registry act).
bool systemIs64Bit()
{
    return QSysInfo::WordSize == 64 || IsWow64() || registry::processIs32Bit();
}

// Expects the ids already in upper case and folds only the id. It looks for a part of the text, so
// "ProPlus2019" is also found inside a longer id such as "ProPlus2019Retail".
bool containsId(const QString &upperIds, const char *id)
{
    return upperIds.contains(QString::fromLatin1(id).toUpper());
}

// Steps 5 to 7 of the detection, once the CurVer value named version 16.
int clickToRunVersion(const QString &excelPath)
{
    QString ids;
    // On a 64-bit system the value is looked for in the 64-bit registry first and then through the
    // plain read. If neither has it, ids stays empty, matches nothing below and ends as Excel
    // 2016, the same answer that the 32-bit branch gives at once.
    if (systemIs64Bit()) {
        ids = RegValueExists64(HKEY_LOCAL_MACHINE, kClickToRunKey, kReleaseIds)
                  ? RegReadString64(HKEY_LOCAL_MACHINE, kClickToRunKey, kReleaseIds, QString())
                  : RegReadString(HKEY_LOCAL_MACHINE, kClickToRunKey, kReleaseIds, QString());
    } else {
        if (!RegValueExists(HKEY_LOCAL_MACHINE, kClickToRunKey, kReleaseIds))
            return ExcelVersions::Excel2016;
        ids = RegReadString(HKEY_LOCAL_MACHINE, kClickToRunKey, kReleaseIds, QString());
    }
    const QString upper = ids.toUpper();
    // The newest ids are tested first, so a machine that lists both a 2021 and a 2019 product
    // counts as 2021, and a subscription id matters only when no dated id is present.
    for (const char *id : kReleaseIds2021) {
        if (containsId(upper, id))
            return ExcelVersions::Excel2021;
    }
    for (const char *id : kReleaseIds2019) {
        if (containsId(upper, id))
            return ExcelVersions::Excel2019;
    }
    for (const char *id : kSubscriptionIds) {
        if (containsId(upper, id)) {
            // The first subscription id found decides alone.
            const bool later = TvoXL::GetFileMajorVersion(excelPath) == 16 && TvoXL::GetFileBuild(excelPath) > kLastSubscriptionBuildOf2016;
            // Build 10730 of a major version 16 gives Excel 2019, build 10729 gives Excel 2016. A
            // program file whose version cannot be read yields 0 for both numbers and so gives
            // Excel 2016.
            return later ? ExcelVersions::Excel2019 : ExcelVersions::Excel2016;
        }
    }
    return ExcelVersions::Excel2016;
}

// Why the last detection found no Excel where the registry names its
// program file; empty when nothing is there.
QString &notFoundReason()
{
    static QString reason;
    return reason;
}

void showDetectionFailure(const QString &details)
{
    UF_Progress().setCancelled(false);
    QStringList lines{uiText(ExcelText::CannotVerifyInstalledText), QString()};
    if (!details.isEmpty())
        lines << formatText(uiText(ExcelText::DetailsText), details);
    ShowCloseMessage(sdkWarning, QStringLiteral("XL002"), lines, uiText(ExcelText::CannotVerifyCloseHintText));
}

// An unreadable file and a file without version information give the same empty result, which the
// two public readers turn into 0.
std::optional<ProgramFile::FileVersion> fileVersion(const QString &path)
{
    const Result<ProgramFile::Facts> facts = ProgramFile::read(path);
    return facts ? facts->version : std::nullopt;
}

QStringList indexLines(const QString &name, int low, int high, int value)
{
    return {formatText(uiText(ExcelText::IndexInvalidText), name),
            formatText(uiText(ExcelText::IndexValidRangeText), low, high),
            formatText(uiText(ExcelText::IndexValueText), value)};
}

// Joins the three lines into one message. Callers pass the range that applied to the failing
// argument, so the lower bound is not always 1: checkRows passes the first row as the lower bound
// of the last.
[[noreturn]] void throwIndexError(const QString &name, int low, int high, int value)
{
    throw TvoError(indexLines(name, low, high, value).join(QStringLiteral("\r\n")));
}

} // namespace

// ---------------------------------------------------------------- lifecycle

TvoXL::TvoXL() : TvoXL(DetectVersion(), DetectIs64BitExcel())
{
    if (!IsInstalled())
        m_notFoundReason = notFoundReason();
}

// The version goes through the traits table so that a number outside 0 to 9 becomes 0: a call with
// 12 makes a facade without an adapter, as if no Excel were installed.
TvoXL::TvoXL(int version, bool is64Bit)
    : m_version(ExcelVersions::traits(version).version), m_is64Bit(is64Bit)
{
    // The built-in workbook server is the Excel that the adapters start.
    if (!ServerRegistry::isRegistered(TvoXLAdapter::applicationClassId()))
        WorkbookApplication::registerServer();
    makeAdapter();
    // Both registrations keep a pointer to this object, one inside the lambda and one directly, so
    // the destructor has to withdraw them before the object is gone.
    setExcelDefaultExtnSource([this] { return GetDefaultExtn(); });
    setDVExcelFacts(this);
}

TvoXL::~TvoXL()
{
    setExcelDefaultExtnSource(nullptr);
    // Another facade may have registered itself since; its registration is left alone.
    if (dvExcelFacts() == this)
        setDVExcelFacts(nullptr);
    ErrorList.clear();
    InsertArray = Variant();
    Values = Variant();
    TvoXLAdapter *const mine = m_adapter.get();
    // The globals have different pointer types, so each is compared as a pointer to the common
    // base class. Only a global that points at this facade's adapter is cleared; one that a second
    // facade has set for its own adapter stays.
    auto forget = [mine](auto *&global) {
        if (global && static_cast<TvoXLAdapter *>(global) == mine)
            global = nullptr;
    };
    forget(XL_2000);
    forget(XL_2002);
    forget(XL_2003);
    forget(XL_2007);
    forget(XL_2010);
    forget(XL_2013);
    forget(XL_2016);
    forget(XL_2019);
    forget(XL_2021);
    // Released last, after the globals, so that none of them is left pointing at a destroyed
    // adapter. The facade's other members still exist at this point, should the adapter use the
    // facade it was given.
    m_adapter.reset();
}

void TvoXL::makeAdapter()
{
    // The global takes the raw pointer before the move, because adapter is null afterwards. The
    // generic parameters let one lambda serve the nine adapter types.
    auto make = [this](auto *&global, auto adapter) {
        global = adapter.get();
        m_adapter = std::move(adapter);
    };
    switch (m_version) {
    case ExcelVersions::Excel2000: make(XL_2000, std::make_unique<TvoXL_2000>(*this)); break;
    case ExcelVersions::Excel2002: make(XL_2002, std::make_unique<TvoXL_2002>(*this)); break;
    case ExcelVersions::Excel2003: make(XL_2003, std::make_unique<TvoXL_2003>(*this)); break;
    case ExcelVersions::Excel2007: make(XL_2007, std::make_unique<TvoXL_2007>(*this)); break;
    case ExcelVersions::Excel2010: make(XL_2010, std::make_unique<TvoXL_2010>(*this)); break;
    case ExcelVersions::Excel2013: make(XL_2013, std::make_unique<TvoXL_2013>(*this)); break;
    case ExcelVersions::Excel2016: make(XL_2016, std::make_unique<TvoXL_2016>(*this)); break;
    case ExcelVersions::Excel2019: make(XL_2019, std::make_unique<TvoXL_2019>(*this)); break;
    case ExcelVersions::Excel2021: make(XL_2021, std::make_unique<TvoXL_2021>(*this)); break;
    // Version 0 leaves m_adapter null, which is why the forwarders test it before each call.
    default: break;
    }
}

void TvoXL::ResetUsedRange()
{
    ColCount = 0;
    RowCount = 0;
}

// ---------------------------------------------------------------- detection

int TvoXL::DetectVersion()
{
    notFoundReason().clear();
    int version = ExcelVersions::NotInstalled;
    try {
        if (!RegValueExists(HKEY_CLASSES_ROOT, kCurVerKey, QString()))
            return version;
        if (!RegValueExists(HKEY_LOCAL_MACHINE, kAppPathKey, QString()))
            return version;
        const QString excelPath = RegReadString(HKEY_LOCAL_MACHINE, kAppPathKey, QString(), QString());
        if (excelPath.isEmpty())
            return version;
        if (!QFileInfo(excelPath).isFile()) {
            // Something that is no program file (a named pipe, a folder, a
            // loop of links) is named by what the reading of it said.
            const QFileInfo there(excelPath);
            if (there.exists() || there.isSymLink()) {
                if (const Result<ProgramFile::Facts> facts = ProgramFile::read(excelPath); !facts)
                    notFoundReason() = facts.error();
            }
            return version;
        }
        version = ExcelVersions::versionOfCurVer(RegReadString(HKEY_CLASSES_ROOT, kCurVerKey, QString(), QString()));
        // Only the 2016 answer is ambiguous; any other version, including 0 for an unknown CurVer
        // value, is final.
        if (version != ExcelVersions::Excel2016)
            return version;
        // If this call throws, the assignment does not happen and version keeps Excel2016. The
        // user then sees the failure message, but the facade still gets an adapter; a failure in
        // the earlier reads leaves version at 0.
        version = clickToRunVersion(excelPath);
    } catch (const TvoError &error) {
        showDetectionFailure(error.message());
    } catch (const std::exception &error) {
        showDetectionFailure(QString::fromUtf8(error.what()));
    }
    return version;
}

quint16 TvoXL::GetFileMajorVersion(const QString &path)
{
    const auto version = fileVersion(path);
    return version ? version->major : 0;
}

quint16 TvoXL::GetFileBuild(const QString &path)
{
    const auto version = fileVersion(path);
    return version ? version->build : 0;
}

// Answers false when the path is missing, the program file cannot be read or the registry read
// throws a standard exception. No message is shown here, as DetectVersion reads the same path and
// reports its own failures.
bool TvoXL::DetectIs64BitExcel()
{
    try {
        const QString excelPath = RegReadString(HKEY_LOCAL_MACHINE, kAppPathKey, QString(), QString());
        if (!systemIs64Bit() || excelPath.isEmpty())
            return false;
        const Result<ProgramFile::Facts> facts = ProgramFile::read(excelPath);
        return facts && facts->binaryType == ProgramFile::Binary64Bit;
    } catch (const std::exception &) {
        return false;
    }
}

// ---------------------------------------------------------------- facts

QString TvoXL::GetVersionName() const
{
    const ExcelVersionTraits &row = traits();
    if (row.version == ExcelVersions::NotInstalled)
        return uiText(ExcelText::NotInstalledText);
    QString name = QString::fromLatin1(row.displayName);
    if (row.showsBitness)
        name += m_is64Bit ? QStringLiteral(" (64 Bit)") : QStringLiteral(" (32 Bit)");
    return name;
}

QString TvoXL::GetDefaultExtn() const
{
    return m_version >= ExcelVersions::Excel2007 ? QStringLiteral("xlsx") : QStringLiteral("xls");
}

// The extension is compared without regard to case, so "Book.XLS" has 256 columns under Excel 2021
// too. An empty FilePath gives the new limits from Excel 2007 on, and so does a facade without
// Excel. The answer can change whenever FilePath does.
int TvoXL::GetMaxCols() const
{
    if (m_version == ExcelVersions::NotInstalled)
        return ExcelVersions::MaxCols;
    if (IsOldExcel() || FileExtNoDot(FilePath).toUpper() == u"XLS")
        return ExcelVersions::OldMaxCols;
    return ExcelVersions::MaxCols;
}

int TvoXL::GetMaxRows() const
{
    if (m_version == ExcelVersions::NotInstalled)
        return ExcelVersions::MaxRows;
    if (IsOldExcel() || FileExtNoDot(FilePath).toUpper() == u"XLS")
        return ExcelVersions::OldMaxRows;
    return ExcelVersions::MaxRows;
}

bool TvoXL::CheckInstalled() const
{
    if (IsInstalled())
        return false;
    QStringList lines{uiText(ExcelText::ExcelRequiredText), QString(), uiText(ExcelText::ExcelNotFoundText), QString()};
    if (!m_notFoundReason.isEmpty())
        lines << formatText(uiText(ExcelText::DetailsText), m_notFoundReason) << QString();
    lines << uiText(ExcelText::EnsureInstalledText);
    ShowCloseMessage(sdkWarning, QStringLiteral("XL001"), lines, uiText(ExcelText::NotFoundCloseHintText));
    return true;
}

// ---------------------------------------------------------------- column letters and setters

QString TvoXL::ColToLetters(int col) const
{
    if (col < 1 || col > GetMaxCols())
        return {};
    auto letter = [](int code) { return QChar(static_cast<char16_t>(code)); };
    if (col <= 26)
        return QString(letter(col + 64));
    // Two letters cover 27 to 702. Subtracting 1 first makes the last letter run from 0 to 25:
    // column 27 gives 26 / 26 = 1 and remainder 0, "AA", and column 702 gives 26 and 25, "ZZ".
    if (col <= 702)
        return QString(letter((col - 1) / 26 + 64)) + letter((col - 1) % 26 + 65);
    // Three letters start at 703, "AAA". For column 16384 the first letter is 15681 / 676 = 23,
    // "X"; the second is 16357 / 26 = 629, remainder 5 by 26, "F"; the third is 16383 with
    // remainder 3, "D": "XFD".
    return QString(letter(((col - 703) / 676) % 676 + 65)) + letter(((col - 27) / 26) % 26 + 65) + letter((col - 1) % 26 + 65);
}

// The reverse of ColToLetters, with 0 for text that names no column up to maxCol. Lower case is
// accepted; a digit, a space or a "$" is not. The limit of three letters keeps the value at 18278
// ("ZZZ") or below, so the sum cannot overflow.
int TvoXL::LettersToCol(const QString &letters, int maxCol)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int value = 0;
    for (QChar c : letters) {
        char16_t code = c.unicode();
        if (code >= u'a' && code <= u'z')
            code = static_cast<char16_t>(code - u'a' + u'A');
        if (code < u'A' || code > u'Z')
            return 0;
        // A counts 1 and Z counts 26, with no digit for zero. "XFD" goes 24, then 24 * 26 + 6 =
        // 630, then 630 * 26 + 4 = 16384.
        value = value * 26 + (code - 64);
    }
    return value < 0 || value > maxCol ? 0 : value;
}

void TvoXL::setColCount(int value) { ColCount = value; }
void TvoXL::setRowCount(int value) { RowCount = value; }
void TvoXL::setFileLabel(const QString &value) { if (value != FileLabel) FileLabel = value; }
void TvoXL::setFilePath(const QString &value) { if (value != FilePath) FilePath = value; }
void TvoXL::setSheetLabel(const QString &value) { if (value != SheetLabel) SheetLabel = value; }
void TvoXL::setSheetName(const QString &value) { if (value != SheetName) SheetName = value; }

// ---------------------------------------------------------------- clipboard reader

void TvoXL::ReadClipboardValues(const QString &letters, int count)
{
    pollProgress();
    // A negative count is read as one row, and a count beyond the worksheet's rows is cut to them;
    // 0 stays 0 and stores no row.
    if (count < 0)
        count = 1;
    count = std::min(count, GetMaxRows());
    // The workbook server copies in process: the text is complete when Copy returns.
    const QString text = Clipboard::text();
    Clipboard::clear();
    // Emptied before the reading starts and filled only when it is complete, so a failure leaves
    // no values from an earlier column behind.
    Values = Variant();
    try {
        VariantArray rows(count, 1);
        // Rows the clipboard text does not reach stay empty texts, so Values has count rows on
        // success, however short the copy was.
        for (int i = 1; i <= count; ++i)
            rows.set(i, 1, QString());
        int stored = 0;
        qsizetype at = 0;
        // Each row of the copy ends with CR LF; what follows the last one is no row.
        for (qsizetype end; stored < count && (end = text.indexOf(QStringLiteral("\r\n"), at)) >= 0; at = end + 2) {
            // Only CR LF ends a row, so a bare line feed left in it marks a cell of several lines.
            // For the five characters quote, x, line feed, y, quote, the three from the second on
            // are kept and the line feed is removed, which gives "xy" with no space between.
            QString row = trimText(text.mid(at, end - at));
            // A cell of several lines comes quoted: drop the quotes and join the lines.
            if (row.contains(u'\n'))
                row = StrMid(row, 2, static_cast<int>(row.size()) - 2).remove(u'\n');
            rows.set(++stored, 1, row);
        }
        Values = Variant(std::move(rows));
    } catch (const TvoAbort &) {
        UF_Progress().setCancelled(false);
        ErrorList.clear();
        throw;
    } catch (const std::exception &error) {
        UF_Progress().setCancelled(false);
        ErrorList.clear();
        ErrorList << formatText(uiText(ExcelText::CannotExtractFormattedValuesText), SheetLabel, FileLabel)
                  << QString();
        const QString message = QString::fromUtf8(error.what());
        if (!message.isEmpty()) {
            // This one message, compared as a whole and without regard to case, is replaced by the
            // column's letters and advice on filter fields; any other text is shown as details.
            if (message.toUpper() == u"OLE ERROR 800A03EC")
                ErrorList << formatText(uiText(ExcelText::TaskFieldText), letters) << QString()
                          << uiText(ExcelText::CheckFilterFieldsText) << QString();
            else
                ErrorList << formatText(uiText(ExcelText::DetailsText), message) << QString();
        }
        // The explanation is already in ErrorList, so the exception itself carries an empty
        // message.
        throw TvoError(QString());
    }
    userInterface().processEvents();
}

// ---------------------------------------------------------------- checks

void TvoXL::checkColumn(const char *name, const QString &letters) const
{
    const int maxCols = GetMaxCols();
    const int column = LettersToCol(letters, maxCols);
    if (OutOfRange(column, 1, maxCols))
        throwIndexError(QString::fromLatin1(name), 1, maxCols, column);
}

void TvoXL::checkRows(const char *operation, int intFirstRow, int intLastRow) const
{
    const int maxRows = GetMaxRows();
    const QString prefix = QStringLiteral("TvoXL.") + QLatin1String(operation);
    if (OutOfRange(intFirstRow, 1, maxRows))
        throwIndexError(prefix + QStringLiteral(": intFirstRow"), 1, maxRows, intFirstRow);
    // The last row is measured from the first, so rows 10 to 9 fail with a valid range that starts
    // at 10, while 10 to 10 is a range of one row.
    if (OutOfRange(intLastRow, intFirstRow, maxRows))
        throwIndexError(prefix + QStringLiteral(": intLastRow"), intFirstRow, maxRows, intLastRow);
}

// ---------------------------------------------------------------- forwarders

void TvoXL::OpenExcel(bool visible)
{
    if (m_adapter)
        m_adapter->OpenExcel(visible);
}

void TvoXL::OpenWorkbook(const QString &path, const QString &password, const QString &writeResPassword, bool readOnly)
{
    if (m_adapter)
        m_adapter->OpenWorkbook(path, password, writeResPassword, readOnly);
}

bool TvoXL::WorksheetExists(const QString &name) { return m_adapter ? m_adapter->WorksheetExists(name) : false; }

void TvoXL::InitWorksheet()
{
    if (m_adapter)
        m_adapter->InitWorksheet();
}

void TvoXL::AutoFitCols(const QString &strFirstCol, const QString &strLastCol)
{
    // Here and in the other checked operations the arguments are tested before the adapter is, so
    // a bad column or row throws even when no Excel is installed.
    checkColumn("TvoXL.AutoFitCols: strFirstCol", strFirstCol);
    checkColumn("TvoXL.AutoFitCols: strLastCol", strLastCol);
    if (m_adapter)
        m_adapter->AutoFitCols(strFirstCol, strLastCol);
}

std::vector<int> TvoXL::WrapCols(const std::vector<WrappedCol> &cols, int intFirstRow, int intLastRow)
{
    // Every column is checked before the adapter is called, so one bad entry in the list leaves
    // the whole worksheet as it was.
    for (const WrappedCol &col : cols)
        checkColumn("TvoXL.WrapCols: strCol", col.letters);
    checkRows("WrapCols", intFirstRow, intLastRow);
    return m_adapter ? m_adapter->WrapCols(cols, intFirstRow, intLastRow) : std::vector<int>();
}

void TvoXL::FitPrintToPaper(double smallestPoints)
{
    if (m_adapter)
        m_adapter->FitPrintToPaper(smallestPoints);
}

void TvoXL::HideCol(const QString &letters)
{
    checkColumn("TvoXL.HideCol: intCol", letters);
    if (m_adapter)
        m_adapter->HideCol(letters);
}

void TvoXL::UnhideCols()
{
    if (m_adapter)
        m_adapter->UnhideCols();
}

void TvoXL::DeleteRows(int intFirstRow, int intLastRow)
{
    checkRows("DeleteRows", intFirstRow, intLastRow);
    if (m_adapter)
        m_adapter->DeleteRows(intFirstRow, intLastRow);
}

void TvoXL::InsertRows(int intFirstRow, int intLastRow)
{
    checkRows("InsertRows", intFirstRow, intLastRow);
    if (m_adapter)
        m_adapter->InsertRows(intFirstRow, intLastRow);
}

void TvoXL::SelectCell(const QString &cell)
{
    if (m_adapter)
        m_adapter->SelectCell(cell);
}

void TvoXL::ExtractRawValues(const QString &letters, int intFirstRow, int intLastRow)
{
    // Only the rows are checked here and in the other two operations on value arrays; the letters
    // reach the adapter as given.
    checkRows("ExtractRawValues", intFirstRow, intLastRow);
    if (m_adapter)
        m_adapter->ExtractRawValues(letters, intFirstRow, intLastRow);
}

void TvoXL::ExtractFmtValues(const QString &letters, int intFirstRow, int intLastRow)
{
    checkRows("ExtractFmtValues", intFirstRow, intLastRow);
    if (m_adapter)
        m_adapter->ExtractFmtValues(letters, intFirstRow, intLastRow);
}

void TvoXL::ExtractWSNames(int slot)
{
    if (m_adapter)
        m_adapter->ExtractWSNames(slot);
}

void TvoXL::ExtractFldList(int intHeaderRow)
{
    const int maxRows = GetMaxRows();
    // The last row is refused so that at least one row remains below the header: with 65536 rows
    // the highest header row is 65535.
    if (OutOfRange(intHeaderRow, 1, maxRows - 1))
        throwIndexError(QStringLiteral("TvoXL.ExtractFldList: intHeaderRow"), 1, maxRows - 1, intHeaderRow);
    if (m_adapter)
        m_adapter->ExtractFldList(intHeaderRow);
}

void TvoXL::InsertValues(const QString &letters, int intFirstRow, int intLastRow, TextForm form)
{
    checkRows("InsertValues", intFirstRow, intLastRow);
    if (m_adapter)
        m_adapter->InsertValues(letters, intFirstRow, intLastRow, form);
}

void TvoXL::InsertText(const QString &cell, const QString &text)
{
    if (m_adapter)
        m_adapter->InsertText(cell, text);
}

void TvoXL::InsertNumber(const QString &cell, double number)
{
    if (m_adapter)
        m_adapter->InsertNumber(cell, number);
}

void TvoXL::SetCellFontColour(const QString &cell, qint32 colour)
{
    if (m_adapter)
        m_adapter->SetCellFontColour(cell, colour);
}

void TvoXL::SetCellBackColour(const QString &cell, qint32 colour)
{
    if (m_adapter)
        m_adapter->SetCellBackColour(cell, colour);
}

void TvoXL::SetRangeFontColour(const QString &firstCell, const QString &lastCell, qint32 colour)
{
    if (m_adapter)
        m_adapter->SetRangeFontColour(firstCell, lastCell, colour);
}

void TvoXL::SetRangeBackColour(const QString &firstCell, const QString &lastCell, qint32 colour)
{
    if (m_adapter)
        m_adapter->SetRangeBackColour(firstCell, lastCell, colour);
}

void TvoXL::SaveWorkbookAs(const QString &label, const QString &path)
{
    if (m_adapter)
        m_adapter->SaveWorkbookAs(label, path);
}

void TvoXL::CloseWorkbook(bool saveChanges)
{
    if (m_adapter)
        m_adapter->CloseWorkbook(saveChanges);
}

void TvoXL::CloseExcel()
{
    if (m_adapter)
        m_adapter->CloseExcel();
}

// ---------------------------------------------------------------- value lists

void TvoXL::ExtractValList(const QString &letters, int slot, int intFirstRow, int intLastRow)
{
    pollProgress();
    // Checked outside the try block, so a bad range throws without touching the lines in
    // ErrorList.
    checkRows("ExtractValList", intFirstRow, intLastRow);
    try {
        ExtractFmtValues(letters, intFirstRow, intLastRow);
        // Both ends are included: rows 2 to 11 make 10 values, numbered 1 to 10 in the list
        // whatever the first row is.
        const int count = intLastRow - intFirstRow + 1;
        ProgressWindow &progress = UF_Progress();
        progress.StartStepBar(count);
        progress.AddProgressStep(formatText(uiText(ExcelText::ExtractingFieldValuesText), 0, count));
        BrowseCaches &caches = browseCaches();
        caches.setVL_TaskFldValCount(slot, count);
        for (int i = 1; i <= count; ++i) {
            // If the read left no array in Values, the slot still gets its count of entries, each
            // an empty text.
            caches.setVL_TaskFldValue(slot, i, Values.isArray() ? Values.array().at(i, 1).toText() : QString());
            progress.UpdateLastStep(formatText(uiText(ExcelText::ExtractingFieldValuesText), i, count));
        }
        progress.ShowStepBar(false);
        userInterface().processEvents();
    } catch (const TvoAbort &) {
        UF_Progress().setCancelled(false);
        ErrorList.clear();
        throw;
    } catch (const std::exception &error) {
        UF_Progress().setCancelled(false);
        ErrorList.clear();
        // These four lines, each followed by an empty one, take the place of any that a failed
        // step had left. The exception is rethrown as it is, so its own message still reaches the
        // caller.
        for (const QString &line : {formatText(uiText(ExcelText::CannotExtractFieldValuesText), SheetLabel, FileLabel),
                                    formatText(uiText(ExcelText::TaskFieldText), letters),
                                    formatText(QStringLiteral("%s: %s"), SheetLabel, SheetName),
                                    formatText(QStringLiteral("%s: %s"), FileLabel, FilePath)})
            ErrorList << line << QString();
        throw;
    }
}

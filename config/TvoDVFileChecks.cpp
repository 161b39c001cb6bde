// The checks of paths, files, worksheets and the plain values of a definition.
#include "config/ConfigTexts.h"
#include "config/TvoDV.h"

#include "config/TvoDVFacts.h"
#include "config/TvoDVTexts.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"
#include "core/Utilities.h"
#include "base/FilePaths.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// Characters refused in a path, a file name, a folder and a worksheet name.
// The slash separates folders on Linux and is never refused in a path.
const QString PathChars = QStringLiteral("\"*<>?|");
const QString FilenameChars = QStringLiteral("\"*<>?|:\\");
const QString FolderChars = QStringLiteral("\"*<>?|:");
const QString WorksheetChars = QStringLiteral("*/:?[\\]");

bool isLinuxPath(const QString &path)
{
    return path.startsWith(u'/');
}

// The part of a path that names where it starts: "/" for a Linux path; for
// a path written on Windows its drive letter and colon, or the two
// backslashes, the server and the share; empty when the path is relative.
QString driveOf(const QString &path)
{
    if (isLinuxPath(path))
        return QStringLiteral("/");
    if (path.size() >= 2 && path.at(1) == u':')
        return path.left(2);
    if (path.startsWith(QLatin1String("\\\\"))) {
        const qsizetype serverEnd = path.indexOf(u'\\', 2);
        if (serverEnd < 0)
            return path;
        const qsizetype shareEnd = path.indexOf(u'\\', serverEnd + 1);
        return shareEnd < 0 ? path : path.left(shareEnd);
    }
    return {};
}

// A path written on Windows with its backslashes as slashes, so that the
// file name and extension helpers see its folders.
QString withSlashes(const QString &path)
{
    return isLinuxPath(path) ? path : QString(path).replace(u'\\', u'/');
}

QString nameNoExt(const QString &path)
{
    return FileNameNoExt(withSlashes(path));
}

QString extNoDot(const QString &path, bool keepDot = false)
{
    return FileExtNoDot(withSlashes(path), keepDot);
}

bool sameText(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

int excelVersion()
{
    const TvoDVExcelFacts *facts = dvExcelFacts();
    return facts ? facts->GetVersion() : 0;
}

} // namespace

bool TvoDV::fileIsMissing(const QString &label, const QString &path)
{
    // A path that is not a Linux path (one written on Windows) names no file here.
    return !isLinuxPath(path) || !CheckFileExists(label, path, true);
}

bool TvoDV::CheckDataFileFound(const QString &label, const QString &path, bool flag)
{
    Q_UNUSED(flag);
    clearLastTexts();
    if (isLinuxPath(path)) {
        // One message that says what the path names: a folder named as a
        // data file is no missing file, nor is a loop of links.
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            if (S_ISREG(info.st_mode))
                return false;
            LastMessageID = QStringLiteral("UDV001");
            LastMessage = messageLines({formatText(QStringLiteral("The following %s is %s, not a file."), label,
                                                   nonRegularFileKind(path)),
                                        path, formatText(uiText(ConfigText::CannotBeOpenedText), productName())});
            return true;
        }
        if (const int error = errno; error != ENOENT && error != ENOTDIR) {
            LastMessageID = QStringLiteral("UDV001");
            LastMessage = messageLines({uiText(ConfigText::CannotOpenFollowingText), path,
                                        formatText(uiText(CoreText::DetailsText),
                                                   QString::fromLocal8Bit(std::strerror(error)))});
            return true;
        }
    }
    LastMessage =
        messageLines({uiText(ConfigText::DataFileNotFoundText), path, uiText(ConfigText::DataFileNotFoundReasonText)});
    LastMessageID = QStringLiteral("UDV001");
    return true;
}

bool TvoDV::CheckDataFileExtn(const QString &label, const QString &path)
{
    clearLastTexts();
    const QString ext = extNoDot(path).toUpper();
    static const QRegularExpression valid(
        QStringLiteral("^(ZAVE|ZAV|ZAVC|ZAVP|~ZAVE|~ZAVP|~ZAVC|~ZAV|~ZAVE[1-9]|~ZAVP[1-9]|~ZAVC[1-9])$"));
    if (!ext.isEmpty() && valid.match(ext).hasMatch())
        return false;
    const QString tail1 = formatText(uiText(ConfigText::CannotBeOpenedText), productName());
    const QString tail2 = formatText(uiText(ConfigText::SelectValidFileText), productName(), label);
    if (ext.isEmpty()) {
        LastMessage = messageLines({formatText(uiText(ConfigText::ExtensionUndefinedText), label), path, tail1, tail2});
        LastMessageID = QStringLiteral("UDV002");
    } else {
        LastMessage =
            messageLines({formatText(uiText(ConfigText::NotValidFileText), productName(), label), path, tail1, tail2});
        LastMessageID = QStringLiteral("UDV003");
    }
    return true;
}

bool TvoDV::CheckFileFound(const QString &label, const QString &path)
{
    clearLastTexts();
    // A named pipe, a socket, a device or a folder is there but is no
    // workbook or schedule: reading one would wait for ever or read nonsense.
    if (const QString kind = isLinuxPath(path) ? nonRegularFileKind(path) : QString(); !kind.isEmpty())
        return reportNoFile(label, path, kind, QStringLiteral("UDV004"));
    if (!fileIsMissing(label, path))
        return false;
    LastMessage = messageLines({formatText(uiText(ConfigText::FollowingCannotBeFoundText), label), path,
                                formatText(uiText(TextPleaseEnter), label)});
    LastCfgErrDetails = formatText(uiText(ConfigText::CannotBeFoundText), label);
    LastCfgErrFldVal = path;
    LastMessageID = QStringLiteral("UDV004");
    return true;
}

bool TvoDV::CheckDPFE(const QString &label, const QString &path)
{
    clearLastTexts();
    m_illegalChars.clear();
    if (path.isEmpty())
        return reportUndefined(TextUndefinedField, label, QStringLiteral("UDV005"));
    collectIllegalChars(path, PathChars);
    if (!m_illegalChars.isEmpty())
        return reportIllegal(TextIllegalChars, label, path, QStringLiteral("UDV006"));
    if (CheckDrive(label, path))
        return true;
    return CheckFilename(label, path);
}

bool TvoDV::CheckDrive(const QString &label, const QString &path)
{
    clearLastTexts();
    m_illegalChars.clear();
    const QString drive = trimText(driveOf(path));
    if (drive.isEmpty())
        return reportUndefined(ConfigText::DriveUndefinedText, label, QStringLiteral("UDV007"));
    collectIllegalChars(drive, PathChars);
    if (!m_illegalChars.isEmpty())
        return reportIllegal(ConfigText::DriveIllegalCharsText, label, path, QStringLiteral("UDV008"));
    if (drive == QLatin1String("/"))
        return false;
    bool valid = false;
    QString id;
    if (drive.size() == 2) {
        const char16_t letter = drive.at(0).toUpper().unicode();
        valid = letter >= u'A' && letter <= u'Z' && drive.at(1) == u':';
        id = QStringLiteral("UDV009");
    } else {
        valid = drive.size() >= 5 && drive.startsWith(QLatin1String("\\\\")) && drive.indexOf(u'\\', 3) >= 3;
        id = QStringLiteral("UDV010");
    }
    if (valid)
        return false;
    return reportInvalid(formatText(uiText(ConfigText::DriveInvalidText), label), label, path, id);
}

bool TvoDV::CheckFilename(const QString &label, const QString &path)
{
    clearLastTexts();
    m_illegalChars.clear();
    const QString name = nameNoExt(path);
    if (name.isEmpty())
        return reportUndefined(ConfigText::FilenameUndefinedText, label, QStringLiteral("UDV011"));
    collectIllegalChars(name, FilenameChars);
    if (!m_illegalChars.isEmpty())
        return reportIllegal(ConfigText::FilenameIllegalCharsText, label, path, QStringLiteral("UDV012"));
    const QString upper = name.toUpper();
    if (!isReservedFileName(upper))
        return false;
    return reportInvalid(formatText(uiText(ConfigText::ReservedFilenameText), label, upper), label, path,
                         QStringLiteral("UDV013"));
}

namespace {

// The extension of a workbook or schedule path, with the extension that
// replaces a wrong one.
struct ExtensionRule {
    QStringList valid; // upper case, without the dot
    QString defaultExtension; // with its dot
};

} // namespace

static bool checkExtension(TvoDV &dv, const QString &label, const QString &path, const ExtensionRule &rule)
{
    if (path.isEmpty() || nameNoExt(path).isEmpty())
        return false; // other checks report a missing path or name
    const QString ext = extNoDot(path).toUpper();
    if (ext.isEmpty()) {
        dv.LastDFVErrDetails =
            formatText(uiText(ConfigText::ExtensionUndefinedChangedText), label, rule.defaultExtension);
        dv.LastCfgErrDetails = dv.LastDFVErrDetails;
        dv.LastStatus = formatText(uiText(ConfigText::ExtensionUndefinedText), label);
        dv.LastMessage = messageLines({dv.LastStatus, formatText(uiText(TextChangedTo), rule.defaultExtension)});
        dv.LastCfgErrFldVal = uiText(TextUndefined);
        dv.LastMessageID = QStringLiteral("UDV014");
        return true;
    }
    if (rule.valid.contains(ext))
        return false;
    dv.LastDFVErrDetails = formatText(uiText(ConfigText::ExtensionInvalidChangedText), label, rule.defaultExtension);
    dv.LastCfgErrDetails = dv.LastDFVErrDetails;
    dv.LastStatus = formatText(uiText(ConfigText::ExtensionInvalidText), label);
    dv.LastMessage = messageLines({dv.LastStatus, formatText(uiText(TextChangedTo), rule.defaultExtension)});
    dv.LastCfgErrFldVal = ext;
    dv.LastMessageID = QStringLiteral("UDV015");
    return true;
}

bool TvoDV::CheckExtnXL(const QString &label, const QString &path)
{
    clearLastTexts();
    return checkExtension(*this, label, path, {{QStringLiteral("XLS"), QStringLiteral("XLSX")}, UP ? UP->getXLFileExtn() : QStringLiteral(".xlsx")});
}

bool TvoDV::CheckExtnMP(const QString &label, const QString &path)
{
    clearLastTexts();
    // Schedules are read as Microsoft Project XML; a stored ".mpp" path is
    // kept and gets its own clear error when opened.
    return checkExtension(*this, label, path, {{QStringLiteral("XML"), QStringLiteral("MPP")}, QStringLiteral(".xml")});
}

bool TvoDV::CheckXLFile(const QString &label, const QString &path)
{
    clearLastTexts();
    const QString ext = extNoDot(path);
    if (sameText(ext, "xls") || sameText(ext, "xlsx"))
        return false;
    LastMessage = messageLines(
        {formatText(uiText(ConfigText::NotExcelFileText), label), path,
         formatText(uiText(ConfigText::ExcelExtensionsText), QStringLiteral(".xls"), QStringLiteral(".xlsx"))});
    LastMessageID = QStringLiteral("UDV016");
    return true;
}

bool TvoDV::CheckMPFile(const QString &label, const QString &path)
{
    clearLastTexts();
    const QString ext = extNoDot(path);
    if (sameText(ext, ProjectSourceExtension) || sameText(ext, "mpp"))
        return false;
    LastMessage = messageLines({formatText(uiText(ConfigText::NotProjectFileText), label), path,
                                formatText(uiText(ConfigText::ProjectExtensionsText), QStringLiteral(".xml, .mpp"))});
    LastMessageID = QStringLiteral("UDV016");
    return true;
}

bool TvoDV::CheckWS(const QString &label, const QString &name)
{
    clearLastTexts();
    m_illegalChars.clear();
    if (name.isEmpty())
        return reportUndefined(TextUndefinedField, label, QStringLiteral("UDV017"));
    collectIllegalChars(name, WorksheetChars);
    if (!m_illegalChars.isEmpty())
        return reportIllegal(TextIllegalChars, label, name, QStringLiteral("UDV018"));
    return false;
}

bool TvoDV::CheckTHR(const QString &, const QString &path, const QString &label, int row)
{
    clearLastTexts();
    const int version = excelVersion();
    const int maxRows = ExcelSheetLimits::MaxRows(path, version);
    if (row > 0 && row < maxRows)
        return false;
    const QString ext = extNoDot(path);
    const bool isNew = maxRows == ExcelSheetLimits::NewRows;
    if (sameText(ext, "xlsx"))
        LastMessageID = isNew ? QStringLiteral("UDV019") : QStringLiteral("UDV020");
    else if (sameText(ext, "xls"))
        LastMessageID = QStringLiteral("UDV021");
    else if (isNew)
        LastMessageID = version == 0 ? QStringLiteral("UDV022") : QStringLiteral("UDV023");
    else
        LastMessageID = QStringLiteral("UDV024");
    const int last = maxRows - 1;
    LastDFVErrDetails = formatText(uiText(ConfigText::InvalidResetToDefaultText), label, 1, last, 1);
    LastCfgErrDetails = LastDFVErrDetails;
    LastStatus = statusLines(formatText(uiText(TextInvalid), label), formatText(uiText(TextValidRangeNumbers), 1, last));
    LastMessage = messageLines({formatText(uiText(TextInvalid), label), formatText(uiText(TextValidRangeNumbers), 1, last),
                                formatText(uiText(TextPleaseEnter), label)});
    LastCfgErrFldVal = QString::number(row);
    return true;
}

bool TvoDV::CheckExtnMatch(const QString &label1, const QString &path1, const QString &label2, const QString &path2)
{
    clearLastTexts();
    if (path1.isEmpty() || nameNoExt(path1).isEmpty() || nameNoExt(path2).isEmpty())
        return false;
    // When the second path's own extension is wrong, its check's texts stand
    // and there is nothing to match against.
    if (CheckExtnXL(label2, path2))
        return false;
    if (extNoDot(path1).compare(extNoDot(path2), Qt::CaseInsensitive) == 0)
        return false;
    const QString ext2 = extNoDot(path2, true);
    LastDFVErrDetails = formatText(uiText(ConfigText::ExtensionMismatchChangedText), label2, label1, ext2);
    LastStatus = formatText(uiText(ConfigText::ExtensionMismatchText), label1, label2);
    LastMessage = messageLines({formatText(uiText(ConfigText::ExtensionMismatchText), label2, label1),
                                formatText(uiText(TextChangedTo), ext2)});
    LastMessageID = QStringLiteral("UDV034");
    return true;
}

namespace {
void setSameAs(TvoDV &dv, const QString &label1, const QString &value1, const QString &label2)
{
    const QString text = formatText(uiText(TextSameAs), label1, label2);
    dv.LastStatus = text;
    dv.LastCfgErrDetails = text;
    dv.LastMessage = messageLines({text, formatText(uiText(ConfigText::SelectDifferentText), label1)});
    dv.LastCfgErrFldVal = value1;
    dv.LastMessageID = QStringLiteral("UDV035");
}
} // namespace

bool TvoDV::CheckNotSameFile(const QString &label1, const QString &value1, const QString &label2, const QString &value2)
{
    clearLastTexts();
    if (value1.toUpper() != value2.toUpper())
        return false;
    setSameAs(*this, label1, value1, label2);
    return true;
}

bool TvoDV::CheckNotSamePath(const QString &label1, const QString &path1, const QString &label2, const QString &path2)
{
    clearLastTexts();
    if (!isSameFile(path1, path2))
        return false;
    setSameAs(*this, label1, path1, label2);
    return true;
}

bool TvoDV::CheckDataSourceType(int, const QString &label, int type, const QString &resetText)
{
    clearLastTexts();
    if (type == 0 || type == 1)
        return false;
    LastDFVErrDetails = formatText(uiText(TextResetTo), label, resetText);
    LastCfgErrDetails = LastDFVErrDetails;
    LastCfgErrFldVal = uiText(TextNA);
    return true;
}

bool TvoDV::CheckTooLong(const QString &label, const QString &text, int max)
{
    clearLastTexts();
    if (text.size() <= max)
        return false;
    LastDFVErrDetails = formatText(uiText(ConfigText::TooLongTruncatedText), label, static_cast<int>(text.size()), max);
    LastCfgErrDetails = LastDFVErrDetails;
    LastCfgErrFldVal = text;
    return true;
}

bool TvoDV::CheckPath(const QString &label, const QString &path)
{
    clearLastTexts();
    m_illegalChars.clear();
    if (path.isEmpty()) {
        LastStatus = formatText(uiText(TextUndefinedField), label);
        return true;
    }
    if (CheckDrive(label, path))
        return true;
    const QString rest = path.mid(driveOf(path).size());
    QString folder = rest;
    folder.remove(u'/');
    folder.remove(u'\\');
    if (trimText(folder).isEmpty()) {
        LastStatus = formatText(uiText(ConfigText::PathUndefinedText), label);
        return true;
    }
    collectIllegalChars(rest, FolderChars);
    if (m_illegalChars.isEmpty())
        return false;
    LastStatus = formatText(uiText(TextIllegalChars), label, statusList());
    return true;
}

bool TvoDV::CheckPathChars(const QString &path)
{
    const QString folder = PathWithoutDrive(withSlashes(path)).mid(driveOf(path).size());
    collectIllegalChars(folder, FolderChars);
    return !m_illegalChars.isEmpty();
}

bool TvoDV::reportNoFile(const QString &label, const QString &path, const QString &kind, const QString &id)
{
    const QString what = formatText(QStringLiteral("The %s is %s, not a file."), label, kind);
    LastStatus = what;
    LastCfgErrDetails = what;
    LastCfgErrFldVal = path;
    LastMessage = messageLines({formatText(QStringLiteral("The following %s is %s, not a file."), label, kind), path,
                                formatText(uiText(TextPleaseEnter), label)});
    LastMessageID = id;
    return true;
}

bool TvoDV::CheckNoFileAtPath(const QString &label, const QString &path)
{
    clearLastTexts();
    if (!isLinuxPath(path))
        return false;
    const QString kind = nonRegularFileKind(path);
    return !kind.isEmpty() && reportNoFile(label, path, kind, QStringLiteral("UDV042"));
}

bool TvoDV::CheckWriteTarget(const QString &label, const QString &folderLabel, const QString &path)
{
    if (CheckNoFileAtPath(label, path))
        return true;
    if (!isLinuxPath(path))
        return false;
    if (const Status target = checkPathForWriting(path); !target) {
        LastStatus = formatText(QStringLiteral("The %s cannot be written: %s"), label, target.error());
        LastCfgErrDetails = LastStatus;
        LastCfgErrFldVal = path;
        LastMessage = messageLines({formatText(QStringLiteral("The following %s cannot be written."), label), path,
                                    formatText(uiText(CoreText::DetailsText), target.error())});
        LastMessageID = QStringLiteral("UDV042");
        return true;
    }
    const QString folder = path.left(path.lastIndexOf(u'/') + 1);
    const NonFolderPart blocker = nonFolderInFolderPath(folder);
    if (blocker.isEmpty())
        return false;
    const bool folderItself = blocker.path == QDir::cleanPath(folder);
    const QString isNoFolder = formatText(QStringLiteral("%s is %s, not a folder."), blocker.path, blocker.kind);
    LastStatus = folderItself
        ? formatText(QStringLiteral("The %s is %s, not a folder."), folderLabel, blocker.kind)
        : formatText(QStringLiteral("The %s cannot be created: %s"), folderLabel, isNoFolder);
    LastCfgErrDetails = LastStatus;
    LastCfgErrFldVal = path;
    LastMessage = folderItself
        ? messageLines({formatText(QStringLiteral("The following %s is %s, not a folder."), folderLabel, blocker.kind),
                        folder, formatText(uiText(TextPleaseEnter), label)})
        : messageLines({formatText(QStringLiteral("The following %s cannot be created."), folderLabel), folder, isNoFolder,
                        formatText(uiText(TextPleaseEnter), label)});
    LastMessageID = QStringLiteral("UDV042");
    return true;
}

bool TvoDV::CheckDescription(const QString &description)
{
    clearLastTexts();
    if (!description.isEmpty())
        return false;
    LastStatus = uiText(ConfigText::DescriptionUndefinedText);
    return true;
}

bool TvoDV::CheckDescriptionUnique(int, const QString &label1, const QString &description1,
                                   const QString &label2, const QString &description2)
{
    clearLastTexts();
    if (description1.toUpper() != description2.toUpper())
        return false;
    LastDFVErrDetails = formatText(uiText(ConfigText::SameAsRenamedText), label1, label2);
    LastStatus = uiText(ConfigText::DuplicateDescriptionText);
    return true;
}

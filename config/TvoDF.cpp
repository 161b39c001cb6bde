#include "config/TvoDF.h"

#include "config/DataFileBackups.h"
#include "config/DataFileWriter.h"
#include "config/DefinitionHost.h"
#include "config/DefinitionRepairs.h"
#include "config/INI_Utils.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/FileDialogs.h"
#include "core/StdDlg.h"
#include "core/StringUtils.h"
#include "core/TvoAD.h"
#include "core/TvoMRUs.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/Utilities.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/FilePaths.h"
#include "base/FileSave.h"
#include "base/LocaleDate.h"
#include "base/TextFormat.h"
#include "config/ConfigTexts.h"
#include "core/CoreTexts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<TvoDF> DF;

namespace {

const QString kExtension = QStringLiteral("zave");
const QString kUntitled = QStringLiteral("Untitled.zave");
const QString kProduct = QStringLiteral("Telvane ZAV Orvex");
const QString kFirstHeader = QStringLiteral("Telvane ZAV\\DAT");
// Progress steps of a definition besides its filter rows: four parts and the map rows.
constexpr int kPartSteps = 4;

// The three editions whose header names the product; the first edition's
// header is handled on its own.
struct EditionInfo {
    DataFileEdition edition;
    QString product;
    QString identity;
    QString supportedVersion;
    QString identityId, versionId, editionId, tooManyId;
};

const EditionInfo &editionInfo(DataFileEdition edition)
{
    static const EditionInfo editions[] = {
        {DataFileEdition::Current, kProduct, QStringLiteral("Telvane ZAV Orvex: Plotwright"), QStringLiteral("8.x.x.x"),
         QStringLiteral("UDF004"), QStringLiteral("UDF005"), QStringLiteral("UDF006"), QStringLiteral("UDF007")},
        {DataFileEdition::Kelo, QStringLiteral("Telvane ZAV Kelo"), QStringLiteral("Telvane ZAV Kelo: Plotwright"),
         QStringLiteral("7.x.x.x"), QStringLiteral("UDF008"), QStringLiteral("UDF009"), QStringLiteral("UDF010"),
         QStringLiteral("UDF011")},
        {DataFileEdition::Vastel, QStringLiteral("Telvane ZAV Vastel"), QStringLiteral("Telvane ZAV Vastel: Plotwright"),
         QStringLiteral("5.x.x.x"), QStringLiteral("UDF008"), QStringLiteral("UDF009"), QStringLiteral("UDF010"),
         QStringLiteral("UDF011")},
        {DataFileEdition::First, QStringLiteral("Telvane ZAV"), QStringLiteral("Telvane ZAV"), QStringLiteral("2.x.x.x"),
         QStringLiteral("UDF012"), QStringLiteral("UDF013"), QStringLiteral("UDF014"), QStringLiteral("UDF015")},
    };
    return editions[static_cast<int>(edition)];
}

// Message lines with an empty line between each two.
QStringList spaced(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        if (!result.isEmpty())
            result << QString();
        result << line;
    }
    return result;
}

QStringList spaced(std::initializer_list<QString> lines) { return spaced(QStringList(lines)); }

// The system's reason when the user may not read the file at path, else
// empty (a missing file and the like are told by the open itself).
QString unreadableReason(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    const int error = errno;
    return error == EACCES || error == EPERM ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

// The backup that holds a data file cut short as it was before a save:
// beside the name opened, else beside the name that save wrote through;
// empty where none is kept.
QString cutShortBackup(const QString &path, const CutShortSave &cutShort)
{
    for (const QString &name : {path, cutShort.savedAs}) {
        const QString backup = name.isEmpty() ? QString() : TvoDF::backupPath(name, 0);
        if (!backup.isEmpty() && QFileInfo(backup).isFile())
            return backup;
    }
    return {};
}

// What the user can do with a data file cut short whose complete copy
// cannot be put in place: go on from its backup where one is beside it,
// else from the complete copy where it is still there.
QStringList cutShortWayOn(const QString &path, const CutShortSave &cutShort)
{
    if (const QString backup = cutShortBackup(path, cutShort); !backup.isEmpty())
        return {QStringLiteral("Its backup holds the Data File as it was before a save:"), backup,
                QStringLiteral("To go on from there, open the backup and save it under the Data File's name with Save As.")};
    if (QFileInfo(cutShort.copy).isFile())
        return {QStringLiteral("No backup of it is kept. To go on, open the complete file that save wrote, check it, and save it "
                               "under the Data File's name with Save As.")};
    return {QStringLiteral("No backup of it is kept, and the complete file is gone. To go on, rename the Data File and make it "
                           "anew.")};
}

// A free name beside the complete file of a save cut short under which a
// save over the data file keeps it: the data file's name with ".complete"
// before its extension ("-2", "-3", ... where taken), a name the program
// opens as a data file.
QString keptCompleteName(const BesideFolder &folder, const QString &dataFileName)
{
    const qsizetype dot = dataFileName.lastIndexOf(u'.');
    // Room for ".complete-999.zave" after the stem.
    const QString stem = fittedName(dot > 0 ? dataFileName.left(dot) : dataFileName, 18);
    for (int n = 1; n < 1000; ++n) {
        const QString name = stem + QStringLiteral(".complete") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + u'.' + kExtension;
        if (!folder.holds(name))
            return name;
    }
    return {};
}

// The "Details" block of a failure message.
QStringList details(const QString &message)
{
    if (message.isEmpty())
        return {};
    return {QString(), formatText(uiText(CoreText::DetailsText), message), QString()};
}

int ask(const QString &id, const QStringList &lines, const StdDlgButton &yes, const StdDlgButton &no)
{
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = lines;
    dialog.SetupStdDlg_MR(sdkQuestion, id, yes.hint, yes.caption, yes.modalResult, yes.glyph, no.hint, no.caption,
                          no.modalResult, no.glyph);
    return dialog.ShowModal();
}

int ask(const QString &id, const QStringList &lines, const StdDlgButton &yes, const StdDlgButton &no,
        const StdDlgButton &cancel)
{
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = lines;
    dialog.SetupStdDlg_LMR(sdkQuestion, id, yes.hint, yes.caption, yes.modalResult, yes.glyph, no.hint, no.caption,
                           no.modalResult, no.glyph, cancel.hint, cancel.caption, cancel.modalResult, cancel.glyph);
    return dialog.ShowModal();
}

bool askYesNo(const QString &id, const QStringList &lines, int yesHint, int noHint)
{
    return ask(id, lines, StdDlgPreset::Yes(uiText(yesHint)), StdDlgPreset::No(uiText(noHint))) == ModalResult::Yes;
}

void warn(const QString &id, const QStringList &lines, int closeHint)
{
    ShowCloseMessage(sdkWarning, id, lines, uiText(closeHint));
}

QString programVersion() { return TvoAD::ReadFileVersion(); }

// The span of years of the legal notice: from the first release to this year.
QString legalYears()
{
    constexpr int firstYear = 2024;
    const int year = std::max(firstYear, Clock::today().year());
    return year == firstYear ? QString::number(year) : QString::number(firstYear) + u'-' + QString::number(year);
}

// The number of progress steps of a save: per definition its map rows, its
// filter rows and four parts.
int saveSteps(const TvoSDs &list)
{
    int steps = 0;
    for (int i = 1; i <= list.Count(); ++i)
        steps += TvoDSM::RowCount + list.getItems(i)->DSF->Count() + kPartSteps;
    return steps;
}

// The number of progress steps of a load when the file does not tell it:
// per definition 13 and its filter rows, counted up to the first gap.
int loadSteps(DataFileEdition edition, int definitionCount)
{
    int steps = 13 * definitionCount;
    for (int i = 1; i <= definitionCount; ++i) {
        int rows = 0;
        while (rows < TvoDSF::MaxRows && IniSectionExists(DataFileSections::filterRow(edition, i, rows + 1)))
            ++rows;
        steps += rows;
    }
    return steps;
}

void clearOperationLog()
{
    if (AD)
        AD->ErrorList.clear();
}

TvoSDs &definitions()
{
    if (!SDs)
        SDs = std::make_unique<TvoSDs>();
    return *SDs;
}

// A dialog filter in the toolkit's form from a display name and a mask as
// Windows writes them ("Data Files (*.zave; *.~zave*)", "*.zave;*.~zave*"):
// the display name as the catalogue words it, then the patterns separated by
// blanks, as the toolkit splits them ("Data Files (*.zave; *.~zave*) (*.zave
// *.ZAVE *.~zave* *.~ZAVE*)"); the dialog shows the display name only.
// Linux names are case-sensitive, so an extension is offered in both cases,
// and "*.*" becomes "*" so that no file is hidden.
QString dialogFilter(const QString &displayName, const QString &mask)
{
    QStringList patterns;
    for (QString pattern : mask.split(u';', Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern == QStringLiteral("*.*"))
            pattern = QStringLiteral("*");
        for (const QString &form : {pattern, pattern.toLower(), pattern.toUpper()})
            if (!patterns.contains(form))
                patterns << form;
    }
    return displayName.trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QStringList openFilters()
{
    struct Row {
        int nameText;
        QString product, extension, backup;
    };
    const Row rows[] = {
        {2310, QStringLiteral("Telvane ZAV Kelo"), QStringLiteral("ZAVP"), QStringLiteral("~ZAVP*")},
        {2309, QStringLiteral("Telvane ZAV Vastel"), QStringLiteral("zavc"), QStringLiteral("~zavc*")},
        {2308, QStringLiteral("Telvane ZAV"), QStringLiteral("zav"), QStringLiteral("~zav")},
    };
    const QString backups = QStringLiteral("~zave*");
    QStringList filters{dialogFilter(formatText(uiText(ConfigText::DataFilesFilterText), kExtension, backups),
                                     formatText(uiText(ConfigText::DataFilesPatternText), kExtension, backups))};
    for (const Row &row : rows)
        filters << dialogFilter(formatText(uiText(row.nameText), row.product, row.extension, row.backup),
                                formatText(uiText(ConfigText::DataFilesPatternText), row.extension, row.backup));
    filters << dialogFilter(uiText(ConfigText::AllFilesFilterText), uiText(ConfigText::AllFilesPatternText));
    return filters;
}

// The folder part of a path without its trailing separator, when that folder exists.
QString existingFolder(const QString &path)
{
    const QString folder = trimText(PathWithoutDrive(trimText(path)));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return QDir::cleanPath(folder);
}

QString fileNameOf(const QString &path) { return QFileInfo(path).fileName(); }

// A header naming another product: the user may go on all the same.
bool acceptIdentity(const EditionInfo &info, const QString &path, const QString &found)
{
    return found.compare(info.identity, Qt::CaseInsensitive) == 0
        || askYesNo(info.identityId,
                    spaced({formatText(uiText(ConfigText::OtherProductText), info.product), path,
                            formatText(uiText(ConfigText::ExpectedProductText), info.identity),
                            formatText(uiText(ConfigText::FoundProductText), found),
                            uiText(ConfigText::OtherProductOpenQuestionText)}),
                    ConfigText::OtherProductOpenHintText, ConfigText::OtherProductDoNotOpenHintText);
}

// A file of another major release is refused.
bool acceptVersionFamily(const EditionInfo &info, const QString &path, const QString &fileVersion)
{
    if (fileVersion.toUpper().left(1) == info.supportedVersion.left(1))
        return true;
    warn(info.versionId,
         spaced({formatText(uiText(ConfigText::InvalidVersionText), info.product), path,
                 formatText(uiText(ConfigText::SupportedVersionsText), info.product, info.supportedVersion),
                 formatText(uiText(ConfigText::InvalidVersionNumberText), fileVersion),
                 uiText(ConfigText::CannotOpenDataFileText)}),
         ConfigText::InvalidVersionCloseHintText);
    return false;
}

} // namespace

TvoDF::TvoDF()
{
    SetDefaults();
    // A first command-line argument names a data file to open.
    const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    CmdLineOpenPending = arguments.size() > 1 && !trimText(arguments.at(1)).isEmpty();
}

TvoDF::~TvoDF() = default;

void TvoDF::SetDefaults()
{
    IsBackup = IsUntitled = IsReadOnly = false;
    clearEditionFlags();
    DPFE.clear();
    CmdLineOpenPending = CopyDataPending = Modified = false;
    NoFile = true;
    ResetFL();
}

QString TvoDF::getDPFE() const { return trimText(DPFE); }

QString TvoDF::getFilenameExtn() const { return trimText(fileNameOf(getDPFE())); }

void TvoDF::SaveState()
{
    m_saved = State{IsBackup, IsUntitled, IsReadOnly, IsCurrentEdition, IsKeloEdition, IsVastelEdition, IsFirstEdition,
                    DPFE, CmdLineOpenPending, CopyDataPending, Modified, NoFile};
}

void TvoDF::RestoreState()
{
    IsBackup = m_saved.isBackup;
    IsUntitled = m_saved.isUntitled;
    IsReadOnly = m_saved.isReadOnly;
    IsCurrentEdition = m_saved.isCurrent;
    IsKeloEdition = m_saved.isKelo;
    IsVastelEdition = m_saved.isVastel;
    IsFirstEdition = m_saved.isFirst;
    DPFE = m_saved.dpfe;
    CmdLineOpenPending = m_saved.cmdLineOpenPending;
    CopyDataPending = m_saved.copyDataPending;
    Modified = m_saved.modified;
    NoFile = m_saved.noFile;
}

void TvoDF::DetectBackupFile(const QString &path)
{
    IsBackup = FileExtNoDot(path).left(5).toUpper() == QStringLiteral("~ZAVE");
}

bool TvoDF::DataFileExists()
{
    if (NoFile || IsUntitled)
        return false;
    return CheckFileExists(uiText(ConfigText::DataFileLabel), DPFE);
}

void TvoDF::RefreshReadOnly()
{
    IsReadOnly = false;
    if (!NoFile && !IsUntitled && DataFileExists())
        IsReadOnly = FileIsReadOnly(uiText(ConfigText::DataFileLabel), DPFE);
    // The program's own sample data file stays as it shipped, also for a
    // user whom its permissions do not stop (root): it is saved with Save As.
    if (!IsReadOnly && !NoFile && !IsUntitled && IsProgramSample(DPFE))
        IsReadOnly = true;
}

bool TvoDF::IsProgramSample(const QString &path)
{
    return AD && isSameFile(path, AD->getSampleDataFile());
}

bool TvoDF::MustSaveAs(bool refresh)
{
    if (NoFile || IsBackup || IsUntitled)
        return true;
    if (!pathKindProblem().isEmpty()) // a folder took the file's place: it cannot be written over
        return true;
    if (refresh)
        RefreshReadOnly();
    if (IsReadOnly)
        return true;
    if (IsCurrentEdition)
        return FileVersion.toUpper() != programVersion().toUpper();
    return true;
}

void TvoDF::clearEditionFlags() { IsCurrentEdition = IsKeloEdition = IsVastelEdition = IsFirstEdition = false; }

void TvoDF::setEdition(DataFileEdition edition)
{
    clearEditionFlags();
    switch (edition) {
    case DataFileEdition::Current: IsCurrentEdition = true; break;
    case DataFileEdition::Kelo: IsKeloEdition = true; break;
    case DataFileEdition::Vastel: IsVastelEdition = true; break;
    case DataFileEdition::First: IsFirstEdition = true; break;
    }
}

DataFileEdition TvoDF::edition() const
{
    if (IsKeloEdition)
        return DataFileEdition::Kelo;
    if (IsVastelEdition)
        return DataFileEdition::Vastel;
    if (IsFirstEdition)
        return DataFileEdition::First;
    return DataFileEdition::Current;
}

void TvoDF::showProgress(bool visible) { definitionHost().setProgressVisible(visible); }

// ---------------------------------------------------------------- reading

bool TvoDF::OpenDataFileCore(const QString &path, bool relocate)
{
    // A file the user may not read is told so with the system's reason,
    // before any question about opening it read-only or as a backup.
    if (const QString reason = unreadableReason(path); !reason.isEmpty()) {
        warn(QStringLiteral("UDF003"), spaced({uiText(ConfigText::CannotOpenFollowingText), path}) + details(reason),
             ConfigText::CannotOpenCloseHintText);
        RestoreState();
        return false;
    }
    // A save cut short while it wrote the file in place (a file with a
    // second name) may have left part of the old bytes and part of the
    // new: whichever name opens it, the file is never taken for whole.  The
    // complete file that save wrote, kept beside the name it saved, is
    // offered in its place, with whose it is; what the file holds now is
    // kept beside it.
    if (const std::optional<CutShortSave> cutShort = cutShortSave(path)) {
        // A save that still writes the file (by another of its names) was
        // cut short by nothing: the file is whole once it is done.
        if (cutShort->stillRunning) {
            warn(QStringLiteral("UDF003"),
                 spaced({uiText(ConfigText::CannotOpenFollowingText), path,
                         formatText(QStringLiteral("It is being saved by another program (by %s) right now. Open it once that "
                                                   "save is done."),
                                    cutShort->saver)}),
                 ConfigText::CannotOpenCloseHintText);
            RestoreState();
            return false;
        }
        QStringList lines{QStringLiteral("The last save of the following Data File was cut short, and it may hold part of the old "
                                         "content and part of the new."),
                          path, QStringLiteral("The complete file that save wrote is kept as:"), cutShort->copy};
        if (!cutShort->savedByReader)
            lines << formatText(QStringLiteral("That save was made by another user, %s."), cutShort->saver);
        // On a read-only mount the complete file cannot be put in place:
        // that is said with the rest, before any question.
        const QString problem = !cutShort->problem.isEmpty() ? cutShort->problem
            : onReadOnlyMount(path)                          ? readOnlyMountReason()
                                                             : QString();
        if (!problem.isEmpty()) {
            warn(QStringLiteral("UDF003"),
                 spaced(QStringList{uiText(ConfigText::CannotOpenFollowingText), path} + lines.mid(0, 1) + lines.mid(2)
                        + cutShortWayOn(path, *cutShort))
                     + details(formatText(QStringLiteral("The complete file cannot be put in its place: %s"), problem)),
                 ConfigText::CannotOpenCloseHintText);
            RestoreState();
            return false;
        }
        lines << QStringLiteral("Yes keeps what the Data File holds now as:") << cutShort->keptAs
              << QStringLiteral("then puts the complete file in its place under every name of the Data File and opens it. No opens "
                                "nothing and keeps both files as they are.")
              << QStringLiteral("Do you want to put the complete file in its place and open it?");
        if (ask(QStringLiteral("UDF028"), spaced(lines),
                StdDlgPreset::Yes(QStringLiteral("Put the complete file in its place, keep what the Data File holds now beside it, and open it.")),
                StdDlgPreset::No(QStringLiteral("Do not open the Data File; keep both files as they are.")))
            != ModalResult::Yes) {
            RestoreState();
            return false;
        }
        if (const Result<QString> finished = finishCutShortSave(path); !finished) {
            warn(QStringLiteral("UDF003"),
                 spaced(QStringList{uiText(ConfigText::CannotOpenFollowingText), path} + cutShortWayOn(path, *cutShort))
                     + details(finished.error()),
                 ConfigText::CannotOpenCloseHintText);
            RestoreState();
            return false;
        }
    }
    DetectBackupFile(path);
    if (IsBackup) {
        if (!askYesNo(QStringLiteral("UDF001"),
                      spaced({uiText(ConfigText::BackupFileText), path, uiText(ConfigText::BackupCannotSaveText),
                              uiText(ConfigText::BackupOpenQuestionText)}),
                      ConfigText::BackupOpenHintText, ConfigText::BackupDoNotOpenHintText)) {
            RestoreState();
            return false;
        }
    } else if (FileIsReadOnly(uiText(ConfigText::DataFileLabel), path) || IsProgramSample(path)) {
        if (!askYesNo(QStringLiteral("UDF002"),
                      spaced({uiText(ConfigText::ReadOnlyFileText), path, uiText(ConfigText::ReadOnlyCannotSaveText),
                              uiText(ConfigText::ReadOnlyOpenQuestionText)}),
                      ConfigText::ReadOnlyOpenHintText, ConfigText::ReadOnlyDoNotOpenHintText)) {
            RestoreState();
            return false;
        }
    }

    // The file is read into a list of its own, which takes the place of the
    // open definitions only when the whole load succeeded: a refused or
    // failed open leaves the previous file and its definitions as they were.
    clearOperationLog();
    std::unique_ptr<TvoSDs> previous = std::move(SDs);
    SDs = std::make_unique<TvoSDs>();
    const QString previousVersion = FileVersion;
    const auto putBack = [&] {
        SDs = std::move(previous);
        FileVersion = previousVersion;
        RestoreState();
        definitionHost().refreshDefinitionsList();
    };
    // What the file holds is taken before it is read: a save of it later
    // asks where another program saved it since (a change between the two
    // asks too, which is the safe side).
    const std::optional<DataFileSnapshot> read = DataFileSnapshot::of(path);
    try {
        IniOpenForRead(path);
        if (!ReadDataFileHeader(path)) {
            IniClose(false);
            showProgress(false);
            putBack();
            return false;
        }
    } catch (const TvoError &error) {
        showProgress(false);
        IniClose(false);
        warn(QStringLiteral("UDF003"),
             spaced({uiText(ConfigText::CannotOpenFollowingText), path}) + details(error.message()),
             ConfigText::CannotOpenCloseHintText);
        putBack();
        return false;
    }
    if (!loadDefinitions(path, relocate)) {
        putBack();
        return false;
    }
    m_read = read;
    return true;
}

bool TvoDF::ReadDataFileHeader(const QString &path)
{
    clearEditionFlags();
    ProgressMax = 0;
    DefinitionCount = 0;
    for (DataFileEdition edition : {DataFileEdition::Current, DataFileEdition::Kelo, DataFileEdition::Vastel}) {
        if (IniSectionExists(DataFileSections::editionRoot(edition)))
            return readCurrentStyleHeader(path, edition);
    }
    if (IniSectionExists(kFirstHeader))
        return readFirstEditionHeader(path);
    warn(QStringLiteral("UDF016"), spaced({uiText(ConfigText::InvalidDataFileText), path}),
         ConfigText::InvalidFileCloseHintText);
    return false;
}

bool TvoDF::askTooMany(const QString &path, const QString &id, int found)
{
    return askYesNo(
        id,
        spaced({uiText(ConfigText::TooManyDefinitionsText), path,
                formatText(uiText(ConfigText::DefinitionsFoundText), found),
                formatText(uiText(ConfigText::MaximumDefinitionsText), MaxDefinitions),
                uiText(ConfigText::ExtraDefinitionsNotLoadedText), uiText(ConfigText::TooManyOpenQuestionText)}),
        ConfigText::TooManyOpenHintText, ConfigText::TooManyDoNotOpenHintText);
}

bool TvoDF::readCurrentStyleHeader(const QString &path, DataFileEdition edition)
{
    const EditionInfo &info = editionInfo(edition);
    const QString header = DataFileSections::editionRoot(edition);

    if (!acceptIdentity(info, path, trimText(IniReadString(header, QStringLiteral("Application"), {}))))
        return false;
    FileVersion = trimText(IniReadString(header, QStringLiteral("Version"), {}));
    if (!acceptVersionFamily(info, path, FileVersion))
        return false;
    if (edition == DataFileEdition::Current) {
        if (FileVersion.toUpper() != programVersion().toUpper()
            && !askYesNo(info.editionId,
                         spaced({formatText(uiText(ConfigText::OtherVersionText), info.product), path,
                                 formatText(uiText(ConfigText::OtherVersionNumberText), FileVersion),
                                 uiText(ConfigText::OtherVersionCannotSaveText),
                                 uiText(ConfigText::OtherVersionOpenQuestionText)}),
                         ConfigText::OtherVersionOpenHintText, ConfigText::OtherVersionDoNotOpenHintText))
            return false;
    } else if (!askYesNo(info.editionId,
                         spaced({formatText(uiText(ConfigText::OlderEditionText), info.product), path,
                                 formatText(uiText(ConfigText::OlderEditionVersionText), FileVersion),
                                 uiText(ConfigText::OlderEditionCannotSaveText),
                                 uiText(ConfigText::OlderEditionOpenQuestionText)}),
                         ConfigText::OlderEditionOpenHintText, ConfigText::OlderEditionDoNotOpenHintText)) {
        return false;
    }

    if (IniValueExists(header, QStringLiteral("SD_Count"))) {
        DefinitionCount = std::max(0, IniReadInteger(header, QStringLiteral("SD_Count"), 0));
        if (DefinitionCount > MaxDefinitions) {
            if (!askTooMany(path, info.tooManyId, DefinitionCount))
                return false;
            DefinitionCount = MaxDefinitions;
        }
    }

    if (IniValueExists(header, QStringLiteral("PB_Count")))
        ProgressMax = std::max(0, IniReadInteger(header, QStringLiteral("PB_Count"), 0));
    if (ProgressMax == 0) {
        ProgressMax = loadSteps(edition, DefinitionCount);
    }
    ProgressMax = std::clamp(ProgressMax, 13 * DefinitionCount, 18 * DefinitionCount);
    definitionHost().setProgressMax(ProgressMax);
    setEdition(edition);
    return true;
}

bool TvoDF::readFirstEditionHeader(const QString &path)
{
    const EditionInfo &info = editionInfo(DataFileEdition::First);
    if (!acceptIdentity(info, path, trimText(IniReadString(kFirstHeader, QStringLiteral("Product"), {}))))
        return false;
    FileVersion = trimText(IniReadString(kFirstHeader, QStringLiteral("Version"), {}));
    if (!acceptVersionFamily(info, path, FileVersion))
        return false;
    if (!askYesNo(
            info.editionId,
            spaced({formatText(uiText(ConfigText::OlderEditionText), info.product), path,
                    formatText(uiText(ConfigText::OlderEditionVersionText), FileVersion),
                    uiText(ConfigText::OlderEditionCannotSaveText), uiText(ConfigText::OlderEditionOpenQuestionText)}),
            ConfigText::OlderEditionOpenHintText, ConfigText::OlderEditionDoNotOpenHintText))
        return false;

    // The first edition kept no count: its definitions are counted up to the first gap.
    int count = 0;
    while (IniSectionExists(DataFileSections::definition(DataFileEdition::First, count + 1)))
        ++count;
    DefinitionCount = count;
    if (DefinitionCount > MaxDefinitions) {
        if (!askTooMany(path, info.tooManyId, DefinitionCount))
            return false;
        DefinitionCount = MaxDefinitions;
    }
    ProgressMax = loadSteps(DataFileEdition::First, DefinitionCount);
    definitionHost().setProgressMax(ProgressMax);
    IsFirstEdition = true;
    return true;
}

bool TvoDF::loadDefinitions(const QString &path, bool relocate)
{
    const DataFileEdition fileEdition = edition();
    DefinitionHost &host = definitionHost();
    TvoSDs &list = definitions();
    host.setProgressVisible(true);
    try {
        list.LoadDF(DefinitionCount, fileEdition);
        IniClose(false);
        host.setProgressVisible(false);
        // Only the sample data file's paths move onto the installed files.
        list.ValidateLoadedDefinitions(fileEdition == DataFileEdition::Current && relocate);
        if (list.Count() > 0)
            list.setActiveSD(1);
        host.refreshDefinitionsList();
        return true;
    } catch (const TvoError &error) {
        host.setProgressVisible(false);
        IniClose(false);
        const QString id = fileEdition == DataFileEdition::Current ? QStringLiteral("UDF017")
                           : fileEdition == DataFileEdition::First ? QStringLiteral("UDF019")
                                                                   : QStringLiteral("UDF018");
        warn(id, spaced({uiText(ConfigText::CannotOpenFollowingText), path}) + details(error.message()),
             ConfigText::CannotOpenCloseHintText);
        return false;
    }
}

// ---------------------------------------------------------------- writing

QByteArray TvoDF::dataFileBytes(const TvoSDs &list, const QString &version, const QString &years)
{
    const QString header = DataFileSections::editionRoot(DataFileEdition::Current);
    const int steps = saveSteps(list);
    definitionHost().setProgressMax(steps);

    // A new document: nothing of the file's previous content survives a save.
    IniFile = std::make_unique<IniDocument>();
    IniWriteString(header, QStringLiteral("Application"), editionInfo(DataFileEdition::Current).identity);
    IniWriteString(header, QStringLiteral("Version"), version);
    IniWriteString(header, QStringLiteral("Author"), QStringLiteral("Quillfen"));
    IniWriteString(header, QStringLiteral("Legal_1"), formatText(uiText(CoreText::CopyrightLineText), years));
    IniWriteString(header, QStringLiteral("Legal_2"), uiText(CoreText::RightsReservedText));
    IniWriteInteger(header, QStringLiteral("PB_Count"), steps);
    IniWriteInteger(header, QStringLiteral("SD_Count"), list.Count());
    list.SaveDF();
    const QByteArray bytes = IniFile->toBytes();
    IniClose(false);
    return bytes;
}

namespace {

// Whether a data file of these definitions holds a secret: an open password
// of a workbook or schedule, which only its owner may read in a new file.
bool holdsOpenPassword(const TvoSDs &list)
{
    for (int i = 1; i <= list.Count(); ++i) {
        const TvoSCF &files = *list.getItems(i)->SCF;
        if (!files.getDSF_OpenPasswordXL().isEmpty() || !files.getDSF_OpenPasswordMP().isEmpty()
            || !files.getTF_OpenPasswordXL().isEmpty())
            return true;
    }
    return false;
}

} // namespace

namespace {

// The complete file a save cut short left, where it is the file's own:
// its mark passed every check, or named the name saved (a mark copied from
// another file does neither); another file's copy is that file's way on.
// Empty where there is none to keep.
QString ownCompleteCopy(const CutShortSave &cutShort)
{
    if (!cutShort.problem.isEmpty() && cutShort.savedAs.isEmpty())
        return {};
    struct stat copy {};
    if (::lstat(QFile::encodeName(cutShort.copy).constData(), &copy) != 0 || !S_ISREG(copy.st_mode))
        return {};
    return cutShort.copy;
}

QString keptCompletePath(const QString &path, const QString &copy)
{
    const BesideFolder folder(copy);
    const QString name = folder.problem().isEmpty() ? keptCompleteName(folder, path.mid(path.lastIndexOf(u'/') + 1)) : QString();
    return name.isEmpty() ? QString() : folder.path() + u'/' + name;
}

// A save over a data file whose last save was cut short while it wrote the
// file in place asks first, saying what it keeps: the backup, which holds
// the last whole save (DataFileBackups makes none of such a file), the
// complete file that save wrote and what the file holds now.  False where
// the user answers No: then nothing is saved and nothing moves.
bool askToSaveOverCutShort(const QString &path, const CutShortSave &cutShort)
{
    QStringList lines{QStringLiteral("The last save of the following Data File was cut short, and it may hold part of the old "
                                     "content and part of the new."),
                      path};
    if (!cutShort.savedByReader)
        lines << formatText(QStringLiteral("That save was made by another user, %s."), cutShort.saver);
    if (const QString backup = cutShortBackup(path, cutShort); !backup.isEmpty())
        lines << QStringLiteral("Its backup holds the Data File as it was before a save, and stays as it is:") << backup;
    if (const QString copy = ownCompleteCopy(cutShort); !copy.isEmpty())
        lines << QStringLiteral("The complete file that save wrote will be kept as:") << keptCompletePath(path, copy);
    lines << QStringLiteral("What the Data File holds now will be kept as:") << cutShort.keptAs
          << QStringLiteral("Yes keeps these files, then saves the Data File over what it holds now without making a backup of it. "
                            "No saves nothing and keeps the files as they are.")
          << QStringLiteral("Do you want to save the Data File?");
    return ask(QStringLiteral("UDF030"), spaced(lines),
               StdDlgPreset::Yes(QStringLiteral("Keep the backup, the complete file and what the Data File holds now, and save it.")),
               StdDlgPreset::No(QStringLiteral("Do not save the Data File; keep the files as they are.")))
        == ModalResult::Yes;
}

// Keeps what the file holds now beside it, as an open's recovery keeps it,
// and the complete file that save wrote, which a save that makes the file
// whole would remove, under a data file's name beside where it lies.
void keepWhatASaveCutShortLeft(const QString &path, const CutShortSave &cutShort)
{
    const Result<QByteArray> held = readDataFileForCopy(path);
    if (!held)
        throw TvoError(held.error());
    const auto writeHeld = [&held](int out) { return writeAllToDescriptor(out, held.value()); };
    if (const Status kept = saveFileBeside(cutShort.keptAs, writeHeld, path); !kept)
        throw TvoError(formatText(QStringLiteral("What the Data File holds now cannot be kept as \"%s\": %s"), cutShort.keptAs, kept.error()));
    const QString copy = ownCompleteCopy(cutShort);
    if (copy.isEmpty())
        return;
    const QString kept = keptCompletePath(path, copy);
    const BesideFolder folder(copy);
    if (kept.isEmpty() || !folder.renameNoReplace(copy.mid(copy.lastIndexOf(u'/') + 1), kept.mid(kept.lastIndexOf(u'/') + 1)))
        throw TvoError(formatText(QStringLiteral("The complete file \"%s\" cannot be kept as \"%s\": %s"), copy, kept.isEmpty() ? copy : kept,
                                  QString::fromLocal8Bit(std::strerror(kept.isEmpty() ? EEXIST : errno))));
}

} // namespace

bool TvoDF::WriteDataFile(bool allowBackup)
{
    SaveState();
    // What the file must still hold for this save to replace it.
    std::optional<DataFileSnapshot> expected;
    for (;;) {
        if (allowBackup) {
            switch (askIfChangedSinceRead(expected)) {
            case ChangeAnswer::Replace: break;
            case ChangeAnswer::SaveAs: return SaveAs();
            case ChangeAnswer::Cancel: RestoreState(); return false;
            }
        }
        // Saved again by another program between the question and this
        // save's hold: asked anew.
        const WriteOutcome outcome = writeDataFileOnce(allowBackup, expected);
        if (outcome != WriteOutcome::ChangedMeanwhile)
            return outcome == WriteOutcome::Written;
    }
}

TvoDF::ChangeAnswer TvoDF::askIfChangedSinceRead(std::optional<DataFileSnapshot> &expected)
{
    expected.reset();
    // Only a file this program read or wrote by this path is compared: a
    // file first saved here, or one Save As was told to replace, is not.
    if (!m_read || m_read->path != DPFE)
        return ChangeAnswer::Replace;
    if (m_read->stillAt(DPFE)) {
        expected = m_read;
        return ChangeAnswer::Replace;
    }
    const std::optional<DataFileSnapshot> now = DataFileSnapshot::of(DPFE);
    if (!now)
        return ChangeAnswer::Replace; // the save says why it cannot be written
    const QString saver = dataFileSaver(DPFE, now->digest);
    const QString when = LocaleDate::shortDateTimeText(now->changed());
    QStringList lines{QStringLiteral("The following Data File was saved by another program since you opened it or last saved it:"),
                      DPFE,
                      saver.isEmpty() ? formatText(QStringLiteral("It was last saved on %s."), when)
                                      : formatText(QStringLiteral("It was last saved on %s by %s."), when, saver)};
    lines << (UP && UP->BackupDF
                  ? QStringLiteral("Replace saves your definitions over that save, which is then kept in the Backup Data File.")
                  : QStringLiteral("Replace saves your definitions over that save, which is then lost: no backup is made."))
          << QStringLiteral("Save As saves your definitions under another name and leaves this Data File as it is. Cancel "
                            "saves nothing.")
          << QStringLiteral("Do you want to replace the Data File?");
    const int answer = ask(QStringLiteral("UDF029"), spaced(lines),
                           StdDlgButton{QStringLiteral("Save your definitions over the other program's save."), true,
                                        QStringLiteral("&Replace"), ModalResult::Yes, 46},
                           StdDlgButton{QStringLiteral("Save your definitions under another name; leave this Data File as it is."),
                                        true, QStringLiteral("Save &As..."), ModalResult::Retry, -1},
                           StdDlgPreset::Cancel(QStringLiteral("Save nothing; keep this Data File as it is.")));
    if (answer == ModalResult::Yes) {
        expected = now;
        return ChangeAnswer::Replace;
    }
    return answer == ModalResult::Retry ? ChangeAnswer::SaveAs : ChangeAnswer::Cancel;
}

TvoDF::WriteOutcome TvoDF::writeDataFileOnce(bool allowBackup, const std::optional<DataFileSnapshot> &expected)
{
    showProgress(true);
    bool backupFailed = false;
    try {
        ProgressMax = saveSteps(definitions());
        const QByteArray bytes = dataFileBytes(definitions(), programVersion(), legalYears());
        // A file the open would refuse is never written, nor is a backup made for it.
        if (const QString tooLarge = dataFileSizeProblem(bytes.size(), true); !tooLarge.isEmpty())
            throw TvoError(formatText(QStringLiteral("\"%s\": %s."), DPFE, tooLarge));
        // Nor is a path that names no file (a named pipe, a device, a socket,
        // a folder) written over or backed up: it is said what it is.
        if (const Status target = checkPathForWriting(DPFE); !target)
            throw TvoError(formatText(QStringLiteral("Cannot write \"%s\": %s"), DPFE, target.error()));
        // No other save of the data file (another program's, by any of its
        // names) runs while its backups are made and it is written: the
        // backup holds the save before this one, and the file this one.
        FileSaveHold hold;
        if (const Status held = hold.take(DPFE); !held) {
            // Given up by the user while it waited for another save: nothing
            // was written, and nothing more is said.
            if (held.error() == saveWaitCancelledReason()) {
                showProgress(false);
                IniClose(false);
                RestoreState();
                return WriteOutcome::Failed;
            }
            throw TvoError(formatText(QStringLiteral("Cannot write \"%s\": %s"), DPFE, held.error()));
        }
        if (expected && !expected->stillAt(DPFE)) {
            showProgress(false);
            IniClose(false);
            return WriteOutcome::ChangedMeanwhile;
        }
        // Never over a file cut short without asking, nor without keeping
        // the last whole save's backup and the complete file that save
        // wrote.  Looked at once the file is held: before, a save running
        // in place marks the file as one cut short does.
        if (const std::optional<CutShortSave> cutShort = cutShortSave(DPFE)) {
            showProgress(false);
            if (!askToSaveOverCutShort(DPFE, *cutShort)) {
                IniClose(false);
                RestoreState();
                return WriteOutcome::Failed;
            }
            showProgress(true);
            keepWhatASaveCutShortLeft(DPFE, *cutShort);
        }
        // What a killed save left of the backups goes with the next save,
        // whether or not this one makes backups.
        for (int n = 0; n <= 9; ++n)
            removeSaveLeftovers(backupPath(DPFE, n));
        std::unique_ptr<DataFileBackups> backups;
        if (allowBackup && UP && UP->BackupDF) {
            try {
                backups = BackupDataFile();
            } catch (const TvoError &) {
                backupFailed = true;
                throw;
            }
        }
        // The old file is replaced only by a complete new one: it is never
        // deleted first.  A failed write puts the backups back as they were.
        // A new data file is the team's, as any file its author makes,
        // unless it holds a password.
        const Status written =
            writeDataFileBytes(DPFE, bytes, holdsOpenPassword(definitions()) ? NewFileAccess::OwnerOnly : NewFileAccess::AsUmask);
        if (!written)
            throw TvoError(written.error());
        if (backups)
            backups->keep();
        // What this save wrote is what the next save compares with.
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        noteDataFileSaver(DPFE, digest);
        m_read = DataFileSnapshot::written(DPFE, bytes);
    } catch (const TvoError &error) {
        showProgress(false);
        IniClose(false);
        QStringList lines = spaced({uiText(ConfigText::CannotSaveText), DPFE});
        if (backupFailed)
            lines << QString() << uiText(ConfigText::CannotCreateBackupText);
        warn(QStringLiteral("UDF020"), lines + details(error.message()), ConfigText::CannotSaveCloseHintText);
        RestoreState();
        return WriteOutcome::Failed;
    }
    Modified = false;
    showProgress(false);
    return WriteOutcome::Written;
}

QString TvoDF::backupPath(const QString &path, int n)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString stem = dot >= nameStart ? path.left(dot) : path;
    // A name too long for the file system with ".~zave9" after it (255
    // bytes a name) is cut, with a digest of it, for all its backups alike;
    // every other name's backups keep their names.
    return path.left(nameStart) + fittedName(stem.mid(nameStart), 7) + QStringLiteral(".~zave") + (n > 0 ? QString::number(n) : QString());
}

std::unique_ptr<DataFileBackups> TvoDF::BackupDataFile()
{
    const QString backupLabel = uiText(ConfigText::BackupDataFileLabel);
    // Each file's existence is looked at as the operation log records it
    // (a failure to look refuses the save); then everything the backups
    // read or move is checked before any of them moves.
    FileExistsLogged(uiText(ConfigText::DataFileLabel), DPFE);
    FileExistsLogged(backupLabel, backupPath(DPFE, 0));
    // Numbered backups are the user's own setting; a teammate's numbered
    // editions beside the file move up at this user's save all the same.
    const bool keepsNumbered = UP && UP->IncBackup;
    QStringList numbered;
    for (int n = 1; n <= 9; ++n) {
        numbered << backupPath(DPFE, n);
        if (keepsNumbered)
            FileExistsLogged(backupLabel, numbered.last());
    }
    auto backups = std::make_unique<DataFileBackups>(
        DPFE, backupPath(DPFE, 0), numbered, keepsNumbered ? DataFileBackups::Numbering::Kept : DataFileBackups::Numbering::WhereFound);
    if (const Status checked = backups->check(); !checked)
        throw TvoError(checked.error());
    if (const Status made = backups->make(); !made)
        throw TvoError(made.error());
    return backups;
}

// ---------------------------------------------------------------- questions

// What the data file's path names when it is something other than a file
// ("a folder"); empty for a file and for a path that names nothing.
QString TvoDF::pathKindProblem() const
{
    if (NoFile || IsUntitled)
        return {};
    return nonRegularFileKind(DPFE);
}

int TvoDF::PromptSaveMissingFile(bool allowCancel)
{
    // A path that names a folder (or another thing that is no file) is not
    // missing: saving goes through Save As, and the question to save the
    // changes says what the path names.
    if (DataFileExists() || MustSaveAs(true))
        return 0;
    const QStringList lines = spaced({uiText(ConfigText::DataFileMissingText), DPFE,
                                      uiText(ConfigText::DataFileMissingReasonText), uiText(ConfigText::SaveNowQuestionText)});
    const StdDlgButton yes = StdDlgPreset::Yes(uiText(ConfigText::MissingSaveHintText));
    const StdDlgButton no = StdDlgPreset::No(uiText(ConfigText::MissingDoNotSaveHintText));
    // Where the command may be called off (closing the file, opening
    // another), Cancel keeps the file open with its changes.
    const int answer = allowCancel
        ? ask(QStringLiteral("UDF021"), lines, yes, no, StdDlgPreset::Cancel(uiText(ConfigText::SaveChangesCancelHintText)))
        : ask(QStringLiteral("UDF021"), lines, yes, no);
    if (answer != ModalResult::No && answer != ModalResult::Cancel)
        WriteDataFile(true);
    return answer;
}

int TvoDF::PromptSaveChanges(bool allowCancel)
{
    if (NoFile)
        return ModalResult::Cancel;
    const QString kind = pathKindProblem();
    const QStringList lines = kind.isEmpty()
        ? spaced({uiText(ConfigText::SaveChangesQuestionText), DPFE})
        : spaced({formatText(QStringLiteral("The following Data File is %s, not a file."), kind), DPFE,
                  uiText(ConfigText::SaveChangesQuestionText)});
    const int answer = allowCancel
        ? ask(QStringLiteral("UDF022"), lines, StdDlgPreset::Yes(uiText(ConfigText::SaveChangesHintText)),
              StdDlgPreset::No(uiText(ConfigText::DiscardChangesHintText)),
              StdDlgPreset::Cancel(uiText(ConfigText::SaveChangesCancelHintText)))
        : ask(QStringLiteral("UDF023"), lines, StdDlgPreset::Yes(uiText(ConfigText::SaveChangesHintText)),
              StdDlgPreset::No(uiText(ConfigText::DiscardChangesHintText)));
    if (answer != ModalResult::Yes)
        return answer;
    const bool saved = MustSaveAs(true) ? SaveAs() : WriteDataFile(true);
    return saved ? ModalResult::Yes : ModalResult::Cancel;
}

int TvoDF::PromptReopen(const QString &path)
{
    if (NoFile || IsUntitled || !isSameFile(path, DPFE))
        return 0;
    QStringList lines = spaced({uiText(ConfigText::AlreadyOpenText), path});
    lines << QString();
    if (Modified)
        lines << uiText(ConfigText::ReopenLosesChangesText) << QString();
    lines << uiText(ConfigText::ReopenQuestionText);
    return ask(QStringLiteral("UDF024"), lines, StdDlgPreset::Yes(uiText(ConfigText::ReopenHintText)),
               StdDlgPreset::No(uiText(ConfigText::DoNotReopenHintText)));
}

// ---------------------------------------------------------------- commands

bool TvoDF::commonStart(bool allowCancel)
{
    SaveState();
    // One question: the one about a missing file asks to save it, and its
    // No leaves the changes unsaved; a save it asked for that failed keeps
    // the file open where the command may be cancelled.
    if (const int missing = PromptSaveMissingFile(allowCancel); missing != 0) {
        if (missing == ModalResult::Cancel)
            return false;
        return !(Modified && missing != ModalResult::No && allowCancel);
    }
    if (Modified && PromptSaveChanges(allowCancel) == ModalResult::Cancel)
        return false;
    return true;
}

void TvoDF::commonEnd(const QString &path, bool updateRecentFiles)
{
    DPFE = path;
    NoFile = false;
    DetectBackupFile(path);
    IsUntitled = false;
    RefreshReadOnly();
    definitionHost().refreshDefinitionsList();
    definitionHost().dataFileChanged();
    if (updateRecentFiles)
        addToRecentFiles(path);
}

void TvoDF::addToRecentFiles(const QString &path)
{
    if (!MRUs)
        return;
    MRUs->AddToTop(path);
    MRUs->SaveAll();
    MRUs->UpdateMenuItems();
}

bool TvoDF::openCommand(const QString &path, bool relocate, bool updateRecentFiles, bool askFileName)
{
    if (!commonStart(true))
        return false;
    QString chosen = path;
    if (askFileName) {
        FileDialogRequest request;
        request.kind = FileDialogRequest::OpenFile;
        request.title = uiText(ConfigText::OpenDataFileTitleText);
        request.filters = openFilters();
        request.startFolder = existingFolder(DPFE);
        if (request.startFolder.isEmpty())
            request.startFolder = QDir::currentPath();
        request.defaultSuffix = kExtension;
        request.okCaption = uiText(ConfigText::OpenButtonText);
        const std::optional<QString> answer = fileDialogs().choose(request);
        if (!answer)
            return false;
        chosen = trimText(*answer);
        if (chosen.isEmpty()
            || DefinitionRepairs::validation().CheckDataFileExtnDlg(uiText(ConfigText::DataFileLabel), chosen))
            return false;
    }
    if (PromptReopen(chosen) == ModalResult::No)
        return false;
    // The program's own sample data file names the schedules and template
    // installed with the program, however it is opened (the command line, a
    // desktop's file manager, the recent files): its paths move as they do
    // for File > Open Sample Data File.
    if (!relocate && IsProgramSample(chosen))
        relocate = true;
    if (relocate && !CheckFileExists(uiText(ConfigText::SampleDataFileLabel), chosen)) {
        warn(QStringLiteral("UDF025"),
             spaced({uiText(ConfigText::SampleMissingText), chosen, uiText(ConfigText::SampleMissingReasonText),
                     formatText(uiText(ConfigText::ReinstallText), kProduct)})
                 << QString(),
             ConfigText::SampleMissingCloseHintText);
        return false;
    }
    // The questions above may have saved the file under another name: the
    // state that a refused open puts back is the one from just before it.
    SaveState();
    if (!OpenDataFileCore(chosen, relocate)) {
        definitionHost().dataFileChanged();
        return false;
    }
    commonEnd(chosen, updateRecentFiles);
    return true;
}

bool TvoDF::Open() { return openCommand({}, false, true, true); }

bool TvoDF::OpenCmdLineFile(const QString &path)
{
    if (!CmdLineOpenPending)
        return false;
    CmdLineOpenPending = false;
    return openCommand(trimText(path), false, true, false);
}

bool TvoDF::OpenCopyDataFile(const QString &path)
{
    if (!CopyDataPending)
        return false;
    CopyDataPending = false;
    return openCommand(trimText(path), false, true, false);
}

bool TvoDF::OpenDroppedFile(const QString &path) { return openCommand(trimText(path), false, true, false); }

bool TvoDF::OpenMRUFile(const QString &path) { return openCommand(trimText(path), false, true, false); }

bool TvoDF::OpenSample()
{
    const QString sample = AD ? AD->getSampleDataFile() : definitionHost().sampleDataFolder() + QStringLiteral("Sample.zave");
    return openCommand(sample, true, false, false);
}

bool TvoDF::Save()
{
    const bool saved = MustSaveAs(true) ? SaveAs() : WriteDataFile(true);
    definitionHost().dataFileChanged();
    return saved;
}

bool TvoDF::SaveAs()
{
    SaveState();
    PromptSaveMissingFile();

    FileDialogRequest request;
    request.kind = FileDialogRequest::SaveFile;
    request.title = formatText(QStringLiteral(" %s "), uiText(ConfigText::SaveDataFileAsTitleText));
    request.filters = {dialogFilter(formatText(uiText(ConfigText::DataFileFilterText), kExtension),
                                    formatText(uiText(ConfigText::DataFilePatternText), kExtension))};
    request.startFolder = saveAsStartFolder();
    request.fileName = IsUntitled || NoFile ? kUntitled : freeNameBeside(request.startFolder, getFilenameExtn());
    request.defaultSuffix = kExtension;

    QString path;
    for (;;) {
        const std::optional<QString> answer = fileDialogs().choose(request);
        if (!answer)
            return false;
        path = trimText(*answer);
        if (path.isEmpty())
            return false;
        if (FileExtNoDot(path).compare(kExtension, Qt::CaseInsensitive) != 0) {
            path = DefinitionRepairs::withExtension(path, u'.' + kExtension);
            request.fileName = fileNameOf(path);
        }
        if (refuseSaveAsTarget(path)) {
            request.fileName = fileNameOf(path);
            continue;
        }
        if (!CheckFileExists(uiText(ConfigText::DataFileLabel), path))
            break;
        const int overwrite =
            ask(QStringLiteral("UDF026"),
                spaced({uiText(ConfigText::FileExistsText), path, uiText(ConfigText::OverwriteQuestionText)}),
                StdDlgPreset::Yes(uiText(ConfigText::OverwriteHintText)),
                StdDlgPreset::No(uiText(ConfigText::DoNotOverwriteHintText)),
                StdDlgPreset::Cancel(uiText(ConfigText::OverwriteCancelHintText)));
        if (overwrite == ModalResult::Yes)
            break;
        if (overwrite != ModalResult::No)
            return false;
        request.fileName = fileNameOf(path);
    }

    // A failed write leaves the previous file's path, not the chosen one.
    const QString previousPath = DPFE;
    DPFE = path;
    if (!WriteDataFile(false)) {
        DPFE = previousPath;
        return false;
    }
    setEdition(DataFileEdition::Current);
    FileVersion = programVersion();
    Modified = false;
    NoFile = false;
    DetectBackupFile(path);
    IsUntitled = false;
    RefreshReadOnly();
    definitionHost().refreshDefinitionsList();
    definitionHost().dataFileChanged();
    addToRecentFiles(path);
    return true;
}

// The sample's own folder is the install's, never the place for the user's
// copy: Save As of the sample starts in the user's documents folder.
QString TvoDF::saveAsStartFolder() const
{
    QString folder;
    if (!NoFile && !IsUntitled && IsProgramSample(DPFE))
        folder = existingFolder(DocumentsFolder());
    if (folder.isEmpty())
        folder = existingFolder(DPFE);
    if (folder.isEmpty() && UP)
        folder = existingFolder(UP->getDefaultOFFolder());
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return folder;
}

// The name Save As proposes in folder: name itself, unless something other
// than a file took its place there (a folder named as the data file): then
// the first of "name (2).zave", "name (3).zave", ... that names nothing.  A
// folder's name in the dialog would only open that folder.
QString TvoDF::freeNameBeside(const QString &folder, const QString &name)
{
    const QDir in(folder);
    if (nonRegularFileKind(in.filePath(name)).isEmpty())
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2; n < 1000; ++n) {
        const QString candidate = stem + QStringLiteral(" (") + QString::number(n) + u')' + extension;
        const QFileInfo there(in.filePath(candidate));
        if (!there.exists() && !there.isSymLink())
            return candidate;
    }
    return name;
}

// Save As never writes over the program's own sample (the same file under
// any name) or over a file this user may not write (a rename would replace
// it all the same): the user is told, and chooses again.
bool TvoDF::refuseSaveAsTarget(const QString &path)
{
    // A named pipe, a device, a socket or a folder is said to be what it
    // is; the file's place is never taken from it.
    if (const Status target = checkPathForWriting(path); !target) {
        const QString kind = nonRegularFileKind(path);
        const QString againText = QStringLiteral("Please save the Data File under another name, or in another folder.");
        const QStringList lines = kind.isEmpty()
            ? spaced({uiText(ConfigText::CannotSaveText), path}) + details(target.error()) << againText << QString()
            : spaced({formatText(QStringLiteral("The following Data File is %s, not a file."), kind), path, againText})
                << QString();
        warn(QStringLiteral("UDF027"), lines, ConfigText::CannotSaveCloseHintText);
        return true;
    }
    const bool sample = IsProgramSample(path);
    if (!sample && !(CheckFileExists(uiText(ConfigText::DataFileLabel), path)
                     && FileIsReadOnly(uiText(ConfigText::DataFileLabel), path)))
        return false;
    const QString reason = sample
        ? formatText(QStringLiteral("It is the Sample Data File installed with %s, which is never overwritten."), kProduct)
        : uiText(ConfigText::ReadOnlyCannotSaveText);
    warn(QStringLiteral("UDF027"),
         spaced({uiText(ConfigText::ReadOnlyFileText), path, reason,
                 QStringLiteral("Please save the Data File under another name, or in another folder.")})
             << QString(),
         ConfigText::CannotSaveCloseHintText);
    return true;
}

bool TvoDF::New()
{
    if (!commonStart(true))
        return false;
    DPFE = kUntitled;
    CmdLineOpenPending = CopyDataPending = Modified = NoFile = false;
    IsBackup = false;
    IsUntitled = true;
    IsReadOnly = false;
    clearOperationLog();
    TvoSDs &list = definitions();
    list.Clear();
    const int index = list.AddDefinition();
    list.setActiveSD(index);
    list.getItems(index)->setDescription(uiText(ConfigText::EnterDescriptionText));
    definitionHost().refreshDefinitionsList();
    definitionHost().dataFileChanged();
    return true;
}

bool TvoDF::Close(bool allowCancel)
{
    if (!commonStart(allowCancel))
        return false;
    clearOperationLog();
    definitions().Clear();
    DPFE.clear();
    Modified = false;
    NoFile = true;
    IsBackup = IsUntitled = IsReadOnly = false;
    definitionHost().refreshDefinitionsList();
    definitionHost().dataFileChanged();
    return true;
}

// ---------------------------------------------------------------- file list

void TvoDF::ResetFL() { m_fileList.assign(1, FileEntry{}); }

void TvoDF::setFL_Count(int count) { m_fileList.resize(static_cast<size_t>(std::max(0, count)) + 1); }

QString TvoDF::getFL_DPFE(int i) const
{
    if (CheckIndexRange(i, 0, FL_Count(), QStringLiteral("DF.getFL_DPFE")))
        return {};
    return m_fileList[static_cast<size_t>(i)].path;
}

void TvoDF::setDFL_DPFE(int i, const QString &path)
{
    if (!CheckIndexRange(i, 0, FL_Count(), QStringLiteral("DF.setDFL_DPFE")))
        m_fileList[static_cast<size_t>(i)].path = path;
}

bool TvoDF::getFL_Valid(int i) const
{
    if (CheckIndexRange(i, 0, FL_Count(), QStringLiteral("DF.getFL_Valid")))
        return true;
    return m_fileList[static_cast<size_t>(i)].valid;
}

void TvoDF::setDFL_Valid(int i, bool value)
{
    if (!CheckIndexRange(i, 0, FL_Count(), QStringLiteral("DF.setDFL_Valid")))
        m_fileList[static_cast<size_t>(i)].valid = value;
}

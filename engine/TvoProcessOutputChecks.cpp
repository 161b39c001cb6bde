// Whether the output file (or a template file that Create Template File
// writes) may be written: its folder exists or is created, the file is not
// read-only, not open elsewhere, and may be overwritten.
#include "engine/TvoProcess.h"

#include "core/StdDlg.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/Utilities.h"
#include "base/Errors.h"
#include "base/FilePaths.h"
#include "base/TextFormat.h"
#include "engine/EngineSteps.h"
#include "engine/EngineTexts.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

using namespace EngineText;

namespace {

constexpr int YesCaptionText = 493;
constexpr int NoCaptionText = 490;
constexpr int CreateFolderQuestionText = 2464;
constexpr int CreateFolderHintText = 2261;
constexpr int DoNotCreateFolderHintText = 2262;
constexpr int FileNotCreatedHintText = 2263;
constexpr int CreateFolderCheckText = 485;
constexpr int OverwriteQuestionText = 2466;
constexpr int CloseBeforeText = 2470;
constexpr int ContinueQuestionText = 2471;
constexpr int OverwriteOpenHintText = 2264;
constexpr int DoNotOverwriteOpenHintText = 2265;
constexpr int OverwriteHintText = 2266;
constexpr int DoNotOverwriteHintText = 2267;
constexpr int OverwriteCheckText = 486;

const QString LineBreak = QStringLiteral("\r\n");

// The hidden left slot is set up like a shown one, glyph check included:
// it carries Yes's glyph so that the check finds nothing to report.
StdDlgButton hidden()
{
    StdDlgButton button = StdDlgPreset::Yes(QString());
    button.visible = false;
    return button;
}

StdDlgButton yes(const QString &hint)
{
    StdDlgButton button = StdDlgPreset::Yes(hint);
    button.caption = uiText(YesCaptionText);
    return button;
}

StdDlgButton no(const QString &hint)
{
    StdDlgButton button = StdDlgPreset::No(hint);
    button.caption = uiText(NoCaptionText);
    return button;
}

// Asks a Yes/No question; with checkBoxText the check box starts unticked.
int ask(const QString &id, const QStringList &lines, const QString &yesHint, const QString &noHint,
        int checkBoxText = -1)
{
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = lines;
    const QString checkBox = checkBoxText >= 0 ? uiText(checkBoxText) : QString();
    dialog.SetupStdDlg_CB(sdkQuestion, id, checkBox, hidden(), yes(yesHint), no(noHint));
    return dialog.ShowModal();
}

QStringList folderQuestion(const QString &folderLabel, const QString &folder, const QString &fileLabel)
{
    return {formatText(uiText(FolderMissingText), folderLabel), QString(), folder, QString(),
            formatText(uiText(FolderNeededText), folderLabel, fileLabel), QString(),
            formatText(uiText(CreateFolderQuestionText), folderLabel)};
}

int askCreateFolder(const QString &id, const QString &folderLabel, const QString &folder, const QString &fileLabel,
                    int checkBoxText)
{
    return ask(id, folderQuestion(folderLabel, folder, fileLabel),
               formatText(uiText(CreateFolderHintText), folderLabel),
               formatText(uiText(DoNotCreateFolderHintText), folderLabel) + QStringLiteral("\n") +
                   formatText(uiText(FileNotCreatedHintText), fileLabel),
               checkBoxText);
}

// Which lock file it is: its path, node and last change.  A lock file that
// an office program left behind when it ended keeps all three.
QString lockFileIdentity(const QString &lock)
{
    struct stat info {};
    if (lock.isEmpty() || ::stat(QFile::encodeName(lock).constData(), &info) != 0)
        return {};
    return lock + u'|' + QString::number(info.st_ino) + u'|' + QString::number(info.st_mtim.tv_sec) + u'.'
        + QString::number(info.st_mtim.tv_nsec);
}

// True when the file is in use and the user chose not to continue.  A file
// held open asks until it is closed.  An office program's lock file beside
// it asks too; answered Yes, that same lock file asks no more, so that one
// left behind by a program that ended without removing it never holds the
// user in the question.
bool isOpenElsewhere(const QString &id, const QString &label, const QString &path, QString &lockAnswered)
{
    if (!FileExistsLogged(label, path))
        return false;
    for (;;) {
        const QString lock = lockFileIdentity(OfficeLockFileBeside(path));
        const bool lockCounts = !lock.isEmpty() && lock != lockAnswered;
        if (!lockCounts && !FileInUse(label, path))
            return false;
        const QStringList lines{formatText(uiText(OpenText), label), QString(), path, QString(),
                                formatText(uiText(CloseBeforeText), label), QString(), uiText(ContinueQuestionText)};
        if (ask(id, lines, formatText(uiText(OverwriteOpenHintText), label),
                formatText(uiText(DoNotOverwriteOpenHintText), label)) == ModalResult::No)
            return true;
        lockAnswered = lock;
    }
}

// A folder path of which a part is a file (or a pipe, a device, a socket)
// is told as such: no question offers to make a folder that cannot be made.
void refuseFolderThatIsNoFolder(const QString &folderLabel, const QString &folder)
{
    const NonFolderPart blocker = nonFolderInFolderPath(folder);
    if (blocker.isEmpty())
        return;
    throw TvoError(EngineSteps::folderIsNoFolderLines(folderLabel, folder, blocker).join(LineBreak));
}

// Only Yes overwrites: closing the question keeps the file.
bool askOverwrite(const QString &id, const QString &label, const QString &path, int checkBoxText)
{
    const QStringList lines{formatText(uiText(ExistsText), label), QString(), path, QString(),
                            formatText(uiText(OverwriteQuestionText), label)};
    return ask(id, lines, formatText(uiText(OverwriteHintText), label),
               formatText(uiText(DoNotOverwriteHintText), label), checkBoxText) == ModalResult::Yes;
}

bool isReadOnly(const QString &label, const QString &path)
{
    // A failed existence test is an error of the run, never "no such file".
    return FileExistsLogged(label, path) && FileIsReadOnly(label, path);
}

} // namespace

bool TvoProcess::CheckOFFolder()
{
    bool result = false;
    guarded([&] {
        checkCancel();
        if (!OF_DrivePath.isEmpty() && CheckDirExists(OF_FolderLabel, OF_DrivePath)) {
            result = true;
            return;
        }
        if (OF_DrivePath.isEmpty())
            return;
        refuseFolderThatIsNoFolder(OF_FolderLabel, OF_DrivePath);
        if (UP && UP->PromptOnCreateOFFolder &&
            askCreateFolder(QStringLiteral("UP026"), OF_FolderLabel, OF_DrivePath, OF_Label, CreateFolderCheckText) ==
                ModalResult::No)
            return;
        result = ForceDirCreate(OF_FolderLabel, OF_DrivePath);
    });
    return result;
}

bool TvoProcess::IsOFReadOnly()
{
    bool result = false;
    guarded([&] {
        checkCancel();
        result = isReadOnly(OF_Label, OF_DrivePathFilenameExtn);
    });
    return result;
}

bool TvoProcess::IsOFOpen()
{
    bool result = false;
    guarded([&] {
        checkCancel();
        result = isOpenElsewhere(QStringLiteral("UP027"), OF_Label, OF_DrivePathFilenameExtn, AnsweredOutputLock);
    });
    return result;
}

bool TvoProcess::ConfirmOverwriteOF()
{
    bool result = true;
    guarded([&] {
        checkCancel();
        if (!FileExistsLogged(OF_Label, OF_DrivePathFilenameExtn) || !UP || !UP->PromptOnOverwriteOF)
            return;
        if (!askOverwrite(QStringLiteral("UP028"), OF_Label, OF_DrivePathFilenameExtn, OverwriteCheckText)) {
            OverwriteConfirmed = false;
            result = false;
        }
    });
    return result;
}

bool TvoProcess::CheckTFFolder(const QString &folder)
{
    bool result = false;
    guarded([&] {
        checkCancel();
        if (folder.isEmpty())
            return;
        if (CheckDirExists(TF_FolderLabel, folder)) {
            result = true;
            return;
        }
        refuseFolderThatIsNoFolder(TF_FolderLabel, folder);
        if (askCreateFolder(QStringLiteral("UP029"), TF_FolderLabel, folder, TF_Label, -1) == ModalResult::No)
            return;
        result = ForceDirCreate(TF_FolderLabel, folder);
    });
    return result;
}

bool TvoProcess::IsTFReadOnly(const QString &path)
{
    bool result = false;
    guarded([&] {
        checkCancel();
        result = isReadOnly(TF_Label, path);
    });
    return result;
}

bool TvoProcess::IsTFOpen(const QString &path)
{
    bool result = false;
    guarded([&] {
        checkCancel();
        QString lockAnswered;
        result = isOpenElsewhere(QStringLiteral("UP030"), TF_Label, path, lockAnswered);
    });
    return result;
}

bool TvoProcess::ConfirmOverwriteTF(const QString &path)
{
    bool result = true;
    guarded([&] {
        checkCancel();
        if (FileExistsLogged(TF_Label, path))
            result = askOverwrite(QStringLiteral("UP031"), TF_Label, path, -1);
    });
    return result;
}

void TvoProcess::CheckOutputFileWritable(bool atRunStart)
{
    const QString path = OF_DrivePathFilenameExtn;
    if (!CheckOFFolder()) {
        const QString lines = QStringList{formatText(uiText(FolderMissingText), OF_FolderLabel), QString(), OF_DrivePath,
                                          QString(), formatText(uiText(FolderNeededText), OF_FolderLabel, OF_Label)}
                                  .join(LineBreak);
        if (OF_DrivePath.isEmpty())
            throw TvoError(lines);
        throw EngineSteps::Declined(lines); // the folder question answered No
    }
    // Before any question about the path: a named pipe, a device, a socket
    // or a folder is never taken for an output to overwrite (or opened to
    // see whether it is in use).
    EngineSteps::refuseWhatIsNoFile(OF_Label, path);
    EngineSteps::refuseReadOnlyMount(OF_Label, path);
    if (IsOFReadOnly())
        throw TvoError(QStringList{formatText(uiText(ReadOnlyText), OF_Label), QString(), path, QString(),
                                   formatText(uiText(CannotOverwriteText), OF_Label)}
                           .join(LineBreak));
    EngineSteps::refuseAppendOnly(OF_Label, path);
    if (atRunStart)
        AnsweredOutputLock.clear();
    if (IsOFOpen())
        throw EngineSteps::Declined(QStringList{formatText(uiText(OpenText), OF_Label), QString(), path, QString(),
                                      formatText(uiText(CloseAndRetryText), OF_Label)}
                              .join(LineBreak));
    if (atRunStart)
        OverwriteConfirmed = true;
    const bool mustAsk = atRunStart || !OverwriteConfirmed;
    if (mustAsk && !ConfirmOverwriteOF())
        throw EngineSteps::Declined(QStringList{formatText(uiText(ExistsText), OF_Label), QString(), path}.join(LineBreak));
}

/*
 * Wraps engine work in progress lines and turns its failures into messages. A step adds its line,
 * runs its work and marks it complete; failures travel as exceptions, which runCatching turns into
 * an Outcome. The refuse functions test an output path and throw with a finished message, while
 * the workbook functions drive the shared XL facade, which must have its workbook open before a
 * worksheet is checked.
 */
#include "engine/EngineSteps.h"

#include "base/FileSave.h"

#include "core/ProgressWindow.h"
#include "core/StdDlg.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "base/Errors.h"
#include "base/FilePaths.h"
#include "base/TextFormat.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace EngineText;

namespace EngineSteps {

namespace {

// Turns a null XL into a TvoError, so callers can use the reference without a test of their own.
TvoXL &excel()
{
    if (!XL)
        throw TvoError(uiText(OpeningExcelText));
    return *XL;
}

} // namespace

void showProgressWindow(const QString &caption, int stepCount)
{
    ProgressWindow &window = UF_Progress();
    window.ResetProgress();
    window.setProgressCaption(formatText(QStringLiteral(" %s: %s "), productName(), caption));
    window.SetTotalSteps(stepCount);
    window.setCancelled(false);
    window.ShowStepBar(false);
    window.showProgress();
}

void closeProgressWindow()
{
    ProgressWindow &window = UF_Progress();
    window.setCancelled(false);
    window.ShowStepBar(false);
    window.closeProgress();
}

// An Outcome starts with every flag false, so a plain failure is recognised by having no flag set
// and its message in details. A cancelled run leaves details empty.
Outcome runCatching(const std::function<void()> &work)
{
    Outcome outcome;
    try {
        work();
        outcome.succeeded = true;
    } catch (const TvoAbort &) {
        outcome.cancelled = true;
    } catch (const Declined &declined) {
        outcome.declined = true;
        outcome.details = declined.message();
    } catch (const TvoError &error) {
        outcome.details = error.message();
    } catch (const std::exception &error) {
        outcome.details = QString::fromLocal8Bit(error.what());
    }
    return outcome;
}

void showCloseWarning(const QString &id, const QStringList &lines, int closeHintText)
{
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = lines;
    const StdDlgButton close = StdDlgPreset::Close(uiText(closeHintText));
    dialog.SetupStdDlg_R(sdkWarning, id, close.hint, close.caption, close.modalResult, close.glyph);
    dialog.ShowModal();
}

// An exception from work skips the append, so the line of a failed step stays without its
// completion text. The work runs before step returns, which lets callers capture their locals by
// reference.
void step(const QString &line, const std::function<void()> &work)
{
    UF_Progress().AddProgressStep(line);
    work();
    UF_Progress().AppendLastStep(uiText(CompleteText));
}

void refuseWhatIsNoFile(const QString &fileLabel, const QString &path)
{
    const Status target = checkPathForWriting(path);
    if (target)
        return;
    // An empty kind means the path is not a recognised non-file, so the message falls back on the
    // error that checkPathForWriting gave.
    const QString kind = nonRegularFileKind(path);
    const QStringList lines = kind.isEmpty()
        ? QStringList{formatText(QStringLiteral("The following %s cannot be written."), fileLabel), QString(), path, QString(),
                      formatText(uiText(EngineText::DetailsText), target.error())}
        : QStringList{formatText(QStringLiteral("The following %s is %s, not a file."), fileLabel, kind), QString(), path};
    throw TvoError(lines.join(QStringLiteral("\r\n")));
}

namespace {

// True when the file system keeps the file append-only (chattr +a); false
// when it cannot tell.
bool isAppendOnly(const QString &path)
{
    // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer, O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read only if the ioctl succeeds; a file system that does not support the
    // request therefore counts as not append-only.
    const bool appendOnly = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    ::close(fd);
    return appendOnly;
}

} // namespace

void refuseAppendOnly(const QString &fileLabel, const QString &path)
{
    // A file that does not exist or cannot be opened for reading also returns here, without an
    // exception.
    if (!isAppendOnly(path))
        return;
    throw TvoError(QStringList{formatText(QStringLiteral("The following %s exists, and is append-only."), fileLabel), QString(),
                               path, QString(), formatText(uiText(EngineText::CannotOverwriteText), fileLabel)}
                       .join(QStringLiteral("\r\n")));
}

void refuseReadOnlyMount(const QString &fileLabel, const QString &path)
{
    if (!onReadOnlyMount(path))
        return;
    throw TvoError(QStringList{formatText(QStringLiteral("The following %s exists, and %s."), fileLabel, readOnlyMountReason()),
                               QString(), path, QString(), formatText(uiText(EngineText::CannotOverwriteText), fileLabel)}
                       .join(QStringLiteral("\r\n")));
}

QStringList folderIsNoFolderLines(const QString &folderLabel, const QString &folder, const NonFolderPart &blocker)
{
    // The folder is cleaned before comparing, so a trailing slash makes no difference:
    // "/srv/Plans/" matches a blocker at "/srv/Plans". A blocker at "/srv" does not match and gets
    // the longer message naming it.
    if (blocker.path == QDir::cleanPath(folder))
        return {formatText(QStringLiteral("The following %s is %s, not a folder."), folderLabel, blocker.kind), QString(),
                folder};
    return {formatText(QStringLiteral("The following %s cannot be created."), folderLabel), QString(), folder, QString(),
            formatText(QStringLiteral("%s is %s, not a folder."), blocker.path, blocker.kind)};
}

void startExcel()
{
    step(uiText(OpeningExcelText), [] {
        // The test sits inside the step, so the line is shown and completed even without a facade.
        if (XL)
            XL->OpenExcel(false);
    });
}

void startProject()
{
    step(uiText(OpeningProjectText), [] {
        if (MP)
            MP->OpenMP(false);
    });
}

void openWorkbook(const QString &fileLabel, const QString &path, const QString &password)
{
    step(formatText(uiText(OpeningFileText), fileLabel), [&] {
        // Fetched inside the step, so a missing facade fails after the opening line has been
        // shown.
        TvoXL &xl = excel();
        xl.setFileLabel(fileLabel);
        xl.setFilePath(path);
        xl.OpenWorkbook(path, password, QString(), true);
    });
}

void checkWorksheet(const Worksheet &sheet, const QString &fileLabel, const QString &path, int missingText)
{
    TvoXL &xl = excel();
    // Set before the test, so after a successful check this sheet stays the current one.
    xl.setSheetLabel(sheet.label);
    xl.setSheetName(sheet.name);
    if (xl.WorksheetExists(sheet.name))
        return;
    // The workbook is closed before Excel, and both before the throw, so whoever catches the error
    // has neither left to close.
    xl.CloseWorkbook(false);
    xl.CloseExcel();
    const QString separator = QStringLiteral("\r\n\r\n");
    throw TvoError(formatText(uiText(missingText), sheet.label, fileLabel) + separator
                   + formatText(uiText(LabelValueText), sheet.label, sheet.name) + separator
                   + formatText(uiText(LabelValueText), fileLabel, path));
}

void openAndCheckWorkbook(const QString &fileLabel, const QString &path, const QString &password,
                          std::span<const Worksheet> sheets, int missingText)
{
    // Adds one step line for the workbook and one per sheet, so two sheets make three lines to
    // allow for in the step count. The first missing sheet throws and ends the loop; if all are
    // found, the last one stays current.
    openWorkbook(fileLabel, path, password);
    for (const Worksheet &sheet : sheets)
        step(formatText(uiText(VerifyingText), sheet.label), [&] { checkWorksheet(sheet, fileLabel, path, missingText); });
}

} // namespace EngineSteps

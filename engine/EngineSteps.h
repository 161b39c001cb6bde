#pragma once

#include "base/Errors.h"
#include "base/FilePaths.h"
#include "engine/EngineTexts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

// The steps that every operation of the engine shares: its progress window,
// how it ends, its message, starting the office servers and opening and
// checking a workbook.  The runs, the previews, Create Template File and the
// browse services show the same lines and the same messages for the same
// failure.
namespace EngineSteps {

// Shows the progress window of an operation: reset, captioned
// " <product>: <caption> ", planned for stepCount steps, no Cancel pending.
void showProgressWindow(const QString &caption, int stepCount);
// Clears the Cancel flag, hides the step bar and closes the window.
void closeProgressWindow();

// How an operation ended: done, cancelled, or failed with the user's message.
// The user answered No to a question the run asked before it could go on
// (overwrite the output, continue while it is open, create its folder): the
// run ends undone, as a failure ends it, but no error occurred, and its
// message says so.
class Declined : public TvoError {
public:
    using TvoError::TvoError;
};

struct Outcome {
    bool succeeded = false;
    bool cancelled = false;
    bool declined = false; // ended by the user's No to one of its questions
    QString details; // the failure's message
};
// Runs work and tells how it ended; no exception leaves.
Outcome runCatching(const std::function<void()> &work);

// A warning with the one Close button (closeHintText: the catalogue number
// of its hint; each kind of message has its own).
void showCloseWarning(const QString &id, const QStringList &lines, int closeHintText);

// One step line around its work, "Complete." appended when the work ends.
void step(const QString &line, const std::function<void()> &work);

// Raises TvoError when a file may not be written at path: it names a named
// pipe, a device, a socket or a folder (also through a link), "The following
// <file> is a named pipe, not a file." and the path; or the system cannot
// follow it (a loop of links), with the system's reason.
void refuseWhatIsNoFile(const QString &fileLabel, const QString &path);
// Raises TvoError when the file system keeps the file at path append-only:
// it can be neither replaced nor removed, so no save over it can succeed.
void refuseAppendOnly(const QString &fileLabel, const QString &path);
// Raises TvoError when the file at path is on a file system mounted
// read-only: "The following Output File exists, and it is on a file system
// mounted read-only.", before any question that would read it as read-only.
void refuseReadOnlyMount(const QString &fileLabel, const QString &path);

// The lines that say why a folder cannot be made where part of its path is
// no folder: "The following Output File Folder is a file, not a folder." and
// the folder; or, where a part above it is the file, "... cannot be
// created.", the folder and "/home/ann/Plans is a file, not a folder.".
QStringList folderIsNoFolderLines(const QString &folderLabel, const QString &folder, const NonFolderPart &blocker);

// "Opening MS Excel..." / "Opening MS Project...": the server started,
// invisible.  Without a facade the line is shown and nothing is started.
void startExcel();
void startProject();

// A worksheet a workbook must hold: its label in lines and messages, its name.
struct Worksheet {
    const QString &label;
    const QString &name;
};

// "Opening the <file>...": the workbook at path opened read-only.  Raises
// TvoError when there is no Excel facade.
void openWorkbook(const QString &fileLabel, const QString &path, const QString &password);

// Whether the open workbook holds the worksheet, which becomes the facade's
// current one.  When it does not, the workbook and Excel are closed and
// TvoError raised: "The <worksheet> was not found in the <file>.", the
// worksheet and the file (missingText: the catalogue number of the first line).
void checkWorksheet(const Worksheet &sheet, const QString &fileLabel, const QString &path,
                    int missingText = EngineText::WorksheetNotFoundText);

// Opening and checking a workbook: openWorkbook, then each worksheet checked
// in a step line of its own ("Verifying the <worksheet> exists...").
void openAndCheckWorkbook(const QString &fileLabel, const QString &path, const QString &password,
                          std::span<const Worksheet> sheets,
                          int missingText = EngineText::WorksheetNotFoundText);

} // namespace EngineSteps

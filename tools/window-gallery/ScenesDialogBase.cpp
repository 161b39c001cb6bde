// Scenes of the dialog base.

#include "Gallery.h"

#include "core/StdDlg.h"
#include "core/UserInterface.h"
#include "core/widgets/TUF_StdDlg.h"
#include "dialogs/TvoDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const GalleryScene plainDialog(QStringLiteral("dialog-base"), [](GalleryStage &stage) -> QWidget * {
    auto &dialog = stage.make<TvoDialog>(0, QStringLiteral("UF_GalleryDialog"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral(" A dialog of the program "), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("&Close"), &dialog));
    dialog.resize(240, 90);
    return &dialog;
});

// A failed run's message: the run's log and the reason, taller than a
// small screen (1024 x 768 at scale 2): it scrolls, its title bar and
// buttons on the screen.
const GalleryScene longMessage(QStringLiteral("message-far-span"), [](GalleryStage &stage) -> QWidget * {
    auto &box = stage.make<TUF_StdDlg>();
    QStringList lines{QStringLiteral("Processing the ZAV Definition: Sample - Excel Task Sheet"), QString()};
    for (int step = 1; step <= 40; ++step)
        lines << QStringLiteral("Step %1 of the run completed.").arg(step);
    lines << QString()
          << QStringLiteral("The valid tasks run from 03-Mar-2025 to 31-Dec-9999 (the Finish of Task ID 349): 2,914,458 days, "
                            "more than the 1,048,569 days the Chart Data Worksheet holds from its row 8 to its last row, 1048576.")
          << QString()
          << QStringLiteral("Correct the date that lies far from the others in the Data Source File: a date such as "
                            "31-Dec-9999 that stands for \"no date\" is no date of the schedule.");
    box.MessageLines = lines;
    box.SetupStdDlg_R(sdkCritical, QStringLiteral("PR004"), QString(), QStringLiteral("Close"), ModalResult::Close, 12);
    return &box;
});

// A Process the user stopped by answering No while the output was open: no
// error occurred, and the message says what was not done and why.
const GalleryScene declinedRun(QStringLiteral("message-run-declined"), [](GalleryStage &stage) -> QWidget * {
    auto &box = stage.make<TUF_StdDlg>();
    box.MessageLines = {QStringLiteral("The following ZAV Definition was not processed."), QString(),
                        QStringLiteral("Office Tower - Excel Task Sheet"), QString(),
                        QStringLiteral("Details: The following Output File already exists, and is open."), QString(),
                        QStringLiteral("/home/planner/Reports/Office Tower Output.xlsx"), QString(),
                        QStringLiteral("Please close the Output File and try again.")};
    box.SetupStdDlg_R(sdkWarning, QStringLiteral("UP004"), QStringLiteral("Close Dialogue."), QStringLiteral("&Close"),
                      ModalResult::Close, 12);
    return &box;
});

// The template's overwrite question cannot be switched off, so it shows no
// check box: an empty caption leaves none, rather than a box that says nothing.
const GalleryScene templateOverwrite(QStringLiteral("message-template-overwrite"), [](GalleryStage &stage) -> QWidget * {
    auto &box = stage.make<TUF_StdDlg>();
    box.MessageLines = {QStringLiteral("The following Template File already exists."), QString(),
                        QStringLiteral("/home/planner/Templates/Office Tower Template.xlsx"), QString(),
                        QStringLiteral("Do you wish to overwrite the existing Template File?")};
    StdDlgButton hidden{QString(), false, QStringLiteral("&Yes"), ModalResult::Yes, 55};
    box.SetupStdDlg_CB(sdkQuestion, QStringLiteral("UP031"), QString(), hidden,
                       {QStringLiteral("Overwrite the Template File."), true, QStringLiteral("&Yes"), ModalResult::Yes, 55},
                       {QStringLiteral("Do not overwrite the Template File."), true, QStringLiteral("&No"), ModalResult::No, 27});
    return &box;
});

// A data file cut short whose complete copy changed since: the refusal
// says the way on, the backup beside the name that save wrote through and
// how to take it, long paths that must wrap whole.
const GalleryScene cutShortRefusedScene(QStringLiteral("message-cut-short-refused"), [](GalleryStage &stage) -> QWidget * {
    auto &box = stage.make<TUF_StdDlg>();
    box.MessageLines = {QStringLiteral("The following Data File could not be opened."), QString(),
                        QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.zave"), QString(),
                        QStringLiteral("The last save of the following Data File was cut short, and it may hold part of the old "
                                       "content and part of the new."),
                        QString(), QStringLiteral("The complete file that save wrote is kept as:"), QString(),
                        QStringLiteral("/home/planner/Team Plans/.~tvo-Office Tower Schedule Definitions_zave-complete-3c41a-"
                                       "9f2b6d0e17a4c835.tmp"),
                        QString(), QStringLiteral("That save was made by another user, alex."), QString(),
                        QStringLiteral("Its backup holds the Data File as it was before a save:"), QString(),
                        QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.~zave"), QString(),
                        QStringLiteral("To go on from there, open the backup and save it under the Data File's name with Save As."),
                        QString(),
                        QStringLiteral("Details: The complete file cannot be put in its place: its complete copy is no longer what that "
                                       "save wrote"),
                        QString()};
    box.SetupStdDlg_R(sdkWarning, QStringLiteral("UDF003"), QStringLiteral("Close Dialogue."), QStringLiteral("&Close"),
                      ModalResult::Close, 12);
    return &box;
});

// A data file whose last save was cut short while it was written in place,
// by a teammate: the question names the file, the complete copy beside it
// and where what the file holds is kept, long paths that must wrap whole,
// and says what each answer does.
const GalleryScene cutShortSaveScene(QStringLiteral("message-cut-short-save"), [](GalleryStage &stage) -> QWidget * {
    auto &box = stage.make<TUF_StdDlg>();
    box.MessageLines = {QStringLiteral("The last save of the following Data File was cut short, and it may hold part of the old "
                                       "content and part of the new."),
                        QString(), QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.zave"), QString(),
                        QStringLiteral("The complete file that save wrote is kept as:"), QString(),
                        QStringLiteral("/home/planner/Team Plans/.~tvo-Office Tower Schedule Definitions_zave-complete-3c41a-"
                                       "9f2b6d0e17a4c835.tmp"),
                        QString(), QStringLiteral("That save was made by another user, alex."), QString(),
                        QStringLiteral("Yes keeps what the Data File holds now as:"), QString(),
                        QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.zave.cut-short"), QString(),
                        QStringLiteral("then puts the complete file in its place under every name of the Data File and opens it. No "
                                       "opens nothing and keeps both files as they are."),
                        QString(),
                        QStringLiteral("Do you want to put the complete file in its place and open it?")};
    const StdDlgButton yes =
        StdDlgPreset::Yes(QStringLiteral("Put the complete file in its place, keep what the Data File holds now beside it, and open it."));
    const StdDlgButton no = StdDlgPreset::No(QStringLiteral("Do not open the Data File; keep both files as they are."));
    box.SetupStdDlg_MR(sdkQuestion, QStringLiteral("UDF028"), yes.hint, yes.caption, yes.modalResult, yes.glyph, no.hint, no.caption,
                       no.modalResult, no.glyph);
    return &box;
});

// A save over a data file that a teammate's copy saved since it was read:
// when, by whom, what each of the three answers does.
const GalleryScene changedSinceReadScene(QStringLiteral("message-changed-since-read"), [](GalleryStage &stage) -> QWidget * {
    auto &box = stage.make<TUF_StdDlg>();
    box.MessageLines = {QStringLiteral("The following Data File was saved by another program since you opened it or last saved it:"),
                        QString(), QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.zave"), QString(),
                        QStringLiteral("It was last saved on 17/12/2026 13:05 by alex."), QString(),
                        QStringLiteral("Replace saves your definitions over that save, which is then kept in the Backup Data File."),
                        QString(),
                        QStringLiteral("Save As saves your definitions under another name and leaves this Data File as it is. Cancel "
                                       "saves nothing."),
                        QString(), QStringLiteral("Do you want to replace the Data File?")};
    box.SetupStdDlg_LMR(sdkQuestion, QStringLiteral("UDF029"), QStringLiteral("Save your definitions over the other program's save."),
                        QStringLiteral("&Replace"), ModalResult::Yes, 46,
                        QStringLiteral("Save your definitions under another name; leave this Data File as it is."),
                        QStringLiteral("Save &As..."), ModalResult::Retry, -1, QStringLiteral("Save nothing; keep this Data File as it is."),
                        QStringLiteral("Cancel"), ModalResult::Cancel, 10);
    return &box;
});

// A save over a data file that a teammate's save cut short: the question
// names the file, the backup kept as it is, where the complete copy and
// what the file holds will be kept (long paths that must wrap whole), and
// says what each answer does.
const GalleryScene saveOverCutShortScene(QStringLiteral("message-save-over-cut-short"), [](GalleryStage &stage) -> QWidget * {
    auto &box = stage.make<TUF_StdDlg>();
    box.MessageLines = {QStringLiteral("The last save of the following Data File was cut short, and it may hold part of the old "
                                       "content and part of the new."),
                        QString(), QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.zave"), QString(),
                        QStringLiteral("That save was made by another user, alex."), QString(),
                        QStringLiteral("Its backup holds the Data File as it was before a save, and stays as it is:"), QString(),
                        QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.~zave"), QString(),
                        QStringLiteral("The complete file that save wrote will be kept as:"), QString(),
                        QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.complete.zave"), QString(),
                        QStringLiteral("What the Data File holds now will be kept as:"), QString(),
                        QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.zave.cut-short"), QString(),
                        QStringLiteral("Yes keeps these files, then saves the Data File over what it holds now without making a backup "
                                       "of it. No saves nothing and keeps the files as they are."),
                        QString(), QStringLiteral("Do you want to save the Data File?")};
    const StdDlgButton yes =
        StdDlgPreset::Yes(QStringLiteral("Keep the backup, the complete file and what the Data File holds now, and save it."));
    const StdDlgButton no = StdDlgPreset::No(QStringLiteral("Do not save the Data File; keep the files as they are."));
    box.SetupStdDlg_MR(sdkQuestion, QStringLiteral("UDF030"), yes.hint, yes.caption, yes.modalResult, yes.glyph, no.hint, no.caption,
                       no.modalResult, no.glyph);
    return &box;
});

// A later start of the program that named 50 files, each with a long path,
// finds the running copy busy: its box (a system message, made before the
// catalogue) names every file.  Far taller than a small screen: it
// scrolls, its title bar and OK button on the screen.
const GalleryScene startBusyFiftyFiles(QStringLiteral("message-start-busy-50-files"), [](GalleryStage &stage) -> QWidget * {
    auto &box = stage.make<TUF_StdDlg>(nullptr, false);
    QStringList files;
    for (int n = 1; n <= 50; ++n)
        files << QStringLiteral("/home/planner/Team Plans/Office Tower/Schedule Definitions %1 of 50.zave").arg(n);
    box.SetupSystemMessage(QStringLiteral("Telvane ZAV Orvex"),
                           QStringLiteral(" Telvane ZAV Orvex is already running, but is busy. \r\n\r\n Please try again later. "
                                          "\r\n\r\n These files were not opened: \r\n   ")
                               + files.join(QStringLiteral(" \r\n   ")) + u' ');
    return &box;
});

} // namespace

// The main window's side of the hand-over: a later start of the program
// sends its data files over the single-instance socket and waits for the
// answer.
#include "main_window/TUF_Main.h"

#include "config/TvoDF.h"
#include "main_window/MainWindowHost.h"
#include "core/UserInterface.h"
#include "base/TextFormat.h"
#include "platform/instance/HandOver.h"

#include <QApplication>

quint32 MainWindowFacets::handOverToMainWindow(quint32 tag, const QByteArray &block)
{
    TUF_Main *window = mainWindow();
    return window ? window->WMCopyData(tag, block) : handover::busyCode;
}

quint32 TUF_Main::WMCopyData(quint32 tag, const QByteArray &block)
{
    // A dialog in front comes forward and the later start says the program
    // is busy.  The program need not be the active one (the user started
    // the second copy from the desktop), so an open modal dialog counts too.
    bool dialogOpen = BringActiveDialogForward();
    if (!dialogOpen) {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != this) {
            RestoreIfMinimised();
            modal->raise();
            modal->activateWindow();
            dialogOpen = true;
        }
    }
    if (dialogOpen || !takesArrivingFiles())
        return handover::busyCode;

    // The later start ends on this answer and leaves the front to us.
    RestoreIfMinimised();
    raise();
    activateWindow();

    // Another program's message, or one that arrives while a handed-over
    // file is being opened, is taken and ignored.
    if (tag != handover::tag || !DF || DF->CopyDataPending)
        return handover::acceptedCode;
    const auto paths = handover::decodeBlock(block);
    if (!paths) {
        // The later start ends on the answer and tells its own user; the
        // box here says which file this program could not take.
        QMetaObject::invokeMethod(
            this,
            [reason = paths.error()] {
                userInterface().showSystemError(productName(),
                                                formatText(QStringLiteral("A later start of %s handed over files that cannot "
                                                                          "be opened: %s."),
                                                           productName(), reason));
            },
            Qt::QueuedConnection);
        return handover::refusedCode;
    }
    if (paths->isEmpty())
        return handover::acceptedCode;
    // The open asks the user questions (which file, reopen, save changes):
    // it runs after the answer, so that the later start does not wait for
    // them; until it starts, a further hand-over or drop is refused.
    m_openQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this, files = paths.value()] {
            m_openQueued = false;
            runCommand(QString(), 0, Bracket::None, [this, &files] { openHandedOverFiles(files); });
        },
        Qt::QueuedConnection);
    return handover::acceptedCode;
}

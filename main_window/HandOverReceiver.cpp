// The main window's side of the hand-over: a later start of the program
// sends its data files over the single-instance socket and waits for the
// answer.
#include "main_window/TUF_Main.h"

#include "config/TvoDF.h"
#include "main_window/MainWindowHost.h"
#include "core/UserInterface.h"
#include "base/TextFormat.h"
#include "core/SingleInstance.h"
#include "platform/instance/HandOver.h"

#include <QApplication>

quint32 MainWindowFacets::handOverToMainWindow(quint32 tag, const QByteArray &block)
{
    TUF_Main *window = mainWindow();
    return window ? window->WMCopyData(tag, block) : handover::busyCode;
}

void MainWindowFacets::takeHandOverForMainWindow(quint32 tag, const QByteArray &block)
{
    if (TUF_Main *window = mainWindow())
        window->takeHandOver(tag, block);
}

quint32 TUF_Main::WMCopyData(quint32 tag, const QByteArray &block)
{
    // Starts close together (a file manager opening several files) each
    // hand over a file: one that comes while earlier ones are opened (their
    // questions and dialogs too) or while the command line's file waits
    // takes its place in line behind them, so that every file opens.
    const bool inLine = m_openingHandOvers || (DF && DF->CmdLineOpenPending);
    if (!inLine) {
        // A dialog in front comes forward and the later start says the
        // program is busy.  The program need not be the active one (the
        // user started the second copy from the desktop), so an open modal
        // dialog counts too.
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
    }

    // Another program's message is taken and ignored.
    if (tag != handover::tag || !DF)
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
    // Opened once the later start has the answer (takeHandOver), never for
    // a start that gave up before it came.
    return handover::acceptedCode;
}

void TUF_Main::takeHandOver(quint32 tag, const QByteArray &block)
{
    if (tag != handover::tag || !DF)
        return;
    const auto paths = handover::decodeBlock(block);
    if (!paths || paths->isEmpty())
        return;
    // The open asks the user questions (which file, reopen, save changes):
    // it runs after the answer, so that the later start does not wait for
    // them; until the line is empty, a drop is refused.
    m_handOvers.push_back(paths.value());
    startHandOverOpens();
}

void TUF_Main::startHandOverOpens()
{
    // The command line's file opens first: its open starts the line.
    if (m_openingHandOvers || m_handOvers.empty() || (DF && DF->CmdLineOpenPending))
        return;
    m_openingHandOvers = true;
    QMetaObject::invokeMethod(this, [this] { openNextHandOver(); }, Qt::QueuedConnection);
}

void TUF_Main::openNextHandOver()
{
    if (m_handOvers.empty()) {
        m_openingHandOvers = false;
        return;
    }
    // Never inside a run, a dialog or a dropped file's open: the line
    // waits, the later starts still taken into it, and goes on when they
    // end (offerWaitingHandOvers).
    const QWidget *modal = QApplication::activeModalWidget();
    if (m_busy || m_openQueued || (modal && modal != this)) {
        m_handOversWait = true;
        return;
    }
    const QStringList files = m_handOvers.front();
    m_handOvers.pop_front();
    runCommand(QString(), 0, Bracket::None, [this, &files] { openHandedOverFiles(files); });
    // Each in its turn, also after one that was refused or cancelled.
    QMetaObject::invokeMethod(this, [this] { openNextHandOver(); }, Qt::QueuedConnection);
}

void TUF_Main::offerWaitingHandOvers()
{
    // After the event that ended the busy spell, not inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            retryWaitingHandOvers();
            if (m_handOversWait) {
                m_handOversWait = false;
                QMetaObject::invokeMethod(this, [this] { openNextHandOver(); }, Qt::QueuedConnection);
            }
        },
        Qt::QueuedConnection);
}

// Data files dropped on the main window.
#include "main_window/TUF_Main.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The local files of a drop, in the order the desktop gives them; a drop
// that also carries anything else (a web address, text) is not ours.
QStringList localFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

// The toolkit delivers drag events also while drops are switched off (to a
// child that accepts drops, or an event sent directly), so each handler
// looks at the busy state itself.
void TUF_Main::dragEnterEvent(QDragEnterEvent *event)
{
    if (takesArrivingFiles() && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TUF_Main::dragMoveEvent(QDragMoveEvent *event)
{
    if (takesArrivingFiles() && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TUF_Main::dropEvent(QDropEvent *event)
{
    const QStringList paths = localFiles(event->mimeData());
    if (!takesArrivingFiles() || paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    raise();
    activateWindow();
    // The drop ends before any question or dialog shows: the desktop's drag
    // stays in progress until this handler returns.
    m_openQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            m_openQueued = false;
            if (m_busy)
                return;
            runCommand(QString(), 0, Bracket::None, [this, &paths] { openDroppedFiles(paths); });
            // Hand-overs that waited for this open (one refused before its
            // bracket offers them nothing).
            if (m_handOversWait && !m_busy)
                offerWaitingHandOvers();
        },
        Qt::QueuedConnection);
}

#include "core/widgets/QtFileDialogs.h"

#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeView>

#include <algorithm>

namespace {

// The size the user last gave a file dialog in this run; invalid before.
QSize &rememberedFileDialogSize()
{
    static QSize size;
    return size;
}

// The toolkit opens its dialog at a small default size that cuts the file
// list's columns; it opens at one that shows them (or the user's last one),
// within the work area.
void fitFileDialog(QFileDialog &dialog)
{
    const QRect area = workArea();
    const QSize room(area.width() * 9 / 10, area.height() * 9 / 10);
    // The least size of what the dialog now shows (a save dialog's name box).
    if (dialog.layout())
        dialog.layout()->activate();
    QSize size = rememberedFileDialogSize().isValid() ? rememberedFileDialogSize() : QSize(880, 560);
    // Never past the work area, its frame and title bar included, and placed
    // on it: over the middle of the window it is opened from, as the toolkit
    // places it, but kept on the work area.
    size = size.boundedTo(room).expandedTo(dialog.minimumSizeHint()).boundedTo(clientSize(area.size(), true));
    dialog.resize(size);
    const QSize outer = outerSize(size, true);
    const QWidget *over = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const QPoint centre = over && over->isVisible() ? over->frameGeometry().center() : area.center();
    dialog.move(keptOn(area, QRect(centre - QPoint(outer.width() / 2, outer.height() / 2), outer)).topLeft());
}

// The toolkit sizes the detail view's Size, Type and Date Modified columns
// for sample texts ("mp3Folder", "10/29/81 02:02PM") that are shorter than
// the real ones, which it cuts, while the Name column leaves the rest of the
// list empty.  Each of those columns takes its widest text (the folder's
// entries and the caption), and Name takes the room left, never less than
// sixteen wide letters (a longer name is cut, as before): whenever a folder
// has been read or grew and when the list is shown; Name again whenever the
// list's width changes.
class FileColumnsFitter final : public QObject {
public:
    FileColumnsFitter(QFileDialog &dialog, QTreeView &details)
        : QObject(&dialog)
        , m_details(&details)
        , m_viewport(details.viewport())
        , m_watchedView(&details)
        , m_watchedViewport(details.viewport())
    {
        setObjectName(QStringLiteral("FileColumnsFitter"));
        m_nameMinimum = QFontMetrics(details.font()).horizontalAdvance(QString(16, u'w'));
        if (auto *model = dialog.findChild<QFileSystemModel *>()) {
            connect(model, &QFileSystemModel::directoryLoaded, this, [this] { schedule(); });
            connect(model, &QFileSystemModel::rowsInserted, this, [this] { schedule(); });
        }
        details.installEventFilter(this);
        m_viewport->installEventFilter(this);
    }

    // Once the view has laid its rows out.
    void schedule()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(this, [this] {
            m_scheduled = false;
            if (m_details && m_details->isVisible())
                fit();
        }, Qt::QueuedConnection);
    }

    void fit()
    {
        QHeaderView *header = m_details->header();
        for (int column = 1; column < header->count(); ++column)
            if (!header->isSectionHidden(column))
                m_details->resizeColumnToContents(column);
        fitName();
    }

    void fitName()
    {
        QHeaderView *header = m_details->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column)
            if (!header->isSectionHidden(column))
                others += header->sectionSize(column);
        const int room = m_viewport->width() - others;
        header->resizeSection(0, std::max(room, m_nameMinimum));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Compared by address only: the view may be part-way through its end.
        if (watched == m_watchedView && event->type() == QEvent::Show)
            schedule();
        else if (watched == m_watchedViewport && event->type() == QEvent::Resize && m_details)
            fitName();
        return false;
    }

private:
    QPointer<QTreeView> m_details;
    QPointer<QWidget> m_viewport;
    const QObject *m_watchedView;
    const QObject *m_watchedViewport;
    int m_nameMinimum = 0;
    bool m_scheduled = false;
};

void fitFileColumns(QFileDialog &dialog)
{
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (details && !dialog.findChild<QObject *>(QStringLiteral("FileColumnsFitter"), Qt::FindDirectChildrenOnly))
        new FileColumnsFitter(dialog, *details);
}

} // namespace

QStringList toolkitNameFilters(const QStringList &filters, bool *hideDetails)
{
    static const QRegularExpression named(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    QStringList result;
    bool hide = false;
    for (const QString &filter : filters) {
        const QRegularExpressionMatch match = named.match(filter);
        if (!match.hasMatch()) {
            // Bare patterns as written for Windows, "*.a;*.b".
            result << filter.split(separators, Qt::SkipEmptyParts).join(u' ');
            continue;
        }
        const QString patterns = match.captured(2);
        const QStringList clean = patterns.split(separators, Qt::SkipEmptyParts);
        const QString joined = clean.join(u' ');
        if (joined == patterns.trimmed()) {
            // A name with its own bracket ("Data Files (*.zave; *.~zave*)")
            // before the clean patterns shows without them.
            if (match.captured(1).contains(u'('))
                hide = true;
            result << filter;
            continue;
        }
        result << filter.trimmed() + QStringLiteral(" (") + joined + u')';
        hide = true;
    }
    if (hideDetails)
        *hideDetails = hide;
    return result;
}

void prepareFileDialog(QFileDialog &dialog, const FileDialogRequest &request)
{
    dialog.setWindowTitle(request.title);
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(request.startFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    switch (request.kind) {
    case FileDialogRequest::OpenFile:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The callers ask about overwriting in the program's own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        break;
    case FileDialogRequest::PickFolder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!request.filters.isEmpty()) {
        bool hideDetails = false;
        const QStringList filters = toolkitNameFilters(request.filters, &hideDetails);
        dialog.setOption(QFileDialog::HideNameFilterDetails, hideDetails);
        dialog.setNameFilters(filters);
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.okCaption.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.okCaption);
    fitFileDialog(dialog);
    fitFileColumns(dialog);
}

std::optional<QString> QtFileDialogs::choose(const FileDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepareFileDialog(dialog, request);
    const int result = dialog.exec();
    rememberedFileDialogSize() = dialog.size();
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

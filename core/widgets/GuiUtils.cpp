#include "core/widgets/GuiUtils.h"

#include "base/TextFormat.h"
#include "core/FileDialogs.h"
#include "core/StdDlg.h"
#include "core/TvoUILs.h"
#include "core/ShellOpener.h"
#include "core/widgets/DesktopHandlers.h"
#include "core/TvoWindowHost.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QUrl>
#include <QWidget>
#include <QTextDocument>

#include <algorithm>

namespace {
const QString ellipsis = QStringLiteral("...");

// The longest head of text, cut between characters (never inside a
// surrogate pair), that is at most room pixels wide.  A head is no narrower
// than a shorter one, so the cut is found by halving: trying one length
// after another from the end measured a long text (a pasted cell) as many
// times as it has characters, each measure as long as the text.
qsizetype fittingHead(const QString &text, const QFontMetrics &metrics, int room)
{
    qsizetype fits = 0;
    qsizetype tooLong = text.size() + 1;
    while (tooLong - fits > 1) {
        qsizetype middle = fits + (tooLong - fits) / 2;
        if (middle < text.size() && text.at(middle).isLowSurrogate() && middle - 1 > fits)
            --middle;
        if (metrics.horizontalAdvance(text.left(middle)) <= room)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits > 0 && fits < text.size() && text.at(fits).isLowSurrogate())
        --fits;
    return fits;
}

} // namespace

QString EllipsisWord(const QString &text, const QFontMetrics &metrics, int width)
{
    // A text far longer than the width (a task name of thousands of
    // characters) is measured only as far as a head already too wide for
    // it, which holds all that fits: a cell's paint never lays out the whole
    // text.  A head of characters that take no room proves nothing.
    QString measured = text;
    const qsizetype headLength = 2 * static_cast<qsizetype>(std::max(width, 0)) + 16;
    if (text.size() > headLength) {
        const QString head = text.left(headLength);
        if (metrics.horizontalAdvance(head) > width)
            measured = head;
    }
    if (measured.size() == text.size() && metrics.horizontalAdvance(text) <= width)
        return text;
    // The longest head, cut at a character, that leaves room for the ellipsis.
    const int room = width - metrics.horizontalAdvance(ellipsis);
    return measured.left(room < 0 ? 0 : fittingHead(measured, metrics, room)) + ellipsis;
}

QString EllipsisPath(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Paths kept from Windows data files separate their folders with backslashes.
    const qsizetype slash = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    const QString tail = slash >= 0 ? text.mid(slash) : QString();
    const QString head = slash >= 0 ? text.left(slash) : text;
    const int room = width - metrics.horizontalAdvance(ellipsis + tail);
    if (room <= 0 || tail.isEmpty())
        return EllipsisWord(text, metrics, width);
    return head.left(fittingHead(head, metrics, room)) + ellipsis + tail;
}

void ApplySystemFont(QFont &font)
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setFamily(system.family());
    if (system.pointSizeF() > 0)
        font.setPointSizeF(system.pointSizeF());
    else if (system.pixelSize() > 0)
        font.setPixelSize(system.pixelSize());
    font.setBold(system.weight() >= QFont::Bold);
    font.setItalic(system.italic());
    font.setUnderline(system.underline());
    font.setStrikeOut(system.strikeOut());
    font.setFixedPitch(system.fixedPitch());
}

QString BrowseForFolder(const QString &title)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::PickFolder;
    request.title = title;
    return fileDialogs().choose(request).value_or(QString()).trimmed();
}

namespace {

bool openAddress(const QUrl &address)
{
    if (ShellOpener *opener = windowHostAs<ShellOpener>())
        return opener->openWithShell(address);
    return QDesktopServices::openUrl(address);
}

} // namespace

bool ShellOpen(const QString &fileName)
{
    const QString trimmed = fileName.trimmed();
    const QUrl web(trimmed, QUrl::StrictMode);
    if (web.isValid() && (web.scheme() == u"https" || web.scheme() == u"http"))
        return openAddress(web);
    const QFileInfo info(trimmed);
    if (trimmed.isEmpty() || !info.isAbsolute() || !info.exists())
        return false;
    return openAddress(QUrl::fromLocalFile(info.absoluteFilePath()));
}

namespace {

// What xdg-open's exit codes mean (xdg-utils).
QString openerFailure(int exitCode)
{
    switch (exitCode) {
    case 2: return QStringLiteral("The file was not found by the desktop's opener (xdg-open).");
    case 3: return QStringLiteral("No program to open this kind of file is installed (xdg-open found none).");
    case 4: return QStringLiteral("The program that opens this kind of file failed (xdg-open).");
    default: return QStringLiteral("The desktop's opener (xdg-open) ended with code %1.").arg(exitCode);
    }
}

} // namespace

void ShellOpenDocument(const QString &fileName, std::function<void(const QString &reason)> failed)
{
    const QFileInfo info(fileName.trimmed());
    if (!info.isAbsolute() || !info.isFile()) {
        failed(QStringLiteral("The file does not exist."));
        return;
    }
    const QUrl address = QUrl::fromLocalFile(info.absoluteFilePath());
    if (ShellOpener *opener = windowHostAs<ShellOpener>()) {
        if (!opener->openWithShell(address))
            failed(QStringLiteral("The desktop's opener could not open it."));
        return;
    }
    // xdg-open ends when it has handed the file over (a desktop's own
    // opener) or when the program it started ends; either way its exit code
    // tells whether anything opened the file.  It runs beside the program,
    // with the file as its one argument.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        if (!QDesktopServices::openUrl(address))
            failed(QStringLiteral("No program opens documents on this system: the desktop's opener (xdg-open, "
                                  "package xdg-utils) is not installed."));
        return;
    }
    // Told at once when nothing can open the file: the opener itself would
    // take seconds to find that out.
    if (!desktopMayOpen(info.absoluteFilePath())) {
        failed(QStringLiteral("No program to open this kind of file (%1) is installed.")
                   .arg(desktopTypeName(info.absoluteFilePath())));
        return;
    }
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(xdgOpen);
    process->setArguments({info.absoluteFilePath()});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        failed(QStringLiteral("The desktop's opener (xdg-open) could not be started."));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, failed](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && exitCode != 0)
            failed(openerFailure(exitCode));
        process->deleteLater();
    });
    process->start();
}

namespace {
// "Unable to open the %s." and "Close Dialogue."
constexpr int UnableToOpenText = 2605;
constexpr int CloseDialogueHintText = 2197;
} // namespace

void ShellOpenDocumentOrWarn(const QString &fileName, const QString &label, const DocumentOpenWarning &warning)
{
    const QString path = fileName.trimmed();
    ShellOpenDocument(path, [path, label, warning](const QString &reason) {
        const QString advice = warning.advice.isEmpty()
            ? QStringLiteral("Install a program that opens this kind of file, or open the file from its folder.")
            : warning.advice;
        ShowCloseMessage(sdkWarning, warning.messageId,
                         {formatText(uiText(UnableToOpenText), label), QString(), path, QString(), reason,
                          QString(), advice},
                         warning.closeHint.isEmpty() ? uiText(CloseDialogueHintText) : warning.closeHint);
    });
}

void setPlainHint(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    widget->setProperty("tvoHint", text);
    if (Qt::mightBeRichText(text))
        widget->setToolTip(QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))
                           + QStringLiteral("</p>"));
    else
        widget->setToolTip(text);
}

QString hintText(const QWidget *widget)
{
    if (!widget)
        return {};
    const QVariant stored = widget->property("tvoHint");
    return stored.isValid() ? stored.toString() : widget->toolTip();
}

void keepTabBarArrowsOutOfTabOrder(QTabBar &bar)
{
    for (QToolButton *arrow : bar.findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        arrow->setFocusPolicy(Qt::NoFocus);
}

namespace {

// Sees the key presses of the whole program before their widgets do, and
// takes Ctrl+Tab and Ctrl+Shift+Tab pressed anywhere in the window of its
// pages.
class WindowTabKeys : public QObject {
public:
    explicit WindowTabKeys(QTabWidget &pages)
        : QObject(&pages)
        , m_pages(&pages)
    {
        setObjectName(QStringLiteral("WindowTabKeys"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!(held & Qt::ControlModifier) || (held & (Qt::AltModifier | Qt::MetaModifier)))
            return false;
        QTabWidget *pages = m_pages.data();
        if (!pages || static_cast<QWidget *>(watched)->window() != pages->window() || !pages->isVisible()
            || !pages->isEnabled() || pages->count() == 0)
            return false;
        const int step = key->key() == Qt::Key_Backtab || (held & Qt::ShiftModifier) ? -1 : 1;
        int page = pages->currentIndex();
        for (int pass = 0; pass < pages->count(); ++pass) {
            page = (page + step + pages->count()) % pages->count();
            if (pages->isTabEnabled(page)) {
                pages->setCurrentIndex(page);
                break;
            }
        }
        return true;
    }

private:
    QPointer<QTabWidget> m_pages;
};

} // namespace

void changeTabsFromAnywhereInWindow(QTabWidget &pages)
{
    if (qApp && !pages.findChild<QObject *>(QStringLiteral("WindowTabKeys"), Qt::FindDirectChildrenOnly))
        new WindowTabKeys(pages);
}

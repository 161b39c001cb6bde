#include "core/widgets/GuiUtils.h"

#include "core/FileDialogs.h"
#include "core/ShellOpener.h"
#include "core/TvoWindowHost.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QUrl>
#include <QWidget>
#include <QTextDocument>

#include <algorithm>

namespace {
const QString ellipsis = QStringLiteral("...");
}

QString EllipsisWord(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The longest head, cut at a character, that leaves room for the ellipsis.
    const int room = width - metrics.horizontalAdvance(ellipsis);
    qsizetype keep = text.size();
    while (keep > 0 && metrics.horizontalAdvance(text.left(keep)) > room)
        --keep;
    return text.left(keep) + ellipsis;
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
    qsizetype keep = head.size();
    while (keep > 0 && metrics.horizontalAdvance(head.left(keep)) > room)
        --keep;
    return head.left(keep) + ellipsis + tail;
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

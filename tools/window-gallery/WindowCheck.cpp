#include "WindowCheck.h"

#include "controls/TvoGrid.h"
#include "core/widgets/WindowMetrics.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>

namespace {

QString nameOf(const QWidget *widget)
{
    return widget->objectName() + QStringLiteral(" (") + QString::fromLatin1(widget->metaObject()->className())
           + u')';
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The program's own widgets carry names; the toolkit's inner parts either
// none or one of its own ("qt_...", or a tab bar's scroll buttons, which the
// toolkit lays a pixel over each other).
bool isProgramWidget(const QWidget *widget)
{
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"))
           && !qobject_cast<const QTabBar *>(widget->parentWidget());
}

// The content of a scroll area may run past the area's viewport: it scrolls.
bool insideScrolledContent(const QWidget *widget, const QWidget *)
{
    const QWidget *parent = widget->parentWidget();
    const auto *area = parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// A rectangle in logical pixels as the toolkit places it in device pixels:
// its position and its size each rounded.
QRect devicePixels(const QRect &rect, qreal ratio)
{
    return QRect(QPoint(qRound(rect.x() * ratio), qRound(rect.y() * ratio)),
                 QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)));
}

QString plainText(QString text)
{
    text.remove(u'&'); // the mnemonic mark draws as an underline
    return text;
}

// The width the control's text needs (with its box or icon), by the style's
// own measure of the control with that text.
int neededWidth(const QAbstractButton *button)
{
    if (auto *check = qobject_cast<const QCheckBox *>(button))
        return check->sizeHint().width();
    if (auto *radio = qobject_cast<const QRadioButton *>(button))
        return radio->sizeHint().width();
    const QString text = plainText(button->text());
    if (text.isEmpty())
        return 0;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    int width = button->fontMetrics().horizontalAdvance(text);
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    // The margin and frame the style draws around the text, without the
    // minimum width some styles give every push button.
    width += button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button)
             + 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    return width;
}

void checkText(const QWidget *widget, QStringList &problems)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            return;
        const int needed = label->fontMetrics().horizontalAdvance(plainText(label->text()))
                           + 2 * label->margin() + 2 * label->frameWidth();
        const int height = label->fontMetrics().height();
        if (needed > label->contentsRect().width() + 2 * label->frameWidth() + 1
            || height > label->height() + 1)
            problems << QStringLiteral("%1 cuts its text \"%2\": needs %3x%4, has %5")
                            .arg(nameOf(widget), label->text())
                            .arg(needed)
                            .arg(height)
                            .arg(sizeText(label->size()));
        return;
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const int needed = neededWidth(button);
        if (needed > button->width() + 1 || (!button->text().isEmpty() && button->fontMetrics().height() > button->height()))
            problems << QStringLiteral("%1 cuts its text \"%2\": needs %3, has %4")
                            .arg(nameOf(widget), button->text())
                            .arg(needed)
                            .arg(sizeText(button->size()));
    }
}

// A control a grid shows in its current cell (a Browse button, a
// drop-down) lies over the grid by design.
bool isCellControl(const QWidget *control, const QWidget *other)
{
    return other->inherits("TvoGrid") && other->geometry().contains(control->geometry());
}

// Bevel lines meet and cross by design.
bool isLine(const QWidget *widget)
{
    const auto *frame = qobject_cast<const QFrame *>(widget);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

void checkChildren(QWidget *parent, QWidget *window, QStringList &problems)
{
    QList<QWidget *> shown;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(window))
            continue;
        if (isProgramWidget(child) && isProgramWidget(parent) && !insideScrolledContent(child, window)) {
            if (!parent->rect().contains(child->geometry()))
                problems << QStringLiteral("%1 at %2,%3 %4 lies outside its parent %5 (%6)")
                                .arg(nameOf(child))
                                .arg(child->x())
                                .arg(child->y())
                                .arg(sizeText(child->size()), nameOf(parent), sizeText(parent->size()));
        }
        if (isProgramWidget(child)) {
            checkText(child, problems);
            shown << child;
        }
        checkChildren(child, window, problems);
    }
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect overlap = shown[i]->geometry() & shown[j]->geometry();
            if (overlap.isEmpty() || isCellControl(shown[i], shown[j]) || isCellControl(shown[j], shown[i])
                || (isLine(shown[i]) && isLine(shown[j])))
                continue;
            problems << QStringLiteral("%1 overlaps %2 by %3").arg(nameOf(shown[i]), nameOf(shown[j]), sizeText(overlap.size()));
        }
    }
}

// The scroll area whose horizontal bar moves a header: the view it belongs
// to, or the list it stands over as a sibling.
QAbstractScrollArea *scrolledBy(const QHeaderView *header)
{
    if (auto *view = qobject_cast<QAbstractScrollArea *>(header->parentWidget()))
        return view;
    if (!header->parentWidget())
        return nullptr;
    for (QObject *object : header->parentWidget()->children())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(object);
            area && area->isVisible() && !qobject_cast<QHeaderView *>(object))
            return area;
    return nullptr;
}

// Every column under a header can be brought into view: where the sections
// run past the header, a shown scroll bar takes the header to its last one.
void checkHeaderReach(QHeaderView *header, QWidget *window, QStringList &problems)
{
    if (header->orientation() != Qt::Horizontal || header->count() == 0)
        return;
    const int last = header->logicalIndexAt(header->length() - 1 - header->offset());
    const int lastSection = last >= 0 ? last : header->logicalIndex(header->count() - 1);
    const int overflow = header->length() - header->width();
    if (overflow <= 1)
        return;
    QAbstractScrollArea *area = scrolledBy(header);
    QScrollBar *bar = area ? area->horizontalScrollBar() : nullptr;
    if (!bar || !bar->isVisibleTo(window) || bar->maximum() == 0) {
        problems << QStringLiteral("%1 runs %2 pixels past its width with no horizontal scroll bar: column %3 is out of reach")
                        .arg(nameOf(header))
                        .arg(overflow)
                        .arg(lastSection + 1);
        return;
    }
    const int old = bar->value();
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const int right = header->sectionViewportPosition(lastSection) + header->sectionSize(lastSection);
    if (right > header->width() + 1)
        problems << QStringLiteral("%1 scrolled to its end still shows column %2 only up to %3 of its %4 pixels")
                        .arg(nameOf(header))
                        .arg(lastSection + 1)
                        .arg(header->width() - header->sectionViewportPosition(lastSection))
                        .arg(header->sectionSize(lastSection));
    bar->setValue(old);
}

// Every column of a grid shows whole at some position its scroll bar reaches
// step by step from the left (a column wider than the grid's room: its right
// edge, where a cell's Browse button sits); and the gutter leaves room.
void checkGridReach(TvoGrid *grid, QWidget *window, QStringList &problems)
{
    const int room = grid->ClientWidth() - grid->DataLeft();
    if (grid->ColCount() == 0 || grid->TotalColsWidth() <= room)
        return;
    if (room <= 0) {
        problems << QStringLiteral("%1 has no room for its columns beside its gutter of %2 pixels")
                        .arg(nameOf(grid))
                        .arg(grid->DataLeft());
        return;
    }
    QScrollBar *bar = grid->horizontalScrollBar();
    if (!bar->isVisibleTo(window)) {
        problems << QStringLiteral("%1 has columns of %2 pixels in %3 with no horizontal scroll bar")
                        .arg(nameOf(grid))
                        .arg(grid->TotalColsWidth())
                        .arg(room);
        return;
    }
    const int old = grid->HorScrollPos();
    std::set<int> positions;
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    for (int step = 0; step < 10000 && positions.insert(grid->HorScrollPos()).second; ++step)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    for (int col = 1; col <= grid->ColCount(); ++col) {
        const int width = grid->getColHide(col) ? 0 : grid->getColWidths(col);
        if (width <= 1)
            continue;
        const int left = grid->CalcColLeft(col);
        const int right = left + width;
        const bool reached = std::any_of(positions.begin(), positions.end(), [&](int position) {
            return left >= position ? right <= position + room : width > room && position == right - room;
        });
        if (!reached)
            problems << QStringLiteral("%1 never shows column %2 (%3 pixels in a room of %4) whole: the scroll steps stop at %5")
                            .arg(nameOf(grid))
                            .arg(col)
                            .arg(width)
                            .arg(room)
                            .arg([&] {
                                QStringList texts;
                                for (int position : positions)
                                    texts << QString::number(position);
                                return texts.join(QLatin1String(", "));
                            }());
    }
    grid->SetHorScrollPos(old);
}

void checkReach(QWidget *parent, QWidget *window, QStringList &problems)
{
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(window) || child->window() != window)
            continue;
        if (auto *grid = qobject_cast<TvoGrid *>(child))
            checkGridReach(grid, window, problems);
        else if (auto *header = qobject_cast<QHeaderView *>(child); header && (isProgramWidget(child) || isProgramWidget(header->parentWidget())))
            checkHeaderReach(header, window, problems);
    }
}

// The letter a text underlines, which Alt with it presses ("&&" is an
// ampersand); none for a text without one.
QChar underlinedLetter(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

// Each Alt+letter names one control of the window: a second control with
// the same underlined letter is never pressed by it.  Counted among the
// controls shown (a hidden tab's page, a hidden button, take no keys): the
// buttons and check boxes, the labels that give a control the focus, the
// group boxes, the tabs and the menu bar's menus.
void checkMnemonics(QWidget *window, QStringList &problems)
{
    std::map<QChar, QStringList> named;
    const auto note = [&named](const QString &text, const QString &control) {
        if (const QChar letter = underlinedLetter(text); !letter.isNull())
            named[letter] << control;
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->window() != window)
            continue;
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            note(button->text(), nameOf(widget));
        } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (label->buddy())
                note(label->text(), nameOf(widget));
        } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            note(group->title(), nameOf(widget));
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    note(tabs->tabText(i), QStringLiteral("the tab \"%1\"").arg(tabs->tabText(i)));
        } else if (const auto *bar = qobject_cast<const QMenuBar *>(widget)) {
            for (const QAction *menu : bar->actions())
                if (menu->isVisible())
                    note(menu->text(), QStringLiteral("the menu \"%1\"").arg(menu->text()));
        }
    }
    for (const auto &[letter, controls] : named)
        if (controls.size() > 1)
            problems << QStringLiteral("Alt+%1 names %2 controls: %3").arg(letter).arg(controls.size()).arg(controls.join(QStringLiteral(", ")));
}

} // namespace

QStringList checkShownWindow(QWidget *window, const QRect &workArea, const QString &expectedTitle,
                             const QRect &deviceArea)
{
    QStringList problems;
    // The window's outer size as the program counts its frame (a platform
    // without a window manager adds margins of its own): a fixed-size
    // dialog has the thinner border of a window the user cannot size.
    const bool sizable = !window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint)
                         && window->minimumSize() != window->maximumSize();
    const QSize frame = outerRect(window->geometry(), sizable).size();
    if (frame.width() > workArea.width() || frame.height() > workArea.height())
        problems << QStringLiteral("the window is %1, the work area %2").arg(sizeText(frame), sizeText(workArea.size()));
    const QSize minimum = window->minimumSize();
    // Placed on the work area: no edge, the bottom with its buttons above
    // all, off the screen.
    // Under a window manager, its frame as drawn; else as the program counts it.
    const QRect outer = window->frameGeometry() != window->geometry() ? window->frameGeometry()
                                                                      : outerRect(window->geometry(), sizable);
    if (frame.width() <= workArea.width() && frame.height() <= workArea.height() && !workArea.contains(outer))
        problems << QStringLiteral("the window at %1,%2 %3 runs off the work area %4,%5 %6")
                        .arg(outer.x())
                        .arg(outer.y())
                        .arg(sizeText(outer.size()))
                        .arg(workArea.x())
                        .arg(workArea.y())
                        .arg(sizeText(workArea.size()));
    // A fractional scale rounds the window's edges to device pixels: a
    // window on the logical work area may still end past the screen's edge.
    const QRect device = devicePixels(outer, window->devicePixelRatio());
    if (!deviceArea.isEmpty() && frame.width() <= workArea.width() && frame.height() <= workArea.height()
        && workArea.contains(outer) && !deviceArea.contains(device))
        problems << QStringLiteral("the window at %1,%2 %3 (device pixels) runs off the screen's work area %4,%5 %6")
                        .arg(device.x())
                        .arg(device.y())
                        .arg(sizeText(device.size()))
                        .arg(deviceArea.x())
                        .arg(deviceArea.y())
                        .arg(sizeText(deviceArea.size()));
    if (minimum.width() > workArea.width() || minimum.height() > workArea.height())
        problems << QStringLiteral("the minimum size %1 exceeds the work area %2")
                        .arg(sizeText(minimum), sizeText(workArea.size()));
    if (!expectedTitle.isNull() && window->windowTitle() != expectedTitle)
        problems << QStringLiteral("the title is \"%1\", not \"%2\"").arg(window->windowTitle(), expectedTitle);
    checkChildren(window, window, problems);
    checkReach(window, window, problems);
    checkMnemonics(window, problems);
    return problems;
}

QString expectedSceneTitle(const QString &scene)
{
    const QString product = QStringLiteral("Telvane ZAV Orvex");
    // The main window and the Summary window carry the product's name as it is.
    if ((scene.startsWith(QLatin1String("main-window")) && scene != QLatin1String("main-window-open-dialog"))
        || scene.startsWith(QLatin1String("main-options")) || scene.startsWith(QLatin1String("summary-"))
        || (scene.startsWith(QLatin1String("main-definitions")) && !scene.endsWith(QLatin1String("dialog"))))
        return product;
    if (scene.startsWith(QLatin1String("browse-file")))
        return QStringLiteral(" Select Data File ");
    if (scene == QLatin1String("about"))
        return QStringLiteral(" Telvane ZAV Orvex: About ");
    return QString();
}

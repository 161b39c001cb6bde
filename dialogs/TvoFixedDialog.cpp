#include "dialogs/TvoFixedDialog.h"

#include "core/TvoAD.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/WindowMetrics.h"

#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>

TvoFixedDialog::TvoFixedDialog(int splashTextId, const QString &objectName, int cancelResult, QWidget *parent)
    : TvoDialog(splashTextId, objectName, cancelResult, parent)
    , m_balloon(new TvoBalloonHint(this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void TvoFixedDialog::FitToWorkArea()
{
    ProgramGeometry guard(*this);
    if (layout())
        layout()->activate();
    const QRect area = workArea();
    const QSize needed = (layout() ? layout()->totalSizeHint() : minimumSize()).expandedTo(minimumSizeHint());
    const QSize limit = clientSize(area.size(), false);
    const QSize client = needed.boundedTo(limit);
    const QSize outer = outerSize(client, false);
    QRect old = outerGeometry();
    QRect placed;
    if (!m_placed) {
        placed = centredIn(area, outer);
        m_placed = true;
    } else {
        // Keep the centre, never above or left of the work area.
        // A dialog grown at its centre is also kept inside the work area's
        // right and bottom edges, so that no part of it is off the screen.
        int top = old.top() + old.height() / 2 - outer.height() / 2;
        int left = old.left() + old.width() / 2 - outer.width() / 2;
        top = std::max(area.top(), std::min(top, area.bottom() + 1 - outer.height()));
        left = std::max(area.left(), std::min(left, area.right() + 1 - outer.width()));
        placed = QRect(QPoint(left, top), outer);
    }
    setFixedSize(client);
    setProgramGeometry(placed);
}

void TvoFixedDialog::ResetPosition()
{
    FitToWorkArea();
    setProgramGeometry(centredIn(workArea(), outerGeometry().size()));
}

void TvoFixedDialog::FormCloseQuery()
{
    m_balloon->hideHint();
    TvoDialog::FormCloseQuery();
}

QPushButton *TvoFixedDialog::makeButton(const QString &objectName, const QString &text, int glyph, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setDefault(false);
    if (glyph >= 0)
        button->setIcon(QIcon(buttonGlyph(glyph)));
    connect(button, &QPushButton::pressed, m_balloon, &TvoBalloonHint::hideHint);
    return button;
}

void setHintLines(QWidget *widget, const QStringList &lines)
{
    setPlainHint(widget, lines.join(u'\n'));
}

QLabel *TvoFixedDialog::captionPanel(const QString &name, QWidget *parent)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    panel->setFixedHeight(UITextHeight + 8);
    return panel;
}

#include "dialogs/TvoFixedDialog.h"

#include "core/TvoAD.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/WindowMetrics.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMetaObject>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace {

// A scroll area that asks for the whole of its content: the toolkit's own
// caps its wish at a size of some text lines, which would cut a dialog that
// fits the screen.
class FixedDialogBodyArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        const QSize content = widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) : QSize(0, 0);
        return content + QSize(frame, frame);
    }
};

} // namespace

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
    QSize client = needed.boundedTo(limit);
    // A scrolling body cut in one direction shows that direction's scroll
    // bar: the other direction gets its room, so that it need not scroll too.
    if (m_body) {
        const int bar = m_body->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_body);
        if (client.height() < needed.height())
            client.setWidth(std::min(limit.width(), needed.width() + bar));
        if (client.width() < needed.width())
            client.setHeight(std::min(limit.height(), needed.height() + bar));
    }
    const QSize outer = outerSize(client, false);
    QRect old = outerGeometry();
    QRect placed;
    if (!m_placed) {
        placed = centredIn(area, outer);
        m_placed = true;
    } else {
        // Keep the centre; a dialog grown there is kept on the work area on
        // every side, so that no part of it is off the screen.
        placed = centredOnOld(area, old, outer);
    }
    setFixedSize(client);
    setProgramGeometry(placed);
    m_fittedFrame = outerSize(QSize(0, 0), false);
}

void TvoFixedDialog::refitToFrame()
{
    if (isVisible() && outerSize(QSize(0, 0), false) != m_fittedFrame)
        FitToWorkArea();
}

bool TvoFixedDialog::event(QEvent *event)
{
    const bool handled = TvoDialog::event(event);
    // A window manager has framed the window by the time it activates it.
    if (event->type() == QEvent::WindowActivate)
        refitToFrame();
    return handled;
}

void TvoFixedDialog::showEvent(QShowEvent *event)
{
    TvoDialog::showEvent(event);
    // Without a window manager there may be no activation: the frame is
    // known once the show has been handled.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, [this] { refitToFrame(); }, Qt::QueuedConnection);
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

QWidget *TvoFixedDialog::makeScrolledBody(const QString &objectName)
{
    m_body = new FixedDialogBodyArea(this);
    m_body->setObjectName(objectName);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setWidgetResizable(true);
    // The dialog's own background shows through, as it does without the area.
    m_body->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setObjectName(objectName + QStringLiteral("_Fields"));
    body->setAutoFillBackground(false);
    m_body->setWidget(body);
    return body;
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

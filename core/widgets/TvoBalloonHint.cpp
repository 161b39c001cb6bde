#include "core/widgets/TvoBalloonHint.h"

#include "core/widgets/ScreenMetrics.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

TvoBalloonHint::TvoBalloonHint(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(HideAfterMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &TvoBalloonHint::hideHint);
    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            hideHint();
    });
    if (window)
        window->installEventFilter(this);
}

TvoBalloonHint::~TvoBalloonHint()
{
    delete m_label;
}

void TvoBalloonHint::showAt(const QRect &anchorOnScreen, const QString &text)
{
    if (!m_label) {
        // A tool-tip window of its own, so that it floats over the dialog
        // without taking the focus from the field.
        m_label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_label->setObjectName(QStringLiteral("BalloonHint"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setMargin(6);
        m_label->setStyleSheet(QStringLiteral("QLabel#BalloonHint { background: #FFFFE1; color: black; "
                                              "border: 1px solid #767676; border-radius: 4px; }"));
        m_label->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    m_lastText = text;
    m_label->setWordWrap(false);
    m_label->setText(text);
    // Its lines whole (adjustSize would cut a window to two thirds of the
    // screen), and a note wider than the work area (a long reason on a
    // small screen at a large scale) wrapped at the work area's width.
    const int room = workArea().width();
    if (m_label->sizeHint().width() <= room) {
        m_label->resize(m_label->sizeHint());
    } else {
        m_label->setWordWrap(true);
        m_label->resize(room, m_label->heightForWidth(room));
    }
    m_label->move(placedOnWorkArea(anchorOnScreen, m_label->size()).topLeft());
    m_label->show();
    m_hideTimer.start();
}

QRect TvoBalloonHint::placedOnWorkArea(const QRect &anchorOnScreen, const QSize &size)
{
    // Under the field, or over it where the work area's bottom leaves no
    // room, and moved in from the right edge: a field near the screen's edge
    // (a small screen at a large scale) keeps its balloon whole in sight.
    const QRect area = workArea();
    QRect placed(QPoint(anchorOnScreen.left(), anchorOnScreen.bottom() + 2), size);
    if (placed.bottom() > area.bottom() && anchorOnScreen.top() - 2 - size.height() >= area.top())
        placed.moveBottom(anchorOnScreen.top() - 2);
    return keptOn(area, placed);
}

void TvoBalloonHint::showUnder(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    showAt(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()), text);
}

void TvoBalloonHint::hideHint()
{
    m_hideTimer.stop();
    if (m_label)
        m_label->hide();
}

bool TvoBalloonHint::isShown() const
{
    return m_label && m_label->isVisible();
}

bool TvoBalloonHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            hideHint();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

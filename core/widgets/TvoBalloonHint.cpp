#include "core/widgets/TvoBalloonHint.h"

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
    m_label->setText(text);
    m_label->adjustSize();
    m_label->move(anchorOnScreen.left(), anchorOnScreen.bottom() + 2);
    m_label->show();
    m_hideTimer.start();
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

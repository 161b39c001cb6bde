#include "core/widgets/TUF_Splash.h"

#include "core/TvoUILs.h"
#include "core/UserInterface.h"

#include <QLabel>
#include <QVBoxLayout>

TUF_Splash::TUF_Splash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("UF_Splash"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(productName(), this);
    title->setObjectName(QStringLiteral("Lbl_Product"));
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() * 2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("Lbl_Status"));
    m_lblStatus->setTextFormat(Qt::PlainText);
    layout->addWidget(m_lblStatus);
    resize(420, 200);

    m_tmrSplash.setObjectName(QStringLiteral("TmrSplash"));
    m_tmrSplash.setSingleShot(true);
    connect(&m_tmrSplash, &QTimer::timeout, this, [this] { m_timerFired = true; });
    m_tmrSplash.start(MinimumShowMs);
    setSplashSink(this);
}

TUF_Splash::~TUF_Splash()
{
    if (splashSink() == this)
        setSplashSink(nullptr);
}

void TUF_Splash::setStatusLine(const QString &text)
{
    m_lblStatus->setText(text);
    repaint();
}

QString TUF_Splash::statusLine() const
{
    return m_lblStatus->text();
}

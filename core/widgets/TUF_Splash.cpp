/*
 * Builds a fixed-layout start-up window and keeps it on screen for a minimum time. The constructor
 * fills the labels, sizes them to the font, stacks them and derives the minimum size, in that
 * order because each step reads what the one before it set. Showing the window repeats the layout
 * and then fits and centres it in the work area. Status texts arrive through the registered splash
 * sink, while the waiting methods measure from the clock reading taken at construction.
 */
#include "core/widgets/TUF_Splash.h"

#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "base/Clock.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoImageList.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include <algorithm>

const char *const TUF_Splash::LegalYears = "2024-2026";

namespace {

constexpr int SplashMargin = 8;
constexpr int StatusGap = 2;  // between the version line and the status line
constexpr int LegalGap = 18;  // between the status line and the first legal line
constexpr int LegalLineGap = 3;
// Poll often enough that a driven clock (tests) is noticed at once.
constexpr int WaitSliceMs = 20;

QLabel *makeSplashLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

int bottomOf(const QWidget *widget)
{
    return widget->y() + widget->height();
}

} // namespace

TUF_Splash::TUF_Splash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_createdMs(Clock::monotonicMs())
{
    setObjectName(QStringLiteral("UF_Splash"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setCursor(Qt::WaitCursor);
    resize(370, 231);

    m_bvlSplash = new QFrame(this);
    m_bvlSplash->setObjectName(QStringLiteral("Bvl_Splash"));
    m_bvlSplash->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_bvlSplash->setLineWidth(1);
    QPalette edge = m_bvlSplash->palette();
    // A plain box frame is drawn in its WindowText colour, so this sets the border colour.
    edge.setColor(QPalette::WindowText, QColor(0x90, 0xA4, 0xAE));
    m_bvlSplash->setPalette(edge);
    m_imgApp = makeSplashLabel(this, "Img_App");
    m_imgApp->setPixmap(applicationPicture());
    m_imgApp->setGeometry(SplashMargin, SplashMargin, 290, 44);
    m_lblVer = makeSplashLabel(this, "Lbl_Ver");
    m_lblStatus = makeSplashLabel(this, "Lbl_Status");
    m_lblLegal1 = makeSplashLabel(this, "Lbl_Legal_1");
    m_lblLegal2 = makeSplashLabel(this, "Lbl_Legal_2");
    m_imgQF = makeSplashLabel(this, "Img_QF");
    m_imgQF->setPixmap(makerLogoPicture());
    m_imgQF->resize(145, 37);
    // The picture ends at 8 + 44 = 52, which leaves 4 pixels above the version line.
    m_lblVer->move(SplashMargin, 56);

    SetCaptions();
    SetFonts();
    ArrangeControls();
    SetMinSize();
    // Registered last, because setStatusLine() needs the status label to exist.
    setSplashSink(this);
}

TUF_Splash::~TUF_Splash()
{
    // Another sink may have been registered since, and that one must stay.
    if (splashSink() == this)
        setSplashSink(nullptr);
}

void TUF_Splash::SetCaptions()
{
    m_lblVer->setText(
        framed(formatText(uiText(CoreText::VersionText), AD ? AD->getVersion() : TvoAD::ReadFileVersion())));
    m_lblLegal1->setText(framed(formatText(uiText(CoreText::CopyrightLineText), QString::fromLatin1(LegalYears))));
    m_lblLegal2->setText(framed(uiText(CoreText::RightsReservedText)));
}

void TUF_Splash::SetFonts()
{
    ApplySystemFont(this);
    // The rows are stacked by label height, so the labels must take their new size before
    // ArrangeControls() runs.
    for (QLabel *label : {m_lblVer, m_lblStatus, m_lblLegal1, m_lblLegal2})
        label->adjustSize();
}

void TUF_Splash::ArrangeControls()
{
    m_lblStatus->move(SplashMargin, bottomOf(m_lblVer) + StatusGap);
    m_lblLegal1->move(SplashMargin, bottomOf(m_lblStatus) + LegalGap);
    m_lblLegal2->move(SplashMargin, bottomOf(m_lblLegal1) + LegalLineGap);
    PlaceLogo();
}

QStringList TUF_Splash::statusTexts()
{
    QStringList texts;
    for (int id = 6; id <= 38; ++id) {
        if (id != 29 && id != 34 && id != 37)
            texts << framed(uiText(id));
    }
    return texts;
}

// Takes the widest of three needs: 1.6 times the height (231 gives 369, the fraction dropped), the
// longest status text, and each legal line beside the logo. Measuring all the listed status texts
// here matters because setStatusLine() never resizes the window.
void TUF_Splash::SetMinSize()
{
    const int minimumHeight = bottomOf(m_lblLegal2) + SplashMargin;
    const QFontMetrics metrics(font());
    int minimumWidth = static_cast<int>(minimumHeight * 1.6);
    for (const QString &text : statusTexts())
        minimumWidth = std::max(minimumWidth, metrics.horizontalAdvance(text) + 16);
    // The 24 is three margins of 8: left edge, gap before the logo, right edge.
    minimumWidth = std::max(minimumWidth, m_imgQF->width() + m_lblLegal1->width() + 24);
    minimumWidth = std::max(minimumWidth, m_imgQF->width() + m_lblLegal2->width() + 24);
    setMinimumSize(minimumWidth, minimumHeight);
}

// Always exactly the minimum size, limited to the work area, centred in it.
void TUF_Splash::FitToWorkArea()
{
    const QRect area = workArea();
    const QSize size = minimumSize().boundedTo(area.size());
    // The minimum is lowered first, since Qt would otherwise hold the geometry to the larger one.
    setMinimumSize(size);
    setGeometry(centredIn(area, size));
    PlaceLogo();
}

void TUF_Splash::PlaceLogo()
{
    m_imgQF->move(width() - m_imgQF->width() - SplashMargin, height() - m_imgQF->height() - SplashMargin);
    m_bvlSplash->setGeometry(rect());
}

void TUF_Splash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ArrangeControls();
    SetMinSize();
    FitToWorkArea();
    raise();
    activateWindow();
}

void TUF_Splash::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceLogo();
}

void TUF_Splash::setStatusLine(const QString &text)
{
    m_lblStatus->setText(text);
    m_lblStatus->adjustSize();
    // Paints at once, whereas update() would wait for the event loop to run.
    repaint();
}

QString TUF_Splash::statusLine() const
{
    return m_lblStatus->text();
}

qint64 TUF_Splash::remainingMs() const
{
    // Made at 10000, the window has 1100 ms left at 10400 and 0 from 11500 on.
    return std::max<qint64>(0, m_createdMs + MinimumShowMs - Clock::monotonicMs());
}

bool TUF_Splash::minimumTimeElapsed() const
{
    return remainingMs() == 0;
}

void TUF_Splash::waitForMinimumTime(const std::function<bool()> &stop)
{
    // An empty stop is skipped, and a given one is asked again before each slice.
    while (!minimumTimeElapsed() && !(stop && stop())) {
        QEventLoop loop;
        // The last slice shrinks to what is left: with 7 ms to go it waits 7, not 20.
        QTimer::singleShot(static_cast<int>(std::min<qint64>(remainingMs(), WaitSliceMs)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

#include "controls/TvoVLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <memory>

namespace {

QFont labelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias); // glyph pixels in the exact font colour
    return font;
}

// A shown label 70 x 14 as the main window makes its axis captions: black
// text on white.
std::unique_ptr<TvoVLabel> makeLabel(const QString &caption, bool autoSize)
{
    auto label = std::make_unique<TvoVLabel>();
    label->setFont(labelFont());
    label->setGeometry(0, 0, 70, 14);
    label->SetAutoSize(autoSize);
    label->SetColor(clWhite);
    label->SetFontColor(clBlack);
    label->SetCaption(caption);
    label->show();
    QApplication::processEvents();
    return label;
}

// The first and last pixel rows (and columns) holding a pixel of the colour.
struct Ink {
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
    bool any() const { return top >= 0; }
};

Ink inkOf(const QImage &image, const QColor &color)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() != color.rgb())
                continue;
            if (!ink.any()) {
                ink.top = y;
                ink.left = x;
                ink.right = x;
            }
            ink.bottom = y;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

TEST(TvoVLabel, AutoSizeTakesTheTurnedCaptionOnCaptionAndFontChange)
{
    const QString caption = QStringLiteral("Cumulative cost");
    auto label = makeLabel(caption, true);
    QFontMetrics metrics(labelFont());
    EXPECT_EQ(label->size(), QSize(metrics.height(), metrics.horizontalAdvance(caption)));
    EXPECT_EQ(label->GetTextWidth(), metrics.horizontalAdvance(caption));
    EXPECT_EQ(label->GetTextHeight(), metrics.height());
    EXPECT_EQ(label->sizeHint(), label->size()); // what a layout gives it

    QFont bigger = labelFont();
    bigger.setPixelSize(20);
    label->setFont(bigger);
    QFontMetrics biggerMetrics(bigger);
    EXPECT_EQ(label->size(), QSize(biggerMetrics.height(), biggerMetrics.horizontalAdvance(caption)));

    // Painting never resizes: a size the host forces stays through a paint.
    label->resize(70, 14);
    const QImage image = label->grab().toImage();
    EXPECT_EQ(image.size(), QSize(70, 14));
    EXPECT_EQ(label->size(), QSize(70, 14));

    // Without auto size the caption changes nothing of the geometry.
    label->SetAutoSize(false);
    label->SetCaption(QStringLiteral("x"));
    EXPECT_EQ(label->size(), QSize(70, 14));
}

TEST(TvoVLabel, AlignmentPlacesTheUpwardCaption)
{
    const QString caption = QStringLiteral("MMMM");
    auto label = makeLabel(caption, false);
    label->resize(30, 200);
    const int length = QFontMetrics(labelFont()).horizontalAdvance(caption);
    ASSERT_LT(length, 100);

    struct Case {
        TAlignment alignment;
        int spanTop;    // where the caption's box lies along the label
        int spanBottom; // (exclusive)
    };
    const Case cases[] = {
        {taLeftJustify, 200 - length, 200},
        {taCenter, (200 - length) / 2, (200 - length) / 2 + length},
        {taRightJustify, 0, length},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        label->SetAlignment(c.alignment);
        const Ink ink = inkOf(label->grab().toImage(), Qt::black);
        ASSERT_TRUE(ink.any());
        EXPECT_GE(ink.top, c.spanTop);
        EXPECT_LT(ink.bottom, c.spanBottom);
        // The glyphs fill most of their box; a wrong turn would draw across.
        EXPECT_GT(ink.bottom - ink.top, length * 3 / 4);
        EXPECT_LT(ink.right - ink.left, QFontMetrics(labelFont()).height());
    }
}

TEST(TvoVLabel, DisabledCaptionIsEmbossedWithoutTheFontColour)
{
    auto label = makeLabel(QStringLiteral("Hours"), false);
    label->resize(30, 120);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::Light, Qt::green);
    palette.setColor(QPalette::Active, QPalette::Dark, Qt::blue);
    label->setPalette(palette);
    label->SetFontColor(clRed);

    QImage image = label->grab().toImage();
    ASSERT_TRUE(inkOf(image, Qt::red).any());

    label->setEnabled(false);
    image = label->grab().toImage();
    EXPECT_FALSE(inkOf(image, Qt::red).any());
    const Ink light = inkOf(image, Qt::green);
    const Ink shadow = inkOf(image, Qt::blue);
    ASSERT_TRUE(light.any());
    ASSERT_TRUE(shadow.any());
    // The light copy sits one pixel higher, the shadow one pixel further left
    // (the shadow overpaints part of the light copy, so compare its far edges).
    EXPECT_EQ(light.top + 1, shadow.top);
    EXPECT_LT(shadow.left, light.left);
}

TEST(TvoVLabel, AmpersandIsDrawnAsItIs)
{
    const QString caption = QStringLiteral("&&&&&&");
    auto label = makeLabel(caption, true);
    const QFontMetrics metrics(labelFont());
    EXPECT_EQ(label->height(), metrics.horizontalAdvance(caption));
    const Ink ink = inkOf(label->grab().toImage(), Qt::black);
    ASSERT_TRUE(ink.any());
    // Six ampersands long, not three as a mnemonic would leave.
    EXPECT_GT(ink.bottom - ink.top, metrics.horizontalAdvance(QStringLiteral("&&&&")));
}

TEST(TvoVLabel, TransparentLabelLeavesTheParentVisible)
{
    QWidget parent;
    parent.resize(100, 100);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    auto *label = new TvoVLabel(&parent);
    label->setFont(labelFont());
    label->SetAutoSize(false);
    label->setGeometry(10, 10, 30, 80);
    label->SetColor(clWhite);
    label->SetCaption(QStringLiteral("Cost"));
    parent.show();
    QApplication::processEvents();

    EXPECT_EQ(parent.grab().toImage().pixelColor(12, 12).rgb(), QColor(Qt::white).rgb());
    label->SetTransparent(true);
    EXPECT_EQ(parent.grab().toImage().pixelColor(12, 12).rgb(), QColor(Qt::yellow).rgb());
}

} // namespace

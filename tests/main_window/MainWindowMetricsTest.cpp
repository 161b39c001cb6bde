#include "main_window/MainWindowMetrics.h"

#include <gtest/gtest.h>

namespace {

struct FontCase {
    const char *name;
    int textHeight;
    int avgCharWidth;
    int buttonHeight, smallButtonHeight, speedButtonHeight;
    int leftButton, rightButton, panel, splitterMaximum;
};

TEST(MainWindowMetrics, SizesFollowTheSystemFont)
{
    const FontCase cases[] = {
        {"usual font", 13, 6, 24, 21, 24, 80, 100, 180, 270},
        {"wider letters", 13, 7, 24, 21, 24, 93, 117, 210, 315},
        {"widest letters", 13, 8, 24, 21, 24, 107, 133, 240, 360},
        {"small font keeps the least heights", 11, 6, 24, 21, 24, 80, 100, 180, 270},
        {"tall font", 16, 6, 27, 24, 27, 80, 100, 180, 270},
    };
    for (const FontCase &c : cases) {
        SCOPED_TRACE(c.name);
        const MainWindowMetrics metrics(LayoutQuantities::forFont(c.textHeight, c.avgCharWidth));
        EXPECT_EQ(metrics.buttonHeight(), c.buttonHeight);
        EXPECT_EQ(metrics.smallButtonHeight(), c.smallButtonHeight);
        EXPECT_EQ(metrics.speedButtonHeight(), c.speedButtonHeight);
        EXPECT_EQ(metrics.definitionsLeftButtonWidth(), c.leftButton);
        EXPECT_EQ(metrics.definitionsRightButtonWidth(), c.rightButton);
        EXPECT_EQ(metrics.definitionsPanelWidth(), c.panel);
        EXPECT_EQ(splitterMaximum(metrics.definitionsPanelWidth()), c.splitterMaximum);
    }
}

TEST(MainWindowMetrics, UsualFontGivesTheDesignHeights)
{
    const MainWindowMetrics metrics(LayoutQuantities::forFont(13, 6));
    EXPECT_EQ(metrics.panelHeight(), 21);
    EXPECT_EQ(metrics.gridHeadingHeight(), 21);
    EXPECT_EQ(metrics.gridRowHeight(), 24);
    EXPECT_EQ(3 * metrics.buttonHeight(), 72); // the definitions buttons' panel
}

TEST(MainWindowMetrics, MinimumWidthCountsPanelSplitterFilterButtonsAndFrame)
{
    const MainWindowMetrics metrics(LayoutQuantities::forFont(13, 6));
    EXPECT_EQ(metrics.filterButtonRowWidth(), 580);
    EXPECT_EQ(metrics.minimumWidth(180, 2, 4), 778);
}

TEST(MainWindowMetrics, SplitterAcceptsUpToHalfAgainTheLeastWidth)
{
    struct Case {
        int proposed, minimum, width;
        bool accepted;
    };
    const Case cases[] = {
        {270, 180, 270, true}, {271, 180, 270, false}, {221, 180, 221, true},
        {180, 180, 180, true}, {150, 180, 180, true},  {271, 181, 271, true},
        {272, 181, 271, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.proposed << " with least " << c.minimum);
        const SplitterProposal proposal = proposeSplitterWidth(c.proposed, c.minimum);
        EXPECT_EQ(proposal.width, c.width);
        EXPECT_EQ(proposal.accepted, c.accepted);
    }
}

TEST(MainWindowMetrics, SplitterMovesShareTheChangeBetweenTheButtonColumns)
{
    const DefinitionButtonColumns wider = shareDefinitionButtons(221, 80, 100, 221);
    EXPECT_EQ(wider.leftWidth, 100);
    EXPECT_EQ(wider.rightWidth, 121);
    // (180 - 100 - 121) / 2 is -20 truncated toward zero, not -21.
    const DefinitionButtonColumns back = shareDefinitionButtons(180, wider.leftWidth, wider.rightWidth, 180);
    EXPECT_EQ(back.leftWidth, 80);
    EXPECT_EQ(back.rightWidth, 100);
}

TEST(MainWindowMetrics, ShortWindowGrowsAroundItsCentreInsideTheWorkArea)
{
    const QRect workArea(0, 30, 1280, 970);
    // Centre stays: 400 high at top 300 grows to 600 at top 200.
    FittedWindow fitted = fitToWorkArea(QRect(100, 300, 900, 400), QSize(778, 600), workArea);
    EXPECT_EQ(fitted.geometry, QRect(100, 200, 900, 600));
    // Growing around the centre would pass the work area's top.
    fitted = fitToWorkArea(QRect(100, 40, 900, 400), QSize(778, 600), workArea);
    EXPECT_EQ(fitted.geometry.top(), 30);
    EXPECT_EQ(fitted.geometry.height(), 600);
    // Narrow window grows in width likewise, not before the area's left edge.
    fitted = fitToWorkArea(QRect(10, 100, 500, 700), QSize(778, 600), workArea);
    EXPECT_EQ(fitted.geometry, QRect(0, 100, 778, 700));
    // A least height above the work area's is lowered to it.
    fitted = fitToWorkArea(QRect(0, 30, 900, 400), QSize(778, 2000), workArea);
    EXPECT_EQ(fitted.minimumSize.height(), 970);
    EXPECT_EQ(fitted.geometry.height(), 970);
    // A window big enough is left alone.
    fitted = fitToWorkArea(QRect(5, 50, 900, 700), QSize(778, 600), workArea);
    EXPECT_EQ(fitted.geometry, QRect(5, 50, 900, 700));
    // A scaled screen: the default placement (the least size) is larger than
    // the work area; window and least size are fitted to it.
    const QRect scaled(0, 0, 800, 500);
    fitted = fitToWorkArea(QRect(-3, -138, 903, 638), QSize(903, 638), scaled);
    EXPECT_EQ(fitted.geometry, scaled);
    EXPECT_EQ(fitted.minimumSize, QSize(800, 500));
    // One that runs past the right and bottom edges is moved back in.
    fitted = fitToWorkArea(QRect(600, 400, 500, 300), QSize(400, 300), scaled);
    EXPECT_EQ(fitted.geometry, QRect(300, 200, 500, 300));
}

} // namespace

#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/TvoListWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace ListSizeRules;

// Windows-like frame measures: sizing border 4, dialog border 3, caption
// 18, menu 19.
const WindowMetrics kMetrics{4, 3, 18, 19, 17, 13, 2};
const QRect kArea(0, 0, 1280, 984);

ListMeasures browseMeasures()
{
    ListMeasures measures;
    measures.headerHeight = 21; // text 13 + 8
    measures.rowHeight = 16; // text 13 + 3
    measures.dockedHeight = 37 + 21; // button panel 25 + 12, status bar 13 + 8
    measures.buttonRowWidth = buttonRowWidth(5 * 80, 5);
    return measures;
}

TEST(ListSizeRulesTest, MinimumSizeHoldsThreeRowsAndTheButtonRow)
{
    const ListMeasures measures = browseMeasures();
    EXPECT_EQ(buttonRowWidth(3 * 80, 3), 240 + 32);
    EXPECT_EQ(buttonRowWidth(5 * 80, 5), 400 + 48);
    const QSize minimum = listMinimumSize(kMetrics, measures);
    EXPECT_EQ(minimum, QSize(8 + 448, 8 + 18 + 21 + 48 + 58 + 4));
    // A wider description row (Browse Field) takes over the width.
    ListMeasures withRow = measures;
    withRow.otherRowWidth = 500;
    EXPECT_EQ(listMinimumSize(kMetrics, withRow).width(), 508);
}

TEST(ListSizeRulesTest, FewerThanThreeRowsKeepTheRoomOfThree)
{
    const ListMeasures measures = browseMeasures();
    const int threeRows = fittedListHeight(kMetrics, measures, 3);
    for (int rows : {0, 1, 2})
        EXPECT_EQ(fittedListHeight(kMetrics, measures, rows), threeRows) << rows;
    EXPECT_EQ(fittedListHeight(kMetrics, measures, 4), threeRows + 16);
    EXPECT_EQ(threeRows, 8 + 18 + 21 + 3 * 16 + 4 + 58);
    // The grid windows give their content as one number.
    EXPECT_EQ(fittedHeight(kMetrics, 300), 8 + 18 + 300);
    EXPECT_EQ(fittedWidth(kMetrics, {-5, 120, 90}), 128);
    EXPECT_EQ(fittedWidth(kMetrics, {-5}), 8);
}

struct FitCase {
    const char *name;
    QRect area, current;
    QSize wanted, minimum;
    QRect outer;
    QSize newMinimum;
};

TEST(ListSizeRulesTest, AutoSizePlacesTheWindowInsideTheWorkArea)
{
    const QSize minimum(456, 157);
    const FitCase cases[] = {
        {"fits where it is", kArea, QRect(100, 100, 480, 360), QSize(600, 300), minimum, QRect(100, 100, 600, 300),
         minimum},
        {"content larger than the work area takes exactly the work area, minimum lowered", QRect(0, 0, 400, 120),
         QRect(50, 20, 300, 100), QSize(900, 2000), minimum, QRect(0, 0, 400, 120), QSize(400, 120)},
        {"runs past the bottom and right: moves up and left", kArea, QRect(1000, 800, 480, 360), QSize(500, 400),
         minimum, QRect(780, 584, 500, 400), minimum},
        {"top above the work area with its bottom inside stays; left comes in", QRect(0, 40, 1280, 944),
         QRect(-30, 10, 480, 360), QSize(500, 300), minimum, QRect(0, 10, 500, 300), minimum},
        {"a tall content low on the screen comes up to the top", QRect(0, 40, 1280, 944),
         QRect(10, 100, 480, 360), QSize(500, 990), minimum, QRect(10, 40, 500, 944), minimum},
        {"a second screen to the right", QRect(1920, 0, 1920, 1040), QRect(100, 100, 480, 360), QSize(500, 300),
         minimum, QRect(1920, 100, 500, 300), minimum},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Fit fit = autoSizeForm(c.current, c.wanted, c.minimum, c.area, false);
        EXPECT_EQ(fit.outer, c.outer);
        EXPECT_EQ(fit.minimum, c.newMinimum);
        EXPECT_EQ(fit.autoSize, c.outer.size());
    }
    // With Auto Align down only the sizes are computed.
    const Fit aligned = autoSizeForm(QRect(5, 5, 10, 10), QSize(2000, 300), minimum, kArea, true);
    EXPECT_EQ(aligned.outer, QRect(5, 5, 10, 10));
    EXPECT_EQ(aligned.autoSize, QSize(1280, 300));
}

struct AlignCase {
    const char *name;
    QPoint anchor;
    bool autoSizeDown;
    QRect current;
    QRect placed;
};

TEST(ListSizeRulesTest, AutoAlignHangsUnderTheFieldAndShrinksBeforeItMovesUp)
{
    const QSize autoSize(500, 300);
    const QSize minimum(456, 157);
    const AlignCase cases[] = {
        {"room below the field", QPoint(900, 200), true, QRect(0, 0, 10, 10), QRect(400, 200, 500, 300)},
        {"near the bottom: shrinks to the room below the field", QPoint(900, 760), true, QRect(0, 0, 10, 10),
         QRect(400, 760, 500, 224)},
        {"even the minimum does not fit: moves up to end at the bottom", QPoint(900, 900), true, QRect(0, 0, 10, 10),
         QRect(400, 827, 500, 157)},
        {"anchor left of the fitted width: left at the work area, minimum fits", QPoint(300, 200), true,
         QRect(0, 0, 10, 10), QRect(0, 200, 500, 300)},
        {"anchor beyond the right edge: the work area's width", QPoint(1400, 200), true, QRect(0, 0, 10, 10),
         QRect(824, 200, 456, 300)},
        {"Auto Size up keeps the size and moves up", QPoint(900, 900), false, QRect(0, 0, 480, 360),
         QRect(420, 624, 480, 360)},
        {"Auto Size up with the anchor past the right edge", QPoint(1500, 100), false, QRect(0, 0, 480, 360),
         QRect(800, 100, 480, 360)},
    };
    for (const AlignCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(autoAlignForm(c.current, c.anchor, c.autoSizeDown, autoSize, minimum, kArea), c.placed);
    }
}

TEST(ListSizeRulesTest, AnchorsUnderTheFieldsOfTheMainWindowAndOfADialog)
{
    MainWindowAnchorMeasures main;
    main.toolBarHeight = 40;
    main.bevelHeight = 2;
    main.tabSheetTop = 24;
    main.fieldBottom = 121;
    main.definitionsPanelWidth = 200;
    main.splitterWidth = 4;
    main.buttonLeft = 500;
    main.buttonWidth = 75;
    main.mainWindowPosition = QPoint(30, 50);
    // Normal: the main window's position and frame are added.
    EXPECT_EQ(mainWindowAnchor(kMetrics, main), QPoint(200 + 4 + 500 + 75 + 4 + 30 + 4, 18 + 19 + 40 + 2 + 24 + 121 + 50 + 4));
    // Maximised: neither.
    main.mainWindowNormal = false;
    EXPECT_EQ(mainWindowAnchor(kMetrics, main), QPoint(783, 224));

    DialogAnchorMeasures dialog{60 + 21, 380 + 75, QPoint(300, 200)};
    EXPECT_EQ(dialogAnchor(kMetrics, dialog), QPoint(455 + 3 + 300, 18 + 81 + 3 + 200));
}

TEST(ListSizeRulesTest, CentringUsesTheWorkAreasOrigin)
{
    EXPECT_EQ(centredIn(QRect(1920, 0, 1920, 1040), QSize(480, 360)), QRect(2640, 340, 480, 360));
    EXPECT_EQ(centredIn(QRect(0, 40, 1280, 944), QSize(480, 360)), QRect(400, 332, 480, 360));
    // Never above or left of the work area.
    EXPECT_EQ(centredIn(QRect(100, 100, 300, 200), QSize(500, 400)).topLeft(), QPoint(100, 100));
}

} // namespace

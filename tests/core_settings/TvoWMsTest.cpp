/*
 * Exercises the stored window placements: records that are read from one registry key per window,
 * validated, saved back and used to place a window or to take over its position. The fixture's
 * start-up adds nine records and then loads, validates and saves them, so the tests can compare a
 * record in memory with what the registry holds afterwards. The last two tests use single records
 * without that sequence, with a fixed work area and a plain window state in place of a real
 * window.
 */
#include "SettingsTestSupport.h"

#include "core/TvoWMs.h"

namespace {

// The record's index, counted from 1, is appended to this prefix.
const QString wmKey = QStringLiteral("Software\\Quillfen\\Telvane ZAV Orvex\\WMs\\WM_");
// Starts at (100, 50) and not at the origin, so a calculation that forgets the area's own offset
// gives a wrong position. Its right edge is at 1100 and its bottom edge at 750.
const QRect workArea(100, 50, 1000, 700);

class TvoWMsTest : public SettingsTest {
protected:
    // The nine records are added first, so that indexes 1 to 9 exist when loading fills them.
    // Saving comes last and therefore stores validated values.
    void startUp()
    {
        wms = std::make_unique<TvoWMs>();
        for (int i = 0; i < 9; ++i)
            wms->Add();
        wms->LoadAll();
        wms->Validate();
        wms->SaveAll();
    }
    int stored(int index, const char *name)
    {
        // The fallback of -99 marks a value that is missing; -1 and 0 could not do so, because
        // both are stored as ordinary values.
        return RegReadInteger(HKEY_CURRENT_USER, wmKey + QString::number(index), QString::fromLatin1(name), -99);
    }
    std::unique_ptr<TvoWMs> wms;
};

TEST_F(TvoWMsTest, NoKeyGivesClearedRecordsAndWritesSevenValuesEach)
{
    startUp();
    EXPECT_EQ(wms->Count(), 9);
    for (int index = 1; index <= 9; ++index) {
        EXPECT_EQ(wms->getItems(index).Left, -1);
        EXPECT_EQ(stored(index, "SplitterLeft"), -1);
        EXPECT_EQ(stored(index, "FormPositionReset"), 0);
        EXPECT_EQ(registry::valueNames(registry::Root::CurrentUser, wmKey + QString::number(index))->size(), 7);
    }
}

TEST_F(TvoWMsTest, LoadValidatesAndSavesBack)
{
    // A left edge of -5 becomes -1, the mark for nothing stored, and not 0. The width beside it is
    // kept, so one bad value does not clear its record. Record 9 shows the same for the last
    // index.
    RegWriteInteger(HKEY_CURRENT_USER, wmKey + QStringLiteral("3"), QStringLiteral("Left"), -5);
    RegWriteInteger(HKEY_CURRENT_USER, wmKey + QStringLiteral("3"), QStringLiteral("Width"), 640);
    RegWriteInteger(HKEY_CURRENT_USER, wmKey + QStringLiteral("9"), QStringLiteral("WindowSize"), 5);
    RegWriteBool(HKEY_CURRENT_USER, wmKey + QStringLiteral("9"), QStringLiteral("FormPositionReset"), true);
    startUp();
    EXPECT_EQ(wms->getItems(3).Left, -1);
    EXPECT_EQ(wms->getItems(3).Width, 640);
    EXPECT_EQ(wms->getItems(9).WindowSize, 0);
    EXPECT_TRUE(wms->getItems(9).FormPositionReset);
    EXPECT_EQ(stored(3, "Left"), -1);
    EXPECT_EQ(stored(9, "WindowSize"), 0);
}

TEST_F(TvoWMsTest, BadIndexIsReportedAndGivesTheSpareRecord)
{
    startUp();
    // Compares addresses: an index past the last record and index 0 lead to the same spare record,
    // so the caller still gets a usable reference. The two calls together leave one error.
    EXPECT_EQ(&wms->getItems(10), &wms->getItems(0));
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_TRUE(ui.systemErrors[0].text.contains(QStringLiteral("WM.getItems")));
}

TEST_F(TvoWMsTest, DamagedValueKeepsTheRest)
{
    // Text in place of a number costs only that one value: the height in the same record and the
    // records after it still load. Start-up's own save leaves the text alone.
    RegWriteString(HKEY_CURRENT_USER, wmKey + QStringLiteral("2"), QStringLiteral("Top"), QStringLiteral("x"));
    RegWriteInteger(HKEY_CURRENT_USER, wmKey + QStringLiteral("2"), QStringLiteral("Height"), 333);
    RegWriteInteger(HKEY_CURRENT_USER, wmKey + QStringLiteral("8"), QStringLiteral("Left"), 12);
    startUp();
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_EQ(wms->getItems(2).Height, 333);
    EXPECT_EQ(wms->getItems(8).Left, 12);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, wmKey + QStringLiteral("2"), QStringLiteral("Top"), {}), QStringLiteral("x"));
    // A window that stores its record later writes it whole.
    wms->getItems(2).setTop(40);
    wms->SaveOne(2);
    EXPECT_EQ(stored(2, "Top"), 40);
}

TEST_F(TvoWMsTest, RestorePlacesTheWindowInsideTheWorkArea)
{
    // Expected places follow from the area. Centred, 500 by 400 gives 100 + (1000 - 500) / 2 = 350
    // and 50 + (700 - 400) / 2 = 200. A left edge of 3000 is pulled back to 1100 - 400 = 700. A
    // width of 5000 is cut to 1000, which leaves only 100 as the left edge.
    const struct {
        const char *name;
        int left, top, width, height, windowSize;
        QRect expected;
        TvoWindowState::State state;
    } cases[] = {
        {"nothing stored: default size, centred", -1, -1, -1, -1, 0, QRect(350, 200, 500, 400), TvoWindowState::Normal},
        {"too wide: work-area wide at its left", 300, 60, 5000, 300, 0, QRect(100, 60, 1000, 300), TvoWindowState::Normal},
        {"right of the work area: pulled back", 3000, 60, 400, 300, 1, QRect(700, 60, 400, 300), TvoWindowState::Maximized},
        {"smaller than the minimum", 200, 100, 50, 50, 0, QRect(200, 100, 300, 200), TvoWindowState::Normal},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TvoWM record;
        record.setDefaultWidth(500);
        record.setDefaultHeight(400);
        record.setLeft(c.left);
        record.setTop(c.top);
        record.setWidth(c.width);
        record.setHeight(c.height);
        record.setWindowSize(c.windowSize);
        TvoWindowState window;
        window.minimumSize = QSize(300, 200);
        record.WMRestore(window, workArea, true);
        // The normal geometry is set even when the window opens maximised, so it has a size to
        // return to.
        EXPECT_EQ(window.normalGeometry, c.expected);
        EXPECT_EQ(window.state, c.state);
    }
}

TEST_F(TvoWMsTest, CaptureAndResetTakeThePlacement)
{
    TvoWM record;
    record.setRestoreMaximized(true);
    TvoWindowState window{QRect(-20, 30, 2000, 100), QSize(300, 200), TvoWindowState::Minimized};
    record.WMCapture(window, workArea, true);
    // Capturing only lifts the negative left edge to 0 and keeps the top at 30, although the work
    // area starts at (100, 50); moving into the area is done on restoring. The size is fitted
    // here: the width is cut to the area's 1000 and the height raised to the minimum of 200.
    EXPECT_EQ(record.Left, 0);
    EXPECT_EQ(record.Top, 30);
    EXPECT_EQ(record.Width, 1000);
    EXPECT_EQ(record.Height, 200);
    // The window is minimised, but RestoreMaximized was set above, so the record stores it as
    // maximised.
    EXPECT_EQ(record.WindowSize, 1);

    record.setDefaultWidth(400);
    record.setDefaultHeight(300);
    record.setDefaultSplitterLeft(180);
    record.WMReset(window, workArea, true);
    // Centred with the default size: 100 + (1000 - 400) / 2 = 400 and 50 + (700 - 300) / 2 = 250.
    EXPECT_EQ(window.normalGeometry, QRect(400, 250, 400, 300));
    EXPECT_EQ(window.state, TvoWindowState::Normal);
    EXPECT_EQ(record.SplitterLeft, 180);
    EXPECT_TRUE(record.FormPositionReset);
    // The next restore centres the window and clears the reset.
    window.normalGeometry.moveTo(0, 0);
    record.WMRestore(window, workArea, false);
    EXPECT_EQ(window.normalGeometry.topLeft(), QPoint(400, 250));
    EXPECT_FALSE(record.FormPositionReset);
}

} // namespace

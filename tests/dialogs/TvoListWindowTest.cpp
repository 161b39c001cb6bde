#include "core/widgets/FrameDrag.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TvoListWindow.h"
#include "dialogs/TvoStatusPanels.h"
#include "tests/dialogs/ListWindowTestSupport.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

namespace {

// A list window as the browse dialogs build one: a column list, Select and
// Cancel, Auto Size and Auto Align bound to the Browse Worksheet
// preferences and its placement record.
class SampleListWindow : public TvoListWindow {
public:
    explicit SampleListWindow(bool maximisable = false)
        : TvoListWindow(spec(maximisable))
    {
        m_columnList = new TvoColumnList(this);
        m_columnList->setColumns({QStringLiteral(" ID "), QStringLiteral(" Name ")}, {30, 100});
        setContent(m_columnList);
        select = new QPushButton(QStringLiteral("&Select"), buttonPanel());
        cancel = new QPushButton(QStringLiteral("Cancel"), buttonPanel());
        addRightButton(select);
        addRightButton(cancel);
        createListWindow();
    }
    static ListWindowSpec spec(bool maximisable)
    {
        ListWindowSpec spec;
        spec.objectName = QStringLiteral("UF_SampleList");
        spec.placementIndex = 5;
        spec.defaultSize = QSize(480, 360);
        spec.interimMinimum = QSize(464, 168);
        spec.autoSize = TVO_LIST_PREFERENCE(AutoSizeBrowseWS);
        if (!maximisable)
            spec.autoAlign = TVO_LIST_PREFERENCE(AutoAlignBrowseWS);
        spec.maximisable = maximisable;
        return spec;
    }
    void fill(int rows)
    {
        m_columnList->clearRows();
        for (int i = 1; i <= rows; ++i)
            m_columnList->addRow({QStringLiteral("Sheet%1").arg(i)});
        statusPanels()->setPanelText(1, framed(QString::number(rows)));
        m_columnList->FitColumns();
        statusPanels()->FitStatusPanels();
    }
    TvoColumnList *list() const { return m_columnList; }
    QPushButton *select;
    QPushButton *cancel;
    int emptied = 0;

protected:
    bool prepareContent() override
    {
        if (m_columnList->rowCount() == 0)
            return false;
        if (m_columnList->selectedRow() < 0)
            m_columnList->selectRow(0);
        return true;
    }
    void prepareActivation() override { SetMinSize(); }
    void emptyContent() override { ++emptied; }
};

TEST_F(ListWindowTest, AnEmptyListEndsWithCancelAndTheModalLoopReturns)
{
    SampleListWindow window;
    host.queueDialogResult(window.objectName(), ModalResult::Ok); // never reached
    ModalWatchdog watchdog(window);
    EXPECT_EQ(window.ShowModal(), ModalResult::Cancel);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(host.restoreCalls, 1);
    EXPECT_EQ(window.emptied, 1);
}

TEST_F(ListWindowTest, ActivationFitsToTheRowsAndHangsUnderTheAnchor)
{
    SampleListWindow window;
    window.fill(2);
    window.setAlignAnchor(QPoint(900, 300));
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        const int row = w.list()->rowHeight();
        // Two rows keep the room of three.
        const int expectedHeight = 2 * 4 + 18 + w.list()->headerHeight() + 3 * row + 4 + w.buttonPanel()->height()
                                   + w.statusPanels()->height();
        EXPECT_EQ(w.outerGeometry().height(), expectedHeight);
        EXPECT_EQ(w.AutoHeight(), expectedHeight);
        // Its right edge on the browse button, its top under the field.
        EXPECT_EQ(w.outerGeometry().right() + 1, 900);
        EXPECT_EQ(w.outerGeometry().top(), 300);
        EXPECT_EQ(w.list()->selectedRow(), 0);
        // The program's own fit and alignment are no user sizing.
        EXPECT_TRUE(w.autoSizeButton()->isChecked());
        EXPECT_TRUE(w.autoAlignButton()->isChecked());
        // Pressing Auto Size up leaves the window as it is.
        const QRect before = w.outerGeometry();
        w.autoSizeButton()->click();
        EXPECT_FALSE(w.autoSizeButton()->isChecked());
        EXPECT_EQ(w.outerGeometry(), before);
        // Select and Cancel follow the right edge.
        EXPECT_EQ(w.cancel->geometry().right() + 1, w.buttonPanel()->width() - 8);
        EXPECT_EQ(w.select->geometry().right() + 1, w.cancel->x() - 8);
        return int(ModalResult::Ok);
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Ok);
}

TEST_F(ListWindowTest, ColumnsWiderThanTheWorkAreaScrollSidewaysAndEveryRowStillShows)
{
    setWorkAreaForTests(QRect(0, 0, 300, 900));
    SampleListWindow window;
    window.list()->setColumns({QStringLiteral(" ID "), QStringLiteral(" Name ")}, {30, 600});
    window.fill(6);
    window.list()->setColumnWidth(1, 600);
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        QCoreApplication::processEvents();
        EXPECT_GT(w.list()->horizontalScrollBar()->maximum(), 0) << "the columns are wider than the window";
        EXPECT_EQ(w.list()->verticalScrollBar()->maximum(), 0) << "a row is cut off";
        return int(ModalResult::Cancel);
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Cancel);
}

// A work area narrower than the row of buttons (a small screen at scale 2):
// the buttons flow onto a second row in their order, none over another and
// each whole inside the panel, which grows by the row; a wider window takes
// them back onto one row.
TEST_F(ListWindowTest, ButtonsNarrowerThanTheirRowFlowOntoASecondRow)
{
    setWorkAreaForTests(QRect(0, 0, 300, 900));
    SampleListWindow window;
    window.fill(3);
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        QCoreApplication::processEvents();
        const std::vector<QWidget *> buttons{w.autoSizeButton(), w.autoAlignButton(), w.select, w.cancel};
        EXPECT_LE(w.width(), 300);
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(w.buttonPanel()->rect().contains(buttons[i]->geometry())) << i;
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[j]->geometry())) << i << " over " << j;
        }
        EXPECT_GT(w.cancel->y(), w.autoSizeButton()->y()) << "Cancel goes to the second row";
        EXPECT_EQ(w.cancel->geometry().right(), w.buttonPanel()->width() - 9) << "at the right";
        EXPECT_GE(w.buttonPanel()->height(), 2 * w.cancel->height() + 18);
        EXPECT_EQ(w.buttonPanel()->geometry().bottom() + 1, w.statusPanels()->y());

        w.resize(600, w.height());
        QCoreApplication::processEvents();
        for (QWidget *button : buttons)
            EXPECT_EQ(button->y(), 6);
        EXPECT_EQ(w.buttonPanel()->height(), w.cancel->height() + 12);
        return int(ModalResult::Cancel);
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Cancel);
}

// More rows than the work area holds scroll down: the vertical bar's room
// is added to the width, so that no column is cut and no bar appears
// sideways.
TEST_F(ListWindowTest, RowsTallerThanTheWorkAreaScrollDownAndEveryColumnStillShows)
{
    SampleListWindow window;
    for (int i = 1; i <= 868; ++i)
        window.list()->addRow({QStringLiteral("Field %1 with a description wider than the buttons below the list").arg(i)});
    window.list()->FitColumns();
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.list()->verticalScrollBar()->isVisible());
        EXPECT_FALSE(w.list()->horizontalScrollBar()->isVisible());
        EXPECT_EQ(w.list()->horizontalScrollBar()->maximum(), 0) << "pixels of the columns cut off";
        return int(ModalResult::Cancel);
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Cancel);
}

// A window shown too small for its rows and columns shows both scroll bars;
// Auto Size pressed again fits every row and column, and then neither bar
// may stay, each taking the room the other needs (the last row cut).
TEST_F(ListWindowTest, AFitAfterAShowingTooSmallShowsEveryRowWithoutScrollBars)
{
    SampleListWindow window;
    for (int i = 1; i <= 22; ++i)
        window.list()->addRow({QStringLiteral("Field %1 with a long description of its values, wider than the window at its least size").arg(i)});
    window.list()->FitColumns();
    UP->setAutoSizeBrowseWS(false);
    UP->setAutoAlignBrowseWS(false);
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        w.setProgramGeometry(QRect(100, 100, w.minimumOuterSize().width(), w.minimumOuterSize().height()));
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.list()->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(w.list()->verticalScrollBar()->isVisible());
        w.autoSizeButton()->click();
        QCoreApplication::processEvents();
        EXPECT_LT(w.outerGeometry().height(), 984) << "the rows fit the work area";
        EXPECT_FALSE(w.list()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(w.list()->verticalScrollBar()->isVisible());
        EXPECT_EQ(w.list()->verticalScrollBar()->maximum(), 0) << "a row is cut off";
        EXPECT_EQ(w.list()->topRow(), 0);
        const QRect last = w.list()->visualRect(w.list()->model()->index(21, 1));
        EXPECT_TRUE(w.list()->viewport()->rect().contains(last)) << "the last row is cut: " << last.bottom();
        return int(ModalResult::Cancel);
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Cancel);
}

// A window manager's frame of 1 px sides, a 20 px title bar and a 5 px
// bottom handle (the metrics taken from it count the handle's excess with
// the title bar): a window as tall as the work area keeps its whole frame on
// it, so the window manager has no cause to push it back (a move the window
// would take for the user's).
TEST_F(ListWindowTest, AThickerBottomBorderStaysOnTheWorkArea)
{
    setWindowMetricsForTests({.frame = 1, .dialogFrame = 1, .caption = 23, .menu = 19, .scrollBar = 17, .checkMark = 13,
                              .edge = 2, .bottomExcess = 4});
    const QRect area(0, 0, 1280, 300);
    setWorkAreaForTests(area);
    SampleListWindow window;
    window.fill(30);
    host.queueDialog(window.objectName(), [area](TvoDialog &d) {
        const QRect frame = d.geometry().marginsAdded(QMargins(1, 20, 1, 5));
        EXPECT_EQ(frame.height(), area.height());
        EXPECT_TRUE(area.contains(frame)) << frame.top() << ".." << frame.bottom();
        EXPECT_EQ(d.outerGeometry(), frame);
        return int(ModalResult::Cancel);
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Cancel);
}

// A work area smaller than the default size (a scaled screen): the first
// showing keeps the whole window, frame and title bar included, on the work
// area, whether the frame was known when the window was made or only once a
// window was shown. The client area alone at the work area's top left would
// put the title bar above the screen.
TEST_F(ListWindowTest, AFirstShowingOnASmallWorkAreaKeepsItsTitleBarOnIt)
{
    const WindowMetrics frameMetrics{.frame = 1, .dialogFrame = 1, .caption = 23, .menu = 19, .scrollBar = 17,
                                     .checkMark = 13, .edge = 2, .bottomExcess = 4};
    const QMargins frame(1, 20, 1, 5);
    const QRect area(0, 0, 470, 300); // smaller than the default 480x360
    setWorkAreaForTests(area);
    for (const bool frameKnownWhenMade : {true, false}) {
        SCOPED_TRACE(frameKnownWhenMade ? "frame known when made" : "frame known when shown");
        WMs->getItems(5).Clear();
        setWindowMetricsForTests(frameKnownWhenMade ? frameMetrics : WindowMetrics{});
        SampleListWindow window(true);
        if (frameKnownWhenMade) {
            EXPECT_EQ(window.geometry().marginsAdded(frame), area);
        }
        setWindowMetricsForTests(frameMetrics);
        window.fill(3);
        host.queueDialog(window.objectName(), [area, frame](TvoDialog &d) {
            const QRect outer = d.geometry().marginsAdded(frame);
            EXPECT_TRUE(area.contains(outer)) << outer.top() << ".." << outer.bottom();
            EXPECT_LT(outer.height(), area.height()) << "Auto Size fitted the rows";
            return int(ModalResult::Cancel);
        });
        EXPECT_EQ(window.ShowModal(), ModalResult::Cancel);
        // The record keeps the client area inside the frame's room.
        EXPECT_GE(WMs->getItems(5).Top, 20);
    }
}

TEST_F(ListWindowTest, UserSizingReleasesAutoSizeAndWritesItsPreferenceAtOnce)
{
    SampleListWindow window;
    window.fill(4);
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        EXPECT_TRUE(w.autoSizeButton()->isChecked());
        setUserDraggingWindowForTests(true); // the user drags a border
        w.resize(w.width() + 40, w.height() + 30);
        QCoreApplication::processEvents();
        setUserDraggingWindowForTests(std::nullopt);
        EXPECT_FALSE(w.autoSizeButton()->isChecked());
        EXPECT_FALSE(w.autoAlignButton()->isChecked());
        // Auto Size is in the registry before the window closes; Auto
        // Align only when it closes.
        EXPECT_FALSE(storedPreferences()->AutoSizeBrowseWS);
        EXPECT_TRUE(storedPreferences()->AutoAlignBrowseWS);
        return int(ModalResult::Cancel);
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Cancel);
    EXPECT_FALSE(storedPreferences()->AutoAlignBrowseWS);
}

TEST_F(ListWindowTest, MovingReleasesAutoAlignAndAutoSizeOnlyWhenSqueezed)
{
    SampleListWindow window;
    window.fill(4);
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        setUserDraggingWindowForTests(true); // the user drags the window
        w.move(w.x() + 25, w.y() + 15);
        QCoreApplication::processEvents();
        setUserDraggingWindowForTests(std::nullopt);
        EXPECT_FALSE(w.autoAlignButton()->isChecked());
        EXPECT_TRUE(w.autoSizeButton()->isChecked());
        return int(ModalResult::Cancel);
    });
    window.ShowModal();

    // Squeezed by the work area: smaller than its fitted size.
    window.fill(200);
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        EXPECT_EQ(w.outerGeometry().height(), 984);
        {
            TvoDialog::ProgramGeometry guard(w);
            w.resize(w.width(), 600);
        }
        setUserDraggingWindowForTests(true);
        w.move(w.x() + 5, w.y() + 5);
        QCoreApplication::processEvents();
        setUserDraggingWindowForTests(std::nullopt);
        EXPECT_FALSE(w.autoSizeButton()->isChecked());
        return int(ModalResult::Cancel);
    });
    window.ShowModal();
    EXPECT_FALSE(UP->AutoSizeBrowseWS);
}

TEST_F(ListWindowTest, PlacementRoundTripsThroughTheRegistry)
{
    {
        SampleListWindow window;
        window.fill(4);
        host.queueDialog(window.objectName(), [](TvoDialog &d) {
            auto &w = static_cast<SampleListWindow &>(d);
            w.setProgramGeometry(QRect(120, 140, 520, 400));
            return int(ModalResult::Cancel);
        });
        window.ShowModal();
    }
    TvoWMs reread;
    for (int i = 0; i < 9; ++i)
        reread.Add();
    reread.LoadAll();
    const TvoWM &record = reread.getItems(5);
    EXPECT_EQ(record.Left, 120 + 4);
    EXPECT_EQ(record.Top, 140 + 18 + 4);

    WMs = std::make_unique<TvoWMs>();
    for (int i = 0; i < 9; ++i)
        WMs->Add();
    WMs->LoadAll();
    SampleListWindow again;
    EXPECT_EQ(again.outerGeometry(), QRect(120, 140, 520, 400));
}

TEST_F(ListWindowTest, OptionsResetCentresTheWindowAtItsNextShowing)
{
    // A work area on a second screen.
    const QRect area(1920, 0, 1920, 1040);
    setWorkAreaForTests(area);
    SampleListWindow window;
    window.fill(4);
    UP->setAutoAlignBrowseWS(false);
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        d.setProgramGeometry(QRect(2000, 20, 500, 300));
        return int(ModalResult::Cancel);
    });
    window.ShowModal();
    window.ResetPosition();
    EXPECT_TRUE(WMs->getItems(5).FormPositionReset);
    host.queueDialog(window.objectName(), [area](TvoDialog &d) {
        EXPECT_EQ(d.outerGeometry(), centredIn(area, d.outerGeometry().size()));
        EXPECT_GT(d.outerGeometry().left(), area.left());
        return int(ModalResult::Cancel);
    });
    window.ShowModal();
    EXPECT_FALSE(WMs->getItems(5).FormPositionReset);
}

// The first showing after the program started again following Options'
// reset: the window manager places the new window itself and fits it to the
// screen, late, with a size and place the program never set (the frame was
// not yet known when the program placed it).  That is no user's sizing or
// moving: Auto Size and Auto Align stay down and neither preference is
// stored as released.
TEST_F(ListWindowTest, TheWindowManagersOwnConfigureAtAFirstShowingAfterAResetChangesNoPreference)
{
    {
        SampleListWindow window;
        window.ResetPosition();
    }
    WMs->SaveAll();
    UP->ResetAutoSize();
    UP->ResetAutoAlign();
    UP->WritePreferences();
    WMs = std::make_unique<TvoWMs>(); // the program started again
    for (int i = 0; i < 9; ++i)
        WMs->Add();
    WMs->LoadAll();
    ASSERT_TRUE(WMs->getItems(5).FormPositionReset);
    SampleListWindow window;
    window.fill(60);
    window.setAlignAnchor(QPoint(900, 300));
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        QRect placed = w.geometry();
        placed.adjust(-1, 20, -1, -25); // pushed below a title bar, cut to the screen
        w.windowHandle()->setGeometry(placed);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.geometry(), placed);
        EXPECT_TRUE(w.autoSizeButton()->isChecked());
        EXPECT_TRUE(w.autoAlignButton()->isChecked());
        return int(ModalResult::Cancel);
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Cancel);
    EXPECT_TRUE(storedPreferences()->AutoSizeBrowseWS);
    EXPECT_TRUE(storedPreferences()->AutoAlignBrowseWS);
}

TEST_F(ListWindowTest, TheMinimumIsAClientSizeConvertedFromTheOuterSize)
{
    SampleListWindow window;
    window.fill(1);
    const QSize outer = window.minimumOuterSize();
    EXPECT_EQ(window.minimumSize(), QSize(outer.width() - 8, outer.height() - 8 - 18));
}

TEST_F(ListWindowTest, AMaximisedGridWindowDisablesAutoSizeAndRefitsWhenRestored)
{
    SampleListWindow window(true);
    window.fill(3);
    host.queueDialog(window.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<SampleListWindow &>(d);
        const QSize fitted = w.outerGeometry().size();
        w.showMaximized();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.autoSizeButton()->isEnabled());
        w.showNormal();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.autoSizeButton()->isEnabled());
        EXPECT_TRUE(w.autoSizeButton()->isChecked()); // restoring is no user sizing
        EXPECT_EQ(w.outerGeometry().size(), fitted);
        return int(ModalResult::Cancel);
    });
    window.ShowModal();
}

} // namespace

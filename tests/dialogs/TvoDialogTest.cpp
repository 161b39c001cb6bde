#include "core/WindowPlacement.h"
#include "core/widgets/FrameDrag.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/TvoDialog.h"
#include "tests/dialogs/DialogTestHost.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A dialog of the program with an OK button; records its activations, its
// closings and the sizes and moves the user made.
class SampleDialog : public TvoDialog {
public:
    explicit SampleDialog(int cancelResult = ModalResult::Cancel)
        : TvoDialog(0, QStringLiteral("UF_SampleDialog"), cancelResult)
    {
        ok = new QPushButton(QStringLiteral("OK"), this);
        connect(ok, &QPushButton::clicked, this, [this] { setModalResult(ModalResult::Ok); });
        setMinimumSize(200, 100);
        setProgramGeometry(QRect(100, 100, 300, 200));
    }

    QPushButton *ok;
    int activations = 0;
    int closings = 0;
    int userResizes = 0;
    int userMoves = 0;
    bool endAtActivation = false;

protected:
    void FormActivate() override
    {
        ++activations;
        if (endAtActivation)
            setModalResult(ModalResult::Cancel);
    }
    void FormCloseQuery() override
    {
        ++closings;
        TvoDialog::FormCloseQuery();
    }
    void userResized() override { ++userResizes; }
    void userMoved() override { ++userMoves; }
};

class TvoDialogTest : public ::testing::Test {
protected:
    void SetUp() override { loadCatalogueForTests(); }
    DialogTestHost host;
    WindowHostInstaller installed {host};
};

TEST_F(TvoDialogTest, EscapeAndTheTitleBarsCloseAnswerTheDialogsOwnCancel)
{
    struct Case {
        int cancelResult;
        std::function<void(TvoDialog &)> action;
    };
    const Case cases[] = {
        {ModalResult::Cancel, [](TvoDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {ModalResult::Close, [](TvoDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {ModalResult::Cancel, [](TvoDialog &d) { d.close(); }},
        {ModalResult::Close, [](TvoDialog &d) { d.close(); }},
    };
    for (const Case &c : cases) {
        SampleDialog dialog(c.cancelResult);
        host.queueDialog(dialog.objectName(), [&c](TvoDialog &d) {
            c.action(d);
            return -1; // the action ended it
        });
        ModalWatchdog watchdog(dialog);
        EXPECT_EQ(dialog.ShowModal(), c.cancelResult);
        EXPECT_FALSE(watchdog.fired);
        EXPECT_EQ(dialog.closings, 1);
    }
}

TEST_F(TvoDialogTest, ActivationThatEndsTheShowingReturnsFromTheModalLoop)
{
    SampleDialog dialog;
    dialog.endAtActivation = true;
    host.queueDialogResult(dialog.objectName(), ModalResult::Ok); // never reached
    ModalWatchdog watchdog(dialog);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(dialog.activations, 1);
}

TEST_F(TvoDialogTest, ActivationRunsOncePerShowingAndAButtonEndsIt)
{
    SampleDialog dialog;
    for (int showing = 1; showing <= 2; ++showing) {
        host.queueDialog(dialog.objectName(), [](TvoDialog &d) {
            // Activating the window again within a showing runs nothing more.
            QApplication::setActiveWindow(nullptr);
            d.activateWindow();
            QCoreApplication::processEvents();
            QTest::mouseClick(static_cast<SampleDialog &>(d).ok, Qt::LeftButton);
            return -1;
        });
        EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
        EXPECT_EQ(dialog.modalResult(), ModalResult::Ok);
        EXPECT_EQ(dialog.activations, showing);
    }
    EXPECT_EQ(host.shownDialogs, QStringList({dialog.objectName(), dialog.objectName()}));
}

TEST_F(TvoDialogTest, OnlyTheUsersResizesAndMovesCount)
{
    SampleDialog dialog;
    host.queueDialog(dialog.objectName(), [](TvoDialog &d) {
        auto &sample = static_cast<SampleDialog &>(d);
        // The program's own changes, one with a guard and one through the
        // outer-geometry setter, and an echo of the last one.
        {
            TvoDialog::ProgramGeometry guard(d);
            d.resize(320, 220);
        }
        d.setProgramGeometry(QRect(50, 60, 340, 230));
        const QRect set = d.geometry();
        d.setGeometry(set);
        QCoreApplication::processEvents();
        EXPECT_EQ(sample.userResizes, 0);
        EXPECT_EQ(sample.userMoves, 0);
        // A window manager's late confirmation of the earlier size, then of
        // the later one: neither is the user's.
        d.resize(320, 220);
        QCoreApplication::processEvents();
        d.resize(set.size());
        QCoreApplication::processEvents();
        EXPECT_EQ(sample.userResizes, 0);
        // The window manager's own configure, of a size and place the
        // program never asked for (a frame kept on the work area, a window
        // fitted to the screen), arriving from the window system while no
        // one drags the window.
        d.windowHandle()->setGeometry(QRect(70, 75, 330, 210));
        QCoreApplication::processEvents();
        EXPECT_EQ(d.geometry(), QRect(70, 75, 330, 210));
        EXPECT_EQ(sample.userResizes, 0);
        EXPECT_EQ(sample.userMoves, 0);
        // The user's, dragging a border and then the title bar.
        setUserDraggingWindowForTests(true);
        d.resize(400, 300);
        d.move(80, 90);
        QCoreApplication::processEvents();
        setUserDraggingWindowForTests(std::nullopt);
        EXPECT_EQ(sample.userResizes, 1);
        EXPECT_EQ(sample.userMoves, 1);
        return ModalResult::Ok;
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
}

TEST_F(TvoDialogTest, OuterSizesConvertThroughTheWindowMetrics)
{
    setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 19, .menu = 19, .scrollBar = 17});
    EXPECT_EQ(clientSize(QSize(480, 360), true), QSize(472, 333));
    EXPECT_EQ(clientSize(QSize(480, 360), false), QSize(474, 335));
    EXPECT_EQ(outerRect(clientRect(QRect(10, 20, 480, 360), true), true), QRect(10, 20, 480, 360));
    SampleDialog dialog;
    dialog.setProgramGeometry(QRect(0, 0, 480, 360));
    EXPECT_EQ(dialog.geometry(), QRect(4, 23, 472, 333));
    EXPECT_EQ(dialog.outerGeometry(), QRect(0, 0, 480, 360));
    setWindowMetricsForTests({});
}

// The placement is captured whichever way a showing ends.
TEST_F(TvoDialogTest, EveryEndCapturesThePlacement)
{
    struct Store : WindowPlacementStore {
        void restorePlacement(int, PlacedWindow &w, QSize s) override { w.setNormalRect(QRect(QPoint(30, 40), s)); }
        void windowActivated(int, PlacedWindow &) override { ++activated; }
        void capturePlacement(int, PlacedWindow &w) override { captured.push_back(w.normalRect()); }
        void resetPlacement(int, PlacedWindow &) override {}
        int activated = 0;
        std::vector<QRect> captured;
    } store;
    setWindowPlacementStore(&store);
    struct Placed : SampleDialog {
        Placed() { usePlacement(4, QSize(320, 240)); }
        void FormActivate() override { TvoDialog::FormActivate(); }
    } dialog;
    host.queueDialogResult(dialog.objectName(), ModalResult::Ok);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel); // nothing queued: the host cancels
    EXPECT_EQ(store.activated, 2);
    ASSERT_EQ(store.captured.size(), 2u);
    EXPECT_EQ(store.captured[0].size(), QSize(320, 240));
    setWindowPlacementStore(nullptr);
}

} // namespace

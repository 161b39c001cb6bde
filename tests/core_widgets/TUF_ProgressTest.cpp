/*
 * Drives the progress window through the interface that UF_Progress() returns and reads the
 * outcome twice: as numbered lines from progressLines(), and as bars, panels and buttons found by
 * object name. With the fixture a real window exists, and start() runs the opening calls before a
 * test sends steps, notes and updates. Cancel travels the other way: the button sets a flag, and
 * the next pollProgress() clears it and throws TvoAbort. The last test has no fixture and uses
 * what UF_Progress() returns without a window. Work area, line formats and AD are shared by the
 * process, so they are put back after a test.
 */
#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "core/widgets/QtUserInterface.h"
#include "core/widgets/QtWindowHost.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TUF_Progress.h"
#include "core/widgets/TUF_StdDlg.h"
#include "core/widgets/WindowMetrics.h"
#include "platform/taskbar/TaskbarProgress.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Member order matters here: m_installer takes a reference to m_host, so the host is declared
// first and destroyed last. The window itself is made in SetUp, when the host is already
// installed, and destroyed in TearDown, before both.
class TUF_ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalogue has to be loaded before the window is made: the test on captions reads
        // catalogue texts from a window that it never shows.
        loadCatalogueForTests();
        AD = std::make_unique<TvoAD>();
        TaskbarProgress::resetForTests();
        m_progress = std::make_unique<TUF_Progress>();
        m_host.setProgressWindow(m_progress.get());
    }
    void TearDown() override
    {
        // The window goes while AD still exists. The empty formats and the null rectangle then
        // take back what a test installed, so that the next test in the same process starts from
        // the defaults.
        m_progress.reset();
        setProgressLineFormats({});
        setWorkAreaForTests(QRect());
        AD.reset();
    }

    // The object names are part of what these tests rely on: findChild returns null for a name no
    // child has, and the callers use the pointer directly.
    QProgressBar *bar(const char *name) { return m_progress->findChild<QProgressBar *>(QString::fromLatin1(name)); }
    QPushButton *cancelButton() { return m_progress->findChild<QPushButton *>(QStringLiteral("BBtn_Cancel")); }

    // The protocol's start.
    void start(int steps)
    {
        // Cancel writes to this list, so it is emptied for tests that count its entries from zero.
        AD->ErrorList.clear();
        ProgressWindow &progress = UF_Progress();
        progress.ResetProgress();
        progress.setProgressCaption(QStringLiteral(" Telvane ZAV Orvex: Processing "));
        progress.SetTotalSteps(steps);
        // The flag is cleared before the window is shown; one left over from an earlier run would
        // make the first pollProgress() of this run throw.
        progress.setCancelled(false);
        progress.ShowStepBar(false);
        progress.showProgress();
    }

    QtWindowHost m_host;
    WindowHostInstaller m_installer{m_host};
    std::unique_ptr<TUF_Progress> m_progress;
};

TEST_F(TUF_ProgressTest, InstallsItselfAsTheProgramsProgressWindow)
{
    EXPECT_EQ(&UF_Progress(), m_progress.get());
    // UF_Progress() returns a reference, so it must still refer to some object once the window is
    // gone. The cast gives null when that object is of another type. TearDown then resets a
    // pointer that is already empty, which does nothing.
    m_progress.reset();
    EXPECT_EQ(dynamic_cast<TUF_Progress *>(&UF_Progress()), nullptr); // the headless stand-in again
}

// Owned by the main window (transient for it), never by the hidden window
// the window system gives an ownerless dialog: the window manager then keeps
// it above the main window.  Without a main window it stands alone.
TEST_F(TUF_ProgressTest, ShowsOwnedByTheMainWindow)
{
    start(1);
    // A widget has no window handle before its native window is created, so this is asserted
    // before the handle is used.
    ASSERT_TRUE(m_progress->windowHandle());
    EXPECT_EQ(m_progress->windowHandle()->transientParent(), nullptr);
    // Closed so that the second start shows the same window object anew: the owner has to be found
    // at each showing, not once when the window is made.
    m_progress->closeProgress();

    QMainWindow main;
    main.show();
    // The wait makes sure that the main window has its native window, which is the owner compared
    // below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    start(1);
    EXPECT_EQ(m_progress->windowHandle()->transientParent(), main.windowHandle());
    m_progress->closeProgress();
}

// The internal error box, shown by any step of a run, is owned the same way.
TEST_F(TUF_ProgressTest, TheInternalErrorBoxIsOwnedByTheMainWindowToo)
{
    QMainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QWindow *owner = nullptr;
    bool seen = false;
    // Queued before the call that blocks: showSystemError() returns only when its box is closed,
    // so this runs from the box's own message loop. It has to end the box with done(), or the test
    // would hang.
    QTimer::singleShot(0, [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<TUF_StdDlg *>(window); box && box->isVisible()) {
                seen = true;
                owner = box->windowHandle()->transientParent();
                box->done(ModalResult::Ok);
            }
    });
    QtUserInterface().showSystemError(QStringLiteral("Telvane ZAV Orvex"), QStringLiteral("Index out of range."));
    // Tells a box that was never found from one found without an owner, as both leave owner null.
    EXPECT_TRUE(seen);
    EXPECT_EQ(owner, main.windowHandle());
}

// Three of the calls count as steps and the note does not, so the status bar, the total bar and
// the taskbar all stand at 3 of 12. The total of 12 also sets the width of the number: two digits
// for a step, two dashes for a note.
TEST_F(TUF_ProgressTest, StepsCountOnTheStatusBarTheTotalBarAndTheTaskbar)
{
    start(12);
    ProgressWindow &progress = UF_Progress();
    progress.AddProgressStep(QStringLiteral("Loading settings..."));
    progress.AppendLastStep(uiText(681));
    progress.AddProgressStep(QStringLiteral("Checking files..."));
    progress.AddProgressNote(QStringLiteral("No template given."));
    const int opening = progress.AddProgressStepIndex(uiText(669));
    progress.AppendStepLine(uiText(681), opening);

    EXPECT_EQ(progress.progressLines(),
              QStringList({QStringLiteral(" [01] Loading settings... Complete. "),
                           QStringLiteral(" [02] Checking files... "), QStringLiteral(" [--] No template given. "),
                           QStringLiteral(" [03] Opening MS Excel... Complete. ")}));
    EXPECT_EQ(opening, 3);
    EXPECT_EQ(m_progress->statusPanels(),
              QStringList({QStringLiteral(" Step "), QStringLiteral(" 3 "), QStringLiteral(" of "),
                           QStringLiteral(" 12 "), QString()}));
    EXPECT_EQ(bar("PB_Total")->value(), 3);
    EXPECT_EQ(bar("PB_Total")->maximum(), 12);
    EXPECT_EQ(TaskbarProgress::state(), TaskbarProgress::State::Normal);
    EXPECT_EQ(TaskbarProgress::completed(), 3);
    EXPECT_EQ(TaskbarProgress::total(), 12);

    // A reset empties the lines, the taskbar and the step counter while the window stays open.
    progress.ResetProgress();
    EXPECT_TRUE(progress.progressLines().isEmpty());
    EXPECT_EQ(TaskbarProgress::state(), TaskbarProgress::State::NoProgress);
    // value() gives an empty string when the panel is missing, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(m_progress->statusPanels().value(1), QStringLiteral(" 0 "));
}

TEST_F(TUF_ProgressTest, NotesLeaveTheCountersAndEmptyListsIgnoreUpdates)
{
    start(5);
    ProgressWindow &progress = UF_Progress();
    progress.StartStepBar(10);
    // With no line in the list there is nothing to rewrite or append to, and index 0 is already
    // out of range. The three calls must leave the list empty, and the step bar, started with 10
    // items, must stay at 0.
    progress.UpdateLastStep(QStringLiteral("ignored"));
    progress.AppendLastStep(QStringLiteral("ignored"));
    progress.AppendStepLine(QStringLiteral("ignored"), 0);
    EXPECT_TRUE(progress.progressLines().isEmpty());
    EXPECT_EQ(bar("PB_Step")->value(), 0);

    // Taken after start(), whose own calls may update the taskbar, so that the comparison below
    // covers the note alone.
    const int updates = TaskbarProgress::updateCount();
    progress.AddProgressNote(QStringLiteral("a note"));
    EXPECT_EQ(m_progress->StepCount, 0);
    EXPECT_EQ(bar("PB_Total")->value(), 0);
    EXPECT_EQ(TaskbarProgress::updateCount(), updates);
    // One dash stands for each digit of the total: a total of 5 gives one, where 12 gave two.
    EXPECT_EQ(progress.progressLines(), QStringList(QStringLiteral(" [-] a note ")));
}

TEST_F(TUF_ProgressTest, ACountedLoopRewritesItsLineAndAdvancesTheStepBar)
{
    // The total of 150 gives the three-digit number in [001]; the 3 items of the loop have no part
    // in it.
    start(150);
    ProgressWindow &progress = UF_Progress();
    const QString text = uiText(2583);
    progress.StartStepBar(3);
    EXPECT_TRUE(bar("PB_Step")->isVisible());
    // The line must exist before the loop starts, since UpdateLastStep() does nothing on an empty
    // list. Each update then rewrites this same line and moves the step bar on by one, so three
    // updates leave one line and the bar at 3.
    progress.AddProgressStep(formatText(text, 0, 3));
    for (int item = 1; item <= 3; ++item) {
        pollProgress();
        progress.UpdateLastStep(formatText(text, item, 3));
    }
    EXPECT_EQ(progress.progressLines(), QStringList(QStringLiteral(" [001] Extracting Task Fields: 3 of 3... ")));
    EXPECT_EQ(bar("PB_Step")->value(), 3);
    // The bar goes when the window next paints, unless the next counted loop has begun by then.
    progress.ShowStepBar(false);
    progress.StartStepBar(2);
    // Gives a hide that is still waiting its chance to run; the bar must survive it, because the
    // second loop has begun.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar("PB_Step")->isVisible());
    EXPECT_EQ(bar("PB_Step")->value(), 0);
    progress.ShowStepBar(false);
    // Hiding waits for a paint, so the test turns the message loop for up to two seconds until it
    // has happened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar("PB_Step")->isVisible(); }, 2000));
    EXPECT_FALSE(m_progress->findChild<QLabel *>(QStringLiteral("Lbl_Step"))->isVisible());
    // A closed window shows no bar the next time it opens.
    progress.StartStepBar(2);
    progress.ShowStepBar(false);
    // The hide is still waiting when the window closes, and must not be lost with the paint that
    // never comes. The bar is checked after showing again, because a child of a closed window
    // reports itself as not visible in either case.
    progress.closeProgress();
    progress.showProgress();
    EXPECT_FALSE(bar("PB_Step")->isVisible());
    progress.closeProgress();
}

// However often the message loop turns, the window paints what changed at
// most once a tenth of a second, and paints it once the tenth is up.
TEST_F(TUF_ProgressTest, ChangesArePaintedAtMostEveryTenthOfASecond)
{
    // Counts paint events of the object it is installed on: the comparison adds 1 for a paint and
    // 0 for anything else. Returning false lets the event go on to the widget, so counting does
    // not change the drawing.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;
    start(3);
    // A list paints its lines on its viewport, so the filter goes there and not on the list
    // itself.
    QWidget *lines = m_progress->findChild<QListWidget *>()->viewport();
    lines->installEventFilter(&count);
    UF_Progress().AddProgressStep(QStringLiteral("Inserting Data: 0 of 3..."));
    QTest::qWait(150); // shown, exposed and painted
    UF_Progress().UpdateLastStep(QStringLiteral("Inserting Data: 1 of 3...")); // painted at once: a tenth has passed
    QElapsedTimer clock;
    clock.start();
    // Read after the update above, whose paint has already happened, so this is the count at the
    // start of the new tenth.
    const int painted = count.paints;
    for (int item = 2; item <= 3; ++item) {
        UF_Progress().UpdateLastStep(QStringLiteral("Inserting Data: %1 of 3...").arg(item));
        QCoreApplication::processEvents();
    }
    // The check is made only when less than 80 ms have gone by, which leaves 20 ms before a paint
    // is due.
    if (clock.elapsed() < 80) { // on a machine this slow the tenth is up
        EXPECT_EQ(count.paints, painted);
    }
    QTest::qWait(150);
    // Two changes were made within the tenth, and one paint shows both.
    EXPECT_EQ(count.paints, painted + 1);
    lines->removeEventFilter(&count);
    UF_Progress().closeProgress();
}

TEST_F(TUF_ProgressTest, TheEnginesLineFormatsAreUsedOnceInstalled)
{
    // The first function gives the format for steps and the second the one for notes. With a total
    // of 4 the usual step number would have one digit, so [001] shows that the installed format is
    // used as it stands.
    setProgressLineFormats({[] { return QStringLiteral(" [%.3d] %s "); }, [] { return QStringLiteral(" [---] %s "); }});
    start(4);
    UF_Progress().AddProgressStep(QStringLiteral("step"));
    UF_Progress().AddProgressNote(QStringLiteral("note"));
    EXPECT_EQ(UF_Progress().progressLines(),
              QStringList({QStringLiteral(" [001] step "), QStringLiteral(" [---] note ")}));
}

TEST_F(TUF_ProgressTest, APollingLoopSeesCancelAndStopsSilently)
{
    start(3);
    ProgressWindow &progress = UF_Progress();
    progress.AddProgressStep(QStringLiteral("Reading tasks..."));
    // The click comes from a timer, so it arrives while the loop below turns the message loop, as
    // a user's press would.
    QTimer::singleShot(5, [this] { cancelButton()->click(); });
    int polls = 0;
    bool aborted = false;
    try {
        // The bound ends the test if the click is never noticed; otherwise the exception leaves
        // the loop early, with polls well below it.
        for (; polls < 100000; ++polls) {
            pollProgress();
            QTest::qWait(1);
        }
    } catch (const TvoAbort &) {
        aborted = true;
    }
    EXPECT_TRUE(aborted);
    EXPECT_LT(polls, 100000);
    EXPECT_FALSE(progress.Cancelled()); // the poll cleared it
    EXPECT_TRUE(progress.progressLines().isEmpty());
    EXPECT_EQ(bar("PB_Total")->value(), 0);
    // A press writes two entries, the message and an empty line. That is why the size stays at 2
    // after the silent second press and reaches 4 after the one that follows a new showing.
    EXPECT_EQ(AD->ErrorList, QStringList({uiText(2409), QString()}));

    // A second press in the same showing writes no second line; after the
    // window was shown again, it does.
    cancelButton()->click();
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_EQ(AD->ErrorList.size(), 2);
    progress.closeProgress();
    // Closing clears a Cancel that no poll has picked up, so it can't stop the next run.
    EXPECT_FALSE(progress.Cancelled());
    progress.showProgress();
    QTest::keyClick(m_progress.get(), Qt::Key_Escape); // Escape presses Cancel
    EXPECT_EQ(AD->ErrorList.size(), 4);
    progress.closeProgress();
}

TEST_F(TUF_ProgressTest, ALongLineWidensTheWindowAroundItsCentreUpToTheWorkArea)
{
    setWorkAreaForTests(QRect(0, 0, 1400, 900));
    // Places the window anew on the work area just set, which the window made in SetUp did not
    // know.
    m_progress->ResetPosition();
    start(2);
    const int centre = m_progress->x() + m_progress->width() / 2;
    const int before = m_progress->width();
    UF_Progress().AddProgressStep(QString(200, u'W'));
    EXPECT_GT(m_progress->width(), before);
    EXPECT_LE(m_progress->width(), 1400);
    // Halving an odd width rounds down, so the centre may be off by one pixel.
    EXPECT_NEAR(m_progress->x() + m_progress->width() / 2, centre, 1);
    const QProgressBar *total = bar("PB_Total");
    // The total bar grows with the window and keeps its 8 pixels to the right edge.
    EXPECT_EQ(total->x() + total->width(), m_progress->width() - 8);

    const int widened = m_progress->width();
    UF_Progress().AddProgressStep(QStringLiteral("short"));
    // The width only grows during a run: a shorter line after a long one leaves it as it is.
    EXPECT_EQ(m_progress->width(), widened);
    UF_Progress().closeProgress();
}

// On a small screen the window with its frame and title bar stays on the
// work area, also when a long line widens it.
TEST_F(TUF_ProgressTest, TheWindowWithItsFrameStaysOnASmallWorkArea)
{
    const QRect area(0, 0, 512, 384);
    setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 19, .menu = 19, .scrollBar = 17});
    setWorkAreaForTests(area);
    m_progress->ResetPosition();
    start(2);
    EXPECT_TRUE(area.contains(outerRect(m_progress->geometry(), true)));
    UF_Progress().AddProgressStep(QString(200, u'W'));
    const QRect outer = outerRect(m_progress->geometry(), true);
    EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    // Widening stops exactly where the outer width, frame included, fills the work area's 512
    // pixels.
    EXPECT_EQ(outer.width(), area.width());
    UF_Progress().closeProgress();
    // Put back here because TearDown does not reset the window metrics.
    setWindowMetricsForTests({});
}

// The window widens for a line one pixel wider than its list, as measured
// shaped, and not for one that fits, in each of the line's calls.
TEST_F(TUF_ProgressTest, ALineJustWiderThanTheListWidensTheWindowToIt)
{
    setWorkAreaForTests(QRect(0, 0, 1400, 900));
    const QFontMetrics metrics(m_progress->findChild<QListWidget *>()->font());
    const int extra = m_progress->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // The width a line asks for: the text with a blank on either side, plus the scroll bar's
    // extent and 4 pixels. The number in brackets is not part of the measure.
    const auto needed = [&](const QString &text) { return metrics.horizontalAdvance(u' ' + text + u' ') + extra; };
    using Call = void (*)(const QString &);
    const Call calls[] = {
        [](const QString &text) { UF_Progress().AddProgressStep(text); },
        [](const QString &text) { UF_Progress().UpdateLastStep(text); },
        [](const QString &text) { UF_Progress().AddProgressNote(text); },
    };
    for (const Call call : calls) {
        // Undoes the widening of the round before, so that each call starts from the same width.
        m_progress->ResetPosition();
        start(3);
        // Gives UpdateLastStep() a line to rewrite, as it does nothing on an empty list.
        UF_Progress().AddProgressStep(QStringLiteral("first"));
        const int before = m_progress->width();
        QString line = QStringLiteral("Inserting Data: ");
        // Adds digits until one more would no longer fit, so the line is the longest that leaves
        // the width alone and the next digit must widen the window.
        while (needed(line + u'8') <= before)
            line += u'8';
        call(line); // fits to the pixel
        EXPECT_EQ(m_progress->width(), before);
        line += u'8';
        call(line);
        EXPECT_EQ(m_progress->width(), needed(line));
        UF_Progress().closeProgress();
    }
}

// The lines are drawn as the list's own drawing draws them: the current
// line highlighted, a line too long for the work area's width elided, at
// each scale of the fonts.
TEST_F(TUF_ProgressTest, TheLinesLookAsTheListDrawsThem)
{
    setWorkAreaForTests(QRect(0, 0, 420, 900));
    auto *list = m_progress->findChild<QListWidget *>();
    // Kept so that the list's own delegate can be put back. The list does not own its delegates,
    // and the plain one is a local that must not stay installed after the test.
    QAbstractItemDelegate *lines = list->itemDelegate();
    QStyledItemDelegate plain;
    for (const int pointSize : {9, 14}) {
        QFont font = list->font();
        font.setPointSize(pointSize);
        list->setFont(font);
        m_progress->ResetPosition();
        start(4);
        UF_Progress().AddProgressStep(QStringLiteral("Opening the Data Source File..."));
        UF_Progress().AppendLastStep(QStringLiteral("Complete."));
        UF_Progress().AddProgressStep(QString(300, u'W')); // wider than the work area
        UF_Progress().AddProgressStep(QStringLiteral("Inserting Data: 4,096 of 10,000..."));
        QCoreApplication::processEvents();
        // Makes sure that the long line really does not fit; otherwise the comparison would say
        // nothing about eliding.
        ASSERT_LT(m_progress->width(), QFontMetrics(font).horizontalAdvance(QString(300, u'W')));
        const QImage drawn = list->grab().toImage();
        list->setItemDelegate(&plain);
        const QImage asTheList = list->grab().toImage();
        list->setItemDelegate(lines);
        // Compares the two pictures pixel by pixel, with the same list, lines and size; only the
        // delegate differs.
        EXPECT_EQ(drawn, asTheList) << "point size " << pointSize;
        UF_Progress().closeProgress();
    }
}

TEST_F(TUF_ProgressTest, CaptionsAndSizesComeFromTheCatalogueAndTheMetrics)
{
    EXPECT_EQ(cancelButton()->text(), QStringLiteral(" Cancel "));
    EXPECT_EQ(cancelButton()->toolTip(), QStringLiteral("Cancel the current process.\nShortcut: (Esc)"));
    EXPECT_EQ(m_progress->findChild<QLabel *>(QStringLiteral("Lbl_Total"))->text(), QStringLiteral(" Total Progress "));
    EXPECT_EQ(cancelButton()->height(), UITextHeight + UIButtonPad);
    // Fourteen pixels for a text height of 13, scaled with the text; adding 6 before dividing by
    // 13 rounds to the nearest. A height of 13 gives 188 / 13 = 14, one of 20 gives 286 / 13 = 22.
    EXPECT_EQ(bar("PB_Total")->height(), (14 * UITextHeight + 6) / 13);
    EXPECT_EQ(m_progress->size(), m_progress->minimumSize());
}

// Without the window, lower layers and their tests still get lines and Cancel.
TEST(HeadlessProgress, KeepsNumberedLinesAndTheCancelFlag)
{
    ASSERT_EQ(dynamic_cast<TUF_Progress *>(&UF_Progress()), nullptr);
    // Totals on both sides of each change in the number of digits; the last step's number equals
    // the total.
    const std::pair<int, const char *> widths[] = {{9, " [9] last "}, {10, " [10] last "}, {99, " [99] last "},
                                                   {100, " [100] last "}, {999, " [999] last "},
                                                   {1000, " [1000] last "}};
    for (const auto &[total, expected] : widths) {
        SCOPED_TRACE(total);
        ProgressWindow &progress = UF_Progress();
        progress.ResetProgress();
        progress.SetTotalSteps(total);
        // Stops one short of the total, so that the step added after the loop carries the last
        // number: for 9, eight steps and then [9].
        for (int step = 1; step < total; ++step)
            progress.AddProgressStep(QStringLiteral("step"));
        progress.AddProgressStep(QStringLiteral("last"));
        EXPECT_EQ(progress.progressLines().last(), QString::fromLatin1(expected));
    }
    // From 1000 on the format falls back to two digits. The precision is only a minimum, so step
    // 1000 is still written in full, as the table expects.
    EXPECT_EQ(numberedProgressLineFormat(1000), QStringLiteral(" [%.2d] %s "));
    EXPECT_EQ(unnumberedProgressLineFormat(150), QStringLiteral(" [---] %s "));

    UF_Progress().setCancelled(true);
    // The first poll clears the flag as it throws, so the second one passes.
    EXPECT_THROW(pollProgress(), TvoAbort);
    EXPECT_FALSE(UF_Progress().Cancelled());
    EXPECT_NO_THROW(pollProgress());
    UF_Progress().closeProgress();
}

} // namespace

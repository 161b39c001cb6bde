/*
 * Checks how long the splash window stays up, what it says and where it stands. Time comes from a
 * test clock that rests at 10000 ms until a test moves it, and the splash counts from its
 * construction. The wait turns the message loop, so timers can move the clock or ask for a stop
 * while it runs.
 */
#include "core/Splash.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "base/Clock.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TUF_Splash.h"
#include "tests/support/TestEnvironment.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class TUF_SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        AD = std::make_unique<TvoAD>();
        // Set before a test makes its splash, whose minimum time runs from this value: it is over
        // at 11500.
        Clock::setMonotonicMs(10000);
    }
    void TearDown() override
    {
        Clock::reset();
        setWorkAreaForTests(QRect());
        AD.reset();
    }

    QLabel *label(const TUF_Splash &splash, const char *name)
    {
        return splash.findChild<QLabel *>(QString::fromLatin1(name));
    }
};

TEST_F(TUF_SplashTest, StaysUpFifteenHundredMillisecondsOnTheClock)
{
    TUF_Splash splash;
    EXPECT_FALSE(splash.minimumTimeElapsed());
    Clock::advanceMs(1499);
    EXPECT_FALSE(splash.minimumTimeElapsed());
    // The limit itself counts as elapsed: 1499 ms are too few, 1500 are enough.
    Clock::advanceMs(1);
    EXPECT_TRUE(splash.minimumTimeElapsed());
}

TEST_F(TUF_SplashTest, WaitRunsTheMessageLoopUntilTheClockHasMoved)
{
    TUF_Splash splash;
    Clock::advanceMs(700); // start-up took 700 ms
    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        ++ticks;
        Clock::advanceMs(100);
    });
    // The timer fires only while the message loop turns, so its ticks prove that the wait runs the
    // loop. Seven ticks reach 1400 ms, one too few.
    driver.start(1);
    splash.waitForMinimumTime();
    EXPECT_TRUE(splash.minimumTimeElapsed());
    EXPECT_GE(ticks, 8); // 700 + 8 x 100 = 1500

    // When start-up took longer, the wait ends at once.
    ticks = 0;
    splash.waitForMinimumTime();
    EXPECT_EQ(ticks, 0);
}

TEST_F(TUF_SplashTest, AStopRequestEndsTheWait)
{
    TUF_Splash splash;
    bool terminated = false;
    // Nothing moves the clock in this test, so only the stop condition can end the wait.
    QTimer::singleShot(5, [&] { terminated = true; });
    splash.waitForMinimumTime([&] { return terminated; });
    EXPECT_FALSE(splash.minimumTimeElapsed());
}

TEST_F(TUF_SplashTest, ShowsVersionLegalLinesAndStatusLineFramed)
{
    TUF_Splash splash;
    EXPECT_EQ(label(splash, "Lbl_Ver")->text(), QStringLiteral(" Version %1 ").arg(AD->getVersion()));
    EXPECT_EQ(label(splash, "Lbl_Legal_1")->text(), QStringLiteral(" Copyright (c) 2024-2026 Quillfen. "));
    EXPECT_EQ(label(splash, "Lbl_Legal_2")->text(), QStringLiteral(" All rights reserved. "));
    // Goes through the free function, not through the splash object: the line must reach the
    // splash that exists, and with a blank on either side.
    WriteSplashLine(6);
    EXPECT_EQ(splash.statusLine(), QStringLiteral(" Initialising... "));
}

TEST_F(TUF_SplashTest, TakesItsMinimumSizeCentredWithTheLogoInTheCorner)
{
    setWorkAreaForTests(QRect(100, 50, 1200, 800));
    TUF_Splash splash;
    splash.show();
    const QRect area(100, 50, 1200, 800);
    EXPECT_EQ(splash.size(), splash.minimumSize());
    EXPECT_EQ(splash.x(), area.left() + area.width() / 2 - splash.width() / 2);
    EXPECT_EQ(splash.y(), area.top() + area.height() / 2 - splash.height() / 2);
    const QLabel *logo = label(splash, "Img_QF");
    EXPECT_EQ(logo->x() + logo->width(), splash.width() - 8);
    EXPECT_EQ(logo->y() + logo->height(), splash.height() - 8);
    const QLabel *legal2 = label(splash, "Lbl_Legal_2");
    EXPECT_EQ(splash.height(), legal2->y() + legal2->height() + 8);

    // Every status line start-up and the windows write fits with 16 to spare.
    const QFontMetrics metrics(splash.font());
    for (int id : {6, 21, 25, 28, 32, 35, 38})
        EXPECT_GE(splash.width(), metrics.horizontalAdvance(QStringLiteral(" %1 ").arg(uiText(id))) + 16) << id;
}

TEST_F(TUF_SplashTest, ALowWorkAreaGivesTheWholeHeightAtItsTop)
{
    // The area is lower than the splash would like to be, so the height is cut to its 90 pixels.
    setWorkAreaForTests(QRect(0, 30, 1000, 90));
    TUF_Splash splash;
    splash.show();
    EXPECT_EQ(splash.height(), 90);
    EXPECT_EQ(splash.y(), 30);
    const QLabel *logo = label(splash, "Img_QF");
    // The logo keeps its 8 pixels from the bottom edge even at the reduced height.
    EXPECT_EQ(logo->y() + logo->height(), 90 - 8);
}

} // namespace

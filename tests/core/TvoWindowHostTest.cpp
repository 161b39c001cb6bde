#include "core/TvoWindowHost.h"
#include "base/Clock.h"

#include "core/FileDialogs.h"
#include "core/ProgressWindow.h"
#include "core/UserInterface.h"
#include "tests/support/RecordingHost.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

// A facet of a higher layer, as the data file or the engine declares one.
class HigherFacet {
public:
    virtual ~HigherFacet() = default;
    virtual int answer() { return 42; }
};

class HostWithFacet final : public TvoWindowHost, public HigherFacet {};

TEST(TvoWindowHost, WithoutAHostEveryFacetIsHeadless)
{
    ASSERT_EQ(windowHost(), nullptr);
    StdDlgMessage question;
    question.buttons[2] = StdDlgButton{QString(), true, QStringLiteral("&Yes"), ModalResult::Yes, -1};
    EXPECT_EQ(userInterface().showStdDlg(question).modalResult, ModalResult::Cancel);
    EXPECT_EQ(fileDialogs().choose({}), std::nullopt);
    UF_Progress().setCancelled(true);
    EXPECT_TRUE(UF_Progress().Cancelled());
    UF_Progress().closeProgress();
    EXPECT_FALSE(UF_Progress().Cancelled());
    EXPECT_EQ(windowHostAs<HigherFacet>(), nullptr);
}

TEST(TvoWindowHost, OneInstallHooksEveryFacetAndItsEndUnhooksThem)
{
    {
        RecordingHost host;
        EXPECT_EQ(windowHost(), &host);
        EXPECT_EQ(&userInterface(), static_cast<UserInterface *>(&host));
        EXPECT_EQ(&UF_Progress(), static_cast<ProgressWindow *>(&host.progress));
        EXPECT_EQ(&fileDialogs(), static_cast<FileDialogs *>(&host.dialogs));
        EXPECT_EQ(windowHostAs<HigherFacet>(), nullptr);
    }
    EXPECT_EQ(windowHost(), nullptr);
    EXPECT_NE(&UF_Progress(), nullptr);
}

TEST(TvoWindowHost, HigherLayersFindTheirFacetOnTheHost)
{
    HostWithFacet host;
    const WindowHostInstaller installer(host);
    HigherFacet *facet = windowHostAs<HigherFacet>();
    ASSERT_NE(facet, nullptr);
    EXPECT_EQ(facet->answer(), 42);
    EXPECT_EQ(host.fileDialogs(), nullptr); // a facet it does not give stays headless
    EXPECT_EQ(fileDialogs().choose({}), std::nullopt);
    EXPECT_FALSE(host.takesHandOvers()); // busy
}

TEST(TvoWindowHost, InstallersNestAndAHostThatGoesFirstUnhooksItself)
{
    HostWithFacet outer;
    auto outerInstaller = std::make_unique<WindowHostInstaller>(outer);
    {
        auto inner = std::make_unique<HostWithFacet>();
        const WindowHostInstaller innerInstaller(*inner);
        EXPECT_EQ(windowHost(), inner.get());
        inner.reset(); // the window closes before its installer ends
        EXPECT_EQ(windowHost(), &outer);
    }
    EXPECT_EQ(windowHost(), &outer);

    // Installers that end out of order leave the one still installed in force.
    HostWithFacet later;
    auto laterInstaller = std::make_unique<WindowHostInstaller>(later);
    outerInstaller.reset();
    EXPECT_EQ(windowHost(), &later);
    laterInstaller.reset();
    EXPECT_EQ(windowHost(), nullptr);
}

// A counted loop's line is rewritten a bounded number of times, and no
// oftener than the least interval; the last item's figure and the step bar
// end where showing every item leaves them.
TEST(ProgressCounter, RewritesTheLineAtMostStepsTimesAndEndsOnTheLastItem)
{
    struct Case {
        int count;
        qint64 msPerItem;
        int rewrites;
    };
    const qint64 slow = ProgressCounter::MinIntervalMs;
    for (const Case c : {Case{0, slow, 0}, Case{5, slow, 5}, Case{ProgressCounter::Steps, slow, ProgressCounter::Steps},
                         Case{401, slow, 101}, Case{10000, slow, ProgressCounter::Steps},
                         Case{10001, slow, ProgressCounter::Steps + 1},
                         // A loop faster than the interval: only its last item.
                         Case{10000, 0, 1}, Case{5, 0, 1},
                         // Ten items a stride, a millisecond each: every fourth stride, and the last item.
                         Case{1000, 1, 25}}) {
        SCOPED_TRACE(testing::Message() << c.count << " items, " << c.msPerItem << " ms each");
        Clock::setMonotonicMs(1000);
        RecordingHost host;
        RecordingProgress &progress = host.progress;
        progress.StartStepBar(c.count);
        progress.AddProgressStep(QStringLiteral("Item 0 of %1").arg(c.count));
        ProgressCounter line(QStringLiteral("Item %d of %d"), c.count);
        for (int item = 1; item <= c.count; ++item) {
            Clock::advanceMs(c.msPerItem);
            line.show(item);
            // The bar stands at the figure shown.
            ASSERT_EQ(progress.stepBarPosition, progress.lines.back().text.section(u' ', 1, 1).toInt());
        }
        EXPECT_EQ(progress.updates, c.rewrites);
        EXPECT_EQ(progress.stepBarPosition, c.count);
        EXPECT_EQ(progress.lines.back().text, QStringLiteral("Item %1 of %1").arg(c.count));
    }
    Clock::reset();
}

} // namespace

/*
 * Tests the application data object held in the global AD: the interface metrics it sets from a
 * measured font, the document paths it derives from the program's folder, and its version,
 * operation log and mode flags. The font measurer and the folder override are global too, so a
 * test sets the one it needs first and then builds a new TvoAD, whose results it reads. The
 * fixture puts all three back after each test.
 */
#include "core/TvoAD.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TvoADTest : public ::testing::Test {
protected:
    void SetUp() override { loadCatalogueForTests(); }
    void TearDown() override
    {
        // The measurer set in the metrics test holds a reference to that test's local cases, so it
        // must not outlive the test body.
        setSystemFontMeasurer({});
        TvoAD::setAppFolderForTests(QString());
        AD.reset();
    }
};

// One font measurement and the metrics expected from it; an empty measured stands for a system
// that reports no font.
struct MetricsCase {
    const char *name;
    std::optional<SystemFontMeasure> measured;
    int textHeight, avgCharWidth, smallPad, buttonPad;
};

TEST_F(TvoADTest, InterfaceMetricsFollowTheSystemFont)
{
    // A height of 11 adds 2 to both pads (8 to 10, 11 to 13), while 13 and 16 leave them alone. A
    // width of 338 already gives 7, as 364 does, where 312 gives 6.
    const MetricsCase cases[] = {
        {"no system font", std::nullopt, 13, 6, 8, 11},
        {"small font raises the pads", SystemFontMeasure{11, 312}, 11, 6, 10, 13},
        {"large font keeps the pads", SystemFontMeasure{16, 364}, 16, 7, 8, 11},
        {"exactly at the limits", SystemFontMeasure{13, 338}, 13, 7, 8, 11},
    };
    for (const MetricsCase &c : cases) {
        SCOPED_TRACE(c.name);
        setSystemFontMeasurer([&] { return c.measured; });
        AD = std::make_unique<TvoAD>();
        EXPECT_EQ(UITextHeight, c.textHeight);
        EXPECT_EQ(UIAvgCharWidth, c.avgCharWidth);
        EXPECT_EQ(UISmallButtonPad, c.smallPad);
        EXPECT_EQ(UIButtonPad, c.buttonPad);
        EXPECT_EQ(UISpeedButtonPad, c.buttonPad);
        EXPECT_EQ(UIStatusImageWidth, 22);
        EXPECT_EQ(UIStatusImageHeight, 21);
    }
}

TEST_F(TvoADTest, DocumentsLieBesideAnInstalledProgram)
{
    QTemporaryDir root;
    const QString apps = root.path() + QStringLiteral("/Apps");
    // Only Samples exists on disk; the other folders expected below are never created.
    QDir().mkpath(apps + QStringLiteral("/Samples"));
    TvoAD::setAppFolderForTests(apps);
    AD = std::make_unique<TvoAD>();

    EXPECT_EQ(AD->getAppFolder(), apps + u'/');
    EXPECT_EQ(AD->getSampleDataFile(), apps + QStringLiteral("/Samples/Sample.zave"));
    EXPECT_EQ(AD->getSampleDataFolder(), apps + QStringLiteral("/Samples/"));
    // Not shipped: still named beside the program, for the opener to report.
    EXPECT_EQ(AD->getTutorialFile(), apps + QStringLiteral("/Tutorial/Telvane_ZAV_Orvex_Tutorial.pdf"));
    EXPECT_EQ(AD->getUserManualFile(), apps + QStringLiteral("/User_Manual/Telvane_ZAV_Orvex_User_Manual.pdf"));
    EXPECT_EQ(AD->getWhitePaperFolder(), apps + QStringLiteral("/White_Paper/"));
    EXPECT_TRUE(AD->getWhitePaperFile().endsWith(QStringLiteral("/Telvane ZAV Orvex White Paper.pdf")));
}

TEST_F(TvoADTest, ABuildFindsTheDocumentsOfItsSourceTree)
{
    QTemporaryDir root;
    // The program sits two levels below the root, so Samples is reached by climbing past build.
    const QString program = root.path() + QStringLiteral("/build/app");
    QDir().mkpath(program);
    QDir().mkpath(root.path() + QStringLiteral("/Samples"));
    QDir().mkpath(root.path() + QStringLiteral("/share/telvane-zav-orvex/Tutorial"));
    // Both share folders hold a Tutorial, so the expectation below shows which one wins.
    QDir().mkpath(root.path() + QStringLiteral("/build/share/telvane-zav-orvex/Tutorial"));
    TvoAD::setAppFolderForTests(program);
    AD = std::make_unique<TvoAD>();

    EXPECT_EQ(AD->getSampleDataFolder(), root.path() + QStringLiteral("/Samples/"));
    // An install's share folder comes before the source tree.
    EXPECT_EQ(AD->getTutorialFolder(), root.path() + QStringLiteral("/build/share/telvane-zav-orvex/Tutorial/"));
}

TEST_F(TvoADTest, VersionOperationLogAndModes)
{
    AD = std::make_unique<TvoAD>();
    EXPECT_EQ(AD->getVersion(), QStringLiteral(TVO_PROJECT_VERSION) + QStringLiteral(".0"));
    EXPECT_TRUE(AD->getVersion().startsWith(QStringLiteral("8.")));
    EXPECT_TRUE(AD->IsWin7OrLater);
    EXPECT_FALSE(AD->AddMode || AD->RenameMode || AD->CopyMode);

    // The empty string must stay as an entry of its own, and the second call must append rather
    // than replace.
    appendToOperationLog({QStringLiteral("first"), QString()});
    appendToOperationLog({QStringLiteral("second")});
    EXPECT_EQ(AD->ErrorList, QStringList({QStringLiteral("first"), QString(), QStringLiteral("second")}));

    AD->setAddMode(true);
    // Setting the mode twice must leave it on, not toggle it.
    AD->setAddMode(true);
    EXPECT_TRUE(AD->AddMode);
    AD.reset();
    appendToOperationLog({QStringLiteral("nowhere")}); // no application data: nothing happens
}

} // namespace

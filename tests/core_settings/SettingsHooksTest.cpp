/*
 * Checks that prompt answers and window positions reach the preferences in UP and the window
 * records in WMs through the connected hooks. The fixture fills both globals from the test's own
 * registry and then connects the hooks. The tests call the hook side and look at the globals, or
 * load a second object to see what was stored.
 */
#include "SettingsTestSupport.h"

#include "core/PromptPreferences.h"
#include "core/SettingsHooks.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "core/WindowPlacement.h"

namespace {

// A window held in memory. Its work area does not start at 0,0, so centring that ignored the
// offset would show.
class FakeWindow final : public PlacedWindow {
public:
    QRect rect{0, 0, 100, 100};
    bool maximized = false;
    QRect normalRect() const override { return rect; }
    void setNormalRect(const QRect &r) override { rect = r; }
    QSize minimumWindowSize() const override { return {50, 50}; }
    bool isWindowMaximized() const override { return maximized; }
    bool isWindowMinimized() const override { return false; }
    void setWindowMaximized(bool m) override { maximized = m; }
    QRect windowWorkArea() const override { return {100, 50, 1200, 800}; }
};

class SettingsHooksTest : public SettingsTest {
protected:
    void SetUp() override
    {
        // The base class must come first: it names the registry folder that the loads below read.
        SettingsTest::SetUp();
        UP = std::make_unique<TvoUP>();
        UP->ReadPreferences();
        WMs = std::make_unique<TvoWMs>();
        for (int i = 0; i < 9; ++i)
            WMs->Add();
        WMs->LoadAll();
        connectSettingsHooks();
    }
    void TearDown() override
    {
        // The hooks go before the objects they work on, and the registry folder's fixture goes
        // last.
        disconnectSettingsHooks();
        WMs.reset();
        UP.reset();
        SettingsTest::TearDown();
    }
};

TEST_F(SettingsHooksTest, CheckBoxQuestionsWriteTheirPreference)
{
    // The flag is the opposite of the preference: true turns the prompt off, false turns it on.
    writePromptPreference(QStringLiteral("MF025"), true);
    EXPECT_FALSE(UP->PromptOnProcess);
    writePromptPreference(QStringLiteral("UP028"), false);
    EXPECT_TRUE(UP->PromptOnOverwriteOF);
    // A fresh object knows only what is stored, so this shows that the answer was written at once.
    TvoUP reread;
    reread.ReadPreferences();
    EXPECT_FALSE(reread.PromptOnProcess);
}

TEST_F(SettingsHooksTest, WindowsRestoreCaptureAndRecentreThroughTheirRecords)
{
    WindowPlacementStore *store = windowPlacementStore();
    ASSERT_NE(store, nullptr);
    FakeWindow window;
    store->restorePlacement(6, window, QSize(400, 300));
    EXPECT_EQ(window.rect.size(), QSize(400, 300));

    window.rect = QRect(150, 120, 500, 350);
    store->capturePlacement(6, window);
    TvoWMs reread;
    for (int i = 0; i < 9; ++i)
        reread.Add();
    reread.LoadAll();
    EXPECT_EQ(reread.getItems(6).Width, 500);
    EXPECT_EQ(reread.getItems(6).Left, 150);

    // The reset flag works once: activation centres the window and clears it. The 500 wide window
    // moves from left 150 to 450, so its centre goes from 399 to 699, that of the work area.
    WMs->getItems(6).setFormPositionReset(true);
    store->windowActivated(6, window);
    EXPECT_EQ(window.rect.center().x(), QRect(100, 50, 1200, 800).center().x());
    EXPECT_FALSE(WMs->getItems(6).FormPositionReset);
}

} // namespace

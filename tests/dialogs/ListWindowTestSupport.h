#pragma once

#include "core/SettingsHooks.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "core/TvoWindowHost.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/MainWindowFacet.h"
#include "tests/dialogs/DialogTestHost.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

// The main window as the dialogs see it, until it is built: it counts the
// calls that bring it back and answers the anchor measures a test gives.
class MainWindowDouble : public DialogTestHost, public MainWindowFacet {
public:
    void RestoreIfMinimised() override { ++restoreCalls; }
    std::optional<ListSizeRules::MainWindowAnchorMeasures> anchorMeasures(MainWindowField field) const override
    {
        const auto found = measures.find(field);
        if (found == measures.end())
            return std::nullopt;
        return found->second;
    }

    int restoreCalls = 0;
    std::map<MainWindowField, ListSizeRules::MainWindowAnchorMeasures> measures;
};

// Every test runs on a registry of its own, with the preferences and the
// window placements read from it and hooked to the windows, a work area of
// its own and Windows-like frame measures.
class ListWindowTest : public ::testing::Test {
protected:
    // Sizing border 4, dialog border 3, caption 18, menu 19.
    static constexpr WindowMetrics kMetrics{4, 3, 18, 19, 17, 13, 2};

    void SetUp() override
    {
        loadCatalogueForTests();
        ASSERT_TRUE(m_registry.isValid());
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(m_registry.path()));
        UP = std::make_unique<TvoUP>();
        UP->ReadPreferences();
        WMs = std::make_unique<TvoWMs>();
        for (int i = 0; i < 9; ++i)
            WMs->Add();
        WMs->LoadAll();
        connectSettingsHooks();
        setWorkAreaForTests(QRect(0, 0, 1280, 984));
        setWindowMetricsForTests(kMetrics);
    }
    void TearDown() override
    {
        disconnectSettingsHooks();
        setWorkAreaForTests(QRect());
        setWindowMetricsForTests({});
        WMs.reset();
        UP.reset();
    }

    // The preferences as the registry holds them now.
    static std::unique_ptr<TvoUP> storedPreferences()
    {
        auto stored = std::make_unique<TvoUP>();
        stored->ReadPreferences();
        return stored;
    }

    MainWindowDouble host;
    WindowHostInstaller installed {host};

private:
    QTemporaryDir m_registry;
};

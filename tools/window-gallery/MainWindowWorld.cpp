#include "MainWindowWorld.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/SettingsHooks.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoWMs.h"
#include "core/UserInterface.h"
#include "core/widgets/ScreenMetrics.h"
#include "msproject/TvoMP.h"
#include "tests/support/TestEnvironment.h"

#include <QTabWidget>

MainWindowWorld::MainWindowWorld(int definition)
{
    // The interface metrics of the system font, as start-up measures them.
    installSystemFontMeasurer();
    AD = std::make_unique<TvoAD>();
    DF = std::make_unique<TvoDF>();
    DV = std::make_unique<TvoDV>();
    SDs = std::make_unique<TvoSDs>();
    WMs = std::make_unique<TvoWMs>();
    for (int i = 0; i < 9; ++i)
        WMs->Add();
    if (!UILs_MP) {
        UILIndex_MP = 0;
        UILs_MP = std::make_unique<TvoUILs_MP>();
        LoadEnglishMP(*UILs_MP, UILIndex_MP);
    }
    MP = std::make_unique<TvoMP>();
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    connectSettingsHooks();
    DF->setCmdLineOpenPending(false);
    window = std::make_unique<TUF_Main>();
    if (definition != NoDataFile) {
        // The program's own sample opens read-only, after a question.
        const size_t asked = host.messages.size();
        host.queueAnswer(ModalResult::Yes);
        DF->OpenMRUFile(sourceDir() + QStringLiteral("/Samples/Sample.zave"));
        if (host.messages.size() == asked) {
            // Opened without it (a copy its user may write, as root may):
            // its Yes is taken back rather than left to answer the next
            // question (a save-changes question would save and go on).
            host.showStdDlg(StdDlgMessage{});
            host.messages.pop_back();
        }
        SDs->setActiveSD(definition);
        window->refreshDefinitionsList();
        window->ClearAllTabs();
        window->RefreshTabs();
        window->UpdateFileState();
    }
}

MainWindowWorld::~MainWindowWorld()
{
    if (DF)
        DF->setModified(false);
    window.reset();
    disconnectSettingsHooks();
    WMs.reset();
    SDs.reset();
    MP.reset();
    DV.reset();
    DF.reset();
    AD.reset();
}

void MainWindowWorld::showTab(int index) const
{
    window->findChild<QTabWidget *>(QStringLiteral("PC_Main"))->setCurrentIndex(index);
}

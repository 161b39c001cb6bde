#pragma once

#include "main_window/MainWindowHost.h"
#include "main_window/TUF_Main.h"
#include "tests/dialogs/DialogTestHost.h"

#include <memory>

// The recording host the gallery's main window answers through.
class MainWindowGalleryHost final : public DialogTestHost, public MainWindowFacets {
public:
    TvoMRUMenu *recentFilesMenu() override { return mainWindow() ? static_cast<TvoMRUMenu *>(mainWindow()) : &recentFiles; }
    // The message boxes go to `questions` while it is set (a window program
    // that shows them on the display), else to the recording queue.
    UserInterface *userInterface() override { return questions ? questions : DialogTestHost::userInterface(); }
    UserInterface *questions = nullptr;
};

// The global objects behind the main window, the host and the window, made
// as start-up makes them (the window goes first on the way out).  With the
// sample data file open, its definition `definition` (1-based) is active;
// Microsoft Project's field names are there for a Microsoft Project source's
// checks.
class MainWindowWorld {
public:
    static constexpr int NoDataFile = 0;
    explicit MainWindowWorld(int definition = 1);
    ~MainWindowWorld();
    MainWindowWorld(const MainWindowWorld &) = delete;
    MainWindowWorld &operator=(const MainWindowWorld &) = delete;

    // Shows tab `index` (0 Home .. 4 Data Source Filter).
    void showTab(int index) const;

    MainWindowGalleryHost host;
    std::unique_ptr<TUF_Main> window;
};

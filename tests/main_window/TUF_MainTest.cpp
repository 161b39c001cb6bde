/*
 * Drives a real main window through its actions, buttons, activation and closing, and checks both
 * what it shows and what the shared objects behind it (DF, SDs, WMs, UP) hold afterwards. A test
 * first creates the window; many then call FormActivate by hand, because activation is what
 * completes the start-up. The fixture's host stands in for the user: it collects the messages
 * shown, and an answer to a question has to be queued before the step that asks it. Several tests
 * open a BusyBracket, whose lifetime marks the window as busy, so the scopes and the order of
 * declarations matter in them.
 */
#include "tests/main_window/MainWindowTestSupport.h"

#include "base/Errors.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "core/widgets/TUF_Progress.h"
#include "core/widgets/TvoHints.h"
#include "core/UserInterface.h"
#include "main_window/BusyBracket.h"
#include "main_window/MainStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <map>

namespace {

using MainWindowFrame = MainWindowTest;

TEST_F(MainWindowFrame, StartWithoutArgumentsShowsANewUntitledFileReadOnly)
{
    // With no file to open, creation alone makes the untitled file, so its state is checked before
    // the first FormActivate. Save is off because the file is shown read-only, while Save As and
    // Close stay on.
    makeWindow();
    EXPECT_EQ(statusText(), QStringLiteral(" Untitled.zave [Read-Only] "));
    EXPECT_FALSE(actionEnabled("MI_File_Save"));
    EXPECT_FALSE(child<QToolButton>("TBtn_File_Save")->isEnabled());
    EXPECT_TRUE(actionEnabled("MI_File_SaveAs"));
    EXPECT_TRUE(actionEnabled("MI_File_Close"));
    // The new file holds one definition, so the action buttons work.
    EXPECT_TRUE(child<QPushButton>("BBtn_Validate")->isEnabled());
    // The first activation opens nothing more.
    window->FormActivate();
    EXPECT_TRUE(DF->IsUntitled);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainWindowFrame, CommandLineFileOpensAtTheFirstActivationOnly)
{
    const QString file = sampleDataFile();
    makeWindow({file});
    // Creation makes no untitled file and refuses drops until activated.
    EXPECT_TRUE(DF->NoFile);
    // Drops stay refused while the command line's file is still to be opened; the activation below
    // opens it and then lets them in.
    EXPECT_FALSE(window->acceptDrops());
    window->FormActivate();
    EXPECT_FALSE(DF->NoFile);
    EXPECT_EQ(DF->getDPFE(), file);
    EXPECT_GT(SDs->Count(), 0);
    // A file saveable in place: its path alone, Save on.
    EXPECT_EQ(statusText(), u' ' + file + u' ');
    EXPECT_TRUE(actionEnabled("MI_File_Save"));
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_FALSE(window->isBusy());

    // With the data file closed again, NoFile would turn false if the second activation opened the
    // command line's file once more.
    DF->Close(false);
    window->FormActivate();
    EXPECT_TRUE(DF->NoFile) << "a later activation opens nothing";
}

TEST_F(MainWindowFrame, FirstShowingOpensARelativeCommandLineFileWithoutAnActivation)
{
    // A desktop without a window manager never activates the window.
    const QString file = sampleDataFile();
    // The current folder belongs to the whole process, so it is kept here and put back below, or
    // later tests would run in the sample's folder.
    const QString startFolder = QDir::currentPath();
    QDir::setCurrent(QFileInfo(file).absolutePath());
    makeWindow({QFileInfo(file).fileName()});
    // Delivers the events of the showing. There is no FormActivate in this test, so the open has
    // to come from them, and the folder is put back only afterwards so that the relative name
    // still resolves.
    QCoreApplication::processEvents();
    QDir::setCurrent(startFolder);
    EXPECT_EQ(DF->getDPFE(), file) << "the path is made absolute";
    EXPECT_TRUE(window->acceptDrops());
}

// A window manager may activate the window before the display exposes it; a
// large data file's open then left the window black for seconds, its
// progress bar unseen.  The open waits for the expose, whose paint comes first.
TEST_F(MainWindowFrame, TheCommandLineFileOpensAfterTheWindowIsExposedAndPainted)
{
    const QString file = sampleDataFile();
    // The window is built by hand here so that the paint counter can be attached before show().
    // The pending flag is set first, as the counter's condition and the checks below read it.
    DF->setCmdLineOpenPending(true);
    window = std::make_unique<TUF_Main>();
    window->setCommandLineFiles({file});
    const WindowPaints paints(window.get(), [] { return DF->CmdLineOpenPending; });
    window->show();
    // No events have run since show(), so the window is not yet exposed. Were it exposed already,
    // the two checks after FormActivate would say nothing about waiting.
    ASSERT_FALSE(window->windowHandle()->isExposed());
    window->FormActivate();
    EXPECT_TRUE(DF->CmdLineOpenPending) << "nothing opens before the window is on the screen";
    EXPECT_FALSE(window->acceptDrops()) << "nor is a dropped file taken";
    // Runs the event loop, and with it the expose, the paint and the open, until the flag clears;
    // after 10000 ms it gives up and the test fails.
    EXPECT_TRUE(QTest::qWaitFor([] { return !DF->CmdLineOpenPending; }, 10000));
    EXPECT_EQ(DF->getDPFE(), file);
    EXPECT_GT(paints.count, 0) << "the window painted itself before the open";
}

TEST_F(MainWindowFrame, RefusedCommandLineFileLeavesANewUntitledFile)
{
    makeWindow({path(QStringLiteral("missing.zave"))});
    window->FormActivate();
    EXPECT_FALSE(host.messages.empty()) << "the data file said why";
    EXPECT_TRUE(DF->IsUntitled);
    // A refused open ends the waiting just as a successful one does; the untitled file then takes
    // the place of the missing one.
    EXPECT_FALSE(DF->CmdLineOpenPending);
    EXPECT_EQ(statusText(), QStringLiteral(" Untitled.zave [Read-Only] "));
}

TEST_F(MainWindowFrame, CancelInTheSavePromptKeepsTheWindowAndWritesNoPlacement)
{
    makeWindow();
    window->FormActivate();
    TvoWM &record = WMs->getItems(1);
    // A marker value: closing writes the panel's width into this record, so a 199 that survives
    // the cancelled close shows that no placement was written.
    record.setSplitterLeft(199);
    DF->setModified(true);

    host.queueAnswer(ModalResult::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(record.SplitterLeft, 199);
    EXPECT_TRUE(DF->Modified);

    // No drops the changes and lets the close go through. Only now is 199 replaced, by the width
    // the panel really has.
    host.queueAnswer(ModalResult::No);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(record.SplitterLeft, window->definitionsPanelWidth());
    EXPECT_TRUE(DF->NoFile);
}

TEST_F(MainWindowFrame, ClosingDuringARunIsRefusedAndLeavesTheDataFileOpen)
{
    makeWindow();
    window->FormActivate();
    DF->setModified(true);
    {
        // A run holds the data file: nothing may close it underneath.
        const BusyBracket run(*window, BusyBracket::DisableWindow);
        // No answer is queued for this close: it has to be refused before the question about
        // saving, although the file is modified.
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(DF->NoFile);
        EXPECT_TRUE(DF->Modified);
        EXPECT_TRUE(host.messages.empty()) << "no save question in the middle of a run";
        EXPECT_TRUE(host.systemErrors.empty());
    }
    // The bracket ended with the scope above, so the same close now asks its question and needs an
    // answer waiting.
    host.queueAnswer(ModalResult::No);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(DF->NoFile);
}

// The window a run shows (its progress window here) is owned by the main
// window, so the window manager keeps it in front; a click on the disabled
// main window and a refused close bring it forward again.
TEST_F(MainWindowFrame, ARunsWindowStaysOwnedByAndInFrontOfTheMainWindow)
{
    makeWindow();
    window->FormActivate();
    TUF_Progress progress;
    // Declared after the progress window and so destroyed before it: the main window is enabled
    // again while the progress window still exists.
    const BusyBracket run(*window, BusyBracket::DisableWindow);
    progress.showProgress();
    // A widget has a window handle only once its native window is created, and the next line
    // dereferences it.
    ASSERT_TRUE(progress.windowHandle());
    EXPECT_EQ(progress.windowHandle()->transientParent(), window->windowHandle());

    struct Case {
        const char *name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a click on the main window", [this] { window->activateWindow(); }},
        {"the main window's close button", [this] {
             window->activateWindow();
             EXPECT_FALSE(window->close());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        progress.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&progress));
        c.act();
        // The window system reports activation through events, some time after the call, so the
        // check waits for it rather than reading the active window at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &progress; }))
            << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    }
    progress.closeProgress();
}

TEST_F(MainWindowFrame, FileCloseEmptiesTheStatusAndTurnsTheCommandsOff)
{
    makeWindow();
    window->FormActivate();
    child<QAction>("MI_File_Close")->trigger();
    EXPECT_TRUE(statusText().isEmpty());
    for (const char *name : {"MI_File_Save", "MI_File_SaveAs", "MI_File_Close"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(actionEnabled(name));
    }
    for (const char *name : {"BBtn_Validate", "BBtn_Preview", "BBtn_Process"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled());
    }
}

TEST_F(MainWindowFrame, BracketClosesAfterAFailingCommandAndReportsIt)
{
    makeWindow();
    window->FormActivate();
    ASSERT_TRUE(window->acceptDrops());
    bool wasBusy = false, wasDisabled = false;
    const bool done = window->runCommand(QStringLiteral("MF901"), 0, TUF_Main::Bracket::BusyDisabled, [&] {
        // Read inside the command, because the bracket is closed again by the time runCommand
        // returns. The throw comes last so that both values are recorded first.
        wasBusy = window->isBusy() && !window->acceptDrops();
        wasDisabled = !window->isEnabled();
        throw TvoError(QStringLiteral("The workbook is locked."));
    });
    EXPECT_FALSE(done);
    EXPECT_TRUE(wasBusy);
    EXPECT_TRUE(wasDisabled);
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_TRUE(window->isEnabled());
    // Stops the test when the count is wrong, since back() on an empty list is undefined.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages.back().messageId, QStringLiteral("MF901"));
    EXPECT_TRUE(host.messages.back().lines.contains(QStringLiteral("Details: The workbook is locked.")));

    // A cancel ends the command silently.
    EXPECT_FALSE(window->runCommand(QStringLiteral("MF902"), 0, TUF_Main::Bracket::Busy, [] { throw TvoAbort(); }));
    // Still the one message of MF901: TvoAbort makes runCommand return false, as an error does,
    // but adds no message.
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(window->isBusy());
}

TEST_F(MainWindowFrame, ActivationInsideAnOpenBracketLeavesTheWindowBusy)
{
    makeWindow();
    window->FormActivate();
    {
        const BusyBracket open(*window);
        {
            // A dialog of the open brackets again and hands the activation back.
            const BusyBracket dialog(*window);
        }
        EXPECT_TRUE(window->isBusy()) << "the inner bracket restores what it found";
        EXPECT_FALSE(window->acceptDrops());
        // An activation normally leaves the window accepting drops. With the outer bracket still
        // open it must not, or a dropped file could replace the data in the middle of a command.
        window->FormActivate();
        EXPECT_TRUE(window->isBusy());
        EXPECT_FALSE(window->acceptDrops());
    }
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(window->acceptDrops());
}

TEST_F(MainWindowFrame, StatusBarShowsTheModifiedMarkAndThePanelTexts)
{
    makeWindow();
    auto *bar = child<MainStatusBar>("SB_Main");
    EXPECT_EQ(bar->panelText(0), QStringLiteral(" Modified "));
    EXPECT_EQ(bar->panelText(1), QStringLiteral(" Data File "));
    EXPECT_FALSE(bar->isModified());
    EXPECT_EQ(bar->panelWidth(3), 100);
    EXPECT_EQ(bar->panelWidth(4), bar->height());
    // The width follows the font: the text's advance plus 10 pixels, so a text 60 pixels wide
    // gives a panel of 70.
    EXPECT_EQ(bar->panelWidth(0), bar->fontMetrics().horizontalAdvance(QStringLiteral(" Modified ")) + 10);
    DF->setModified(true);
    window->UpdateFileState();
    EXPECT_TRUE(bar->isModified());
}

TEST_F(MainWindowFrame, RestoringAWindowThatStaysMinimisedEnds)
{
    makeWindow();
    window->showMinimized();
    // There is no state to compare, because a platform may keep the window minimised. The test
    // passes by getting past this call; a restore that waited for the state to change would hang
    // here.
    window->RestoreIfMinimised(); // returns, restored or not
    SUCCEED();
}

} // namespace

namespace {

TEST_F(MainWindowFrame, EditCommandsActOnTheFocusedEditBox)
{
    makeWindow();
    window->activateWindow();
    // Keyboard focus takes effect only in the active window, and the edit commands look for the
    // focused box, so nothing below works before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *title = child<QLineEdit>("TB_PD_ProjectTitle");
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Bridge"));
    // Cut takes only the selection; with the whole text selected the box ends up empty and the
    // clipboard holds "Bridge" for the paste.
    title->selectAll();
    child<QAction>("MI_Edit_Cut")->trigger();
    EXPECT_TRUE(title->text().isEmpty());
    child<QAction>("MI_Edit_Paste")->trigger();
    EXPECT_EQ(title->text(), QStringLiteral("Bridge"));
    // Takes back the paste alone, which returns the box to the empty text the cut left, not to the
    // typed one.
    child<QToolButton>("TBtn_Edit_Undo")->click();
    EXPECT_TRUE(title->text().isEmpty());
}

TEST_F(MainWindowFrame, ShowHintsButtonKeepsThePreference)
{
    makeWindow();
    auto *button = child<QToolButton>("TBtn_ShowHints");
    auto *item = child<QAction>("MI_Tools_ShowHints");
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(item->isChecked());
    // One switch shows in four places: the preference, the hints themselves, the button and the
    // menu item. Four changes, two from each control, leave the hints on as they were found.
    button->click();
    EXPECT_FALSE(UP->ShowHints);
    EXPECT_FALSE(TvoHints::hintsShown());
    EXPECT_FALSE(item->isChecked()) << "the menu item shows the button's state";
    button->click();
    EXPECT_TRUE(UP->ShowHints);
    EXPECT_TRUE(TvoHints::hintsShown());
    // The Tools menu's item switches them as the button does.
    item->trigger();
    EXPECT_FALSE(UP->ShowHints);
    EXPECT_FALSE(TvoHints::hintsShown());
    EXPECT_FALSE(button->isChecked());
    item->trigger();
    EXPECT_TRUE(UP->ShowHints);
    EXPECT_TRUE(button->isChecked());
}

// Tab never reaches the tool bar: each of its commands, and those of the
// Open button's list of recent files, is a menu item too, which the menu
// bar's keys reach (Alt with the menu's letter, then the item's own).
TEST_F(MainWindowFrame, EveryToolBarCommandIsAMenuItemWithALetterOfItsOwn)
{
    makeWindow();
    // Pairs the object name of a tool bar command with that of its menu item. The two MI_MRU_
    // entries belong to the Open button's list.
    const std::map<QString, QString> menuItems = {
        {QStringLiteral("TBtn_File_New"), QStringLiteral("MI_File_New")},
        {QStringLiteral("TBtn_File_Open"), QStringLiteral("MI_File_Open")},
        {QStringLiteral("TBtn_File_Save"), QStringLiteral("MI_File_Save")},
        {QStringLiteral("TBtn_Edit_Cut"), QStringLiteral("MI_Edit_Cut")},
        {QStringLiteral("TBtn_Edit_Copy"), QStringLiteral("MI_Edit_Copy")},
        {QStringLiteral("TBtn_Edit_Paste"), QStringLiteral("MI_Edit_Paste")},
        {QStringLiteral("TBtn_Edit_Undo"), QStringLiteral("MI_Edit_Undo")},
        {QStringLiteral("TBtn_ShowHints"), QStringLiteral("MI_Tools_ShowHints")},
        {QStringLiteral("MI_MRU_Purge"), QStringLiteral("MI_File_MRU_Purge")},
        {QStringLiteral("MI_MRU_Reset"), QStringLiteral("MI_File_MRU_Reset")},
    };
    QStringList commands;
    // The commands are gathered from the window, not from the map, so a new TBtn_ button without
    // an entry above fails the test.
    for (const QToolButton *button : window->findChildren<QToolButton *>())
        if (button->objectName().startsWith(QLatin1String("TBtn_")))
            commands << button->objectName();
    commands << QStringLiteral("MI_MRU_Purge") << QStringLiteral("MI_MRU_Reset");
    const QList<QAction *> menus = window->menuBar()->actions();
    for (const QString &command : std::as_const(commands)) {
        SCOPED_TRACE(command.toStdString());
        const auto found = menuItems.find(command);
        ASSERT_NE(found, menuItems.end()) << "no menu item";
        const QAction *item = window->findChild<QAction *>(found->second);
        ASSERT_TRUE(item);
        const QMenu *menu = nullptr;
        // Looks only at the direct entries of each top menu: an item inside a submenu counts as in
        // no menu.
        for (const QAction *top : menus)
            if (top->menu() && top->menu()->actions().contains(item))
                menu = top->menu();
        ASSERT_TRUE(menu) << "in no menu of the menu bar";
        // The letter after the ampersand, as a key sequence: a text "&Save" gives Alt+S, and a
        // text without an ampersand gives an empty sequence.
        const QKeySequence letter = QKeySequence::mnemonic(item->text());
        ASSERT_FALSE(letter.isEmpty()) << item->text().toStdString();
        for (const QAction *other : menu->actions()) {
            // Letters need to differ only among the visible entries of the same menu, since those
            // are what a key press chooses between while it is open.
            if (other != item && other->isVisible()) {
                EXPECT_NE(QKeySequence::mnemonic(other->text()), letter) << other->text().toStdString();
            }
        }
    }
}

} // namespace

namespace {

TEST_F(MainWindowFrame, MinimisingAMaximisedWindowRemembersItWasMaximised)
{
    makeWindow();
    window->showMaximized();
    window->showMinimized();
    EXPECT_TRUE(WMs->getItems(1).RestoreMaximized);
    // Leaves the maximised state, so the second minimising starts from a normal window and has to
    // clear the flag that the first one set.
    window->showNormal();
    window->showMinimized();
    EXPECT_FALSE(WMs->getItems(1).RestoreMaximized);
}

} // namespace

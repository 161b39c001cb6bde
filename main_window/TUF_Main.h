#pragma once

#include "core/TvoMRUs.h"
#include "core/WindowPlacement.h"
#include "engine/ProcessMainWindow.h"
#include "dialogs/MainWindowFacet.h"
#include "main_window/MainWindowMetrics.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class BusyBracket;
class DataSourceFilterTab;
class SaveWaitBox;
struct SaveWaitState;
class DataSourceMapTab;
class HomeTab;
class MainStatusBar;
class MainTab;
class QAction;
class QHeaderView;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class SCurveFilesTab;
class SCurveOptionsTab;
class TvoBalloonHint;
class TvoGrid;
struct TRect;

// The main window: the definitions list on the left, the five tabs that
// edit the active definition on the right, the menus, the tool bar and the
// status bar.  It is made first of the program's windows and stays until
// the program ends.  Long and modal commands run inside its busy bracket
// (BusyBracket); only the visible tab holds live controls, stored into the
// active definition before every command and loaded after it.
class TUF_Main : public QMainWindow, public PlacedWindow, public TvoMRUMenu, public ProcessMainWindow {
    Q_OBJECT
public:
    explicit TUF_Main(QWidget *parent = nullptr);
    ~TUF_Main() override;

    static constexpr int TabCount = 5;

    bool isBusy() const { return m_busy; }
    // The tab whose controls show the active definition (0 Home .. 4 Data
    // Source Filter); apart from the page control's own index.
    int activeTab() const { return m_activeTab; }
    MainTab *tab(int index) const;
    bool tabLoading(int index) const;
    bool tabEnabled(int index) const;
    const MainWindowMetrics &metrics() const { return m_metrics; }
    // The least size of the window with its frame, title bar and menu.
    QSize minimumOuterSize() const { return m_minimumOuterSize; }

    // The data files named on the command line (the program's arguments
    // unless a test sets them).
    void setCommandLineFiles(const QStringList &paths) { m_commandLineFiles = paths; }

    // The file state: the status text (the path, "[Read-Only]" when the
    // file must be saved under a new name) and the File commands.
    void UpdateFileState() override;
    void UpdateCaption();
    void EnableActionButtons(bool enabled);
    void UpdateActionButtons();
    // Brings a minimised window back, waiting a bounded time for it.
    void RestoreIfMinimised();
    // Brings the program's active dialog to the front: true when there was one.
    bool BringActiveDialogForward();
    // Brings the window of the running command (its question, its progress
    // window, another window it shows) to the front: true when there was one.
    bool BringRunWindowForward();

    // The tab protocol.
    void ClearAllTabs();
    void RefreshTabs();
    void EnableTabs(bool enabled);
    void ValidateTab(int index);
    void LoadTab(int index);
    void SaveTab(int index);
    void ShowExcelSourceControls(bool visible);
    // Puts a field's status image into the error state (with message as its
    // hint) or the OK state; nothing for a control that is not a status image.
    static void SetFieldStatus(QWidget *image, const QString &message, bool error);
    // The maximum-length warning of a grid cell, from a grid's character
    // filter: when the current cell (not read-only) already holds maxLength
    // characters, a key that types is discarded (set to the null character,
    // accept cleared) and the balloon says why under the cell, which comes
    // in screen coordinates as the grid's character filter gives it.
    void WarnMaxLengthSG(TvoGrid *grid, QChar &key, bool &accept, const TRect &cellRect, int maxLength);
    // The balloon that explains a refused key.
    TvoBalloonHint *balloonHint() const { return m_balloon; }
    // Shows the tab of configuration error index (1-based; 0 nothing) and
    // puts the focus on its field.
    void GoToConfigError(int index);

    // The definitions panel's splitter was moved (also by the Options
    // dialog's reset): the list buttons share the panel's width.
    void Spl_MainMoved();
    // The width of the definitions panel.
    int definitionsPanelWidth() const;
    void setDefinitionsPanelWidth(int width);

    // Runs a command of the window: failures are reported as the command's
    // warning (message id, its sentence and the details) and a cancel ends
    // it silently; nothing reaches the event loop.  With busy, inside a busy
    // bracket.  False when it failed or was cancelled.
    enum class Bracket { None, Busy, BusyDisabled };
    bool runCommand(const QString &messageId, int sentenceTextId, Bracket bracket, const std::function<void()> &command);

    // What the dialogs read of the window: the definitions list's selected
    // line (trimmed), whether the S Curve Files tab shows, and its output
    // file, five worksheet names and template file as they stand.
    QString selectedDefinitionText() const;
    bool isSCurveFilesTabShown() const { return m_activeTab == 1; }
    QStringList sCurveFilesTemplateFields() const;
    // The measures a browse dialog hangs under a field by; none while the
    // field is not on the screen.
    std::optional<ListSizeRules::MainWindowAnchorMeasures> anchorMeasures(MainWindowField field) const;

    // A new untitled data file.
    void DoFileNew();

    // The data file's progress on the status bar and its definitions list.
    void stepProgress();
    void setProgressMax(int steps);
    void setProgressVisible(bool visible);
    void refreshDefinitionsList();

    // PlacedWindow
    QRect normalRect() const override;
    void setNormalRect(const QRect &rect) override;
    QSize minimumWindowSize() const override;
    bool isWindowMaximized() const override;
    bool isWindowMinimized() const override;
    void setWindowMaximized(bool maximized) override;
    QRect windowWorkArea() const override;
    // Options' reset of the window sizes and positions: placement entry 1
    // back to its default size, and the window moved there, centred.
    void ResetPlacement();

    // TvoMRUMenu
    void setFileItem(int n, const QString &caption, bool visible) override;
    void setFileSeparatorVisible(bool visible) override;
    void setOpenItem(int n, const QString &caption, bool visible) override;
    void setPurgeResetEnabled(bool enabled) override;

    // ProcessMainWindow
    void setCutOffDatePickers(double cutOffDate) override;

    // Update Task Field Descriptions of the Data Source Map and Data Source
    // Filter tabs (TaskFieldDescriptions.cpp): the header texts of an Excel
    // source's mapped columns become the descriptions beside them.
    void ProcessUpdateTaskFldDescDSMx();
    void ProcessUpdateTaskFldDescDSFx();
    void BBtn_DSF_UpdateTaskFldDescClick();
    void updateTaskFieldDescriptions(int tabIndex);
    // Moves the focus to the page control when it is enabled, which ends an
    // edit in a grid cell.
    void focusPageControl();

    // ---- The definitions list (DefinitionsList.cpp) ----
    // Rebuilds the list from the data file's definitions; the first becomes
    // the active one.
    void FillDefinitionList();
    // The list's and its six buttons' enabled states from the number of
    // definitions, the selected line and whether a data file is open.
    void UpdateDefinitionButtons();
    // The handlers of the list and its buttons, public for the program's
    // own callers and the tests.
    void LB_SDsClick(int row);
    void LB_SDsDblClick();
    void BBtn_SDs_AddClick();
    void BBtn_SDs_RenameClick();
    void BBtn_SDs_DeleteClick();
    void BBtn_SDs_CopyClick();
    void BBtn_SDs_MoveUpClick();
    void BBtn_SDs_MoveDownClick();

    // ---- Validate, Preview, Process and the two previews (ActionCommands.cpp) ----
    void BBtn_ValidateClick();
    void BBtn_PreviewClick();
    void XferData();
    // The Cut Off Date preview (Preview buttons of the Home and S Curve
    // Options tabs) and the Data Source Filter preview (the filter tab's).
    void ProcessDatePreview();
    void ProcessDSFPreview();
    // Tools > Options, Tools > Create Template File, Help > About.
    void MI_Tools_OptionsClick();
    void MI_Tools_CreateTFClick();
    void MI_Help_AboutClick();

    // ---- The help documents (HelpCommands.cpp) ----
    void ShowTutorial();
    void ShowUserManual();
    void ShowWhitePaper();

    // --- File commands, recent files, hand-over and dropped files
    // (FileCommands.cpp, HandOverReceiver.cpp, DroppedFiles.cpp) ---
    // File > Open Sample Data File (inside the busy bracket).
    void DoOpenSample();
    // Recent file n (1..9) of the File menu or of the Open button's menu.
    void MI_MRUClick(int n);
    void MI_MRU_PurgeClick();
    void MI_MRU_ResetClick();
    // What follows every successful open: the definitions list, the
    // data-file error list when the load repaired values, the tabs, the
    // file state.
    void RefreshAfterOpen();
    // A message of a later start of the program (its tag and its block, not
    // yet read): answers busy while the window is busy or a dialog is open
    // (the dialog comes forward), else comes to the front and answers that
    // it takes the message; nothing is opened yet.  Messages that come
    // while earlier hand-overs are opened, or while the command line's file
    // waits, are taken too.
    quint32 WMCopyData(quint32 tag, const QByteArray &block);
    // The files of a message answered accepted, once its start has the
    // answer: they open (queued) in turn after those before them, never
    // inside a run, a dialog or another open (they wait for its end); a
    // message of another tag, or one that does not read as a list of
    // paths, opens nothing.
    void takeHandOver(quint32 tag, const QByteArray &block);
    // True while an arrived file waits for its queued open.
    bool isOpenQueued() const { return m_openQueued || m_openingHandOvers; }

public slots:
    // The window was activated: the command-line file is opened at the
    // first activation.  Called from a queued call after the toolkit's
    // activation, and by tests.
    void FormActivate();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Files dropped on the window (DroppedFiles.cpp): local files only, and
    // only while the window is not busy.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void focusOnActivation();
    // Restores, raises and activates front: false when there is none.
    bool bringForward(QWidget *front);
    // A recent file's menu caption shortened to fit the screen.
    QString fittedRecentFileCaption(const QString &caption, const QMenu *menu) const;
    friend class BusyBracket;

    // Creation.
    void createMenus();
    void createToolBar();
    void createCentre();
    void restorePlacement();
    // The page in a scroll area of its own, which scrolls it only where the
    // window is smaller than its least size.
    QScrollArea *pageScroll(MainTab *page);
    void applyPreferences();
    // Layout, once at creation, in this order.
    void SetCaptions();
    void SetHints();
    void SetFonts();
    void SetControlSizes();
    void ArrangeControls();
    void SetMinSize();
    void FitToWorkArea();
    // The whole window, frame and title bar included, centred on the work area.
    void centreOnWorkArea();
    void AlignControls(bool stretch);

    // Closing: true when the window may close.
    bool FormCloseQuery();
    void PC_MainChange(int index);
    void showTab(int index);
    void OpenCommandLineFiles();
    bool waitsForExposure();
    void endExposureWait();
    void markModified();

    // The Home and S Curve Files tabs (TUF_MainHomeFiles.cpp): their jumps,
    // their Preview button and their changes.
    void connectHomeAndFilesTabs();
    void jumpToControl(int page, const QString &control);

    // Commands.
    void fileOpen();
    void fileSave();
    void fileSaveAs();
    void fileClose();
    void editCommand(int command);
    void showHintsToggled(bool shown);

    QAction *action(const char *name) const;

    // ---- Definitions list, action and help commands ----
    void connectDefinitionCommands();
    void connectActionCommands();
    void connectHelpCommands();
    // Asks for a definition's description in the mode of the application
    // data (Add, Rename or Copy); false on Cancel.
    bool askDefinitionDescription(const QString &current, QString &description);
    // Selects a line of the list as the program's own move (no selection
    // handler runs).
    void selectDefinitionLine(int row);
    void showNewDefinition(int n, const QString &description);
    // Rename (or Copy) of the selected definition: the description asked
    // for it; the selected line (0-based), or -1 when there is none or the
    // dialog was cancelled.
    int askForSelectedDefinition(bool renameMode, QString &description);
    // Move Up (-1) and Move Down (+1) of the selected definition.
    void moveSelectedDefinition(int step);
    // The opening every action command shares: the balloon hidden, the
    // focus on the page control and the visible tab stored.
    void openActionCommand();
    // The configuration-error list shown modally, then the visible tab
    // reloaded and revalidated.
    void ShowConfigErrors();
    bool confirmRun(bool process);
    bool officeReadyForRun();
    bool previewSourceChecks();
    void runDefinition(bool process);

    // File commands (FileCommands.cpp).
    void connectFileCommands();
    // The checks before a file that arrived is opened: its extension, then
    // its existence, each with its warning; false when one fails.
    bool passesFileChecks(const QString &path);
    // One of several files that arrived together, picked in the Browse File
    // dialog (files the program does not open are listed but cannot be
    // chosen); nothing after Cancel.
    std::optional<QString> pickOneOf(const QStringList &paths);
    // Opens a file that arrived (one of paths, picked when several): the
    // checks, the tab stored, open inside the busy bracket, then the refresh.
    bool openArrivedFile(const QStringList &paths, const std::function<bool(const QString &path)> &open);
    void openHandedOverFiles(const QStringList &paths);
    void openDroppedFiles(const QStringList &paths);
    bool takesArrivingFiles() const { return !m_busy && !m_openQueued && !m_openingHandOvers; }
    bool m_openQueued = false;
    // The hand-overs of later starts waiting for their open, oldest first,
    // and whether they are being opened in turn.
    void startHandOverOpens();
    // The window may take files again (a busy spell or a dialog ended):
    // the later starts that wait for it are offered the chance once more.
    void offerWaitingHandOvers();
    void openNextHandOver();
    std::deque<QStringList> m_handOvers;
    bool m_openingHandOvers = false;
    // The line's next open came while the window was busy, a dialog was
    // open or a dropped file waited for its open: it goes on when they end.
    bool m_handOversWait = false;

    MainWindowMetrics m_metrics;
    bool m_busy = false;
    int m_bracketDepth = 0;

public:
    // For tests: how long a save waits for another save before its box
    // shows (250 ms unless set; a negative delay restores it).
    static void setSaveWaitBoxDelayForTests(int milliseconds);

private:
    // A save of the window's waits for another program's save of its file:
    // the window answers and repaints meanwhile, and once the wait lasts
    // shows its box (busy, as for a dialog); false once it was cancelled.
    bool watchSaveWait(const SaveWaitState &state);
    std::unique_ptr<SaveWaitBox> m_saveWaitBox;
    std::unique_ptr<BusyBracket> m_saveWaitBusy;
    bool m_inSaveWaitEvents = false;
    int m_activeTab = 0;
    bool m_keyboardCues = false;
    bool m_shownOnce = false;
    // The command line's file waits for the window's first expose (waitsForExposure).
    bool m_exposureWatched = false;
    bool m_exposureWaitOver = false;
    // No position is stored (a first start, or one after Options' reset):
    // the window is centred once its least size, and then its frame, is known.
    bool m_centreAtStart = false;
    // The field a jump from the configuration-error list went to: the
    // activation after the list closes gives it the keys instead of the
    // page control.
    QPointer<QWidget> m_focusOnActivation;
    // The first activation gave the page control the keys: later ones leave
    // them where they are (focusOnActivation).
    bool m_keysPlaced = false;
    QStringList m_commandLineFiles;
    QSize m_minimumOuterSize;
    QScrollArea *m_centreScroll = nullptr; // scrolls it where the window is smaller
    int m_storedPanelWidth = 180;
    int m_panelWidth = 180;

    QToolBar *m_toolBar = nullptr;
    QToolButton *m_showHints = nullptr;
    QMenu *m_recentFilesPopup = nullptr;
    QWidget *m_topBevel = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_definitionsPanel = nullptr;
    QHeaderView *m_definitionsHeader = nullptr;
    QListWidget *m_definitionsList = nullptr;
    QWidget *m_definitionButtonsPanel = nullptr;
    std::array<QPushButton *, 6> m_definitionButtons{}; // Add, Rename, Copy, Delete, Move Up, Move Down
    QWidget *m_actionPanel = nullptr;
    QWidget *m_actionBevel = nullptr;
    QPushButton *m_validate = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_process = nullptr;
    TvoBalloonHint *m_balloon = nullptr;
    QTabWidget *m_pages = nullptr;
    MainStatusBar *m_statusBar = nullptr;
    HomeTab *m_home = nullptr;
    SCurveFilesTab *m_files = nullptr;
    SCurveOptionsTab *m_options = nullptr;
    DataSourceMapTab *m_map = nullptr;
    DataSourceFilterTab *m_filter = nullptr;
    std::array<MainTab *, TabCount> m_tabs{};
};

extern TUF_Main *UF_Main;

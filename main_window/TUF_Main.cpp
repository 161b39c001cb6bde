#include "main_window/TUF_Main.h"

#include "base/DaySerial.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/widgets/GuiUtils.h"
#include "core/GlobalObjects.h"
#include "core/Splash.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"
#include "core/widgets/MenuBarKeys.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoDatePicker.h"
#include "core/widgets/TvoHints.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/TvoStatusImage.h"
#include "core/widgets/WindowMetrics.h"
#include "main_window/BusyBracket.h"
#include "main_window/SaveWaitBox.h"
#include "base/FileSave.h"
#include "main_window/KeysBack.h"
#include "main_window/DataSourceFilterTab.h"
#include "main_window/DataSourceMapTab.h"
#include "main_window/FieldChecks.h"
#include "main_window/FormParts.h"
#include "main_window/HomeTab.h"
#include "main_window/MainStatusBar.h"
#include "main_window/MainWindowHost.h"
#include "main_window/MainWindowTexts.h"
#include "main_window/SCurveFilesTab.h"
#include "main_window/SCurveOptionsTab.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

TUF_Main *UF_Main = nullptr;

namespace {

// Window placement entry 1 is the main window's.
constexpr int placementIndex = 1;
const QSize designSize(830, 627);
constexpr int recentFileCount = 9;
// How long RestoreIfMinimised waits for the window manager at most.
constexpr int restoreWaitMs = 2000;

enum EditCommand { EditCut, EditCopy, EditPaste, EditUndo };

struct MenuItem {
    const char *name; // nullptr: a separator named by separatorName
    int glyph;
    QKeySequence shortcut;
    const char *separatorName = nullptr;
};

void addItems(QMenu *menu, QWidget *owner, std::initializer_list<MenuItem> items)
{
    for (const MenuItem &item : items) {
        if (!item.name) {
            QAction *separator = menu->addSeparator();
            separator->setObjectName(QString::fromLatin1(item.separatorName));
            continue;
        }
        auto *action = new QAction(owner);
        action->setObjectName(QString::fromLatin1(item.name));
        if (item.glyph >= 0)
            action->setIcon(QIcon(IL_Main_16().image(item.glyph)));
        if (!item.shortcut.isEmpty())
            action->setShortcut(item.shortcut);
        menu->addAction(action);
    }
}

QMenu *topMenu(QMenuBar *bar, const char *name)
{
    auto *menu = new QMenu(bar);
    menu->setObjectName(QString::fromLatin1(name));
    bar->addMenu(menu);
    return menu;
}

QLineEdit *focusedEdit()
{
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

// The windows that BringActiveDialogForward brings to the front.
const char *const dialogNames[] = {"UF_Splash", "UF_About",   "UF_AddRenameCopy", "UF_BrowseFld", "UF_BrowseVal",
                                   "UF_BrowseWS", "UF_CfgErr", "UF_CreateTF",      "UF_DFVErr",    "UF_Options",
                                   "UF_PreviewDate", "UF_PreviewDSF", "UF_Progress", "UF_StdDlg",  "UF_Summary"};

} // namespace

TUF_Main::TUF_Main(QWidget *parent)
    : QMainWindow(parent)
    , m_metrics(LayoutQuantities::current())
{
    // 1. The splash line.
    WriteSplashLine(19);
    setObjectName(QStringLiteral("UF_Main"));
    if (auto *facets = windowHostAs<MainWindowFacets>())
        facets->setMainWindow(this);
    // 2. Busy, refusing drops, until the first activation.
    setAcceptDrops(false);
    m_busy = true;
    const QStringList arguments = QCoreApplication::arguments();
    m_commandLineFiles = arguments.mid(1);

    // Saves made on the window's thread wait for another program's save
    // of their file with the window answering.
    setSaveWaitWatcher([this](const SaveWaitState &state) { return watchSaveWait(state); });
    m_balloon = new TvoBalloonHint(this);
    m_balloon->setObjectName(QStringLiteral("BH_Main"));
    createMenus();
    createToolBar();
    createCentre();
    m_statusBar = new MainStatusBar(this);
    setStatusBar(m_statusBar);
    connectDefinitionCommands();
    connectActionCommands();
    connectHelpCommands();

    // 3. Placement entry 1 and the stored panel width.
    restorePlacement();
    // 4. The layout.
    SetCaptions();
    SetHints();
    SetFonts();
    SetControlSizes();
    ArrangeControls();
    SetMinSize();
    FitToWorkArea();
    // The design size was centred; the least size grew it from its corner.
    if (m_centreAtStart)
        centreOnWorkArea();
    // 6-8. Preferences, recent files, keyboard cues.
    applyPreferences();
    if (MRUs)
        MRUs->UpdateMenuItems();
    m_keyboardCues = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) != 0;
    // 9. The Home tab first.
    m_activeTab = 0;
    {
        const QSignalBlocker quiet(m_pages);
        m_pages->setCurrentIndex(0);
    }
    // 12-14. The definitions, a new untitled file unless one waits on the
    // command line, the tabs and the file state.
    m_definitionsList->clear();
    if (DF && !DF->CmdLineOpenPending)
        DoFileNew();
    ClearAllTabs();
    RefreshTabs();
    UpdateFileState();
    m_busy = false;
}

TUF_Main::~TUF_Main()
{
    // Destroy handler: no hand-over is accepted any more, then every global goes.
    setAcceptDrops(false);
    m_busy = true;
    setSaveWaitWatcher({});
    if (auto *facets = windowHostAs<MainWindowFacets>(); facets && facets->mainWindow() == this)
        facets->setMainWindow(nullptr);
    FreeGlobalObjects();
    if (UF_Main == this)
        UF_Main = nullptr;
}

// ---------------------------------------------------------------- creation

void TUF_Main::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MM_Main"));
    QMenu *file = topMenu(bar, "MT_File");
    addItems(file, this,
             {{"MI_File_OpenSDF", 45, {}}, {nullptr, -1, {}, "MB_File_1"}, {"MI_File_New", 26, QKeySequence(Qt::CTRL | Qt::Key_N)},
              {nullptr, -1, {}, "MB_File_2"}, {"MI_File_Open", 29, QKeySequence(Qt::CTRL | Qt::Key_O)},
              {"MI_File_Save", 46, QKeySequence(Qt::CTRL | Qt::Key_S)}, {nullptr, -1, {}, "MB_File_3"},
              {"MI_File_SaveAs", -1, {}}, {"MI_File_Close", 12, {}}, {nullptr, -1, {}, "MB_File_4"}});
    for (int n = 1; n <= recentFileCount; ++n) {
        auto *item = new QAction(this);
        item->setObjectName(QStringLiteral("MI_File_MRU_%1").arg(n));
        item->setVisible(false);
        file->addAction(item);
    }
    // The recent files' Purge and Reset, which the Open button's list
    // offers too, reached from the keyboard.
    addItems(file, this,
             {{nullptr, -1, {}, "MB_File_MRU"}, {"MI_File_MRU_Purge", 35, {}}, {"MI_File_MRU_Reset", 42, {}},
              {nullptr, -1, {}, "MB_File_Exit"}, {nullptr, -1, {}, "MB_File_5"}, {"MI_File_Exit", 21, {}}});
    action("MB_File_5")->setVisible(false);
    // Texts of the program's own: the catalogue has none for these items.
    action("MI_File_MRU_Purge")->setText(QStringLiteral("&Purge Recent Files"));
    action("MI_File_MRU_Reset")->setText(QStringLiteral("&Reset Recent Files"));

    QMenu *edit = topMenu(bar, "MT_Edit");
    addItems(edit, this,
             {{"MI_Edit_Cut", 15, QKeySequence(Qt::CTRL | Qt::Key_X)}, {"MI_Edit_Copy", 14, QKeySequence(Qt::CTRL | Qt::Key_C)},
              {"MI_Edit_Paste", 31, QKeySequence(Qt::CTRL | Qt::Key_V)}, {nullptr, -1, {}, "MB_Edit_1"},
              {"MI_Edit_Undo", 51, QKeySequence(Qt::CTRL | Qt::Key_Z)}});
    QMenu *tools = topMenu(bar, "MT_Tools");
    addItems(tools, this,
             {{"MI_Tools_Options", 30, {}}, {nullptr, -1, {}, "MB_Tools_1"}, {"MI_Tools_CreateTF", 56, {}},
              {nullptr, -1, {}, "MB_Tools_2"}, {"MI_Tools_ShowHints", 50, {}}});
    // The tool bar's Show Hints, which Tab does not reach.
    action("MI_Tools_ShowHints")->setCheckable(true);
    action("MI_Tools_ShowHints")->setText(QStringLiteral("Show &Hints"));
    QMenu *help = topMenu(bar, "MT_Help");
    addItems(help, this,
             {{"MI_Help_Tutorial", 53, {}}, {"MI_Help_UserManual", 57, QKeySequence(Qt::Key_F1)},
              {nullptr, -1, {}, "MB_Help_1"}, {"MI_Help_WhitePaper", 54, {}}, {nullptr, -1, {}, "MB_Help_2"},
              {"MI_Help_About", 1, {}}});

    m_recentFilesPopup = new QMenu(this);
    m_recentFilesPopup->setObjectName(QStringLiteral("PM_MRU"));
    for (int n = 1; n <= recentFileCount; ++n) {
        auto *item = new QAction(this);
        item->setObjectName(QStringLiteral("MI_MRU_%1").arg(n));
        item->setVisible(false);
        m_recentFilesPopup->addAction(item);
    }
    addItems(m_recentFilesPopup, this, {{nullptr, -1, {}, "MB_MRU_1"}, {"MI_MRU_Purge", 35, {}}, {"MI_MRU_Reset", 42, {}}});

    connect(action("MI_File_New"), &QAction::triggered, this, [this] {
        runCommand(QString(), 0, Bracket::None, [this] { DoFileNew(); });
    });
    connect(action("MI_File_Open"), &QAction::triggered, this, [this] { fileOpen(); });
    connect(action("MI_File_Save"), &QAction::triggered, this, [this] { fileSave(); });
    connect(action("MI_File_SaveAs"), &QAction::triggered, this, [this] { fileSaveAs(); });
    connect(action("MI_File_Close"), &QAction::triggered, this, [this] { fileClose(); });
    connect(action("MI_File_Exit"), &QAction::triggered, this, &QWidget::close);
    connect(action("MI_Edit_Cut"), &QAction::triggered, this, [this] { editCommand(EditCut); });
    connect(action("MI_Edit_Copy"), &QAction::triggered, this, [this] { editCommand(EditCopy); });
    connect(action("MI_Edit_Paste"), &QAction::triggered, this, [this] { editCommand(EditPaste); });
    connect(action("MI_Edit_Undo"), &QAction::triggered, this, [this] { editCommand(EditUndo); });
    connectFileCommands();
    MenuBarKeys::install(bar);
}

void TUF_Main::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("TBar_Main"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    auto toolButton = [this](const char *name, int glyph) {
        auto *button = new QToolButton(m_toolBar);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(QIcon(IL_Main_16().image(glyph)));
        button->setAutoRaise(true);
        m_toolBar->addWidget(button);
        return button;
    };
    auto separator = [this](const char *name) { m_toolBar->addSeparator()->setObjectName(QString::fromLatin1(name)); };

    QToolButton *newButton = toolButton("TBtn_File_New", 26);
    QToolButton *openButton = toolButton("TBtn_File_Open", 29);
    openButton->setMenu(m_recentFilesPopup);
    openButton->setPopupMode(QToolButton::MenuButtonPopup);
    QToolButton *saveButton = toolButton("TBtn_File_Save", 46);
    separator("TBtn_A_S1");
    QToolButton *cut = toolButton("TBtn_Edit_Cut", 15);
    QToolButton *copy = toolButton("TBtn_Edit_Copy", 14);
    QToolButton *paste = toolButton("TBtn_Edit_Paste", 31);
    separator("TBtn_A_S2");
    QToolButton *undo = toolButton("TBtn_Edit_Undo", 51);
    separator("TBtn_A_S3");
    m_showHints = toolButton("TBtn_ShowHints", 50);
    m_showHints->setCheckable(true);

    // The edit buttons keep the focus on the edit box they act on.
    for (QToolButton *button : {cut, copy, paste, undo})
        button->setFocusPolicy(Qt::NoFocus);
    cut->setProperty("shortcutText", QKeySequence(QKeySequence::Cut).toString(QKeySequence::NativeText));
    copy->setProperty("shortcutText", QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    paste->setProperty("shortcutText", QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText));
    undo->setProperty("shortcutText", QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));

    // Tool buttons first move the focus to the page control, as the menus
    // do not; the edit buttons act on the focused edit box instead.
    auto toPages = [this] { focusPageControl(); };
    // Each gives the keys back at its end to the control that had them (a
    // date being typed goes on), as the menus' commands leave them there.
    connect(newButton, &QToolButton::clicked, this, [this, toPages] {
        const KeysBack keys(*this);
        toPages();
        action("MI_File_New")->trigger();
    });
    connect(openButton, &QToolButton::clicked, this, [this, toPages] {
        const KeysBack keys(*this);
        toPages();
        fileOpen();
    });
    connect(saveButton, &QToolButton::clicked, this, [this, toPages] {
        const KeysBack keys(*this);
        toPages();
        fileSave();
    });
    connect(cut, &QToolButton::clicked, this, [this] { editCommand(EditCut); });
    connect(copy, &QToolButton::clicked, this, [this] { editCommand(EditCopy); });
    connect(paste, &QToolButton::clicked, this, [this] { editCommand(EditPaste); });
    connect(undo, &QToolButton::clicked, this, [this] { editCommand(EditUndo); });
    connect(m_showHints, &QToolButton::clicked, this, [this, toPages](bool down) {
        const KeysBack keys(*this);
        toPages();
        showHintsToggled(down);
    });
    connect(action("MI_Tools_ShowHints"), &QAction::triggered, this, [this](bool shown) { showHintsToggled(shown); });
}

void TUF_Main::createCentre()
{
    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("Pnl_Centre"));
    auto *column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bevel = new QFrame(centre);
    bevel->setObjectName(QStringLiteral("Bvl_Main_T"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(6);
    m_topBevel = bevel;
    column->addWidget(bevel);

    m_splitter = new QSplitter(Qt::Horizontal, centre);
    m_splitter->setObjectName(QStringLiteral("Spl_Main"));
    // The panel takes its new width when the drag ends, as a drawn line
    // shows the drag meanwhile.
    m_splitter->setOpaqueResize(false);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(2);
    column->addWidget(m_splitter, 1);

    // The definitions panel.
    m_definitionsPanel = new QWidget(m_splitter);
    m_definitionsPanel->setObjectName(QStringLiteral("Pnl_SDs"));
    auto *panel = new QVBoxLayout(m_definitionsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    m_definitionsHeader = new QHeaderView(Qt::Horizontal, m_definitionsPanel);
    m_definitionsHeader->setObjectName(QStringLiteral("HC_SDs"));
    auto *headerModel = new QStandardItemModel(0, 1, m_definitionsHeader);
    m_definitionsHeader->setModel(headerModel);
    // The only section always fills the header, also after a drag of its divider.
    m_definitionsHeader->setStretchLastSection(true);
    m_definitionsHeader->setSectionsClickable(false);
    m_definitionsHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->addWidget(m_definitionsHeader);
    m_definitionsList = new QListWidget(m_definitionsPanel);
    m_definitionsList->setObjectName(QStringLiteral("LB_SDs"));
    m_definitionsList->setUniformItemSizes(true);
    panel->addWidget(m_definitionsList, 1);
    m_definitionButtonsPanel = new QWidget(m_definitionsPanel);
    m_definitionButtonsPanel->setObjectName(QStringLiteral("Pnl_SD_Btns"));
    panel->addWidget(m_definitionButtonsPanel);
    const char *buttonNames[] = {"BBtn_SDs_Add",    "BBtn_SDs_Rename", "BBtn_SDs_Copy",
                                 "BBtn_SDs_Delete", "BBtn_SDs_MoveUp", "BBtn_SDs_MoveDown"};
    const int buttonGlyphs[] = {Glyph3216::Add, Glyph3216::Rename, Glyph3216::Copy, 11, 52, 9};
    for (int i = 0; i < 6; ++i) {
        m_definitionButtons[i] = FormParts::button(m_definitionButtonsPanel, buttonNames[i], i < 3 ? -1 : buttonGlyphs[i]);
        if (i < 3)
            m_definitionButtons[i]->setIcon(QIcon(buttonGlyph(buttonGlyphs[i])));
    }

    // The tabs and the action buttons.
    auto *tabsPanel = new QWidget(m_splitter);
    tabsPanel->setObjectName(QStringLiteral("Pnl_TS"));
    auto *tabsColumn = new QVBoxLayout(tabsPanel);
    tabsColumn->setContentsMargins(0, 0, 0, 0);
    tabsColumn->setSpacing(0);
    m_pages = new QTabWidget(tabsPanel);
    m_pages->setObjectName(QStringLiteral("PC_Main"));
    m_pages->setDocumentMode(true);
    // All five tabs show side by side: the window's least width makes room
    // for them (SetMinSize).  Only a screen narrower than that (a scaled
    // one) gives the tab bar its scroll buttons.
    m_pages->tabBar()->setUsesScrollButtons(true);
    m_pages->tabBar()->setElideMode(Qt::ElideNone);
    keepTabBarArrowsOutOfTabOrder(*m_pages->tabBar());
    changeTabsFromAnywhereInWindow(*m_pages);
    tabsColumn->addWidget(m_pages, 1);
    m_home = new HomeTab(m_pages);
    m_files = new SCurveFilesTab(m_pages);
    m_options = new SCurveOptionsTab(m_pages);
    m_map = new DataSourceMapTab(m_pages);
    m_filter = new DataSourceFilterTab(m_pages);
    m_tabs = {m_home, m_files, m_options, m_map, m_filter};
    const int tabGlyphs[] = {22, 47, 48, 19, 18};
    for (int i = 0; i < TabCount; ++i)
        m_pages->addTab(pageScroll(m_tabs[i]), QIcon(IL_Main_16().image(tabGlyphs[i])), QString());
    connect(m_pages, &QTabWidget::currentChanged, this, &TUF_Main::PC_MainChange);
    connect(m_home, &HomeTab::fieldEdited, this, &TUF_Main::markModified);
    // S Curve Options: a change by the user marks the file; its Preview
    // button finishes a pending edit, stores the tab and previews the dates.
    connect(m_options, &SCurveOptionsTab::fieldEdited, this, &TUF_Main::markModified);
    connect(m_options, &SCurveOptionsTab::previewCutOffDate, this, [this] {
        const KeysBack keys(*this);
        focusPageControl();
        SaveTab(2);
        ProcessDatePreview();
    });
    // Data Source Filter: its Preview button previews the filter.
    connect(m_filter->findChild<QPushButton *>(QStringLiteral("BBtn_DSF_Preview")), &QPushButton::clicked, this, [this] {
        const KeysBack keys(*this);
        focusPageControl();
        if (!m_filter->isLoading())
            ProcessDSFPreview();
    });
    connectHomeAndFilesTabs();

    m_actionPanel = new QWidget(tabsPanel);
    m_actionPanel->setObjectName(QStringLiteral("Pnl_Main_BBtn"));
    tabsColumn->addWidget(m_actionPanel);
    auto *actionBevel = new QFrame(m_actionPanel);
    actionBevel->setObjectName(QStringLiteral("Bvl_Main_BBtn"));
    actionBevel->setFrameShape(QFrame::HLine);
    actionBevel->setFrameShadow(QFrame::Sunken);
    m_actionBevel = actionBevel;
    m_validate = FormParts::button(m_actionPanel, "BBtn_Validate", 55);
    m_preview = FormParts::button(m_actionPanel, "BBtn_Preview", 39);
    m_process = FormParts::button(m_actionPanel, "BBtn_Process", 37);
    m_actionPanel->installEventFilter(this);
    // The filter's Update Task Field Descriptions (TaskFieldDescriptions.cpp).
    connect(m_filter->findChild<QPushButton *>(QStringLiteral("BBtn_DSF_UpdateTaskFldDesc")), &QPushButton::clicked,
            this, &TUF_Main::BBtn_DSF_UpdateTaskFldDescClick);
    m_definitionButtonsPanel->installEventFilter(this);

    m_splitter->addWidget(m_definitionsPanel);
    m_splitter->addWidget(tabsPanel);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { Spl_MainMoved(); });
    // The window's least size comes from its tabs' content; on a screen
    // smaller than that (a scaled one) the window is fitted to the work area
    // and each page scrolls instead of being squeezed (pageScroll), with the
    // tabs and the Validate, Preview and Process buttons in sight.  The whole
    // content scrolls only on a screen too small for even those.
    m_centreScroll = new QScrollArea(this);
    m_centreScroll->setObjectName(QStringLiteral("SA_Main"));
    m_centreScroll->setFrameShape(QFrame::NoFrame);
    // A click on the page's empty parts, its labels or its disabled
    // controls leaves the keys where they are, as on the pages' own scroll
    // areas (pageScroll).
    m_centreScroll->setFocusPolicy(Qt::NoFocus);
    m_centreScroll->setWidgetResizable(true);
    m_centreScroll->setWidget(centre);
    setCentralWidget(m_centreScroll);
}

QScrollArea *TUF_Main::pageScroll(MainTab *page)
{
    auto *scroll = new QScrollArea(m_pages);
    scroll->setObjectName(QStringLiteral("SA_") + page->objectName());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    return scroll;
}

void TUF_Main::restorePlacement()
{
    if (WMs) {
        const TvoWM &record = WMs->getItems(placementIndex);
        m_centreAtStart = record.Left < 0 || record.Top < 0 || record.FormPositionReset;
    } else {
        m_centreAtStart = true;
    }
    if (WindowPlacementStore *store = windowPlacementStore())
        store->restorePlacement(placementIndex, *this, designSize);
    else
        setGeometry(centredIn(workArea(), designSize));
    if (WMs) {
        TvoWM &record = WMs->getItems(placementIndex);
        if (record.SplitterLeft == -1)
            record.setSplitterLeft(180);
        WMs->SaveOne(placementIndex);
        m_storedPanelWidth = record.SplitterLeft;
    }
}

void TUF_Main::applyPreferences()
{
    const bool captions = !UP || UP->ShowToolBarCaptions;
    const Qt::ToolButtonStyle style = captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    m_toolBar->setToolButtonStyle(style);
    // The buttons are the tool bar's own widgets, which do not follow its style.
    for (QToolButton *button : m_toolBar->findChildren<QToolButton *>())
        if (button->objectName().startsWith(QLatin1String("TBtn_")))
            button->setToolButtonStyle(style);
    m_showHints->setChecked(!UP || UP->ShowHints);
    action("MI_Tools_ShowHints")->setChecked(m_showHints->isChecked());
    TvoHints::applyPreferences();
}

// ---------------------------------------------------------------- layout

void TUF_Main::SetCaptions()
{
    MainWindowTexts::setCaptions(this);
    for (QMenu *menu : findChildren<QMenu *>())
        if (QAction *menuAction = menu->menuAction(); menuAction && !menu->title().isEmpty())
            menuAction->setText(menu->title());
    // The header shows its one section's caption.
    m_definitionsHeader->model()->setHeaderData(0, Qt::Horizontal, m_definitionsHeader->property("caption"));
    m_statusBar->setPanelText(0, MainWindowTexts::spaced(252));
    m_statusBar->setPanelText(1, MainWindowTexts::spaced(251));
}

void TUF_Main::focusPageControl()
{
    if (m_pages->isEnabled())
        m_pages->setFocus(Qt::OtherFocusReason);
}

void TUF_Main::SetHints() { MainWindowTexts::setHints(this); }

void TUF_Main::SetFonts()
{
    ApplySystemFont(this);
    m_files->colourRequiredLabels();
    for (const MainWindowTexts::ControlText &row : MainWindowTexts::controlTexts())
        if (row.maxLength > 0)
            if (auto *edit = findChild<QLineEdit *>(QString::fromLatin1(row.control)))
                edit->setMaxLength(row.maxLength);
    FieldChecks::install(this, m_balloon, [this] {
        return findChild<QLineEdit *>(QStringLiteral("TB_SCF_DSF_DrivePathFileNameExtn"))->text();
    });
}

void TUF_Main::SetControlSizes()
{
    const MainWindowMetrics &m = m_metrics;
    m_definitionsHeader->setFixedHeight(m.panelHeight());
    for (int i = 0; i < 6; ++i)
        m_definitionButtons[i]->resize(i < 3 ? m.definitionsLeftButtonWidth() : m.definitionsRightButtonWidth(),
                                       m.buttonHeight());
    m_definitionButtonsPanel->setFixedHeight(3 * m.buttonHeight());
    for (QPushButton *button : {m_validate, m_preview, m_process})
        button->resize(m.scaled(80), m.buttonHeight());
    m_actionPanel->setFixedHeight(m_process->height() + 12);
    m_statusBar->setFixedHeight(m.panelHeight());
    for (MainTab *page : m_tabs) {
        page->setMetrics(m);
        page->SetControlSizes();
    }
}

void TUF_Main::ArrangeControls()
{
    // Definitions buttons: two columns of three.
    const int buttonHeight = m_definitionButtons[0]->height();
    for (int i = 0; i < 6; ++i)
        m_definitionButtons[i]->move(i < 3 ? 0 : m_definitionButtons[0]->width(), (i % 3) * buttonHeight);
    m_validate->move(8, 6);
    m_preview->move(m_validate->x() + m_validate->width() + 8, 6);
    m_process->move(m_process->x(), 6);
    for (MainTab *page : m_tabs)
        page->ArrangeControls();

    // The definitions panel: its least width from the buttons, at most half
    // again as wide; a width the user chose before is kept within those.
    const int least = m_definitionButtons[0]->width() + m_definitionButtons[3]->width();
    const int most = splitterMaximum(least);
    m_definitionsPanel->setMinimumWidth(least);
    m_definitionsPanel->setMaximumWidth(most);
    if (WMs)
        WMs->getItems(placementIndex).setDefaultSplitterLeft(least);
    setDefinitionsPanelWidth(std::clamp(m_storedPanelWidth, least, most));
    m_statusBar->SizeStatusPanels();
    AlignControls(false);
}

void TUF_Main::SetMinSize()
{
    int content = 0;
    for (MainTab *page : {static_cast<MainTab *>(m_files), static_cast<MainTab *>(m_options)})
        content = std::max(content, page->contentHeight());
    const WindowMetrics frame = windowMetrics();
    const int tabHeight = m_pages->tabBar()->sizeHint().height();
    const int menuHeight = menuBar()->sizeHint().height();
    const int outerHeight = 2 * frame.frame + frame.caption + menuHeight + m_toolBar->sizeHint().height() +
                            m_topBevel->height() + tabHeight + 4 + content + 4 + m_actionPanel->height() +
                            m_statusBar->height();
    int outerWidth = m_metrics.minimumWidth(definitionsPanelWidth(), m_splitter->handleWidth(), frame.frame);
    // In a font wider than the design's the S Curve Options tab's previews
    // would be cut off at that width.
    outerWidth = std::max(outerWidth, definitionsPanelWidth() + m_splitter->handleWidth() +
                                          m_pages->tabBar()->sizeHint().width() + 2 * frame.frame);
    for (MainTab *page : m_tabs)
        if (page->contentWidth() > 0)
            outerWidth = std::max(outerWidth, definitionsPanelWidth() + m_splitter->handleWidth() + page->contentWidth() +
                                                  2 * frame.frame);
    m_minimumOuterSize = QSize(outerWidth, outerHeight);
    // Each page keeps the least size its content needs (a page whose
    // controls stretch, any width): below it, the page scrolls.
    for (MainTab *page : m_tabs)
        page->setMinimumSize(page->contentWidth(), page->contentHeight());
    // Qt limits the window's client area, which holds the menu bar but not
    // the frame and title bar.
    setMinimumSize(clientSize(m_minimumOuterSize, true));
    if (WMs) {
        TvoWM &record = WMs->getItems(placementIndex);
        record.setDefaultWidth(outerWidth);
        record.setDefaultHeight(outerHeight);
    }
}

void TUF_Main::FitToWorkArea()
{
    const FittedWindow fitted = fitToWorkArea(outerRect(geometry(), true), m_minimumOuterSize, workArea());
    m_minimumOuterSize = fitted.minimumSize;
    setMinimumSize(clientSize(fitted.minimumSize, true));
    setGeometry(clientRect(fitted.geometry, true));
    AlignControls(true);
}

void TUF_Main::centreOnWorkArea()
{
    if (isMaximized() || isMinimized())
        return;
    setGeometry(clientRect(centredIn(workArea(), outerRect(geometry(), true).size()), true));
}

void TUF_Main::ResetPlacement()
{
    if (WindowPlacementStore *store = windowPlacementStore())
        store->resetPlacement(placementIndex, *this);
    FitToWorkArea();
    centreOnWorkArea();
}

void TUF_Main::AlignControls(bool stretch)
{
    // Process at the right; on a panel too narrow for the three buttons in
    // a row (a small screen), under the other two.
    const int rowWidth = m_validate->width() + m_preview->width() + m_process->width() + 4 * 8;
    const bool underneath = m_actionPanel->width() > 0 && m_actionPanel->width() < rowWidth;
    const int processTop = underneath ? 6 + m_preview->height() + 6 : 6;
    m_actionPanel->setFixedHeight(processTop + m_process->height() + 6);
    m_process->move(m_actionPanel->width() - m_process->width() - 8, processTop);
    m_actionBevel->setGeometry(0, 0, m_actionPanel->width(), 2);
    for (MainTab *page : m_tabs)
        page->AlignControls(stretch);
}

void TUF_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    AlignControls(true);
}

void TUF_Main::changeEvent(QEvent *event)
{
    // A maximised window minimised and then closed from the task bar comes
    // back maximised: placement entry 1 remembers the state it left.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && WMs) {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        if (!before.testFlag(Qt::WindowMinimized))
            WMs->getItems(placementIndex).setRestoreMaximized(before.testFlag(Qt::WindowMaximized));
    }
    QMainWindow::changeEvent(event);
}

bool TUF_Main::eventFilter(QObject *watched, QEvent *event)
{
    // The expose paints the window; the waiting open comes after it.
    if (event->type() == QEvent::Expose && watched == windowHandle())
        QMetaObject::invokeMethod(this, [this] {
            if (windowHandle() && windowHandle()->isExposed())
                endExposureWait();
        }, Qt::QueuedConnection);
    if (event->type() == QEvent::Resize) {
        if (watched == m_actionPanel)
            AlignControls(false);
        else if (watched == m_definitionButtonsPanel)
            Spl_MainMoved();
    }
    return QMainWindow::eventFilter(watched, event);
}

int TUF_Main::definitionsPanelWidth() const
{
    // Until the window is shown the splitter has not laid the panel out.
    return m_definitionsPanel->isVisible() ? m_definitionsPanel->width() : m_panelWidth;
}

void TUF_Main::setDefinitionsPanelWidth(int width)
{
    m_panelWidth = width;
    m_definitionsPanel->resize(width, m_definitionsPanel->height());
    const int total = std::max(m_splitter->width(), width + m_splitter->handleWidth() + 1);
    m_splitter->setSizes({width, total - width - m_splitter->handleWidth()});
    Spl_MainMoved();
}

void TUF_Main::Spl_MainMoved()
{
    const int panelWidth = definitionsPanelWidth();
    const DefinitionButtonColumns columns = shareDefinitionButtons(
        panelWidth, m_definitionButtons[0]->width(), m_definitionButtons[3]->width(), panelWidth);
    for (int i = 0; i < 6; ++i) {
        QPushButton *button = m_definitionButtons[i];
        if (i < 3)
            button->setGeometry(0, button->y(), columns.leftWidth, button->height());
        else
            button->setGeometry(columns.leftWidth, button->y(), columns.rightWidth, button->height());
    }
    m_definitionsList->viewport()->update();
    AlignControls(true);
}

// ---------------------------------------------------------------- activation and closing

bool TUF_Main::event(QEvent *event)
{
    // The first showing counts as an activation too: a desktop without a
    // window manager never activates the window, and the file named on the
    // command line must open all the same.
    const bool firstShow = event->type() == QEvent::Show && !m_shownOnce;
    if (firstShow)
        m_shownOnce = true;
    if (event->type() == QEvent::WindowActivate || firstShow)
        QMetaObject::invokeMethod(this, &TUF_Main::FormActivate, Qt::QueuedConnection);
    // A dialog over the window closed: a later start that waits may hand
    // its files over now.
    if (event->type() == QEvent::WindowUnblocked)
        offerWaitingHandOvers();
    // A click on the window while a run has disabled it: the run's window,
    // with its Cancel, comes back in front.
    if (event->type() == QEvent::WindowActivate && m_busy && !isEnabled())
        QMetaObject::invokeMethod(this, [this] {
            if (m_busy && !isEnabled() && QApplication::activeWindow() == this)
                BringRunWindowForward();
        }, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void TUF_Main::FormActivate()
{
    UpdateCaption();
    // The frame is known once the window is on the screen: a window fitted
    // before (its frame counted as none) and now running past the work area
    // is fitted again.
    if (!isMaximized() && !isMinimized() && !workArea().contains(outerRect(geometry(), true)))
        FitToWorkArea();
    // A window centred before its frame was known is centred again with it
    // (the window manager tells it by the first activation at the latest).
    if (m_centreAtStart && isVisible()) {
        centreOnWorkArea();
        const bool frameKnown = windowHandle() && !windowHandle()->frameMargins().isNull();
        if (frameKnown || isActiveWindow() || QGuiApplication::platformName() == u"offscreen")
            m_centreAtStart = false;
    }
    // Inside an open bracket (a dialog of an open or a run that hands the
    // activation back) the bracket's owner keeps the window busy.
    if (m_bracketDepth > 0) {
        UpdateFileState();
        return;
    }
    m_busy = true;
    focusOnActivation();
    // Drops wait with the command line's file: either would open one.
    const bool openWaits = DF && DF->CmdLineOpenPending && waitsForExposure();
    try {
        if (DF && DF->CmdLineOpenPending && !openWaits) {
            const bool wasMaximized = isMaximized();
            if (wasMaximized)
                showNormal();
            OpenCommandLineFiles();
            if (DF->NoFile)
                DoFileNew();
            // The files later starts handed over meanwhile, in turn.
            startHandOverOpens();
            if (wasMaximized)
                showMaximized();
        }
        UpdateFileState();
    } catch (const TvoAbort &) {
    } catch (const std::exception &error) {
        qWarning("Activation of the main window failed: %s", error.what());
    }
    focusOnActivation();
    m_focusOnActivation.clear();
    // The start-up's opening of the command line's file, which may wait for
    // a later activation, ends with the keys on the page control too.
    if (!openWaits) {
        m_keysPlaced = true;
        setAcceptDrops(true);
    }
    m_busy = false;
    if (m_handOversWait)
        offerWaitingHandOvers();
}

// The page control takes the keys at the window's first activation.  A
// later one (a dialog of the program's closing: a Browse, a message, the
// file dialog; the user coming back from another program) leaves them with
// the control that had them, or that the command which opened the dialog
// gave them to: the toolkit gives them back to it.  The page control takes
// them only when no control can (the one that had them has gone).  A jump
// from the configuration-error list chose a field: the list's closing
// activates the window again, and the field must keep the keys for the
// user's typing.
void TUF_Main::focusOnActivation()
{
    QWidget *field = m_focusOnActivation.data();
    if (field && field->isVisible() && field->isEnabled() && field->window() == this) {
        field->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    if (m_keysPlaced) {
        QWidget *keys = focusWidget();
        if (keys && keys->isVisible() && keys->isEnabled()) {
            if (!keys->hasFocus() && isActiveWindow())
                keys->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
    if (m_pages->isEnabled() && isVisible())
        m_pages->setFocus(Qt::ActiveWindowFocusReason);
}

// The file named on the command line opens once the display shows the
// window: its open may take seconds (a large data file shows its reading on
// the status bar), and the first activation can come before the display has
// exposed the window, which then stayed unpainted, black, until the open
// ended.  A window that is never exposed (started minimised) opens it after
// a second all the same.
bool TUF_Main::waitsForExposure()
{
    QWindow *handle = windowHandle();
    if (m_exposureWaitOver || !handle || handle->isExposed())
        return false;
    if (!m_exposureWatched) {
        m_exposureWatched = true;
        handle->installEventFilter(this);
        QTimer::singleShot(1000, this, &TUF_Main::endExposureWait);
    }
    return true;
}

void TUF_Main::endExposureWait()
{
    if (m_exposureWaitOver)
        return;
    m_exposureWaitOver = true;
    if (QWindow *handle = windowHandle())
        handle->removeEventFilter(this);
    FormActivate();
}

void TUF_Main::OpenCommandLineFiles()
{
    const BusyBracket bracket(*this);
    SaveTab(m_activeTab);
    QStringList paths;
    // A relative path names a file of the folder the program was started in.
    for (const QString &path : m_commandLineFiles)
        if (!path.trimmed().isEmpty())
            paths << QFileInfo(path.trimmed()).absoluteFilePath();
    if (paths.isEmpty()) {
        DF->setCmdLineOpenPending(false);
        return;
    }
    // Several: the user picks one in the Browse File dialog.
    openArrivedFile(paths, [](const QString &path) { return DF->OpenCmdLineFile(path); });
}

void TUF_Main::closeEvent(QCloseEvent *event)
{
    // A run (or any bracketed command) works on the data file and the
    // globals behind it: closing now would pull them from under it.  The
    // close is refused and the run's own window brought forward, where
    // Cancel ends it.
    if (m_busy) {
        event->ignore();
        BringRunWindowForward();
        return;
    }
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TUF_Main::FormCloseQuery()
{
    SaveTab(m_activeTab);
    if (DF && !DF->Close(true))
        return false;
    if (WMs)
        WMs->getItems(placementIndex).setSplitterLeft(definitionsPanelWidth());
    if (WindowPlacementStore *store = windowPlacementStore())
        store->capturePlacement(placementIndex, *this);
    else if (WMs)
        WMs->SaveOne(placementIndex);
    userInterface().processEvents();
    return true;
}

void TUF_Main::RestoreIfMinimised()
{
    if (!isMinimized())
        return;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // The window manager restores the window in its own time; a desktop
    // that never does so must not hang the program.
    QElapsedTimer waited;
    waited.start();
    while (isMinimized() && waited.elapsed() < restoreWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool TUF_Main::BringActiveDialogForward()
{
    QWidget *active = QApplication::activeWindow();
    if (!active || active == this)
        return false;
    QWidget *front = nullptr;
    if (active->objectName() == QLatin1String("UF_BrowseFile"))
        front = this;
    for (const char *name : dialogNames)
        if (active->objectName() == QLatin1String(name))
            front = active;
    return bringForward(front);
}

bool TUF_Main::bringForward(QWidget *front)
{
    if (!front)
        return false;
    RestoreIfMinimised();
    front->raise();
    front->activateWindow();
    return true;
}

namespace {

bool isProgramDialog(const QWidget *window)
{
    for (const char *name : dialogNames)
        if (window->objectName() == QLatin1String(name))
            return true;
    return false;
}

} // namespace

// The close button or a click on the main window made it the active one:
// the window of the command that runs comes forward again, a question the
// command asks first, then its progress window, then any other it shows.
bool TUF_Main::BringRunWindowForward()
{
    if (BringActiveDialogForward())
        return true;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this)
        return bringForward(modal);
    QWidget *front = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || !isProgramDialog(window))
            continue;
        if (!front || window->objectName() == QLatin1String("UF_Progress"))
            front = window;
    }
    return bringForward(front);
}

// ---------------------------------------------------------------- file state

void TUF_Main::UpdateFileState()
{
    QString text;
    bool canSave = false, canSaveAs = false, canClose = false;
    if (DF && !DF->NoFile) {
        if (DF->MustSaveAs(false)) {
            text = formatText(QStringLiteral(" %s %s "), DF->getDPFE(), uiText(1588));
            canSaveAs = canClose = true;
        } else {
            text = u' ' + DF->getDPFE() + u' ';
            canSave = canSaveAs = canClose = true;
        }
    }
    findChild<QToolButton *>(QStringLiteral("TBtn_File_Save"))->setEnabled(canSave);
    action("MI_File_Save")->setEnabled(canSave);
    action("MI_File_SaveAs")->setEnabled(canSaveAs);
    action("MI_File_Close")->setEnabled(canClose);
    m_statusBar->setPanelText(2, text);
    m_statusBar->setToolTip(text);
    m_statusBar->setModified(DF && DF->Modified);
    m_statusBar->update();
}

void TUF_Main::UpdateCaption() { setWindowTitle(productName()); }

void TUF_Main::EnableActionButtons(bool enabled)
{
    for (QPushButton *button : {m_validate, m_preview, m_process})
        button->setEnabled(enabled);
}

void TUF_Main::UpdateActionButtons() { EnableActionButtons(SDs && SDs->Count() > 0); }

void TUF_Main::markModified()
{
    if (DF)
        DF->setModified(true);
    UpdateFileState();
}

// ---------------------------------------------------------------- tabs

// The measures of the field's anchor.  The toolkit lays the window out by
// itself, so the tab sheet's top and the splitter's share are taken as what
// remains between the sum of the other measures and where the field and its
// browse button really are on the screen: the dialog then hangs exactly under
// the field with its right edge on the button, as the measures intend.
std::optional<ListSizeRules::MainWindowAnchorMeasures> TUF_Main::anchorMeasures(MainWindowField field) const
{
    struct Names {
        int tab;
        const char *field;
        const char *button;
    };
    static const Names names[] = {
        {1, "TB_SCF_DSF_TaskWS", "BBtn_SCF_DSF_TaskWS_Browse"},
        {1, "TB_SCF_TF_ProjectSummaryWS", "BBtn_SCF_TF_ProjectSummaryWS_Browse"},
        {1, "TB_SCF_TF_TaskSummaryWS", "BBtn_SCF_TF_TaskSummaryWS_Browse"},
        {1, "TB_SCF_TF_BaselineSummaryWS", "BBtn_SCF_TF_BaselineSummaryWS_Browse"},
        {1, "TB_SCF_TF_TargetSummaryWS", "BBtn_SCF_TF_TargetSummaryWS_Browse"},
        {1, "TB_SCF_TF_ChartDataWS", "BBtn_SCF_TF_ChartDataWS_Browse"},
        // The in-grid browse buttons sit over the grid's current cell.
        {3, "BBtn_DSM_TaskFld_Browse", "BBtn_DSM_TaskFld_Browse"},
        {4, "BBtn_DSF_TaskFld_Browse", "BBtn_DSF_TaskFld_Browse"},
        {4, "BBtn_DSF_TaskFldValue_Browse", "BBtn_DSF_TaskFldValue_Browse"},
    };
    const int index = static_cast<int>(field) - 1;
    if (index < 0 || index >= static_cast<int>(std::size(names)))
        return std::nullopt;
    MainTab *sheet = tab(names[index].tab);
    QWidget *edit = sheet ? sheet->findChild<QWidget *>(QLatin1String(names[index].field)) : nullptr;
    QWidget *button = sheet ? sheet->findChild<QWidget *>(QLatin1String(names[index].button)) : nullptr;
    if (!edit || !button || !edit->isVisible() || !button->isVisible())
        return std::nullopt;

    const WindowMetrics metrics = windowMetrics();
    ListSizeRules::MainWindowAnchorMeasures m;
    m.toolBarHeight = m_toolBar ? m_toolBar->height() : 0;
    m.bevelHeight = m_topBevel ? m_topBevel->height() : 0;
    m.fieldBottom = edit->mapTo(sheet, QPoint(0, edit->height())).y();
    m.definitionsPanelWidth = m_definitionsPanel ? m_definitionsPanel->width() : 0;
    m.buttonLeft = button->mapTo(sheet, QPoint(0, 0)).x();
    m.buttonWidth = button->width();
    m.mainWindowNormal = !isMaximized() && !isMinimized();
    m.mainWindowPosition = frameGeometry().topLeft();
    const int screenBottom = edit->mapToGlobal(QPoint(0, edit->height())).y();
    const int screenRight = button->mapToGlobal(QPoint(button->width(), 0)).x();
    const QPoint origin = m.mainWindowNormal ? m.mainWindowPosition + QPoint(metrics.frame, metrics.frame) : QPoint();
    m.tabSheetTop = screenBottom - origin.y() - metrics.caption - metrics.menu - m.toolBarHeight - m.bevelHeight
                    - m.fieldBottom;
    m.splitterWidth = screenRight - origin.x() - m.definitionsPanelWidth - m.buttonLeft - m.buttonWidth - 4;
    return m;
}

MainTab *TUF_Main::tab(int index) const
{
    return index >= 0 && index < TabCount ? m_tabs[static_cast<size_t>(index)] : nullptr;
}

bool TUF_Main::tabLoading(int index) const { return tab(index) && tab(index)->isLoading(); }

bool TUF_Main::tabEnabled(int index) const { return tab(index) && tab(index)->isTabEnabled(); }

void TUF_Main::ClearAllTabs()
{
    for (MainTab *page : m_tabs)
        page->ClearTab();
}

void TUF_Main::RefreshTabs()
{
    EnableTabs(SDs && SDs->Count() > 0);
    UpdateDefinitionButtons();
    LoadTab(m_activeTab);
    ValidateTab(m_activeTab);
}

void TUF_Main::EnableTabs(bool enabled)
{
    EnableActionButtons(enabled);
    for (MainTab *page : m_tabs)
        page->EnableTab(enabled);
}

void TUF_Main::ValidateTab(int index)
{
    UpdateActionButtons();
    if (MainTab *page = tab(index))
        page->ValidateTab();
}

void TUF_Main::LoadTab(int index)
{
    if (MainTab *page = tab(index))
        page->LoadTab();
}

void TUF_Main::SaveTab(int index)
{
    if (MainTab *page = tab(index))
        page->SaveTab();
}

void TUF_Main::SetFieldStatus(QWidget *image, const QString &message, bool error)
{
    if (auto *status = qobject_cast<TvoStatusImage *>(image))
        status->SetFieldStatus(message, error);
}

void TUF_Main::WarnMaxLengthSG(TvoGrid *grid, QChar &key, bool &accept, const TRect &cellRect, int maxLength)
{
    if (!grid || key.isNull() || maxLength <= 0)
        return;
    const ushort code = key.unicode();
    if (code == 8 || code == 9 || code == 13 || code == 27)
        return;
    const int col = grid->Col(), row = grid->Row();
    if (grid->getCellReadOnly(col, row) || grid->getCells(col, row).size() != maxLength)
        return;
    key = QChar();
    accept = false;
    const QRect cell(QPoint(cellRect.Left, cellRect.Top), QPoint(cellRect.Right - 1, cellRect.Bottom - 1));
    m_balloon->showAt(cell, formatText(uiText(1780), maxLength));
}

QString TUF_Main::selectedDefinitionText() const
{
    const QListWidgetItem *item = m_definitionsList->currentItem();
    return item ? item->text().trimmed() : QString();
}

QStringList TUF_Main::sCurveFilesTemplateFields() const
{
    QStringList texts;
    for (const char *name : {"TB_SCF_OF_DrivePathFileNameExtn", "TB_SCF_TF_ProjectSummaryWS", "TB_SCF_TF_TaskSummaryWS",
                             "TB_SCF_TF_BaselineSummaryWS", "TB_SCF_TF_TargetSummaryWS", "TB_SCF_TF_ChartDataWS",
                             "TB_SCF_TF_DrivePathFileNameExtn"})
        texts << findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    return texts;
}

void TUF_Main::ShowExcelSourceControls(bool visible) { m_files->ShowExcelSourceControls(visible); }

void TUF_Main::PC_MainChange(int index)
{
    m_balloon->hideHint();
    SaveTab(m_activeTab);
    m_activeTab = index;
    LoadTab(m_activeTab);
    ValidateTab(m_activeTab);
}

void TUF_Main::showTab(int index)
{
    m_balloon->hideHint();
    SaveTab(m_activeTab);
    m_activeTab = index;
    {
        // The page control tells of every switch, also of one made here;
        // this switch stores and loads the tabs itself.
        const QSignalBlocker quiet(m_pages);
        m_pages->setCurrentIndex(index);
    }
    LoadTab(m_activeTab);
    ValidateTab(m_activeTab);
}

void TUF_Main::GoToConfigError(int index)
{
    if (index <= 0 || !DV || index > DV->CfgErrCount)
        return;
    const int tabId = DV->getCfgErrTabID(index);
    int page = -1;
    for (int i = 0; i < TabCount; ++i)
        if (m_tabs[i]->tabTextId() == tabId)
            page = i;
    if (page < 0)
        return;
    showTab(page);
    m_tabs[page]->goToField(DV->getCfgErrFldID(index), DV->getCfgErrRowID(index));
    m_focusOnActivation = focusWidget();
}

// ---------------------------------------------------------------- commands

bool TUF_Main::runCommand(const QString &messageId, int sentenceTextId, Bracket bracket,
                          const std::function<void()> &command)
{
    m_balloon->hideHint();
    std::optional<BusyBracket> busy;
    if (bracket != Bracket::None)
        busy.emplace(*this, bracket == Bracket::BusyDisabled ? BusyBracket::DisableWindow : BusyBracket::KeepEnabled);
    QString details;
    try {
        command();
        return true;
    } catch (const TvoAbort &) {
        return false;
    } catch (const TvoError &error) {
        details = error.message();
    } catch (const std::exception &error) {
        details = QString::fromUtf8(error.what());
    }
    busy.reset();
    StdDlgMessage message;
    message.kind = sdkWarning;
    message.messageId = messageId;
    if (sentenceTextId > 0)
        message.lines << MainWindowTexts::spaced(sentenceTextId);
    if (!details.isEmpty())
        message.lines << QString() << formatText(uiText(2460), details) << QString();
    message.buttons[2] = StdDlgButton{uiText(2197), true, uiText(488), ModalResult::Close, 12};
    userInterface().showStdDlg(message);
    return false;
}

void TUF_Main::DoFileNew()
{
    if (!DF)
        return;
    SaveTab(m_activeTab);
    // Cancel in the save prompt keeps the file, its definitions and the tabs.
    if (!DF->New())
        return;
    refreshDefinitionsList();
    ClearAllTabs();
    RefreshTabs();
    UpdateFileState();
}

void TUF_Main::fileOpen()
{
    runCommand(QString(), 0, Bracket::Busy, [this] {
        SaveTab(m_activeTab);
        if (DF && DF->Open())
            RefreshAfterOpen();
    });
}

void TUF_Main::fileSave()
{
    runCommand(QString(), 0, Bracket::None, [this] {
        SaveTab(m_activeTab);
        if (DF)
            DF->Save();
        UpdateFileState();
    });
}

void TUF_Main::fileSaveAs()
{
    runCommand(QString(), 0, Bracket::None, [this] {
        SaveTab(m_activeTab);
        if (DF)
            DF->SaveAs();
        refreshDefinitionsList();
        UpdateFileState();
    });
}

void TUF_Main::fileClose()
{
    runCommand(QString(), 0, Bracket::None, [this] {
        SaveTab(m_activeTab);
        if (DF && DF->Close(true)) {
            refreshDefinitionsList();
            ClearAllTabs();
            RefreshTabs();
        }
        UpdateFileState();
    });
}

void TUF_Main::editCommand(int command)
{
    // A focused grid takes Cut, Copy and Paste as its own keys and pop-up
    // menu do; it keeps no undo steps.
    if (auto *grid = qobject_cast<TvoGrid *>(QApplication::focusWidget())) {
        switch (command) {
        case EditCut: grid->PopUpCutClick(); break;
        case EditCopy: grid->PopUpCopyClick(); break;
        case EditPaste: grid->PopUpPasteClick(); break;
        default: break;
        }
        return;
    }
    // A date picker takes a pasted date whole; nothing else of the Edit
    // commands would leave it a date.
    if (auto *picker = qobject_cast<TvoDatePicker *>(QApplication::focusWidget())) {
        if (command == EditPaste)
            picker->pasteText(QGuiApplication::clipboard()->text());
        return;
    }
    QLineEdit *edit = focusedEdit();
    if (!edit)
        return;
    // A read-only box shows what is stored: it may be copied, never changed.
    if (edit->isReadOnly() && command != EditCopy)
        return;
    switch (command) {
    case EditCut: edit->cut(); break;
    case EditCopy: edit->copy(); break;
    case EditPaste: {
        // As Ctrl+V: the field's own checks judge the paste.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(edit, &press);
        break;
    }
    case EditUndo: edit->undo(); break;
    default: break;
    }
}

void TUF_Main::showHintsToggled(bool shown)
{
    // The tool bar's button and the Tools menu's item show the same switch.
    m_showHints->setChecked(shown);
    action("MI_Tools_ShowHints")->setChecked(shown);
    if (UP) {
        UP->setShowHints(shown);
        UP->WritePreferences();
    }
    TvoHints::applyPreferences();
    if (!UP)
        TvoHints::apply(shown, TvoHints::showDelay(), TvoHints::hideDelay());
}

QAction *TUF_Main::action(const char *name) const { return findChild<QAction *>(QString::fromLatin1(name)); }

// ---------------------------------------------------------------- status bar progress

void TUF_Main::stepProgress()
{
    QProgressBar *bar = m_statusBar->progressBar();
    bar->setValue(bar->value() + 1);
    bar->repaint();
}

void TUF_Main::setProgressMax(int steps) { m_statusBar->progressBar()->setMaximum(std::max(0, steps)); }

void TUF_Main::setProgressVisible(bool visible)
{
    m_statusBar->progressBar()->setValue(0);
    m_statusBar->progressBar()->setVisible(visible);
}

// ---------------------------------------------------------------- placement, recent files, engine

QRect TUF_Main::normalRect() const { return isMaximized() || isMinimized() ? normalGeometry() : geometry(); }

void TUF_Main::setNormalRect(const QRect &rect) { setGeometry(rect); }

QSize TUF_Main::minimumWindowSize() const { return minimumSize(); }

bool TUF_Main::isWindowMaximized() const { return isMaximized(); }

bool TUF_Main::isWindowMinimized() const { return isMinimized(); }

void TUF_Main::setWindowMaximized(bool maximized)
{
    setWindowState(maximized ? (windowState() | Qt::WindowMaximized) : (windowState() & ~Qt::WindowMaximized));
}

QRect TUF_Main::windowWorkArea() const { return workArea(); }

// A recent file's caption ("n path") with the path shortened in its middle
// to half the screen's width: a menu wider than the screen is cut at the
// screen's edge, and the File menu then showed no Ctrl+N, Ctrl+O or Ctrl+S.
QString TUF_Main::fittedRecentFileCaption(const QString &caption, const QMenu *menu) const
{
    const qsizetype space = caption.indexOf(u' ');
    if (space < 0 || !menu)
        return caption;
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return caption;
    const int room = shown->availableGeometry().width() / 2;
    QString path = caption.mid(space + 1);
    path.replace(QStringLiteral("&&"), QStringLiteral("&"));
    QString fitted = EllipsisPath(path, menu->fontMetrics(), room);
    fitted.replace(u'&', QStringLiteral("&&"));
    return caption.left(space + 1) + fitted;
}

void TUF_Main::setFileItem(int n, const QString &caption, bool visible)
{
    if (QAction *item = action(QStringLiteral("MI_File_MRU_%1").arg(n).toLatin1().constData())) {
        item->setText(fittedRecentFileCaption(caption, findChild<QMenu *>(QStringLiteral("MT_File"))));
        item->setVisible(visible);
    }
}

void TUF_Main::setFileSeparatorVisible(bool visible) { action("MB_File_4")->setVisible(visible); }

void TUF_Main::setOpenItem(int n, const QString &caption, bool visible)
{
    if (QAction *item = action(QStringLiteral("MI_MRU_%1").arg(n).toLatin1().constData())) {
        item->setText(fittedRecentFileCaption(caption, m_recentFilesPopup));
        item->setVisible(visible);
    }
}

void TUF_Main::setPurgeResetEnabled(bool enabled)
{
    for (const char *name : {"MI_MRU_Purge", "MI_MRU_Reset", "MI_File_MRU_Purge", "MI_File_MRU_Reset"})
        action(name)->setEnabled(enabled);
}

void TUF_Main::setCutOffDatePickers(double cutOffDate)
{
    const QDate date = DaySerial::toDate(static_cast<long long>(cutOffDate));
    // The date is already stored: the pickers' change handlers (which mark
    // the file modified) must not run for it.
    for (const char *name : {"DTP_PD_CutOffDate", "DTP_SCO_CutOffDate"})
        if (auto *picker = findChild<QDateEdit *>(QString::fromLatin1(name))) {
            const QSignalBlocker quiet(picker);
            picker->setDate(date);
        }
}

// ---------------------------------------------------------------- a save's wait

namespace {
int saveWaitBoxDelay = 250;
}

void TUF_Main::setSaveWaitBoxDelayForTests(int milliseconds) { saveWaitBoxDelay = milliseconds < 0 ? 250 : milliseconds; }

bool TUF_Main::watchSaveWait(const SaveWaitState &state)
{
    // A save made inside the wait's own events (none of the window's
    // commands: they wait behind the box) waits without a box of its own.
    if (m_inSaveWaitEvents)
        return true;
    if (state.ended) {
        if (m_saveWaitBox)
            m_saveWaitBox->hide();
        m_saveWaitBox.reset();
        m_saveWaitBusy.reset();
        return true;
    }
    // A short wait shows nothing: the window only goes on repainting.
    if (!m_saveWaitBox && state.waitedMilliseconds >= saveWaitBoxDelay) {
        m_saveWaitBusy = std::make_unique<BusyBracket>(*this);
        m_saveWaitBox = std::make_unique<SaveWaitBox>(isVisible() ? this : nullptr);
        m_saveWaitBox->showState(state);
        m_saveWaitBox->show();
        m_saveWaitBox->raise();
        m_saveWaitBox->activateWindow();
    }
    if (m_saveWaitBox)
        m_saveWaitBox->showState(state);
    m_inSaveWaitEvents = true;
    // Until the box shows, what the user does waits for the save: only
    // paints, timers and the program's own messages are taken.
    QCoreApplication::processEvents(m_saveWaitBox ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 20);
    m_inSaveWaitEvents = false;
    return !m_saveWaitBox || !m_saveWaitBox->cancelled();
}

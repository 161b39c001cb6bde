/*
 * Presents a run's results on four tabbed grids and opens the data source and the output workbook
 * from its buttons. SetFonts lays the grids out from the report headings and fields, recording the
 * heading rows, the laid-out row counts and the columns of long texts that SetControlSizes and
 * releaseRunRows use later. A run then writes through setters that take a page number and pass the
 * call to that page's grid. The base list window does the fitting, for which this class supplies
 * the wanted size of the page on show.
 */
#include "dialogs/TUF_Summary.h"

#include "base/Clock.h"
#include "base/TextFormat.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/GuardedHandler.h"
#include "dialogs/TvoStatusPanels.h"
#include "excel/TvoOCP.h"
#include "report_layout/TvoRFs.h"
#include "report_layout/TvoRHs.h"

#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <utility>

// Set by the first window constructed and cleared when that window is destroyed.
TUF_Summary *UF_Summary = nullptr;

namespace {

constexpr int SplashText = 36;
// The four tabs take consecutive texts, 494 to 497, so the text after them belongs to the next
// control.
constexpr int FirstTabText = 494;
constexpr int AutoSizeText = 498;
constexpr int CopyText = 499;
constexpr int OpenDSFText = 500;
constexpr int OpenOFText = 501;
constexpr int CloseText = 502;
constexpr int AutoSizeHintText = 2277;
// Two texts for each page, in page order: 2278 and 2279 for the first, up to 2284 and 2285 for the
// fourth.
constexpr int FirstCopyHintText = 2278;
constexpr int OpenDSFHintText = 2286;
constexpr int OpenOFHintText = 2288;
constexpr int CloseHintText = 2290;
constexpr int DataSourceFileLabelText = 1606;
constexpr int OutputFileLabelText = 1619;
// The tab images are consecutive as well: 57 to 60.
constexpr int FirstTabImage = 57;
constexpr int CloseGlyph = 12;

// The heading of each sheet whose row carries the column headings: its
// captions are written as they are (they may take two lines), unframed.
constexpr int SummaryHeadingRowItem = 59; // "Progress To Date" of the Project, Baseline and Target Summaries
constexpr int TaskHeadingRowItem = 22;    // "Row No." of the Task Summary

// The object names and the starting size of one page. layoutGrid enlarges a grid whose layout
// needs more columns or rows, but does not make one smaller.
struct PageDesign {
    const char *sheet;
    const char *grid;
    int cols;
    int rows;
    int defaultColWidth;
};
// In ProcessSummaryForm::Grid order.
constexpr PageDesign kPages[] = {
    {"TS_ProjectSummary", "SG_ProjectSummary", 7, 47, 110},
    {"TS_TaskSummary", "SG_TaskSummary", 17, 14, 45},
    {"TS_BaselineSummary", "SG_BaselineSummary", 7, 41, 110},
    {"TS_TargetSummary", "SG_TargetSummary", 7, 41, 110},
};

QString twoLines(int first, int second)
{
    return uiText(first) + QLatin1Char('\n') + uiText(second);
}

// The layout a heading and a field share: the merged block, the ellipsis
// flags, bold, the four grid lines and the alignment.
void layoutCell(TvoGrid &grid, const TvoReportCell &cell)
{
    // MergeCol and MergeRow are the far corner of the block, not a number of cells: Col 2 with
    // MergeCol 4 covers columns 2 to 4.
    if (cell.Merged)
        grid.MergeCells(cell.Col, cell.Row, cell.MergeCol, cell.MergeRow);
    grid.setCellEllipsifyPath(cell.Col, cell.Row, cell.EllipsifyPath);
    grid.setCellEllipsifyText(cell.Col, cell.Row, cell.EllipsifyText);
    grid.setCellFontBold(cell.Col, cell.Row, cell.FontBold);
    grid.setCellGridLineTopColor(cell.Col, cell.Row, cell.GridLineTopColor);
    grid.setCellGridLineLeftColor(cell.Col, cell.Row, cell.GridLineLeftColor);
    grid.setCellGridLineBottomColor(cell.Col, cell.Row, cell.GridLineBottomColor);
    grid.setCellGridLineRightColor(cell.Col, cell.Row, cell.GridLineRightColor);
    grid.setCellHorAlign(cell.Col, cell.Row, cell.HorAlign);
}

// Rows and columns enough for every cell of the layouts.
QSize layoutExtent(const TvoRHs &headings, const TvoRFs &fields)
{
    // Starts as Qt's invalid size of -1 by -1, so empty layouts ask for no columns or rows and
    // layoutGrid leaves the grid's size alone.
    QSize extent;
    auto widen = [&extent](const TvoReportCell &cell) {
        // The larger of the cell's own position and its block's far corner counts: Col 2 with
        // MergeCol 4 asks for 4 columns, and a MergeCol below Col changes nothing.
        extent = extent.expandedTo(QSize(std::max(cell.Col, cell.MergeCol), std::max(cell.Row, cell.MergeRow)));
    };
    // The report lists count from 1, so the loop includes Count().
    for (int n = 1; n <= headings.Count(); ++n)
        widen(*headings.getItems(n));
    for (int n = 1; n <= fields.Count(); ++n)
        widen(*fields.getItems(n));
    return extent;
}

// The Task Summary's columns of long texts, the task row's left-aligned
// texts (a task's ID and name, its lists of invalid fields and warnings): a
// name of 32,767 characters fitted whole took the status columns off the
// screen.  They are fitted no wider than longTextColumnWidth, their task
// cells' texts end with an ellipsis where they do not fit, whole in the
// cell's tip.
std::vector<int> longTextColumns(const TvoRFs &fields, int taskRow)
{
    // Keeps the order of the fields in the layout, because a column's place in this list decides
    // its greatest width in longTextColumnWidth.
    std::vector<int> columns;
    for (int n = 1; n <= fields.Count(); ++n) {
        const TvoRF &field = *fields.getItems(n);
        if (field.Row == taskRow && field.ValueType == TvoRF::TypeText && field.HorAlign == haLeft)
            columns.push_back(field.Col);
    }
    return columns;
}

// The widest a column of long texts is fitted, at the design's average
// character width, by its place among them (the layout's order: ID, name,
// the two lists): an ID some 25 characters (as the output workbook's
// column), a name some 55, a list some 70.  An ID of seventy characters as
// wide as a list took, with the name, the whole width of a window at scale 2.
int longTextColumnWidth(std::size_t place)
{
    // Widths before scaling: place 0 gives 150, place 1 gives 320, and later places give 400.
    static constexpr int widths[] = {150, 320};
    return place < std::size(widths) ? widths[place] : 400;
}

} // namespace

namespace {

ListWindowSpec summarySpec()
{
    ListWindowSpec spec;
    spec.splashTextId = SplashText;
    spec.objectName = QStringLiteral("UF_Summary");
    // The same result as the Close button sets, so the caller need not tell the two apart.
    spec.cancelResult = ModalResult::Close;
    spec.placementIndex = 9;
    spec.defaultSize = QSize(800, 600);
    spec.interimMinimum = QSize(634, 177);
    spec.autoSize = TVO_LIST_PREFERENCE(AutoSizeSummary);
    spec.maximisable = true;
    spec.statusPanelCount = 0;
    return spec;
}

} // namespace

// createListWindow is called here and not left to the base constructor, because during that
// constructor virtual calls would not yet reach this class's overrides. Those overrides
// dereference the grids and buttons, so createControls has to come before it.
TUF_Summary::TUF_Summary(QWidget *parent)
    : TvoListWindow(summarySpec(), parent)
{
    createControls();
    createListWindow();
    if (!UF_Summary)
        UF_Summary = this;
}

TUF_Summary::~TUF_Summary()
{
    // Another window may hold the global pointer; it is cleared by its holder alone.
    if (UF_Summary == this)
        UF_Summary = nullptr;
}

void TUF_Summary::createControls()
{
    m_content = new QWidget(this);
    Bvl_Summary_T = new QFrame(m_content);
    Bvl_Summary_T->setObjectName(QStringLiteral("Bvl_Summary_T"));
    Bvl_Summary_T->setFrameShape(QFrame::HLine);
    Bvl_Summary_T->setFrameShadow(QFrame::Sunken);
    PC_Summary = new QTabWidget(m_content);
    PC_Summary->setObjectName(QStringLiteral("PC_Summary"));
    PC_Summary->setDocumentMode(true);
    keepTabBarArrowsOutOfTabOrder(*PC_Summary->tabBar());
    changeTabsFromAnywhereInWindow(*PC_Summary);
    // Addresses of the named members in page order. This order, kPages, the tab positions and the
    // numbers in grid() must agree, because a page number is used as an index into each of them.
    TvoGrid **grids[] = {&SG_ProjectSummary, &SG_TaskSummary, &SG_BaselineSummary, &SG_TargetSummary};
    for (int page = 0; page < 4; ++page) {
        const PageDesign &design = kPages[page];
        auto *grid = new TvoGrid(PC_Summary);
        grid->setObjectName(QLatin1String(design.grid));
        grid->setProperty("tabSheet", QLatin1String(design.sheet));
        grid->SetGridReadOnly(true);
        grid->SetGutterKind(gkNone);
        grid->SetGutterWidth(0);
        grid->SetShowHeader(false);
        grid->SetHeaderHeight(0);
        grid->SetShowSelection(false);
        grid->SetUnUsedColor(clBtnFace);
        grid->SetShowPopUp(false);
        grid->SetDefaultColWidth(design.defaultColWidth);
        grid->SetColCount(design.cols);
        grid->SetRowCount(design.rows);
        *grids[page] = grid;
        // The tab has no text yet; SetCaptions writes it.
        PC_Summary->addTab(grid, IL_Main_16().image(FirstTabImage + page), QString());
    }
    // Connected after the pages are added: adding the first tab changes the current index and
    // would call PC_SummaryChange while the Copy and Auto Size buttons do not exist yet.
    connect(PC_Summary, &QTabWidget::currentChanged, this, [this] { PC_SummaryChange(); });

    setContent(m_content);
    // The window has no status bar.
    statusPanels()->hide();
    Pnl_Summary_BBtn = buttonPanel();
    SBtn_AutoSize = autoSizeButton();
    auto makeButton = [this](const char *name) {
        auto *button = new QPushButton(Pnl_Summary_BBtn);
        button->setObjectName(QLatin1String(name));
        // Without this, Enter in the dialog could press one of these buttons, as QDialog treats
        // push buttons as auto-default.
        button->setAutoDefault(false);
        return button;
    };
    BBtn_Copy = makeButton("BBtn_Copy");
    BBtn_OpenDSF = makeButton("BBtn_OpenDSF");
    BBtn_OpenOF = makeButton("BBtn_OpenOF");
    BBtn_Close = makeButton("BBtn_Close");
    BBtn_Close->setIcon(IL_Main_16().image(CloseGlyph));
    connect(BBtn_Copy, &QPushButton::clicked, this, [this] { BBtn_CopyClick(); });
    connect(BBtn_OpenDSF, &QPushButton::clicked, this, [this] { BBtn_OpenDSFClick(); });
    connect(BBtn_OpenOF, &QPushButton::clicked, this, [this] { BBtn_OpenOFClick(); });
    connect(BBtn_Close, &QPushButton::clicked, this, [this] { setModalResult(ModalResult::Close); });
    for (QPushButton *button : {BBtn_Copy, BBtn_OpenDSF, BBtn_OpenOF})
        addLeftButton(button);
    addRightButton(BBtn_Close);
}


// Answers null for a number that is no page, including the -1 a tab widget gives when it has no
// current page. The setters below rely on this; the loops over pages 0 to 3 do not need to test.
TvoGrid *TUF_Summary::grid(int page) const
{
    switch (page) {
    case ProjectSummary: return SG_ProjectSummary;
    case TaskSummary: return SG_TaskSummary;
    case BaselineSummary: return SG_BaselineSummary;
    case TargetSummary: return SG_TargetSummary;
    default: return nullptr;
    }
}

void TUF_Summary::SetCaptions()
{
    for (int page = 0; page < 4; ++page)
        PC_Summary->setTabText(page, caption(FirstTabText + page));
    SBtn_AutoSize->setText(caption(AutoSizeText));
    BBtn_Copy->setText(caption(CopyText));
    BBtn_OpenDSF->setText(caption(OpenDSFText));
    BBtn_OpenOF->setText(caption(OpenOFText));
    BBtn_Close->setText(caption(CloseText));
}

void TUF_Summary::SetHints()
{
    SBtn_AutoSize->setToolTip(uiText(AutoSizeHintText));
    BBtn_OpenDSF->setToolTip(twoLines(OpenDSFHintText, OpenDSFHintText + 1));
    BBtn_OpenOF->setToolTip(twoLines(OpenOFHintText, OpenOFHintText + 1));
    BBtn_Close->setToolTip(twoLines(CloseHintText, CloseHintText + 1));
    BBtn_Copy->setToolTip(twoLines(FirstCopyHintText, FirstCopyHintText + 1));
}

void TUF_Summary::SetFonts()
{
    TvoListWindow::SetFonts();
    LayoutSummaryGrids();
}

// For each page, finds the row of the column headings, lays the grid out and notes its row count.
// It must run before SetControlSizes, which reads the heading rows and the columns of long texts
// recorded here.
void TUF_Summary::LayoutSummaryGrids()
{
    struct Lists {
        TvoRHs *headings;
        TvoRFs *fields;
        int headingRowItem;
    };
    const Lists lists[] = {
        {RHs_PS.get(), RFs_PS.get(), SummaryHeadingRowItem},
        {RHs_TS.get(), RFs_TS.get(), TaskHeadingRowItem},
        {RHs_BLS.get(), RFs_BLS.get(), SummaryHeadingRowItem},
        {RHs_TGTS.get(), RFs_TGTS.get(), SummaryHeadingRowItem},
    };
    for (int page = 0; page < 4; ++page) {
        const Lists &list = lists[page];
        if (!list.headings || !list.fields)
            continue; // no report layouts (a window made outside start-up)
        // The item number counts from 1. A list too short to hold it gives row 0, which no cell
        // uses: the captions are then framed throughout and SetControlSizes wraps no heading row.
        const int headingRow = list.headings->Count() >= list.headingRowItem ? list.headings->getItems(list.headingRowItem)->Row : 0;
        m_headingRows[static_cast<size_t>(page)] = headingRow;
        TvoGrid &g = *grid(page);
        if (page == TaskSummary) {
            // The task row lies directly below the headings: with headings in row 10, the fields
            // of row 11 decide which columns hold long texts.
            m_longTextColumns = longTextColumns(*list.fields, headingRow + 1);
            // The rows to come (a run's tasks) take the column's ellipsis, the
            // cells laid out their own, the layout's task rows the column's.
            for (int col : m_longTextColumns)
                g.setColEllipsifyText(col, true);
        }
        layoutGrid(g, *list.headings, *list.fields, headingRow);
        if (page == TaskSummary) {
            // A second pass, because layoutCell has just written each laid-out cell's own ellipsis
            // flag over the column's setting.
            for (int col : m_longTextColumns) {
                for (int row = headingRow + 1; row <= g.RowCount(); ++row)
                    g.setCellEllipsifyText(col, row, true);
            }
        }
        // Taken after layoutGrid, which may have added rows, so that releaseRunRows cuts back to
        // the full layout.
        m_layoutRows[static_cast<size_t>(page)] = g.RowCount();
    }
}

// Drops the rows a run added below the layout: a grid laid out with 14 rows and grown to 5,000
// goes back to 14. The layout's own rows stay, together with what is written in them.
void TUF_Summary::releaseRunRows()
{
    for (int page = 0; page < 4; ++page) {
        TvoGrid &g = *grid(page);
        const int laidOut = m_layoutRows[static_cast<size_t>(page)];
        // A count of 0 means the page has not been laid out, and its rows are left as they are.
        if (laidOut > 0 && g.RowCount() > laidOut)
            g.SetRowCount(laidOut);
        g.ReleaseSpareRows();
    }
}

// Grows the grid to hold the layout, then writes the cells. A layout 20 columns wide and 12 rows
// high turns a grid of 17 by 14 into one of 20 by 14.
void TUF_Summary::layoutGrid(TvoGrid &grid, const TvoRHs &headings, const TvoRFs &fields, int headingRow)
{
    const QSize extent = layoutExtent(headings, fields);
    if (extent.width() > grid.ColCount())
        grid.SetColCount(extent.width());
    if (extent.height() > grid.RowCount())
        grid.SetRowCount(extent.height());
    for (int n = 1; n <= headings.Count(); ++n) {
        const TvoRH &heading = *headings.getItems(n);
        layoutCell(grid, heading);
        grid.setCellColor(heading.Col, heading.Row, heading.Color);
        grid.setCellFontColor(heading.Col, heading.Row, heading.FontColor);
        grid.setCells(heading.Col, heading.Row, heading.Row == headingRow ? heading.Caption : framed(heading.Caption));
    }
    // Fields get their layout but no text or colour here; the run writes those through the
    // setters. Coming second, a field's layout prevails where a heading has the same cell.
    for (int n = 1; n <= fields.Count(); ++n)
        layoutCell(grid, *fields.getItems(n));
}

void TUF_Summary::SetControlSizes()
{
    for (int page = 0; page < 4; ++page) {
        TvoGrid &g = *grid(page);
        // The general height comes first, so the heading row's own height, worked out below, is
        // the one that remains.
        g.SetDefaultRowHeight(UITextHeight + 4);
        const int headingRow = m_headingRows[static_cast<size_t>(page)];
        if (headingRow >= 1 && headingRow <= g.RowCount()) {
            // Wrapping has to be on before the height is adjusted, or captions of two lines would
            // be measured as one.
            g.setRowWordWrap(headingRow, true);
            g.AdjustRowHeight(headingRow, false);
        }
    }
    // The limit goes by the column's place in the list, not by its column number: the first listed
    // column gets 150 scaled, wherever it stands in the grid.
    for (std::size_t place = 0; place < m_longTextColumns.size(); ++place)
        SG_TaskSummary->setColMaxWidths(m_longTextColumns[place], scaledWidth(longTextColumnWidth(place)));
    TvoListWindow::SetControlSizes();
    // Set after the base class has done its sizing, so that the hidden status strip takes no room.
    statusPanels()->setFixedHeight(0);
    BBtn_Copy->setFixedSize(scaledWidth(130), buttonHeight());
    BBtn_OpenDSF->setFixedSize(scaledWidth(150), buttonHeight());
    BBtn_OpenOF->setFixedSize(scaledWidth(130), buttonHeight());
}

void TUF_Summary::ArrangeControls()
{
    TvoListWindow::ArrangeControls();
    layoutContent();
}

void TUF_Summary::layoutContent()
{
    const int width = m_content->width();
    Bvl_Summary_T->setGeometry(0, 0, width, 2);
    // The pages start below the 2-pixel line. A content area lower than that gives them height 0
    // instead of a negative one.
    PC_Summary->setGeometry(0, 2, width, std::max(m_content->height() - 2, 0));
}

int TUF_Summary::tabHeight() const
{
    // Worked out from the font and not from the tab bar's present height, so it can be used before
    // the tabs have been laid out.
    return QFontMetrics(PC_Summary->tabBar()->font()).height() + 8;
}

QSize TUF_Summary::computeMinimumSize() const
{
    const WindowMetrics metrics = windowMetrics();
    const int panels = Bvl_Summary_T->height() + tabHeight() + Pnl_Summary_BBtn->height();
    // Leaves room for three lines of text and 22 pixels beside the fixed parts: with a text height
    // of 16 that is 3 * 16 + 22 = 70.
    return {ListSizeRules::fittedWidth(metrics, {buttonRowWidth()}),
            ListSizeRules::fittedHeight(metrics, panels + 3 * UITextHeight + 22)};
}

QSize TUF_Summary::wantedSize() const
{
    const WindowMetrics metrics = windowMetrics();
    // The page on show alone decides the size, which is why PC_SummaryChange fits the window
    // again. A page of 900 by 500 asks for a width of 908, and for 510 on top of the fixed parts.
    const QSize page = pageContentSize();
    const int panels = Bvl_Summary_T->height() + tabHeight() + Pnl_Summary_BBtn->height();
    // The Open Output File button counts even while hidden: the button row
    // keeps its room whichever run filled the window.
    return {ListSizeRules::fittedWidth(metrics, {captionWidth(), page.width() + 8, buttonRowWidth()}),
            ListSizeRules::fittedHeight(metrics, panels + page.height() + 10)};
}

// Takes the scroll bars off the four grids while sizes are measured; endMeasure has to follow, or
// the grids would be left unable to scroll.
void TUF_Summary::beginMeasure()
{
    for (int page = 0; page < 4; ++page)
        grid(page)->SetScrollBarKind(ssNone);
}

void TUF_Summary::endMeasure()
{
    for (int page = 0; page < 4; ++page)
        grid(page)->SetScrollBarKind(ssBoth);
}

QSize TUF_Summary::pageContentSize() const
{
    const TvoGrid *shown = grid(PC_Summary->currentIndex());
    return shown ? QSize(shown->CalcTotalWidth(), shown->CalcTotalHeight()) : QSize();
}

void TUF_Summary::resizeEvent(QResizeEvent *event)
{
    TvoListWindow::resizeEvent(event);
    layoutContent();
}

// Called first by the button handlers, so the keyboard focus goes back to the pages and does not
// stay on the button.
void TUF_Summary::focusPages()
{
    if (PC_Summary->isEnabled())
        PC_Summary->setFocus();
}

QWidget *TUF_Summary::focusTarget() const
{
    return PC_Summary;
}

bool TUF_Summary::prepareContent()
{
    setWindowTitle(productName());
    // Every showing starts on the Project Summary, without the page change's fit.
    {
        const QSignalBlocker blocker(PC_Summary);
        PC_Summary->setCurrentIndex(0);
    }
    // The blocked signal means PC_SummaryChange did not run, so the first page's Copy hint is set
    // here.
    BBtn_Copy->setToolTip(twoLines(FirstCopyHintText, FirstCopyHintText + 1));
    return true;
}

void TUF_Summary::PC_SummaryChange()
{
    // Without a current page the index is -1, which counts as page 0 here. For page 2 the hint is
    // texts 2282 and 2283.
    const int page = std::max(PC_Summary->currentIndex(), 0);
    BBtn_Copy->setToolTip(twoLines(FirstCopyHintText + 2 * page, FirstCopyHintText + 2 * page + 1));
    // No fit while updates are in progress, nor when Auto Size is disabled or up: the user's own
    // size then stays.
    if (!isUpdating() && SBtn_AutoSize->isEnabled() && SBtn_AutoSize->isChecked())
        FitSummaryToPage();
}

void TUF_Summary::BBtn_CopyClick()
{
    focusPages();
    if (TvoGrid *shown = grid(PC_Summary->currentIndex()))
        shown->CopyAllToClipboard();
}

// Runs the checks from general to specific: the path, the kind of file, its existence, and for a
// workbook the confirmation. A check that answers true stops the opening, and nothing has been
// reset by then.
void TUF_Summary::openFile(int labelText, const QString &path, bool isWorkbook, bool resetCaches)
{
    runGuardedHandler([&] {
        const QString label = uiText(labelText);
        // Only an existing file of the field's kind goes to the desktop's opener.
        if (!DV || DV->CheckDPFEDlg(label, path))
            return;
        if (isWorkbook ? DV->CheckXLFileDlg(label, path) : DV->CheckMPFileDlg(label, path))
            return;
        if (DV->CheckFileFoundDlg(label, path))
            return;
        if (isWorkbook && OCP && OCP->ConfirmOpen(label, path))
            return;
        if (resetCaches && SDs && SDs->activeItem()) {
            // The user may change the data source in its program: what was read from it is stale.
            TvoSD &definition = *SDs->activeItem();
            // Done for a workbook source only; the resets below apply to both kinds of source.
            // They come before the file is opened, because the user can start changing it from
            // then on.
            if (isWorkbook)
                definition.ResetWSL(1);
            definition.ResetFL();
            definition.ResetVL();
            SDs->ResetPreviewDate();
            SDs->ResetPreviewDSF();
        }
        ShellOpenDocumentOrWarn(path, label);
    });
}

void TUF_Summary::BBtn_OpenDSFClick()
{
    focusPages();
    TvoSD *definition = SDs ? SDs->activeItem() : nullptr;
    if (!definition)
        return;
    // The type of the source decides both which path is taken and, through the same flag, which
    // file check openFile makes.
    const bool isExcel = definition->SCF->DataSourceType == TvoSCF::DataSourceXL;
    openFile(DataSourceFileLabelText,
             isExcel ? definition->SCF->getDSF_DrivePathFilenameExtnXL() : definition->SCF->getDSF_DrivePathFilenameExtnMP(),
             isExcel, true);
}

void TUF_Summary::BBtn_OpenOFClick()
{
    focusPages();
    TvoSD *definition = SDs ? SDs->activeItem() : nullptr;
    if (!definition)
        return;
    // The output file is checked as a workbook whatever the source is. It is not what the
    // definition reads from, so the caches stay.
    openFile(OutputFileLabelText, definition->SCF->getOF_DrivePathFilenameExtnXL(), true, false);
}

// ---- What a run writes ----------------------------------------------------------------

void TUF_Summary::setCells(int page, int col, int row, QString text)
{
    // As in the other setters here, a page number without a grid is ignored.
    if (TvoGrid *g = grid(page))
        g->setCells(col, row, std::move(text));
}

void TUF_Summary::setCellFontColor(int page, int col, int row, TColor color)
{
    if (TvoGrid *g = grid(page))
        g->setCellFontColor(col, row, color);
}

void TUF_Summary::setCellColor(int page, int col, int row, TColor color)
{
    if (TvoGrid *g = grid(page))
        g->setCellColor(col, row, color);
}

void TUF_Summary::setCellHorAlign(int page, int col, int row, THorAlign align)
{
    if (TvoGrid *g = grid(page))
        g->setCellHorAlign(col, row, align);
}

void TUF_Summary::setCellGridLineLeftColor(int page, int col, int row, TColor color)
{
    if (TvoGrid *g = grid(page))
        g->setCellGridLineLeftColor(col, row, color);
}

void TUF_Summary::setCellGridLineRightColor(int page, int col, int row, TColor color)
{
    if (TvoGrid *g = grid(page))
        g->setCellGridLineRightColor(col, row, color);
}

void TUF_Summary::setCellLook(int page, int col, int row, const TCellLook &look)
{
    if (TvoGrid *g = grid(page))
        g->setCellLook(col, row, look);
}

// The texts are not const, unlike the looks in setRowLooks, so a caller should not count on
// finding its strings unchanged afterwards.
void TUF_Summary::setRowCells(int page, int row, int firstCol, std::span<QString> texts)
{
    if (TvoGrid *g = grid(page))
        g->setRowCells(row, firstCol, texts);
}

void TUF_Summary::setRowLooks(int page, int row, int firstCol, std::span<const TCellLook> looks)
{
    if (TvoGrid *g = grid(page))
        g->setRowLooks(row, firstCol, looks);
}

void TUF_Summary::setRowCount(int page, int rowCount)
{
    // Rows set beyond the laid-out count last until releaseRunRows cuts them off again.
    if (TvoGrid *g = grid(page))
        g->SetRowCount(rowCount);
}

void TUF_Summary::reserveRows(int page, int rowCount)
{
    if (TvoGrid *g = grid(page))
        g->ReserveRows(rowCount);
}

// A run's fit of a large grid lets the message loop run and answers Cancel
// as the run's own loops do (at most every 50 ms); a Cancel stops the fit
// before it changes a width.
void TUF_Summary::autoSizeColsMerged(int page)
{
    TvoGrid *g = grid(page);
    if (!g)
        return;
    // Starting from the present time means a fit shorter than 50 ms does not poll at all.
    qint64 polledAtMs = Clock::monotonicMs();
    g->OnFitStep = [&polledAtMs] {
        const qint64 now = Clock::monotonicMs();
        // After a poll at 1000 ms, a step at 1030 returns at once; one at 1055 polls, and the next
        // poll is then due from 1105.
        if (now - polledAtMs < 50)
            return;
        polledAtMs = now;
        pollProgress();
    };
    // The callback holds a reference to the local polledAtMs, so it must be gone from the grid
    // before this method ends. The destructor sees to that on every way out, including an
    // exception thrown out of the fit.
    struct Unhook {
        TvoGrid &grid;
        ~Unhook() { grid.OnFitStep = nullptr; }
    } unhook{*g};
    g->AutoSizeColsMerged(false);
}

int TUF_Summary::getColWidths(int page, int col) const
{
    TvoGrid *g = grid(page);
    // A page without a grid answers width 0.
    return g ? g->getColWidths(col) : 0;
}

void TUF_Summary::setColWidths(int page, int col, int width)
{
    if (TvoGrid *g = grid(page))
        g->setColWidths(col, width);
}

void TUF_Summary::setColHide(int page, int col, bool hidden)
{
    if (TvoGrid *g = grid(page))
        g->setColHide(col, hidden);
}

// To be paired with endUpdate for the same page, since each page's grid is updated on its own.
void TUF_Summary::beginUpdate(int page)
{
    if (TvoGrid *g = grid(page))
        g->BeginUpdate();
}

void TUF_Summary::endUpdate(int page)
{
    if (TvoGrid *g = grid(page))
        g->EndUpdate();
}

void TUF_Summary::setOpenOutputFileVisible(bool visible)
{
    BBtn_OpenOF->setVisible(visible);
}

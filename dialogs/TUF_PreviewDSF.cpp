/*
 * Shows a preview of a filtered data source in a window: read-only boxes with the source path,
 * options and task counts above a grid whose rows are coloured by whether they pass. setContent
 * takes in a whole preview, keeps the full descriptive texts in members and fills the grid.
 * AlignControls then places the right-hand block against the panel's edge and writes shortened
 * copies of those texts into the left boxes. Every resize repeats that last step from the kept
 * texts, so nothing is lost when the window narrows and widens again. Refresh reloads nothing here
 * but ends the window with a Retry result.
 */
#include "dialogs/TUF_PreviewDSF.h"

#include "base/TextFormat.h"
#include "config/TvoSDs.h"
#include "controls/GridPalette.h"
#include "controls/TvoGrid.h"
#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/TvoStatusPanels.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

// Points to the first window constructed while it was null. A further window leaves it alone, and
// the destructor clears it only when it points to the window being destroyed.
TUF_PreviewDSF *UF_PreviewDSF = nullptr;

namespace {

constexpr int SplashText = 32;
constexpr int FormCaptionText = 435;
constexpr int DataSourceFileText = 436;
constexpr int DataOptionsText = 437;
constexpr int QuantityOptionsText = 438;
constexpr int FilterDetailsText = 439;
constexpr int TotalTasksText = 440;
constexpr int TasksNEFilterText = 442;
constexpr int TasksEQFilterText = 443;
constexpr int HomeText = 444;
constexpr int RowText = 445;
constexpr int NoText = 446;
constexpr int StatusText = 447;
constexpr int AutoSizeText = 450;
constexpr int RefreshText = 451;
constexpr int CloseText = 452;
constexpr int DataOptionsHintText = 2126;
constexpr int QuantityOptionsHintText = 2127;
constexpr int TotalTasksHintText = 2128;
constexpr int TasksNEFilterHintText = 2130;
constexpr int TasksEQFilterHintText = 2131;
constexpr int AutoSizeHintText = 2132;
constexpr int RefreshHintText = 2133;
constexpr int CloseHintText = 2135;

// Grid columns count from 1, while the vectors in Content count from 0, hence the c - 1 and r - 1
// in setContent. These two columns are fixed; the data columns start at 3.
constexpr int RowNoCol = 1;
constexpr int StatusCol = 2;

constexpr int CloseGlyph = 12;
constexpr int RetryGlyph = 44;

// The callers pass neighbouring ids: the Refresh hint joins texts 2133 and 2134, the Close hint
// 2135 and 2136.
QString twoLines(int first, int second)
{
    return uiText(first) + QLatin1Char('\n') + uiText(second);
}

// Changes one role in a copy of the widget's own palette, so colours set earlier for other roles
// stay.
void setColour(QWidget *widget, QPalette::ColorRole role, TColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, ResolveColor(colour, QApplication::palette(widget)));
    widget->setPalette(palette);
}

// Reads the widths the labels have now, so adjustSize must have run on them since their text last
// changed. An empty list gives 0.
int widestOf(std::initializer_list<const QLabel *> labels)
{
    int widest = 0;
    for (const QLabel *label : labels)
        widest = std::max(widest, label->width());
    return widest;
}

} // namespace

namespace {

ListWindowSpec filterPreviewSpec()
{
    ListWindowSpec spec;
    spec.splashTextId = SplashText;
    spec.objectName = QStringLiteral("UF_PreviewDSF");
    spec.cancelResult = ModalResult::Close;
    spec.placementIndex = 8;
    spec.defaultSize = QSize(800, 600);
    spec.interimMinimum = QSize(288, 276);
    spec.autoSize = TVO_LIST_PREFERENCE(AutoSizePreviewDSF);
    spec.maximisable = true;
    spec.statusPanelCount = 0;
    return spec;
}

} // namespace

// createControls comes first because the overrides for captions, hints, fonts and sizes use the
// control pointers without testing them.
TUF_PreviewDSF::TUF_PreviewDSF(QWidget *parent)
    : TvoListWindow(filterPreviewSpec(), parent)
{
    createControls();
    createListWindow();
    if (!UF_PreviewDSF)
        UF_PreviewDSF = this;
}

TUF_PreviewDSF::~TUF_PreviewDSF()
{
    if (UF_PreviewDSF == this)
        UF_PreviewDSF = nullptr;
}

// The details panel becomes the parent, so it must exist before the first call. Plain text keeps
// Qt from reading markup in a caption.
QLabel *TUF_PreviewDSF::makeLabel(const char *name)
{
    auto *label = new QLabel(Pnl_PreviewDSF_Details);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The box only displays: it cannot be edited or take the focus, and its background is the button
// face colour to show that.
QLineEdit *TUF_PreviewDSF::makeBox(const char *name, bool rightJustified)
{
    auto *box = new QLineEdit(Pnl_PreviewDSF_Details);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(rightJustified ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    setColour(box, QPalette::Base, clBtnFace);
    return box;
}

void TUF_PreviewDSF::createControls()
{
    m_content = new QWidget(this);
    Pnl_PreviewDSF_Details = new QWidget(m_content);
    Pnl_PreviewDSF_Details->setObjectName(QStringLiteral("Pnl_PreviewDSF_Details"));
    Lbl_DSF = makeLabel("Lbl_DSF");
    TB_DSF = makeBox("TB_DSF", false);
    Lbl_DataOptions = makeLabel("Lbl_DataOptions");
    TB_DataOptions = makeBox("TB_DataOptions", false);
    Lbl_QtyOptions = makeLabel("Lbl_QtyOptions");
    TB_QtyOptions = makeBox("TB_QtyOptions", false);
    Lbl_FilterDetails = makeLabel("Lbl_FilterDetails");
    TB_FilterDetails = makeBox("TB_FilterDetails", false);
    Bvl_PreviewDSF_Details = new QFrame(Pnl_PreviewDSF_Details);
    Bvl_PreviewDSF_Details->setObjectName(QStringLiteral("Bvl_PreviewDSF_Details"));
    Bvl_PreviewDSF_Details->setFrameShape(QFrame::VLine);
    Bvl_PreviewDSF_Details->setFrameShadow(QFrame::Sunken);
    Lbl_TotalTasks = makeLabel("Lbl_TotalTasks");
    TB_TotalTasks = makeBox("TB_TotalTasks", true);
    Lbl_TasksNEFilter = makeLabel("Lbl_TasksNEFilter");
    TB_TasksNEFilter = makeBox("TB_TasksNEFilter", true);
    Lbl_TasksEQFilter = makeLabel("Lbl_TasksEQFilter");
    TB_TasksEQFilter = makeBox("TB_TasksEQFilter", true);

    SG_PreviewDSF = new TvoGrid(m_content);
    SG_PreviewDSF->setObjectName(QStringLiteral("SG_PreviewDSF"));
    SG_PreviewDSF->SetGridReadOnly(true);
    SG_PreviewDSF->SetShowSelection(false);
    SG_PreviewDSF->SetUnUsedColor(clBtnFace);
    SG_PreviewDSF->SetGutterKind(gkString);
    SG_PreviewDSF->SetGutterHorAlign(haRight);
    SG_PreviewDSF->SetGutterWidth(30);
    SG_PreviewDSF->SetMoveOnReturn(false);
    // Makes the row number and status columns exist before SetCaptions writes their headers;
    // setContent sets the real counts.
    SG_PreviewDSF->SetColCount(2);
    SG_PreviewDSF->SetRowCount(1);

    // Qualified because this class has its own setContent, which hides the base class's function
    // of the same name.
    TvoListWindow::setContent(m_content);
    // The window has no status bar.
    statusPanels()->hide();
    // The panel comes from the base class and is the parent of both buttons below, so it has to be
    // fetched before they are made.
    Pnl_PreviewDSF_BBtn = buttonPanel();
    SBtn_AutoSize = autoSizeButton();
    BBtn_Refresh = new QPushButton(Pnl_PreviewDSF_BBtn);
    BBtn_Refresh->setObjectName(QStringLiteral("BBtn_Refresh"));
    BBtn_Refresh->setIcon(IL_Main_16().image(RetryGlyph));
    // Qt turns autoDefault on for push buttons inside a dialog, which would let Enter press one of
    // them.
    BBtn_Refresh->setAutoDefault(false);
    BBtn_Close = new QPushButton(Pnl_PreviewDSF_BBtn);
    BBtn_Close->setObjectName(QStringLiteral("BBtn_Close"));
    BBtn_Close->setIcon(IL_Main_16().image(CloseGlyph));
    BBtn_Close->setAutoDefault(false);
    connect(BBtn_Refresh, &QPushButton::clicked, this, [this] { BBtn_RefreshClick(); });
    connect(BBtn_Close, &QPushButton::clicked, this, [this] { setModalResult(ModalResult::Close); });
    addLeftButton(BBtn_Refresh);
    addRightButton(BBtn_Close);
}


void TUF_PreviewDSF::SetCaptions()
{
    setWindowTitle(framed(formatText(uiText(FormCaptionText), productName())));
    Lbl_DSF->setText(caption(DataSourceFileText));
    Lbl_DataOptions->setText(caption(DataOptionsText));
    Lbl_QtyOptions->setText(caption(QuantityOptionsText));
    Lbl_FilterDetails->setText(caption(FilterDetailsText));
    Lbl_TotalTasks->setText(caption(TotalTasksText));
    Lbl_TasksNEFilter->setText(caption(TasksNEFilterText));
    Lbl_TasksEQFilter->setText(caption(TasksEQFilterText));
    SG_PreviewDSF->SetHomeText(caption(HomeText));
    SG_PreviewDSF->setHeaderCellText(RowNoCol, caption(RowText) + QStringLiteral("\r\n") + caption(NoText));
    SG_PreviewDSF->setHeaderCellText(StatusCol, caption(StatusText));
    SBtn_AutoSize->setText(caption(AutoSizeText));
    BBtn_Refresh->setText(caption(RefreshText));
    BBtn_Close->setText(caption(CloseText));
}

// The path and filter detail boxes are left out because setContent gives them their full text as
// hint.
void TUF_PreviewDSF::SetHints()
{
    TB_DataOptions->setToolTip(uiText(DataOptionsHintText));
    TB_QtyOptions->setToolTip(uiText(QuantityOptionsHintText));
    TB_TotalTasks->setToolTip(uiText(TotalTasksHintText));
    TB_TasksNEFilter->setToolTip(uiText(TasksNEFilterHintText));
    TB_TasksEQFilter->setToolTip(uiText(TasksEQFilterHintText));
    SBtn_AutoSize->setToolTip(uiText(AutoSizeHintText));
    BBtn_Refresh->setToolTip(twoLines(RefreshHintText, RefreshHintText + 1));
    BBtn_Close->setToolTip(twoLines(CloseHintText, CloseHintText + 1));
}

void TUF_PreviewDSF::SetFonts()
{
    TvoListWindow::SetFonts();
    SG_PreviewDSF->SetHeaderWordWrap(true);
    SG_PreviewDSF->setColHorAlign(RowNoCol, haRight);
    SG_PreviewDSF->setColHorAlign(StatusCol, haCenter);
}

void TUF_PreviewDSF::SetControlSizes()
{
    TvoListWindow::SetControlSizes();
    // Follows the base class call so that the zero height is the one that stays for the hidden
    // status panels.
    statusPanels()->setFixedHeight(0);
    const int boxHeight = TB_DSF->sizeHint().height();
    for (QLineEdit *box : {TB_DSF, TB_DataOptions, TB_QtyOptions, TB_FilterDetails, TB_TotalTasks, TB_TasksNEFilter,
                           TB_TasksEQFilter})
        box->resize(box->width(), boxHeight);
    for (QLineEdit *box : {TB_TotalTasks, TB_TasksNEFilter, TB_TasksEQFilter})
        box->resize(scaledWidth(60), boxHeight);
    // Four rows of boxes with five gaps of 6: a box height of 22 gives 118, which matches the
    // steps of 6 in ArrangeControls. The divider is 12 shorter, leaving 6 above and below it.
    Pnl_PreviewDSF_Details->resize(Pnl_PreviewDSF_Details->width(), 4 * boxHeight + 30);
    Bvl_PreviewDSF_Details->resize(2, Pnl_PreviewDSF_Details->height() - 12);
    SG_PreviewDSF->SetHeaderHeight(UITextHeight + 8);
    SG_PreviewDSF->SetDefaultRowHeight(UITextHeight + 8);
}

// Sets the vertical positions of both blocks and the left edge of the left boxes; the horizontal
// places on the right are left to AlignControls. The adjustSize calls must come before widestOf,
// which reads the resulting widths.
void TUF_PreviewDSF::ArrangeControls()
{
    const std::pair<QLabel *, QLineEdit *> left[] = {
        {Lbl_DSF, TB_DSF}, {Lbl_DataOptions, TB_DataOptions}, {Lbl_QtyOptions, TB_QtyOptions}, {Lbl_FilterDetails, TB_FilterDetails}};
    const std::pair<QLabel *, QLineEdit *> right[] = {
        {Lbl_TotalTasks, TB_TotalTasks}, {Lbl_TasksNEFilter, TB_TasksNEFilter}, {Lbl_TasksEQFilter, TB_TasksEQFilter}};
    int top = 6;
    for (const auto &[label, box] : left) {
        label->adjustSize();
        box->move(box->x(), top);
        // Centres the label on its box: a label 16 high beside a box 22 high sits 3 lower than the
        // box.
        label->move(8, top + (box->height() - label->height()) / 2);
        top += box->height() + 6;
    }
    top = 6;
    for (const auto &[label, box] : right) {
        label->adjustSize();
        box->move(box->x(), top);
        label->move(label->x(), top + (box->height() - label->height()) / 2);
        top += box->height() + 6;
    }
    // The left boxes share one edge, set by the longest label: a widest label of 90 puts them at 8
    // + 90 + 8 = 106.
    const int boxesLeft = 8 + std::max(widestOf({Lbl_DSF, Lbl_DataOptions, Lbl_QtyOptions, Lbl_FilterDetails}), 0) + 8;
    for (const auto &[label, box] : left)
        box->move(boxesLeft, box->y());
    // The horizontal place is provisional, as AlignControls moves the divider again; the top of 6
    // is kept.
    Bvl_PreviewDSF_Details->move(TB_DSF->geometry().right() + 1 + 8, 6);
    TvoListWindow::ArrangeControls();
    layoutContent();
    AlignControls(false);
}

// The details panel keeps its height and the grid takes the rest, down to 0 when the content is
// lower than the panel.
void TUF_PreviewDSF::layoutContent()
{
    const int width = m_content->width();
    const int detailsHeight = Pnl_PreviewDSF_Details->height();
    Pnl_PreviewDSF_Details->setGeometry(0, 0, width, detailsHeight);
    SG_PreviewDSF->setGeometry(0, detailsHeight, width, std::max(m_content->height() - detailsHeight, 0));
}

// Works from the right edge inwards. With a panel 800 wide, number boxes of 60 and a widest label
// of 100, the boxes start at 732, the labels at 624 and the divider at 616. Left boxes starting at
// 106 then get 616 - 8 - 106 = 502, of which 494 is for text. With refreshTexts false, the widths
// and texts of the left boxes stay as they are.
void TUF_PreviewDSF::AlignControls(bool refreshTexts)
{
    const int panelWidth = Pnl_PreviewDSF_Details->width();
    const int boxesLeft = panelWidth - TB_TotalTasks->width() - 8;
    const int widestRight = widestOf({Lbl_TotalTasks, Lbl_TasksNEFilter, Lbl_TasksEQFilter});
    const int labelsLeft = boxesLeft - widestRight - 8;
    for (QLineEdit *box : {TB_TotalTasks, TB_TasksNEFilter, TB_TasksEQFilter})
        box->move(boxesLeft, box->y());
    for (QLabel *label : {Lbl_TotalTasks, Lbl_TasksNEFilter, Lbl_TasksEQFilter})
        label->move(labelsLeft, label->y());
    Bvl_PreviewDSF_Details->move(labelsLeft - 8, Bvl_PreviewDSF_Details->y());
    AlignButtons();
    if (!refreshTexts)
        return;
    const int boxWidth = std::max(Bvl_PreviewDSF_Details->x() - 8 - TB_DSF->x(), 0);
    for (QLineEdit *box : {TB_DSF, TB_DataOptions, TB_QtyOptions, TB_FilterDetails})
        box->resize(boxWidth, box->height());
    // Shortened to the box: the path by its folders (the file name stays),
    // the descriptions by words; the hints keep the full texts.
    const QFontMetrics metrics = TB_DSF->fontMetrics();
    const int textWidth = boxWidth - 8;
    TB_DSF->setText(framed(EllipsisPath(m_dataSourcePath, metrics, textWidth)));
    TB_DataOptions->setText(framed(EllipsisWord(m_dataOptions, metrics, textWidth)));
    TB_QtyOptions->setText(framed(EllipsisWord(m_quantityOptions, metrics, textWidth)));
    TB_FilterDetails->setText(framed(EllipsisWord(m_filterDetails, metrics, textWidth)));
    // setText leaves the cursor at the end, which would scroll a text too long for its box and
    // hide its beginning.
    for (QLineEdit *box : {TB_DSF, TB_DataOptions, TB_QtyOptions, TB_FilterDetails})
        box->setCursorPosition(0);
}

// Keeps the details, the grid header, three rows and the buttons in view. Only the button row
// counts for the width, so the left texts may be shortened heavily at this size.
QSize TUF_PreviewDSF::computeMinimumSize() const
{
    const WindowMetrics metrics = windowMetrics();
    const int height = Pnl_PreviewDSF_Details->height() + SG_PreviewDSF->HeaderHeight()
        + 3 * SG_PreviewDSF->DefaultRowHeight() + Pnl_PreviewDSF_BBtn->height() + 4;
    return {ListSizeRules::fittedWidth(metrics, {buttonRowWidth()}), ListSizeRules::fittedHeight(metrics, height)};
}

// Unlike the minimum, this counts all rows of the grid and offers the caption, details and grid
// widths as well as the button row.
QSize TUF_PreviewDSF::wantedSize() const
{
    const WindowMetrics metrics = windowMetrics();
    const int height = Pnl_PreviewDSF_Details->height() + gridContentHeight() + Pnl_PreviewDSF_BBtn->height();
    return {ListSizeRules::fittedWidth(metrics, {captionWidth(), detailsRowWidth(), gridContentWidth(), buttonRowWidth()}),
            ListSizeRules::fittedHeight(metrics, height)};
}

// Takes the scroll bars away while sizes are measured; endMeasure must follow, or the grid stays
// without them.
void TUF_PreviewDSF::beginMeasure()
{
    SG_PreviewDSF->SetScrollBarKind(ssNone);
    SG_PreviewDSF->AutoSizeGutter(true);
}

void TUF_PreviewDSF::endMeasure()
{
    SG_PreviewDSF->SetScrollBarKind(ssBoth);
}

// The 112 covers the gaps and a little room for the left boxes. With boxes at 106, a divider of 2,
// a widest label of 100 and number boxes of 60 the sum is 380, at which AlignControls leaves the
// left boxes 82.
int TUF_PreviewDSF::detailsRowWidth() const
{
    return TB_DSF->x() + Bvl_PreviewDSF_Details->width()
        + widestOf({Lbl_TotalTasks, Lbl_TasksNEFilter, Lbl_TasksEQFilter}) + TB_TotalTasks->width() + 112;
}

// Reckons with the default height for each row and never with fewer than three rows: at a row
// height of 24, one row gives 76 and ten rows give 244, plus the header.
int TUF_PreviewDSF::gridContentHeight() const
{
    const int rowHeight = SG_PreviewDSF->DefaultRowHeight();
    return SG_PreviewDSF->HeaderHeight()
        + std::max(SG_PreviewDSF->RowCount() * rowHeight + 4, 3 * rowHeight + 4);
}

// Compares with the height the grid has at the moment, so the result can differ before and after a
// resize.
int TUF_PreviewDSF::gridContentWidth() const
{
    // Room for a vertical scroll bar when the grid cannot show every row.
    int width = SG_PreviewDSF->CalcTotalWidth();
    if (SG_PreviewDSF->height() < SG_PreviewDSF->CalcTotalHeight())
        width += windowMetrics().scrollBar;
    return width;
}

// The order matters: layoutContent gives the details panel its new width, and AlignControls places
// everything from that width.
void TUF_PreviewDSF::resizeEvent(QResizeEvent *event)
{
    TvoListWindow::resizeEvent(event);
    layoutContent();
    AlignControls(true);
}

// Fits the left boxes and their texts to the current width, which ArrangeControls does not do.
void TUF_PreviewDSF::prepareActivation()
{
    AlignControls(true);
}

QWidget *TUF_PreviewDSF::focusTarget() const
{
    return SG_PreviewDSF;
}

// The texts are stored before the grid is filled, because the polling below runs the message loop
// and a resize handled there already writes them into the boxes. For the same reason the content
// passed in must stay alive and unchanged until this returns.
void TUF_PreviewDSF::setContent(const Content &content)
{
    m_dataSourcePath = content.dataSourcePath;
    m_dataOptions = content.dataOptions.trimmed();
    m_quantityOptions = content.quantityOptions.trimmed();
    m_filterDetails = content.filterDetails;
    TB_DSF->setToolTip(content.dataSourcePath);
    TB_FilterDetails->setToolTip(content.filterDetails);
    TB_TotalTasks->setText(content.totalTasks);
    TB_TasksNEFilter->setText(content.tasksNEFilter);
    TB_TasksEQFilter->setText(content.tasksEQFilter);
    setColour(TB_TasksNEFilter, QPalette::Text, content.tasksNEFilterRed ? clRed : clBtnText);

    TvoGrid &grid = *SG_PreviewDSF;
    // There are always at least the two fixed columns: an empty column list gives 2, five entries
    // give 5. The first two entries only hold the places of those columns, whose headers come from
    // SetCaptions.
    const int colCount = std::max(static_cast<int>(content.columns.size()), StatusCol);
    grid.SetColCount(colCount);
    grid.SetRowCount(static_cast<int>(content.rows.size()));
    // Applied again after the column count is set, since the loop below starts at column 3.
    grid.setColHorAlign(RowNoCol, haRight);
    grid.setColHorAlign(StatusCol, haCenter);
    for (int c = StatusCol + 1; c <= static_cast<int>(content.columns.size()); ++c) {
        const Column &column = content.columns[static_cast<size_t>(c - 1)];
        grid.setHeaderCellText(c, column.header);
        // Blue headers mark the fields that take part in the filter.
        grid.setHeaderCellFontColor(c, column.filterField ? clBlue : clBtnText);
        grid.setColHorAlign(c, column.rightAligned ? haRight : haLeft);
    }
    // The run fills the window: the message loop runs and Cancel is
    // answered as in the run's own loops (at most every 50 ms), also while
    // the columns are fitted.
    ProgressPoll poll;
    grid.OnFitStep = [&poll] { poll(); };
    // The hook refers to the local poll, so it must not outlive this call. Being declared after
    // poll, this object is destroyed before it and clears the hook on any way out, an exception
    // included.
    struct Unhook {
        TvoGrid &grid;
        ~Unhook() { grid.OnFitStep = nullptr; }
    } unhook{grid};
    for (int r = 1; r <= static_cast<int>(content.rows.size()); ++r) {
        const Row &row = content.rows[static_cast<size_t>(r - 1)];
        // Polls at rows 32, 64 and so on, which keeps the cost per row low.
        if (r % 32 == 0)
            poll();
        grid.setGutterCellText(r, row.gutter);
        // Cells beyond the column count are dropped, and a shorter row writes only the cells it
        // has.
        for (int c = 1; c <= static_cast<int>(row.cells.size()) && c <= colCount; ++c)
            grid.setCells(c, r, row.cells[static_cast<size_t>(c - 1)]);
        grid.setRowFontColor(r, clBtnText);
        // A passing row looks like normal window text; a failing one is greyed, with its status
        // cell white on red.
        grid.setRowColor(r, row.passes ? clWindow : clBtnFace);
        grid.setCellFontColor(StatusCol, r, row.passes ? clBtnText : clWhite);
        grid.setCellColor(StatusCol, r, row.passes ? clWindow : clRed);
    }
    // Fitting waits until the headers and cells are in, because it measures them. AlignControls
    // comes last and puts the stored texts into the left boxes.
    grid.AutoSizeHeader(true);
    grid.AutoSizeCols(true);
    AlignControls(true);
}

// Marks the preview as not loaded, if the data sources object exists, and closes with Retry,
// leaving it to whoever showed the window to act on that result.
void TUF_PreviewDSF::BBtn_RefreshClick()
{
    if (SDs)
        SDs->setPreviewDSFLoaded(false);
    if (SG_PreviewDSF->isEnabled())
        SG_PreviewDSF->setFocus();
    setModalResult(ModalResult::Retry);
}

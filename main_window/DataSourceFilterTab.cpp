/*
 * Edits the filter conditions of the active definition as rows of a grid, in which drop-downs and
 * Browse buttons serve as cell editors. Loading copies the stored conditions into cells, and
 * saving rebuilds the stored list from the complete rows. In between the cells are the working
 * copy: an edit resets the filter preview, validates the rows again and marks the file modified.
 * Validation writes to cells as well, so it runs that part under a loading guard, during which the
 * grid handlers return at once. And/Or and operator cells carry a text and an item index that have
 * to agree.
 */
#include "main_window/DataSourceFilterTab.h"

#include "base/TextFormat.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoImageList.h"
#include "excel/TvoXL.h"
#include "main_window/FormParts.h"
#include "main_window/TUF_Main.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <array>
#include <functional>

using namespace FormParts;

namespace {

// The colour of required fields and headings (red 128, green 0, blue 0).
constexpr TColor Maroon = 0x00000080;
constexpr int TextPleaseSelect = 1596;
constexpr int TextAnd = 232;
constexpr int TextOr = 233;
// The operator texts follow one another from here: operator 0 has text 1720 and operator 6 has
// text 1726. loadControls relies on this unbroken run.
constexpr int TextEquals = 1720;

QString pleaseSelect() { return uiText(TextPleaseSelect); }

// The warning sign in the gutter of an invalid row.
QPixmap warningSign()
{
    return messageKindPicture(2).scaled(18, 17, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The Task Field Value heading's colour while the row has this operator:
// the value may be empty, is required, or must be empty.
TColor headingColorFor(int filterOperator)
{
    // Operators 0 and 1 give the normal colour, 6 and 7 grey, and the rest, such as 2 or 5,
    // maroon.
    if (filterOperator <= 1)
        return clWindowText;
    if (filterOperator == 6 || filterOperator == 7)
        return clGrayText;
    return Maroon;
}

// The Yes/No questions of the row buttons, with the hints of their buttons.
int askQuestion(const QString &messageId, const QStringList &lines, int yesHint, int noHint)
{
    StdDlgMessage message;
    message.kind = sdkQuestion;
    message.messageId = messageId;
    message.lines = lines;
    message.buttons[1] = StdDlgButton{uiText(yesHint), true, uiText(493), ModalResult::Yes, 55};
    message.buttons[2] = StdDlgButton{uiText(noHint), true, uiText(490), ModalResult::No, 27};
    return userInterface().showStdDlg(message).modalResult;
}

} // namespace

// The editors have to exist before SetupDSFGrid runs, as it hands them to the grid's cells and
// columns. The grid's handlers are in place by then too.
DataSourceFilterTab::DataSourceFilterTab(QWidget *parent)
    : MainTab(224, "TS_DSF", parent)
{
    m_heading = heading(this, "Pnl_DSF_T");
    m_image = statusImage(m_heading, "Img_DSF_T");
    m_grid = FormParts::grid(this, "SG_DSF");
    m_grid->SetColCount(6);
    m_grid->SetRowCount(Rows);
    m_note = new QWidget(this);
    m_note->setObjectName(QStringLiteral("Pnl_DSF_Note"));
    m_note1 = label(m_note, "Lbl_DSF_Note1");
    m_note2 = label(m_note, "Lbl_DSF_Note2");
    m_note1->move(8, 6);
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("Pnl_DSF_BBtn"));
    // The other methods address these buttons by position: 0 Enable, 1 Insert, 2 Delete, 3 Move
    // Up, 4 Move Down, 5 Refresh, 6 Clear. In the second row 0 is Auto Size, 1 Update Task Field
    // Descriptions and 2 Preview. A button put in between shifts those indexes.
    m_firstRow = {toggleButton(m_buttons, "SBtn_DSF_Enable"), button(m_buttons, "BBtn_DSF_Insert"),
                  button(m_buttons, "BBtn_DSF_Delete"),       button(m_buttons, "BBtn_DSF_MoveUp"),
                  button(m_buttons, "BBtn_DSF_MoveDown"),     button(m_buttons, "BBtn_DSF_Refresh"),
                  button(m_buttons, "BBtn_DSF_Clear")};
    m_secondRow = {toggleButton(m_buttons, "SBtn_DSF_AutoSize"), button(m_buttons, "BBtn_DSF_UpdateTaskFldDesc"),
                   button(m_buttons, "BBtn_DSF_Preview")};
    // One And/Or box and one operator box serve the whole grid. Which row a choice belongs to is
    // therefore read from the grid's current cell, not from the box.
    m_andFlag = dropDown(this, "DDL_DSF_AndFlag");
    m_operator = dropDown(this, "DDL_DSF_FilterOperator");
    m_fieldBrowse = glyphButton(this, "BBtn_DSF_TaskFld_Browse", Glyph3216::Browse);
    m_valueBrowse = glyphButton(this, "BBtn_DSF_TaskFldValue_Browse", Glyph3216::Browse);
    for (QComboBox *box : {m_andFlag, m_operator}) {
        box->setMaxVisibleItems(16);
        // Tab, Shift+Tab and Enter move between the grid's cells; the
        // filters see them before the focus chain and the open list do.
        box->installEventFilter(this);
        box->view()->installEventFilter(this);
        // Qt emits activated for a choice by the user and not for setCurrentIndex, so filling or
        // moving the box from code does not count as an edit.
        connect(box, &QComboBox::activated, this, [this, box](int index) { dropDownChosen(box, index); });
    }
    // Click focus keeps the And/Or box out of the Tab chain that is set up below for the other
    // three editors.
    m_andFlag->setFocusPolicy(Qt::ClickFocus);
    // Tab from the grid reaches the editor in the current cell first (one
    // shows at a time), as on the Data Source Map; Space opens a Browse button.
    setTabOrder(m_grid, m_fieldBrowse);
    setTabOrder(m_fieldBrowse, m_operator);
    setTabOrder(m_operator, m_valueBrowse);
    // The editors start hidden; the grid shows the one that belongs to the current cell.
    for (QWidget *editor : {static_cast<QWidget *>(m_andFlag), static_cast<QWidget *>(m_operator),
                            static_cast<QWidget *>(m_fieldBrowse), static_cast<QWidget *>(m_valueBrowse)})
        editor->hide();
    m_grid->installEventFilter(this);

    // Paired with m_firstRow by index in the loop below, so both lists need the same order: entry
    // 3 here is Move Up because button 3 is.
    const std::array<void (DataSourceFilterTab::*)(), 7> firstRowClicks = {
        &DataSourceFilterTab::SBtn_DSF_EnableClick,   &DataSourceFilterTab::BBtn_DSF_InsertClick,
        &DataSourceFilterTab::BBtn_DSF_DeleteClick,   &DataSourceFilterTab::BBtn_DSF_MoveUpClick,
        &DataSourceFilterTab::BBtn_DSF_MoveDownClick, &DataSourceFilterTab::BBtn_DSF_RefreshClick,
        &DataSourceFilterTab::BBtn_DSF_ClearClick};
    for (size_t i = 0; i < m_firstRow.size(); ++i)
        connect(m_firstRow[i], &QPushButton::clicked, this, firstRowClicks[i]);
    connect(m_secondRow[0], &QPushButton::clicked, this, &DataSourceFilterTab::SBtn_DSF_AutoSizeClick);
    connect(m_fieldBrowse, &QPushButton::clicked, this, &DataSourceFilterTab::BBtn_DSF_TaskFld_BrowseClick);
    connect(m_valueBrowse, &QPushButton::clicked, this, &DataSourceFilterTab::BBtn_DSF_TaskFldValue_BrowseClick);

    m_grid->OnCellChange = [this](TvoGrid *, int col, int row, const QString &) { SG_DSFCellChange(col, row); };
    m_grid->OnSelectCell = [this](TvoGrid *, int col, int row) { SG_DSFSelectCell(col, row); };
    m_grid->OnFilterChar = [this](TvoGrid *, int col, int row, QChar &key, const TRect &rect, bool &allowed,
                                  const QString &buffer) { SG_DSFFilterChar(col, row, key, rect, allowed, buffer); };
    m_grid->OnUserColWidthChanged = [this](TvoGrid *, int) { SG_DSFUserColWidthChanged(); };
    // Comes last because it uses the editors and the grid made above.
    SetupDSFGrid();
}

void DataSourceFilterTab::SetupDSFGrid()
{
    TvoGrid &g = *m_grid;
    g.SetDefaultColWidth(94);
    g.SetDefaultRowHeight(24);
    g.SetGutterKind(gkNumber);
    g.SetGutterWidth(40);
    g.SetHeaderHeight(21);
    g.SetHomeHorAlign(haLeft);
    g.SetMoveDown(false);
    g.SetMoveWrap(mwGrid);
    g.SetOptions(goAutoSizeLastCol | goResizeCol | goAutoSizeCol);
    g.SetUnUsedColor(clBtnFace);
    g.SetShowPopUp(true);
    // Rows take their copy of the warning sign when they are made.
    const QPixmap sign = warningSign();
    g.SetGutterImagePicture(&sign);
    // The constructor has already made the rows, before the picture was set. Going down to 0 and
    // back to Rows makes them anew, this time with the warning sign.
    g.SetRowCount(0);
    g.SetRowCount(Rows);
    g.SetSmoothHorScroll(false);

    // Row 1 has no row before it to be joined to, so its And/Or cell is read-only, cannot be
    // selected and gets no editor. Code that moves the current cell has to go to the Task Field
    // column instead.
    g.setCellCanSelect(ColAndOr, 1, false);
    g.setCellReadOnly(ColAndOr, 1, true);
    g.setCellColor(ColAndOr, 1, clBtnFace);
    for (int row = 2; row <= Rows; ++row) {
        g.setCellEditor(ColAndOr, row, ceDDL);
        g.setCellEditorControl(ColAndOr, row, m_andFlag);
    }
    g.setColEditor(ColTaskFld, ceBBtn);
    g.setColEditorControl(ColTaskFld, m_fieldBrowse);
    g.setColEditor(ColOperator, ceDDL);
    g.setColEditorControl(ColOperator, m_operator);
    g.setColEditor(ColValue, ceBBtn);
    g.setColEditorControl(ColValue, m_valueBrowse);
    // Headings of columns that a condition must fill. The Task Field Value heading is not among
    // them: ValidateDSF colours it by the operator of the current row.
    for (int col : {ColAndOr, ColTaskFld, ColOperator})
        g.setHeaderCellFontColor(col, Maroon);
    // The last column just fills the remaining width, so it looks disabled and takes neither the
    // current cell nor typing.
    g.setColCanSelect(ColFill, false);
    g.setColReadOnly(ColFill, true);
    g.setColColor(ColFill, g.DisabledColor());
}

// Sets sizes and least widths from the window's metrics. ArrangeControls and dockControls place
// the controls by these sizes, so they have to run after it.
void DataSourceFilterTab::SetControlSizes()
{
    const MainWindowMetrics &m = metrics();
    m_heading->resize(m_heading->width(), m.panelHeight());
    m_grid->SetHeaderHeight(m.gridHeadingHeight());
    m_grid->SetDefaultRowHeight(m.gridRowHeight());
    fitGutter();
    // The least widths take the headings, which are set by now; the Task
    // Field column is measured with the widest three column letters.
    for (int col : {ColAndOr, ColDesc, ColOperator, ColValue})
        m_grid->setColMinWidths(col, m_grid->CalcColMinWidths(col, true, false));
    // The measuring text overwrites the first condition's task field, so that text is kept here
    // and put back before the columns are fitted.
    const QString first = m_grid->getCells(ColTaskFld, 1);
    m_grid->setCells(ColTaskFld, 1, QStringLiteral("WWW"));
    m_grid->setColMinWidths(ColTaskFld, m_grid->CalcColMinWidths(ColTaskFld, true, false));
    m_grid->setCells(ColTaskFld, 1, first);
    m_grid->AutoSizeCols(true);
    for (QPushButton *browse : {m_fieldBrowse, m_valueBrowse})
        browse->resize(m.scaled(30), m.buttonHeight());
    // The grid sets a list drop-down 3 pixels below the middle of its cell:
    // this height keeps it inside the cell's lines.
    for (QComboBox *box : {m_andFlag, m_operator})
        box->setFixedHeight(m.gridRowHeight() - 6);
    // In the order of m_firstRow. Before scaling they add up to 580, as ArrangeControls sets these
    // buttons side by side without gaps.
    const int firstWidths[] = {100, 100, 100, 60, 60, 80, 80};
    for (size_t i = 0; i < m_firstRow.size(); ++i)
        m_firstRow[i]->resize(m.scaled(firstWidths[i]), i == 0 ? m.speedButtonHeight() : m.buttonHeight());
    m_secondRow[0]->resize(m.scaled(80), m.speedButtonHeight());
    m_secondRow[1]->resize(m.scaled(190), m.buttonHeight());
    m_secondRow[2]->resize(m.scaled(80), m.buttonHeight());
    // The 6 is the gap between the two rows of buttons; ArrangeControls uses the same number for
    // the top of the second row.
    m_buttons->resize(m_buttons->width(), m_firstRow.back()->height() + 6 + m_secondRow.back()->height());
    fitLabel(m_note1);
    fitLabel(m_note2);
    // 13 is the margin of 6 above the first note, the 3 between the notes and 4 below. With two
    // labels 16 high the panel is 45: the second label starts at 25 and ends at 41.
    m_note->resize(m_note->width(), m_note1->height() + m_note2->height() + 13);
}

void DataSourceFilterTab::ArrangeControls()
{
    int left = 0;
    for (QPushButton *button : m_firstRow) {
        button->move(left, 0);
        left += button->width();
    }
    // Enable is the first button of its row and its height sets the top of the second row; the
    // panel's height was reckoned from the last button of the row.
    const int secondTop = m_firstRow.front()->height() + 6;
    left = 0;
    for (QPushButton *button : m_secondRow) {
        button->move(left, secondTop);
        left += button->width() + 8;
    }
    m_note2->move(8, m_note1->y() + m_note1->height() + 3);
    // Centres the status image vertically and leaves its x alone; AlignControls does the opposite,
    // so the two can run in either order.
    m_image->move(m_image->x(), (m_heading->height() - imageHeight()) / 2);
}

void DataSourceFilterTab::AlignControls(bool stretch)
{
    (void)stretch;
    // Keeps the image 8 pixels from the right edge: in a heading 600 wide, an image of 16 goes to
    // x = 576.
    m_image->move(m_heading->width() - 8 - imageWidth(), m_image->y());
}

int DataSourceFilterTab::contentHeight() const
{
    // Room for the heading, the grid's header with three of its rows, the buttons and the notes.
    return m_heading->height() + metrics().gridHeadingHeight() + 3 * metrics().gridRowHeight() + m_buttons->height() +
           m_note->height();
}

// Every column up to the Task Field Value shows beside the gutter, with room
// for the grid's frame and its vertical scroll bar, and the first row of
// buttons with its margins: the window's least width makes room for them.
int DataSourceFilterTab::contentWidth() const
{
    int width = m_grid->GutterWidth() + 2 * m_grid->frameWidth() + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int col = ColAndOr; col <= ColValue; ++col)
        width += m_grid->getColWidths(col);
    return std::max(width, 4 + metrics().filterButtonRowWidth() + 4);
}

void DataSourceFilterTab::dockControls()
{
    // Docks from the bottom up: the notes, the buttons above them, and the grid in what is left
    // under the heading. At a height of 400 with notes 45, buttons 60 and heading 24, the buttons
    // start at 295 and the grid is 271 high. A tab too low for the fixed parts gives the grid
    // height 0, not a negative one.
    const int w = width();
    m_heading->setGeometry(0, 0, w, m_heading->height());
    m_note->setGeometry(0, height() - m_note->height(), w, m_note->height());
    m_buttons->setGeometry(0, m_note->y() - m_buttons->height(), w, m_buttons->height());
    m_grid->setGeometry(0, m_heading->height(), w, std::max(0, m_buttons->y() - m_heading->height()));
    showFromFirstColumn();
}

bool DataSourceFilterTab::goToField(int fieldTextId, int row)
{
    // False tells the caller that the field is not on this tab. For ids 1708 to 1711 the answer is
    // true even when the grid is disabled or the row is out of range; the current cell then stays
    // where it is.
    if (fieldTextId < 1708 || fieldTextId > 1711)
        return false;
    const int column = fieldTextId - 1706; // 1708 Task Field is column 2 .. 1711 Task Field Value column 5
    if (m_grid->Enabled() && isEnabled() && row >= 1 && row <= m_grid->RowCount())
        m_grid->MoveToCell(column, row);
    return true;
}

// ---------------------------------------------------------------- the tab protocol

void DataSourceFilterTab::clearControls()
{
    m_grid->ClearCells();
    m_firstRow[0]->setChecked(false);
}

// Sets the controls for a tab that is being switched on or off. The grid is enabled only if the
// active definition's filter is on as well; switching the tab off also clears the status image.
void DataSourceFilterTab::enableControls(bool enabled)
{
    // Without loaded preferences Auto Size counts as on.
    m_secondRow[0]->setChecked(UP ? UP->AutoSizeDSF : true);
    if (enabled) {
        EnableDSFControls(hasActiveDefinition() && SDs->activeItem()->DSF->Enabled);
    } else {
        TUF_Main::SetFieldStatus(m_image, QString(), false);
        EnableDSFControls(false);
    }
    m_firstRow[0]->setEnabled(enabled);
    m_note1->setEnabled(enabled);
    m_note2->setEnabled(enabled);
    m_heading->setEnabled(enabled);
    enableFilterButtons();
}

// Fills the tab from the active definition, which must exist. The Enable toggle is set first
// because enableFilterButtons reads the button and not the definition.
void DataSourceFilterTab::loadControls()
{
    m_secondRow[0]->setChecked(UP ? UP->AutoSizeDSF : true);
    const TvoDSF &filter = *SDs->activeItem()->DSF;
    const bool excel = isExcelSource();
    m_firstRow[0]->setChecked(filter.Enabled);
    EnableDSFControls(filter.Enabled);
    enableFilterButtons();
    m_grid->MoveToCell(ColTaskFld, 1);
    m_grid->ClearCells();
    m_grid->setColMaxLength(ColTaskFld, excel ? 3 : 50);
    m_grid->setColMaxLength(ColDesc, 255);
    // Conditions and grid rows both count from 1; the smaller of the two counts keeps the loop
    // inside the grid.
    for (int i = 1; i <= std::min(filter.Count(), static_cast<int>(Rows)); ++i) {
        const TvoDSFx &row = *filter.getItems(i);
        // Item 0 of the box is "Please Select...", so And has index 1 and Or index 2. Row 1 gets
        // no join word.
        if (i > 1)
            putCell(ColAndOr, i, row.AndFlag ? Cell{uiText(TextAnd), 1} : Cell{uiText(TextOr), 2});
        m_grid->setCells(ColTaskFld, i, excel ? row.getTaskFldXL() : row.getTaskFldMP());
        m_grid->setCells(ColDesc, i, excel ? row.getTaskFldDescXL() : row.getTaskFldDescMP());
        // The index is one more than the operator because of the placeholder at 0: operator 0 gets
        // text 1720 and index 1, operator 6 gets text 1726 and index 7.
        putCell(ColOperator, i, {uiText(TextEquals + row.FilterOperator), row.FilterOperator + 1});
        m_grid->setCells(ColValue, i, excel ? row.TaskFldValueXL : row.TaskFldValueMP);
    }
    fitGutter();
    if (m_secondRow[0]->isChecked())
        m_grid->AutoSizeCols(true);
    // The editor over the current cell shows what the cell now holds.
    m_grid->MoveToCell(ColTaskFld, 1);
    showFromFirstColumn();
    focusGrid();
}

// The row numbers with the warning sign beside them.
void DataSourceFilterTab::fitGutter()
{
    m_grid->AutoSizeGutter(true);
    // The fitted width is not allowed below the scaled 40 pixels.
    m_grid->SetGutterWidth(std::max(m_grid->GutterWidth(), metrics().scaled(40)));
}

// The grid shows its first columns whenever the current cell lets it (a
// grid laid out while it was still small keeps no scrolled-away column).
void DataSourceFilterTab::showFromFirstColumn()
{
    m_grid->SetHorScrollPos(0);
    // Without a current cell, col or row below 1, there is no cell to scroll to and no editor to
    // place.
    if (m_grid->Col() >= 1 && m_grid->Row() >= 1) {
        m_grid->ScrollCellIntoView(m_grid->Col(), m_grid->Row());
        m_grid->ShowCellEditor(m_grid->Col(), m_grid->Row()); // over the cell where it now is
    }
}

// With no current row, row 1 is taken, so that the heading colour and the Move buttons still have
// a row to follow.
void DataSourceFilterTab::validateControls() { ValidateDSF(m_grid->Row() >= 1 ? m_grid->Row() : 1); }

void DataSourceFilterTab::CompactAndValidate()
{
    // Compacting changes row numbers, so validation has to follow it: warning signs set earlier
    // would stay beside the old numbers.
    CompactDSF();
    validateControls();
}

// Replaces the stored conditions with the complete rows of the grid. Incomplete rows are passed
// over, so the stored list has no gaps even when the grid has some.
void DataSourceFilterTab::saveControls()
{
    // Has to come before the cells are read, or a choice still showing in an open editor would be
    // missed.
    commitDropDown();
    TvoDSF &filter = *SDs->activeItem()->DSF;
    const bool excel = isExcelSource();
    // A placeholder left in a cell by its drop-down is no choice.
    for (int row = 1; row <= Rows; ++row)
        for (int col : {ColAndOr, ColOperator})
            if (m_grid->getCells(col, row) == pleaseSelect())
                m_grid->setCells(col, row, QString());
    // Deletes from the end, so the numbers of the conditions still to be deleted do not shift.
    for (int k = filter.Count(); k >= 1; --k)
        filter.Delete(k);
    filter.setEnabled(m_firstRow[0]->isChecked());
    for (int row = 1; row <= Rows; ++row) {
        if (!isRowComplete(row))
            continue;
        // Add gives the new condition's number, by which it is then fetched and filled.
        TvoDSFx &stored = *filter.getItems(filter.Add());
        // The row is stored as its cells read, whatever item indexes they
        // kept from an earlier choice.
        stored.setAndFlag(row == 1 ? false
                                   : m_grid->getCells(ColAndOr, row).trimmed().compare(uiText(TextAnd), Qt::CaseInsensitive) == 0);
        // The cells hold the values for the kind of source in use, and go to the matching set of
        // fields.
        if (excel) {
            stored.setTaskFldXL(m_grid->getCells(ColTaskFld, row));
            stored.setTaskFldDescXL(m_grid->getCells(ColDesc, row));
            stored.setTaskFldValueXL(m_grid->getCells(ColValue, row));
        } else {
            stored.setTaskFldMP(m_grid->getCells(ColTaskFld, row));
            stored.setTaskFldDescMP(m_grid->getCells(ColDesc, row));
            stored.setTaskFldValueMP(m_grid->getCells(ColValue, row));
        }
        stored.ResetFilterOperator();
        stored.setFilterOperator(TvoDSF::TextToFilterOperator(m_grid->getCells(ColOperator, row)));
    }
}

// A drop-down showing over the current cell gives its choice to the cell
// before the grid is stored.
void DataSourceFilterTab::commitDropDown()
{
    const int col = m_grid->Col(), row = m_grid->Row();
    // Row 1 has no And/Or choice, and the other columns have no drop-down. A box that is not
    // visible has nothing to hand over either.
    QComboBox *box = col == ColAndOr && row > 1 ? m_andFlag : col == ColOperator ? m_operator : nullptr;
    if (!box || !box->isVisible())
        return;
    const int index = box->currentIndex();
    // A row without a task field gets no default. The placeholder empties the cell; otherwise the
    // cell keeps what it holds.
    if (m_grid->getCells(ColTaskFld, row).isEmpty()) {
        if (index == 0)
            putCell(col, row, {});
        return;
    }
    // No item chosen in a row that has a task field means item 1, And or Equals, the same defaults
    // as in setDefaultChoices.
    if (index < 0)
        putCell(col, row, {box->itemText(1), 1});
    else if (index == 0)
        putCell(col, row, {}); // "Please Select..." is no choice: the row stays incomplete
    else
        putCell(col, row, {box->itemText(index), index});
}

bool DataSourceFilterTab::isRowComplete(int row)
{
    // Description and value do not count here: whether a value is needed depends on the operator
    // and is left to validation. Row 1 is complete without a join word.
    return (row == 1 || !m_grid->getCells(ColAndOr, row).isEmpty()) && !m_grid->getCells(ColTaskFld, row).isEmpty()
        && !m_grid->getCells(ColOperator, row).isEmpty();
}

// ---------------------------------------------------------------- validation

void DataSourceFilterTab::ValidateDSF(int row)
{
    hideBalloon();
    if (!isTabEnabled() || !hasActiveDefinition())
        return;
    {
        // SG_DSFCellChange and SG_DSFSelectCell return while the tab is loading. Without the guard
        // the cell writes below could come back as user edits, which would validate again and mark
        // the file modified.
        LoadingGuard guard(*this);
        for (int r = 1; r <= Rows; ++r)
            for (int col : {ColAndOr, ColOperator})
                if (m_grid->getCells(col, r) == pleaseSelect())
                    m_grid->setCells(col, r, QString());
        // A filter that is switched off shows no status and cannot move rows. Its incomplete rows
        // are dropped here, and the checks of the conditions are skipped.
        if (!m_grid->Enabled()) {
            TUF_Main::SetFieldStatus(m_image, QString(), false);
            m_firstRow[3]->setEnabled(false);
            m_firstRow[4]->setEnabled(false);
            CompactDSF();
            return;
        }
        // The grid's row can lie below 1 when there is no current cell, so it is brought into
        // range before a cell is read.
        const int r = std::clamp(row, 1, static_cast<int>(Rows));
        m_valueHeadingColor = headingColorFor(TvoDSF::TextToFilterOperator(m_grid->getCells(ColOperator, r)));
        m_grid->setHeaderCellFontColor(ColValue, m_valueHeadingColor);
        m_firstRow[3]->setEnabled(r != 1);
        m_firstRow[4]->setEnabled(r != Rows);
    }
    ValidateDSFRows();
}

// Checks in three passes: whether an enabled filter has a condition, then each row by itself, then
// pairs of rows. The Check calls answer true for a fault and leave its text in LastStatus, which
// has to be read before the next call replaces it. A row shows the first fault found.
void DataSourceFilterTab::ValidateDSFRows()
{
    TvoDV &dv = DefinitionRepairs::validation();
    const bool excel = isExcelSource();
    const TvoSCF &files = *SDs->activeItem()->SCF;
    const QString fileLabel = uiText(1606);
    const QString path = excel ? files.getDSF_DrivePathFilenameExtnXL() : files.getDSF_DrivePathFilenameExtnMP();

    // The count is passed as 0 for an empty grid and 1 otherwise; the real number of rows is not
    // needed.
    const bool undefined = dv.CheckFilterDefined(m_firstRow[0]->isChecked(), m_grid->IsEmpty() ? 0 : 1);
    TUF_Main::SetFieldStatus(m_image, undefined ? dv.LastStatus : QString(), undefined);

    struct RowTexts {
        QString andOr, field, description, opText, value;
        int filterOperator = 0;
        bool fieldValid = false;
        bool marked = false;
    };
    // One element more than there are rows, so that the index is the row number; element 0 stays
    // unused.
    std::array<RowTexts, Rows + 1> rows;
    auto mark = [&](int n, const QString &hint) {
        rows[n].marked = true;
        m_grid->setGutterImageHint(n, hint);
        m_grid->setGutterImageVisible(n, true);
    };
    auto label = [](int textId, int n) { return formatText(uiText(textId), n); };
    auto fieldCheck = [&](const QString &field, int n) {
        return excel ? dv.CheckTaskFldXL(fileLabel, path, label(1712, n), field)
                     : dv.CheckTaskFldMP(fileLabel, path, label(1712, n), field);
    };

    for (int n = 1; n <= Rows; ++n) {
        RowTexts &t = rows[n];
        m_grid->setGutterImageVisible(n, false);
        m_grid->setGutterImageHint(n, QString());
        // Upper case and trimmed, so that the pair checks can compare fields directly: " ab " and
        // "AB" are the same field.
        t.field = m_grid->getCells(ColTaskFld, n).trimmed().toUpper();
        t.description = m_grid->getCells(ColDesc, n).trimmed();
        t.opText = m_grid->getCells(ColOperator, n).trimmed();
        t.value = m_grid->getCells(ColValue, n).trimmed();
        t.filterOperator = TvoDSF::TextToFilterOperator(t.opText);
        // Row 1 holds no join word, so And is supplied when it has a task field. Otherwise
        // CheckFilterRowCells would get a filled row without one. An empty row 1 stays empty
        // throughout.
        t.andOr = n == 1 ? (t.field.isEmpty() ? QString() : uiText(TextAnd))
                         : m_grid->getCells(ColAndOr, n).trimmed().toUpper();
        if (!t.field.isEmpty()) {
            // A bad field ends the checks of this row and leaves fieldValid false, which also
            // keeps the row from being the earlier one of a pair.
            t.fieldValid = !fieldCheck(t.field, n);
            if (!t.fieldValid) {
                mark(n, dv.LastStatus);
                continue;
            }
        }
        if (dv.CheckFilterRowCells(t.andOr, label(1712, n), t.field, t.description, t.opText, t.value)) {
            mark(n, dv.LastStatus);
            continue;
        }
        if (dv.CheckFilterValue(t.filterOperator, label(1715, n), t.value))
            mark(n, dv.LastStatus);
    }

    // The pair checks: a later row that conflicts with an earlier valid
    // one is marked; marked rows take no further part.
    auto markLaterRows = [&](const std::function<bool(const RowTexts &, int, const RowTexts &, int)> &conflicts) {
        // Goes down the rows in order, so a row marked as the later one of a pair is skipped when
        // its own turn as the earlier one comes.
        for (int i = 1; i < Rows; ++i) {
            if (rows[i].marked || !rows[i].fieldValid)
                continue;
            for (int j = i + 1; j <= Rows; ++j)
                if (!rows[j].marked && conflicts(rows[i], i, rows[j], j))
                    mark(j, dv.LastStatus);
        }
    };
    // Conditions joined by And that no value can meet together.
    const QString andText = uiText(TextAnd).toUpper();
    // Runs before the duplicate check, so a pair found here is not reported there again. It looks
    // at the join word of the later row alone. For row 1 on field B with value x and row 3 joined
    // by And on b with value X, field and value both match, and CheckExclusiveFilterRows decides.
    // With value xy in row 3 the values differ and CheckExclusiveStartsEndsWith is asked.
    markLaterRows([&](const RowTexts &a, int i, const RowTexts &b, int j) {
        if (b.andOr != andText || b.field != a.field)
            return false;
        if (b.value.compare(a.value, Qt::CaseInsensitive) == 0)
            return dv.CheckExclusiveFilterRows(b.field, label(1716, j), b.opText, b.value, a.field, label(1716, i),
                                               a.opText, a.value);
        return dv.CheckExclusiveStartsEndsWith(b.field, label(1716, j), b.opText, b.value, a.field, label(1716, i),
                                               a.opText, a.value);
    });
    // The same condition twice.
    markLaterRows([&](const RowTexts &a, int i, const RowTexts &b, int j) {
        return dv.CheckDuplicateFilterRow(label(1716, j), b.field, b.opText, b.value, label(1716, i), a.field, a.opText,
                                          a.value);
    });
}

// Moves the complete rows together at the top and drops the others. With rows 1, 3 and 4 complete
// they become rows 1, 2 and 3.
void DataSourceFilterTab::CompactDSF()
{
    if (m_grid->Enabled())
        m_grid->MoveToCell(ColTaskFld, 1);
    // The rows are gathered in full before ClearCells, because until then the grid holds the one
    // copy of them.
    std::vector<std::array<Cell, ColFill + 1>> kept;
    for (int row = 1; row <= Rows; ++row) {
        if (!isRowComplete(row))
            continue;
        // Indexed by column number, so element 0 is unused. A cell is taken with its item index,
        // which keeps the drop-downs in step with the moved texts.
        std::array<Cell, ColFill + 1> cells;
        for (int col = 1; col <= ColFill; ++col)
            cells[col] = takeCell(col, row);
        kept.push_back(cells);
    }
    m_grid->ClearCells();
    for (size_t k = 0; k < kept.size(); ++k) {
        const int row = static_cast<int>(k) + 1;
        for (int col : {ColTaskFld, ColDesc, ColOperator, ColValue})
            putCell(col, row, kept[k][col]);
        // A row that becomes row 1 loses its join word: if row 1 was incomplete and row 2 began
        // with Or, that Or is not written back.
        if (row > 1)
            putCell(ColAndOr, row, kept[k][ColAndOr]);
    }
    if (m_grid->Enabled())
        m_grid->MoveToCell(ColTaskFld, 1); // the editor shows the compacted cell
}

// ---------------------------------------------------------------- enabling

void DataSourceFilterTab::EnableDSFControls(bool enabled)
{
    m_grid->SetEnabled(enabled);
    for (QWidget *control : {static_cast<QWidget *>(m_andFlag), static_cast<QWidget *>(m_operator),
                             static_cast<QWidget *>(m_fieldBrowse), static_cast<QWidget *>(m_valueBrowse),
                             static_cast<QWidget *>(m_firstRow[1]), static_cast<QWidget *>(m_firstRow[2]),
                             static_cast<QWidget *>(m_firstRow[5]), static_cast<QWidget *>(m_firstRow[6])})
        control->setEnabled(enabled);
    // Move Up starts disabled and Move Down follows the filter; ValidateDSF then sets both for the
    // row that is current.
    m_firstRow[3]->setEnabled(false);
    m_firstRow[4]->setEnabled(enabled);
}

// Auto Size, Preview and (for an Excel source) Update Task Field
// Descriptions go with the filter.
void DataSourceFilterTab::enableFilterButtons()
{
    // Reads the toggle itself, so it shows a click at once, before saveControls has stored the new
    // state in the definition.
    const bool on = isTabEnabled() && hasActiveDefinition() && m_firstRow[0]->isChecked();
    m_secondRow[0]->setEnabled(on);
    m_secondRow[1]->setEnabled(on && isExcelSource());
    m_secondRow[2]->setEnabled(on);
}

void DataSourceFilterTab::SBtn_DSF_EnableClick()
{
    hideBalloon();
    if (isLoading() || !isTabEnabled() || !hasActiveDefinition())
        return;
    // The grid is switched before ValidateDSF is called, because that method tells from the grid
    // whether to check the rows or just to compact them. Switching the filter off therefore drops
    // incomplete rows.
    EnableDSFControls(m_firstRow[0]->isChecked());
    if (m_grid->Enabled())
        focusGrid();
    enableFilterButtons();
    ValidateDSF(m_grid->Row());
    markModified();
}

void DataSourceFilterTab::SBtn_DSF_AutoSizeClick()
{
    hideBalloon();
    if (UP) {
        // The preference is written at once and does not wait for the file to be saved; the
        // definition is not marked modified.
        UP->setAutoSizeDSF(m_secondRow[0]->isChecked());
        UP->WritePreferences();
    }
    if (m_secondRow[0]->isChecked())
        m_grid->AutoSizeCols(true);
}

void DataSourceFilterTab::SG_DSFUserColWidthChanged()
{
    // A width set by hand turns Auto Size off, or the next cell selected would fit the columns
    // again and undo it. setChecked emits no click, so SBtn_DSF_AutoSizeClick does not run and the
    // preference is written here.
    m_secondRow[0]->setChecked(false);
    if (UP) {
        UP->setAutoSizeDSF(false);
        UP->WritePreferences();
    }
}

// ---------------------------------------------------------------- cells

DataSourceFilterTab::Cell DataSourceFilterTab::takeCell(int col, int row)
{
    return {m_grid->getCells(col, row), m_grid->getCellDDLItemIndex(col, row)};
}

// Writes text and index together. With the text alone, the cell would keep the index of an earlier
// choice.
void DataSourceFilterTab::putCell(int col, int row, const Cell &cell)
{
    m_grid->setCells(col, row, cell.text);
    m_grid->setCellDDLItemIndex(col, row, cell.index);
}

void DataSourceFilterTab::swapCells(int col, int row1, int row2)
{
    const Cell first = takeCell(col, row1);
    putCell(col, row1, takeCell(col, row2));
    putCell(col, row2, first);
}

void DataSourceFilterTab::setChoice(int col, int row, int index)
{
    // For the And/Or and operator columns only. The index counts the placeholder at 0, so a real
    // choice is 1 or more.
    QComboBox *box = col == ColAndOr ? m_andFlag : m_operator;
    putCell(col, row, {box->itemText(index), index});
}

// A row with a task field joins with And and compares with Equals until the
// user chooses otherwise.
void DataSourceFilterTab::setDefaultChoices(int row)
{
    // An empty row stays empty: defaults here would make it look like a condition that had been
    // started.
    if (m_grid->getCells(ColTaskFld, row).isEmpty())
        return;
    if (row > 1 && m_grid->getCells(ColAndOr, row).isEmpty())
        setChoice(ColAndOr, row, 1);
    if (m_grid->getCells(ColOperator, row).isEmpty())
        setChoice(ColOperator, row, 1);
}

// Handles a changed cell: it takes out what the column may not hold, fills in default choices,
// resets the preview, validates and marks the file modified. The order matters, since validation
// should see the corrected text and the defaults.
void DataSourceFilterTab::SG_DSFCellChange(int col, int row)
{
    hideBalloon();
    if (isLoading())
        return;
    // Pasted text arrives without the key checks: what a cell may not hold
    // is taken out here.
    const QString text = m_grid->getCells(col, row);
    QString kept = text;
    if (col == ColTaskFld && isExcelSource()) {
        // Keeps the letters of an Excel column name, in capitals: "ab$1" becomes "AB". The length
        // limit below then cuts "abcde" to "ABC".
        kept.clear();
        for (QChar c : text.toUpper())
            if (c >= u'A' && c <= u'Z')
                kept += c;
    } else if (col == ColAndOr || col == ColOperator) {
        // MatchFixedString ignores case, so "and" finds And at index 1. Unknown text gives -1 and
        // the placeholder 0; both empty the cell, as does a join word in row 1.
        const int index = col == ColAndOr ? m_andFlag->findText(text.trimmed(), Qt::MatchFixedString)
                                          : m_operator->findText(text.trimmed(), Qt::MatchFixedString);
        if (index > 0 && !(col == ColAndOr && row == 1))
            setChoice(col, row, index);
        else
            putCell(col, row, {});
        kept = m_grid->getCells(col, row);
    }
    // A limit of 0 means that the column has none.
    if (const int limit = maxLength(col); limit > 0)
        kept = kept.left(limit);
    // Writes back only a text that was changed, so an acceptable entry causes no second write.
    if (kept != m_grid->getCells(col, row))
        m_grid->setCells(col, row, kept);
    setDefaultChoices(row);
    // ProcessDSFPreview shows results that are still loaded without a new run, so an edit has to
    // reset them.
    SDs->ResetPreviewDSF();
    ValidateDSF(row);
    markModified();
}

void DataSourceFilterTab::SG_DSFSelectCell(int col, int row)
{
    (void)col;
    hideBalloon();
    if (isLoading())
        return;
    // The heading colour and the Move buttons depend on the current row, so a new selection is
    // validated even though no cell has changed.
    ValidateDSF(row);
    if (m_secondRow[0]->isChecked())
        m_grid->AutoSizeCols(true);
}

// Looks at a key before the grid takes it. The length check covers the columns with a limit; the
// check for letters applies to the task field of an Excel source.
void DataSourceFilterTab::SG_DSFFilterChar(int col, int row, QChar &key, const TRect &cellRect, bool &allowed,
                                           const QString &typedSoFar)
{
    (void)row;
    hideBalloon();
    TUF_Main *window = mainWindow();
    // The first key typed over a cell replaces its text: the limit counts
    // only what has been typed since.
    if (window && !typedSoFar.isEmpty()) {
        window->WarnMaxLengthSG(m_grid, key, allowed, cellRect, maxLength(col));
    }
    if (!allowed || key.isNull() || col != ColTaskFld || !isExcelSource())
        return;
    // The key is passed by reference, so the grid receives the capital letter.
    key = key.toUpper();
    if (key >= u'A' && key <= u'Z')
        return;
    // A refused key is cleared as well as disallowed; the rest of the method only explains the
    // refusal.
    key = QChar();
    allowed = false;
    // XFD is column 16384, the last of a current Excel sheet: 24 * 676 + 6 * 26 + 4. Older
    // workbooks end at 256 columns, which is IV: 9 * 26 + 22.
    QString last = QStringLiteral("XFD");
    if (XL) {
        // The last column depends on the workbook, so its path is set before the number of columns
        // is asked for.
        XL->setFilePath(SDs->activeItem()->SCF->getDSF_DrivePathFilenameExtnXL());
        if (XL->GetMaxCols() == 256)
            last = QStringLiteral("IV");
    }
    if (window) {
        // The grid gives the typing point's cell on the screen.
        window->balloonHint()->showAt(QRect(QPoint(cellRect.Left, cellRect.Top), QPoint(cellRect.Right, cellRect.Bottom)),
                                      formatText(uiText(1812), uiText(1708)) + QStringLiteral("\r\n")
                                          + formatText(uiText(1814), QStringLiteral("A"), last));
    }
}

void DataSourceFilterTab::dropDownChosen(QComboBox *box, int index)
{
    hideBalloon();
    if (isLoading() || index < 0)
        return;
    const int col = box == m_andFlag ? ColAndOr : ColOperator;
    const int row = m_grid->Row();
    // The box serves many rows, so a choice counts only while the current cell is in the box's own
    // column. Row 1 takes no join word.
    if (m_grid->Col() != col || (col == ColAndOr && row == 1))
        return;
    // The placeholder is stored as an empty text, which leaves the row incomplete until a real
    // choice is made.
    putCell(col, row, index == 0 ? Cell{QString(), 0} : Cell{box->itemText(index), index});
    afterEdit();
}

// The limits of 3, 50 and 255 are also given to the grid in loadControls; a change has to be made
// in both places.
int DataSourceFilterTab::maxLength(int col) const
{
    const bool excel = isExcelSource();
    switch (col) {
    case ColTaskFld:
        return excel ? 3 : 50;
    case ColDesc:
        return 255;
    case ColValue:
        return excel ? TvoDSFx::MaxValueXL : TvoDSFx::MaxValueMP;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- row buttons

void DataSourceFilterTab::BBtn_DSF_InsertClick()
{
    hideBalloon();
    focusGrid();
    const int r = m_grid->Row(), c = m_grid->Col();
    // Inserting pushes the last row out of the grid, so the user is asked first if a cell of that
    // row holds text.
    bool lastRowUsed = false;
    for (int col = 1; col <= ColFill; ++col)
        lastRowUsed = lastRowUsed || !m_grid->getCells(col, Rows).isEmpty();
    if (lastRowUsed) {
        if (askQuestion(QStringLiteral("MF015"), {uiText(2387), QString(), uiText(2388), QString(), uiText(2389)}, 2179,
                        2180)
            == ModalResult::No)
            return;
    }
    // Copies from the bottom up. From the top down, row r would overwrite row r + 1 before that
    // had been copied, and its text would run through the rest of the grid.
    for (int row = Rows; row > r; --row)
        for (int col = 1; col <= ColFill; ++col)
            putCell(col, row, takeCell(col, row - 1));
    m_grid->ClearRow(r);
    // The former row 1 had no join word and is now row 2, where one is needed; it gets And if it
    // has a task field.
    if (r < Rows && m_grid->getCells(ColAndOr, r + 1).isEmpty() && !m_grid->getCells(ColTaskFld, r + 1).isEmpty())
        setChoice(ColAndOr, r + 1, 1);
    // After an insert at row 1 the And/Or cell there cannot be selected, so the Task Field cell is
    // taken.
    if (m_grid->Enabled())
        m_grid->MoveToCell(c == ColAndOr && r == 1 ? ColTaskFld : c, r);
    afterEdit();
}

void DataSourceFilterTab::BBtn_DSF_DeleteClick()
{
    hideBalloon();
    const int r = m_grid->Row(), c = m_grid->Col();
    // Copies from the top down, as each row is replaced by the one below it. For row 1 the copy
    // starts at the task field, so the join word of row 2 does not reach row 1.
    for (int row = r; row < Rows; ++row)
        for (int col = row == 1 ? ColTaskFld : ColAndOr; col <= ColFill; ++col)
            putCell(col, row, takeCell(col, row + 1));
    // The last row has none below it to copy from and would otherwise remain twice.
    m_grid->ClearRow(Rows);
    if (m_grid->Enabled()) {
        focusGrid();
        m_grid->MoveToCell(c, r); // the editor shows the row's new cell
    }
    afterEdit();
}

void DataSourceFilterTab::BBtn_DSF_MoveUpClick()
{
    hideBalloon();
    if (m_grid->Row() > 1)
        moveRow(m_grid->Row() - 1);
}

void DataSourceFilterTab::BBtn_DSF_MoveDownClick()
{
    hideBalloon();
    if (m_grid->Row() >= 1 && m_grid->Row() < Rows)
        moveRow(m_grid->Row() + 1);
}

// Swaps the current row with the row above or below it.  The And/Or stays
// with its row, except that row 1 has none: the row that leaves row 1 joins
// with And when it has a task field.
void DataSourceFilterTab::moveRow(int to)
{
    const int r = m_grid->Row(), c = m_grid->Col();
    for (int col = ColTaskFld; col <= ColFill; ++col)
        swapCells(col, r, to);
    // The rows are neighbours, so if one is row 1 the other is row 2. Row 2 gets And or the
    // placeholder, whatever join word it had before the swap; lower down, the words move with
    // their rows.
    if (std::min(r, to) == 1) {
        putCell(ColAndOr, 1, {});
        putCell(ColAndOr, 2, m_grid->getCells(ColTaskFld, 2).isEmpty() ? Cell{pleaseSelect(), 0}
                                                                         : Cell{uiText(TextAnd), 1});
    } else {
        swapCells(ColAndOr, r, to);
    }
    if (m_grid->Enabled()) {
        focusGrid();
        if (c == ColAndOr && to == 1)
            m_grid->MoveToCell(ColTaskFld, r); // cell (1,1) cannot be selected
        m_grid->MoveToCell(c == ColAndOr && to == 1 ? ColTaskFld : c, to);
        ValidateDSF(m_grid->Row());
    }
    SDs->ResetPreviewDSF();
    markModified();
}

void DataSourceFilterTab::BBtn_DSF_RefreshClick()
{
    hideBalloon();
    focusGrid();
    // Compacts first, so that afterEdit validates the rows under their new numbers.
    CompactDSF();
    afterEdit();
}

void DataSourceFilterTab::BBtn_DSF_ClearClick()
{
    hideBalloon();
    // An empty grid is cleared without a question, as there is nothing to lose.
    if (!m_grid->IsEmpty()) {
        if (askQuestion(QStringLiteral("MF016"), {uiText(2390), QString(), uiText(2391)}, 2181, 2182) == ModalResult::No)
            return;
    }
    if (m_grid->Enabled()) {
        focusGrid();
        m_grid->MoveToCell(ColTaskFld, 1);
    }
    m_grid->ClearCells();
    afterEdit();
}

// ---------------------------------------------------------------- keys

bool DataSourceFilterTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::FocusOut)
        hideBalloon();
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return MainTab::eventFilter(watched, event);
    const bool fromBox = watched == m_andFlag || watched == m_operator;
    // An open list receives the keys in its own view and not in the box, so both are told apart
    // here and lead to the same box below.
    const bool fromList = watched == m_andFlag->view() || watched == m_operator->view();
    if (!fromBox && !fromList)
        return MainTab::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    if (event->type() == QEvent::ShortcutOverride) {
        // Keep Tab and Enter from the window's shortcuts.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Accepting the ShortcutOverride makes Qt send the key again as an ordinary KeyPress,
            // which the code below then handles.
            event->accept();
            return true;
        }
        return false;
    }
    QComboBox *box = watched == m_andFlag || watched == m_andFlag->view() ? m_andFlag : m_operator;
    const bool navigation = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (fromList && navigation) {
        // The open list: the highlighted item is the user's choice.
        const int highlighted = box->view()->currentIndex().row();
        // setCurrentIndex emits no activated signal, so dropDownChosen is called directly. It has
        // to run before dropDownKey moves the current cell, or the choice would be refused or go
        // to another cell.
        box->hidePopup();
        if (highlighted >= 0) {
            box->setCurrentIndex(highlighted);
            dropDownChosen(box, highlighted);
        }
        return dropDownKey(key, keyEvent->modifiers());
    }
    if (fromBox && navigation)
        return dropDownKey(key, keyEvent->modifiers());
    // Left and Right leave a closed box for the neighbouring cell. Up and Down are not taken here
    // and go on with the base class.
    if (fromBox && (key == Qt::Key_Left || key == Qt::Key_Right) && m_grid->Enabled()) {
        m_grid->setFocus(Qt::OtherFocusReason);
        if (key == Qt::Key_Left)
            m_grid->MoveToPrevCell();
        else
            m_grid->MoveToNextCell();
        return true;
    }
    return MainTab::eventFilter(watched, event);
}

bool DataSourceFilterTab::dropDownKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // If the grid does not move on Enter, the key is left unhandled, and the box or list gets it.
    if (enter && !m_grid->MoveOnReturn())
        return false;
    if (m_grid->Enabled()) {
        m_grid->setFocus(Qt::TabFocusReason);
        // Shift turns the direction for Enter as well as for Tab; Shift+Tab arrives as Backtab.
        if (key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier))
            m_grid->MoveToPrevCell();
        else
            m_grid->MoveToNextCell();
    }
    return true; // never to the next control of the window
}

// ---------------------------------------------------------------- shared steps

void DataSourceFilterTab::afterEdit()
{
    if (SDs)
        SDs->ResetPreviewDSF();
    ValidateDSF(m_grid->Row());
    markModified();
}

void DataSourceFilterTab::markModified()
{
    // The flag is set before the window updates its file state, so that the update can take it
    // into account.
    if (DF)
        DF->setModified(true);
    if (TUF_Main *window = mainWindow())
        window->UpdateFileState();
}

void DataSourceFilterTab::hideBalloon()
{
    if (TUF_Main *window = mainWindow(); window && window->balloonHint())
        window->balloonHint()->hideHint();
}

// Null when the tab is not inside a TUF_Main, so the callers test the result.
TUF_Main *DataSourceFilterTab::mainWindow() const { return qobject_cast<TUF_Main *>(window()); }

void DataSourceFilterTab::focusGrid()
{
    if (m_grid->Enabled() && m_grid->isVisible())
        m_grid->setFocus(Qt::OtherFocusReason);
}

bool DataSourceFilterTab::isExcelSource() const
{
    // Without an active definition the source counts as Excel, and activeItem is not touched.
    return !hasActiveDefinition() || SDs->activeItem()->SCF->DataSourceType == TvoSCF::DataSourceXL;
}

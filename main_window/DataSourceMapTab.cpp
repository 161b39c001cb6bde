/*
 * Edits the active definition's data source map in a grid that shows the map's visible rows, and
 * writes the cells back to the map. loadControls copies the map into the grid and sets m_excel,
 * which says whether the cells hold the XL or the MP values; key filtering, defaults and saving
 * then go by that flag. m_rows ties the two row numberings together, because grid rows are
 * consecutive while map rows can have gaps. A typed key goes through filterChar and a changed cell
 * through cellChange, which ends in changed() to reset the preview state, validate and mark the
 * data file modified. Loading, validating and saving need an active definition; clearing and
 * enabling also work without one.
 */
#include "main_window/DataSourceMapTab.h"
#include "main_window/KeysBack.h"

#include "base/TextFormat.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "controls/TF2Editor.h"
#include "controls/TvoGrid.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoImageList.h"
#include "dialogs/TUF_BrowseFld.h"
#include "main_window/FormParts.h"
#include "main_window/TUF_Main.h"
#include "main_window/TaskFieldSource.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <vector>

using namespace FormParts;

namespace {

constexpr int FieldCol = 1;
constexpr int DescriptionCol = 2;
constexpr int FillerCol = 3;
// Three letters are enough for the last column name a worksheet can have, XFD.
constexpr int MaxLettersXL = 3;
constexpr int MaxFieldMP = 50;
constexpr int MaxDescription = 255;

constexpr int TaskFieldText = 1648;
constexpr int RowTaskFieldText = 1650;    // "%s Task Field"
constexpr int BrowseCaptionText = 291;    // "Select Data Source Map Task Field: %s"
constexpr int EnterValidText = 1812;      // "Please enter a valid %s."
constexpr int ValidRangeText = 1814;      // "Valid Range: %s..%s"
// Red is the low byte of a TColor, so 0x80 on its own is a half-bright red.
constexpr TColor maroonColour = 0x00000080; // RGB 128, 0, 0

// Null when the definitions do not exist yet or the list is empty. Callers that can run in that
// state use this and test the result, instead of calling SDs->activeItem() directly.
TvoSD *activeDefinition() { return SDs && SDs->Count() > 0 ? SDs->activeItem() : nullptr; }

// Accepts upper case only; callers fold a..z to A..Z before they ask.
bool isLetter(char16_t code) { return code >= u'A' && code <= u'Z'; }

} // namespace

DataSourceMapTab::DataSourceMapTab(QWidget *parent)
    : MainTab(214, "TS_DSM", parent)
{
    m_heading = heading(this, "Pnl_DSM_T");
    m_grid = FormParts::grid(this, "SG_DSM");
    // The grid starts without rows; showRows adds one for each visible map row.
    m_grid->SetColCount(3);
    m_grid->SetRowCount(0);
    m_note = new QWidget(this);
    m_note->setObjectName(QStringLiteral("Pnl_DSM_Note"));
    m_noteLabel = label(m_note, "Lbl_DSM_Note");
    m_noteLabel->move(8, 4);
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("Pnl_DSM_BBtn"));
    m_autoSize = toggleButton(m_buttons, "SBtn_DSM_AutoSize");
    m_updateDescriptions = button(m_buttons, "BBtn_DSM_UpdateTaskFldDesc");
    m_default = button(m_buttons, "BBtn_DSM_Default");
    m_fieldBrowse = glyphButton(this, "BBtn_DSM_TaskFld_Browse", Glyph3216::Browse);
    m_fieldBrowse->hide();
    // Tab from the grid reaches the Browse button in the current cell first.
    setTabOrder(m_grid, m_fieldBrowse);
    // Together with the call above this gives the order grid, Browse, Auto Size.
    setTabOrder(m_fieldBrowse, m_autoSize);

    m_grid->SetDefaultColWidth(160);
    m_grid->SetGutterKind(gkString);
    m_grid->SetGutterWidth(140);
    m_grid->SetHomeHorAlign(haLeft);
    m_grid->SetMoveDown(false);
    m_grid->SetMoveWrap(mwGrid);
    m_grid->SetOptions(goAutoSizeLastCol | goResizeCol | goAutoSizeCol);
    m_grid->SetSmoothHorScroll(false); // whole columns at a time
    m_grid->SetUnUsedColor(clBtnFace);
    m_grid->SetShowPopUp(true);
    m_grid->SetPopUpCutText(QStringLiteral("Cut"));
    m_grid->SetPopUpCopyText(QStringLiteral("Copy"));
    m_grid->SetPopUpPasteText(QStringLiteral("Paste"));
    m_grid->SetPopUpClearText(QStringLiteral("Clear"));
    const QPixmap errorMark = IL_Main_2221().image(0);
    m_grid->SetGutterImagePicture(&errorMark);

    m_grid->OnFilterChar = [this](TvoGrid *, int col, int, QChar &key, const TRect &rectCell, bool &allowed,
                                  const QString &buffer) { filterChar(col, key, rectCell, allowed, buffer); };
    m_grid->OnCellChange = [this](TvoGrid *, int col, int row, const QString &text) { cellChange(col, row, text); };
    // While the tab loads, moving the selection does not resize the columns; loadControls and
    // DefaultMPFields size them once, after their cells are filled.
    m_grid->OnSelectCell = [this](TvoGrid *, int, int) {
        hideBalloon();
        if (!isLoading() && m_autoSize->isChecked())
            sizeColumns();
    };
    m_grid->OnUserColWidthChanged = [this](TvoGrid *, int) { userColWidthChanged(); };
    // Lets eventFilter see the grid lose the focus, so that a balloon does not stay behind.
    m_grid->installEventFilter(this);
    // The main window is looked up at the time of the click, not here, because the tab need not be
    // on one while it is being constructed. Without a main window the click does nothing.
    connect(m_fieldBrowse, &QPushButton::clicked, this, [this] {
        if (TUF_Main *window = mainWindow())
            window->runCommand(QStringLiteral("MF028"), 0, TUF_Main::Bracket::None, [this] { BrowseTaskField(); });
    });
    connect(m_default, &QPushButton::clicked, this, [this] {
        if (TUF_Main *window = mainWindow())
            window->runCommand(QStringLiteral("MF028"), 0, TUF_Main::Bracket::None, [this] { DefaultMPFields(); });
    });
    connect(m_updateDescriptions, &QPushButton::clicked, this, [this] { UpdateTaskFieldDescriptions(); });
    connect(m_autoSize, &QPushButton::clicked, this, [this] { autoSizeClicked(); });
}

// The order matters: the button panel takes its height from the Update Descriptions button, so
// that button is resized first, and the grid is set up last because its column measuring uses the
// final row height, fonts and Browse button.
void DataSourceMapTab::SetControlSizes()
{
    const MainWindowMetrics &m = metrics();
    m_heading->resize(m_heading->width(), m.panelHeight());
    m_grid->SetHeaderHeight(m.gridHeadingHeight());
    m_grid->SetDefaultRowHeight(m.gridRowHeight());
    m_grid->AutoSizeGutter(true);
    m_grid->AutoSizeCols(true);
    m_autoSize->resize(m.scaled(80), m.speedButtonHeight());
    m_fieldBrowse->resize(m.scaled(30), m.buttonHeight());
    m_updateDescriptions->resize(m.scaled(190), m.buttonHeight());
    m_default->resize(m.scaled(80), m.buttonHeight());
    m_buttons->resize(m_buttons->width(), m_updateDescriptions->height());
    m_note->resize(m_note->width(), m.panelHeight());
    fitLabel(m_noteLabel);
    // The fonts and the Browse button's size are final now.
    SetupDSMGrid();
}

void DataSourceMapTab::SetupDSMGrid()
{
    m_grid->setColEditor(FieldCol, ceBBtn);
    m_grid->setColEditorControl(FieldCol, m_fieldBrowse);
    m_grid->setHeaderCellFontColor(FieldCol, maroonColour);
    // The filler column holds no data, so it can be neither selected nor edited and has the
    // disabled colour. It is the last column, the one that goAutoSizeLastCol stretches.
    m_grid->setColCanSelect(FillerCol, false);
    m_grid->setColReadOnly(FillerCol, true);
    m_grid->setColColor(FillerCol, m_grid->DisabledColor());

    // Column 1 holds up to three letters beside its Browse button; measure
    // the widest with a row that exists for the measuring only.
    const int rows = m_grid->RowCount();
    // Cell (1, 1) must exist before the sample text can be put in it; the row is taken away again
    // after both columns are measured.
    if (rows == 0)
        m_grid->SetRowCount(1);
    m_grid->setCells(FieldCol, 1, QStringLiteral("WWW"));
    const int fieldWidth = m_grid->CalcColMinWidths(FieldCol, true, false);
    m_grid->setCells(FieldCol, 1, QString());
    const int descriptionWidth = m_grid->CalcColMinWidths(DescriptionCol, true, false);
    if (rows == 0)
        m_grid->SetRowCount(0);
    // The measured width is a lower limit for later sizing, and it is itself not allowed below the
    // grid's general column minimum.
    m_grid->setColMinWidths(FieldCol, std::max(fieldWidth, m_grid->GridColMinWidth()));
    m_grid->setColMinWidths(DescriptionCol, std::max(descriptionWidth, m_grid->GridColMinWidth()));
}

void DataSourceMapTab::ArrangeControls()
{
    // With no width limit the buttons go in a single row; dockControls places them again for the
    // real width of the tab.
    placeButtons(std::numeric_limits<int>::max());
}

// Places the buttons by first fit and returns the height their rows take, gaps included: two rows
// of height h give 2h + 4. The caller must give the panel that height.
int DataSourceMapTab::placeButtons(int width)
{
    // In a row; on a tab narrower than the row (a small screen), each
    // button goes to the first row with room for it, so that the grid
    // keeps as much of its room as it can.
    std::vector<int> rowEnds;
    // Each entry of rowEnds is the x where the next button of that row would start. With button
    // widths 80, 190 and 80 on a tab 200 wide, the first ends row 0 at 88; the second would reach
    // 278, so it opens row 1; the third reaches 168 and goes back to row 0. The result is two
    // rows.
    for (QWidget *button : {static_cast<QWidget *>(m_autoSize), static_cast<QWidget *>(m_updateDescriptions),
                            static_cast<QWidget *>(m_default)}) {
        auto row = std::find_if(rowEnds.begin(), rowEnds.end(), [&](int end) { return end + button->width() <= width; });
        // A new row is taken without a width test, so a button wider than the tab still gets a
        // place, at x 0.
        if (row == rowEnds.end())
            row = rowEnds.insert(rowEnds.end(), 0);
        button->move(*row, static_cast<int>(row - rowEnds.begin()) * (m_updateDescriptions->height() + 4));
        *row += button->width() + 8;
    }
    const int rows = static_cast<int>(rowEnds.size());
    return rows * m_updateDescriptions->height() + (rows - 1) * 4;
}

void DataSourceMapTab::AlignControls(bool stretch) { (void)stretch; }

int DataSourceMapTab::contentWidth() const { return noteWidth(m_noteLabel); }

int DataSourceMapTab::contentHeight() const
{
    // The heading, the grid's heading row and three rows, the buttons, the note.
    return m_heading->height() + metrics().gridHeadingHeight() + 3 * metrics().gridRowHeight() + m_buttons->height() +
           m_note->height();
}

void DataSourceMapTab::dockControls()
{
    // Works inwards from both ends: the heading at the top, the note at the bottom, the buttons
    // directly above the note, and the grid in what is left. The note must be placed before the
    // buttons and the buttons before the grid, since each position is read from the one before. On
    // a very low tab the grid's height stops at 0 instead of going negative.
    const int w = width();
    m_heading->setGeometry(0, 0, w, m_heading->height());
    m_note->setGeometry(0, height() - m_note->height(), w, m_note->height());
    const int buttonsHeight = placeButtons(w);
    m_buttons->setGeometry(0, m_note->y() - buttonsHeight, w, buttonsHeight);
    m_grid->setGeometry(0, m_heading->height(), w, std::max(0, m_buttons->y() - m_heading->height()));
}

// Both numberings start at 1, so 0 can stand for "no such row". If map rows 1, 3 and 4 are
// visible, m_rows is {1, 3, 4}: mapRowOf(2) is 3, displayRowOf(3) is 2, and displayRowOf(2) is 0
// because map row 2 is hidden.
int DataSourceMapTab::mapRowOf(int displayRow) const
{
    return displayRow >= 1 && displayRow <= static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(displayRow - 1)]
                                                                             : 0;
}

int DataSourceMapTab::displayRowOf(int mapRow) const
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), mapRow);
    return found == m_rows.end() ? 0 : static_cast<int>(found - m_rows.begin()) + 1;
}

// The result tells whether the field belongs to this tab, not whether the cell was reached: a
// hidden row or a disabled grid still gives true, and the selection stays where it was.
bool DataSourceMapTab::goToField(int fieldTextId, int row)
{
    int column = 0;
    if (fieldTextId == TaskFieldText)
        column = FieldCol;
    else if (fieldTextId == 1649)
        column = DescriptionCol;
    else
        return false;
    // The error names the map row; the grid shows only the visible rows.
    const int displayRow = displayRowOf(row);
    // A cell only while the grid has that row and takes the focus.
    if (m_grid->Enabled() && isEnabled() && displayRow >= 1 && displayRow <= m_grid->RowCount())
        m_grid->MoveToCell(column, displayRow);
    return true;
}

// ---------------------------------------------------------------- the tab protocol

void DataSourceMapTab::showRows(const TvoSD &definition)
{
    // Rebuilds the row translation from the map. Whatever uses mapRowOf or displayRowOf afterwards
    // sees the new rows, so the cells have to be filled after this, not before.
    m_rows.clear();
    const TvoDSM &map = *definition.DSM;
    for (int i = 1; i <= map.Count(); ++i) {
        if (!map.Visible(i))
            continue;
        m_rows.push_back(i);
        const int r = static_cast<int>(m_rows.size());
        // The grid row has to exist before its gutter text can be set, so the grid grows along
        // with m_rows.
        m_grid->SetRowCount(r);
        m_grid->setGutterCellText(r, formatText(QStringLiteral(" %s "), map.getItems(i)->TaskFldLabel));
    }
}

void DataSourceMapTab::clearControls()
{
    m_grid->ClearCells();
    m_rows.clear();
    // With a definition the row labels stay visible beside empty cells, so the cleared tab keeps
    // its shape.
    if (const TvoSD *definition = activeDefinition()) {
        showRows(*definition);
    } else {
        m_grid->SetRowCount(0);
        // No cell left to browse from: the button would stay where its
        // last cell was, over the heading.
        m_fieldBrowse->hide();
    }
}

// At most one of the two buttons is enabled, depending on the source type: Update Descriptions for
// a source that is not MP, Default for MP. No definition counts as not MP. The type is read from
// the definition rather than from m_excel, because enableControls can come here without a load.
void DataSourceMapTab::enableSourceButtons(bool enabled)
{
    const TvoSD *definition = activeDefinition();
    const bool excel = !definition || definition->SCF->DataSourceType != TvoSCF::DataSourceMP;
    m_updateDescriptions->setEnabled(enabled && excel);
    m_default->setEnabled(enabled && !excel);
}

void DataSourceMapTab::enableControls(bool enabled)
{
    if (UP)
        m_autoSize->setChecked(UP->AutoSizeDSM);
    m_grid->SetEnabled(enabled);
    m_fieldBrowse->setEnabled(enabled);
    m_noteLabel->setEnabled(enabled);
    m_autoSize->setEnabled(enabled);
    m_heading->setEnabled(enabled);
    enableSourceButtons(enabled);
}

// Expects an active definition and does not test for one. It reads the map into the grid in a
// fixed order: options to the map, source type, rows, then cells, because each step uses the
// result of an earlier one.
void DataSourceMapTab::loadControls()
{
    if (UP)
        m_autoSize->setChecked(UP->AutoSizeDSM);
    TvoSD &definition = *SDs->activeItem();
    const TvoSCO &options = *definition.SCO;
    TvoDSM &map = *definition.DSM;
    // The map gets the definition's current options before showRows asks it which rows are visible
    // and before validateControls reads which are required.
    map.SetRequiredFields(options.GenerateBL, options.GenerateEarlyBL, options.GenerateLateBL, options.GenerateACT,
                          options.GenerateTGT, options.GenerateEarlyTGT, options.GenerateLateTGT, options.GraphMH,
                          options.GraphCost);
    // Fixed for the time until the next load. saveControls uses the same flag, so the cells go
    // back to the pair of values they were read from.
    m_excel = definition.SCF->DataSourceType != TvoSCF::DataSourceMP;

    m_grid->ClearCells();
    showRows(definition);
    for (int r = 1; r <= static_cast<int>(m_rows.size()); ++r) {
        const TvoDSMx &row = *map.getItems(mapRowOf(r));
        m_grid->setCells(FieldCol, r, m_excel ? row.getTaskFldXL() : row.getTaskFldMP());
        m_grid->setCells(DescriptionCol, r, m_excel ? row.getTaskFldDescXL() : row.getTaskFldDescMP());
    }
    // There is no cell to move to when the map has no visible rows.
    if (m_grid->RowCount() > 0)
        m_grid->MoveToCell(FieldCol, 1);
    // The limit of the field column depends on the source: 3 letters for a worksheet column, 50
    // characters for an MP field.
    m_grid->setColMaxLength(FieldCol, m_excel ? MaxLettersXL : MaxFieldMP);
    m_grid->setColMaxLength(DescriptionCol, MaxDescription);
    m_grid->AutoSizeGutter(true);
    if (m_autoSize->isChecked())
        sizeColumns();
    m_autoSize->setEnabled(m_grid->Enabled());
    enableSourceButtons(m_grid->Enabled());
    focusGrid();
}

// First takes the rows back to their plain look, with the label of a required row in maroon, then
// lets ValidateDSMRows mark the errors in the gutter.
void DataSourceMapTab::validateControls()
{
    hideBalloon();
    const TvoDSM &map = *SDs->activeItem()->DSM;
    for (int r = 1; r <= static_cast<int>(m_rows.size()); ++r) {
        const bool required = map.getItems(mapRowOf(r))->TaskFldRequired;
        m_grid->setGutterCellFontColor(r, required ? maroonColour : m_grid->Font().color);
        m_grid->setCellColor(FieldCol, r, clWindow);
        m_grid->setCellColor(DescriptionCol, r, clWindow);
    }
    ValidateDSMRows();
}

// Checks in two passes: each row by itself, then the rows against each other. A failing row shows
// the error image in the gutter with the message as its hint; the cells' text is not changed.
void DataSourceMapTab::ValidateDSMRows()
{
    TvoSD &definition = *SDs->activeItem();
    const TvoDSM &map = *definition.DSM;
    const TaskFieldSource source = TaskFieldSource::of(definition);
    const int count = static_cast<int>(m_rows.size());
    // One element more than there are rows, so that the vectors can be indexed by grid row from 1;
    // element 0 stays unused.
    std::vector<QString> labels(static_cast<size_t>(count) + 1), values(static_cast<size_t>(count) + 1);
    // The check of a value as a required row's: an empty value fails.
    auto requiredFails = [&](int r) {
        const QString &label = labels[static_cast<size_t>(r)], &value = values[static_cast<size_t>(r)];
        return source.excel ? DV->CheckTaskFldXL(source.fileLabel, source.path, label, value)
                            : DV->CheckTaskFldMP(source.fileLabel, source.path, label, value);
    };
    // Takes the message from DV->LastStatus, so it has to be called directly after the check that
    // failed, before another check is made.
    auto flag = [&](int r) {
        m_grid->setGutterImageHint(r, DV->LastStatus);
        m_grid->setGutterImageVisible(r, true);
    };

    for (int r = 1; r <= count; ++r) {
        const TvoDSMx &row = *map.getItems(mapRowOf(r));
        labels[static_cast<size_t>(r)] = formatText(uiText(RowTaskFieldText), row.TaskFldLabel);
        // Trimmed and in upper case, so that " b " and "B" are checked and compared as the same
        // value. The cell itself keeps what was typed.
        values[static_cast<size_t>(r)] = m_grid->getCells(FieldCol, r).trimmed().toUpper();
        m_grid->setGutterImageVisible(r, false);
        m_grid->setGutterImageHint(r, QString());
        bool fails = false;
        if (row.TaskFldRequired)
            fails = requiredFails(r);
        else if (source.excel)
            fails = DV->CheckFilterTaskFldXL(source.fileLabel, source.path, labels[static_cast<size_t>(r)],
                                             values[static_cast<size_t>(r)]);
        else
            fails = DV->CheckFilterTaskFldMP(source.fileLabel, source.path, labels[static_cast<size_t>(r)],
                                             values[static_cast<size_t>(r)]);
        if (fails)
            flag(r);
    }
    // A column or field mapped twice: the later row is wrong.
    for (int i = 1; i <= count; ++i) {
        // A row that is empty or wrong by itself does not take part as the earlier row of a pair.
        // Without this, two optional rows left empty would be reported as duplicates of each
        // other.
        if (requiredFails(i))
            continue;
        // Stopping at the first match is enough, because that row becomes the earlier one in its
        // own turn. With "C" in rows 1, 2 and 4, i = 1 flags row 2 and i = 2 flags row 4, while
        // row 1 stays unflagged.
        for (int j = i + 1; j <= count; ++j)
            if (DV->CheckNotSameFile(labels[static_cast<size_t>(j)], values[static_cast<size_t>(j)],
                                     labels[static_cast<size_t>(i)], values[static_cast<size_t>(i)])) {
                flag(j);
                break;
            }
    }
}

// Writes back just the visible rows, so hidden map rows keep their values. It must run while
// m_rows and m_excel still belong to the definition that was loaded.
void DataSourceMapTab::saveControls()
{
    TvoDSM &map = *SDs->activeItem()->DSM;
    for (int r = 1; r <= static_cast<int>(m_rows.size()) && r <= m_grid->RowCount(); ++r) {
        TvoDSMx &row = *map.getItems(mapRowOf(r));
        const QString field = m_grid->getCells(FieldCol, r).trimmed();
        const QString description = m_grid->getCells(DescriptionCol, r).trimmed();
        // The pair of the other source type is left alone, so its values are still there if the
        // type is changed back.
        if (m_excel) {
            row.setTaskFldXL(field);
            row.setTaskFldDescXL(description);
        } else {
            row.setTaskFldMP(field);
            row.setTaskFldDescMP(description);
        }
    }
}

// ---------------------------------------------------------------- typing and edits

bool DataSourceMapTab::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed; it still goes on to the base class.
    if (watched == m_grid && event->type() == QEvent::FocusOut)
        hideBalloon();
    return MainTab::eventFilter(watched, event);
}

// Null while the tab is not inside the main window, so callers have to test the result.
TUF_Main *DataSourceMapTab::mainWindow() const { return qobject_cast<TUF_Main *>(window()); }

void DataSourceMapTab::hideBalloon() const
{
    if (TUF_Main *w = mainWindow())
        w->balloonHint()->hideHint();
}

// The rectangle is in screen coordinates, which is why cellChange converts its cell first. The
// width is raised to at least 1 so that an empty cell rectangle still gives the balloon something
// to point at.
void DataSourceMapTab::refuseKey(const TRect &rectCell, const QString &text) const
{
    if (TUF_Main *w = mainWindow())
        w->balloonHint()->showAt(QRect(rectCell.Left, rectCell.Top, std::max(1, rectCell.width()), rectCell.height()),
                                 text);
}

// Gives two lines, the request for a valid field and then the range. A source limited to 256
// columns gets A..IV, a larger limit A..XFD.
QString DataSourceMapTab::invalidColumnText() const
{
    // The last column of the source's worksheets: IV (256) or XFD.
    const TaskFieldSource source = TaskFieldSource::of(*SDs->activeItem());
    const QString last = source.excelColumnLimit() <= 256 ? QStringLiteral("IV") : QStringLiteral("XFD");
    return formatText(uiText(EnterValidText), uiText(TaskFieldText)) + u'\n'
           + formatText(uiText(ValidRangeText), QStringLiteral("A"), last);
}

// Decides on one typed key before it reaches the cell. Both key and allowed are passed back: a
// lower-case letter is accepted as its capital, and a refused key has allowed set to false. The
// length is tested before the letter, so one key does not raise two warnings.
void DataSourceMapTab::filterChar(int col, QChar &key, const TRect &rectCell, bool &allowed, const QString &buffer)
{
    hideBalloon();
    TUF_Main *w = mainWindow();
    if (!w || !hasActiveDefinition())
        return;
    // While nothing has been typed no limit can have been reached, so the length test is skipped.
    auto warnMaxLength = [&](int maxLength) {
        if (buffer.isEmpty())
            return;
        w->WarnMaxLengthSG(m_grid, key, allowed, rectCell, maxLength);
    };
    // MP fields are names, not column letters, so the length is the sole limit here.
    if (!m_excel) {
        warnMaxLength(col == FieldCol ? MaxFieldMP : MaxDescription);
        return;
    }
    if (col == DescriptionCol) {
        warnMaxLength(MaxDescription);
        return;
    }
    if (col != FieldCol)
        return;
    warnMaxLength(MaxLettersXL);
    if (!allowed)
        return;
    char16_t code = key.unicode();
    if (code >= u'a' && code <= u'z') {
        code = static_cast<char16_t>(code - u'a' + u'A');
        key = QChar(code);
    }
    // Backspace (8), Enter (13) and Escape (27) arrive as characters too and must get through, or
    // the cell could not be corrected, confirmed or cancelled.
    if (code == 8 || code == 13 || code == 27 || isLetter(code))
        return;
    allowed = false;
    refuseKey(rectCell, invalidColumnText());
}

// Runs for typed and pasted text alike. Cells filled while the tab loads are not edits, so they
// leave the file's modified state alone.
void DataSourceMapTab::cellChange(int col, int row, const QString &text)
{
    hideBalloon();
    if (isLoading())
        return;
    if (m_excel && col == FieldCol) {
        // Pasted text never passed the character filter: keep what typing
        // would have kept (letters, in upper case, three at most).
        QString letters;
        // Separates wrong characters from mere excess length. "ab1cd" becomes "ABC" and shows the
        // balloon because of the 1; "abcd" also becomes "ABC" but without a balloon.
        bool refused = false;
        for (const QChar c : text) {
            char16_t code = c.unicode();
            if (code >= u'a' && code <= u'z')
                code = static_cast<char16_t>(code - u'a' + u'A');
            if (isLetter(code))
                letters.append(QChar(code));
            else
                refused = true;
        }
        letters.truncate(MaxLettersXL);
        // The comparison also ends the recursion: setting the editor's text brings the corrected
        // letters back here, where they equal the text and nothing more is rewritten.
        if (letters != text) {
            m_grid->setCells(col, row, letters);
            // An open editor on this cell has its own copy of the text, which would otherwise
            // still show the refused characters and could put them back.
            TF2Editor *editor = m_grid->F2Editor();
            if (m_grid->F2Editing() && editor && editor->EditCol() == col && editor->EditRow() == row)
                editor->setText(letters); // tells the grid again, with the letters
            if (refused) {
                // The cell rectangle goes from grid to client to screen coordinates, since
                // refuseKey places its balloon on the screen.
                const TRect cell = m_grid->DataToClientRect(m_grid->CellRect(col, row));
                const QPoint screen = m_grid->viewport()->mapToGlobal(QPoint(cell.Left, cell.Top));
                refuseKey(TRect{screen.x(), screen.y(), screen.x() + cell.width(), screen.y() + cell.height()},
                          invalidColumnText());
            }
        }
    }
    changed();
}

// The common end of an edit. The previews are reset because they no longer match the map, and
// UpdateFileState comes last so that it sees the file already marked as modified.
void DataSourceMapTab::changed()
{
    if (SDs) {
        SDs->ResetPreviewDate();
        SDs->ResetPreviewDSF();
    }
    ValidateTab();
    if (DF)
        DF->setModified(true);
    if (TUF_Main *w = mainWindow())
        w->UpdateFileState();
}

void DataSourceMapTab::sizeColumns() { m_grid->AutoSizeCols(true); }

// A disabled or hidden grid is left alone, so loading a tab that is not showing does not pull the
// focus to it.
void DataSourceMapTab::focusGrid()
{
    if (m_grid->Enabled() && m_grid->isVisible())
        m_grid->setFocus(Qt::OtherFocusReason);
}

// The choice is a user preference, not part of the data file: it is written at once and the file
// is not marked modified.
void DataSourceMapTab::autoSizeClicked()
{
    hideBalloon();
    if (isLoading() || !UP)
        return;
    UP->setAutoSizeDSM(m_autoSize->isChecked());
    UP->WritePreferences();
    if (m_autoSize->isChecked())
        sizeColumns();
}

void DataSourceMapTab::userColWidthChanged()
{
    // Dragging a column turns automatic sizing off, as the next selection would otherwise undo the
    // user's width. setChecked does not emit clicked, so autoSizeClicked does not run and the
    // preference has to be stored here.
    m_autoSize->setChecked(false);
    if (UP) {
        UP->setAutoSizeDSM(false);
        UP->WritePreferences();
    }
}

// ---------------------------------------------------------------- commands

void DataSourceMapTab::BrowseTaskField()
{
    focusGrid();
    TUF_Main *window = mainWindow();
    TvoSD *definition = activeDefinition();
    const int displayRow = m_grid->Row();
    const int mapRow = mapRowOf(displayRow);
    // Row 0 means that no mapped row is selected, for example in an empty grid, so there is
    // nothing to browse for.
    if (!window || !definition || mapRow == 0 || !UF_BrowseFld)
        return;
    const TaskFieldSource source = TaskFieldSource::of(*definition);
    if (!source.checkBeforeRead())
        return;
    const QString label = definition->DSM->getItems(mapRow)->TaskFldLabel;
    TUF_BrowseFld &dialog = *UF_BrowseFld;
    // Goes round again only when the dialog returns Retry; FL_Loaded is then false and the fields
    // are read anew before the dialog is shown again. Any other result leaves the method.
    for (;;) {
        // Declared inside the loop, so it tells whether this round read the fields. The dialog is
        // told about it for an MP source only.
        bool readNow = false;
        if (!definition->FL_Loaded) {
            if (!source.readFields(*window)) {
                focusGrid();
                return;
            }
            readNow = true;
        }
        // The dialog starts from what the cell holds now, including text that is not yet saved to
        // the map.
        dialog.setTaskFld(m_grid->getCells(FieldCol, displayRow).trimmed());
        dialog.SetupBrowseFld(formatText(uiText(BrowseCaptionText), label.trimmed()), 1,
                              formatText(uiText(RowTaskFieldText), label),
                              source.excel ? TUF_BrowseFld::DataSourceXL : TUF_BrowseFld::DataSourceMP,
                              !source.excel && readNow);
        const int result = dialog.ShowModal();
        if (result == ModalResult::Retry)
            continue; // the dialog's Refresh emptied the cache
        if (result == ModalResult::Ok) {
            const QString field = dialog.getTaskFld();
            // OK without a field leaves the row as it was and does not mark the file modified.
            if (!field.isEmpty()) {
                m_grid->setCells(FieldCol, displayRow, field);
                // The description is replaced only if the dialog says so, and its line feeds
                // become spaces because the cell shows a single line.
                if (dialog.ImportTaskFldDesc)
                    m_grid->setCells(DescriptionCol, displayRow, LineFeedsToSpaces(dialog.getTaskFldDesc()));
                SDs->ResetPreviewDate();
                SDs->ResetPreviewDSF();
                if (DF)
                    DF->setModified(true);
                window->UpdateFileState();
            }
            ValidateTab();
        }
        focusGrid();
        return;
    }
}

void DataSourceMapTab::DefaultMPFields()
{
    TvoSD *definition = activeDefinition();
    // The defaults exist for MP fields only, and a disabled tab must not be changed; in both cases
    // the grid just gets the focus back.
    if (!definition || m_excel || !isTabEnabled()) {
        focusGrid();
        return;
    }
    {
        // While the guard lives, cellChange returns early, so filling the cells does not validate
        // and mark the file once per cell. The block ends the guard before changed() does this
        // once for the whole grid.
        LoadingGuard guard(*this);
        TvoDSM &map = *definition->DSM;
        // The defaults go into the map itself and the grid is refilled from it, so that both agree
        // and a later save writes the same values.
        map.SetDefaultMPFields();
        for (int r = 1; r <= static_cast<int>(m_rows.size()); ++r) {
            const TvoDSMx &row = *map.getItems(mapRowOf(r));
            m_grid->setCells(FieldCol, r, row.getTaskFldMP());
            m_grid->setCells(DescriptionCol, r, row.getTaskFldDescMP());
        }
        if (m_autoSize->isChecked())
            sizeColumns();
        focusGrid();
    }
    changed();
}

void DataSourceMapTab::UpdateTaskFieldDescriptions()
{
    TUF_Main *window = mainWindow();
    if (!window)
        return;
    // A named object, so it lasts until the method returns and covers both the focus change and
    // the command.
    const KeysBack keys(*window);
    window->focusPageControl();
    if (!isLoading())
        window->ProcessUpdateTaskFldDescDSMx();
}

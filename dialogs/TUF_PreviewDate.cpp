/*
 * Shows the engine's date preview in a read-only grid and lets the user settle a cut-off date,
 * either in the picker or from a start or finish cell. The rows and the date come in through
 * setRows and setCutOffDate; FormActivate then selects a cell, refreshes the status and fixes the
 * window's size. Both ways of choosing a date end in setPickerChanged and UpdateCutOffDateStatus,
 * which asks Process for the words to show. The sizing steps build on one another:
 * SetControlSizes, ArrangeControls, SetMinSize, then FitToWorkArea. The window closes with a modal
 * result, and the caller reads the date from the picker.
 */
#include "dialogs/TUF_PreviewDate.h"

#include "base/DaySerial.h"
#include "base/TextFormat.h"
#include "config/TvoDVTexts.h"
#include "config/TvoSDs.h"
#include "controls/GridPalette.h"
#include "controls/TvoGrid.h"
#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/GuardedHandler.h"
#include "engine/TvoProcess.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

TUF_PreviewDate *UF_PreviewDate = nullptr;

namespace {

constexpr int SplashText = 31;
constexpr int FormCaptionText = 414;
constexpr int HomeText = 415;
constexpr int StartHeaderText = 416;
constexpr int FinishHeaderText = 417;
constexpr int DurationHeaderText = 418;
constexpr int CutOffDateText = 428;
constexpr int CutOffValidText = 429;
constexpr int CutOffBeforeText = 430;
constexpr int CutOffAfterText = 431;
constexpr int RefreshText = 432;
constexpr int OkText = 433;
constexpr int CancelText = 434;
// A pattern, unlike the other hints: UpdateSelectHint fills it with the current row's caption and
// the column's heading. The button hints below take two consecutive texts, for example 2120 and
// 2121 for Refresh.
constexpr int SelectHintText = 2119;
constexpr int RefreshHintText = 2120;
constexpr int OkHintText = 2122;
constexpr int CancelHintText = 2124;

// Grid columns and rows count from 1; the row captions are in the gutter, which has no column
// number here.
constexpr int StartCol = 1;
constexpr int FinishCol = 2;
constexpr int DurationCol = 3;

// Glyphs of the program's image list.
constexpr int CancelGlyph = 10;
// Used twice: on the Ok button and on the Select button inside the grid.
constexpr int OkGlyph = 28;
constexpr int RetryGlyph = 44;

// The low byte is red and the next one green, so 0x80 in the low byte gives maroon and 0x80 one
// byte higher gives green.
constexpr TColor clGreen = 0x00008000;
constexpr TColor clMaroon = 0x00000080;

// The engine writes the preview's dates in this pattern with English month
// names; the picker shows the same, so a date read from a cell round-trips
// whatever the user's locale.
const QString &dateFormat()
{
    static const QString format = QStringLiteral("dd-MMM-yyyy");
    return format;
}

QString twoLines(int first, int second)
{
    return uiText(first) + QLatin1Char('\n') + uiText(second);
}

// Changes one role in a copy of the widget's palette, so the other colours stay as they were.
void setTextColour(QWidget *widget, QPalette::ColorRole role, TColor colour)
{
    // System colours resolve against the toolkit's palette, not against the
    // widget's own, which holds the last colour set.
    QPalette palette = widget->palette();
    palette.setColor(role, ResolveColor(colour, QApplication::palette(widget)));
    widget->setPalette(palette);
}

} // namespace

// The controls come first, because the overridden layout methods dereference them. ResetPosition
// comes last, since it fits the window from sizes that need the finished controls. The global
// pointer is taken by the first dialog made; a second one leaves it alone.
TUF_PreviewDate::TUF_PreviewDate(QWidget *parent)
    : TvoDialog(SplashText, QStringLiteral("UF_PreviewDate"), ModalResult::Cancel, parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    createControls();
    prepareForm();
    ResetPosition();
    if (!UF_PreviewDate)
        UF_PreviewDate = this;
}

TUF_PreviewDate::~TUF_PreviewDate()
{
    // A dialog that did not take the global pointer must not clear it for the one that did.
    if (UF_PreviewDate == this)
        UF_PreviewDate = nullptr;
}

void TUF_PreviewDate::createControls()
{
    SG_PreviewDate = new TvoGrid(this);
    SG_PreviewDate->setObjectName(QStringLiteral("SG_PreviewDate"));
    SG_PreviewDate->SetColCount(3);
    SG_PreviewDate->SetRowCount(1);
    SG_PreviewDate->SetGutterKind(gkString);
    SG_PreviewDate->SetGutterWidth(122);
    SG_PreviewDate->SetGridReadOnly(true);
    SG_PreviewDate->SetScrollBarKind(ssNone);
    SG_PreviewDate->SetMoveOnReturn(false);
    SG_PreviewDate->SetMoveWrap(mwGrid);
    // Both callbacks ignore their arguments: UpdateSelectHint reads the current cell from the grid
    // itself.
    SG_PreviewDate->OnSelectCell = [this](TvoGrid *, int, int) { UpdateSelectHint(); };
    SG_PreviewDate->OnColRowChanged = [this](TvoGrid *, int, int) { UpdateSelectHint(); };

    Pnl_PreviewDate_COD = new QWidget(this);
    Pnl_PreviewDate_COD->setObjectName(QStringLiteral("Pnl_PreviewDate_COD"));
    Lbl_CutOffDate = new QLabel(Pnl_PreviewDate_COD);
    Lbl_CutOffDate->setObjectName(QStringLiteral("Lbl_CutOffDate"));
    Lbl_CutOffDate->setTextFormat(Qt::PlainText);
    DTP_CutOffDate = new TvoDatePicker(Pnl_PreviewDate_COD);
    DTP_CutOffDate->setObjectName(QStringLiteral("DTP_CutOffDate"));
    DTP_CutOffDate->setFieldName(uiText(FldCutOffDate));
    DTP_CutOffDate->setAutoFillBackground(true);
    // setCutOffDate and BBtn_SelectClick block the picker's signals, so their changes do not
    // arrive here.
    connect(DTP_CutOffDate, &QDateEdit::dateChanged, this, [this] { DTP_CutOffDateChange(); });
    Lbl_COD_Status = new QLabel(Pnl_PreviewDate_COD);
    Lbl_COD_Status->setObjectName(QStringLiteral("Lbl_COD_Status"));
    Lbl_COD_Status->setTextFormat(Qt::PlainText);

    Pnl_PreviewDate_BBtn = new QWidget(this);
    Pnl_PreviewDate_BBtn->setObjectName(QStringLiteral("Pnl_PreviewDate_BBtn"));
    Bvl_PreviewDate_BBtn = new QFrame(Pnl_PreviewDate_BBtn);
    Bvl_PreviewDate_BBtn->setObjectName(QStringLiteral("Bvl_PreviewDate_BBtn"));
    Bvl_PreviewDate_BBtn->setFrameShape(QFrame::HLine);
    Bvl_PreviewDate_BBtn->setFrameShadow(QFrame::Sunken);
    auto makeButton = [this](const char *name, int glyph) {
        auto *button = new QPushButton(Pnl_PreviewDate_BBtn);
        button->setObjectName(QLatin1String(name));
        button->setIcon(IL_Main_16().image(glyph));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        button->setAutoDefault(false);
        return button;
    };
    BBtn_Refresh = makeButton("BBtn_Refresh", RetryGlyph);
    BBtn_Ok = makeButton("BBtn_Ok", OkGlyph);
    BBtn_Cancel = makeButton("BBtn_Cancel", CancelGlyph);
    connect(BBtn_Refresh, &QPushButton::clicked, this, [this] { BBtn_RefreshClick(); });
    connect(BBtn_Ok, &QPushButton::clicked, this, [this] { setModalResult(ModalResult::Ok); });
    connect(BBtn_Cancel, &QPushButton::clicked, this, [this] { setModalResult(ModalResult::Cancel); });

    // The grid shows it in the current start or finish cell.  A click
    // leaves the focus in the grid; from the keyboard, Tab in the grid
    // reaches it (Shift+Tab from the picker), and Space or Enter presses it.
    BBtn_Select = new QPushButton(SG_PreviewDate);
    BBtn_Select->setObjectName(QStringLiteral("BBtn_Select"));
    BBtn_Select->setIcon(IL_Main_16().image(OkGlyph));
    BBtn_Select->setFocusPolicy(Qt::TabFocus);
    BBtn_Select->setAutoDefault(false);
    BBtn_Select->resize(30, 24);
    // Hidden until the grid shows it as a cell's editor; setRows assigns it to the date cells.
    BBtn_Select->hide();
    BBtn_Select->installEventFilter(this);
    connect(BBtn_Select, &QPushButton::clicked, this, [this] { BBtn_SelectClick(); });
    setTabOrder(SG_PreviewDate, BBtn_Select);
    setTabOrder(BBtn_Select, DTP_CutOffDate);
}

bool TUF_PreviewDate::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the focused tick takes its date, as Space does; the dialog
    // has no default button that Enter would press instead.
    if (watched == BBtn_Select && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric keypad arrives with the keypad modifier, which must not count as a
        // held key. Ctrl+Enter and the like still go to the base class.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && held == Qt::NoModifier) {
            if (BBtn_Select->isVisible() && BBtn_Select->isEnabled())
                BBtn_Select->click();
            // The key is consumed even when the button is hidden or disabled, so a plain Enter
            // here does not travel on to the dialog.
            return true;
        }
    }
    return TvoDialog::eventFilter(watched, event);
}

void TUF_PreviewDate::SetCaptions()
{
    setWindowTitle(framed(formatText(uiText(FormCaptionText), productName())));
    SG_PreviewDate->SetHomeText(caption(HomeText));
    SG_PreviewDate->setHeaderCellText(StartCol, caption(StartHeaderText));
    SG_PreviewDate->setHeaderCellText(FinishCol, caption(FinishHeaderText));
    SG_PreviewDate->setHeaderCellText(DurationCol, caption(DurationHeaderText));
    Lbl_CutOffDate->setText(caption(CutOffDateText));
    BBtn_Refresh->setText(caption(RefreshText));
    BBtn_Ok->setText(caption(OkText));
    BBtn_Cancel->setText(caption(CancelText));
}

void TUF_PreviewDate::SetHints()
{
    BBtn_Refresh->setToolTip(twoLines(RefreshHintText, RefreshHintText + 1));
    BBtn_Ok->setToolTip(twoLines(OkHintText, OkHintText + 1));
    BBtn_Cancel->setToolTip(twoLines(CancelHintText, CancelHintText + 1));
}

void TUF_PreviewDate::SetFonts()
{
    TvoDialog::SetFonts();
    ApplySystemFont(Lbl_COD_Status);
    // These are column settings. setRows writes its own colours, alignment and selectability to
    // the cells, so a change to the Duration column's look has to be made in both places.
    SG_PreviewDate->setColColor(DurationCol, clBtnFace);
    SG_PreviewDate->setColCanSelect(DurationCol, false);
    SG_PreviewDate->setColHorAlign(StartCol, haLeft);
    SG_PreviewDate->setColHorAlign(FinishCol, haLeft);
    SG_PreviewDate->setColHorAlign(DurationCol, haCenter);
}

void TUF_PreviewDate::SetControlSizes()
{
    SG_PreviewDate->SetHeaderHeight(UITextHeight + 8);
    SG_PreviewDate->SetDefaultRowHeight(UITextHeight + 11);
    // The design width, or what the whole date and the drop-down arrow need in this font.
    DTP_CutOffDate->resize(std::max(scaledWidth(100), DTP_CutOffDate->sizeHint().width()), DTP_CutOffDate->sizeHint().height());
    // The 12 pixels leave 6 above and 6 below: a picker 24 high gives a panel of 36, and
    // ArrangeControls puts the picker at (36 - 24) / 2 = 6. The button panel uses the same sum,
    // matching the fixed 6 in AlignButtons.
    m_pickerPanelHeight = DTP_CutOffDate->height() + 12;
    for (QPushButton *button : {BBtn_Refresh, BBtn_Ok, BBtn_Cancel})
        button->resize(scaledWidth(80), buttonHeight());
    m_buttonPanelHeight = BBtn_Cancel->height() + 12;
}

void TUF_PreviewDate::ArrangeControls()
{
    // The labels must have their text's size before anything is placed, as each control starts
    // where the one to its left ends. QRect::right() is one less than that edge, hence the + 1: a
    // label at 8 and 60 wide has right() 67, so the picker starts at 76.
    Lbl_CutOffDate->adjustSize();
    Lbl_COD_Status->adjustSize();
    Lbl_CutOffDate->move(8, (m_pickerPanelHeight - Lbl_CutOffDate->height()) / 2);
    DTP_CutOffDate->move(Lbl_CutOffDate->geometry().right() + 1 + 8, (m_pickerPanelHeight - DTP_CutOffDate->height()) / 2);
    Lbl_COD_Status->move(DTP_CutOffDate->geometry().right() + 1 + 8, (m_pickerPanelHeight - Lbl_COD_Status->height()) / 2);
    SG_PreviewDate->AutoSizeGutter(true);
    SG_PreviewDate->AutoSizeCols(true);
    layoutPanels();
    AlignButtons();
}

int TUF_PreviewDate::statusTextWidth(int textId) const
{
    return Lbl_COD_Status->fontMetrics().horizontalAdvance(uiText(textId));
}

void TUF_PreviewDate::SetMinSize()
{
    // The three possible status texts are measured, not the one shown, because the size is fixed
    // and the text changes with the date. The 32 is four gaps of 8: before the label, on both
    // sides of the picker and after the status.
    const int statusRow = std::max({statusTextWidth(CutOffValidText), statusTextWidth(CutOffBeforeText),
                                    statusTextWidth(CutOffAfterText)})
        + Lbl_CutOffDate->width() + DTP_CutOffDate->width() + 32;
    // Here the 32 covers the two outer margins, the gap between Ok and Cancel, and at least 8
    // between Refresh and Ok.
    const int buttonRow = BBtn_Refresh->width() + BBtn_Ok->width() + BBtn_Cancel->width() + 32;
    const int width = std::max({std::max(CaptionTextWidth(windowTitle(), false, true), 0), SG_PreviewDate->CalcTotalWidth(),
                                statusRow, buttonRow});
    const int height = SG_PreviewDate->CalcTotalHeight() + m_pickerPanelHeight + m_buttonPanelHeight;
    // The fixed size follows in FitToWorkArea; a larger content may grow it.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(width, height);
}

// Expects the minimum size to be the size the content needs, as SetMinSize leaves it. On a work
// area 700 high, a dialog needing 400 by 900 is cut to 400 by 700 and its grid gets scroll bars.
void TUF_PreviewDate::FitToWorkArea()
{
    const QRect area = workArea();
    const QRect old = outerGeometry();
    QSize outer = outerSize(minimumSize(), false);
    const bool limited = outer.height() > area.height() || outer.width() > area.width();
    if (limited) {
        outer = outer.boundedTo(area.size());
        // The minimum has to come down too, or the window could not shrink to the cut size.
        setMinimumSize(clientSize(outer, false));
    }
    // Cut by a small work area, the grid scrolls to its rows and columns.
    SG_PreviewDate->SetScrollBarKind(limited ? ssBoth : ssNone);
    // The centre stays where it was; a dialog grown for more rows than it
    // had is kept on the work area, its buttons above all.
    const QRect placed = centredOnOld(area, old, outer);
    // With the maximum equal to the minimum, the user cannot resize the dialog.
    setMaximumSize(minimumSize());
    setProgramGeometry(placed);
    AlignButtons();
}

void TUF_PreviewDate::ResetPosition()
{
    // Fitting first gives the final size, which the centring below then uses.
    FitToWorkArea();
    setProgramGeometry(centredIn(workArea(), outerGeometry().size()));
}

// Stacks the panels from the bottom up and leaves the rest to the grid. With a height of 300 and
// two panels of 36, the buttons start at 264, the picker row at 228, and the grid is 228 high. A
// window lower than both panels gives the grid height 0, not a negative one.
void TUF_PreviewDate::layoutPanels()
{
    const int width = this->width();
    const int height = this->height();
    Pnl_PreviewDate_BBtn->setGeometry(0, height - m_buttonPanelHeight, width, m_buttonPanelHeight);
    Pnl_PreviewDate_COD->setGeometry(0, height - m_buttonPanelHeight - m_pickerPanelHeight, width, m_pickerPanelHeight);
    SG_PreviewDate->setGeometry(0, 0, width, std::max(height - m_buttonPanelHeight - m_pickerPanelHeight, 0));
    Bvl_PreviewDate_BBtn->setGeometry(0, 0, width, 2);
}

void TUF_PreviewDate::AlignButtons()
{
    // Reads the panel's width, so layoutPanels must have run for the current size. A panel 400
    // wide with buttons of 80 puts Cancel at 312 and Ok at 224.
    const int panelWidth = Pnl_PreviewDate_BBtn->width();
    BBtn_Refresh->move(8, 6);
    BBtn_Cancel->move(panelWidth - BBtn_Cancel->width() - 8, 6);
    BBtn_Ok->move(BBtn_Cancel->x() - BBtn_Ok->width() - 8, 6);
}

void TUF_PreviewDate::resizeEvent(QResizeEvent *event)
{
    TvoDialog::resizeEvent(event);
    layoutPanels();
    AlignButtons();
}

// The order matters: the status text is set before ArrangeControls sizes its label, and SetMinSize
// measures the arranged controls before FitToWorkArea fixes the size. Clearing the picker's mark
// makes the date present now the one that later changes are marked against.
void TUF_PreviewDate::FormActivate()
{
    UF_Progress().closeProgress();
    setPickerChanged(false);
    SelectFirstDateCell();
    UpdateSelectHint();
    UpdateCutOffDateStatus();
    ArrangeControls();
    SetMinSize();
    FitToWorkArea();
    watchFrame();
    if (SG_PreviewDate->isEnabled())
        SG_PreviewDate->setFocus();
}

// Both branches of the switch set the same list of cell properties, so a row whose kind changes at
// a refresh keeps nothing of its former look. An empty list leaves the grid with no rows.
void TUF_PreviewDate::setRows(const std::vector<Row> &rows)
{
    TvoGrid &grid = *SG_PreviewDate;
    grid.SetRowCount(static_cast<int>(rows.size()));
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const Row &row = rows[static_cast<size_t>(r - 1)];
        grid.setGutterCellText(r, row.caption);
        grid.setCells(StartCol, r, row.start);
        grid.setCells(FinishCol, r, row.finish);
        grid.setCells(DurationCol, r, row.duration);
        for (int col : {StartCol, FinishCol}) {
            switch (row.kind) {
            case KindDates:
                grid.setCellFontColor(col, r, clWindowText);
                grid.setCellColor(col, r, clWindow);
                grid.setCellCanSelect(col, r, true);
                grid.setCellEditor(col, r, ceBBtn);
                // One button serves all the date cells; it belongs to whichever of them is
                // current.
                grid.setCellEditorControl(col, r, BBtn_Select);
                grid.setCellHorAlign(col, r, haLeft);
                break;
            case KindNoData:
            case ValidDateRange:
                grid.setCellFontColor(col, r, row.kind == KindNoData ? clRed : clBlue);
                grid.setCellColor(col, r, clBtnFace);
                // Cells that cannot be selected are passed over by SelectFirstDateCell, so the
                // first date row becomes current.
                grid.setCellCanSelect(col, r, false);
                grid.setCellEditor(col, r, ceNormal);
                grid.setCellEditorControl(col, r, nullptr);
                grid.setCellHorAlign(col, r, haCenter);
                break;
            }
        }
        // The Duration column keeps the dialog's grey, centring and no selection.
        grid.setCellFontColor(DurationCol, r, row.kind == KindNoData ? clRed : clWindowText);
        grid.setCellColor(DurationCol, r, clBtnFace);
        grid.setCellCanSelect(DurationCol, r, false);
        grid.setCellHorAlign(DurationCol, r, haCenter);
    }
}

void TUF_PreviewDate::setCutOffDate(double day)
{
    // The program's own setting: not the user's change, so no yellow.
    const QSignalBlocker blocker(DTP_CutOffDate);
    // The fraction is dropped before the conversion: 45000.75 becomes day 45000. With the signal
    // blocked the status text is not refreshed here; FormActivate does that.
    DTP_CutOffDate->setDate(DaySerial::toDate(static_cast<long long>(std::trunc(day))));
}

QDate TUF_PreviewDate::cutOffQDate() const
{
    return DTP_CutOffDate->date();
}

double TUF_PreviewDate::cutOffDate() const
{
    return DaySerial::fromDate(DTP_CutOffDate->date());
}

void TUF_PreviewDate::SelectFirstDateCell()
{
    TvoGrid &grid = *SG_PreviewDate;
    // Searches row by row, start before finish. When no cell can be selected, the current cell
    // stays as it is.
    for (int row = 1; row <= grid.RowCount(); ++row) {
        for (int col : {StartCol, FinishCol}) {
            if (grid.getCellCanSelect(col, row)) {
                grid.MoveToCell(col, row);
                return;
            }
        }
    }
}

void TUF_PreviewDate::UpdateSelectHint()
{
    TvoGrid &grid = *SG_PreviewDate;
    const int col = grid.Col();
    const int row = grid.Row();
    // After setRows with an empty list the row count is 0, no row passes this test and the hint is
    // emptied.
    if (col >= 1 && col <= grid.ColCount() && row >= 1 && row <= grid.RowCount())
        BBtn_Select->setToolTip(formatText(uiText(SelectHintText), grid.getGutterCellText(row).trimmed(),
                                           grid.getHeaderCellText(col).trimmed()));
    else
        BBtn_Select->setToolTip(QString());
}

void TUF_PreviewDate::BBtn_SelectClick()
{
    TvoGrid &grid = *SG_PreviewDate;
    const int col = grid.Col();
    const int row = grid.Row();
    // The last row is left out whatever its column, as are the Duration column and a grid without
    // a current cell.
    if (col == DurationCol || row == grid.RowCount() || col < 1 || row < 1)
        return;
    // The cell holds what the engine wrote: the exact pattern, English month
    // names.  A cell without a date ("No Data") selects nothing.
    const QDate date = QLocale::c().toDate(grid.getCells(col, row).trimmed(), dateFormat());
    if (!date.isValid())
        return;
    {
        const QSignalBlocker blocker(DTP_CutOffDate);
        DTP_CutOffDate->setDate(date);
    }
    // Called directly because the signal was blocked, and because setting the date already shown
    // emits no signal. Choosing a cell therefore marks the picker even when the date stays the
    // same.
    setPickerChanged(true);
    UpdateCutOffDateStatus();
    if (grid.isEnabled())
        grid.setFocus();
}

void TUF_PreviewDate::DTP_CutOffDateChange()
{
    setPickerChanged(true);
    UpdateCutOffDateStatus();
}

void TUF_PreviewDate::setPickerChanged(bool changed)
{
    // Yellow marks a cut-off date that differs from the one the dialog opened with.
    setTextColour(DTP_CutOffDate, QPalette::Base, changed ? clYellow : clWindow);
}

void TUF_PreviewDate::UpdateCutOffDateStatus()
{
    // Cleared first, so that no status of an earlier date remains if the guarded call ends early.
    Lbl_COD_Status->clear();
    runGuardedHandler([this] {
        const QString text = Process ? Process->CutOffDateStatusText(cutOffDate()) : QString();
        // The colour is chosen by comparing words, so the engine has to answer with exactly this
        // text for a valid date to turn green. Without an engine the text is empty.
        setTextColour(Lbl_COD_Status, QPalette::WindowText, text == uiText(CutOffValidText) ? clGreen : clMaroon);
        Lbl_COD_Status->setText(text);
        Lbl_COD_Status->adjustSize();
    });
}

void TUF_PreviewDate::BBtn_RefreshClick()
{
    // The preview is marked as not loaded before the result is set, so the caller that handles
    // Retry finds it that way.
    if (SDs)
        SDs->setPreviewDateLoaded(false);
    if (SG_PreviewDate->isEnabled())
        SG_PreviewDate->setFocus();
    setModalResult(ModalResult::Retry);
}

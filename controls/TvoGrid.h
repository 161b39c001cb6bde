#pragma once

#include "controls/GridTextOut.h"
#include "controls/TGridCellRows.h"
#include "controls/TGridStyles.h"
#include "controls/TvoGridTypes.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class QHelpEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class TF2Editor;
class QMouseEvent;
class QPainter;
class QRegion;

// The owner-drawn grid in which every window of the program shows its tables.
//
// Data cells are columns 1..ColCount by rows 1..RowCount; column 0 is the
// gutter, row 0 the header, and the home cell is where they meet.  Every
// cell attribute exists per cell, as a column default, as a row default and
// as a grid-level property: setting a grid-level property writes every
// column, row and data cell; setting a column or a row writes its default
// and its cells; new columns take their rows' defaults and new rows their
// columns' defaults.  Every indexed operation checks its indexes and reports
// a bad one once through the index error reporter.  Setters store their value
// even when it is unchanged, and repaint only the strip they affect.
//
// The viewport is the client area: the gutter at its left, the header at
// its top, the data cells in what is left, scrolled by pixel positions into
// the data area.  Rectangles in this class are right and bottom exclusive
// (TRect).
class TvoGrid : public QAbstractScrollArea {
    Q_OBJECT
    friend class TF2Editor; // works on the typing state of the grid it edits

public:
    using TOnCellChange = std::function<void(TvoGrid *sender, int col, int row, const QString &text)>;
    using TOnCellClick = std::function<void(TvoGrid *sender, int col, int row)>;
    using TOnColRowChanged = std::function<void(TvoGrid *sender, int col, int row)>;
    using TOnFilterChar = std::function<void(TvoGrid *sender, int col, int row, QChar &key,
                                             const TRect &rectCell, bool &allowed, const QString &buffer)>;
    using TOnSelectCell = std::function<void(TvoGrid *sender, int col, int row)>;
    using TOnUserColWidthChanged = std::function<void(TvoGrid *sender, int col)>;
    using TOnUserRowHeightChanged = std::function<void(TvoGrid *sender, int row)>;
    // A mouse button pressed or released over the client area (client
    // coordinates), after the grid has done its part.
    using TOnMouse = std::function<void(TvoGrid *sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                        int x, int y)>;
    // A character typed into the grid, before the grid types it in place;
    // the handler may change it (a null character is then not typed).
    using TOnKeyPress = std::function<void(TvoGrid *sender, QChar &key)>;
    // Shows the text of a bad-index report (three lines).
    using TIndexErrorReporter = std::function<void(const QString &text)>;

    explicit TvoGrid(QWidget *parent = nullptr);
    ~TvoGrid() override;

    // Events; each is called only when assigned.
    TOnCellChange OnCellChange;
    TOnCellClick OnCellClick;
    TOnColRowChanged OnColRowChanged;
    TOnFilterChar OnFilterChar;
    TOnSelectCell OnSelectCell;
    TOnUserColWidthChanged OnUserColWidthChanged;
    TOnUserRowHeightChanged OnUserRowHeightChanged;
    TOnMouse OnMouseDown;
    TOnMouse OnMouseUp;
    TOnKeyPress OnKeyPress;
    // Called now and then while a fit measures the cells of a large grid
    // (every 256 rows of a column), so that its window can let the message
    // loop run; it may throw to stop the fit, which then changes no width.
    std::function<void()> OnFitStep;

    // Where bad indexes are reported: by default the system's standard error
    // box.  Tests put a recorder here.
    static void SetIndexErrorReporter(TIndexErrorReporter reporter);
    // The text measuring and output of this grid (not owned; nullptr restores
    // the default).
    void SetTextOut(GridTextOut *textOut);
    GridTextOut &TextOut() const;

    // ---- Coordinates and geometry -------------------------------------------
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    void SetColCount(int value);
    void SetRowCount(int value);
    // Room for this many rows in the lists of rows and of cell blocks, made
    // at once: a grid grown in steps to that count then moves none of its
    // rows (the cells themselves come in blocks as the rows do).
    void ReserveRows(int rows);
    // Gives back the room of rows and cells the grid no longer holds (a grid
    // that held a hundred thousand rows keeps none of their room).
    void ReleaseSpareRows();
    const TGridRect &Selection() const { return m_selection; }

    int CalcColLeft(int col) const;
    int CalcRowTop(int row) const;
    TRect CellRect(int col, int row) const;
    TRect DataToClientRect(const TRect &rect) const;
    QPoint CellAtPoint(int x, int y) const; // (column, row)

    // ---- Layout values -------------------------------------------------------
    int HorScrollPos() const { return m_horScrollPos; }
    int HorScrollMax() const { return m_horScrollMax; }
    int VerScrollPos() const { return m_verScrollPos; }
    int VerScrollMax() const { return m_verScrollMax; }
    int VisibleRight() const { return m_visibleRight; }
    int VisibleBottom() const { return m_visibleBottom; }
    int DataVisibleWidth() const { return m_dataVisibleWidth; }
    int DataVisibleHeight() const { return m_dataVisibleHeight; }
    int TotalColsWidth() const { return m_totalColsWidth; }
    int TotalRowsHeight() const { return m_totalRowsHeight; }
    int DataLeft() const { return m_dataLeft; }
    int DataTop() const { return m_dataTop; }
    const TRect &DataRect() const { return m_dataRect; }
    int ClientWidth() const;
    int ClientHeight() const;

    // What the last UpdateScrollInfo wrote to a bar: the platform's record,
    // whose maximum includes the page when the thumb is proportional.
    struct TScrollInfo {
        int min = 0;
        int max = 0;
        int page = 0;
        int pos = 0;
        bool visible = false;
    };
    TScrollInfo HorScrollInfo() const { return m_horInfo; }
    TScrollInfo VerScrollInfo() const { return m_verInfo; }

    // ---- Layout, scrolling, selection ---------------------------------------
    // A batch of writes (a window filling a whole grid): while one is open the
    // setters store their values and lay out what they must, but nothing is
    // repainted and no editor control is hidden or placed; the batch's end
    // lays the grid out, repaints it and places the current cell's editor
    // once.  Batches nest; the outermost end does the work.
    void BeginUpdate() { ++m_batchDepth; }
    void EndUpdate();
    bool InBatch() const { return m_batchDepth > 0; }
    void UpdateLayout();
    void SetHorScrollPos(int position);
    void SetVerScrollPos(int position);
    void ScrollCellIntoView(int col, int row);
    void SetSelection(const TGridRect &range);
    bool IsSingleSelection() const;
    int CalcTotalWidth() const;
    int CalcTotalHeight() const;
    int RowTop(int row);

    // Scroll steps in pixels (never below 0) and snap positions.
    int HorLineLeftStep() const;
    int HorLineRightStep() const;
    int HorPageLeftStep() const;
    int HorPageRightStep() const;
    int HorSnapPos() const;
    // Whole-column scrolling's step right from position, where column edges
    // alone would hide what the room never showed: from inside a column, the
    // next column's edge; from the edge of a column wider than the room, the
    // position that shows its right edge (a cell's Browse button).  0 where
    // the usual step holds.
    int HorStepRightInsideColumn(int position) const;
    int VerLineUpStep() const;
    int VerLineDownStep() const;
    int VerPageUpStep() const;
    int VerPageDownStep() const;
    int VerSnapPos() const;
    int TopVisibleRow() const;
    int BottomVisibleRow() const;

    // ---- Moving the current cell (keys, mouse, program) -------------------------
    // MoveToCell makes a selectable data cell current; MoveToPrevCell and
    // MoveToNextCell go up or down (MoveDown) else left or right, under the
    // wrap rule of MoveWrap.
    void MoveToCell(int col, int row);
    void MoveToPrevCell();
    void MoveToNextCell();
    void UpdateCurrentCell(int oldCol, int oldRow);
    // The searches: the backward ones set PrevTarget, the forward ones
    // NextTarget; with nothing selectable found the target is the current cell.
    void FindLeftCell();
    void FindUpCell();
    void FindRowStartCell();
    void FindFirstCell();
    void FindPageUpCell();
    void FindRightCell();
    void FindDownCell();
    void FindLastCell();
    void FindPageDownCell();
    QPoint PrevTarget() const { return {m_prevTargetCol, m_prevTargetRow}; }
    QPoint NextTarget() const { return {m_nextTargetCol, m_nextTargetRow}; }
    bool ShiftSelecting() const { return m_shiftSelecting; }
    QString TypingText() const { return m_typingText; }

    // ---- Mouse ------------------------------------------------------------------
    // What lies under a client point: 0 nothing special, 1 a column border
    // (sets ResizeCol), 2 a row border (sets ResizeRow), 3 a URL cell.
    enum THitKind { hkNone = 0, hkColBorder = 1, hkRowBorder = 2, hkURL = 3 };
    int BorderHitTest(int x, int y);
    // The grid's own record of the mouse cursor it shows (a split cursor
    // while a border can be or is being dragged).
    int HitKind() const { return m_hitKind; }
    int ResizeCol() const { return m_resizeCol; }
    int ResizeRow() const { return m_resizeRow; }

    // ---- Typing caret --------------------------------------------------------
    bool CaretVisible() const { return m_caretVisible; }
    bool Typing() const { return m_typing; }
    bool F2Editing() const { return m_f2Editing; }
    bool CaretExists() const { return m_caretExists; }
    int CaretHeight() const { return m_caretHeight; }
    void SetCaretPos(const QPoint &point);
    QPoint CaretPos() const { return m_caretPos; }
    void EndTyping();
    void ShowTypingCaret();

    // ---- Cell store: data cells ----------------------------------------------
    QString getCells(int col, int row);
    void setCells(int col, int row, const QString &text);
    void setCells(int col, int row, QString &&text); // takes the text over: no copy to share
    void InternalSetCell(int col, int row, const QString &text, bool fire);
    bool getCellCanSelect(int col, int row);
    void setCellCanSelect(int col, int row, bool value);
    TColor getCellColor(int col, int row);
    void setCellColor(int col, int row, TColor color);
    int getCellDDLItemIndex(int col, int row);
    void setCellDDLItemIndex(int col, int row, int index);
    TCellEditor getCellEditor(int col, int row);
    void setCellEditor(int col, int row, TCellEditor kind);
    void setCellEditorControl(int col, int row, QWidget *control);
    bool getCellEditorVisible(int col, int row);
    void setCellEditorVisible(int col, int row, bool value);
    void setCellEllipsifyText(int col, int row, bool value);
    void setCellEllipsifyPath(int col, int row, bool value);
    bool getCellFontBold(int col, int row);
    void setCellFontBold(int col, int row, bool value);
    void setCellFontColor(int col, int row, TColor color);
    bool getCellFontItalic(int col, int row);
    bool getCellFontStrikeOut(int col, int row);
    bool getCellFontUnderline(int col, int row);
    void setCellFontUnderline(int col, int row, bool value);
    void setCellGridLineLeftColor(int col, int row, TColor color);
    void setCellGridLineTopColor(int col, int row, TColor color);
    void setCellGridLineRightColor(int col, int row, TColor color);
    void setCellGridLineBottomColor(int col, int row, TColor color);
    void setCellHorAlign(int col, int row, THorAlign align);
    // The alignment, the left and right grid lines (each shared with the
    // cell beside), the font colour and the fill of a cell in one call: the
    // cell as setCellHorAlign, setCellGridLineLeftColor,
    // setCellGridLineRightColor, setCellFontColor and setCellColor in that
    // order leave it, with one index check and one repaint.
    void setCellLook(int col, int row, const TCellLook &look);
    // A row's cells from firstCol on, in one call: each takes its text over
    // (as setCells), or its look, left to right (as setCellLook).  A row
    // that reaches out of the grid is written cell by cell, each cell out
    // of it reported as the one-cell calls report it.
    void setRowCells(int row, int firstCol, std::span<QString> texts);
    void setRowLooks(int row, int firstCol, std::span<const TCellLook> looks);
    bool getCellReadOnly(int col, int row);
    void setCellReadOnly(int col, int row, bool value);
    void setCellURL(int col, int row, bool value);
    TVerAlign getCellVerAlign(int col, int row);
    // A data cell as it is stored, for reading only; nullptr outside the data cells.
    const TGridCell *cellAt(int col, int row) const;
    // The attributes of a cell of this grid (valid until the next change of a style).
    const TGridCellStyle &styleOf(const TGridCell &cell) const { return m_styles[cell.style]; }
    // The distinct styles the grid keeps for its cells (for the tests).
    std::size_t StyleCount() const { return m_styles.size(); }
    // The host's control a cell or column style names (nullptr: none, or deleted since).
    QWidget *editorControlOf(const TGridCellStyle &style) const;

    // ---- Cell store: columns and rows ----------------------------------------
    void setColCanSelect(int col, bool value);
    void setColColor(int col, TColor color);
    void setColEditor(int col, TCellEditor kind);
    void setColEditorControl(int col, QWidget *control);
    void setColHide(int col, bool value);
    bool getColHide(int col) const;
    THorAlign getColHorAlign(int col);
    void setColHorAlign(int col, THorAlign align);
    void setColMinWidths(int col, int width);
    // The widest a fit makes the column (0: no limit): a column of long texts
    // stays in view, its texts elided where set so (setColEllipsifyText) and
    // whole in the cell's tip.
    int getColMaxWidths(int col);
    void setColMaxWidths(int col, int width);
    // The word ellipsis of every cell of the column, and of the rows to come.
    void setColEllipsifyText(int col, bool value);
    // The most of a cell's text its tip shows: some dozen lines, which fit
    // above or below the pointer on a screen of 600 lines, where a tip over
    // the pointer would close as soon as it opened.
    static constexpr int kMaxTipCharacters = 1000;
    void setColMaxLength(int col, int length);
    void setColReadOnly(int col, bool value);
    int getColWidths(int col);
    void setColWidths(int col, int width);
    void setRowColor(int row, TColor color);
    void setRowFontColor(int row, TColor color);
    int getRowHeights(int row);
    void setRowHeights(int row, int height);
    void setRowWordWrap(int row, bool value);

    // ---- Cell store: gutter and header cells ---------------------------------
    QString getGutterCellText(int row);
    void setGutterCellText(int row, const QString &text);
    void setGutterCellFontColor(int row, TColor color);
    bool getGutterCellFontBold(int row);
    bool getGutterCellFontItalic(int row);
    bool getGutterCellFontStrikeOut(int row);
    bool getGutterCellFontUnderline(int row);
    QString getGutterImageHint(int row);
    void setGutterImageHint(int row, const QString &text);
    bool getGutterImageVisible(int row);
    void setGutterImageVisible(int row, bool value);
    QString getHeaderCellText(int col);
    void setHeaderCellText(int col, const QString &text);
    void setHeaderCellFontColor(int col, TColor color);
    bool getHeaderCellFontBold(int col);
    bool getHeaderCellFontItalic(int col);
    bool getHeaderCellFontStrikeOut(int col);
    bool getHeaderCellFontUnderline(int col);

    // ---- Editor controls -----------------------------------------------------
    void ShowCellEditor(int col, int row);
    void HideCellEditors(bool all);
    void HideCellEditor(int col, int row);
    bool ColHasEditor(int col) const;
    bool RowHasEditor(int row) const;

    // ---- Clipboard and pop-up menu -------------------------------------------
    // The clipboard text of a range: one line per row ended by CR LF, cell
    // texts separated by tabs, hidden columns left out.
    void CutToClipboard();
    void CopyToClipboard();
    // Pastes tab-separated lines at the current cell.  A read-only target
    // cell keeps its text and still takes its field.
    void PasteFromClipboard();
    void CopyAllToClipboard();
    // The grid's own menu (Cut, Copy, Paste, Clear), shown by a right click
    // when ShowPopUp is set.  PopUpMenuPopup sets its items' enabling as it
    // is about to show; each item tests its condition again when clicked.
    QMenu *DefaultPopUpMenu() const { return m_popUpMenu; }
    // The in-place edit box of F2 and the double click.
    TF2Editor *F2Editor() const { return m_f2Editor; }
    void PopUpMenuPopup();
    void PopUpCutClick();
    void PopUpCopyClick();
    void PopUpPasteClick();
    void PopUpClearClick();

    // ---- Host conveniences ---------------------------------------------------
    void ClearCells();
    void ClearRow(int row);
    bool IsEmpty() const;

    // ---- Merging and automatic sizing ----------------------------------------
    void MergeCells(int firstCol, int firstRow, int lastCol, int lastRow);
    void UpdateMergedCellColsRows(int col, int row);
    TGridRect MergedBlock() const { return {m_mergedFirstCol, m_mergedFirstRow, m_mergedLastCol, m_mergedLastRow}; }
    TCellMergedState getCellMergedState(int col, int row) const;
    int CalcCellMinWidths(int col, int row, bool merged);
    int CalcCellMinHeights(int col, int row, bool merged);
    int CalcDDLMinWidth(int col, int row);
    int CalcColMinWidths(int col, bool header, bool merged);
    int CalcRowMinHeights(int row, bool gutter, bool merged);
    void AutoSizeCols(bool header);
    void AutoSizeColsMerged(bool header);
    void AutoSizeHeader(bool home);
    void AutoSizeGutter(bool home);
    void AdjustRowHeight(int row, bool gutter);
    int CellTextWidth(const QString &text, int col, int row) const;
    int CellTextHeight(const QString &text, int col, int row) const;
    int GutterTextWidth(const QString &text, int row) const;
    int GutterTextHeight(const QString &text, int row) const;
    int HeaderTextWidth(const QString &text, int col) const;
    int HeaderTextHeight(const QString &text, int col) const;
    int HomeTextWidth(const QString &text) const;
    int HomeTextHeight(const QString &text) const;
    int EditorCaptionHeight(const QString &text, int col, int row) const;

    // ---- Painting helpers that hosts and the typing code use ------------------
    TColor GetCellBackColor(int col, int row) const;
    QPoint RedrawCellText(int col, int row, bool caretMode);
    void InvalidateCells();
    void InvalidateGutter();
    void InvalidateHeader();
    void InvalidateBelow(int y);
    void InvalidateRightOf(int x);

    // ---- Fonts ---------------------------------------------------------------
    // The control's font and its colour; the cell font always follows it and
    // the gutter, header and home fonts while linked.
    TGridFont Font() const { return {font(), m_fontColor}; }
    void SetFont(const TGridFont &value);
    const TGridFont &CellFont() const { return m_cellFont; }
    const TGridFont &GutterFont() const { return m_gutterFont; }
    void SetGutterFont(const TGridFont &value);
    const TGridFont &HeaderFont() const { return m_headerFont; }
    void SetHeaderFont(const TGridFont &value);
    const TGridFont &HomeFont() const { return m_homeFont; }
    void SetHomeFont(const TGridFont &value);
    bool LinkGutterFont() const { return m_linkGutterFont; }
    void SetLinkGutterFont(bool value);
    bool LinkHeaderFont() const { return m_linkHeaderFont; }
    void SetLinkHeaderFont(bool value);
    bool LinkHomeFont() const { return m_linkHomeFont; }
    void SetLinkHomeFont(bool value);

    // ---- Properties with their own setting rules ------------------------------
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    TColor Color() const { return m_gridStyle.color; }
    void SetColor(TColor value);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int GridColMinWidth() const { return m_gridColMinWidth; }
    void SetGridColMinWidth(int value);
    int GridRowMinHeight() const { return m_gridRowMinHeight; }
    void SetGridRowMinHeight(int value);
    bool GridCanSelect() const { return m_gridStyle.canSelect; }
    void SetGridCanSelect(bool value);
    bool GridEllipsifyText() const { return m_gridStyle.ellipsifyText; }
    void SetGridEllipsifyText(bool value);
    bool GridEllipsifyPath() const { return m_gridStyle.ellipsifyPath; }
    void SetGridEllipsifyPath(bool value);
    bool GridFontBold() const { return m_gridStyle.fontBold; }
    void SetGridFontBold(bool value);
    TColor GridFontColor() const { return m_gridStyle.fontColor; }
    void SetGridFontColor(TColor value);
    bool GridFontItalic() const { return m_gridStyle.fontItalic; }
    void SetGridFontItalic(bool value);
    bool GridFontStrikeOut() const { return m_gridStyle.fontStrikeOut; }
    void SetGridFontStrikeOut(bool value);
    bool GridFontUnderline() const { return m_gridStyle.fontUnderline; }
    void SetGridFontUnderline(bool value);
    THorAlign GridHorAlign() const { return m_gridStyle.horAlign; }
    void SetGridHorAlign(THorAlign value);
    TColor GridLineColor() const { return m_gridStyle.gridLineLeftColor; }
    void SetGridLineColor(TColor value);
    int GridMaxLen() const { return m_gridStyle.maxLength; }
    void SetGridMaxLen(int value);
    bool GridReadOnly() const { return m_gridStyle.readOnly; }
    void SetGridReadOnly(bool value);
    bool GridURL() const { return m_gridStyle.url; }
    void SetGridURL(bool value);
    TVerAlign GridVerAlign() const { return m_gridStyle.verAlign; }
    void SetGridVerAlign(TVerAlign value);
    bool GridWordWrap() const { return m_gridStyle.wordWrap; }
    void SetGridWordWrap(bool value);
    THorAlign GutterHorAlign() const { return m_gutterHorAlign; }
    void SetGutterHorAlign(THorAlign value);
    TVerAlign GutterVerAlign() const { return m_gutterVerAlign; }
    void SetGutterVerAlign(TVerAlign value);
    bool GutterWordWrap() const { return m_gutterWordWrap; }
    void SetGutterWordWrap(bool value);
    THorAlign HeaderHorAlign() const { return m_headerHorAlign; }
    void SetHeaderHorAlign(THorAlign value);
    TVerAlign HeaderVerAlign() const { return m_headerVerAlign; }
    void SetHeaderVerAlign(TVerAlign value);
    bool HeaderWordWrap() const { return m_headerWordWrap; }
    void SetHeaderWordWrap(bool value);
    int HeaderHeight() const { return m_headerHeight; }
    void SetHeaderHeight(int value);
    TGutterKind GutterKind() const { return m_gutterKind; }
    void SetGutterKind(TGutterKind value);
    const QPixmap &GutterImagePicture() const { return m_gutterImagePicture; }
    void SetGutterImagePicture(const QPixmap *picture);
    bool GutterImageCenter() const { return m_gutterImageCenter; }
    void SetGutterImageCenter(bool value);
    bool GutterImageStretch() const { return m_gutterImageStretch; }
    void SetGutterImageStretch(bool value);
    bool GutterImageTransparent() const { return m_gutterImageTransparent; }
    void SetGutterImageTransparent(bool value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TScrollBarKind ScrollBarKind() const { return m_scrollBarKind; }
    void SetScrollBarKind(TScrollBarKind value);
    bool ProportionalThumb() const { return m_proportionalThumb; }
    void SetProportionalThumb(bool value);
    QString PopUpCutText() const { return m_popUpTexts[0]; }
    void SetPopUpCutText(const QString &value) { m_popUpTexts[0] = value; }
    QString PopUpCopyText() const { return m_popUpTexts[1]; }
    void SetPopUpCopyText(const QString &value) { m_popUpTexts[1] = value; }
    QString PopUpPasteText() const { return m_popUpTexts[2]; }
    void SetPopUpPasteText(const QString &value) { m_popUpTexts[2] = value; }
    QString PopUpClearText() const { return m_popUpTexts[3]; }
    void SetPopUpClearText(const QString &value) { m_popUpTexts[3] = value; }

    // Properties that store their value and repaint what they affect (or
    // re-lay out the grid); one line each.
#define TVO_GRID_STORED(Type, Name, Default, After)                                                   \
public:                                                                                                \
    Type Name() const { return m_##Name; }                                                             \
    void Set##Name(Type value)                                                                         \
    {                                                                                                  \
        m_##Name = value;                                                                              \
        After();                                                                                       \
    }                                                                                                  \
                                                                                                       \
private:                                                                                               \
    Type m_##Name = Default;

    TVO_GRID_STORED(bool, AllowSelectCells, false, repaintAll)
    TVO_GRID_STORED(TColor, AlternateColColor, clWindow, InvalidateCells)
    TVO_GRID_STORED(TColor, AlternateRowColor, clWindow, InvalidateCells)
    TVO_GRID_STORED(TColor, ColIndicatorColor, clYellow, InvalidateHeader)
    TVO_GRID_STORED(bool, ColorAlternateCol, false, InvalidateCells)
    TVO_GRID_STORED(bool, ColorAlternateRow, false, InvalidateCells)
    TVO_GRID_STORED(TColor, DisabledColor, clBtnFace, repaintWhileDisabled)
    TVO_GRID_STORED(TColor, DisabledGridFontColor, clGrayText, repaintWhileDisabled)
    TVO_GRID_STORED(TColor, DisabledGridLineColor, clWhite, repaintWhileDisabled)
    TVO_GRID_STORED(TColor, F2EditorColor, clWindow, InvalidateCells)
    TVO_GRID_STORED(TColor, F2EditorRectColor, clBlue, InvalidateCells)
    TVO_GRID_STORED(bool, Flat, true, repaintAll)
    TVO_GRID_STORED(TColor, GutterColor, clBtnFace, InvalidateGutter)
    TVO_GRID_STORED(THorAlign, GutterImageHorAlign, haRight, InvalidateGutter)
    TVO_GRID_STORED(TVerAlign, GutterImageVerAlign, vaCenter, InvalidateGutter)
    TVO_GRID_STORED(int, GutterWidth, 20, ReLayout)
    TVO_GRID_STORED(TColor, HeaderColor, clBtnFace, InvalidateHeader)
    TVO_GRID_STORED(TColor, HomeColor, clBtnFace, InvalidateHeader)
    TVO_GRID_STORED(THorAlign, HomeHorAlign, haCenter, InvalidateHeader)
    TVO_GRID_STORED(QString, HomeText, QString(), InvalidateHeader)
    TVO_GRID_STORED(TVerAlign, HomeVerAlign, vaCenter, InvalidateHeader)
    TVO_GRID_STORED(bool, HomeWordWrap, false, InvalidateHeader)
    TVO_GRID_STORED(bool, MoveDown, true, storeOnly)
    TVO_GRID_STORED(bool, MoveOnReturn, true, storeOnly)
    TVO_GRID_STORED(TMoveWrap, MoveWrap, mwNone, storeOnly)
    TVO_GRID_STORED(TGridOptions, Options, 0, ReLayout)
    TVO_GRID_STORED(TColor, RowIndicatorColor, clYellow, InvalidateGutter)
    TVO_GRID_STORED(TColor, SelectionColor, clHighlight, InvalidateCells)
    TVO_GRID_STORED(TColor, SelectionRectColor, clBlack, InvalidateCells)
    TVO_GRID_STORED(bool, ShowColIndicator, false, InvalidateHeader)
    TVO_GRID_STORED(bool, ShowGridLines, true, InvalidateCells)
    TVO_GRID_STORED(bool, ShowHeader, true, ReLayout)
    TVO_GRID_STORED(bool, ShowPopUp, false, storeOnly)
    TVO_GRID_STORED(bool, ShowRowIndicator, false, InvalidateGutter)
    TVO_GRID_STORED(bool, ShowSelection, true, repaintAll)
    TVO_GRID_STORED(bool, SmoothHorScroll, true, ReLayout)
    TVO_GRID_STORED(bool, SmoothVerScroll, false, ReLayout)
    TVO_GRID_STORED(TColor, UnUsedColor, clWindow, repaintAll)
    TVO_GRID_STORED(bool, UseF2EditorColor, false, InvalidateCells)
#undef TVO_GRID_STORED

public:
    // Hides the editors of all cells but the current one, lays the grid out,
    // repaints it and shows the current cell's editor again.
    void ReLayout();

    // The index check: false when low <= index <= high; otherwise reports
    // the index once and answers true.
    bool GridCheckIndexRange(int index, int low, int high, const QString &name) const;

    // The grid's clipboard keys (Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Insert,
    // Shift+Insert, Shift+Delete): they belong to the focused grid, not to a
    // window's shortcut of the same key.
    static bool isClipboardKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct TGridColumn {
        TGridCellStyle defaults;
        TGridFixedCell header;
        int width = 64;
        int minWidth = 8;
        int maxWidth = 0; // of a fit; 0: none
        bool hide = false;
    };
    struct TGridRowData {
        TGridCellStyle defaults;
        TGridFixedCell gutter;
        int height = 18;
        int minHeight = 4;
        QString imageHint;
        bool imageVisible = false;
        QPixmap picture;          // the row's copy of GutterImagePicture
        QPointer<QLabel> image;   // its picture control, made when first shown
    };

    // Storage
    // Cells are held row by row: rows are what grids grow by and are filled by.
    TGridCell &cell(int col, int row) { return m_cells.at(static_cast<std::size_t>(col), static_cast<std::size_t>(row)); }
    const TGridCell &cell(int col, int row) const
    {
        return m_cells.at(static_cast<std::size_t>(col), static_cast<std::size_t>(row));
    }
    void ColumnStorageResize(int newCount, int firstNew);
    void RowStorageResize(int newCount, int firstNew);
    void CellStorageResize(int newColCount, int newRowCount, int firstNewCol, int firstNewRow);
    void newFixedCell(TGridFixedCell &cell, const TGridFont &font, THorAlign horAlign, TVerAlign verAlign,
                      bool wordWrap) const;
    void afterCountChange(bool columns, int oldCoordinate);
    void selectCurrentRange();
    TGridRect currentCellRange() const;

    template <typename T>
    void writeGridLevel(T TGridCellStyle::*field, const T &value);
    template <typename T>
    void writeColumn(int col, T TGridCellStyle::*field, const T &value);
    template <typename T>
    void writeRow(int row, T TGridCellStyle::*field, const T &value);
    // One field of the cells of a range set to one value.
    template <typename T>
    void writeCells(int firstCol, int lastCol, int firstRow, int lastRow, T TGridCellStyle::*field, const T &value);
    template <typename T>
    void writeGutterCells(T TGridFixedCell::*field, const T &value);
    template <typename T>
    void writeHeaderCells(T TGridFixedCell::*field, const T &value);
    static void copyFontStyle(TGridFixedCell &fixed, const TGridFont &font);
    int withColumnLimits(int width, const TGridColumn &column) const;
    void showCellTip(QHelpEvent *event);
    bool checkCell(int col, int row, const char *operation, int low = 1);
    bool checkCol(int col, const char *operation);
    bool checkRow(int row, const char *operation);

    void GutterFontChange();
    void HeaderFontChange();
    void CMFontChanged();
    void showEditorControl(int col, int row, QWidget *control);
    void showCurrentEditor(); // ShowCellEditor for the current cell, when there is one
    void placeComboBox(int col, int row, const TRect &rect, QWidget *control, bool dropDownList);
    void raiseDefaultRowHeightFor(int height);
    QLabel *gutterImage(int row);
    void scheduleGutterImages();
    void placeGutterImages();

    // Layout and scrolling
    void UpdateScrollInfo(Qt::Orientation bar, int maximum, int position, int page, bool rangeToo);
    void ShowScrollBars(bool horizontal, bool vertical);
    void applyScrollPosition(Qt::Orientation bar, int position);
    void onScrollAction(Qt::Orientation bar, int action);
    int verticalBarWidth() const;
    int horizontalBarHeight() const;

    // Keyboard and moves
    void moveStep(int col, int row);
    void revealCurrentCellInPages();
    void moveToTarget(int col, int row); // the move step, for a selectable target only
    void DoColRowChanged();
    void DoSelectCell(int col, int row);
    // Answers whether the key is one of the grid's keys (it then never
    // reaches the scroll area's own key handling).
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void KeyPress(QChar key);
    void typingStep();
    void clearCurrentCell();
    void extendSelection(bool right);
    bool currentWritable() const;
    bool selectable(int col, int row) const;
    int pageTargetScroll(int position) const;

    // Mouse
    void MouseDown(QMouseEvent *event, bool doubleClick);
    void setHitKind(int kind);
    void DoUserColWidthChanged(int col);
    void DoUserRowHeightChanged(int row);
    void popUpAt(const QPoint &globalPos);
    void startF2Editing();
    // Clipboard
    void createPopUpMenu();
    QString rangeLine(int row, int firstCol, int lastCol, bool empty);
    QString rangeText(const TGridRect &range, bool empty);

    // Painting
    void paintGrid(QPainter &painter);
    void DrawCell(QPainter &painter, int col, int row);
    void DrawMergedCell(QPainter &painter, int col, int row);
    void drawCellBox(QPainter &painter, const TRect &rect, const TGridCell &styleCell, TColor back,
                     const QString &text, int col, int row);
    // Lays out and (with a painter) draws a cell's text; answers the caret
    // point of the typing layout.
    QPoint DrawCellText(QPainter *painter, bool caretMode, const TRect &rect, const QString &text, int textWidth,
                        int textHeight, int col, int row);
    void DrawGutter(QPainter &painter);
    void DrawHeader(QPainter &painter);
    void DrawFixedCell(QPainter &painter, const TRect &rect, TColor background, int gutterRow, int headerCol,
                       TColor textColor, const TGridFont &font, const QString &text);
    void DrawFixedText(QPainter &painter, const QString &text, int gutterRow, int headerCol, const TRect &rect);
    void DrawSelectionFrame(QPainter &painter);
    void drawFocusFrame();
    void DrawUnusedArea(QPainter &painter);
    void drawCaret(QPainter &painter);
    QRegion selectionRing() const;
    QFont cellFont(const TGridCell &cell) const;
    QColor qcolor(TColor color) const;
    void fillRect(QPainter &painter, const TRect &rect, TColor color) const;
    void drawLine(QPainter &painter, int x1, int y1, int x2, int y2, TColor color) const;
    bool invalidating() const;
    // The text widths of one fit (AutoSizeCols, AutoSizeColsMerged), kept
    // while it runs.
    struct TextWidthMemo;
    class WidthMemoScope {
    public:
        explicit WidthMemoScope(const TvoGrid &grid);
        ~WidthMemoScope();
        WidthMemoScope(const WidthMemoScope &) = delete;
        WidthMemoScope &operator=(const WidthMemoScope &) = delete;

    private:
        const TvoGrid &m_grid;
        std::unique_ptr<TextWidthMemo> m_memo;
    };
    mutable TextWidthMemo *m_widthMemo = nullptr;
    // The texts a fit measures at most in one column (see fitLongColumn).
    static constexpr int kMaxMeasuredPerColumn = 2048;
    int fitLongColumn(int col, bool merged, int width);
    // The fit of long columns firstCol..lastCol: widths[col] holds where each starts and gets its width.
    void fitLongColumns(int firstCol, int lastCol, bool merged, std::vector<int> &widths);
    int colFitStart(int col, bool header);
    void invalidate(const TRect &rect);
    void repaintAll();
    void repaintWhileDisabled();
    void storeOnly() {}

    // Storage of cells, columns and rows
    TGridCellRows m_cells;
    // The cells' styles: a cell's number changes only through editStyle,
    // restyle, setStyle, writeCells, renumberStyles and the looks' memories
    // (of cells and of rows).
    TGridStyles m_styles;
    std::size_t m_stylesRenumberAt = kStylesRenumberedPast;
    static constexpr std::size_t kStylesRenumberedPast = 4096;
    template <class Change>
    void editStyle(TGridCell &target, Change &&change)
    {
        if (m_styles.size() > m_stylesRenumberAt)
            renumberStyles();
        restyle(target, std::forward<Change>(change));
    }
    // editStyle without renumbering, for a caller that holds style numbers
    // across its changes.
    template <class Change>
    void restyle(TGridCell &target, Change &&change)
    {
        TGridCellStyle style = m_styles[target.style];
        change(style);
        target.style = m_styles.of(style, target.style);
    }
    void setStyle(TGridCell &target, const TGridCellStyle &style) { target.style = m_styles.of(style, target.style); }
    // A list of only the styles cells have (styles no cell has any more are dropped).
    void renumberStyles();
    // The styles setCellLook gave lately to a cell and the cells beside it
    // (whose grid lines it shares), by the styles they had and the look: a
    // grid's cells go from a few styles by a few looks to a few styles,
    // found here without making the styles again.
    struct LookMemo {
        std::array<TGridStyles::Number, 3> from {~TGridStyles::Number(0), ~TGridStyles::Number(0), ~TGridStyles::Number(0)};
        TCellLook look;
        std::array<TGridStyles::Number, 3> to {};
    };
    static constexpr std::size_t kLookMemos = 256;
    std::vector<LookMemo> m_lookMemos;
    // The same for whole rows (setRowLooks): the styles of the row's cells
    // the looks touch (those given and one each side), before and after.
    // The task rows of a run take a few patterns of looks over the same
    // styles: most rows are a look-up and a copy.
    struct RowLookMemo {
        int firstCol = 0;
        std::vector<TCellLook> looks;
        std::vector<TGridStyles::Number> from;
        std::vector<TGridStyles::Number> to;
    };
    static constexpr std::size_t kRowLookMemos = 64;
    std::vector<RowLookMemo> m_rowLookMemos;
    // A look set on a cell in range, with the styles' numbers held: no renumbering.
    void applyLook(int col, int row, const TCellLook &look);
    void afterLooksChanged();
    // The controls cells have been given, each once; a style holds its number here plus 1.
    std::vector<QPointer<QWidget>> m_editorControls;
    static constexpr std::size_t kMaxEditorControls = 65535;
    std::uint16_t editorControlNumber(QWidget *control);
    std::vector<TGridColumn> m_cols;
    std::vector<TGridRowData> m_rows;
    TGridCellStyle m_gridStyle; // the grid-level values, the defaults of new entries

    // Current cell and selection
    int m_col = 0;
    int m_row = 0;
    int m_colCount = 0;
    int m_rowCount = 0;
    // A count has dropped since the blocks were last brought inside the
    // grid: a block may still reach past the edge.
    bool m_blocksMayPassEdge = false;
    TGridRect m_selection;
    int m_mergedFirstCol = 0;
    int m_mergedFirstRow = 0;
    int m_mergedLastCol = 0;
    int m_mergedLastRow = 0;

    // Layout
    int m_horScrollPos = 0;
    int m_horScrollMax = 0;
    int m_verScrollPos = 0;
    int m_verScrollMax = 0;
    int m_visibleRight = 0;
    int m_dataVisibleWidth = 0;
    int m_visibleBottom = 0;
    int m_dataVisibleHeight = 0;
    int m_totalColsWidth = 0;
    int m_totalRowsHeight = 0;
    int m_dataTop = 0;
    int m_dataLeft = 0;
    TRect m_dataRect;
    TScrollInfo m_horInfo;
    TScrollInfo m_verInfo;
    bool m_inLayout = false;      // a bar shown by the layout resizes the viewport
    bool m_settingBars = false;   // the grid itself moves a scroll bar

    // Typing and caret
    bool m_typing = false;
    bool m_f2Editing = false;
    bool m_updating = false;
    bool m_caretVisible = false;
    bool m_caretExists = false;
    bool m_caretOn = false; // the blink phase
    int m_caretHeight = 0;
    QPoint m_caretPos{-1, -1};
    QTimer m_caretTimer;

    // Keyboard selection and navigation
    bool m_shiftSelecting = false;
    int m_shiftAnchorCol = 0;
    int m_shiftAnchorRow = 0;
    int m_shiftCol = 0;
    int m_shiftRow = 0;
    int m_prevTargetCol = 0;
    int m_prevTargetRow = 0;
    int m_nextTargetCol = 0;
    int m_nextTargetRow = 0;
    QString m_typingText;
    QString m_textBeforeTyping;

    // Mouse: border drags
    int m_hitKind = hkNone;
    int m_resizeCol = -1;
    int m_resizeColLeft = -1;
    int m_resizeRow = -1;
    int m_resizeRowTop = -1;
    bool m_colWidthDragged = false;
    bool m_rowHeightDragged = false;
    QMenu *m_popUpMenu = nullptr;
    TF2Editor *m_f2Editor = nullptr;

    // Properties with their own setting rules
    bool m_enabled = true;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 18;
    int m_gridColMinWidth = 8;
    int m_gridRowMinHeight = 4;
    int m_headerHeight = 18;
    THorAlign m_gutterHorAlign = haLeft;
    TVerAlign m_gutterVerAlign = vaCenter;
    bool m_gutterWordWrap = false;
    THorAlign m_headerHorAlign = haCenter;
    TVerAlign m_headerVerAlign = vaCenter;
    bool m_headerWordWrap = false;
    TGutterKind m_gutterKind = gkBlank;
    QPixmap m_gutterImagePicture;
    bool m_gutterImageCenter = false;
    bool m_gutterImageStretch = false;
    bool m_gutterImageTransparent = true;
    bool m_gutterImagesPending = false; // placeGutterImages is queued
    TBorderStyle m_borderStyle = bsSingle;
    TScrollBarKind m_scrollBarKind = ssBoth;
    bool m_proportionalThumb = true;
    QString m_popUpTexts[4];

    TColor m_fontColor = clWindowText;
    TGridFont m_cellFont;
    TGridFont m_gutterFont;
    TGridFont m_headerFont;
    TGridFont m_homeFont;
    bool m_linkGutterFont = true;
    bool m_linkHeaderFont = true;
    bool m_linkHomeFont = true;
    bool m_fontChangeSeen = false;
    int m_batchDepth = 0;
    // Whether any cell or column was ever given an editor other than the
    // normal one: until then there is no control to hide or show, and the
    // setters need not walk the cells looking for one.
    bool m_hasEditors = false;

    GridTextOut *m_textOut = nullptr;
};

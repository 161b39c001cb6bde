#pragma once

#include "report_layout/TCellLook.h"
#include "report_layout/THorAlign.h"
#include "report_layout/TvoColor.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

// The value types of the grid control `TvoGrid`.

enum TCellMergedState : std::uint8_t { cmsNone, cmsTopLeft, cmsMerged };

// The control a host places over a cell: plain text, a push button at the
// cell's right end, a button with a glyph, an editable drop-down, a drop-down
// list, a speed button.
enum TCellEditor : std::uint8_t { ceNormal, ceBtn, ceBBtn, ceDD, ceDDL, ceSBtn };

enum TGridOption : std::uint8_t {
    goAutoSizeLastCol = 1 << 0,
    goResizeCol = 1 << 1,
    goAutoSizeCol = 1 << 2,
    goResizeRow = 1 << 3,
    goAutoSizeRow = 1 << 4,
};
using TGridOptions = std::uint8_t; // a set of TGridOption bits

enum TGutterKind : std::uint8_t { gkNone, gkBlank, gkPointer, gkNumber, gkString };

enum TVerAlign : std::uint8_t { vaTop, vaCenter, vaBottom };

enum TMoveWrap : std::uint8_t { mwNone, mwSameColRow, mwColsRows, mwGrid };

// Which scroll bars the grid's window may show.
enum TScrollBarKind : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// bsSingle: the 2-pixel sunken edge; bsNone: no border.
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

// A rectangle whose right and bottom edges lie outside it, the grid's
// convention for cells, strips and repaints.  QRect includes both; convert
// with toQRect and fromQRect only.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool isEmpty() const { return Right <= Left || Bottom <= Top; }
    bool intersects(const TRect &other) const
    {
        return !isEmpty() && !other.isEmpty() && Left < other.Right && other.Left < Right
            && Top < other.Bottom && other.Top < Bottom;
    }
    TRect translated(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    TRect adjusted(int dl, int dt, int dr, int db) const
    {
        return {Left + dl, Top + dt, Right + dr, Bottom + db};
    }
    bool operator==(const TRect &) const = default;
};

inline QRect toQRect(const TRect &rect)
{
    return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

inline TRect fromQRect(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// A range of data cells, all four bounds inclusive.
struct TGridRect {
    int FirstCol = 0;
    int FirstRow = 0;
    int LastCol = 0;
    int LastRow = 0;
    bool operator==(const TGridRect &) const = default;
};

// A font with its text colour, as the grid's four fonts carry them.
struct TGridFont {
    QFont font;
    TColor color = clWindowText;
};

// The attributes that exist per cell, as a column default, as a row default
// and (as the grid-level properties) for the whole grid.
struct TGridCellStyle {
    TColor color = clWindow;
    TColor fontColor = clBtnText;
    TColor gridLineLeftColor = clSilver;
    TColor gridLineTopColor = clSilver;
    TColor gridLineRightColor = clSilver;
    TColor gridLineBottomColor = clSilver;
    std::int32_t maxLength = 0; // 0: no limit
    // The host's control (never owned), as its number in the grid's list of
    // controls (TvoGrid::editorControlOf; 0: none): the cells of a large grid
    // are many, its controls few.
    std::uint16_t editorControl = 0;
    TCellEditor editor = ceNormal;
    THorAlign horAlign = haLeft;
    TVerAlign verAlign = vaCenter;
    bool canSelect = true;
    bool ellipsifyText = false;
    bool ellipsifyPath = false;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontStrikeOut = false;
    bool fontUnderline = false;
    bool readOnly = false;
    bool url = false;
    bool wordWrap = false;
    // Fills the last byte, so that every byte of a style is one of its values
    // (a grid's list of styles compares and hashes them as bytes).
    std::uint8_t unused = 0;

    bool operator==(const TGridCellStyle &) const = default;
};

// A data cell: the number of its attributes in its grid's list of styles
// (TGridStyles: the cells of a large grid share a few styles), its text and
// the values only cells have.  40 bytes: the style's number (below
// TGridStyles::kMaxNumbers) shares its word with the cell's flags.
struct TGridCell {
    std::uint32_t style : 24 = 0;
    TCellMergedState mergedState : 2 = cmsNone;
    bool editorVisible : 1 = false;
    bool sBtnDown : 1 = false;
    std::int32_t ddlItemIndex = -1;
    QString text;
    // Top-left cell: the further columns and rows of its block; any other
    // cell of a block: the (0 or negative) offsets back to the top-left cell.
    std::int32_t mergedCols = 0;
    std::int32_t mergedRows = 0;
};

// A header or gutter cell.  The style flags are kept for the host to read;
// drawing uses the header or gutter font as it is.
struct TGridFixedCell {
    QString text;
    TColor fontColor = clWindowText;
    THorAlign horAlign = haLeft;
    TVerAlign verAlign = vaCenter;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontStrikeOut = false;
    bool fontUnderline = false;
    bool wordWrap = false;
};

#include "report_layout/TvoReportCell.h"

QString TvoReportCell::getColLetters() const
{
    const QString head = Cell.left(3).toUpper();
    for (qsizetype i = head.size() - 1; i >= 0; --i) {
        if (head[i] >= u'A' && head[i] <= u'Z')
            return head.left(i + 1);
    }
    return {};
}

void TvoReportCell::setLayout(const TvoReportCell &layout)
{
    setCell(layout.Cell);
    setCol(layout.Col);
    setRow(layout.Row);
    setHorAlign(layout.HorAlign);
    setFontBold(layout.FontBold);
    setFontColor(layout.FontColor);
    setColor(layout.Color);
    setGridLineTopColor(layout.GridLineTopColor);
    setGridLineLeftColor(layout.GridLineLeftColor);
    setGridLineBottomColor(layout.GridLineBottomColor);
    setGridLineRightColor(layout.GridLineRightColor);
    setEllipsifyPath(layout.EllipsifyPath);
    setEllipsifyText(layout.EllipsifyText);
    setMerged(layout.Merged);
    setMergeCol(layout.MergeCol);
    setMergeRow(layout.MergeRow);
}

TvoReportCell makeCellLayout(const QString &cell, std::int32_t col, std::int32_t row, THorAlign horAlign,
                             bool fontBold, TColor fontColor, TColor color, TColor gridLineTopColor,
                             TColor gridLineLeftColor, TColor gridLineBottomColor, TColor gridLineRightColor,
                             bool ellipsifyText, bool ellipsifyPath, bool merged, std::int32_t mergeCol,
                             std::int32_t mergeRow)
{
    TvoReportCell layout;
    layout.Cell = cell;
    layout.Col = col;
    layout.Row = row;
    layout.HorAlign = horAlign;
    layout.FontBold = fontBold;
    layout.FontColor = fontColor;
    layout.Color = color;
    layout.GridLineTopColor = gridLineTopColor;
    layout.GridLineLeftColor = gridLineLeftColor;
    layout.GridLineBottomColor = gridLineBottomColor;
    layout.GridLineRightColor = gridLineRightColor;
    layout.EllipsifyPath = ellipsifyPath;
    layout.EllipsifyText = ellipsifyText;
    layout.Merged = merged;
    layout.MergeCol = mergeCol;
    layout.MergeRow = mergeRow;
    return layout;
}

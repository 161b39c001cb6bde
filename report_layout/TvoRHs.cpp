#include "report_layout/TvoRHs.h"

std::unique_ptr<TvoRHs> RHs_PS, RHs_BLS, RHs_TGTS, RHs_TS, RHs_CD;

int TvoRHs::Add(const QString &caption, const QString &cell, std::int32_t col, std::int32_t row, THorAlign horAlign,
                bool fontBold, TColor fontColor, TColor color, TColor gridLineTopColor, TColor gridLineLeftColor,
                TColor gridLineBottomColor, TColor gridLineRightColor, bool ellipsifyText, bool ellipsifyPath,
                bool merged, std::int32_t mergeCol, std::int32_t mergeRow)
{
    TvoRH &heading = appendItem();
    heading.setCaption(caption);
    heading.setLayout(makeCellLayout(cell, col, row, horAlign, fontBold, fontColor, color, gridLineTopColor,
                                     gridLineLeftColor, gridLineBottomColor, gridLineRightColor, ellipsifyText,
                                     ellipsifyPath, merged, mergeCol, mergeRow));
    return Count();
}

#include "report_layout/TvoRFs.h"

std::unique_ptr<TvoRFs> RFs_PS, RFs_BLS, RFs_TGTS, RFs_TS, RFs_CD;

int TvoRFs::Add(const QString &name, std::uint8_t valueType, const QString &format, const QString &cell,
                std::int32_t col, std::int32_t row, THorAlign horAlign, bool fontBold, TColor fontColor,
                TColor color, TColor gridLineTopColor, TColor gridLineLeftColor, TColor gridLineBottomColor,
                TColor gridLineRightColor, bool ellipsifyText, bool ellipsifyPath, bool merged,
                std::int32_t mergeCol, std::int32_t mergeRow)
{
    TvoRF &field = appendItem();
    field.setName(name);
    field.setValueType(valueType);
    field.setFormat(format);
    field.setLayout(makeCellLayout(cell, col, row, horAlign, fontBold, fontColor, color, gridLineTopColor,
                                   gridLineLeftColor, gridLineBottomColor, gridLineRightColor, ellipsifyText,
                                   ellipsifyPath, merged, mergeCol, mergeRow));
    return Count();
}

void TvoRFs::ResetValues()
{
    for (int i = 1; i <= Count(); ++i)
        getItems(i)->ResetValue();
}

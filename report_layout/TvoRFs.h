#pragma once

#include "report_layout/TvoRF.h"
#include "report_layout/TvoReportList.h"

#include <cstdint>
#include <memory>

// The field cells of one worksheet's layout.
class TvoRFs : public TvoReportList<TvoRF> {
public:
    TvoRFs() : TvoReportList(QStringLiteral("RFs")) {}

    // Adds a field with default value fields and returns its number (the
    // new Count).  Note the order of the ellipsis flags: text before path,
    // unlike the record.
    int Add(const QString &name, std::uint8_t valueType, const QString &format, const QString &cell,
            std::int32_t col, std::int32_t row, THorAlign horAlign, bool fontBold, TColor fontColor, TColor color,
            TColor gridLineTopColor, TColor gridLineLeftColor, TColor gridLineBottomColor,
            TColor gridLineRightColor, bool ellipsifyText, bool ellipsifyPath, bool merged, std::int32_t mergeCol,
            std::int32_t mergeRow);

    // Clears the values of every field before a sheet's values are computed.
    void ResetValues();
};

// The field lists of the five worksheets: Project Summary, Baseline
// Summary, Target Summary, Task Summary and Chart Data.
extern std::unique_ptr<TvoRFs> RFs_PS, RFs_BLS, RFs_TGTS, RFs_TS, RFs_CD;

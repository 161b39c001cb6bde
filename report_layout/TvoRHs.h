#pragma once

#include "report_layout/TvoRH.h"
#include "report_layout/TvoReportList.h"

#include <cstdint>
#include <memory>

// The heading cells of one worksheet's layout.
class TvoRHs : public TvoReportList<TvoRH> {
public:
    TvoRHs() : TvoReportList(QStringLiteral("RHs")) {}

    // Adds a heading and returns its number (the new Count).  Note the
    // order of the ellipsis flags: text before path, unlike the record.
    int Add(const QString &caption, const QString &cell, std::int32_t col, std::int32_t row, THorAlign horAlign,
            bool fontBold, TColor fontColor, TColor color, TColor gridLineTopColor, TColor gridLineLeftColor,
            TColor gridLineBottomColor, TColor gridLineRightColor, bool ellipsifyText, bool ellipsifyPath,
            bool merged, std::int32_t mergeCol, std::int32_t mergeRow);
};

// The heading lists of the five worksheets: Project Summary, Baseline
// Summary, Target Summary, Task Summary and Chart Data.
extern std::unique_ptr<TvoRHs> RHs_PS, RHs_BLS, RHs_TGTS, RHs_TS, RHs_CD;

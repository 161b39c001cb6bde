#pragma once

#include "report_layout/THorAlign.h"
#include "report_layout/TvoColor.h"

// The look of a cell set at once: its alignment, its left and right grid
// lines (each shared with the cell beside), its font colour and its fill.
// The engine gives it for every task cell of the Summary; the grid sets it
// in one call (TvoGrid::setCellLook).
struct TCellLook {
    THorAlign horAlign = haLeft;
    TColor gridLineLeftColor = clSilver;
    TColor gridLineRightColor = clSilver;
    TColor fontColor = clBtnText;
    TColor color = clWindow;

    bool operator==(const TCellLook &) const = default;
};

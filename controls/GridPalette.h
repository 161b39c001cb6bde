#pragma once

#include "report_layout/TvoColor.h"

#include <QColor>

class QPalette;

// The colour a TColor stands for on screen: an RGB colour as it is, a system
// colour as the palette in force gives it when the grid paints, so that the
// grid follows the desktop's colour scheme.
QColor ResolveColor(TColor color, const QPalette &palette);

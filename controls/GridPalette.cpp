#include "controls/GridPalette.h"

#include <QPalette>

namespace {

struct PaletteRole {
    TColor system;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop's system colours as the palette names them.  The active group
// is used throughout, so that a grid looks the same in an inactive window.
constexpr PaletteRole paletteRoles[] = {
    {clWindow, QPalette::Active, QPalette::Base},
    {clWindowText, QPalette::Active, QPalette::Text},
    {clBtnFace, QPalette::Active, QPalette::Button},
    {clBtnText, QPalette::Active, QPalette::ButtonText},
    {clHighlight, QPalette::Active, QPalette::Highlight},
    {clHighlightText, QPalette::Active, QPalette::HighlightedText},
    {clBtnShadow, QPalette::Active, QPalette::Dark},
    {clGrayText, QPalette::Disabled, QPalette::Text},
    {clBtnHighlight, QPalette::Active, QPalette::Light},
};

} // namespace

QColor ResolveColor(TColor color, const QPalette &palette)
{
    if (isSystemColor(color)) {
        for (const PaletteRole &entry : paletteRoles) {
            if (entry.system == color)
                return palette.color(entry.group, entry.role);
        }
    }
    const TColor rgb = ColorToRGB(color);
    return QColor(colorRed(rgb), colorGreen(rgb), colorBlue(rgb));
}

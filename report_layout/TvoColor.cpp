#include "report_layout/TvoColor.h"

namespace {

struct SystemColor {
    TColor system;
    TColor rgb;
};

// The standard desktop scheme's values of the system colours the program uses.
constexpr SystemColor systemColors[] = {
    {clWindow, 0x00FFFFFF},
    {clWindowText, 0x00000000},
    {clBtnFace, 0x00F0F0F0},
    {clBtnText, 0x00000000},
    {clHighlight, 0x00D77800},
    {clHighlightText, 0x00FFFFFF},
    {clBtnShadow, 0x00A0A0A0},
    {clGrayText, 0x006D6D6D},
    {clBtnHighlight, 0x00FFFFFF},
};

} // namespace

TColor ColorToRGB(TColor color)
{
    if (!isSystemColor(color))
        return color & 0x00FFFFFFu; // the high byte of an RGB colour carries no colour
    for (const SystemColor &entry : systemColors) {
        if (entry.system == color)
            return entry.rgb;
    }
    return clBlack;
}

std::optional<TColor> parseColorText(const QString &text)
{
    if (text.size() != 10 || !text.startsWith(QStringLiteral("0x")))
        return std::nullopt;
    TColor value = 0;
    for (qsizetype i = 2; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt; // upper-case digits only, as the files write them
        value = value * 16 + static_cast<TColor>(digit);
    }
    return value;
}

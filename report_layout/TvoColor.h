#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A colour as the report layouts, the engine and the Summary window exchange
// it: 0x00BBGGRR for a colour given by its red, green and blue parts (red in
// the low byte), or 0xFF0000nn for the system colour number nn, which stands
// for whatever that colour currently is.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clYellow = 0x0000FFFF;
constexpr TColor clLime = 0x0000FF00;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clNavy = 0x00800000;
constexpr TColor clBlue = 0x00FF0000;

constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clGrayText = 0xFF000011;
constexpr TColor clBtnHighlight = 0xFF000014;

constexpr bool isSystemColor(TColor color) { return (color & 0xFF000000u) == 0xFF000000u; }

// The RGB value (0x00BBGGRR) of a colour, for output that has no notion of
// system colours, such as a workbook: an RGB colour is returned unchanged, a
// system colour as the value the standard desktop scheme gives it (window
// text and button text black, window white, button face light grey).  A
// system colour the program does not use resolves to black, so that text
// stays readable; of any other value only the red, green and blue bytes count.
TColor ColorToRGB(TColor color);

constexpr int colorRed(TColor rgb) { return static_cast<int>(rgb & 0xFF); }
constexpr int colorGreen(TColor rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
constexpr int colorBlue(TColor rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }

// Reads a colour written as "0x" and eight hexadecimal digits, the form of
// the layout data files; nothing for any other text.
std::optional<TColor> parseColorText(const QString &text);

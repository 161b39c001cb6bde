#pragma once

#include "platform/automation/Variant.h"

#include <QString>

// A value read from Microsoft Project as the text the run reads back: empty
// gives the empty text, null cannot be converted (AutomationError), integers
// give their digits, floating-point numbers and currency the general number
// format, dates one fixed form with a four-digit year (2031-03-10, with
// "T08:00:00" when they hold a time), Booleans "True" and "False", strings
// pass unchanged.  Numbers and dates never take the locale's forms: the run
// reads these texts back, and a locale's short date may hold a two-digit
// year, its numbers other digits and marks.
QString variantToText(const Variant &value);

// At most 15 significant digits, trailing zeros dropped, a full stop before
// the decimals, no thousands separators, and never exponent notation (1E15 is
// "1000000000000000", 1.5E-5 is "0.000015").
QString generalNumberText(double value);

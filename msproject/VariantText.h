#pragma once

#include "platform/automation/Variant.h"

#include <QString>

// The automation run time's conversion of a value read from Microsoft Project
// into text, in the user's locale: empty gives the empty text, null cannot be
// converted (AutomationError), integers give their digits, floating-point
// numbers the general number format, currency, dates and Booleans the
// locale's forms, strings pass unchanged.
QString variantToText(const Variant &value);

// At most 15 significant digits, trailing zeros dropped, the user's decimal
// separator, no thousands separators, and never exponent notation (1E15 is
// "1000000000000000", 1.5E-5 is "0.000015").
QString generalNumberText(double value);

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
// separator, no thousands separators; exponent notation below 0.0001 and
// from 10 to the power 15 on.
QString generalNumberText(double value);

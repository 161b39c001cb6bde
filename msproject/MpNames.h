#pragma once

#include <QString>

// The platform's plain upper-case conversion, which changes only the letters
// a to z: field-name look-ups and the busy-error test compare with it.
QString mpUpperCase(const QString &text);

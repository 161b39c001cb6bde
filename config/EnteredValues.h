#pragma once

#include <QString>

// Passwords and filter values are kept exactly as typed, but a line of the
// data file loses the blanks around its value: a value that begins or ends
// with a blank would come back changed after a save.  Where such a value is
// entered it is refused with this message.
bool HasSurroundingBlanks(const QString &value);
// The message that refuses it, naming the field in the user's words.
QString SurroundingBlanksMessage(const QString &fieldLabel);

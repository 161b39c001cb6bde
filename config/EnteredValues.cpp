/*
 * Finds blanks at either end of a value and words its refusal.
 */
#include "config/EnteredValues.h"

#include "base/TextFormat.h"

bool HasSurroundingBlanks(const QString &value)
{
    // Tabs and other control characters up to code 32 count as blanks; an empty value passes.
    return !value.isEmpty() && (value.front().unicode() <= 32 || value.back().unicode() <= 32);
}

QString SurroundingBlanksMessage(const QString &fieldLabel)
{
    return formatText(QStringLiteral("The %s begins or ends with a blank. A data file cannot keep blanks "
                                     "around a value: remove them and try again."),
                      fieldLabel);
}

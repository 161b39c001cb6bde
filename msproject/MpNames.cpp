/*
 * Subtracts 32 from a to z only, so é stays é.
 */
#include "msproject/MpNames.h"

QString mpUpperCase(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

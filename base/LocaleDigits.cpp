/*
 * Moves ASCII digits onto the locale's zero digit by their offset, leaving other characters as
 * they are.
 */
#include "base/LocaleDigits.h"

QString inLocaleDigits(QString text, const QLocale &locale)
{
    const QString zero = locale.zeroDigit();
    if (zero == QLatin1String("0") || zero.isEmpty())
        return text;
    if (zero.size() == 1) {
        for (QChar &c : text) {
            // Unicode keeps a script's ten digits consecutive: from a zero of U+0660, '7' becomes
            // U+0667.
            if (c >= u'0' && c <= u'9')
                c = QChar(static_cast<char16_t>(zero.front().unicode() + (c.unicode() - u'0')));
        }
        return text;
    }
    // Digits beyond the Basic Multilingual Plane, two units each.
    const char32_t first = zero.toUcs4().value(0);
    QString out;
    // Enough even when every character is a digit and doubles.
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            const char32_t digit = first + (c.unicode() - u'0');
            out += QString::fromUcs4(&digit, 1);
        } else {
            out += c;
        }
    }
    return out;
}

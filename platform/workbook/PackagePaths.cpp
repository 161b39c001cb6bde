/*
 * Works out part names inside a workbook package and converts characters to and from _xHHHH_
 * escapes. Names are handled purely as strings, so a result does not show that the part exists.
 * The functions share no state, and decodeEscapes reads the form encodeEscapes writes.
 */
#include "platform/workbook/PackagePaths.h"

#include <QRegularExpression>
#include <QStringList>

namespace PackagePaths {

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty name gives "_rels/.rels".
QString relationshipsPart(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : partName.left(slash + 1);
    return folder + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
}

// An empty result means the target names no part, as with a full URL. From
// "xl/worksheets/sheet1.xml", "../media/a.png" gives "xl/media/a.png".
QString resolve(const QString &sourcePart, const QString &target)
{
    if (target.isEmpty() || target.contains(QStringLiteral("://")))
        return {};
    QString joined;
    if (target.startsWith(u'/')) {
        joined = target.mid(1);
    } else {
        const qsizetype slash = sourcePart.lastIndexOf(u'/');
        joined = (slash < 0 ? QString() : sourcePart.left(slash + 1)) + target;
    }
    QStringList parts;
    for (const QString &piece : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u".")
            continue;
        if (piece == u"..") {
            // A target that climbs above the package root is refused, not clamped to it.
            if (parts.isEmpty())
                return {};
            parts.removeLast();
            continue;
        }
        parts.append(piece);
    }
    return parts.join(u'/');
}

QString decodeEscapes(const QString &text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        // Each escape yields one UTF-16 unit, so a surrogate pair takes two.
        out += QChar(static_cast<char16_t>(match.captured(1).toUInt(nullptr, 16)));
        last = match.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

QString encodeEscapes(const QString &text)
{
    static const QRegularExpression looksEscaped(QStringLiteral("_x[0-9A-Fa-f]{4}_"));
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const bool control = ch.unicode() < 32 && ch != u'\t' && ch != u'\n' && ch != u'\r';
        // A half with its partner beside it is copied as is.
        const bool unpaired = ch.isSurrogate() &&
                              !(ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) &&
                              !(ch.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate());
        if (control || unpaired || ch.unicode() == 0xFFFE || ch.unicode() == 0xFFFF) {
            out += QStringLiteral("_x") + QString::number(ch.unicode(), 16).rightJustified(4, u'0').toUpper() + u'_';
        } else if (ch == u'_' && looksEscaped.match(text, i).capturedStart() == i) {
            // Literal "_x0041_" becomes "_x005F_x0041_", which decodes to "_x0041_" instead of
            // "A".
            out += QStringLiteral("_x005F_");
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace PackagePaths

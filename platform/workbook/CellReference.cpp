/*
 * Translates between A1-style text and 1-based row and column numbers. Parsing splits the text at
 * the colon, reads each half as a corner and merges the two into an ordered rectangle; naming goes
 * the other way. Inside a corner, 0 marks a missing row or column, which is how whole columns and
 * whole rows are told from cells until the full sheet range replaces the zeros.
 */
#include "platform/workbook/CellReference.h"

#include <algorithm>

namespace CellReference {

int columnNumber(const QString &letters)
{
    // Three letters are enough for the last column, and the cap also keeps the sum below far from
    // overflow.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (const QChar ch : letters) {
        const char16_t upper = ch.toUpper().unicode();
        if (upper < u'A' || upper > u'Z')
            return 0;
        // Base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28.
        column = column * 26 + (upper - u'A' + 1);
    }
    return column <= kMaxColumns ? column : 0;
}

QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        // Taking 1 off first maps 1..26 to A..Z: 52 leaves 25 for Z, then 51 / 26 = 1 for A,
        // giving "AZ".
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

QString cellName(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

namespace {

struct Corner {
    int row = 0;    // 0: whole columns
    int column = 0; // 0: whole rows
};

std::optional<Corner> parseCorner(const QString &text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    auto skipDollar = [&] { if (i < n && text[i] == u'$') ++i; };
    skipDollar();
    const int lettersStart = i;
    while (i < n && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const QString letters = text.mid(lettersStart, i - lettersStart);
    if (!letters.isEmpty() || (i < n && text[i] == u'$'))
        skipDollar();
    const int digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    // Leftover characters, as in "A1B", reject the whole corner.
    if (i != n)
        return std::nullopt;
    const QString digits = text.mid(digitsStart);
    Corner corner;
    if (!letters.isEmpty()) {
        corner.column = columnNumber(letters);
        if (!corner.column)
            return std::nullopt;
    }
    if (!digits.isEmpty()) {
        bool ok = false;
        corner.row = digits.toInt(&ok);
        // The length test also refuses long runs of leading zeros, such as "00000001".
        if (!ok || corner.row < 1 || corner.row > kMaxRows || digits.size() > 7)
            return std::nullopt;
    }
    if (!corner.row && !corner.column)
        return std::nullopt;
    return corner;
}

} // namespace

std::optional<Area> parseArea(const QString &rawText)
{
    const QString text = rawText.trimmed();
    const qsizetype colon = text.indexOf(u':');
    const std::optional<Corner> first = parseCorner(colon < 0 ? text : text.left(colon));
    // A lone cell serves as both corners, so "B7" becomes a one-cell area.
    const std::optional<Corner> second = colon < 0 ? first : parseCorner(text.mid(colon + 1));
    if (!first || !second)
        return std::nullopt;
    const bool wholeColumns = !first->row && !second->row;
    const bool wholeRows = !first->column && !second->column;
    // A corner of one kind and a corner of another ("A1:3") is no reference;
    // a lone "A" or "3" is one only as half of a pair.
    if (!wholeColumns && !wholeRows && (!first->row || !second->row || !first->column || !second->column))
        return std::nullopt;
    if ((wholeColumns || wholeRows) && colon < 0)
        return std::nullopt;
    Area area;
    // Whole-column corners carry row 0, so the sheet's limits stand in; otherwise "C5:A2" is
    // ordered to rows 2 to 5 and columns 1 to 3.
    area.firstRow = wholeColumns ? 1 : std::min(first->row, second->row);
    area.lastRow = wholeColumns ? kMaxRows : std::max(first->row, second->row);
    area.firstColumn = wholeRows ? 1 : std::min(first->column, second->column);
    area.lastColumn = wholeRows ? kMaxColumns : std::max(first->column, second->column);
    return area;
}

QString areaName(const Area &area)
{
    // An area covering the entire sheet fails both this test and the next, and is written by its
    // corners as "A1:XFD1048576".
    if (area.isEntireRows() && !area.isEntireColumns())
        return QString::number(area.firstRow) + u':' + QString::number(area.lastRow);
    if (area.isEntireColumns() && !area.isEntireRows())
        return columnLetters(area.firstColumn) + u':' + columnLetters(area.lastColumn);
    const QString first = cellName(area.firstRow, area.firstColumn);
    if (area.firstRow == area.lastRow && area.firstColumn == area.lastColumn)
        return first;
    return first + u':' + cellName(area.lastRow, area.lastColumn);
}

} // namespace CellReference

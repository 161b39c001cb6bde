/*
 * Rewrites the references inside spreadsheet formulas when rows are inserted or deleted or when a
 * formula is read from another cell, and finds whether a formula names a given sheet. The formula
 * functions each pass a callback to rewrite, which scans the text once from left to right, parses
 * a reference, lets the callback edit it in place and writes it back, or writes #REF! when the
 * callback returns false. Other text is copied as it stands. Area lists bypass the scanner but
 * share the arithmetic of shiftRows with shiftFormula. No state outlives a call.
 */
#include "platform/workbook/ReferenceShifter.h"

#include "platform/workbook/CellReference.h"

#include <QStringList>

namespace ReferenceShifter {

namespace {

using CellReference::kMaxColumns;
using CellReference::kMaxRows;

// One reference as written: a cell or an area, each corner with its '$' marks.
// A row or column of 0 is absent (whole columns or whole rows).
struct Reference {
    // Index 0 is the corner written first. A single cell holds the same values at both indexes, so
    // callbacks can treat it as an area of one row.
    int row[2] = {0, 0};
    int column[2] = {0, 0};
    bool rowAbsolute[2] = {false, false};
    bool columnAbsolute[2] = {false, false};
    bool isArea = false;
};

// Fails unless the whole text is used up, so "1.5" and "A1B" are no corners. A failure can leave
// ref half filled; parseReference then discards it.
bool parseCorner(const QString &text, Reference &ref, int corner)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    bool columnDollar = false;
    if (i < n && text[i] == u'$') {
        columnDollar = true;
        ++i;
    }
    const int lettersStart = i;
    while (i < n && text[i].unicode() < 128 && text[i].isLetter())
        ++i;
    const QString letters = text.mid(lettersStart, i - lettersStart);
    bool rowDollar = false;
    if (i < n && text[i] == u'$') {
        rowDollar = true;
        ++i;
    }
    const int digitsStart = i;
    while (i < n && text[i].unicode() < 128 && text[i].isDigit())
        ++i;
    if (i != n)
        return false;
    const QString digits = text.mid(digitsStart);
    if (letters.isEmpty() && digits.isEmpty())
        return false;
    if (letters.isEmpty() && columnDollar) { // "$3": the dollar belongs to the row
        rowDollar = true;
        columnDollar = false;
    }
    if (!letters.isEmpty()) {
        ref.column[corner] = CellReference::columnNumber(letters);
        if (!ref.column[corner])
            return false;
    } else if (rowDollar && digits.isEmpty()) {
        return false;
    }
    if (!digits.isEmpty()) {
        // At most seven digits keeps toInt within the range of int; the next check applies the
        // sheet's own limit.
        if (digits.size() > 7)
            return false;
        ref.row[corner] = digits.toInt();
        if (ref.row[corner] < 1 || ref.row[corner] > kMaxRows)
            return false;
    } else if (rowDollar) {
        return false;
    }
    ref.columnAbsolute[corner] = columnDollar;
    ref.rowAbsolute[corner] = rowDollar;
    return true;
}

// "A1", "A1:B2", "A:B", "1:2"; nullopt for anything else.
std::optional<Reference> parseReference(const QString &first, const QString *second)
{
    Reference ref;
    if (!parseCorner(first, ref, 0))
        return std::nullopt;
    if (!second) {
        // A lone word needs both parts, or a plain number such as 12 would count as a whole row.
        if (!ref.row[0] || !ref.column[0])
            return std::nullopt;
        ref.row[1] = ref.row[0];
        ref.column[1] = ref.column[0];
        ref.rowAbsolute[1] = ref.rowAbsolute[0];
        ref.columnAbsolute[1] = ref.columnAbsolute[0];
        return ref;
    }
    if (!parseCorner(*second, ref, 1))
        return std::nullopt;
    // Both corners must have the same form, so "A1:B" and "A:2" are refused.
    const bool cells = ref.row[0] && ref.column[0] && ref.row[1] && ref.column[1];
    const bool columns = !ref.row[0] && !ref.row[1] && ref.column[0] && ref.column[1];
    const bool rows = ref.row[0] && ref.row[1] && !ref.column[0] && !ref.column[1];
    if (!cells && !columns && !rows)
        return std::nullopt;
    ref.isArea = true;
    return ref;
}

// A part that is 0 is left out, which gives whole columns back as "A:B" and whole rows as "1:2".
QString cornerText(const Reference &ref, int corner)
{
    QString text;
    if (ref.column[corner]) {
        if (ref.columnAbsolute[corner])
            text += u'$';
        text += CellReference::columnLetters(ref.column[corner]);
    }
    if (ref.row[corner]) {
        if (ref.rowAbsolute[corner])
            text += u'$';
        text += QString::number(ref.row[corner]);
    }
    return text;
}

QString referenceText(const Reference &ref)
{
    return ref.isArea ? cornerText(ref, 0) + u':' + cornerText(ref, 1) : cornerText(ref, 0);
}

bool isWordChar(QChar ch)
{
    // These characters hold names together: "Rate_A1" is one word that fails to parse, instead of
    // yielding the cell A1 at its end.
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch == u'$' || ch == u'\\';
}

bool sameSheet(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Transforms a reference; returns false when it no longer exists (#REF!).
using Transform = std::function<bool(Reference &, const QString &sheet, bool isQualified)>;

// Walks a formula, handing every reference to transform.
QString rewrite(const QString &formula, const Transform &transform)
{
    QString out;
    out.reserve(formula.size() + 8);
    const int n = static_cast<int>(formula.size());
    int i = 0;
    bool external = false; // the next sheet name belongs to another workbook

    auto readWord = [&](int from) {
        int end = from;
        while (end < n && isWordChar(formula[end]))
            ++end;
        return end;
    };
    // Reads a reference at i (after a sheet prefix or standing alone) and
    // writes it, transformed; returns false when nothing there is a reference.
    auto takeReference = [&](const QString &sheet, bool qualified, bool apply = true) {
        // Until a reference is found, neither out nor i changes, so after a failure the caller can
        // still handle the same text another way.
        const int end = readWord(i);
        if (end == i)
            return false;
        const QString first = formula.mid(i, end - i);
        std::optional<Reference> ref;
        int after = end;
        if (end < n && formula[end] == u':') {
            const int secondEnd = readWord(end + 1);
            const QString second = formula.mid(end + 1, secondEnd - end - 1);
            if (secondEnd < n && formula[secondEnd] == u'!')
                ref = std::nullopt; // a 3-D reference's sheet range: left alone
            else
                ref = parseReference(first, &second);
            if (ref)
                after = secondEnd;
        }
        // A word before '(' is a function, though LOG10 has the shape of a cell. When the part
        // after a colon does not parse, as in A1:INDEX(...), the first cell is still taken alone.
        if (!ref && !(end < n && (formula[end] == u'(' || formula[end] == u'!')))
            ref = parseReference(first, nullptr);
        if (!ref)
            return false;
        // With apply false the callback never sees the reference. Any sheet prefix is already in
        // out, so a lost reference reads Sheet1!#REF!.
        if (!apply || transform(*ref, sheet, qualified))
            out += referenceText(*ref);
        else
            out += QStringLiteral("#REF!");
        i = after;
        return true;
    };

    while (i < n) {
        const QChar ch = formula[i];
        if (ch == u'"') {
            int end = i + 1;
            while (end < n) {
                if (formula[end] == u'"') {
                    if (end + 1 < n && formula[end + 1] == u'"') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Without a closing quote end is n: mid stops at the end of the text, and i becomes n
            // + 1, which ends the loop.
            out += formula.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (ch == u'[') {
            // A bracket right after a word belongs to it, as in Table1[Col]; one standing alone
            // can open a workbook prefix, as in [1]Sheet1!A1.
            const bool standsAlone = i == 0 || !isWordChar(formula[i - 1]);
            int depth = 0;
            int end = i;
            for (; end < n; ++end) {
                if (formula[end] == u'[')
                    ++depth;
                else if (formula[end] == u']' && --depth == 0)
                    break;
            }
            out += formula.mid(i, end + 1 - i);
            i = end + 1;
            external = standsAlone;
            continue;
        }
        // Error values are copied whole, or the REF! in #REF! would be taken for a sheet prefix by
        // the word branch below.
        if (ch == u'#') {
            int end = i + 1;
            while (end < n && (formula[end].isLetterOrNumber() || formula[end] == u'/'))
                ++end;
            if (end < n && (formula[end] == u'!' || formula[end] == u'?'))
                ++end;
            out += formula.mid(i, end - i);
            i = end;
            continue;
        }
        if (ch == u'\'') {
            int end = i + 1;
            QString sheet;
            while (end < n) {
                if (formula[end] == u'\'') {
                    if (end + 1 < n && formula[end + 1] == u'\'') {
                        // The name is collected with its doubled quotes undone, ready for
                        // comparison, while out receives the text as written: 'It''s'!A1 gives the
                        // sheet It's.
                        sheet += u'\'';
                        end += 2;
                        continue;
                    }
                    break;
                }
                sheet += formula[end];
                ++end;
            }
            out += formula.mid(i, end + 1 - i);
            i = end + 1;
            if (i < n && formula[i] == u'!') {
                out += u'!';
                ++i;
                takeReference(sheet, true, !external);
            }
            external = false;
            continue;
        }
        if (isWordChar(ch)) {
            const int end = readWord(i);
            if (end < n && formula[end] == u'!') {
                const QString sheet = formula.mid(i, end - i);
                out += sheet + u'!';
                i = end + 1;
                // The result can be ignored: if a defined name follows, i stays at its start and
                // the next pass copies it.
                takeReference(sheet, true, !external);
                external = false;
                continue;
            }
            // The first word or quoted name after the bracket uses up the flag, so later
            // references reach the callback again.
            external = false;
            const bool previousIsWord = i > 0 && (isWordChar(formula[i - 1]) || formula[i - 1] == u'\'');
            if (!previousIsWord && takeReference(QString(), false))
                continue;
            out += formula.mid(i, end - i);
            i = end;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

} // namespace

// An insert also gives nullopt when it pushes the first row past kMaxRows; an area pushed only
// partly past it is cut off at the last row.
std::optional<std::pair<int, int>> shiftRows(int firstRow, int lastRow, const RowShift &shift)
{
    const int start = shift.firstRow;
    const int n = shift.count;
    if (shift.isInsert) {
        // Inserting 3 rows at row 5 turns rows 2 to 6 into 2 to 9 and rows 5 to 8 into 8 to 11;
        // rows 2 to 4 stay.
        if (firstRow >= start)
            firstRow += n;
        if (lastRow >= start)
            lastRow += n;
        if (firstRow > kMaxRows)
            return std::nullopt;
        return std::make_pair(firstRow, std::min(lastRow, kMaxRows));
    }
    const int end = start + n - 1; // last deleted row
    // Deleting rows 5 to 7 turns rows 3 to 10 into 3 to 7, and rows 6 to 9 into 5 to 6. Rows 5 to
    // 7 give first 5 and last 4, and this crossing marks an area with nothing left.
    const int newFirst = firstRow < start ? firstRow : (firstRow > end ? firstRow - n : start);
    const int newLast = lastRow < start ? lastRow : (lastRow > end ? lastRow - n : start - 1);
    if (newLast < newFirst)
        return std::nullopt;
    return std::make_pair(newFirst, newLast);
}

QString shiftFormula(const QString &formula, const RowShift &shift, const QString &formulaSheet)
{
    return rewrite(formula, [&](Reference &ref, const QString &sheet, bool qualified) {
        const QString &target = qualified ? sheet : formulaSheet;
        if (target.isEmpty() || !sameSheet(target, shift.sheetName))
            return true;
        // parseReference lets both corners have a row or neither, so row[0] speaks for both.
        if (!ref.row[0]) // whole columns
            return true;
        const auto rows = shiftRows(ref.row[0], ref.row[1], shift);
        if (!rows)
            return false;
        ref.row[0] = rows->first;
        ref.row[1] = rows->second;
        return true;
    });
}

QString shiftAreaList(const QString &areas, const RowShift &shift)
{
    QStringList kept;
    for (const QString &item : areas.split(u' ', Qt::SkipEmptyParts)) {
        const std::optional<CellReference::Area> area = CellReference::parseArea(item);
        // Text that does not parse is kept word for word, so an item is dropped only when
        // shiftRows finds no rows left for it.
        if (!area) {
            kept.append(item);
            continue;
        }
        if (area->isEntireColumns()) {
            kept.append(item);
            continue;
        }
        const auto rows = shiftRows(area->firstRow, area->lastRow, shift);
        if (!rows)
            continue;
        CellReference::Area moved = *area;
        moved.firstRow = rows->first;
        moved.lastRow = rows->second;
        kept.append(CellReference::areaName(moved));
    }
    return kept.join(u' ');
}

QString translateFormula(const QString &formula, int rowOffset, int columnOffset)
{
    // With offsets of 2 rows and 1 column, A1+$B$2 becomes B3+$B$2, and A:A becomes B:B. The sheet
    // plays no part, so qualified references move too.
    return rewrite(formula, [&](Reference &ref, const QString &, bool) {
        for (int corner = 0; corner < 2; ++corner) {
            // Both flags must be read before the offsets are added: row 1 moved by -1 becomes 0,
            // which would then pass for an absent row and be written as a bare column instead of
            // #REF!.
            const bool hasRow = ref.row[corner] != 0;
            const bool hasColumn = ref.column[corner] != 0;
            if (hasRow && !ref.rowAbsolute[corner])
                ref.row[corner] += rowOffset;
            if (hasColumn && !ref.columnAbsolute[corner])
                ref.column[corner] += columnOffset;
            if ((hasRow && (ref.row[corner] < 1 || ref.row[corner] > kMaxRows)) ||
                (hasColumn && (ref.column[corner] < 1 || ref.column[corner] > kMaxColumns)))
                return false;
        }
        return true;
    });
}

bool refersToSheet(const QString &formula, const QString &sheetName)
{
    bool found = false;
    // The rewritten text is dropped; the scan serves only to set found. Unqualified references do
    // not count, since the sheet the formula stands on is not known here.
    rewrite(formula, [&](Reference &, const QString &sheet, bool qualified) {
        if (qualified && sameSheet(sheet, sheetName))
            found = true;
        return true;
    });
    return found;
}

} // namespace ReferenceShifter

// Notes and array formulas of a worksheet as rows are inserted and deleted:
// a note (its entry in the comments part and its shape in the legacy
// drawing) moves with its cell and goes with a deleted row; a multi-cell
// array formula changes only as a whole.
#include "platform/workbook/WorkbookDocument.h"

#include "platform/automation/AutomationError.h"
#include "platform/workbook/XmlPart.h"

#include <QRegularExpression>

namespace {

QString areaText(const CellReference::Area &area)
{
    return CellReference::areaName(area);
}

// A row (1-based) of a drawn object after the shift: inside deleted rows it
// comes to rest on the first row after them.
int shiftedObjectRow(int row, const RowShift &shift)
{
    if (shift.isInsert)
        return row >= shift.firstRow ? row + shift.count : row;
    const int last = shift.firstRow + shift.count - 1;
    if (row > last)
        return row - shift.count;
    return row >= shift.firstRow ? shift.firstRow : row;
}

// The legacy drawing (VML) is edited as text: spreadsheet programs write it
// in a loose form that an XML reader may refuse, and whatever is not moved
// stays as it was, byte for byte.  It is read a byte to a character (what is
// looked for is ASCII), so that any encoding comes back as it came.
struct VmlEdit {
    QByteArray text;
    bool changed = false;
};

// Where each shape element (<v:shape ...>...</v:shape>, any prefix, not
// <v:shapetype>) starts and ends, found in one pass: a drawing comes from
// outside, and a shape left open ends the search rather than making every
// later one look to the end of the text.
struct ShapeSpan {
    qsizetype start;
    qsizetype end;
};
std::vector<ShapeSpan> shapeSpans(const QString &text)
{
    const auto isNameCharacter = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'; };
    std::vector<ShapeSpan> spans;
    qsizetype at = 0;
    for (qsizetype found; (found = text.indexOf(QLatin1String("shape"), at)) >= 0;) {
        const qsizetype nameEnd = found + 5;
        at = nameEnd;
        if (nameEnd >= text.size())
            break;
        const QChar next = text[nameEnd];
        if (!next.isSpace() && next != u'>' && next != u'/')
            continue; // <v:shapetype>, or a word in a text
        qsizetype start = found;
        if (start > 0 && text[start - 1] == u':') { // the prefix
            --start;
            while (start > 0 && isNameCharacter(text[start - 1]))
                --start;
        }
        if (start == 0 || text[start - 1] != u'<')
            continue; // an end tag, or no tag at all
        const QString prefix = text.mid(start, found - start);
        const qsizetype tagEnd = text.indexOf(u'>', nameEnd);
        if (tagEnd < 0)
            break;
        qsizetype end = tagEnd + 1;
        if (text[tagEnd - 1] != u'/') {
            const qsizetype close = text.indexOf(QStringLiteral("</") + prefix + QStringLiteral("shape"), tagEnd);
            const qsizetype closeEnd = close < 0 ? -1 : text.indexOf(u'>', close);
            if (closeEnd < 0)
                break;
            end = closeEnd + 1;
        }
        spans.push_back({start - 1, end});
        at = end;
    }
    return spans;
}

// The text of a shape's <x:Row> or <x:Anchor>, with where it stands.
QString elementText(const QString &shape, bool anchor, qsizetype *start, qsizetype *length)
{
    static const QRegularExpression rowPattern(QStringLiteral(R"(<(\w+:|)Row>([^<]*)</\1Row>)"));
    static const QRegularExpression anchorPattern(QStringLiteral(R"(<(\w+:|)Anchor>([^<]*)</\1Anchor>)"));
    const QRegularExpressionMatch match = (anchor ? anchorPattern : rowPattern).match(shape);
    if (!match.hasMatch())
        return QString();
    *start = match.capturedStart(2);
    *length = match.capturedLength(2);
    return match.captured(2);
}

// One shape moved (or emptied when its note's row is deleted).
QString movedShape(const QString &shape, const RowShift &shift)
{
    static const QRegularExpression clientData(QStringLiteral(R"(<(\w+:|)ClientData\b[^>]*ObjectType\s*=\s*["'](\w+)["'])"));
    const QRegularExpressionMatch data = clientData.match(shape);
    if (!data.hasMatch())
        return shape;
    const bool isNote = data.captured(2) == u"Note";
    QString result = shape;
    int rowDelta = 0;
    qsizetype rowStart = 0;
    qsizetype rowLength = 0;
    const QString rowText = elementText(shape, false, &rowStart, &rowLength);
    bool rowIsNumber = false;
    const int row = rowText.trimmed().toInt(&rowIsNumber) + 1;
    if (isNote && rowIsNumber) {
        const auto moved = ReferenceShifter::shiftRows(row, row, shift);
        if (!moved)
            return QString(); // the note went with its row
        rowDelta = moved->first - row;
    }
    qsizetype anchorStart = 0;
    qsizetype anchorLength = 0;
    const QString anchor = elementText(shape, true, &anchorStart, &anchorLength);
    QStringList points = anchor.split(u',');
    for (QString &point : points)
        point = point.trimmed();
    QString newAnchor = anchor;
    if (points.size() == 8) {
        // LeftColumn, LeftOffset, TopRow, TopOffset, RightColumn, RightOffset, BottomRow, BottomOffset: rows 0-based.
        bool topOk = false;
        bool bottomOk = false;
        const int top = points[2].trimmed().toInt(&topOk);
        const int bottom = points[6].trimmed().toInt(&bottomOk);
        if (topOk && bottomOk) {
            // A note's box keeps its place beside its cell; another object
            // moves (and sizes) with the rows under it.
            const int newTop = isNote && rowIsNumber ? top + rowDelta : shiftedObjectRow(top + 1, shift) - 1;
            const int newBottom = isNote && rowIsNumber ? bottom + rowDelta : shiftedObjectRow(bottom + 1, shift) - 1;
            if (newTop != top || newBottom != bottom) {
                points[2] = QString::number(std::max(0, newTop));
                points[6] = QString::number(std::max(std::max(0, newTop), newBottom));
                // The text keeps its leading and trailing blanks (the
                // spreadsheet program starts it on a line of its own).
                const qsizetype lead = anchor.indexOf(anchor.trimmed());
                newAnchor = anchor.left(lead) + points.join(QStringLiteral(", ")) + anchor.mid(lead + anchor.trimmed().size());
            }
        }
    }
    // Later text first, so the earlier offsets hold.
    struct Replacement {
        qsizetype start;
        qsizetype length;
        QString text;
    };
    std::vector<Replacement> replacements;
    if (rowDelta != 0)
        replacements.push_back({rowStart, rowLength, QString::number(row - 1 + rowDelta)});
    if (newAnchor != anchor)
        replacements.push_back({anchorStart, anchorLength, newAnchor});
    std::sort(replacements.begin(), replacements.end(), [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
    for (const Replacement &each : replacements)
        result.replace(each.start, each.length, each.text);
    return result;
}

VmlEdit shiftVml(const QByteArray &bytes, const RowShift &shift)
{
    const QString text = QString::fromLatin1(bytes);
    QString result;
    result.reserve(text.size());
    qsizetype done = 0;
    bool changed = false;
    for (const ShapeSpan &span : shapeSpans(text)) {
        const QString shape = text.mid(span.start, span.end - span.start);
        const QString moved = movedShape(shape, shift);
        if (moved == shape)
            continue;
        result += QStringView(text).mid(done, span.start - done);
        result += moved;
        done = span.end;
        changed = true;
    }
    if (!changed)
        return {bytes, false};
    result += QStringView(text).mid(done);
    return {result.toLatin1(), true};
}

} // namespace

void WorkbookDocument::shiftNotes(int sheetIndex, const RowShift &shift)
{
    const QString sheetPart = sheet(sheetIndex).partName;
    // The notes and the threaded comments (which sit on notes of their own)
    // name their cells.
    const std::pair<const char *, const char *> kinds[] = {{"/comments", "comment"}, {"/threadedComment", "threadedComment"}};
    for (const auto &[relationship, element] : kinds) {
        for (const QString &partName : relationshipTargets(sheetPart, QString::fromLatin1(relationship))) {
            pugi::xml_document *part = xmlPart(partName);
            if (!part)
                continue; // an unreadable part is carried over as it is
            bool changed = false;
            std::vector<pugi::xml_node> gone;
            struct Walker : pugi::xml_tree_walker {
                const char *name;
                std::vector<pugi::xml_node> found;
                bool for_each(pugi::xml_node &node) override
                {
                    if (node.type() == pugi::node_element && XmlPart::hasLocalName(node, name))
                        found.push_back(node);
                    return true;
                }
            } walker;
            walker.name = element;
            part->document_element().traverse(walker);
            for (pugi::xml_node note : walker.found) {
                pugi::xml_attribute ref = note.attribute("ref");
                if (!ref)
                    continue;
                const QString before = QString::fromUtf8(ref.value());
                const QString after = ReferenceShifter::shiftAreaList(before, shift);
                if (after.isEmpty()) {
                    gone.push_back(note);
                } else if (after != before) {
                    ref.set_value(after.toUtf8().constData());
                    changed = true;
                }
            }
            for (pugi::xml_node note : gone) {
                note.parent().remove_child(note);
                changed = true;
            }
            if (changed)
                markDirty(partName);
        }
    }
    for (const QString &partName : relationshipTargets(sheetPart, QStringLiteral("/vmlDrawing"))) {
        if (!m_package.contains(partName))
            continue;
        const QByteArray bytes = m_package.part(partName);
        if (bytes.size() > kMaxTreeBytes)
            continue;
        VmlEdit edit = shiftVml(bytes, shift);
        if (edit.changed)
            m_package.setPart(partName, std::move(edit.text));
    }
}

// ---------------------------------------------------------------- array formulas

const std::vector<CellReference::Area> &WorkbookDocument::arrayAreas(int sheetIndex) const
{
    const auto known = m_arrayAreas.find(sheetIndex);
    if (known != m_arrayAreas.end())
        return known->second;
    std::vector<CellReference::Area> areas;
    for (const SheetRow &row : sheet(sheetIndex).rows) {
        for (const Cell &cell : row.cells) {
            if (!cell.extra || cell.extra->formulaAttributes.empty())
                continue;
            QByteArray type;
            QByteArray ref;
            for (const auto &[name, value] : cell.extra->formulaAttributes) {
                if (name == "t")
                    type = value;
                else if (name == "ref")
                    ref = value;
            }
            if (type != "array")
                continue;
            const auto area = CellReference::parseArea(QString::fromUtf8(ref));
            if (area && (area->rowCount() > 1 || area->columnCount() > 1))
                areas.push_back(*area);
        }
    }
    return m_arrayAreas.emplace(sheetIndex, std::move(areas)).first->second;
}

void WorkbookDocument::checkArraysWholeIn(int sheetIndex, const CellReference::Area &area) const
{
    for (const CellReference::Area &array : arrayAreas(sheetIndex)) {
        const bool meets = array.firstRow <= area.lastRow && array.lastRow >= area.firstRow && array.firstColumn <= area.lastColumn &&
                           array.lastColumn >= area.firstColumn;
        const bool whole = area.firstRow <= array.firstRow && array.lastRow <= area.lastRow && area.firstColumn <= array.firstColumn &&
                           array.lastColumn <= area.lastColumn;
        if (!meets || whole)
            continue;
        const int row = std::max(area.firstRow, array.firstRow);
        const int column = std::max(area.firstColumn, array.firstColumn);
        throw AutomationError(AutomationCode::SheetCallFailed,
                              QStringLiteral("You cannot change part of an array: cell %1 of the worksheet %2 belongs to the array formula in %3")
                                  .arg(CellReference::cellName(row, column), sheet(sheetIndex).name, areaText(array)));
    }
}

void WorkbookDocument::refuseArraysCutBy(int sheetIndex, const RowShift &shift) const
{
    const int last = shift.firstRow + shift.count - 1;
    for (const CellReference::Area &array : arrayAreas(sheetIndex)) {
        const bool cut = shift.isInsert ? array.firstRow < shift.firstRow && shift.firstRow <= array.lastRow
                                        : array.firstRow <= last && array.lastRow >= shift.firstRow &&
                                              (array.firstRow < shift.firstRow || array.lastRow > last);
        if (!cut)
            continue;
        throw AutomationError(AutomationCode::SheetCallFailed,
                              QStringLiteral("You cannot change part of an array: rows %1 to %2 of the worksheet %3 cannot be %4 through the "
                                             "array formula in %5")
                                  .arg(shift.firstRow)
                                  .arg(last)
                                  .arg(sheet(sheetIndex).name, shift.isInsert ? QStringLiteral("inserted") : QStringLiteral("deleted"),
                                       areaText(array)));
    }
}

void WorkbookDocument::moveArrayAreas(int sheetIndex, const RowShift &shift)
{
    const auto known = m_arrayAreas.find(sheetIndex);
    if (known == m_arrayAreas.end())
        return;
    std::vector<CellReference::Area> moved;
    for (CellReference::Area area : known->second) {
        const auto rows = ReferenceShifter::shiftRows(area.firstRow, area.lastRow, shift);
        if (!rows)
            continue; // deleted whole
        area.firstRow = rows->first;
        area.lastRow = rows->second;
        moved.push_back(area);
    }
    known->second = std::move(moved);
}

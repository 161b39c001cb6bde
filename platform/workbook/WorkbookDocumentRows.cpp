// Rows, columns and views of a workbook document: inserting and deleting rows
// with every reference that moves with them, hiding, fitting, panes.
#include "platform/workbook/WorkbookDocument.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/CallProgress.h"
#include "platform/workbook/NumberFormat.h"
#include "platform/workbook/PackagePaths.h"
#include "platform/workbook/PrintedFont.h"
#include "platform/workbook/XmlPart.h"

#include <QByteArrayList>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>

namespace {

bool isOneOf(const pugi::xml_node &node, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (XmlPart::hasLocalName(node, name))
            return true;
    }
    return false;
}

// Collects the elements of a part, the root element included (a table part's
// range is on its root), iteratively: parts come from outside and may nest deeply.
std::vector<pugi::xml_node> elements(const pugi::xml_node &root, std::initializer_list<const char *> names)
{
    struct Walker : pugi::xml_tree_walker {
        std::initializer_list<const char *> names;
        std::vector<pugi::xml_node> found;
        bool for_each(pugi::xml_node &node) override
        {
            if (node.type() == pugi::node_element && isOneOf(node, names))
                found.push_back(node);
            return true;
        }
    } walker;
    walker.names = names;
    if (root.type() == pugi::node_element && isOneOf(root, names))
        walker.found.push_back(root); // traverse() visits descendants only
    pugi::xml_node(root).traverse(walker);
    return walker.found;
}

// Sets an attribute to a new text; true when that changed it.
bool replaceAttribute(pugi::xml_node node, const char *name, const QString &text)
{
    pugi::xml_attribute attribute = node.attribute(name);
    const QByteArray utf8 = text.toUtf8();
    if (!attribute || utf8 == attribute.value())
        return false;
    attribute.set_value(utf8.constData());
    return true;
}

bool replaceText(pugi::xml_node node, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8 == node.text().get())
        return false;
    node.text().set(utf8.constData());
    return true;
}

// A point of a drawing anchor (0-based row) after the shift: inside deleted
// rows it comes to rest on the first row after them.
int shiftAnchorRow(int zeroBasedRow, const RowShift &shift)
{
    const int row = zeroBasedRow + 1;
    if (shift.isInsert)
        return (row >= shift.firstRow ? row + shift.count : row) - 1;
    const int last = shift.firstRow + shift.count - 1;
    if (row > last)
        return row - shift.count - 1;
    return (row >= shift.firstRow ? shift.firstRow : row) - 1;
}

XmlAttributes formatAttributesOf(const SheetRow &row)
{
    XmlAttributes kept;
    for (const auto &attribute : row.attributes) {
        // An inserted row joins the outline group of the row above it, as
        // the spreadsheet program puts it.
        if (attribute.first == "ht" || attribute.first == "customHeight" || attribute.first == "s" ||
            attribute.first == "customFormat" || attribute.first == "outlineLevel")
            kept.push_back(attribute);
    }
    return kept;
}

} // namespace

void WorkbookDocument::insertRows(int sheetIndex, int firstRow, int count)
{
    ++m_changeCount;
    if (m_biff)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    if (count <= 0 || firstRow < 1 || firstRow > CellReference::kMaxRows)
        throw AutomationError(AutomationCode::SheetCallFailed);
    Sheet &target = sheetAt(sheetIndex);
    // Refuse what would push cells off the sheet, as the spreadsheet program does.
    if (!target.rows.empty() && target.rows.back().index >= firstRow && target.rows.back().index + count > CellReference::kMaxRows &&
        !target.rows.back().cells.empty())
        throw AutomationError(AutomationCode::SheetCallFailed,
                              QStringLiteral("To prevent possible loss of data, cells cannot be shifted off the worksheet"));
    applyRowShift(sheetIndex, RowShift{target.name, firstRow, count, true});
}

void WorkbookDocument::deleteRows(int sheetIndex, int firstRow, int count)
{
    ++m_changeCount;
    if (m_biff)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    if (count <= 0 || firstRow < 1 || firstRow > CellReference::kMaxRows)
        throw AutomationError(AutomationCode::SheetCallFailed);
    count = std::min(count, CellReference::kMaxRows - firstRow + 1);
    applyRowShift(sheetIndex, RowShift{sheet(sheetIndex).name, firstRow, count, false});
}

void WorkbookDocument::applyRowShift(int sheetIndex, const RowShift &shift)
{
    refuseArraysCutBy(sheetIndex, shift);
    Sheet &target = sheetAt(sheetIndex);
    auto &rows = target.rows;
    const auto firstAffected = std::lower_bound(rows.begin(), rows.end(), shift.firstRow,
                                                [](const SheetRow &r, int index) { return r.index < index; });
    if (shift.isInsert) {
        // New rows take the formats of the row above them.
        const SheetRow *above = findRow(sheetIndex, shift.firstRow - 1);
        std::vector<SheetRow> inserted;
        const XmlAttributes aboveFormats = above ? formatAttributesOf(*above) : XmlAttributes();
        if (above && (!above->cells.empty() || !aboveFormats.empty())) {
            // Thousands of rows may come in at once: each vector is sized once,
            // not grown (and left with room to spare) cell by cell.
            const auto styledCells = std::count_if(above->cells.begin(), above->cells.end(), [](const Cell &c) { return c.style > 0; });
            inserted.reserve(static_cast<std::size_t>(shift.count));
            for (int i = 0; i < shift.count; ++i) {
                SheetRow row;
                row.index = shift.firstRow + i;
                row.attributes = aboveFormats;
                row.cells.reserve(static_cast<std::size_t>(styledCells));
                for (const Cell &source : above->cells) {
                    if (source.style <= 0)
                        continue;
                    Cell blank;
                    blank.column = source.column;
                    blank.style = source.style;
                    row.cells.push_back(std::move(blank));
                }
                inserted.push_back(std::move(row));
            }
        }
        for (auto it = firstAffected; it != rows.end(); ++it)
            it->index += shift.count;
        std::erase_if(rows, [](const SheetRow &row) { return row.index > CellReference::kMaxRows; });
        const auto at = std::lower_bound(rows.begin(), rows.end(), shift.firstRow,
                                         [](const SheetRow &r, int index) { return r.index < index; });
        rows.insert(at, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
    } else {
        const int last = shift.firstRow + shift.count - 1;
        const auto end = std::upper_bound(firstAffected, rows.end(), last, [](int index, const SheetRow &r) { return index < r.index; });
        const auto rest = rows.erase(firstAffected, end);
        for (auto it = rest; it != rows.end(); ++it)
            it->index -= shift.count;
    }

    // Formulas of every worksheet, array-formula ranges of the shifted one.
    for (int i = 0; i < sheetCount(); ++i) {
        Sheet &each = sheetAt(i);
        bool changed = false;
        for (SheetRow &row : each.rows) {
            for (Cell &cell : row.cells) {
                if (!cell.hasFormula())
                    continue;
                const QString moved = ReferenceShifter::shiftFormula(cell.extra->formula, shift, each.name);
                if (moved != cell.extra->formula) {
                    cell.extra->formula = moved;
                    changed = true;
                }
                if (i == sheetIndex) {
                    for (auto &attribute : cell.extra->formulaAttributes) {
                        if (attribute.first == "ref")
                            attribute.second = ReferenceShifter::shiftAreaList(QString::fromUtf8(attribute.second), shift).toUtf8();
                    }
                }
            }
        }
        if (changed) {
            each.dirty = true;
            m_cellsChanged = true;
        }
        if (each.xml)
            shiftFormulaElements(i, shift);
    }
    shiftSheetXml(sheetIndex, shift);
    shiftNamesAndCharts(shift);
    shiftTablesAndDrawings(sheetIndex, shift);
    shiftNotes(sheetIndex, shift);
    moveArrayAreas(sheetIndex, shift);
    cellChanged(sheetIndex);
}

// Conditional formats' and validations' formulas, on any worksheet.
void WorkbookDocument::shiftFormulaElements(int sheetIndex, const RowShift &shift)
{
    Sheet &each = sheetAt(sheetIndex);
    for (pugi::xml_node node : elements(each.xml->document_element(), {"formula", "formula1", "formula2"})) {
        if (replaceText(node, ReferenceShifter::shiftFormula(QString::fromUtf8(node.text().get()), shift, each.name)))
            each.dirty = true;
    }
}

// Ranges in the shifted worksheet's own XML.
void WorkbookDocument::shiftSheetXml(int sheetIndex, const RowShift &shift)
{
    Sheet &target = sheetAt(sheetIndex);
    const pugi::xml_node root = target.xml->document_element();
    struct RangeAttribute {
        const char *element;
        const char *attribute;
        bool dropWhenGone; // the element means nothing without its range
    };
    static const RangeAttribute kRanges[] = {
        {"mergeCell", "ref", true},         {"conditionalFormatting", "sqref", true},
        {"dataValidation", "sqref", true},  {"hyperlink", "ref", true},
        {"autoFilter", "ref", true},        {"selection", "sqref", false},
        {"ignoredError", "sqref", true},    {"protectedRange", "sqref", true},
    };
    std::vector<pugi::xml_node> gone;
    for (const RangeAttribute &range : kRanges) {
        for (pugi::xml_node node : elements(root, {range.element})) {
            // A filter inside a table part or a sort state is not the sheet's own.
            if (std::strcmp(range.element, "autoFilter") == 0 && !XmlPart::hasLocalName(node.parent(), "worksheet"))
                continue;
            const QString before = QString::fromUtf8(node.attribute(range.attribute).value());
            QString after = ReferenceShifter::shiftAreaList(before, shift);
            if (after.isEmpty() && !range.dropWhenGone)
                after = CellReference::cellName(std::max(1, std::min(shift.firstRow, CellReference::kMaxRows)), 1);
            if (after.isEmpty())
                gone.push_back(node);
            else
                replaceAttribute(node, range.attribute, after);
        }
    }
    for (pugi::xml_node node : elements(root, {"selection"})) {
        const QString activeCell = QString::fromUtf8(node.attribute("activeCell").value());
        if (!activeCell.isEmpty()) {
            const QString moved = ReferenceShifter::shiftAreaList(activeCell, shift);
            replaceAttribute(node, "activeCell", moved.isEmpty() ? CellReference::cellName(shift.firstRow, 1) : moved);
        }
    }
    for (pugi::xml_node node : gone) {
        pugi::xml_node parent = node.parent();
        parent.remove_child(node);
        if (pugi::xml_attribute count = parent.attribute("count"))
            count.set_value(std::distance(parent.children().begin(), parent.children().end()));
        if (!parent.first_child() && isOneOf(parent, {"mergeCells", "dataValidations", "hyperlinks", "ignoredErrors", "protectedRanges"}))
            parent.parent().remove_child(parent);
    }
    target.dirty = true;
}

void WorkbookDocument::shiftNamesAndCharts(const RowShift &shift)
{
    if (pugi::xml_document *workbook = xmlPart(m_workbookPart)) {
        bool changed = false;
        for (pugi::xml_node name : XmlPart::child(workbook->document_element(), "definedNames").children()) {
            if (name.type() == pugi::node_element)
                changed |= replaceText(name, ReferenceShifter::shiftFormula(QString::fromUtf8(name.text().get()), shift, QString()));
        }
        if (changed)
            markDirty(m_workbookPart);
    }
    for (const QString &partName : m_package.partNames()) {
        if (!partName.startsWith(QStringLiteral("xl/charts/chart"), Qt::CaseInsensitive) || !partName.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            continue;
        pugi::xml_document *chart = xmlPart(partName);
        if (!chart)
            continue; // an unreadable chart is carried over as it is
        bool changed = false;
        for (pugi::xml_node f : elements(chart->document_element(), {"f"}))
            changed |= replaceText(f, ReferenceShifter::shiftFormula(QString::fromUtf8(f.text().get()), shift, QString()));
        if (changed)
            markDirty(partName);
    }
}

namespace {

// A table's totals rows are its last rows: those the shift deletes are no
// longer counted, or the rows above them would be taken for totals (and a
// spreadsheet program would keep their data out of the filter and the sums).
bool removeDeletedTotalsRows(pugi::xml_node table, const RowShift &shift)
{
    pugi::xml_attribute totals = table.attribute("totalsRowCount");
    const int totalsRows = totals.as_int(0);
    const auto area = CellReference::parseArea(QString::fromUtf8(table.attribute("ref").value()));
    if (shift.isInsert || totalsRows <= 0 || !area)
        return false;
    const int firstTotals = std::max(area->firstRow, area->lastRow - totalsRows + 1);
    const int deleted = std::min(area->lastRow, shift.firstRow + shift.count - 1) - std::max(firstTotals, shift.firstRow) + 1;
    if (deleted <= 0)
        return false;
    if (totalsRows - deleted > 0)
        totals.set_value(totalsRows - deleted);
    else
        table.remove_attribute(totals);
    return true;
}

// Whether the shift deletes the table's header row: a spreadsheet program
// deletes the table with it.
bool deletesHeaderRow(pugi::xml_node table, const RowShift &shift)
{
    if (shift.isInsert || table.attribute("headerRowCount").as_int(1) == 0)
        return false;
    const auto area = CellReference::parseArea(QString::fromUtf8(table.attribute("ref").value()));
    return area && area->firstRow >= shift.firstRow && area->firstRow < shift.firstRow + shift.count;
}

// A table whose data rows were all deleted keeps one, empty, below its
// header (a table of a header alone is no table to a spreadsheet program):
// the row that came up under the header.  Returns whether it grew.
bool keepOneDataRow(pugi::xml_node table)
{
    const auto area = CellReference::parseArea(QString::fromUtf8(table.attribute("ref").value()));
    const int headerRows = table.attribute("headerRowCount").as_int(1) > 0 ? 1 : 0;
    const int totalsRows = table.attribute("totalsRowCount").as_int(0);
    if (!area || area->lastRow - area->firstRow + 1 > headerRows + totalsRows || totalsRows > 0
        || area->lastRow >= CellReference::kMaxRows)
        return false;
    CellReference::Area grown = *area;
    ++grown.lastRow;
    const QString ref = CellReference::areaName(grown);
    table.attribute("ref").set_value(ref.toUtf8().constData());
    if (pugi::xml_node filter = XmlPart::child(table, "autoFilter"))
        filter.attribute("ref").set_value(ref.toUtf8().constData());
    return true;
}

} // namespace

// Takes a table out of the workbook: its part, the worksheet's relationship
// and reference to it, and its content type.
void WorkbookDocument::removeTable(int sheetIndex, const QString &tablePart)
{
    const QString sheetPart = sheet(sheetIndex).partName;
    const QString relsPart = PackagePaths::relationshipsPart(sheetPart);
    QByteArrayList ids;
    if (pugi::xml_document *rels = xmlPart(relsPart)) {
        for (pugi::xml_node rel = rels->document_element().first_child(); rel;) {
            const pugi::xml_node next = rel.next_sibling();
            if (QString::fromUtf8(rel.attribute("Type").value()).endsWith(QStringLiteral("/table"))
                && PackagePaths::resolve(sheetPart, QString::fromUtf8(rel.attribute("Target").value())).compare(tablePart, Qt::CaseInsensitive) == 0) {
                ids.append(rel.attribute("Id").value());
                rels->document_element().remove_child(rel);
            }
            rel = next;
        }
        markDirty(relsPart);
    }
    Sheet &target = sheetAt(sheetIndex);
    if (target.xml) {
        for (pugi::xml_node parts : elements(target.xml->document_element(), {"tableParts"})) {
            for (pugi::xml_node part = parts.first_child(); part;) {
                const pugi::xml_node next = part.next_sibling();
                for (pugi::xml_attribute attribute : part.attributes()) {
                    const char *colon = std::strrchr(attribute.name(), ':');
                    if (std::strcmp(colon ? colon + 1 : attribute.name(), "id") == 0 && ids.contains(QByteArray(attribute.value()))) {
                        parts.remove_child(part);
                        break;
                    }
                }
                part = next;
            }
            const auto left = std::distance(parts.children().begin(), parts.children().end());
            if (left == 0)
                parts.parent().remove_child(parts);
            else if (pugi::xml_attribute count = parts.attribute("count"))
                count.set_value(left);
        }
        target.dirty = true;
    }
    if (pugi::xml_document *types = xmlPart(QStringLiteral("[Content_Types].xml"))) {
        const QByteArray partName = ('/' + tablePart).toUtf8();
        for (pugi::xml_node entry = types->document_element().first_child(); entry;) {
            const pugi::xml_node next = entry.next_sibling();
            if (QByteArray(entry.attribute("PartName").value()).compare(partName, Qt::CaseInsensitive) == 0)
                types->document_element().remove_child(entry);
            entry = next;
        }
        markDirty(QStringLiteral("[Content_Types].xml"));
    }
    m_xml.erase(tablePart.toLower());
    m_package.removePart(tablePart);
}

void WorkbookDocument::shiftTablesAndDrawings(int sheetIndex, const RowShift &shift)
{
    const QString sheetPart = sheet(sheetIndex).partName;
    for (const QString &tablePart : relationshipTargets(sheetPart, QStringLiteral("/table"))) {
        pugi::xml_document *table = xmlPart(tablePart);
        if (!table)
            continue;
        if (deletesHeaderRow(table->document_element(), shift)) {
            removeTable(sheetIndex, tablePart);
            continue;
        }
        bool changed = removeDeletedTotalsRows(table->document_element(), shift);
        for (pugi::xml_node node : elements(table->document_element(), {"table", "autoFilter", "sortState"})) {
            const char *attribute = "ref";
            const QString moved = ReferenceShifter::shiftAreaList(QString::fromUtf8(node.attribute(attribute).value()), shift);
            if (!moved.isEmpty())
                changed |= replaceAttribute(node, attribute, moved);
        }
        // The table's filter spans its header and data rows: rows inserted at
        // its totals row grow the table, and the filter with it.
        const pugi::xml_node root = table->document_element();
        const int totalsRows = root.attribute("totalsRowCount").as_int(0);
        const auto tableArea = CellReference::parseArea(QString::fromUtf8(root.attribute("ref").value()));
        const pugi::xml_node filter = XmlPart::child(root, "autoFilter");
        const auto filterArea = CellReference::parseArea(QString::fromUtf8(filter.attribute("ref").value()));
        if (changed && shift.isInsert && totalsRows > 0 && tableArea && filterArea &&
            tableArea->lastRow - totalsRows >= filterArea->firstRow) {
            CellReference::Area grown = *filterArea;
            grown.lastRow = tableArea->lastRow - totalsRows;
            replaceAttribute(filter, "ref", CellReference::areaName(grown));
        }
        if (changed && !shift.isInsert)
            keepOneDataRow(root);
        if (changed)
            markDirty(tablePart);
    }
    for (const QString &drawingPart : relationshipTargets(sheetPart, QStringLiteral("/drawing"))) {
        pugi::xml_document *drawing = xmlPart(drawingPart);
        if (!drawing)
            continue;
        bool changed = false;
        for (pugi::xml_node anchor : elements(drawing->document_element(), {"twoCellAnchor", "oneCellAnchor"})) {
            const QString editAs = QString::fromUtf8(anchor.attribute("editAs").value());
            if (editAs == u"absolute")
                continue;
            pugi::xml_node fromRow = XmlPart::child(XmlPart::child(anchor, "from"), "row");
            pugi::xml_node toRow = XmlPart::child(XmlPart::child(anchor, "to"), "row");
            if (!fromRow)
                continue;
            const int from = fromRow.text().as_int();
            const int newFrom = shiftAnchorRow(from, shift);
            changed |= replaceText(fromRow, QString::number(newFrom));
            if (toRow) {
                const int to = toRow.text().as_int();
                // A picture that moves without sizing keeps its height in rows.
                const int newTo = editAs == u"oneCell" ? to + (newFrom - from) : shiftAnchorRow(to, shift);
                changed |= replaceText(toRow, QString::number(std::max(newTo, newFrom)));
            }
        }
        if (changed)
            markDirty(drawingPart);
    }
}

// ---------------------------------------------------------------- columns and rows

namespace {

struct ColumnSpan {
    int first;
    int last;
    XmlAttributes attributes; // without min and max
};

std::vector<ColumnSpan> readColumns(const pugi::xml_node &cols)
{
    std::vector<ColumnSpan> spans;
    for (pugi::xml_node col : cols.children()) {
        if (col.type() != pugi::node_element)
            continue;
        ColumnSpan span{col.attribute("min").as_int(0), col.attribute("max").as_int(0), {}};
        if (span.first < 1 || span.last < span.first || span.last > CellReference::kMaxColumns)
            continue;
        for (pugi::xml_attribute attribute = col.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            if (std::strcmp(attribute.name(), "min") && std::strcmp(attribute.name(), "max"))
                span.attributes.emplace_back(attribute.name(), attribute.value());
        }
        spans.push_back(std::move(span));
    }
    std::sort(spans.begin(), spans.end(), [](const ColumnSpan &a, const ColumnSpan &b) { return a.first < b.first; });
    return spans;
}

void setAttribute(XmlAttributes &attributes, const QByteArray &name, const QByteArray &value)
{
    for (auto &attribute : attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    attributes.emplace_back(name, value);
}

void removeAttribute(XmlAttributes &attributes, const QByteArray &name)
{
    std::erase_if(attributes, [&](const auto &attribute) { return attribute.first == name; });
}

QByteArray attributeValue(const XmlAttributes &attributes, const QByteArray &name)
{
    for (const auto &attribute : attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return {};
}

} // namespace

// How an edit of columns treats them: all alike (an edit that ignores the
// column it is given, made once a span: unhiding every column of a sheet
// edits one span, not 16,384 columns), or each by its own number.
enum class ColumnEdit { Alike, EachColumn };

// Changes the column settings of columns first..last, splitting spans as needed.
static void editColumns(pugi::xml_node worksheet, int first, int last, double defaultWidth,
                        const std::function<void(int column, XmlAttributes &)> &edit, ColumnEdit kind = ColumnEdit::Alike)
{
    pugi::xml_node cols = XmlPart::child(worksheet, "cols");
    std::vector<ColumnSpan> spans = cols ? readColumns(cols) : std::vector<ColumnSpan>{};
    std::vector<ColumnSpan> result;
    int next = first;
    auto append = [&](int from, int to, XmlAttributes edited) {
        if (!result.empty() && result.back().last == from - 1 && result.back().attributes == edited)
            result.back().last = to;
        else
            result.push_back(ColumnSpan{from, to, std::move(edited)});
    };
    auto addEdited = [&](int from, int to, XmlAttributes attributes) {
        if (from > to)
            return;
        if (attributeValue(attributes, "width").isEmpty())
            setAttribute(attributes, "width", QByteArray::number(defaultWidth));
        if (kind == ColumnEdit::Alike) {
            edit(from, attributes);
            append(from, to, std::move(attributes));
            return;
        }
        for (int column = from; column <= to; ++column) {
            XmlAttributes edited = attributes;
            edit(column, edited);
            append(column, column, std::move(edited));
        }
    };
    for (ColumnSpan &span : spans) {
        if (span.last < first || span.first > last) {
            if (span.first > last && next <= last) {
                addEdited(next, last, {});
                next = last + 1;
            }
            result.push_back(std::move(span));
            continue;
        }
        if (next < span.first)
            addEdited(next, span.first - 1, {});
        if (span.first < first)
            result.push_back(ColumnSpan{span.first, first - 1, span.attributes});
        addEdited(std::max(span.first, first), std::min(span.last, last), span.attributes);
        if (span.last > last)
            result.push_back(ColumnSpan{last + 1, span.last, span.attributes});
        next = std::min(span.last, last) + 1;
    }
    if (next <= last)
        addEdited(next, last, {});
    std::sort(result.begin(), result.end(), [](const ColumnSpan &a, const ColumnSpan &b) { return a.first < b.first; });

    if (!cols) {
        pugi::xml_node sheetData = XmlPart::child(worksheet, "sheetData");
        const char *name = "cols";
        std::string prefixed = std::string(worksheet.name()).find(':') != std::string::npos
                                   ? std::string(worksheet.name()).substr(0, std::string(worksheet.name()).find(':') + 1) + name
                                   : std::string(name);
        cols = worksheet.insert_child_before(prefixed.c_str(), sheetData);
    }
    const std::string colName = std::string(cols.name()).substr(0, std::string(cols.name()).size() - 4) + "col";
    cols.remove_children();
    for (const ColumnSpan &span : result) {
        pugi::xml_node col = cols.append_child(colName.c_str());
        col.append_attribute("min").set_value(span.first);
        col.append_attribute("max").set_value(span.last);
        for (const auto &attribute : span.attributes)
            col.append_attribute(attribute.first.constData()).set_value(attribute.second.constData());
    }
}

static double defaultColumnWidth(const pugi::xml_node &worksheet)
{
    const pugi::xml_node format = XmlPart::child(worksheet, "sheetFormatPr");
    // Read with Qt, not with the tree's own reading of a number: the C
    // library's, which ends "10.5" at the full stop under a decimal comma.
    bool isNumber = false;
    const double width = QByteArray(format.attribute("defaultColWidth").value()).toDouble(&isNumber);
    if (isNumber)
        return width;
    // The standard width of a base of 8 characters in the default font.
    return format.attribute("baseColWidth").as_int(8) + 0.7109375 + 0.43;
}

void WorkbookDocument::setColumnsHidden(int sheetIndex, int firstColumn, int lastColumn, bool hidden)
{
    ++m_changeCount;
    Sheet &target = sheetAt(sheetIndex);
    if (!target.xml)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    const pugi::xml_node root = target.xml->document_element();
    if (!hidden && !XmlPart::child(root, "cols"))
        return;
    editColumns(root, firstColumn, lastColumn, defaultColumnWidth(root), [hidden](int, XmlAttributes &attributes) {
        if (hidden)
            setAttribute(attributes, "hidden", "1");
        else
            removeAttribute(attributes, "hidden");
    });
    target.dirty = true;
}

bool WorkbookDocument::isColumnHidden(int sheetIndex, int column) const
{
    const Sheet &target = sheet(sheetIndex);
    if (!target.xml)
        return false;
    for (const ColumnSpan &span : readColumns(XmlPart::child(target.xml->document_element(), "cols"))) {
        if (span.first <= column && column <= span.last) {
            const QByteArray value = attributeValue(span.attributes, "hidden");
            return value == "1" || value == "true";
        }
    }
    return false;
}

double WorkbookDocument::columnWidth(int sheetIndex, int column) const
{
    const Sheet &target = sheet(sheetIndex);
    if (!target.xml)
        return 8.43;
    const pugi::xml_node root = target.xml->document_element();
    for (const ColumnSpan &span : readColumns(XmlPart::child(root, "cols"))) {
        if (span.first <= column && column <= span.last) {
            const QByteArray width = attributeValue(span.attributes, "width");
            if (!width.isEmpty())
                return width.toDouble();
        }
    }
    return defaultColumnWidth(root);
}

// The merged areas of a worksheet that reach into columns first..last.
static std::vector<CellReference::Area> mergedAreas(const pugi::xml_node &worksheet, int firstColumn, int lastColumn)
{
    std::vector<CellReference::Area> areas;
    for (pugi::xml_node merge : XmlPart::child(worksheet, "mergeCells").children()) {
        if (!XmlPart::hasLocalName(merge, "mergeCell"))
            continue;
        const auto area = CellReference::parseArea(QString::fromUtf8(merge.attribute("ref").value()));
        if (area && area->lastColumn >= firstColumn && area->firstColumn <= lastColumn)
            areas.push_back(*area);
    }
    return areas;
}

void WorkbookDocument::autoFitColumns(int sheetIndex, int firstColumn, int lastColumn)
{
    ++m_changeCount;
    Sheet &target = sheetAt(sheetIndex);
    if (!target.xml)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    // A merged cell's text spans its area, not its column: fitting ignores it,
    // as the spreadsheet program's does.
    const std::vector<CellReference::Area> merged = mergedAreas(target.xml->document_element(), firstColumn, lastColumn);
    // The rows the merged areas span: a table's rows below its headings lie outside them all.
    int mergedFirstRow = std::numeric_limits<int>::max();
    int mergedLastRow = std::numeric_limits<int>::min();
    for (const CellReference::Area &area : merged) {
        mergedFirstRow = std::min(mergedFirstRow, area.firstRow);
        mergedLastRow = std::max(mergedLastRow, area.lastRow);
    }
    auto isMerged = [&](int row, int column) {
        if (row < mergedFirstRow || row > mergedLastRow)
            return false;
        return std::any_of(merged.begin(), merged.end(), [row, column](const CellReference::Area &area) {
            return area.firstRow <= row && row <= area.lastRow && area.firstColumn <= column && column <= area.lastColumn;
        });
    };
    std::vector<int> longest(static_cast<std::size_t>(lastColumn - firstColumn + 1), 0);
    // A table's columns repeat their values (a status, a count of days):
    // each number or shared text in each cell format is formatted once.
    struct LengthKey {
        int style;
        CellKind kind;
        quint64 value;
        bool operator==(const LengthKey &) const = default;
    };
    struct LengthKeyHash {
        std::size_t operator()(const LengthKey &key) const
        {
            return std::hash<quint64>()(key.value * 0x9E3779B97F4A7C15ULL ^ (quint64(key.style) << 8 | quint64(key.kind)));
        }
    };
    std::unordered_map<LengthKey, int, LengthKeyHash> knownLengths;
    // The longest line's length, found without splitting the text into lines.
    auto longestLine = [&](const SheetRow &row, const Cell &cell) {
        const QString text = displayedText(sheetIndex, row.index, cell.column);
        qsizetype length = 0;
        for (qsizetype start = 0;;) {
            const qsizetype end = text.indexOf(u'\n', start);
            length = std::max(length, (end < 0 ? text.size() : end) - start);
            if (end < 0)
                break;
            start = end + 1;
        }
        return static_cast<int>(length);
    };
    const qint64 rowCount = static_cast<qint64>(target.rows.size());
    qint64 rowsRead = 0;
    for (const SheetRow &row : target.rows) {
        // How far the fit has come, for a client waiting on a long one (a
        // table of a hundred thousand rows takes about half a second); a
        // client that stops the call here leaves every width as it was: the
        // widths are set once the rows are read.
        if ((++rowsRead & 1023) == 0)
            CallProgress::report(rowsRead, rowCount);
        for (const Cell &cell : row.cells) {
            if (cell.column < firstColumn || cell.column > lastColumn || cell.kind == CellKind::Blank || isMerged(row.index, cell.column))
                continue;
            int length = 0;
            if (cell.kind == CellKind::Number || cell.kind == CellKind::SharedText || cell.kind == CellKind::Boolean) {
                const LengthKey key{cell.style, cell.kind, std::bit_cast<quint64>(cell.number)};
                const auto known = knownLengths.find(key);
                length = known != knownLengths.end() ? known->second : knownLengths.emplace(key, longestLine(row, cell)).first->second;
            } else {
                length = longestLine(row, cell);
            }
            int &widest = longest[static_cast<std::size_t>(cell.column - firstColumn)];
            widest = std::max(widest, length);
        }
    }
    const pugi::xml_node root = target.xml->document_element();
    const double standard = defaultColumnWidth(root);
    editColumns(root, firstColumn, lastColumn, standard, [&](int column, XmlAttributes &attributes) {
        const int characters = longest[static_cast<std::size_t>(column - firstColumn)];
        if (characters == 0) { // an empty column returns to the standard width
            setAttribute(attributes, "width", QByteArray::number(standard));
            removeAttribute(attributes, "customWidth");
            removeAttribute(attributes, "bestFit");
            return;
        }
        // Characters of the default font plus the cell's margins, in whole pixels of 7.
        const double width = std::ceil((characters * 1.1 + 0.72) * 7) / 7;
        setAttribute(attributes, "width", QByteArray::number(std::min(width, 255.0)));
        setAttribute(attributes, "bestFit", "1");
        setAttribute(attributes, "customWidth", "1");
    }, ColumnEdit::EachColumn);
    target.dirty = true;
}

void WorkbookDocument::setColumnWidth(int sheetIndex, int firstColumn, int lastColumn, double width)
{
    ++m_changeCount;
    Sheet &target = sheetAt(sheetIndex);
    if (!target.xml)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    if (!(width >= 0 && width <= 255))
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("Unable to set the ColumnWidth property of the Range class"));
    const pugi::xml_node root = target.xml->document_element();
    editColumns(root, firstColumn, lastColumn, defaultColumnWidth(root), [width](int, XmlAttributes &attributes) {
        setAttribute(attributes, "width", QByteArray::number(width));
        setAttribute(attributes, "customWidth", "1");
        removeAttribute(attributes, "bestFit");
    });
    target.dirty = true;
}

namespace {

// The greatest height a row may have, in points.
constexpr double kGreatestRowPoints = 409.5;

double sheetDefaultRowHeight(const pugi::xml_node &worksheet)
{
    return XmlPart::decimal(XmlPart::child(worksheet, "sheetFormatPr").attribute("defaultRowHeight"), 15);
}

// The system language whose face a figure may print in: that of the
// system's locale where the locale's decimal separator is complex text
// (Arabic's and Persian's momayyez), else none (PrintedFont::of).
const QByteArray &figureLanguage()
{
    static const QByteArray language = [] {
        const QByteArray locale = systemLocaleForPrinting();
        return hasComplexScript(QLocale(QString::fromLatin1(locale)).decimalPoint()) ? localeLanguage(locale) : QByteArray();
    }();
    return language;
}

} // namespace

double WorkbookDocument::rowHeight(int sheetIndex, int row) const
{
    const Sheet &target = sheet(sheetIndex);
    const SheetRow *found = findRow(sheetIndex, row);
    if (found && found->cutAtGreatestHeight)
        return kGreatestRowPoints;
    const QByteArray height = found ? attributeValue(found->attributes, "ht") : QByteArray();
    if (!height.isEmpty())
        return height.toDouble();
    return target.xml ? sheetDefaultRowHeight(target.xml->document_element()) : 15;
}

// The spreadsheet program fits a row with its fonts' metrics; the server
// estimates them with the faces the machine prints the workbook's fonts
// with (PrintedFont: the named face or the one printed in its place, and
// for a character it lacks the fallback face that has it).  A cell's text
// takes a line of 4/3 of its font's size (in whole pixels, as the standard
// height of a sheet counts it); a wrapped text its lines as its words fill
// them as LibreOffice lays them out on the screen and in print
// (wrappedTextPoints: each advance the wider of the two, each line as high
// as its faces' ascents and descents in whole pixels and no lower than it
// prints), and the cell's margins; its column gives it 7.2 pixels a
// character of its width, less 5 (columnTextPoints).  The estimate errs
// high by design, never low: where it cannot know which face LibreOffice
// sets a script in, or where a line ends, it takes the widest advance and
// the tallest line of the faces it may choose (its text is unkerned, so that
// a text that ends within a few points of a line's end may take a line more
// than there, never one less).  A row that one line of the
// sheet's default height holds keeps that height (no height of its own); a
// higher one gets the estimate, at most the 409.5 points a row may have, as
// a fitted height (not one set by hand); a row whose text needs more holds
// the whole lines of it that fit, as a height set by hand (which LibreOffice
// prints clipped at the row's edge), and reads as 409.5 points.  Merged cells
// are left out, as the spreadsheet program leaves them out.  Measured against LibreOffice's
// optimal heights, with the fonts of a bare machine and with a desktop's
// (Debian's Noto faces), the estimate is never lower and mostly within a
// fifth higher; a third or more where it cannot know a face (complex text,
// colour emoji) or a line's end.
void WorkbookDocument::autoFitRows(int sheetIndex, int firstRow, int lastRow)
{
    ++m_changeCount;
    Sheet &target = sheetAt(sheetIndex);
    if (!target.xml)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    const pugi::xml_node root = target.xml->document_element();
    const double standard = sheetDefaultRowHeight(root);
    const std::vector<TextLook> looks = textLooks();
    const std::vector<CellReference::Area> merged = mergedAreas(root, 1, CellReference::kMaxColumns);
    int mergedLastRow = 0; // a table's rows lie below its merged headings
    for (const CellReference::Area &area : merged)
        mergedLastRow = std::max(mergedLastRow, area.lastRow);
    const auto isMerged = [&](int row, int column) {
        return row <= mergedLastRow && std::any_of(merged.begin(), merged.end(), [row, column](const CellReference::Area &area) {
                   return area.firstRow <= row && row <= area.lastRow && area.firstColumn <= column && column <= area.lastColumn;
               });
    };
    std::unordered_map<int, double> linePoints; // by column, read once
    const auto linePointsOf = [&](int column) {
        auto known = linePoints.find(column);
        if (known == linePoints.end())
            known = linePoints.emplace(column, columnTextPoints(columnWidth(sheetIndex, column))).first;
        return known->second;
    };
    constexpr double kCellMarginsPoints = 1.5; // above and below a cell's text, together
    std::unordered_map<std::size_t, std::shared_ptr<PrintedFont>> fonts; // by cell format, resolved once
    std::unordered_map<std::size_t, double> figureNeed; // a figure's line, by cell format
    auto row = std::lower_bound(target.rows.begin(), target.rows.end(), firstRow,
                                [](const SheetRow &r, int index) { return r.index < index; });
    for (; row != target.rows.end() && row->index <= lastRow; ++row) {
        double need = 0;
        std::optional<double> cutHeight; // the lowest whole-lines height of the texts cut
        bool cutInPart = false; // a text cut whose lines cannot be held whole
        double uncutNeed = 0; // of the texts a row holds whole
        for (const Cell &cell : row->cells) {
            if (cell.kind == CellKind::Blank || isMerged(row->index, cell.column))
                continue;
            const auto style = static_cast<std::size_t>(std::max(cell.style, 0));
            const TextLook look = style < looks.size() ? looks[style] : TextLook{};
            const double fontPixels = look.fontPoints * 4 / 3;
            // One line is 4/3 of the font in whole pixels, a pixel being 3/4 of a point.
            need = std::max(need, std::ceil(fontPixels * 4 / 3) * 0.75);
            if (cell.kind == CellKind::Number) {
                // A figure prints under a locale of Arabic or Persian with
                // the Arabic decimal separator, which LibreOffice sets in its
                // complex-text face with the digits beside it: its line may
                // be as high as that face makes it (Noto Sans Arabic's, where
                // fontconfig prefers it, 19 points at 9).  The face of the
                // system locale's own language counts only where that locale
                // writes its decimals so: under ur_PK, whose face's lines are
                // twice Arial's, figures print with a full stop in the
                // cell's font.
                auto known = figureNeed.find(style);
                if (known == figureNeed.end()) {
                    const std::shared_ptr<PrintedFont> font = PrintedFont::of(look.face, look.bold, figureLanguage());
                    known = figureNeed.emplace(style, wrappedTextPoints(QStringLiteral("0\u066B0"), kGreatestRowPoints, look.fontPoints, *font)
                                                          + kCellMarginsPoints).first;
                }
                need = std::max(need, known->second);
            }
            if (look.wraps && cell.kind != CellKind::Number && cell.kind != CellKind::Boolean) {
                auto &font = fonts[style];
                if (!font)
                    font = PrintedFont::of(look.face, look.bold);
                const QString text = cellText(cell);
                const double textNeed = wrappedTextPoints(text, linePointsOf(cell.column), look.fontPoints, *font) + kCellMarginsPoints;
                need = std::max(need, textNeed);
                if (textNeed <= kGreatestRowPoints) {
                    uncutNeed = std::max(uncutNeed, textNeed);
                } else {
                    // The whole lines of it that fit, at every pitch they may
                    // print at: LibreOffice draws every line whose top lies
                    // inside the cell, whole, over the next row.
                    const std::optional<double> whole = wholeLinesPoints(text, linePointsOf(cell.column), look.fontPoints, *font,
                                                                         kGreatestRowPoints);
                    if (whole)
                        cutHeight = std::min(cutHeight.value_or(kGreatestRowPoints), *whole);
                    else
                        cutInPart = true;
                }
            }
        }
        removeAttribute(row->attributes, "customHeight");
        row->cutAtGreatestHeight = need > kGreatestRowPoints;
        // A row cut is given its height as one set by hand: LibreOffice
        // prints the text of such a row clipped at its edge, where it draws
        // a fitted row's every line that starts inside it whole, over the
        // next row.  Where the pitch of the line at the edge cannot be known
        // (a line that may or may not hold a taller script), the top of that
        // line may show inside the row; never over the next task.
        if (row->cutAtGreatestHeight)
            setAttribute(row->attributes, "customHeight", "1");
        if (need > kGreatestRowPoints && cutHeight && !cutInPart && uncutNeed <= *cutHeight)
            setAttribute(row->attributes, "ht", QByteArray::number(*cutHeight));
        else if (need > standard)
            setAttribute(row->attributes, "ht", QByteArray::number(std::min(need, kGreatestRowPoints)));
        else
            removeAttribute(row->attributes, "ht");
    }
    target.dirty = true;
}

void WorkbookDocument::setRowsHidden(int sheetIndex, int firstRow, int lastRow, bool hidden)
{
    ++m_changeCount;
    Sheet &target = sheetAt(sheetIndex);
    if (!target.xml)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    if (hidden) {
        // Rows are created for the range, but never beyond the last used row
        // plus a screenful: hiding to the sheet's end hides what exists.
        const int createUpTo = std::min(lastRow, (target.rows.empty() ? 0 : target.rows.back().index) + 100);
        for (int row = firstRow; row <= createUpTo; ++row)
            ensureRow(sheetIndex, row);
    }
    for (SheetRow &row : target.rows) {
        if (row.index < firstRow || row.index > lastRow)
            continue;
        if (hidden)
            setAttribute(row.attributes, "hidden", "1");
        else
            removeAttribute(row.attributes, "hidden");
    }
    target.dirty = true;
}

bool WorkbookDocument::isRowHidden(int sheetIndex, int row) const
{
    const SheetRow *found = findRow(sheetIndex, row);
    if (!found)
        return false;
    const QByteArray value = attributeValue(found->attributes, "hidden");
    return value == "1" || value == "true";
}

// ---------------------------------------------------------------- views

bool WorkbookDocument::hasAutoFilter(int sheetIndex) const
{
    const Sheet &target = sheet(sheetIndex);
    return target.xml && XmlPart::child(target.xml->document_element(), "autoFilter");
}

void WorkbookDocument::removeAutoFilter(int sheetIndex)
{
    ++m_changeCount;
    Sheet &target = sheetAt(sheetIndex);
    if (!target.xml)
        return;
    pugi::xml_node root = target.xml->document_element();
    if (pugi::xml_node filter = XmlPart::child(root, "autoFilter")) {
        // Rows the filter hid (those under its header) come back into view.
        if (const auto area = CellReference::parseArea(QString::fromUtf8(filter.attribute("ref").value()))) {
            for (SheetRow &row : target.rows) {
                if (row.index > area->firstRow && row.index <= area->lastRow)
                    removeAttribute(row.attributes, "hidden");
            }
        }
        root.remove_child(filter);
        target.dirty = true;
    }
}

static pugi::xml_node firstSheetView(const WorkbookDocument::Sheet &sheet)
{
    return sheet.xml ? XmlPart::child(XmlPart::child(sheet.xml->document_element(), "sheetViews"), "sheetView") : pugi::xml_node();
}

bool WorkbookDocument::hasFrozenPanes(int sheetIndex) const
{
    const QString state = QString::fromUtf8(XmlPart::child(firstSheetView(sheet(sheetIndex)), "pane").attribute("state").value());
    return state == u"frozen" || state == u"frozenSplit";
}

bool WorkbookDocument::hasSplit(int sheetIndex) const
{
    return XmlPart::child(firstSheetView(sheet(sheetIndex)), "pane");
}

void WorkbookDocument::removeSplit(int sheetIndex)
{
    ++m_changeCount;
    pugi::xml_node view = firstSheetView(sheet(sheetIndex));
    pugi::xml_node pane = XmlPart::child(view, "pane");
    if (!pane)
        return;
    view.remove_child(pane);
    // One selection remains, for the single pane.
    std::vector<pugi::xml_node> selections;
    for (pugi::xml_node child : view.children()) {
        if (XmlPart::hasLocalName(child, "selection"))
            selections.push_back(child);
    }
    for (std::size_t i = 0; i < selections.size(); ++i) {
        if (i + 1 < selections.size())
            view.remove_child(selections[i]);
        else
            selections[i].remove_attribute("pane");
    }
    sheetAt(sheetIndex).dirty = true;
}

void WorkbookDocument::select(int sheetIndex, const CellReference::Area &area)
{
    ++m_changeCount;
    Sheet &target = sheetAt(sheetIndex);
    pugi::xml_node view = firstSheetView(target);
    if (!view)
        return;
    const QString activeCell = CellReference::cellName(area.firstRow, area.firstColumn);
    QString sqref = CellReference::areaName(area);
    pugi::xml_node selection;
    for (pugi::xml_node child : view.children()) {
        if (XmlPart::hasLocalName(child, "selection"))
            selection = child; // the last one belongs to the active pane
    }
    if (!selection) {
        std::string name = std::string(view.name()).substr(0, std::string(view.name()).size() - 9) + "selection";
        selection = view.append_child(name.c_str());
    }
    for (const char *name : {"activeCell", "sqref"}) {
        if (!selection.attribute(name))
            selection.append_attribute(name);
    }
    selection.attribute("activeCell").set_value(activeCell.toUtf8().constData());
    selection.attribute("sqref").set_value(sqref.toUtf8().constData());
    target.dirty = true;
}

QString WorkbookDocument::selection(int sheetIndex) const
{
    QString sqref;
    for (pugi::xml_node child : firstSheetView(sheet(sheetIndex)).children()) {
        if (XmlPart::hasLocalName(child, "selection"))
            sqref = QString::fromUtf8(child.attribute("sqref").value());
    }
    return sqref.isEmpty() ? QStringLiteral("A1") : sqref;
}

std::vector<std::pair<QString, QString>> WorkbookDocument::definedNames() const
{
    std::vector<std::pair<QString, QString>> names;
    if (const pugi::xml_document *workbook = xmlPart(m_workbookPart)) {
        for (pugi::xml_node name : XmlPart::child(workbook->document_element(), "definedNames").children()) {
            if (name.type() == pugi::node_element)
                names.emplace_back(QString::fromUtf8(name.attribute("name").value()), QString::fromUtf8(name.text().get()));
        }
    }
    return names;
}

std::vector<std::pair<QString, QStringList>> WorkbookDocument::chartRanges() const
{
    std::vector<std::pair<QString, QStringList>> charts;
    for (const QString &partName : m_package.partNames()) {
        if (!partName.startsWith(QStringLiteral("xl/charts/chart"), Qt::CaseInsensitive))
            continue;
        const pugi::xml_document *chart = xmlPart(partName);
        if (!chart)
            continue;
        QStringList ranges;
        for (pugi::xml_node f : elements(chart->document_element(), {"f"}))
            ranges.append(QString::fromUtf8(f.text().get()));
        charts.emplace_back(partName, ranges);
    }
    return charts;
}

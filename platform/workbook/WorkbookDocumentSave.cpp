// Writing a workbook document back into its package.
#include "platform/workbook/WorkbookDocument.h"

#include "platform/automation/CallProgress.h"
#include "platform/workbook/NumberFormat.h"
#include "platform/workbook/PackagePaths.h"
#include "platform/workbook/XmlPart.h"
#include "platform/workbook/XmlScanner.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Names no part can hold, since the marks below are found again in the text
// written: a part's own text that looked like one would be taken for it.
std::string unguessableName(const char *stem)
{
    return stem + std::to_string(QRandomGenerator::system()->generate64());
}

// The processing instruction that holds a chart cache's place in a chart's tree.
const std::string &chartCacheMark()
{
    static const std::string mark = unguessableName("tvo-cache-");
    return mark;
}

// The attribute that marks the cells' element in a worksheet's frame.
const char *sheetDataMarker()
{
    static const std::string marker = unguessableName("tvo-sheet-data-goes-here-");
    return marker.c_str();
}

// A worksheet's text as it is written: appended through a pointer into room
// made ahead, since a sheet of a few hundred thousand cells is millions of
// small appends and a byte array's own append costs several times the copy.
// A text that outgrows a piece is packed as it is made, a piece at a time, so
// that a sheet of millions of cells is never held whole as text beside its
// cells; a smaller one is packed whole.
class SheetText {
public:
    // A piece is large enough that deflating it in one call costs nothing
    // noticeable, and small beside the cells a sheet that fills it holds.
    static constexpr qsizetype kPieceBytes = 16 * 1024 * 1024;

    explicit SheetText(qsizetype expectedBytes)
    {
        m_bytes.resize(std::clamp<qsizetype>(expectedBytes, 4096, kPieceBytes));
        m_at = m_bytes.data();
        m_end = m_at + m_bytes.size();
    }
    void append(const char *data, qsizetype size)
    {
        if (m_end - m_at < size)
            grow(size);
        std::memcpy(m_at, data, static_cast<std::size_t>(size));
        m_at += size;
    }
    SheetText &operator+=(char c)
    {
        if (m_at == m_end)
            grow(1);
        *m_at++ = c;
        return *this;
    }
    SheetText &operator+=(const char *text)
    {
        append(text, static_cast<qsizetype>(std::strlen(text)));
        return *this;
    }
    SheetText &operator+=(const QByteArray &text)
    {
        append(text.constData(), text.size());
        return *this;
    }
    // Room for at least `size` bytes written through the pointer, then moved on by `used`.
    char *reserveRoom(qsizetype size)
    {
        if (m_end - m_at < size)
            grow(size);
        return m_at;
    }
    void commit(char *to) { m_at = to; }
    // The text packed as a part; nullopt when it is too large to pack.
    std::optional<ZipEntryData> pack(ZipWriter::Method method)
    {
        const qsizetype used = m_at - m_bytes.data();
        m_at = m_end = nullptr;
        if (!m_packer) {
            // Held packed until the package is written: without the room its growth left over.
            m_bytes.resize(used);
            m_bytes.squeeze();
            return ZipWriter::pack(m_bytes, method);
        }
        m_packer->add(m_bytes.constData(), used);
        m_bytes = QByteArray();
        return m_packer->finish();
    }

private:
    void grow(qsizetype size)
    {
        qsizetype used = m_at - m_bytes.data();
        if (used > 0 && used + size > kPieceBytes) {
            if (!m_packer)
                m_packer = std::make_unique<ZipStreamPacker>(ZipPackage::writeMethod());
            m_packer->add(m_bytes.constData(), used);
            used = 0;
        }
        if (used + size > m_bytes.size())
            m_bytes.resize(std::max(std::min(m_bytes.size() * 2, kPieceBytes), used + size));
        m_at = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }
    QByteArray m_bytes;
    char *m_at = nullptr;
    char *m_end = nullptr;
    std::unique_ptr<ZipStreamPacker> m_packer;
};

void appendEscaped(SheetText &out, const QString &text, bool attribute)
{
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute) {
                out += "&quot;";
                break;
            }
            out += ch;
            break;
        case '\r': out += "&#13;"; break;
        case '\n':
            if (attribute) {
                out += "&#10;";
                break;
            }
            out += ch;
            break;
        default:
            out += ch;
        }
    }
}

// A number's shortest exact text, the last one kept: a table's neighbours
// often hold the same value (a curve before its start and after its end).
class NumberText {
public:
    std::string_view of(double value)
    {
        if (m_size == 0 || std::bit_cast<quint64>(value) != std::bit_cast<quint64>(m_value)) {
            m_value = value;
            m_size = static_cast<std::size_t>(std::to_chars(m_text, m_text + sizeof m_text, value).ptr - m_text);
        }
        return {m_text, m_size};
    }

private:
    double m_value = 0;
    char m_text[32];
    std::size_t m_size = 0;
};

void appendNumber(SheetText &out, NumberText &texts, double value)
{
    const std::string_view text = texts.of(value);
    char *at = out.reserveRoom(static_cast<qsizetype>(text.size()));
    out.commit(std::copy(text.begin(), text.end(), at));
}

void appendInt(SheetText &out, long long value)
{
    char *at = out.reserveRoom(24);
    out.commit(std::to_chars(at, at + 24, value).ptr);
}

void appendColumn(SheetText &out, int column)
{
    char letters[4];
    int n = 0;
    while (column > 0 && n < 4) {
        letters[n++] = static_cast<char>('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    while (n > 0)
        out += letters[--n];
}

void appendAttributes(SheetText &out, const XmlAttributes &attributes)
{
    for (const auto &[name, value] : attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        appendEscaped(out, QString::fromUtf8(value), true);
        out += '"';
    }
}

bool needsPreserve(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n') || text.contains(u'\t'));
}

void appendTextElement(SheetText &out, const QString &text)
{
    out += needsPreserve(text) ? "<t xml:space=\"preserve\">" : "<t>";
    appendEscaped(out, PackagePaths::encodeEscapes(text), false);
    out += "</t>";
}

} // namespace

std::optional<ZipEntryData> WorkbookDocument::writeSheet(const Sheet &sheet) const
{
    pugi::xml_node root = sheet.xml->document_element();
    pugi::xml_node sheetData = XmlPart::child(root, "sheetData");
    sheetData.append_attribute(sheetDataMarker());

    // The dimension follows the cells.
    if (pugi::xml_node dimension = XmlPart::child(root, "dimension")) {
        const int index = static_cast<int>(&sheet - m_sheets.data());
        const CellReference::Area used = usedRange(index);
        const QString ref = used.lastRow ? CellReference::areaName(used) : QStringLiteral("A1");
        (dimension.attribute("ref") ? dimension.attribute("ref") : dimension.append_attribute("ref")).set_value(ref.toUtf8().constData());
    }
    const QByteArray frame = XmlPart::write(*sheet.xml);
    sheetData.remove_attribute(sheetDataMarker());

    const QByteArray elementName = sheetData.name();
    const qsizetype marker = frame.indexOf(sheetDataMarker());
    const qsizetype start = frame.lastIndexOf('<', marker);
    const qsizetype end = frame.indexOf('>', marker);
    const bool selfClosing = frame.at(end - 1) == '/';

    qsizetype cellCount = 0;
    for (const SheetRow &row : sheet.rows)
        cellCount += static_cast<qsizetype>(row.cells.size());
    // More than a row and a cell usually take (a number of seventeen digits
    // with its reference and format is about fifty bytes), so that the text
    // never grows: room never written is never touched.
    SheetText out(frame.size() + static_cast<qsizetype>(sheet.rows.size()) * 40 + cellCount * 64);
    out.append(frame.constData(), start);
    out += '<';
    out += elementName;
    out += '>';
    const QByteArray prefix = elementName.contains(':') ? elementName.left(elementName.indexOf(':') + 1) : QByteArray();
    NumberText numberTexts;
    const qint64 rowCount = static_cast<qint64>(sheet.rows.size());
    qint64 rowsWritten = 0;
    for (const SheetRow &row : sheet.rows) {
        // How far the save has come, for a client waiting on a long one.
        if ((++rowsWritten & 1023) == 0)
            CallProgress::report(rowsWritten, rowCount);
        if (row.cells.empty() && row.attributes.empty())
            continue;
        out += '<';
        out += prefix;
        // The row's number goes into every cell's reference: made once.
        char rowNumber[16];
        const qsizetype rowNumberSize = std::to_chars(rowNumber, rowNumber + sizeof rowNumber, row.index).ptr - rowNumber;
        out += "row r=\"";
        out.append(rowNumber, rowNumberSize);
        out += '"';
        appendAttributes(out, row.attributes);
        if (row.cells.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        for (const Cell &cell : row.cells) {
            out += '<';
            out += prefix;
            out += "c r=\"";
            appendColumn(out, cell.column);
            out.append(rowNumber, rowNumberSize);
            out += '"';
            if (cell.style >= 0) {
                out += " s=\"";
                appendInt(out, cell.style);
                out += '"';
            }
            switch (cell.kind) {
            case CellKind::SharedText: out += " t=\"s\""; break;
            case CellKind::InlineText: out += " t=\"inlineStr\""; break;
            case CellKind::Boolean: out += " t=\"b\""; break;
            case CellKind::Error: out += " t=\"e\""; break;
            case CellKind::FormulaText: out += " t=\"str\""; break;
            default: break;
            }
            if (cell.extra)
                appendAttributes(out, cell.extra->attributes);
            const bool hasFormula = cell.hasFormula();
            if (cell.kind == CellKind::Blank && !hasFormula) {
                out += "/>";
                continue;
            }
            out += '>';
            if (hasFormula) {
                out += '<';
                out += prefix;
                out += 'f';
                appendAttributes(out, cell.extra->formulaAttributes);
                out += '>';
                appendEscaped(out, cell.extra->formula, false);
                out += "</";
                out += prefix;
                out += "f>";
            }
            auto openValue = [&] { out += '<'; out += prefix; out += "v>"; };
            auto closeValue = [&] { out += "</"; out += prefix; out += "v>"; };
            switch (cell.kind) {
            case CellKind::Number:
                openValue();
                appendNumber(out, numberTexts, cell.number);
                closeValue();
                break;
            case CellKind::SharedText:
                openValue();
                // As read; an index past any whole number (a damaged file's) stays past every text.
                appendInt(out, !(cell.number < 0x1p63) ? std::numeric_limits<long long>::max()
                               : cell.number < -0x1p63 ? std::numeric_limits<long long>::min()
                                                       : static_cast<long long>(cell.number));
                closeValue();
                break;
            case CellKind::Boolean:
                openValue();
                out += cell.number != 0 ? '1' : '0';
                closeValue();
                break;
            case CellKind::Error:
                openValue();
                appendEscaped(out, cell.extra ? cell.extra->text : QStringLiteral("#N/A"), false);
                closeValue();
                break;
            case CellKind::FormulaText:
                openValue();
                appendEscaped(out, PackagePaths::encodeEscapes(cell.extra ? cell.extra->text : QString()), false);
                closeValue();
                break;
            case CellKind::InlineText:
                out += '<';
                out += prefix;
                out += "is>";
                appendTextElement(out, cell.extra ? cell.extra->text : QString());
                out += "</";
                out += prefix;
                out += "is>";
                break;
            default:
                break;
            }
            out += "</";
            out += prefix;
            out += "c>";
        }
        out += "</";
        out += prefix;
        out += "row>";
    }
    out += "</";
    out += elementName;
    out += '>';
    if (!selfClosing) { // an element written open and closed: skip its closing tag
        const QByteArray closing = "</" + elementName + '>';
        const qsizetype after = frame.indexOf(closing, end) + closing.size();
        out.append(frame.constData() + after, frame.size() - after);
    } else {
        out.append(frame.constData() + end + 1, frame.size() - end - 1);
    }
    return out.pack(ZipPackage::writeMethod());
}

// Formulas' results were computed for the old values: the spreadsheet program
// recalculates on opening, and its calculation chain, which lists the formula
// cells in order, no longer fits and goes.
void WorkbookDocument::dropCalculationChain()
{
    const QString chain = relationshipTarget(m_workbookPart, QStringLiteral("/calcChain"));
    if (!chain.isEmpty()) {
        m_package.removePart(chain);
        if (pugi::xml_document *rels = xmlPart(PackagePaths::relationshipsPart(m_workbookPart))) {
            for (pugi::xml_node rel = rels->document_element().first_child(); rel;) {
                pugi::xml_node next = rel.next_sibling();
                if (QString::fromUtf8(rel.attribute("Type").value()).endsWith(QStringLiteral("/calcChain")))
                    rels->document_element().remove_child(rel);
                rel = next;
            }
            markDirty(PackagePaths::relationshipsPart(m_workbookPart));
        }
        if (pugi::xml_document *types = xmlPart(QStringLiteral("[Content_Types].xml"))) {
            const QByteArray partName = ('/' + chain).toUtf8();
            for (pugi::xml_node entry = types->document_element().first_child(); entry;) {
                pugi::xml_node next = entry.next_sibling();
                if (QByteArray(entry.attribute("PartName").value()).compare(partName, Qt::CaseInsensitive) == 0)
                    types->document_element().remove_child(entry);
                entry = next;
            }
            markDirty(QStringLiteral("[Content_Types].xml"));
        }
    }
    pugi::xml_document *workbook = xmlPart(m_workbookPart);
    pugi::xml_node root = workbook->document_element();
    pugi::xml_node calc = XmlPart::child(root, "calcPr");
    if (!calc) {
        // calcPr follows sheets, functionGroups, externalReferences and definedNames.
        pugi::xml_node after = XmlPart::child(root, "definedNames");
        if (!after)
            after = XmlPart::child(root, "externalReferences");
        if (!after)
            after = XmlPart::child(root, "functionGroups");
        if (!after)
            after = XmlPart::child(root, "sheets");
        std::string name = std::string(root.name()).find(':') != std::string::npos
                               ? std::string(root.name()).substr(0, std::string(root.name()).find(':') + 1) + "calcPr"
                               : std::string("calcPr");
        calc = root.insert_child_after(name.c_str(), after);
    }
    pugi::xml_attribute full = calc.attribute("fullCalcOnLoad");
    (full ? full : calc.append_attribute("fullCalcOnLoad")).set_value("1");
    markDirty(m_workbookPart);
}

namespace {

// "Sheet1!$B$2:$B$9" or "'Task Data'!$B$2:$B$9": the sheet and the area.
std::optional<std::pair<QString, CellReference::Area>> singleAreaReference(QString text)
{
    text = text.trimmed();
    if (text.startsWith(u'='))
        text.remove(0, 1);
    const qsizetype bang = text.lastIndexOf(u'!');
    if (bang <= 0)
        return std::nullopt;
    QString sheetName = text.left(bang);
    if (sheetName.startsWith(u'\'') && sheetName.endsWith(u'\'') && sheetName.size() >= 2)
        sheetName = sheetName.mid(1, sheetName.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    else if (sheetName.contains(u'(') || sheetName.contains(u',') || sheetName.contains(u'['))
        return std::nullopt;
    const auto area = CellReference::parseArea(text.mid(bang + 1).remove(u'$'));
    if (!area || static_cast<qint64>(area->rowCount()) * area->columnCount() > 100000)
        return std::nullopt;
    return std::make_pair(sheetName, *area);
}

// Text as element content, written as the tree's writer writes a node's text
// (which ends at a NUL, as a C string does).
void appendEscapedText(std::string &out, const QByteArray &text)
{
    for (const char c : text) {
        switch (c) {
        case '\0': return;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\t':
        case '\n':
        case '\r': out += c; break;
        default:
            if (static_cast<unsigned char>(c) < 32) { // as the tree's writer writes a control character
                out += "&#";
                out += static_cast<char>('0' + c / 10);
                out += static_cast<char>('0' + c % 10);
                out += ';';
            } else {
                out += c;
            }
        }
    }
}

} // namespace

std::string WorkbookDocument::ChartCacheRequest::key() const
{
    std::string key = std::to_string(sheetIndex) + '|' + std::to_string(area.firstRow) + ',' + std::to_string(area.firstColumn) +
                      ',' + std::to_string(area.lastRow) + ',' + std::to_string(area.lastColumn) + '|' + cacheName + '|' + prefix + '|';
    key.append(formatCode.constData(), static_cast<std::size_t>(formatCode.size()));
    return key;
}

// The copy is written as text in one pass over the range's rows: building it
// node by node, or looking every cell up on its own, costs several times more.
std::string WorkbookDocument::chartCacheText(const ChartCacheRequest &request) const
{
    const std::string &prefix = request.prefix;
    const CellReference::Area &area = request.area;
    const int columns = area.columnCount();
    const int count = area.rowCount() * columns;
    std::string text;
    auto open = [&](const char *local) { text += '<'; text += prefix; text += local; text += '>'; };
    auto close = [&](const char *local) { text += "</"; text += prefix; text += local; text += '>'; };
    open(request.cacheName);
    if (request.isNumbers) {
        open("formatCode");
        appendEscapedText(text, request.formatCode);
        close("formatCode");
    }
    text += '<';
    text += prefix;
    text += "ptCount val=\"";
    text += std::to_string(count);
    text += "\"/>";

    // Each point goes in with one append: <pt idx="i"><v>value</v></pt>.
    const std::string pointOpen = '<' + prefix + "pt idx=\"";
    const std::string valueOpen = "\"><" + prefix + "v>";
    const std::string pointClose = "</" + prefix + "v></" + prefix + "pt>";
    // A number takes at most 24 characters and an index 11.
    const std::size_t numberPointBytes = pointOpen.size() + valueOpen.size() + pointClose.size() + 36;
    text.reserve(text.size() + static_cast<std::size_t>(count) * (request.isNumbers ? numberPointBytes : 48) + 64);
    std::vector<char> point(numberPointBytes);
    NumberText numberTexts;
    const auto &rows = sheet(request.sheetIndex).rows;
    auto row = std::lower_bound(rows.begin(), rows.end(), area.firstRow, [](const SheetRow &r, int index) { return r.index < index; });
    for (; row != rows.end() && row->index <= area.lastRow; ++row) {
        auto cell = firstCellFrom(row->cells, area.firstColumn);
        for (; cell != row->cells.end() && cell->column <= area.lastColumn; ++cell) {
            if (cell->kind == CellKind::Blank || (request.isNumbers && cell->kind != CellKind::Number))
                continue;
            const int index = (row->index - area.firstRow) * columns + cell->column - area.firstColumn;
            if (!request.isNumbers) {
                text += pointOpen;
                text += std::to_string(index);
                text += valueOpen;
                appendEscapedText(text, displayedText(request.sheetIndex, row->index, cell->column).toUtf8());
                text += pointClose;
                continue;
            }
            char *at = point.data();
            auto put = [&at](const std::string &piece) { at = std::copy(piece.begin(), piece.end(), at); };
            put(pointOpen);
            at = std::to_chars(at, point.data() + point.size(), index).ptr;
            put(valueOpen);
            const std::string_view number = numberTexts.of(cell->number);
            at = std::copy(number.begin(), number.end(), at);
            put(pointClose);
            text.append(point.data(), static_cast<std::size_t>(at - point.data()));
        }
    }
    close(request.cacheName);
    return text;
}

// A chart keeps a copy of the values it plots; where the values changed the
// copy is made again, so that every spreadsheet program shows the new data.
void WorkbookDocument::updateChartCaches()
{
    std::map<std::string, std::shared_ptr<const std::string>> madeCopies;
    struct Walker : pugi::xml_tree_walker {
        std::vector<pugi::xml_node> found;
        bool for_each(pugi::xml_node &node) override
        {
            if (node.type() == pugi::node_element &&
                (XmlPart::hasLocalName(node, "numRef") || XmlPart::hasLocalName(node, "strRef") || XmlPart::hasLocalName(node, "multiLvlStrRef")))
                found.push_back(node);
            return true;
        }
    };
    for (const QString &partName : m_package.partNames()) {
        if (!partName.startsWith(QStringLiteral("xl/charts/chart"), Qt::CaseInsensitive))
            continue;
        pugi::xml_document *chart = xmlPart(partName);
        if (!chart)
            continue;
        Walker walker;
        chart->traverse(walker);
        bool changed = false;
        for (pugi::xml_node reference : walker.found) {
            const QString formula = QString::fromUtf8(XmlPart::child(reference, "f").text().get());
            const auto target = singleAreaReference(formula);
            const QString sheetName = target ? target->first : QString();
            bool refersToChanged = target ? m_changedSheetNames.contains(sheetName.toLower()) : false;
            if (!target) { // a list of areas: drop the copy if any of them changed
                for (const QString &name : m_changedSheetNames)
                    refersToChanged |= ReferenceShifter::refersToSheet(formula, name);
            }
            if (!refersToChanged)
                continue;
            const bool isNumbers = XmlPart::hasLocalName(reference, "numRef");
            const char *cacheName = isNumbers ? "numCache" : XmlPart::hasLocalName(reference, "strRef") ? "strCache" : "multiLvlStrCache";
            pugi::xml_node cache = XmlPart::child(reference, cacheName);
            QString formatCode = QString::fromUtf8(XmlPart::child(cache, "formatCode").text().get());
            if (cache)
                reference.remove_child(cache);
            for (pugi::xml_node mark = reference.first_child(); mark;) {
                const pugi::xml_node next = mark.next_sibling();
                if (mark.type() == pugi::node_pi && mark.name() == chartCacheMark()) {
                    const auto kept = m_chartCacheTexts.find(std::atoi(mark.value()));
                    if (kept != m_chartCacheTexts.end()) {
                        if (formatCode.isEmpty())
                            formatCode = kept->second.formatCode;
                        m_chartCacheTexts.erase(kept);
                    }
                    reference.remove_child(mark);
                }
                mark = next;
            }
            changed = true;
            const int sheetIndex = target ? sheetIndexByName(sheetName) : -1;
            if (sheetIndex < 0 || !sheet(sheetIndex).isWorksheet || XmlPart::hasLocalName(reference, "multiLvlStrRef"))
                continue; // the copy is optional: the program rebuilds it
            const std::string fullName = reference.name();
            const std::size_t colon = fullName.find(':');
            const ChartCacheRequest request{sheetIndex, target->second, isNumbers, cacheName,
                                            colon == std::string::npos ? std::string() : fullName.substr(0, colon + 1),
                                            formatCode.isEmpty() ? QByteArray("General") : formatCode.toUtf8()};
            // Charts plot the same ranges again and again (every series over the
            // day column): each range's copy is made once and shared.
            std::shared_ptr<const std::string> &text = madeCopies[request.key()];
            if (!text)
                text = std::make_shared<const std::string>(chartCacheText(request));
            // The tree holds a mark in the copy's place, replaced by the text when the part is written.
            const int id = m_nextChartCache++;
            m_chartCacheTexts[id] = ChartCacheText{text, formatCode};
            pugi::xml_node mark = reference.append_child(pugi::node_pi);
            mark.set_name(chartCacheMark().c_str());
            mark.set_value(std::to_string(id).c_str());
        }
        if (changed)
            markDirty(partName);
    }
}

// A chart part's text with each cache mark replaced by the cache's text;
// the marks replaced are added to `used`.
QByteArray WorkbookDocument::withChartCaches(QByteArray written, std::vector<int> &used) const
{
    if (m_chartCacheTexts.empty())
        return written;
    return XmlPart::withInstructionsReplaced(written, chartCacheMark(), [&](quint64 number) -> std::optional<QByteArrayView> {
        const auto kept = number <= static_cast<quint64>(std::numeric_limits<int>::max())
                              ? m_chartCacheTexts.find(static_cast<int>(number))
                              : m_chartCacheTexts.end();
        if (kept == m_chartCacheTexts.end())
            return std::nullopt;
        used.push_back(kept->first);
        return QByteArrayView(kept->second.text->data(), static_cast<qsizetype>(kept->second.text->size()));
    });
}

Status WorkbookDocument::applySaveFormat(SaveFormat format)
{
    static const char kWorkbookType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    static const char kMacroType[] = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
    pugi::xml_document *types = xmlPart(QStringLiteral("[Content_Types].xml"));
    const QByteArray workbookName = ('/' + m_workbookPart).toUtf8();
    const char *wanted = format == SaveFormat::Workbook ? kWorkbookType : kMacroType;
    for (pugi::xml_node entry : types->document_element().children()) {
        if (QByteArray(entry.attribute("PartName").value()).compare(workbookName, Qt::CaseInsensitive) != 0)
            continue;
        if (std::strcmp(entry.attribute("ContentType").value(), wanted) != 0) {
            entry.attribute("ContentType").set_value(wanted);
            markDirty(QStringLiteral("[Content_Types].xml"));
        }
    }
    if (format == SaveFormat::Workbook) {
        // A workbook without macros carries none: the macro project is left out.
        const QString project = relationshipTarget(m_workbookPart, QStringLiteral("/vbaProject"));
        if (!project.isEmpty()) {
            m_package.removePart(project);
            const QString rels = PackagePaths::relationshipsPart(m_workbookPart);
            pugi::xml_node root = xmlPart(rels)->document_element();
            for (pugi::xml_node rel = root.first_child(); rel;) {
                pugi::xml_node next = rel.next_sibling();
                if (QString::fromUtf8(rel.attribute("Type").value()).endsWith(QStringLiteral("/vbaProject")))
                    root.remove_child(rel);
                rel = next;
            }
            markDirty(rels);
            const QByteArray projectName = ('/' + project).toUtf8();
            for (pugi::xml_node entry = types->document_element().first_child(); entry;) {
                pugi::xml_node next = entry.next_sibling();
                if (QByteArray(entry.attribute("PartName").value()).compare(projectName, Qt::CaseInsensitive) == 0)
                    types->document_element().remove_child(entry);
                entry = next;
            }
        }
    }
    return {};
}

namespace {

// A start tag with an attribute's value replaced, where the tag has it.
void replaceAttributeValue(QByteArray &tag, const QByteArray &name, const QByteArray &value)
{
    for (qsizetype at = tag.indexOf(name); at > 0; at = tag.indexOf(name, at + 1)) {
        if (!std::isspace(static_cast<unsigned char>(tag[at - 1])))
            continue;
        qsizetype p = at + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p])))
            ++p;
        if (p >= tag.size() || tag[p] != '=')
            continue;
        ++p;
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p])))
            ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\''))
            continue;
        const qsizetype close = tag.indexOf(tag[p], p + 1);
        if (close < 0)
            return;
        tag.replace(p + 1, close - p - 1, value);
        return;
    }
}

} // namespace

// The shared texts' part is never read into a tree: the added texts go in as
// text before its end, and its counts are set in its start tag.
std::optional<ZipEntryData> WorkbookDocument::sharedStringsWithAdded() const
{
    const QByteArray xml = m_package.part(m_sharedStringsPart);
    XmlScanner scanner(xml.constData(), xml.constData() + xml.size());
    if (scanner.next() != XmlScanner::Token::StartElement)
        return std::nullopt; // read when the workbook was opened: cannot happen
    const QByteArray name(scanner.name().data(), static_cast<qsizetype>(scanner.name().size()));
    const QByteArray prefix = name.left(name.size() - static_cast<qsizetype>(scanner.localName().size()));
    const auto tagStart = static_cast<qsizetype>(scanner.tokenStart());
    const auto tagEnd = static_cast<qsizetype>(scanner.tokenEnd());
    const bool selfClosing = scanner.selfClosing();
    const qint64 count = scanner.attributeValue("count") ? std::strtoll(scanner.attributeValue("count")->c_str(), nullptr, 10) : 0;
    const qsizetype end = selfClosing ? tagEnd : xml.lastIndexOf("</" + name);
    if (end < tagEnd)
        return std::nullopt;

    QByteArray tag = xml.mid(tagStart, tagEnd - tagStart);
    if (selfClosing)
        tag = tag.left(tag.lastIndexOf('/')) + '>';
    const int unique = static_cast<int>(m_sharedStrings.size());
    replaceAttributeValue(tag, "uniqueCount", QByteArray::number(unique));
    replaceAttributeValue(tag, "count", QByteArray::number(std::max<qint64>(count + m_sharedStringsAdded, unique)));

    SheetText out(xml.size() + 64 * m_sharedStringsAdded);
    out.append(xml.constData(), tagStart);
    out += tag;
    out.append(xml.constData() + tagEnd, end - tagEnd);
    for (std::size_t i = m_sharedStrings.size() - static_cast<std::size_t>(m_sharedStringsAdded); i < m_sharedStrings.size(); ++i) {
        const QString &text = m_sharedStrings[i];
        out += '<' + prefix + "si><" + prefix + (needsPreserve(text) ? "t xml:space=\"preserve\">" : "t>");
        appendEscaped(out, PackagePaths::encodeEscapes(text), false);
        out += "</" + prefix + "t></" + prefix + "si>";
    }
    if (selfClosing)
        out += "</" + name + '>';
    out.append(xml.constData() + end, xml.size() - end);
    return out.pack(ZipPackage::writeMethod());
}

Result<QByteArray> WorkbookDocument::save(SaveFormat format)
{
    if (const Status written = writeParts(format); !written)
        return Result<QByteArray>::failure(written.error());
    return m_package.write();
}

Status WorkbookDocument::saveTo(SaveFormat format, QIODevice &device)
{
    if (const Status written = writeParts(format); !written)
        return written;
    return m_package.writeTo(device);
}

Status WorkbookDocument::writeParts(SaveFormat format)
{
    ++m_changeCount;
    if (m_biff)
        return Status::failure(QStringLiteral("A workbook read from an .xls file cannot be saved; this program writes .xlsx workbooks only"));
    if (m_cellsChanged) {
        dropCalculationChain();
        updateChartCaches();
    }
    const Status formatted = applySaveFormat(format);
    if (!formatted)
        return formatted;

    if (m_sharedStringsAdded > 0) {
        std::optional<ZipEntryData> packed = sharedStringsWithAdded();
        if (!packed)
            return Status::failure(QStringLiteral("The workbook package could not be written: it is too large"));
        m_package.setPackedPart(m_sharedStringsPart, std::move(*packed));
        m_sharedStringsAdded = 0;
    }
    // Each part written is packed at once and its text let go, so that the
    // next one is written into the same memory: the package holds compressed
    // parts, not every sheet's and chart's text side by side.
    // The save's progress goes by the rows of the worksheets written: writing
    // a row's text takes about as long as packing it.
    qint64 rowsToWrite = 1;
    for (const Sheet &each : m_sheets)
        rowsToWrite += each.dirty && each.xml ? static_cast<qint64>(each.rows.size()) : 0;
    qint64 rowsWritten = 0;
    for (Sheet &each : m_sheets) {
        if (each.dirty && each.xml) {
            const qint64 rows = static_cast<qint64>(each.rows.size());
            const double from = double(rowsWritten) / double(rowsToWrite);
            const double to = double(rowsWritten + rows) / double(rowsToWrite);
            std::optional<ZipEntryData> packed;
            {
                CallProgress::Section writing(from, (from + to) / 2);
                packed = writeSheet(each);
            }
            if (!packed)
                return Status::failure(QStringLiteral("The workbook package could not be written: it is too large"));
            m_package.setPackedPart(each.partName, std::move(*packed));
            CallProgress::report(rowsWritten + rows, rowsToWrite);
            rowsWritten += rows;
        }
    }
    // A chart whose caches were written into its part is read again from
    // the part when next needed: its tree and the caches' texts would hold
    // a second copy of every cached value while the package is written.
    std::vector<QString> rereadParts;
    for (auto &[key, entry] : m_xml) {
        if (!entry.dirty)
            continue;
        // The package knows the part by its own spelling; find it.
        for (const QString &name : m_package.partNames()) {
            if (name.toLower() == key) {
                std::vector<int> used;
                QByteArray written = withChartCaches(XmlPart::write(*entry.document), used);
                if (!used.empty() && written.size() <= kMaxTreeBytes) {
                    for (int id : used)
                        m_chartCacheTexts.erase(id);
                    rereadParts.push_back(key);
                }
                m_package.setPackedPart(name, written);
                break;
            }
        }
    }
    for (const QString &key : rereadParts)
        m_xml.erase(key);
    for (Sheet &each : m_sheets) {
        each.dirty = false;
        each.valuesChanged = false;
    }
    for (auto &[key, entry] : m_xml)
        entry.dirty = false;
    m_cellsChanged = false;
    m_changedSheetNames.clear();
    return {};
}

/*
 * Opens a spreadsheet package into lists of rows and cells, answers what a cell holds or shows,
 * and changes values and formats in memory. Opening runs from fromPackage through fromParts to
 * load, which reads the content types and the workbook part, then the shared texts, then the
 * worksheets, and the styles last. Shared texts and worksheet cells are streamed, while the other
 * XML the code looks into is held as trees that xmlPart caches by part name. Setters change the
 * cell lists or those trees and mark the sheet or part dirty. Limits on cells, bytes and tree
 * nodes run through the whole open, and passing one ends it with a message.
 */
#include "platform/workbook/WorkbookDocument.h"

#include "base/FilePaths.h"

#include "base/Utf8.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/CallProgress.h"
#include "platform/workbook/NumberFormat.h"
#include "platform/workbook/PackagePaths.h"
#include "platform/workbook/TextConversion.h"
#include "platform/workbook/XmlPart.h"
#include "platform/workbook/XmlScanner.h"

#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include <locale.h>
#include <stdlib.h>

namespace {

// The %1 takes the reason. QString::arg returns a new string, so the constant stays a template for
// the next failure.
const QString kDamagedWorkbook = QStringLiteral("The file is damaged: %1");
// Used by both loadSharedStrings and loadSheet, since texts and cells add to the same
// m_loadedCells. The English locale groups the digits the same way whatever the user's own locale
// is.
const QString kTooManyCells = QStringLiteral("The file is too large: its worksheets and texts hold more than %1 cells, more than this program opens")
                                  .arg(QLocale(QLocale::English).toString(WorkbookDocument::kMaxCells));

// pugixml answers a missing node or attribute with an empty value, so lookups can be chained
// without a check between them. The price is that an absent attribute and an empty one look the
// same here.
QString attributeText(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// An attribute whose local name is name, whatever its prefix ("r:id").
pugi::xml_attribute prefixedAttribute(const pugi::xml_node &node, const char *name)
{
    // The first match wins. A name without a prefix does not count, so on a sheet entry "r:id" is
    // found while "sheetId" and a bare "id" are passed over.
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char *colon = std::strchr(attribute.name(), ':');
        if (colon && std::strcmp(colon + 1, name) == 0)
            return attribute;
    }
    return {};
}

// Whether bytes are well-formed UTF-8: a text that is not would be shown
// with replacement characters in place of what its writer meant.
bool isUtf8(std::string_view bytes)
{
    // A negative answer means that no invalid position was found, so an empty text counts as well
    // formed.
    return firstInvalidUtf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))) < 0;
}

// The words are the tail of a sentence: loadSheet puts "the text in cell B2 of the worksheet ..."
// before them, so they begin with a verb and have no full stop.
QString tooLongText(qsizetype characters)
{
    return QStringLiteral("holds %1 characters, more than the %2 a cell holds")
        .arg(characters)
        .arg(WorkbookDocument::kMaxCellTextCharacters);
}

// Why a cell's UTF-8 text cannot be read as it was written; empty when it can.
// Counted in characters only where its bytes could be too many.
QString cellTextProblem(std::string_view utf8)
{
    // Must come before the count: fromUtf8 replaces bad bytes, so the length would be that of an
    // altered text.
    if (!isUtf8(utf8))
        return QStringLiteral("is not UTF-8 text");
    // No UTF-16 unit takes less than one byte of UTF-8, so a text with no more bytes than the
    // limit cannot have too many characters. Only a longer one is converted to be counted: 40,000
    // bytes of two-byte letters, for instance, are just 20,000 characters.
    if (utf8.size() > static_cast<std::size_t>(WorkbookDocument::kMaxCellTextCharacters)) {
        const qsizetype characters = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).size();
        if (characters > WorkbookDocument::kMaxCellTextCharacters)
            return tooLongText(characters);
    }
    return {};
}

// Gives the worksheet text of an automation error code, by its low 16 bits alone: 0x800A07D7 and
// plain 2007 both give "#DIV/0!". An unknown code gives an empty text, which setValue turns into a
// type mismatch.
QString errorTextOfCode(quint32 code)
{
    switch (code & 0xFFFF) {
    case 2000: return QStringLiteral("#NULL!");
    case 2007: return QStringLiteral("#DIV/0!");
    case 2015: return QStringLiteral("#VALUE!");
    case 2023: return QStringLiteral("#REF!");
    case 2029: return QStringLiteral("#NAME?");
    case 2036: return QStringLiteral("#NUM!");
    case 2042: return QStringLiteral("#N/A");
    default: return {};
    }
}

// The way back from errorTextOfCode, with the high half 0x800A put on: "#VALUE!" gives 0x800A07DF.
// Case does not matter, and a text that is none of the seven is reported as "#N/A", so a caller
// gets an error code whatever the file held.
quint32 errorCodeOfText(const QString &text)
{
    // The two arrays are paired by position and the loop runs to a fixed 7, so an entry added to
    // one must be added to the other and to the bound, and to errorTextOfCode as well.
    static const char *const texts[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
    static const int codes[] = {2000, 2007, 2015, 2023, 2029, 2036, 2042};
    for (int i = 0; i < 7; ++i) {
        if (text.compare(QString::fromLatin1(texts[i]), Qt::CaseInsensitive) == 0)
            return 0x800A0000u + static_cast<quint32>(codes[i]);
    }
    return 0x800A0000u + 2042;
}

// A colour number has red in its lowest byte, while the styles write alpha, red, green, blue from
// left to right. So 0x0000FF, which is red, becomes "FFFF0000"; the alpha is fixed at FF.
QString colourArgb(quint32 colour)
{
    const quint32 red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    // Each part is padded to two digits, or a small value such as 5 would shift the digits after
    // it. The hexadecimal digits come out in lower case, hence toUpper at the end.
    return QStringLiteral("FF%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Undoes colourArgb on the last six digits and ignores an alpha before them. A text that is
// shorter or not hexadecimal gives nothing; this covers the empty text of a colour that has no
// "rgb" attribute.
std::optional<quint32> colourOfArgb(const QString &argb)
{
    bool ok = false;
    const quint32 value = argb.right(6).toUInt(&ok, 16);
    if (!ok || argb.size() < 6)
        return std::nullopt;
    // Red and blue change places and green stays in the middle: "FF336699" is read as 0x336699 and
    // returned as 0x996633.
    return ((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16);
}

// The index counts from 0 over the elements of this name alone, matching how fontId, fillId and a
// cell's style number count. An index that is negative or past the end gives a null node, on which
// pugixml lookups just find nothing.
pugi::xml_node nthChild(const pugi::xml_node &parent, const char *name, int index)
{
    int i = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        // The order of the tests matters: i goes up only once the type and the name have matched,
        // so comments and other elements take no number.
        if (child.type() == pugi::node_element && XmlPart::hasLocalName(child, name) && i++ == index)
            return child;
    }
    return {};
}

// Used after an element was appended, to rewrite a table's "count" attribute and to find the index
// of the newcomer, which is the count less one.
int childCount(const pugi::xml_node &parent, const char *name)
{
    int count = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        count += child.type() == pugi::node_element && XmlPart::hasLocalName(child, name);
    return count;
}

// The name of a new element beside an existing one, with the same prefix.
std::string sibling(const pugi::xml_node &node, const char *localName)
{
    // For a node "x:numFmts" and the local name "numFmt" this gives "x:numFmt"; the copied length
    // takes in the colon. Without the prefix the new element could land outside the namespace that
    // the file bound to it.
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    return colon ? std::string(name, static_cast<std::size_t>(colon - name + 1)) + localName : std::string(localName);
}

// The elements this program reads or edits in the parts it keeps as trees
// (relationships, content types, the workbook, styles, charts, tables,
// drawings, notes and a worksheet's XML outside its cells).  Everything else
// in those parts is kept as its text and written back as it was.
const XmlPart::ReadNames &partReadNames()
{
    // Static, so that the address handed to the parse calls stays good as long as the program
    // runs, and the set is built once.
    static const XmlPart::ReadNames names = {
        // relationships and content types
        "Relationship", "Default", "Override",
        // the workbook
        "workbookPr", "bookViews", "workbookView", "sheets", "sheet", "definedNames", "definedName", "calcPr",
        "externalReferences", "functionGroups",
        // styles
        "numFmts", "numFmt", "fonts", "font", "fills", "fill", "borders", "border", "cellXfs", "cellStyleXfs", "xf", "color",
        "name", "family", "charset", "scheme", "patternFill", "fgColor", "bgColor", "alignment", "sz",
        // charts
        "numRef", "strRef", "multiLvlStrRef", "f", "numCache", "strCache", "multiLvlStrCache", "formatCode",
        // tables and drawings
        "table", "autoFilter", "sortState", "tableParts", "tablePart", "twoCellAnchor", "oneCellAnchor", "from", "to", "row",
        // notes
        "comment", "threadedComment",
        // a worksheet's XML outside its cells
        "worksheet", "sheetData", "dimension", "sheetViews", "sheetView", "pane", "selection", "cols", "col",
        "sheetFormatPr", "mergeCells", "mergeCell", "conditionalFormatting", "dataValidations", "dataValidation", "hyperlinks",
        "hyperlink", "ignoredErrors", "ignoredError", "protectedRanges", "protectedRange", "formula", "formula1", "formula2",
        // how a worksheet prints, and where its charts lie
        "sheetPr", "pageSetUpPr", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "brk",
        "drawing", "legacyDrawing", "absoluteAnchor", "colOff", "rowOff", "ext", "graphicFrame",
    };
    return names;
}

qint64 readElementLimit(const QString &partName)
{
    // Relationship parts, such as "xl/_rels/workbook.xml.rels", and the content types are plain
    // lists with an entry for each part or link, so they have a limit of their own. Part names are
    // compared without regard to case.
    const bool listing = partName.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive) ||
                         partName.compare(QLatin1String("[Content_Types].xml"), Qt::CaseInsensitive) == 0;
    return listing ? WorkbookDocument::kMaxListedElements : WorkbookDocument::kMaxReadElements;
}

struct StreamedRelationship {
    // An attribute that the file left out is held as an empty string.
    std::string id, type, target;
};

// A relationships part's internal relationships, read as a stream.
std::vector<StreamedRelationship> streamedRelationships(const QByteArray &bytes)
{
    std::vector<StreamedRelationship> found;
    XmlScanner scanner(bytes.constData(), bytes.constData() + bytes.size());
    // Damage ends the loop just as the end of the text does: the relationships found before it are
    // returned and the error is not reported.
    for (XmlScanner::Token token = scanner.next(); token != XmlScanner::Token::End && token != XmlScanner::Token::Error;
         token = scanner.next()) {
        if (token != XmlScanner::Token::StartElement || !scanner.hasLocalName("Relationship"))
            continue;
        // No TargetMode at all means an internal target. An external one is skipped because it
        // names something outside the package, which must not be resolved to a part name.
        const std::string *mode = scanner.attributeValue("TargetMode");
        if (mode && QString::fromStdString(*mode).compare(QStringLiteral("External"), Qt::CaseInsensitive) == 0)
            continue;
        const std::string *id = scanner.attributeValue("Id");
        const std::string *type = scanner.attributeValue("Type");
        const std::string *target = scanner.attributeValue("Target");
        found.push_back({id ? *id : std::string(), type ? *type : std::string(), target ? *target : std::string()});
    }
    return found;
}

// The name of the sheet of a worksheet part, from a package's parts (by
// partOf) read as streams; empty when they do not tell.
QString sheetNameOfPart(const ZipPackage::Limits::PartReader &partOf, const QString &partName)
{
    // Three steps lead to the name: the package's own relationships give the workbook part, the
    // workbook's relationships give the ids that lead to partName, and the workbook's sheet list
    // gives the entry with one of those ids. A step that finds nothing leaves the answer empty.
    QString workbookPart;
    for (const StreamedRelationship &rel : streamedRelationships(partOf(QStringLiteral("_rels/.rels")))) {
        if (QString::fromStdString(rel.type).endsWith(QStringLiteral("/officeDocument"))) {
            workbookPart = PackagePaths::resolve(QString(), QString::fromStdString(rel.target));
            break;
        }
    }
    if (workbookPart.isEmpty())
        return {};
    // More than one id may lead to the same part, so all of them are kept; the first sheet entry
    // that uses one of them decides the name.
    std::vector<std::string> ids;
    for (const StreamedRelationship &rel : streamedRelationships(partOf(PackagePaths::relationshipsPart(workbookPart)))) {
        if (PackagePaths::resolve(workbookPart, QString::fromStdString(rel.target)).compare(partName, Qt::CaseInsensitive) == 0)
            ids.push_back(rel.id);
    }
    const QByteArray workbook = partOf(workbookPart);
    XmlScanner scanner(workbook.constData(), workbook.constData() + workbook.size());
    for (XmlScanner::Token token = scanner.next(); token != XmlScanner::Token::End && token != XmlScanner::Token::Error;
         token = scanner.next()) {
        if (token != XmlScanner::Token::StartElement || !scanner.hasLocalName("sheet"))
            continue;
        for (int a = 0; a < scanner.attributeCount(); ++a) {
            const XmlScanner::Attribute &attribute = scanner.attribute(a);
            // The colon is part of the test: "r:id" passes under whatever prefix the file uses,
            // while "sheetId" does not.
            if (attribute.name.ends_with(":id") && std::find(ids.begin(), ids.end(), attribute.value) != ids.end()) {
                const std::string *name = scanner.attributeValue("name");
                return name ? QString::fromStdString(*name) : QString();
            }
        }
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- loading

Result<std::unique_ptr<WorkbookDocument>> WorkbookDocument::fromPackage(const QByteArray &bytes)
{
    using R = Result<std::unique_ptr<WorkbookDocument>>;
    // The limits go in along with the bytes, so the reader can hold the parts to them before a
    // document exists. That is also why worksheetName is a free function working from a reader of
    // parts and not a method of this class.
    ZipPackage::Limits limits;
    limits.treePartBytes = kMaxTreeBytes;
    limits.cellTextBytes = kMaxCellTextBytes;
    limits.cellTextCharacters = kMaxCellTextCharacters;
    limits.treeNodes = kMaxTreeNodes;
    limits.worksheetName = sheetNameOfPart;
    // Inflating the parts takes about a fifth of an open, reading the cells the rest.
    Result<ZipPackage> package = [&] {
        // The lambda is there for its scope: this progress section ends when the read returns,
        // before the next one takes over at 0.2.
        CallProgress::Section inflating(0.0, 0.2);
        return ZipPackage::read(bytes, limits);
    }();
    if (!package)
        return R::failure(package.error());
    CallProgress::Section reading(0.2, 1.0);
    return fromParts(std::move(package).value());
}

// Takes over the package and lets load fill in the rest. A failed load drops the half-built
// document, and the caller receives only the error.
Result<std::unique_ptr<WorkbookDocument>> WorkbookDocument::fromParts(ZipPackage package)
{
    using R = Result<std::unique_ptr<WorkbookDocument>>;
    std::unique_ptr<WorkbookDocument> document(new WorkbookDocument);
    document->m_package = std::move(package);
    const Status loaded = document->load();
    if (!loaded)
        return R::failure(loaded.error());
    return R(std::move(document));
}

// Gives a part's tree, parsed on first use and then kept in m_xml under its name in lower case.
// Null means that the part is absent, too large or unreadable; when a count limit was the cause,
// m_treeRefusal holds the sentence to show, so callers look there before they speak of damage. The
// document owns the tree, and the pointer is good while the cache entry stands.
pugi::xml_document *WorkbookDocument::xmlPart(const QString &partName) const
{
    const QString key = partName.toLower();
    const auto found = m_xml.find(key);
    if (found != m_xml.end())
        return found->second.document.get();
    if (!m_package.contains(partName))
        return nullptr;
    const QByteArray bytes = m_package.part(partName);
    // The cheap tests go first: the size, then a count of nodes in the text, and only then a tree,
    // so that an oversized part is turned away before memory is spent on it.
    if (bytes.size() > kMaxTreeBytes || !countTreeNodes(partName, bytes, false))
        return nullptr;
    auto parsed = XmlPart::parse(bytes, partName, &partReadNames(), readElementLimit(partName));
    if (!parsed) {
        // Too many elements to read is said as it is, not as damage.
        if (parsed.error().startsWith(QLatin1String("The file is too large")))
            m_treeRefusal = parsed.error();
        return nullptr;
    }
    // Taken before the owner is moved into the cache: the move changes who owns the tree, not
    // where it lies. The false beside it marks the entry as not yet changed.
    pugi::xml_document *document = parsed.value().get();
    m_xml[key] = XmlEntry{std::move(parsed).value(), false};
    return document;
}

// Holds the trees of the whole workbook to one budget, kMaxTreeNodes, however many parts share it.
// False means that this part would go over, with the message left in m_treeRefusal.
bool WorkbookDocument::countTreeNodes(const QString &partName, const QByteArray &bytes, bool isWorksheet) const
{
    if (m_package.treeNodes(partName) >= 0)
        return true; // counted as the package was read
    // A part read again (after a save wrote it) counts once, as it is now.
    const QString key = partName.toLower();
    const auto before = m_treeNodesCounted.find(key);
    qint64 counted = 0;
    for (const auto &[name, nodes] : m_treeNodesCounted)
        counted += name == key ? 0 : nodes;
    // What is left after the package's own count and the other parts counted here. With a limit of
    // 100, say, 60 read by the package and 30 in other parts, a part may have 10 nodes, and one of
    // 11 is refused.
    const qint64 left = kMaxTreeNodes - m_package.treeNodesRead() - counted;
    // The allowance passed on is kept from going below zero. The comparison after it uses left
    // itself, so a budget already overdrawn still refuses the part.
    const qint64 nodes = ZipPackage::countTreeNodes(bytes, isWorksheet, std::max<qint64>(left, 0));
    if (nodes > left) {
        // The count of the part's earlier text no longer describes it, so it must not go on using
        // up the budget.
        if (before != m_treeNodesCounted.end())
            m_treeNodesCounted.erase(before);
        m_treeRefusal = QStringLiteral("The file is too large: its XML outside the cells holds more than %1 elements, attributes and "
                                       "texts (reached at its part %2), more than this program reads")
                            .arg(QLocale(QLocale::English).toString(kMaxTreeNodes), partName);
        return false;
    }
    m_treeNodesCounted[key] = nodes;
    return true;
}

// Flags a cached tree as changed. A part that was never parsed has no entry and is passed over, as
// no tree of it can have been edited; so parse with xmlPart first, edit, then call this.
void WorkbookDocument::markDirty(const QString &partName)
{
    const auto found = m_xml.find(partName.toLower());
    if (found != m_xml.end())
        found->second.dirty = true;
}

// Lists the parts that a source part links to by one kind of relationship, in file order; an empty
// source stands for the package itself. A relationships part that is absent, unreadable or refused
// gives an empty list too, which is why load looks at m_treeRefusal after asking.
QStringList WorkbookDocument::relationshipTargets(const QString &sourcePart, const QString &typeSuffix) const
{
    QStringList targets;
    const pugi::xml_document *rels = xmlPart(PackagePaths::relationshipsPart(sourcePart));
    if (!rels)
        return targets;
    for (pugi::xml_node rel : rels->document_element().children()) {
        if (attributeText(rel, "TargetMode").compare(QStringLiteral("External"), Qt::CaseInsensitive) == 0)
            continue;
        // Compared by its ending, because the same kind of relationship is written with different
        // leading addresses in the strict and the transitional form of the format.
        if (!attributeText(rel, "Type").endsWith(typeSuffix))
            continue;
        const QString target = PackagePaths::resolve(sourcePart, attributeText(rel, "Target"));
        if (!target.isEmpty())
            targets.append(target);
    }
    return targets;
}

// Takes the first in file order when there are several, and an empty name when there is none.
QString WorkbookDocument::relationshipTarget(const QString &sourcePart, const QString &typeSuffix) const
{
    const QStringList targets = relationshipTargets(sourcePart, typeSuffix);
    return targets.isEmpty() ? QString() : targets.first();
}

// A size equal to the limit still passes. Used for whole parts in load and for a worksheet's
// frame, without its cells, in loadSheet.
Status WorkbookDocument::checkTreeSize(const QString &partName, qint64 bytes) const
{
    if (bytes <= kMaxTreeBytes)
        return {};
    return Status::failure(QStringLiteral("The file is too large: its part %1 holds %2 of XML, more than the %3 this program reads")
                               .arg(partName, byteCountText(bytes), byteLimitText(kMaxTreeBytes)));
}

// Fills an empty document from m_package; the first failure ends it. The order is binding: the
// sheets are found through the workbook and its relationships, a cell showing a bad shared text
// can be named only when those texts were read before it, and the active sheet can be checked only
// when the sheets are known.
Status WorkbookDocument::load()
{
    // The parts read as trees, said plainly when one is too large.
    for (const QString &name : m_package.partNames()) {
        if (!ZipPackage::isTreePart(name))
            continue; // a worksheet's cells are read as a stream; its frame is checked when read
        if (const Status size = checkTreeSize(name, m_package.part(name).size()); !size)
            return size;
    }
    // A null tree has two causes. A passed limit is asked about first, so that a file which is
    // merely too large is not called damaged.
    if (!xmlPart(QStringLiteral("[Content_Types].xml")) && !m_treeRefusal.isEmpty())
        return Status::failure(m_treeRefusal);
    if (!xmlPart(QStringLiteral("[Content_Types].xml")))
        return Status::failure(kDamagedWorkbook.arg(QStringLiteral("it has no readable list of content types")));
    m_workbookPart = relationshipTarget(QString(), QStringLiteral("/officeDocument"));
    // A refused relationships part looks the same as one without a workbook link, so the refusal
    // has to be ruled out before the test for an empty name.
    if (!m_treeRefusal.isEmpty())
        return Status::failure(m_treeRefusal);
    if (m_workbookPart.isEmpty() || !m_package.contains(m_workbookPart))
        return Status::failure(kDamagedWorkbook.arg(QStringLiteral("it holds no workbook part")));
    pugi::xml_document *workbook = xmlPart(m_workbookPart);
    if (!workbook && !m_treeRefusal.isEmpty())
        return Status::failure(m_treeRefusal);
    if (!workbook) // say why: the parser's reason
        return Status::failure(XmlPart::parse(m_package.part(m_workbookPart), m_workbookPart, &partReadNames(), kMaxReadElements).error());
    const pugi::xml_node root = workbook->document_element();
    const QString date1904 = attributeText(XmlPart::child(root, "workbookPr"), "date1904");
    // Decides the day count of the whole workbook. Where it is set, valueOf adds 1462 days to a
    // date and setValue takes them off again.
    m_date1904 = date1904 == u"1" || date1904.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    // Taken as the file has it, in range or not, since the number of sheets is not known yet; it
    // is clamped after the sheets are read.
    m_activeSheet = XmlPart::child(XmlPart::child(root, "bookViews"), "workbookView").attribute("activeTab").as_int(0);

    // The shared texts first: a cell that shows one that cannot be shown is named as its sheet is read.
    m_sharedStringsPart = relationshipTarget(m_workbookPart, QStringLiteral("/sharedStrings"));
    if (const Status strings = loadSharedStrings(); !strings)
        return strings;

    const pugi::xml_document *rels = xmlPart(PackagePaths::relationshipsPart(m_workbookPart));
    if (!m_treeRefusal.isEmpty())
        return Status::failure(m_treeRefusal);
    // The relationships by their id, the last of one id winning as before.
    QHash<QString, std::pair<QString, QString>> relationships; // id -> (target, type)
    // Without a relationships part the loop runs over the children of a null node, which are none.
    // Both sides of the choice then have the same range type, as the operator demands.
    for (pugi::xml_node rel : rels ? rels->document_element().children() : pugi::xml_node().children())
        relationships.insert(attributeText(rel, "Id"), {attributeText(rel, "Target"), attributeText(rel, "Type")});
    const pugi::xml_node sheetEntries = XmlPart::child(root, "sheets");
    // Counted before a sheet is read, so that a workbook with too many is refused without the cost
    // of loading the first of them.
    int entries = 0;
    for (pugi::xml_node entry : sheetEntries.children())
        entries += XmlPart::hasLocalName(entry, "sheet") ? 1 : 0;
    if (entries > kMaxSheets)
        return Status::failure(QStringLiteral("The file is too large: it holds %1 sheets, more than the %2 this program opens")
                                   .arg(QLocale(QLocale::English).toString(entries), QLocale(QLocale::English).toString(kMaxSheets)));
    // Keyed by the part's name in lower case, so that two spellings of one part are still
    // recognised as the same.
    QHash<QString, QString> sheetOfPart; // a worksheet's part -> the sheet it is
    // Starts at 1 so that the divisions below cannot be by zero, which would otherwise happen when
    // nobody listens and nothing is summed.
    qint64 sheetBytes = 1; // the worksheets' text, for the open's progress
    qint64 sheetBytesDone = 0;
    if (CallProgress::listening()) {
        for (const QString &name : m_package.partNames()) {
            if (name.startsWith(QLatin1String("xl/worksheets/"), Qt::CaseInsensitive) && name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
                sheetBytes += m_package.part(name).size();
        }
    }
    for (pugi::xml_node entry : sheetEntries.children()) {
        if (!XmlPart::hasLocalName(entry, "sheet"))
            continue;
        Sheet sheet;
        sheet.name = attributeText(entry, "name");
        const QString relId = QString::fromUtf8(prefixedAttribute(entry, "id").value());
        QString type;
        // An entry whose id leads nowhere keeps an empty type. It is then no worksheet but still
        // takes its place in m_sheets, so sheet indexes agree with the order of the workbook's
        // entries.
        if (const auto rel = relationships.constFind(relId); rel != relationships.constEnd()) {
            sheet.partName = PackagePaths::resolve(m_workbookPart, rel->first);
            type = rel->second;
        }
        // Chart sheets and other kinds stay in the list with their name but without rows or a
        // tree, so code that reaches for a sheet's xml has to check it first.
        sheet.isWorksheet = type.endsWith(QStringLiteral("/worksheet"));
        if (sheet.isWorksheet) {
            if (sheet.partName.isEmpty() || !m_package.contains(sheet.partName))
                return Status::failure(kDamagedWorkbook.arg(QStringLiteral("the worksheet %1 is missing").arg(sheet.name)));
            // Two sheets of one part would be one worksheet read, written and changed twice.
            const QString part = sheet.partName.toLower();
            if (const auto other = sheetOfPart.constFind(part); other != sheetOfPart.constEnd())
                return Status::failure(kDamagedWorkbook.arg(QStringLiteral("the worksheets %1 and %2 are one part, %3")
                                                                .arg(*other, sheet.name, sheet.partName)));
            sheetOfPart.insert(part, sheet.name);
            // Each worksheet is its share of the cells' text read.
            const qint64 partBytes = CallProgress::listening() ? m_package.part(sheet.partName).size() : 0;
            // Worksheets of 300 and 100 bytes give a sum of 401: the first fills the progress from
            // 0 to about 0.75 and the second from there to about 0.998.
            CallProgress::Section section(double(sheetBytesDone) / double(sheetBytes), double(sheetBytesDone + partBytes) / double(sheetBytes));
            sheetBytesDone += partBytes;
            const Status loaded = loadSheet(sheet);
            if (!loaded)
                return loaded;
        }
        // The sheet is moved in only after loadSheet has filled it, so a failed one never enters
        // the list.
        m_sheets.push_back(std::move(sheet));
    }
    if (m_sheets.empty())
        return Status::failure(kDamagedWorkbook.arg(QStringLiteral("it holds no sheet")));
    // The file may name a tab that does not exist. The list is known not to be empty here, which
    // the clamp needs: with no sheets its upper bound would lie below its lower one.
    m_activeSheet = std::clamp(m_activeSheet, 0, sheetCount() - 1);
    m_stylesPart = relationshipTarget(m_workbookPart, QStringLiteral("/styles"));
    return loadStyles();
}

// Fills three tables that run side by side, the format code, font and fill of each cell format,
// with a cell's style number as their index. A workbook without styles leaves them empty, and
// formatCode then answers "General" for any style.
Status WorkbookDocument::loadStyles()
{
    if (m_stylesPart.isEmpty())
        return {};
    // The cell formats counted in the text first, so that a part of a
    // million of them is refused without its tree: a format element ("xf",
    // any prefix) counts whichever table holds it, two tables of them.
    {
        const QByteArray text = m_package.part(m_stylesPart);
        qint64 formats = 0;
        // A match at position 0 could have no "<" before it, and -1 means no further match, so the
        // one condition covers both ends of the search.
        for (qsizetype at = text.indexOf("xf"); at > 0; at = text.indexOf("xf", at + 2)) {
            const char before = text[at - 1];
            const char after = at + 2 < text.size() ? text[at + 2] : '\0';
            // The characters on both sides make sure this is a start tag: "<xf " and "<x:xf>"
            // count, while "</xf>", "dxf" and longer names that begin with "xf" do not.
            if ((before == '<' || before == ':') && (after == ' ' || after == '/' || after == '>' || after == '\t' || after == '\r'
                                                     || after == '\n'))
                ++formats;
        }
        // Twice the limit, because this count cannot tell cellXfs from cellStyleXfs. The exact
        // bound for each table follows once there is a tree.
        if (formats > 2 * qint64(kMaxStyles))
            return Status::failure(QStringLiteral("The file is too large: its styles hold %1 cell formats, more than the %2 of "
                                                  "each table this program reads")
                                       .arg(QLocale(QLocale::English).toString(formats), QLocale(QLocale::English).toString(kMaxStyles)));
    }
    pugi::xml_document *styles = xmlPart(m_stylesPart);
    if (!styles && !m_treeRefusal.isEmpty())
        return Status::failure(m_treeRefusal);
    if (!styles)
        return Status::failure(kDamagedWorkbook.arg(QStringLiteral("its styles cannot be read")));
    const pugi::xml_node root = styles->document_element();
    // Each kind of format the program keeps a table of is bounded, as the
    // spreadsheet program bounds the cell formats of a workbook.
    for (const char *kind : {"numFmts", "fonts", "fills", "borders", "cellXfs", "cellStyleXfs"}) {
        qint64 count = 0;
        for (pugi::xml_node each : XmlPart::child(root, kind).children())
            count += each.type() == pugi::node_element ? 1 : 0;
        if (count > kMaxStyles)
            return Status::failure(QStringLiteral("The file is too large: its styles hold %1 entries of %2, more than the %3 this "
                                                  "program reads")
                                       .arg(QLocale(QLocale::English).toString(count), QLatin1String(kind),
                                            QLocale(QLocale::English).toString(kMaxStyles)));
    }
    // Read before the cell formats, which look their codes up here. Where two entries have the
    // same number, the later one stands.
    for (pugi::xml_node format : XmlPart::child(root, "numFmts").children())
        m_customFormats[format.attribute("numFmtId").as_int(-1)] = attributeText(format, "formatCode");
    for (pugi::xml_node xf : XmlPart::child(root, "cellXfs").children()) {
        if (xf.type() != pugi::node_element)
            continue;
        const int id = xf.attribute("numFmtId").as_int(0);
        // A code that the file defines itself goes before the built-in one of the same number.
        const auto custom = m_customFormats.find(id);
        m_xfFormatCodes.push_back(custom != m_customFormats.end() ? custom->second : NumberFormat::builtInCode(id));
        // One entry goes into each of the three tables per xf element and nothing is skipped but
        // non-elements, so the positions agree with those that nthChild counts in the tree.
        m_xfFonts.push_back(xf.attribute("fontId").as_int(0));
        m_xfFills.push_back(xf.attribute("fillId").as_int(0));
    }
    return {};
}

namespace {

// A shared text's UTF-8 is not kept past this: its characters (a "_xHHHH_"
// escape, seven bytes, is one) are then more than a cell holds.
constexpr std::size_t kMaxSharedTextBytes = 7 * WorkbookDocument::kMaxCellTextCharacters + 7;

// A string item (a shared <si> or a cell's inline <is>) read as a stream:
// its t, or its runs' first t, without phonetic runs, cut once it is longer
// than the scanner's text limit.
struct StreamedItem {
    // The text as the file has it, with "_xHHHH_" escapes not yet decoded.
    std::string utf8;
    // Set when the text ran past the limit. It is not an error of the reader: utf8 is then empty,
    // and the caller decides what a cut text means.
    bool isCut = false;
    bool isPlain = true; // one t and nothing else: a new text may share it
};

// After a text cut inside an item: passes over the rest of the item.
bool passOverItemRest(XmlScanner &scanner, int itemDepth)
{
    // The scanner's depth falls below the item's own only once the item's end tag has been read,
    // so end tags of elements nested in it do not stop the loop. Running out of text first is
    // damage.
    for (;;) {
        const XmlScanner::Token token = scanner.next();
        if (token == XmlScanner::Token::Error || token == XmlScanner::Token::End)
            return false;
        if (token == XmlScanner::Token::EndElement && scanner.depth() < itemDepth)
            return true;
    }
}

// Reads the item just started (not self-closing) to its end; false on damage.
bool readItem(XmlScanner &scanner, StreamedItem &item)
{
    // The caller uses one StreamedItem over and over, so what the previous item left must go
    // first.
    item.utf8.clear();
    item.isCut = false;
    item.isPlain = true;
    const int itemDepth = scanner.depth();
    int children = 0;
    enum class Read { Done, Cut, Damaged };
    // A text past the limit stops readText inside the text: the item is cut there.
    auto readKept = [&] {
        if (scanner.readText(item.utf8))
            return Read::Done;
        if (!scanner.textTooLong())
            return Read::Damaged;
        item.isCut = true;
        item.isPlain = false;
        // Gives back the memory of the part already read; as nothing uses a cut text, a long one
        // need not stay allocated while the following items are read.
        item.utf8.clear();
        item.utf8.shrink_to_fit();
        return Read::Cut;
    };
    for (;;) {
        const XmlScanner::Token token = scanner.next();
        // Child elements are consumed whole below, so an end tag seen here is the item's own. Any
        // other token at this point means damage.
        if (token != XmlScanner::Token::StartElement)
            return token == XmlScanner::Token::EndElement;
        const bool isText = scanner.hasLocalName("t");
        // Stays true for an item such as <si><t>a</t></si>. A run, a phonetic element or a second
        // t turns it off for good, which keeps the item out of the index that setCellText
        // searches.
        item.isPlain = item.isPlain && isText && ++children == 1;
        if (scanner.selfClosing())
            continue;
        Read read = Read::Done;
        if (isText) {
            read = readKept();
        } else if (scanner.hasLocalName("r")) {
            // Within a run the first t is the text; properties and whatever else stands there are
            // skipped. All runs read into the same string, so the limit applies to the item as a
            // whole.
            bool first = true;
            for (;;) {
                const XmlScanner::Token inner = scanner.next();
                if (inner != XmlScanner::Token::StartElement) {
                    if (inner != XmlScanner::Token::EndElement)
                        return false;
                    break;
                }
                if (scanner.selfClosing())
                    continue;
                const bool keep = first && scanner.hasLocalName("t");
                first = first && !scanner.hasLocalName("t");
                // A cut or damaged read leaves the inner loop with the scanner still inside the
                // run. The checks after the branches deal with both, and passOverItemRest finds
                // the way out of the item by its depth.
                read = keep ? readKept() : scanner.skipElement() ? Read::Done : Read::Damaged;
                if (read != Read::Done)
                    break;
            }
        } else if (!scanner.skipElement()) {
            read = Read::Damaged;
        }
        // A cut still counts as success as long as the rest of the item is well formed, so the
        // following items can be read.
        if (read == Read::Cut)
            return passOverItemRest(scanner, itemDepth);
        if (read == Read::Damaged)
            return false;
    }
}

} // namespace

// The shared texts are read as a stream, an item at a time: a text longer
// than a cell holds is cut there (however many runs make it), so the part
// costs its texts, not a tree of its elements.
Status WorkbookDocument::loadSharedStrings()
{
    // No relationship to shared texts is normal, as a workbook may have none. A relationship to a
    // part that the package lacks is damage.
    if (m_sharedStringsPart.isEmpty())
        return {};
    const QString unreadable = kDamagedWorkbook.arg(QStringLiteral("its shared strings cannot be read"));
    if (!m_package.contains(m_sharedStringsPart))
        return Status::failure(unreadable);
    const QByteArray bytes = m_package.part(m_sharedStringsPart);
    XmlScanner scanner(bytes.constData(), bytes.constData() + bytes.size());
    // Counted in bytes of raw text, so it is looser than the limit in characters, which is applied
    // again after decoding.
    scanner.setTextLimit(kMaxSharedTextBytes);
    if (scanner.next() != XmlScanner::Token::StartElement)
        return Status::failure(unreadable);
    StreamedItem item;
    // A root that closes itself has no content and no end tag, so the loop must not wait for one.
    for (bool open = !scanner.selfClosing(); open;) {
        const XmlScanner::Token token = scanner.next();
        if (token == XmlScanner::Token::EndElement)
            break;
        if (token != XmlScanner::Token::StartElement)
            return Status::failure(unreadable);
        // Takes no place in the list: cells refer to a text by its position among the si elements
        // alone.
        if (!scanner.hasLocalName("si")) {
            if (!scanner.selfClosing() && !scanner.skipElement())
                return Status::failure(unreadable);
            continue;
        }
        // An empty item still has its number. Leaving it out would make all cells that show a
        // later text show the wrong one.
        if (scanner.selfClosing()) {
            item.utf8.clear();
            item.isCut = false;
            item.isPlain = false;
        } else if (!readItem(scanner, item)) {
            return Status::failure(unreadable);
        }
        QString problem;
        // The empty text holds the position of the one that was cut, so that the numbers after it
        // stay right.
        if (item.isCut) {
            problem = QStringLiteral("is longer than the %1 characters a cell holds").arg(kMaxCellTextCharacters);
            m_sharedStrings.emplace_back();
        } else {
            const bool utf8 = isUtf8(item.utf8);
            // Escapes are decoded before the length is judged: "_x000D_" is seven characters in
            // the file and one in the cell. Whether the bytes are UTF-8 was asked first, since the
            // conversion hides bad ones.
            m_sharedStrings.push_back(PackagePaths::decodeEscapes(QString::fromUtf8(item.utf8.data(), static_cast<qsizetype>(item.utf8.size()))));
            if (!utf8)
                problem = QStringLiteral("is not UTF-8 text");
            else if (m_sharedStrings.back().size() > kMaxCellTextCharacters)
                problem = tooLongText(m_sharedStrings.back().size());
        }
        // Grows in step with m_sharedStrings while loading, one flag to a text.
        m_sharedStringIsPlain.push_back(item.isPlain);
        // Only noted here, under the text's index. A bad text that no cell shows does not stop the
        // open; loadSheet refuses the file when it meets a cell that uses it, and can then name
        // that cell.
        if (!problem.isEmpty())
            m_unreadableSharedStrings.insert(static_cast<int>(m_sharedStrings.size()) - 1, problem);
        // Texts cost as cells do.
        if (++m_loadedCells > kMaxCells)
            return Status::failure(kTooManyCells);
    }
    // The rest must be well formed, as a tree of it would be.
    for (XmlScanner::Token token = scanner.next(); token != XmlScanner::Token::End; token = scanner.next()) {
        // After the root has closed, a further start tag would be a second root, which XML does
        // not allow.
        if (token == XmlScanner::Token::Error || token == XmlScanner::Token::StartElement)
            return Status::failure(unreadable);
    }
    return {};
}

namespace {

// "B12" -> (12, 2); zeros when the reference is missing or malformed.
std::pair<int, int> cellPosition(const char *reference)
{
    // The letters are read as digits of base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28 for the
    // column and 12 for the row.
    int column = 0;
    const char *p = reference;
    // The bound in the condition stops the loop one step past the limit, so a very long run of
    // letters cannot overflow the int. The digits below are guarded the same way.
    while (*p >= 'A' && *p <= 'Z' && column <= CellReference::kMaxColumns)
        column = column * 26 + (*p++ - 'A' + 1);
    int row = 0;
    while (*p >= '0' && *p <= '9' && row <= CellReference::kMaxRows)
        row = row * 10 + (*p++ - '0');
    // Anything left over, such as a lower-case letter, a "$" or a second group of letters, makes
    // the reference malformed.
    if (*p || column > CellReference::kMaxColumns || row > CellReference::kMaxRows)
        return {0, 0};
    // Row first, then column. A reference with no digits gives row 0 and one with no letters
    // column 0; loadSheet turns both away, because its rows and columns start at 1.
    return {row, column};
}

// An empty text is blank too. The cast is needed because isspace is undefined for the negative
// values that a plain char may have for bytes above 127.
bool isBlankText(const char *text)
{
    for (; *text; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    }
    return true;
}

// The formulas of a worksheet that later cells share, by their shared index.
struct SharedFormula {
    // Where the cell with the formula's text stands; the distance from here to a sharing cell is
    // how far its references move.
    int row, column;
    QString text;
};
using SharedFormulas = std::map<int, SharedFormula>;

// A cell's formula as read: its text and attributes.
struct FormulaRead {
    // Tells a cell with an empty <f/>, which may share another cell's formula, from a cell without
    // any formula.
    bool present = false;
    std::string text;
    XmlAttributes attributes;
    QByteArray type;
    int sharedIndex = -1;
};

// A cell's formula; a cell that shares a formula gets the first cell's text moved to its place.
void readFormula(Cell &cell, const FormulaRead &formula, int row, SharedFormulas &shared)
{
    // Each sharing cell ends up with a text of its own. With "A2*2" shared from B2, the cell B5
    // lies 3 rows down and 0 columns across and gets "A5*2".
    CellExtra &extra = cell.ensureExtra();
    extra.formula = QString::fromUtf8(formula.text.data(), static_cast<qsizetype>(formula.text.size()));
    if (formula.type == "shared") {
        const int index = formula.sharedIndex;
        // The cell that has the text must be read before those that share it. If its index is not
        // known when a sharing cell comes, that cell's formula text stays empty.
        if (!extra.formula.isEmpty())
            shared[index] = SharedFormula{row, cell.column, extra.formula};
        else if (const auto master = shared.find(index); master != shared.end())
            extra.formula = ReferenceShifter::translateFormula(master->second.text, row - master->second.row,
                                                               cell.column - master->second.column);
    } else {
        // Kept for the other kinds, an array formula's area for instance. A shared formula drops
        // its attributes, as each of its cells now stands alone and needs no shared index.
        extra.formulaAttributes = formula.attributes;
    }
}

// An attribute's value read as an integer as the tree parser reads one: its
// leading digits (0 when there are none), or fallback when it is absent.
int integerOf(const std::string *value, int fallback)
{
    if (!value)
        return fallback;
    // strtoll stops at the ends of its own range and the clamp brings the result into an int, so
    // "99999999999" gives the largest int and not a wrapped value. A row index like that then
    // fails the row limit.
    const long long number = std::strtoll(value->c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A cell's number as strtod reads its leading number in the C locale; NaN
// when there is none.  The plain decimal form that workbooks write is read
// without the C library's parser, to the same correctly rounded value.  A
// workbook's numbers always have a full stop: the other forms (" 81.91",
// "+5") are read in the C locale too, never in the user's, where a decimal
// comma would end the number at its full stop.
double numberOfText(const char *text)
{
    const char *end = text + std::strlen(text);
    double number = 0;
    const auto [stop, error] = std::from_chars(text, end, number, std::chars_format::general);
    // The whole text must have been used. Where something is left over or the value is out of
    // range, strtod has the last word: "12abc" gives 12 there, and "1e999" an infinity that
    // readCellValue refuses.
    if (error == std::errc() && stop == end && std::isfinite(number))
        return number;
    // Made once and kept for the life of the program. Passing it to each call leaves the locale of
    // the process as it is.
    static const locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char *parsedTo = nullptr;
    number = ::strtod_l(text, &parsedTo, cLocale);
    return parsedTo == text ? std::numeric_limits<double>::quiet_NaN() : number;
}

// A cell's value by its type; false for a number that cannot be read.
bool readCellValue(Cell &cell, std::string_view type, bool hasValue, const char *valueText, const std::string &inlineText)
{
    // The types follow the file format's "t" attribute. Except for inline texts, a cell without a
    // value keeps the kind it was created with, so a cell that has only a format, or a formula
    // never calculated, still loads.
    if (type == "s") {
        if (hasValue) {
            cell.kind = CellKind::SharedText;
            // The index is kept as a number and not checked here; cellText compares it with the
            // size of the table when the text is asked for.
            cell.number = std::strtol(valueText, nullptr, 10);
        }
    } else if (type == "inlineStr") {
        cell.kind = CellKind::InlineText;
        // The text comes from the <is> element, so whether there was a <v> does not matter.
        cell.ensureExtra().text = PackagePaths::decodeEscapes(QString::fromUtf8(inlineText.data(), static_cast<qsizetype>(inlineText.size())));
    } else if (type == "b") {
        if (hasValue) {
            cell.kind = CellKind::Boolean;
            cell.number = std::strtol(valueText, nullptr, 10) ? 1 : 0;
        }
    } else if (type == "e") {
        if (hasValue) {
            cell.kind = CellKind::Error;
            // The error stays as its text, for display. value2Of works out the code from it when a
            // caller wants the value.
            cell.ensureExtra().text = QString::fromUtf8(valueText);
        }
    } else if (type == "str") {
        if (hasValue) {
            cell.kind = CellKind::FormulaText;
            cell.ensureExtra().text = PackagePaths::decodeEscapes(QString::fromUtf8(valueText));
        }
    } else if (type == "d") {
        // A date written in ISO form. One that cannot be read leaves the cell without a value but
        // is not a reason to refuse the file.
        const QDateTime when = QDateTime::fromString(QString::fromUtf8(valueText), Qt::ISODate);
        if (when.isValid()) {
            cell.kind = CellKind::Number;
            // The day serial plus the part of the day that has passed: 2024-03-15T12:00 gives
            // 45366 + 43,200,000 / 86,400,000 = 45366.5.
            cell.number = TextConversion::serialOfDate(when.date().year(), when.date().month(), when.date().day()) +
                          when.time().msecsSinceStartOfDay() / 86400000.0;
        }
    } else if (hasValue) {
        const double number = numberOfText(valueText);
        // Covers the NaN of a text without a number as well as an infinity from one that is too
        // large; the caller then reports the cell.
        if (!std::isfinite(number)) // no number, or none this program can hold
            return false;
        cell.kind = CellKind::Number;
        cell.number = number;
    }
    return true;
}

} // namespace

// A worksheet's cells are read from its text as a stream: only the frame
// around them (columns, views, merged cells, conditional formats ...) is held
// as a tree, so that a worksheet costs its cells and not a tree of its text.
Status WorkbookDocument::loadSheet(Sheet &sheet)
{
    const QByteArray bytes = m_package.part(sheet.partName);
    const QString damagedPart = QStringLiteral("The part %1 of the workbook is damaged: %2");
    auto misplaced = [&](const QString &cellName) {
        return Status::failure(kDamagedWorkbook.arg(QStringLiteral("the cell %1 of the worksheet %2 is misplaced").arg(cellName, sheet.name)));
    };
    XmlScanner scanner(bytes.constData(), bytes.constData() + bytes.size());
    // A text longer than a cell holds is damage: it is not read past that.
    scanner.setTextLimit(kMaxCellTextBytes);

    // The cells' element among the root's children.
    bool found = false;
    bool selfClosing = false;
    // Looks for sheetData among the children of the root. Other children are skipped whole, so an
    // element of that name nested in one of them is not mistaken for the cells.
    for (bool done = false; !done;) {
        switch (scanner.next()) {
        case XmlScanner::Token::StartElement: {
            // The scanner counts an open start tag in its own depth but not one that closes
            // itself, so a child of the root is at depth 2 in the first case and 1 in the second.
            const bool rootChild = scanner.selfClosing() ? scanner.depth() == 1 : scanner.depth() == 2;
            if (rootChild && scanner.hasLocalName("sheetData")) {
                found = done = true;
                selfClosing = scanner.selfClosing();
            } else if (!scanner.selfClosing() && scanner.depth() >= 2 && !scanner.skipElement()) {
                done = true;
            }
            break;
        }
        case XmlScanner::Token::EndElement:
            break;
        default:
            done = true;
        }
    }
    if (!found) {
        // The tree parser says best what is wrong, where the text is small enough for a tree.
        if (bytes.size() <= kMaxTreeBytes) {
            if (auto parsed = XmlPart::parse(bytes, sheet.partName, &partReadNames()); !parsed)
                return Status::failure(parsed.error());
        }
        // With no reason from the tree parser, the scanner's own error is next. If neither has
        // one, the worksheet is well formed as far as it was read and just lacks the element.
        if (!scanner.error().empty())
            return Status::failure(damagedPart.arg(sheet.partName, QString::fromStdString(scanner.error())));
        return Status::failure(kDamagedWorkbook.arg(QStringLiteral("the worksheet %1 has no cells part").arg(sheet.name)));
    }
    // From the end of the opening tag to the start of the closing one lies the text that the frame
    // leaves out.
    const std::size_t cellsStart = scanner.tokenEnd();
    std::size_t cellsEnd = cellsStart;

    SharedFormulas shared;
    // Rows and columns count from 1, so 0 means that nothing was read yet and lets the first row
    // be any valid one.
    int previousRow = 0;
    std::vector<Cell> cells;
    std::string valueText;
    StreamedItem inlineItem; // read as a shared text is, cut at the scanner's limit
    std::string &inlineText = inlineItem.utf8;
    FormulaRead formula;
    auto damaged = [&] { return Status::failure(damagedPart.arg(sheet.partName, QString::fromStdString(scanner.error().empty() ? std::string("the cells cannot be read") : scanner.error()))); };
    while (!selfClosing) {
        const XmlScanner::Token token = scanner.next();
        if (token == XmlScanner::Token::EndElement) {
            // Depth 1 after an end tag means that sheetData itself has closed and only the root is
            // open.
            if (scanner.depth() == 1) {
                cellsEnd = scanner.tokenStart();
                break;
            }
            continue;
        }
        if (token != XmlScanner::Token::StartElement)
            return damaged();
        if (!scanner.hasLocalName("row")) {
            if (!scanner.selfClosing() && !scanner.skipElement())
                return damaged();
            continue;
        }
        SheetRow row;
        // A row without "r" is the one after the row before it, so the first such row is row 1.
        row.index = integerOf(scanner.attributeValue("r"), previousRow + 1);
        // Rows must rise strictly: findRow and ensureRow search the list by halves and would miss
        // rows in one out of order. After row 5, a second row 5 or a row 4 is refused.
        if (row.index <= previousRow || row.index > CellReference::kMaxRows)
            return Status::failure(kDamagedWorkbook.arg(QStringLiteral("the rows of the worksheet %1 are out of order").arg(sheet.name)));
        previousRow = row.index;
        for (int a = 0; a < scanner.attributeCount(); ++a) {
            const XmlScanner::Attribute &attribute = scanner.attribute(a);
            // The number is held in row.index, and "spans" is an optional hint of the columns in
            // use that would go stale when cells are added. All else, a height or a style say, is
            // kept as written.
            if (attribute.name != "r" && attribute.name != "spans")
                row.attributes.emplace_back(QByteArray(attribute.name.data(), static_cast<qsizetype>(attribute.name.size())),
                                            QByteArray(attribute.value.data(), static_cast<qsizetype>(attribute.value.size())));
        }
        // One buffer serves all rows, so its memory is allocated a few times and not once for each
        // row.
        cells.clear();
        int previousColumn = 0;
        for (bool rowOpen = !scanner.selfClosing(); rowOpen;) {
            const XmlScanner::Token inRow = scanner.next();
            if (inRow == XmlScanner::Token::EndElement)
                break;
            if (inRow != XmlScanner::Token::StartElement)
                return damaged();
            if (!scanner.hasLocalName("c")) {
                if (!scanner.selfClosing() && !scanner.skipElement())
                    return damaged();
                continue;
            }
            Cell cell;
            // The cell's attributes in one pass: its reference, style and type
            // (the first of each name), and those kept as they are.
            const std::string *reference = nullptr;
            // Both pointers look into the scanner's current tag, so they have to be used before
            // the next call of next(). The type is copied because it is needed after the cell's
            // content has been read.
            const std::string *style = nullptr;
            std::string type; // short: held in place, no allocation
            for (int a = 0; a < scanner.attributeCount(); ++a) {
                const XmlScanner::Attribute &attribute = scanner.attribute(a);
                if (attribute.name == "r") {
                    reference = reference ? reference : &attribute.value;
                } else if (attribute.name == "s") {
                    style = style ? style : &attribute.value;
                } else if (attribute.name == "t") {
                    if (attribute.value != "n") // a number, as no type says
                        type = attribute.value;
                } else {
                    // Only a cell with an attribute of another name pays for the extra record
                    // here; most of the plain data fits in the cell itself.
                    cell.ensureExtra().attributes.emplace_back(
                        QByteArray(attribute.name.data(), static_cast<qsizetype>(attribute.name.size())),
                        QByteArray(attribute.value.data(), static_cast<qsizetype>(attribute.value.size())));
                }
            }
            if (reference) {
                // The row must be the enclosing one and the columns must rise: after C5, a B5 or
                // another C5 is misplaced. Searches and usedRange, which takes the first and last
                // cell as the outermost columns, rely on this order.
                const auto [cellRow, column] = cellPosition(reference->c_str());
                // The name quoted in the message is cut at 16 bytes, so a file with an endless
                // reference does not fill the message with it.
                if (cellRow != row.index || column <= previousColumn)
                    return misplaced(QString::fromUtf8(reference->data(), static_cast<qsizetype>(std::min<std::size_t>(reference->size(), 16))));
                cell.column = column;
            } else {
                cell.column = previousColumn + 1;
            }
            // Matters for cells without a reference, which count on from the one before;
            // cellPosition has already turned larger columns away.
            if (cell.column > CellReference::kMaxColumns)
                return misplaced(CellReference::cellName(row.index, cell.column));
            previousColumn = cell.column;
            if (style)
                cell.style = integerOf(style, 0);
            bool hasValue = false;
            bool hasInline = false;
            valueText.clear();
            inlineText.clear();
            inlineItem.isCut = false;
            // Cleared only if the cell before had a formula, which spares the many plain cells the
            // work.
            if (formula.present)
                formula = FormulaRead();
            for (bool cellOpen = !scanner.selfClosing(); cellOpen;) {
                const XmlScanner::Token inCell = scanner.next();
                if (inCell == XmlScanner::Token::EndElement)
                    break;
                if (inCell != XmlScanner::Token::StartElement)
                    return damaged();
                bool ok = true;
                // The first <v> counts. A repeated one falls through to the last branch and is
                // skipped, and the same goes for <f> and <is>.
                if (scanner.hasLocalName("v") && !hasValue) {
                    hasValue = true;
                    ok = scanner.selfClosing() || scanner.readText(valueText);
                } else if (scanner.hasLocalName("f") && !formula.present) {
                    formula.present = true;
                    for (int a = 0; a < scanner.attributeCount(); ++a) {
                        const XmlScanner::Attribute &attribute = scanner.attribute(a);
                        formula.attributes.emplace_back(QByteArray(attribute.name.data(), static_cast<qsizetype>(attribute.name.size())),
                                                        QByteArray(attribute.value.data(), static_cast<qsizetype>(attribute.value.size())));
                    }
                    if (const std::string *t = scanner.attributeValue("t"))
                        formula.type = QByteArray(t->data(), static_cast<qsizetype>(t->size()));
                    formula.sharedIndex = integerOf(scanner.attributeValue("si"), -1);
                    ok = scanner.selfClosing() || scanner.readText(formula.text);
                } else if (scanner.hasLocalName("is") && !hasInline) {
                    hasInline = true;
                    ok = scanner.selfClosing() || readItem(scanner, inlineItem);
                } else if (!scanner.selfClosing()) {
                    ok = scanner.skipElement();
                }
                // Two signs of a text that is too long: readText fails and says so for a value or
                // a formula, while readItem succeeds with isCut set for an inline text. Both are
                // told apart from damage so that the message can name the cell.
                if ((!ok && scanner.textTooLong()) || inlineItem.isCut)
                    return Status::failure(kDamagedWorkbook.arg(QStringLiteral("the text in cell %1 of the worksheet %2 is longer "
                                                                                "than the %3 characters a cell holds")
                                                                     .arg(CellReference::cellName(row.index, cell.column), sheet.name)
                                                                     .arg(kMaxCellTextCharacters)));
                if (!ok)
                    return damaged();
            }
            // An empty <v> is a formula that its writer never calculated: the cell
            // has no cached value (a text result alone may be empty).
            if (type != "str" && isBlankText(valueText.c_str()))
                hasValue = false;
            if (formula.present)
                readFormula(cell, formula, row.index, shared);
            // A text cell's text, or the shared text it shows, must read as written.
            QString textProblem;
            // Judged from the raw text before readCellValue decodes it. The problem found is the
            // end of a sentence that begins with the name of the cell.
            if (type == "inlineStr")
                textProblem = cellTextProblem(inlineText);
            else if ((type == "str" || type == "e") && hasValue)
                textProblem = cellTextProblem(valueText);
            else if (type == "s" && hasValue && !m_unreadableSharedStrings.isEmpty())
                textProblem = m_unreadableSharedStrings.value(static_cast<int>(std::strtol(valueText.c_str(), nullptr, 10)));
            if (!textProblem.isEmpty())
                return Status::failure(kDamagedWorkbook.arg(QStringLiteral("the text in cell %1 of the worksheet %2 %3")
                                                                .arg(CellReference::cellName(row.index, cell.column), sheet.name, textProblem)));
            if (!readCellValue(cell, type, hasValue, valueText.c_str(), inlineText))
                return Status::failure(kDamagedWorkbook.arg(QStringLiteral("the number in cell %1 of the worksheet %2 is unreadable")
                                                                .arg(CellReference::cellName(row.index, cell.column), sheet.name)));
            cells.push_back(std::move(cell));
        }
        // A row that holds nothing and says nothing costs nothing.
        if (cells.empty() && row.attributes.empty())
            continue;
        // A row costs one more than its cells: 5 cells count as 6. The total runs on over all
        // worksheets and the shared texts, so many small sheets are bounded like one large one.
        m_loadedCells += static_cast<qint64>(cells.size()) + 1;
        if (m_loadedCells > kMaxCells)
            return Status::failure(kTooManyCells);
        // The buffer keeps its spare room for the next row, and the row's own list is reserved at
        // the size it needs.
        row.cells.reserve(cells.size());
        std::move(cells.begin(), cells.end(), std::back_inserter(row.cells));
        sheet.rows.push_back(std::move(row));
        // How far the open has come, for a client waiting on a long one.
        if ((sheet.rows.size() & 1023) == 0)
            CallProgress::report(static_cast<qint64>(scanner.tokenEnd()), bytes.size());
    }

    // The frame: the worksheet's text with its cells' element left empty.
    QByteArray frame;
    // There was nothing between the tags to leave out, so the text is already the frame.
    if (selfClosing) {
        frame = bytes;
    } else {
        frame.reserve(bytes.size() - static_cast<qsizetype>(cellsEnd - cellsStart));
        frame.append(bytes.constData(), static_cast<qsizetype>(cellsStart));
        // What is left has <sheetData></sheetData> at the place where the cells stood, with the
        // text before and after it byte for byte as in the file.
        frame.append(bytes.constData() + cellsEnd, bytes.size() - static_cast<qsizetype>(cellsEnd));
    }
    // Applied to the frame and not to the part: a worksheet may be far larger than the limit for
    // trees as long as the excess is cells.
    if (const Status size = checkTreeSize(sheet.partName, frame.size()); !size)
        return size;
    if (!countTreeNodes(sheet.partName, frame, false))
        return Status::failure(m_treeRefusal);
    auto parsed = XmlPart::parse(frame, sheet.partName, &partReadNames(), kMaxReadElements);
    if (!parsed)
        return Status::failure(parsed.error());
    sheet.xml = std::move(parsed).value();
    // The empty element marks where the cells belong in the frame, so a tree in which it cannot be
    // found is refused.
    if (!XmlPart::child(sheet.xml->document_element(), "sheetData"))
        return Status::failure(kDamagedWorkbook.arg(QStringLiteral("the worksheet %1 has no cells part").arg(sheet.name)));
    return {};
}

bool WorkbookDocument::isMacroEnabled() const
{
    // Goes by the workbook's link to a macro project, not by the file's name.
    return !relationshipTarget(m_workbookPart, QStringLiteral("/vbaProject")).isEmpty();
}

std::vector<int> WorkbookDocument::worksheetIndexes() const
{
    // These are positions in m_sheets, so they may have gaps: a worksheet, a chart sheet and a
    // worksheet give 0 and 2.
    std::vector<int> indexes;
    for (int i = 0; i < sheetCount(); ++i) {
        if (m_sheets[static_cast<std::size_t>(i)].isWorksheet)
            indexes.push_back(i);
    }
    return indexes;
}

int WorkbookDocument::sheetIndexByName(const QString &name) const
{
    // Sheets of every kind are searched, without regard to case; -1 means that none has the name.
    for (int i = 0; i < sheetCount(); ++i) {
        if (m_sheets[static_cast<std::size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void WorkbookDocument::setActiveSheet(int sheetIndex)
{
    // Counts calls and not effects: it goes up even when the index is out of range or already
    // active, and nothing else happens.
    ++m_changeCount;
    if (sheetIndex == m_activeSheet || sheetIndex < 0 || sheetIndex >= sheetCount())
        return;
    m_activeSheet = sheetIndex;
    // A workbook read from an .xls file is changed in memory only, so the XML below is not touched
    // for it.
    if (m_biff)
        return;
    pugi::xml_document *workbook = xmlPart(m_workbookPart);
    pugi::xml_node root = workbook->document_element();
    pugi::xml_node view = XmlPart::child(XmlPart::child(root, "bookViews"), "workbookView");
    // Without a workbook view there is nowhere to write the active tab, and the choice then lives
    // in m_activeSheet alone.
    if (view) {
        pugi::xml_attribute tab = view.attribute("activeTab");
        if (!tab)
            tab = view.append_attribute("activeTab");
        tab.set_value(sheetIndex);
        markDirty(m_workbookPart);
    }
    // Only the active sheet's tab is selected, or the program shows a group.
    for (int i = 0; i < sheetCount(); ++i) {
        Sheet &each = sheetAt(i);
        // Sheets that are not worksheets were never given a tree.
        if (!each.xml)
            continue;
        pugi::xml_node sheetView = XmlPart::child(XmlPart::child(each.xml->document_element(), "sheetViews"), "sheetView");
        if (!sheetView)
            continue;
        const bool selected = sheetView.attribute("tabSelected").as_bool(false);
        // Touches a sheet only when its flag is wrong, so the others are not marked dirty for
        // nothing.
        if (selected != (i == sheetIndex)) {
            if (i == sheetIndex) {
                pugi::xml_attribute attribute = sheetView.attribute("tabSelected");
                (attribute ? attribute : sheetView.append_attribute("tabSelected")).set_value("1");
            } else {
                // Removing the attribute is enough, as its absence reads as false.
                sheetView.remove_attribute("tabSelected");
            }
            each.dirty = true;
        }
    }
}

// ---------------------------------------------------------------- cells

const SheetRow *WorkbookDocument::findRow(int sheetIndex, int row) const
{
    // Relies on the rows being sorted by number, which loadSheet checks and ensureRow keeps. Null
    // means that the row is not stored.
    const auto &rows = sheet(sheetIndex).rows;
    const auto it = std::lower_bound(rows.begin(), rows.end(), row, [](const SheetRow &r, int index) { return r.index < index; });
    return it != rows.end() && it->index == row ? &*it : nullptr;
}

SheetRow *WorkbookDocument::findRow(int sheetIndex, int row)
{
    // The search lives in the const overload. The document is not const here, so taking const off
    // the answer is allowed.
    return const_cast<SheetRow *>(std::as_const(*this).findRow(sheetIndex, row));
}

// Finds a row or makes it in its sorted place. Making one can move the others, so a reference from
// an earlier call should not be held across this one.
SheetRow &WorkbookDocument::ensureRow(int sheetIndex, int row)
{
    auto &rows = sheetAt(sheetIndex).rows;
    // Cells are written down a column or along a row: the row found last, or
    // the one after it, is tried before a search.  The hint is only a guess,
    // checked by the row's number, so a list changed since costs a search.
    if (m_rowHintSheet == sheetIndex) {
        // With the hint at position 4, positions 4 and 5 are tried, which covers a second cell in
        // the same row and the first cell of the next. The bounds are checked since the list may
        // have become shorter.
        for (const std::size_t at : {m_rowHint, m_rowHint + 1}) {
            if (at < rows.size() && rows[at].index == row) {
                m_rowHint = at;
                return rows[at];
            }
        }
    }
    m_rowHintSheet = sheetIndex;
    // A row below all others goes to the end, so filling a sheet downwards needs neither a search
    // nor a shift.
    if (!rows.empty() && rows.back().index < row) {
        rows.push_back(SheetRow{row, {}, {}});
        m_rowHint = rows.size() - 1;
        return rows.back();
    }
    // lower_bound gives the first row that is not smaller, which is either the row itself or the
    // place where inserting it keeps the order.
    auto it = std::lower_bound(rows.begin(), rows.end(), row, [](const SheetRow &r, int index) { return r.index < index; });
    if (it == rows.end() || it->index != row)
        it = rows.insert(it, SheetRow{row, {}, {}});
    m_rowHint = static_cast<std::size_t>(it - rows.begin());
    return *it;
}

Cell &WorkbookDocument::ensureCell(int sheetIndex, int row, int column)
{
    // The new cell goes in before the first one with a larger column, so the row stays sorted. The
    // reference is good until the next cell or row is added.
    auto &cells = ensureRow(sheetIndex, row).cells;
    auto it = firstCellFrom(cells, column);
    if (it == cells.end() || it->column != column) {
        it = cells.insert(it, Cell{});
        it->column = column;
    }
    return *it;
}

// A block's cells, row by row: a row that holds every cell of the block (a
// table's rows, made with their formats) is walked without a search per cell.
void WorkbookDocument::forEachCellIn(int sheetIndex, const CellReference::Area &area, const std::function<void(Cell &)> &visit)
{
    const auto width = static_cast<std::ptrdiff_t>(area.lastColumn - area.firstColumn + 1);
    for (int row = area.firstRow; row <= area.lastRow; ++row) {
        auto &cells = ensureRow(sheetIndex, row).cells;
        const auto first = firstCellFrom(cells, area.firstColumn);
        // Columns in a row are sorted and do not repeat, so the right cells at both ends prove
        // that there is no gap. For B to D the width is 3: with B, C, D the third is D, while with
        // B, D, E it is E and the slow way is taken. The length is tested first, as the other
        // tests read those cells.
        if (cells.end() - first >= width && first->column == area.firstColumn && (first + width - 1)->column == area.lastColumn) {
            for (auto it = first; it != first + width; ++it)
                visit(*it);
            continue;
        }
        // Cells that are missing are created, so a format given to a block also reaches its blank
        // cells.
        for (int column = area.firstColumn; column <= area.lastColumn; ++column)
            visit(ensureCell(sheetIndex, row, column));
    }
}

const Cell *WorkbookDocument::cell(int sheetIndex, int row, int column) const
{
    // Reading creates nothing: a cell that is not stored gives null, and callers treat it as
    // blank.
    const SheetRow *found = findRow(sheetIndex, row);
    if (!found)
        return nullptr;
    const auto &cells = found->cells;
    const auto it = firstCellFrom(cells, column);
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

QString WorkbookDocument::formatCode(int style) const
{
    // Style numbers in cells are not checked against the styles when a sheet is loaded, so one out
    // of range is met here. The -1 that numberFormatOf passes for a cell that is not stored ends
    // here too.
    if (style < 0 || style >= static_cast<int>(m_xfFormatCodes.size()))
        return QStringLiteral("General");
    const QString &code = m_xfFormatCodes[static_cast<std::size_t>(style)];
    return code.isEmpty() ? QStringLiteral("General") : code;
}

QString WorkbookDocument::numberFormatOf(int sheetIndex, int row, int column) const
{
    const Cell *found = cell(sheetIndex, row, column);
    return formatCode(found ? found->style : -1);
}

QString WorkbookDocument::cellText(const Cell &cell) const
{
    switch (cell.kind) {
    case CellKind::SharedText: {
        // Compared as read (a file may hold any number there, or none) before it is made an index.
        const bool isIndex = cell.number >= 0 && cell.number < static_cast<double>(m_sharedStrings.size());
        // An index out of range shows as an empty text and does not stop the caller.
        return isIndex ? m_sharedStrings[static_cast<std::size_t>(cell.number)] : QString();
    }
    case CellKind::InlineText:
    case CellKind::FormulaText:
    case CellKind::Error:
        return cell.extra ? cell.extra->text : QString();
    default:
        // Numbers, truth values and blanks have no stored text; displayedTextIn makes theirs from
        // the value.
        return {};
    }
}

Variant WorkbookDocument::value2(int sheetIndex, int row, int column) const
{
    const Cell *found = cell(sheetIndex, row, column);
    return found ? value2Of(*found) : Variant();
}

// The value without regard to the format: a date comes out as its plain serial number, and an
// error as its code.
Variant WorkbookDocument::value2Of(const Cell &cell) const
{
    switch (cell.kind) {
    case CellKind::Blank:
        return {};
    case CellKind::Number:
        return Variant(cell.number);
    case CellKind::Boolean:
        return Variant(cell.number != 0);
    case CellKind::Error:
        return Variant::error(errorCodeOfText(cellText(cell)));
    default:
        return Variant(cellText(cell));
    }
}

Variant WorkbookDocument::value(int sheetIndex, int row, int column) const
{
    const Cell *found = cell(sheetIndex, row, column);
    return found ? valueOf(*found) : Variant();
}

Variant WorkbookDocument::valueOf(const Cell &cell) const
{
    Variant result = value2Of(cell);
    // A number becomes a date only through its format, so the same 45366 is a date in one cell and
    // a count in another.
    if (result.kind() == Variant::Kind::Double && isDateStyle(cell.style))
        return Variant::date(result.toDouble() + (m_date1904 ? 1462 : 0));
    // In a workbook of the 1904 system, serial 0 is 1 January 1904, which is 1462 in the 1900
    // system; hence the days added above for dates.
    return result;
}

// Whether a cell format shows dates, worked out once for each format.
bool WorkbookDocument::isDateStyle(int style) const
{
    // There is no place in the cache for such a style, so the answer is worked out from the
    // "General" that formatCode gives.
    if (style < 0 || style >= static_cast<int>(m_xfFormatCodes.size()))
        return NumberFormat::isDateFormat(formatCode(style));
    // styleWith adds formats as cells are changed, so the cache is lengthened when it has fallen
    // behind. The -1 means not worked out yet, and entries already known stay.
    if (m_xfIsDate.size() < m_xfFormatCodes.size())
        m_xfIsDate.resize(m_xfFormatCodes.size(), -1);
    qint8 &known = m_xfIsDate[static_cast<std::size_t>(style)];
    if (known < 0)
        known = NumberFormat::isDateFormat(formatCode(style)) ? 1 : 0;
    return known == 1;
}

QString WorkbookDocument::displayedText(int sheetIndex, int row, int column) const
{
    return displayedTextIn(sheetIndex, row, column, nullptr);
}

QString WorkbookDocument::displayedText(int sheetIndex, int row, int column, const NumberFormat::DisplaySigns &signs) const
{
    return displayedTextIn(sheetIndex, row, column, &signs);
}

// Shared by both overloads: a null signs pointer leaves the choice of signs to the formatter.
QString WorkbookDocument::displayedTextIn(int sheetIndex, int row, int column, const NumberFormat::DisplaySigns *signs) const
{
    const Cell *found = cell(sheetIndex, row, column);
    if (!found)
        return {};
    const QString code = formatCode(found->style);
    switch (found->kind) {
    case CellKind::Blank:
        return {};
    case CellKind::Number:
        return signs ? NumberFormat::formatNumber(found->number, code, m_date1904, *signs)
                     : NumberFormat::formatNumber(found->number, code, m_date1904);
    case CellKind::Boolean:
        return found->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Error:
        return cellText(*found);
    default:
        // Texts go through the format as well, since a number format may have a section of its own
        // for text.
        return NumberFormat::formatText(cellText(*found), code);
    }
}

void WorkbookDocument::cellChanged(int sheetIndex)
{
    Sheet &changed = sheetAt(sheetIndex);
    // The flags below are set together and once, so a table written cell by cell passes through
    // here at little cost.
    if (changed.valuesChanged)
        return;
    changed.dirty = true;
    changed.valuesChanged = true;
    m_cellsChanged = true;
    // Kept in lower case, because sheet names are compared without regard to case.
    m_changedSheetNames.insert(changed.name.toLower());
}

void WorkbookDocument::setCellText(Cell &cell, const QString &text)
{
    // The index exists once the shared strings part was found: a table of
    // texts is written without looking the part up for every cell.
    if (!m_sharedStringIndexBuilt && (m_sharedStringsPart.isEmpty() || !m_package.contains(m_sharedStringsPart))) {
        cell.kind = CellKind::InlineText;
        cell.ensureExtra().text = text;
        return;
    }
    // Built at the first text written and not at load, so a workbook that is only read does not
    // pay for it.
    if (!m_sharedStringIndexBuilt) {
        // Only plain items are shared with new texts: a rich one keeps its runs to itself.
        for (std::size_t i = 0; i < m_sharedStringIsPlain.size(); ++i) {
            if (m_sharedStringIsPlain[i])
                m_sharedStringIndex.insert(m_sharedStrings[i], static_cast<int>(i));
        }
        m_sharedStringIndexBuilt = true;
    }
    // The same text is stored once: a second cell with it gets the same index.
    auto found = m_sharedStringIndex.constFind(text);
    int index;
    if (found != m_sharedStringIndex.constEnd()) {
        index = found.value();
    } else {
        index = static_cast<int>(m_sharedStrings.size());
        // New texts go to the end, so the indexes that other cells hold stay right.
        // m_sharedStringIsPlain is not lengthened along with them; it serves only the single build
        // of the index, which is over by now.
        m_sharedStrings.push_back(text);
        m_sharedStringIndex.insert(text, index);
        ++m_sharedStringsAdded;
    }
    cell.kind = CellKind::SharedText;
    cell.number = index;
    // An inline or formula text from before must not linger beside the index. The rest of the
    // record, such as kept attributes, stays.
    if (cell.extra)
        cell.extra->text.clear();
}

void WorkbookDocument::setCellNumber(Cell &cell, double number)
{
    cell.kind = CellKind::Number;
    cell.number = number;
}

// Writes one value over whatever the cell holds, its formula included, and keeps its format unless
// a date or a typed text calls for another. With typing null a string is stored as it is; with a
// locale it is read as if typed into the cell.
void WorkbookDocument::setValue(int sheetIndex, int row, int column, const Variant &value, const QLocale *typing)
{
    ++m_changeCount;
    if (m_biff)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    if (value.kind() == Variant::Kind::Object || value.kind() == Variant::Kind::Array || value.isMissing())
        throw AutomationError(AutomationCode::TypeMismatch);
    // A workbook holds finite numbers only: an infinity or a NaN written here
    // would make a file that no spreadsheet program (this one included) reads.
    if ((value.kind() == Variant::Kind::Double || value.kind() == Variant::Kind::Date) && !std::isfinite(value.toDouble()))
        throw AutomationError(AutomationCode::SheetCallFailed,
                              QStringLiteral("The value of cell %1 of the worksheet %2 is not a finite number (%3): a workbook cannot hold it")
                                  .arg(CellReference::cellName(row, column), sheet(sheetIndex).name,
                                       QString::number(value.toDouble())));
    // Emptying a cell that is not stored would only create a blank one and so widen usedRange.
    if ((value.isEmpty() || value.isNull()) && !cell(sheetIndex, row, column))
        return;
    Cell &target = ensureCell(sheetIndex, row, column);
    if (target.extra) {
        for (const auto &[name, value] : target.extra->formulaAttributes) {
            if (name == "t" && value == "array")
                m_arrayAreas.erase(sheetIndex); // an array written over whole is gone
        }
        // A value replaces a formula, and the old text must not be taken for the new value's. The
        // attributes the cell itself came with are kept.
        target.extra->formula.clear();
        target.extra->formulaAttributes.clear();
        target.extra->text.clear();
    }
    // Only texts and dates look at the cell's format: numbers are stored as
    // they are, and an empty text empties the cell.
    const bool looksAtFormat = (value.kind() == Variant::Kind::String && !value.toText().isEmpty()) || value.kind() == Variant::Kind::Date;
    const QString currentCode = looksAtFormat ? formatCode(target.style) : QString();
    // Decides whether the cell's own format is good enough for the new value. "General" gives way.
    // A date format stays for a date, whatever its layout, and a percent format for a percentage;
    // a plain number form leaves any format but a date's alone. So a date put into a cell with
    // "0.00" gets a date format, while "1,234" typed there leaves "0.00" as it is.
    auto giveFormat = [&](const QString &code, bool isDate, bool isPercent) {
        if (code.isEmpty())
            return;
        const bool general = currentCode.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0;
        const bool keep = !general && ((isDate && NumberFormat::isDateFormat(currentCode)) ||
                                       (isPercent && NumberFormat::isPercentFormat(currentCode)) ||
                                       (!isDate && !isPercent && !NumberFormat::isDateFormat(currentCode)));
        if (!keep)
            target.style = styleWith(target.style, QStringLiteral("numFmt"), code);
    };
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        // The cell stays in the row with its style, so an emptied cell still has its format.
        target.kind = CellKind::Blank;
        break;
    case Variant::Kind::Boolean:
        target.kind = CellKind::Boolean;
        target.number = value.toBool() ? 1 : 0;
        break;
    case Variant::Kind::Error: {
        // Only the seven worksheet errors have a text; a cell cannot hold another code.
        const QString text = errorTextOfCode(value.errorCode());
        if (text.isEmpty())
            throw AutomationError(AutomationCode::TypeMismatch);
        target.kind = CellKind::Error;
        target.ensureExtra().text = text;
        break;
    }
    case Variant::Kind::Date: {
        // Takes off what valueOf adds, so a date read back is the date that was written.
        const double serial = value.toDouble() - (m_date1904 ? 1462 : 0);
        setCellNumber(target, serial);
        // A fraction of a day means that there is a time to show: 45366.5 gets the format with
        // hours and minutes, 45366 the date alone.
        const bool hasTime = serial != std::floor(serial);
        giveFormat(hasTime ? QStringLiteral("m/d/yyyy h:mm") : QStringLiteral("m/d/yyyy"), true, false);
        break;
    }
    case Variant::Kind::String: {
        const QString text = value.toText();
        if (text.isEmpty()) {
            target.kind = CellKind::Blank;
            break;
        }
        // A cell formatted as text takes what is typed letter for letter, so "007" stays "007"
        // there and does not become 7.
        if (!typing || NumberFormat::isTextFormat(currentCode)) {
            setCellText(target, text);
            break;
        }
        const ConvertedText converted = TextConversion::convert(text, *typing);
        if (converted.kind == ConvertedText::Kind::Boolean) {
            target.kind = CellKind::Boolean;
            target.number = converted.truth ? 1 : 0;
        } else if (converted.kind == ConvertedText::Kind::Number) {
            // The converter counts days in the 1900 system, so only dates are moved to the
            // workbook's own count; a plain number must stay as typed.
            setCellNumber(target, converted.number - (converted.isDate && m_date1904 ? 1462 : 0));
            giveFormat(converted.formatCode, converted.isDate, converted.isPercent);
        } else {
            // The converter's text and not the typed one, as a leading apostrophe is a sign to
            // keep the rest as text and is not stored.
            setCellText(target, converted.text);
        }
        break;
    }
    default:
        // What is left are the number kinds, and all of them are held as a double.
        setCellNumber(target, value.toDouble());
        break;
    }
    // Gives the record back once nothing in it is in use, so a cell overwritten with a plain
    // number costs no more than one that never had a formula.
    if (target.extra && target.extra->formula.isEmpty() && target.extra->text.isEmpty() && target.extra->attributes.empty() &&
        target.extra->formulaAttributes.empty())
        target.extra.reset();
    // Comes last, after the value is in place, so a call that threw on the way does not report a
    // changed cell.
    cellChanged(sheetIndex);
}

CellReference::Area WorkbookDocument::usedRange(int sheetIndex) const
{
    // Stored cells count even when they are blank, so a cell with only a format widens the range.
    CellReference::Area area{0, 0, 0, 0};
    bool any = false;
    for (const SheetRow &row : sheet(sheetIndex).rows) {
        if (row.cells.empty())
            continue;
        if (!any) {
            // Rows are sorted, so the first one with cells gives the top and the last one seen the
            // bottom. With C to E in row 2 and A to B in row 7 the answer is A2:E7.
            area = {row.index, row.cells.front().column, row.index, row.cells.back().column};
            any = true;
        }
        area.lastRow = row.index;
        area.firstColumn = std::min(area.firstColumn, row.cells.front().column);
        area.lastColumn = std::max(area.lastColumn, row.cells.back().column);
    }
    return any ? area : CellReference::Area{};
}

// ---------------------------------------------------------------- styles

int WorkbookDocument::numberFormatId(const QString &code)
{
    // Codes that the format numbers by itself need no entry in the styles.
    const int builtIn = NumberFormat::builtInId(code);
    if (builtIn >= 0)
        return builtIn;
    // Numbers up to 163 are left to the built-in formats, so the first custom one is 164. With 164
    // and 170 in use, the next is 171; gaps are not filled.
    int highest = 163;
    for (const auto &[id, existing] : m_customFormats) {
        if (existing == code)
            return id;
        highest = std::max(highest, id);
    }
    pugi::xml_node root = xmlPart(m_stylesPart)->document_element();
    pugi::xml_node formats = XmlPart::child(root, "numFmts");
    // The schema puts numFmts first among the children of the styles, so a new one is prepended
    // and not appended.
    if (!formats)
        formats = root.prepend_child(sibling(root, "numFmts").c_str());
    pugi::xml_node format = formats.append_child(sibling(root, "numFmt").c_str());
    format.append_attribute("numFmtId").set_value(highest + 1);
    format.append_attribute("formatCode").set_value(code.toUtf8().constData());
    pugi::xml_attribute count = formats.attribute("count");
    (count ? count : formats.append_attribute("count")).set_value(childCount(formats, "numFmt"));
    // Keeps the map in step with the tree, so the next call with the same code finds this number
    // and adds nothing.
    m_customFormats[highest + 1] = code;
    return highest + 1;
}

// A copy of a cell format that differs in one thing; the original is never
// changed, since other cells share it.  Copies are reused for the same change.
int WorkbookDocument::styleWith(int style, const QString &what, const QString &value)
{
    // Without a styles part there is no table to add a format to. The helpers below use the tree
    // without asking again, so this test has to come first.
    if (m_stylesPart.isEmpty() || !xmlPart(m_stylesPart))
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("The workbook has no styles to format cells with"));
    const int base = std::max(style, 0);
    // For format 3 wrapped the key is "3|wrap|1". Without this lookup every call would add one
    // more identical format to the styles.
    const QString key = QString::number(base) + u'|' + what + u'|' + value;
    if (const auto found = m_clonedStyles.constFind(key); found != m_clonedStyles.constEnd())
        return found.value();

    pugi::xml_node root = xmlPart(m_stylesPart)->document_element();
    pugi::xml_node cellXfs = XmlPart::child(root, "cellXfs");
    // The formats are found by counting elements, as loadStyles did, so the number means the same
    // in the tree and in the tables.
    pugi::xml_node original = nthChild(cellXfs, "xf", base);
    if (!original)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("The cell format %1 does not exist").arg(base));
    // Appended at the end, so the style numbers that cells already hold keep their meaning.
    pugi::xml_node copy = cellXfs.append_copy(original);
    // Starts from what the original has; the branch taken below replaces the one thing that
    // changes, and all three go into the tables at the end.
    int fontId = base < static_cast<int>(m_xfFonts.size()) ? m_xfFonts[static_cast<std::size_t>(base)] : 0;
    int fillId = base < static_cast<int>(m_xfFills.size()) ? m_xfFills[static_cast<std::size_t>(base)] : 0;
    QString code = formatCode(base);
    auto setAttribute = [&copy](const char *name, int number) {
        pugi::xml_attribute attribute = copy.attribute(name);
        (attribute ? attribute : copy.append_attribute(name)).set_value(number);
    };
    if (what == u"numFmt") {
        code = value;
        // The apply attributes tell the reading program that the format's own setting counts, and
        // not that of the named style behind it.
        setAttribute("numFmtId", numberFormatId(value));
        setAttribute("applyNumberFormat", 1);
    } else if (what == u"wrap") {
        // The alignment comes first of a format's children.
        pugi::xml_node alignment = XmlPart::child(copy, "alignment");
        if (!alignment)
            alignment = copy.prepend_child(sibling(copy, "alignment").c_str());
        pugi::xml_attribute wrapText = alignment.attribute("wrapText");
        (wrapText ? wrapText : alignment.append_attribute("wrapText")).set_value(value.toUtf8().constData());
        setAttribute("applyAlignment", 1);
    } else if (what == u"font") {
        pugi::xml_node fonts = XmlPart::child(root, "fonts");
        // The font is copied for the same reason as the format: other formats may point to it. If
        // the number leads to no font, an empty one is started.
        pugi::xml_node font = nthChild(fonts, "font", fontId);
        pugi::xml_node newFont = font ? fonts.append_copy(font) : fonts.append_child(sibling(fonts, "font").c_str());
        // Removes every colour the copy has, theme colours included, so that the new one is the
        // only one left.
        for (pugi::xml_node colour = XmlPart::child(newFont, "color"); colour; colour = XmlPart::child(newFont, "color"))
            newFont.remove_child(colour);
        // Font children form a sequence: the colour goes before the name, family, charset and scheme.
        pugi::xml_node before;
        for (const char *later : {"name", "family", "charset", "scheme"}) {
            if ((before = XmlPart::child(newFont, later)))
                break;
        }
        const std::string colourName = sibling(newFont, "color");
        pugi::xml_node colour = before ? newFont.insert_child_before(colourName.c_str(), before) : newFont.append_child(colourName.c_str());
        colour.append_attribute("rgb").set_value(value.toUtf8().constData());
        // The new font is the last, so its index is the count less one: a fourth font has index 3.
        fontId = childCount(fonts, "font") - 1;
        fonts.attribute("count").set_value(fontId + 1);
        setAttribute("fontId", fontId);
        setAttribute("applyFont", 1);
    } else {
        // A new fill is made from nothing, so a pattern the cell had is replaced. In a solid fill
        // the foreground colour is the one that shows, and fillColour reads it back from there.
        pugi::xml_node fills = XmlPart::child(root, "fills");
        pugi::xml_node fill = fills.append_child(sibling(fills, "fill").c_str());
        pugi::xml_node pattern = fill.append_child(sibling(fills, "patternFill").c_str());
        pattern.append_attribute("patternType").set_value("solid");
        pattern.append_child(sibling(fills, "fgColor").c_str()).append_attribute("rgb").set_value(value.toUtf8().constData());
        pattern.append_child(sibling(fills, "bgColor").c_str()).append_attribute("indexed").set_value(64);
        fillId = childCount(fills, "fill") - 1;
        fills.attribute("count").set_value(fillId + 1);
        setAttribute("fillId", fillId);
        setAttribute("applyFill", 1);
    }
    // The tables have one entry for each format in the tree, so their size is the index of the
    // copy just appended. All three must grow by one here, or later styles would read the wrong
    // entry.
    const int index = static_cast<int>(m_xfFormatCodes.size());
    cellXfs.attribute("count").set_value(index + 1);
    m_xfFormatCodes.push_back(code);
    m_xfFonts.push_back(fontId);
    m_xfFills.push_back(fillId);
    m_clonedStyles.insert(key, index);
    markDirty(m_stylesPart);
    return index;
}

// The cells of a range share a few formats: each is looked up once, and a
// cell with its neighbour's format takes the neighbour's new one.
void WorkbookDocument::restyleArea(int sheetIndex, const CellReference::Area &area, const QString &what, const QString &value)
{
    // Maps an old style to its new one for this call. A block of a thousand cells in two formats
    // asks styleWith twice.
    QHash<int, int> restyled;
    int lastStyle = 0;
    int lastRestyled = -1;
    forEachCellIn(sheetIndex, area, [&](Cell &target) {
        // The start value -1 keeps the first cell from matching lastStyle by chance. The old style
        // is compared, not the new one, since the neighbour has already been changed.
        if (lastRestyled >= 0 && target.style == lastStyle) {
            target.style = lastRestyled;
            return;
        }
        auto found = restyled.constFind(target.style);
        if (found == restyled.constEnd())
            found = restyled.insert(target.style, styleWith(target.style, what, value));
        lastStyle = target.style;
        target.style = lastRestyled = found.value();
    });
}

namespace {

// A line's height in sizes of the font (ascent, descent and line gap) in the
// face that spreadsheet programs draw a workbook's font with: the font's own
// or its metric twin (Calibri's Carlito, Arial's Liberation Sans, Times New
// Roman's Liberation Serif, Cambria's Caladea); another face is taken as one
// of the taller Latin faces.
double lineSpacingOf(const QString &face)
{
    static const struct {
        const char *face;
        double spacing;
    } faces[] = {
        {"Calibri", 1.221}, {"Carlito", 1.221}, {"Arial", 1.149}, {"Liberation Sans", 1.149}, {"Helvetica", 1.149},
        {"Times New Roman", 1.149}, {"Liberation Serif", 1.149}, {"Courier New", 1.133}, {"Liberation Mono", 1.133},
        {"Cambria", 1.172}, {"Caladea", 1.172}, {"Tahoma", 1.207}, {"DejaVu Sans", 1.164},
    };
    for (const auto &known : faces) {
        if (face.compare(QLatin1String(known.face), Qt::CaseInsensitive) == 0)
            return known.spacing;
    }
    // Also the answer for a font without a name. By comparison, a line in 11 point Calibri is 11 *
    // 1.221 = 13.4 points high and one in an unknown face 13.75.
    return 1.25;
}

} // namespace

std::vector<WorkbookDocument::TextLook> WorkbookDocument::textLooks() const
{
    // One entry for each cell format, so a style number is the index. Without styles in XML form
    // the entries keep their defaults.
    std::vector<TextLook> looks(m_xfFonts.size());
    if (m_stylesPart.isEmpty() || !xmlPart(m_stylesPart))
        return looks;
    const pugi::xml_node root = xmlPart(m_stylesPart)->document_element();
    struct FontLook {
        double points;
        double lineSpacing;
        bool bold;
    };
    std::vector<FontLook> fonts;
    for (pugi::xml_node font : XmlPart::child(root, "fonts").children()) {
        if (font.type() != pugi::node_element)
            continue;
        const pugi::xml_node bold = XmlPart::child(font, "b");
        // A font that gives no size is taken as 11 points.
        fonts.push_back({XmlPart::decimal(XmlPart::child(font, "sz").attribute("val"), 11),
                         lineSpacingOf(QString::fromUtf8(XmlPart::child(font, "name").attribute("val").value())),
                         bold && bold.attribute("val").as_bool(true)});
    }
    std::vector<QString> faces;
    // The same walk with the same filter as above, so faces and fonts share their positions.
    for (pugi::xml_node font : XmlPart::child(root, "fonts").children()) {
        if (font.type() == pugi::node_element)
            faces.push_back(QString::fromUtf8(XmlPart::child(font, "name").attribute("val").value()));
    }
    std::size_t index = 0;
    for (pugi::xml_node xf : XmlPart::child(root, "cellXfs").children()) {
        // The tree cannot lead the index past the end of the list, whatever it holds.
        if (xf.type() != pugi::node_element || index >= looks.size())
            continue;
        TextLook &look = looks[index++];
        const auto font = static_cast<std::size_t>(xf.attribute("fontId").as_int(0));
        // A format may name a font that does not exist; its look then keeps the defaults.
        if (font < fonts.size()) {
            if (fonts[font].points > 0)
                look.fontPoints = fonts[font].points;
            look.lineSpacing = fonts[font].lineSpacing;
            look.bold = fonts[font].bold;
            look.face = faces[font];
        }
        look.wraps = XmlPart::child(xf, "alignment").attribute("wrapText").as_bool(false);
    }
    return looks;
}

void WorkbookDocument::setWrapText(int sheetIndex, const CellReference::Area &area, bool wrap)
{
    ++m_changeCount;
    if (m_biff)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    // Wrapping is part of the cell format, so cells of the area that are not stored yet are
    // created to have one.
    restyleArea(sheetIndex, area, QStringLiteral("wrap"), wrap ? QStringLiteral("1") : QStringLiteral("0"));
    // Marked dirty directly and not through cellChanged, since formats changed here and values did
    // not.
    sheetAt(sheetIndex).dirty = true;
}

bool WorkbookDocument::wrapsText(int sheetIndex, int row, int column) const
{
    const Cell *found = cell(sheetIndex, row, column);
    // A cell that is not stored, or one with a negative style, is read as having format 0.
    const auto style = static_cast<std::size_t>(found ? std::max(found->style, 0) : 0);
    const std::vector<TextLook> looks = textLooks();
    return style < looks.size() && looks[style].wraps;
}

void WorkbookDocument::setFontColour(int sheetIndex, const CellReference::Area &area, quint32 colour)
{
    ++m_changeCount;
    // A colour has 24 bits, one byte each for red, green and blue; anything above that is refused
    // before the workbook is touched.
    if (colour > 0xFFFFFF)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("Unable to set the Color property of the Font class"));
    if (m_biff)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    restyleArea(sheetIndex, area, QStringLiteral("font"), colourArgb(colour));
    sheetAt(sheetIndex).dirty = true;
}

void WorkbookDocument::setFillColour(int sheetIndex, const CellReference::Area &area, quint32 colour)
{
    ++m_changeCount;
    // The same bound as for a font, with the message of the other property.
    if (colour > 0xFFFFFF)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("Unable to set the Color property of the Interior class"));
    if (m_biff)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("A workbook read from an .xls file cannot be changed"));
    restyleArea(sheetIndex, area, QStringLiteral("fill"), colourArgb(colour));
    sheetAt(sheetIndex).dirty = true;
}

std::optional<quint32> WorkbookDocument::fontColour(int sheetIndex, int row, int column) const
{
    const Cell *found = cell(sheetIndex, row, column);
    const int style = found ? std::max(found->style, 0) : 0;
    // Nothing is returned when there is no styles part or the style number lies outside the table,
    // which also keeps the index below in range.
    if (m_stylesPart.isEmpty() || style >= static_cast<int>(m_xfFonts.size()))
        return std::nullopt;
    const pugi::xml_node root = xmlPart(m_stylesPart)->document_element();
    const pugi::xml_node font = nthChild(XmlPart::child(root, "fonts"), "font", m_xfFonts[static_cast<std::size_t>(style)]);
    // Only a colour written as "rgb" can be told. One given by theme or index has no such
    // attribute, so the caller gets nothing and not a wrong colour.
    return colourOfArgb(attributeText(XmlPart::child(font, "color"), "rgb"));
}

std::optional<quint32> WorkbookDocument::fillColour(int sheetIndex, int row, int column) const
{
    const Cell *found = cell(sheetIndex, row, column);
    const int style = found ? std::max(found->style, 0) : 0;
    if (m_stylesPart.isEmpty() || style >= static_cast<int>(m_xfFills.size()))
        return std::nullopt;
    const pugi::xml_node root = xmlPart(m_stylesPart)->document_element();
    // A fill number that leads nowhere gives a null node, and the lookups after it end in an empty
    // text and so in no colour.
    const pugi::xml_node fill = nthChild(XmlPart::child(root, "fills"), "fill", m_xfFills[static_cast<std::size_t>(style)]);
    return colourOfArgb(attributeText(XmlPart::child(XmlPart::child(fill, "patternFill"), "fgColor"), "rgb"));
}

#include "platform/workbook/XmlPart.h"

#include "platform/workbook/XmlScanner.h"

#include <QLocale>
#include <QRandomGenerator>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace XmlPart {

namespace {

using Runs = std::vector<std::pair<qsizetype, qsizetype>>;

// Text the scanner reads as the tree parser does: UTF-8, with or without its
// byte-order mark.  Another encoding is parsed whole.
bool isUtf8Text(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0' || static_cast<unsigned char>(bytes[0]) >= 0xFE))
        return false;
    const qsizetype declarationEnd = bytes.startsWith("<?xml") ? bytes.indexOf("?>") : -1;
    if (declarationEnd < 0)
        return true;
    const QByteArray declaration = bytes.left(declarationEnd).toLower();
    const qsizetype encoding = declaration.indexOf("encoding");
    return encoding < 0 || declaration.indexOf("utf-8", encoding) >= 0 || declaration.indexOf("utf8", encoding) >= 0;
}

// The runs of sibling elements that hold no element of readNames, read as a
// stream, and how many elements of those names the part holds (counted up to
// one past maxRead); nothing when the text is damaged (the tree parser then
// says why).
std::optional<Runs> unreadRuns(const QByteArray &bytes, const ReadNames &readNames, qint64 maxRead, qint64 &readCount)
{
    struct Open {
        qsizetype start;
        bool read; // it, or something in it, is read
        qsizetype pendingRun; // the run its last children ended, or -1
    };
    // The document itself stands first: elements beside its root (which a
    // lenient parse accepts) are runs of the document's own.
    std::vector<Open> open{{0, true, -1}};
    Runs runs;
    XmlScanner scanner(bytes.constData(), bytes.constData() + bytes.size());
    auto close = [&](qsizetype start, qsizetype end, bool read) {
        Open &parent = open.back();
        if (read) {
            parent.read = true;
            parent.pendingRun = -1;
            return;
        }
        // An element kept as text takes the runs inside it with it.
        while (!runs.empty() && runs.back().first >= start)
            runs.pop_back();
        if (parent.pendingRun >= 0 && parent.pendingRun == static_cast<qsizetype>(runs.size()) - 1) {
            runs.back().second = end;
        } else {
            runs.emplace_back(start, end);
            parent.pendingRun = static_cast<qsizetype>(runs.size()) - 1;
        }
    };
    for (bool rootSeen = false;;) {
        switch (scanner.next()) {
        case XmlScanner::Token::StartElement: {
            const qsizetype start = static_cast<qsizetype>(scanner.tokenStart());
            const bool isRoot = open.size() == 1 && !rootSeen; // always in the tree
            rootSeen = true;
            const bool named = readNames.contains(scanner.localName());
            if (named && ++readCount > maxRead && maxRead >= 0)
                return runs; // refused by the caller: the rest need not be read
            const bool read = isRoot || named;
            if (scanner.selfClosing())
                close(start, static_cast<qsizetype>(scanner.tokenEnd()), read);
            else
                open.push_back({start, read, -1});
            break;
        }
        case XmlScanner::Token::EndElement: {
            const Open ended = open.back();
            open.pop_back();
            close(ended.start, static_cast<qsizetype>(scanner.tokenEnd()), ended.read);
            break;
        }
        case XmlScanner::Token::End:
            return runs;
        case XmlScanner::Token::Error:
            return std::nullopt;
        }
    }
}

std::string newMark(const QByteArray &bytes)
{
    for (;;) {
        const std::string mark = "tvo-kept-" + std::to_string(QRandomGenerator::system()->generate64());
        if (!bytes.contains(QByteArrayView(mark.data(), static_cast<qsizetype>(mark.size()))))
            return mark;
    }
}

// Processing instructions of the part's own between elements of the tree
// were never kept; only the marks of the runs stay.
void dropInstructions(pugi::xml_node parent, const std::string &mark)
{
    std::vector<pugi::xml_node> stack{parent};
    while (!stack.empty()) {
        pugi::xml_node node = stack.back();
        stack.pop_back();
        for (pugi::xml_node child = node.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (child.type() == pugi::node_pi && child.name() != mark)
                node.remove_child(child);
            else if (child.type() == pugi::node_element)
                stack.push_back(child);
            child = next;
        }
    }
}

} // namespace

Result<std::unique_ptr<Document>> parse(const QByteArray &bytes, const QString &partName, const ReadNames *readNames, qint64 maxReadElements)
{
    using R = Result<std::unique_ptr<Document>>;
    auto document = std::make_unique<Document>();
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype | pugi::parse_declaration;
    pugi::xml_parse_result parsed;
    qsizetype ownInstructions = 0; // "<?" in the text the tree parser reads, marks aside
    if (readNames && isUtf8Text(bytes)) {
        qint64 readCount = 0;
        std::optional<Runs> runs = unreadRuns(bytes, *readNames, maxReadElements, readCount);
        if (maxReadElements >= 0 && readCount > maxReadElements)
            return R::failure(QStringLiteral("The file is too large: its part %1 holds more than %2 elements of the kinds this program "
                                             "reads, more than it reads of one part")
                                  .arg(partName, QLocale(QLocale::English).toString(maxReadElements)));
        if (runs && !runs->empty()) {
            // The text with a mark for each run, made where the tree parser
            // keeps it, so that it is not copied again.
            document->mark = newMark(bytes);
            const std::string opening = "<?" + document->mark + ' ';
            auto digits = [](std::size_t n) {
                std::size_t count = 1;
                for (; n >= 10; n /= 10)
                    ++count;
                return count;
            };
            std::size_t size = static_cast<std::size_t>(bytes.size());
            for (std::size_t i = 0; i < runs->size(); ++i)
                size += opening.size() + digits(i) + 2 - static_cast<std::size_t>((*runs)[i].second - (*runs)[i].first);
            char *reduced = static_cast<char *>(pugi::get_memory_allocation_function()(size));
            if (!reduced)
                return R::failure(QStringLiteral("The part %1 of the workbook is too large to read").arg(partName));
            char *at = reduced;
            qsizetype copied = 0;
            auto keep = [&](qsizetype to) {
                const QByteArrayView segment(bytes.constData() + copied, to - copied);
                ownInstructions += segment.count("<?");
                at = std::copy(segment.begin(), segment.end(), at);
            };
            for (std::size_t i = 0; i < runs->size(); ++i) {
                keep((*runs)[i].first);
                at = std::copy(opening.begin(), opening.end(), at);
                at = std::to_chars(at, at + 20, i).ptr;
                *at++ = '?';
                *at++ = '>';
                copied = (*runs)[i].second;
            }
            keep(bytes.size());
            Q_ASSERT(at == reduced + size);
            document->source = bytes;
            document->runs = std::move(*runs);
            parsed = document->load_buffer_inplace_own(reduced, size, options | pugi::parse_pi);
        }
    }
    if (document->runs.empty())
        parsed = document->load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), options);
    if (!parsed)
        return R::failure(QStringLiteral("The part %1 of the workbook is damaged: %2").arg(partName, QString::fromUtf8(parsed.description())));
    for (pugi::xml_node node = document->first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype)
            return R::failure(QStringLiteral("The part %1 of the workbook declares a document type, which a workbook never does").arg(partName));
    }
    if (!document->document_element())
        return R::failure(QStringLiteral("The part %1 of the workbook is empty").arg(partName));
    // The part's own instructions (other than its declaration) between the
    // elements of the tree are left out, as when no run is marked.
    if (ownInstructions > (bytes.startsWith("<?xml") ? 1 : 0))
        dropInstructions(*document, document->mark);
    return R(std::move(document));
}

namespace {
struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), static_cast<qsizetype>(size)); }
};

} // namespace

QByteArray write(const Document &document)
{
    ByteWriter writer;
    // Keep the declaration the part had; add the usual one when it had none.
    const bool hasDeclaration = document.first_child().type() == pugi::node_declaration;
    if (!hasDeclaration)
        writer.bytes = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    if (document.runs.empty())
        return writer.bytes;
    return withInstructionsReplaced(writer.bytes, document.mark, [&document](quint64 number) -> std::optional<QByteArrayView> {
        if (number >= document.runs.size())
            return std::nullopt;
        const auto &[start, stop] = document.runs[static_cast<std::size_t>(number)];
        return QByteArrayView(document.source.constData() + start, stop - start);
    });
}

QByteArray withInstructionsReplaced(const QByteArray &written, const std::string &name,
                                    const std::function<std::optional<QByteArrayView>(quint64 number)> &textOf)
{
    const QByteArray opening = QByteArray("<?") + QByteArray::fromStdString(name) + ' ';
    struct Found {
        qsizetype from, to; // the instruction, "?>" included
        QByteArrayView text;
    };
    std::vector<Found> found;
    qsizetype grows = 0;
    for (qsizetype from = written.indexOf(opening); from >= 0; from = written.indexOf(opening, from + 1)) {
        const qsizetype end = written.indexOf("?>", from);
        if (end < 0)
            break;
        bool ok = false;
        const quint64 number = written.mid(from + opening.size(), end - from - opening.size()).toULongLong(&ok);
        const std::optional<QByteArrayView> text = ok ? textOf(number) : std::nullopt;
        if (!text)
            continue;
        found.push_back({from, end + 2, *text});
        grows += text->size() - (end + 2 - from);
    }
    if (found.empty())
        return written;
    // Sized once for all the texts: neither copied as it grows nor held with room to spare.
    QByteArray out;
    out.reserve(written.size() + grows);
    qsizetype copied = 0;
    for (const Found &each : found) {
        out.append(written.constData() + copied, each.from - copied);
        out.append(each.text);
        copied = each.to;
    }
    out.append(written.constData() + copied, written.size() - copied);
    return out;
}

const char *localName(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool hasLocalName(const pugi::xml_node &node, const char *name)
{
    return std::strcmp(localName(node), name) == 0;
}

pugi::xml_node child(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && hasLocalName(c, name))
            return c;
    }
    return {};
}

double decimal(const pugi::xml_attribute &attribute, double fallback)
{
    bool isNumber = false;
    const double number = QByteArray(attribute.value()).trimmed().toDouble(&isNumber);
    return isNumber && std::isfinite(number) ? number : fallback;
}

} // namespace XmlPart

#include "platform/workbook/ZipPackage.h"

#include <QLocale>

#include "base/FilePaths.h"
#include "platform/automation/CallProgress.h"
#include "platform/workbook/CellReference.h"
#include "platform/workbook/ZipWriter.h"

#include <QBuffer>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

const QString kDamaged = QStringLiteral("The file is damaged: it is not a readable workbook package");
const QString kTooLarge = QStringLiteral("The file is too large to be a workbook this program can open");

#ifdef TVO_ZIP_STORE_ONLY
// The fuzz build stores the parts as they are: deflating every part of every
// saved package was most of a fuzz run's time, and compressing our own
// output checks nothing about the input.
constexpr ZipWriter::Method kWriteMethod = ZipWriter::Method::Store;
#else
constexpr ZipWriter::Method kWriteMethod = ZipWriter::Method::Deflate;
#endif

struct EntrySize {
    qint64 declared = 0; // what the package says the part inflates to
};

// The declared sizes of an entry, from the package's directory, before any
// byte of it is inflated.
Result<EntrySize> entrySize(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return Result<EntrySize>::failure(kDamaged);
    if (stat.size > static_cast<zip_uint64_t>(std::numeric_limits<qint64>::max()))
        return Result<EntrySize>::failure(kTooLarge);
    return EntrySize{static_cast<qint64>(stat.size)};
}

// A set of bytes, looked up in a table: one look a byte.
struct ByteSet {
    bool has[256] = {};
    constexpr explicit ByteSet(std::string_view bytes)
    {
        for (const char b : bytes)
            has[static_cast<unsigned char>(b)] = true;
    }
    constexpr bool operator()(char b) const { return has[static_cast<unsigned char>(b)]; }
};
// The bytes that end a run of a tag's bytes, and those that end an element's name.
constexpr ByteSet kTagStops(">\"'=");
constexpr ByteSet kTagNameEnds(" \t\r\n/");
// What may begin an element, an attribute or a text.
constexpr ByteSet kBoundMarks("<=>");

// Watches an XML part as it inflates, so that a part is refused at the byte
// that shows it hostile rather than after it is whole:
//   - the nodes a tree of it would hold (elements, attributes and texts; of
//     a worksheet only those outside its cells' element, which alone are
//     read into a tree), counted against a budget of the whole package;
//   - in a worksheet, the text of a cell (<v>, <f> or an inline <t>) longer
//     than a limit: it counts a lower bound of the text's UTF-8 bytes as the
//     cell reader decodes it (an entity as one byte, a carriage return as
//     none), so a text it finds too long the reader would refuse too;
//   - in a worksheet, a row or a cell out of order, as the cell reader finds
//     it: where a tag is too long to look at whole, or a reference holds an
//     entity, the order is left to the reader.
// Texts, entities, quoted values, comments and CDATA sections are passed over
// with memchr, not a byte at a time; a tag whole within one piece is looked
// at where it lies, without a copy.  A piece may end anywhere, even inside a
// tag or a comment's closing "-->": the counts are those of the part whole.
class PartWatch {
public:
    enum class Refusal { None, Nodes, TextTooLong, RowsOutOfOrder, CellMisplaced };
    struct Options {
        bool isWorksheet = false;
        bool checksOrder = false;      // a worksheet's rows and cells
        std::size_t cellTextBytes = 0; // 0: not watched
        qint64 nodeBudget = -1;        // nodes this part may hold; -1: not counted
    };
    explicit PartWatch(const Options &options) : m_options(options), m_checksOrder(options.isWorksheet && options.checksOrder) {}

    // False once the part is refused (refusal() says why).
    bool feed(const char *bytes, std::size_t size)
    {
        const char *at = bytes;
        const char *const end = bytes + size;
        while (at < end && m_refusal == Refusal::None) {
            switch (m_state) {
            case State::Text:
                at = text(at, end);
                break;
            case State::Entity:
                at = entity(at, end);
                break;
            case State::Tag:
                at = tag(at, end);
                break;
            case State::Comment:
            case State::Cdata:
                at = section(at, end);
                break;
            case State::AfterDocumentType:
                at = afterDocumentType(at, end);
                break;
            }
        }
        return m_refusal == Refusal::None;
    }

    Refusal refusal() const { return m_refusal; }
    qint64 nodes() const { return m_nodes; }
    // The cell last begun, or refused ("A1"); empty when its tag named none.
    QString cell() const { return QString::fromLatin1(m_cell, m_cellLength); }

private:
    enum class State { Text, Entity, Tag, Comment, Cdata, AfterDocumentType };
    static constexpr std::size_t kTagBytes = 512; // enough for a cell's tag; a longer tag is kept cut
    static constexpr std::size_t kCellBytes = 16; // of a cell's reference, as a refusal names it

    bool countsNodes() const { return m_options.nodeBudget >= 0 && !(m_options.isWorksheet && m_inCells); }
    void countNode()
    {
        if (countsNodes() && ++m_nodes > m_options.nodeBudget)
            m_refusal = Refusal::Nodes;
    }
    // Whether the text at hand is a cell's, counted against the limit.
    bool watchesText() const { return m_counting && m_options.cellTextBytes > 0; }
    void checkTextLength()
    {
        // (A CDATA section's closing "]]" counted too: a margin of two bytes.)
        if (watchesText() && m_count > m_options.cellTextBytes + 2)
            m_refusal = Refusal::TextTooLong;
    }

    // Most texts and values are a few bytes: looked at in place before a
    // call of memchr for the rest.
    static constexpr std::ptrdiff_t kNearBytes = 16;

    // The first c in [from, to), or to.
    static const char *find(const char *from, const char *to, char c)
    {
        for (const char *near = from + std::min(kNearBytes, to - from); from < near; ++from) {
            if (*from == c)
                return from;
        }
        const auto *found = static_cast<const char *>(std::memchr(from, c, static_cast<std::size_t>(to - from)));
        return found ? found : to;
    }
    // The first of a or b in [from, to), or to.
    static const char *firstOf(const char *from, const char *to, char a, char b)
    {
        for (const char *near = from + std::min(kNearBytes, to - from); from < near; ++from) {
            if (*from == a || *from == b)
                return from;
        }
        const char *stop = find(from, to, a);
        return find(from, stop, b);
    }

    const char *text(const char *at, const char *end)
    {
        if (*at != '<') {
            if (!m_inText) { // a text node of the tree
                m_inText = true;
                countNode();
                if (*at == '&') {
                    m_state = State::Entity;
                    m_count += m_counting ? 1 : 0;
                } else if (m_counting && *at != '\r') {
                    ++m_count;
                }
                checkTextLength();
                if (++at == end || m_state != State::Text || m_refusal != Refusal::None)
                    return at;
            }
            const char *stop = firstOf(at, end, '<', '&');
            if (watchesText())
                m_count += static_cast<std::size_t>(stop - at) - static_cast<std::size_t>(std::count(at, stop, '\r'));
            if (stop < end && *stop == '&') {
                m_state = State::Entity;
                m_count += m_counting ? 1 : 0;
                checkTextLength();
                return stop + 1;
            }
            checkTextLength();
            if (stop == end || m_refusal != Refusal::None)
                return stop;
            at = stop;
        }
        return tag(at + 1, end);
    }

    // Where a tag begins, after its "<".
    void beginTag()
    {
        m_state = State::Tag;
        m_tag.clear();
        m_tagCut = false;
        m_quote = 0;
        m_inText = false;
        m_instruction = false;
        m_previous = 0;
    }

    // A processing instruction (a tag that begins "<?") ends at its first
    // "?>", as the parser ends it, whatever quotes it holds: a stray quote
    // hides nothing after it.  An '=' outside quotes counts as an attribute
    // (a declaration's are).
    const char *instruction(const char *at, const char *end)
    {
        m_instruction = true;
        for (; at < end; ++at) {
            const char b = *at;
            if (b == '>' && m_previous == '?') {
                m_instruction = false;
                m_counting = false;
                m_state = State::Text;
                return at + 1;
            }
            quoteOrAttribute(b);
            if (m_refusal != Refusal::None)
                return at + 1;
            m_previous = b;
        }
        return end;
    }

    // An entity ends at its ';', or where a tag begins: the parser keeps a
    // '&' that begins no entity as text and reads the tag after it, so the
    // tag counts.
    const char *entity(const char *at, const char *end)
    {
        const char *stop = firstOf(at, end, ';', '<');
        if (stop == end)
            return end;
        m_state = State::Text;
        return *stop == ';' ? stop + 1 : stop;
    }

    // A comment or CDATA section: ends at "-->" or "]]>"; a CDATA section's
    // bytes are text.  m_last holds the section's last three bytes before
    // this piece.
    const char *section(const char *at, const char *end)
    {
        const char mark = m_state == State::Comment ? '-' : ']';
        const bool counted = m_state == State::Cdata && m_counting;
        const char *from = at;
        for (;;) {
            const char *close = find(at, end, '>');
            if (close == end) {
                for (const char *b = std::max(from, end - 3); b < end; ++b) {
                    m_last[0] = m_last[1];
                    m_last[1] = m_last[2];
                    m_last[2] = *b;
                }
                m_count += counted ? static_cast<std::size_t>(end - from) : 0;
                checkTextLength();
                return end;
            }
            const std::ptrdiff_t before = close - from;
            const char one = before >= 1 ? close[-1] : m_last[2];
            const char two = before >= 2 ? close[-2] : before == 1 ? m_last[2] : m_last[1];
            if (one == mark && two == mark) {
                m_count += counted ? static_cast<std::size_t>(close + 1 - from) : 0;
                checkTextLength();
                m_state = State::Text;
                return close + 1;
            }
            at = close + 1;
        }
    }

    // A document type declaration's internal subset is a grammar of its own
    // (quotes, comments, instructions and nested declarations), which the
    // parser follows and this watch does not: after "<!DOCTYPE" every '<',
    // '=' and '>' of the part counts as a node, cells too, a bound of what a
    // tree of the rest could hold, so that no quote or comment in it hides
    // the elements after it.  (A workbook never declares a document type: a
    // part that does is refused when it is read; this keeps a large one from
    // costing its tree first.)
    void addBoundNodes(qint64 nodes)
    {
        if (m_options.nodeBudget < 0)
            return;
        m_nodes = std::min(m_nodes + nodes, m_options.nodeBudget + 1); // counted up to one past the budget, as one at a time
        if (m_nodes > m_options.nodeBudget)
            m_refusal = Refusal::Nodes;
    }
    const char *afterDocumentType(const char *at, const char *end)
    {
        qint64 marks = 0;
        for (; at < end; ++at)
            marks += kBoundMarks(*at) ? 1 : 0;
        addBoundNodes(marks);
        return end;
    }

    // Appends to the tag kept from an earlier piece (cut at kTagBytes).
    void keepTag(const char *from, const char *to)
    {
        const auto size = static_cast<std::size_t>(to - from);
        const std::size_t room = kTagBytes - std::min(kTagBytes, m_tag.size());
        m_tag.append(from, std::min(size, room));
        if (size > room)
            m_tagCut = true;
    }

    // The tag at hand, and those that follow it straight after (most end
    // where the next begins): at is past its "<", or where the piece begins.
    const char *tag(const char *at, const char *end)
    {
        if (m_state == State::Text)
            beginTag();
        for (;;) {
            if (m_instruction || (m_tag.empty() && at < end && *at == '?')) {
                at = instruction(at, end);
                if (m_state != State::Text || at == end || *at != '<' || m_refusal != Refusal::None)
                    return at;
                beginTag();
                ++at;
                continue;
            }
            // A tag that begins "<!" may open a comment or a CDATA section:
            // its first bytes are looked at one at a time.
            while (at < end && (m_tag.empty() ? *at == '!' : m_tag.front() == '!' && m_tag.size() < 8)) {
                tagByte(*at++);
                if (m_state != State::Tag || m_refusal != Refusal::None)
                    return at;
            }
            const char *from = at;
            for (;;) {
                if (m_quote != 0) {
                    const char *closing = find(at, end, m_quote);
                    if (closing == end) {
                        at = end;
                        break;
                    }
                    m_quote = 0;
                    at = closing + 1;
                    continue;
                }
                while (at < end && !kTagStops(*at))
                    ++at;
                if (at == end || *at == '>')
                    break;
                if (*at == '=') {
                    countNode(); // an attribute
                    if (m_refusal != Refusal::None)
                        return at + 1;
                } else {
                    m_quote = *at;
                }
                ++at;
            }
            if (at == end) {
                keepTag(from, end);
                return end;
            }
            if (m_tag.empty()) { // the whole tag is in this piece
                const auto size = static_cast<std::size_t>(at - from);
                endTag(std::string_view(from, std::min(size, kTagBytes)), size > kTagBytes);
            } else {
                keepTag(from, at);
                endTag(m_tag, m_tagCut);
            }
            m_state = State::Text;
            if (++at == end || *at != '<' || m_refusal != Refusal::None)
                return at;
            beginTag();
            ++at;
        }
    }

    // One byte of a tag that begins "<!".
    void tagByte(char b)
    {
        if (m_tag.size() == 2 && m_tag == "!-" && b == '-') {
            m_state = State::Comment;
            m_last[0] = m_last[1] = m_last[2] = 0;
            return;
        }
        if (m_tag.size() == 7 && m_tag == "![CDATA" && b == '[') {
            m_state = State::Cdata;
            m_last[0] = m_last[1] = m_last[2] = 0;
            countNode();
            return;
        }
        if (m_tag.size() == 7 && m_tag == "!DOCTYP" && b == 'E') {
            m_state = State::AfterDocumentType;
            addBoundNodes(1);
            return;
        }
        if (quoteOrAttribute(b) && b == '>') {
            endTag(m_tag, m_tagCut);
            m_state = State::Text;
            return;
        }
        keepTag(&b, &b + 1);
    }

    // A tag's byte looked at alone: a quote opens or closes a value, an '='
    // outside one is an attribute.  True for any other byte outside a value.
    bool quoteOrAttribute(char b)
    {
        if (m_quote != 0) {
            if (b == m_quote)
                m_quote = 0;
            return false;
        }
        if (b == '"' || b == '\'') {
            m_quote = b;
            return false;
        }
        if (b == '=') {
            countNode(); // an attribute
            return false;
        }
        return true;
    }

    // The value of an attribute of the tag (the first of its name), nullopt
    // when it has none.
    static std::optional<std::string_view> attribute(std::string_view tag, std::size_t from, char name)
    {
        for (std::size_t i = from; i + 3 < tag.size(); ++i) {
            const char before = tag[i];
            if ((before == ' ' || before == '\t' || before == '\r' || before == '\n') && tag[i + 1] == name && tag[i + 2] == '='
                && (tag[i + 3] == '"' || tag[i + 3] == '\'')) {
                const std::size_t valueStart = i + 4;
                std::size_t valueEnd = valueStart;
                while (valueEnd < tag.size() && tag[valueEnd] != tag[i + 3])
                    ++valueEnd;
                if (valueEnd == tag.size())
                    return std::nullopt;
                return tag.substr(valueStart, valueEnd - valueStart);
            }
        }
        return std::nullopt;
    }

    void setCell(std::string_view name)
    {
        m_cellLength = std::min(name.size(), kCellBytes);
        std::copy_n(name.begin(), m_cellLength, m_cell);
    }

    // A tag's bytes (at most kTagBytes of them; cut: it had more).
    void endTag(std::string_view tag, bool cut)
    {
        m_counting = false;
        if (tag.empty() || tag.front() == '?' || tag.front() == '!')
            return;
        if (tag.front() == '/') {
            --m_depth;
            if (m_inCells && m_depth < 2)
                m_inCells = false;
            return;
        }
        countNode(); // an element (the cells' own element counts with the frame)
        const bool selfClosing = tag.back() == '/';
        std::size_t nameEnd = 0;
        std::size_t nameStart = 0; // past a prefix
        for (; nameEnd < tag.size(); ++nameEnd) {
            const char b = tag[nameEnd];
            if (kTagNameEnds(b))
                break;
            if (b == ':' && nameStart == 0)
                nameStart = nameEnd + 1;
        }
        const std::string_view name = tag.substr(nameStart, nameEnd - nameStart);
        const int depth = m_depth; // elements open around this one
        if (!selfClosing)
            ++m_depth;
        if (!m_options.isWorksheet)
            return;
        if (depth == 1 && name == "sheetData" && !m_cellsSeen) {
            m_cellsSeen = true;
            m_inCells = !selfClosing;
            return;
        }
        if (name == "c") {
            const std::optional<std::string_view> r = attribute(tag, nameEnd, 'r');
            setCell(r ? *r : std::string_view());
        }
        if (m_inCells && depth == 2 && name == "row")
            checkRow(tag, nameEnd, cut);
        else if (m_inCells && depth == 3 && name == "c")
            checkCell(tag, nameEnd, cut);
        if (!selfClosing && (name == "v" || name == "f" || name == "t")) {
            m_counting = true;
            m_count = 0;
        }
    }

    // The reference (r) of the row or cell at hand; false when the order is
    // not (or no longer) checked: a tag too long to look at whole, or a
    // reference that holds an entity, leaves the order to the reader.
    bool orderReference(std::string_view tag, std::size_t nameEnd, bool cut, std::optional<std::string_view> &r)
    {
        if (!m_checksOrder)
            return false;
        r = attribute(tag, nameEnd, 'r');
        if (cut || (r && std::find(r->begin(), r->end(), '&') != r->end()))
            m_checksOrder = false;
        return m_checksOrder;
    }

    // A row's number as the reader takes it: its leading digits, or the next.
    void checkRow(std::string_view tag, std::size_t nameEnd, bool cut)
    {
        m_previousColumn = 0;
        std::optional<std::string_view> r;
        if (!orderReference(tag, nameEnd, cut, r))
            return;
        qint64 index = m_previousRow + 1;
        if (r) {
            std::size_t at = 0;
            while (at < r->size() && (*r)[at] == ' ')
                ++at; // strtoll passes over leading blanks
            const bool negative = at < r->size() && (*r)[at] == '-';
            at += at < r->size() && ((*r)[at] == '-' || (*r)[at] == '+') ? 1 : 0;
            index = 0;
            for (; at < r->size() && (*r)[at] >= '0' && (*r)[at] <= '9' && index <= CellReference::kMaxRows; ++at)
                index = index * 10 + ((*r)[at] - '0');
            index = negative ? -index : index;
        }
        if (index <= m_previousRow || index > CellReference::kMaxRows) {
            m_refusal = Refusal::RowsOutOfOrder;
            return;
        }
        m_previousRow = static_cast<int>(index);
    }

    // A cell's place as the reader takes it: its reference in this row after
    // the cell before, or the column after that cell's.
    void checkCell(std::string_view tag, std::size_t nameEnd, bool cut)
    {
        std::optional<std::string_view> r;
        if (!orderReference(tag, nameEnd, cut, r))
            return;
        int row = m_previousRow;
        int column = m_previousColumn + 1;
        if (r) {
            const auto [readRow, readColumn] = position(*r);
            row = readRow;
            column = readColumn;
        }
        if (row != m_previousRow || column <= m_previousColumn || column > CellReference::kMaxColumns) {
            if (!r)
                setCell(CellReference::cellName(m_previousRow, column).toLatin1().toStdString());
            m_refusal = Refusal::CellMisplaced;
            return;
        }
        m_previousColumn = column;
    }

    // "B12" -> (12, 2); zeros when the reference is malformed.
    static std::pair<int, int> position(std::string_view reference)
    {
        std::size_t at = 0;
        int column = 0;
        while (at < reference.size() && reference[at] >= 'A' && reference[at] <= 'Z' && column <= CellReference::kMaxColumns)
            column = column * 26 + (reference[at++] - 'A' + 1);
        int row = 0;
        while (at < reference.size() && reference[at] >= '0' && reference[at] <= '9' && row <= CellReference::kMaxRows)
            row = row * 10 + (reference[at++] - '0');
        if (at != reference.size() || column > CellReference::kMaxColumns || row > CellReference::kMaxRows)
            return {0, 0};
        return {row, column};
    }

    Options m_options;
    State m_state = State::Text;
    std::string m_tag; // of a tag begun in an earlier piece, or begun "<!"
    bool m_tagCut = false;
    bool m_instruction = false; // the tag at hand begins "<?"
    char m_previous = 0;        // the instruction's byte before the one at hand
    char m_quote = 0;
    char m_last[3] = {0, 0, 0};
    bool m_inText = false;
    bool m_counting = false;
    std::size_t m_count = 0;
    qint64 m_nodes = 0;
    int m_depth = 0;
    bool m_cellsSeen = false;
    bool m_inCells = false;
    bool m_checksOrder;
    int m_previousRow = 0;
    int m_previousColumn = 0;
    char m_cell[kCellBytes] = {};
    std::size_t m_cellLength = 0;
    Refusal m_refusal = Refusal::None;
};

// The largest part read to name a refused worksheet's sheet.
constexpr qint64 kNamingPartBytes = 4 * 1024 * 1024;

struct EntryWatch {
    PartWatch::Options options;
    bool streamed = false; // inflated in pieces, each watched before the next; else watched once whole
    PartWatch::Refusal refusal = PartWatch::Refusal::None;
    QString cell;
    qint64 nodes = 0;
    // The open's progress before this part and in all: a large part reports
    // each piece it inflates (an 80 MB worksheet takes about half a second).
    qint64 doneBefore = 0;
    qint64 total = 0;
};

// Inflates one entry into exactly its declared size: a part that inflates
// past it is damaged (and costs no more than the declared size).  A watched
// part is inflated in pieces, each looked at before the next is inflated.
Result<QByteArray> readEntry(zip_t *archive, zip_uint64_t index, const EntrySize &size, EntryWatch *watch = nullptr)
{
    // A deflated part (nearly every one) is read as it is stored and inflated
    // in one call, its checksum compared after: several times faster than
    // inflating it through the archive's stream.  Only where its stored size
    // is what deflating its declared size can take (a few bytes a block more
    // at worst), so that a lie in the directory costs no more memory than the
    // declared size; any other part takes the stream.
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t kNeeded = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    const auto declared = static_cast<zip_uint64_t>(size.declared);
    if ((!watch || !watch->streamed) && zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & kNeeded) == kNeeded &&
        stat.comp_method == ZIP_CM_DEFLATE && stat.encryption_method == ZIP_EM_NONE &&
        declared <= std::numeric_limits<quint32>::max() && stat.comp_size <= declared + declared / 64 + 1024) {
        std::unique_ptr<zip_file_t, ZipFileCloser> raw(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
        if (!raw)
            return Result<QByteArray>::failure(kDamaged);
        ZipEntryData data;
        data.stored = QByteArray(static_cast<qsizetype>(stat.comp_size), Qt::Uninitialized);
        if (zip_fread(raw.get(), data.stored.data(), stat.comp_size) != static_cast<zip_int64_t>(stat.comp_size))
            return Result<QByteArray>::failure(kDamaged);
        data.size = static_cast<quint32>(size.declared);
        data.crc = static_cast<quint32>(stat.crc);
        data.isDeflated = true;
        // Exactly the declared size, or damage: a part never costs more than it says.
        std::optional<QByteArray> bytes = ZipWriter::unpack(data);
        if (!bytes)
            return Result<QByteArray>::failure(kDamaged);
        if (watch) {
            PartWatch whole(watch->options);
            whole.feed(bytes->constData(), static_cast<std::size_t>(bytes->size()));
            watch->refusal = whole.refusal();
            watch->cell = whole.cell();
            watch->nodes = whole.nodes();
            if (watch->refusal != PartWatch::Refusal::None)
                return Result<QByteArray>::failure(kDamaged);
        }
        return std::move(*bytes);
    }

    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
        return Result<QByteArray>::failure(kDamaged);
    // Inflated straight into a buffer of the declared size (within the limits,
    // checked before): one more byte than declared is damage.
    // (Pages of the buffer that nothing is inflated into cost no memory.)
    QByteArray bytes(static_cast<qsizetype>(size.declared), Qt::Uninitialized);
    qsizetype filled = 0;
    std::optional<PartWatch> partWatch;
    if (watch)
        partWatch.emplace(watch->options);
    for (;;) {
        char probe;
        const qsizetype room = bytes.size() - filled;
        const zip_int64_t got = room > 0 ? zip_fread(file.get(), bytes.data() + filled, static_cast<zip_uint64_t>(std::min<qsizetype>(room, 1 << 20)))
                                         : zip_fread(file.get(), &probe, 1);
        if (got < 0)
            return Result<QByteArray>::failure(kDamaged);
        if (got == 0)
            break;
        if (room == 0)
            return Result<QByteArray>::failure(kDamaged);
        if (partWatch && !partWatch->feed(bytes.constData() + filled, static_cast<std::size_t>(got))) {
            watch->refusal = partWatch->refusal();
            watch->cell = partWatch->cell();
            return Result<QByteArray>::failure(kDamaged);
        }
        filled += static_cast<qsizetype>(got);
        if (watch && watch->streamed)
            CallProgress::report(watch->doneBefore + filled, watch->total);
    }
    if (filled != bytes.size())
        return Result<QByteArray>::failure(kDamaged);
    if (partWatch)
        watch->nodes = partWatch->nodes();
    return bytes;
}

// Refuses a package on the sizes its directory declares, before inflating:
// one part or all parts together beyond the limits.
Status checkDeclaredSizes(zip_t *archive, zip_int64_t count, const ZipPackage::Limits &limits)
{
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const Result<EntrySize> size = entrySize(archive, static_cast<zip_uint64_t>(i));
        if (!size)
            return Status::failure(size.error());
        if (size->declared > limits.partBytes || size->declared > limits.totalBytes - total) {
            const char *rawName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            const QString name = rawName ? QString::fromUtf8(rawName) : QStringLiteral("%1").arg(i + 1);
            if (size->declared > limits.partBytes)
                return Status::failure(QStringLiteral("The file is too large: its part %1 holds %2, more than the %3 a part "
                                                      "may hold")
                                           .arg(name, byteCountText(size->declared), byteLimitText(limits.partBytes)));
            return Status::failure(QStringLiteral("The file is too large: its parts hold more than the %1 a workbook may hold "
                                                  "(reached at its part %2)")
                                       .arg(byteLimitText(limits.totalBytes), name));
        }
        if (size->declared > limits.treePartBytes) {
            const char *rawName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            const QString name = rawName ? QString::fromUtf8(rawName) : QString();
            if (ZipPackage::isTreePart(name))
                return Status::failure(QStringLiteral("The file is too large: its part %1 holds %2 of XML, more than the %3 "
                                                      "this program reads")
                                           .arg(name, byteCountText(size->declared), byteLimitText(limits.treePartBytes)));
        }
        total += size->declared;
    }
    return {};
}

// Why a watched part was refused, naming the worksheet where the package
// tells its name: the parts that do are read from the package if they were
// not yet (small ones only, so that a refusal stays cheap).
QString refusalMessage(const EntryWatch &watch, zip_t *archive, const ZipPackage &package, const QString &name, const ZipPackage::Limits &limits)
{
    QString sheet;
    if (watch.options.isWorksheet && limits.worksheetName) {
        const auto partOf = [&](const QString &part) {
            if (package.contains(part))
                return package.part(part);
            const zip_int64_t index = zip_name_locate(archive, part.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
            const Result<EntrySize> size = index >= 0 ? entrySize(archive, static_cast<zip_uint64_t>(index)) : Result<EntrySize>::failure(QString());
            if (!size || size->declared > kNamingPartBytes)
                return QByteArray();
            Result<QByteArray> bytes = readEntry(archive, static_cast<zip_uint64_t>(index), *size);
            return bytes ? std::move(bytes).value() : QByteArray();
        };
        sheet = limits.worksheetName(partOf, name);
    }
    const QString worksheet = sheet.isEmpty() ? QStringLiteral("the worksheet part %1").arg(name) : QStringLiteral("the worksheet %1").arg(sheet);
    switch (watch.refusal) {
    case PartWatch::Refusal::Nodes:
        return QStringLiteral("The file is too large: its XML outside the cells holds more than %1 elements, attributes and texts "
                              "(reached at its part %2), more than this program reads")
            .arg(QLocale(QLocale::English).toString(limits.treeNodes), name);
    case PartWatch::Refusal::TextTooLong: {
        const QString where = watch.cell.isEmpty() ? QStringLiteral("a text of its part %1").arg(name)
                                                   : QStringLiteral("the text in cell %1 of its part %2").arg(watch.cell, name);
        return QStringLiteral("The file is damaged: %1 is longer than the %2 characters a cell holds").arg(where).arg(limits.cellTextCharacters);
    }
    case PartWatch::Refusal::RowsOutOfOrder:
        return QStringLiteral("The file is damaged: the rows of %1 are out of order").arg(worksheet);
    case PartWatch::Refusal::CellMisplaced:
        return QStringLiteral("The file is damaged: the cell %1 of %2 is misplaced").arg(watch.cell, worksheet);
    case PartWatch::Refusal::None:
        break;
    }
    return kDamaged;
}

} // namespace

bool ZipPackage::isSharedStringsName(const QString &name)
{
    const QString file = name.mid(name.lastIndexOf(u'/') + 1);
    return file.startsWith(QLatin1String("sharedStrings"), Qt::CaseInsensitive);
}

qint64 ZipPackage::treeNodes(const QString &name) const
{
    const auto found = m_treeNodes.find(name.toLower());
    return found != m_treeNodes.end() ? found->second : -1;
}

qint64 ZipPackage::treeNodesRead() const
{
    qint64 total = 0;
    for (const auto &[name, nodes] : m_treeNodes)
        total += nodes;
    return total;
}

qint64 ZipPackage::countTreeNodes(const QByteArray &xml, bool isWorksheet, qint64 limit)
{
    PartWatch::Options options;
    options.isWorksheet = isWorksheet;
    options.nodeBudget = limit;
    PartWatch watch(options);
    watch.feed(xml.constData(), static_cast<std::size_t>(xml.size()));
    return watch.nodes();
}

bool ZipPackage::isTreePart(const QString &name)
{
    return (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive))
           && !name.startsWith(QLatin1String("xl/worksheets/"), Qt::CaseInsensitive);
}

bool ZipPackage::looksLikeZip(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

Result<ZipPackage> ZipPackage::read(const QByteArray &bytes)
{
    return read(bytes, Limits());
}

Result<ZipPackage> ZipPackage::read(const QByteArray &bytes, const Limits &limits)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!source)
        return Result<ZipPackage>::failure(kDamaged);
    zip_error_init(&error);
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return Result<ZipPackage>::failure(kDamaged);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count <= 0)
        return Result<ZipPackage>::failure(kDamaged);
    // The count is the directory's own: a package of more parts is refused
    // for what it is, before any part is looked at.
    if (count > limits.parts)
        return Result<ZipPackage>::failure(QStringLiteral("The file is too large: its package holds %1 parts, more than the %2 "
                                                          "this program opens")
                                               .arg(QLocale(QLocale::English).toString(static_cast<qint64>(count)),
                                                    QLocale(QLocale::English).toString(limits.parts)));
    if (const Status sizes = checkDeclaredSizes(archive.get(), count, limits); !sizes)
        return Result<ZipPackage>::failure(sizes.error());

    // The open's progress goes by the bytes inflated.
    qint64 inflatedTotal = 0;
    qint64 inflated = 0;
    if (CallProgress::listening()) {
        for (zip_int64_t i = 0; i < count; ++i) {
            if (const Result<EntrySize> size = entrySize(archive.get(), static_cast<zip_uint64_t>(i)))
                inflatedTotal += size->declared;
        }
    }
    ZipPackage package;
    qint64 nodes = 0; // what trees of the parts read so far would hold
    bool sharedTextsSeen = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            return Result<ZipPackage>::failure(kDamaged);
        const QString name = QString::fromUtf8(rawName);
        if (name.isEmpty() || name.endsWith(u'/'))
            continue; // folder entries carry nothing
        const Result<EntrySize> size = entrySize(archive.get(), static_cast<zip_uint64_t>(i));
        if (!size)
            return Result<ZipPackage>::failure(size.error());
        const bool isWorksheet = name.startsWith(QLatin1String("xl/worksheets/"), Qt::CaseInsensitive)
                                 && name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
        // Shared texts are read as a stream, never as a tree: they cost as
        // cells do.  Only the first part named as they are goes uncounted
        // (the workbook counts any other part it reads as a tree).
        const bool sharedTexts = !sharedTextsSeen && isSharedStringsName(name);
        sharedTextsSeen = sharedTextsSeen || sharedTexts;
        const bool countsNodes = limits.treeNodes > 0 && (isWorksheet || isTreePart(name)) && !sharedTexts;
        // A large worksheet is watched for its cells too (a smaller one's
        // reader finds what the watch would, at no more cost than its size).
        const bool watchesCells = isWorksheet && limits.cellTextBytes > 0 && size->declared > limits.watchedPartBytes;
        EntryWatch watch;
        watch.options.isWorksheet = isWorksheet;
        watch.options.checksOrder = watchesCells;
        watch.options.cellTextBytes = watchesCells ? limits.cellTextBytes : 0;
        watch.options.nodeBudget = countsNodes ? limits.treeNodes - nodes : -1;
        watch.streamed = watchesCells || (countsNodes && size->declared > limits.watchedPartBytes);
        watch.doneBefore = inflated;
        watch.total = inflatedTotal;
        const bool watched = watch.streamed || countsNodes;
        Result<QByteArray> entry = readEntry(archive.get(), static_cast<zip_uint64_t>(i), *size, watched ? &watch : nullptr);
        if (watch.refusal != PartWatch::Refusal::None)
            return Result<ZipPackage>::failure(refusalMessage(watch, archive.get(), package, name, limits));
        if (!entry)
            return Result<ZipPackage>::failure(entry.error());
        if (package.contains(name))
            return Result<ZipPackage>::failure(kDamaged); // two parts of one name: ambiguous
        package.setPart(name, std::move(entry).value());
        if (countsNodes) {
            nodes += watch.nodes;
            package.m_treeNodes[name.toLower()] = watch.nodes;
        }
        inflated += size->declared;
        CallProgress::report(inflated, inflatedTotal);
    }
    return package;
}

bool ZipPackage::contains(const QString &name) const
{
    const QString key = name.toLower();
    return m_parts.count(key) != 0 || m_packedParts.count(key) != 0;
}

QByteArray ZipPackage::part(const QString &name) const
{
    const QString key = name.toLower();
    if (const auto it = m_parts.find(key); it != m_parts.end())
        return it->second;
    if (const auto packed = m_packedParts.find(key); packed != m_packedParts.end())
        return ZipWriter::unpack(packed->second).value_or(QByteArray());
    return QByteArray();
}

void ZipPackage::addName(const QString &name, const QString &key)
{
    if (!m_parts.count(key) && !m_packedParts.count(key)) {
        m_order.append(name);
        m_names[key] = name;
    }
}

void ZipPackage::setPart(const QString &name, QByteArray bytes)
{
    const QString key = name.toLower();
    m_treeNodes.erase(key);
    addName(name, key);
    m_packedParts.erase(key);
    m_parts[key] = std::move(bytes);
}

void ZipPackage::setPackedPart(const QString &name, const QByteArray &bytes)
{
    std::optional<ZipEntryData> packed = ZipWriter::pack(bytes, kWriteMethod);
    if (!packed) { // too large to pack: written (and refused) as it is
        setPart(name, bytes);
        return;
    }
    const QString key = name.toLower();
    addName(name, key);
    m_treeNodes.erase(key);
    m_parts.erase(key);
    m_packedParts[key] = std::move(*packed);
}

void ZipPackage::setPackedPart(const QString &name, ZipEntryData packed)
{
    const QString key = name.toLower();
    addName(name, key);
    m_treeNodes.erase(key);
    m_parts.erase(key);
    m_packedParts[key] = std::move(packed);
}

ZipWriter::Method ZipPackage::writeMethod()
{
    return kWriteMethod;
}

void ZipPackage::removePart(const QString &name)
{
    const QString key = name.toLower();
    m_treeNodes.erase(key);
    if (!m_parts.erase(key) && !m_packedParts.erase(key))
        return;
    m_order.removeAll(m_names[key]);
    m_names.erase(key);
}

Status ZipPackage::writeTo(QIODevice &device) const
{
    ZipWriter writer(device, kWriteMethod);
    for (const QString &name : m_order) {
        const QString key = name.toLower();
        const auto packed = m_packedParts.find(key);
        const Status added = packed != m_packedParts.end() ? writer.addPackedEntry(name.toUtf8(), packed->second)
                                                           : writer.addEntry(name.toUtf8(), m_parts.at(key));
        if (!added)
            return added;
    }
    return writer.finish();
}

Result<QByteArray> ZipPackage::write() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (const Status written = writeTo(buffer); !written)
        return Result<QByteArray>::failure(written.error());
    buffer.close();
    return bytes;
}

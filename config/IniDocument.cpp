#include "config/IniDocument.h"

#include "base/TextFormat.h"
#include "base/Utf8.h"

#include <QHashFunctions>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.  The five bytes
// that the code page leaves undefined keep their own code, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool startsWith(QByteArrayView bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < static_cast<qsizetype>(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : mark) {
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    }
    return true;
}

// The marks are the caller's to take off: all of them, where the decoder
// would take one.
QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// A file's byte-order mark may stand there more than once (a tool that put
// its own mark before the one the file had): every mark at the start is
// the one mark, and the text begins after the last, for the parse and for
// the count of lines made of the bytes alike.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

qsizetype utf8MarksLength(QByteArrayView bytes)
{
    qsizetype length = 0;
    while (bytes.sliced(length).startsWith(QByteArrayView(kUtf8Mark)))
        length += 3;
    return length;
}

QString withoutLeadingMarks(QString text)
{
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(0xFEFF))
        ++marks;
    return marks == 0 ? text : text.remove(0, marks);
}

bool isAscii(QByteArrayView bytes)
{
    unsigned char any = 0;
    for (char byte : bytes)
        any |= static_cast<unsigned char>(byte);
    return any < 0x80;
}

// A text of one character per byte, made in pieces, the share done told
// after each (a file of 160 MB takes a moment): put(piece, out) writes a
// piece's characters.
template <typename Put>
QString widened(QByteArrayView bytes, Put put, const std::function<void(double)> &progress)
{
    QString text(bytes.size(), Qt::Uninitialized);
    constexpr qsizetype piece = 8 * 1024 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const QByteArrayView part = bytes.sliced(at, std::min(piece, bytes.size() - at));
        put(part, text.data() + at);
        if (progress)
            progress(double(at + part.size()) / double(bytes.size()));
    }
    return text;
}

// ASCII is Latin-1, which the library decodes many bytes at a time.
void putAscii(QByteArrayView part, QChar *out)
{
    QStringDecoder latin1(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
    latin1.appendToBuffer(out, part);
}

void putWindows1252(QByteArrayView part, QChar *out)
{
    for (char byte : part) {
        const auto c = static_cast<unsigned char>(byte);
        *out++ = c >= 0x80 && c <= 0x9F ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
}

// Plain ASCII, as a data file mostly is, is its bytes widened (a file of
// 160 MB decodes in a fraction of the time UTF-8's decoding takes).
QString decodeUtf8(QByteArrayView bytes, bool ascii, const std::function<void(double)> &progress)
{
    return ascii ? widened(bytes, putAscii, progress) : decodeWith(QStringConverter::Utf8, bytes);
}

QString lineBreaksToBlanks(const QString &value)
{
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    if (std::none_of(value.cbegin(), value.cend(), isBreak))
        return value;
    QString result = value;
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    result.replace(u'\r', u' ');
    result.replace(u'\n', u' ');
    return result;
}

bool isAsciiHexDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// The line (from 1, counting CR, LF and CR LF as one break each, as the
// parser does) that holds the character at index.
qsizetype lineOf(const QString &text, qsizetype index)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n')))
            ++line;
    }
    return line;
}

// UTF-16 that cannot be written back as it was read: a surrogate without its
// partner, or an odd number of bytes.  Empty when the text is sound.
QString utf16Problem(const QString &text, qsizetype byteCount)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return formatText(QStringLiteral("line %d holds a broken character (a lone UTF-16 surrogate, code %s)"),
                              static_cast<int>(lineOf(text, i)),
                              QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    }
    if (byteCount % 2 != 0)
        return formatText(QStringLiteral("line %d ends inside a character (the file has an odd number of bytes)"),
                          static_cast<int>(lineOf(text, text.size())));
    return {};
}


// UTF-8 behind a byte-order mark that cannot be read as it is: decoding
// would put replacement characters in its place.  Empty when the text is sound.
QString utf8Problem(QByteArrayView bytes)
{
    const qsizetype offset = firstInvalidUtf8(bytes);
    if (offset < 0)
        return {};
    // The line breaks are single bytes in UTF-8, so the text before the fault counts its lines.
    const QString before = QString::fromLatin1(bytes.first(offset));
    return formatText(QStringLiteral("line %d holds a broken character (a byte that is not UTF-8, code %s)"),
                      static_cast<int>(lineOf(before, before.size())),
                      QStringLiteral("%1").arg(static_cast<unsigned char>(bytes[offset]), 2, 16, QLatin1Char('0')).toUpper());
}

// Text saved as UTF-16 without its byte-order mark: in its first
// characters every other byte is 0 (a data file opens with ASCII, "[...]").
bool looksLikeUtf16WithoutMark(QByteArrayView bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size() / 2, 64);
    if (pairs == 0)
        return false;
    bool littleEndian = true;
    bool bigEndian = true;
    for (qsizetype i = 0; i < pairs; ++i) {
        const char first = bytes[2 * i];
        const char second = bytes[2 * i + 1];
        littleEndian = littleEndian && first != 0 && second == 0;
        bigEndian = bigEndian && first == 0 && second != 0;
    }
    return littleEndian || bigEndian;
}

} // namespace

QString decodeWindows1252(const QByteArray &bytes) { return widened(bytes, putWindows1252, {}); }

QString decodeIniBytes(const QByteArray &bytes, IniEncoding *encoding, QString *problem,
                       const std::function<void(double)> &progress)
{
    IniEncoding found;
    QString text;
    if (problem)
        problem->clear();
    if (startsWith(bytes, {0xFF, 0xFE})) {
        found = IniEncoding::Utf16LE;
        text = withoutLeadingMarks(decodeWith(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2)));
        if (problem)
            *problem = utf16Problem(text, bytes.size());
    } else if (startsWith(bytes, {0xFE, 0xFF})) {
        found = IniEncoding::Utf16BE;
        text = withoutLeadingMarks(decodeWith(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2)));
        if (problem)
            *problem = utf16Problem(text, bytes.size());
    } else if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        found = IniEncoding::Utf8Bom;
        const QByteArrayView body = QByteArrayView(bytes).sliced(utf8MarksLength(bytes));
        const bool ascii = isAscii(body);
        text = decodeUtf8(body, ascii, progress);
        // Plain ASCII, as a data file mostly is, is sound UTF-8 throughout.
        if (problem && !ascii)
            *problem = utf8Problem(body);
    } else if (const bool ascii = isAscii(bytes); ascii || firstInvalidUtf8(bytes) < 0) {
        // (Checked where the bytes lie: a decoding made only to be thrown
        // away would cost twice the text for a moment.)
        found = IniEncoding::Utf8;
        text = decodeUtf8(bytes, ascii, progress);
    } else {
        found = IniEncoding::Windows1252;
        text = widened(bytes, putWindows1252, progress);
    }
    // A NUL would cut the value that holds it short when it is written or
    // shown: the file is refused with its line, as a broken character is.
    if (problem && problem->isEmpty()) {
        if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0 && looksLikeUtf16WithoutMark(bytes))
            *problem = QStringLiteral("it looks like UTF-16 text without a byte-order mark, which is not read: save it as "
                                      "UTF-8, or as UTF-16 with a byte-order mark");
        else if (nul >= 0)
            *problem = formatText(QStringLiteral("line %d holds a NUL character (code 00), which no value can hold"),
                                  static_cast<int>(lineOf(text, nul)));
    }
    if (encoding)
        *encoding = found;
    return text;
}

IniDocument::IniDocument(QString fileName) : m_fileName(std::move(fileName)) {}

namespace {

char16_t codeOf(QChar c) { return c.unicode(); }
unsigned char codeOf(char c) { return static_cast<unsigned char>(c); }

// trimText on a view: control characters and blanks off both ends.
template <typename View>
View trimmedOf(View text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && codeOf(text[first]) <= 32)
        ++first;
    while (last >= first && codeOf(text[last]) <= 32)
        --last;
    return text.sliced(first, last - first + 1);
}

QStringView trimmedView(QStringView text) { return trimmedOf(text); }

// The lines of a text as a parse takes them: CR, LF and CR LF each end a
// line; blank lines and comments are passed over.  take(line, isSection,
// lineNumber, offset) gets every other line, trimmed, with its number (from
// 1) and where it starts, and returns false to stop.  A view of characters
// is the text; a view of bytes gives the same lines for a text in an
// encoding whose breaks, blanks, brackets and semicolons are the bytes of
// ASCII and whose other characters are bytes above it (UTF-8, Windows-1252).
qsizetype indexIn(QByteArrayView text, char c, qsizetype from) { return text.indexOf(c, from); }
qsizetype indexIn(QStringView text, char c, qsizetype from) { return text.indexOf(QLatin1Char(c), from); }

// Where the lines of a text end.  A short line's end is found by a look at
// its characters; past them the next CR and the next LF are looked for by
// the library's quick search (a data file's values are up to 32,767
// characters long), each kept until a line passes it, so that a text of CRs
// alone or LFs alone costs one search for the other.
template <typename View>
class LineBreaks {
public:
    explicit LineBreaks(View text) : m_text(text) {}
    // Where the line from start ends: the first CR or LF, or the end.
    qsizetype endOf(qsizetype start)
    {
        const qsizetype near = std::min(start + 16, m_text.size());
        for (qsizetype i = start; i < near; ++i) {
            if (codeOf(m_text[i]) == '\r' || codeOf(m_text[i]) == '\n')
                return i;
        }
        return std::min(next(m_nextCr, near, '\r'), next(m_nextLf, near, '\n'));
    }

private:
    qsizetype next(qsizetype &cached, qsizetype from, char c)
    {
        if (cached < from) {
            const qsizetype found = indexIn(m_text, c, from);
            cached = found < 0 ? m_text.size() : found;
        }
        return cached;
    }

    View m_text;
    qsizetype m_nextCr = -1;
    qsizetype m_nextLf = -1;
};

template <typename View, typename Take>
qsizetype forEachLine(View all, Take take)
{
    const qsizetype length = all.size();
    qsizetype lineNumber = 0;
    LineBreaks<View> breaks(all);
    for (qsizetype start = 0; start <= length;) {
        ++lineNumber;
        qsizetype end = breaks.endOf(start);
        const View line = trimmedOf(all.sliced(start, end - start));
        if (end < length && codeOf(all[end]) == '\r' && end + 1 < length && codeOf(all[end + 1]) == '\n')
            ++end;
        const qsizetype lineStart = start;
        start = end + 1;
        if (line.isEmpty() || codeOf(line.front()) == ';')
            continue;
        const bool isSection = line.size() >= 2 && codeOf(line.front()) == '[' && codeOf(line.back()) == ']';
        if (!take(line, isSection, lineNumber, lineStart))
            break;
    }
    return lineNumber;
}

} // namespace

bool IniLimitCount::admit(bool isSection, qsizetype lineNumber)
{
    if (isSection) {
        m_inSection = true;
        if (++m_sections <= m_limits.sections)
            return true;
        m_passed = IniDocument::LimitPassed::Sections;
    } else {
        if (!m_inSection || ++m_lines <= m_limits.lines)
            return true;
        m_passed = IniDocument::LimitPassed::Lines;
    }
    m_passedAtLine = lineNumber;
    return false;
}

bool IniLimitCount::countBytes(QByteArrayView bytes, bool atEnd)
{
    if (m_counted == 0) {
        // UTF-16 is counted as it is parsed; the UTF-8 marks are no part of
        // the first line, and what was read may end inside one or before one
        // more.
        if (bytes.size() < 2 && !atEnd)
            return true;
        if (startsWith(bytes, {0xFF, 0xFE}) || startsWith(bytes, {0xFE, 0xFF})) {
            m_counted = -1;
        } else {
            const qsizetype marks = utf8MarksLength(bytes);
            const QByteArrayView after = bytes.sliced(marks);
            if (!atEnd && after.size() < 3 && QByteArrayView(kUtf8Mark).startsWith(after))
                return true;
            m_counted = marks;
        }
    }
    if (m_counted < 0 || m_passed != IniDocument::LimitPassed::None)
        return m_passed == IniDocument::LimitPassed::None;
    const QByteArrayView rest = bytes.sliced(std::min(m_counted, bytes.size()));
    // Up to the last whole line break: a CR at the very end may yet be the
    // first half of a CR LF.
    qsizetype cut = rest.size();
    if (!atEnd) {
        const QByteArrayView searched = rest.endsWith('\r') ? rest.chopped(1) : rest;
        cut = std::max(searched.lastIndexOf('\r'), searched.lastIndexOf('\n'));
        if (cut < 0)
            return true;
        if (cut > 0 && searched[cut] == '\n' && searched[cut - 1] == '\r')
            --cut; // the lines end where their break begins
    }
    const qsizetype walked = forEachLine(rest.first(cut), [&](QByteArrayView, bool isSection, qsizetype lineNumber, qsizetype) {
        return admit(isSection, m_linesCounted + lineNumber);
    });
    if (m_passed != IniDocument::LimitPassed::None)
        return false;
    m_linesCounted += walked;
    m_counted += cut;
    if (cut < rest.size())
        m_counted += rest[cut] == '\r' && cut + 1 < rest.size() && rest[cut + 1] == '\n' ? 2 : 1;
    return true;
}

void IniDocument::loadBytes(const QByteArray &bytes)
{
    // Decoding takes about as long as parsing: each is half the progress told.
    constexpr double decodingShare = 0.5;
    reportProgress(0);
    IniEncoding encoding = IniEncoding::None;
    const QString text = decodeIniBytes(bytes, &encoding, &m_decodingProblem,
                                        [this](double share) { reportProgress(decodingShare * share); });
    m_encoding = encoding;
    parse(text, decodingShare);
}

void IniDocument::reportProgress(double share) const
{
    if (m_progress)
        m_progress(share);
}

void IniDocument::parseText(const QString &text) { parse(text, 0); }

void IniDocument::clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
    m_owned.clear();
    m_text.clear();
    m_lastSection = -1;
    m_limitPassed = LimitPassed::None;
    m_limitPassedAtLine = 0;
}

void IniDocument::parse(const QString &text, double progressFrom)
{
    clear();
    // The document keeps the text (a shared copy) and its lines are views of
    // it: a data file's tens of thousands of keys and values are not copied
    // one by one, nor freed one by one.
    m_text = text;
    Section *current = nullptr;
    // A section's lines are gathered here and kept at their exact number.
    std::vector<Line> gathered;
    const auto close = [&] {
        if (current) {
            current->lines.reserve(gathered.size());
            for (Line &entry : gathered)
                current->append(std::move(entry));
        }
        gathered.clear();
    };
    IniLimitCount count(m_limits);
    // Progress is told at every share of this many characters.
    constexpr qsizetype progressEvery = 1 << 20;
    qsizetype nextProgress = progressEvery;
    const double length = double(std::max<qsizetype>(m_text.size(), 1));
    forEachLine(QStringView(m_text), [&](QStringView line, bool isSection, qsizetype lineNumber, qsizetype offset) {
        if (offset >= nextProgress) {
            reportProgress(progressFrom + (1.0 - progressFrom) * double(offset) / length);
            nextProgress = offset + progressEvery;
        }
        if (!count.admit(isSection, lineNumber))
            return false;
        if (isSection) {
            const QStringView name = trimmedView(line.sliced(1, line.size() - 2));
            close();
            m_sections.push_back(Section{name, {}, {}, false});
            indexSection(static_cast<int>(m_sections.size()) - 1);
            current = &m_sections.back();
            return true;
        }
        if (!current)
            return true; // lines before the first section
        Line entry;
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0) {
            entry.hasKey = true;
            entry.key = trimmedView(line.first(equals));
            entry.hash = keyHash(entry.key);
            entry.value = trimmedView(line.sliced(equals + 1));
        } else {
            entry.raw = line;
        }
        gathered.push_back(entry);
        return true;
    });
    close();
    m_limitPassed = count.passed();
    m_limitPassedAtLine = count.passedAtLine();
    reportProgress(1);
}

QString IniDocument::toText() const
{
    qsizetype size = 0;
    for (const Section &section : m_sections) {
        size += section.name.size() + 6;
        for (const Line &line : section.lines)
            size += (line.hasKey ? line.key.size() + 1 + line.value.size() : line.raw.size()) + 2;
    }
    // Written into its place piece by piece: a data file has tens of thousands.
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    const auto put = [&out](QStringView piece) {
        std::copy(piece.begin(), piece.end(), out);
        out += piece.size();
    };
    const auto putChar = [&out](char16_t c) { *out++ = QChar(c); };
    const auto endLine = [&] {
        putChar(u'\r');
        putChar(u'\n');
    };
    for (const Section &section : m_sections) {
        putChar(u'[');
        put(section.name);
        putChar(u']');
        endLine();
        for (const Line &line : section.lines) {
            if (line.hasKey) {
                put(line.key);
                putChar(u'=');
                put(line.value);
            } else {
                put(line.raw);
            }
            endLine();
        }
        endLine();
    }
    Q_ASSERT(out == text.constData() + text.size());
    return text;
}

QByteArray IniDocument::toBytes() const
{
    // Written as UTF-8 straight from the lines: a data file is plain ASCII
    // but for a rare name or path, and its megabyte of text is neither put
    // together as UTF-16 first nor copied behind its mark.
    qsizetype size = 3;
    for (const Section &section : m_sections) {
        size += section.name.size() + 6;
        for (const Line &line : section.lines)
            size += (line.hasKey ? line.key.size() + 1 + line.value.size() : line.raw.size()) + 2;
    }
    QByteArray bytes;
    bytes.reserve(size);
    bytes.append("\xEF\xBB\xBF", 3);
    const auto put = [&bytes](QStringView piece) {
        const bool ascii = std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii) {
            bytes += piece.toUtf8();
            return;
        }
        const qsizetype at = bytes.size();
        bytes.resize(at + piece.size());
        std::transform(piece.begin(), piece.end(), bytes.data() + at, [](QChar c) { return char(c.unicode()); });
    };
    const QByteArrayView crlf("\r\n");
    for (const Section &section : m_sections) {
        bytes += '[';
        put(section.name);
        bytes += ']';
        bytes += crlf;
        for (const Line &line : section.lines) {
            if (line.hasKey) {
                put(line.key);
                bytes += '=';
                put(line.value);
            } else {
                put(line.raw);
            }
            bytes += crlf;
        }
        bytes += crlf;
    }
    return bytes;
}

QString IniDocument::foldName(QStringView name)
{
    // Section names and keys are plain ASCII but for a rare hand edit: those
    // are folded here, the rest by the full Unicode folding.
    QString folded(name.size(), Qt::Uninitialized);
    const QChar *in = name.data();
    QChar *out = folded.data();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = in[i].unicode();
        if (u >= 0x80)
            return name.toString().toCaseFolded();
        out[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return folded;
}

size_t IniDocument::nameHash(QStringView name)
{
    // FNV-1a over the UTF-16 code units of foldName(name), from the run's seed.
    static const size_t basis = 14695981039346656037ULL ^ QHashSeed::globalSeed();
    constexpr size_t prime = 1099511628211ULL;
    size_t hash = basis;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            hash = basis;
            for (QChar f : foldName(name))
                hash = (hash ^ f.unicode()) * prime;
            return hash;
        }
        hash = (hash ^ (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u)) * prime;
    }
    return hash;
}

bool IniDocument::sameName(QStringView a, QStringView b)
{
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return foldName(a) == foldName(b);
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return a.size() == b.size();
}

void IniDocument::indexSection(int index)
{
    // The first section of a name is the one found; a later one of the same
    // hash (the same name, or in the rarest case another) is found by a walk.
    const size_t hash = nameHash(m_sections[static_cast<size_t>(index)].name);
    if (!m_sectionIndex.contains(hash))
        m_sectionIndex.insert(hash, index);
}

size_t IniDocument::keyHash(QStringView key)
{
    // The length and the last four characters, each folded as the compare of
    // keys folds it: two keys that compare the same hash the same, and the
    // keys of one section (which differ mostly at their ends) hardly ever
    // share a hash.  A surrogate's folding depends on its partner: such a key
    // hashes by its length alone.
    size_t hash = static_cast<size_t>(key.size());
    for (qsizetype i = std::max<qsizetype>(0, key.size() - 4); i < key.size(); ++i) {
        char32_t u = key[i].unicode();
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                u += 32;
        } else if (QChar::isSurrogate(u)) {
            return static_cast<size_t>(key.size());
        } else {
            u = QChar::toCaseFolded(u);
        }
        hash = hash * 1099511628211ULL ^ u;
    }
    return hash;
}

QStringView IniDocument::keep(const QString &text)
{
    // A QString keeps its characters where they are when the vector moves it.
    m_owned.push_back(text);
    return m_owned.back();
}

const IniDocument::Section *IniDocument::findSection(const QString &name) const
{
    // A part's keys are read or written with one string for its section name.
    if (m_lastSection >= 0 && name.size() == m_lastSectionName.size()
        && (name.constData() == m_lastSectionName.constData() || name == m_lastSectionName))
        return &m_sections[static_cast<size_t>(m_lastSection)];
    int found = -1;
    const auto it = m_sectionIndex.constFind(nameHash(name));
    if (it != m_sectionIndex.constEnd()) {
        if (sameName(m_sections[static_cast<size_t>(*it)].name, name)) {
            found = *it;
        } else {
            // Two names of one hash: the first section of this name is looked for in turn.
            for (size_t i = 0; i < m_sections.size() && found < 0; ++i) {
                if (sameName(m_sections[i].name, name))
                    found = static_cast<int>(i);
            }
        }
    }
    if (found < 0)
        return nullptr;
    m_lastSectionName = name;
    m_lastSection = found;
    return &m_sections[static_cast<size_t>(found)];
}

IniDocument::Section &IniDocument::sectionForWrite(const QString &name)
{
    if (const Section *found = findSection(name))
        return m_sections[static_cast<size_t>(found - m_sections.data())];
    m_sections.push_back(Section{keep(name), {}, {}, false});
    m_lastSection = static_cast<int>(m_sections.size()) - 1;
    m_lastSectionName = name;
    indexSection(m_lastSection);
    // Most parts of a definition write a handful of keys.
    m_sections.back().lines.reserve(8);
    return m_sections.back();
}

// Most sections hold a few keys, found quickest by a walk of the lines; a
// section that grows past this many keys gets an index of them.
constexpr size_t kKeyIndexFrom = 24;

void IniDocument::Section::append(Line line)
{
    // The first key of a hash is indexed; a later one of the same hash (the
    // same key, or in the rarest case another) is found by a walk.
    const auto index = [this](size_t i) {
        if (!lines[i].hasKey)
            return;
        const size_t hash = nameHash(lines[i].key);
        if (!keyIndex.contains(hash))
            keyIndex.insert(hash, static_cast<int>(i));
    };
    lines.push_back(std::move(line));
    if (indexed) {
        index(lines.size() - 1);
    } else if (lines.size() >= kKeyIndexFrom) {
        indexed = true;
        for (size_t i = 0; i < lines.size(); ++i)
            index(i);
    }
}

const IniDocument::Line *IniDocument::findLine(const Section &section, const QString &key)
{
    if (section.indexed) {
        const auto it = section.keyIndex.constFind(nameHash(key));
        if (it == section.keyIndex.constEnd())
            return nullptr;
        const Line &first = section.lines[static_cast<size_t>(*it)];
        if (sameName(first.key, key))
            return &first;
        // Another key of the same hash came first: this one is looked for in turn.
    }
    const size_t hash = keyHash(key);
    for (const Line &line : section.lines) {
        if (line.hasKey && line.hash == hash && sameName(line.key, key))
            return &line;
    }
    return nullptr;
}

IniDocument::Line *IniDocument::findLine(Section &section, const QString &key)
{
    return const_cast<Line *>(findLine(std::as_const(section), key));
}

bool IniDocument::sectionExists(const QString &section) const
{
    const Section *found = findSection(section);
    return found && !found->lines.empty();
}

bool IniDocument::valueExists(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    return found && findLine(*found, key);
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    if (!found)
        return std::nullopt;
    const Line *line = findLine(*found, key);
    if (!line)
        return std::nullopt;
    return line->value.toString();
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    Section &target = sectionForWrite(section);
    const QStringView stored = keep(lineBreaksToBlanks(value));
    if (Line *line = findLine(target, key)) {
        // Replaced in place; the key keeps the letter case of its first writing.
        line->value = stored;
        return;
    }
    Line line;
    line.hasKey = true;
    line.key = keep(lineBreaksToBlanks(key));
    line.hash = keyHash(line.key);
    line.value = stored;
    target.append(std::move(line));
}

QString iniFloatToText(double value, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (!std::isfinite(value) || value == 0.0)
        return plain.toString(value == 0.0 ? 0.0 : value, 'g', 15);
    // Round to 15 significant digits first, then print that value in fixed
    // notation with just the decimals it needs.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    const int decimals = std::clamp(14 - exponent, 0, 340);
    QString text = plain.toString(rounded, 'f', decimals);
    const QString point = plain.decimalPoint();
    const qsizetype pointAt = text.indexOf(point);
    if (pointAt >= 0) {
        const QString zero = plain.zeroDigit();
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

std::optional<double> iniTextToFloat(const QString &text, const QLocale &locale)
{
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    for (QLocale reader : {locale, QLocale::c()}) {
        reader.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = reader.toDouble(trimmed, &ok);
        if (ok && std::isfinite(value))
            return value;
    }
    // An earlier build wrote the user's decimal separator and digits, and
    // never a separator between thousands: a single comma (or Arabic decimal
    // mark) is the decimal one ("MHPPPD=7,5"), whatever locale reads it.
    QString plain;
    plain.reserve(trimmed.size());
    int marks = 0;
    for (const QChar c : trimmed) {
        if (c == u',' || c == QChar(0x066B) || c == u'.') {
            ++marks;
            plain.append(u'.');
        } else if (c.isDigit()) {
            plain.append(QChar(u'0' + c.digitValue()));
        } else {
            plain.append(c);
        }
    }
    if (marks <= 1 && plain != trimmed) {
        QLocale reader = QLocale::c();
        reader.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = reader.toDouble(plain, &ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}

std::optional<int> iniTextToInt(const QString &text)
{
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+')) {
        negative = digits.front() == u'-';
        digits = digits.sliced(1);
    }
    qint64 magnitude = 0;
    if (digits.startsWith(u'$') || (digits.size() >= 3 && (digits.startsWith(u"0x") || digits.startsWith(u"0X")))) {
        const QStringView hex = digits.sliced(digits.startsWith(u'$') ? 1 : 2);
        if (!isAsciiHexDigits(hex) || hex.size() > 16)
            return std::nullopt;
        bool ok = false;
        const qulonglong bits = hex.toULongLong(&ok, 16);
        if (!ok || bits > 0xFFFFFFFFULL)
            return std::nullopt;
        // Eight hexadecimal digits are a 32-bit pattern: $FFFFFFFF is -1.
        const qint64 pattern = static_cast<qint32>(static_cast<quint32>(bits));
        const qint64 signedValue = negative ? -pattern : pattern;
        if (signedValue > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return static_cast<int>(signedValue);
    }
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c.unicode() - '0');
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    const qint64 result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<qint32>::max() || result < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return static_cast<int>(result);
}

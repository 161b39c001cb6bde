#include "platform/workbook/XmlScanner.h"

#include <algorithm>
#include <cstring>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters that end an element's name in its start tag: a blank, '/' or '>'.
struct NameEnds {
    bool at[256] = {};
    constexpr NameEnds()
    {
        for (const unsigned char c : {' ', '\t', '\n', '\r', '/', '>'})
            at[c] = true;
    }
};
constexpr NameEnds kNameEnds;

bool startsWith(const char *p, const char *end, const char *text)
{
    const std::size_t length = std::strlen(text);
    return static_cast<std::size_t>(end - p) >= length && std::memcmp(p, text, length) == 0;
}

// Where text is found from p on, or nullptr.
const char *find(const char *p, const char *end, const char *text)
{
    const std::size_t length = std::strlen(text);
    while (static_cast<std::size_t>(end - p) >= length) {
        const char *hit = static_cast<const char *>(std::memchr(p, text[0], static_cast<std::size_t>(end - p)));
        if (!hit || static_cast<std::size_t>(end - hit) < length)
            return nullptr;
        if (std::memcmp(hit, text, length) == 0)
            return hit;
        p = hit + 1;
    }
    return nullptr;
}

void appendUtf8(std::string &out, unsigned long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// An entity at p ('&'); on success appends what it stands for and returns the position after ';'.
const char *readEntity(const char *p, const char *end, std::string &out)
{
    const char *semicolon = static_cast<const char *>(std::memchr(p, ';', static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - p, 12))));
    if (!semicolon)
        return nullptr;
    const std::string_view name(p + 1, static_cast<std::size_t>(semicolon - p - 1));
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        unsigned long code = 0;
        const std::size_t first = hex ? 2 : 1;
        if (name.size() <= first)
            return nullptr;
        for (std::size_t i = first; i < name.size(); ++i) {
            const char c = name[i];
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return nullptr;
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
            if (code > 0x10FFFF)
                return nullptr;
        }
        appendUtf8(out, code);
    } else {
        return nullptr;
    }
    return semicolon + 1;
}

} // namespace

std::string_view XmlScanner::localName() const
{
    const std::size_t colon = m_name.find(':');
    return colon == std::string_view::npos ? m_name : m_name.substr(colon + 1);
}

const std::string *XmlScanner::attributeValue(std::string_view name) const
{
    for (int i = 0; i < m_attributeCount; ++i) {
        if (m_attributes[static_cast<std::size_t>(i)].name == name)
            return &m_attributes[static_cast<std::size_t>(i)].value;
    }
    return nullptr;
}

XmlScanner::Token XmlScanner::fail(const char *reason)
{
    if (m_error.empty())
        m_error = reason;
    m_p = m_end;
    return Token::Error;
}

// Text between from and to, with entities replaced and line ends made LF (in
// an attribute value: every whitespace character a space).
bool XmlScanner::readCharacters(const char *to, std::string &out, bool attribute)
{
    const char *p = m_p;
    while (p < to) {
        const char *run = p;
        while (p < to && *p != '&' && *p != '\r' && !(attribute && (*p == '\t' || *p == '\n')))
            ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (p == to)
            break;
        if (*p == '&') {
            const char *after = readEntity(p, to, out);
            if (after) {
                p = after;
            } else {
                out += '&'; // an ampersand that names nothing stays as written
                ++p;
            }
        } else if (*p == '\r') {
            out += attribute ? ' ' : '\n';
            p += (p + 1 < to && p[1] == '\n') ? 2 : 1;
        } else {
            out += ' ';
            ++p;
        }
    }
    m_p = to;
    return true;
}

bool XmlScanner::readStart()
{
    const char *p = m_p + 1;
    const char *nameStart = p;
    while (p < m_end && !kNameEnds.at[static_cast<unsigned char>(*p)])
        ++p;
    if (p == nameStart || p >= m_end)
        return false;
    m_name = std::string_view(nameStart, static_cast<std::size_t>(p - nameStart));
    m_attributeCount = 0;
    for (;;) {
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end)
            return false;
        if (*p == '>') {
            m_selfClosing = false;
            m_p = p + 1;
            m_open.push_back(m_name);
            return true;
        }
        if (*p == '/') {
            if (p + 1 >= m_end || p[1] != '>')
                return false;
            m_selfClosing = true;
            m_p = p + 2;
            return true;
        }
        const char *attributeName = p;
        while (p < m_end && !isSpace(*p) && *p != '=' && *p != '>' && *p != '/')
            ++p;
        if (p == attributeName)
            return false;
        const std::string_view name(attributeName, static_cast<std::size_t>(p - attributeName));
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || *p != '=')
            return false;
        ++p;
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        const char *close = static_cast<const char *>(std::memchr(p, quote, static_cast<std::size_t>(m_end - p)));
        if (!close || std::memchr(p, '<', static_cast<std::size_t>(close - p)))
            return false;
        if (static_cast<std::size_t>(m_attributeCount) == m_attributes.size())
            m_attributes.emplace_back();
        Attribute &attribute = m_attributes[static_cast<std::size_t>(m_attributeCount++)];
        attribute.name = name;
        attribute.value.clear();
        m_p = p;
        readCharacters(close, attribute.value, true);
        p = close + 1;
        if (p < m_end && !isSpace(*p) && *p != '/' && *p != '>')
            return false;
    }
}

bool XmlScanner::readEnd()
{
    const char *p = m_p + 2;
    const char *nameStart = p;
    while (p < m_end && !isSpace(*p) && *p != '>')
        ++p;
    const std::string_view name(nameStart, static_cast<std::size_t>(p - nameStart));
    while (p < m_end && isSpace(*p))
        ++p;
    if (p >= m_end || *p != '>' || m_open.empty() || m_open.back() != name)
        return false;
    m_open.pop_back();
    m_name = name;
    m_selfClosing = false;
    m_attributeCount = 0;
    m_p = p + 1;
    return true;
}

XmlScanner::Token XmlScanner::next()
{
    for (;;) {
        if (m_p >= m_end) {
            if (!m_open.empty())
                return fail("the text ends inside an element");
            return Token::End;
        }
        if (*m_p != '<') {
            const char *lt = static_cast<const char *>(std::memchr(m_p, '<', static_cast<std::size_t>(m_end - m_p)));
            m_p = lt ? lt : m_end;
            continue;
        }
        m_tokenStart = m_p;
        // Most tokens are plain start and end tags: told apart by their second character.
        const char second = m_p + 1 < m_end ? m_p[1] : '\0';
        if (second != '?' && second != '!' && second != '/') {
            if (!readStart())
                return fail("an element's start tag is damaged");
            return Token::StartElement;
        }
        if (second == '/') {
            if (!readEnd())
                return fail("start and end tags do not match");
            return Token::EndElement;
        }
        if (second == '?') {
            const char *close = find(m_p + 2, m_end, "?>");
            if (!close)
                return fail("a processing instruction is not closed");
            m_p = close + 2;
        } else if (startsWith(m_p, m_end, "<!--")) {
            const char *close = find(m_p + 4, m_end, "-->");
            if (!close)
                return fail("a comment is not closed");
            m_p = close + 3;
        } else if (startsWith(m_p, m_end, "<![CDATA[")) {
            const char *close = find(m_p + 9, m_end, "]]>");
            if (!close)
                return fail("a CDATA section is not closed");
            m_p = close + 3;
        } else {
            return fail("a document type or declaration is not allowed");
        }
    }
}

bool XmlScanner::readText(std::string &text)
{
    const std::size_t depth = m_open.size() - 1;
    m_textTooLong = false;
    for (;;) {
        if (text.size() > m_textLimit) {
            // Left inside the text: the caller may pass over the rest.
            m_textTooLong = true;
            return false;
        }
        if (m_p >= m_end) {
            fail("the text ends inside an element");
            return false;
        }
        if (*m_p != '<') {
            const char *lt = static_cast<const char *>(std::memchr(m_p, '<', static_cast<std::size_t>(m_end - m_p)));
            const char *to = lt ? lt : m_end;
            // Under a limit a long text is read in pieces, each cut before an
            // entity or a line end that would straddle it, and checked above.
            if (m_textLimit != static_cast<std::size_t>(-1)) {
                const std::size_t room = m_textLimit - std::min(m_textLimit, text.size()) + 17;
                if (static_cast<std::size_t>(to - m_p) > room) {
                    const char *cut = m_p + room;
                    for (const char *q = cut - 1; q >= cut - 12; --q) {
                        if (*q == ';')
                            break;
                        if (*q == '&') {
                            cut = q;
                            break;
                        }
                    }
                    if (cut[-1] == '\r')
                        --cut;
                    to = cut;
                }
            }
            readCharacters(to, text, false);
            continue;
        }
        if (startsWith(m_p, m_end, "<![CDATA[")) {
            const char *close = find(m_p + 9, m_end, "]]>");
            if (!close) {
                fail("a CDATA section is not closed");
                return false;
            }
            for (const char *p = m_p + 9; p < close; ++p) {
                if (*p == '\r') {
                    text += '\n';
                    if (p + 1 < close && p[1] == '\n')
                        ++p;
                } else {
                    text += *p;
                }
            }
            m_p = close + 3;
            continue;
        }
        // A comment or a processing instruction inside the text holds no
        // text, and the text goes on after it ("x<!-- -->y" is "xy").
        if (startsWith(m_p, m_end, "<!--") || startsWith(m_p, m_end, "<?")) {
            const bool comment = m_p[1] == '!';
            const char *close = comment ? find(m_p + 4, m_end, "-->") : find(m_p + 2, m_end, "?>");
            if (!close) {
                fail(comment ? "a comment is not closed" : "a processing instruction is not closed");
                return false;
            }
            m_p = close + (comment ? 3 : 2);
            continue;
        }
        const Token token = next();
        if (token == Token::Error || token == Token::End)
            return false;
        if (token == Token::EndElement && m_open.size() == depth)
            return true;
        if (token == Token::StartElement && !m_selfClosing && !skipElement())
            return false;
    }
}

bool XmlScanner::readPlainText(std::string_view &text)
{
    if (m_open.empty() || m_p >= m_end)
        return false;
    const char *lt = static_cast<const char *>(std::memchr(m_p, '<', static_cast<std::size_t>(m_end - m_p)));
    if (!lt)
        return false;
    const auto length = static_cast<std::size_t>(lt - m_p);
    if (length > m_textLimit || std::memchr(m_p, '&', length) || std::memchr(m_p, '\r', length))
        return false;
    const std::string_view name = m_open.back();
    const std::size_t endLength = name.size() + 3; // "</" name ">"
    if (static_cast<std::size_t>(m_end - lt) < endLength || lt[1] != '/' || lt[endLength - 1] != '>'
        || std::memcmp(lt + 2, name.data(), name.size()) != 0)
        return false;
    text = std::string_view(m_p, length);
    m_tokenStart = lt;
    m_open.pop_back();
    m_name = name;
    m_selfClosing = false;
    m_attributeCount = 0;
    m_p = lt + endLength;
    return true;
}

bool XmlScanner::skipElement()
{
    const std::size_t depth = m_open.size() - 1;
    for (;;) {
        const Token token = next();
        if (token == Token::Error || token == Token::End)
            return false;
        if (token == Token::EndElement && m_open.size() == depth)
            return true;
    }
}

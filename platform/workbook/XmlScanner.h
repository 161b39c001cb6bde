#pragma once

#include <string>
#include <string_view>
#include <vector>

// A forward-only reader of XML text for the parts that are read for their
// values only (a worksheet's cells): it walks the text once and keeps nothing
// but the element at hand, so reading costs the text itself and no tree.
// It reads text and attribute values as the tree parser of XmlPart does
// (the five predefined entities and character references, line ends as LF,
// whitespace in attribute values as spaces); comments and processing
// instructions are passed over, and a document type is refused.
class XmlScanner {
public:
    enum class Token { StartElement, EndElement, End, Error };
    struct Attribute {
        std::string_view name;
        std::string value;
    };

    XmlScanner(const char *begin, const char *end) : m_begin(begin), m_p(begin), m_end(end) {}

    // The next element start or end; text between elements is passed over.
    Token next();
    // The element just started (or ended).
    std::string_view name() const { return m_name; }
    std::string_view localName() const;
    bool hasLocalName(std::string_view local) const { return localName() == local; }
    bool selfClosing() const { return m_selfClosing; }
    // The attributes of the element just started.
    int attributeCount() const { return m_attributeCount; }
    const Attribute &attribute(int index) const { return m_attributes[static_cast<std::size_t>(index)]; }
    const std::string *attributeValue(std::string_view name) const;

    // After a start that is not self-closing: reads to its end, appending its
    // text (and that of nothing nested) to text.  False on damaged text.
    bool readText(std::string &text);
    // readText stops (false) once a text grows past this many bytes, so that
    // a text too long for its use costs no more than the limit; textTooLong()
    // then tells that apart from damage, and the scanner stands inside the
    // text: next() or skipElement() passes over its rest.
    void setTextLimit(std::size_t bytes) { m_textLimit = bytes; }
    bool textTooLong() const { return m_textTooLong; }
    // After a start that is not self-closing, for an element that holds a
    // plain text (no entity, reference, line end of CR or nested markup) and
    // then its own end tag exactly: the text as it lies in the scanned bytes,
    // read with the end as readText reads them, without a copy.  False for
    // any other content, which is then left unread (for readText).
    bool readPlainText(std::string_view &text);
    // After a start that is not self-closing: passes over everything to its end.
    bool skipElement();

    // Offsets into the text: where the last token began and where it ended.
    std::size_t tokenStart() const { return static_cast<std::size_t>(m_tokenStart - m_begin); }
    std::size_t tokenEnd() const { return static_cast<std::size_t>(m_p - m_begin); }
    // Elements open around the position (the one just started counts, unless self-closing).
    int depth() const { return static_cast<int>(m_open.size()); }
    const std::string &error() const { return m_error; }

private:
    Token fail(const char *reason);
    bool readCharacters(const char *to, std::string &out, bool attribute);
    bool readStart();
    bool readEnd();

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    const char *m_tokenStart = nullptr;
    std::string_view m_name;
    bool m_selfClosing = false;
    std::vector<Attribute> m_attributes;
    int m_attributeCount = 0;
    std::vector<std::string_view> m_open;
    std::string m_error;
    std::size_t m_textLimit = static_cast<std::size_t>(-1);
    bool m_textTooLong = false;
};

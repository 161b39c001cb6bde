#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

// Parsing and writing the XML parts of a workbook package.  Parts come from
// outside: a document that declares a DTD is refused (pugixml never fetches
// or expands entities beyond the five predefined ones).  Whitespace-only text
// is kept where it is an element's only content (a text can be a blank), and
// left out between elements, where it says nothing.
namespace XmlPart {

// A part's tree.  Where the parse was told which elements the program reads,
// each run of sibling elements that holds none of them is left out of the
// tree: it stands there as one processing instruction (a mark) and comes back
// as the very text it was when the tree is written.  A tree costs many times
// the text it holds, so what the program never reads costs only its text.
class Document : public pugi::xml_document {
public:
    QByteArray source; // the part's text, which the runs lie in
    std::vector<std::pair<qsizetype, qsizetype>> runs; // each run's start and end in source
    std::string mark; // the marks' name: unguessable, so no text of a part can pass for one
};

// The local names of the elements a program reads or edits in its parts.
using ReadNames = std::unordered_set<std::string_view>;

// With readNames, the elements that hold none of those names (at any depth)
// are kept as text; the root element is always in the tree.  A part that
// holds more than maxReadElements elements of those names is refused as it
// streams, before any tree is built.
Result<std::unique_ptr<Document>> parse(const QByteArray &bytes, const QString &partName, const ReadNames *readNames = nullptr,
                                        qint64 maxReadElements = -1);
// The document as UTF-8 bytes with an XML declaration, without added indentation.
QByteArray write(const Document &document);
// Written text with each processing instruction "<?name N?>" replaced by the
// text textOf(N) gives; one it gives none for is left as it is.  The marks a
// tree holds for what is written in its place afterwards.
QByteArray withInstructionsReplaced(const QByteArray &written, const std::string &name,
                                    const std::function<std::optional<QByteArrayView>(quint64 number)> &textOf);

// Names without their namespace prefix ("c:f" -> "f").
const char *localName(const pugi::xml_node &node);
bool hasLocalName(const pugi::xml_node &node, const char *name);
// The first child element of that local name.
pugi::xml_node child(const pugi::xml_node &node, const char *name);
// An attribute's decimal number ("9.5"), read the same under every locale
// (never through the C library, which stops at the full stop under a decimal
// comma); fallback when the attribute is missing or holds no number.
double decimal(const pugi::xml_attribute &attribute, double fallback);

inline QString text(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace XmlPart

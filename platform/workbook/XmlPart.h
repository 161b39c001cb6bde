#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>

// Parsing and writing the XML parts of a workbook package.  Parts come from
// outside: a document that declares a DTD is refused (pugixml never fetches
// or expands entities beyond the five predefined ones), and whitespace-only
// text is kept, since spreadsheet texts can be blanks.
namespace XmlPart {

Result<std::unique_ptr<pugi::xml_document>> parse(const QByteArray &bytes, const QString &partName);
// The document as UTF-8 bytes with an XML declaration, without added indentation.
QByteArray write(const pugi::xml_document &document);

// Names without their namespace prefix ("c:f" -> "f").
const char *localName(const pugi::xml_node &node);
bool hasLocalName(const pugi::xml_node &node, const char *name);
// The first child element of that local name.
pugi::xml_node child(const pugi::xml_node &node, const char *name);

inline QString text(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace XmlPart

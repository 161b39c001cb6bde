#include "platform/workbook/XmlPart.h"

#include <cstring>

namespace XmlPart {

Result<std::unique_ptr<pugi::xml_document>> parse(const QByteArray &bytes, const QString &partName)
{
    using R = Result<std::unique_ptr<pugi::xml_document>>;
    auto document = std::make_unique<pugi::xml_document>();
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype | pugi::parse_declaration;
    const pugi::xml_parse_result parsed = document->load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), options);
    if (!parsed)
        return R::failure(QStringLiteral("The part %1 of the workbook is damaged: %2").arg(partName, QString::fromUtf8(parsed.description())));
    for (pugi::xml_node node = document->first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype)
            return R::failure(QStringLiteral("The part %1 of the workbook declares a document type, which a workbook never does").arg(partName));
    }
    if (!document->document_element())
        return R::failure(QStringLiteral("The part %1 of the workbook is empty").arg(partName));
    return R(std::move(document));
}

namespace {
struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), static_cast<qsizetype>(size)); }
};
} // namespace

QByteArray write(const pugi::xml_document &document)
{
    ByteWriter writer;
    // Keep the declaration the part had; add the usual one when it had none.
    const bool hasDeclaration = document.first_child().type() == pugi::node_declaration;
    if (!hasDeclaration)
        writer.bytes = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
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

} // namespace XmlPart

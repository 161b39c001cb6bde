/*
 * Keeps one text for the whole process in an optional, so hasText() can tell a copied empty text
 * from nothing copied.
 */
#include "platform/automation/Clipboard.h"

#include <optional>

namespace {
std::optional<QString> &content()
{
    static std::optional<QString> text;
    return text;
}
} // namespace

void Clipboard::setText(const QString &text)
{
    content() = text;
}

QString Clipboard::text()
{
    return content().value_or(QString());
}

bool Clipboard::hasText()
{
    return content().has_value();
}

void Clipboard::clear()
{
    content().reset();
}

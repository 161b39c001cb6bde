#include "core/RegUtils.h"

#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"

namespace {

QString quotedName(const QString &format, const QString &name)
{
    return formatText(format, name);
}

[[noreturn]] void throwInvalidType(const QString &name)
{
    throw RegistryError(quotedName(QStringLiteral("Invalid data type for '%s'"), name));
}

// The stored value, nullopt when missing; a damaged store fails the read.
std::optional<registry::Value> fetch(RegRootKey rootKey, const QString &key, const QString &name, registry::View view)
{
    auto read = registry::readValue(rootKey, key, name, view);
    if (!read)
        throw RegistryError(read.error());
    return read.value();
}

QString readString(RegRootKey rootKey, const QString &key, const QString &name, const QString &defaultValue, registry::View view)
{
    const auto value = fetch(rootKey, key, name, view);
    if (!value)
        return defaultValue;
    if (value->kind != registry::Kind::String && value->kind != registry::Kind::ExpandString)
        throwInvalidType(name);
    return value->text; // an expandable string is returned as stored
}

bool write(RegRootKey rootKey, const QString &key, const QString &name, const registry::Value &value)
{
    const Status written = registry::writeValue(rootKey, key, name, value);
    if (!written)
        throw RegistryError(quotedName(QStringLiteral("Failed to set data for '%s'"), name) + QStringLiteral(" (")
                            + written.error() + u')');
    return true;
}

void showRegistryBox(int firstLineId, int secondLineId, const QString &details)
{
    const QString text = u' ' + uiText(firstLineId) + QStringLiteral(" \r\n\r\n ") + uiText(secondLineId)
        + QStringLiteral(" \r\n\r\n ") + formatText(uiText(CoreText::DetailsText), details) + u' ';
    userInterface().showSystemError(productName(), text);
}

} // namespace

bool RegValueExists(RegRootKey rootKey, const QString &key, const QString &name)
{
    auto read = registry::readValue(rootKey, key, name);
    return read && read.value().has_value();
}

QString RegReadString(RegRootKey rootKey, const QString &key, const QString &name, const QString &defaultValue)
{
    return readString(rootKey, key, name, defaultValue, registry::View::Process);
}

qint32 RegReadInteger(RegRootKey rootKey, const QString &key, const QString &name, qint32 defaultValue)
{
    const auto value = fetch(rootKey, key, name, registry::View::Process);
    if (!value)
        return defaultValue;
    if (value->kind == registry::Kind::QWord)
        throw RegistryError(quotedName(QStringLiteral("Failed to get data for '%s'"), name));
    if (value->kind != registry::Kind::DWord)
        throwInvalidType(name);
    return static_cast<qint32>(value->number);
}

bool RegReadBool(RegRootKey rootKey, const QString &key, const QString &name, bool defaultValue)
{
    return RegReadInteger(rootKey, key, name, defaultValue ? 1 : 0) != 0;
}

bool RegWriteString(RegRootKey rootKey, const QString &key, const QString &name, const QString &value)
{
    return write(rootKey, key, name, registry::Value::string(value));
}

bool RegWriteInteger(RegRootKey rootKey, const QString &key, const QString &name, qint32 value)
{
    return write(rootKey, key, name, registry::Value::dword(value));
}

bool RegWriteBool(RegRootKey rootKey, const QString &key, const QString &name, bool value)
{
    return write(rootKey, key, name, registry::Value::dword(value ? 1 : 0));
}

bool RegValueExists64(RegRootKey rootKey, const QString &key, const QString &name)
{
    auto read = registry::readValue(rootKey, key, name, registry::View::Bits64);
    return read && read.value().has_value();
}

QString RegReadString64(RegRootKey rootKey, const QString &key, const QString &name, const QString &defaultValue)
{
    return readString(rootKey, key, name, defaultValue, registry::View::Bits64);
}

void ShowRegistryReadError(const QString &details) { showRegistryBox(2537, 2538, details); }
void ShowRegistryWriteError(const QString &details) { showRegistryBox(2539, 2540, details); }

bool SettingsLoad::read(const std::function<void()> &readOne)
{
    try {
        readOne();
        return true;
    } catch (const TvoError &error) {
        if (!m_failed)
            m_firstFailure = error.message();
        m_failed = true;
        return false;
    }
}

bool SettingsLoad::finish()
{
    if (m_failed)
        ShowRegistryReadError(m_firstFailure);
    return !m_failed;
}

bool RunSettingsSave(const std::function<void()> &writes)
{
    registry::Batch batch;
    try {
        writes();
    } catch (const TvoError &error) {
        batch.commit(); // what was written before the failure stays
        ShowRegistryWriteError(error.message());
        return false;
    }
    const Status committed = batch.commit();
    if (!committed)
        ShowRegistryWriteError(committed.error());
    return committed.ok();
}

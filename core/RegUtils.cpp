#include "core/RegUtils.h"

#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"

#include <QSet>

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
    if (!value) {
        registry::rememberDefault(rootKey, key, name, registry::Value::string(defaultValue));
        return defaultValue;
    }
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

// The settings file's failures told since the program started, each by the
// file and what is wrong: a damaged file fails every read and write of
// settings (at start, at each window's placement, at exit), and is told once.
QSet<QString> &toldSettingsProblems()
{
    static QSet<QString> told;
    return told;
}

bool firstTelling(const QString &details)
{
    const QString key = registry::filePath(registry::Root::CurrentUser) + u'\n' + details;
    if (toldSettingsProblems().contains(key))
        return false;
    toldSettingsProblems().insert(key);
    return true;
}

// A failure of a load or save of settings, told once per start.  A settings
// file that cannot be used is told as a read failure whatever met it first:
// its settings are not read, and the file is left as it is.
void reportSettingsFailure(const QString &failure, bool whileSaving)
{
    const QString fileProblem = registry::fileProblem(registry::Root::CurrentUser);
    QString details = failure;
    if (!fileProblem.isEmpty()) {
        details = fileProblem;
        whileSaving = false;
    } else if (!whileSaving) {
        // A value the reads refused: the file is named with it.
        details = formatText(QStringLiteral("The settings file \"%s\" holds a value that cannot be read: %s."),
                             registry::filePath(registry::Root::CurrentUser), failure);
    }
    if (!firstTelling(details))
        return;
    if (whileSaving)
        ShowRegistryWriteError(details);
    else
        ShowRegistryReadError(details);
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
    if (!value) {
        registry::rememberDefault(rootKey, key, name, registry::Value::dword(defaultValue));
        return defaultValue;
    }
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

void ShowRegistryReadError(const QString &details)
{
    showRegistryBox(CoreText::SettingsNotReadText, CoreText::SettingsNotReadOutcomeText, details);
}

void ShowRegistryWriteError(const QString &details)
{
    showRegistryBox(CoreText::SettingsNotSavedText, CoreText::SettingsNotSavedOutcomeText, details);
}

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
        reportSettingsFailure(m_firstFailure, false);
    return !m_failed;
}

bool RunSettingsSave(const std::function<void()> &writes)
{
    registry::Batch batch;
    try {
        writes();
    } catch (const TvoError &error) {
        batch.commit(); // what was written before the failure stays
        reportSettingsFailure(error.message(), true);
        return false;
    }
    const Status committed = batch.commit();
    if (!committed)
        reportSettingsFailure(committed.error(), true);
    return committed.ok();
}

#pragma once

#include "base/Errors.h"
#include "platform/registry/Registry.h"

#include <QString>

// The registry routines of the whole program.  Each one opens its key, does
// one thing and closes it again; none shows anything.  A failure throws
// RegistryError, whose message names the value; the settings code catches it
// around a whole load or save and shows one of the two boxes below.

using RegRootKey = registry::Root;
constexpr RegRootKey HKEY_CURRENT_USER = registry::Root::CurrentUser;
constexpr RegRootKey HKEY_LOCAL_MACHINE = registry::Root::LocalMachine;
constexpr RegRootKey HKEY_CLASSES_ROOT = registry::Root::ClassesRoot;

class RegistryError : public TvoError {
public:
    using TvoError::TvoError;
};

// The empty name stands for the key's default value.  Reads return Default
// when the key or the value is missing and never create a key.
bool RegValueExists(RegRootKey rootKey, const QString &key, const QString &name);
QString RegReadString(RegRootKey rootKey, const QString &key, const QString &name, const QString &defaultValue);
qint32 RegReadInteger(RegRootKey rootKey, const QString &key, const QString &name, qint32 defaultValue);
bool RegReadBool(RegRootKey rootKey, const QString &key, const QString &name, bool defaultValue);
// Writes create the key with every missing key above it; true when the key
// could be opened or created.
bool RegWriteString(RegRootKey rootKey, const QString &key, const QString &name, const QString &value);
bool RegWriteInteger(RegRootKey rootKey, const QString &key, const QString &name, qint32 value);
bool RegWriteBool(RegRootKey rootKey, const QString &key, const QString &name, bool value);
// The same in the 64-bit view.
bool RegValueExists64(RegRootKey rootKey, const QString &key, const QString &name);
QString RegReadString64(RegRootKey rootKey, const QString &key, const QString &name, const QString &defaultValue);

// The system's standard error box after a failed load or save of settings:
// "Unable to read your settings." ("Unable to save your settings."), what the
// program does and what the user can do, "Details: %s" (which names the file).
void ShowRegistryReadError(const QString &details);
void ShowRegistryWriteError(const QString &details);

#include <functional>

// One load of a group of settings: every read runs, also after a failure;
// the first failure is shown by finish() with the registry read error box,
// unless the same failure was told since the program started.  A settings
// file that cannot be used (damaged, too large, unreadable) is told once per
// start, whichever load or save of settings meets it first.
class SettingsLoad {
public:
    // Runs one read; false when it threw (its value keeps what it had).
    bool read(const std::function<void()> &readOne);
    // Shows the first failure, if any; true when every read succeeded.
    bool finish();

private:
    QString m_firstFailure;
    bool m_failed = false;
};

// One save of a group of settings, written to the registry at once.  The
// first failure stops the save, keeps what was written before it and is shown
// with the registry write error box, once per start as a load's failure is.
// True when everything was written.
bool RunSettingsSave(const std::function<void()> &writes);

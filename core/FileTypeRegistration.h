#pragma once

#include "base/Result.h"

#include <QString>

// Registration of the data file (.zave) and backup (.~zave, .~zave1 to
// .~zave9) types, for a program file exe.

// The seventeen registry entries under HKEY_CURRENT_USER\Software\Classes,
// in order.  False when a key could not be opened (nothing more is written);
// throws RegistryError when a value cannot be stored.
bool WriteFileTypeKeys(const QString &exe);

// The desktop's equivalent under the user's data folder ($XDG_DATA_HOME):
// a shared-MIME-info package for both types and a desktop entry that opens
// them with the program.  Nothing is run through a shell.
Status InstallDesktopFileTypes(const QString &exe);

// Tells the desktop that the associations changed: refreshes the user's MIME
// and desktop-entry caches when their tools are installed (run directly, with
// the folder as their one argument).  Failures change nothing.
void NotifyFileTypesChanged();

// Where the two desktop files go.
QString MimePackagePath();
QString DesktopEntryPath();

// exe quoted for the Exec key of a desktop entry.
QString DesktopExecQuoted(const QString &exe);

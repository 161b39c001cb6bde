#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

// How a workbook file is written.
struct WorkbookFileProtection {
    // The open password: when set, the file holds the package encrypted with
    // it (agile encryption, as current spreadsheet programs save it).
    QString password;
    // Whether the workbook came from a password-protected file or is saved
    // with a password: its file is then readable by its owner only (0600),
    // whatever the file it replaces allowed, from the moment it exists.
    bool ownerOnly = false;
};

// Writes a saved workbook package to `path` through a temporary file that
// replaces the old file only when complete.  The error names the file and the
// reason, never the password.
Status writeWorkbookFile(const QString &path, const QByteArray &package, const WorkbookFileProtection &protection);

// As above, for a workbook without an open password: the package is written
// by `writePackage` straight into the temporary file.
Status writeWorkbookFile(const QString &path, const std::function<Status(QIODevice &)> &writePackage,
                         const WorkbookFileProtection &protection);

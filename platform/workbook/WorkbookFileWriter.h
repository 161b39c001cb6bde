#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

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

#pragma once

#include <QUrl>

// The desktop's opener of documents, folders and web addresses, as a facet
// of the window host (found with windowHostAs<ShellOpener>()): a test host
// implements it to record what the program opens instead of starting a
// program.  Without it the desktop's opener is used.  The address reaching
// it has already been checked (an existing absolute file or folder, or an
// http(s) address).
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // True when the address was handed to a program.
    virtual bool openWithShell(const QUrl &address) = 0;
};

#pragma once

#include <QString>

// Whether the desktop's opener (xdg-open) may find a program for a file,
// worked out in the program from what the opener itself consults: the
// programs registered for the file's type and its parent types (desktop
// entries, the MIME caches and the mimeapps.list files of the XDG folders),
// and the opener's fallbacks (run-mailcap, mimeopen, $BROWSER and its list
// of web browsers).  With a display, xdg-open spends seconds of shell
// processes finding that nothing opens a file (its desktop detection and
// MIME queries run three times over before it tries the browsers), so a
// file nothing opens is told at once instead.  Answers true whenever it
// cannot be sure: on a desktop the opener hands over to its own tools
// (GNOME, KDE, Xfce, ...), which may ask the user for a program.
bool desktopMayOpen(const QString &path);

// The name of the file's type as the desktop describes it ("Excel 2007
// spreadsheet"), else its MIME type.
QString desktopTypeName(const QString &path);

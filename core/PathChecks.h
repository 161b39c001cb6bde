#pragma once

#include <QString>

// The shape checks of paths that settings need before any file is opened.
// Each answers true when the path is invalid; none looks at the disk and none
// shows anything.  Paths are native Linux paths: where a Windows path would
// need a drive letter or a network share, an absolute path is required.
// The characters that a path refused as it was typed stay refused, except '/',
// the separator.

// The "drive" part: the path is not absolute.
bool PathDriveInvalid(const QString &path);
// Illegal characters (" * < > ? | :) in the folder part.
bool PathCharsInvalid(const QString &path);
// The file name without folder and extension: empty, illegal characters
// (" * < > ? | : \) or a reserved device name (AUX, CON, NUL, PRN, COM1-9, LPT1-9).
bool FileNameInvalid(const QString &path);
// Not the extension of a data file or backup of any edition
// (zave, zav, zavc, ZAVP, ~zave, ~ZAVP, ~zavc, ~zav, ~zave1-9, ~ZAVP1-9, ~zavc1-9).
bool DataFileExtnInvalid(const QString &path);
// A whole file path: empty, illegal characters (" * < > ? |), not absolute,
// or an invalid file name.
bool FilePathInvalid(const QString &path);
// A folder: empty, not absolute, no folder part, or illegal characters
// (" * < > ? | :) after the root.
bool FolderPathInvalid(const QString &path);

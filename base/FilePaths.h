#pragma once

#include "base/Result.h"

#include <QByteArrayView>
#include <QString>

#include <initializer_list>

// The rules for paths that every layer shares: when two paths name the same
// file, and which file names the system reserves.  They sit at the bottom so
// that the workbook server's lock, the data file, validation and the recent
// files all decide alike.

// The canonical form of a path: the longest leading part that exists is
// resolved through the file system (symbolic links, ".", ".."), the rest is
// cleaned as text.  A relative path is taken from the working folder.
QString canonicalPath(const QString &path);

// Whether a path was written on Windows: it starts with a drive letter and a
// colon, or with the two backslashes of a network share.
bool isWindowsPath(const QString &path);

// Whether two paths name the same file.  Linux paths are compared by their
// canonical forms, so letter case counts and links, "." and ".." do not; two
// names of one file on disk (a hard link) are the same file too.  Paths
// written on Windows name no file here and compare as Windows compares them,
// without regard to case.  Empty paths name no file.
bool isSameFile(const QString &first, const QString &second);

// Whether a file name without its folder and extension is one of the device
// names that Windows reserves (AUX, CON, NUL, PRN, COM1-9, LPT1-9), in any
// case.  Data files travel between systems, so these stay refused here.
bool isReservedFileName(const QString &name);

// Removes what a save of path killed between its last write and its rename
// left beside it: a complete temporary copy named as the system's safe save
// names it, the file's name, a dot and six letters ("Out.xlsx.AbcDEf").
// Only regular files of the user's own whose first bytes are one of the
// signatures are taken, and only where the six letters mix both cases: a
// name that a user gives a copy ("Out.xlsx.backup", "Out.xlsx.BEFORE") is
// never removed, at the price of one stale copy in 32 being left.
void removeStaleSaveCopies(const QString &path, std::initializer_list<QByteArrayView> signatures);

// What kind of thing other than a regular file path names, following links,
// in words for a message ("a named pipe", "a device", "a folder", "a
// socket"); empty for a regular file and for a path that names nothing.
QString nonRegularFileKind(const QString &path);

// Writes every byte to an open file descriptor, past what a stream of the
// toolkit would buffer.  A full disk can take part of a write without an
// error: the rest is written again, and that write fails with the system's
// reason, which the failure holds ("No space left on device").
Status writeAllToDescriptor(int descriptor, QByteArrayView bytes);

#pragma once

#include "base/Result.h"

#include <QByteArrayView>
#include <QString>

class QFile;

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

// What kind of thing other than a regular file path names, following links,
// in words for a message ("a named pipe", "a device", "a folder", "a
// socket"); empty for a regular file and for a path that names nothing.
QString nonRegularFileKind(const QString &path);

// The words a message gives for a path that is no file: "it is a named
// pipe, not a file" for kind "a named pipe".  Reads and writes say it alike.
QString notAFileReason(const QString &kind);

// Whether a file may be written at path: nothing is there (a link that leads
// nowhere included: the file it names is made), or a regular file, through
// links the file they lead to.  Anything else is refused before a byte is
// written, with the words of notAFileReason ("it is a device, not a file");
// a path the system cannot follow (a loop of links) is refused with the
// system's reason.  Other failures to look are left to the write itself,
// whose error says more.
Status checkPathForWriting(const QString &path);

// Opens path for reading into file, never waiting on what it names: the
// path is opened without blocking and its kind taken from what was opened,
// so that a named pipe (whose read would wait for a writer for ever), a
// device, a folder or a socket is refused, also when it took a file's place
// after a check.  The failure is a reason for a message: "it is a named
// pipe, not a file", or the system's reason ("No such file or directory").
// A regular file is read as QFile reads it; file's name stays as it was.
Status openFileForReading(QFile &file, const QString &path);

// A file's size in a message, exact to the byte: "4,194,305 bytes", its
// thousands as the user's numbers group them ("1 byte" for one).  A size
// in megabytes rounded hid that a file was one byte past a limit.
QString byteCountText(qint64 bytes);

// The limit of a file's size in a message: "4 MB (4,194,304 bytes)".
QString byteLimitText(qint64 bytes);

// Writes every byte to an open file descriptor, past what a stream of the
// toolkit would buffer.  A full disk can take part of a write without an
// error: the rest is written again, and that write fails with the system's
// reason, which the failure holds ("No space left on device").
Status writeAllToDescriptor(int descriptor, QByteArrayView bytes);

// The first part of a folder path that exists as something other than a
// folder, through links ("/home/ann/Plans" for "/home/ann/Plans/2031/" when
// Plans is a file), and what it is in words ("a file", "a named pipe").  No
// folder can be made there, and a question that offers to make one would
// lead only to "File exists".  Empty when every part that exists is a
// folder: the rest can be made.
struct NonFolderPart {
    QString path;
    QString kind;
    bool isEmpty() const { return path.isEmpty(); }
};
NonFolderPart nonFolderInFolderPath(const QString &folder);

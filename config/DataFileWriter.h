#pragma once

#include "base/FileSave.h"
#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Writing a data file or one of its backups so that no failure loses data,
// through the program's one save (saveFile, base/FileSave.h): the bytes go
// to a temporary file in the target's real folder, which replaces the
// target only when it is complete; through links, the file at their end.
// A failed write leaves the old file as it was and no temporary file
// behind.  A new data file gets the mode the umask leaves, as any file of
// the user, unless it holds a secret (a workbook's open password): then it
// is readable by its owner only (access).  A file replaced keeps its owner,
// group, mode and access control list.
Status writeDataFileBytes(const QString &path, const QByteArray &bytes, NewFileAccess access = NewFileAccess::OwnerOnly);

// Writes the backup of dataFile at backup, which is never followed (a link
// there is replaced, never written through), with the owner, group, mode
// and access control list of the data file it copies.
Status writeDataFileBackup(const QString &backup, const QString &dataFile, const QByteArray &bytes);

// A data file's bytes, read never waiting on what is no file; the failure
// names the file and says why ("Cannot read ...: it is a named pipe, not a file.").
Result<QByteArray> readDataFileForCopy(const QString &source);

// Copies a file through writeDataFileBytes.
Status copyDataFile(const QString &source, const QString &target, NewFileAccess access = NewFileAccess::OwnerOnly);

// For tests, which run with rights that no folder refuses: the hook is asked
// for every write; when it answers a byte count, the disk fills up after
// that many bytes (the rest goes to /dev/full, which fails as a full disk).  An empty hook removes it.
using DataFileWriteFault = std::function<std::optional<qint64>(const QString &path)>;
void setDataFileWriteFaultForTests(DataFileWriteFault fault);

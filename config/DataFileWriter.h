#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Writing a data file or one of its backups so that no failure loses data:
// the bytes go to a temporary file in the target's folder, which replaces the
// target only when it is complete.  A failed write leaves the old file as it
// was and no temporary file behind.  The file is readable by its owner only,
// since data files can hold open passwords.  The temporary file has a name
// only once it is complete (where the file system allows), and that name
// (".~tvo-<name with '_' for '.'>-XXXXXX.tmp") matches no file filter of the
// program; one left by a killed save is removed by the next save of the file.
Status writeDataFileBytes(const QString &path, const QByteArray &bytes);

// The name of the temporary files written beside path, with "XXXXXX" for
// six random letters and digits.
QString dataFileTemporaryTemplate(const QString &path);

// Copies a file through writeDataFileBytes (used for the backups).
Status copyDataFile(const QString &source, const QString &target);

// For tests, which run with rights that no folder refuses: the hook is asked
// for every write; when it answers a byte count, the disk fills up after
// that many bytes (the rest goes to /dev/full, which fails as a full disk).  An empty hook removes it.
using DataFileWriteFault = std::function<std::optional<qint64>(const QString &path)>;
void setDataFileWriteFaultForTests(DataFileWriteFault fault);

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
// since data files can hold open passwords.
Status writeDataFileBytes(const QString &path, const QByteArray &bytes);

// Copies a file through writeDataFileBytes (used for the backups).
Status copyDataFile(const QString &source, const QString &target);

// For tests, which run with rights that no folder refuses: the hook is asked
// for every write; when it answers a byte count, the write stops with a
// device error after that many bytes.  An empty hook removes it.
using DataFileWriteFault = std::function<std::optional<qint64>(const QString &path)>;
void setDataFileWriteFaultForTests(DataFileWriteFault fault);

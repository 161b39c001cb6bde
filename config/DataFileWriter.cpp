#include "config/DataFileWriter.h"

#include "base/TextFormat.h"

#include <QFile>
#include <QSaveFile>

namespace {

DataFileWriteFault &writeFault()
{
    static DataFileWriteFault fault;
    return fault;
}

Status writeFailure(const QString &path, const QString &reason)
{
    return Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), path, reason));
}

} // namespace

void setDataFileWriteFaultForTests(DataFileWriteFault fault) { writeFault() = std::move(fault); }

Status writeDataFileBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(path, file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qint64 length = bytes.size();
    std::optional<qint64> failAfter;
    if (writeFault())
        failAfter = writeFault()(path);
    if (failAfter)
        length = qBound<qint64>(0, *failAfter, length);
    if (file.write(bytes.constData(), length) != length) {
        file.cancelWriting();
        return writeFailure(path, file.errorString());
    }
    if (failAfter) {
        // What a full disk does half-way through: the temporary file is dropped.
        file.cancelWriting();
        return writeFailure(path, QStringLiteral("No space left on device"));
    }
    if (!file.commit())
        return writeFailure(path, file.errorString());
    return {};
}

Status copyDataFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(formatText(QStringLiteral("Cannot read \"%s\": %s"), source, in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return Status::failure(formatText(QStringLiteral("Cannot read \"%s\": %s"), source, in.errorString()));
    return writeDataFileBytes(target, bytes);
}

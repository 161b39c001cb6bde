#include "platform/workbook/WorkbookFileWriter.h"

#include "base/FilePaths.h"
#include "platform/officecrypto/OfficeCrypto.h"

#include <QSaveFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// The save file's descriptor as a device: every write reaches the system at
// once, and a failed one keeps the system's reason.  Through the save file's
// own writing, a write that a nearly full disk takes in part failed with no
// reason, and a package held whole in its buffer was cut short at the last
// flush and renamed over the file all the same.
class DescriptorWriter final : public QIODevice {
public:
    explicit DescriptorWriter(int descriptor) : m_descriptor(descriptor) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (const Status written = writeAllToDescriptor(m_descriptor, QByteArrayView(data, size)); !written) {
            setErrorString(written.error());
            return -1;
        }
        return size;
    }

private:
    int m_descriptor;
};

} // namespace

Status writeWorkbookFile(const QString &path, const QByteArray &package, const WorkbookFileProtection &protection)
{
    const auto failure = [&path](const QString &reason) {
        return Status::failure(QStringLiteral("The workbook cannot be saved as '%1': %2").arg(path, reason));
    };
    QByteArray encrypted;
    if (!protection.password.isEmpty()) {
        Result<QByteArray> file = encryptOfficeFile(package, protection.password);
        if (!file)
            return failure(file.error());
        encrypted = std::move(file).value();
    }
    const QByteArray &bytes = protection.password.isEmpty() ? package : encrypted;
    WorkbookFileProtection written = protection;
    written.password.clear(); // the bytes are encrypted already
    return writeWorkbookFile(
        path,
        [&bytes](QIODevice &file) {
            return file.write(bytes) == bytes.size() ? Status{} : Status::failure(file.errorString());
        },
        written);
}

Status writeWorkbookFile(const QString &path, const std::function<Status(QIODevice &)> &writePackage,
                         const WorkbookFileProtection &protection)
{
    Q_ASSERT(protection.password.isEmpty());
    const auto failure = [&path](const QString &reason) {
        return Status::failure(QStringLiteral("The workbook cannot be saved as '%1': %2").arg(path, reason));
    };
    // A named pipe, a device, a socket or a folder at the path (or where
    // its link leads) is never replaced by the workbook: the save's rename
    // would put a file in its place.
    if (const Status target = checkPathForWriting(path); !target)
        return failure(target.error());
    // A save killed after its last write leaves a whole copy of the
    // workbook beside it, which nothing else would ever remove.
    removeStaleSaveCopies(path, {QByteArrayView("PK\x03\x04"), QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")});
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    if (protection.ownerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        return failure(QString::fromLocal8Bit(std::strerror(errno)));
    }
    DescriptorWriter device(file.handle());
    if (const Status written = writePackage(device); !written) {
        file.cancelWriting();
        return failure(written.error());
    }
    // Looked at again just before the rename: the writing took a while, and
    // something else may have taken the file's place meanwhile.
    if (const Status target = checkPathForWriting(path); !target) {
        file.cancelWriting();
        return failure(target.error());
    }
    if (!file.commit())
        return failure(file.errorString());
    return {};
}

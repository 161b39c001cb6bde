#include "platform/workbook/WorkbookFileWriter.h"

#include "base/FilePaths.h"
#include "base/FileSave.h"
#include "platform/officecrypto/OfficeCrypto.h"

namespace {

// The temporary file's descriptor as a device: every write reaches the
// system at once, and a failed one keeps the system's reason.  Through a
// save file's own writing, a write that a nearly full disk takes in part
// failed with no reason, and a package held whole in its buffer was cut
// short at the last flush and renamed over the file all the same.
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
    // Only a regular file is replaced, through links the file at their end;
    // it keeps its owner, group and mode, a workbook with a password
    // excepted, which only its owner may read.
    const NewFileAccess access = protection.ownerOnly ? NewFileAccess::AlwaysOwnerOnly : NewFileAccess::AsUmask;
    const auto write = [&writePackage](int descriptor) {
        DescriptorWriter device(descriptor);
        return writePackage(device);
    };
    if (const Status saved = saveFile(path, write, access); !saved)
        return failure(saved.error());
    return {};
}

#include "platform/officecrypto/OfficeCrypto.h"

#include "platform/officecrypto/AgileEncryption.h"
#include "platform/officecrypto/ByteReader.h"
#include "platform/officecrypto/CompoundFile.h"
#include "platform/officecrypto/CryptoPrimitives.h"
#include "platform/officecrypto/StandardEncryption.h"

#include <limits>

namespace {

const QString kInfoStream = QStringLiteral("EncryptionInfo");
const QString kPackageStream = QStringLiteral("EncryptedPackage");
// Rights-managed workbooks keep their content here, protected by a licence server rather than a password.
const QString kRightsManagedStream = QStringLiteral("\x09" "DRMContent");

enum class EncryptionKind { Standard, Agile, Extensible, Unknown };

EncryptionKind encryptionKind(QByteArrayView info)
{
    const std::uint16_t major = ByteReader::u16At(info, 0);
    const std::uint16_t minor = ByteReader::u16At(info, 2);
    if (major == 4 && minor == 4)
        return EncryptionKind::Agile;
    if ((major == 2 || major == 3 || major == 4) && minor == 2)
        return EncryptionKind::Standard;
    if ((major == 3 || major == 4) && minor == 3)
        return EncryptionKind::Extensible;
    return EncryptionKind::Unknown;
}

// Unlocks with the password and decrypts; the same steps for both kinds.
template <typename Encryption>
OfficeCryptoResult<QByteArray> decryptWith(const Encryption &encryption, const CompoundFile &container,
                                           const QString &password)
{
    using Outcome = OfficeCryptoResult<QByteArray>;
    OfficeCryptoResult<QByteArray> key = encryption.unlock(password);
    if (!key) {
        if (key.status() == OfficeCryptoStatus::WrongPassword && password.isEmpty())
            return Outcome::failure(OfficeCryptoStatus::PasswordRequired);
        return key;
    }
    Result<QByteArray> stream = container.readStream(kPackageStream, std::numeric_limits<qint64>::max());
    if (!stream) {
        officecrypto::wipe(key.value());
        return Outcome::damaged(stream.error());
    }
    Outcome package = encryption.decryptPackage(key.value(), *stream);
    officecrypto::wipe(key.value());
    if (package && !package->startsWith("PK\x03\x04"))
        return Outcome::damaged(QStringLiteral("the decrypted content is not a workbook package"));
    return package;
}

} // namespace

bool isCompoundFile(QByteArrayView data)
{
    return CompoundFile::hasSignature(data);
}

bool isEncryptedOfficeFile(const QByteArray &data)
{
    if (!CompoundFile::hasSignature(data))
        return false;
    Result<CompoundFile> container = CompoundFile::open(data);
    return container && container->hasStream(kInfoStream) && container->hasStream(kPackageStream);
}

OfficeCryptoResult<QByteArray> decryptOfficeFile(const QByteArray &data, const QString &password)
{
    using Outcome = OfficeCryptoResult<QByteArray>;
    if (!CompoundFile::hasSignature(data))
        return Outcome::failure(OfficeCryptoStatus::NotEncrypted);
    Result<CompoundFile> container = CompoundFile::open(data);
    if (!container)
        return Outcome::damaged(container.error());
    if (container->hasStream(kRightsManagedStream))
        return Outcome::unsupported(QStringLiteral("rights management instead of a password"));
    if (!container->hasStream(kInfoStream) || !container->hasStream(kPackageStream))
        return Outcome::failure(OfficeCryptoStatus::NotEncrypted);

    Result<QByteArray> info = container->readStream(kInfoStream, AgileEncryption::kMaxDescriptorBytes + 8);
    if (!info)
        return Outcome::damaged(info.error());
    switch (encryptionKind(*info)) {
    case EncryptionKind::Agile: {
        auto agile = AgileEncryption::read(*info);
        return agile ? decryptWith(agile.value(), container.value(), password) : Outcome::failureOf(agile);
    }
    case EncryptionKind::Standard: {
        auto standard = StandardEncryption::read(*info);
        return standard ? decryptWith(standard.value(), container.value(), password) : Outcome::failureOf(standard);
    }
    case EncryptionKind::Extensible:
        return Outcome::unsupported(QStringLiteral("extensible encryption with a third-party provider"));
    case EncryptionKind::Unknown:
        break;
    }
    return Outcome::unsupported(QStringLiteral("an unknown encryption version"));
}

/*
 * Recognises, decrypts and creates password-protected workbooks held in a compound file.
 * Decryption opens the container, reads the version pair at the start of EncryptionInfo, lets the
 * matching encryption class parse that stream, and passes it to decryptWith, which unlocks the key
 * and decrypts EncryptedPackage. Creation goes the other way: AgileEncryption makes the two
 * streams, and a CompoundFileWriter stores them beside the data-space description that names the
 * transform. Reading failures travel as a status, so callers can tell a missing password from a
 * wrong one or from damage.
 */
#include "platform/officecrypto/OfficeCrypto.h"

#include "platform/officecrypto/AgileEncryption.h"
#include "platform/officecrypto/ByteReader.h"
#include "platform/officecrypto/CompoundFile.h"
#include "platform/officecrypto/CompoundFileWriter.h"
#include "platform/officecrypto/CryptoPrimitives.h"
#include "platform/officecrypto/StandardEncryption.h"

#include <QtEndian>

#include <limits>

namespace {

const QString kInfoStream = QStringLiteral("EncryptionInfo");
// Also written into the data-space map, where it must match the name of the stream itself.
const QString kPackageStream = QStringLiteral("EncryptedPackage");
// Rights-managed workbooks keep their content here, protected by a licence server rather than a password.
const QString kRightsManagedStream = QStringLiteral("\x09" "DRMContent");

enum class EncryptionKind { Standard, Agile, Extensible, Unknown };

EncryptionKind encryptionKind(QByteArrayView info)
{
    // The kind follows from two 16-bit numbers: 4.4 is agile, 2.2, 3.2 and 4.2 are standard, 3.3
    // and 4.3 extensible. The minor number differs between the kinds, so the order of the tests
    // does not matter.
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
    // The password is tried even when empty, so a file that unlocks with an empty one opens
    // without a prompt.
    OfficeCryptoResult<QByteArray> key = encryption.unlock(password);
    if (!key) {
        // A wrong empty password means none was given yet, so it is reported as a request for one;
        // a wrong non-empty password keeps its own status.
        if (key.status() == OfficeCryptoStatus::WrongPassword && password.isEmpty())
            return Outcome::failure(OfficeCryptoStatus::PasswordRequired);
        return key;
    }
    // No limit is set here, since the reader already checks the recorded size against the sectors
    // in the file.
    Result<QByteArray> stream = container.readStream(kPackageStream, std::numeric_limits<qint64>::max());
    if (!stream) {
        officecrypto::wipe(key.value());
        return Outcome::damaged(stream.error());
    }
    Outcome package = encryption.decryptPackage(key.value(), *stream);
    // From a successful unlock onwards both ways out wipe the key, whether or not decryption
    // worked.
    officecrypto::wipe(key.value());
    // A workbook package is a ZIP archive and starts with this local-header signature; other
    // content is reported as damage, not returned.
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
    // The signature test spares other files the cost of reading tables and a directory.
    if (!CompoundFile::hasSignature(data))
        return false;
    Result<CompoundFile> container = CompoundFile::open(data);
    // Both streams are required, because a legacy .xls is a compound file as well. A container
    // that cannot be opened counts as not encrypted here, while decryptOfficeFile reports it as
    // damaged.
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
    // Tested before the password streams, so that such a file is reported as unsupported and not
    // as unencrypted.
    if (container->hasStream(kRightsManagedStream))
        return Outcome::unsupported(QStringLiteral("rights management instead of a password"));
    if (!container->hasStream(kInfoStream) || !container->hasStream(kPackageStream))
        return Outcome::failure(OfficeCryptoStatus::NotEncrypted);

    // The limit bounds how much is read before anything in the descriptor has been parsed.
    Result<QByteArray> info = container->readStream(kInfoStream, AgileEncryption::kMaxDescriptorBytes + 8);
    if (!info)
        return Outcome::damaged(info.error());
    switch (encryptionKind(*info)) {
    case EncryptionKind::Agile: {
        auto agile = AgileEncryption::read(*info);
        // failureOf carries the parser's failure over into the result type of this function.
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

// ---------------------------------------------------------------- writing

namespace {

// The data-space description: it says that EncryptedPackage is transformed by
// the strong encryption transform.  Its strings are length-prefixed UTF-16,
// padded to whole 4-byte units.
class DataSpaceBytes {
public:
    // Returns the object itself so that calls can be chained in the order of the fields.
    DataSpaceBytes &u32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
        return *this;
    }
    DataSpaceBytes &text(const QString &value)
    {
        const QByteArray utf16 = officecrypto::passwordBytes(value); // UTF-16, little-endian
        // The prefix counts the text's bytes without the padding.
        u32(quint32(utf16.size()));
        m_bytes.append(utf16);
        // Three characters make 6 bytes and get 2 zeros. The outer remainder turns a padding of 4
        // into 0, so 8 bytes get none.
        m_bytes.append((4 - utf16.size() % 4) % 4, '\0');
        return *this;
    }
    // Reader, updater and writer version, each 1.0.
    DataSpaceBytes &versions() { return u32(1).u32(1).u32(1); }
    qsizetype size() const { return m_bytes.size(); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

const QString kDataSpaces = QStringLiteral("\x06" "DataSpaces");
const QString kDataSpaceName = QStringLiteral("StrongEncryptionDataSpace");
const QString kTransformName = QStringLiteral("StrongEncryptionTransform");

// The names link these streams together: the map names the data space, the entry under
// DataSpaceInfo names the transform, and TransformInfo has a storage of that name. Changing a
// constant keeps them in step; changing a single literal would not.
void addDataSpaces(CompoundFileWriter &writer)
{
    // The temporary lives until the end of the statement, and addStream takes its data by value,
    // so nothing refers to it afterwards.
    writer.addStream(kDataSpaces + QStringLiteral("/Version"),
                     DataSpaceBytes().text(QStringLiteral("Microsoft.Container.DataSpaces")).versions().bytes());

    // Built first because its length is written ahead of it. That length includes its own 4 bytes:
    // 8 for the numbers, 36 and 56 for the two texts make 100, so 104 is stored.
    DataSpaceBytes entry;
    entry.u32(1).u32(0).text(kPackageStream).text(kDataSpaceName); // one reference: the stream EncryptedPackage
    writer.addStream(kDataSpaces + QStringLiteral("/DataSpaceMap"),
                     DataSpaceBytes().u32(8).u32(1).u32(quint32(entry.size() + 4)).bytes() + entry.bytes());

    writer.addStream(kDataSpaces + QStringLiteral("/DataSpaceInfo/") + kDataSpaceName,
                     DataSpaceBytes().u32(8).u32(1).text(kTransformName).bytes());

    DataSpaceBytes identity;
    identity.u32(1).text(QStringLiteral("{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}"));
    DataSpaceBytes primary;
    // Counts its own 4 bytes too: 4 for the number and 80 for the prefixed identifier give 84, so
    // 88 is stored.
    primary.u32(quint32(identity.size() + 4)); // the length up to the transform's name
    QByteArray transform = primary.bytes() + identity.bytes();
    // Then the name, the versions, and the encryption: no name, block size and mode unused, reserved 4.
    transform += DataSpaceBytes().text(QStringLiteral("Microsoft.Container.EncryptionTransform")).versions()
                     .u32(0).u32(0).u32(0).u32(4).bytes();
    // The storages along this path are created as addStream meets them.
    writer.addStream(kDataSpaces + QStringLiteral("/TransformInfo/") + kTransformName + QStringLiteral("/\x06" "Primary"),
                     transform);
}

} // namespace

Result<QByteArray> encryptOfficeFile(const QByteArray &package, const QString &password, quint32 spinCount)
{
    Result<AgileEncryption::EncryptedStreams> streams = AgileEncryption::encrypt(package, password, spinCount);
    if (!streams)
        return Result<QByteArray>::failure(QStringLiteral("The workbook cannot be encrypted: ") + streams.error() + u'.');
    CompoundFileWriter writer;
    // Streams may be added in any order: write() sorts the names, and the order affects only where
    // the sectors lie.
    writer.addStream(kInfoStream, std::move(streams.value().encryptionInfo));
    writer.addStream(kPackageStream, std::move(streams.value().encryptedPackage));
    addDataSpaces(writer);
    return writer.write();
}

/*
 * Separates the recorded plain size from the encrypted bytes that follow it, and refuses a stream
 * too short for that size.
 */
#include "platform/officecrypto/EncryptedPackage.h"

#include "platform/officecrypto/ByteReader.h"

OfficeCryptoResult<EncryptedPackage> EncryptedPackage::read(QByteArrayView stream, qint64 blockSize)
{
    using Outcome = OfficeCryptoResult<EncryptedPackage>;
    ByteReader reader(stream);
    const std::uint64_t plainSize = reader.u64();
    if (reader.failed() || plainSize == 0)
        return Outcome::damaged(QStringLiteral("the encrypted package is empty"));
    // Counted after the 8-byte size has been read, so it covers the encrypted bytes alone.
    const qint64 available = reader.remaining();
    // Compare before rounding, so that a hostile size cannot overflow.
    if (plainSize > std::uint64_t(available))
        return Outcome::damaged(QStringLiteral("the encrypted package is shorter than its recorded size"));
    // Rounds up to whole blocks: 20 plain bytes with 16-byte blocks need 35 / 16 * 16 = 32.
    const qint64 encryptedSize = (qint64(plainSize) + blockSize - 1) / blockSize * blockSize;
    if (encryptedSize > available)
        return Outcome::damaged(QStringLiteral("the encrypted package is shorter than its recorded size"));
    EncryptedPackage package;
    package.plainSize = qint64(plainSize);
    package.encrypted = reader.bytes(encryptedSize);
    // The result holds a view and owns no bytes, so the data behind it must outlive it.
    return package;
}

/*
 * Opens packages encrypted with AES-ECB under a key stretched from the password with SHA-1. The
 * steps run in order: read() parses the description and keeps the salt, key length and encrypted
 * verifier, unlock() derives the key and proves it against that verifier, and decryptPackage()
 * uses the proven key on the package stream. The object holds no password or key, so the caller
 * carries the key from one step to the next.
 */
#include "platform/officecrypto/StandardEncryption.h"

#include "platform/officecrypto/ByteReader.h"
#include "platform/officecrypto/CryptoPrimitives.h"
#include "platform/officecrypto/EncryptedPackage.h"

#include <QtEndian>

using namespace officecrypto;

namespace {

constexpr std::uint32_t kFlagCryptoApi = 0x04;
constexpr std::uint32_t kFlagExternal = 0x10;
constexpr std::uint32_t kFlagAes = 0x20;
constexpr std::uint32_t kSha1 = 0x8004;
constexpr quint32 kSpinCount = 50000;
constexpr int kSaltSize = 16;
constexpr int kVerifierSize = 16;
constexpr int kSha1Size = 20;
constexpr int kEncryptedVerifierHashSize = 32; // the SHA-1 digest padded to whole AES blocks
constexpr qsizetype kMinHeaderSize = 32;

struct AesKind {
    std::uint32_t algorithmId;
    std::uint32_t keyBits;
};
constexpr AesKind kAesKinds[] = {{0x660E, 128}, {0x660F, 192}, {0x6610, 256}};

} // namespace

OfficeCryptoResult<StandardEncryption> StandardEncryption::read(QByteArrayView encryptionInfo)
{
    using Outcome = OfficeCryptoResult<StandardEncryption>;
    ByteReader reader(encryptionInfo);
    reader.skip(4); // version, checked by the caller
    reader.u32();   // flags, repeated in the header below
    const std::uint32_t headerSize = reader.u32();
    // The lower bound lets the five header fields below, 20 bytes in all, be read without a
    // further check; the upper bound keeps the header inside the stream.
    if (reader.failed() || headerSize < kMinHeaderSize || headerSize > std::uint32_t(reader.remaining()))
        return Outcome::damaged(QStringLiteral("the encryption header has an impossible size"));

    // Taking the whole header at once leaves reader at the salt size, whatever follows the five
    // fields in the header.
    ByteReader header(reader.bytes(headerSize));
    const std::uint32_t flags = header.u32();
    header.u32(); // size of extra data, unused
    const std::uint32_t algorithmId = header.u32();
    const std::uint32_t hashId = header.u32();
    const std::uint32_t keyBits = header.u32();
    if (flags & kFlagExternal)
        return Outcome::unsupported(QStringLiteral("an external encryption provider"));
    if (!(flags & kFlagCryptoApi) || !(flags & kFlagAes))
        return Outcome::unsupported(QStringLiteral("a cipher other than AES"));
    // A hash id of 0 is accepted and treated as SHA-1.
    if (hashId != 0 && hashId != kSha1)
        return Outcome::unsupported(QStringLiteral("a hash other than SHA-1"));
    bool known = false;
    // Id and key size must agree: 0x6610 with 256 bits passes, while 0x660E with 256, or 0 with
    // 256, is refused.
    for (const AesKind &kind : kAesKinds) {
        // An algorithm id of 0 with the AES flag means AES-128.
        if ((algorithmId == kind.algorithmId || (algorithmId == 0 && kind.keyBits == 128)) && keyBits == kind.keyBits)
            known = true;
    }
    if (!known)
        return Outcome::unsupported(QStringLiteral("an unknown AES key size"));

    StandardEncryption encryption;
    encryption.m_keyBytes = int(keyBits / 8);
    const std::uint32_t saltSize = reader.u32();
    encryption.m_salt = reader.bytes(kSaltSize).toByteArray();
    encryption.m_encryptedVerifier = reader.bytes(kVerifierSize).toByteArray();
    const std::uint32_t verifierHashSize = reader.u32();
    encryption.m_encryptedVerifierHash = reader.bytes(kEncryptedVerifierHashSize).toByteArray();
    // Checked before the sizes, so that a stream that ends early is reported as truncated and not
    // as having impossible sizes.
    if (reader.failed())
        return Outcome::damaged(QStringLiteral("the password verifier is truncated"));
    if (saltSize != kSaltSize || verifierHashSize != kSha1Size)
        return Outcome::damaged(QStringLiteral("the password verifier has impossible sizes"));
    return encryption;
}

QByteArray StandardEncryption::deriveKey(const QString &password) const
{
    QByteArray secret = passwordBytes(password);
    QByteArray digest = stretchHash(HashAlgorithm::Sha1, hash(HashAlgorithm::Sha1, {m_salt, secret}), kSpinCount);
    wipe(secret);
    // These four bytes are fixed, so a password and salt give a single key, used for both the
    // verifier and the whole package.
    const char block[4] = {0, 0, 0, 0};
    QByteArray finalDigest = hash(HashAlgorithm::Sha1, {digest, QByteArrayView(block, 4)});
    wipe(digest);

    // The key comes from two digests of the final digest XORed into blocks
    // of 0x36 and 0x5C, concatenated and cut to the key's length.
    QByteArray inner(64, char(0x36));
    QByteArray outer(64, char(0x5C));
    // The digest has 20 bytes, so bytes 20 to 63 of both blocks keep their fill value.
    for (qsizetype i = 0; i < finalDigest.size(); ++i) {
        inner[i] = char(inner[i] ^ finalDigest[i]);
        outer[i] = char(outer[i] ^ finalDigest[i]);
    }
    QByteArray key = hash(HashAlgorithm::Sha1, {inner}) + hash(HashAlgorithm::Sha1, {outer});
    wipe(inner);
    wipe(outer);
    wipe(finalDigest);
    // Two digests give 40 bytes, enough for the longest key: 16, 24 or 32 bytes are kept.
    key.truncate(m_keyBytes);
    return key;
}

OfficeCryptoResult<QByteArray> StandardEncryption::unlock(const QString &password) const
{
    using Outcome = OfficeCryptoResult<QByteArray>;
    QByteArray key = deriveKey(password);
    AesDecryptor decryptor(key, AesDecryptor::Mode::Ecb);
    std::optional<QByteArray> verifier = decryptor.decrypt(m_encryptedVerifier);
    std::optional<QByteArray> verifierHash = decryptor.decrypt(m_encryptedVerifierHash);
    if (!verifier || !verifierHash) {
        wipe(key);
        return Outcome::damaged(QStringLiteral("the password verifier cannot be decrypted"));
    }
    // The decrypted hash is 32 bytes long; only its first 20 are the digest, and the 12 bytes of
    // padding must stay out of the comparison.
    const bool matches = equalSecrets(hash(HashAlgorithm::Sha1, {*verifier}), verifierHash->left(kSha1Size));
    wipe(*verifier);
    if (!matches) {
        wipe(key);
        return Outcome::failure(OfficeCryptoStatus::WrongPassword);
    }
    // Unlike the failure paths, this one leaves the key unwiped, because decryptPackage() needs
    // it.
    return key;
}

// The key is not tested here, so it must come from a successful unlock().
OfficeCryptoResult<QByteArray> StandardEncryption::decryptPackage(QByteArrayView key, QByteArrayView packageStream) const
{
    using Outcome = OfficeCryptoResult<QByteArray>;
    auto package = EncryptedPackage::read(packageStream, 16);
    if (!package)
        return Outcome::failureOf(package);
    AesDecryptor decryptor(key, AesDecryptor::Mode::Ecb);
    QByteArray plain(package->encrypted.size(), Qt::Uninitialized);
    if (!decryptor.decrypt(package->encrypted, plain.data()))
        return Outcome::damaged(QStringLiteral("the encrypted package cannot be decrypted"));
    // Whole blocks were decrypted, so the padding is cut off: a package of 100 bytes fills 112
    // encrypted ones and is cut back to 100.
    plain.truncate(package->plainSize);
    return plain;
}

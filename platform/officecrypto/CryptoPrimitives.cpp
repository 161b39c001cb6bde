/*
 * Wraps the OpenSSL hashes, HMAC, random source and AES modes in calls that take and return Qt
 * byte arrays. The hashing calls get their algorithm through digestOf, so the enum is tied to
 * OpenSSL in one place. AES runs without padding in both directions, which keeps output and input
 * the same size and makes whole blocks a precondition. Failures of encryption and random
 * generation show as an empty array, those of AesDecryptor as false or no value. AesDecryptor
 * keeps its keyed context between calls, so many segments can be decrypted under one key.
 */
#include "platform/officecrypto/CryptoPrimitives.h"

#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace officecrypto {

namespace {

// The AES block is 16 bytes for all three key lengths.
constexpr int kAesBlockSize = 16;

const EVP_MD *digestOf(HashAlgorithm algorithm)
{
    switch (algorithm) {
    case HashAlgorithm::Sha1: return EVP_sha1();
    case HashAlgorithm::Sha256: return EVP_sha256();
    case HashAlgorithm::Sha384: return EVP_sha384();
    case HashAlgorithm::Sha512: return EVP_sha512();
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return EVP_sha1();
}

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

} // namespace

// Matches whole names without regard to case, so "sha512" is found. SHA-1 alone is also accepted
// with a hyphen; "SHA-256" gives no value.
std::optional<HashAlgorithm> hashAlgorithmFromName(QStringView name)
{
    static const struct {
        const char *name;
        HashAlgorithm algorithm;
    } names[] = {
        {"SHA1", HashAlgorithm::Sha1}, {"SHA-1", HashAlgorithm::Sha1},
        {"SHA256", HashAlgorithm::Sha256}, {"SHA384", HashAlgorithm::Sha384},
        {"SHA512", HashAlgorithm::Sha512},
    };
    for (const auto &row : names) {
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.algorithm;
    }
    return std::nullopt;
}

int hashSize(HashAlgorithm algorithm)
{
    // The size in bytes: 20, 32, 48 or 64 in the order of the enumeration.
    return EVP_MD_get_size(digestOf(algorithm));
}

QByteArray hash(HashAlgorithm algorithm, std::initializer_list<QByteArrayView> parts)
{
    DigestContext context(EVP_MD_CTX_new());
    QByteArray digest(hashSize(algorithm), Qt::Uninitialized);
    EVP_DigestInit_ex(context.get(), digestOf(algorithm), nullptr);
    // Feeding the parts one after another gives the digest of their concatenation without building
    // a joined copy that might hold secrets.
    for (QByteArrayView part : parts)
        EVP_DigestUpdate(context.get(), part.data(), std::size_t(part.size()));
    EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char *>(digest.data()), nullptr);
    return digest;
}

QByteArray stretchHash(HashAlgorithm algorithm, QByteArray digest, quint32 iterations)
{
    DigestContext context(EVP_MD_CTX_new());
    // The digest is looked up once: each round then restarts the context's
    // own digest, where naming the digest again would look it up (and
    // allocate) anew in every one of the 100,000 rounds.
    EVP_DigestInit_ex(context.get(), digestOf(algorithm), nullptr);
    // data() detaches from any shared copy, so the caller's array is not changed. The digest must
    // already be hashSize(algorithm) bytes long, because each round writes that many bytes back
    // into it; its size then never changes and the pointer stays valid.
    unsigned char *buffer = reinterpret_cast<unsigned char *>(digest.data());
    for (quint32 round = 0; round < iterations; ++round) {
        unsigned char counter[4];
        // Round 1 is hashed as the bytes 01 00 00 00, whatever the machine's byte order.
        qToLittleEndian(round, counter);
        EVP_DigestInit_ex(context.get(), nullptr, nullptr);
        EVP_DigestUpdate(context.get(), counter, sizeof counter);
        EVP_DigestUpdate(context.get(), buffer, std::size_t(digest.size()));
        // Overwriting the buffer is possible because the previous digest has already been
        // absorbed. With 0 iterations the digest comes back unchanged.
        EVP_DigestFinal_ex(context.get(), buffer, nullptr);
    }
    return digest;
}

QByteArray hmac(HashAlgorithm algorithm, QByteArrayView key, QByteArrayView message)
{
    // Sized for the largest digest and cut afterwards to the length HMAC reports, for instance 32
    // bytes for SHA-256.
    QByteArray mac(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    HMAC(digestOf(algorithm), key.data(), int(key.size()), reinterpret_cast<const unsigned char *>(message.data()),
         std::size_t(message.size()), reinterpret_cast<unsigned char *>(mac.data()), &length);
    mac.truncate(int(length));
    return mac;
}

QByteArray passwordBytes(const QString &password)
{
    // Two bytes per UTF-16 code unit: "A" becomes 41 00, and a character outside the basic plane
    // takes two units, so four bytes.
    QByteArray bytes(password.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < password.size(); ++i)
        qToLittleEndian(password.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

bool equalSecrets(QByteArrayView first, QByteArrayView second)
{
    // The length test must come first, as CRYPTO_memcmp reads the same number of bytes from both
    // sides. Only the content is compared in constant time; unequal lengths return at once.
    return first.size() == second.size() && CRYPTO_memcmp(first.data(), second.data(), std::size_t(first.size())) == 0;
}

void wipe(QByteArray &secret)
{
    // OPENSSL_cleanse is used because a compiler may drop an ordinary memset on memory that is
    // about to be released.
    if (!secret.isEmpty())
        OPENSSL_cleanse(secret.data(), std::size_t(secret.size()));
    secret.clear();
}

QByteArray fitToLength(QByteArray bytes, qsizetype length)
{
    // A 20-byte digest fitted to 32 bytes gains 12 filler bytes; fitted to 16 it loses its last 4.
    if (bytes.size() >= length)
        bytes.truncate(length);
    else
        bytes.append(length - bytes.size(), char(0x36));
    return bytes;
}

QByteArray randomBytes(qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    // RAND_bytes takes an int, so a larger length is refused before the cast could change it.
    // Callers must check for an empty result before using the bytes as a key or salt.
    if (length > std::numeric_limits<int>::max()
        || RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(length)) != 1)
        return {};
    return bytes;
}

QByteArray encryptCbc(QByteArrayView key, QByteArrayView iv, QByteArrayView input)
{
    const EVP_CIPHER *cipher = nullptr;
    switch (key.size()) {
    case 16: cipher = EVP_aes_128_cbc(); break;
    case 24: cipher = EVP_aes_192_cbc(); break;
    case 32: cipher = EVP_aes_256_cbc(); break;
    default: return {};
    }
    // EVP_EncryptUpdate takes an int length, hence the upper limit. With padding off, a partial
    // last block could not be completed.
    if (iv.size() != kAesBlockSize || input.size() % kAesBlockSize != 0 || input.size() > std::numeric_limits<int>::max())
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray output(input.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int written = 0;
    int finalWritten = 0;
    // Padding must be turned off before the final call: otherwise 4096 bytes of input would yield
    // 4112, one block more than the output holds.
    if (!context
        || EVP_EncryptInit_ex(context.get(), cipher, nullptr, reinterpret_cast<const unsigned char *>(key.data()),
                              reinterpret_cast<const unsigned char *>(iv.data()))
               != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1
        || EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char *>(input.data()),
                             int(input.size()))
               != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1
        || written + finalWritten != input.size())
        return {};
    return output;
}

AesDecryptor::AesDecryptor(QByteArrayView key, Mode mode)
{
    const EVP_CIPHER *cipher = nullptr;
    switch (key.size()) {
    case 16: cipher = mode == Mode::Ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc(); break;
    case 24: cipher = mode == Mode::Ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc(); break;
    case 32: cipher = mode == Mode::Ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc(); break;
    // A wrong key length leaves the context null; isValid() then returns false and each decrypt
    // call fails.
    default: return;
    }
    m_context = EVP_CIPHER_CTX_new();
    // Sets only the cipher and key; the initialisation vector comes with each decrypt call.
    if (m_context
        && EVP_DecryptInit_ex(m_context, cipher, nullptr, reinterpret_cast<const unsigned char *>(key.data()), nullptr)
               != 1) {
        // Clearing the pointer after the free keeps the destructor from freeing it again and lets
        // isValid() report the failure.
        EVP_CIPHER_CTX_free(m_context);
        m_context = nullptr;
    }
    // Without this the last block would be checked and stripped as padding instead of being
    // returned as data.
    if (m_context)
        EVP_CIPHER_CTX_set_padding(m_context, 0);
}

AesDecryptor::~AesDecryptor()
{
    // Freeing a null context does nothing, so a failed construction needs no special case.
    EVP_CIPHER_CTX_free(m_context);
}

// The restart passes no cipher and no key, so the key set in the constructor stays and only the
// chaining value is replaced. Calls are therefore independent of each other, but they change the
// shared context, so one object must not be used by two threads at once.
bool AesDecryptor::decrypt(QByteArrayView input, char *output, QByteArrayView iv)
{
    if (!m_context || input.size() % kAesBlockSize != 0 || input.size() > std::numeric_limits<int>::max())
        return false;
    // ECB reports a vector length of 0 and ignores `iv`; CBC needs exactly 16 bytes.
    const bool usesIv = EVP_CIPHER_CTX_get_iv_length(m_context) > 0;
    if (usesIv && iv.size() != kAesBlockSize)
        return false;
    // Every call starts afresh: a finished context takes no further input.
    if (EVP_DecryptInit_ex(m_context, nullptr, nullptr, nullptr,
                           usesIv ? reinterpret_cast<const unsigned char *>(iv.data()) : nullptr)
        != 1)
        return false;
    int written = 0;
    int finalWritten = 0;
    auto *out = reinterpret_cast<unsigned char *>(output);
    return EVP_DecryptUpdate(m_context, out, &written, reinterpret_cast<const unsigned char *>(input.data()),
                             int(input.size())) == 1
           && EVP_DecryptFinal_ex(m_context, out + written, &finalWritten) == 1
           && written + finalWritten == input.size();
}

std::optional<QByteArray> AesDecryptor::decrypt(QByteArrayView input, QByteArrayView iv)
{
    // Allocates the output for the overload above; whatever was written before a failure is
    // dropped.
    QByteArray output(input.size(), Qt::Uninitialized);
    if (!decrypt(input, output.data(), iv))
        return std::nullopt;
    return output;
}

} // namespace officecrypto

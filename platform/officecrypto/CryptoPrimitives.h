#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

struct evp_cipher_ctx_st;

// The hashes and ciphers that workbook encryption uses, over OpenSSL.
namespace officecrypto {

enum class HashAlgorithm { Sha1, Sha256, Sha384, Sha512 };

// The algorithm an encryption descriptor names ("SHA1", "SHA512", ...).
std::optional<HashAlgorithm> hashAlgorithmFromName(QStringView name);
int hashSize(HashAlgorithm algorithm);

// The digest of the concatenated parts.
QByteArray hash(HashAlgorithm algorithm, std::initializer_list<QByteArrayView> parts);

// Hashes `iterations` times, each round over the little-endian round number
// followed by the previous digest: the key-stretching loop of the format.
QByteArray stretchHash(HashAlgorithm algorithm, QByteArray digest, quint32 iterations);

QByteArray hmac(HashAlgorithm algorithm, QByteArrayView key, QByteArrayView message);

// The password as the format hashes it: UTF-16, little-endian, no terminator.
QByteArray passwordBytes(const QString &password);

// Compares in time that does not depend on where the first difference lies.
bool equalSecrets(QByteArrayView first, QByteArrayView second);

// Overwrites a buffer that held key material.
void wipe(QByteArray &secret);

// Cuts to `length` bytes, or pads with the format's filler byte 0x36.
QByteArray fitToLength(QByteArray bytes, qsizetype length);

// Bytes from the system's cryptographic random source; empty when it fails.
QByteArray randomBytes(qsizetype length);

// AES-CBC encryption without padding: the input is whole 16-byte blocks.
// The key's length picks AES-128, -192 or -256; empty on a wrong length.
QByteArray encryptCbc(QByteArrayView key, QByteArrayView iv, QByteArrayView input);

// AES decryption without padding; the key's length picks AES-128, -192 or -256.
class AesDecryptor {
public:
    enum class Mode { Ecb, Cbc };
    AesDecryptor(QByteArrayView key, Mode mode);
    ~AesDecryptor();
    AesDecryptor(const AesDecryptor &) = delete;
    AesDecryptor &operator=(const AesDecryptor &) = delete;

    bool isValid() const { return m_context != nullptr; }
    // Decrypts whole 16-byte blocks of `input` into `output` (the same size);
    // `iv` is used in CBC mode.  False when the length is not whole blocks.
    bool decrypt(QByteArrayView input, char *output, QByteArrayView iv = {});
    std::optional<QByteArray> decrypt(QByteArrayView input, QByteArrayView iv = {});

private:
    ::evp_cipher_ctx_st *m_context = nullptr;
};

} // namespace officecrypto

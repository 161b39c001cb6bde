#pragma once

#include "platform/officecrypto/CryptoPrimitives.h"
#include "platform/officecrypto/OfficeCryptoResult.h"
#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Agile encryption of an Office Open XML package: an XML descriptor names
// the cipher and hash; the password, stretched by `spinCount` rounds, unlocks
// a random package key; the package is AES-CBC encrypted in segments of 4096
// bytes, each with its own initialisation vector; an HMAC over the encrypted
// stream guards its integrity.
class AgileEncryption {
public:
    // The most key-stretching rounds the format allows; more is refused, so
    // that a hostile file cannot keep the program hashing for long.
    static constexpr quint32 kMaxSpinCount = 10'000'000;
    // The descriptor is a few kilobytes; more is refused before parsing.
    static constexpr qsizetype kMaxDescriptorBytes = 1024 * 1024;

    // The key-stretching rounds that current spreadsheet programs write.
    static constexpr quint32 kDefaultSpinCount = 100'000;

    // The two streams of an encrypted workbook.
    struct EncryptedStreams {
        QByteArray encryptionInfo;
        QByteArray encryptedPackage;
    };

    // Encrypts a package with a password as current spreadsheet programs
    // do: AES-256 in CBC mode and SHA-512, a fresh random package key and
    // salts, the password stretched by `spinCount` rounds, and the integrity
    // HMAC over the encrypted stream.  Fails only when the system's random
    // source or the cipher fails, or the package is empty.
    static Result<EncryptedStreams> encrypt(QByteArrayView package, const QString &password,
                                            quint32 spinCount = kDefaultSpinCount);

    // Reads the EncryptionInfo stream (version 4.4) and its XML descriptor.
    static OfficeCryptoResult<AgileEncryption> read(QByteArrayView encryptionInfo);

    // The package key for this password, or WrongPassword.
    OfficeCryptoResult<QByteArray> unlock(const QString &password) const;

    // Checks the integrity code over the whole EncryptedPackage stream (when
    // the descriptor has one), then decrypts it with the key from unlock().
    OfficeCryptoResult<QByteArray> decryptPackage(QByteArrayView key, QByteArrayView packageStream) const;

    // One set of cipher parameters (the package's, or the password's).
    struct CipherParameters {
        quint32 saltSize = 0;
        quint32 blockSize = 0;
        quint32 keyBits = 0;
        quint32 hashSize = 0;
        officecrypto::HashAlgorithm hashAlgorithm = officecrypto::HashAlgorithm::Sha1;
        QByteArray salt;
    };

private:
    AgileEncryption() = default;
    OfficeCryptoResult<bool> checkIntegrity(QByteArrayView key, QByteArrayView packageStream) const;

    CipherParameters m_package;
    CipherParameters m_password;
    quint32 m_spinCount = 0;
    QByteArray m_encryptedVerifierHashInput;
    QByteArray m_encryptedVerifierHashValue;
    QByteArray m_encryptedKeyValue;
    bool m_hasIntegrity = false;
    QByteArray m_encryptedHmacKey;
    QByteArray m_encryptedHmacValue;
};

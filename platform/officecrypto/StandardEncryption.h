#pragma once

#include "platform/officecrypto/OfficeCryptoResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Standard encryption of an Office Open XML package: AES in ECB mode with a
// key derived from the password by 50,000 rounds of SHA-1, and a verifier
// that tells a wrong password before anything is decrypted.
class StandardEncryption {
public:
    // Reads the EncryptionInfo stream (version 2, 3 or 4 with minor version 2).
    static OfficeCryptoResult<StandardEncryption> read(QByteArrayView encryptionInfo);

    // The package key for this password, or WrongPassword.
    OfficeCryptoResult<QByteArray> unlock(const QString &password) const;

    // Decrypts the EncryptedPackage stream with the key from unlock().
    OfficeCryptoResult<QByteArray> decryptPackage(QByteArrayView key, QByteArrayView packageStream) const;

private:
    StandardEncryption() = default;
    QByteArray deriveKey(const QString &password) const;

    int m_keyBytes = 16;
    QByteArray m_salt;
    QByteArray m_encryptedVerifier;
    QByteArray m_encryptedVerifierHash;
};

#pragma once

#include "base/Result.h"
#include "platform/officecrypto/OfficeCryptoResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Opens workbooks that a spreadsheet program saved with an open password:
// an OLE compound file holding an EncryptionInfo stream and the encrypted
// Office Open XML package, in standard (AES-ECB, SHA-1) or agile (AES-CBC,
// SHA-1/SHA-2) encryption.  Everything happens in memory: the decrypted
// package is returned to the caller and never written anywhere.  No password
// appears in an error text.

// True when the bytes start with the compound-file signature (an encrypted
// workbook, or a legacy .xls).
bool isCompoundFile(QByteArrayView data);

// True when the bytes are a readable compound file with an encrypted package.
bool isEncryptedOfficeFile(const QByteArray &data);

// Decrypts an encrypted workbook with its open password and returns the
// package (the bytes of the .xlsx zip).  An empty password is tried as given
// and, when it does not open the file, reported as PasswordRequired.
// A compound file without an encrypted package gives NotEncrypted, so a
// caller can hand every compound file here first and read a legacy .xls
// only on NotEncrypted.
OfficeCryptoResult<QByteArray> decryptOfficeFile(const QByteArray &data, const QString &password);

// Encrypts a workbook package (the bytes of an .xlsx zip) with an open
// password as current spreadsheet programs save it: agile encryption
// (AES-256, SHA-512, 100,000 rounds of key stretching, the integrity HMAC)
// in a compound file with the data-space description those programs expect.
// `spinCount` is lowered only by tests.  The error names no password.
Result<QByteArray> encryptOfficeFile(const QByteArray &package, const QString &password,
                                     quint32 spinCount = 100'000);

#pragma once

#include "platform/officecrypto/OfficeCryptoResult.h"

#include <QByteArrayView>

// The EncryptedPackage stream: the size of the plain package (8 bytes,
// little-endian), then the package encrypted in whole cipher blocks.
struct EncryptedPackage {
    qint64 plainSize = 0;
    QByteArrayView encrypted; // exactly the whole blocks that hold plainSize bytes

    // Splits the stream, checking the recorded size against what the stream holds.
    static OfficeCryptoResult<EncryptedPackage> read(QByteArrayView stream, qint64 blockSize);
};

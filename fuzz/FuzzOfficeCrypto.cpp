// An encrypted workbook: the compound file around it, the encryption header
// and the encrypted package, opened with the password the fixtures use.
#include "fuzz/FuzzSupport.h"
#include "platform/officecrypto/CompoundFile.h"
#include "platform/officecrypto/OfficeCrypto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    const QByteArray bytes = fuzzBytes(data, size);
    (void)CompoundFile::open(bytes);
    if (isEncryptedOfficeFile(bytes))
        (void)decryptOfficeFile(bytes, QStringLiteral("secret"));
    return 0;
}

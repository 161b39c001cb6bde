// An encrypted workbook: the compound file around it, the encryption header
// and the encrypted package, opened with the password the fixtures use.
#include "fuzz/FuzzSupport.h"
#include "platform/officecrypto/CompoundFile.h"
#include "platform/officecrypto/OfficeCrypto.h"

#include <QDir>
#include <QFile>

namespace {
const QString kPassword = QStringLiteral("secret");
}

// With TVO_FUZZ_WRITE_SEEDS=<folder>, writes a workbook as our own writer
// encrypts it (two package segments, one round of key stretching so that the
// fuzzer's time goes to the readers) and goes on as usual.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString folder = qEnvironmentVariable("TVO_FUZZ_WRITE_SEEDS");
    if (folder.isEmpty())
        return 0;
    QDir().mkpath(folder);
    QByteArray package("PK\x03\x04", 4);
    for (int line = 0; package.size() < 4200; ++line)
        package += QByteArray::number(line) + ' ';
    const Result<QByteArray> file = encryptOfficeFile(package, kPassword, 1);
    QFile seed(QDir(folder).filePath(QStringLiteral("seed-agile-writer")));
    if (file && seed.open(QIODevice::WriteOnly))
        seed.write(file.value());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    const QByteArray bytes = fuzzBytes(data, size);
    (void)CompoundFile::open(bytes);
    if (isEncryptedOfficeFile(bytes))
        (void)decryptOfficeFile(bytes, kPassword);
    return 0;
}

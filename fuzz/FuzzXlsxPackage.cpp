// A whole .xlsx or .xlsm package: the zip and every part the reader takes.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWorkbook.h"
#include "tests/platform_workbook/MiniWorkbook.h"

#include <QDir>
#include <QFile>

// With TVO_FUZZ_WRITE_SEEDS=<folder>, writes small seeds (the tests' small
// workbooks, their parts stored as the fuzz build stores them) and goes on
// as usual.  A short run spends its inputs on these: the samples and the
// template cost ten to fifty times as much to read, write and save.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString folder = qEnvironmentVariable("TVO_FUZZ_WRITE_SEEDS");
    if (folder.isEmpty())
        return 0;
    QDir().mkpath(folder);
    const std::pair<const char *, QByteArray> seeds[] = {{"seed-mini", miniWorkbook()}, {"seed-two-tables", twoTableWorkbook()}};
    for (const auto &[name, bytes] : seeds) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    readWorkbook(fuzzBytes(data, size));
    return 0;
}

// One part of a sound package: the first byte chooses which part of a small
// workbook (formulas, names, merges, a table, a chart) the rest replaces, so
// the mutations reach each part's reader instead of the zip's checks.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWorkbook.h"
#include "platform/workbook/ZipPackage.h"
#include "tests/platform_workbook/MiniWorkbook.h"

#include <QDir>
#include <QFile>

// One input allocates a few megabytes (a tree for each XML part, the saved
// package) and frees them all: AddressSanitizer's default quarantine of 256 MB
// made each input's blocks come back only after tens of inputs, in fresh
// pages each time, and about a tenth of the run was spent faulting them in.
// A quarantine of 32 MB still holds every block freed within an input, so a
// use after free is found as before.  (Options given in ASAN_OPTIONS win.)
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=32";
}

// With TVO_FUZZ_WRITE_SEEDS=<folder>, writes one seed per part (its index
// byte, then the part as the small workbook has it) and goes on as usual.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString folder = qEnvironmentVariable("TVO_FUZZ_WRITE_SEEDS");
    if (folder.isEmpty())
        return 0;
    QDir().mkpath(folder);
    int index = 0;
    for (const auto &[name, bytes] : miniWorkbookParts()) {
        QFile file(QDir(folder).filePath(QStringLiteral("seed-%1").arg(index)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(1, static_cast<char>(index)) + bytes);
        ++index;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    static const std::map<QString, QByteArray> sound = miniWorkbookParts();
    if (size == 0)
        return 0;
    // The package is made part by part, as a read of its zip would leave it:
    // writing and reading the zip again for every input was most of the
    // target's time and reaches nothing the package target does not.
    auto replaced = sound.begin();
    std::advance(replaced, static_cast<long>(data[0] % sound.size()));
    ZipPackage package;
    if (const auto types = sound.find(QStringLiteral("[Content_Types].xml")); types != sound.end() && types != replaced)
        package.setPart(types->first, types->second);
    for (auto part = sound.begin(); part != sound.end(); ++part)
        package.setPart(part->first, part == replaced ? fuzzBytes(data + 1, size - 1) : part->second);
    auto document = WorkbookDocument::fromParts(std::move(package));
    if (document)
        exerciseWorkbook(*document.value(), 10);
    return 0;
}

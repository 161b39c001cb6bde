// A registry file of either root, read through the registry's own calls.
#include "fuzz/FuzzSupport.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Every call below reads through the file; each input is a new file (a new
// inode), so the reader's cache never answers from the previous input.
void putFile(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly))
        __builtin_trap();
    file.write(bytes);
    file.close();
    QFile::remove(path);
    QFile::rename(temporary, path);
}

void walk(registry::Root root, const QString &key, int depth)
{
    const auto values = registry::valueNames(root, key);
    if (!values)
        return;
    for (const QString &name : values.value())
        (void)registry::readValue(root, key, name);
    const auto subkeys = registry::subkeyNames(root, key);
    if (!subkeys || depth > 8)
        return;
    for (const QString &subkey : subkeys.value())
        walk(root, key.isEmpty() ? subkey : key + u'\\' + subkey, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    QTemporaryDir &folder = fuzzScratchFolder();
    static bool pointed = (qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.path())), true);
    (void)pointed;
    if (size == 0)
        return 0;
    // The first byte chooses the root: the machine's root expands placeholders.
    const registry::Root root = data[0] & 1 ? registry::Root::LocalMachine : registry::Root::CurrentUser;
    putFile(registry::filePath(root), fuzzBytes(data + 1, size - 1));
    walk(root, {}, 0);
    walk(registry::Root::ClassesRoot, {}, 0);
    if (root == registry::Root::CurrentUser)
        (void)registry::writeValue(root, QStringLiteral("Software\\Fuzz"), QStringLiteral("v"), registry::Value::dword(1));
    return 0;
}

#include "platform/registry/Registry.h"

#include "base/FilePaths.h"
#include "base/FileSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <string_view>

extern const std::string_view tvoDefaultLocalMachine;

namespace registry {

namespace {

constexpr int formatVersion = 1;
const char *const formatTag = "Telvane ZAV Orvex registry";

struct StoredValue {
    QString name;
    Value value;
};

struct StoredKey {
    QString path;               // as created
    QList<StoredValue> values;  // in the order written
};

// A change this process made to a root's file: made on what the file holds
// when it is written, so that another program's values written meanwhile
// stay.
struct Change {
    // SetDefault: a value the process took the default of, written back as
    // it took it: stored only where the file still holds no such value.
    enum class Kind { SetValue, SetDefault, CreateKey, DeleteKey };
    Kind kind = Kind::SetValue;
    QString key; // the key's path in the file, as given
    QString name;
    Value value;
};

// One root's file, as read.
struct Hive {
    Root root = Root::CurrentUser;
    QMap<QString, StoredKey> keys; // by lower-case path; parents are listed too
    QString damage;                // why the file cannot be used; empty when sound
    bool dirty = false;            // changed inside a batch, not yet written
    QList<Change> changes;         // what made it dirty, in order
    bool loaded = false;
    struct stat signature {};
    bool fileExisted = false;
};

std::map<QString, Hive> hives; // by file path

// A value of a root's file as this process last read or wrote it: a
// write of what the process knows the value to be is no change of its, and
// is not written over what another program wrote or removed since.
struct SeenValue {
    std::optional<Value> value; // empty where it read none
    bool defaultTaken = false;  // it read none, and the caller took value as its default
};
// By file path, then by key and name in lower case.
std::map<QString, QHash<QString, SeenValue>> seenValues;

QString seenEntry(const QString &key, const QString &name) { return key.toLower() + u'\n' + name.toLower(); }

WriteFault &writeFault()
{
    static WriteFault fault;
    return fault;
}

// How a message names a root's file: the user's is the program's settings
// file; the machine's describes the installed office programs.
QString fileLabel(Root root, const QString &path)
{
    return (root == Root::LocalMachine ? QStringLiteral("The machine's settings file \"") : QStringLiteral("The settings file \"")) + path
        + u'"';
}

// Why a root's file of size bytes is not used (or not written); empty within the limit.
QString sizeProblem(qint64 size, bool toBeWritten)
{
    if (size <= maxFileBytes)
        return {};
    return (toBeWritten ? QStringLiteral("it would hold ") : QStringLiteral("it holds ")) + byteCountText(size)
        + QStringLiteral(", more than the ") + byteLimitText(maxFileBytes) + QStringLiteral(" a settings file may hold");
}

int batchDepth = 0;
bool simulate32Bit = false;

QString normaliseKey(QString key)
{
    while (key.startsWith(u'\\'))
        key.remove(0, 1);
    while (key.endsWith(u'\\'))
        key.chop(1);
    return key;
}

QString lowerKey(const QString &key) { return key.toLower(); }

QString registryFolder()
{
    const QString overridden = qEnvironmentVariable("TVO_REGISTRY_DIR");
    return overridden;
}

bool sameSignature(const struct stat &a, const struct stat &b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::String: return QStringLiteral("REG_SZ");
    case Kind::ExpandString: return QStringLiteral("REG_EXPAND_SZ");
    case Kind::DWord: return QStringLiteral("REG_DWORD");
    case Kind::QWord: return QStringLiteral("REG_QWORD");
    case Kind::Binary: return QStringLiteral("REG_BINARY");
    case Kind::MultiString: return QStringLiteral("REG_MULTI_SZ");
    }
    return {};
}

std::optional<Kind> kindFromName(const QString &name)
{
    for (Kind kind : {Kind::String, Kind::ExpandString, Kind::DWord, Kind::QWord, Kind::Binary, Kind::MultiString})
        if (kindName(kind) == name)
            return kind;
    return std::nullopt;
}

void addKeyWithParents(Hive &hive, const QString &key)
{
    const QStringList parts = key.split(u'\\');
    QString path;
    for (const QString &part : parts) {
        path = path.isEmpty() ? part : path + u'\\' + part;
        const QString lower = lowerKey(path);
        if (!hive.keys.contains(lower))
            hive.keys.insert(lower, StoredKey{path, {}});
    }
}

QString expandPlaceholders(QString text, bool expand)
{
    if (expand && text.contains(QStringLiteral("${APPDIR}")))
        text.replace(QStringLiteral("${APPDIR}"), QCoreApplication::applicationDirPath());
    return text;
}

// Reads one value; an error text when the entry is not sound.
Result<StoredValue> parseValue(const QJsonObject &object, bool expand)
{
    StoredValue stored;
    if (!object.value(QStringLiteral("name")).isString())
        return Result<StoredValue>::failure(QStringLiteral("a value has no name"));
    stored.name = object.value(QStringLiteral("name")).toString();
    const auto kind = kindFromName(object.value(QStringLiteral("type")).toString());
    if (!kind)
        return Result<StoredValue>::failure(QStringLiteral("value '") + stored.name + QStringLiteral("' has an unknown type"));
    stored.value.kind = *kind;
    const QJsonValue data = object.value(QStringLiteral("data"));
    const auto bad = [&] {
        return Result<StoredValue>::failure(QStringLiteral("value '") + stored.name + QStringLiteral("' has data of the wrong form"));
    };
    switch (*kind) {
    case Kind::String:
    case Kind::ExpandString:
        if (!data.isString())
            return bad();
        stored.value.text = expandPlaceholders(data.toString(), expand);
        break;
    case Kind::DWord: {
        if (!data.isDouble())
            return bad();
        // The range first: converting a double outside it to an integer is undefined.
        const double number = data.toDouble();
        if (!(number >= -2147483648.0 && number <= 4294967295.0) || number != std::trunc(number))
            return bad();
        stored.value.number = static_cast<qint32>(static_cast<quint32>(static_cast<qint64>(number)));
        break;
    }
    case Kind::QWord: {
        bool ok = false;
        stored.value.number = data.toString().toLongLong(&ok);
        if (!data.isString() || !ok)
            return bad();
        break;
    }
    case Kind::Binary: {
        const QString hex = data.toString();
        if (!data.isString() || hex.size() % 2 != 0)
            return bad();
        for (QChar c : hex)
            if (!isxdigit(c.toLatin1()) || c.unicode() > 127)
                return bad();
        stored.value.bytes = QByteArray::fromHex(hex.toLatin1());
        break;
    }
    case Kind::MultiString:
        if (!data.isArray())
            return bad();
        for (const QJsonValue &item : data.toArray()) {
            if (!item.isString())
                return bad();
            stored.value.strings << expandPlaceholders(item.toString(), expand);
        }
        break;
    }
    return stored;
}

// Fills hive from the file's text; an error text when it is damaged.
QString parseHive(const QByteArray &bytes, Root root, Hive &hive)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return parseError.errorString() + QStringLiteral(" at byte ") + QString::number(parseError.offset);
    const QJsonObject top = document.object();
    if (!document.isObject() || top.value(QStringLiteral("format")).toString() != QLatin1String(formatTag))
        return QStringLiteral("it is not a settings file of this program");
    if (top.value(QStringLiteral("version")).toInt() != formatVersion)
        return QStringLiteral("its version is not known");
    if (!top.value(QStringLiteral("keys")).isArray())
        return QStringLiteral("it holds no list of keys");
    const bool expand = root == Root::LocalMachine;
    for (const QJsonValue &entry : top.value(QStringLiteral("keys")).toArray()) {
        const QJsonObject keyObject = entry.toObject();
        const QString path = normaliseKey(keyObject.value(QStringLiteral("key")).toString());
        if (path.isEmpty())
            return QStringLiteral("a key has no path");
        addKeyWithParents(hive, path);
        StoredKey &key = hive.keys[lowerKey(path)];
        for (const QJsonValue &valueEntry : keyObject.value(QStringLiteral("values")).toArray()) {
            auto parsed = parseValue(valueEntry.toObject(), expand);
            if (!parsed)
                return QStringLiteral("key '") + path + QStringLiteral("': ") + parsed.error();
            key.values.append(parsed.value());
        }
    }
    return {};
}

QByteArray serialiseHive(const Hive &hive, Root root)
{
    QJsonArray keys;
    for (const StoredKey &key : hive.keys) {
        QJsonArray values;
        for (const StoredValue &stored : key.values) {
            QJsonObject object{{QStringLiteral("name"), stored.name}, {QStringLiteral("type"), kindName(stored.value.kind)}};
            switch (stored.value.kind) {
            case Kind::String:
            case Kind::ExpandString: object.insert(QStringLiteral("data"), stored.value.text); break;
            case Kind::DWord: object.insert(QStringLiteral("data"), static_cast<qint64>(static_cast<qint32>(stored.value.number))); break;
            case Kind::QWord: object.insert(QStringLiteral("data"), QString::number(stored.value.number)); break;
            case Kind::Binary: object.insert(QStringLiteral("data"), QString::fromLatin1(stored.value.bytes.toHex())); break;
            case Kind::MultiString: object.insert(QStringLiteral("data"), QJsonArray::fromStringList(stored.value.strings)); break;
            }
            values.append(object);
        }
        keys.append(QJsonObject{{QStringLiteral("key"), key.path}, {QStringLiteral("values"), values}});
    }
    const QJsonObject top{{QStringLiteral("format"), QLatin1String(formatTag)},
                          {QStringLiteral("version"), formatVersion},
                          {QStringLiteral("root"), rootName(root)},
                          {QStringLiteral("keys"), keys}};
    // Compact: the file is the program's store, and its indented form took
    // more than twice the room, so that a file the program read (written
    // compactly by another hand) could not be written again within the limit.
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

// What a root's file holds now (the machine's built-in default where it has
// none), or why it cannot be used.
Hive readHiveFile(Root root, const QString &path)
{
    Hive hive;
    hive.root = root;
    hive.loaded = true;
    struct stat now {};
    bool exists = ::stat(QFile::encodeName(path).constData(), &now) == 0;
    hive.fileExisted = exists;
    hive.signature = now;
    // A save of the file cut short while it was written in place (a file
    // with a second name): the user's own complete copy is put in place,
    // what the file held kept beside it; any other is told, and the file
    // is neither read nor written.
    if (exists) {
        if (const std::optional<CutShortSave> cutShort = cutShortSave(path)) {
            const QString said = fileLabel(root, path) + QStringLiteral(" is not read: its last save was cut short, and it may hold part "
                                                                       "of the old settings and part of the new. The complete file that "
                                                                       "save wrote is kept as \"")
                + cutShort->copy + u'"';
            // The way on: the complete file in its place, where it is whole,
            // else the defaults.
            const QString wayOn = cutShort->problem.isEmpty()
                ? QStringLiteral(" To go on, copy the complete file over \"") + path
                    + QStringLiteral("\", or remove that file: the program then starts from its default settings.")
                : QStringLiteral(" To go on, remove or rename \"") + path + QStringLiteral("\": the program then starts from its default settings.");
            if (!cutShort->savedByReader) {
                hive.damage = said + QStringLiteral(" (saved by another user, ") + cutShort->saver + QStringLiteral(").") + wayOn;
                return hive;
            }
            if (const Result<QString> finished = finishCutShortSave(path); !finished) {
                hive.damage = said + QStringLiteral(", and cannot be put in its place: ") + finished.error() + u'.' + wayOn;
                return hive;
            }
            exists = ::stat(QFile::encodeName(path).constData(), &now) == 0;
            hive.fileExisted = exists;
            hive.signature = now;
        }
    }
    QByteArray bytes;
    if (exists) {
        // A file past the limit is refused on its size, before a byte of it
        // is read, and left as it is: reading it would cost many times its
        // size at every settings write.
        const auto tooLarge = [&](const QString &problem) {
            hive.damage = fileLabel(root, path) + QStringLiteral(" is not read: ") + problem + u'.';
            return hive;
        };
        if (const QString problem = sizeProblem(now.st_size, false); !problem.isEmpty())
            return tooLarge(problem);
        // Opened without waiting: a named pipe in the file's place held the
        // program at its start for ever.
        QFile file(path);
        if (const Status opened = openFileForReading(file, path); !opened) {
            hive.damage = fileLabel(root, path) + QStringLiteral(" cannot be read: ") + opened.error() + u'.';
            return hive;
        }
        // What the file holds and one byte more; a file that grew since its
        // size was taken is read on to the limit and one byte more, so that
        // it is refused too.  (Asking for the limit at once would allocate
        // it whole at every read.)
        bytes = file.read(std::min<qint64>(now.st_size, maxFileBytes) + 1);
        if (bytes.size() > now.st_size && bytes.size() <= maxFileBytes)
            bytes += file.read(maxFileBytes + 1 - bytes.size());
        if (const QString problem = sizeProblem(bytes.size(), false); !problem.isEmpty())
            return tooLarge(problem);
    } else if (root == Root::LocalMachine) {
        bytes = defaultLocalMachineData();
    } else {
        return hive; // an empty root
    }
    const QString damage = parseHive(bytes, root, hive);
    if (!damage.isEmpty()) {
        hive.keys.clear();
        hive.damage = fileLabel(root, exists ? path : QStringLiteral("(built in)")) + QStringLiteral(" is damaged: ") + damage + u'.';
        return hive;
    }
    // A file that is read is one that can be written: the limit holds for
    // the form a write gives it too (its parent keys listed, say).
    if (root == Root::CurrentUser) {
        if (const QString problem = sizeProblem(serialiseHive(hive, root).size(), true); !problem.isEmpty()) {
            hive.keys.clear();
            hive.damage = fileLabel(root, path) + QStringLiteral(" is not read: as the program writes it, ") + problem + u'.';
        }
    }
    return hive;
}

// The hive of a file root, read again when the file changed on disk.
Hive &loadHive(Root root)
{
    const QString path = filePath(root);
    Hive &hive = hives[path];
    if (hive.dirty)
        return hive; // our own unwritten changes are newer than the file
    struct stat now {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &now) == 0;
    if (hive.loaded && exists == hive.fileExisted && (!exists || sameSignature(now, hive.signature)))
        return hive;
    hive = readHiveFile(root, path);
    return hive;
}

void applyChange(Hive &hive, const Change &change)
{
    const QString lower = lowerKey(change.key);
    switch (change.kind) {
    case Change::Kind::SetValue:
    case Change::Kind::SetDefault: {
        addKeyWithParents(hive, change.key);
        StoredKey &stored = hive.keys[lower];
        for (StoredValue &existing : stored.values) {
            if (existing.name.compare(change.name, Qt::CaseInsensitive) == 0) {
                if (change.kind == Change::Kind::SetValue)
                    existing.value = change.value;
                return;
            }
        }
        stored.values.append(StoredValue{change.name, change.value});
        return;
    }
    case Change::Kind::CreateKey:
        addKeyWithParents(hive, change.key);
        return;
    case Change::Kind::DeleteKey:
        for (auto it = hive.keys.begin(); it != hive.keys.end();) {
            if (it.key() == lower || it.key().startsWith(lower + u'\\'))
                it = hive.keys.erase(it);
            else
                ++it;
        }
        return;
    }
}

// Where the user's file is missing, it is made as an empty root (which is
// what a missing file reads as) in one step that replaces nothing, so that
// two programs writing their first settings at once both hold it: the one
// that comes second finds the file and waits for the other's write.  The
// file made, to be taken away again where the write fails.
std::optional<struct stat> makeEmptyFileWhereNone(const QString &path, Root root)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 || errno != ENOENT)
        return std::nullopt;
    Hive empty;
    const QByteArray bytes = serialiseHive(empty, root);
    const QString temporary = newSaveTemporaryName(path);
    const int descriptor = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0)
        return std::nullopt; // the save says what is wrong
    const bool written = writeAllToDescriptor(descriptor, bytes).ok() && ::fsync(descriptor) == 0;
    ::close(descriptor);
    const BesideFolder folder(path);
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const QString temporaryName = temporary.mid(temporary.lastIndexOf(u'/') + 1);
    if (!written || !folder.problem().isEmpty() || !folder.renameNoReplace(temporaryName, name)) {
        (void)::unlink(QFile::encodeName(temporary).constData());
        return std::nullopt;
    }
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// Writes this process's changes on what the file holds now: read again
// while the file is held, so that no other program's write comes between
// the read and the write, and what another program wrote or removed since
// this one read the file stays as it left it.
Status flushHive(const QString &path, Hive &hive)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return Status::failure(QStringLiteral("The settings folder \"") + folder + QStringLiteral("\" cannot be created."));
        // Only a folder of our own is made private: one the user pointed us
        // at (a shared folder, say) keeps the mode it has.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const std::optional<struct stat> made = makeEmptyFileWhereNone(path, hive.root);
    const auto forget = [&] {
        if (made) {
            // None was there: none is left, unless another program's write took it meanwhile.
            struct stat now {};
            if (::lstat(QFile::encodeName(path).constData(), &now) == 0 && now.st_dev == made->st_dev && now.st_ino == made->st_ino)
                (void)::unlink(QFile::encodeName(path).constData());
        }
        // The unwritten change is forgotten: the file, kept as it was, is
        // what the next call (and the next start) reads, and a write of
        // the same value again is a change once more.
        QHash<QString, SeenValue> &seen = seenValues[path];
        for (const Change &change : std::as_const(hive.changes))
            if (change.kind == Change::Kind::SetValue || change.kind == Change::Kind::SetDefault)
                seen.remove(seenEntry(change.key, change.name));
        hive.changes.clear();
        hive.dirty = false;
        hive.loaded = false;
    };
    const auto failed = [&](const QString &reason) {
        forget();
        return Status::failure(fileLabel(hive.root, path) + QStringLiteral(" cannot be written: ") + reason
                               + QStringLiteral(". The settings it held are kept."));
    };
    FileSaveHold hold;
    if (const Status held = hold.take(path); !held)
        return failed(held.error());
    Hive merged = readHiveFile(hive.root, path);
    if (!merged.damage.isEmpty()) {
        forget();
        hive = std::move(merged); // told by every call that needs the file
        return Status::failure(hive.damage);
    }
    for (const Change &change : std::as_const(hive.changes))
        applyChange(merged, change);
    const QByteArray bytes = serialiseHive(merged, merged.root);
    if (const QString problem = sizeProblem(bytes.size(), true); !problem.isEmpty())
        return failed(problem);
    qint64 length = bytes.size();
    if (writeFault())
        if (const std::optional<qint64> taken = writeFault()(path))
            length = qBound<qint64>(0, *taken, length);
    // Straight to the descriptor: through a save file's buffer the settings
    // sat there, and a flush that a full disk took in part was renamed in
    // place as the whole file.  A write taken in part is written again, and
    // fails with the system's reason.
    const auto write = [&](int descriptor) {
        if (const Status written = writeAllToDescriptor(descriptor, QByteArrayView(bytes).first(length)); !written)
            return written;
        if (length != bytes.size())
            return Status::failure(QStringLiteral("only %1 of %2 bytes could be written (the disk may be full)").arg(length).arg(bytes.size()));
        return Status();
    };
    // What is no file (a named pipe, a device, a socket, a folder) is never
    // replaced; a settings file of the user's own keeps its mode, a new one
    // gets the user's usual mode (the settings hold no secret).
    if (const Status saved = saveFile(path, write, NewFileAccess::AsUmask); !saved)
        return failed(saved.error());
    merged.fileExisted = ::stat(QFile::encodeName(path).constData(), &merged.signature) == 0;
    hive = std::move(merged);
    return {};
}

// Where a key of a root lies: the file root and the key path in it.
struct Location {
    Root fileRoot;
    QString key;
    // The user's part of HKEY_CLASSES_ROOT: a settings file that cannot be
    // used is passed over there and the machine's classes answer, so that
    // the detection of the office programs does not fail for it (the
    // settings code reports the file once, as it reads the settings).
    bool passedOverWhenUnusable = false;
};

Location locate(Root root, const QString &key, View view)
{
    const QString normal = normaliseKey(key);
    if (root == Root::LocalMachine && view == View::Process && simulate32Bit) {
        const QString lower = lowerKey(normal);
        const bool software = lower == QLatin1String("software") || lower.startsWith(QLatin1String("software\\"));
        const bool shared = lower.startsWith(QLatin1String("software\\classes")) || lower.startsWith(QLatin1String("software\\wow6432node"));
        if (software && !shared && lower != QLatin1String("software"))
            return {root, QStringLiteral("SOFTWARE\\WOW6432Node") + normal.mid(8)};
    }
    return {root, normal};
}

QString joinKey(const QString &parent, const QString &child)
{
    return child.isEmpty() ? parent : parent + u'\\' + child;
}

// The places a read looks, in order: the user's classes first for HKEY_CLASSES_ROOT.
QList<Location> readLocations(Root root, const QString &key, View view)
{
    if (root == Root::ClassesRoot)
        return {{Root::CurrentUser, joinKey(QStringLiteral("Software\\Classes"), normaliseKey(key)), true},
                {Root::LocalMachine, joinKey(QStringLiteral("SOFTWARE\\Classes"), normaliseKey(key))}};
    return {locate(root, key, view)};
}

Location writeLocation(Root root, const QString &key)
{
    if (root == Root::ClassesRoot)
        return {Root::CurrentUser, joinKey(QStringLiteral("Software\\Classes"), normaliseKey(key))};
    return {root, normaliseKey(key)};
}

Result<Hive *> hiveFor(Root fileRoot)
{
    Hive &hive = loadHive(fileRoot);
    if (!hive.damage.isEmpty())
        return Result<Hive *>::failure(hive.damage);
    return &hive;
}

Result<Hive *> writableHive(Root fileRoot)
{
    if (fileRoot == Root::LocalMachine)
        return Result<Hive *>::failure(QStringLiteral("HKEY_LOCAL_MACHINE is read-only for this program."));
    return hiveFor(fileRoot);
}

Status afterChange(Root fileRoot, Hive &hive, Change change)
{
    applyChange(hive, change);
    hive.changes.append(std::move(change));
    hive.dirty = true;
    if (batchDepth > 0)
        return {};
    return flushHive(filePath(fileRoot), hive);
}

Status flushAll()
{
    Status result;
    for (auto &[path, hive] : hives) {
        if (!hive.dirty)
            continue;
        Status flushed = flushHive(path, hive);
        if (!flushed && result)
            result = flushed;
    }
    return result;
}

} // namespace

Value Value::string(const QString &text)
{
    Value value;
    value.kind = Kind::String;
    value.text = text;
    return value;
}

Value Value::dword(qint32 number)
{
    Value value;
    value.kind = Kind::DWord;
    value.number = number;
    return value;
}

QString rootName(Root root)
{
    switch (root) {
    case Root::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case Root::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case Root::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    }
    return {};
}

QString filePath(Root root)
{
    const Root fileRoot = root == Root::ClassesRoot ? Root::CurrentUser : root;
    const QString fileName = rootName(fileRoot) + QStringLiteral(".json");
    const QString folder = registryFolder();
    if (!folder.isEmpty())
        return QDir(folder).filePath(fileName);
    if (fileRoot == Root::CurrentUser)
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("telvane-zav-orvex/registry/") + fileName);
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../share/telvane-zav-orvex/registry/") + fileName);
}

QString fileProblem(Root root)
{
    return loadHive(root == Root::ClassesRoot ? Root::CurrentUser : root).damage;
}

Result<std::optional<Value>> readValue(Root root, const QString &key, const QString &name, View view)
{
    using R = Result<std::optional<Value>>;
    for (const Location &location : readLocations(root, key, view)) {
        auto hive = hiveFor(location.fileRoot);
        if (!hive && location.passedOverWhenUnusable)
            continue;
        if (!hive)
            return R::failure(hive.error());
        std::optional<Value> value;
        const auto found = hive.value()->keys.constFind(lowerKey(location.key));
        if (found != hive.value()->keys.constEnd()) {
            for (const StoredValue &stored : found->values) {
                if (stored.name.compare(name, Qt::CaseInsensitive) == 0) {
                    value = stored.value;
                    break;
                }
            }
        }
        if (location.fileRoot == Root::CurrentUser)
            seenValues[filePath(Root::CurrentUser)].insert(seenEntry(location.key, name), SeenValue{value, false});
        if (value)
            return R(std::move(value));
    }
    return R(std::optional<Value>());
}

Result<bool> keyExists(Root root, const QString &key, View view)
{
    for (const Location &location : readLocations(root, key, view)) {
        auto hive = hiveFor(location.fileRoot);
        if (!hive && location.passedOverWhenUnusable)
            continue;
        if (!hive)
            return Result<bool>::failure(hive.error());
        if (location.key.isEmpty() || hive.value()->keys.contains(lowerKey(location.key)))
            return true;
    }
    return false;
}

Result<QStringList> valueNames(Root root, const QString &key, View view)
{
    QStringList names;
    for (const Location &location : readLocations(root, key, view)) {
        auto hive = hiveFor(location.fileRoot);
        if (!hive && location.passedOverWhenUnusable)
            continue;
        if (!hive)
            return Result<QStringList>::failure(hive.error());
        const auto found = hive.value()->keys.constFind(lowerKey(location.key));
        if (found == hive.value()->keys.constEnd())
            continue;
        for (const StoredValue &stored : found->values)
            if (!names.contains(stored.name, Qt::CaseInsensitive))
                names << stored.name;
    }
    return names;
}

Result<QStringList> subkeyNames(Root root, const QString &key, View view)
{
    QStringList names;
    for (const Location &location : readLocations(root, key, view)) {
        auto hive = hiveFor(location.fileRoot);
        if (!hive && location.passedOverWhenUnusable)
            continue;
        if (!hive)
            return Result<QStringList>::failure(hive.error());
        const QString prefix = location.key.isEmpty() ? QString() : lowerKey(location.key) + u'\\';
        for (auto it = hive.value()->keys.constBegin(); it != hive.value()->keys.constEnd(); ++it) {
            if (!it.key().startsWith(prefix) || it.key().size() == prefix.size())
                continue;
            const QString rest = it.key().mid(prefix.size());
            if (rest.contains(u'\\'))
                continue;
            const QString child = it->path.section(u'\\', -1);
            if (!names.contains(child, Qt::CaseInsensitive))
                names << child;
        }
    }
    return names;
}

Status createKey(Root root, const QString &key)
{
    const Location location = writeLocation(root, key);
    auto hive = writableHive(location.fileRoot);
    if (!hive)
        return Status::failure(hive.error());
    if (location.key.isEmpty() || hive.value()->keys.contains(lowerKey(location.key)))
        return {};
    return afterChange(location.fileRoot, *hive.value(), Change{Change::Kind::CreateKey, location.key, {}, {}});
}

Status writeValue(Root root, const QString &key, const QString &name, const Value &value)
{
    const Location location = writeLocation(root, key);
    if (location.key.isEmpty())
        return Status::failure(QStringLiteral("A value needs a key below the root."));
    auto hive = writableHive(location.fileRoot);
    if (!hive)
        return Status::failure(hive.error());
    // What this process read (or wrote) as the value: writing it again is
    // no change, and leaves what another program made of it since.  The
    // default it took for a missing one is stored only where the value is
    // still missing.
    SeenValue &seen = seenValues[filePath(location.fileRoot)][seenEntry(location.key, name)];
    if (seen.value == value && !seen.defaultTaken)
        return {};
    const Change::Kind kind = seen.value == value ? Change::Kind::SetDefault : Change::Kind::SetValue;
    seen = SeenValue{value, false};
    return afterChange(location.fileRoot, *hive.value(), Change{kind, location.key, name, value});
}

Status deleteKey(Root root, const QString &key)
{
    const Location location = writeLocation(root, key);
    if (location.key.isEmpty())
        return Status::failure(QStringLiteral("A root cannot be deleted."));
    auto hive = writableHive(location.fileRoot);
    if (!hive)
        return Status::failure(hive.error());
    const QString lower = lowerKey(location.key);
    bool removed = false;
    for (auto it = hive.value()->keys.constBegin(); it != hive.value()->keys.constEnd() && !removed; ++it)
        removed = it.key() == lower || it.key().startsWith(lower + u'\\');
    if (!removed)
        return {};
    // Its values are gone, as far as this process knows.
    QHash<QString, SeenValue> &seen = seenValues[filePath(location.fileRoot)];
    for (auto it = seen.begin(); it != seen.end(); ++it) {
        const QString entryKey = it.key().left(it.key().indexOf(u'\n'));
        if (entryKey == lower || entryKey.startsWith(lower + u'\\'))
            it.value() = SeenValue{};
    }
    return afterChange(location.fileRoot, *hive.value(), Change{Change::Kind::DeleteKey, location.key, {}, {}});
}

void rememberDefault(Root root, const QString &key, const QString &name, const Value &value)
{
    const Location location = writeLocation(root, key);
    if (location.fileRoot != Root::CurrentUser || location.key.isEmpty())
        return;
    QHash<QString, SeenValue> &seen = seenValues[filePath(location.fileRoot)];
    const auto found = seen.find(seenEntry(location.key, name));
    if (found != seen.end() && !found.value().value)
        found.value() = SeenValue{value, true};
}

void setProcessIs32Bit(bool is32Bit) { simulate32Bit = is32Bit; }
void setWriteFaultForTests(WriteFault fault) { writeFault() = std::move(fault); }
bool processIs32Bit() { return simulate32Bit; }

QByteArray defaultLocalMachineData()
{
    return QByteArray(tvoDefaultLocalMachine.data(), static_cast<qsizetype>(tvoDefaultLocalMachine.size()));
}

Batch::Batch() { ++batchDepth; }

Batch::~Batch()
{
    if (m_open) {
        --batchDepth;
        if (batchDepth == 0)
            flushAll();
    }
}

Status Batch::commit()
{
    Status result = flushAll();
    if (m_open) {
        m_open = false;
        --batchDepth;
    }
    return result;
}

} // namespace registry

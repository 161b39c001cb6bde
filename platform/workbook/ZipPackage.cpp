#include "platform/workbook/ZipPackage.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

namespace {

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
struct SourceFreer {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};

const QString kDamaged = QStringLiteral("The file is damaged: it is not a readable workbook package");
const QString kTooLarge = QStringLiteral("The file is too large to be a workbook this program can open");

#ifdef TVO_ZIP_STORE_ONLY
// The fuzz build stores the parts as they are: setting up a deflate stream
// for every part of every saved package was most of a fuzz run's time, and
// compressing our own output checks nothing about the input.
constexpr zip_int32_t kWriteMethod = ZIP_CM_STORE;
constexpr zip_uint32_t kWriteLevel = 0;
#else
// A fast deflate: worksheets are large and repetitive, and the strongest
// level costs seconds for a few per cent of size.
constexpr zip_int32_t kWriteMethod = ZIP_CM_DEFLATE;
constexpr zip_uint32_t kWriteLevel = 1;
#endif

struct EntrySize {
    qint64 declared = 0; // what the package says the part inflates to
};

// The declared sizes of an entry, from the package's directory, before any
// byte of it is inflated.
Result<EntrySize> entrySize(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return Result<EntrySize>::failure(kDamaged);
    if (stat.size > static_cast<zip_uint64_t>(std::numeric_limits<qint64>::max()))
        return Result<EntrySize>::failure(kTooLarge);
    return EntrySize{static_cast<qint64>(stat.size)};
}

// Inflates one entry into exactly its declared size: a part that inflates
// past it is damaged (and costs no more than the declared size).
Result<QByteArray> readEntry(zip_t *archive, zip_uint64_t index, const EntrySize &size)
{
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
        return Result<QByteArray>::failure(kDamaged);
    // Inflated straight into a buffer of the declared size (within the limits,
    // checked before): one more byte than declared is damage.
    QByteArray bytes(static_cast<qsizetype>(size.declared), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        char probe;
        const qsizetype room = bytes.size() - filled;
        const zip_int64_t got = room > 0 ? zip_fread(file.get(), bytes.data() + filled, static_cast<zip_uint64_t>(std::min<qsizetype>(room, 1 << 20)))
                                         : zip_fread(file.get(), &probe, 1);
        if (got < 0)
            return Result<QByteArray>::failure(kDamaged);
        if (got == 0)
            break;
        if (room == 0)
            return Result<QByteArray>::failure(kDamaged);
        filled += static_cast<qsizetype>(got);
    }
    if (filled != bytes.size())
        return Result<QByteArray>::failure(kDamaged);
    return bytes;
}

// Refuses a package on the sizes its directory declares, before inflating:
// one part or all parts together beyond the limits.
Status checkDeclaredSizes(zip_t *archive, zip_int64_t count, const ZipPackage::Limits &limits)
{
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const Result<EntrySize> size = entrySize(archive, static_cast<zip_uint64_t>(i));
        if (!size)
            return Status::failure(size.error());
        if (size->declared > limits.partBytes || size->declared > limits.totalBytes - total)
            return Status::failure(kTooLarge);
        total += size->declared;
    }
    return {};
}

} // namespace

bool ZipPackage::looksLikeZip(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

Result<ZipPackage> ZipPackage::read(const QByteArray &bytes)
{
    return read(bytes, Limits());
}

Result<ZipPackage> ZipPackage::read(const QByteArray &bytes, const Limits &limits)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!source)
        return Result<ZipPackage>::failure(kDamaged);
    zip_error_init(&error);
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return Result<ZipPackage>::failure(kDamaged);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count <= 0 || count > limits.parts)
        return Result<ZipPackage>::failure(kDamaged);
    if (const Status sizes = checkDeclaredSizes(archive.get(), count, limits); !sizes)
        return Result<ZipPackage>::failure(sizes.error());

    ZipPackage package;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            return Result<ZipPackage>::failure(kDamaged);
        const QString name = QString::fromUtf8(rawName);
        if (name.isEmpty() || name.endsWith(u'/'))
            continue; // folder entries carry nothing
        const Result<EntrySize> size = entrySize(archive.get(), static_cast<zip_uint64_t>(i));
        if (!size)
            return Result<ZipPackage>::failure(size.error());
        Result<QByteArray> entry = readEntry(archive.get(), static_cast<zip_uint64_t>(i), *size);
        if (!entry)
            return Result<ZipPackage>::failure(entry.error());
        if (package.contains(name))
            return Result<ZipPackage>::failure(kDamaged); // two parts of one name: ambiguous
        package.setPart(name, std::move(entry).value());
    }
    return package;
}

bool ZipPackage::contains(const QString &name) const
{
    return m_parts.count(name.toLower()) != 0;
}

QByteArray ZipPackage::part(const QString &name) const
{
    const auto it = m_parts.find(name.toLower());
    return it == m_parts.end() ? QByteArray() : it->second;
}

void ZipPackage::setPart(const QString &name, QByteArray bytes)
{
    const QString key = name.toLower();
    if (!m_parts.count(key)) {
        m_order.append(name);
        m_names[key] = name;
    }
    m_parts[key] = std::move(bytes);
}

void ZipPackage::removePart(const QString &name)
{
    const QString key = name.toLower();
    if (!m_parts.erase(key))
        return;
    m_order.removeAll(m_names[key]);
    m_names.erase(key);
}

namespace {

// A libzip target that writes into a device: what libzip asks of a file it
// creates (writes, a tell and seeks back to finish each entry's header).
struct DeviceTarget {
    QIODevice *device = nullptr;
    zip_error_t error;
};

zip_int64_t failWith(DeviceTarget &target, int code)
{
    zip_error_set(&target.error, code, 0);
    return -1;
}

zip_int64_t deviceTargetCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    DeviceTarget &target = *static_cast<DeviceTarget *>(userdata);
    QIODevice &device = *target.device;
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT:
        // A new package: libzip takes a read error of "no such file" as "create it".
        zip_error_set(&target.error, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&target.error, data, length);
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_COMMIT_WRITE: // the caller commits the device
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        return 0;
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_TELL:
        return 0;
    case ZIP_SOURCE_WRITE: {
        const qint64 written = device.write(static_cast<const char *>(data), static_cast<qint64>(length));
        return written == static_cast<qint64>(length) ? written : failWith(target, ZIP_ER_WRITE);
    }
    case ZIP_SOURCE_TELL_WRITE:
        return device.pos();
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto *seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &target.error);
        if (!seek)
            return -1;
        qint64 base = 0;
        if (seek->whence == SEEK_CUR)
            base = device.pos();
        else if (seek->whence == SEEK_END)
            base = device.size();
        const qint64 position = base + seek->offset;
        if (position < 0 || !device.seek(position))
            return failWith(target, ZIP_ER_SEEK);
        return 0;
    }
    default:
        return failWith(target, ZIP_ER_OPNOTSUPP);
    }
}

// Adds every part to an archive, in the order read, with a fast deflate.
bool addParts(zip_t *archive, const QStringList &order, const std::map<QString, QByteArray> &parts)
{
    for (const QString &name : order) {
        const QByteArray &bytes = parts.at(name.toLower());
        zip_source_t *data = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        const QByteArray utf8Name = name.toUtf8();
        const zip_int64_t index = data ? zip_file_add(archive, utf8Name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data)
                zip_source_free(data);
            return false;
        }
        // A fast deflate: worksheets are large and repetitive, and the
        // strongest level costs seconds for a few per cent of size.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    return true;
}

} // namespace

Status ZipPackage::writeTo(QIODevice &device) const
{
    const QString failed = QStringLiteral("The workbook package could not be written");
    DeviceTarget target;
    target.device = &device;
    zip_error_init(&target.error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(deviceTargetCallback, &target, &error);
    zip_error_fini(&error);
    if (!source) {
        zip_error_fini(&target.error);
        return Status::failure(failed);
    }
    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        zip_error_fini(&target.error);
        return Status::failure(failed);
    }
    // The archive owns the source from here on.
    const bool written = addParts(archive, m_order, m_parts) && zip_close(archive) == 0;
    if (!written)
        zip_discard(archive);
    const QString reason = device.errorString();
    zip_error_fini(&target.error);
    if (!written)
        return Status::failure(reason.isEmpty() || reason == QLatin1String("Unknown error") ? failed : failed + QStringLiteral(": ") + reason);
    return {};
}

Result<QByteArray> ZipPackage::write() const
{
    const QString failed = QStringLiteral("The workbook package could not be written");
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> target(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!target)
        return Result<QByteArray>::failure(failed);
    zip_source_keep(target.get());
    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive)
        return Result<QByteArray>::failure(failed);
    for (const QString &name : m_order) {
        const QByteArray &bytes = m_parts.at(name.toLower());
        zip_source_t *data = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        const QByteArray utf8Name = name.toUtf8();
        const zip_int64_t index = data ? zip_file_add(archive, utf8Name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index >= 0)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), kWriteMethod, kWriteLevel);
        if (index < 0) {
            if (data)
                zip_source_free(data);
            zip_discard(archive);
            return Result<QByteArray>::failure(failed);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return Result<QByteArray>::failure(failed);
    }
    if (zip_source_open(target.get()) != 0)
        return Result<QByteArray>::failure(failed);
    zip_source_seek(target.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target.get());
    zip_source_seek(target.get(), 0, SEEK_SET);
    QByteArray out(static_cast<qsizetype>(std::max<zip_int64_t>(size, 0)), Qt::Uninitialized);
    const zip_int64_t got = size > 0 ? zip_source_read(target.get(), out.data(), static_cast<zip_uint64_t>(size)) : 0;
    zip_source_close(target.get());
    if (got != size)
        return Result<QByteArray>::failure(failed);
    return out;
}

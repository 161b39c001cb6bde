#include "platform/workbook/ZipWriter.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kCentralHeaderSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint16 kVersionNeeded = 20; // deflate
constexpr quint16 kUtf8NameFlag = 0x0800;
constexpr quint16 kMethodStore = 0;
constexpr quint16 kMethodDeflate = 8;
constexpr quint16 kDosTime = 0;            // 00:00:00
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1; // 1 January 1980
constexpr qint64 kMaxOffset = std::numeric_limits<quint32>::max() - 1;

// Little-endian fields into a header.
struct HeaderBytes {
    QByteArray bytes;
    void put16(quint16 value)
    {
        bytes += static_cast<char>(value & 0xff);
        bytes += static_cast<char>(value >> 8);
    }
    void put32(quint32 value)
    {
        put16(static_cast<quint16>(value & 0xffff));
        put16(static_cast<quint16>(value >> 16));
    }
};

bool isAscii(const QByteArray &text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

quint16 flagsOf(const QByteArray &name) { return isAscii(name) ? 0 : kUtf8NameFlag; }

// The fields a local header and its central directory record share, from
// "version needed" to the extra field's length (none).
void putEntryFields(HeaderBytes &header, const QByteArray &utf8Name, quint16 method, quint32 crc,
                    quint32 compressedSize, quint32 size)
{
    header.put16(kVersionNeeded);
    header.put16(flagsOf(utf8Name));
    header.put16(method);
    header.put16(kDosTime);
    header.put16(kDosDate);
    header.put32(crc);
    header.put32(compressedSize);
    header.put32(size);
    header.put16(static_cast<quint16>(utf8Name.size()));
    header.put16(0); // no extra field
}

// One compressor a thread, made once: making one costs more than
// deflating a small part.  The fast level suits worksheets, which are large
// and repetitive: the strongest levels cost seconds for a few per cent of size.
libdeflate_compressor *threadCompressor()
{
    struct Holder {
        libdeflate_compressor *compressor = libdeflate_alloc_compressor(1);
        ~Holder() { libdeflate_free_compressor(compressor); }
    };
    thread_local Holder holder;
    return holder.compressor;
}

} // namespace

ZipWriter::ZipWriter(QIODevice &device, Method method)
    : m_device(device), m_method(method)
{
}

std::optional<ZipEntryData> ZipWriter::pack(const QByteArray &bytes, Method method)
{
    if (bytes.size() > kMaxOffset)
        return std::nullopt;
    ZipEntryData data;
    data.size = static_cast<quint32>(bytes.size());
    data.crc = static_cast<quint32>(libdeflate_crc32(0, bytes.constData(), static_cast<size_t>(bytes.size())));
    data.stored = bytes; // shared, not copied
    libdeflate_compressor *compressor = method == Method::Deflate && !bytes.isEmpty() ? threadCompressor() : nullptr;
    if (!compressor)
        return data;
    // Deflated into room of the part's own size (only the pages written are
    // ever touched), then cut to what it took, in place: a part that does not
    // shrink is stored as it is.
    QByteArray room(bytes.size(), Qt::Uninitialized);
    const size_t compressed = libdeflate_deflate_compress(compressor, bytes.constData(), static_cast<size_t>(bytes.size()),
                                                          room.data(), static_cast<size_t>(room.size()));
    if (compressed > 0) {
        room.resize(static_cast<qsizetype>(compressed));
        room.squeeze();
        data.stored = std::move(room);
        data.isDeflated = true;
    }
    return data;
}

std::optional<QByteArray> ZipWriter::unpack(const ZipEntryData &data)
{
    if (!data.isDeflated)
        return data.stored;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)> decompressor(libdeflate_alloc_decompressor(),
                                                                                             libdeflate_free_decompressor);
    if (!decompressor)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(data.size), Qt::Uninitialized);
    if (libdeflate_deflate_decompress(decompressor.get(), data.stored.constData(), static_cast<size_t>(data.stored.size()),
                                      bytes.data(), static_cast<size_t>(bytes.size()), nullptr) != LIBDEFLATE_SUCCESS)
        return std::nullopt;
    if (static_cast<quint32>(libdeflate_crc32(0, bytes.constData(), static_cast<size_t>(bytes.size()))) != data.crc)
        return std::nullopt;
    return bytes;
}

Status ZipWriter::failure() const
{
    const QString failed = QStringLiteral("The workbook package could not be written");
    const QString reason = m_device.errorString();
    if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
        return Status::failure(failed + QStringLiteral(": the device took no more bytes (the disk may be full)"));
    return Status::failure(failed + QStringLiteral(": ") + reason);
}

Status ZipWriter::writeBytes(const char *data, qint64 size)
{
    // A full disk can take part of a write without an error: the rest is
    // written again, and that write fails with the system's reason.
    qint64 done = 0;
    while (done < size) {
        const qint64 written = m_device.write(data + done, size - done);
        if (written <= 0)
            return failure();
        done += written;
    }
    m_offset += size;
    return {};
}

Status ZipWriter::addEntry(const QByteArray &utf8Name, const QByteArray &bytes)
{
    const std::optional<ZipEntryData> packed = pack(bytes, m_method);
    if (!packed)
        return Status::failure(QStringLiteral("The workbook package could not be written: it is too large"));
    return addPackedEntry(utf8Name, *packed);
}

Status ZipWriter::addPackedEntry(const QByteArray &utf8Name, const ZipEntryData &data)
{
    if (m_entries.size() >= 0xffff || m_offset > kMaxOffset || utf8Name.size() > 0xffff)
        return Status::failure(QStringLiteral("The workbook package could not be written: it is too large"));
    Entry entry;
    entry.name = utf8Name;
    entry.size = data.size;
    entry.crc = data.crc;
    entry.headerOffset = static_cast<quint32>(m_offset);
    entry.method = data.isDeflated ? kMethodDeflate : kMethodStore;
    entry.compressedSize = static_cast<quint32>(data.stored.size());

    HeaderBytes header;
    header.put32(kLocalHeaderSignature);
    putEntryFields(header, utf8Name, entry.method, entry.crc, entry.compressedSize, entry.size);
    header.bytes += utf8Name;
    if (const Status written = writeBytes(header.bytes.constData(), header.bytes.size()); !written)
        return written;
    if (const Status written = writeBytes(data.stored.constData(), data.stored.size()); !written)
        return written;
    m_entries.push_back(std::move(entry));
    return {};
}

Status ZipWriter::finish()
{
    if (m_offset > kMaxOffset)
        return Status::failure(QStringLiteral("The workbook package could not be written: it is too large"));
    const qint64 directoryOffset = m_offset;
    HeaderBytes directory;
    for (const Entry &entry : m_entries) {
        directory.put32(kCentralHeaderSignature);
        directory.put16(kVersionNeeded); // made by: MS-DOS attributes, version 2.0
        putEntryFields(directory, entry.name, entry.method, entry.crc, entry.compressedSize, entry.size);
        directory.put16(0); // comment
        directory.put16(0); // disk
        directory.put16(0); // internal attributes
        directory.put32(0); // external attributes
        directory.put32(entry.headerOffset);
        directory.bytes += entry.name;
    }
    const qint64 directorySize = directory.bytes.size();
    if (directoryOffset + directorySize > kMaxOffset)
        return Status::failure(QStringLiteral("The workbook package could not be written: it is too large"));
    directory.put32(kEndSignature);
    directory.put16(0); // this disk
    directory.put16(0); // the directory's disk
    directory.put16(static_cast<quint16>(m_entries.size()));
    directory.put16(static_cast<quint16>(m_entries.size()));
    directory.put32(static_cast<quint32>(directorySize));
    directory.put32(static_cast<quint32>(directoryOffset));
    directory.put16(0); // comment
    return writeBytes(directory.bytes.constData(), directory.bytes.size());
}

ZipStreamPacker::ZipStreamPacker(ZipWriter::Method method)
    : m_method(method)
{
    if (m_method != ZipWriter::Method::Deflate)
        return;
    m_stream = std::make_unique<z_stream_s>();
    // Raw deflate (a zip entry holds no zlib header), at the fast level: as
    // with whole parts, the strong levels cost far more time than they save.
    if (deflateInit2(m_stream.get(), 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        m_stream.reset();
        m_failed = true;
    }
}

ZipStreamPacker::~ZipStreamPacker()
{
    if (m_stream)
        deflateEnd(m_stream.get());
}

// Deflates what the stream holds into the packed bytes, with room made as
// they grow; Z_FINISH ends the stream.
bool ZipStreamPacker::deflateInto(int flush)
{
    constexpr qsizetype kRoom = 1024 * 1024;
    QByteArray &out = m_data.stored;
    for (;;) {
        const qsizetype used = out.size();
        out.resize(used + kRoom);
        m_stream->next_out = reinterpret_cast<Bytef *>(out.data() + used);
        m_stream->avail_out = static_cast<uInt>(kRoom);
        const int result = deflate(m_stream.get(), flush);
        out.resize(used + kRoom - static_cast<qsizetype>(m_stream->avail_out));
        if (result == Z_STREAM_END)
            return true;
        if (result != Z_OK && (result != Z_BUF_ERROR || flush == Z_FINISH))
            return false;
        // Done with this input once it is all taken and the room was not filled.
        if (flush != Z_FINISH && m_stream->avail_in == 0 && m_stream->avail_out > 0)
            return true;
    }
}

bool ZipStreamPacker::add(const char *data, qint64 size)
{
    if (m_failed)
        return false;
    if (size <= 0)
        return true;
    if (m_size + size > kMaxOffset) {
        m_failed = true;
        return false;
    }
    m_size += size;
    m_data.crc = static_cast<quint32>(libdeflate_crc32(m_data.crc, data, static_cast<size_t>(size)));
    if (!m_stream) {
        m_data.stored.append(data, static_cast<qsizetype>(size));
        return true;
    }
    // zlib takes at most 4 GB a call: pieces are far smaller, but each is fed in steps.
    constexpr qint64 kStep = 256LL * 1024 * 1024;
    for (qint64 done = 0; done < size;) {
        const qint64 step = std::min(kStep, size - done);
        m_stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + done));
        m_stream->avail_in = static_cast<uInt>(step);
        if (!deflateInto(Z_NO_FLUSH)) {
            m_failed = true;
            return false;
        }
        done += step;
    }
    return true;
}

std::optional<ZipEntryData> ZipStreamPacker::finish()
{
    if (m_failed)
        return std::nullopt;
    if (m_stream) {
        m_stream->next_in = nullptr;
        m_stream->avail_in = 0;
        if (!deflateInto(Z_FINISH))
            return std::nullopt;
        deflateEnd(m_stream.get());
        m_stream.reset();
        m_data.isDeflated = true;
    }
    m_failed = true; // nothing more
    m_data.size = static_cast<quint32>(m_size);
    m_data.stored.squeeze();
    return std::move(m_data);
}

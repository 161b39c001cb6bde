#include "platform/workbook/ZipWriter.h"

#include <libdeflate.h>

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

} // namespace

ZipWriter::ZipWriter(QIODevice &device, Method method, int level)
    : m_device(device), m_method(method)
{
    if (m_method == Method::Deflate)
        m_compressor = libdeflate_alloc_compressor(level);
}

ZipWriter::~ZipWriter()
{
    libdeflate_free_compressor(m_compressor);
}

Status ZipWriter::failure() const
{
    const QString failed = QStringLiteral("The workbook package could not be written");
    const QString reason = m_device.errorString();
    if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
        return Status::failure(failed);
    return Status::failure(failed + QStringLiteral(": ") + reason);
}

Status ZipWriter::writeBytes(const char *data, qint64 size)
{
    if (size > 0 && m_device.write(data, size) != size)
        return failure();
    m_offset += size;
    return {};
}

Status ZipWriter::addEntry(const QByteArray &utf8Name, const QByteArray &bytes)
{
    if (m_method == Method::Deflate && !m_compressor)
        return Status::failure(QStringLiteral("The workbook package could not be written: out of memory"));
    if (m_entries.size() >= 0xffff || bytes.size() > kMaxOffset || m_offset > kMaxOffset || utf8Name.size() > 0xffff)
        return Status::failure(QStringLiteral("The workbook package could not be written: it is too large"));
    Entry entry;
    entry.name = utf8Name;
    entry.size = static_cast<quint32>(bytes.size());
    entry.crc = static_cast<quint32>(libdeflate_crc32(0, bytes.constData(), static_cast<size_t>(bytes.size())));
    entry.headerOffset = static_cast<quint32>(m_offset);

    // Deflated into a buffer of the part's own size: a part that does not
    // shrink is stored as it is.
    const char *data = bytes.constData();
    qsizetype dataSize = bytes.size();
    entry.method = kMethodStore;
    if (m_method == Method::Deflate && !bytes.isEmpty()) {
        if (m_compressedCapacity < bytes.size()) {
            m_compressed.reset();
            m_compressed.reset(new char[static_cast<std::size_t>(bytes.size())]);
            m_compressedCapacity = bytes.size();
        }
        const size_t compressed = libdeflate_deflate_compress(m_compressor, bytes.constData(), static_cast<size_t>(bytes.size()),
                                                              m_compressed.get(), static_cast<size_t>(bytes.size()));
        if (compressed > 0) {
            entry.method = kMethodDeflate;
            data = m_compressed.get();
            dataSize = static_cast<qsizetype>(compressed);
        }
    }
    entry.compressedSize = static_cast<quint32>(dataSize);

    HeaderBytes header;
    header.put32(kLocalHeaderSignature);
    header.put16(kVersionNeeded);
    header.put16(flagsOf(utf8Name));
    header.put16(entry.method);
    header.put16(kDosTime);
    header.put16(kDosDate);
    header.put32(entry.crc);
    header.put32(entry.compressedSize);
    header.put32(entry.size);
    header.put16(static_cast<quint16>(utf8Name.size()));
    header.put16(0); // no extra field
    header.bytes += utf8Name;
    if (const Status written = writeBytes(header.bytes.constData(), header.bytes.size()); !written)
        return written;
    if (const Status written = writeBytes(data, dataSize); !written)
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
        directory.put16(kVersionNeeded);
        directory.put16(flagsOf(entry.name));
        directory.put16(entry.method);
        directory.put16(kDosTime);
        directory.put16(kDosDate);
        directory.put32(entry.crc);
        directory.put32(entry.compressedSize);
        directory.put32(entry.size);
        directory.put16(static_cast<quint16>(entry.name.size()));
        directory.put16(0); // extra field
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

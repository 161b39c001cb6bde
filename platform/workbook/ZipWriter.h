#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QIODevice>

#include <memory>
#include <optional>
#include <vector>

struct libdeflate_compressor;
struct z_stream_s;

// A part as it goes into a zip file: deflated (or stored when deflating
// would not shrink it), with what the file's headers say of it.
struct ZipEntryData {
    QByteArray stored; // the bytes written into the file
    quint32 crc = 0;   // of the part's own bytes
    quint32 size = 0;  // the part's own size
    bool isDeflated = false;
};

// Writes a zip file (an Open Packaging package) front to back into a device:
// each entry is compressed whole and written with its sizes in its header, so
// the device is never asked to seek, then the central directory closes the
// file.  Entries are dated 1 January 1980, as spreadsheet programs date theirs,
// so the same parts always give the same file.  No Zip64: a package of 4 GB
// or 65,535 entries is refused (a workbook package is bounded far below).
class ZipWriter {
public:
    enum class Method { Deflate, Store };

    explicit ZipWriter(QIODevice &device, Method method = Method::Deflate);
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    Status addEntry(const QByteArray &utf8Name, const QByteArray &bytes);
    // An entry packed beforehand (see pack), written as it is.
    Status addPackedEntry(const QByteArray &utf8Name, const ZipEntryData &data);

    // A part packed for a later write: held packed, it costs a few times less
    // memory than its text.  Parts of 4 GB or more cannot be packed (nullopt).
    static std::optional<ZipEntryData> pack(const QByteArray &bytes, Method method = Method::Deflate);
    // The part's bytes again; nullopt when the packed bytes are damaged.
    static std::optional<QByteArray> unpack(const ZipEntryData &data);
    // Writes the central directory; no entry may follow.
    Status finish();

private:
    struct Entry {
        QByteArray name;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint16 method = 0;
        quint32 headerOffset = 0;
    };
    Status writeBytes(const char *data, qint64 size);
    Status failure() const;

    QIODevice &m_device;
    Method m_method;
    std::vector<Entry> m_entries;
    qint64 m_offset = 0;
};

// Packs a part given a piece at a time, as pack() packs a part given whole,
// so that a part too large to hold as text (a worksheet of millions of cells)
// is never held whole: its pieces are deflated as one stream while it is
// made.  The stream is deflated by zlib (libdeflate deflates whole buffers
// only): a part packed this way differs in its compressed bytes, not in its
// own, from the same part packed whole.
class ZipStreamPacker {
public:
    explicit ZipStreamPacker(ZipWriter::Method method = ZipWriter::Method::Deflate);
    ~ZipStreamPacker();
    ZipStreamPacker(const ZipStreamPacker &) = delete;
    ZipStreamPacker &operator=(const ZipStreamPacker &) = delete;

    // The part's next bytes; false once the part is too large to pack (4 GB
    // or more) or the compressor failed, after which the rest is ignored.
    bool add(const char *data, qint64 size);
    // The part packed; nullopt when it could not be.  Nothing may be added after.
    std::optional<ZipEntryData> finish();

private:
    bool deflateInto(int flush);

    ZipWriter::Method m_method;
    std::unique_ptr<z_stream_s> m_stream; // deflating only
    ZipEntryData m_data;
    qint64 m_size = 0;
    bool m_failed = false;
};

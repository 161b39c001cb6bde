#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QIODevice>

#include <memory>
#include <vector>

struct libdeflate_compressor;

// Writes a zip file (an Open Packaging package) front to back into a device:
// each entry is compressed whole and written with its sizes in its header, so
// the device is never asked to seek, then the central directory closes the
// file.  Entries are dated 1 January 1980, as spreadsheet programs date theirs,
// so the same parts always give the same file.  No Zip64: a package of 4 GB
// or 65,535 entries is refused (a workbook package is bounded far below).
class ZipWriter {
public:
    enum class Method { Deflate, Store };

    // The fast deflate levels suit worksheets, which are large and repetitive:
    // the strongest levels cost seconds for a few per cent of size.
    explicit ZipWriter(QIODevice &device, Method method = Method::Deflate, int level = 1);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    Status addEntry(const QByteArray &utf8Name, const QByteArray &bytes);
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
    libdeflate_compressor *m_compressor = nullptr;
    std::unique_ptr<char[]> m_compressed; // reused from entry to entry, never filled in advance
    qsizetype m_compressedCapacity = 0;
    std::vector<Entry> m_entries;
    qint64 m_offset = 0;
};

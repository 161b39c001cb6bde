#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

// A read-only view of an OLE compound file, the container that encrypted
// workbooks (and legacy .xls files) use.  Nothing in the file is trusted:
// every table, sector chain and directory entry is checked against the real
// size of the bytes before it is used, chains that loop or leave the file are
// refused, and no size read from the file decides an allocation before it has
// been checked against the file itself.
class CompoundFile {
public:
    // True when the bytes start with the compound-file signature.
    static bool hasSignature(QByteArrayView data);

    // Reads the header, the allocation tables and the directory.  The error is
    // a short description of the fault (the caller words the user's message).
    static Result<CompoundFile> open(const QByteArray &data);

    // Whether a stream of this name lies directly in the root storage
    // (names compare without regard to case, as the format does).
    bool hasStream(const QString &name) const;

    // The content of a root-level stream; fails when it is missing, longer
    // than `maxBytes`, or its sectors do not hold its recorded size.
    Result<QByteArray> readStream(const QString &name, qint64 maxBytes) const;

private:
    struct Entry {
        QString name;
        std::uint8_t type = 0;
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        std::uint32_t child = 0;
        std::uint32_t startSector = 0;
        std::uint64_t size = 0;
    };

    CompoundFile() = default;

    Status readHeader();
    Status readAllocationTable();
    Status readDirectory();
    Status readMiniStream();
    Status collectRootStreams();

    // Follows a chain through `table`; stops after `wanted` sectors (or at the
    // end of the chain when `wanted` is negative).  Refuses sector numbers past
    // `sectorLimit` and chains that visit a sector twice.
    Result<std::vector<std::uint32_t>> followChain(const std::vector<std::uint32_t> &table, std::uint32_t start,
                                                   std::uint64_t sectorLimit, qint64 wanted) const;
    // Reads `length` bytes of the chain starting at `start` in the regular sectors.
    Result<QByteArray> readRegular(std::uint32_t start, qint64 length) const;
    Result<QByteArray> readMini(std::uint32_t start, qint64 length) const;
    Result<QByteArray> readChainToEnd(std::uint32_t start) const;
    const Entry *findRootStream(const QString &name) const;
    Entry readEntry(QByteArrayView bytes) const;

    QByteArray m_data;
    int m_majorVersion = 0;
    qint64 m_sectorSize = 0;
    qint64 m_miniSectorSize = 64;
    std::uint64_t m_sectorCount = 0;       // whole or partial sectors that follow the header
    std::uint32_t m_fatSectorCount = 0;
    std::uint32_t m_firstDirectorySector = 0;
    std::uint32_t m_firstMiniFatSector = 0;
    std::uint32_t m_miniFatSectorCount = 0;
    std::uint32_t m_firstDifatSector = 0;
    std::uint32_t m_difatSectorCount = 0;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_rootStreams; // indexes into m_entries
    QByteArray m_miniStream;
};

/*
 * Builds a complete OLE compound file in memory from a list of named streams. Streams under 4096
 * bytes are packed into a shared mini stream, and larger ones get regular sectors of their own.
 * The pieces must be placed in order, because the directory records the start sectors that earlier
 * placements return. The allocation table is sized only once all data sectors are known. The
 * header is filled in last, from the chains and counts gathered on the way.
 */
#include "CompoundFileBuilder.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kIndexSector = 0xFFFFFFFC;
constexpr qsizetype kCutoff = 4096;

// Overwrites bytes in place in little-endian order whatever the host; the buffer must already
// reach past offset, as nothing grows here.
void put32(QByteArray &bytes, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void put16(QByteArray &bytes, qsizetype offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

qsizetype blocks(qsizetype length, qsizetype size)
{
    // Rounds up: 65 bytes in 64-byte units give 2, and 0 bytes give 0.
    return (length + size - 1) / size;
}

// A run of consecutive sectors. The default, kEnd with a count of 0, stands for empty data and is
// what the directory stores as its start.
struct Chain {
    quint32 first = kEnd;
    qsizetype count = 0;
};

} // namespace

QByteArray buildCompoundFile(const std::vector<BuiltStream> &streams, CompoundFileLayout layout)
{
    const qsizetype sectorSize = layout.majorVersion == 4 ? 4096 : 512;
    const qsizetype perSector = sectorSize / 4;

    // Small streams go into the mini stream, 64 bytes a mini sector.
    QByteArray miniStream;
    std::vector<quint32> miniFat;
    std::vector<Chain> miniChains(streams.size());
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].data.size() >= kCutoff || streams[i].data.isEmpty())
            continue;
        const qsizetype count = blocks(streams[i].data.size(), 64);
        miniChains[i] = {quint32(miniFat.size()), count};
        // size() is read before the push, so it is the index of the entry being added and size() +
        // 1 is its successor. A first stream of 130 bytes takes 3 mini sectors: entries 1, 2,
        // kEnd, then 62 bytes of padding.
        for (qsizetype k = 0; k < count; ++k)
            miniFat.push_back(k + 1 < count ? quint32(miniFat.size() + 1) : kEnd);
        miniStream.append(streams[i].data);
        miniStream.append(count * 64 - streams[i].data.size(), '\0');
    }

    // Regular sectors in order: large streams, mini stream, mini table, directory.
    std::vector<QByteArray> contents;
    std::vector<Chain> chains(streams.size());
    // Appends data as zero-padded sectors and returns where they landed. The sector number is
    // simply the index in contents, so the order of calls fixes the file layout.
    auto place = [&](const QByteArray &data) {
        const qsizetype count = blocks(data.size(), sectorSize);
        Chain chain{count ? quint32(contents.size()) : kEnd, count};
        for (qsizetype k = 0; k < chain.count; ++k) {
            QByteArray sector = data.mid(k * sectorSize, sectorSize);
            sector.append(sectorSize - sector.size(), '\0');
            contents.push_back(sector);
        }
        return chain;
    };
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].data.size() >= kCutoff)
            chains[i] = place(streams[i].data);
    }
    const Chain miniStreamChain = place(miniStream);
    QByteArray miniFatBytes(qsizetype(miniFat.size()) * 4, '\0');
    for (std::size_t k = 0; k < miniFat.size(); ++k)
        put32(miniFatBytes, qsizetype(k) * 4, miniFat[k]);
    const Chain miniFatChain = place(miniFatBytes);

    QByteArray directory((qsizetype(streams.size()) + 1) * 128, '\0');
    auto writeEntry = [&](qsizetype index, const QString &name, quint8 type, quint32 right, quint32 child,
                          quint32 start, quint64 size) {
        const qsizetype base = index * 128;
        for (qsizetype c = 0; c < name.size(); ++c)
            put16(directory, base + 2 * c, name.at(c).unicode());
        // The length is in bytes and counts the terminating null, which the zero fill supplies:
        // "Root Entry" gives 22. The name field ends at 0x40, so it holds at most 31 UTF-16 units
        // plus the null.
        put16(directory, base + 0x40, quint16((name.size() + 1) * 2));
        directory[base + 0x42] = char(type);
        directory[base + 0x43] = 1;
        put32(directory, base + 0x44, kFree);
        put32(directory, base + 0x48, right);
        put32(directory, base + 0x4C, child);
        put32(directory, base + 0x74, start);
        qToLittleEndian(size, directory.data() + base + 0x78);
    };
    // The root entry owns the mini stream: its start and size locate the sectors that all mini
    // chains index into. Its child is entry 1, the first stream.
    writeEntry(0, QStringLiteral("Root Entry"), 5, kFree, streams.empty() ? kFree : 1, miniStreamChain.first,
               quint64(miniStream.size()));
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const bool isMini = streams[i].data.size() < kCutoff;
        // Entries are linked as a plain right-sibling list. Stream i sits in entry i + 1, so its
        // successor is i + 2.
        const quint32 next = i + 1 < streams.size() ? quint32(i + 2) : kFree;
        writeEntry(qsizetype(i) + 1, streams[i].name, 2, next, kFree,
                   isMini ? miniChains[i].first : chains[i].first, quint64(streams[i].data.size()));
    }
    const Chain directoryChain = place(directory);

    // Allocation-table and index sectors come last; size them until they cover everything.
    const qsizetype dataSectors = qsizetype(contents.size());
    qsizetype fatCount = 1;
    qsizetype indexCount = 0;
    // The table must also describe its own sectors and the index sectors, so the counts are
    // recomputed until they stop changing. With 512-byte sectors, 128 data sectors and no extras,
    // one table sector would have to cover 129 entries, so the count goes to 2, which covers 130
    // and holds.
    for (;;) {
        const qsizetype wantedFat = std::max<qsizetype>(
                                        1, blocks(dataSectors + fatCount + indexCount, perSector))
                                    + layout.extraFatSectors;
        // The header lists the first 109 table sectors. Each index sector holds perSector - 1
        // more, its last slot being kept for the link to the next one.
        const qsizetype wantedIndex = wantedFat > 109 ? blocks(wantedFat - 109, perSector - 1) : 0;
        if (wantedFat == fatCount && wantedIndex == indexCount)
            break;
        fatCount = wantedFat;
        indexCount = wantedIndex;
    }
    const qsizetype totalSectors = dataSectors + fatCount + indexCount;
    std::vector<quint32> fat(std::size_t(fatCount * perSector), kFree);
    // An empty chain writes nothing, so its kEnd start is never used as an index; this covers
    // small streams, whose entries in chains stay at the default.
    auto chainFat = [&](const Chain &chain) {
        for (qsizetype k = 0; k < chain.count; ++k)
            fat[chain.first + k] = k + 1 < chain.count ? quint32(chain.first + k + 1) : kEnd;
    };
    for (const Chain &chain : chains)
        chainFat(chain);
    chainFat(miniStreamChain);
    chainFat(miniFatChain);
    chainFat(directoryChain);
    for (qsizetype k = 0; k < fatCount; ++k)
        fat[std::size_t(dataSectors + k)] = kFatSector;
    for (qsizetype k = 0; k < indexCount; ++k)
        fat[std::size_t(dataSectors + fatCount + k)] = kIndexSector;

    QByteArray file(sectorSize * (totalSectors + 1), '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::copy(signature, signature + 8, file.data());
    put16(file, 0x18, 0x3E);
    put16(file, 0x1A, quint16(layout.majorVersion));
    put16(file, 0x1C, 0xFFFE);
    // Sector sizes are stored as powers of two: 12 for 4096, 9 for 512, and 6 below for the
    // 64-byte mini sectors.
    put16(file, 0x1E, layout.majorVersion == 4 ? 12 : 9);
    put16(file, 0x20, 6);
    put32(file, 0x28, layout.majorVersion == 4 ? quint32(directoryChain.count) : 0);
    put32(file, 0x2C, quint32(fatCount));
    put32(file, 0x30, directoryChain.first);
    // Must equal kCutoff, since a reader uses it with the stream size to decide which table a
    // start sector refers to.
    put32(file, 0x38, 4096);
    put32(file, 0x3C, miniFat.empty() ? kEnd : miniFatChain.first);
    put32(file, 0x40, quint32(miniFatChain.count));
    put32(file, 0x44, indexCount ? quint32(dataSectors + fatCount) : kEnd);
    put32(file, 0x48, quint32(indexCount));
    for (qsizetype k = 0; k < 109; ++k)
        put32(file, 0x4C + 4 * k, k < fatCount ? quint32(dataSectors + k) : kFree);

    // Sector 0 begins one full sector into the file, after the header's slot.
    auto sectorOffset = [&](qsizetype sector) { return (sector + 1) * sectorSize; };
    for (qsizetype s = 0; s < dataSectors; ++s)
        std::copy(contents[std::size_t(s)].begin(), contents[std::size_t(s)].end(), file.data() + sectorOffset(s));
    for (qsizetype k = 0; k < fatCount * perSector; ++k)
        put32(file, sectorOffset(dataSectors) + 4 * k, fat[std::size_t(k)]);
    for (qsizetype k = 0; k < indexCount; ++k) {
        const qsizetype base = sectorOffset(dataSectors + fatCount + k);
        for (qsizetype e = 0; e < perSector - 1; ++e) {
            const qsizetype fatIndex = 109 + k * (perSector - 1) + e;
            put32(file, base + 4 * e, fatIndex < fatCount ? quint32(dataSectors + fatIndex) : kFree);
        }
        put32(file, base + 4 * (perSector - 1), k + 1 < indexCount ? quint32(dataSectors + fatCount + k + 1) : kEnd);
    }
    return file;
}

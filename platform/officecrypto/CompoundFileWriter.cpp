/*
 * Builds a whole compound file in memory. addStream grows a flat list of nodes in which a node's
 * index is its identity: children refer to it, and it becomes the node's directory slot. write()
 * then works in a fixed order: it links each storage's children into a tree, gives streams and
 * tables their sector numbers, sizes the allocation table, and only then allocates the file and
 * fills it. The filling loops rely on the start sectors chosen earlier, so both halves must pick
 * the same streams and round sizes in the same way.
 */
#include "platform/officecrypto/CompoundFileWriter.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kSectorSize = 512;
// An allocation-table entry is a 4-byte sector number, so a sector holds 128 of them.
constexpr qsizetype kEntriesPerSector = kSectorSize / 4;
constexpr qsizetype kMiniSectorSize = 64;
constexpr qsizetype kMiniStreamCutoff = 4096;
constexpr qsizetype kDirectoryEntrySize = 128;
constexpr qsizetype kHeaderFatEntries = 109;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kIndexSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

qsizetype blocks(qsizetype length, qsizetype size)
{
    // Rounds up: 65 bytes in 64-byte units give 128 / 64 = 2, and a length of 0 gives 0, so empty
    // content takes no sector.
    return (length + size - 1) / size;
}

void put16(QByteArray &bytes, qsizetype offset, quint16 value)
{
    // Writes in place without growing the array, so the offset must leave room for the value.
    qToLittleEndian(value, bytes.data() + offset);
}

void put32(QByteArray &bytes, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// The order of names within a storage: shorter first, then by upper case.
bool nameLess(const QString &first, const QString &second)
{
    // Length decides before spelling, so "Z" comes before "AA". Readers descend the tree by this
    // same comparison; another order would hide entries that are present.
    if (first.size() != second.size())
        return first.size() < second.size();
    return first.toUpper() < second.toUpper();
}

// A run of consecutive sectors, chained in order.
struct Run {
    // An empty run keeps the end-of-chain mark as its start, which is also what the header stores
    // for an absent table.
    quint32 first = kEndOfChain;
    qsizetype count = 0;
};

// Kept beside m_nodes under the same indexes, so that write() can stay const. A node's left and
// right are set while its parent's children are linked, its child when the node itself is handled.
struct EntryLinks {
    quint32 left = kNoStream;
    quint32 right = kNoStream;
    quint32 child = kNoStream;
    quint32 start = kEndOfChain;
    quint64 size = 0;
};

// Links the sorted entries [begin, end) into a balanced tree; returns its root.
quint32 linkTree(const std::vector<int> &sorted, qsizetype begin, qsizetype end, std::vector<EntryLinks> &links)
{
    if (begin >= end)
        return kNoStream;
    // The middle entry becomes the root, which keeps the depth logarithmic. With two entries the
    // middle is index 1: the second is the root, the first its left child, and the right side
    // stays empty.
    const qsizetype middle = begin + (end - begin) / 2;
    const int id = sorted[std::size_t(middle)];
    links[std::size_t(id)].left = linkTree(sorted, begin, middle, links);
    links[std::size_t(id)].right = linkTree(sorted, middle + 1, end, links);
    return quint32(id);
}

} // namespace

int CompoundFileWriter::childNamed(int storage, const QString &name) const
{
    // Ignores case because the format does; two names that differ only in case would otherwise
    // become duplicate entries in one storage.
    for (int child : m_nodes[std::size_t(storage)].children) {
        if (m_nodes[std::size_t(child)].name.compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return -1;
}

void CompoundFileWriter::addStream(const QString &path, QByteArray data)
{
    const QStringList names = path.split(QLatin1Char('/'));
    int storage = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        Q_ASSERT(!names[i].isEmpty() && names[i].size() <= 31);
        const bool isLast = i + 1 == names.size();
        int node = childNamed(storage, names[i]);
        if (node < 0) {
            // The new index is taken before the push, which may move the nodes in memory; that is
            // why nodes are reached by index here and no reference is held across it.
            node = int(m_nodes.size());
            m_nodes.push_back(Node{names[i], !isLast, {}, {}});
            m_nodes[std::size_t(storage)].children.push_back(node);
        }
        // A name cannot be a storage in one path and a stream in another.
        Q_ASSERT(m_nodes[std::size_t(node)].isStorage == !isLast);
        // Adding an existing path again replaces its content. The move happens only for the last
        // name, so the data is given away once.
        if (isLast)
            m_nodes[std::size_t(node)].data = std::move(data);
        storage = node;
    }
}

QByteArray CompoundFileWriter::write() const
{
    std::vector<EntryLinks> links(m_nodes.size());
    for (std::size_t id = 0; id < m_nodes.size(); ++id) {
        std::vector<int> sorted = m_nodes[id].children;
        std::sort(sorted.begin(), sorted.end(),
                  [this](int a, int b) { return nameLess(m_nodes[std::size_t(a)].name, m_nodes[std::size_t(b)].name); });
        links[id].child = linkTree(sorted, 0, qsizetype(sorted.size()), links);
    }

    // Small streams share the mini stream, 64 bytes a mini sector, chained in order.
    qsizetype miniSectors = 0;
    qsizetype regularSectors = 0;
    // Starts at 1 because node 0 is the root, whose start and size describe the mini stream and
    // are set once that has been placed.
    for (std::size_t id = 1; id < m_nodes.size(); ++id) {
        const Node &node = m_nodes[id];
        if (node.isStorage) {
            links[id].start = 0;
            continue;
        }
        links[id].size = quint64(node.data.size());
        // An empty stream keeps size 0 and the end-of-chain start, and the filling loop skips it
        // too.
        if (node.data.isEmpty())
            continue;
        // The cutoff itself counts as large: 4095 bytes take 64 mini sectors, while 4096 bytes
        // take 8 regular ones.
        if (node.data.size() < kMiniStreamCutoff) {
            links[id].start = quint32(miniSectors);
            miniSectors += blocks(node.data.size(), kMiniSectorSize);
        } else {
            links[id].start = quint32(regularSectors);
            regularSectors += blocks(node.data.size(), kSectorSize);
        }
    }

    // Regular sectors in order: large streams, the mini stream, its table, the directory, then the tables.
    auto place = [&regularSectors](qsizetype bytes) {
        // The start is read before the counter advances, so the order of the calls to place() is
        // the order of the runs in the file.
        const Run run{bytes > 0 ? quint32(regularSectors) : kEndOfChain, blocks(bytes, kSectorSize)};
        regularSectors += run.count;
        return run;
    };
    const Run miniStream = place(miniSectors * kMiniSectorSize);
    // Each mini sector needs one 4-byte entry: three small one-sector streams give 192 bytes of
    // mini stream and a 12-byte table, each rounded up to one regular sector.
    const Run miniFat = place(miniSectors * 4);
    const Run directory = place(qsizetype(m_nodes.size()) * kDirectoryEntrySize);
    links[0].start = miniStream.first;
    links[0].size = quint64(miniSectors * kMiniSectorSize);

    // Size the allocation table and its index sectors until they cover every sector, themselves included.
    qsizetype fatCount = 1;
    qsizetype indexCount = 0;
    for (;;) {
        // The table also has entries for its own sectors, so growing it can require more. With 128
        // regular sectors the first pass wants blocks(129, 128) = 2, the second blocks(130, 128) =
        // 2, and the loop ends. The counts start at their minimum and only rise, so it settles.
        const qsizetype wantedFat = blocks(regularSectors + fatCount + indexCount, kEntriesPerSector);
        const qsizetype wantedIndex =
            wantedFat > kHeaderFatEntries ? blocks(wantedFat - kHeaderFatEntries, kEntriesPerSector - 1) : 0;
        if (wantedFat == fatCount && wantedIndex == indexCount)
            break;
        fatCount = wantedFat;
        indexCount = wantedIndex;
    }
    const qsizetype firstFat = regularSectors;
    const qsizetype firstIndex = firstFat + fatCount;
    const qsizetype totalSectors = firstIndex + indexCount;

    // The extra sector is the header, so sector 0 begins at byte 512. The zero fill also supplies
    // stream padding, name terminators and the header fields left unset below.
    QByteArray file(kSectorSize * (totalSectors + 1), '\0');
    auto sectorOffset = [](qsizetype sector) { return (sector + 1) * kSectorSize; };

    // The header.
    std::memcpy(file.data(), kSignature, 8);
    put16(file, 0x18, 0x3E);
    put16(file, 0x1A, 3);
    put16(file, 0x1C, 0xFFFE);
    // Sector sizes are stored as powers of two: 2^9 = 512 here and 2^6 = 64 for mini sectors next.
    put16(file, 0x1E, 9);
    put16(file, 0x20, 6);
    put32(file, 0x2C, quint32(fatCount));
    put32(file, 0x30, directory.first);
    put32(file, 0x38, quint32(kMiniStreamCutoff));
    put32(file, 0x3C, miniFat.first);
    put32(file, 0x40, quint32(miniFat.count));
    put32(file, 0x44, indexCount ? quint32(firstIndex) : kEndOfChain);
    put32(file, 0x48, quint32(indexCount));
    for (qsizetype k = 0; k < kHeaderFatEntries; ++k)
        put32(file, 0x4C + 4 * k, k < fatCount ? quint32(firstFat + k) : kFree);

    // The allocation table: every stream and table is one run of consecutive sectors.
    const qsizetype fatBase = sectorOffset(firstFat);
    // Marks everything free first, so entries past the last real sector stay free when the table's
    // last sector is only partly used.
    for (qsizetype k = 0; k < fatCount * kEntriesPerSector; ++k)
        put32(file, fatBase + 4 * k, kFree);
    auto chainRun = [&](quint32 first, qsizetype count, QByteArray &table, qsizetype base) {
        // A run of 3 from sector 5 writes 5 to 6, 6 to 7 and 7 to end. A count of 0 writes
        // nothing, so the end-of-chain start of an empty run is never used as an index.
        for (qsizetype k = 0; k < count; ++k)
            put32(table, base + 4 * (first + k), k + 1 < count ? quint32(first + k + 1) : kEndOfChain);
    };
    // The mini table is filled apart and copied into its sectors later; its entries number mini
    // sectors, not regular ones.
    QByteArray miniTable(miniFat.count * kSectorSize, '\0');
    for (qsizetype k = 0; k < miniTable.size() / 4; ++k)
        put32(miniTable, 4 * k, kFree);
    for (std::size_t id = 1; id < m_nodes.size(); ++id) {
        const QByteArray &data = m_nodes[id].data;
        if (m_nodes[id].isStorage || data.isEmpty())
            continue;
        if (data.size() < kMiniStreamCutoff) {
            chainRun(links[id].start, blocks(data.size(), kMiniSectorSize), miniTable, 0);
            // Since the mini stream is one consecutive run, a mini sector's place is a plain
            // offset from the run's start, with no chain to follow.
            std::memcpy(file.data() + sectorOffset(miniStream.first) + links[id].start * kMiniSectorSize, data.constData(),
                        std::size_t(data.size()));
        } else {
            chainRun(links[id].start, blocks(data.size(), kSectorSize), file, fatBase);
            std::memcpy(file.data() + sectorOffset(links[id].start), data.constData(), std::size_t(data.size()));
        }
    }
    for (const Run &run : {miniStream, miniFat, directory})
        chainRun(run.first, run.count, file, fatBase);
    // Table and index sectors carry marker values instead of chain links, as they are found
    // through the header and the index.
    for (qsizetype k = 0; k < fatCount; ++k)
        put32(file, fatBase + 4 * (firstFat + k), kFatSector);
    for (qsizetype k = 0; k < indexCount; ++k)
        put32(file, fatBase + 4 * (firstIndex + k), kIndexSector);
    // Without small streams miniFat.first is the end-of-chain mark, and an offset computed from it
    // would lie far outside the file.
    if (miniFat.count)
        std::memcpy(file.data() + sectorOffset(miniFat.first), miniTable.constData(), std::size_t(miniTable.size()));

    // The index of allocation-table sectors past the header's 109, each sector ending with the next one's number.
    for (qsizetype k = 0; k < indexCount; ++k) {
        const qsizetype base = sectorOffset(firstIndex + k);
        for (qsizetype e = 0; e < kEntriesPerSector - 1; ++e) {
            // The header covers table sectors 0 to 108 and each index sector 127 more, so the
            // second index sector starts at 109 + 127 = 236.
            const qsizetype fatIndex = kHeaderFatEntries + k * (kEntriesPerSector - 1) + e;
            put32(file, base + 4 * e, fatIndex < fatCount ? quint32(firstFat + fatIndex) : kFree);
        }
        put32(file, base + 4 * (kEntriesPerSector - 1), k + 1 < indexCount ? quint32(firstIndex + k + 1) : kEndOfChain);
    }

    // The directory; the rest of its last sector holds unused entries.
    const qsizetype directoryBase = sectorOffset(directory.first);
    // Four entries fit in a sector: five nodes take two sectors, that is eight slots, of which
    // three are unused.
    for (qsizetype slot = 0; slot < directory.count * (kSectorSize / kDirectoryEntrySize); ++slot) {
        const qsizetype base = directoryBase + slot * kDirectoryEntrySize;
        // Zero would mean a link to slot 0, the root, so unused entries need the explicit
        // no-stream value too.
        put32(file, base + 0x44, kNoStream);
        put32(file, base + 0x48, kNoStream);
        put32(file, base + 0x4C, kNoStream);
        if (slot >= qsizetype(m_nodes.size()))
            continue;
        const Node &node = m_nodes[std::size_t(slot)];
        const EntryLinks &link = links[std::size_t(slot)];
        for (qsizetype c = 0; c < node.name.size(); ++c)
            put16(file, base + 2 * c, node.name.at(c).unicode());
        // The length is in bytes and counts the terminator: "Root Entry" gives (10 + 1) * 2 = 22.
        // A 31-character name gives 64, exactly the space before this field.
        put16(file, base + 0x40, quint16((node.name.size() + 1) * 2));
        // 5 marks the root, 1 a storage and 2 a stream.
        file[base + 0x42] = char(slot == 0 ? 5 : node.isStorage ? 1 : 2);
        file[base + 0x43] = 1; // black
        put32(file, base + 0x44, link.left);
        put32(file, base + 0x48, link.right);
        put32(file, base + 0x4C, link.child);
        put32(file, base + 0x74, link.start);
        qToLittleEndian(link.size, file.data() + base + 0x78);
    }
    return file;
}

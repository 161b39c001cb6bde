/*
 * Parses a compound file held in memory and returns streams of its root directory by name. open()
 * runs a fixed series of steps, each storing what later ones need: the header gives the sector
 * size, the allocation table makes chains readable, and the directory gives the root entry, from
 * which the mini stream and the list of root streams are found. A later read goes from name to
 * directory entry to sector chain to bytes, through the mini stream for small streams and the main
 * sectors for the rest. Sector numbers and sizes taken from the file are checked against the data
 * before bytes are copied, and a broken value ends the step with an error text.
 */
#include "platform/officecrypto/CompoundFile.h"

#include "platform/officecrypto/ByteReader.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<unsigned char, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr qint64 kHeaderSize = 512;
constexpr int kHeaderFatEntries = 109;
constexpr qint64 kDirectoryEntrySize = 128;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint8_t kStreamObject = 2;
constexpr std::uint8_t kRootObject = 5;

template <typename T>
Result<T> damaged(const char *detail)
{
    return Result<T>::failure(QString::fromLatin1(detail));
}

// Rounds up, so a partly filled last sector counts: 1000 bytes in 512-byte sectors give (1000 +
// 511) / 512 = 2. A length of 0 gives 0.
qint64 sectorsFor(qint64 length, qint64 sectorSize)
{
    return (length + sectorSize - 1) / sectorSize;
}

// The index in the result is the entry number. One to three bytes left over at the end are
// dropped.
std::vector<std::uint32_t> readTable(QByteArrayView bytes)
{
    std::vector<std::uint32_t> table(std::size_t(bytes.size() / 4));
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = ByteReader::u32At(bytes, qsizetype(i * 4));
    return table;
}

} // namespace

bool CompoundFile::hasSignature(QByteArrayView data)
{
    return data.size() >= qsizetype(kSignature.size())
           && std::equal(kSignature.begin(), kSignature.end(), reinterpret_cast<const unsigned char *>(data.data()));
}

Result<CompoundFile> CompoundFile::open(const QByteArray &data)
{
    CompoundFile file;
    file.m_data = data;
    // The order matters: readDirectory follows chains through m_fat, readMiniStream also needs the
    // root entry, and collectRootStreams starts from that entry's child. The first failure ends
    // the loop, so a half-read container is not returned.
    for (auto step : {&CompoundFile::readHeader, &CompoundFile::readAllocationTable, &CompoundFile::readDirectory,
                      &CompoundFile::readMiniStream, &CompoundFile::collectRootStreams}) {
        Status status = (file.*step)();
        if (!status)
            return Result<CompoundFile>::failure(status.error());
    }
    return file;
}

Status CompoundFile::readHeader()
{
    if (m_data.size() < kHeaderSize || !hasSignature(m_data))
        return Status::failure(QStringLiteral("the file is too short for a compound-file header"));
    const QByteArrayView header(m_data.constData(), kHeaderSize);
    m_majorVersion = ByteReader::u16At(header, 0x1A);
    const int sectorShift = ByteReader::u16At(header, 0x1E);
    if (ByteReader::u16At(header, 0x1C) != 0xFFFE)
        return Status::failure(QStringLiteral("the container header has a wrong byte order mark"));
    // Ties each version to its one sector size: shift 9 gives 512 bytes, shift 12 gives 4096. It
    // also keeps the shift below within range whatever the field holds.
    if (!((m_majorVersion == 3 && sectorShift == 9) || (m_majorVersion == 4 && sectorShift == 12)))
        return Status::failure(QStringLiteral("the container header has an unknown version or sector size"));
    // The shift must be 6, that is mini sectors of 1 << 6 = 64 bytes. Because another cutoff is
    // refused here, readStream can rely on the constant.
    if (ByteReader::u16At(header, 0x20) != 6 || ByteReader::u32At(header, 0x38) != kMiniStreamCutoff)
        return Status::failure(QStringLiteral("the container header has an unknown mini sector layout"));
    m_sectorSize = qint64(1) << sectorShift;
    // The header takes up a whole sector, so a version 4 file needs 4096 bytes although the fields
    // read here lie in the first 512.
    if (m_data.size() < m_sectorSize)
        return Status::failure(QStringLiteral("the file is too short for a compound-file header"));
    // Sectors are counted after the header: 2560 bytes with 512-byte sectors hold four, numbered 0
    // to 3. A cut-off last sector is counted too, so a number below m_sectorCount does not prove
    // that the full sector is present, and readers check the end offset as well.
    m_sectorCount = std::uint64_t(sectorsFor(m_data.size() - m_sectorSize, m_sectorSize));
    m_fatSectorCount = ByteReader::u32At(header, 0x2C);
    m_firstDirectorySector = ByteReader::u32At(header, 0x30);
    m_firstMiniFatSector = ByteReader::u32At(header, 0x3C);
    m_miniFatSectorCount = ByteReader::u32At(header, 0x40);
    m_firstDifatSector = ByteReader::u32At(header, 0x44);
    m_difatSectorCount = ByteReader::u32At(header, 0x48);
    return {};
}

Status CompoundFile::readAllocationTable()
{
    // Besides rejecting nonsense, this bounds the two reserve() calls below by the size of the
    // file, not by a number the header merely claims.
    if (m_fatSectorCount == 0 || m_fatSectorCount > m_sectorCount)
        return Status::failure(QStringLiteral("the allocation table has an impossible size"));

    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(m_fatSectorCount);
    // The header's 109 slots fill bytes 76 to 511, exactly up to its end. Slots beyond
    // m_fatSectorCount are not read.
    for (int i = 0; i < kHeaderFatEntries && fatSectors.size() < m_fatSectorCount; ++i)
        fatSectors.push_back(ByteReader::u32At(m_data, 0x4C + 4 * i));

    // Further allocation-table sectors are listed in a chain of index sectors,
    // each ending with the number of the next.
    const qint64 entriesPerIndexSector = m_sectorSize / 4 - 1;
    std::vector<bool> seen(m_sectorCount, false);
    std::uint32_t indexSector = m_firstDifatSector;
    // The loop is ended by the counts, not by an end marker, so the link in the last index sector
    // is read but not checked. The `seen` test stops a chain that returns to an earlier sector.
    for (std::uint32_t read = 0; read < m_difatSectorCount && fatSectors.size() < m_fatSectorCount; ++read) {
        if (indexSector >= m_sectorCount || seen[indexSector])
            return Status::failure(QStringLiteral("the allocation table index chain is broken"));
        seen[indexSector] = true;
        // Sector 0 follows the header, hence the + 1: with 512-byte sectors, sector 3 starts at
        // byte 2048.
        const qint64 offset = (qint64(indexSector) + 1) * m_sectorSize;
        if (offset + m_sectorSize > m_data.size())
            return Status::failure(QStringLiteral("the allocation table index lies past the end of the file"));
        const QByteArrayView sector(m_data.constData() + offset, m_sectorSize);
        for (qint64 i = 0; i < entriesPerIndexSector && fatSectors.size() < m_fatSectorCount; ++i)
            fatSectors.push_back(ByteReader::u32At(sector, 4 * i));
        // With 512-byte sectors the 127 entries take bytes 0 to 507, and the link is at byte 508.
        indexSector = ByteReader::u32At(sector, 4 * entriesPerIndexSector);
    }
    if (fatSectors.size() < m_fatSectorCount)
        return Status::failure(QStringLiteral("the allocation table index is incomplete"));

    m_fat.reserve(std::size_t(m_fatSectorCount) * std::size_t(m_sectorSize / 4));
    // The listed order must be kept, because the position in m_fat is the number of the sector
    // described. With 512-byte sectors the second listed sector supplies entries 128 to 255.
    for (std::uint32_t sectorNumber : fatSectors) {
        const qint64 offset = (qint64(sectorNumber) + 1) * m_sectorSize;
        if (sectorNumber >= m_sectorCount || offset + m_sectorSize > m_data.size())
            return Status::failure(QStringLiteral("an allocation table sector lies outside the file"));
        const std::vector<std::uint32_t> part = readTable(QByteArrayView(m_data.constData() + offset, m_sectorSize));
        m_fat.insert(m_fat.end(), part.begin(), part.end());
    }
    return {};
}

Status CompoundFile::readDirectory()
{
    Result<QByteArray> bytes = readChainToEnd(m_firstDirectorySector);
    if (!bytes)
        return Status::failure(QStringLiteral("the directory: ") + bytes.error());
    const qint64 count = bytes->size() / kDirectoryEntrySize;
    if (count == 0)
        return Status::failure(QStringLiteral("the directory is empty"));
    // Unused slots are kept too: the left, right and child links are indices into this array, so
    // dropping one would shift the others.
    m_entries.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i)
        m_entries.push_back(readEntry(QByteArrayView(*bytes).sliced(i * kDirectoryEntrySize, kDirectoryEntrySize)));
    // Entry 0 must be the root, since the later steps take it from m_entries.front() without
    // looking again.
    if (m_entries.front().type != kRootObject)
        return Status::failure(QStringLiteral("the directory has no root entry"));
    return {};
}

// Expects a full 128-byte slot; the type byte is indexed directly, without the bounds check that
// ByteReader makes.
CompoundFile::Entry CompoundFile::readEntry(QByteArrayView bytes) const
{
    Entry entry;
    const int nameBytes = ByteReader::u16At(bytes, 0x40);
    // The length is in bytes and includes the two-byte terminator, which the loop leaves out: 10
    // gives four characters. An odd or out-of-range length leaves the name empty but does not
    // reject the entry.
    if (nameBytes >= 2 && nameBytes <= 64 && nameBytes % 2 == 0) {
        for (int i = 0; i + 2 < nameBytes; i += 2)
            entry.name.append(QChar(ByteReader::u16At(bytes, i)));
    }
    entry.type = std::uint8_t(bytes[0x42]);
    entry.left = ByteReader::u32At(bytes, 0x44);
    entry.right = ByteReader::u32At(bytes, 0x48);
    entry.child = ByteReader::u32At(bytes, 0x4C);
    entry.startSector = ByteReader::u32At(bytes, 0x74);
    entry.size = ByteReader::u64At(bytes, 0x78);
    // Version 3 files keep only 32 bits of size; some writers leave garbage above them.
    if (m_majorVersion == 3)
        entry.size &= 0xFFFFFFFFu;
    return entry;
}

// The root entry's start sector and size describe the mini stream. With size 0 both mini tables
// stay empty and the step still succeeds; readMini then refuses a length above 0.
Status CompoundFile::readMiniStream()
{
    const Entry &root = m_entries.front();
    if (root.size == 0)
        return {};
    if (root.size > std::uint64_t(m_data.size()))
        return Status::failure(QStringLiteral("the mini stream is larger than the file"));
    Result<QByteArray> stream = readRegular(root.startSector, qint64(root.size));
    if (!stream)
        return Status::failure(QStringLiteral("the mini stream: ") + stream.error());
    m_miniStream = std::move(stream).value();
    if (m_miniFatSectorCount == 0)
        return {};
    // The count in the header serves only to tell whether this table exists; its length comes from
    // the chain.
    Result<QByteArray> table = readChainToEnd(m_firstMiniFatSector);
    if (!table)
        return Status::failure(QStringLiteral("the mini allocation table: ") + table.error());
    m_miniFat = readTable(*table);
    return {};
}

// Walks the sibling tree below the root with an explicit stack, so a deep tree cannot exhaust the
// call stack. The child links of other entries are not followed, so streams inside nested storages
// are not collected.
Status CompoundFile::collectRootStreams()
{
    std::vector<bool> seen(m_entries.size(), false);
    // Marking the root first makes a link back to it count as a loop. An entry reached from two
    // parents is refused in the same way.
    seen[0] = true;
    std::vector<std::uint32_t> pending{m_entries.front().child};
    while (!pending.empty()) {
        const std::uint32_t id = pending.back();
        pending.pop_back();
        if (id == kNoStream)
            continue;
        if (id >= m_entries.size())
            return Status::failure(QStringLiteral("a directory entry points outside the directory"));
        if (seen[id])
            return Status::failure(QStringLiteral("the directory tree loops"));
        seen[id] = true;
        const Entry &entry = m_entries[id];
        if (entry.type == kStreamObject)
            m_rootStreams.push_back(id);
        // Right is pushed last and so visited first. This fixes the order of m_rootStreams, and
        // with it which of two equal names findRootStream returns.
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    return {};
}

// A negative `wanted` follows the chain to its end marker. Otherwise the walk stops after that
// many sectors even if the chain goes on: with `wanted` 2, the chain 5, 6, 7 yields 5 and 6, and 7
// is never checked.
Result<std::vector<std::uint32_t>> CompoundFile::followChain(const std::vector<std::uint32_t> &table,
                                                             std::uint32_t start, std::uint64_t sectorLimit,
                                                             qint64 wanted) const
{
    // The smaller of the two bounds makes a sector number below `limit` a valid index into both
    // `table` and `seen`.
    const std::uint64_t limit = std::min<std::uint64_t>(sectorLimit, table.size());
    std::vector<bool> seen(limit, false);
    std::vector<std::uint32_t> chain;
    if (wanted > 0)
        chain.reserve(std::size_t(std::min<std::uint64_t>(std::uint64_t(wanted), limit)));
    std::uint32_t sector = start;
    while ((wanted < 0 || qint64(chain.size()) < wanted) && sector != kEndOfChain) {
        if (sector >= limit)
            return damaged<std::vector<std::uint32_t>>("a sector chain points outside the file");
        if (seen[sector])
            return damaged<std::vector<std::uint32_t>>("a sector chain loops");
        seen[sector] = true;
        chain.push_back(sector);
        sector = table[sector];
    }
    // Reached with too few sectors only when the end marker came early.
    if (wanted >= 0 && qint64(chain.size()) < wanted)
        return damaged<std::vector<std::uint32_t>>("a stream is shorter than its recorded size");
    return chain;
}

Result<QByteArray> CompoundFile::readRegular(std::uint32_t start, qint64 length) const
{
    if (length < 0 || length > m_data.size())
        return damaged<QByteArray>("a stream is larger than the file");
    auto chain = followChain(m_fat, start, m_sectorCount, sectorsFor(length, m_sectorSize));
    if (!chain)
        return Result<QByteArray>::failure(chain.error());
    QByteArray bytes;
    bytes.reserve(length);
    for (std::uint32_t sector : *chain) {
        const qint64 offset = (qint64(sector) + 1) * m_sectorSize;
        // The last sector is taken in part: 1000 bytes are copied as 512 and then 488. Only the
        // bytes needed must exist, so a file cut off after them still reads.
        const qint64 part = std::min(m_sectorSize, length - bytes.size());
        if (offset + part > m_data.size())
            return damaged<QByteArray>("a stream runs past the end of the file");
        bytes.append(m_data.constData() + offset, part);
    }
    return bytes;
}

Result<QByteArray> CompoundFile::readMini(std::uint32_t start, qint64 length) const
{
    if (length < 0 || length > m_miniStream.size())
        return damaged<QByteArray>("a small stream is larger than the mini stream");
    const std::uint64_t miniSectors = std::uint64_t(sectorsFor(m_miniStream.size(), m_miniSectorSize));
    auto chain = followChain(m_miniFat, start, miniSectors, sectorsFor(length, m_miniSectorSize));
    if (!chain)
        return Result<QByteArray>::failure(chain.error());
    QByteArray bytes;
    bytes.reserve(length);
    for (std::uint32_t sector : *chain) {
        // No + 1 here, unlike in readRegular, because the mini stream has no header in front of
        // its first sector.
        const qint64 offset = qint64(sector) * m_miniSectorSize;
        const qint64 part = std::min(m_miniSectorSize, length - bytes.size());
        if (offset + part > m_miniStream.size())
            return damaged<QByteArray>("a small stream runs past the end of the mini stream");
        bytes.append(m_miniStream.constData() + offset, part);
    }
    return bytes;
}

// Serves the directory and the mini allocation table, for which no byte length is passed. Whole
// sectors are copied, so each must be complete; a start equal to the end marker gives empty bytes.
Result<QByteArray> CompoundFile::readChainToEnd(std::uint32_t start) const
{
    auto chain = followChain(m_fat, start, m_sectorCount, -1);
    if (!chain)
        return Result<QByteArray>::failure(chain.error());
    QByteArray bytes;
    for (std::uint32_t sector : *chain) {
        const qint64 offset = (qint64(sector) + 1) * m_sectorSize;
        if (offset + m_sectorSize > m_data.size())
            return damaged<QByteArray>("a table sector runs past the end of the file");
        bytes.append(m_data.constData() + offset, m_sectorSize);
    }
    return bytes;
}

// The pointer refers into m_entries and is valid only as long as that vector is unchanged.
const CompoundFile::Entry *CompoundFile::findRootStream(const QString &name) const
{
    for (std::uint32_t id : m_rootStreams) {
        if (m_entries[id].name.compare(name, Qt::CaseInsensitive) == 0)
            return &m_entries[id];
    }
    return nullptr;
}

bool CompoundFile::hasStream(const QString &name) const
{
    return findRootStream(name) != nullptr;
}

Result<QByteArray> CompoundFile::readStream(const QString &name, qint64 maxBytes) const
{
    const Entry *entry = findRootStream(name);
    if (!entry)
        return Result<QByteArray>::failure(QStringLiteral("the stream ") + name + QStringLiteral(" is missing"));
    // This check comes first so that the size fits the signed `length` below.
    if (entry->size > std::uint64_t(m_data.size()))
        return damaged<QByteArray>("a stream is larger than the file");
    if (entry->size > std::uint64_t(maxBytes))
        return Result<QByteArray>::failure(QStringLiteral("the stream ") + name
                                           + QStringLiteral(" is larger than such a stream can be"));
    const qint64 length = qint64(entry->size);
    // The recorded size alone decides where the stream lives: 4095 bytes are read from the mini
    // stream, 4096 from the main sectors. The start sector is numbered differently in the two.
    return entry->size < kMiniStreamCutoff ? readMini(entry->startSector, length)
                                           : readRegular(entry->startSector, length);
}

#include "platform/workbook/ZipPackage.h"

#include <QLocale>

#include "platform/automation/CallProgress.h"
#include "platform/workbook/ZipWriter.h"

#include <QBuffer>

#include <zip.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

const QString kDamaged = QStringLiteral("The file is damaged: it is not a readable workbook package");
const QString kTooLarge = QStringLiteral("The file is too large to be a workbook this program can open");

#ifdef TVO_ZIP_STORE_ONLY
// The fuzz build stores the parts as they are: deflating every part of every
// saved package was most of a fuzz run's time, and compressing our own
// output checks nothing about the input.
constexpr ZipWriter::Method kWriteMethod = ZipWriter::Method::Store;
#else
constexpr ZipWriter::Method kWriteMethod = ZipWriter::Method::Deflate;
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

// Watches a worksheet's XML as it inflates for the text of a cell (<v>, <f>
// or an inline <t>) longer than a limit.  It counts a lower bound of the
// text's UTF-8 bytes as the cell reader decodes it (an entity as one byte, a
// carriage return as none), so a text it finds too long the reader would
// refuse too; it only finds it before the whole part is inflated.
class CellTextWatch {
public:
    explicit CellTextWatch(std::size_t limit) : m_limit(limit) {}

    // False once a cell's text has passed the limit.
    bool feed(const char *bytes, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            const char b = bytes[i];
            switch (m_state) {
            case State::Text:
                if (b == '<') {
                    m_state = State::Tag;
                    m_tag.clear();
                    m_quote = 0;
                } else if (b == '&') {
                    m_state = State::Entity;
                    m_count += m_counting ? 1 : 0;
                } else if (m_counting && b != '\r') {
                    ++m_count;
                }
                break;
            case State::Entity:
                if (b == ';')
                    m_state = State::Text;
                break;
            case State::Tag:
                tagByte(b);
                break;
            case State::Comment:
            case State::Cdata:
                // Ends at "-->" or "]]>"; a CDATA section's bytes are text.
                m_last[0] = m_last[1];
                m_last[1] = m_last[2];
                m_last[2] = b;
                if (m_state == State::Cdata && m_counting)
                    ++m_count;
                if (b == '>' && m_last[0] == m_last[1] && m_last[1] == (m_state == State::Comment ? '-' : ']'))
                    m_state = State::Text;
                break;
            }
            // (A CDATA section's closing "]]" counted too: a margin of two bytes.)
            if (m_counting && m_count > m_limit + 2)
                return false;
        }
        return true;
    }

    // The cell whose text passed the limit ("A1"), empty when its tag named none.
    QString cell() const { return QString::fromLatin1(m_cell); }

private:
    enum class State { Text, Entity, Tag, Comment, Cdata };
    static constexpr std::size_t kTagBytes = 512; // enough for a cell's tag; a longer tag is kept cut

    void tagByte(char b)
    {
        if (m_tag.size() == 2 && m_tag == "!-" && b == '-') {
            m_state = State::Comment;
            m_last[0] = m_last[1] = m_last[2] = 0;
            return;
        }
        if (m_tag.size() == 7 && m_tag == "![CDATA" && b == '[') {
            m_state = State::Cdata;
            m_last[0] = m_last[1] = m_last[2] = 0;
            return;
        }
        if (m_quote != 0) {
            if (b == m_quote)
                m_quote = 0;
        } else if (b == '"' || b == '\'') {
            m_quote = b;
        } else if (b == '>') {
            endTag();
            m_state = State::Text;
            return;
        }
        if (m_tag.size() < kTagBytes)
            m_tag.push_back(b);
    }

    void endTag()
    {
        m_counting = false;
        if (m_tag.empty() || m_tag.front() == '/' || m_tag.front() == '?' || m_tag.front() == '!')
            return;
        const bool selfClosing = m_tag.back() == '/';
        std::size_t nameEnd = 0;
        while (nameEnd < m_tag.size() && m_tag[nameEnd] != ' ' && m_tag[nameEnd] != '\t' && m_tag[nameEnd] != '\r'
               && m_tag[nameEnd] != '\n' && m_tag[nameEnd] != '/')
            ++nameEnd;
        std::string_view name(m_tag.data(), nameEnd);
        if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
            name.remove_prefix(colon + 1);
        if (name == "c") {
            m_cell.clear();
            for (std::size_t i = nameEnd; i + 3 < m_tag.size(); ++i) {
                const char before = m_tag[i];
                if ((before == ' ' || before == '\t' || before == '\r' || before == '\n') && m_tag[i + 1] == 'r' && m_tag[i + 2] == '='
                    && (m_tag[i + 3] == '"' || m_tag[i + 3] == '\'')) {
                    for (std::size_t j = i + 4; j < m_tag.size() && m_tag[j] != m_tag[i + 3] && m_cell.size() < 16; ++j)
                        m_cell.push_back(m_tag[j]);
                    break;
                }
            }
        } else if (!selfClosing && (name == "v" || name == "f" || name == "t")) {
            m_counting = true;
            m_count = 0;
        }
    }

    std::size_t m_limit;
    State m_state = State::Text;
    std::string m_tag;
    char m_quote = 0;
    char m_last[3] = {0, 0, 0};
    bool m_counting = false;
    std::size_t m_count = 0;
    QByteArray m_cell;
};

struct EntryWatch {
    std::size_t cellTextBytes = 0; // 0: none
    bool tooLong = false;          // set when the watch refused the part
    QString cell;
    // The open's progress before this part and in all: a large part reports
    // each piece it inflates (an 80 MB worksheet takes about half a second).
    qint64 doneBefore = 0;
    qint64 total = 0;
};

// Inflates one entry into exactly its declared size: a part that inflates
// past it is damaged (and costs no more than the declared size).  A watched
// part is inflated in pieces, each looked at before the next is inflated.
Result<QByteArray> readEntry(zip_t *archive, zip_uint64_t index, const EntrySize &size, EntryWatch *watch = nullptr)
{
    // A deflated part (nearly every one) is read as it is stored and inflated
    // in one call, its checksum compared after: several times faster than
    // inflating it through the archive's stream.  Only where its stored size
    // is what deflating its declared size can take (a few bytes a block more
    // at worst), so that a lie in the directory costs no more memory than the
    // declared size; any other part takes the stream.
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t kNeeded = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    const auto declared = static_cast<zip_uint64_t>(size.declared);
    if (!watch && zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & kNeeded) == kNeeded &&
        stat.comp_method == ZIP_CM_DEFLATE && stat.encryption_method == ZIP_EM_NONE &&
        declared <= std::numeric_limits<quint32>::max() && stat.comp_size <= declared + declared / 64 + 1024) {
        std::unique_ptr<zip_file_t, ZipFileCloser> raw(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
        if (!raw)
            return Result<QByteArray>::failure(kDamaged);
        ZipEntryData data;
        data.stored = QByteArray(static_cast<qsizetype>(stat.comp_size), Qt::Uninitialized);
        if (zip_fread(raw.get(), data.stored.data(), stat.comp_size) != static_cast<zip_int64_t>(stat.comp_size))
            return Result<QByteArray>::failure(kDamaged);
        data.size = static_cast<quint32>(size.declared);
        data.crc = static_cast<quint32>(stat.crc);
        data.isDeflated = true;
        // Exactly the declared size, or damage: a part never costs more than it says.
        std::optional<QByteArray> bytes = ZipWriter::unpack(data);
        if (!bytes)
            return Result<QByteArray>::failure(kDamaged);
        return std::move(*bytes);
    }

    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
        return Result<QByteArray>::failure(kDamaged);
    // Inflated straight into a buffer of the declared size (within the limits,
    // checked before): one more byte than declared is damage.
    // (Pages of the buffer that nothing is inflated into cost no memory.)
    QByteArray bytes(static_cast<qsizetype>(size.declared), Qt::Uninitialized);
    qsizetype filled = 0;
    std::optional<CellTextWatch> cellTexts;
    if (watch)
        cellTexts.emplace(watch->cellTextBytes);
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
        if (cellTexts && !cellTexts->feed(bytes.constData() + filled, static_cast<std::size_t>(got))) {
            watch->tooLong = true;
            watch->cell = cellTexts->cell();
            return Result<QByteArray>::failure(kDamaged);
        }
        filled += static_cast<qsizetype>(got);
        if (watch)
            CallProgress::report(watch->doneBefore + filled, watch->total);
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
        const auto megabytes = [](qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); };
        if (size->declared > limits.partBytes || size->declared > limits.totalBytes - total) {
            const char *rawName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            const QString name = rawName ? QString::fromUtf8(rawName) : QStringLiteral("%1").arg(i + 1);
            if (size->declared > limits.partBytes)
                return Status::failure(QStringLiteral("The file is too large: its part %1 holds %2 MB, more than the %3 MB a part "
                                                      "may hold")
                                           .arg(name, megabytes(size->declared), megabytes(limits.partBytes)));
            return Status::failure(QStringLiteral("The file is too large: its parts hold more than the %1 MB a workbook may hold "
                                                  "(reached at its part %2)")
                                       .arg(megabytes(limits.totalBytes), name));
        }
        if (size->declared > limits.treePartBytes) {
            const char *rawName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            const QString name = rawName ? QString::fromUtf8(rawName) : QString();
            if (ZipPackage::isTreePart(name))
                return Status::failure(QStringLiteral("The file is too large: its part %1 holds %2 MB of XML, more than the %3 MB "
                                                      "this program reads")
                                           .arg(name, QString::number(size->declared / (1024 * 1024)),
                                                QString::number(limits.treePartBytes / (1024 * 1024))));
        }
        total += size->declared;
    }
    return {};
}

} // namespace

bool ZipPackage::isTreePart(const QString &name)
{
    return (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive))
           && !name.startsWith(QLatin1String("xl/worksheets/"), Qt::CaseInsensitive);
}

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
    if (count <= 0)
        return Result<ZipPackage>::failure(kDamaged);
    // The count is the directory's own: a package of more parts is refused
    // for what it is, before any part is looked at.
    if (count > limits.parts)
        return Result<ZipPackage>::failure(QStringLiteral("The file is too large: its package holds %1 parts, more than the %2 "
                                                          "this program opens")
                                               .arg(QLocale(QLocale::English).toString(static_cast<qint64>(count)),
                                                    QLocale(QLocale::English).toString(limits.parts)));
    if (const Status sizes = checkDeclaredSizes(archive.get(), count, limits); !sizes)
        return Result<ZipPackage>::failure(sizes.error());

    // The open's progress goes by the bytes inflated.
    qint64 inflatedTotal = 0;
    qint64 inflated = 0;
    if (CallProgress::listening()) {
        for (zip_int64_t i = 0; i < count; ++i) {
            if (const Result<EntrySize> size = entrySize(archive.get(), static_cast<zip_uint64_t>(i)))
                inflatedTotal += size->declared;
        }
    }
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
        EntryWatch watch;
        const bool watched = limits.cellTextBytes > 0 && size->declared > limits.watchedPartBytes
                             && name.startsWith(QLatin1String("xl/worksheets/"), Qt::CaseInsensitive)
                             && name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
        watch.cellTextBytes = limits.cellTextBytes;
        watch.doneBefore = inflated;
        watch.total = inflatedTotal;
        Result<QByteArray> entry = readEntry(archive.get(), static_cast<zip_uint64_t>(i), *size, watched ? &watch : nullptr);
        if (watch.tooLong) {
            const QString where = watch.cell.isEmpty() ? QStringLiteral("a text of its part %1").arg(name)
                                                       : QStringLiteral("the text in cell %1 of its part %2").arg(watch.cell, name);
            return Result<ZipPackage>::failure(QStringLiteral("The file is damaged: %1 is longer than the %2 characters a cell holds")
                                                   .arg(where)
                                                   .arg(limits.cellTextCharacters));
        }
        if (!entry)
            return Result<ZipPackage>::failure(entry.error());
        if (package.contains(name))
            return Result<ZipPackage>::failure(kDamaged); // two parts of one name: ambiguous
        package.setPart(name, std::move(entry).value());
        inflated += size->declared;
        CallProgress::report(inflated, inflatedTotal);
    }
    return package;
}

bool ZipPackage::contains(const QString &name) const
{
    const QString key = name.toLower();
    return m_parts.count(key) != 0 || m_packedParts.count(key) != 0;
}

QByteArray ZipPackage::part(const QString &name) const
{
    const QString key = name.toLower();
    if (const auto it = m_parts.find(key); it != m_parts.end())
        return it->second;
    if (const auto packed = m_packedParts.find(key); packed != m_packedParts.end())
        return ZipWriter::unpack(packed->second).value_or(QByteArray());
    return QByteArray();
}

void ZipPackage::addName(const QString &name, const QString &key)
{
    if (!m_parts.count(key) && !m_packedParts.count(key)) {
        m_order.append(name);
        m_names[key] = name;
    }
}

void ZipPackage::setPart(const QString &name, QByteArray bytes)
{
    const QString key = name.toLower();
    addName(name, key);
    m_packedParts.erase(key);
    m_parts[key] = std::move(bytes);
}

void ZipPackage::setPackedPart(const QString &name, const QByteArray &bytes)
{
    std::optional<ZipEntryData> packed = ZipWriter::pack(bytes, kWriteMethod);
    if (!packed) { // too large to pack: written (and refused) as it is
        setPart(name, bytes);
        return;
    }
    const QString key = name.toLower();
    addName(name, key);
    m_parts.erase(key);
    m_packedParts[key] = std::move(*packed);
}

void ZipPackage::setPackedPart(const QString &name, ZipEntryData packed)
{
    const QString key = name.toLower();
    addName(name, key);
    m_parts.erase(key);
    m_packedParts[key] = std::move(packed);
}

ZipWriter::Method ZipPackage::writeMethod()
{
    return kWriteMethod;
}

void ZipPackage::removePart(const QString &name)
{
    const QString key = name.toLower();
    if (!m_parts.erase(key) && !m_packedParts.erase(key))
        return;
    m_order.removeAll(m_names[key]);
    m_names.erase(key);
}

Status ZipPackage::writeTo(QIODevice &device) const
{
    ZipWriter writer(device, kWriteMethod);
    for (const QString &name : m_order) {
        const QString key = name.toLower();
        const auto packed = m_packedParts.find(key);
        const Status added = packed != m_packedParts.end() ? writer.addPackedEntry(name.toUtf8(), packed->second)
                                                           : writer.addEntry(name.toUtf8(), m_parts.at(key));
        if (!added)
            return added;
    }
    return writer.finish();
}

Result<QByteArray> ZipPackage::write() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (const Status written = writeTo(buffer); !written)
        return Result<QByteArray>::failure(written.error());
    buffer.close();
    return bytes;
}

#include "msproject/MpProgramFile.h"

#include "base/FilePaths.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Nothing past this offset is looked at (a program file's version record and
// a descriptor's lines are well inside it).
constexpr qint64 readLimit = 64 * 1024 * 1024;
// Enough for an ELF identification, the DOS header of a Windows program and
// a whole descriptor; only a Windows program's version record is looked for
// past it.
constexpr qint64 headBytes = 4096;
constexpr qint64 scanChunk = 1024 * 1024;

quint32 little32(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

QString textValue(const QByteArray &bytes, const char *key)
{
    const QRegularExpression pattern(QStringLiteral("^%1=(.*)$").arg(QString::fromLatin1(key)),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(bytes));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

bool isElf(const QByteArray &bytes)
{
    return bytes.startsWith("\x7f" "ELF");
}

// The bytes at offset (at most count of them, none past readLimit).
QByteArray readAt(QFile &file, qint64 offset, qint64 count)
{
    if (offset < 0 || offset >= readLimit || !file.seek(offset))
        return {};
    return file.read(std::min(count, readLimit - offset));
}

// Where the fixed file-version record's signature 0xFEEF04BD starts, read a
// chunk at a time so that only the part of the program before it is read;
// -1 when there is none.
qint64 findVersionSignature(QFile &file)
{
    static const QByteArray signature = QByteArray::fromHex("BD04EFFE");
    QByteArray window;
    qint64 windowStart = 0;
    while (windowStart + window.size() < readLimit) {
        const qint64 readFrom = windowStart + window.size();
        if (!file.seek(readFrom))
            return -1;
        const QByteArray chunk = file.read(std::min(scanChunk, readLimit - readFrom));
        if (chunk.isEmpty())
            return -1;
        window += chunk;
        const qsizetype at = window.indexOf(signature);
        if (at >= 0)
            return windowStart + at;
        // Keep the last bytes: the signature may straddle two chunks.
        const qsizetype keep = std::min<qsizetype>(window.size(), signature.size() - 1);
        windowStart += window.size() - keep;
        window = window.right(keep);
    }
    return -1;
}

} // namespace

int MpProgramFile::majorVersion(const QString &path)
{
    QFile file(path);
    if (!openFileForReading(file, path))
        return 0;
    QByteArray bytes = file.read(headBytes);
    if (isElf(bytes))
        return BuiltInServerMajorVersion;
    if (bytes.startsWith("MZ")) {
        // dwFileVersionMS follows the record's signature and its structure version.
        const qint64 at = findVersionSignature(file);
        return at < 0 ? 0 : static_cast<int>(little32(readAt(file, at + 8, 4), 0) >> 16);
    }
    // A descriptor: its text whole.
    if (bytes.size() == headBytes)
        bytes += file.read(readLimit - headBytes);
    const QString version = textValue(bytes, "FileVersion");
    return version.section(QLatin1Char('.'), 0, 0).toInt();
}

bool MpProgramFile::is64Bit(const QString &path)
{
    QFile file(path);
    if (!openFileForReading(file, path))
        return false;
    QByteArray bytes = file.read(headBytes);
    if (isElf(bytes))
        return bytes.size() > 4 && bytes[4] == 2; // ELFCLASS64
    if (bytes.startsWith("MZ")) {
        // The PE signature and the machine type at the offset the DOS header names.
        const quint32 header = little32(bytes, 0x3C);
        const QByteArray pe = readAt(file, header, 6);
        if (pe.left(4) != QByteArray("PE\0\0", 4) || pe.size() < 6)
            return false;
        const auto *p = reinterpret_cast<const uchar *>(pe.constData() + 4);
        return (quint32(p[0]) | quint32(p[1]) << 8) == 0x8664;
    }
    if (bytes.size() == headBytes)
        bytes += file.read(readLimit - headBytes);
    return textValue(bytes, "Machine").compare(QLatin1String("x64"), Qt::CaseInsensitive) == 0;
}

#include "msproject/MpProgramFile.h"

#include <QFile>
#include <QRegularExpression>

namespace {

constexpr qint64 readLimit = 64 * 1024 * 1024;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(readLimit);
}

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

} // namespace

int MpProgramFile::majorVersion(const QString &path)
{
    const QByteArray bytes = readFile(path);
    if (isElf(bytes))
        return BuiltInServerMajorVersion;
    if (bytes.startsWith("MZ")) {
        // The fixed file-version record starts with its signature 0xFEEF04BD;
        // dwFileVersionMS follows the signature and the structure version.
        static const QByteArray signature = QByteArray::fromHex("BD04EFFE");
        const qsizetype at = bytes.indexOf(signature);
        return at < 0 ? 0 : static_cast<int>(little32(bytes, at + 8) >> 16);
    }
    const QString version = textValue(bytes, "FileVersion");
    return version.section(QLatin1Char('.'), 0, 0).toInt();
}

bool MpProgramFile::is64Bit(const QString &path)
{
    const QByteArray bytes = readFile(path);
    if (isElf(bytes))
        return bytes.size() > 4 && bytes[4] == 2; // ELFCLASS64
    if (bytes.startsWith("MZ")) {
        const quint32 header = little32(bytes, 0x3C);
        if (bytes.mid(header, 4) != QByteArray("PE\0\0", 4))
            return false;
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + header + 4);
        return header + 6 <= quint32(bytes.size()) && (quint32(p[0]) | quint32(p[1]) << 8) == 0x8664;
    }
    return textValue(bytes, "Machine").compare(QLatin1String("x64"), Qt::CaseInsensitive) == 0;
}

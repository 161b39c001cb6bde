/*
 * Tells what an office program's file is from its leading bytes alone. read() sorts those bytes
 * into an ELF executable, a text descriptor or neither, and fails only when the file cannot be
 * opened or is neither of the two. A fact that is missing or unreadable is left absent in the
 * result instead of failing the call, so callers must test each one. descriptor() writes the text
 * that read() takes back.
 */
#include "platform/office/ProgramFile.h"

#include "base/FilePaths.h"

#include <QFile>
#include <QStringList>

namespace ProgramFile {

namespace {

// A descriptor is a few short lines; an executable's header is 5 bytes.
constexpr qint64 kHeadBytes = 4096;

// Needs exactly four numbers of at most 65535: "16.0.10730.20102" is read, while "16.0" and
// "16.0.70000.1" give no version.
std::optional<FileVersion> parseVersion(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint16 numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint number = parts[i].toUInt(&ok);
        if (!ok || number > 0xFFFF)
            return std::nullopt;
        numbers[i] = static_cast<quint16>(number);
    }
    return FileVersion{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// The header line has no '=' and is skipped like any unknown line. When a key is repeated the last
// one counts, but a bad FileVersion clears an earlier one while a bad BinaryType leaves it.
Facts parseDescriptor(const QByteArray &head)
{
    Facts facts;
    const QStringList lines = QString::fromUtf8(head).split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.compare(QLatin1String("FileVersion"), Qt::CaseInsensitive) == 0) {
            facts.version = parseVersion(value);
        } else if (key.compare(QLatin1String("BinaryType"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int type = value.toInt(&ok);
            if (ok)
                facts.binaryType = type;
        }
    }
    return facts;
}

} // namespace

Result<Facts> read(const QString &path)
{
    QFile file(path);
    if (const Status opened = openFileForReading(file, path); !opened)
        return Result<Facts>::failure(QStringLiteral("The file \"") + path + QStringLiteral("\" cannot be read: ") + opened.error());
    const QByteArray head = file.read(kHeadBytes);
    if (head.size() >= 5 && head.startsWith("\x7f" "ELF")) {
        Facts facts;
        // The fifth byte is the ELF class; any other value still succeeds, with no binary type.
        if (head[4] == 2)
            facts.binaryType = Binary64Bit;
        else if (head[4] == 1)
            facts.binaryType = Binary32Bit;
        return facts;
    }
    if (head.startsWith(DescriptorHeader))
        return parseDescriptor(head);
    return Result<Facts>::failure(QStringLiteral("The file \"") + path + QStringLiteral("\" is not a program"));
}

QByteArray descriptor(const QString &fileVersion, std::optional<int> binaryType)
{
    QByteArray text = QByteArray(DescriptorHeader) + '\n';
    if (!fileVersion.isEmpty())
        text += "FileVersion=" + fileVersion.toUtf8() + '\n';
    if (binaryType)
        text += "BinaryType=" + QByteArray::number(*binaryType) + '\n';
    return text;
}

} // namespace ProgramFile

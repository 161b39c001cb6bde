/*
 * Turns a list of file paths into the bytes one instance sends another, and back, along with the
 * 4-byte codes that answer it. encode builds header and block together. A receiver can read the
 * header first, through announcedBlockBytes and headerTag, to learn how many bytes to wait for,
 * then give the block to decodeBlock; decode does both steps for a complete message. Header and
 * codes are big-endian, the path text little-endian.
 */
#include "platform/instance/HandOver.h"

#include <QtEndian>

namespace handover {

namespace {

void appendBigEndian(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToBigEndian(value, buffer);
    bytes.append(buffer, 4);
}

// Does not check the length: the caller must make sure that 4 bytes follow the offset.
quint32 readBigEndian(const QByteArray &bytes, qsizetype offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

void appendUtf16(QByteArray &block, const QString &text)
{
    for (QChar c : text) {
        char buffer[2];
        qToLittleEndian(c.unicode(), buffer);
        block.append(buffer, 2);
    }
    block.append(2, '\0');
}

} // namespace

Result<QByteArray> encode(const QStringList &paths)
{
    QByteArray block;
    for (const QString &path : paths) {
        // Either would end the list early for the reader, which takes a 0 character as a path's
        // end and an empty path as the block's end.
        if (path.isEmpty() || path.contains(QChar(0)))
            return Result<QByteArray>::failure(QStringLiteral("A file name to hand over is empty or holds a 0 character."));
        appendUtf16(block, path);
        // The 2 bytes are kept for the closing 0 character. Testing after each path stops a long
        // list before the block grows much beyond the limit.
        if (block.size() + 2 > maxBlockBytes)
            return Result<QByteArray>::failure(QStringLiteral("The file names are too long to hand over."));
    }
    block.append(2, '\0');
    QByteArray message;
    appendBigEndian(message, tag);
    appendBigEndian(message, static_cast<quint32>(block.size()));
    return message + block;
}

qsizetype announcedBlockBytes(const QByteArray &header)
{
    if (header.size() < headerBytes)
        return -1;
    const quint32 size = readBigEndian(header, 4);
    // Compared while still unsigned, so a huge length cannot pass as a negative one.
    return size > static_cast<quint32>(maxBlockBytes) ? -1 : static_cast<qsizetype>(size);
}

quint32 headerTag(const QByteArray &header)
{
    return header.size() < headerBytes ? 0 : readBigEndian(header, 0);
}

Result<QStringList> decode(const QByteArray &message)
{
    using R = Result<QStringList>;
    const qsizetype size = announcedBlockBytes(message);
    // A message shorter than a header gives -1 here, so it is refused before its tag counts.
    if (size < 0 || headerTag(message) != tag)
        return R::failure(QStringLiteral("not a hand-over message"));
    if (message.size() != headerBytes + size)
        return R::failure(QStringLiteral("the block's length does not match"));
    return decodeBlock(message.mid(headerBytes));
}

Result<QStringList> decodeBlock(const QByteArray &block)
{
    using R = Result<QStringList>;
    // The shortest block is the lone closing 0 character, 2 bytes; an odd length cannot be UTF-16.
    if (block.size() < 2 || block.size() % 2 != 0 || block.size() > maxBlockBytes)
        return R::failure(QStringLiteral("the block's length does not match"));
    QString text;
    text.reserve(block.size() / 2);
    for (qsizetype at = 0; at < block.size(); at += 2)
        text.append(QChar(qFromLittleEndian<quint16>(block.constData() + at)));
    // Paths up to the first empty one, which must be the block's end.
    QStringList paths;
    qsizetype start = 0;
    // For "a", 0, 0 the first pass takes "a" and moves start to 2; the second finds the 0 at start
    // itself, the empty path, and stops.
    while (true) {
        const qsizetype end = text.indexOf(QChar(0), start);
        if (end < 0) // the block ends inside a path, or the empty one is missing
            return R::failure(QStringLiteral("the block is not ended"));
        if (end == start)
            break;
        if (end - start > maxPathCharacters)
            return R::failure(QStringLiteral("a file name is longer than the %1 characters the program takes: %2...")
                                  .arg(maxPathCharacters)
                                  .arg(text.mid(start, 60)));
        // Tested after the check for the empty path, so exactly maxPaths paths are still accepted.
        if (paths.size() == maxPaths)
            return R::failure(QStringLiteral("the block holds too many file names"));
        paths << text.mid(start, end - start);
        start = end + 1;
    }
    // start is at the closing 0 character, which has to be the last one of the text.
    if (start != text.size() - 1)
        return R::failure(QStringLiteral("data follows the end of the block"));
    for (const QString &path : paths) {
        for (qsizetype i = 0; i < path.size(); ++i) {
            const QChar c = path[i];
            // A valid pair is skipped whole, so a surrogate that reaches the test below has no
            // partner.
            if (c.isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            if (c.isSurrogate())
                return R::failure(QStringLiteral("a file name is not valid text"));
            if (c.unicode() < 32) {
                // Control characters are shown as question marks, so the name cannot break up the
                // message that reports it.
                QString shown = path;
                for (QChar &each : shown)
                    each = each.unicode() < 32 ? QChar(u'?') : each;
                return R::failure(QStringLiteral("the file name \"%1\" holds a line break or another control character, which "
                                                 "the program does not take in a file name")
                                      .arg(shown));
            }
        }
    }
    return paths;
}

QByteArray encodeAnswer(quint32 code)
{
    QByteArray answer;
    appendBigEndian(answer, code);
    return answer;
}

quint32 decodeAnswer(const QByteArray &answer)
{
    // 0 differs from all four codes of the protocol, so a short or missing answer is not mistaken
    // for one.
    return answer.size() == 4 ? readBigEndian(answer, 0) : 0;
}

} // namespace handover

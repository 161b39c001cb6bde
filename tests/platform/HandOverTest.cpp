/*
 * Checks the hand-over message format by building messages byte by byte and comparing them with
 * what encode and decode do. A message is an eight-byte header, holding tag and block size,
 * followed by a block of UTF-16 strings, each closed by a zero unit, with an empty string ending
 * the list. The two helpers build headers and text without the encoder, so malformed messages can
 * be made too. Later tests drop the header and give the block to decodeBlock directly, to try its
 * limits.
 */
#include "platform/instance/HandOver.h"

#include <gtest/gtest.h>

namespace {

QByteArray header(quint32 tag, quint32 size)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 4; ++i) {
        // Highest byte first whatever the machine's order: a size of 8 becomes 0, 0, 0, 8.
        bytes[i] = static_cast<char>(tag >> (24 - 8 * i));
        bytes[4 + i] = static_cast<char>(size >> (24 - 8 * i));
    }
    return bytes;
}

QByteArray utf16(const QString &text)
{
    // Units stay in the machine's byte order and no closing zero is added, so callers append the
    // zero bytes themselves.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

TEST(HandOverTest, BlocksHaveTheDocumentedLayout)
{
    const QByteArray none = handover::encode({}).value();
    // Even an empty list needs its closing empty string, hence a size of 2 and not 0.
    EXPECT_EQ(none, header(handover::tag, 2) + QByteArray(2, '\0'));
    EXPECT_EQ(none.left(4), QByteArray("ZAVE"));
    const QStringList three{QStringLiteral("/a"), QStringLiteral("/bc"), QStringLiteral("/ü")};
    const QByteArray message = handover::encode(three).value();
    EXPECT_EQ(message.size() - 8, (2 + 3 + 2 + 4) * 2); // (sum of lengths + 4) x 2
    EXPECT_EQ(handover::decode(message).value(), three);
    EXPECT_EQ(handover::decode(none).value(), QStringList());
}

TEST(HandOverTest, AnythingButTheExactFormatIsRefused)
{
    // Four bytes of text, two that end the path and two for the empty string: 8 bytes.
    const QByteArray block = utf16(QStringLiteral("/a")) + QByteArray(4, '\0');
    const struct {
        const char *name;
        QByteArray message;
    } cases[] = {
        {"foreign tag", header(0x41424344, block.size()) + block},
        {"size too small", header(handover::tag, block.size() - 2) + block},
        {"size too large", header(handover::tag, block.size() + 2) + block},
        {"odd size", header(handover::tag, 3) + QByteArray(3, '\0')},
        {"over the limit", header(handover::tag, handover::maxBlockBytes + 2) + QByteArray(handover::maxBlockBytes + 2, '\0')},
        {"not ended", header(handover::tag, 4) + utf16(QStringLiteral("/a"))},
        {"data after the end", header(handover::tag, 10) + utf16(QStringLiteral("/a")) + QByteArray(4, '\0') + utf16(QStringLiteral("b"))},
        {"lone surrogate", header(handover::tag, 8) + utf16(QStringLiteral("/")) + QByteArray("\x00\xD8", 2) + QByteArray(4, '\0')},
        {"control character", header(handover::tag, 8) + utf16(QStringLiteral("/\n")) + QByteArray(4, '\0')},
        {"header only", header(handover::tag, 0)},
        // Found by fuzzing: the reader went round for ever, collecting paths.
        {"last path without the empty one", header(handover::tag, 6) + utf16(QStringLiteral("/a")) + QByteArray(2, '\0')},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(handover::decode(c.message)) << c.name;
    // The unaltered block with its true size is accepted, so the refusals above come from what
    // each case changed.
    EXPECT_TRUE(handover::decode(header(handover::tag, block.size()) + block));
}

TEST(HandOverTest, BlocksAreReadWithinTheirLimits)
{
    // value() needs encode to succeed, so encode must let through the overlong path and the
    // surplus path that decodeBlock refuses below.
    const auto block = [](const QStringList &paths) { return handover::encode(paths).value().mid(handover::headerBytes); };
    const QString longest = u'/' + QString(handover::maxPathCharacters - 1, u'x');
    EXPECT_EQ(handover::decodeBlock(block({longest})).value(), QStringList{longest});
    EXPECT_FALSE(handover::decodeBlock(block({longest + u'x'})));
    const QStringList most(handover::maxPaths, QStringLiteral("/a.zave"));
    EXPECT_EQ(handover::decodeBlock(block(most)).value().size(), handover::maxPaths);
    EXPECT_FALSE(handover::decodeBlock(block(most + QStringList{QStringLiteral("/b.zave")})));
    // The strings must end inside the block: a block cut short is refused.
    const QByteArray whole = block({QStringLiteral("/a.zave")});
    // Without the last 2 bytes the list's end is missing; without 4 the path itself is not ended
    // either.
    EXPECT_FALSE(handover::decodeBlock(whole.left(whole.size() - 2)));
    EXPECT_FALSE(handover::decodeBlock(whole.left(whole.size() - 4)));
}

TEST(HandOverTest, TooManyNamesAreNotSent)
{
    EXPECT_FALSE(handover::encode(QStringList(100, QString(2000, u'x'))));
    // An empty path would read as the end of the list.
    EXPECT_FALSE(handover::encode({QString()}));
}

TEST(HandOverTest, AnswersAreTwoDistinctCodes)
{
    EXPECT_EQ(handover::acceptedCode, 543145u);
    EXPECT_EQ(handover::busyCode, 245u);
    EXPECT_EQ(handover::decodeAnswer(handover::encodeAnswer(handover::busyCode)), handover::busyCode);
    // An answer of the wrong length gives 0, which is neither code.
    EXPECT_EQ(handover::decodeAnswer("abc"), 0u);
}

} // namespace

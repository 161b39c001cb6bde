#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QStringList>

// The message a second start sends to the running instance, and the answer.
//
// Message: the tag "ZAVE" (4 bytes, Z first), the block's length in bytes
// (32-bit, big-endian), then the block: each path as UTF-16 (little-endian)
// followed by one 0 character, then one more 0 character.  With no paths the
// block is a single 0 character.  The block may not exceed maxBlockBytes.
// Answer: one 32-bit big-endian code.  After acceptedCode the start, if it
// still waits, writes takenCode (4 bytes the same way) and tells its user
// that the running instance took its files: the running instance opens them
// only on that word, and drops the message when the start closes the
// connection without it or its own wait ends first.  So a start that gave up
// (its time ran out, it was ended) never has its files opened behind its
// word that they were not.
//
// The running instance reads a block within its declared length only: a
// block whose paths are not ended inside it, or that holds more than
// maxPaths paths or a path longer than maxPathCharacters, is refused whole.
namespace handover {

constexpr quint32 tag = 0x5A415645;   // "ZAVE"
constexpr quint32 acceptedCode = 543145; // the running instance took the message
constexpr quint32 busyCode = 245;        // it cannot take one now
constexpr quint32 refusedCode = 4045;    // it cannot take a file the message names (the running program says why)
constexpr quint32 takenCode = 543146;    // the start's word after acceptedCode: it says the files are taken
constexpr qsizetype headerBytes = 8;
constexpr qsizetype maxBlockBytes = 256 * 1024;
constexpr int maxPaths = 1000;
// The program's limit on a data file's full path.
constexpr int maxPathCharacters = 260;

// A message as the running instance receives it: its tag (which may be
// another program's) and its block, not yet read.
struct Message {
    quint32 tag = 0;
    QByteArray block;
};

// The message for these paths; fails when the block would exceed the limit
// or a path is empty or holds a 0 character.
Result<QByteArray> encode(const QStringList &paths);
// The paths of a complete message; fails on anything but the exact format.
Result<QStringList> decode(const QByteArray &message);
// The paths of a block (the part of a message after its header), read
// within its length; fails unless it is exactly a list of paths ended by an
// empty one, within the limits above.
Result<QStringList> decodeBlock(const QByteArray &block);
// The block length a header announces, whatever its tag, or -1 when it
// announces more than the limit.  header holds at least headerBytes.
qsizetype announcedBlockBytes(const QByteArray &header);
// The tag of a header.
quint32 headerTag(const QByteArray &header);

QByteArray encodeAnswer(quint32 code);
// The code of a 4-byte answer; 0 when it is not one.
quint32 decodeAnswer(const QByteArray &answer);

} // namespace handover

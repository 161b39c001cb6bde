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
// Answer: one 32-bit big-endian code.
namespace handover {

constexpr quint32 tag = 0x5A415645;          // "ZAVE"
constexpr quint32 acceptedCode = 0x5A415641; // "ZAVA": the running instance took the files
constexpr quint32 busyCode = 0x5A415642;     // "ZAVB": it cannot take them now
constexpr qsizetype headerBytes = 8;
constexpr qsizetype maxBlockBytes = 256 * 1024;

// The message for these paths; fails when the block would exceed the limit
// or a path is empty or holds a 0 character.
Result<QByteArray> encode(const QStringList &paths);
// The paths of a complete message; fails on anything but the exact format.
Result<QStringList> decode(const QByteArray &message);
// The block length a header announces, or -1 when the header is not ours or
// announces more than the limit.  header holds at least headerBytes.
qsizetype announcedBlockBytes(const QByteArray &header);

QByteArray encodeAnswer(quint32 code);
// The code of a 4-byte answer; 0 when it is not one.
quint32 decodeAnswer(const QByteArray &answer);

} // namespace handover

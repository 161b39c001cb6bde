#pragma once

#include "base/Result.h"
#include "platform/schedule/ScheduleDocument.h"

// Reads a schedule saved as Microsoft Project XML.  The XML is parsed without
// a document type definition and without external entities.  A binary
// Microsoft Project file (.mpp) is refused with a message that says how to
// save it as XML.
class MspdiReader {
public:
    // Whether an error names the file, or says "The file" alone (for callers
    // that name the file themselves).
    enum class MessageNaming { WithName, WithoutName };

    // The largest schedule file that is read: its tree costs a few times its
    // text, and a schedule of the most tasks an ID allows, as Microsoft
    // Project writes it, stays below.  A larger file is refused on its size.
    static constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
    static Result<ScheduleDocument> read(const QString &filePath, MessageNaming naming = MessageNaming::WithName);
    static Result<ScheduleDocument> readText(const QByteArray &xml, const QString &filePath,
                                             MessageNaming naming = MessageNaming::WithName);
};

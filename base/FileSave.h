#pragma once

#include "base/Result.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

// The one way the program saves a file: the data file and its backups, the
// output workbook and template, the settings and the desktop's file-type
// entries all go through saveFile, so that no writer differs.
//
// - The bytes go to a temporary file in the folder of the file saved, which
//   replaces it by a rename only when complete and on disk: a failed or
//   killed save keeps the old file whole.
// - A path that is a link, or a chain of links, is followed to its end:
//   the file there is replaced and every link stays a link.  A link that
//   leads nowhere has its file made.
// - The saved file keeps the owner, group and mode of the file it replaces,
//   a save by root of another user's file included.  Where the system lets
//   the user give no file away, the group and mode are kept all the same.
// - The temporary file has no name until it is complete (where the file
//   system allows), and then one with the program's own marker
//   (".~tvo-<name with '_' for '.'>-XXXXXX.tmp") that no file filter of the
//   program lists.  Only such names, of regular files of the user's own,
//   are ever removed, as leftovers of a killed save: never a file the user
//   named.
//
// Nothing but a regular file is replaced: a named pipe, a device, a socket
// or a folder at the path (or where its links lead) is refused before a
// byte is written, and looked at again just before the rename.

// Who may read a file that a save makes where none was.
enum class NewFileAccess {
    // What any new file of the user gets: the mode the umask leaves.
    AsUmask,
    // Readable by its owner only: what it holds may be secret (a data file
    // can hold open passwords).  A file replaced keeps its own mode.
    OwnerOnly,
    // Readable by its owner only, whatever the file it replaces allowed:
    // a workbook saved with or opened from a password.
    AlwaysOwnerOnly,
};

// Writes the file's bytes to the temporary file's descriptor; a failure is
// the reason for the user ("No space left on device").
using SaveWriter = std::function<Status(int descriptor)>;

// Saves path as described above.  A failure is the reason alone, for the
// caller's message that names the file.
Status saveFile(const QString &path, const SaveWriter &write, NewFileAccess access);
Status saveFile(const QString &path, QByteArrayView bytes, NewFileAccess access);

// The file a path leads to: the path itself, or the end of its chain of
// links (which may not exist yet).  A loop of links, or a chain longer than
// the system follows, fails with the system's reason.
Result<QString> fileAtEndOfLinks(const QString &path);

// The name of the temporary files a save of path writes beside it, with
// "XXXXXX" for six random letters and digits.
QString saveTemporaryTemplate(const QString &path);

// A free name of that form beside path, for a file the caller makes there.
QString newSaveTemporaryName(const QString &path);

// Removes what killed saves of path left beside it: regular files of the
// user's own named as saveTemporaryTemplate names them, and nothing else.
void removeSaveLeftovers(const QString &path);

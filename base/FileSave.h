#pragma once

#include "base/Result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>

struct stat;
class BesideFolder;

// The one way the program saves a file: the data file and its backups, the
// output workbook and template, the settings and the desktop's file-type
// entries all go through saveFile or saveFileBeside, so that no writer
// differs.
//
// - The bytes go to a temporary file in the real folder of the file saved,
//   which replaces it by a rename only when complete and on disk: a failed
//   or killed save keeps the old file whole.  The folder is opened once and
//   every name in it is reached through that descriptor, so that a folder
//   link changed half-way cannot send the file elsewhere.
// - The path the user named (the data file, the output, the template, the
//   settings) is followed to the end of its links as the system follows it:
//   each link's text is read from the real folder the link is in, after the
//   links before it are resolved ("../shared/plan.zave" behind a folder
//   link leads beside the folder link's end, not beside its name).  The
//   file there is replaced and every link stays a link.  A link that leads
//   nowhere has its file made.  As the system's own guard for shared
//   folders does, a link in a folder that everyone may write and only an
//   entry's owner may clear (a sticky folder, such as /tmp) is followed
//   only when it is the saver's own or the folder owner's.
// - The paths the program makes beside a file (its backups, its temporary
//   and held copies: saveFileBeside) are never followed: whatever is there,
//   a link included, is replaced by the rename where the folder allows it;
//   in a sticky folder another user's entry is refused with a reason that
//   says so, before anything is written.
// - The saved file keeps the owner, group and mode of the file it replaces,
//   a save by root of another user's file included, and its extended
//   attributes, its access control list among them.  Where the system lets
//   the user give no file away, the group and mode are kept all the same.
// - A file with a second name (a hard link) is not split from it: its new
//   bytes are made whole in the temporary file first, room for them is
//   taken on the disk, and only then are they written into the file itself,
//   so that every name holds what was saved.  (One that the user may not
//   write is replaced under the name saved: its other names are not the
//   user's to change.)
//   While the file is written in place its complete copy is kept beside
//   the name saved (".~tvo-<name with '_' for '.'>-complete-<inode>-<random
//   hex>.tmp", one for each save), and the file holds a mark after its
//   last byte, written before any byte changes and cut off last: a save
//   cut short there by a kill or a crash leaves the file marked, and the
//   next open by any of its names finds the mark (cutShortSave) and never
//   takes the file, which may hold part of the old bytes and part of the
//   new, for whole.  The mark names that save's copy, its saver and digest
//   and the file it belongs to, so that no other file's copy, no copy
//   another hand put there and no copy a later save made stale is ever
//   offered; the next save that makes the file whole, by any name,
//   removes the copy.  The file names its copy in an extended attribute
//   too (user.tvo.complete-copy) from before the copy has its name, so that
//   a copy a kill left before the mark was written is removed by the next
//   save through any of the file's names, in any folder.
// - The temporary file has no name until it is complete (where the file
//   system allows), and then one with the program's own marker
//   (".~tvo-<name with '_' for '.'>-XXXXXX.tmp") that no file filter of the
//   program lists.  Only such names of regular files that no running save
//   holds (a save locks its own), of the user's own or, where the folder
//   lets the user remove them, a teammate's, are ever removed, as leftovers
//   of a killed save: never a file the user named.
// - On a file system without second names, without the rename that
//   replaces nothing or without modes (FAT, exFAT) the save does what that
//   file system can: a backup moves by a rename, looked at first, and the
//   file keeps the mode its mount gives.
//
// - Two saves of one file never run at once, by any of its names, any
//   users and any processes: each holds the file (a lock on the file
//   itself, FileSaveHold) while it replaces it or writes it in place, and
//   a save that finds it held waits for the other to finish, woken when
//   the other lets it go, up to a limit (30 s); past it the save is
//   refused, the file as the other save leaves it ("it is being saved by
//   another program (by alice); try again once that save is done").  So
//   the file always ends as one whole save, and a save that says it
//   succeeded has put its bytes in the file.  Only a save holds a save
//   back: a lock that any other program takes (one who may only read the
//   file included) is never waited for, and a save by a user who may
//   replace the file through its folder but not write it holds it too.
// - The names the program makes beside a file (temporary files, complete
//   copies, what a recovery keeps, backups) fit the file system's limit of
//   255 bytes a name whatever the script: a name too long for them is cut
//   at a character's end and given a short digest of the whole name
//   (fittedName), so that two long names never share them.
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

// Saves a file the program makes beside another (a data file's backup) at
// path, which is never followed: a link there is replaced, not written
// through.  The new file takes the owner, group, mode and extended
// attributes of copiedFile (followed, as the user named it), as far as the
// system lets the user give them.  Removes no leftovers: the caller may hold
// copies under the program's marker beside it.
Status saveFileBeside(const QString &path, const SaveWriter &write, const QString &copiedFile);

// Holds the file that a path leads to for one save: while it is held no
// other save of it (by any of its names, any users, other processes) runs.
// saveFile holds the file it replaces by itself; a caller that reads the
// file and makes its backups before the save (the data file) holds it
// around all of that.  A thread that holds a file holds it again at no
// cost: the save inside goes on.  A save holds the file by a lock of its
// own; where another program's lock keeps that out, by an attribute on the
// file; a user who may not write the file (whose save then replaces it by
// a rename, never in place) holds it by an entry beside the name saved
// (".~tvo-<name with '_' for '.'>-saving-<random hex>.tmp").  A file that
// is not there, on a file system without locks, or where the user may
// write neither the file nor its folder is saved without a hold.
class FileSaveHold {
public:
    FileSaveHold() = default;
    ~FileSaveHold() { release(); }
    FileSaveHold(const FileSaveHold &) = delete;
    FileSaveHold &operator=(const FileSaveHold &) = delete;

    // Takes the file at the end of path's links, waiting while another
    // save holds it (up to the limit); fails with the reason for the
    // user's message where it could not be taken.
    Status take(const QString &path);
    // The same for name in folder (the form the save itself uses).
    Status takeIn(const BesideFolder &folder, const QString &name);
    void release();

private:
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_held = false;
};

// The reason a save gives when another save holds the file past the
// limit; saver is the other save's user where known, else empty.
QString beingSavedReason(const QString &saver);

// What a save that waits for another save of its file tells this thread's
// watcher, at short steps while it waits and once when the wait ends: the
// file it waits for, whose save holds it (a login name, where the system
// says), and how long it has waited of its limit.
struct SaveWaitState {
    QString file;
    QString saver;
    qint64 waitedMilliseconds = 0;
    qint64 limitMilliseconds = 0;
    bool ended = false;
};
// Answers false to give the wait up: the save is refused with
// saveWaitCancelledReason() and writes nothing.  A window sets one so that
// it answers, repaints and offers Cancel while its saves wait.
using SaveWaitWatcher = std::function<bool(const SaveWaitState &state)>;
// Sets the watcher of the calling thread's saves (empty: none, a save
// waits without a word); returns the one it replaces.
SaveWaitWatcher setSaveWaitWatcher(SaveWaitWatcher watcher);
// The reason of a save whose wait was given up ("the save was cancelled
// while it waited for another save of the file").
QString saveWaitCancelledReason();

// For tests: how long a save waits for another save of its file (in
// milliseconds, 30,000 unless set; a negative limit restores it), and what
// it calls once when it begins to wait.
void setSaveWaitForTests(int limitMilliseconds, std::function<void()> waiting);

// name, fitted so that it and a suffix of suffixBytes more bytes make a
// name the file system takes (255 bytes): a name that fits is kept as it
// is; a longer one is cut in bytes at a character's end and ends with
// "~" and eight hex digits of its digest.
QString fittedName(const QString &name, qsizetype suffixBytes);

// Whether what path leads to is on a file system mounted read-only (a
// read-only mount, or a bind mount of the file itself made read-only).
bool onReadOnlyMount(const QString &path);
// The one reason given for a file that cannot be written because its
// mount is read-only: "it is on a file system mounted read-only".
QString readOnlyMountReason();

// The file a path leads to: the path itself, or the end of its chain of
// links (which may not exist yet), in its real folder.  A loop of links, or
// a chain longer than the system follows, fails with the system's reason;
// another user's link in a sticky folder fails with a reason that names it.
Result<QString> fileAtEndOfLinks(const QString &path);

// The name of the temporary files a save of path writes beside it, with
// "XXXXXX" for six random letters and digits.
QString saveTemporaryTemplate(const QString &path);

// A free name of that form beside path, for a file the caller makes there.
QString newSaveTemporaryName(const QString &path);

// What a save cut short while it wrote a file in place left.
struct CutShortSave {
    QString copy;           // the complete file that save wrote, beside the name saved
    QString savedAs;        // the name that save wrote through (empty where its mark does not say)
    QString saver;          // who saved it (a login name)
    bool savedByReader = false;
    bool stillRunning = false; // that save still writes the file (its process is stopped or slow): nothing was cut short
    QString problem;        // why the copy cannot be put in place ("its complete copy is gone"), else empty
    QString keptAs;         // where finishCutShortSave keeps what the file holds now
};

// The save of path cut short while it wrote the file in place, whichever
// of the file's names path is, or nothing when the file is whole.
std::optional<CutShortSave> cutShortSave(const QString &path);
// Its complete copy, or empty when the file is whole.
QString cutShortSaveCopy(const QString &path);

// Keeps what path holds beside it (CutShortSave::keptAs, which it
// returns), then saves the complete copy as path, as any save does (under
// every name), which removes the copy; nothing to do (and empty) where the
// file is whole.  Fails where the copy is gone or changed.
Result<QString> finishCutShortSave(const QString &path);

// For tests: a file system that refuses what FAT and exFAT refuse.
struct FileSystemRefusals {
    bool secondNames = false;     // hard links (EPERM), so no unnamed temporary file either
    bool noReplaceRename = false; // the rename that replaces nothing (EINVAL)
    bool modes = false;           // a file's mode (ENOSYS)
};
void setFileSystemRefusalsForTests(FileSystemRefusals refusals);

// For tests: called after each part of a file written in place, with the
// number of bytes written so far.  An empty hook removes it.
void setInPlaceWriteHookForTests(std::function<void(qint64 written)> hook);

// Removes what killed saves of path left beside it: regular files of the
// user's own named as saveTemporaryTemplate names them, and nothing else.
void removeSaveLeftovers(const QString &path);

// The real folder of what path names (its folder's links followed, the
// last part of path never), opened for the program's own files beside it:
// every name is reached through the descriptor, none followed.
class BesideFolder {
public:
    explicit BesideFolder(const QString &path);
    ~BesideFolder();
    BesideFolder(const BesideFolder &) = delete;
    BesideFolder &operator=(const BesideFolder &) = delete;

    // The system's reason when the folder could not be opened, else empty.
    QString problem() const { return m_problem; }
    int descriptor() const { return m_descriptor; }
    // The folder's real path, without a trailing slash ("" for the root).
    QString path() const { return m_path; }

    // Why what name holds may not be replaced or moved by this user (in a
    // sticky folder, another user's entry: "it is a link that another user
    // made in a shared folder, where only its owner may replace it; it is
    // not followed"), or what it
    // is when it is neither a file nor a link ("it is a folder, not a
    // file"); empty when nothing is there or it may go.
    QString replaceProblem(const QString &name) const;
    // Whether anything is there, a link included.
    bool holds(const QString &name) const;
    // A second name for what name holds, under the program's marker (a
    // hard link where the file system and the system's guards allow one,
    // else the entry moved there); empty on failure, with errno set.
    QString holdAside(const QString &name) const;
    bool rename(const QString &from, const QString &to) const;
    // A second name to for from (never followed); false with errno set.
    bool link(const QString &from, const QString &to) const;
    // Renames from to to only where nothing is at to (EEXIST); on a file
    // system without such a rename, to is looked at first.
    bool renameNoReplace(const QString &from, const QString &to) const;
    // The names the folder holds.
    QStringList entryNames() const;
    // Whether this user may remove the entry: the user's own, or where
    // the folder lets a teammate's go.
    bool mayRemove(const struct stat &entry) const;
    bool remove(const QString &name) const;
    // Removes what killed saves of name left here, as removeSaveLeftovers does.
    void removeLeftovers(const QString &name) const;

private:
    QString lockedAside(const QString &aside) const;

    int m_descriptor = -1;
    mutable QList<int> m_locks; // what holdAside holds until the save is done
    QString m_path;
    QString m_problem;
};

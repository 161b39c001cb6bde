#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>
#include <vector>

class BesideFolder;

// The backups a save of a data file makes before the file is replaced: the
// data file becomes its backup and, with numbered backups, the backup and
// the numbered ones below the first free place move up by one into it; only
// where no place is free is the oldest dropped.  Nothing moves when there
// is nothing to back up (a new data file).
//
// The backups are the program's own names beside the data file: they are
// reached through their folder, never followed, and in a folder where only
// an entry's owner may change it (a sticky folder such as /tmp) another
// user's entry at a backup's name refuses the save before anything moves.
// Only the regular files the program made (the saver's, the data file
// owner's, or in the data file's group, as another of a team made them)
// are backups: another entry at a backup's name (a link, a file of a user
// outside the team in a folder others may write) is a free place, replaced
// by the rotation, never moved up.  Everything the backups read or move is checked
// before anything moves, so that a save refused changes no backup.  The
// editions move one at a time from the oldest, each by a second name that
// then replaces the place above (a rename where the file system has no
// second names): no backup's name is ever free for another entry to take
// meanwhile, and a kill at any moment leaves every edition that a finished
// rotation keeps, one of them perhaps under two names, which the next save
// counts as one.  A failure part of the way, or of the data file's own
// write after them (undo), puts every backup back as it was; a backup is
// never put back over another entry.  Where the backup already holds what
// the data file holds (a save killed once its backups were made, or a save
// of what was just saved), nothing moves: one edition is never kept twice.
// Nor does anything move where the data file's last save was cut short
// while it wrote the file in place: the file holds part of two saves, and
// the backup keeps the last whole one.
//
// Numbered backups are each user's own setting, but the editions beside a
// file are all its users': where the saver keeps none and a teammate does,
// the numbered editions beside the file move up all the same, so that no
// save drops an edition because two users' settings differ.
class DataFileBackups {
public:
    enum class Numbering {
        Kept,      // the saver keeps numbered backups
        WhereFound // the saver keeps none: they move up where the program's are beside the file
    };
    // backup: the data file's backup; numbered: the numbered backups from
    // the most recent (1) to the oldest, empty when none are kept.
    DataFileBackups(QString dataFile, QString backup, QStringList numbered, Numbering numbering = Numbering::Kept);
    // Undoes what make() did unless keep() was called.
    ~DataFileBackups();
    DataFileBackups(const DataFileBackups &) = delete;
    DataFileBackups &operator=(const DataFileBackups &) = delete;

    // Reads the data file and looks at every backup (with WhereFound, the
    // numbered ones only where one of them is an edition): a backup that is
    // something other than a file or a link (a named pipe, a device, a
    // folder), another user's entry in a sticky folder, a data file that
    // cannot be read, or a folder where the backups cannot be written
    // refuses the save, with the backup's name.  Moves nothing.
    Status check();
    // Moves the numbered backups up and writes the data file's backup; a
    // failure puts back what had moved.
    Status make();
    // The data file is saved: what the backups replaced goes for good.
    void keep();
    // Puts every backup back as it was before make(), the copies it held
    // under the program's marker included: none is left beside them.
    void undo();

private:
    QString editionName(qsizetype slot) const;
    bool sameFile(const QString &first, const QString &second) const;
    bool isEdition(qsizetype slot) const;
    bool holdsNumberedEdition() const;
    bool linkOver(const QString &from, const QString &to) const;
    bool moveUp(qsizetype slot);
    void putBack(QString &held, const QString &name);

    QString m_dataFile;
    std::unique_ptr<BesideFolder> m_folder; // the backups' folder, opened by check()
    QStringList m_editions; // the backup, then the numbered backups
    bool m_numbered = false;
    Numbering m_numbering = Numbering::Kept;
    bool m_dataExists = false;
    uid_t m_dataOwner = 0;  // a backup the program made is the saver's, the data file owner's,
    gid_t m_dataGroup = 0;  // or, made by another of the team, in the data file's group
    bool m_backupIsCurrent = false; // the backup holds the data file's bytes already
    bool m_dataCutShort = false;    // the data file's last save was cut short: no edition
    QByteArray m_dataBytes;
    qsizetype m_top = -1;    // the place the rotation moved the editions up into
    qsizetype m_stepsDone = 0;
    bool m_linked = true;    // the rotation moves by second names, not renames
    qsizetype m_firstRenamed = -1; // the highest place moved into by a rename; those below it too
    QString m_heldTop;       // the name under which what was at m_top is held
    QString m_replacedBackup; // the name under which the backup that make() replaced is held
    bool m_backupWritten = false;
    bool m_backupExisted = false;
};

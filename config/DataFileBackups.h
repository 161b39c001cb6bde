#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class BesideFolder;

// The backups a save of a data file makes before the file is replaced: the
// data file becomes its backup and, with numbered backups, the backup and
// the numbered ones move up by one, the oldest of them dropped.
//
// The backups are the program's own names beside the data file: they are
// reached through their folder, never followed (a link there is moved or
// replaced as itself, never written through), and in a folder where only an
// entry's owner may change it (a sticky folder such as /tmp) another user's
// entry at a backup's name refuses the save before anything moves.
// Everything the backups read or move is checked before anything moves, so
// that a save refused changes no backup.  The editions move by renames,
// never by copies, one at a time from the oldest: a kill at any moment
// leaves every edition that a finished rotation keeps, each once.  A
// failure part of the way, or of the data file's own write after them
// (undo), puts every backup back as it was.  Where the backup already holds
// what the data file holds (a save killed once its backups were made, or a
// save of what was just saved), nothing moves: one edition is never kept
// twice.
class DataFileBackups {
public:
    // backup: the data file's backup; numbered: the numbered backups from
    // the most recent (1) to the oldest, empty when none are kept.
    DataFileBackups(QString dataFile, QString backup, QStringList numbered);
    // Undoes what make() did unless keep() was called.
    ~DataFileBackups();
    DataFileBackups(const DataFileBackups &) = delete;
    DataFileBackups &operator=(const DataFileBackups &) = delete;

    // Reads the data file and looks at every backup: a backup that is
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
    struct Move {
        QString from;
        QString to;
    };
    bool moveEdition(const QString &from, const QString &to);
    void putBack(QString &held, const QString &name);

    QString m_dataFile;
    std::unique_ptr<BesideFolder> m_folder; // the backups' folder, opened by check()
    QStringList m_editions; // the backup, then the numbered backups
    bool m_numbered = false;
    bool m_dataExists = false;
    bool m_backupIsCurrent = false; // the backup holds the data file's bytes already
    QByteArray m_dataBytes;
    std::vector<Move> m_moves;
    QString m_replacedBackup; // the name under which the backup that make() replaced is held
    QString m_droppedOldest;  // the name under which the oldest numbered backup is held
    bool m_backupWritten = false;
    bool m_backupExisted = false;
};

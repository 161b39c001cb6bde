#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

#include <sys/types.h>

// What a data file held when the program read it or last wrote it, so that
// a save can tell whether another program saved the file since: the file's
// identity (device and inode), size and time of its last change, which say
// at no cost that nothing changed, and the digest of its bytes, which
// decides where they differ (a file saved again with the same bytes has
// not changed).
struct DataFileSnapshot {
    QString path;      // as the data file's path named it
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 changedNs = 0; // the time of its last change, in nanoseconds since the epoch
    QByteArray digest;    // SHA-256 of the bytes

    // What path leads to now; nothing where no regular file is there or it
    // cannot be read.
    static std::optional<DataFileSnapshot> of(const QString &path);
    // A file just saved at path with bytes: its identity and time from the
    // file, the digest of bytes (read again where the file is not their size).
    static std::optional<DataFileSnapshot> written(const QString &path, const QByteArray &bytes);

    // Whether what path leads to now holds what this snapshot did: the
    // same file, size and time, or else the same bytes.  A path that leads
    // to no file holds nothing another program saved.
    bool stillAt(const QString &path) const;

    QDateTime changed() const;
};

// Notes on the file at path that this user's save wrote bytes of digest
// (an extended attribute), where the file system keeps such notes.
void noteDataFileSaver(const QString &path, const QByteArray &digest);
// The login name of whoever saved what path holds now, where that save
// noted it and the file still holds the bytes it wrote; else empty.
QString dataFileSaver(const QString &path, const QByteArray &digest);

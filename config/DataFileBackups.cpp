#include "config/DataFileBackups.h"

#include "base/FileSave.h"
#include "base/TextFormat.h"
#include "config/DataFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QByteArray backupName(const QString &path) { return QFile::encodeName(path); }

QString nameOf(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// The system's reason, but one text for a read-only mount, as every save says it.
QString backupSystemReason(int error) { return error == EROFS ? readOnlyMountReason() : QString::fromLocal8Bit(std::strerror(error)); }

// Whether the backup holds bytes already: a save killed after it made the
// backup left the data file unsaved beside its own copy, and its retry must
// not move that copy up beside a second one.  Read never through a link.
bool backupHolds(const BesideFolder &folder, const QString &backup, const QByteArray &bytes)
{
    const int descriptor =
        ::openat(folder.descriptor(), backupName(nameOf(backup)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return false;
    QFile file;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != bytes.size()
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return file.readAll() == bytes;
}

} // namespace

DataFileBackups::DataFileBackups(QString dataFile, QString backup, QStringList numbered, Numbering numbering)
    : m_dataFile(std::move(dataFile)), m_numbered(!numbered.isEmpty()), m_numbering(numbering)
{
    m_editions << backup << numbered;
}

DataFileBackups::~DataFileBackups() { undo(); }

Status DataFileBackups::check()
{
    const QString &backup = m_editions.first();
    m_folder = std::make_unique<BesideFolder>(backup);
    if (!m_folder->problem().isEmpty())
        return Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), backup, m_folder->problem()));
    if (::faccessat(m_folder->descriptor(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), backup, backupSystemReason(errno)));
    // Through links: a link whose file is gone has nothing to back up.
    struct stat data {};
    struct stat atBackup {};
    const bool backupIsData = ::fstatat(m_folder->descriptor(), backupName(nameOf(backup)).constData(), &atBackup, AT_SYMLINK_NOFOLLOW) == 0
        && ::stat(backupName(m_dataFile).constData(), &data) == 0 && data.st_dev == atBackup.st_dev && data.st_ino == atBackup.st_ino;
    m_dataExists = ::stat(backupName(m_dataFile).constData(), &data) == 0 && !backupIsData;
    // A data file whose last save was cut short holds part of the old
    // content and part of the new: it is no edition, and the backup keeps
    // the last whole save.
    m_dataCutShort = m_dataExists && cutShortSave(m_dataFile).has_value();
    m_dataOwner = m_dataExists ? data.st_uid : ::geteuid();
    m_dataGroup = m_dataExists ? data.st_gid : ::getegid();
    // A saver who keeps no numbered backups leaves their names alone unless
    // a teammate's (or an earlier setting's) editions are there.
    if (m_numbered && m_numbering == Numbering::WhereFound && !holdsNumberedEdition()) {
        m_editions.resize(1);
        m_numbered = false;
    }
    for (const QString &edition : std::as_const(m_editions)) {
        // A link is the program's to move or replace as itself: never followed.
        if (const QString problem = m_folder->replaceProblem(nameOf(edition)); !problem.isEmpty())
            return Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), edition, problem));
    }
    if (m_dataExists && !m_dataCutShort) {
        Result<QByteArray> bytes = readDataFileForCopy(m_dataFile);
        if (!bytes)
            return Status::failure(bytes.error());
        m_dataBytes = std::move(bytes).value();
        m_backupIsCurrent = backupHolds(*m_folder, backup, m_dataBytes);
    }
    return {};
}

QString DataFileBackups::editionName(qsizetype slot) const { return nameOf(m_editions[slot]); }

bool DataFileBackups::sameFile(const QString &first, const QString &second) const
{
    struct stat one {};
    struct stat other {};
    return ::fstatat(m_folder->descriptor(), backupName(first).constData(), &one, AT_SYMLINK_NOFOLLOW) == 0
        && ::fstatat(m_folder->descriptor(), backupName(second).constData(), &other, AT_SYMLINK_NOFOLLOW) == 0
        && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether a backup the program made is at slot: a regular file of the
// saver, of the data file's owner or in its group, and not a second name of
// the edition above it (what a killed rotation left: its place is free).
bool DataFileBackups::isEdition(qsizetype slot) const
{
    struct stat entry {};
    if (::fstatat(m_folder->descriptor(), backupName(editionName(slot)).constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(entry.st_mode) || (entry.st_uid != ::geteuid() && entry.st_uid != m_dataOwner && entry.st_gid != m_dataGroup))
        return false;
    return slot + 1 >= m_editions.size() || !sameFile(editionName(slot), editionName(slot + 1));
}

// Whether a numbered backup the program made is beside the data file.
bool DataFileBackups::holdsNumberedEdition() const
{
    for (qsizetype slot = 1; slot < m_editions.size(); ++slot) {
        if (isEdition(slot))
            return true;
    }
    return false;
}

// A second name for from at to, which it replaces: from keeps its name, so
// that no name of the backups is ever free for another entry to take.
bool DataFileBackups::linkOver(const QString &from, const QString &to) const
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString copy = nameOf(newSaveTemporaryName(m_editions.first().left(m_editions.first().lastIndexOf(u'/') + 1) + from));
        if (!m_folder->link(from, copy)) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (m_folder->rename(copy, to))
            return true;
        const int error = errno;
        m_folder->remove(copy);
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

// One step of the rotation: the edition at slot moves up into slot + 1,
// by a second name where the file system has them (a kill then leaves it
// under both names, which the next save reads as one), else by a rename.
bool DataFileBackups::moveUp(qsizetype slot)
{
    const QString from = editionName(slot);
    const QString to = editionName(slot + 1);
    if (m_linked) {
        if (linkOver(from, to))
            return ++m_stepsDone, true;
        // No second names here (the file system has none, or the system's
        // guard refuses one for a file of a teammate's): this step and the
        // ones below it move by renames.
        if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != EOPNOTSUPP && errno != ENOSYS)
            return false;
        m_linked = false;
        m_firstRenamed = slot + 1;
    }
    if (!m_folder->rename(from, to))
        return false;
    ++m_stepsDone;
    return true;
}

Status DataFileBackups::make()
{
    Q_ASSERT(m_folder); // check() first
    for (const QString &edition : std::as_const(m_editions))
        m_folder->removeLeftovers(nameOf(edition)); // a killed save's held backups
    // A step the system refuses in a shared folder is refused for the
    // entry that took the place meanwhile: it is named, with its owner.
    const auto failed = [this](const QString &path, const QString &to, int error) {
        const QString problem = error == EPERM || error == EACCES ? m_folder->replaceProblem(nameOf(to)) : QString();
        const Status failure = problem.isEmpty()
            ? Status::failure(formatText(QStringLiteral("Cannot move \"%s\": %s"), path, backupSystemReason(error)))
            : Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), to, problem));
        undo();
        return failure;
    };
    const QString &backup = m_editions.first();
    // Nothing to back up (a new data file, or one cut short), or the
    // backups were made by the save that made this copy: no backup moves.
    if (m_backupIsCurrent || !m_dataExists || m_dataCutShort)
        return {};
    if (m_numbered) {
        // The editions below the first free place move up into it; only
        // where none is free is the oldest dropped, held until the save is
        // done.  A place is free where no backup the program made is: an
        // entry of another kind or owner there is replaced, never moved up.
        const qsizetype oldest = m_editions.size() - 1;
        qsizetype top = 0;
        while (top < oldest && isEdition(top))
            ++top;
        if (top > 0) {
            m_top = top;
            if (m_folder->holds(editionName(top))) {
                m_heldTop = m_folder->holdAside(editionName(top));
                if (m_heldTop.isEmpty())
                    return failed(m_editions[top], m_editions[top], errno);
            }
            for (qsizetype slot = top - 1; slot >= 0; --slot) {
                if (!moveUp(slot))
                    return failed(m_editions[slot], m_editions[slot + 1], errno);
            }
        }
    }
    m_backupExisted = m_folder->holds(nameOf(backup));
    // Held so that a failure can put it back, under a name of the
    // program's that the backup's own save leaves alone; where it cannot be
    // held, a failure leaves the data file's copy in its place.
    if (m_backupExisted)
        m_replacedBackup = m_folder->holdAside(nameOf(backup));
    m_backupWritten = true;
    if (const Status written = writeDataFileBackup(backup, m_dataFile, m_dataBytes); !written) {
        undo();
        return written;
    }
    return {};
}

void DataFileBackups::keep()
{
    for (QString *held : {&m_replacedBackup, &m_heldTop}) {
        if (!held->isEmpty())
            m_folder->remove(*held);
        held->clear();
    }
    m_top = -1;
    m_stepsDone = 0;
    m_firstRenamed = -1;
    m_backupWritten = false;
}

// What was held under the program's name goes back to name.  Where name
// still is the held file itself (a second name), the second name goes.
// Where it cannot go back (another entry took the place meanwhile, which
// this user may not replace), it stays where it is held: a backup is gone
// only when a newer one has taken its place.
void DataFileBackups::putBack(QString &held, const QString &name)
{
    if (held.isEmpty())
        return;
    if (sameFile(held, name) || m_folder->rename(held, name)) {
        if (m_folder->holds(held) && sameFile(held, name))
            m_folder->remove(held);
    }
    held.clear();
}

void DataFileBackups::undo()
{
    if (!m_folder)
        return;
    const QString backup = nameOf(m_editions.first());
    if (m_backupWritten) {
        if (!m_replacedBackup.isEmpty())
            putBack(m_replacedBackup, backup);
        else if (!m_backupExisted)
            m_folder->remove(backup);
    }
    putBack(m_replacedBackup, backup);
    if (m_top > 0) {
        // From the lowest place moved into up, each place takes back the
        // edition that moved out of it, one place up.  Never over another
        // entry: where one took a place meanwhile, what is still to go
        // back stays where it is, and no backup is lost.
        bool restored = true;
        const qsizetype lowest = m_top - m_stepsDone + 1;
        for (qsizetype slot = lowest; slot <= m_top && restored; ++slot) {
            if (m_firstRenamed >= 0 && slot <= m_firstRenamed) {
                // Moved by a rename: its place below is free.
                restored = m_folder->renameNoReplace(editionName(slot), editionName(slot - 1));
                continue;
            }
            // Moved by a second name: the place below still holds it,
            // unless a rename below replaced that one (then it is free).
            if (slot - 1 == m_firstRenamed && slot - 1 >= lowest)
                restored = linkOver(editionName(slot), editionName(slot - 1));
            if (!restored)
                break;
            if (slot < m_top)
                restored = linkOver(editionName(slot + 1), editionName(slot));
            else if (m_heldTop.isEmpty() && sameFile(editionName(m_top - 1), editionName(m_top)))
                m_folder->remove(editionName(m_top));
        }
        if (restored)
            putBack(m_heldTop, editionName(m_top));
    }
    m_top = -1;
    m_stepsDone = 0;
    m_firstRenamed = -1;
    m_backupWritten = false;
}

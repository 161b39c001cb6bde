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

QString backupSystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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

DataFileBackups::DataFileBackups(QString dataFile, QString backup, QStringList numbered)
    : m_dataFile(std::move(dataFile)), m_numbered(!numbered.isEmpty())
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
    for (const QString &edition : std::as_const(m_editions)) {
        // A link is the program's to move or replace as itself: never followed.
        if (const QString problem = m_folder->replaceProblem(nameOf(edition)); !problem.isEmpty())
            return Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), edition, problem));
    }
    // Through links: a link whose file is gone has nothing to back up.
    struct stat data {};
    struct stat atBackup {};
    const bool backupIsData = ::fstatat(m_folder->descriptor(), backupName(nameOf(backup)).constData(), &atBackup, AT_SYMLINK_NOFOLLOW) == 0
        && ::stat(backupName(m_dataFile).constData(), &data) == 0 && data.st_dev == atBackup.st_dev && data.st_ino == atBackup.st_ino;
    m_dataExists = ::stat(backupName(m_dataFile).constData(), &data) == 0 && !backupIsData;
    if (m_dataExists) {
        Result<QByteArray> bytes = readDataFileForCopy(m_dataFile);
        if (!bytes)
            return Status::failure(bytes.error());
        m_dataBytes = std::move(bytes).value();
        m_backupIsCurrent = backupHolds(*m_folder, backup, m_dataBytes);
    }
    return {};
}

bool DataFileBackups::moveEdition(const QString &from, const QString &to)
{
    if (!m_folder->rename(nameOf(from), nameOf(to)))
        return false;
    m_moves.push_back({from, to});
    return true;
}

Status DataFileBackups::make()
{
    Q_ASSERT(m_folder); // check() first
    for (const QString &edition : std::as_const(m_editions))
        m_folder->removeLeftovers(nameOf(edition)); // a killed save's held backups
    const auto failed = [this](const QString &path, int error) {
        const Status failure = Status::failure(formatText(QStringLiteral("Cannot move \"%s\": %s"), path, backupSystemReason(error)));
        undo();
        return failure;
    };
    const QString &backup = m_editions.first();
    if (m_backupIsCurrent)
        return {}; // the backups were made by the save that made this copy
    if (m_numbered) {
        // Each edition moves into a place the one above it has left; only
        // the oldest's place is taken over, and it is held until the save is done.
        const qsizetype oldest = m_editions.size() - 1;
        if (m_folder->holds(nameOf(m_editions[oldest - 1])) && m_folder->holds(nameOf(m_editions[oldest]))) {
            m_droppedOldest = m_folder->holdAside(nameOf(m_editions[oldest]));
            if (m_droppedOldest.isEmpty())
                return failed(m_editions[oldest], errno);
        }
        for (qsizetype n = oldest - 1; n >= 0; --n) {
            if (m_folder->holds(nameOf(m_editions[n])) && !moveEdition(m_editions[n], m_editions[n + 1]))
                return failed(m_editions[n], errno);
        }
    }
    if (!m_dataExists)
        return {};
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
    for (QString *held : {&m_replacedBackup, &m_droppedOldest}) {
        if (!held->isEmpty())
            m_folder->remove(*held);
        held->clear();
    }
    m_moves.clear();
    m_backupWritten = false;
}

// What was held under the program's name goes back to name.  Where name
// still is the held file itself (a hard link, which a rename between two
// names of one file leaves as it was), the second name goes.
void DataFileBackups::putBack(QString &held, const QString &name)
{
    if (held.isEmpty())
        return;
    m_folder->rename(held, name);
    if (m_folder->holds(held))
        m_folder->remove(held);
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
    for (auto move = m_moves.rbegin(); move != m_moves.rend(); ++move)
        m_folder->rename(nameOf(move->to), nameOf(move->from));
    putBack(m_droppedOldest, nameOf(m_editions.last()));
    putBack(m_replacedBackup, backup);
    m_moves.clear();
    m_backupWritten = false;
}

#include "config/DataFileBackups.h"

#include "base/FilePaths.h"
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

bool backupPresent(const QString &path)
{
    struct stat status {};
    return ::lstat(backupName(path).constData(), &status) == 0;
}

QString backupSystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Holds what path names under a free temporary name beside it: a second
// name for the same file where the file system has them (the file itself
// stays where it is until something replaces it), else the file moved.
// Empty when nothing could be held.
QString holdAside(const QString &path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside = newSaveTemporaryName(path);
        if (::link(backupName(path).constData(), backupName(aside).constData()) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        if (::rename(backupName(path).constData(), backupName(aside).constData()) == 0)
            return aside;
        return {};
    }
    return {};
}

// Whether the backup holds bytes already: a save killed after it made the
// backup left the data file unsaved beside its own copy, and its retry must
// not move that copy up beside a second one.
bool backupHolds(const QString &backup, const QByteArray &bytes)
{
    struct stat status {};
    if (::stat(backupName(backup).constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != bytes.size())
        return false;
    QFile file(backup);
    return openFileForReading(file, backup) && file.readAll() == bytes;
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
    const QString folder = QFileInfo(m_editions.first()).absolutePath();
    if (::faccessat(AT_FDCWD, backupName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), m_editions.first(), backupSystemReason(errno)));
    for (const QString &edition : std::as_const(m_editions)) {
        // A link stays a link as it moves: only what it leads to must be a file.
        if (const QString kind = nonRegularFileKind(edition); !kind.isEmpty())
            return Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), edition, notAFileReason(kind)));
    }
    // Through links: a link whose file is gone has nothing to back up.
    struct stat data {};
    m_dataExists = ::stat(backupName(m_dataFile).constData(), &data) == 0 && !isSameFile(m_dataFile, m_editions.first());
    if (m_dataExists) {
        Result<QByteArray> bytes = readDataFileForCopy(m_dataFile);
        if (!bytes)
            return Status::failure(bytes.error());
        m_dataBytes = std::move(bytes).value();
        m_backupIsCurrent = backupHolds(m_editions.first(), m_dataBytes);
    }
    return {};
}

bool DataFileBackups::moveEdition(const QString &from, const QString &to)
{
    if (::rename(backupName(from).constData(), backupName(to).constData()) != 0)
        return false;
    m_moves.push_back({from, to});
    return true;
}

Status DataFileBackups::make()
{
    for (const QString &edition : std::as_const(m_editions))
        removeSaveLeftovers(edition); // a killed save's held backups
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
        if (backupPresent(m_editions[oldest - 1]) && backupPresent(m_editions[oldest])) {
            m_droppedOldest = holdAside(m_editions[oldest]);
            if (m_droppedOldest.isEmpty())
                return failed(m_editions[oldest], errno);
        }
        for (qsizetype n = oldest - 1; n >= 0; --n) {
            if (backupPresent(m_editions[n]) && !moveEdition(m_editions[n], m_editions[n + 1]))
                return failed(m_editions[n], errno);
        }
    }
    if (!m_dataExists)
        return {};
    m_backupExisted = backupPresent(backup);
    // Held so that a failure can put it back; where it cannot be held, a
    // failure leaves the data file's copy in its place.
    if (m_backupExisted)
        m_replacedBackup = holdAside(backup);
    m_backupWritten = true;
    if (const Status written = writeDataFileBytes(backup, m_dataBytes); !written) {
        undo();
        return written;
    }
    return {};
}

void DataFileBackups::keep()
{
    for (QString *held : {&m_replacedBackup, &m_droppedOldest}) {
        if (!held->isEmpty())
            ::unlink(backupName(*held).constData());
        held->clear();
    }
    m_moves.clear();
    m_backupWritten = false;
}

void DataFileBackups::undo()
{
    const QString &backup = m_editions.first();
    if (m_backupWritten) {
        if (!m_replacedBackup.isEmpty())
            ::rename(backupName(m_replacedBackup).constData(), backupName(backup).constData());
        else if (!m_backupExisted)
            ::unlink(backupName(backup).constData());
    }
    for (auto move = m_moves.rbegin(); move != m_moves.rend(); ++move)
        ::rename(backupName(move->to).constData(), backupName(move->from).constData());
    if (!m_droppedOldest.isEmpty())
        ::rename(backupName(m_droppedOldest).constData(), backupName(m_editions.last()).constData());
    m_replacedBackup.clear();
    m_droppedOldest.clear();
    m_moves.clear();
    m_backupWritten = false;
}

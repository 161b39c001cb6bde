#include "platform/instance/InstanceChannel.h"

#include "platform/instance/HandOver.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace instance {

namespace {

// Held for the life of the process once this process is the first instance.
int heldLockDescriptor = -1;
// Held by the first instance until it takes files (endStarting).
int heldStartDescriptor = -1;
QPointer<InstanceServer> heldServer;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString lockPath(const QString &folder, const QString &session)
{
    return QDir(folder).filePath(QStringLiteral("instance-") + session + QStringLiteral(".lock"));
}

QString startLockPath(const QString &folder, const QString &session)
{
    return QDir(folder).filePath(QStringLiteral("instance-") + session + QStringLiteral(".start"));
}

int openLockFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

enum class StartLockOutcome { Taken, TimeRanOut, Failed };

// Takes the start lock, waiting at most waitMs while another start holds
// it.  The wait is the system's: a lock of flock() goes when the last
// descriptor of its opening is closed (by the holder, or by the system as
// the holder ends), and that close is what inotify reports on the file,
// so the lock is tried again on each close of the file and never on a
// clock.  Failed leaves errno.
StartLockOutcome takeStartLockWithin(int descriptor, const QString &path, int waitMs)
{
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return StartLockOutcome::Taken;
    if (errno != EWOULDBLOCK)
        return StartLockOutcome::Failed;
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0)
        return StartLockOutcome::Failed;
    StartLockOutcome outcome = StartLockOutcome::TimeRanOut;
    if (::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_DELETE_SELF) < 0) {
        outcome = StartLockOutcome::Failed;
    } else {
        const QDeadlineTimer deadline(waitMs);
        // Watched first, tried then: a close between the two is not missed.
        while (true) {
            if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
                outcome = StartLockOutcome::Taken;
                break;
            }
            const qint64 remainingMs = deadline.remainingTime();
            if (remainingMs <= 0)
                break;
            pollfd closes{watch, POLLIN, 0};
            const int ready = ::poll(&closes, 1, static_cast<int>(std::min<qint64>(remainingMs, 60000)));
            if (ready < 0 && errno != EINTR) {
                outcome = StartLockOutcome::Failed;
                break;
            }
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
    }
    const int error = errno;
    ::close(watch);
    errno = error;
    return outcome;
}

// The plug-in's name without its options ("xcb:option" and "wayland;xcb"
// name xcb and wayland).
QString pluginOf(const QString &platform)
{
    return platform.section(u';', 0, 0).section(u':', 0, 0).trimmed();
}

// An X display name, [protocol/]host:number[.screen], as host and number:
// the screen is a part of the same display, and the local host is named
// alike whichever way it is written.
QString x11DisplayKey(const QString &display)
{
    const qsizetype colon = display.lastIndexOf(u':');
    if (colon < 0)
        return display;
    QString host = display.left(colon);
    if (host.endsWith(u':')) // DECnet's "host::number"
        host.chop(1);
    if (host == QLatin1String("unix") || host == QLatin1String("unix/unix") || host == QLatin1String("unix/"))
        host.clear();
    const QString number = display.mid(colon + 1).section(u'.', 0, 0);
    return host.isEmpty() ? number : host + u'-' + number;
}

} // namespace

Session currentSession(const QString &platform)
{
    Session session;
    session.platform = pluginOf(platform);
    session.x11Display = qEnvironmentVariable("DISPLAY");
    session.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    session.loginSession = qEnvironmentVariable("XDG_SESSION_ID");
    session.terminalSession = static_cast<long>(::getsid(0));
    if (session.platform.isEmpty())
        session.platform = pluginOf(qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (session.platform.isEmpty()) {
        // As the toolkit chooses: Wayland in a Wayland session, else X11.
        if (!session.waylandDisplay.isEmpty() && qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
            session.platform = QStringLiteral("wayland");
        else if (!session.x11Display.isEmpty())
            session.platform = QStringLiteral("xcb");
    }
    return session;
}

QString sessionName(const Session &session)
{
    QString name;
    if (session.platform.startsWith(QLatin1String("xcb")) && !session.x11Display.isEmpty())
        name = QStringLiteral("x11-") + x11DisplayKey(session.x11Display);
    else if (session.platform.startsWith(QLatin1String("wayland")))
        name = QStringLiteral("wayland-")
            + (session.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : session.waylandDisplay);
    else if (!session.loginSession.isEmpty())
        name = QStringLiteral("login-") + session.loginSession;
    else
        name = QStringLiteral("terminal-") + QString::number(session.terminalSession);
    // Only the safe characters of a file name; '%' marks the others, so two
    // names never come out alike.
    const QByteArray safe = name.toUtf8().toPercentEncoding(QByteArrayLiteral("."), QByteArrayLiteral("~_"));
    if (safe.size() <= 48)
        return QString::fromLatin1(safe);
    return QStringLiteral("digest-")
        + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(40));
}

QString socketPathIn(const QString &folder, const QString &session)
{
    return QDir(folder).filePath(QStringLiteral("instance-") + session + QStringLiteral(".socket"));
}

Result<QString> channelFolder()
{
    using R = Result<QString>;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
        ? QDir(runtime).filePath(QStringLiteral("telvane-zav-orvex"))
        : QStringLiteral("/tmp/telvane-zav-orvex-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return R::failure(QStringLiteral("The folder \"") + folder + QStringLiteral("\" cannot be made: ") + systemError(errno));
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0)
        return R::failure(QStringLiteral("The folder \"") + folder + QStringLiteral("\" cannot be examined: ") + systemError(errno));
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return R::failure(QStringLiteral("\"") + folder + QStringLiteral("\" is not a folder of this user."));
    if ((status.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return R::failure(QStringLiteral("Others may enter the folder \"") + folder + QStringLiteral("\"."));
    return folder;
}

long peerUserId(qintptr socketDescriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return static_cast<long>(credentials.uid);
}

Result<Claim> claim(const QString &session, int startWaitMs)
{
    using R = Result<Claim>;
    if (heldLockDescriptor >= 0 && heldServer)
        return Claim{ClaimOutcome::First, heldServer.data()};
    const auto folder = channelFolder();
    if (!folder)
        return R::failure(folder.error());
    if (heldLockDescriptor < 0) {
        // Every start passes the start lock, which the first instance holds
        // until it takes files: a start that comes while the first is still
        // starting waits here for it, rather than being answered busy.
        const QString startLock = startLockPath(folder.value(), session);
        const int startDescriptor = openLockFile(startLock);
        if (startDescriptor < 0)
            return R::failure(QStringLiteral("The lock \"") + startLock + QStringLiteral("\" cannot be opened: ") + systemError(errno));
        const StartLockOutcome started = takeStartLockWithin(startDescriptor, startLock, startWaitMs);
        if (started == StartLockOutcome::Failed) {
            const int error = errno;
            ::close(startDescriptor);
            return R::failure(QStringLiteral("The lock \"") + startLock + QStringLiteral("\" cannot be taken: ") + systemError(error));
        }
        // When the time ran out the first instance is still starting: the
        // start goes on to the lock below and finds it held.
        const QString lock = lockPath(folder.value(), session);
        const int descriptor = openLockFile(lock);
        if (descriptor < 0) {
            const int error = errno;
            ::close(startDescriptor);
            return R::failure(QStringLiteral("The lock \"") + lock + QStringLiteral("\" cannot be opened: ") + systemError(error));
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(descriptor);
            // The first instance took files before this start had the start
            // lock: the next start may pass at once.
            ::close(startDescriptor);
            if (error == EWOULDBLOCK)
                return Claim{started == StartLockOutcome::Taken ? ClaimOutcome::Another : ClaimOutcome::Starting, nullptr};
            return R::failure(QStringLiteral("The lock \"") + lock + QStringLiteral("\" cannot be taken: ") + systemError(error));
        }
        heldLockDescriptor = descriptor; // kept open until the process ends
        if (started == StartLockOutcome::Taken)
            heldStartDescriptor = startDescriptor; // until endStarting
        else
            ::close(startDescriptor);
    }
    auto *server = new InstanceServer(QCoreApplication::instance());
    const Status listening = server->listen(socketPathIn(folder.value(), session));
    if (!listening) {
        delete server;
        endStarting(); // no one would ever be handed files: the starts go on alone
        return R::failure(listening.error());
    }
    heldServer = server;
    return Claim{ClaimOutcome::First, server};
}

void endStarting()
{
    if (heldStartDescriptor < 0)
        return;
    ::close(heldStartDescriptor); // the close the waiting starts see
    heldStartDescriptor = -1;
}

InstanceServer::InstanceServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
    // The server closes itself when accepting a connection fails (no
    // descriptor left) and says nothing: look now and then.
    auto *watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, &InstanceServer::keepListening);
    watch->start(listeningCheckMs);
}

Status InstanceServer::listen(const QString &socketPath)
{
    // We hold the lock, so a socket file here was left by an instance that
    // ended without removing it.
    m_socketPath = socketPath;
    QLocalServer::removeServer(socketPath);
    if (!m_server->listen(socketPath))
        return Status::failure(QStringLiteral("The socket \"") + socketPath + QStringLiteral("\" cannot be made: ") + m_server->errorString());
    return {};
}

void InstanceServer::keepListening()
{
    const bool fileThere = QFileInfo(m_socketPath).exists();
    if (m_server->isListening() && fileThere)
        return;
    m_server->close();
    // Fails again while no descriptor is free; the next look tries once more.
    const Status listening = listen(m_socketPath);
    if (!listening)
        qWarning("%s", qPrintable(listening.error()));
}

QString InstanceServer::socketPath() const
{
    return m_server->fullServerName();
}

void InstanceServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        std::erase_if(m_open, [](const QPointer<QLocalSocket> &open) { return open.isNull() || open->property("dropped").toBool(); });
        while (static_cast<int>(m_open.size()) >= maxOpenConnections) {
            QPointer<QLocalSocket> oldest = m_open.front();
            m_open.pop_front();
            drop(oldest);
        }
        m_open.push_back(socket);
        // A start that goes before its word has arrived leaves its files
        // untaken; the word it wrote before it went is read first.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { readConfirmation(socket, true); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (peerUserId(socket->socketDescriptor()) != static_cast<long>(::getuid())) {
            drop(socket);
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        QTimer::singleShot(connectionTimeLimitMs, socket, [this, socket] { drop(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void InstanceServer::drop(QLocalSocket *socket)
{
    if (!socket || socket->property("dropped").toBool())
        return;
    if (std::any_of(m_unconfirmed.begin(), m_unconfirmed.end(), [socket](const Waiting &each) { return each.socket == socket; })) {
        readConfirmation(socket, true);
        return;
    }
    socket->setProperty("dropped", true);
    if (!socket->property("answered").toBool()) {
        socket->setProperty("answered", true);
        ++m_ignored;
    }
    // An answered connection goes too: its peer has had the answer or will
    // never read it.  Its descriptor is freed now, not when the peer goes.
    socket->abort();
    socket->deleteLater();
}

void InstanceServer::onReadyRead(QLocalSocket *socket)
{
    if (socket->property("answered").toBool()) {
        readConfirmation(socket, false);
        return;
    }
    if (socket->bytesAvailable() < handover::headerBytes)
        return;
    const qsizetype blockBytes = handover::announcedBlockBytes(socket->peek(handover::headerBytes));
    if (blockBytes < 0) {
        drop(socket);
        return;
    }
    const qsizetype expected = handover::headerBytes + blockBytes;
    if (socket->bytesAvailable() < expected)
        return;
    if (socket->bytesAvailable() > expected) {
        drop(socket);
        return;
    }
    const QByteArray message = socket->read(expected);
    const handover::Message received{handover::headerTag(message), message.mid(handover::headerBytes)};
    // The receiver may run the event loop (it brings a dialog forward):
    // this connection is answered once, whatever arrives meanwhile.
    socket->setProperty("answered", true);
    const QPointer<QLocalSocket> guard(socket);
    const quint32 code = m_receiver ? m_receiver(received) : handover::busyCode;
    if (!guard || socket->property("dropped").toBool())
        return;
    if (code == handover::busyCode) {
        // Busy for a moment, perhaps: the start waits a while for it.
        m_waiting.push_back({socket, received, {}});
        QTimer::singleShot(busyWaitMs, socket, [this, socket] { endWaiting(socket); });
        return;
    }
    answer(socket, code, received);
}

void InstanceServer::answer(QLocalSocket *socket, quint32 code, const handover::Message &message)
{
    // Accepted: the connection stays open for the start's word, on which
    // alone the files are taken.
    if (code == handover::acceptedCode)
        m_unconfirmed.push_back({socket, message, {}});
    socket->write(handover::encodeAnswer(code));
    socket->flush();
    if (code != handover::acceptedCode)
        socket->disconnectFromServer();
}

void InstanceServer::readConfirmation(QLocalSocket *socket, bool lastLook)
{
    const auto unconfirmed = std::find_if(m_unconfirmed.begin(), m_unconfirmed.end(),
                                          [socket](const Waiting &each) { return each.socket == socket; });
    if (unconfirmed == m_unconfirmed.end())
        return;
    QByteArray word = unconfirmed->partialWord;
    word += socket->read(4 - word.size());
    const int descriptor = static_cast<int>(socket->socketDescriptor());
    if (lastLook && descriptor >= 0) {
        // From here on the start's word cannot arrive: its write fails, and
        // it says the files were not opened.  A word written before is read
        // now.  (A socket closed by the start has nothing left unread: it
        // was read before the close was seen.)
        ::shutdown(descriptor, SHUT_RD);
        char rest[4];
        ssize_t got = 0;
        while (word.size() < 4 && (got = ::recv(descriptor, rest, static_cast<size_t>(4 - word.size()), MSG_DONTWAIT)) > 0)
            word.append(rest, got);
    }
    if (word.size() < 4 && !lastLook) {
        unconfirmed->partialWord = word; // the rest is still to come
        return;
    }
    const handover::Message message = std::move(unconfirmed->message);
    m_unconfirmed.erase(unconfirmed);
    socket->setProperty("dropped", true);
    socket->abort();
    socket->deleteLater();
    if (handover::decodeAnswer(word.left(4)) == handover::takenCode && m_taker)
        m_taker(message);
}

void InstanceServer::endWaiting(QLocalSocket *socket)
{
    const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(), [socket](const Waiting &each) { return each.socket == socket; });
    if (waiting == m_waiting.end())
        return;
    m_waiting.erase(waiting);
    if (!socket->property("dropped").toBool())
        answer(socket, handover::busyCode, {});
}

void InstanceServer::retryWaiting()
{
    // Oldest first, each once: a receiver that takes one may be busy for
    // the next (its open queued), which then waits on.
    std::deque<Waiting> offered;
    offered.swap(m_waiting);
    while (!offered.empty()) {
        Waiting each = std::move(offered.front());
        offered.pop_front();
        if (!each.socket || each.socket->property("dropped").toBool())
            continue;
        const QPointer<QLocalSocket> guard = each.socket;
        const quint32 code = m_receiver ? m_receiver(each.message) : handover::busyCode;
        if (!guard || guard->property("dropped").toBool())
            continue;
        if (code == handover::busyCode)
            m_waiting.push_back(std::move(each));
        else
            answer(guard, code, each.message);
    }
}

SendResult sendToRunningInstance(const QStringList &paths, const QString &session, int timeoutMs)
{
    const auto message = handover::encode(paths);
    if (!message)
        return {SendOutcome::NoAnswer, message.error()};
    const auto folder = channelFolder();
    if (!folder)
        return {SendOutcome::NoAnswer, folder.error()};
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance listens before it lets go of the start lock,
    // which this start has passed.
    socket.connectToServer(socketPathIn(folder.value(), session));
    if (!socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
        return {SendOutcome::NoAnswer, socket.errorString()};
    if (peerUserId(socket.socketDescriptor()) != static_cast<long>(::getuid()))
        return {SendOutcome::NoAnswer, QStringLiteral("The running instance belongs to another user.")};
    socket.write(message.value());
    socket.flush();
    QByteArray answer;
    while (answer.size() < 4 && !deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
        answer += socket.read(4 - answer.size());
    }
    switch (handover::decodeAnswer(answer)) {
    case handover::acceptedCode: {
        // The running instance takes the files on this word only; once it
        // is written they are taken, whenever the running instance reads it.
        // It cannot be written once that one has stopped waiting for it.
        const QByteArray word = handover::encodeAnswer(handover::takenCode);
        const int descriptor = static_cast<int>(socket.socketDescriptor());
        if (descriptor >= 0 && ::send(descriptor, word.constData(), static_cast<size_t>(word.size()), MSG_NOSIGNAL | MSG_DONTWAIT) == word.size())
            return {SendOutcome::Accepted, {}};
        return {SendOutcome::NoAnswer, QStringLiteral("The running instance stopped waiting for this start.")};
    }
    case handover::busyCode: return {SendOutcome::Busy, {}};
    case handover::refusedCode: return {SendOutcome::Refused, {}};
    default:
        if (socket.state() != QLocalSocket::ConnectedState)
            return {SendOutcome::NoAnswer, QStringLiteral("The running instance closed the connection without an answer.")};
        return {SendOutcome::NoAnswer, QStringLiteral("No answer came within %1 seconds.").arg(QString::number(timeoutMs / 1000.0))};
    }
}

} // namespace instance

#pragma once

#include "base/Result.h"
#include "platform/instance/HandOver.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>

class QLocalServer;
class QLocalSocket;

// The channel between a running instance and a second start of the same
// user in the same session: one instance runs per display, never one per
// user, since a copy on another display (another login, a remote desktop, a
// virtual frame buffer) is one the user at this display cannot see.
//
// It lives in a folder only the user can enter: $XDG_RUNTIME_DIR/telvane-zav-orvex,
// or /tmp/telvane-zav-orvex-<uid> without a runtime folder (both shared by
// every session of the user).  The first instance of a session holds an
// exclusive lock on "instance-<session>.lock" there for as long as it runs
// (the system drops it when the process ends, also after a crash) and
// listens on the local socket "instance-<session>.socket"; every start
// passes the start lock "instance-<session>.start" first (see claim).  A socket file
// found by the holder of the lock was left by an instance that ended without
// removing it, and is replaced.  Both sides check that the peer runs as this
// user.
namespace instance {

// Where this process's windows show: what the session is told by.
struct Session {
    QString platform;         // the window system's plug-in ("xcb", "wayland", "offscreen", ...)
    QString x11Display;       // $DISPLAY
    QString waylandDisplay;   // $WAYLAND_DISPLAY
    QString loginSession;     // $XDG_SESSION_ID
    long terminalSession = 0; // the process's session id (getsid)
};

// This process's session.  platform is the plug-in the application runs
// on; empty (a program without windows) takes the one the toolkit would
// choose from the environment.
Session currentSession(const QString &platform);

// The session's name in the channel's file names (letters, digits, '.',
// '-' and '%'; at most 48 characters):
// - on X11 the display without its screen ("x11-0" for ":0", ":0.1" and
//   "unix:0"; "x11-localhost-10" for "localhost:10.0");
// - on Wayland the compositor's socket ("wayland-wayland-0");
// - without a display (offscreen, a frame buffer) the login session
//   ("login-3"), else the terminal session the start was made from
//   ("terminal-4711"): a shell without a login session, root's among them.
// Longer names are given as a digest.
QString sessionName(const Session &session);

// The channel's folder, created and checked (a directory of this user that
// no one else may enter); an error text when that cannot be made sure.
Result<QString> channelFolder();

// The socket of a session's first instance in the channel's folder.
QString socketPathIn(const QString &folder, const QString &session);

class InstanceServer;

enum class ClaimOutcome {
    First,    // this process holds the lock and listens
    Another,  // another process holds the lock and takes files
    Starting, // another process holds the lock and was still starting when the wait ran out
};

struct Claim {
    ClaimOutcome outcome = ClaimOutcome::First;
    InstanceServer *server = nullptr; // with First: owned by the application object
};

// How long a start waits for a first instance that is still starting.
constexpr int startWaitLimitMs = 30000;

// Takes the lock, or learns that another process holds it.  Fails when the
// folder, the lock or the socket cannot be made.  A second call in the same
// process answers First with the same server.
//
// Starts close together (a file manager opening several files, two
// double-clicks) meet at the start lock ("instance-<session>.start"),
// which every start takes before the lock, and which the first instance
// keeps until it takes files (endStarting).  A start that finds the start
// lock held waits for it, at most startWaitMs, on the system's report of
// the file's closing, never on a clock: so it finds the first instance
// listening and taking files, or, when the first instance ended while
// starting, becomes the first itself.
Result<Claim> claim(const QString &session, int startWaitMs = startWaitLimitMs);

// The first instance takes files from here on: the starts that wait at the
// start lock go on.  Does nothing in a process that is not the first, or
// once called.
void endStarting();

// Hands paths to the running instance and waits for its answer; on
// Accepted this start has also said so to the running instance, which then
// opens the files (and only then).
enum class SendOutcome { Accepted, Busy, Refused, NoAnswer };
struct SendResult {
    SendOutcome outcome = SendOutcome::NoAnswer;
    QString details; // why there was no answer
};
// Connects and waits for the answer until timeoutMs passed.  Also fails
// (NoAnswer) when the paths cannot be encoded, and when the running
// instance stopped waiting for this start's word after accepting (it then
// opens nothing).
SendResult sendToRunningInstance(const QStringList &paths, const QString &session, int timeoutMs = 5000);

// The listening side.  Each connection from this user that delivers one
// message of the length its header announces (within the limit), and
// nothing more, within the time limit is handed to the receiver, whose code
// is the answer; anything else is dropped without an answer.  The receiver
// checks the tag and reads the block itself (handover::decodeBlock), since
// it answers even a message it then ignores.  The receiver only answers:
// a message answered accepted goes to the taker once its start has said
// handover::takenCode, and is dropped untaken when the start closes the
// connection without it or the connection's time limit passes first (the
// server then stops the start's word from arriving before it looks, so
// the two sides never differ on whether the files were taken).
//
// Whoever connects can hold connections open, so their cost is bounded:
// at most maxOpenConnections are open at once (a new one drops the oldest,
// so a start that just connected is served), and each is dropped when its
// time limit passes.  When the listening socket fails anyway (the process
// ran out of descriptors, the socket file was removed), the server listens
// again, so later starts are never left without an answer.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    // Answers handover::acceptedCode or handover::busyCode.
    using Receiver = std::function<quint32(const handover::Message &message)>;
    // Opens the files of a message whose start has its accepted answer.
    using Taker = std::function<void(const handover::Message &message)>;

    static constexpr int maxOpenConnections = 32;
    static constexpr int connectionTimeLimitMs = 5000;
    static constexpr int listeningCheckMs = 1000;
    // A hand-over the receiver answers busy waits this long for it (within
    // the later start's 5 seconds): the receiver is asked again at each
    // retryWaiting, and the start is answered busy only when the time is
    // up.  So a copy busy for a moment (a file opening, a short command)
    // takes the files.
    static constexpr int busyWaitMs = 3000;

    // Without a receiver every hand-over is answered busy (the main window
    // installs its own once it can take files).
    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }
    void setTaker(Taker taker) { m_taker = std::move(taker); }
    QString socketPath() const;
    int ignoredMessages() const { return m_ignored; }
    // The receiver may take files now: the hand-overs waiting for it are
    // offered again.
    void retryWaiting();
    int openConnections() const { return static_cast<int>(m_open.size()); }
    int waitingHandOvers() const { return static_cast<int>(m_waiting.size()); }
    // Accepted hand-overs whose start has not yet said it has the answer.
    int unconfirmedHandOvers() const { return static_cast<int>(m_unconfirmed.size()); }

private:
    friend Result<Claim> claim(const QString &session, int startWaitMs);
    explicit InstanceServer(QObject *parent);
    Status listen(const QString &socketPath);
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    void keepListening();
    void answer(QLocalSocket *socket, quint32 code, const handover::Message &message);
    void endWaiting(QLocalSocket *socket);
    // Takes or drops an accepted hand-over on its start's word; lastLook:
    // the start went or its time is up, and what came so far decides.
    void readConfirmation(QLocalSocket *socket, bool lastLook);

    struct Waiting {
        QPointer<QLocalSocket> socket;
        handover::Message message;
        QByteArray partialWord; // the start's word as far as it came
    };

    QLocalServer *m_server = nullptr;
    QString m_socketPath;
    std::deque<QPointer<QLocalSocket>> m_open; // oldest first
    std::deque<Waiting> m_waiting;             // answered busy so far, oldest first
    std::deque<Waiting> m_unconfirmed;         // answered accepted, not yet taken
    Receiver m_receiver;
    Taker m_taker;
    int m_ignored = 0;
};

// The user id of the process at the other end of a connected local socket;
// -1 when the system cannot tell.
long peerUserId(qintptr socketDescriptor);

} // namespace instance

#include "platform/instance/HandOver.h"
#include "platform/instance/InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Reads the running copy's output into said until it says it took this
// file.  The copy reads its connections in the order they came, so a later
// start's file taken means every earlier start's connection has been
// answered and taken or dropped.
void untilTaken(QProcess &copy, const QString &file, QString &said)
{
    while (!said.contains(QStringLiteral("took ") + file + u'\n') && copy.waitForReadyRead(60000))
        said += QString::fromUtf8(copy.readAll());
}

// Two processes of the program meet over the channel in a folder of this test.
class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_record = QDir(m_runtime.path()).filePath(QStringLiteral("record.txt"));
    }
    void TearDown() override
    {
        if (m_first.state() != QProcess::NotRunning) {
            m_first.kill();
            m_first.waitForFinished();
        }
    }

    void startFirst(const char *answer, const QProcessEnvironment &environment)
    {
        m_first.setProcessEnvironment(environment);
        m_first.start(QStringLiteral(TVO_INSTANCE_PEER), {QStringLiteral("first"), QString::fromLatin1(answer), m_record});
        ASSERT_TRUE(m_first.waitForStarted());
        ASSERT_TRUE(m_first.waitForReadyRead(10000));
        ASSERT_EQ(m_first.readLine().trimmed(), "ready");
    }
    void startFirst(const char *answer) { startFirst(answer, m_environment); }

    // Runs a start with these paths; its output.
    QString start(const QStringList &paths, int exitCode = 0, QString *errors = nullptr)
    {
        return startIn(m_environment, paths, exitCode, errors);
    }
    QString startIn(const QProcessEnvironment &environment, const QStringList &paths, int exitCode = 0,
                    QString *errors = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TVO_INSTANCE_PEER), QStringList{QStringLiteral("start")} + paths);
        EXPECT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), exitCode);
        if (errors)
            *errors = QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The files recorded once the running copy took this one: a start
    // ends on its word, which the copy reads after.
    QStringList recordedOnceTaken(const QString &file)
    {
        untilTaken(m_first, file, m_firstSaid);
        return recorded();
    }

    QStringList recorded() const
    {
        QFile file(m_record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n');
    }

    // The environment of a start on this display of X11 or Wayland.
    QProcessEnvironment onDisplay(const char *platform, const char *display) const
    {
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        environment.insert(QString::fromLatin1(platform[0] == 'w' ? "WAYLAND_DISPLAY" : "DISPLAY"), QString::fromLatin1(display));
        return environment;
    }

    // The socket of the first instance in this process's session, which
    // the starts of the tests share unless they are given a display.
    QString socketPath() const
    {
        return instance::socketPathIn(QDir(m_runtime.path()).filePath(QStringLiteral("telvane-zav-orvex")),
                                      instance::sessionName(instance::currentSession(QString())));
    }

    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
    QString m_record;
    QProcess m_first;
    QString m_firstSaid; // what the first said after "ready"
};

TEST_F(InstanceTest, SecondStartHandsOverItsPathsAndEnds)
{
    startFirst("accept");
    EXPECT_EQ(start({}), QStringLiteral("second"));
    EXPECT_EQ(start({QStringLiteral("/d/one.zave")}), QStringLiteral("second"));
    EXPECT_EQ(start({QStringLiteral("/d/a b.zave"), QStringLiteral("/d/R&D ü.zave"), QStringLiteral("/d/c.~zave3")}),
              QStringLiteral("second"));
    EXPECT_EQ(recordedOnceTaken(QStringLiteral("/d/a b.zave|/d/R&D ü.zave|/d/c.~zave3")), (QStringList{QString(), QStringLiteral("/d/one.zave"),
                                       QStringLiteral("/d/a b.zave|/d/R&D ü.zave|/d/c.~zave3"), QString()}));
}

// Busy: the files of the start were not opened, which its status says; a
// file that no copy could open (not there) is told so, never to be tried
// again later.
TEST_F(InstanceTest, BusyInstanceIsReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString one = folder.filePath(QStringLiteral("one.zave"));
    QFile file(one);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString gone = folder.filePath(QStringLiteral("gone.zave"));
    startFirst("busy");
    const QString busy = QStringLiteral("box: Telvane ZAV Orvex is already running, but is busy. // Please try again later. ");
    for (const QStringList &paths : {QStringList{one}, QStringList{}}) {
        SCOPED_TRACE(paths.size());
        const QString output = start(paths, paths.isEmpty() ? 0 : 3);
        EXPECT_TRUE(output.startsWith(busy)) << output.toStdString();
        // The box says which file was not opened.
        EXPECT_EQ(output.contains(QStringLiteral("The file %1 was not opened.").arg(one)), !paths.isEmpty()) << output.toStdString();
        EXPECT_TRUE(output.endsWith(QStringLiteral("second")));
    }
    QString output = start({gone}, 3);
    EXPECT_TRUE(output.startsWith(QStringLiteral("box: Telvane ZAV Orvex is already running, but cannot open the files of this start. // "
                                                 "The file %1 (it does not exist) cannot be opened.").arg(gone)))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("try again"))) << output.toStdString();
    output = start({one, gone}, 3);
    EXPECT_TRUE(output.startsWith(busy)) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("The file %1 was not opened.").arg(one))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("The file %1 (it does not exist) cannot be opened.").arg(gone))) << output.toStdString();
}

// Every session of a user shares the runtime folder (and without one the
// folder in /tmp): a start hands over only to the copy on its own display.
TEST_F(InstanceTest, StartsHandOverOnlyToTheCopyOnTheirOwnDisplay)
{
    startFirst("accept", onDisplay("xcb", ":91"));
    const struct {
        const char *name;
        QProcessEnvironment environment;
        const char *outcome;
    } cases[] = {
        {"the same display", onDisplay("xcb", ":91"), "second"},
        {"its first screen", onDisplay("xcb", ":91.0"), "second"},
        {"through the local socket", onDisplay("xcb", "unix:91"), "second"},
        {"another display", onDisplay("xcb", ":92"), "first"},
        {"a forwarded display", onDisplay("xcb", "localhost:91.0"), "first"},
        {"Wayland", onDisplay("wayland", "wayland-91"), "first"},
        {"no display", onDisplay("offscreen", ":91"), "first"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(startIn(c.environment, {QString::fromLatin1("/d/%1.zave").arg(QLatin1String(c.name))}),
                  QLatin1String(c.outcome));
    }
    EXPECT_EQ(recordedOnceTaken(QStringLiteral("/d/through the local socket.zave")), (QStringList{QStringLiteral("/d/the same display.zave"), QStringLiteral("/d/its first screen.zave"),
                                       QStringLiteral("/d/through the local socket.zave"), QString()}));
}

// A copy in this session that holds its place but never answers (it hangs,
// or works without looking at its messages): the start says what to do
// about it on its standard error and in a box, and fails.
TEST_F(InstanceTest, ACopyThatDoesNotAnswerIsToldWithWhatToDo)
{
    startFirst("hang");
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("TVO_PEER_ANSWER_MS"), QStringLiteral("200"));
    QString errors;
    const QString output = startIn(environment, {QStringLiteral("/d/one.zave")}, 3, &errors);
    EXPECT_TRUE(output.startsWith(QStringLiteral(
        "box: Telvane ZAV Orvex is already running, but does not answer. // Wait until it has finished what it is doing, "
        "then try again. / If it never responds, close it (force it to quit) and start again. // The file /d/one.zave was "
        "not opened. // Details: No answer came within 0.2 seconds. ")))
        << output.toStdString();
    EXPECT_TRUE(output.endsWith(QStringLiteral("second")));
    // Standard error says as much, for a start from a script.
    for (const char *said : {"the running program does not answer", "Wait until it has finished what it is doing",
                             "close it (force it to quit) and start again", "The file /d/one.zave was not opened."})
        EXPECT_TRUE(errors.contains(QLatin1String(said))) << said << " in " << errors.toStdString();
}

// Tells when the start lock in the channel's folder is opened, as the
// system reports it (the reports of several openings may come as one).
class StartLockOpenings {
public:
    explicit StartLockOpenings(const QString &folder)
        : m_watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        ::inotify_add_watch(m_watch, QFile::encodeName(folder).constData(), IN_OPEN);
        m_notifier = std::make_unique<QSocketNotifier>(m_watch, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { read(); });
    }
    ~StartLockOpenings()
    {
        m_notifier.reset();
        ::close(m_watch);
    }
    std::function<void()> changed;

private:
    void read()
    {
        alignas(inotify_event) char buffer[4096];
        while (::read(m_watch, buffer, sizeof buffer) > 0) {
        }
        if (changed)
            changed();
    }

    int m_watch;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Whether the process holds the start lock's file open: a start does from
// its claim until it has passed the lock (the first until it takes files).
bool holdsStartLockOpen(qint64 processId)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(processId));
    for (const QFileInfo &descriptor : descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (descriptor.symLinkTarget().endsWith(QLatin1String(".start")))
            return true;
    return false;
}

// Starts close together with no copy running (a file manager opening
// several selected files, two double-clicks): the first start becomes the
// running copy, and the starts that come while it is still starting wait
// for it, then hand their files over.  Every file is opened by the first
// copy and every start ends with 0.  The first copy is told it has started
// only once every later start has reached the start lock (or ended): the
// waits are on the system's reports, never on a clock.
TEST_F(InstanceTest, StartsCloseTogetherWithNoCopyRunningAllOpenTheirFiles)
{
    const QString folder = QDir(m_runtime.path()).filePath(QStringLiteral("telvane-zav-orvex"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const struct {
        const char *name;
        int startCount;
        bool oneAfterTheOther; // the second once the first is the running copy, still starting
    } cases[] = {{"20 starts at once", 20, false}, {"a double-click while the first starts", 2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int startCount = c.startCount;
        QFile::remove(m_record);
        StartLockOpenings openings(folder);
        std::vector<std::unique_ptr<QProcess>> starts;
        QStringList files;
        const auto launch = [&] {
            files << QStringLiteral("/d/start %1 of %2.zave").arg(files.size() + 1).arg(startCount);
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(m_environment);
            process->start(QStringLiteral(TVO_INSTANCE_PEER), {QStringLiteral("launch"), m_record, files.back()});
            starts.push_back(std::move(process));
        };
        for (int n = 0; n < (c.oneAfterTheOther ? 1 : startCount); ++n)
            launch();
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(120000); // a failure's end only
        QProcess *first = nullptr;
        // The first says so; every start holds the start lock's file open
        // (it waits there, or is the first, still starting) or has ended.
        const auto atTheLock = [&] {
            return std::count_if(starts.begin(), starts.end(), [](const auto &start) {
                return start->state() == QProcess::NotRunning || holdsStartLockOpen(start->processId());
            });
        };
        std::function<void()> check;
        const auto watch = [&](QProcess *start) {
            QObject::connect(start, &QProcess::readyReadStandardOutput, &loop, [&] { check(); });
            QObject::connect(start, &QProcess::finished, &loop, [&] { check(); });
        };
        check = [&] {
            for (const auto &start : starts)
                if (!first && start->canReadLine() && start->peek(6) == "first\n")
                    first = start.get();
            if (first && static_cast<int>(starts.size()) < startCount) {
                while (static_cast<int>(starts.size()) < startCount) {
                    launch();
                    watch(starts.back().get());
                }
            }
            if (first && atTheLock() >= startCount)
                loop.quit();
        };
        openings.changed = [&] { check(); };
        for (const auto &start : starts)
            watch(start.get());
        check();
        if (!(first && atTheLock() >= startCount))
            loop.exec();
        ASSERT_NE(first, nullptr) << "no start became the first";
        first->write("ready\n");
        EXPECT_TRUE(first->waitForBytesWritten(60000));
        for (const auto &start : starts) {
            if (start.get() == first)
                continue;
            EXPECT_TRUE(start->waitForFinished(60000));
            const QByteArray output = start->readAllStandardOutput();
            EXPECT_EQ(start->exitCode(), 0) << output.toStdString();
            EXPECT_EQ(output.trimmed().toStdString(), "second");
        }
        // Each start ended on its word, which the first reads after.
        QString said;
        for (const QString &file : files)
            untilTaken(*first, file, said);
        first->closeWriteChannel();
        EXPECT_TRUE(first->waitForFinished(60000));
        EXPECT_EQ(first->exitCode(), 0);
        QStringList opened = recorded();
        opened.removeAll(QString());
        opened.sort();
        files.sort();
        EXPECT_EQ(opened, files);
    }
}

// What a start said: its status and its output, the box among it.
struct StartWord {
    int exitCode = -1;
    QString output;
};

StartWord runStart(const QProcessEnvironment &environment, const QString &file)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TVO_INSTANCE_PEER), {QStringLiteral("start"), file});
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// A start says its file was opened (0, "second") exactly when the copy
// took it, and that it was not (3, naming the file) exactly when it did
// not.
void expectWordKept(const QString &file, const StartWord &word, const QStringList &taken)
{
    SCOPED_TRACE(file.toStdString() + ": " + word.output.toStdString());
    if (taken.contains(file)) {
        EXPECT_EQ(word.exitCode, 0);
        EXPECT_EQ(word.output.trimmed().toStdString(), "second");
    } else {
        EXPECT_EQ(word.exitCode, 3);
        EXPECT_TRUE(word.output.contains(QStringLiteral("The file ") + file + QStringLiteral(" was not opened.")));
    }
}

// A copy stopped while a start waits for it (the system's stop signal) is
// given up by the start, which says the file was not opened; the copy,
// continued once the start has ended, reads the start's message but never
// opens its file.  The next start is served as ever.
TEST_F(InstanceTest, ACopyStoppedPastTheStartsWaitOpensNothingOfThatStart)
{
    startFirst("accept");
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("TVO_PEER_ANSWER_MS"), QStringLiteral("200"));
    const QString stoppedFile = QStringLiteral("/d/while stopped.zave");
    const QString laterFile = QStringLiteral("/d/later.zave");
    ASSERT_EQ(::kill(static_cast<pid_t>(m_first.processId()), SIGSTOP), 0);
    const StartWord stopped = runStart(environment, stoppedFile);
    ASSERT_EQ(::kill(static_cast<pid_t>(m_first.processId()), SIGCONT), 0);
    const StartWord later = runStart(m_environment, laterFile);
    QStringList taken = recordedOnceTaken(laterFile);
    taken.removeAll(QString());
    EXPECT_EQ(taken.join(u'|').toStdString(), laterFile.toStdString()) << m_firstSaid.toStdString();
    expectWordKept(stoppedFile, stopped, taken);
    expectWordKept(laterFile, later, taken);
}

// Keeps one processor busy while it lives, on a thread of this test.
class LoadedCore {
public:
    explicit LoadedCore(int core)
        : m_thread([this, core] {
              cpu_set_t only;
              CPU_ZERO(&only);
              CPU_SET(core, &only);
              ::pthread_setaffinity_np(::pthread_self(), sizeof only, &only);
              while (!m_stop.load(std::memory_order_relaxed)) {
              }
          })
    {
    }
    ~LoadedCore()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A copy that shares a busy processor at the lowest priority answers late
// or in time, as the processor lets it: whichever it is, each start's word
// (its status and its box) is what the copy did with its file.  The starts
// wait a short time, so that some give up.
TEST_F(InstanceTest, ACopyOnALoadedCoreOpensExactlyTheFilesItsStartsSayWereOpened)
{
    startFirst("accept");
    const auto copy = static_cast<pid_t>(m_first.processId());
    // The first processor this test may use.
    cpu_set_t mine;
    ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
    int core = 0;
    while (!CPU_ISSET(core, &mine))
        ++core;
    cpu_set_t firstCore;
    CPU_ZERO(&firstCore);
    CPU_SET(core, &firstCore);
    ASSERT_EQ(::sched_setaffinity(copy, sizeof firstCore, &firstCore), 0);
    ASSERT_EQ(::setpriority(PRIO_PROCESS, static_cast<id_t>(copy), 19), 0);
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("TVO_PEER_ANSWER_MS"), QStringLiteral("5"));
    QStringList files;
    std::vector<StartWord> words;
    {
        const LoadedCore load(core);
        for (int n = 1; n <= 8; ++n) {
            files << QStringLiteral("/d/loaded %1.zave").arg(n);
            words.push_back(runStart(environment, files.back()));
        }
    }
    const QString lastFile = QStringLiteral("/d/after the load.zave");
    const StartWord last = runStart(m_environment, lastFile);
    QStringList taken = recordedOnceTaken(lastFile);
    taken.removeAll(QString());
    EXPECT_TRUE(taken.contains(lastFile)) << m_firstSaid.toStdString();
    for (size_t n = 0; n < words.size(); ++n)
        expectWordKept(files[static_cast<qsizetype>(n)], words[n], taken);
    expectWordKept(lastFile, last, taken);
}

instance::Session sessionOf(const char *platform, const char *x11, const char *wayland = "", const char *login = "",
                           long terminal = 0)
{
    return {QString::fromLatin1(platform), QString::fromLatin1(x11), QString::fromLatin1(wayland), QString::fromLatin1(login),
            terminal};
}

TEST(InstanceSession, IsTheDisplayOrWithoutOneTheLoginSession)
{
    const struct {
        instance::Session session;
        const char *name;
    } cases[] = {
        {sessionOf("xcb", ":0"), "x11-0"},
        {sessionOf("xcb", ":0.1"), "x11-0"},
        {sessionOf("xcb", "unix:0.0"), "x11-0"},
        {sessionOf("xcb", "localhost:10.0"), "x11-localhost-10"},
        {sessionOf("xcb", "host_1:3"), "x11-host%5F1-3"},
        {sessionOf("xcb", "/a/../b:0"), "x11-%2Fa%2F..%2Fb-0"},
        {sessionOf("wayland", ":0"), "wayland-wayland-0"},
        {sessionOf("wayland", ":0", "wayland-1"), "wayland-wayland-1"},
        {sessionOf("offscreen", ":0", "wayland-1", "c7", 4711), "login-c7"},
        {sessionOf("minimal", ":0", "", "", 4711), "terminal-4711"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(instance::sessionName(c.session), QLatin1String(c.name));
    }
    // A name too long for a socket's path is given as a digest, and two
    // such names stay apart.
    const QByteArray folder = "/run/user/1000/";
    const QString longer = instance::sessionName(sessionOf("wayland", "", (folder + QByteArray(80, 'w')).constData()));
    const QString other = instance::sessionName(sessionOf("wayland", "", (folder + QByteArray(81, 'w')).constData()));
    EXPECT_TRUE(longer.startsWith(QStringLiteral("digest-"))) << longer.toStdString();
    EXPECT_LE(longer.size(), 48);
    EXPECT_NE(longer, other);
}

// A file name the running program cannot take (a line break, more than 260
// characters) is answered: the running program shows what it refused, and
// the later start says so on its standard error and in a box, and fails.
TEST_F(InstanceTest, PathsTheRunningProgramCannotTakeAreAnsweredOnBothSides)
{
    startFirst("accept");
    const struct {
        const char *name;
        QString path;
        const char *reason;
    } cases[] = {
        {"a line break", QStringLiteral("/d/one\ntwo.zave"), "holds a line break or another control character"},
        {"261 characters", u'/' + QString(260, u'x'), "is longer than the 260 characters the program takes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString errors;
        const QString output = start({QStringLiteral("/d/fine.zave"), c.path}, 2, &errors);
        EXPECT_TRUE(output.startsWith(QStringLiteral("box: Telvane ZAV Orvex is already running, but cannot open the files of this start.")))
            << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String(c.reason))) << output.toStdString();
        EXPECT_TRUE(output.endsWith(QStringLiteral("second")));
        EXPECT_TRUE(errors.contains(QLatin1String(c.reason))) << errors.toStdString();
        ASSERT_TRUE(m_first.waitForReadyRead(10000));
        const QString shown = QString::fromUtf8(m_first.readAll());
        EXPECT_TRUE(shown.startsWith(QStringLiteral("box:A later start of Telvane ZAV Orvex handed over files that cannot be opened: ")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String(c.reason))) << shown.toStdString();
    }
    EXPECT_EQ(recorded(), QStringList()); // nothing was opened
}

TEST_F(InstanceTest, SocketLeftByACrashIsRecovered)
{
    startFirst("accept");
    m_first.kill();
    m_first.waitForFinished();
    ASSERT_TRUE(QFile::exists(socketPath()));
    // The next start finds no one holding the lock and takes over, without a word.
    EXPECT_EQ(start({QStringLiteral("/d/one.zave")}), QStringLiteral("first"));
    startFirst("accept");
    EXPECT_EQ(start({QStringLiteral("/d/two.zave")}), QStringLiteral("second"));
    EXPECT_EQ(recordedOnceTaken(QStringLiteral("/d/two.zave")).value(0), QStringLiteral("/d/two.zave"));
}

TEST_F(InstanceTest, MalformedMessagesAreIgnored)
{
    startFirst("accept");
    const QByteArray good = handover::encode({QStringLiteral("/d/x.zave")}).value();
    for (const QByteArray &message : {QByteArray("GET / HTTP/1.0\r\n\r\n"), good + "extra", good.left(good.size() - 2)}) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(message);
        socket.flush();
        // Dropped without an answer (the short message when its time runs out).
        socket.waitForDisconnected(8000);
        EXPECT_EQ(socket.readAll(), QByteArray());
    }
    EXPECT_EQ(start({QStringLiteral("/d/y.zave")}), QStringLiteral("second"));
    EXPECT_EQ(recordedOnceTaken(QStringLiteral("/d/y.zave")).value(0), QStringLiteral("/d/y.zave"));
}

TEST_F(InstanceTest, CheckThatCannotBeMadeIsReported)
{
    QFile blocker(QDir(m_runtime.path()).filePath(QStringLiteral("telvane-zav-orvex")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    const QString output = start({});
    EXPECT_TRUE(output.startsWith(QStringLiteral("box: Telvane ZAV Orvex cannot check whether it is already running.")))
        << output.toStdString();
    EXPECT_TRUE(output.endsWith(QStringLiteral("first")));
}

TEST_F(InstanceTest, ChannelFolderIsPrivate)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QDir().mkpath(QDir(m_runtime.path()).filePath(QStringLiteral("telvane-zav-orvex")));
    QFile::setPermissions(QDir(m_runtime.path()).filePath(QStringLiteral("telvane-zav-orvex")), QFileDevice::Permissions(0x7777));
    const auto folder = instance::channelFolder();
    ASSERT_TRUE(folder) << folder.error().toStdString();
    EXPECT_EQ(QFile::permissions(folder.value()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

// Opens a connection to the socket and keeps it open, saying nothing; -1
// when it cannot be made.
int connectIdle(const QString &socketPath)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    timeval wait{2, 0}; // a full backlog makes connect() wait for the server
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
    if (::connect(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// 2,000 idle connections against an instance that may hold 1,024 descriptors:
// it keeps few of them open and still answers a start.
TEST_F(InstanceTest, IdleConnectionsCannotSilenceTheInstance)
{
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max < 2200)
        GTEST_SKIP() << "this test needs 2,200 descriptors";
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, 2200);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);

    m_environment.insert(QStringLiteral("TVO_PEER_OPEN_FILES"), QStringLiteral("1024"));
    startFirst("accept");
    std::vector<int> idle;
    for (int n = 0; n < 2000; ++n)
        if (const int descriptor = connectIdle(socketPath()); descriptor >= 0)
            idle.push_back(descriptor);
    EXPECT_GT(idle.size(), 1500u);
    EXPECT_EQ(start({QStringLiteral("/d/one.zave")}), QStringLiteral("second"));
    for (int descriptor : idle)
        ::close(descriptor);
    EXPECT_EQ(start({QStringLiteral("/d/two.zave")}), QStringLiteral("second"));
    EXPECT_EQ(recordedOnceTaken(QStringLiteral("/d/two.zave")).mid(0, 2), (QStringList{QStringLiteral("/d/one.zave"), QStringLiteral("/d/two.zave")}));
}

// The server closes itself when it cannot accept a connection; it listens again.
TEST_F(InstanceTest, ServerThatStoppedListeningListensAgain)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    const auto claimed = instance::claim(instance::sessionName(instance::currentSession(QString())));
    ASSERT_TRUE(claimed) << claimed.error().toStdString();
    ASSERT_EQ(claimed.value().outcome, instance::ClaimOutcome::First);
    auto *server = claimed.value().server->findChild<QLocalServer *>();
    ASSERT_NE(server, nullptr);
    server->close(); // what the server does when accept() fails: the socket file goes
    ASSERT_FALSE(QFile::exists(socketPath()));
    const QDeadlineTimer deadline(10000);
    while (!server->isListening() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(20);
    }
    EXPECT_TRUE(server->isListening());
    const int descriptor = connectIdle(socketPath());
    EXPECT_GE(descriptor, 0);
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace

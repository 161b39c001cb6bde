// Plays one side of the single-instance check for the two-process tests.
//
//   instance_peer first accept|busy|hang <record file>
//       becomes the running instance; answers as told, and records each
//       hand-over it takes as one line of its paths joined by '|' (and
//       prints that line after "took "); prints "ready".  With
//       hang it then never looks at its messages again, as a copy that
//       hangs.  With TVO_PEER_OPEN_FILES set, it may hold that many
//       descriptors at most.
//   instance_peer start [paths...]
//       a start of the program: prints "second" when another instance took
//       over, else "first"; every box it showed is printed after "box:".
//       It waits TVO_PEER_ANSWER_MS for an answer where that is set.
//   instance_peer launch <record file> [paths...]
//       a start as a file manager makes it: as a second start as above;
//       as the first it prints "first", records its own paths as the
//       first line, and is a copy still starting until the line "ready"
//       on its standard input; then it takes hand-overs as "first accept"
//       does, and ends with 0 at its input's end.
#include "core/SingleInstance.h"
#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"
#include "tests/dialogs/StdinCommands.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The running instance's windows: boxes are printed, hand-overs recorded.
class PeerHost final : public TvoWindowHost, public UserInterface {
public:
    UserInterface *userInterface() override { return this; }
    bool takesHandOvers() const override { return accept && !record.isEmpty(); }
    void receiveHandOver(const QStringList &paths) override
    {
        if (record.isEmpty())
            return;
        QFile file(record);
        if (file.open(QIODevice::Append))
            file.write(paths.join(u'|').toUtf8() + "\n");
        file.close(); // recorded before it says so
        std::printf("took %s\n", qPrintable(paths.join(u'|')));
        std::fflush(stdout);
    }

    void showSystemError(const QString &, const QString &text) override
    {
        std::printf("box:%s\n", qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("/"))));
        std::fflush(stdout);
    }
    StdDlgAnswer showStdDlg(const StdDlgMessage &) override { return {}; }

    bool accept = false;
    QString record; // empty: answers busy
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PeerHost host;
    const WindowHostInstaller installHost(host);
    QStringList arguments = app.arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("first") && arguments.size() == 3) {
        if (const int openFiles = qEnvironmentVariableIntValue("TVO_PEER_OPEN_FILES"); openFiles > 0) {
            rlimit limit {};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(openFiles);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (AlreadyRunning({})) {
            std::printf("second\n");
            return 1;
        }
        readyForHandOvers();
        host.accept = arguments[1] == QLatin1String("accept");
        host.record = arguments[2];
        std::printf("ready\n");
        std::fflush(stdout);
        if (arguments[1] == QLatin1String("hang")) {
            while (true)
                ::pause(); // until the test ends it
        }
        return app.exec();
    }
    if (mode == QLatin1String("start")) {
        if (const int answerMs = qEnvironmentVariableIntValue("TVO_PEER_ANSWER_MS"); answerMs > 0)
            setHandOverAnswerLimitMs(answerMs);
        std::printf(AlreadyRunning(arguments.mid(1)) ? "second\n" : "first\n");
        return handOverExitCode();
    }
    if (mode == QLatin1String("launch") && arguments.size() >= 2) {
        if (AlreadyRunning(arguments.mid(2))) {
            std::printf("second\n");
            return handOverExitCode();
        }
        std::printf("first\n");
        std::fflush(stdout);
        host.record = arguments[1];
        host.receiveHandOver(arguments.mid(2)); // its own files, opened first
        host.record.clear();                     // busy while it starts
        StdinCommands input(
            [&host, &arguments](const QString &line) {
                if (line != QLatin1String("ready") || !host.record.isEmpty())
                    return;
                host.accept = true;
                host.record = arguments[1];
                readyForHandOvers();
            },
            [] { QCoreApplication::exit(0); });
        return app.exec();
    }
    std::fprintf(stderr, "usage: instance_peer first accept|busy|hang <record> | start [paths...] | launch <record> [paths...]\n");
    return 2;
}

#include "core/SingleInstance.h"

#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"
#include "base/TextFormat.h"
#include "platform/instance/HandOver.h"
#include "platform/instance/InstanceChannel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QVariant>

#include <cstdio>

namespace {

QPointer<instance::InstanceServer> listeningServer;
int exitCodeOfHandOver = 0;
int handOverAnswerLimitMs = 5000;

// The session of this process: the display its windows show on.  The
// application object names the window system it runs on (a program
// without windows has none, and the environment tells).
QString thisSession()
{
    const QCoreApplication *application = QCoreApplication::instance();
    const QString platform = application ? application->property("platformName").toString() : QString();
    return instance::sessionName(instance::currentSession(platform));
}

// The texts of this check are fixed: the catalogue does not exist yet.
void tell(const QString &firstLine, const QString &secondLine, const QString &details = QString())
{
    QStringList lines{u' ' + formatText(firstLine, productName()) + u' ', QString(), u' ' + secondLine + u' '};
    if (!details.isEmpty())
        lines << QString() << u' ' + formatText(QStringLiteral("Details: %s"), details) + u' ';
    userInterface().showSystemError(productName(), lines.join(QStringLiteral("\r\n")));
}

// The line that says which files of this start were not opened; in a box
// several files are named one a line, each framed as the box's lines are.
QString notOpenedText(const QStringList &files, bool inBox = false)
{
    if (files.size() == 1)
        return QStringLiteral("The file %1 was not opened.").arg(files.front());
    if (inBox)
        return QStringLiteral("These files were not opened: \r\n   ") + files.join(QStringLiteral(" \r\n   "));
    return QStringLiteral("These files were not opened: %1.").arg(files.join(QStringLiteral(", ")));
}

// Why the running copy could never open file, else empty: trying again
// later helps no file that is not there or that this user may not read.
QString neverOpensReason(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("it does not exist");
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    if (!info.isReadable())
        return QStringLiteral("you may not read it");
    return {};
}

// The line that names the files of this start no copy can open, with why.
QString cannotOpenText(const QStringList &filesWithReasons)
{
    if (filesWithReasons.size() == 1)
        return QStringLiteral("The file %1 cannot be opened.").arg(filesWithReasons.front());
    return QStringLiteral("These files cannot be opened: \r\n   ") + filesWithReasons.join(QStringLiteral(" \r\n   "));
}

} // namespace

void readyForHandOvers() { instance::endStarting(); }

void retryWaitingHandOvers()
{
    if (listeningServer)
        listeningServer->retryWaiting();
}

int handOverExitCode() { return exitCodeOfHandOver; }

void setHandOverAnswerLimitMs(int limitMs) { handOverAnswerLimitMs = limitMs; }

int waitingHandOverCount() { return listeningServer ? listeningServer->waitingHandOvers() : 0; }

QString listeningSocketPath() { return listeningServer ? listeningServer->socketPath() : QString(); }

bool AlreadyRunning(const QStringList &dataFiles)
{
    exitCodeOfHandOver = 0;
    const QString session = thisSession();
    const auto claimed = instance::claim(session);
    if (!claimed) {
        tell(QStringLiteral("%s cannot check whether it is already running."),
             QStringLiteral("Files opened from the desktop will start further copies of the program."), claimed.error());
        return false;
    }
    if (claimed->outcome == instance::ClaimOutcome::First) {
        listeningServer = claimed->server;
        // Asked at each hand-over, so a host installed later (or gone) counts.
        listeningServer->setReceiver([](const handover::Message &message) {
            TvoWindowHost *host = windowHost();
            return host ? host->receiveHandOverMessage(message.tag, message.block) : handover::busyCode;
        });
        // The start has the answer and has told its user: the files open.
        listeningServer->setTaker([](const handover::Message &message) {
            if (TvoWindowHost *host = windowHost())
                host->takeHandOverMessage(message.tag, message.block);
        });
        return false;
    }
    // Another and Starting alike: a copy still starting when the wait ran
    // out answers busy, and this start says so.
    // The running instance does not know the folder this start was made
    // in: a relative path goes over as the file it names here.
    QStringList handedOver;
    for (const QString &file : dataFiles)
        if (!file.isEmpty())
            handedOver << QFileInfo(file).absoluteFilePath();
    // Files that cannot be handed over at all are told as the running
    // program would refuse them, on standard error for a script and in a
    // box for the desktop, and the start ends with a failure.
    const auto refuseFiles = [](const QString &reason) {
        std::fprintf(stderr, "%s: the running program refused the files of this start: %s\n", qPrintable(productName()),
                     qPrintable(reason));
        tell(QStringLiteral("%s is already running, but cannot open the files of this start."),
             QStringLiteral("Open them from a folder and under a name the program takes."), reason);
        exitCodeOfHandOver = 2;
    };
    const auto encoded = handover::encode(handedOver);
    if (!encoded) {
        refuseFiles(encoded.error());
        return true;
    }
    const instance::SendResult sent = instance::sendToRunningInstance(handedOver, session, handOverAnswerLimitMs);
    switch (sent.outcome) {
    case instance::SendOutcome::Accepted:
        break; // the running instance brings itself to the front
    case instance::SendOutcome::Busy:
        // It brought its dialog forward; the files of this start were not
        // opened, which the box says and a script learns from the status.
        if (handedOver.isEmpty()) {
            tell(QStringLiteral("%s is already running, but is busy."), QStringLiteral("Please try again later."));
            break;
        }
        std::fprintf(stderr, "%s: the running program is busy and did not open %s\n", qPrintable(productName()),
                     qPrintable(handedOver.join(QStringLiteral(", "))));
        {
            // A file no copy can open is told so, not to be tried again later.
            QStringList later, never;
            for (const QString &file : handedOver) {
                const QString reason = neverOpensReason(file);
                if (reason.isEmpty())
                    later << file;
                else
                    never << QStringLiteral("%1 (%2)").arg(file, reason);
            }
            if (never.isEmpty())
                tell(QStringLiteral("%s is already running, but is busy."),
                     QStringLiteral("Please try again later. \r\n\r\n ") + notOpenedText(handedOver, true));
            else if (later.isEmpty())
                tell(QStringLiteral("%s is already running, but cannot open the files of this start."), cannotOpenText(never));
            else
                tell(QStringLiteral("%s is already running, but is busy."),
                     QStringLiteral("Please try again later. \r\n\r\n ") + notOpenedText(later, true) + QStringLiteral(" \r\n\r\n ")
                         + cannotOpenText(never));
        }
        exitCodeOfHandOver = 3;
        break;
    case instance::SendOutcome::Refused: {
        // The running program has shown why; this start says so too.
        const auto read = handover::decode(encoded.value());
        refuseFiles(read ? QStringLiteral("a file name it cannot take") : read.error());
        break;
    }
    case instance::SendOutcome::NoAnswer:
        // A copy in this session holds the lock but does not answer: it is
        // at work without looking at its messages, or hangs.  Starting
        // another copy beside it is no way out, so the user is told what to
        // do about that one.
        std::fprintf(stderr,
                     "%s: the running program does not answer: %s Wait until it has finished what it is doing, then "
                     "try again; if it never responds, close it (force it to quit) and start again.%s\n",
                     qPrintable(productName()), qPrintable(sent.details),
                     handedOver.isEmpty() ? "" : qPrintable(u' ' + notOpenedText(handedOver)));
        tell(QStringLiteral("%s is already running, but does not answer."),
             // Two lines, each framed as the others are.
             QStringLiteral("Wait until it has finished what it is doing, then try again. \r\n If it never responds, "
                            "close it (force it to quit) and start again.")
                 + (handedOver.isEmpty() ? QString() : QStringLiteral(" \r\n\r\n ") + notOpenedText(handedOver, true)),
             sent.details);
        exitCodeOfHandOver = 3;
        break;
    }
    return true;
}

#include "core/SingleInstance.h"

#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"
#include "base/TextFormat.h"
#include "platform/instance/HandOver.h"
#include "platform/instance/InstanceChannel.h"

#include <QFileInfo>
#include <QPointer>

#include <cstdio>

namespace {

QPointer<instance::InstanceServer> listeningServer;
int exitCodeOfHandOver = 0;

// The texts of this check are fixed: the catalogue does not exist yet.
void tell(const QString &firstLine, const QString &secondLine, const QString &details = QString())
{
    QStringList lines{u' ' + formatText(firstLine, productName()) + u' ', QString(), u' ' + secondLine + u' '};
    if (!details.isEmpty())
        lines << QString() << u' ' + formatText(QStringLiteral("Details: %s"), details) + u' ';
    userInterface().showSystemError(productName(), lines.join(QStringLiteral("\r\n")));
}

} // namespace

int handOverExitCode() { return exitCodeOfHandOver; }

bool AlreadyRunning(const QStringList &dataFiles)
{
    exitCodeOfHandOver = 0;
    const auto claimed = instance::claim();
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
        return false;
    }
    // The running instance does not know the folder this start was made
    // in: a relative path goes over as the file it names here.
    QStringList handedOver;
    for (const QString &file : dataFiles)
        if (!file.isEmpty())
            handedOver << QFileInfo(file).absoluteFilePath();
    const instance::SendResult sent = instance::sendToRunningInstance(handedOver);
    switch (sent.outcome) {
    case instance::SendOutcome::Accepted:
        break; // the running instance brings itself to the front
    case instance::SendOutcome::Busy:
        tell(QStringLiteral("%s is already running, but is busy."), QStringLiteral("Please try again later."));
        break;
    case instance::SendOutcome::Refused: {
        // The running program has shown why; this start says so too, on its
        // standard error for a script and in a box for the desktop, and ends
        // with a failure.
        const auto encoded = handover::encode(handedOver);
        const auto read = encoded ? handover::decode(encoded.value()) : Result<QStringList>::failure(encoded.error());
        const QString reason = read ? QStringLiteral("a file name it cannot take") : read.error();
        std::fprintf(stderr, "%s: the running program refused the files of this start: %s\n", qPrintable(productName()),
                     qPrintable(reason));
        tell(QStringLiteral("%s is already running, but cannot open the files of this start."),
             QStringLiteral("Open them from a folder and under a name the program takes."), reason);
        exitCodeOfHandOver = 2;
        break;
    }
    case instance::SendOutcome::NoAnswer:
        tell(QStringLiteral("%s is already running, but does not answer."), QStringLiteral("Please try again later."),
             sent.details);
        break;
    }
    return true;
}

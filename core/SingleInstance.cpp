#include "core/SingleInstance.h"

#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"
#include "base/TextFormat.h"
#include "platform/instance/HandOver.h"
#include "platform/instance/InstanceChannel.h"

#include <QFileInfo>
#include <QPointer>

namespace {

QPointer<instance::InstanceServer> listeningServer;

// The texts of this check are fixed: the catalogue does not exist yet.
void tell(const QString &firstLine, const QString &secondLine, const QString &details = QString())
{
    QStringList lines{u' ' + formatText(firstLine, productName()) + u' ', QString(), u' ' + secondLine + u' '};
    if (!details.isEmpty())
        lines << QString() << u' ' + formatText(QStringLiteral("Details: %s"), details) + u' ';
    userInterface().showSystemError(productName(), lines.join(QStringLiteral("\r\n")));
}

} // namespace

bool AlreadyRunning(const QStringList &dataFiles)
{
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
    case instance::SendOutcome::NoAnswer:
        tell(QStringLiteral("%s is already running, but does not answer."), QStringLiteral("Please try again later."),
             sent.details);
        break;
    }
    return true;
}

#include "core/TvoWindowHost.h"

#include "core/UserInterface.h"
#include "base/TextFormat.h"
#include "platform/instance/HandOver.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The installed hosts, the one in force last.  A host leaves the list when
// its installer ends or when it goes itself, whatever the order, so the list
// never holds a host that is gone.
std::vector<TvoWindowHost *> &installedHosts()
{
    static std::vector<TvoWindowHost *> hosts;
    return hosts;
}

void removeHost(TvoWindowHost *host)
{
    auto &hosts = installedHosts();
    const auto found = std::find(hosts.rbegin(), hosts.rend(), host);
    if (found != hosts.rend())
        hosts.erase(std::next(found).base());
}

} // namespace

TvoWindowHost::~TvoWindowHost()
{
    auto &hosts = installedHosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

TvoWindowHost *windowHost()
{
    const auto &hosts = installedHosts();
    return hosts.empty() ? nullptr : hosts.back();
}

WindowHostInstaller::WindowHostInstaller(TvoWindowHost &host) : m_host(&host)
{
    installedHosts().push_back(&host);
}

WindowHostInstaller::~WindowHostInstaller() { removeHost(m_host); }

quint32 TvoWindowHost::receiveHandOverMessage(quint32 tag, const QByteArray &block)
{
    if (tag != handover::tag)
        return handover::busyCode;
    const auto paths = handover::decodeBlock(block);
    if (!paths) {
        // The later start is told too; here the user sees what was refused.
        ::userInterface().showSystemError(productName(), formatText(QStringLiteral("A later start of %s handed over files that cannot "
                                                                                 "be opened: %s."),
                                                                  productName(), paths.error()));
        return handover::refusedCode;
    }
    return takesHandOvers() ? handover::acceptedCode : handover::busyCode;
}

void TvoWindowHost::takeHandOverMessage(quint32 tag, const QByteArray &block)
{
    if (tag != handover::tag)
        return;
    if (const auto paths = handover::decodeBlock(block))
        receiveHandOver(paths.value());
}

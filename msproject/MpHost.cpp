#include "msproject/MpHost.h"

#include "core/ProgressWindow.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"

void MpHost::processMessages()
{
    userInterface().processEvents();
}

bool MpHost::cancelled() const
{
    return UF_Progress().Cancelled();
}

void MpHost::setCancelled(bool value)
{
    UF_Progress().setCancelled(value);
}

void MpHost::startStepBar(int maximum)
{
    UF_Progress().StartStepBar(maximum);
}

void MpHost::addProgressStep(const QString &text)
{
    UF_Progress().AddProgressStep(text);
}

void MpHost::updateLastStep(const QString &text)
{
    UF_Progress().UpdateLastStep(text);
}

void MpHost::appendLastStep(const QString &text)
{
    UF_Progress().AppendLastStep(text);
}

int MpHost::importTaskFldValueCount() const
{
    return UP ? UP->ImportTaskFldValueCount : 3;
}

namespace {
MpHost defaultHost;
MpHost *installedHost = nullptr;
} // namespace

MpHost &mpHost()
{
    return installedHost ? *installedHost : defaultHost;
}

void setMpHost(MpHost *host)
{
    installedHost = host;
}

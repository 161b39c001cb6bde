#include "msproject/MpHost.h"

#include "core/TvoUP.h"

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

#include "msproject/MpHost.h"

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

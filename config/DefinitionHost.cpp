#include "config/DefinitionHost.h"

namespace {
DefinitionHost defaultHost;
DefinitionHost *installedHost = nullptr;
} // namespace

DefinitionHost &definitionHost() { return installedHost ? *installedHost : defaultHost; }

void setDefinitionHost(DefinitionHost *host) { installedHost = host; }

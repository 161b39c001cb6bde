#include "config/DefinitionHost.h"

#include <QCoreApplication>

namespace {
DefinitionHost defaultHost;
DefinitionHost *installedHost = nullptr;
} // namespace

QString DefinitionHost::programFolder() const { return QCoreApplication::applicationDirPath() + u'/'; }

DefinitionHost &definitionHost() { return installedHost ? *installedHost : defaultHost; }

void setDefinitionHost(DefinitionHost *host) { installedHost = host; }

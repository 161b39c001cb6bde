#include "config/DefinitionHost.h"

#include "core/TvoWindowHost.h"

#include <QCoreApplication>

namespace {
DefinitionHost defaultHost;
} // namespace

QString DefinitionHost::programFolder() const { return QCoreApplication::applicationDirPath() + u'/'; }

DefinitionHost &definitionHost()
{
    DefinitionHost *host = windowHostAs<DefinitionHost>();
    return host ? *host : defaultHost;
}

/*
 * Answers where the program, its samples and its templates lie, and picks the window host's facet
 * or the shared default.
 */
#include "config/DefinitionHost.h"

#include "core/TvoAD.h"
#include "core/TvoWindowHost.h"

#include <QCoreApplication>
#include <QDir>

namespace {
DefinitionHost defaultHost;
} // namespace

QString DefinitionHost::programFolder() const { return QCoreApplication::applicationDirPath() + u'/'; }

QString DefinitionHost::sampleDataFolder() const
{
    const QString found = AD ? AD->getSampleDataFolder() : QString();
    return found.isEmpty() ? programFolder() + QStringLiteral("Samples/") : found;
}

QString DefinitionHost::sampleTemplatesFolder() const
{
    // cleanPath resolves the ".." and drops any trailing slash, so "/x/Samples/" gives
    // "/x/Templates" and the slash is added afterwards.
    return QDir::cleanPath(sampleDataFolder() + QStringLiteral("../Templates")) + u'/';
}

DefinitionHost &definitionHost()
{
    DefinitionHost *host = windowHostAs<DefinitionHost>();
    return host ? *host : defaultHost;
}

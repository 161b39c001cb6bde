#include "msproject/MpInstallation.h"

#include "msproject/MpProgramFile.h"

namespace {

// Until the registry answers, the machine is described as the install step
// describes it: the built-in schedule server stands for Microsoft Project 2021.
class BuiltInInstallation final : public MpInstallation {
public:
    std::optional<QString> classesRootDefault(const QString &) const override
    {
        return QStringLiteral("MSProject.Application.16");
    }
    std::optional<QString> localMachineValue(const QString &key, const QString &name, bool) const override
    {
        if (key.endsWith(QLatin1String("winproj.exe"), Qt::CaseInsensitive) && name.isEmpty())
            return QStringLiteral("builtin:winproj.exe");
        if (name.compare(QLatin1String("ProductReleaseIds"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("ProjectPro2021Volume");
        return std::nullopt;
    }
    bool isWow64() const override { return sizeof(void *) == 8; }
    bool fileExists(const QString &path) const override { return path == QLatin1String("builtin:winproj.exe"); }
    int fileMajorVersion(const QString &) const override { return 16; }
    bool is64BitProgram(const QString &) const override { return sizeof(void *) == 8; }
};

const BuiltInInstallation builtIn;
const MpInstallation *installed = nullptr;

} // namespace

const MpInstallation &mpInstallation()
{
    return installed ? *installed : builtIn;
}

void setMpInstallation(const MpInstallation *installation)
{
    installed = installation;
}

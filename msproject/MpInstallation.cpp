#include "msproject/MpInstallation.h"

#include "core/RegUtils.h"
#include "msproject/MpProgramFile.h"

#include <QFileInfo>

namespace {

// The machine as the registry stand-in describes it.  Registry failures
// (a damaged file) leave as RegistryError for the detection to report.
class RegistryInstallation final : public MpInstallation {
public:
    std::optional<QString> classesRootDefault(const QString &key) const override
    {
        if (!RegValueExists(HKEY_CLASSES_ROOT, key, QString()))
            return std::nullopt;
        return RegReadString(HKEY_CLASSES_ROOT, key, QString(), QString());
    }
    std::optional<QString> localMachineValue(const QString &key, const QString &name, bool view64) const override
    {
        if (view64) {
            if (!RegValueExists64(HKEY_LOCAL_MACHINE, key, name))
                return std::nullopt;
            return RegReadString64(HKEY_LOCAL_MACHINE, key, name, QString());
        }
        if (!RegValueExists(HKEY_LOCAL_MACHINE, key, name))
            return std::nullopt;
        return RegReadString(HKEY_LOCAL_MACHINE, key, name, QString());
    }
    // The detection asks whether the system is 64-bit: true for a 32-bit
    // process on a 64-bit system, and for this program as a 64-bit process.
    bool isWow64() const override { return registry::processIs32Bit() || sizeof(void *) == 8; }
    bool fileExists(const QString &path) const override { return QFileInfo(path).isFile(); }
    int fileMajorVersion(const QString &path) const override { return MpProgramFile::majorVersion(path); }
    bool is64BitProgram(const QString &path) const override { return MpProgramFile::is64Bit(path); }
};

const RegistryInstallation registryInstallation;
const MpInstallation *installed = nullptr;

} // namespace

const MpInstallation &mpInstallation()
{
    return installed ? *installed : registryInstallation;
}

void setMpInstallation(const MpInstallation *installation)
{
    installed = installation;
}

#include "msproject/MpInstallation.h"

#include "core/RegUtils.h"
#include "msproject/MpProgramFile.h"

#include <QFileInfo>

namespace {

// The machine as the registry stand-in describes it.  A registry that cannot
// be read (a damaged file) raises RegistryError for the detection to report.
class RegistryInstallation final : public MpInstallation {
public:
    std::optional<QString> classesRootDefault(const QString &key) const override
    {
        return text(registry::Root::ClassesRoot, key, QString(), registry::View::Process);
    }
    std::optional<QString> localMachineValue(const QString &key, const QString &name, bool view64) const override
    {
        return text(registry::Root::LocalMachine, key, name, view64 ? registry::View::Bits64 : registry::View::Process);
    }
    // The detection asks whether the system is 64-bit: true for a 32-bit
    // process on a 64-bit system, and for this program as a 64-bit process.
    bool isWow64() const override { return registry::processIs32Bit() || sizeof(void *) == 8; }
    bool fileExists(const QString &path) const override { return QFileInfo(path).isFile(); }
    int fileMajorVersion(const QString &path) const override { return MpProgramFile::majorVersion(path); }
    bool is64BitProgram(const QString &path) const override { return MpProgramFile::is64Bit(path); }

private:
    // A value as text; nullopt when the key or the value is missing.
    static std::optional<QString> text(registry::Root root, const QString &key, const QString &name, registry::View view)
    {
        const Result<std::optional<registry::Value>> read = registry::readValue(root, key, name, view);
        if (!read.ok())
            throw RegistryError(read.error());
        if (!read.value())
            return std::nullopt;
        const registry::Value &value = *read.value();
        switch (value.kind) {
        case registry::Kind::String:
        case registry::Kind::ExpandString:
            return value.text;
        case registry::Kind::MultiString:
            return value.strings.join(QLatin1Char(' '));
        case registry::Kind::DWord:
        case registry::Kind::QWord:
            return QString::number(value.number);
        case registry::Kind::Binary:
            break;
        }
        return QString();
    }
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

#pragma once

#include <QString>

#include <optional>

// The machine as the detection of Microsoft Project sees it: registry values
// and the program file of the installed Microsoft Project.
class MpInstallation {
public:
    virtual ~MpInstallation() = default;

    // The default value of a key under HKEY_CLASSES_ROOT; nullopt when it does not exist.
    virtual std::optional<QString> classesRootDefault(const QString &key) const = 0;
    // A string value under HKEY_LOCAL_MACHINE ("" names the key's default
    // value), in the 64-bit view when view64 is set; nullopt when missing.
    virtual std::optional<QString> localMachineValue(const QString &key, const QString &name, bool view64) const = 0;
    // True when the program runs as a 32-bit process on a 64-bit system.
    virtual bool isWow64() const = 0;
    virtual bool fileExists(const QString &path) const = 0;
    // The major part of the file's version; 0 when it carries none.
    virtual int fileMajorVersion(const QString &path) const = 0;
    // True when the file is a 64-bit program.
    virtual bool is64BitProgram(const QString &path) const = 0;
};

// The installation in force (the registry stand-in, or what a test installed).
const MpInstallation &mpInstallation();
// Installs another (not owned); nullptr restores the registry-backed one.
void setMpInstallation(const MpInstallation *installation);

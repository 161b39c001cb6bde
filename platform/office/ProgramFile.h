#pragma once

#include "base/Result.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// What the system knows of an office program's file: the version it carries
// and its executable type.
//
// Linux programs carry no Windows version resource and no Windows executable
// header, so the facts come from one of two places:
//  - an ELF executable (the program itself, which hosts the built-in office
//    servers): its type from the ELF class (64-bit or 32-bit); it has no
//    version;
//  - a program descriptor, a small text file that describes an office
//    program as installed (tests and machines that describe another Office
//    use it in place of excel.exe):
//        Telvane ZAV Orvex program descriptor
//        FileVersion=16.0.10730.20102
//        BinaryType=6
//    Both lines after the first are optional; unknown lines are ignored.
// Anything else is not a program the system can describe: readProgramFile
// fails, as the system's calls fail on a file that is not an executable.
namespace ProgramFile {

// The executable types of the system's binary-type query.
constexpr int Binary32Bit = 0;
constexpr int Binary64Bit = 6;

struct FileVersion {
    quint16 major = 0;
    quint16 minor = 0;
    quint16 build = 0;
    quint16 revision = 0;
};

struct Facts {
    std::optional<FileVersion> version; // absent: no readable version resource
    std::optional<int> binaryType;      // absent: not an executable the system knows
};

inline constexpr char DescriptorHeader[] = "Telvane ZAV Orvex program descriptor";

Result<Facts> read(const QString &path);

// The descriptor text for facts, as tests and set-up scripts write it.
QByteArray descriptor(const QString &fileVersion, std::optional<int> binaryType);

} // namespace ProgramFile

#pragma once

#include <QString>

// What the detection reads of a program file: its version and whether it is
// a 64-bit program.  A Windows program file gives them from its version
// resource and header; the stand-in program files that the install step and
// the tests lay down are small text files with the lines
// "FileVersion=16.0.14332.20145" and "Machine=x64" (or "Machine=x86").
namespace MpProgramFile {
// The major part of the file version; 0 when the file carries none.
int majorVersion(const QString &path);
bool is64Bit(const QString &path);
} // namespace MpProgramFile

#pragma once

#include <QString>

// What the detection reads of a program file: its version and whether it is
// a 64-bit program.
// - A Windows program file gives them from its version resource and header.
// - A Linux program (ELF) is this program, which carries the built-in
//   schedule server: it answers as Microsoft Project 2016 to 2021 (16), the
//   Click-to-Run product list telling which; 64-bit by its ELF class.
// - A text file with the lines "FileVersion=12.0.4518.1014" and "Machine=x64"
//   (or "x86") stands for the program file of another version; tests use it
//   to describe every version.
namespace MpProgramFile {
constexpr int BuiltInServerMajorVersion = 16;
// The major part of the file version; 0 when the file carries none.
int majorVersion(const QString &path);
bool is64Bit(const QString &path);
} // namespace MpProgramFile

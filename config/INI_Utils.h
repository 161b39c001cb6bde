#pragma once

#include "config/IniDocument.h"

#include <QString>

#include <memory>

// The one INI document through which the data file and the definition parts
// read and write a data file.  It lives for one load or one save.  Every
// failure (a file that cannot be read or written, a call with no document
// open) destroys the document and throws TvoError, which the data file
// reports in its own words.
extern std::unique_ptr<IniDocument> IniFile;

// The largest data file that is read or written.  255 definitions of five
// filter rows whose values are at their longest (32,767 characters) take
// about 42 MB in plain ASCII and about 134 MB when every character takes
// three bytes in UTF-8, with every other field at its longest: every file
// the program can save opens again.  A larger file is refused on its size
// before a byte is read, so that a stray large file costs nothing, and a
// save that would make one is refused before anything is written.
constexpr qint64 kMaxDataFileBytes = 160LL * 1024 * 1024;
// The most sections, and keys and other lines, a data file may hold.  The
// largest file the definitions allow (255 definitions of five filter rows)
// holds 7,651 sections and 40,552 keys; the limits leave room eight and
// twelve times over for lines and sections of a hand or another program.  A
// file of more is refused as soon as its reading passes one, so that a file
// of millions of tiny lines, keys or sections costs the reading of its first
// megabytes (a tenth of a second and some tens of megabytes), and one just
// within the limits about 120 MB beside its text.
constexpr qsizetype kMaxDataFileSections = 65536;
constexpr qsizetype kMaxDataFileLines = 524288;
// The limit in force: kMaxDataFileBytes, unless a test set a smaller one
// (0 puts the real one back).
qint64 maxDataFileBytes();
void setMaxDataFileBytesForTests(qint64 bytes);
// Empty when a data file of size bytes is within the limit; otherwise why it
// is refused, naming its size and the limit ("it holds ..." of a file read,
// "it would hold ..." of a file to be saved).
QString dataFileSizeProblem(qint64 size, bool toBeSaved);
// Reads the file into the one document; a file of more than a megabyte shows
// its reading on the status bar's progress bar (definitionHost()).
bool IniOpenForRead(const QString &fileName);
bool IniOpenForWrite(const QString &fileName);
// With save, writes the document to its file (through a temporary file that
// replaces the old one only when complete, readable by its owner only);
// in every case no document is left open.
void IniClose(bool save);

bool IniSectionExists(const QString &section);
bool IniValueExists(const QString &section, const QString &key);
QString IniReadString(const QString &section, const QString &key, const QString &defaultValue);
int IniReadInteger(const QString &section, const QString &key, int defaultValue);
double IniReadFloat(const QString &section, const QString &key, double defaultValue);
bool IniReadBool(const QString &section, const QString &key, bool defaultValue);
void IniWriteString(const QString &section, const QString &key, const QString &value);
void IniWriteInteger(const QString &section, const QString &key, int value);
void IniWriteFloat(const QString &section, const QString &key, double value);
void IniWriteBool(const QString &section, const QString &key, bool value);

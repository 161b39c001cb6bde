#pragma once

#include "base/TextFormat.h"
#include "core/DateText.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Index checks.  A bad index is a fault of the program: the user is told in
// the system's standard error box, and the caller skips the access.
// True when index lies outside low..high (after telling the user).
bool CheckIndexRange(int index, int low, int high, const QString &name);
// True when value < low or value > high; no message.
inline bool OutOfRange(int value, int low, int high) { return value < low || value > high; }

// Reporting file checks: when the question itself cannot be answered they
// show a warning ("U001", "U004", "U005", "U006") and answer false.
// label names the kind of path in the user's words ("Data File").
bool CheckDirExists(const QString &label, const QString &path);
bool CheckFileExists(const QString &label, const QString &fileName, bool driveTest = false);
bool DeleteFileChecked(const QString &label, const QString &fileName);
bool FileIsReadOnly(const QString &label, const QString &fileName);

// Logging file checks: on an error they append their lines to the operation
// log and throw TvoError, so that the operation's handler shows the log.
bool ForceDirCreate(const QString &label, const QString &path);
bool FileExistsLogged(const QString &label, const QString &fileName, bool driveTest = false);
// True when the file cannot be opened for reading and writing, or another
// holder keeps it locked (a workbook open in the workbook server).
bool FileInUse(const QString &label, const QString &fileName);
// The lock file that an office program leaves beside a file it has open, as
// a path: LibreOffice's ".~lock.NAME#" or the spreadsheet program's "~$NAME"
// in the file's folder.  Empty when neither is there as a regular file.
// Such a program holds no lock on the file itself, so only this tells.
QString OfficeLockFileBeside(const QString &fileName);

// Numbers and dates in free text (cells, task fields).  None of these throws.
double ParseLooseFloat(const QString &text);
bool IsLooseNumberText(const QString &text);
int StrToIntOrZero(const QString &text);
// A weekday's English abbreviation and a blank before a date ("MON 6/5/2031"), taken off.
QString StripWeekday(const QString &text);

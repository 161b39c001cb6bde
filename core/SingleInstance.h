#pragma once

#include <QStringList>

// True when another instance of the program runs for this user; it has then
// been handed the data files of this start, and this process ends.
//
// The first instance listens for later starts from here on; the window host
// receives the files they hand over (TvoWindowHost::receiveHandOver), and
// without a host they are answered busy.  A check that cannot be made is
// told to the user and the start goes on as the only instance; a second
// start that gets no answer says so.  No outcome ends the process without a
// word.
bool AlreadyRunning(const QStringList &dataFiles);

// What a second start ends with: 0, or 2 when the running instance refused
// a file it was handed (a name with a line break, longer than the program
// takes); this start has then told the user on standard error and in a box.
int handOverExitCode();

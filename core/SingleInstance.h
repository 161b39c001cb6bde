#pragma once

#include <QStringList>

#include <functional>

// True when another instance of the program runs for this user; it has then
// been handed the data files of this start, and this process ends.
//
// The first instance listens for later starts from here on and answers them
// busy until a receiver is installed.  A check that cannot be made is told
// to the user and the start goes on as the only instance; a second start
// that gets no answer says so.  No outcome ends the process without a word.
bool AlreadyRunning(const QStringList &dataFiles);

// The receiver of the files a later start hands over (the main window);
// answers true when it took them, false when busy.  Without one, later
// starts are told the program is busy.  Usable once AlreadyRunning answered
// false.
void setHandOverReceiver(std::function<bool(const QStringList &paths)> receiver);

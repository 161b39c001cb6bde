#pragma once

#include <QStringList>

// True when another instance of the program runs for this user; it has then
// been handed the data files of this start, and this process ends.
bool AlreadyRunning(const QStringList &dataFiles);

#pragma once

#include <QStringList>

// True when another instance of the program runs for this user in this
// session (on the same display); it has then been handed the data files of
// this start, and this process ends.  Copies on other displays are left
// alone: each display has its own first instance.
//
// The first instance listens for later starts from here on; the window host
// answers them (TvoWindowHost::receiveHandOverMessage) and opens the files
// of each start that has its accepted answer (takeHandOverMessage), never
// those of a start that gave up first; without a host they are answered
// busy.  So a start says its files were opened exactly when they are.  A check that cannot be made is
// told to the user and the start goes on as the only instance; a second
// start that gets no answer says so.  No outcome ends the process without a
// word.
bool AlreadyRunning(const QStringList &dataFiles);

// A start that finds the first instance still starting waits for it (at
// most 30 seconds) and then hands its files over; several starts close
// together all do, one after another.  The first instance says when it
// takes files with readyForHandOvers: until then the starts wait.
//
// The first instance takes files from here on (its main window is made).
void readyForHandOvers();

// A later start that finds the first instance busy waits a moment for it
// (3 seconds): the window host calls this when it may take files again (a
// busy spell or a dialog ended), and the waiting hand-overs are offered
// once more.
void retryWaitingHandOvers();

// What a second start ends with: 0; 2 when the running instance refused a
// file it was handed (a name with a line break, longer than the program
// takes); 3 when it did not answer, or answered busy to a start that named
// files (they were not opened).  Except on busy this start has also told
// the user on standard error.
int handOverExitCode();

// How long a second start waits for the running instance (5 s); tests make
// it short.
void setHandOverAnswerLimitMs(int limitMs);

// The hand-overs answered busy so far that wait for this process.
int waitingHandOverCount();

// The socket this process listens on as the first instance; empty when it
// does not.
QString listeningSocketPath();

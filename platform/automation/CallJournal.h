#pragma once

#include <QString>
#include <QStringList>

// The record of automation calls, for tests: one line per call, in the form
//   "get Application.Visible()", "put Range.Value(10) := \"x\"",
//   "call Workbooks.Open(\"/tmp/a.xlsx\", False, ***, ...)".
// Secret arguments (passwords) are never recorded.  Recording is off until a
// test starts it, so a long run does not grow a journal.
class CallJournal {
public:
    static void start();
    static void stop();
    static bool isRecording();
    static void record(const QString &line);
    static QStringList lines();
    // Lines that begin with prefix (such as "call Workbooks.Open").
    static QStringList linesStartingWith(const QString &prefix);
    static void clear();
};

/*
 * Keeps the journal in one state shared by the whole process. Recording and the kept lines are
 * independent: stop() leaves the lines readable, a later start() appends to them, and only clear()
 * empties them.
 */
#include "platform/automation/CallJournal.h"

namespace {
struct JournalState {
    bool recording = false;
    QStringList lines;
};

JournalState &state()
{
    static JournalState journal;
    return journal;
}
} // namespace

void CallJournal::start()
{
    state().recording = true;
}

void CallJournal::stop()
{
    state().recording = false;
}

bool CallJournal::isRecording()
{
    return state().recording;
}

void CallJournal::record(const QString &line)
{
    // AutomationObject::dispatch() asks isRecording() beforehand to spare building the line; this
    // test covers callers that do not.
    if (state().recording)
        state().lines.append(line);
}

QStringList CallJournal::lines()
{
    return state().lines;
}

QStringList CallJournal::linesStartingWith(const QString &prefix)
{
    QStringList found;
    for (const QString &line : state().lines) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            found.append(line);
    }
    return found;
}

void CallJournal::clear()
{
    state().lines.clear();
}

#pragma once

#include <QtGlobal>

#include <functional>

// How far a long call of a server has come (opening or saving a workbook of
// a hundred thousand rows takes seconds), for the client that made it.  The
// client listens for the length of its call; the server reports as it works,
// each piece of its work in a section of the whole.  A listener may throw to
// abandon the call (a Cancel): a server reports only where it holds nothing
// half made that the exception would leave behind (a workbook not yet among
// the open ones, a save not yet renamed over the file).
//
// Listening is per thread: work a server hands to other threads reports
// nothing, so a listener is only ever called on the client's own thread.
namespace CallProgress {

// Called with the share of the call done, 0 to 1, never less than before.
using Listener = std::function<void(double done)>;

// Listens for as long as it lives; the listener it replaced listens again after.
class Listening {
public:
    explicit Listening(Listener listener);
    ~Listening();
    Listening(const Listening &) = delete;
    Listening &operator=(const Listening &) = delete;

private:
    Listener m_previous;
    double m_previousFrom = 0;
    double m_previousTo = 1;
    double m_previousDone = 0;
};

// A piece of the call: the reports made while it lives (done of total) are
// the share [from, to] of the section around it (or of the whole call).
class Section {
public:
    Section(double from, double to);
    ~Section();
    Section(const Section &) = delete;
    Section &operator=(const Section &) = delete;

private:
    double m_outerFrom;
    double m_outerTo;
};

// Whether a listener listens on this thread (a server may skip counting then).
bool listening();

// done of total of the innermost section; nothing without a listener.
void report(qint64 done, qint64 total);

} // namespace CallProgress

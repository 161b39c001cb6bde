/*
 * Maps a server's "done of total" counts onto one share of the whole call and passes it to the
 * thread's listener. Listening and Section objects save the state they replace and put it back
 * when destroyed, so they must end in the reverse order of their creation, as scoped locals do.
 */
#include "platform/automation/CallProgress.h"

#include <algorithm>
#include <utility>

namespace {

struct CallProgressState {
    CallProgress::Listener listener;
    double from = 0; // the innermost section, as shares of the whole call
    double to = 1;
    double done = 0; // the share last reported
};

CallProgressState &callProgressState()
{
    thread_local CallProgressState state;
    return state;
}

void reportShare(double share)
{
    CallProgressState &state = callProgressState();
    // Never goes back: after 0.6, a report that works out at 0.4 is passed on as 0.6.
    share = std::clamp(share, state.done, 1.0);
    state.done = share;
    state.listener(share);
}

} // namespace

namespace CallProgress {

Listening::Listening(Listener listener)
{
    CallProgressState &state = callProgressState();
    // A nested listener starts on a fresh scale of 0 to 1, so its reports do not move the outer
    // call's progress.
    m_previous = std::exchange(state.listener, std::move(listener));
    m_previousFrom = std::exchange(state.from, 0.0);
    m_previousTo = std::exchange(state.to, 1.0);
    m_previousDone = std::exchange(state.done, 0.0);
}

Listening::~Listening()
{
    CallProgressState &state = callProgressState();
    state.listener = std::move(m_previous);
    state.from = m_previousFrom;
    state.to = m_previousTo;
    state.done = m_previousDone;
}

Section::Section(double from, double to)
{
    CallProgressState &state = callProgressState();
    m_outerFrom = state.from;
    m_outerTo = state.to;
    const double width = m_outerTo - m_outerFrom;
    // The shares are relative to the section around: inside [0.5, 1], a Section(0.2, 0.6) covers
    // 0.6 to 0.8 of the call.
    state.from = m_outerFrom + width * std::clamp(from, 0.0, 1.0);
    state.to = m_outerFrom + width * std::clamp(to, from, 1.0);
}

Section::~Section()
{
    CallProgressState &state = callProgressState();
    state.from = m_outerFrom;
    state.to = m_outerTo;
}

bool listening() { return static_cast<bool>(callProgressState().listener); }

void report(qint64 done, qint64 total)
{
    CallProgressState &state = callProgressState();
    if (!state.listener || total <= 0)
        return;
    const double share = std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
    reportShare(state.from + (state.to - state.from) * share);
}

} // namespace CallProgress

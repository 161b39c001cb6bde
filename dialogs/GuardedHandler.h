#pragma once

#include <functional>

// Runs the work of a button or other control's handler.  A failure of the
// layers below (an engine or office step's error, a check's own exception,
// the silent abort of a Cancel) ends the handler here: no exception may
// unwind through the window toolkit's event loop.  An error's text is shown
// as a warning; the silent abort shows nothing.  Answers true when the work
// ran to its end.
bool runGuardedHandler(const std::function<void()> &work);

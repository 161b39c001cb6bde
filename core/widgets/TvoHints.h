#pragma once

// The application's hints (tool tips): whether they show, the delay before
// one shows and the time it stays.  Applied at once to every window; the
// Options dialog applies a delay the user picks while the dialog is still
// open, and the main window applies the preferences at start and after
// Options.
namespace TvoHints {

void apply(bool showHints, int showDelayMs, int hideDelayMs);
void setShowDelay(int milliseconds);
void setHideDelay(int milliseconds);
// From the user preferences (show hints, hint pause, hint hide pause).
void applyPreferences();

bool hintsShown();
int showDelay();
int hideDelay();

} // namespace TvoHints

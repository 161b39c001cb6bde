#pragma once

// The keys on buttons, alike in every window: a button pressed by its
// underlined letter (Alt with it) takes the keys as a click does, so that
// the keys' place shows and Space presses it again; and Return or Enter
// presses the button that has the keys wherever it stands (a dialog's
// buttons do so by themselves, the main window's do not).  Installed once
// for the application with its style (TvoHints), which draws the focus
// frame on the button that has the keys however they came there.
namespace ButtonKeys {

void install();

} // namespace ButtonKeys

#pragma once

class QMenuBar;

// The keys after a menu of the menu bar: Escape closes the menu and gives
// the keys back to the control that had them, however the menu opened
// (Alt and its letter, or a click), as the desktop's programs do.  The
// toolkit would keep them in the menu bar until a second Escape, and the
// keys typed meanwhile (the rest of a date half typed in a picker) would
// be lost or open its menus by their letters.  Installed on a menu bar
// once its menus are made.
namespace MenuBarKeys {

void install(QMenuBar *bar);

} // namespace MenuBarKeys

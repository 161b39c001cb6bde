#pragma once

// Connects the windows' settings hooks to the settings objects: the message
// box's check-box questions to the user preferences, and the windows'
// placement to the window placement records.  Start-up calls it once the
// preferences and placements exist; shutdown disconnects before they go.
void connectSettingsHooks();
void disconnectSettingsHooks();

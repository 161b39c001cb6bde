#pragma once

// What the two error-list windows ask of the main window: a facet of the
// window host (core/TvoWindowHost.h) that the main window implements.
class TvoErrorListHost {
public:
    virtual ~TvoErrorListHost() = default;
    // Shows the tab of configuration error index (1-based) and focuses its
    // field or grid cell; nothing for 0.
    virtual void GoToConfigError(int index) = 0;
    // Brings a minimised main window back before a list window shows.
    virtual void RestoreIfMinimised() {}
};

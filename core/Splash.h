#pragma once

#include <QString>

// The splash window's status line, as start-up and every window's creation
// write into it.  The window layer installs the splash window while it
// exists; without one the lines go nowhere.
class SplashSink {
public:
    virtual ~SplashSink() = default;
    // Shows text (already framed) and repaints at once.
    virtual void setStatusLine(const QString &text) = 0;
};

void setSplashSink(SplashSink *sink);
SplashSink *splashSink();

// Writes catalogue text textId, framed as " %s ", into the splash status line.
void WriteSplashLine(int textId);
// Writes a fixed text, framed as " %s ".
void WriteSplashText(const QString &text);

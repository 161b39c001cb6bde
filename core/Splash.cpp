/*
 * Keeps a plain pointer to the installed sink, which must be cleared with nullptr before that sink
 * is destroyed.
 */
#include "core/Splash.h"

#include "core/TvoUILs.h"

namespace {
SplashSink *currentSink = nullptr;
}

void setSplashSink(SplashSink *sink)
{
    currentSink = sink;
}

SplashSink *splashSink()
{
    return currentSink;
}

void WriteSplashText(const QString &text)
{
    if (currentSink)
        currentSink->setStatusLine(u' ' + text + u' ');
}

void WriteSplashLine(int textId)
{
    WriteSplashText(uiText(textId));
}

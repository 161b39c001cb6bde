/*
 * Stores and hands out the watched progress window, here where TUF_Progress is complete.
 */
#include "core/widgets/QtWindowHost.h"

#include "core/widgets/TUF_Progress.h"

QtWindowHost::QtWindowHost() = default;

QtWindowHost::~QtWindowHost() = default;

ProgressWindow *QtWindowHost::progressWindow() { return m_progress.data(); }

// Replaces the watched window without deleting it; null clears it.
void QtWindowHost::setProgressWindow(TUF_Progress *window) { m_progress = window; }

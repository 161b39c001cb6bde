#pragma once

#include <functional>

// The routine that frees every global object at shutdown.  The start-up
// installs it (it knows every global); the main window's destroy handler
// and a fatal start-up error call it.  It runs once per process.
void setFreeGlobalObjectsRoutine(std::function<void()> routine);
void FreeGlobalObjects();

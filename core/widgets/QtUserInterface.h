#pragma once

#include "core/UserInterface.h"

// The user interface of the running program: the system's standard error box
// and the program's message box as Qt windows.
class QtUserInterface final : public UserInterface {
public:
    void showSystemError(const QString &title, const QString &text) override;
    StdDlgAnswer showStdDlg(const StdDlgMessage &message) override;
    // Lets the message loop run, at most once every IntervalMs: long
    // operations ask at every item of their loops, and each run of the loop
    // paints what changed since the last (the progress window at every
    // line), which cost a run more than its own work.  A Cancel pressed in
    // between waits that long at most.
    void processEvents() override;
    static constexpr qint64 IntervalMs = 50;

private:
    qint64 m_ranAtMs = -1;
};

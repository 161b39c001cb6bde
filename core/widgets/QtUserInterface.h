#pragma once

#include "core/UserInterface.h"

// The user interface of the running program: the system's standard error box
// and the program's message box as Qt windows.
class QtUserInterface final : public UserInterface {
public:
    void showSystemError(const QString &title, const QString &text) override;
    StdDlgAnswer showStdDlg(const StdDlgMessage &message) override;
    void processEvents() override;
};

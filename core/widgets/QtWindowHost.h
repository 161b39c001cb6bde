#pragma once

#include "core/TvoWindowHost.h"
#include "core/widgets/QtFileDialogs.h"
#include "core/widgets/QtUserInterface.h"

#include <QPointer>

class TUF_Progress;

// The window host of the running program while the main window does not
// take that part itself: the message box, the file dialogs and the progress
// window made at start-up.  The progress window may go first: the host then
// hands out none (the headless stand-in takes over).
class QtWindowHost : public TvoWindowHost {
public:
    QtWindowHost();
    ~QtWindowHost() override;

    UserInterface *userInterface() override { return &m_userInterface; }
    FileDialogs *fileDialogs() override { return &m_fileDialogs; }
    ProgressWindow *progressWindow() override;

    // The progress window to hand out (not owned; watched).
    void setProgressWindow(TUF_Progress *window);

private:
    QtUserInterface m_userInterface;
    QtFileDialogs m_fileDialogs;
    QPointer<TUF_Progress> m_progress;
};

#include "core/UserInterface.h"

#include "core/TvoWindowHost.h"

#include <QDebug>

int StdDlgMessage::escapeResult() const
{
    // Escape presses the right-hand button, but closing a question never
    // agrees to it: a right-hand Yes, Continue or OK answers Cancel instead.
    if (buttons[2] && buttons[2]->visible && buttons[2]->modalResult != ModalResult::Yes
        && buttons[2]->modalResult != ModalResult::Ok)
        return buttons[2]->modalResult;
    return ModalResult::Cancel;
}

namespace {

// With no window layer (a command-line tool, a test that did not install a
// recorder) nothing is lost: the text goes to the log and the safe answer
// is given.
class HeadlessUserInterface final : public UserInterface {
public:
    void showSystemError(const QString &title, const QString &text) override
    {
        qWarning().noquote() << title << '\n' << text;
    }
    StdDlgAnswer showStdDlg(const StdDlgMessage &message) override
    {
        qWarning().noquote() << message.messageId << '\n' << message.lines.join(u'\n');
        return {message.escapeResult(), false};
    }
};

} // namespace

UserInterface &userInterface()
{
    static HeadlessUserInterface headless;
    TvoWindowHost *host = windowHost();
    UserInterface *ui = host ? host->userInterface() : nullptr;
    return ui ? *ui : headless;
}

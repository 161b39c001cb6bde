/*
 * Installs the object as the current user interface when constructed, so boxes raised by the code
 * under test end up in its vectors.
 */
#include "tests/support/RecordingUserInterface.h"

RecordingUserInterface::RecordingUserInterface()
{
    setUserInterface(this);
}

RecordingUserInterface::~RecordingUserInterface()
{
    // Another object may have been installed since, and clearing its registration would leave
    // later code without it.
    if (&userInterface() == this)
        setUserInterface(nullptr);
}

void RecordingUserInterface::showSystemError(const QString &title, const QString &text)
{
    systemErrors.push_back({title, text});
}

StdDlgAnswer RecordingUserInterface::showStdDlg(const StdDlgMessage &message)
{
    messages.push_back(message);
    if (m_answers.empty())
        return {message.escapeResult(), false};
    const StdDlgAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void RecordingUserInterface::queueAnswer(int modalResult, bool checkBoxChecked)
{
    m_answers.push_back({modalResult, checkBoxChecked});
}

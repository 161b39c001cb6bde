#pragma once

#include "core/UserInterface.h"

#include <deque>
#include <vector>

// Stands in for the user in tests: records every box shown and answers
// message boxes from a queue (Escape's answer when the queue is empty).
class RecordingUserInterface final : public UserInterface {
public:
    struct SystemError {
        QString title;
        QString text;
    };

    RecordingUserInterface();
    ~RecordingUserInterface() override;

    void showSystemError(const QString &title, const QString &text) override;
    StdDlgAnswer showStdDlg(const StdDlgMessage &message) override;

    void queueAnswer(int modalResult, bool checkBoxChecked = false);

    std::vector<SystemError> systemErrors;
    std::vector<StdDlgMessage> messages;

private:
    std::deque<StdDlgAnswer> m_answers;
};

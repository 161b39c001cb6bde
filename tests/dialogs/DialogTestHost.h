#pragma once

#include "dialogs/TvoDialog.h"
#include "tests/support/RecordingHost.h"

#include <QDialog>
#include <QHash>
#include <QTimer>

#include <deque>

// The recording window host that also plays the user of the dialogs: an
// action queued for a dialog (by its object name) runs at the dialog's next
// showing, once it is activated.  A showing without a queued action ends at
// once with the dialog's cancel result, so a test never waits for a user.
class DialogTestHost : public RecordingHost, public DialogAnswerer {
public:
    void queueDialog(const QString &objectName, DialogAnswer action)
    {
        m_answers[objectName].push_back(std::move(action));
    }
    // Answers a dialog with a plain result (its buttons untouched).
    void queueDialogResult(const QString &objectName, int result)
    {
        queueDialog(objectName, [result](TvoDialog &) { return result; });
    }

    DialogAnswer takeDialogAnswer(const TvoDialog &dialog) override
    {
        shownDialogs << dialog.objectName();
        auto &queue = m_answers[dialog.objectName()];
        if (queue.empty()) {
            const int cancel = dialog.cancelResult();
            return [cancel](TvoDialog &) { return cancel; };
        }
        DialogAnswer answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }

    QStringList shownDialogs;

private:
    QHash<QString, std::deque<DialogAnswer>> m_answers;
};

// Fails the test instead of hanging when a modal loop never returns: ends
// the dialog with -1 after ten seconds and says so.
class ModalWatchdog {
public:
    explicit ModalWatchdog(QDialog &dialog)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &dialog, [&dialog, this] {
            fired = true;
            dialog.done(-1);
        });
        m_timer.start(10000);
    }
    bool fired = false;

private:
    QTimer m_timer;
};

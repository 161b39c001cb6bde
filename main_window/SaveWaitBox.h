#pragma once

#include "core/widgets/TvoForm.h"

class QLabel;
class QProgressBar;
class QPushButton;
struct SaveWaitState;

// The box a save shows while it waits for another program's save of its
// file: which file, whose save holds it where known, how long the save
// waits at most, and Cancel, which gives the save up (it writes nothing).
// Modal to the program, so that the window behind it repaints and answers
// but takes no other command meanwhile.
class SaveWaitBox : public TvoForm {
    Q_OBJECT
public:
    explicit SaveWaitBox(QWidget *parent = nullptr);

    void showState(const SaveWaitState &state);
    bool cancelled() const { return m_cancelled; }

public slots:
    // Escape and the close button cancel, as Cancel does.
    void reject() override;

protected:
    void SetCaptions() override;
    void SetMinSize() override;

private:
    // As tall as the wrapped lines need at the box's width.
    void fitLines();

    QLabel *m_lead = nullptr;
    QLabel *m_file = nullptr;
    QLabel *m_saver = nullptr;
    QLabel *m_limit = nullptr;
    QProgressBar *m_waited = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
};

/*
 * Builds and refreshes the box a waiting save shows. The waiting code calls showState again and
 * again with the current state, lets events run in between, and reads cancelled() to learn whether
 * to go on. Nothing here ends the wait or closes the box: the cancel path only sets a flag.
 */
#include "main_window/SaveWaitBox.h"

#include "base/FileSave.h"
#include "base/TextFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

SaveWaitBox::SaveWaitBox(QWidget *parent)
    : TvoForm(0, QStringLiteral("UF_SaveWait"), parent)
{
    setWindowModality(Qt::ApplicationModal);
    m_lead = new QLabel(this);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("Lbl_SaveWait_File"));
    m_saver = new QLabel(this);
    m_saver->setObjectName(QStringLiteral("Lbl_SaveWait_Saver"));
    m_limit = new QLabel(this);
    for (QLabel *label : {m_lead, m_file, m_saver, m_limit}) {
        // A path or saver name holding something like <b> must appear literally, not as
        // formatting.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_waited = new QProgressBar(this);
    m_waited->setObjectName(QStringLiteral("PB_SaveWait"));
    m_waited->setTextVisible(false);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("BBtn_SaveWait_Cancel"));
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &SaveWaitBox::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lead);
    layout->addWidget(m_file);
    layout->addWidget(m_saver);
    layout->addWidget(m_limit);
    layout->addWidget(m_waited);
    layout->addLayout(buttons);
    prepareForm();
}

void SaveWaitBox::SetCaptions()
{
    setWindowTitle(QStringLiteral(" Waiting for Another Save "));
    m_lead->setText(QStringLiteral("Another program is saving the following file, which your save waits for:"));
    m_cancel->setText(QStringLiteral("Cancel"));
    m_cancel->setToolTip(QStringLiteral("Give up this save: nothing is written, and your changes stay open."));
    m_saver->hide();
}

// Needs the constructor's layout in place, since the height is asked of it.
void SaveWaitBox::SetMinSize()
{
    // Room for a path of some length on one line; a longer one wraps, and
    // the box is as tall as its lines are at that width.
    // On a small screen, no wider than it (with room for a frame): the path wraps.
    const int width = std::min(scaledWidth(420), windowWorkArea().width() - 24);
    setMinimumWidth(width);
    setMinimumHeight(layout()->totalHeightForWidth(width));
}

// Run after a label's text changes; an unchanged height leaves the box where it stands.
void SaveWaitBox::fitLines()
{
    const int width = std::max(this->width(), minimumWidth());
    const int height = layout()->totalHeightForWidth(width);
    if (height != minimumHeight()) {
        setMinimumHeight(height);
        FitToWorkArea(); // centred again at its new size
    }
}

void SaveWaitBox::showState(const SaveWaitState &state)
{
    // Repeated calls for the same file move only the bar, without laying the lines out again.
    if (m_file->text() != state.file) {
        m_file->setText(state.file);
        m_saver->setText(formatText(QStringLiteral("It is being saved by %s."), state.saver));
        m_saver->setVisible(!state.saver.isEmpty());
        // Milliseconds round up to whole seconds: 1500 gives 2499 / 1000 = 2, while 2000 stays 2.
        m_limit->setText(formatText(QStringLiteral("Your save goes on as soon as that save is done; after %d seconds it is "
                                                   "refused. Cancel gives it up now and writes nothing."),
                                    int((state.limitMilliseconds + 999) / 1000)));
        fitLines();
    }
    // At least 1, because a range of 0 to 0 turns the bar into a busy indicator.
    m_waited->setRange(0, int(std::max<qint64>(1, state.limitMilliseconds)));
    // Capped at the limit, as QProgressBar ignores a value beyond its range.
    m_waited->setValue(int(std::min(state.waitedMilliseconds, state.limitMilliseconds)));
}

// Leaves out the base class's reject, so the box stays up until its owner hides it. The flag is
// never cleared, so each wait needs a new box.
void SaveWaitBox::reject()
{
    m_cancelled = true;
    m_cancel->setEnabled(false);
}

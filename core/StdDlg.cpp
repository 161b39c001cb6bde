/*
 * Prepares and shows the one shared message box. The builders fill m_message, whose buttons 0, 1
 * and 2 are left, middle and right; ShowModal adds MessageLines, hands the message to the user
 * interface and passes the tick on to the prompt preference. A builder must run before each
 * ShowModal, or the previous message's buttons and id are shown again.
 */
#include "core/StdDlg.h"

#include "core/CoreTexts.h"
#include "core/PromptPreferences.h"
#include "core/TvoUILs.h"

namespace {
StdDlgButton button(const QString &hint, const QString &caption, int modalResult, int glyph)
{
    return StdDlgButton{hint, true, caption, modalResult, glyph};
}
} // namespace

void StdDlg::SetupStdDlg_R(int kind, const QString &msgId, const QString &hintR, const QString &captionR, int modalResultR, int glyphR)
{
    // Starting from an empty message drops the check box and buttons of the previous question,
    // which the shared dialog still holds.
    m_message = StdDlgMessage{};
    m_message.kind = kind;
    m_message.messageId = msgId;
    m_message.buttons[2] = button(hintR, captionR, modalResultR, glyphR);
}

void StdDlg::SetupStdDlg_MR(int kind, const QString &msgId,
                            const QString &hintM, const QString &captionM, int modalResultM, int glyphM,
                            const QString &hintR, const QString &captionR, int modalResultR, int glyphR)
{
    // Must come first, since it resets the whole message; a middle button set before it would be
    // lost.
    SetupStdDlg_R(kind, msgId, hintR, captionR, modalResultR, glyphR);
    m_message.buttons[1] = button(hintM, captionM, modalResultM, glyphM);
}

void StdDlg::SetupStdDlg_LMR(int kind, const QString &msgId,
                             const QString &hintL, const QString &captionL, int modalResultL, int glyphL,
                             const QString &hintM, const QString &captionM, int modalResultM, int glyphM,
                             const QString &hintR, const QString &captionR, int modalResultR, int glyphR)
{
    SetupStdDlg_MR(kind, msgId, hintM, captionM, modalResultM, glyphM, hintR, captionR, modalResultR, glyphR);
    m_message.buttons[0] = button(hintL, captionL, modalResultL, glyphL);
}

void StdDlg::SetupStdDlg_CB(int kind, const QString &msgId, const QString &checkBoxCaption,
                            const StdDlgButton &left, const StdDlgButton &middle, const StdDlgButton &right)
{
    m_message = StdDlgMessage{};
    m_message.kind = kind;
    m_message.messageId = msgId;
    // A check box says what ticking it does, or is not there at all.
    if (!checkBoxCaption.isEmpty())
        m_message.checkBoxCaption = checkBoxCaption;
    m_message.buttons = {left, middle, right};
}

int StdDlg::ShowModal()
{
    // The lines are taken here, so they may still change after the builder ran. They are not
    // cleared afterwards: the next caller must replace them.
    m_message.lines = MessageLines;
    const StdDlgAnswer answer = userInterface().showStdDlg(m_message);
    // Without a check box the result is false, whatever the answer carries.
    m_checked = m_message.checkBoxCaption.has_value() && answer.checkBoxChecked;
    // Does not look at the modal result, so the tick is passed on even when the user cancels.
    if (m_message.checkBoxCaption)
        writePromptPreference(m_message.messageId, m_checked);
    return answer.modalResult;
}

StdDlg &UF_StdDlg()
{
    static StdDlg dialog;
    return dialog;
}

namespace StdDlgPreset {
using namespace CoreText;
StdDlgButton Close(const QString &hint) { return button(hint, uiText(CloseButtonText), ModalResult::Close, 12); }
StdDlgButton Yes(const QString &hint) { return button(hint, uiText(YesButtonText), ModalResult::Yes, 55); }
StdDlgButton No(const QString &hint) { return button(hint, uiText(NoButtonText), ModalResult::No, 27); }
StdDlgButton Cancel(const QString &hint) { return button(hint, uiText(CancelButtonText), ModalResult::Cancel, 10); }
// Shares the modal result of Yes, so callers test for ModalResult::Yes here too.
StdDlgButton Continue(const QString &hint) { return button(hint, uiText(ContinueButtonText), ModalResult::Yes, 13); }
StdDlgButton Retry(const QString &hint) { return button(hint, uiText(RetryButtonText), ModalResult::Retry, 44); }
} // namespace StdDlgPreset

int ShowCloseMessage(int kind, const QString &msgId, const QStringList &lines, const QString &closeHint)
{
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = lines;
    const StdDlgButton close = StdDlgPreset::Close(closeHint);
    dialog.SetupStdDlg_R(kind, msgId, close.hint, close.caption, close.modalResult, close.glyph);
    return dialog.ShowModal();
}

#pragma once

#include "core/UserInterface.h"

// The calling protocol of the program's message box, usable from any layer:
// clear MessageLines, add the lines, call one builder, ShowModal, act on the
// modal result (and, after SetupStdDlg_CB, on the check box).  The window
// layer shows what the builders prepared.
class StdDlg {
public:
    QStringList MessageLines;

    void SetupStdDlg_R(int kind, const QString &msgId, const QString &hintR, const QString &captionR, int modalResultR, int glyphR);
    void SetupStdDlg_MR(int kind, const QString &msgId,
                        const QString &hintM, const QString &captionM, int modalResultM, int glyphM,
                        const QString &hintR, const QString &captionR, int modalResultR, int glyphR);
    void SetupStdDlg_LMR(int kind, const QString &msgId,
                         const QString &hintL, const QString &captionL, int modalResultL, int glyphL,
                         const QString &hintM, const QString &captionM, int modalResultM, int glyphM,
                         const QString &hintR, const QString &captionR, int modalResultR, int glyphR);
    // The three buttons as given and, unless checkBoxCaption is empty, a
    // check box with that caption, unticked.
    void SetupStdDlg_CB(int kind, const QString &msgId, const QString &checkBoxCaption,
                        const StdDlgButton &left, const StdDlgButton &middle, const StdDlgButton &right);

    // Shows the prepared message modally; the pressed button's modal result.
    // After a check-box question bound to a prompt preference, that
    // preference is written (core/PromptPreferences.h).
    int ShowModal();
    bool CheckBoxChecked() const { return m_checked; }
    const StdDlgMessage &message() const { return m_message; }

private:
    StdDlgMessage m_message;
    bool m_checked = false;
};

// The one message box of the program.
StdDlg &UF_StdDlg();

// The button presets: caption, modal result and glyph; the caller gives the hint.
namespace StdDlgPreset {
StdDlgButton Close(const QString &hint);
StdDlgButton Yes(const QString &hint);
StdDlgButton No(const QString &hint);
StdDlgButton Cancel(const QString &hint);
StdDlgButton Continue(const QString &hint);
StdDlgButton Retry(const QString &hint);
} // namespace StdDlgPreset

// The usual warning or notice: lines, one Close button at the right.
int ShowCloseMessage(int kind, const QString &msgId, const QStringList &lines, const QString &closeHint);

#pragma once

#include "core/UserInterface.h"
#include "core/widgets/TvoForm.h"

#include <QStringList>

#include <array>

class QCheckBox;
class QFontMetrics;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The program's message box: a kind with its picture and title, the message
// lines, one to three buttons and, for questions the user may switch off, a
// check box.  Lower layers prepare a message through core/StdDlg.h; the
// window shows it and answers with the pressed button's modal result.
// The first button shown is the default one and has the focus when the box
// opens: Return (or Space) answers with it, and with another button once
// Tab gave that the focus.  Escape and the window's close button answer the
// right-hand button's result, but never Yes (see
// StdDlgMessage::escapeResult).
class TUF_StdDlg : public TvoForm {
    Q_OBJECT
public:
    // The window made at start-up is the one instance the program reuses;
    // a box needed before it exists is made for that message alone
    // (startupWindow false: it writes no splash line).
    explicit TUF_StdDlg(QWidget *parent = nullptr, bool startupWindow = true);
    ~TUF_StdDlg() override;

    // The instance made at start-up, or nullptr.
    static TUF_StdDlg *instance();

    QStringList MessageLines;

    void SetupStdDlg_R(int kind, const QString &msgId, const QString &hintR, const QString &captionR, int modalResultR,
                       int glyphR);
    void SetupStdDlg_MR(int kind, const QString &msgId, const QString &hintM, const QString &captionM, int modalResultM,
                        int glyphM, const QString &hintR, const QString &captionR, int modalResultR, int glyphR);
    void SetupStdDlg_LMR(int kind, const QString &msgId, const QString &hintL, const QString &captionL,
                         int modalResultL, int glyphL, const QString &hintM, const QString &captionM,
                         int modalResultM, int glyphM, const QString &hintR, const QString &captionR,
                         int modalResultR, int glyphR);
    void SetupStdDlg_CB(int kind, const QString &msgId, const QString &checkBoxCaption, const StdDlgButton &left,
                        const StdDlgButton &middle, const StdDlgButton &right);

    void SetupBBtn_L(const QString &caption, int modalResult, int glyph);
    void SetupBBtn_M(const QString &caption, int modalResult, int glyph);
    void SetupBBtn_R(const QString &caption, int modalResult, int glyph);
    static QString StdDlgButtonHint(int glyph, const QString &hint);
    void FormatStdDlgMessage(int kind);
    // line broken into pieces each narrower than width (see the source).
    static QStringList wrapLine(const QString &line, const QFontMetrics &metrics, int width);

    // Prepares message with the matching builder, shows it modally and
    // returns the answer (the pressed button and the check box).
    StdDlgAnswer showMessage(const StdDlgMessage &message);
    // A system error (shown without the catalogue: the single-instance
    // check of a start, a start-up step that failed, an index out of
    // range): the title and the text as given and one OK button, fitted to
    // the screen as every box.  Shown with exec().
    void SetupSystemMessage(const QString &title, const QString &text);

    bool isCheckBoxChecked() const;
    // The memo's lines as shown.
    QStringList memoLines() const;
    QString messageId() const;
    // What Escape and closing answer with the buttons set up now.
    int escapeResult() const;
    // The button Return presses while no other button has the focus.
    QPushButton *defaultButton() const;

    void ResetPosition() override;
    void AlignButtons();

public slots:
    void reject() override;

protected:
    void SetFonts() override;
    void SetControlSizes() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    void FitToWorkArea() override;
    // Fitted at its show, before the window manager framed it: fits again
    // with the frame it was given.
    void refitToFrame() override { FitToWorkArea(); }
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Slot { Left = 0, Middle = 1, Right = 2 };
    void setupButton(Slot slot, const QString &caption, int modalResult, int glyph, const char *operationName);
    void useButton(Slot slot, const StdDlgButton &button);
    void setupCheckBox(const QString &caption);
    void hideUnusedButtons(int firstUsed);
    void finishSetup(int kind, const QString &msgId);
    void focusDefaultButton();
    void layoutBands();
    QRect clientWorkArea() const;
    void emitPiece(QStringList &memo, const QString &piece) const;
    int wrapWidth() const;

    QWidget *m_pnlImage = nullptr;
    std::array<QLabel *, 4> m_kindImages{};
    QPlainTextEdit *m_memo = nullptr;
    QWidget *m_pnlSpacer = nullptr;
    QWidget *m_pnlCheckBox = nullptr;
    QFrame *m_bvlCheckBox = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QWidget *m_pnlButtons = nullptr;
    QFrame *m_bvlButtons = nullptr;
    QLabel *m_lblMsgId = nullptr;
    std::array<QPushButton *, 3> m_buttons{};
    std::array<int, 3> m_modalResults{};
    QStringList m_memoLines;
    bool m_ignoreCheckBoxClick = false;
    bool m_memoScrolls = false;
    bool m_startupWindow = true;
    QString m_systemTitle; // a system error's title, given whole
};

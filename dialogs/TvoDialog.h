#pragma once

#include "core/UserInterface.h"
#include "core/widgets/TvoForm.h"

#include <QPointer>
#include <QList>
#include <QRect>
#include <QSize>

#include <functional>

class TvoDialog;

// How a test answers a dialog, as it answers the message box: the installed
// window host implements this facet and hands out, for each showing, the
// action that plays the user (nothing: the dialog waits for a real user).
// The action runs once the dialog is shown and activated; it may press the
// dialog's buttons, and when it leaves the dialog open the dialog ends with
// the result the action returns.
using DialogAnswer = std::function<int(TvoDialog &)>;

class DialogAnswerer {
public:
    virtual ~DialogAnswerer() = default;
    virtual DialogAnswer takeDialogAnswer(const TvoDialog &dialog) = 0;
};

// The base of every dialog: made once at start-up (with its splash line),
// shown modally by its caller with ShowModal(), which answers one of the
// ModalResult values (core/UserInterface.h: OK 1, Cancel 2, Retry 4, Yes 6,
// No 7, Close 11).
//
// - Activation (FormActivate) runs once per showing, after the dialog is on
//   the screen: from the window system's activation or, where that never
//   comes (a screen without a window manager), from a queued call; never
//   inside the show event, where ending the dialog would leave the modal
//   loop waiting for ever.
// - Escape and the title bar's close end the dialog with its own cancel
//   result (Cancel, or Close for a window that only closes), never with the
//   toolkit's 0.
// - FormCloseQuery runs before every end of a showing, whichever way it
//   ends; the dialog's placement is captured there.
// - Geometry the program sets goes through setProgramGeometry() (or runs
//   under a ProgramGeometry guard), so that resizes and moves the user makes
//   can be told from the program's own: userResized()/userMoved() are
//   called only for the others, and only while the user drags the window
//   (core/widgets/FrameDrag.h), never for the window manager's own.
class TvoDialog : public TvoForm {
    Q_OBJECT
public:
    TvoDialog(int splashTextId, const QString &objectName, int cancelResult = ModalResult::Cancel, QWidget *parent = nullptr);

    // Shows the dialog modally and answers its modal result.
    int ShowModal();

    // Ends the showing with a result (a button's action).
    void setModalResult(int result);
    // The result the last showing ended with.
    int modalResult() const { return m_modalResult; }
    int cancelResult() const { return m_cancelResult; }

    // True from the start of a showing until its activation has run.
    bool activationPending() const { return m_activationPending; }

    // Sets the window's outer rectangle (frame and title bar included, as the
    // size rules compute it) as the program's own change.
    void setProgramGeometry(const QRect &outer);
    // The window's outer rectangle.
    QRect outerGeometry() const;
    // The room a restored or reset placement may give the client area: the
    // work area less the frame, so that the title bar stays on the screen
    // (a window manager would push the window back, a move the dialog
    // would take for the user's).
    QRect windowWorkArea() const override;

    // Marks geometry changes as the program's for its lifetime.
    class ProgramGeometry {
    public:
        explicit ProgramGeometry(TvoDialog &dialog);
        ~ProgramGeometry();
        ProgramGeometry(const ProgramGeometry &) = delete;
        ProgramGeometry &operator=(const ProgramGeometry &) = delete;

    private:
        QPointer<TvoDialog> m_dialog;
    };

    void done(int result) override;
    void reject() override;

    // Program geometry from the placement store and the window base.
    void setNormalRect(const QRect &rect) override;
    void ResetPosition() override;

protected:
    // The dialog's own activation steps; the base restores a minimised main
    // window first.
    virtual void FormActivate() { applyPositionReset(); }
    // Runs before every end of a showing; the base captures the placement.
    virtual void FormCloseQuery();
    // Centres the window when the Options dialog reset the placements (the
    // dialogs call it at the point of their activation where it belongs;
    // the base's FormActivate calls it).
    void applyPositionReset();
    // A resize or move the user made (not one of the program's).
    virtual void userResized() {}
    virtual void userMoved() {}

    void FitToWorkArea() override;

    // Whether the frame rules are those of a sizable window.
    virtual bool isSizable() const { return true; }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void runActivation();

    int m_cancelResult;
    int m_modalResult = ModalResult::None;
    bool m_activationPending = false;
    bool m_ending = false;
    int m_programGeometry = 0;
    // The last client rectangle the program set: the window system's later
    // echo of it is not the user's.
    QRect m_programRect;
    // The sizes the program set during the showing, latest last.
    QList<QSize> m_programSizes;
    void rememberProgramSize(const QSize &size);
    DialogAnswer m_answer;
};

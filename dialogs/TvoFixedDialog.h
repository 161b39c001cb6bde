#pragma once

#include "dialogs/TvoDialog.h"

class QPushButton;
class QScrollArea;
class TvoBalloonHint;

// A fixed-size dialog (About, Add/Rename/Copy, Create Template File,
// Options): always exactly the size its controls need, limited to the work
// area.  Fitting keeps the window's centre but never puts it above or left
// of the work area; ResetPosition() fits and then centres it.  It owns the
// balloon hint of its fields, hidden whenever the dialog moves, changes size
// or the application is deactivated.
class QLabel;

class TvoFixedDialog : public TvoDialog {
    Q_OBJECT
public:
    TvoFixedDialog(int splashTextId, const QString &objectName, int cancelResult = ModalResult::Cancel,
                   QWidget *parent = nullptr);

    void ResetPosition() override;
    TvoBalloonHint *balloon() const { return m_balloon; }

protected:
    bool isSizable() const override { return false; }
    void FitToWorkArea() override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void FormCloseQuery() override;

    // A push button with a glyph of IL_Main_3216 (-1: none) that never takes
    // Enter as the dialog's default.
    QPushButton *makeButton(const QString &objectName, const QString &text, int glyph, QWidget *parent);
    // A heading panel over a group of fields: black text on the light blue
    // of the program's panels, one text line high with room around it.
    static QLabel *captionPanel(const QString &name, QWidget *parent);
    // The area of the dialog's fields, for a dialog whose fields may need
    // more room than a small or scaled screen has: it asks for the room of
    // all its fields, and when the work area limits the dialog it scrolls
    // (the buttons below it stay in view).  The fields' layout goes on the
    // returned widget, the area itself (its parent's parent) into the
    // dialog's layout: bodyArea().
    QWidget *makeScrolledBody(const QString &objectName);
    QScrollArea *bodyArea() const { return m_body; }

private:
    // Fits again when the window system's frame is not the one the last fit
    // counted: a dialog fitted at start-up, before any window was framed,
    // counted none, and a full-screen one would reach past the work area.
    void refitToFrame();

    TvoBalloonHint *m_balloon;
    QSize m_fittedFrame;
    QScrollArea *m_body = nullptr;
    bool m_placed = false;
};

// Sets a catalogue hint of several lines on a widget (lines joined by breaks).
void setHintLines(QWidget *widget, const QStringList &lines);

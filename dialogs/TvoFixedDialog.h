#pragma once

#include "dialogs/TvoDialog.h"

class QPushButton;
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
    void FormCloseQuery() override;

    // A push button with a glyph of IL_Main_3216 (-1: none) that never takes
    // Enter as the dialog's default.
    QPushButton *makeButton(const QString &objectName, const QString &text, int glyph, QWidget *parent);
    // A heading panel over a group of fields: black text on the light blue
    // of the program's panels, one text line high with room around it.
    static QLabel *captionPanel(const QString &name, QWidget *parent);

private:
    TvoBalloonHint *m_balloon;
    bool m_placed = false;
};

// Sets a catalogue hint of several lines on a widget (lines joined by breaks).
void setHintLines(QWidget *widget, const QStringList &lines);

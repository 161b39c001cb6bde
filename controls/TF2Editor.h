#pragma once

#include "report_layout/THorAlign.h"

#include <QLineEdit>

class TvoGrid;

// The single-line edit box a grid places over its current cell for F2 or a
// double click.  Every change goes into the cell at once (OnCellChange
// fires each time); Escape puts the text from before the edit back; Return,
// Shift+Return, Tab and Shift+Tab hand control back to the grid and move
// the current cell, F2 hands it back in place.
class TF2Editor : public QLineEdit {
    Q_OBJECT

public:
    explicit TF2Editor(TvoGrid *grid);

    THorAlign Alignment() const { return m_alignment; }
    void SetAlignment(THorAlign value);
    void EditCell(int col, int row);
    void HideEditor();
    int EditCol() const { return m_editCol; }
    int EditRow() const { return m_editRow; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Change();
    // Offers a typed character to the grid's filter; answers whether it
    // may be taken (the filter may change it).
    bool filterChar(QChar &key);
    void giveBackFocus();

    TvoGrid *m_grid;
    THorAlign m_alignment = haLeft;
    int m_editCol = 0;
    int m_editRow = 0;
};

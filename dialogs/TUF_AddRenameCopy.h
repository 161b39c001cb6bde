#pragma once

#include "dialogs/TvoFixedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TvoFieldFilter;
class TvoStatusImage;

// Asks for the description of a ZAV Definition: a new one (Add), the
// selected one (Rename) or a copy of it (Copy), as the application data's
// mode flags say.  A description is acceptable when, trimmed, it is not
// empty and no other definition has it, ignoring letter case; at most 255
// characters.  OK (1) leaves the accepted description in description();
// Cancel (2) changes nothing.
class TUF_AddRenameCopy : public TvoFixedDialog {
    Q_OBJECT
public:
    static constexpr int MaxDescription = 255;

    explicit TUF_AddRenameCopy(QWidget *parent = nullptr);

    // Sets the caption, the initial description, the action button's caption,
    // hint and glyph and Cancel's hint for the mode of the application data;
    // selectedDescription is the selected definition's (Rename, Copy).
    void SetupForMode(const QString &selectedDescription);
    QString description() const;

    QLineEdit *TB_Description = nullptr;
    TvoStatusImage *Img_Description = nullptr;
    QPushButton *BBtn_AddRenameCopy = nullptr;
    QPushButton *BBtn_Cancel = nullptr;

protected:
    void SetCaptions() override;
    void SetHints() override;
    void FormActivate() override;

private:
    void CheckDescription();
    bool CheckUniqueDescription();
    void commit();
    QString selectedLine() const;

    QLabel *Lbl_Description = nullptr;
    TvoFieldFilter *m_filter = nullptr;
};

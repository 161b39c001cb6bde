#pragma once

#include "core/TvoUP.h"
#include "dialogs/TvoFixedDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TvoStatusImage;

// Tools > Options: the sixteen preferences the user edits here, the reset of
// every window's size and position and the registration of the data file
// types.  The dialog works on the preferences directly: Close (OK) checks
// the two "Other..." paths, stores the controls and writes the preferences;
// Cancel, Escape and the title bar's close put the whole preference object
// back as it was when the dialog was shown (hint delays included); Reset
// sets every preference to its default in memory.  The controls are loaded
// once per showing and again after Reset, so coming back from one of the
// dialog's own messages keeps the user's edits.
class TUF_Options : public TvoFixedDialog {
    Q_OBJECT
public:
    explicit TUF_Options(QWidget *parent = nullptr);

    // Keeps the preferences as they are now, to put back on Cancel (the
    // showing takes the snapshot itself when the caller has not).
    void SnapshotOptions();
    void LoadOptions();
    void SaveOptions();
    void UpdateControls();
    void ValidateFields();

    void done(int result) override;

    QPushButton *BBtn_UP_ResetSizePosition = nullptr;
    QCheckBox *CB_UP_ShowToolBarCaptions = nullptr;
    QCheckBox *CB_UP_PromptOnPreview = nullptr;
    QCheckBox *CB_UP_PromptOnProcess = nullptr;
    QComboBox *DDL_UP_HintPause = nullptr;
    QComboBox *DDL_UP_HintHidePause = nullptr;
    QComboBox *DDL_UP_DefaultXLExtn = nullptr;
    QPushButton *BBtn_UP_ReAssoc = nullptr;
    QCheckBox *CB_UP_PurgeMRU = nullptr;
    QCheckBox *CB_UP_BackupDF = nullptr;
    QCheckBox *CB_UP_IncBackup = nullptr;
    QLabel *Lbl_UP_IncBackup_Whose = nullptr; // whose the backup settings are
    QComboBox *DDL_UP_ImportTaskFldValCount = nullptr;
    QComboBox *DDL_UP_DefaultTF = nullptr;
    QLineEdit *TB_UP_DefaultTF = nullptr;
    QPushButton *BBtn_UP_DefaultTF_Browse = nullptr;
    QPushButton *BBtn_UP_DefaultTF_Open = nullptr;
    TvoStatusImage *Img_UP_DefaultTF = nullptr;
    QComboBox *DDL_UP_DefaultOFFolder = nullptr;
    QLineEdit *TB_UP_DefaultOFFolder = nullptr;
    QPushButton *BBtn_UP_DefaultOFFolder_Browse = nullptr;
    TvoStatusImage *Img_UP_DefaultOFFolder = nullptr;
    QCheckBox *CB_UP_PromptOnCreateOFFolder = nullptr;
    QCheckBox *CB_UP_PromptOnOverwriteOF = nullptr;
    QPushButton *BBtn_Reset = nullptr;
    QPushButton *BBtn_Close = nullptr;
    QPushButton *BBtn_Cancel = nullptr;

    bool TFInvalid = false;
    bool OFFolderInvalid = false;

protected:
    void SetCaptions() override;
    void SetHints() override;
    void FormActivate() override;

private:
    void buildControls();
    QString templatePathFor(int choice) const;
    QString folderPathFor(int choice) const;
    void templateChoiceChosen();
    void folderChoiceChosen();
    void closeClicked();
    void cancelClicked();
    void resetClicked();
    void resetSizePositionClicked();
    void reassociateClicked();
    void browseTemplate();
    void openTemplate();
    void browseFolder();

    bool m_loading = false;
    bool m_hasSnapshot = false;
    TvoUPValues m_snapshot;
};

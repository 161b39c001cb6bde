#pragma once

#include "core/widgets/TvoDatePicker.h"
#include "dialogs/TvoDialog.h"
#include "engine/ProcessDatePreviewForm.h"

#include <QDate>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class TvoGrid;

// The Preview Date dialog: for every enabled curve kind the earliest start,
// latest finish and duration of its valid tasks and the project's valid
// date range (filled by the engine's Date Preview), and a cut-off date
// picker whose status text says whether the date lies in that range.  The
// user picks a date by typing it or with the Select button shown in the
// current start or finish cell (by the mouse, or Tab from the grid and
// Space or Enter).  Fixed size: each activation gives it its
// minimum size around its current centre.
//
// Results: Ok (1) the caller takes cutOffDate(); Cancel (2); Retry (4,
// Refresh) the caller runs the Date Preview again.
class TUF_PreviewDate : public TvoDialog, public ProcessDatePreviewForm {
    Q_OBJECT
public:
    explicit TUF_PreviewDate(QWidget *parent = nullptr);
    ~TUF_PreviewDate() override;

    // ProcessDatePreviewForm
    void setRows(const std::vector<Row> &rows) override;
    void setCutOffDate(double day) override;

    // The picker's date, as a whole day number.
    double cutOffDate() const;
    QDate cutOffQDate() const;

    TvoGrid *SG_PreviewDate = nullptr;
    QWidget *Pnl_PreviewDate_COD = nullptr;
    QLabel *Lbl_CutOffDate = nullptr;
    TvoDatePicker *DTP_CutOffDate = nullptr;
    QLabel *Lbl_COD_Status = nullptr;
    QWidget *Pnl_PreviewDate_BBtn = nullptr;
    QFrame *Bvl_PreviewDate_BBtn = nullptr;
    QPushButton *BBtn_Refresh = nullptr;
    QPushButton *BBtn_Ok = nullptr;
    QPushButton *BBtn_Cancel = nullptr;
    QPushButton *BBtn_Select = nullptr;

    // The handlers, public for the program's own callers and the tests.
    void BBtn_SelectClick();
    void BBtn_RefreshClick();
    void DTP_CutOffDateChange();
    void UpdateSelectHint();
    void UpdateCutOffDateStatus();
    void SelectFirstDateCell();
    void ResetPosition() override;

protected:
    void FormActivate() override;
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetControlSizes() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    void FitToWorkArea() override;
    // An activation before the window manager framed the dialog fitted it
    // without its frame: fitted again once the frame is known.
    void refitToFrame() override { FitToWorkArea(); }
    bool isSizable() const override { return false; }
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void AlignButtons();
    void setPickerChanged(bool changed);
    void layoutPanels();
    int statusTextWidth(int textId) const;

    int m_pickerPanelHeight = 0;
    int m_buttonPanelHeight = 0;
};

// The dialog made at start-up; nullptr before it and after it has gone.
extern TUF_PreviewDate *UF_PreviewDate;

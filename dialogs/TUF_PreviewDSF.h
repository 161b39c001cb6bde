#pragma once

#include "dialogs/TvoListWindow.h"
#include "engine/ProcessDSFPreviewForm.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TvoGrid;

// The Preview Data Source Filter window: the data source, the definition's
// data and quantity options, its filter in words and three task counts
// above a grid of one row per task telling whether the task matches the
// filter, with the values of the filter's task fields and of the mapped task
// fields (filled by the engine's filter preview).  The path and the filter
// are shortened to their boxes at every resize; the boxes' hints keep the
// full texts.  Results: Close (11; also Escape), Retry (4, Refresh) the
// caller runs the preview again.  One of the resizable list windows: while
// Auto Size is down it fits the details row and the grid's rows.
class TUF_PreviewDSF : public TvoListWindow, public ProcessDSFPreviewForm {
    Q_OBJECT
public:
    explicit TUF_PreviewDSF(QWidget *parent = nullptr);
    ~TUF_PreviewDSF() override;

    // ProcessDSFPreviewForm
    void setContent(const Content &content) override;

    QWidget *Pnl_PreviewDSF_Details = nullptr;
    QLabel *Lbl_DSF = nullptr;
    QLineEdit *TB_DSF = nullptr;
    QLabel *Lbl_DataOptions = nullptr;
    QLineEdit *TB_DataOptions = nullptr;
    QLabel *Lbl_QtyOptions = nullptr;
    QLineEdit *TB_QtyOptions = nullptr;
    QLabel *Lbl_FilterDetails = nullptr;
    QLineEdit *TB_FilterDetails = nullptr;
    QFrame *Bvl_PreviewDSF_Details = nullptr;
    QLabel *Lbl_TotalTasks = nullptr;
    QLineEdit *TB_TotalTasks = nullptr;
    QLabel *Lbl_TasksNEFilter = nullptr;
    QLineEdit *TB_TasksNEFilter = nullptr;
    QLabel *Lbl_TasksEQFilter = nullptr;
    QLineEdit *TB_TasksEQFilter = nullptr;
    TvoGrid *SG_PreviewDSF = nullptr;
    QWidget *Pnl_PreviewDSF_BBtn = nullptr;
    QToolButton *SBtn_AutoSize = nullptr;
    QPushButton *BBtn_Refresh = nullptr;
    QPushButton *BBtn_Close = nullptr;

    void BBtn_RefreshClick();

protected:
    void prepareActivation() override;
    QWidget *focusTarget() const override;
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetControlSizes() override;
    void ArrangeControls() override;
    QSize computeMinimumSize() const override;
    QSize wantedSize() const override;
    void beginMeasure() override;
    void endMeasure() override;
    void resizeEvent(QResizeEvent *event) override;

    void layoutContent();
    // Places the right column at the right edge and, with refreshTexts,
    // widens the left boxes and shortens their texts to the new width.
    void AlignControls(bool refreshTexts);
    // The width of the details row and of the grid (with a vertical scroll
    // bar's room when the grid is lower than its rows) that a fit must show.
    int detailsRowWidth() const;
    int gridContentWidth() const;
    int gridContentHeight() const;

private:
    void createControls();
    QLineEdit *makeBox(const char *name, bool rightJustified);
    QLabel *makeLabel(const char *name);

    QWidget *m_content = nullptr;
    QString m_dataSourcePath;
    QString m_dataOptions;
    QString m_quantityOptions;
    QString m_filterDetails;
};

extern TUF_PreviewDSF *UF_PreviewDSF;

#pragma once

#include "dialogs/TvoListWindow.h"
#include "engine/ProcessSummaryForm.h"

#include <array>
#include <vector>

class QFrame;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TvoGrid;
class TvoRFs;
class TvoRHs;

// The Summary window: the results of the last Process run or Preview on four
// pages (Project, Task, Baseline and Target Summary), each a read-only grid
// laid out cell for cell like its output worksheet.  The grids are laid out
// once at creation from the report layouts; every run writes its texts and
// colours into them (ProcessSummaryForm).  Below the pages: Auto Size, Copy
// To Clipboard (the page shown), Open Data Source File, Open Output File
// (full runs only) and Close (11; also Escape).  Each showing starts on the
// first page.  One of the resizable list windows: while Auto Size is down
// the window fits the grid of the page shown, also when the page changes.
class TUF_Summary : public TvoListWindow, public ProcessSummaryForm {
    Q_OBJECT
public:
    explicit TUF_Summary(QWidget *parent = nullptr);
    ~TUF_Summary() override;

    // ProcessSummaryForm
    void setCells(int grid, int col, int row, QString text) override;
    void setCellLook(int grid, int col, int row, const TCellLook &look) override;
    void setRowCells(int grid, int row, int firstCol, std::span<QString> texts) override;
    void setRowLooks(int grid, int row, int firstCol, std::span<const TCellLook> looks) override;
    void setCellFontColor(int grid, int col, int row, TColor color) override;
    void setCellColor(int grid, int col, int row, TColor color) override;
    void setCellHorAlign(int grid, int col, int row, THorAlign align) override;
    void setCellGridLineLeftColor(int grid, int col, int row, TColor color) override;
    void setCellGridLineRightColor(int grid, int col, int row, TColor color) override;
    void setRowCount(int grid, int rowCount) override;
    void reserveRows(int grid, int rowCount) override;
    void autoSizeColsMerged(int grid) override;
    int getColWidths(int grid, int col) const override;
    void setColWidths(int grid, int col, int width) override;
    void setColHide(int grid, int col, bool hidden) override;
    void setOpenOutputFileVisible(bool visible) override;
    void beginUpdate(int grid) override;
    void endUpdate(int grid) override;

    // The grid of a page (ProcessSummaryForm::Grid order).
    TvoGrid *grid(int page) const;
    // Once the window is closed: every grid back to its laid-out rows, their
    // room given back, so that the last run's size stays in no grid (the
    // next run writes its rows afresh).
    void releaseRunRows();

    QFrame *Bvl_Summary_T = nullptr;
    QTabWidget *PC_Summary = nullptr;
    TvoGrid *SG_ProjectSummary = nullptr;
    TvoGrid *SG_TaskSummary = nullptr;
    TvoGrid *SG_BaselineSummary = nullptr;
    TvoGrid *SG_TargetSummary = nullptr;
    QWidget *Pnl_Summary_BBtn = nullptr;
    QToolButton *SBtn_AutoSize = nullptr;
    QPushButton *BBtn_Copy = nullptr;
    QPushButton *BBtn_OpenDSF = nullptr;
    QPushButton *BBtn_OpenOF = nullptr;
    QPushButton *BBtn_Close = nullptr;

    // The handlers, public for the tests.
    void PC_SummaryChange();
    void BBtn_CopyClick();
    void BBtn_OpenDSFClick();
    void BBtn_OpenOFClick();
    // This window's fit: the grid of the page shown.
    void FitSummaryToPage() { AutoSizeForm(); }


protected:
    bool prepareContent() override;
    QWidget *focusTarget() const override;
    void SetCaptions() override;
    void SetHints() override;
    // The fonts, then the grids laid out from the report layouts.
    void SetFonts() override;
    void SetControlSizes() override;
    void ArrangeControls() override;
    QSize computeMinimumSize() const override;
    QSize wantedSize() const override;
    void beginMeasure() override;
    void endMeasure() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void LayoutSummaryGrids();
    void layoutGrid(TvoGrid &grid, const TvoRHs &headings, const TvoRFs &fields, int headingRow);
    void layoutContent();
    // The total size of the page shown (scroll bars not counted).
    QSize pageContentSize() const;
    int tabHeight() const;
    void focusPages();
    // Opens a file of the active definition with its program, after its checks.
    void openFile(int labelText, const QString &path, bool isWorkbook, bool resetCaches);

    QWidget *m_content = nullptr;
    std::array<int, 4> m_headingRows {};
    std::array<int, 4> m_layoutRows {}; // each grid's rows as laid out, before any run
    std::vector<int> m_longTextColumns; // of the Task Summary grid: see longTextColumns
};

extern TUF_Summary *UF_Summary;

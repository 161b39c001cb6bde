#pragma once

#include "controls/TvoGridTypes.h"
#include "main_window/MainTab.h"

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class TUF_Main;
class TvoGrid;
struct TRect;

// The Data Source Filter tab (TS_DSF): up to five conditions on task fields
// that a task must meet to be processed.  The grid is the working copy of
// the active definition's filter while the tab shows: loaded from it,
// validated row by row, and written back by the tab protocol.  Every edit
// marks the data file modified at once and the filter preview out of date.
class DataSourceFilterTab final : public MainTab {
    Q_OBJECT
public:
    explicit DataSourceFilterTab(QWidget *parent = nullptr);

    static constexpr int Rows = 5;
    static constexpr int ColAndOr = 1, ColTaskFld = 2, ColDesc = 3, ColOperator = 4, ColValue = 5, ColFill = 6;

    TvoGrid *grid() const { return m_grid; }
    QComboBox *andFlagDropDown() const { return m_andFlag; }
    QComboBox *operatorDropDown() const { return m_operator; }
    // The first row of buttons, whose width sets the window's least width.
    const std::vector<QPushButton *> &firstButtonRow() const { return m_firstRow; }

    void SetControlSizes() override;
    void ArrangeControls() override;
    void AlignControls(bool stretch) override;
    int contentHeight() const override;
    int contentWidth() const override;
    bool goToField(int fieldTextId, int row) override;

    // Once, when the window is made (after the captions).
    void SetupDSFGrid();
    // Refreshes the controls that depend on the row and validates the grid.
    void ValidateDSF(int row);
    // Removes the incomplete rows; the complete ones close up from row 1.
    void CompactDSF();
    // Before a command stores the tab: compacts the grid and validates it
    // for its current row.
    void CompactAndValidate();
    // The colour the Task Field Value heading has for the current row.
    TColor valueHeadingColor() const { return m_valueHeadingColor; }
    // Whether grid row r would be stored.
    bool isRowComplete(int row);

    // The row buttons and toggles, as their clicks run them.
    void BBtn_DSF_InsertClick();
    void BBtn_DSF_DeleteClick();
    void BBtn_DSF_MoveUpClick();
    void BBtn_DSF_MoveDownClick();
    void BBtn_DSF_RefreshClick();
    void BBtn_DSF_ClearClick();
    void SBtn_DSF_EnableClick();
    void SBtn_DSF_AutoSizeClick();
    // The browse buttons of the Task Field and Task Field Value cells.
    void BBtn_DSF_TaskFld_BrowseClick();
    void BBtn_DSF_TaskFldValue_BrowseClick();

protected:
    void clearControls() override;
    void enableControls(bool enabled) override;
    void loadControls() override;
    void validateControls() override;
    void saveControls() override;
    void dockControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EnableDSFControls(bool enabled);
    void enableFilterButtons();
    void ValidateDSFRows();
    void commitDropDown();
    void afterEdit();
    void markModified();
    void hideBalloon();
    // The main window the tab is on (none while it stands alone).
    TUF_Main *mainWindow() const;
    void focusGrid();
    void fitGutter();
    void showFromFirstColumn();
    bool isExcelSource() const;
    int maxLength(int col) const;

    // A cell's text and drop-down item index, as the row buttons move them.
    struct Cell {
        QString text;
        int index = -1;
    };
    Cell takeCell(int col, int row);
    void putCell(int col, int row, const Cell &cell);
    void swapCells(int col, int row1, int row2);
    void setDefaultChoices(int row);
    void moveRow(int to);
    void setChoice(int col, int row, int index);

    void SG_DSFCellChange(int col, int row);
    void SG_DSFSelectCell(int col, int row);
    void SG_DSFFilterChar(int col, int row, QChar &key, const TRect &cellRect, bool &allowed, const QString &typedSoFar);
    void SG_DSFUserColWidthChanged();
    void dropDownChosen(QComboBox *box, int index);
    // Tab, Shift+Tab and Enter in a drop-down: the next or previous cell.
    bool dropDownKey(int key, Qt::KeyboardModifiers modifiers);

    QLabel *m_heading, *m_image, *m_note1, *m_note2;
    TvoGrid *m_grid;
    QWidget *m_buttons, *m_note;
    std::vector<QPushButton *> m_firstRow;  // Enable, Insert, Delete, Up, Down, Refresh, Clear
    std::vector<QPushButton *> m_secondRow; // Auto Size, Update Descriptions, Preview
    QComboBox *m_andFlag, *m_operator;
    QPushButton *m_fieldBrowse, *m_valueBrowse;
    TColor m_valueHeadingColor = clWindowText;
};

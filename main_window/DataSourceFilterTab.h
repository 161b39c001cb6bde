#pragma once

#include "main_window/MainTab.h"

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class TvoGrid;

// The Data Source Filter tab (TS_DSF): up to five conditions on task fields
// that a task must meet to be processed.
class DataSourceFilterTab final : public MainTab {
    Q_OBJECT
public:
    explicit DataSourceFilterTab(QWidget *parent = nullptr);

    TvoGrid *grid() const { return m_grid; }
    // The first row of buttons, whose width sets the window's least width.
    const std::vector<QPushButton *> &firstButtonRow() const { return m_firstRow; }

    void SetControlSizes() override;
    void ArrangeControls() override;
    void AlignControls(bool stretch) override;
    int contentHeight() const override;
    bool goToField(int fieldTextId, int row) override;

protected:
    void clearControls() override;
    void enableControls(bool enabled) override;
    void dockControls() override;

private:
    QLabel *m_heading, *m_image, *m_note1, *m_note2;
    TvoGrid *m_grid;
    QWidget *m_buttons, *m_note;
    std::vector<QPushButton *> m_firstRow;  // Enable, Insert, Delete, Up, Down, Refresh, Clear
    std::vector<QPushButton *> m_secondRow; // Auto Size, Update Descriptions, Preview
    QComboBox *m_andFlag, *m_operator;
    QPushButton *m_fieldBrowse, *m_valueBrowse;
};

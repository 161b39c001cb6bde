#pragma once

#include "main_window/MainTab.h"

class QLabel;
class QPushButton;
class TvoGrid;

// The Data Source Map tab (TS_DSM): which task field of the data source
// gives each of the program's task values.
class DataSourceMapTab final : public MainTab {
    Q_OBJECT
public:
    explicit DataSourceMapTab(QWidget *parent = nullptr);

    TvoGrid *grid() const { return m_grid; }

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
    QLabel *m_heading, *m_noteLabel;
    TvoGrid *m_grid;
    QWidget *m_buttons, *m_note;
    QPushButton *m_autoSize, *m_updateDescriptions, *m_default, *m_fieldBrowse;
};

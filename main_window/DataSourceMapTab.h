#pragma once

#include "main_window/MainTab.h"

#include <vector>

class QLabel;
class QPushButton;
class TUF_Main;
class TvoGrid;
class TvoSD;
struct TRect;

// The Data Source Map tab (TS_DSM): which task field of the data source
// gives each of the program's task values.  The grid shows only the map
// rows that the definition's S curve options need (the required ones with
// their labels in maroon); each display row stands for one map row.
class DataSourceMapTab final : public MainTab {
    Q_OBJECT
public:
    explicit DataSourceMapTab(QWidget *parent = nullptr);

    TvoGrid *grid() const { return m_grid; }

    void SetControlSizes() override;
    void ArrangeControls() override;
    void AlignControls(bool stretch) override;
    int contentHeight() const override;
    int contentWidth() const override;
    bool goToField(int fieldTextId, int row) override;

    // The map row (1..19) that a display row of the grid shows; 0 for none.
    int mapRowOf(int displayRow) const;
    // The display row of a map row; 0 while the row is not shown.
    int displayRowOf(int mapRow) const;

    // The commands of the tab, as its buttons run them.
    void BrowseTaskField();
    void DefaultMPFields();
    void UpdateTaskFieldDescriptions();

protected:
    void clearControls() override;
    void enableControls(bool enabled) override;
    void loadControls() override;
    void validateControls() override;
    void saveControls() override;
    void dockControls() override;
    // Places the buttons in a row, or in rows on a narrower tab; their height.
    int placeButtons(int width);
    // Leaving the grid hides the balloon that explained a refused key.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The fixed grid set-up: the Browse editor in column 1, the filler
    // column, the minimum widths (once the fonts are set).
    void SetupDSMGrid();
    void ValidateDSMRows();
    // The rows shown for the active definition's map, and their gutter labels.
    void showRows(const TvoSD &definition);
    void enableSourceButtons(bool enabled);
    void sizeColumns();
    void focusGrid();
    // After a change the user made: the previews are stale, the tab is
    // checked again and the file is marked modified.
    void changed();

    // Grid events.
    void filterChar(int col, QChar &key, const TRect &rectCell, bool &allowed, const QString &buffer);
    void cellChange(int col, int row, const QString &text);
    void autoSizeClicked();
    void userColWidthChanged();

    TUF_Main *mainWindow() const;
    void hideBalloon() const;
    void refuseKey(const TRect &rectCell, const QString &text) const;
    // The balloon's two lines for a character a column cell refuses.
    QString invalidColumnText() const;

    QLabel *m_heading, *m_noteLabel;
    TvoGrid *m_grid;
    QWidget *m_buttons, *m_note;
    QPushButton *m_autoSize, *m_updateDescriptions, *m_default, *m_fieldBrowse;
    std::vector<int> m_rows; // the map row of each display row
    bool m_excel = true;     // the source type the grid shows
};

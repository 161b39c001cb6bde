#pragma once

#include "dialogs/TvoListWindow.h"

#include <optional>

class QPushButton;
class TvoColumnList;
class TvoSD;

// The shared part of the four browse dialogs: the numbered column list,
// Select and Cancel (and Refresh where the dialog offers it), the count
// panel, and the choosing rules: a double click on a selected row or Select
// chooses it, Cancel and Escape clear the choice, Refresh clears the cache's
// loaded flag and answers Retry.  An empty list ends the showing with Cancel
// at once; with no row selected the first is selected.
class TvoBrowseWindow : public TvoListWindow {
    Q_OBJECT
public:
    TvoColumnList *list() const { return m_columnList; }
    QPushButton *selectButton() const { return m_select; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *refreshButton() const { return m_refresh; }

    // Every end but OK and Retry clears the choice (Cancel, Escape, the
    // title bar's close, an empty list).
    void done(int result) override;

protected:
    TvoBrowseWindow(const ListWindowSpec &spec, bool hasRefresh);

    // The row's choice into the result fields; whether a row may be chosen.
    virtual void choose(int row) = 0;
    virtual void clearChoice() = 0;
    virtual bool canChoose(int row) const { return row >= 0; }
    // Clears the loaded flag of the cache shown.
    virtual void refreshCache() {}

    // Selects the last row whose key equals the preset (a later equal row
    // takes the selection over), else the first row.
    void selectPreset(const std::function<bool(int row)> &matches);
    // The count panel (panel 1 by default), then FitColumns and
    // FitStatusPanels.
    void finishFill(int countPanel = 1);

    bool prepareContent() override;
    void showSelection() override;
    void emptyContent() override;
    QWidget *focusTarget() const override;

    // A hint of one or two lines (joined by a line break), shown as plain
    // text.
    static void setHint(QWidget *widget, const QString &first, const QString &second = QString());
    // The active definition; nullptr when there is none.
    static TvoSD *activeDefinition();
    // The anchor when the field is unknown: the work area's top right.
    static QPoint defaultAnchor();

private:
    void chooseRow(int row);

    QPushButton *m_select = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_refresh = nullptr;
};

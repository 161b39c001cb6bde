#pragma once

#include "config/TvoDV.h"
#include "config/widgets/TvoErrorListHost.h"
#include "core/TvoWindowHost.h"
#include "core/TvoUP.h"
#include "core/widgets/TvoForm.h"

#include <QMargins>
#include <QStringList>

#include <vector>

class QHeaderView;
class QLabel;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QStatusBar;
class QToolButton;
class QWidget;

// What tells the two error-list windows apart.
struct TvoErrorListLayout {
    QString suffix;              // control names: LB_<suffix>, HC_<suffix>, ...
    int splashTextId = 0;
    int captionTextId = 0;       // "%s: ..." filled with the product name
    std::vector<int> headerTextIds;
    std::vector<int> headerWidths; // design widths
    int autoSizeTextId = 0;
    int closeTextId = 0;
    int totalTextId = 0;
    std::vector<int> listHintIds;
    int autoSizeHintId = 0;
    std::vector<int> closeHintIds;
    int placementEntry = 0;      // window placement record
    int totalPanelWidth = 140;
    int extraPanelWidth = 0;     // an empty third status panel when above 0
    bool (*autoSize)(const TvoUP &) = nullptr;   // reads the Auto Size preference
    void (TvoUP::*setAutoSize)(bool) = nullptr;  // and its setter
};

// A stay-on-top window listing one error list of validation: one row per
// entry, numbered from 1, whose columns are read from validation when the
// row is drawn; an Auto Size button, a Close button and the count of rows in
// the status bar.  The rows are refilled by validation (TvoDVListView).
class TvoErrorListForm : public TvoForm, public TvoDVListView {
    Q_OBJECT
public:
    TvoErrorListForm(const TvoErrorListLayout &layout, TvoDV *dv, QWidget *parent);
    ~TvoErrorListForm() override;

    void RefillRows(int count) override;
    // The count into the status bar, then the columns and panels fitted.
    void UpdateCountAndColumns();
    // Shows the window modally; 11 after Close or Escape, 2 (Cancel) at
    // once when there is no row.
    int ShowModal();
    void AutoSizeForm();
    void FitColumns();

    int rowCount() const;
    // The texts drawn in row number (1-based), the number first.
    QStringList rowCells(int number) const;

    void done(int result) override;
    void reject() override;

protected:
    virtual QStringList entryTexts(int number) const = 0;
    virtual void rowActivated(int number) { Q_UNUSED(number); }

    // The validation given at creation, else the program's one (which is
    // freed before the windows at shutdown).
    TvoDV *dv() const { return m_dv ? m_dv : DV.get(); }
    // The main window, as the window host; nullptr without one.
    static TvoErrorListHost *host() { return windowHostAs<TvoErrorListHost>(); }

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void setMinSize();
    void setCaptions();
    void setHints();
    void setAutoSizeButton(bool down);
    void fitStatusPanels();
    int frameExtraHeight() const;
    int frameExtraWidth() const;
    void autoSizeToggled(bool down);
    bool autoSizePreference() const;
    void storeAutoSizePreference(bool on);

    TvoErrorListLayout m_layout;
    TvoDV *m_dv;

    QHeaderView *m_header = nullptr;
    QStandardItemModel *m_headerModel = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_panel = nullptr;
    QToolButton *m_autoSize = nullptr;
    QPushButton *m_close = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_totalPanel = nullptr;
    QLabel *m_countPanel = nullptr;
    QLabel *m_extraPanel = nullptr;

    bool m_settingButton = false; // the form sets the Auto Size button itself
    bool m_sizing = false;        // the form resizes itself
    void refitToFrame() override;
    QSize m_computedSize;         // the size the last Auto Size chose
};

#pragma once

#include "main_window/MainWindowMetrics.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// One tab page of the main window (its tab sheet).  Only the visible tab
// holds live controls: the window loads it from the active definition when
// it becomes visible and stores it back before anything else happens.  A
// tab keeps its own loading guard (its change handlers stay quiet while it
// fills its controls) and the flag its Enable routine was last given.
// Each tab lays out its own controls from the window's metrics; the window
// calls the layout steps in a fixed order (sizes, arrangement, alignment).
class MainTab : public QWidget {
    Q_OBJECT
public:
    MainTab(int tabTextId, const char *name, QWidget *parent = nullptr);

    // The catalogue text of the tab's name, which is also its id in the
    // configuration errors (80 Home, 99, 133, 214, 224).
    int tabTextId() const { return m_tabTextId; }
    bool isLoading() const { return m_loading; }
    bool isTabEnabled() const { return m_enabled; }

    // The tab protocol.
    void ClearTab();
    void EnableTab(bool enabled);
    void LoadTab();
    void ValidateTab();
    void SaveTab();

    // Layout, in this order, once at creation.
    void setMetrics(const MainWindowMetrics &metrics) { m_metrics = metrics; }
    virtual void SetControlSizes() = 0;
    virtual void ArrangeControls() = 0;
    // The right-hand columns; with stretch also the widths of the headings
    // and edit boxes.
    virtual void AlignControls(bool stretch) = 0;
    // The height the tab's content needs (the window's least height).
    virtual int contentHeight() const = 0;
    // The width the tab's content needs beside the definitions panel: that
    // of the controls that do not stretch (a note's line at the least).
    virtual int contentWidth() const { return 0; }

    // The configuration error's field (its catalogue text id) on this tab:
    // puts the focus there; false when the field is not on this tab.
    virtual bool goToField(int fieldTextId, int row);

protected:
    // Sets the guard for the lifetime of the object.
    class LoadingGuard {
    public:
        explicit LoadingGuard(MainTab &tab) : m_tab(tab) { m_tab.m_loading = true; }
        ~LoadingGuard() { m_tab.m_loading = false; }
        LoadingGuard(const LoadingGuard &) = delete;
        LoadingGuard &operator=(const LoadingGuard &) = delete;

    private:
        MainTab &m_tab;
    };

    // What each tab does inside the protocol.
    virtual void clearControls() = 0;
    virtual void enableControls(bool enabled) = 0;
    virtual void loadControls() {}
    virtual void validateControls() {}
    virtual void saveControls() {}

    const MainWindowMetrics &metrics() const { return m_metrics; }
    int imageWidth() const { return m_metrics.quantities().statusImageWidth; }
    int imageHeight() const { return m_metrics.quantities().statusImageHeight; }

    // The active definition is there to show (a data file with at least one).
    static bool hasActiveDefinition();

    // The width a note's line needs: the label's margin on either side.
    static int noteWidth(const QWidget *noteLabel) { return noteLabel->x() + noteLabel->width() + noteLabel->x(); }
    // The least width at which an edit box that stretches stays usable (a
    // path's or a name's first words in sight): below it the page scrolls.
    static int usableBoxWidth(const QWidget *box);
    // Layout helpers: to stack, to centre one control on another.
    static int stack(QWidget *control, int top, int gap);
    static void centreOn(QWidget *control, const QWidget *on, int controlHeight = -1);
    // Selects an edit box's text and focuses it when it is enabled.
    static void focusEdit(QLineEdit *edit);

    void resizeEvent(QResizeEvent *event) override;
    // Places the docked panels (headings at the top, notes and button
    // panels at the bottom) for the tab's present size.
    virtual void dockControls() = 0;

private:
    int m_tabTextId;
    bool m_loading = false;
    bool m_enabled = false;
    MainWindowMetrics m_metrics;
};

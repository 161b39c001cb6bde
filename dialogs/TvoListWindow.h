#pragma once

#include "core/TvoUP.h"
#include "dialogs/TvoDialog.h"

#include <QPoint>
#include <QRect>
#include <QMargins>
#include <QSize>

#include <functional>
#include <initializer_list>
#include <vector>

struct WindowMetrics;
class QAbstractButton;
class QFrame;
class QToolButton;
class TvoColumnList;
class TvoStatusPanels;

// The size rules of the resizable list windows, free of any widget so that
// tests can call them with a fixed work area and fixed window metrics.  All
// sizes and rectangles are outer ones (frame and title bar included); the
// work area is the screen without panels, in screen pixels.
namespace ListSizeRules {

// What a list window measures from its controls.
struct ListMeasures {
    int headerHeight = 0;
    int rowHeight = 0;
    // Every docked panel below the list: the window's own panels, the
    // button panel and the status bar.
    int dockedHeight = 0;
    // The button row: buttonRowWidth() of the button panel.
    int buttonRowWidth = 0;
    // A further row that enters the minimum width (Browse Field's
    // description row, its spacing included); 0 when none.
    int otherRowWidth = 0;
};

// Button widths plus 8 pixels before, between and after the buttons.
int buttonRowWidth(int buttonWidths, int buttonCount);
// The list's room: its rows, never fewer than three, plus 4.
int listHeight(int rows, int rowHeight);
// The minimum outer size of a list window: the room of three rows.
QSize listMinimumSize(const WindowMetrics &metrics, const ListMeasures &measures);
// The outer height that shows every row.
int fittedListHeight(const WindowMetrics &metrics, const ListMeasures &measures, int rows);
// The outer height around a content of the given height (the grid windows
// give their grid's total height and their panels as one number).
int fittedHeight(const WindowMetrics &metrics, int contentHeight);
// The outer width for the widest of the candidates (none below 0).
int fittedWidth(const WindowMetrics &metrics, std::initializer_list<int> candidates);
int fittedWidth(const WindowMetrics &metrics, const std::vector<int> &candidates);

// The result of fitting a window to its content.
struct Fit {
    QRect outer; // the window's new outer rectangle
    QSize minimum; // the minimum size, lowered where the work area is smaller
    QSize autoSize; // the fitted size, limited to the work area
};

// Fits a window to its wanted outer size inside the work area.  With
// alignedElsewhere (Auto Align down) the rectangle is left to the
// alignment and only the sizes are computed.
Fit autoSizeForm(const QRect &current, const QSize &wanted, const QSize &minimum, const QRect &area,
                 bool alignedElsewhere);

// Places a window under its anchor: anchor.y() is the bottom of the field
// the window browses for, anchor.x() the right edge of its browse button.
QRect autoAlignForm(const QRect &current, const QPoint &anchor, bool autoSizeDown, const QSize &autoSize,
                    const QSize &minimum, const QRect &area);

// What the main window measures for an anchor under one of its fields.
struct MainWindowAnchorMeasures {
    int toolBarHeight = 0;
    int bevelHeight = 0;
    int tabSheetTop = 0; // the tab sheet's top within the page control
    int fieldBottom = 0; // the field's bottom within its tab sheet
    int definitionsPanelWidth = 0;
    int splitterWidth = 0;
    int buttonLeft = 0; // the browse button within its tab sheet
    int buttonWidth = 0;
    bool mainWindowNormal = true; // neither maximised nor minimised
    QPoint mainWindowPosition; // its outer top left
};
// The anchor under a field of the main window; a maximised main window
// adds neither its frame nor its position.
QPoint mainWindowAnchor(const WindowMetrics &metrics, const MainWindowAnchorMeasures &measures);

// What a fixed dialog (Create Template File) measures for an anchor.
struct DialogAnchorMeasures {
    int fieldBottom = 0; // the edit box's top + height within the dialog
    int buttonRight = 0; // the browse button's left + width within the dialog
    QPoint dialogPosition; // the dialog's outer top left
};
QPoint dialogAnchor(const WindowMetrics &metrics, const DialogAnchorMeasures &measures);

} // namespace ListSizeRules

// A Boolean preference a window's toggle is bound to (read and write).
struct BoolPreference {
    std::function<bool()> read;
    std::function<void(bool)> write;
    explicit operator bool() const { return static_cast<bool>(read); }
};
// The preference of TvoUP named Name (True while no preferences exist).
#define TVO_LIST_PREFERENCE(Name)                                                                          \
    BoolPreference                                                                                         \
    {                                                                                                      \
        [] { return !UP || UP->Name; }, [](bool value) {                                                   \
            if (UP)                                                                                        \
                UP->set##Name(value);                                                                      \
        }                                                                                                  \
    }

// The measures of one resizable list window.
struct ListWindowSpec {
    int splashTextId = 0;
    QString objectName;
    int placementIndex = 0;
    QSize defaultSize; // outer default size of the placement
    QSize interimMinimum; // outer minimum until the first SetMinSize
    BoolPreference autoSize;
    BoolPreference autoAlign; // empty: the window has no Auto Align
    bool maximisable = false; // the grid windows
    bool closesProgress = true; // closes the caller's progress window at activation
    int statusPanelCount = 3; // the status bar's panels, the last one empty
    int cancelResult = ModalResult::Cancel; // what Escape and the title bar's close answer
};

// The shared behaviour of the six resizable list windows (the four browse
// dialogs, Summary and Preview Data Source Filter): the Auto Size and Auto
// Align toggles bound to their preferences, the placement record, the
// minimum size, the fit to the content and the alignment under the browsed
// field, the activation sequence, the user's sizing and moving, and closing,
// which stores the placement and the preferences.
//
// The window is laid out from the bottom up: status bar, button panel, the
// window's own docked panels (addDockedPanel, lowest first), and the content
// (setContent) fills the rest.  The button panel holds Auto Size at left 8,
// Auto Align and the window's left buttons each 8 pixels further right, and
// the right buttons (addRightButton, rightmost last) 8 pixels apart from the
// right edge.
class TvoListWindow : public TvoDialog {
    Q_OBJECT
public:
    explicit TvoListWindow(const ListWindowSpec &spec, QWidget *parent = nullptr);

    QToolButton *autoSizeButton() const { return m_autoSize; }
    QToolButton *autoAlignButton() const { return m_autoAlign; }
    TvoStatusPanels *statusPanels() const { return m_statusPanels; }
    QFrame *buttonPanel() const { return m_buttonPanel; }

    // The outer sizes of the last minimum-size computation or fit.
    int AutoWidth() const { return m_autoWidth; }
    int AutoHeight() const { return m_autoHeight; }
    // The anchor of Auto Align (screen coordinates).
    int AlignTop() const { return m_alignTop; }
    int AlignRight() const { return m_alignRight; }
    void setAlignAnchor(const QPoint &anchor);
    // The outer minimum size in force.
    QSize minimumOuterSize() const { return m_minimumOuter; }

    // Fit and alignment (the toggles' actions).
    void AutoSizeForm();
    void AutoAlignForm();
    void AlignButtons();

    bool isUpdating() const { return m_updating; }

protected:
    // Sets the controls whose change handlers must not act.
    class Updating {
    public:
        explicit Updating(TvoListWindow &window);
        ~Updating();

    private:
        TvoListWindow &m_window;
        bool m_was;
    };

    // The creation sequence, run by the window's constructor once its
    // controls exist: the placement (default size, stored size and place),
    // the toggles from the preferences, then SetCaptions, SetHints,
    // SetFonts, SetControlSizes, ArrangeControls and SetMinSize.
    void createListWindow();

    void setContent(QWidget *content);
    void addDockedPanel(QWidget *panel);
    void addLeftButton(QAbstractButton *button);
    void addRightButton(QAbstractButton *button);

    // Sizes the controls from the interface font (header, rows, buttons,
    // panels, status bar) and places them.
    void SetControlSizes() override;
    void ArrangeControls() override;
    // Computes the minimum size (outer) and applies it.
    void SetMinSize() override;
    void applyMinimumOuter(const QSize &minimum);

    // The window's measures.  The list windows answer from their column
    // list; the grid windows give their own numbers.
    virtual QSize computeMinimumSize() const;
    virtual QSize wantedSize() const;
    // The list windows' measures from the column list and the panels.
    ListSizeRules::ListMeasures listMeasures() const;
    // The caption's width candidate (with room for the maximise buttons
    // in the grid windows), and the status panels' (all but the last, plus
    // the size grip's room).
    int captionWidth() const;
    int statusPanelsWidth() const;
    // Width candidates of the fit beside the caption, the columns and the
    // buttons (Browse Field's description row); and the status panels.
    virtual std::vector<int> otherWidthCandidates() const { return {}; }
    // The height of the window's own docked panels, and a further row that
    // enters the minimum width.
    int dockedPanelsHeight() const;
    virtual int otherRowWidth() const { return 0; }
    // The button row's width.
    int buttonRowWidth() const;
    // Switches measuring aids on and off (the grid windows' scroll bars).
    virtual void beginMeasure() {}
    virtual void endMeasure() {}

    // Activation steps of the windows (see FormActivate).
    void FormActivate() override;
    // Step 3: false ends the showing (an empty list answers Cancel).
    virtual bool prepareContent() { return true; }
    // Step 5: controls bound to further preferences.
    virtual void restorePreferenceControls() {}
    // Step 6: the window's own preparation before the fit.
    virtual void prepareActivation() {}
    // Step 10: the selected row at the top.
    virtual void showSelection() {}
    virtual QWidget *focusTarget() const;

    // Closing: the list windows empty their list first.
    void FormCloseQuery() override;
    virtual void emptyContent() {}

    void userResized() override;
    void userMoved() override;

    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    TvoColumnList *m_columnList = nullptr; // the list windows' list (set by them)

private:
    void layoutDocked();
    void placeLeftButtons();
    // The panel's buttons in their order: the toggles, the left buttons,
    // the right buttons; the rows they take in a panel of that width (one
    // while the row of buttons fits), and the panel's height for them.
    std::vector<QWidget *> panelButtons() const;
    int buttonRows(int panelWidth) const;
    int buttonPanelHeight(int panelWidth) const;
    void setToggles();
    void storeToggles();
    void onAutoSizeClicked();
    void onAutoAlignClicked();
    void restoreFromMaximised();
    void centreAfterReset();
    void fitRestoredPlacement();

    ListWindowSpec m_spec;
    QToolButton *m_autoSize = nullptr;
    QToolButton *m_autoAlign = nullptr;
    QFrame *m_buttonPanel = nullptr;
    TvoStatusPanels *m_statusPanels = nullptr;
    QWidget *m_content = nullptr;
    std::vector<QWidget *> m_docked;
    std::vector<QAbstractButton *> m_leftButtons;
    std::vector<QAbstractButton *> m_rightButtons;
    QSize m_minimumOuter;
    int m_autoWidth = 0;
    int m_autoHeight = 0;
    int m_alignTop = 0;
    int m_alignRight = 0;
    bool m_updating = false;
    bool m_wasMaximised = false;
    bool m_shownBefore = false;
    void refitToFrame() override;
};

#pragma once

#include <QStatusBar>

class QProgressBar;

// The main window's status bar: five panels drawn by the window itself.
// 0 "Modified" (in the text colour while the data file has unsaved changes,
// greyed otherwise), 1 "Data File", 2 the data file's path with a path
// ellipsis, 3 the progress bar of a load or save, 4 empty.  Panel 2 takes
// what the others leave.
class MainStatusBar final : public QStatusBar {
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget *parent = nullptr);

    static constexpr int PanelCount = 5;

    QString panelText(int panel) const { return m_texts[panel]; }
    void setPanelText(int panel, const QString &text);
    int panelWidth(int panel) const;
    void setModified(bool modified);
    bool isModified() const { return m_modified; }
    QProgressBar *progressBar() const { return m_progress; }

    // Panels 0 and 1 as wide as their texts plus 10; panel 4 as wide as the
    // bar is high.
    void SizeStatusPanels();
    // The panel's rectangle as the bar is drawn now.
    QRect panelRect(int panel) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeProgressBar();

    QString m_texts[PanelCount];
    int m_widths[PanelCount] = {60, 60, 500, 100, 30};
    bool m_modified = false;
    QProgressBar *m_progress;
};

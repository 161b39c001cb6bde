#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QSizeGrip;

// The status bar of the list windows: text panels side by side, each of its
// own width and sunken, the last one filling the rest, and a size grip at
// the right.  Texts are shown as plain text.
class TvoStatusPanels : public QWidget {
    Q_OBJECT
public:
    explicit TvoStatusPanels(int panelCount, QWidget *parent = nullptr);

    int panelCount() const { return static_cast<int>(m_panels.size()); }
    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    int panelWidth(int panel) const;
    void setPanelWidth(int panel, int width);
    QLabel *panel(int panel) const { return m_panels.at(static_cast<size_t>(panel)); }

    // Each panel but the last takes its text's width plus 10.
    void FitStatusPanels();
    // The widths of the first count panels together.
    int panelsWidth(int count) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPanels();

    std::vector<QLabel *> m_panels;
    std::vector<int> m_widths;
    QSizeGrip *m_grip;
};

#pragma once

#include "core/ProgressWindow.h"
#include "core/widgets/TvoForm.h"

#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;

// The progress window of long operations: the step lines, newest last, a
// total bar over the operation's steps, a step bar for the work inside one
// step, "Step n of m" in the status bar and the same progress on the
// taskbar.  Cancel sets a flag that the operation polls (pollProgress()); its
// first press in each showing writes a line into the operation log.  Made at
// start-up; the window host hands it out as the program's progress window.
class TUF_Progress : public TvoForm, public ProgressWindow {
    Q_OBJECT
public:
    explicit TUF_Progress(QWidget *parent = nullptr);
    ~TUF_Progress() override;

    int StepCount = 0;
    bool CancelNoted = false;
    int TaskbarTotal = 0;

    // ProgressWindow
    void ResetProgress() override;
    void SetTotalSteps(int steps) override;
    bool Cancelled() const override { return m_cancelled; }
    void setCancelled(bool value) override;
    void ShowStepBar(bool visible) override;
    void StartStepBar(int maximum) override;
    void StepStepBar(int delta) override;
    void AddProgressStep(const QString &text) override;
    int AddProgressStepIndex(const QString &text) override;
    void AddProgressNote(const QString &text) override;
    void UpdateLastStep(const QString &text) override;
    void AppendLastStep(const QString &text) override;
    void AppendStepLine(const QString &text, int index) override;
    void setProgressCaption(const QString &caption) override;
    void showProgress() override;
    void closeProgress() override;
    QStringList progressLines() const override;

    void ResetPosition() override;
    // The status bar's panels as shown (" Step ", " 3 ", " of ", " 12 ", "").
    QStringList statusPanels() const;

public slots:
    // Escape presses Cancel.
    void reject() override;

protected:
    bool event(QEvent *event) override;
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetControlSizes() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    void FitToWorkArea() override;
    void refitToFrame() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pressCancel();
    void showLine(int row);
    void paintNow();
    static void setBarValue(QProgressBar &bar, int value);
    void scrollToShownLine();
    void widenFor(const QString &text);
    bool plainlyFits(const QString &text, int room);
    void stretchBars();
    void setPanel(int index, const QString &text);
    QString numberedFormat() const;
    QString unnumberedFormat() const;

    QListWidget *m_list = nullptr;
    QWidget *m_pnlBars = nullptr;
    QLabel *m_lblTotal = nullptr;
    QProgressBar *m_pbTotal = nullptr;
    QLabel *m_lblStep = nullptr;
    QProgressBar *m_pbStep = nullptr;
    QWidget *m_pnlButton = nullptr;
    QFrame *m_bvlButton = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_panels[5] = {};
    bool m_cancelled = false;
    static constexpr qint64 PaintIntervalMs = 100;
    qint64 m_paintedAtMs = -1;
    int m_lineToShow = -1;
    std::vector<float> m_advances; // the list font's advance of each character below 0x300 (-1: not yet)
    bool m_lineQueued = false;
    bool m_stepBarHiding = false; // hidden at the next paint (see ShowStepBar)
    bool m_paintingNow = false;   // paintNow's own request, which is never kept back
    bool m_paintQueued = false;   // a request kept for the interval's end
};

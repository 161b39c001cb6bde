#pragma once

#include "core/Splash.h"

#include <QTimer>
#include <QWidget>

class QLabel;

// The splash window: the product, its version and the start-up status line.
// It stays up until at least 1500 ms after it was made.
class TUF_Splash : public QWidget, public SplashSink {
    Q_OBJECT
public:
    explicit TUF_Splash(QWidget *parent = nullptr);
    ~TUF_Splash() override;

    void setStatusLine(const QString &text) override;
    QString statusLine() const;
    // True once 1500 ms have passed since creation.
    bool minimumTimeElapsed() const { return m_timerFired; }

    static constexpr int MinimumShowMs = 1500;

private:
    QLabel *m_lblStatus = nullptr;
    QTimer m_tmrSplash;
    bool m_timerFired = false;
};

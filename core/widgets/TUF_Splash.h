#pragma once

#include "core/Splash.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

// The splash window: the application picture, the version, the start-up
// status line, two legal lines and the maker's logo.  It stays up until at
// least 1500 ms after it was made, counted on the program's clock (which
// tests drive).
class TUF_Splash : public QWidget, public SplashSink {
    Q_OBJECT
public:
    explicit TUF_Splash(QWidget *parent = nullptr);
    ~TUF_Splash() override;

    static constexpr int MinimumShowMs = 1500;
    // The span of years of the first legal line.
    static const char *const LegalYears;

    void setStatusLine(const QString &text) override;
    QString statusLine() const;

    // True once MinimumShowMs have passed since creation.
    bool minimumTimeElapsed() const;
    qint64 remainingMs() const;
    // Lets the message loop run until the minimum time has passed or stop()
    // answers true.  Returns at once when the time is already over.
    void waitForMinimumTime(const std::function<bool()> &stop = {});

    void ArrangeControls();
    void SetMinSize();
    void FitToWorkArea();
    void PlaceLogo();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetCaptions();
    void SetFonts();
    // Every status line start-up and the windows write.
    static QStringList statusTexts();

    QFrame *m_bvlSplash = nullptr;
    QLabel *m_imgApp = nullptr;
    QLabel *m_lblVer = nullptr;
    QLabel *m_lblStatus = nullptr;
    QLabel *m_lblLegal1 = nullptr;
    QLabel *m_lblLegal2 = nullptr;
    QLabel *m_imgQF = nullptr;
    qint64 m_createdMs = 0;
};

#pragma once

#include <QMainWindow>

// The main window.
class TUF_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TUF_Main(QWidget *parent = nullptr);
    ~TUF_Main() override;

    bool isBusy() const { return m_busy; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_busy = false;
};

extern TUF_Main *UF_Main;

#pragma once

#include <QPointer>
#include <QWidget>

class TUF_Main;

// The main window's busy bracket around a long or modal command: while it
// is open the window refuses dropped files and answers a later start of
// the program busy; for reads of a data source and runs the window is also
// disabled.  Closing restores what the bracket found, so a bracket opened
// inside another (a dialog inside an open, a read inside a run) leaves the
// outer one in force; it closes also when the command fails.  Disabling the
// window takes the keys from its control: closing gives them back to it.
class BusyBracket {
public:
    enum Kind { KeepEnabled, DisableWindow };

    explicit BusyBracket(TUF_Main &window, Kind kind = KeepEnabled);
    ~BusyBracket();
    BusyBracket(const BusyBracket &) = delete;
    BusyBracket &operator=(const BusyBracket &) = delete;

private:
    TUF_Main &m_window;
    bool m_acceptedDrops;
    bool m_wasBusy;
    bool m_wasEnabled;
    QPointer<QWidget> m_keys; // the control that had the keys
};

#pragma once

#include <QPointer>
#include <QWidget>

// Held over a command that ends an edit by giving the page control the keys
// (the main window's commands and its tabs' buttons do, before their
// questions, messages and windows): at its end the keys go back to the
// control of the window that had them at its start (the button pressed, the
// field typed in).  A command that gave them to another control than the
// page control (a jump to a field) keeps that.
class KeysBack {
public:
    explicit KeysBack(QWidget &anyControlOfTheWindow);
    ~KeysBack();
    KeysBack(const KeysBack &) = delete;
    KeysBack &operator=(const KeysBack &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_keys;
};

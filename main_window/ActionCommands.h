#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>

// The runs of the processing engine that the main window's commands start,
// each on a definition of the open data file (its index, from 1): true on
// success, false after a failure or Cancel that the engine has already
// reported.  The program's engine answers unless a test installs a double.
class DefinitionRuns {
public:
    virtual ~DefinitionRuns() = default;
    virtual bool preview(int index) = 0;
    virtual bool process(int index) = 0;
    virtual bool datePreview(int index) = 0;
    // The Data Source Filter preview of an Excel or a Microsoft Project source.
    virtual bool filterPreview(int index, bool excelSource) = 0;
};

// The runs in force: the installed double, else the program's engine.
DefinitionRuns &definitionRuns();

// Puts a double in place of the engine for its lifetime (installers nest).
class DefinitionRunsInstaller {
public:
    explicit DefinitionRunsInstaller(DefinitionRuns &runs);
    ~DefinitionRunsInstaller();
    DefinitionRunsInstaller(const DefinitionRunsInstaller &) = delete;
    DefinitionRunsInstaller &operator=(const DefinitionRunsInstaller &) = delete;

private:
    DefinitionRuns *m_previous;
};

// Deletes a window of the program along with its owner: the window itself
// has no parent, as a disabled owner would disable it with itself.
class WindowKeeper : public QObject {
public:
    WindowKeeper(QWidget *window, QObject *owner)
        : QObject(owner)
        , m_window(window)
    {
    }
    ~WindowKeeper() override { delete m_window.data(); }

private:
    QPointer<QWidget> m_window;
};

// The program's one window of a kind: start-up makes each of the dialogs
// and lists once.  Where none was made (a tool, a test), one is made and
// kept as long as owner, so that a preview's results stay in its dialog
// for the next showing as they do in the program.
template <class Window>
Window &programWindow(QObject *owner)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = dynamic_cast<Window *>(widget))
            return *window;
    auto *window = new Window();
    new WindowKeeper(window, owner);
    return *window;
}

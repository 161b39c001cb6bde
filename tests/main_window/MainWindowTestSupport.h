#pragma once

#include "core/ShellOpener.h"
#include "main_window/MainWindowHost.h"
#include "main_window/TUF_Main.h"
#include "tests/dialogs/DialogTestHost.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// The program's windows as the main window's tests see them: the recording
// host that answers messages and dialogs, with the main window's facets,
// so the data file and the error lists reach the window under test.
class MainWindowTestHost final : public DialogTestHost, public MainWindowFacets, public ShellOpener {
public:
    TvoMRUMenu *recentFilesMenu() override { return mainWindow() ? static_cast<TvoMRUMenu *>(mainWindow()) : &recentFiles; }
    // What the program hands to the desktop's opener, recorded instead.
    bool openWithShell(const QUrl &address) override
    {
        shellOpens << address;
        return !shellOpenFails;
    }
    QList<QUrl> shellOpens;
    // The opener's answer: true stands for a desktop without a viewer.
    bool shellOpenFails = false;
    quint32 receiveHandOverMessage(quint32 tag, const QByteArray &block) override
    {
        return handOverToMainWindow(tag, block);
    }
    void takeHandOverMessage(quint32 tag, const QByteArray &block) override { takeHandOverForMainWindow(tag, block); }
};

// Every main-window test: the catalogue, an English locale, a fixed day,
// the global objects the window works with, a work area of its own and a
// folder of its own.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the window as start-up does and shows it; command-line files
    // when given.
    TUF_Main &makeWindow(const QStringList &commandLine = {});
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A copy of the sample data file in the test's folder.
    QString sampleDataFile() const;

    template <class Widget>
    Widget *child(const char *name) const
    {
        return window->findChild<Widget *>(QString::fromLatin1(name));
    }
    QString statusText() const;
    bool actionEnabled(const char *name) const;

    MainWindowTestHost host;
    std::unique_ptr<TUF_Main> window;

private:
    QTemporaryDir m_dir;
    QByteArray m_processRegistry; // the test process's registry folder, put back after the test
};

// Counts the paints of every widget of one window, while counted() holds
// when it is given.
class WindowPaints : public QObject {
public:
    explicit WindowPaints(QWidget *window, std::function<bool()> counted = {});
    ~WindowPaints() override;
    int count = 0;
    QStringList painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool()> m_counted;
};

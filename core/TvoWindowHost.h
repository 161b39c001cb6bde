#pragma once

#include <QByteArray>
#include <QStringList>

class BrowseCaches;
class FileDialogs;
class ProgressWindow;
class TvoMRUMenu;
class UserInterface;

// The program's windows as the layers below them see them: one object (the
// main window) that answers for every window-facing interface at once.  A
// lower layer never keeps a pointer to a window; it asks the installed host
// at the moment it needs one, so nothing dangles when a window goes.
//
// The interfaces of this layer are facets the host hands out (nullptr: the
// headless default stays in force).  The layers above declare their own
// facet interfaces (the data file's DefinitionHost, the error lists'
// TvoErrorListHost, the engine's ProcessWindows) and the host object
// implements them itself; each layer finds its facet with windowHostAs<>.
// So one object, installed by one call, carries every interface, and no
// layer names a type of the layers above it.
class TvoWindowHost {
public:
    TvoWindowHost() = default;
    TvoWindowHost(const TvoWindowHost &) = delete;
    TvoWindowHost &operator=(const TvoWindowHost &) = delete;
    // A host that goes while still installed unhooks itself.
    virtual ~TvoWindowHost();

    // The message box and the message loop.
    virtual UserInterface *userInterface() { return nullptr; }
    // The progress window with its Cancel button; nullptr while it is closed.
    virtual ProgressWindow *progressWindow() { return nullptr; }
    // The open, save and folder dialogs.
    virtual FileDialogs *fileDialogs() { return nullptr; }
    // The browse caches; nullptr leaves them to the active definition.
    virtual BrowseCaches *browseCaches() { return nullptr; }
    // The recent-files items of the File menu and of the Open button.
    virtual TvoMRUMenu *recentFilesMenu() { return nullptr; }
    // Whether the data files of a later start are taken now; false answers
    // busy (the later start says so).
    virtual bool takesHandOvers() const { return false; }
    // The data files a later start of the program handed over, to be
    // opened: the later start has been answered that they are taken.
    virtual void receiveHandOver(const QStringList &paths) { (void)paths; }
    // A message from a later start as it arrived: its tag and its block of
    // paths, not yet read; answers the code the later start gets
    // (platform/instance/HandOver.h) and opens nothing yet.  By default a
    // well-formed message of ours is answered accepted when takesHandOvers,
    // anything else busy; the main window answers and reads the message
    // itself.
    virtual quint32 receiveHandOverMessage(quint32 tag, const QByteArray &block);
    // The message answered accepted, once its start has said it has the
    // answer (and has told its user the files are taken): its files are
    // opened now.  By default a message of ours goes to receiveHandOver.
    virtual void takeHandOverMessage(quint32 tag, const QByteArray &block);
};

// The installed host; nullptr when none (a test of a lower layer alone, a
// command-line tool): every facet then takes its headless default.
TvoWindowHost *windowHost();

// The facet of a higher layer that the installed host implements; nullptr
// when there is no host or it does not implement that facet.
template <class Facet>
Facet *windowHostAs()
{
    return dynamic_cast<Facet *>(windowHost());
}

// Installs a host for the installer's lifetime: one call hooks every
// window-facing interface, the installer's end unhooks them all and the host
// installed before comes back in force (installers nest).
class WindowHostInstaller {
public:
    explicit WindowHostInstaller(TvoWindowHost &host);
    ~WindowHostInstaller();
    WindowHostInstaller(const WindowHostInstaller &) = delete;
    WindowHostInstaller &operator=(const WindowHostInstaller &) = delete;

private:
    TvoWindowHost *m_host;
};

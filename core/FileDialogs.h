#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a command asks of an open, save or folder dialog.
struct FileDialogRequest {
    enum Kind { OpenFile, SaveFile, PickFolder };
    Kind kind = OpenFile;
    QString title;         // the caller's caption
    QStringList filters;   // in the toolkit's form, "Data Files (*.zave *.~zave*)"; none for a folder
    QString startFolder;   // with no trailing separator; empty: the dialog's own
    QString fileName;      // proposed name, may be empty
    QString defaultSuffix; // added to a typed name without one ("zave")
    QString okCaption;     // the accept button's text; empty: the dialog's own
};

// The seam of the file and folder dialogs: the windows answer with the
// toolkit's dialog, tests with a queue.  Without a window host every dialog
// answers Cancel, so code below the windows never blocks on one.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path (a folder for PickFolder), nothing on Cancel.
    virtual std::optional<QString> choose(const FileDialogRequest &request) = 0;
};

// The dialogs in force: the window host's, or the headless ones (Cancel).
FileDialogs &fileDialogs();

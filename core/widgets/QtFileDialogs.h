#pragma once

#include "core/FileDialogs.h"

class QFileDialog;

// The file and folder dialogs of the running program: the toolkit's own
// (non-native) dialog, so that the caller's caption and accept-button text
// show on every desktop.  The only code that opens a file dialog.
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest &request) override;
};

// A filter as the program words it, "MS Excel Files (*.xls; *.xlsx)", in the
// toolkit's form: the toolkit splits the patterns in brackets on blanks only,
// so "*.xls;" would keep its semicolon and match no file.  A filter whose
// patterns are separated otherwise gets the clean patterns appended
// ("MS Excel Files (*.xls; *.xlsx) (*.xls *.xlsx)") and the dialog shows
// only the text before them (hideDetails set), which is the caller's.  A
// filter that already carries its clean patterns after its name ("Data Files
// (*.zave; *.~zave*) (*.zave *.~zave*)") is kept and shows its name only.
QStringList toolkitNameFilters(const QStringList &filters, bool *hideDetails);
// Sets up a dialog for a request (kind, filters, folder, name, accept text).
void prepareFileDialog(QFileDialog &dialog, const FileDialogRequest &request);

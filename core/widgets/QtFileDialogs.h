#pragma once

#include "core/FileDialogs.h"

// The file and folder dialogs of the running program: the toolkit's own
// (non-native) dialog, so that the caller's caption and accept-button text
// show on every desktop.  The only code that opens a file dialog.
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest &request) override;
};

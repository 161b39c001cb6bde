#include "core/FileDialogs.h"

#include "core/TvoWindowHost.h"

namespace {

class HeadlessFileDialogs final : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest &) override { return std::nullopt; }
};

} // namespace

FileDialogs &fileDialogs()
{
    static HeadlessFileDialogs headless;
    TvoWindowHost *host = windowHost();
    FileDialogs *dialogs = host ? host->fileDialogs() : nullptr;
    return dialogs ? *dialogs : headless;
}

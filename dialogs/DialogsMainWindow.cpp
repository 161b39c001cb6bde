#include "dialogs/DialogsMainWindow.h"

#include "core/UserInterface.h"

namespace {

BrowseWorksheetRoutine &routine()
{
    static BrowseWorksheetRoutine installed;
    return installed;
}

} // namespace

void setBrowseWorksheetRoutine(BrowseWorksheetRoutine routine_)
{
    routine() = std::move(routine_);
}

int browseWorksheet(const BrowseWorksheetRequest &request, QString &chosen)
{
    if (!routine())
        return ModalResult::Cancel;
    return routine()(request, chosen);
}

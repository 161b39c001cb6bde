#include "dialogs/DialogsMainWindow.h"

#include "core/UserInterface.h"
#include "dialogs/TUF_BrowseWS.h"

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
    if (routine())
        return routine()(request, chosen);
    // The program's own Browse Worksheet dialog; its Refresh clears the
    // slot's loaded flag before it answers Retry.
    if (!UF_BrowseWS)
        return ModalResult::Cancel;
    UF_BrowseWS->setWS(request.current);
    UF_BrowseWS->SetupBrowseWS(request.fileLabel, request.fieldLabel, request.slot, request.anchor);
    const int result = UF_BrowseWS->ShowModal();
    if (result == ModalResult::Ok)
        chosen = UF_BrowseWS->WS();
    return result;
}

/*
 * Sets up the configuration-error window on top of the shared error-list form. A layout record
 * supplies its texts, widths and settings, and the form asks back for the texts of a row by its
 * number. The window registers itself with the validation object as its view and withdraws when
 * destroyed.
 */
#include "config/widgets/TUF_CfgErr.h"

namespace {
TvoErrorListLayout cfgErrLayout()
{
    TvoErrorListLayout layout;
    layout.suffix = QStringLiteral("CfgErr");
    layout.splashTextId = 26;
    layout.captionTextId = 333;
    layout.headerTextIds = {334, 335, 336, 337, 338};
    layout.headerWidths = {30, 40, 40, 50, 124};
    layout.autoSizeTextId = 339;
    layout.closeTextId = 340;
    layout.totalTextId = 341;
    layout.listHintIds = {2033, 2034, 2035};
    layout.autoSizeHintId = 2036;
    layout.closeHintIds = {2037, 2038};
    layout.placementEntry = 6;
    layout.totalPanelWidth = 140;
    layout.autoSize = &TvoUP::AutoSizeCfgErr;
    layout.setAutoSize = &TvoUP::setAutoSizeCfgErr;
    return layout;
}
} // namespace

TUF_CfgErr::TUF_CfgErr(QWidget *parent, TvoDV *dv) : TvoErrorListForm(cfgErrLayout(), dv, parent)
{
    // The parameter hides the method of the same name, hence the explicit this.
    if (TvoDV *validation = this->dv())
        validation->setCfgErrView(this);
}

TUF_CfgErr::~TUF_CfgErr()
{
    TvoDV *validation = dv();
    // Withdraws only if this window is still the registered view. Clearing without the test would
    // disconnect another window that had registered since.
    if (validation && validation->cfgErrView() == this)
        validation->setCfgErrView(nullptr);
}

QStringList TUF_CfgErr::entryTexts(int number) const
{
    if (!dv())
        return {};
    // Four texts for five headings: the row number is not among them. Their order must follow the
    // remaining headings.
    return {dv()->getCfgErrTab(number), dv()->getCfgErrFld(number), dv()->getCfgErrDetails(number),
            dv()->getCfgErrFldVal(number)};
}

void TUF_CfgErr::rowActivated(int number)
{
    if (host())
        host()->GoToConfigError(number);
}

/*
 * Sets up the error window for data file validation in the same way as its configuration
 * counterpart, with its own layout and its own view registration. Its rows show the definition's
 * description, the field and the details.
 */
#include "config/widgets/TUF_DFVErr.h"

namespace {
TvoErrorListLayout dfvErrLayout()
{
    TvoErrorListLayout layout;
    layout.suffix = QStringLiteral("DFVErr");
    layout.splashTextId = 28;
    layout.captionTextId = 363;
    // Texts and widths are listed in the same column order, so a new column needs an entry in
    // both.
    layout.headerTextIds = {364, 365, 366, 367};
    layout.headerWidths = {30, 90, 40, 50};
    layout.autoSizeTextId = 368;
    layout.closeTextId = 369;
    layout.totalTextId = 370;
    layout.listHintIds = {2069};
    layout.autoSizeHintId = 2070;
    layout.closeHintIds = {2071, 2072};
    layout.placementEntry = 7;
    layout.totalPanelWidth = 170;
    layout.extraPanelWidth = 50;
    layout.autoSize = &TvoUP::AutoSizeDFVErr;
    layout.setAutoSize = &TvoUP::setAutoSizeDFVErr;
    return layout;
}
} // namespace

TUF_DFVErr::TUF_DFVErr(QWidget *parent, TvoDV *dv) : TvoErrorListForm(dfvErrLayout(), dv, parent)
{
    if (TvoDV *validation = this->dv())
        validation->setDFVErrView(this);
}

TUF_DFVErr::~TUF_DFVErr()
{
    TvoDV *validation = dv();
    // A later window may have taken over as the view, and its registration must survive the end of
    // this one.
    if (validation && validation->dfvErrView() == this)
        validation->setDFVErrView(nullptr);
}

QStringList TUF_DFVErr::entryTexts(int number) const
{
    // Without a validation object there is nothing to read, and the row has no texts.
    if (!dv())
        return {};
    return {dv()->getDFVErrSDDesc(number), dv()->getDFVErrFld(number), dv()->getDFVErrDetails(number)};
}

/*
 * Offers the worksheet names of one workbook slot and returns the one picked. The caller sets the
 * preset with setWS before SetupBrowseWS, which reads it while filling the rows from the active
 * definition. SetupBrowseWS also writes the texts that depend on the file and field labels, while
 * SetCaptions and SetHints write the fixed ones.
 */
#include "dialogs/TUF_BrowseWS.h"

#include "base/TextFormat.h"
#include "config/TvoSD.h"
#include "core/TvoUILs.h"
#include "core/TvoWindowHost.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/MainWindowFacet.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TvoStatusPanels.h"

#include <QPushButton>
#include <QToolButton>

TUF_BrowseWS *UF_BrowseWS = nullptr;

namespace {

ListWindowSpec browseWSSpec()
{
    ListWindowSpec spec;
    spec.splashTextId = 23;
    spec.objectName = QStringLiteral("UF_BrowseWS");
    spec.placementIndex = 5;
    spec.defaultSize = QSize(480, 360);
    spec.interimMinimum = QSize(464, 168);
    spec.autoSize = TVO_LIST_PREFERENCE(AutoSizeBrowseWS);
    spec.autoAlign = TVO_LIST_PREFERENCE(AutoAlignBrowseWS);
    return spec;
}

} // namespace

TUF_BrowseWS::TUF_BrowseWS(QWidget *parent)
    : TvoBrowseWindow(browseWSSpec(), true)
{
    setParent(parent, windowFlags());
    // The heading is built with an empty file label here, as the workbook is known only at a
    // showing; SetupBrowseWS then replaces it.
    list()->setColumns({caption(283), framed(formatText(uiText(284), QString()).trimmed())}, {30, 418});
    createListWindow();
    UF_BrowseWS = this;
}

TUF_BrowseWS::~TUF_BrowseWS()
{
    if (UF_BrowseWS == this)
        UF_BrowseWS = nullptr;
}

void TUF_BrowseWS::setWS(const QString &name)
{
    if (m_ws != name)
        m_ws = name;
}

void TUF_BrowseWS::SetCaptions()
{
    autoSizeButton()->setText(caption(285));
    autoAlignButton()->setText(caption(286));
    refreshButton()->setText(caption(287));
    selectButton()->setText(caption(288));
    cancelButton()->setText(caption(289));
    statusPanels()->setPanelText(0, caption(290));
}

void TUF_BrowseWS::SetHints()
{
    setHint(autoSizeButton(), uiText(2002));
    setHint(autoAlignButton(), uiText(2003));
    setHint(refreshButton(), uiText(2004), uiText(2005));
}

void TUF_BrowseWS::SetupBrowseWS(const QString &fileLabel, const QString &wsLabel, int wslIndex, int anchorKind)
{
    setWindowTitle(framed(formatText(uiText(282), fileLabel, wsLabel)));
    CalcAlignAnchor(anchorKind);
    list()->setColumnCaption(1, framed(formatText(uiText(284), fileLabel)));
    m_wslIndex = wslIndex;
    list()->clearRows();
    // With no active definition the count is 0 and the list stays empty. Worksheets are numbered
    // from 1.
    const TvoSD *definition = activeDefinition();
    const int count = definition ? definition->getWSL_Count(wslIndex) : 0;
    for (int i = 1; i <= count; ++i)
        list()->addRow({definition->getWSL_WS(wslIndex, i)});
    // Names match without regard to case, but as written otherwise: a
    // preset with blanks around it names no worksheet.
    const QString preset = m_ws.toUpper();
    selectPreset([&](int row) { return list()->rowTexts(row).value(0).toUpper() == preset; });
    setHint(list(), formatText(uiText(2000), wsLabel), formatText(uiText(2001), wsLabel));
    setHint(selectButton(), formatText(uiText(2006), wsLabel), uiText(2007));
    setHint(cancelButton(), formatText(uiText(2008), wsLabel), uiText(2009));
    finishFill();
}

// Kinds 1 to 6 are cast straight to MainWindowField, so that enumeration's values must keep
// matching them. Kinds 7 to 11 need the source installed by the Create Template File dialog.
// Another kind, such as 0 or 12, or a place without measures keeps the default anchor.
void TUF_BrowseWS::CalcAlignAnchor(int anchorKind)
{
    QPoint anchor = defaultAnchor();
    if (anchorKind >= 1 && anchorKind <= 6) {
        if (auto *mainWindow = windowHostAs<MainWindowFacet>())
            if (const auto measures = mainWindow->anchorMeasures(static_cast<MainWindowField>(anchorKind)))
                anchor = ListSizeRules::mainWindowAnchor(windowMetrics(), *measures);
    } else if (anchorKind >= 7 && anchorKind <= 11 && m_dialogAnchors) {
        if (const auto measures = m_dialogAnchors(anchorKind))
            anchor = ListSizeRules::dialogAnchor(windowMetrics(), *measures);
    }
    setAlignAnchor(anchor);
}

void TUF_BrowseWS::choose(int row)
{
    // Takes the name as the row shows it, so a preset of "summary" that matched "Summary" comes
    // back in the row's spelling.
    m_ws = list()->rowTexts(row).value(0);
}

// Clears the loaded mark of the slot last set up; a caller that tests this mark can then read the
// workbook again before the next showing.
void TUF_BrowseWS::refreshCache()
{
    if (TvoSD *definition = activeDefinition())
        definition->setWSL_Loaded(m_wslIndex, false);
}

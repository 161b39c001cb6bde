/*
 * Fills the list window with the distinct values of one task field and returns the one picked. The
 * caller stores a preset with setTaskFldValue, then calls LoadBrowseVal, which copies the rows
 * from the active definition and selects the preset's row. The value member serves both ways: it
 * is the preset before the showing and the choice afterwards.
 */
#include "dialogs/TUF_BrowseVal.h"

#include "config/TvoSD.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/TvoWindowHost.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/MainWindowFacet.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TvoStatusPanels.h"

#include <QPushButton>
#include <QToolButton>

TUF_BrowseVal *UF_BrowseVal = nullptr;

namespace {

ListWindowSpec browseValSpec()
{
    ListWindowSpec spec;
    spec.splashTextId = 25;
    spec.objectName = QStringLiteral("UF_BrowseVal");
    spec.placementIndex = 4;
    spec.defaultSize = QSize(480, 360);
    spec.interimMinimum = QSize(464, 168);
    spec.autoSize = TVO_LIST_PREFERENCE(AutoSizeBrowseVal);
    spec.autoAlign = TVO_LIST_PREFERENCE(AutoAlignBrowseVal);
    // Values and tasks: two caption and count pairs, then the empty panel.
    spec.statusPanelCount = 5;
    return spec;
}

// Folds blanks and case on both sides of the preset comparison, so a preset of " open " finds the
// row "OPEN".
QString comparableValue(const QString &value)
{
    return upperCaseAToZ(value.trimmed());
}

} // namespace

TUF_BrowseVal::TUF_BrowseVal(QWidget *parent)
    : TvoBrowseWindow(browseValSpec(), true)
{
    // Setting a parent without flags would make Qt turn this window into an embedded child widget,
    // so its own flags are passed along.
    setParent(parent, windowFlags());
    list()->setColumns({caption(323), caption(324), caption(325)}, {30, 338, 80});
    createListWindow();
    UF_BrowseVal = this;
}

TUF_BrowseVal::~TUF_BrowseVal()
{
    // A newer instance may have taken over the global pointer, and it must not be cleared from
    // here.
    if (UF_BrowseVal == this)
        UF_BrowseVal = nullptr;
}

void TUF_BrowseVal::setTaskFldValue(const QString &value)
{
    if (m_taskFldValue != value)
        m_taskFldValue = value;
}

void TUF_BrowseVal::SetCaptions()
{
    setWindowTitle(caption(322));
    autoSizeButton()->setText(caption(326));
    autoAlignButton()->setText(caption(327));
    refreshButton()->setText(caption(328));
    selectButton()->setText(caption(329));
    cancelButton()->setText(caption(330));
    statusPanels()->setPanelText(0, caption(331));
    statusPanels()->setPanelText(2, caption(332));
}

void TUF_BrowseVal::SetHints()
{
    setHint(list(), uiText(2023), uiText(2024));
    setHint(autoSizeButton(), uiText(2025));
    setHint(autoAlignButton(), uiText(2026));
    setHint(refreshButton(), uiText(2027), uiText(2028));
    setHint(selectButton(), uiText(2029), uiText(2030));
    setHint(cancelButton(), uiText(2031), uiText(2032));
}

// Without an active definition the list stays empty and the total shows 0. The index is kept
// because refreshCache needs it later.
void TUF_BrowseVal::LoadBrowseVal(int vlIndex)
{
    m_vlIndex = vlIndex;
    list()->clearRows();
    CalcAlignAnchor();
    const TvoSD *definition = activeDefinition();
    const int count = definition ? definition->getVL_TaskFldValCount(vlIndex) : 0;
    // The definition counts its values from 1, so the loop includes count itself.
    for (int j = 1; j <= count; ++j)
        list()->addRow({definition->getVL_TaskFldValue(vlIndex, j),
                        QString::number(definition->getVL_TaskFldValTaskCount(vlIndex, j))});
    const QString preset = comparableValue(m_taskFldValue);
    selectPreset([&](int row) { return comparableValue(list()->rowTexts(row).value(0)) == preset; });
    statusPanels()->setPanelText(3, framed(QString::number(definition ? definition->VL_TaskCount : 0)));
    finishFill(1);
}

// Hangs the window at the main window's filter value field; if no main window or no measures are
// available, the default anchor stands.
void TUF_BrowseVal::CalcAlignAnchor()
{
    QPoint anchor = defaultAnchor();
    if (auto *mainWindow = windowHostAs<MainWindowFacet>())
        if (const auto measures = mainWindow->anchorMeasures(MainWindowField::DataSourceFilterValue))
            anchor = ListSizeRules::mainWindowAnchor(windowMetrics(), *measures);
    setAlignAnchor(anchor);
}

void TUF_BrowseVal::choose(int row)
{
    m_taskFldValue = list()->rowTexts(row).value(0);
}

// Marks the value list as not loaded and leaves the rows alone; new rows appear at the next
// LoadBrowseVal.
void TUF_BrowseVal::refreshCache()
{
    if (TvoSD *definition = activeDefinition())
        definition->setVL_Loaded(m_vlIndex, false);
}

#include "dialogs/TUF_BrowseFile.h"

#include "config/TvoDF.h"
#include "core/TvoUILs.h"
#include "core/widgets/ScreenMetrics.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TvoStatusPanels.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QToolButton>

TUF_BrowseFile *UF_BrowseFile = nullptr;

namespace {

ListWindowSpec browseFileSpec()
{
    ListWindowSpec spec;
    spec.splashTextId = 22;
    spec.objectName = QStringLiteral("UF_BrowseFile");
    spec.placementIndex = 2;
    spec.defaultSize = QSize(480, 360);
    spec.interimMinimum = QSize(288, 168);
    spec.autoSize = TVO_LIST_PREFERENCE(AutoSizeBrowseFile);
    spec.closesProgress = false;
    return spec;
}

QString comparable(const QString &path)
{
    return path.trimmed().toUpper();
}

} // namespace

TUF_BrowseFile::TUF_BrowseFile(QWidget *parent)
    : TvoBrowseWindow(browseFileSpec(), false)
{
    setParent(parent, windowFlags());
    list()->setColumns({caption(276), caption(277)}, {30, 354});
    connect(list(), &TvoColumnList::rowClicked, this, [this] { enableSelect(); });
    connect(list()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { enableSelect(); });
    createListWindow();
    UF_BrowseFile = this;
}

TUF_BrowseFile::~TUF_BrowseFile()
{
    if (UF_BrowseFile == this)
        UF_BrowseFile = nullptr;
}

void TUF_BrowseFile::setDPFE(const QString &path)
{
    if (m_dpfe != path)
        m_dpfe = path;
}

void TUF_BrowseFile::SetCaptions()
{
    autoSizeButton()->setText(caption(278));
    selectButton()->setText(caption(279));
    cancelButton()->setText(caption(280));
    statusPanels()->setPanelText(0, caption(281));
}

void TUF_BrowseFile::SetHints()
{
    setHint(list(), uiText(1993), uiText(1994));
    setHint(autoSizeButton(), uiText(1995));
    setHint(selectButton(), uiText(1996), uiText(1997));
    setHint(cancelButton(), uiText(1998), uiText(1999));
}

void TUF_BrowseFile::SetupBrowseFile()
{
    setWindowTitle(caption(275));
    list()->clearRows();
    const int count = DF ? DF->FL_Count() : 0;
    for (int i = 1; i <= count; ++i)
        list()->addRow({DF->getFL_DPFE(i)}, DF->getFL_Valid(i));
    const QString preset = comparable(m_dpfe);
    selectPreset([&](int row) { return comparable(list()->rowTexts(row).value(0)) == preset; });
    finishFill();
}

bool TUF_BrowseFile::canChoose(int row) const
{
    return row >= 0 && list()->isRowValid(row);
}

void TUF_BrowseFile::choose(int row)
{
    m_dpfe = list()->rowTexts(row).value(0);
}

void TUF_BrowseFile::showSelection()
{
    TvoBrowseWindow::showSelection();
    enableSelect();
}

void TUF_BrowseFile::enableSelect()
{
    selectButton()->setEnabled(canChoose(list()->selectedRow()));
}

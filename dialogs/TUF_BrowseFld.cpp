#include "dialogs/TUF_BrowseFld.h"

#include "base/TextFormat.h"
#include "config/TvoSD.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoWindowHost.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/MainWindowFacet.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TvoStatusPanels.h"
#include "msproject/TvoMP.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

TUF_BrowseFld *UF_BrowseFld = nullptr;

namespace {

ListWindowSpec browseFldSpec()
{
    ListWindowSpec spec;
    spec.splashTextId = 24;
    spec.objectName = QStringLiteral("UF_BrowseFld");
    spec.placementIndex = 3;
    spec.defaultSize = QSize(480, 360);
    spec.interimMinimum = QSize(464, 193);
    spec.autoSize = TVO_LIST_PREFERENCE(AutoSizeBrowseFld);
    spec.autoAlign = TVO_LIST_PREFERENCE(AutoAlignBrowseFld);
    return spec;
}

QString comparableField(const QString &field)
{
    return field.trimmed().toUpper();
}

int sampleCount()
{
    return UP ? UP->ImportTaskFldValueCount : 3;
}

// The data types of the filter list's items after the tables, in the
// order of their items (the percentage number type has none).
constexpr TMPtft kFilterTypes[] = {tftCurrency, tftDate,           tftDuration, tftEnumerated, tftIndicator,
                                   tftInteger,  tftIntegerList,    tftNumber,   tftOutlineCode, tftPercentage,
                                   tftRTF,      tftText,           tftTextList, tftYesNo};
constexpr int kFirstTypeText = 302; // "Currency" .. 315 "Yes/No"

int scrollBarWidth()
{
    const int width = windowMetrics().scrollBar;
    return width > 0 ? width : QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Two paths name the same file (by their canonical paths where the files
// exist).
bool sameFile(const QString &a, const QString &b)
{
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    const QFileInfo first(a.trimmed());
    const QFileInfo second(b.trimmed());
    const QString canonicalFirst = first.canonicalFilePath();
    const QString canonicalSecond = second.canonicalFilePath();
    if (!canonicalFirst.isEmpty() && !canonicalSecond.isEmpty())
        return canonicalFirst == canonicalSecond;
    return first.absoluteFilePath() == second.absoluteFilePath();
}

} // namespace

TUF_BrowseFld::TUF_BrowseFld(QWidget *parent)
    : TvoBrowseWindow(browseFldSpec(), true)
{
    setParent(parent, windowFlags());
    list()->setColumns({caption(293), caption(294), caption(295)}, {30, 70, 348});
    m_descPanel = new QWidget(this);
    m_descPanel->setObjectName(QStringLiteral("Pnl_BrowseFldDesc"));
    m_importDesc = new QCheckBox(m_descPanel);
    m_importDesc->setObjectName(QStringLiteral("CB_ImportTaskFldDesc"));
    m_bevel = new QFrame(m_descPanel);
    m_bevel->setObjectName(QStringLiteral("Bvl_BrowseFld"));
    m_bevel->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    m_filterLabel = new QLabel(m_descPanel);
    m_filterLabel->setObjectName(QStringLiteral("Lbl_TaskFldFilter"));
    m_filter = new QComboBox(m_descPanel);
    m_filter->setObjectName(QStringLiteral("DDL_TaskFldFilter"));
    m_filter->setMaxVisibleItems(32);
    addDockedPanel(m_descPanel);
    connect(m_importDesc, &QCheckBox::clicked, this, [this] { onImportDescClicked(); });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        if (!isUpdating())
            ApplyTaskFldFilter();
    });
    createListWindow();
    UF_BrowseFld = this;
}

TUF_BrowseFld::~TUF_BrowseFld()
{
    if (UF_BrowseFld == this)
        UF_BrowseFld = nullptr;
}

void TUF_BrowseFld::setTaskFld(const QString &text)
{
    const QString value = comparableField(text);
    if (m_taskFld != value)
        m_taskFld = value;
}

void TUF_BrowseFld::SetCaptions()
{
    m_importDesc->setText(caption(297));
    m_filterLabel->setText(caption(298));
    autoSizeButton()->setText(caption(316));
    autoAlignButton()->setText(caption(317));
    refreshButton()->setText(caption(318));
    selectButton()->setText(caption(319));
    cancelButton()->setText(caption(320));
    statusPanels()->setPanelText(0, caption(321));
}

void TUF_BrowseFld::SetHints()
{
    setHint(m_importDesc, uiText(2012), uiText(2013));
    setHint(m_filter, uiText(2014));
    setHint(autoSizeButton(), uiText(2015));
    setHint(autoAlignButton(), uiText(2016));
    setHint(refreshButton(), uiText(2017), uiText(2018));
}

void TUF_BrowseFld::SetControlSizes()
{
    TvoBrowseWindow::SetControlSizes();
    const WindowMetrics metrics = windowMetrics();
    const int textWidth = QFontMetrics(m_importDesc->font()).horizontalAdvance(m_importDesc->text());
    // The box's mark and edge beside its caption, never narrower than the
    // style draws it.
    const int boxWidth = std::max(metrics.checkMark + metrics.edge + textWidth, m_importDesc->sizeHint().width());
    m_importDesc->setFixedSize(boxWidth, std::max(UITextHeight, m_importDesc->sizeHint().height()));
    m_bevel->setFixedSize(2, m_importDesc->height());
    // The label's own font, which the interface metrics may not have
    // measured (a taller face than they were taken from).
    const QFontMetrics labelFont(m_filterLabel->font());
    m_filterLabel->setFixedSize(labelFont.horizontalAdvance(m_filterLabel->text()),
                                std::max(UITextHeight, labelFont.height()));
    m_filter->setFixedSize(scaledWidth(160), m_filter->sizeHint().height());
    m_filterWidth = m_filter->width();
    m_descPanel->setFixedHeight(std::max(m_importDesc->height() + 12, m_filter->height() + 12));
}

void TUF_BrowseFld::ArrangeControls()
{
    const int height = m_descPanel->height();
    auto centre = [height](QWidget *widget) { return (height - widget->height()) / 2; };
    int left = 8;
    m_importDesc->move(left, centre(m_importDesc));
    left += m_importDesc->width() + 8;
    m_bevel->move(left, centre(m_bevel));
    left += m_bevel->width() + 8;
    m_filterLabel->move(left, centre(m_filterLabel));
    left += m_filterLabel->width() + 8;
    m_filter->move(left, centre(m_filter));
    TvoBrowseWindow::ArrangeControls();
}

int TUF_BrowseFld::otherRowWidth() const
{
    // The row counts even while its filter controls are hidden.
    return m_importDesc->width() + m_bevel->width() + m_filterLabel->width() + std::max(m_filterWidth, m_filter->width()) + 40;
}

void TUF_BrowseFld::FitTaskFldFilter()
{
    int width = 0;
    if (m_filter->count() > 0) {
        const QFontMetrics metrics(m_filter->font());
        for (int i = 0; i < m_filter->count(); ++i)
            width = std::max(width, metrics.horizontalAdvance(framed(m_filter->itemText(i))));
        const int scrollBar = scrollBarWidth();
        width += (m_filter->count() > m_filter->maxVisibleItems() ? 2 * scrollBar : scrollBar) + 8;
    }
    m_filterWidth = width;
    m_filter->setFixedWidth(width);
    ArrangeControls();
    fitTaskFldFilterToPanel();
}

// A panel narrower than the row (a small screen, where the window's minimum
// gave way) takes the room of the drop-down's own scroll bar and margin
// first: the closed list then shows its choice in what is left, and the
// open list its choices at their whole width.
void TUF_BrowseFld::fitTaskFldFilterToPanel()
{
    const int wanted = m_filterWidth > 0 ? m_filterWidth : m_filter->width();
    const int room = m_descPanel->width() - 8 - m_filter->x();
    const int least = std::min(wanted, 10 * m_filter->fontMetrics().averageCharWidth());
    const int width = m_descPanel->width() > 0 ? std::max(std::min(wanted, room), least) : wanted;
    if (width != m_filter->width())
        m_filter->setFixedWidth(width);
    m_filter->view()->setMinimumWidth(wanted);
}

void TUF_BrowseFld::resizeEvent(QResizeEvent *event)
{
    TvoBrowseWindow::resizeEvent(event);
    fitTaskFldFilterToPanel();
}

void TUF_BrowseFld::restorePreferenceControls()
{
    m_importDesc->setChecked(!UP || UP->ImportTaskFldDesc);
}

void TUF_BrowseFld::prepareActivation()
{
    FitTaskFldFilter();
    SetMinSize();
}

void TUF_BrowseFld::FormActivate()
{
    if (m_foreignStore) {
        setModalResult(ModalResult::Retry);
        return;
    }
    TvoBrowseWindow::FormActivate();
}

void TUF_BrowseFld::SetupBrowseFld(const QString &caption, int anchorKind, const QString &subject,
                                   int dataSourceType, bool rebuildFilterList)
{
    setWindowTitle(framed(caption));
    CalcAlignAnchor(anchorKind);
    m_dataSourceType = dataSourceType;
    m_foreignStore = false;
    QStringList captions;
    std::vector<int> widths;
    for (int column = 0; column < 3; ++column) {
        captions << list()->columnCaption(column);
        widths.push_back(list()->sectionWidth(column));
    }
    for (int k = 1; k <= sampleCount(); ++k) {
        captions << framed(formatText(uiText(296), k));
        widths.push_back(100);
    }
    list()->setColumns(captions, widths);
    const bool isProject = dataSourceType == DataSourceMP;
    m_bevel->setVisible(isProject);
    m_filterLabel->setVisible(isProject);
    m_filter->setVisible(isProject);
    if (isProject) {
        if (rebuildFilterList)
            rebuildFilter();
        ApplyTaskFldFilter();
    } else {
        LoadBrowseFld();
        refit();
    }
    setHint(list(), formatText(uiText(2010), subject), formatText(uiText(2011), subject));
    setHint(selectButton(), formatText(uiText(2019), subject), uiText(2020));
    setHint(cancelButton(), formatText(uiText(2021), subject), uiText(2022));
}

void TUF_BrowseFld::rebuildFilter()
{
    Updating updating(*this);
    m_filter->clear();
    m_filter->addItem(uiText(299));
    const int tables = MP ? MP->MP_TableCount : 0;
    for (int t = 1; t <= tables; ++t)
        m_filter->addItem(formatText(uiText(300), MP->getMP_Table(t)));
    for (int n = 0; n < static_cast<int>(std::size(kFilterTypes)); ++n)
        m_filter->addItem(formatText(uiText(301), uiText(kFirstTypeText + n)));
    m_filter->setCurrentIndex(0);
}

bool TUF_BrowseFld::storeIsThisDefinitions() const
{
    const TvoSD *definition = activeDefinition();
    return MP && definition && definition->SCF
           && sameFile(MP->TaskFldListPath, definition->SCF->getDSF_DrivePathFilenameExtnMP());
}

void TUF_BrowseFld::ApplyTaskFldFilter()
{
    if (isUpdating())
        return;
    TvoSD *definition = activeDefinition();
    if (!definition)
        return;
    // The facade keeps one schedule's tables and samples: a store read from
    // another definition's schedule must not become this one's field list.
    if (!storeIsThisDefinitions()) {
        definition->setFL_Loaded(false);
        m_foreignStore = true;
        list()->clearRows();
        finishFill();
        return;
    }
    const int k = std::max(m_filter->currentIndex(), 0);
    const int tables = MP->MP_TableCount;
    const int samples = sampleCount();
    // The fields in the list: (field row of the store, description).
    std::vector<std::pair<int, QString>> fields;
    if (k == 0) {
        for (int f = 1; f <= MP->MP_TaskFldCount; ++f)
            fields.emplace_back(f, MP->getMP_TaskFldDesc(f));
    } else if (k <= tables) {
        for (int i = 1; i <= MP->getMP_Table_TaskFldCount(k); ++i)
            fields.emplace_back(MP->getMP_Table_LookUp(k, i), MP->getMP_Table_TaskFldName(k, i));
    } else if (k - tables - 1 < static_cast<int>(std::size(kFilterTypes))) {
        const TMPtft type = kFilterTypes[k - tables - 1];
        for (int f = 1; f <= MP->MP_TaskFldCount; ++f)
            if (MP->getMP_TaskFldDataType(f) == type)
                fields.emplace_back(f, MP->getMP_TaskFldDesc(f));
    }
    definition->setFL_Count(static_cast<int>(fields.size()));
    for (int i = 1; i <= static_cast<int>(fields.size()); ++i) {
        const auto &[field, description] = fields[static_cast<size_t>(i - 1)];
        definition->setFL_TaskFld(i, MP->getMP_TaskFld(field));
        definition->setFL_TaskFldDesc(i, description);
        for (int j = 1; j <= samples; ++j)
            definition->setFL_TaskFldValue(i, j, MP->getMP_TaskFldValue(field, j));
    }
    LoadBrowseFld();
    refit();
}

void TUF_BrowseFld::LoadBrowseFld()
{
    list()->clearRows();
    const TvoSD *definition = activeDefinition();
    const int count = definition ? definition->FL_Count() : 0;
    const int samples = sampleCount();
    for (int i = 1; i <= count; ++i) {
        QStringList texts{definition->getFL_TaskFld(i), definition->getFL_TaskFldDesc(i)};
        for (int j = 1; j <= samples; ++j)
            texts << definition->getFL_TaskFldValue(i, j);
        list()->addRow(texts);
    }
    selectPreset([this](int row) { return comparableField(list()->rowTexts(row).value(0)) == m_taskFld; });
}

void TUF_BrowseFld::refit()
{
    finishFill();
    if (autoSizeButton()->isEnabled() && autoSizeButton()->isChecked()) {
        AutoSizeForm();
        if (autoAlignButton()->isChecked())
            AutoAlignForm();
    }
}

void TUF_BrowseFld::CalcAlignAnchor(int anchorKind)
{
    QPoint anchor = defaultAnchor();
    const MainWindowField field =
        anchorKind == 1 ? MainWindowField::DataSourceMapTaskField : MainWindowField::DataSourceFilterTaskField;
    if (auto *mainWindow = windowHostAs<MainWindowFacet>(); mainWindow && (anchorKind == 1 || anchorKind == 2))
        if (const auto measures = mainWindow->anchorMeasures(field))
            anchor = ListSizeRules::mainWindowAnchor(windowMetrics(), *measures);
    setAlignAnchor(anchor);
}

void TUF_BrowseFld::choose(int row)
{
    const QStringList texts = list()->rowTexts(row);
    m_taskFld = texts.value(0);
    m_taskFldDesc = texts.value(1);
    ImportTaskFldDesc = m_importDesc->isChecked();
}

void TUF_BrowseFld::clearChoice()
{
    m_taskFld.clear();
    m_taskFldDesc.clear();
    ImportTaskFldDesc = false;
}

void TUF_BrowseFld::refreshCache()
{
    if (TvoSD *definition = activeDefinition())
        definition->setFL_Loaded(false);
}

void TUF_BrowseFld::onImportDescClicked()
{
    if (isUpdating())
        return;
    if (UP) {
        UP->setImportTaskFldDesc(m_importDesc->isChecked());
        UP->WritePreferences();
    }
    list()->setFocus();
}

#include "main_window/DataSourceMapTab.h"

#include "controls/TvoGrid.h"
#include "core/widgets/TvoImageList.h"
#include "main_window/FormParts.h"

#include <QLabel>
#include <QPushButton>

using namespace FormParts;

DataSourceMapTab::DataSourceMapTab(QWidget *parent)
    : MainTab(214, "TS_DSM", parent)
{
    m_heading = heading(this, "Pnl_DSM_T");
    m_grid = FormParts::grid(this, "SG_DSM");
    m_grid->SetColCount(3);
    m_grid->SetRowCount(0);
    m_note = new QWidget(this);
    m_note->setObjectName(QStringLiteral("Pnl_DSM_Note"));
    m_noteLabel = label(m_note, "Lbl_DSM_Note");
    m_noteLabel->move(8, 4);
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("Pnl_DSM_BBtn"));
    m_autoSize = toggleButton(m_buttons, "SBtn_DSM_AutoSize");
    m_updateDescriptions = button(m_buttons, "BBtn_DSM_UpdateTaskFldDesc");
    m_default = button(m_buttons, "BBtn_DSM_Default");
    m_fieldBrowse = glyphButton(this, "BBtn_DSM_TaskFld_Browse", Glyph3216::Browse);
    m_fieldBrowse->hide();
}

void DataSourceMapTab::SetControlSizes()
{
    const MainWindowMetrics &m = metrics();
    m_heading->resize(m_heading->width(), m.panelHeight());
    m_grid->SetHeaderHeight(m.gridHeadingHeight());
    m_grid->SetDefaultRowHeight(m.gridRowHeight());
    m_grid->AutoSizeGutter(true);
    m_grid->AutoSizeCols(true);
    m_autoSize->resize(m.scaled(80), m.speedButtonHeight());
    m_fieldBrowse->resize(m.scaled(30), m.buttonHeight());
    m_updateDescriptions->resize(m.scaled(190), m.buttonHeight());
    m_default->resize(m.scaled(80), m.buttonHeight());
    m_buttons->resize(m_buttons->width(), m_updateDescriptions->height());
    m_note->resize(m_note->width(), m.panelHeight());
    fitLabel(m_noteLabel);
}

void DataSourceMapTab::ArrangeControls()
{
    m_autoSize->move(0, 0);
    m_updateDescriptions->move(m_autoSize->x() + m_autoSize->width() + 8, 0);
    m_default->move(m_updateDescriptions->x() + m_updateDescriptions->width() + 8, 0);
}

void DataSourceMapTab::AlignControls(bool stretch) { (void)stretch; }

int DataSourceMapTab::contentHeight() const
{
    // The heading, the grid's heading row and three rows, the buttons, the note.
    return m_heading->height() + metrics().gridHeadingHeight() + 3 * metrics().gridRowHeight() + m_buttons->height() +
           m_note->height();
}

void DataSourceMapTab::dockControls()
{
    const int w = width();
    m_heading->setGeometry(0, 0, w, m_heading->height());
    m_note->setGeometry(0, height() - m_note->height(), w, m_note->height());
    m_buttons->setGeometry(0, m_note->y() - m_buttons->height(), w, m_buttons->height());
    m_grid->setGeometry(0, m_heading->height(), w, std::max(0, m_buttons->y() - m_heading->height()));
}

bool DataSourceMapTab::goToField(int fieldTextId, int row)
{
    int column = 0;
    if (fieldTextId == 1648)
        column = 1;
    else if (fieldTextId == 1649)
        column = 2;
    else
        return false;
    // A cell only while the grid has that row and takes the focus.
    if (m_grid->Enabled() && isEnabled() && row >= 1 && row <= m_grid->RowCount())
        m_grid->MoveToCell(column, row);
    return true;
}

void DataSourceMapTab::clearControls() { m_grid->ClearCells(); }

void DataSourceMapTab::enableControls(bool enabled)
{
    m_grid->SetEnabled(enabled);
    for (QPushButton *button : {m_autoSize, m_updateDescriptions, m_default})
        button->setEnabled(enabled);
}

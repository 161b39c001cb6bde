#include "main_window/DataSourceFilterTab.h"

#include "controls/TvoGrid.h"
#include "core/widgets/TvoImageList.h"
#include "main_window/FormParts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace FormParts;

DataSourceFilterTab::DataSourceFilterTab(QWidget *parent)
    : MainTab(224, "TS_DSF", parent)
{
    m_heading = heading(this, "Pnl_DSF_T");
    m_image = statusImage(m_heading, "Img_DSF_T");
    m_grid = FormParts::grid(this, "SG_DSF");
    m_grid->SetColCount(6);
    m_grid->SetRowCount(0);
    m_note = new QWidget(this);
    m_note->setObjectName(QStringLiteral("Pnl_DSF_Note"));
    m_note1 = label(m_note, "Lbl_DSF_Note1");
    m_note2 = label(m_note, "Lbl_DSF_Note2");
    m_note1->move(8, 6);
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("Pnl_DSF_BBtn"));
    m_firstRow = {toggleButton(m_buttons, "SBtn_DSF_Enable"), button(m_buttons, "BBtn_DSF_Insert"),
                  button(m_buttons, "BBtn_DSF_Delete"),       button(m_buttons, "BBtn_DSF_MoveUp"),
                  button(m_buttons, "BBtn_DSF_MoveDown"),     button(m_buttons, "BBtn_DSF_Refresh"),
                  button(m_buttons, "BBtn_DSF_Clear")};
    m_secondRow = {toggleButton(m_buttons, "SBtn_DSF_AutoSize"), button(m_buttons, "BBtn_DSF_UpdateTaskFldDesc"),
                   button(m_buttons, "BBtn_DSF_Preview")};
    m_andFlag = dropDown(this, "DDL_DSF_AndFlag");
    m_operator = dropDown(this, "DDL_DSF_FilterOperator");
    m_fieldBrowse = glyphButton(this, "BBtn_DSF_TaskFld_Browse", Glyph3216::Browse);
    m_valueBrowse = glyphButton(this, "BBtn_DSF_TaskFldValue_Browse", Glyph3216::Browse);
    for (QComboBox *box : {m_andFlag, m_operator})
        box->setMaxVisibleItems(16);
    for (QWidget *editor : {static_cast<QWidget *>(m_andFlag), static_cast<QWidget *>(m_operator),
                            static_cast<QWidget *>(m_fieldBrowse), static_cast<QWidget *>(m_valueBrowse)})
        editor->hide();
}

void DataSourceFilterTab::SetControlSizes()
{
    const MainWindowMetrics &m = metrics();
    m_heading->resize(m_heading->width(), m.panelHeight());
    m_grid->SetHeaderHeight(m.gridHeadingHeight());
    m_grid->SetDefaultRowHeight(m.gridRowHeight());
    m_grid->AutoSizeGutter(true);
    m_grid->AutoSizeCols(true);
    for (QPushButton *browse : {m_fieldBrowse, m_valueBrowse})
        browse->resize(m.scaled(30), m.buttonHeight());
    const int firstWidths[] = {100, 100, 100, 60, 60, 80, 80};
    for (size_t i = 0; i < m_firstRow.size(); ++i)
        m_firstRow[i]->resize(m.scaled(firstWidths[i]), i == 0 ? m.speedButtonHeight() : m.buttonHeight());
    m_secondRow[0]->resize(m.scaled(80), m.speedButtonHeight());
    m_secondRow[1]->resize(m.scaled(190), m.buttonHeight());
    m_secondRow[2]->resize(m.scaled(80), m.buttonHeight());
    m_buttons->resize(m_buttons->width(), m_firstRow.back()->height() + 6 + m_secondRow.back()->height());
    fitLabel(m_note1);
    fitLabel(m_note2);
    m_note->resize(m_note->width(), m_note1->height() + m_note2->height() + 13);
}

void DataSourceFilterTab::ArrangeControls()
{
    int left = 0;
    for (QPushButton *button : m_firstRow) {
        button->move(left, 0);
        left += button->width();
    }
    const int secondTop = m_firstRow.front()->height() + 6;
    left = 0;
    for (QPushButton *button : m_secondRow) {
        button->move(left, secondTop);
        left += button->width() + 8;
    }
    m_note2->move(8, m_note1->y() + m_note1->height() + 3);
    m_image->move(m_image->x(), (m_heading->height() - imageHeight()) / 2);
}

void DataSourceFilterTab::AlignControls(bool stretch)
{
    (void)stretch;
    m_image->move(m_heading->width() - 8 - imageWidth(), m_image->y());
}

int DataSourceFilterTab::contentHeight() const
{
    return m_heading->height() + metrics().gridHeadingHeight() + 3 * metrics().gridRowHeight() + m_buttons->height() +
           m_note->height();
}

void DataSourceFilterTab::dockControls()
{
    const int w = width();
    m_heading->setGeometry(0, 0, w, m_heading->height());
    m_note->setGeometry(0, height() - m_note->height(), w, m_note->height());
    m_buttons->setGeometry(0, m_note->y() - m_buttons->height(), w, m_buttons->height());
    m_grid->setGeometry(0, m_heading->height(), w, std::max(0, m_buttons->y() - m_heading->height()));
}

bool DataSourceFilterTab::goToField(int fieldTextId, int row)
{
    if (fieldTextId < 1708 || fieldTextId > 1711)
        return false;
    const int column = fieldTextId - 1706; // 1708 Task Field is column 2 .. 1711 Task Field Value column 5
    if (m_grid->Enabled() && isEnabled() && row >= 1 && row <= m_grid->RowCount())
        m_grid->MoveToCell(column, row);
    return true;
}

void DataSourceFilterTab::clearControls() { m_grid->ClearCells(); }

void DataSourceFilterTab::enableControls(bool enabled)
{
    m_grid->SetEnabled(enabled);
    for (QPushButton *button : m_firstRow)
        button->setEnabled(enabled);
    for (QPushButton *button : m_secondRow)
        button->setEnabled(enabled);
}

#include "main_window/HomeTab.h"

#include "config/TvoSDs.h"
#include "core/widgets/TvoImageList.h"
#include "main_window/FormParts.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace FormParts;

namespace {

// The Open buttons' glyph.
constexpr int openGlyph = Glyph3216::Open;

TvoPD &activeDetails()
{
    return *SDs->getItems(SDs->ActiveSD())->PD;
}

} // namespace

HomeTab::HomeTab(QWidget *parent)
    : MainTab(80, "TS_PD", parent)
{
    m_top = heading(this, "Pnl_PD_T");
    const char *projectNames[3][2] = {{"Lbl_PD_ProjectTitle", "TB_PD_ProjectTitle"},
                                      {"Lbl_PD_ProjectNumber", "TB_PD_ProjectNumber"},
                                      {"Lbl_PD_ProjectClient", "TB_PD_ProjectClient"}};
    for (int i = 0; i < 3; ++i) {
        m_project[i] = {label(this, projectNames[i][0]), edit(this, projectNames[i][1]), nullptr, nullptr};
        connect(m_project[i].edit, &QLineEdit::textChanged, this, [this] {
            if (!isLoading())
                emit fieldEdited();
        });
    }
    m_middle = heading(this, "Pnl_PD_M");
    const char *fileNames[3][4] = {
        {"Lbl_PD_DSF_DrivePathFileNameExtn", "TB_PD_DSF_DrivePathFileNameExtn", "BBtn_PD_DSF_DrivePathFileNameExtn_Open",
         "Img_PD_DSF_DrivePathFileNameExtn"},
        {"Lbl_PD_TF_DrivePathFileNameExtn", "TB_PD_TF_DrivePathFileNameExtn", "BBtn_PD_TF_DrivePathFileNameExtn_Open",
         "Img_PD_TF_DrivePathFileNameExtn"},
        {"Lbl_PD_OF_DrivePathFileNameExtn", "TB_PD_OF_DrivePathFileNameExtn", "BBtn_PD_OF_DrivePathFileNameExtn_Open",
         "Img_PD_OF_DrivePathFileNameExtn"}};
    for (int i = 0; i < 3; ++i)
        m_files[i] = {label(this, fileNames[i][0]), displayEdit(this, fileNames[i][1]),
                      glyphButton(this, fileNames[i][2], openGlyph), statusImage(this, fileNames[i][3])};
    m_bottom = heading(this, "Pnl_PD_B");
    const char *descriptionNames[3][3] = {
        {"Lbl_PD_DataOptions", "TB_PD_DataOptions", "Img_PD_DataOptions"},
        {"Lbl_PD_QtyOptions", "TB_PD_QtyOptions", "Img_PD_QtyOptions"},
        {"Lbl_PD_FilterDetails", "TB_PD_FilterDetails", "Img_PD_FilterDetails"}};
    for (int i = 0; i < 3; ++i)
        m_descriptions[i] = {label(this, descriptionNames[i][0]), displayEdit(this, descriptionNames[i][1]), nullptr,
                             statusImage(this, descriptionNames[i][2])};
    m_cutOffLabel = label(this, "Lbl_PD_CutOffDate");
    m_cutOffDate = datePicker(this, "DTP_PD_CutOffDate");
    m_previewCutOff = button(this, "BBtn_PD_PreviewCOD");
    m_note = new QWidget(this);
    m_note->setObjectName(QStringLiteral("Pnl_PD_Note"));
    m_noteLabel = label(m_note, "Lbl_PD_Note");
    m_noteLabel->move(8, 6);
}

void HomeTab::SetControlSizes()
{
    const MainWindowMetrics &m = metrics();
    for (QLabel *panel : {m_top, m_middle, m_bottom})
        panel->resize(panel->width(), m.panelHeight());
    for (const Row &row : m_files)
        row.open->resize(m.scaled(26), m.smallButtonHeight());
    for (const Row *rows : {m_project, m_files, m_descriptions})
        for (int i = 0; i < 3; ++i) {
            rows[i].edit->resize(rows[i].edit->width(), rows[i].edit->sizeHint().height());
            fitLabel(rows[i].label);
        }
    m_cutOffDate->resize(m.scaled(100), m_cutOffDate->sizeHint().height());
    m_previewCutOff->resize(m.scaled(80), m.buttonHeight());
    fitLabel(m_cutOffLabel);
    fitLabel(m_noteLabel);
    m_note->resize(m_note->width(), m.panelHeight());
}

void HomeTab::ArrangeControls()
{
    m_middle->move(0, m_middle->y());
    m_bottom->move(0, m_bottom->y());
    int bottom = m_top->height();
    QWidget *stacked[] = {m_project[0].edit, m_project[1].edit, m_project[2].edit, m_middle,
                          m_files[0].edit,   m_files[1].edit,   m_files[2].edit,   m_bottom,
                          m_descriptions[0].edit, m_descriptions[1].edit, m_descriptions[2].edit, m_cutOffDate};
    for (QWidget *control : stacked)
        bottom = stack(control, bottom, 6);

    int widest = 0;
    for (const Row *rows : {m_project, m_files, m_descriptions})
        for (int i = 0; i < 3; ++i) {
            centreOn(rows[i].label, rows[i].edit);
            if (rows[i].open)
                centreOn(rows[i].open, rows[i].edit);
            if (rows[i].image)
                centreOn(rows[i].image, rows[i].edit, imageHeight());
            widest = std::max(widest, rows[i].label->width());
        }
    centreOn(m_cutOffLabel, m_cutOffDate);
    centreOn(m_previewCutOff, m_cutOffDate);
    widest = std::max(widest, m_cutOffLabel->width());

    const int column = 8 + widest + 8;
    for (const Row *rows : {m_project, m_files, m_descriptions})
        for (int i = 0; i < 3; ++i) {
            rows[i].label->move(8, rows[i].label->y());
            rows[i].edit->move(column, rows[i].edit->y());
        }
    m_cutOffLabel->move(8, m_cutOffLabel->y());
    m_cutOffDate->move(column, m_cutOffDate->y());
    m_previewCutOff->move(m_cutOffDate->geometry().right() + 1 + 8, m_previewCutOff->y());
}

void HomeTab::AlignControls(bool stretch)
{
    const int width = this->width();
    const int iw = imageWidth();
    const int openWidth = m_files[0].open->width();
    for (const Row &row : m_files) {
        row.open->move(width - 8 - iw - 4 - openWidth, row.open->y());
        row.image->move(width - 8 - iw, row.image->y());
    }
    for (const Row &row : m_descriptions)
        row.image->move(width - 8 - iw, row.image->y());
    if (!stretch)
        return;
    m_middle->resize(m_top->width(), m_middle->height());
    m_bottom->resize(m_top->width(), m_bottom->height());
    for (const Row &row : m_project)
        row.edit->resize(std::max(0, width - 8 - row.edit->x()), row.edit->height());
    for (const Row &row : m_files)
        row.edit->resize(std::max(0, width - 8 - iw - 4 - openWidth - 4 - row.edit->x()), row.edit->height());
    for (const Row &row : m_descriptions)
        row.edit->resize(std::max(0, width - 8 - iw - 4 - row.edit->x()), row.edit->height());
}

int HomeTab::contentHeight() const
{
    return m_cutOffDate->geometry().bottom() + 1 + 6 + m_note->height();
}

void HomeTab::dockControls()
{
    m_top->setGeometry(0, 0, width(), m_top->height());
    m_note->setGeometry(0, height() - m_note->height(), width(), m_note->height());
}

bool HomeTab::goToField(int fieldTextId, int row)
{
    (void)row;
    const int fields[] = {1602, 1603, 1604};
    for (int i = 0; i < 3; ++i)
        if (fields[i] == fieldTextId) {
            focusEdit(m_project[i].edit);
            return true;
        }
    return false;
}

void HomeTab::clearControls()
{
    for (const Row *rows : {m_project, m_files, m_descriptions})
        for (int i = 0; i < 3; ++i)
            rows[i].edit->clear();
}

void HomeTab::enableControls(bool enabled)
{
    for (const Row *rows : {m_project, m_files, m_descriptions})
        for (int i = 0; i < 3; ++i) {
            rows[i].edit->setEnabled(enabled);
            rows[i].label->setEnabled(enabled);
            if (rows[i].open)
                rows[i].open->setEnabled(enabled);
        }
    m_cutOffDate->setEnabled(enabled);
    m_cutOffLabel->setEnabled(enabled);
    m_previewCutOff->setEnabled(enabled);
}

void HomeTab::loadControls()
{
    const TvoPD &details = activeDetails();
    m_project[0].edit->setText(details.getProjectTitle());
    m_project[1].edit->setText(details.getProjectNumber());
    m_project[2].edit->setText(details.getProjectClient());
}

void HomeTab::saveControls()
{
    TvoPD &details = activeDetails();
    details.setProjectTitle(m_project[0].edit->text());
    details.setProjectNumber(m_project[1].edit->text());
    details.setProjectClient(m_project[2].edit->text());
}

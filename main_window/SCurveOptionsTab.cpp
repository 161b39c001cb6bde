#include "main_window/SCurveOptionsTab.h"

#include "controls/TvoVLabel.h"
#include "main_window/FormParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

using namespace FormParts;

namespace {

int rightOf(const QWidget *control) { return control->x() + control->width(); }
int bottomOf(const QWidget *control) { return control->y() + control->height(); }

// The curve sets of the picture stacks after Disabled and Blank.
const char *const pictureSets[] = {"Disabled", "Blank", "B_D", "A_D", "T_D", "BA_D", "BT_D", "AT_D", "BAT_D",
                                   "B",        "A",     "T",   "BA",  "BT",  "AT",  "BAT"};
const char *const legendKinds[] = {"BL", "ACT", "TGT", "COD"};
const int legendLeft[] = {60, 120, 170, 220};
const int legendWidth[] = {45, 36, 38, 65};
const QColor legendColours[] = {QColor(0x1F, 0x4E, 0x9A), QColor(0x2E, 0x9D, 0x3A), QColor(0xC6, 0x28, 0x28),
                                QColor(0x55, 0x55, 0x55)};

// The empty preview: a framed area, greyed while the tab is disabled.
QPixmap blankPreview(int width, int height, bool disabled)
{
    QPixmap pixmap(width, height);
    pixmap.fill(disabled ? QColor(0xE4, 0xE4, 0xE4) : Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(0, 0, width - 1, height - 1);
    return pixmap;
}

QPixmap legendLine(int width, const QColor &colour, bool dashed)
{
    QPixmap pixmap(width, 3);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(colour, 3, dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(0, 1, width, 1);
    return pixmap;
}

int checkWidth(const QCheckBox *box)
{
    // The mark, a sunken edge and the caption in the box's font.
    const int mark = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    return mark + 2 + 4 + box->fontMetrics().horizontalAdvance(box->text());
}

} // namespace

SCurveOptionsTab::SCurveOptionsTab(QWidget *parent)
    : MainTab(133, "TS_SCO", parent)
{
    m_left = new QWidget(this);
    m_left->setObjectName(QStringLiteral("Pnl_SCO_L"));
    m_right = new QWidget(this);
    m_right->setObjectName(QStringLiteral("Pnl_SCO_R"));
    QWidget *l = m_left;
    m_dataHeading = heading(l, "Pnl_SCO_SCO");
    m_dataImage = statusImage(m_dataHeading, "Img_SCO_SCO");
    m_generateBL = checkBox(l, "CB_SCO_GenerateBL");
    m_generateACT = checkBox(l, "CB_SCO_GenerateACT");
    m_generateTGT = checkBox(l, "CB_SCO_GenerateTGT");
    m_earlyBL = checkBox(l, "CB_SCO_GenerateEarlyBL");
    m_lateBL = checkBox(l, "CB_SCO_GenerateLateBL");
    m_earlyTGT = checkBox(l, "CB_SCO_GenerateEarlyTGT");
    m_lateTGT = checkBox(l, "CB_SCO_GenerateLateTGT");
    m_dataBevel = bevel(l, "Bvl_SCO_SCO");
    m_generatePSC = checkBox(l, "CB_SCO_GeneratePSC");
    m_generatePHG = checkBox(l, "CB_SCO_GeneratePHG");
    m_generateTPD = checkBox(l, "CB_SCO_GenerateTPD");
    m_cutOffBevel = bevel(l, "Bvl_SCO_COD");
    m_cutOffLabel = label(l, "Lbl_SCO_CutOffDate");
    m_cutOffDate = datePicker(l, "DTP_SCO_CutOffDate");
    m_previewCutOff = button(l, "BBtn_SCO_PreviewCOD");
    m_note1 = label(l, "Lbl_SCO_CutOffDate_Note1");
    m_note2 = label(l, "Lbl_SCO_CutOffDate_Note2");
    m_note3 = label(l, "Lbl_SCO_CutOffDate_Note3");
    m_quantityHeading = heading(l, "Pnl_SCO_QAO");
    m_quantityImage = statusImage(m_quantityHeading, "Img_SCO_QAO");
    m_graphMH = checkBox(l, "CB_SCO_GraphMH");
    m_hoursQtyLabel = label(l, "Lbl_SCO_MHQty");
    m_hoursQty = dropDown(l, "DDL_SCO_MHQty");
    m_hoursPerDayLabel = label(l, "Lbl_SCO_MHPPPD");
    m_hoursPerDay = edit(l, "TB_SCO_MHPPPD");
    m_hoursImage = statusImage(l, "Img_SCO_MHPPPD");
    m_quantityBevel = bevel(l, "Bvl_SCO_QAO");
    m_graphCost = checkBox(l, "CB_SCO_GraphCost");
    m_costQtyLabel = label(l, "Lbl_SCO_CostQty");
    m_costQty = dropDown(l, "DDL_SCO_CostQty");
    for (QComboBox *box : {m_hoursQty, m_costQty})
        box->setMaxVisibleItems(10);

    m_curve = makePreview(QStringLiteral("SCP"), QStringLiteral("SC"), 130);
    m_rightBevel = bevel(m_right, "Bvl_SCO_R", true);
    m_histogram = makePreview(QStringLiteral("HGP"), QStringLiteral("HG"), 110);
}

SCurveOptionsTab::Preview SCurveOptionsTab::makePreview(const QString &kind, const QString &suffix, int pictureHeight)
{
    auto latin = [](const QString &text) { return text.toLatin1(); };
    Preview preview;
    preview.heading = heading(m_right, latin(QStringLiteral("Pnl_SCO_%1_Preview").arg(kind)).constData());
    for (const char *set : pictureSets) {
        QLabel *picture = FormParts::picture(
            m_right, latin(QStringLiteral("Img_SCO_%1_%2").arg(kind, QLatin1String(set))).constData(), 280, pictureHeight);
        const bool disabled = QLatin1String(set) == QLatin1String("Disabled");
        picture->setPixmap(blankPreview(280, pictureHeight, disabled));
        picture->setVisible(disabled);
        preview.pictures.push_back(picture);
    }
    preview.yAxis = verticalLabel(m_right, latin(QStringLiteral("VLbl_SCO_%1_YAxis").arg(kind)).constData());
    preview.xAxis = label(m_right, latin(QStringLiteral("Lbl_SCO_%1_XAxis").arg(kind)).constData());
    preview.legendBevel = bevel(m_right, latin(QStringLiteral("Bvl_SCO_Legend_%1").arg(suffix)).constData());
    preview.legendLabels.push_back(label(m_right, latin(QStringLiteral("Lbl_SCO_Legend_%1").arg(suffix)).constData()));
    for (const char *legend : legendKinds)
        preview.legendLabels.push_back(
            label(m_right, latin(QStringLiteral("Lbl_SCO_Legend_%1_%2").arg(QLatin1String(legend), suffix)).constData()));
    for (int disabled = 0; disabled < 2; ++disabled)
        for (int i = 0; i < 4; ++i) {
            const QString name = disabled ? QStringLiteral("Img_SCO_Legend_%1_Disabled_%2") : QStringLiteral("Img_SCO_Legend_%1_%2");
            QLabel *line = FormParts::picture(m_right, latin(name.arg(QLatin1String(legendKinds[i]), suffix)).constData(),
                                              legendWidth[i], 3);
            line->setPixmap(legendLine(legendWidth[i], disabled ? QColor(0xA0, 0xA0, 0xA0) : legendColours[i], i == 3));
            line->move(legendLeft[i], 0);
            line->setVisible(disabled == 1);
            preview.legendLines.push_back(line);
        }
    return preview;
}

void SCurveOptionsTab::SetControlSizes()
{
    const MainWindowMetrics &m = metrics();
    const int h = m.quantities().textHeight;
    for (QLabel *panel : {m_dataHeading, m_quantityHeading, m_curve.heading, m_histogram.heading})
        panel->resize(panel->width(), m.panelHeight());
    for (QCheckBox *box : {m_generateBL, m_earlyBL, m_lateBL, m_generateACT, m_generateTGT, m_earlyTGT, m_lateTGT,
                           m_generatePSC, m_generatePHG, m_generateTPD, m_graphMH, m_graphCost})
        box->resize(checkWidth(box), std::max(h, box->sizeHint().height()));
    m_cutOffDate->resize(m.scaled(100), m_cutOffDate->sizeHint().height());
    m_previewCutOff->resize(m.scaled(80), m.buttonHeight());
    for (QComboBox *box : {m_hoursQty, m_costQty})
        box->resize(m.scaled(140), box->sizeHint().height());
    m_hoursPerDay->resize(80, m_hoursPerDay->sizeHint().height());
    for (QLabel *label : {m_cutOffLabel, m_note1, m_note2, m_note3, m_hoursQtyLabel, m_hoursPerDayLabel, m_costQtyLabel,
                          m_curve.xAxis, m_histogram.xAxis})
        fitLabel(label);
    for (Preview *preview : {&m_curve, &m_histogram}) {
        for (QLabel *label : preview->legendLabels)
            fitLabel(label);
        preview->yAxis->resize(preview->yAxis->sizeHint());
    }
}

int SCurveOptionsTab::arrangePreview(Preview &preview, int top)
{
    preview.heading->move(preview.heading == m_curve.heading ? 0 : 2, top);
    const int picturesTop = bottomOf(preview.heading) + 14;
    const int pictureLeft = 14 + preview.yAxis->GetTextHeight() + 6;
    for (QLabel *picture : preview.pictures)
        picture->move(pictureLeft, picturesTop);
    QLabel *picture = preview.pictures.front();
    preview.yAxis->move(14, picturesTop + (picture->height() - preview.yAxis->GetTextWidth()) / 2);
    preview.xAxis->move(pictureLeft + (picture->width() - preview.xAxis->width()) / 2, bottomOf(picture) + 4);
    preview.legendBevel->move(preview.heading == m_curve.heading ? 0 : 2, bottomOf(preview.xAxis) + 13);
    int left = 8;
    for (QLabel *label : preview.legendLabels) {
        label->move(left, bottomOf(preview.legendBevel) + 4);
        left = rightOf(label) + 8;
    }
    // Each line under its caption: the design places them for its own font,
    // which would leave them beside the captions in a wider one.
    for (size_t i = 0; i < preview.legendLines.size(); ++i) {
        QLabel *line = preview.legendLines[i];
        const QLabel *caption = preview.legendLabels[1 + i % 4];
        line->move(caption->x() + (caption->width() - line->width()) / 2, bottomOf(preview.legendLabels.back()) + 6);
    }
    return bottomOf(preview.legendLines.back());
}

void SCurveOptionsTab::ArrangeControls()
{
    // Left panel, top to bottom.
    m_generateBL->move(8, bottomOf(m_dataHeading) + 6);
    m_earlyBL->move(m_earlyBL->x(), m_generateBL->y());
    int bottom = stack(m_lateBL, bottomOf(m_earlyBL), 6);
    bottom = stack(m_generateACT, bottom, 6);
    bottom = stack(m_generateTGT, bottom, 6);
    m_earlyTGT->move(m_earlyTGT->x(), m_generateTGT->y());
    bottom = stack(m_lateTGT, bottomOf(m_earlyTGT), 6);
    bottom = stack(m_dataBevel, bottom, 6);
    bottom = stack(m_generatePSC, bottom, 4);
    bottom = stack(m_generatePHG, bottom, 6);
    bottom = stack(m_generateTPD, bottom, 6);
    bottom = stack(m_cutOffBevel, bottom, 6);
    bottom = stack(m_cutOffDate, bottom, 4);
    bottom = stack(m_note1, bottom, 6);
    m_note2->move(m_note2->x(), m_note1->y());
    bottom = stack(m_note3, bottomOf(m_note2), 3);
    bottom = stack(m_quantityHeading, bottom, 9);
    bottom = stack(m_graphMH, bottom, 6);
    bottom = stack(m_hoursQty, bottom, 6);
    bottom = stack(m_hoursPerDay, bottom, 6);
    bottom = stack(m_quantityBevel, bottom, 6);
    bottom = stack(m_graphCost, bottom, 4);
    stack(m_costQty, bottom, 6);
    centreOn(m_cutOffLabel, m_cutOffDate);
    centreOn(m_previewCutOff, m_cutOffDate);
    centreOn(m_hoursQtyLabel, m_hoursQty);
    centreOn(m_hoursPerDayLabel, m_hoursPerDay);
    centreOn(m_hoursImage, m_hoursPerDay, imageHeight());
    centreOn(m_costQtyLabel, m_costQty);
    for (QLabel *image : {m_dataImage, m_quantityImage})
        image->move(image->x(), (m_dataHeading->height() - imageHeight()) / 2);

    // Columns.
    for (QWidget *control : {static_cast<QWidget *>(m_generateBL), static_cast<QWidget *>(m_generateACT),
                             static_cast<QWidget *>(m_generateTGT), static_cast<QWidget *>(m_dataBevel),
                             static_cast<QWidget *>(m_generatePSC), static_cast<QWidget *>(m_generatePHG),
                             static_cast<QWidget *>(m_generateTPD), static_cast<QWidget *>(m_cutOffBevel),
                             static_cast<QWidget *>(m_cutOffLabel), static_cast<QWidget *>(m_note1),
                             static_cast<QWidget *>(m_graphMH), static_cast<QWidget *>(m_quantityBevel),
                             static_cast<QWidget *>(m_graphCost)})
        control->move(8, control->y());
    m_quantityHeading->move(0, m_quantityHeading->y());
    const int secondColumn = 8 + std::max({m_generateBL->width(), m_generateACT->width(), m_generateTGT->width()}) + 8;
    for (QCheckBox *box : {m_earlyBL, m_lateBL, m_earlyTGT, m_lateTGT})
        box->move(secondColumn, box->y());
    m_cutOffDate->move(rightOf(m_cutOffLabel) + 8, m_cutOffDate->y());
    m_previewCutOff->move(rightOf(m_cutOffDate) + 8, m_previewCutOff->y());
    m_note2->move(rightOf(m_note1) + 3, m_note2->y());
    m_note3->move(m_note2->x(), m_note3->y());
    // Lined up with the check box's caption.
    const int captionLeft = m_graphMH->x() + m_graphMH->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2;
    for (QLabel *label : {m_hoursQtyLabel, m_hoursPerDayLabel, m_costQtyLabel})
        label->move(captionLeft, label->y());
    const int x3 = captionLeft + std::max(m_hoursQtyLabel->width(), m_costQtyLabel->width()) + 8;
    m_hoursQty->move(x3, m_hoursQty->y());
    m_costQty->move(x3, m_costQty->y());
    m_hoursPerDay->move(rightOf(m_hoursPerDayLabel) + 8, m_hoursPerDay->y());
    for (QComboBox *box : {m_hoursQty, m_costQty})
        box->resize(std::max(0, rightOf(m_hoursPerDay) - m_hoursQty->x()), box->height());

    // The left panel's width: the widest of its rows.
    const int iw = imageWidth();
    const int width = std::max({0, m_generateBL->width() + m_earlyBL->width() + 24,
                                m_generateTGT->width() + m_earlyTGT->width() + 24, m_generatePSC->width() + 16,
                                m_generatePHG->width() + 16, m_generateTPD->width() + 16,
                                m_cutOffLabel->width() + m_cutOffDate->width() + m_previewCutOff->width() + 32,
                                m_note1->width() + m_note2->width() + 19, rightOf(m_note3) + 8, m_graphMH->width() + 16,
                                rightOf(m_hoursQtyLabel) + m_hoursQty->width() + 16,
                                rightOf(m_hoursPerDayLabel) + m_hoursPerDay->width() + iw + 20, m_graphCost->width() + 16,
                                rightOf(m_costQtyLabel) + m_costQty->width() + 16});
    m_left->resize(width, m_left->height());
    m_dataHeading->resize(width, m_dataHeading->height());
    m_quantityHeading->resize(width, m_quantityHeading->height());
    m_dataImage->move(width - 8 - iw, m_dataImage->y());
    m_quantityImage->move(width - 8 - iw, m_quantityImage->y());
    m_hoursImage->move(rightOf(m_hoursPerDay) + 4, m_hoursImage->y());
    for (QFrame *line : {m_dataBevel, m_cutOffBevel, m_quantityBevel})
        line->resize(width - 16, line->height());

    // Right panel.
    const int curveBottom = arrangePreview(m_curve, m_curve.heading->height());
    arrangePreview(m_histogram, curveBottom + 14);
}

void SCurveOptionsTab::AlignControls(bool stretch)
{
    if (!stretch)
        return;
    const int width = m_right->width();
    for (QWidget *control : {static_cast<QWidget *>(m_curve.legendBevel), static_cast<QWidget *>(m_histogram.heading),
                             static_cast<QWidget *>(m_histogram.legendBevel)})
        control->resize(width, control->height());
}

int SCurveOptionsTab::contentHeight() const
{
    return std::max(bottomOf(m_costQty) + 6, bottomOf(m_histogram.legendLines.back()) + 6);
}

int SCurveOptionsTab::contentWidth() const
{
    // The left panel, then the previews with their legends.
    int right = 0;
    for (const Preview *preview : {&m_curve, &m_histogram}) {
        right = std::max(right, rightOf(preview->pictures.front()));
        right = std::max(right, rightOf(preview->legendLabels.back()));
        right = std::max(right, rightOf(preview->legendLines.back()));
    }
    return m_left->width() + right + 8;
}

void SCurveOptionsTab::dockControls()
{
    m_left->setGeometry(0, 0, m_left->width(), height());
    m_right->setGeometry(m_left->width(), 0, std::max(0, width() - m_left->width()), height());
    m_curve.heading->setGeometry(0, 0, m_right->width(), m_curve.heading->height());
    const int top = bottomOf(m_curve.heading);
    m_rightBevel->setGeometry(0, top, 2, m_right->height() - top);
}

bool SCurveOptionsTab::goToField(int fieldTextId, int row)
{
    (void)row;
    QWidget *control = nullptr;
    switch (fieldTextId) {
    case 1621: control = m_generateBL; break;
    case 1634: control = m_cutOffDate; break;
    case 1638: control = m_graphMH; break;
    case 1639: control = m_hoursPerDay; break;
    case 1641: control = m_hoursQty; break;
    case 1644: control = m_costQty; break;
    default: return false;
    }
    if (control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
    return true;
}

void SCurveOptionsTab::clearControls()
{
    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setChecked(false);
    m_hoursPerDay->clear();
    for (QComboBox *box : {m_hoursQty, m_costQty})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void SCurveOptionsTab::enableControls(bool enabled)
{
    for (QWidget *control : m_left->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control != m_dataHeading && control != m_quantityHeading)
            control->setEnabled(enabled);
    for (Preview *preview : {&m_curve, &m_histogram}) {
        for (size_t i = 0; i < preview->pictures.size(); ++i)
            preview->pictures[i]->setVisible(i == (enabled ? 1u : 0u));
        for (size_t i = 0; i < preview->legendLines.size(); ++i)
            preview->legendLines[i]->setVisible((i >= 4) != enabled);
        for (QLabel *label : preview->legendLabels)
            label->setEnabled(enabled);
        preview->xAxis->setEnabled(enabled);
    }
}

#include "main_window/SCurveOptionsTab.h"

#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/TextFormat.h"
#include "config/TvoDSM.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "controls/GridPalette.h"
#include "controls/TvoVLabel.h"
#include "core/Utilities.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoDatePicker.h"
#include "core/widgets/TvoStatusImage.h"
#include "main_window/FormParts.h"
#include "main_window/MainWindowTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <tuple>
#include <utility>

using namespace FormParts;

namespace {

// The hours typed: the number the box shows (a comma or a full stop before
// one or two decimals is a decimal mark whichever the locale uses); NaN, out
// of range and so marked invalid, for a text that is no number.
double typedHours(const QString &text)
{
    return readNumberText(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

int rightOf(const QWidget *control) { return control->x() + control->width(); }
int bottomOf(const QWidget *control) { return control->y() + control->height(); }

// The curve sets of the picture stacks after Disabled and Blank.
const char *const pictureSets[] = {"Disabled", "Blank", "B_D", "A_D", "T_D", "BA_D", "BT_D", "AT_D", "BAT_D",
                                   "B",        "A",     "T",   "BA",  "BT",  "AT",  "BAT"};
const char *const legendKinds[] = {"BL", "ACT", "TGT", "COD"};
// The legend lines' height; their width follows their captions.
constexpr int legendLineHeight = 7;

// The pictures are compiled in (main_window/pictures, drawn by
// tools/make-curve-pictures); a control's picture carries its name without
// the "Img_SCO_" in front.
QPixmap curvePicture(const QString &controlName)
{
    return QPixmap(QStringLiteral(":/curve-pictures/") + controlName.mid(8) + QStringLiteral(".jpg"));
}

TvoStatusImage *statusOf(QLabel *image) { return static_cast<TvoStatusImage *>(image); }

bool anyDefinition() { return SDs && SDs->Count() > 0; }

TvoSCO &activeOptions() { return *SDs->getItems(SDs->ActiveSD())->SCO; }

// A field's colours: window text on window while it takes input, grey text
// on button face while it does not.
void paintField(QWidget *field, bool active)
{
    QPalette palette = field->palette();
    const QPalette &standard = QApplication::palette();
    const QColor face = ResolveColor(active ? clWindow : clBtnFace, standard);
    const QColor ink = ResolveColor(active ? clWindowText : clGrayText, standard);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, face);
        palette.setColor(group, QPalette::Text, ink);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::ButtonText, ink);
    }
    field->setPalette(palette);
}

// A heading's caption: black, or grey while its part of the tab is off.
// The grey is the standard scheme's, dark enough to read on the sky blue.
void paintCaption(QLabel *label, bool active)
{
    QPalette palette = label->palette();
    const TColor rgb = ColorToRGB(active ? clWindowText : clGrayText);
    palette.setColor(QPalette::WindowText, QColor(colorRed(rgb), colorGreen(rgb), colorBlue(rgb)));
    label->setPalette(palette);
}

void paintHeading(QLabel *heading, bool active)
{
    QPalette palette = heading->palette();
    palette.setColor(QPalette::Window, active ? skyBlue() : ResolveColor(clBtnFace, QApplication::palette()));
    heading->setPalette(palette);
    paintCaption(heading, active);
}

constexpr TColor maroonColor = 0x00000080;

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

    m_cutOffGroup = {m_cutOffLabel, m_cutOffDate, m_previewCutOff, m_note1, m_note2, m_note3};

    m_curve = makePreview(QStringLiteral("SCP"), QStringLiteral("SC"), 130, 185);
    m_rightBevel = bevel(m_right, "Bvl_SCO_R", true);
    m_histogram = makePreview(QStringLiteral("HGP"), QStringLiteral("HG"), 110, 200);

    // What the user changes.
    for (QCheckBox *box : {m_generateBL, m_earlyBL, m_lateBL, m_generateACT, m_generateTGT, m_earlyTGT, m_lateTGT})
        connect(box, &QCheckBox::toggled, this, [this] { optionChanged(true); });
    for (QCheckBox *box : {m_generatePSC, m_generatePHG, m_generateTPD, m_graphMH, m_graphCost})
        connect(box, &QCheckBox::toggled, this, [this] { optionChanged(false); });
    for (QComboBox *box : {m_hoursQty, m_costQty})
        connect(box, &QComboBox::activated, this, [this] { optionChanged(false); });
    connect(m_cutOffDate, &QDateEdit::dateChanged, this, [this] { optionChanged(false); });
    connect(m_hoursPerDay, &QLineEdit::textChanged, this, [this] { optionChanged(false); });
    connect(m_hoursPerDay, &QLineEdit::editingFinished, this, [this] {
        hideBalloon();
        // Leaving the box ends its undo history (setting the text clears it).
        if (m_hoursPerDay->isUndoAvailable()) {
            LoadingGuard guard(*this);
            m_hoursPerDay->setText(m_hoursPerDay->text());
        }
    });
    connect(m_previewCutOff, &QPushButton::clicked, this, [this] {
        hideBalloon();
        emit previewCutOffDate();
    });

    // The starting pictures: Blank while the data file has definitions,
    // else Disabled.
    for (Preview *preview : {&m_curve, &m_histogram}) {
        GreyPreview(*preview);
        GreyLegend(*preview);
    }
}

SCurveOptionsTab::Preview SCurveOptionsTab::makePreview(const QString &kind, const QString &suffix, int pictureHeight,
                                                        int captionText)
{
    auto latin = [](const QString &text) { return text.toLatin1(); };
    Preview preview;
    preview.captionText = captionText;
    preview.heading = heading(m_right, latin(QStringLiteral("Pnl_SCO_%1_Preview").arg(kind)).constData());
    for (const char *set : pictureSets) {
        QLabel *picture = FormParts::picture(
            m_right, latin(QStringLiteral("Img_SCO_%1_%2").arg(kind, QLatin1String(set))).constData(), 280, pictureHeight);
        picture->setPixmap(curvePicture(picture->objectName()));
        picture->setVisible(false);
        preview.pictures.push_back(picture);
    }
    preview.yAxis = verticalLabel(m_right, latin(QStringLiteral("VLbl_SCO_%1_YAxis").arg(kind)).constData());
    preview.yAxis->SetTransparent(true);
    preview.xAxis = label(m_right, latin(QStringLiteral("Lbl_SCO_%1_XAxis").arg(kind)).constData());
    preview.legendBevel = bevel(m_right, latin(QStringLiteral("Bvl_SCO_Legend_%1").arg(suffix)).constData());
    preview.legendLabels.push_back(label(m_right, latin(QStringLiteral("Lbl_SCO_Legend_%1").arg(suffix)).constData()));
    for (const char *legend : legendKinds)
        preview.legendLabels.push_back(
            label(m_right, latin(QStringLiteral("Lbl_SCO_Legend_%1_%2").arg(QLatin1String(legend), suffix)).constData()));
    for (int disabled = 0; disabled < 2; ++disabled)
        for (const char *legend : legendKinds) {
            const QString name = disabled ? QStringLiteral("Img_SCO_Legend_%1_Disabled_%2") : QStringLiteral("Img_SCO_Legend_%1_%2");
            QLabel *line = FormParts::picture(m_right, latin(name.arg(QLatin1String(legend), suffix)).constData(), 40,
                                              legendLineHeight);
            line->setPixmap(curvePicture(line->objectName()));
            line->setScaledContents(true);
            line->setVisible(false);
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
    preview.yAxis->move(14, preview.yAxis->y());
    setAxisCaption(preview, -1);
    preview.xAxis->move(pictureLeft + (picture->width() - preview.xAxis->width()) / 2, bottomOf(picture) + 4);
    preview.legendBevel->move(preview.heading == m_curve.heading ? 0 : 2, bottomOf(preview.xAxis) + 13);
    int left = 8;
    for (QLabel *label : preview.legendLabels) {
        label->move(left, bottomOf(preview.legendBevel) + 4);
        left = rightOf(label) + 8;
    }
    ArrangeLegend(preview);
    return bottomOf(preview.legendLines.back());
}

void SCurveOptionsTab::ArrangeLegend(Preview &preview)
{
    // Each line under its caption's text: from the end of the caption's
    // leading blank to the start of its trailing one.
    const int top = bottomOf(preview.legendLabels.back()) + 4;
    for (size_t i = 0; i < preview.legendLines.size(); ++i) {
        QLabel *line = preview.legendLines[i];
        const QLabel *caption = preview.legendLabels[1 + i % 4];
        const QFontMetrics metrics = caption->fontMetrics();
        const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
        line->setGeometry(caption->x() + blank, top,
                          std::max(1, caption->width() - metrics.horizontalAdvance(QStringLiteral("  "))),
                          legendLineHeight);
    }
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
        control->resize(width - control->x(), control->height()); // from its left to the panel's edge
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

// ---------------------------------------------------------------- pictures

QString SCurveOptionsTab::pictureSet(int code)
{
    if (code == 1)
        return QStringLiteral("Blank");
    // Odd codes with at least one curve, up to all three with a quantity.
    if (code < 3 || code > 31 || code % 2 == 0 || code == 17)
        return QStringLiteral("Disabled");
    QString set;
    if (code & 2)
        set += QLatin1Char('B');
    if (code & 4)
        set += QLatin1Char('A');
    if (code & 8)
        set += QLatin1Char('T');
    return code & 16 ? set : set + QStringLiteral("_D");
}

void SCurveOptionsTab::ShowPicture(Preview &preview, int code, bool visible)
{
    const QString set = pictureSet(code);
    for (size_t i = 0; i < preview.pictures.size(); ++i)
        if (QLatin1String(pictureSets[i]) == set)
            preview.pictures[i]->setVisible(visible);
}

void SCurveOptionsTab::setAxisCaption(Preview &preview, int quantities)
{
    if (quantities >= 0) {
        preview.yAxis->SetCaption(MainWindowTexts::spaced(preview.captionText + quantities));
        preview.yAxis->SetFontColor(quantities == 0 ? maroonColor : clWindowText);
    }
    // The caption is painted turned: its text width is its height on screen.
    const QLabel *picture = preview.pictures.front();
    preview.yAxis->move(preview.yAxis->x(), picture->y() + (picture->height() - preview.yAxis->GetTextWidth()) / 2);
}

void SCurveOptionsTab::GreyPreview(Preview &preview)
{
    paintCaption(preview.heading, false);
    ShowPicture(preview, preview.code, false);
    preview.code = anyDefinition() ? 1 : 0;
    ShowPicture(preview, preview.code, true);
    preview.yAxis->setEnabled(false);
    setAxisCaption(preview, 0);
    preview.xAxis->setEnabled(false);
}

void SCurveOptionsTab::GreyLegend(Preview &preview)
{
    for (QLabel *label : preview.legendLabels)
        label->setEnabled(false);
    for (size_t i = 0; i < preview.legendLines.size(); ++i)
        preview.legendLines[i]->setVisible(i >= 4);
}

// ---------------------------------------------------------------- the tab protocol

void SCurveOptionsTab::clearControls()
{
    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setChecked(false);
    m_cutOffDate->setDate(Clock::today());
    // Keys typed into the date the tab showed never reach the next one's,
    // also where the two dates are the same.
    m_cutOffDate->dropTyping();
    for (QComboBox *box : {m_hoursQty, m_costQty})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    m_hoursPerDay->clear();
    for (Preview *preview : {&m_curve, &m_histogram}) {
        GreyPreview(*preview);
        GreyLegend(*preview);
    }
}

void SCurveOptionsTab::enableControls(bool enabled)
{
    // Until the rules run on a shown tab, the dependent options follow
    // what the definition stores.
    bool storedBL = false, storedTGT = false, storedAny = false;
    if (enabled && hasActiveDefinition()) {
        const TvoSCO &options = activeOptions();
        storedBL = options.GenerateBL;
        storedTGT = options.GenerateTGT;
        storedAny = options.GenerateBL || options.GenerateACT || options.GenerateTGT;
    }
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_generateBL, m_generateACT, m_generateTGT, m_graphMH, m_graphCost, m_hoursQtyLabel, m_hoursQty,
             m_costQtyLabel, m_costQty, m_hoursPerDayLabel, m_hoursPerDay, m_curve.yAxis, m_curve.xAxis,
             m_histogram.yAxis, m_histogram.xAxis})
        control->setEnabled(enabled);
    for (QCheckBox *box : {m_earlyBL, m_lateBL})
        box->setEnabled(storedBL);
    for (QCheckBox *box : {m_earlyTGT, m_lateTGT})
        box->setEnabled(storedTGT);
    for (QCheckBox *box : {m_generatePSC, m_generatePHG, m_generateTPD})
        box->setEnabled(storedBL || storedTGT);
    for (QWidget *control : m_cutOffGroup)
        control->setEnabled(storedAny);
    for (QLabel *heading : {m_dataHeading, m_quantityHeading, m_curve.heading, m_histogram.heading})
        paintHeading(heading, enabled);
    for (QWidget *field : std::initializer_list<QWidget *>{m_hoursQty, m_costQty, m_hoursPerDay})
        paintField(field, enabled);
    paintField(m_cutOffDate, storedAny);
}

void SCurveOptionsTab::loadControls()
{
    const TvoSCO &options = activeOptions();
    const std::pair<QCheckBox *, bool> flags[] = {
        {m_generateBL, options.GenerateBL},   {m_earlyBL, options.GenerateEarlyBL},
        {m_lateBL, options.GenerateLateBL},   {m_generateACT, options.GenerateACT},
        {m_generateTGT, options.GenerateTGT}, {m_earlyTGT, options.GenerateEarlyTGT},
        {m_lateTGT, options.GenerateLateTGT}, {m_generatePSC, options.GeneratePSC},
        {m_generatePHG, options.GeneratePHG}, {m_generateTPD, options.GenerateTPD},
        {m_graphMH, options.GraphMH},         {m_graphCost, options.GraphCost}};
    for (const auto &[box, flag] : flags)
        box->setChecked(flag);
    m_cutOffDate->setDate(DaySerial::toDate(static_cast<long long>(std::floor(options.CutOffDate))));
    m_hoursQty->setCurrentIndex(options.MHQty == 1 ? 1 : 0);
    m_costQty->setCurrentIndex(options.CostQty == 1 ? 1 : 0);
    m_hoursPerDay->setText(QLocale().toString(options.MHPPPD, 'f', QLocale::FloatingPointShortest));
}

void SCurveOptionsTab::validateControls() { ValidateSCO(); }

void SCurveOptionsTab::ValidateSCO()
{
    hideBalloon();
    if (!isTabEnabled())
        return;
    {
        LoadingGuard guard(*this);
        // Early and Late belong to their curve.
        for (auto [curve, early, late] : {std::tuple{m_generateBL, m_earlyBL, m_lateBL},
                                          std::tuple{m_generateTGT, m_earlyTGT, m_lateTGT}}) {
            const bool on = curve->isChecked();
            for (QCheckBox *box : {early, late}) {
                if (!on)
                    box->setChecked(false);
                box->setEnabled(on);
            }
        }
        const bool bl = m_generateBL->isChecked(), act = m_generateACT->isChecked(), tgt = m_generateTGT->isChecked();
        const bool any = bl || act || tgt;
        // The percentages and the task progress need a planned curve:
        // Actual alone has nothing to measure against.
        for (QCheckBox *box : {m_generatePSC, m_generatePHG, m_generateTPD}) {
            if (!bl && !tgt)
                box->setChecked(false);
            box->setEnabled(bl || tgt);
        }
        for (QWidget *control : m_cutOffGroup)
            control->setEnabled(any);
        paintField(m_cutOffDate, any);
        paintCaption(m_quantityHeading, any);

        if (!any) {
            for (QCheckBox *box : {m_graphMH, m_graphCost}) {
                box->setChecked(false);
                box->setEnabled(false);
            }
            for (auto [label, box] : {std::pair{m_hoursQtyLabel, m_hoursQty}, std::pair{m_costQtyLabel, m_costQty}}) {
                box->setCurrentIndex(0);
                paintField(box, false);
                box->setEnabled(false);
                label->setEnabled(false);
            }
            m_hoursPerDayLabel->setEnabled(false);
            m_hoursPerDay->setEnabled(false);
            paintField(m_hoursPerDay, false);
            m_hoursPerDay->setText(QLocale().toString(TvoSCO::DefaultMHPPPD, 'f', QLocale::FloatingPointShortest));
            for (Preview *preview : {&m_curve, &m_histogram}) {
                GreyPreview(*preview);
                GreyLegend(*preview);
            }
        } else {
            for (QCheckBox *box : {m_graphMH, m_graphCost})
                box->setEnabled(true);
            const bool mh = m_graphMH->isChecked(), cost = m_graphCost->isChecked();
            // Expended To Date is only known from Actual data.
            for (auto [label, box, graphed] : {std::tuple{m_hoursQtyLabel, m_hoursQty, mh},
                                               std::tuple{m_costQtyLabel, m_costQty, cost}}) {
                const bool active = act && graphed;
                label->setEnabled(active);
                box->setEnabled(active);
                paintField(box, active);
                if (!act)
                    box->setCurrentIndex(0);
            }
            m_hoursPerDayLabel->setEnabled(mh);
            m_hoursPerDay->setEnabled(mh);
            paintField(m_hoursPerDay, mh);

            const bool shown[] = {bl, act, tgt, act}; // the cut-off date is drawn with the progress
            const int code = (anyDefinition() ? 1 : 0) + (bl ? 2 : 0) + (act ? 4 : 0) + (tgt ? 8 : 0) + (mh || cost ? 16 : 0);
            for (Preview *preview : {&m_curve, &m_histogram}) {
                preview->legendLabels.front()->setEnabled(true);
                for (size_t i = 0; i < 4; ++i) {
                    preview->legendLabels[1 + i]->setEnabled(shown[i]);
                    preview->legendLines[i]->setVisible(shown[i]);
                    preview->legendLines[4 + i]->setVisible(!shown[i]);
                }
                paintCaption(preview->heading, true);
                ShowPicture(*preview, preview->code, false);
                preview->code = code;
                ShowPicture(*preview, preview->code, true);
                preview->yAxis->setEnabled(true);
                setAxisCaption(*preview, (mh ? 1 : 0) + (cost ? 2 : 0));
                preview->xAxis->setEnabled(true);
            }
        }
    }
    SetFieldStatusSCO();
}

void SCurveOptionsTab::SetFieldStatusSCO()
{
    const bool noData = DV->CheckDataOptions(m_generateBL->isChecked(), m_generateACT->isChecked(),
                                             m_generateTGT->isChecked());
    statusOf(m_dataImage)->SetFieldStatus(DV->LastStatus, noData);
    const bool noQuantity = DV->CheckQuantityOptions(noData, m_graphMH->isChecked(), m_graphCost->isChecked());
    statusOf(m_quantityImage)->SetFieldStatus(DV->LastStatus, noQuantity);
    const QString text = m_hoursPerDay->text();
    const bool badHours = DV->CheckMHPPPDText(text) || DV->CheckMHPPPD(typedHours(text));
    statusOf(m_hoursImage)->SetFieldStatus(DV->LastStatus, badHours);
}

void SCurveOptionsTab::saveControls()
{
    TvoSCO &options = activeOptions();
    options.setGenerateBL(m_generateBL->isChecked());
    options.setGenerateEarlyBL(m_earlyBL->isChecked());
    options.setGenerateLateBL(m_lateBL->isChecked());
    options.setGenerateACT(m_generateACT->isChecked());
    options.setGenerateTGT(m_generateTGT->isChecked());
    options.setGenerateEarlyTGT(m_earlyTGT->isChecked());
    options.setGenerateLateTGT(m_lateTGT->isChecked());
    options.setGeneratePSC(m_generatePSC->isChecked());
    options.setGeneratePHG(m_generatePHG->isChecked());
    options.setGenerateTPD(m_generateTPD->isChecked());
    m_cutOffDate->takeTypedDate(); // a date still being typed counts as typed; the typing goes on
    options.setCutOffDate(DaySerial::fromDate(m_cutOffDate->date()));
    options.setGraphMH(m_graphMH->isChecked());
    options.ResetMHQty();
    if (m_hoursQty->currentIndex() == 1)
        options.setMHQty(1);
    // Out of range, or no number, keeps the stored value; an empty box reads as 0.
    const QString hours = m_hoursPerDay->text();
    options.setMHPPPD(trimText(hours).isEmpty() ? 0.0 : typedHours(hours));
    options.setGraphCost(m_graphCost->isChecked());
    options.ResetCostQty();
    if (m_costQty->currentIndex() == 1)
        options.setCostQty(1);
    // The map shows the task fields these options need.
    SDs->getItems(SDs->ActiveSD())
        ->DSM->SetRequiredFields(options.GenerateBL, options.GenerateEarlyBL, options.GenerateLateBL,
                                 options.GenerateACT, options.GenerateTGT, options.GenerateEarlyTGT,
                                 options.GenerateLateTGT, options.GraphMH, options.GraphCost);
}

void SCurveOptionsTab::optionChanged(bool curveKinds)
{
    hideBalloon();
    if (isLoading())
        return;
    if (curveKinds && SDs) {
        SDs->ResetPreviewDate();
        SDs->ResetPreviewDSF();
    }
    ValidateSCO();
    emit fieldEdited();
}

void SCurveOptionsTab::hideBalloon()
{
    if (QWidget *top = window())
        if (auto *balloon = top->findChild<TvoBalloonHint *>(QString(), Qt::FindDirectChildrenOnly))
            balloon->hideHint();
}

#include "main_window/SCurveFilesTab.h"

#include "core/widgets/TvoImageList.h"
#include "main_window/FormParts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace FormParts;

namespace {

constexpr int openGlyph = Glyph3216::Open;
constexpr int browseGlyph = Glyph3216::Browse;
constexpr int defaultGlyph = Glyph3216::Reset;

int rightOf(const QWidget *control) { return control->x() + control->width(); }

} // namespace

SCurveFilesTab::SCurveFilesTab(QWidget *parent)
    : MainTab(99, "TS_SCF", parent)
{
    m_rows.reserve(13);
    m_dsfHeading = heading(this, "Pnl_SCF_DSF");
    m_typeLabel = label(this, "Lbl_SCF_DSF_Type");
    m_type = dropDown(this, "DDL_SCF_DSF_Type");
    m_type->setMaxVisibleItems(10);
    addRow(1606, QStringLiteral("DSF_DrivePathFileNameExtn"), false, true, true, true);
    addRow(1608, QStringLiteral("DSF_OpenPassword"), false, false, false, false, true);
    addRow(1609, QStringLiteral("DSF_TaskWS"), false, true, false, true);
    addRow(1610, QStringLiteral("DSF_THR"), false, false, false, true);
    m_tfHeading = heading(this, "Pnl_SCF_TF");
    addRow(1611, QStringLiteral("TF_DrivePathFileNameExtn"), true, true, true, true);
    addRow(1613, QStringLiteral("TF_OpenPassword"), false, false, false, false, true);
    addRow(1614, QStringLiteral("TF_ProjectSummaryWS"), false, true, false, true);
    addRow(1615, QStringLiteral("TF_TaskSummaryWS"), false, true, false, true);
    addRow(1616, QStringLiteral("TF_BaselineSummaryWS"), false, true, false, true);
    addRow(1617, QStringLiteral("TF_TargetSummaryWS"), false, true, false, true);
    addRow(1618, QStringLiteral("TF_ChartDataWS"), false, true, false, true);
    m_ofHeading = heading(this, "Pnl_SCF_OF");
    addRow(1619, QStringLiteral("OF_DrivePathFileNameExtn"), true, true, true, true);
    m_note = new QWidget(this);
    m_note->setObjectName(QStringLiteral("Pnl_SCF_Note"));
    m_noteLabel = label(m_note, "Lbl_SCF_Note");
    m_noteLabel->move(8, 4);
}

SCurveFilesTab::Row &SCurveFilesTab::addRow(int fieldTextId, const QString &stem, bool withDefault, bool withBrowse,
                                            bool withOpen, bool withImage, bool password)
{
    auto name = [&stem](const char *prefix, const char *suffix = "") {
        return (QString::fromLatin1(prefix) + QStringLiteral("_SCF_") + stem + QString::fromLatin1(suffix)).toLatin1();
    };
    Row row{fieldTextId, label(this, name("Lbl").constData()), edit(this, name("TB").constData())};
    if (password)
        row.edit->setEchoMode(QLineEdit::Password);
    if (withDefault)
        row.defaultButton = glyphButton(this, name("BBtn", "_Default").constData(), defaultGlyph);
    if (withBrowse)
        row.browse = glyphButton(this, name("BBtn", "_Browse").constData(), browseGlyph);
    if (withOpen)
        row.open = glyphButton(this, name("BBtn", "_Open").constData(), openGlyph);
    if (withImage)
        row.image = statusImage(this, name("Img").constData());
    m_rows.push_back(row);
    return m_rows.back();
}

SCurveFilesTab::Row &SCurveFilesTab::row(const char *editName)
{
    for (Row &row : m_rows)
        if (row.edit->objectName() == QLatin1String(editName))
            return row;
    Q_ASSERT(false);
    return m_rows.front();
}

void SCurveFilesTab::colourRequiredLabels()
{
    for (Row &row : m_rows) {
        if (row.edit->echoMode() == QLineEdit::Password)
            continue;
        QPalette palette = row.label->palette();
        palette.setColor(QPalette::WindowText, maroon());
        row.label->setPalette(palette);
    }
    // The type's caption keeps a small font of its own, in dark red too.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    m_typeLabel->setFont(font);
    QPalette palette = m_typeLabel->palette();
    palette.setColor(QPalette::WindowText, maroon());
    m_typeLabel->setPalette(palette);
}

void SCurveFilesTab::SetControlSizes()
{
    const MainWindowMetrics &m = metrics();
    for (QLabel *panel : {m_dsfHeading, m_tfHeading, m_ofHeading})
        panel->resize(panel->width(), m.panelHeight());
    m_note->resize(m_note->width(), m.panelHeight());
    // The design width, or what its widest item needs in this font.
    m_type->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_type->resize(std::max(m.scaled(140), m_type->sizeHint().width()), m_type->sizeHint().height());
    for (Row &row : m_rows) {
        fitLabel(row.label);
        row.edit->resize(row.edit->width(), row.edit->sizeHint().height());
        for (QPushButton *button : {row.defaultButton, row.browse, row.open})
            if (button)
                button->resize(m.scaled(26), m.smallButtonHeight());
    }
    row("TB_SCF_DSF_THR").edit->resize(70, row("TB_SCF_DSF_THR").edit->height());
    fitLabel(m_typeLabel);
    fitLabel(m_noteLabel);
}

void SCurveFilesTab::ArrangeControls()
{
    m_tfHeading->move(2, m_tfHeading->y());
    m_ofHeading->move(0, m_ofHeading->y());
    int bottom = stack(m_type, m_dsfHeading->height(), 6);
    for (Row &row : m_rows) {
        if (row.fieldTextId == 1611)
            bottom = stack(m_tfHeading, bottom, 6);
        if (row.fieldTextId == 1619)
            bottom = stack(m_ofHeading, bottom, 6);
        bottom = stack(row.edit, bottom, 6);
    }
    centreOn(m_typeLabel, m_type);
    m_typeLabel->move(8, m_typeLabel->y());
    int widest = 0, widestWorksheet = 0;
    for (Row &row : m_rows) {
        centreOn(row.label, row.edit);
        row.label->move(8, row.label->y());
        for (QPushButton *button : {row.defaultButton, row.browse, row.open})
            if (button)
                centreOn(button, row.edit);
        if (row.image)
            centreOn(row.image, row.edit, imageHeight());
        const bool worksheet = row.fieldTextId >= 1614 && row.fieldTextId <= 1618;
        int &column = worksheet ? widestWorksheet : widest;
        column = std::max(column, row.label->width());
    }
    const int inputs = 8 + widest + 8, worksheets = 8 + widestWorksheet + 8;
    m_type->move(inputs, m_type->y());
    for (Row &row : m_rows) {
        const bool worksheet = row.fieldTextId >= 1614 && row.fieldTextId <= 1618;
        row.edit->move(worksheet ? worksheets : inputs, row.edit->y());
    }
    Row &headerRow = row("TB_SCF_DSF_THR");
    headerRow.image->move(rightOf(headerRow.edit) + 4, headerRow.image->y());
}

void SCurveFilesTab::AlignControls(bool stretch)
{
    const int width = this->width(), iw = imageWidth();
    const Row &dsf = row("TB_SCF_DSF_DrivePathFileNameExtn");
    const Row &tf = row("TB_SCF_TF_DrivePathFileNameExtn");
    const int openWidth = dsf.open->width();
    const int x1 = width - 8 - iw - 4 - openWidth;
    const int defaultLeft = width - 8 - iw - 4 - tf.open->width() - 4 - tf.browse->width() - 4 - tf.defaultButton->width();
    for (Row &row : m_rows) {
        if (row.open) {
            row.open->move(x1, row.open->y());
            row.browse->move(x1 - 4 - dsf.browse->width(), row.browse->y());
        } else if (row.browse) {
            row.browse->move(x1, row.browse->y());
        }
        if (row.defaultButton)
            row.defaultButton->move(defaultLeft, row.defaultButton->y());
        if (row.image && row.fieldTextId != 1610)
            row.image->move(width - 8 - iw, row.image->y());
    }
    if (!stretch)
        return;
    m_tfHeading->resize(width, m_tfHeading->height());
    m_ofHeading->resize(width, m_ofHeading->height());
    const int taskBrowseWidth = row("TB_SCF_DSF_TaskWS").browse->width();
    const int worksheetBrowseWidth = row("TB_SCF_TF_ProjectSummaryWS").browse->width();
    for (Row &row : m_rows) {
        int right = width - 8 - iw - 4;
        switch (row.fieldTextId) {
        case 1606: right -= openWidth + 4 + dsf.browse->width() + 4; break;
        case 1608: case 1609: case 1613: right -= taskBrowseWidth + 4; break;
        case 1611: case 1619:
            right -= tf.open->width() + 4 + tf.browse->width() + 4 + tf.defaultButton->width() + 4;
            break;
        case 1610: continue; // keeps its width
        default: right -= worksheetBrowseWidth + 4; break;
        }
        const int left = (row.fieldTextId == 1611 || row.fieldTextId == 1619) ? dsf.edit->x() : row.edit->x();
        row.edit->resize(std::max(0, right - left), row.edit->height());
    }
}

int SCurveFilesTab::contentHeight() const
{
    return m_rows.back().edit->y() + m_rows.back().edit->height() + 6 + m_note->height();
}

void SCurveFilesTab::dockControls()
{
    m_dsfHeading->setGeometry(0, 0, width(), m_dsfHeading->height());
    m_note->setGeometry(0, height() - m_note->height(), width(), m_note->height());
}

bool SCurveFilesTab::goToField(int fieldTextId, int row)
{
    (void)row;
    for (Row &row : m_rows)
        if (row.fieldTextId == fieldTextId) {
            focusEdit(row.edit);
            return true;
        }
    return false;
}

void SCurveFilesTab::ShowExcelSourceControls(bool visible)
{
    for (const char *name : {"TB_SCF_DSF_TaskWS", "TB_SCF_DSF_THR"}) {
        Row &row = this->row(name);
        for (QWidget *control : {static_cast<QWidget *>(row.label), static_cast<QWidget *>(row.edit),
                                 static_cast<QWidget *>(row.browse), static_cast<QWidget *>(row.image)})
            if (control)
                control->setVisible(visible);
    }
}

void SCurveFilesTab::clearControls()
{
    m_type->setCurrentIndex(m_type->count() > 0 ? 0 : -1);
    for (Row &row : m_rows)
        row.edit->clear();
    ShowExcelSourceControls(true);
}

void SCurveFilesTab::enableControls(bool enabled)
{
    m_type->setEnabled(enabled);
    m_typeLabel->setEnabled(enabled);
    for (Row &row : m_rows) {
        for (QWidget *control : {static_cast<QWidget *>(row.label), static_cast<QWidget *>(row.edit),
                                 static_cast<QWidget *>(row.defaultButton), static_cast<QWidget *>(row.browse),
                                 static_cast<QWidget *>(row.open)})
            if (control)
                control->setEnabled(enabled);
    }
}

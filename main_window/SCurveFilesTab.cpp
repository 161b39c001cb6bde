#include "main_window/SCurveFilesTab.h"

#include "base/TextFormat.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/TvoFieldFilter.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/TvoStatusImage.h"
#include "main_window/FormParts.h"
#include "main_window/SCurveFileRules.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

using namespace FormParts;

namespace {

constexpr int openGlyph = Glyph3216::Open;
constexpr int browseGlyph = Glyph3216::Browse;
constexpr int defaultGlyph = Glyph3216::Reset;

int rightOf(const QWidget *control) { return control->x() + control->width(); }

TvoSD &activeDefinition() { return *SDs->getItems(SDs->ActiveSD()); }
TvoSCF &activeFiles() { return *activeDefinition().SCF; }

// Whole numbers only; anything else counts as 0.
int StrToIntOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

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
    connectHandlers();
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
    return const_cast<Row &>(std::as_const(*this).row(editName));
}

const SCurveFilesTab::Row &SCurveFilesTab::row(const char *editName) const
{
    for (const Row &row : m_rows)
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
        // Disabled, they grey as every caption does.
        QPalette palette = row.label->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::WindowText, maroon());
        row.label->setPalette(palette);
    }
    // The type's caption keeps a small font of its own, in dark red too.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    m_typeLabel->setFont(font);
    QPalette palette = m_typeLabel->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, maroon());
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
    // From their left to the tab's edge (the template heading starts at 2).
    m_tfHeading->resize(width - m_tfHeading->x(), m_tfHeading->height());
    m_ofHeading->resize(width - m_ofHeading->x(), m_ofHeading->height());
    for (Row &row : m_rows) {
        if (row.fieldTextId == 1610)
            continue; // keeps its width
        const int left = boxLeft(row);
        row.edit->resize(std::max(0, width - besideBox(row) - left), row.edit->height());
    }
}

// Left of the box: the paths of the template and the output line up with
// the data source's.
int SCurveFilesTab::boxLeft(const Row &row) const
{
    const int fieldTextId = row.fieldTextId;
    return (fieldTextId == 1611 || fieldTextId == 1619) ? m_rows.front().edit->x() : row.edit->x();
}

// The room right of a stretching box: its row's buttons and the status mark.
int SCurveFilesTab::besideBox(const Row &row) const
{
    const Row &dsf = m_rows.front();
    const Row &tf = this->row("TB_SCF_TF_DrivePathFileNameExtn");
    int beside = 8 + imageWidth() + 4;
    switch (row.fieldTextId) {
    case 1606: beside += dsf.open->width() + 4 + dsf.browse->width() + 4; break;
    case 1608: case 1609: case 1613:
        beside += this->row("TB_SCF_DSF_TaskWS").browse->width() + 4;
        break;
    case 1611: case 1619: beside += tf.open->width() + 4 + tf.browse->width() + 4 + tf.defaultButton->width() + 4; break;
    default: beside += this->row("TB_SCF_TF_ProjectSummaryWS").browse->width() + 4; break;
    }
    return beside;
}

// Below this width the page scrolls rather than squeezing its boxes to a
// letter or two: each keeps room for a usable part of a path or name, and
// the type's drop-down its whole width.
int SCurveFilesTab::contentWidth() const
{
    int width = std::max(noteWidth(m_noteLabel), rightOf(m_type) + 8);
    for (const Row &row : m_rows) {
        const int box = row.fieldTextId == 1610 ? row.edit->width() : usableBoxWidth(row.edit);
        width = std::max(width, boxLeft(row) + box + besideBox(row));
    }
    return width;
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

// ---------------------------------------------------------------- behaviour

bool SCurveFilesTab::excelSelected() const { return m_type->currentIndex() != 1; }

QString SCurveFilesTab::trimmedText(Field field) const { return trimText(box(field)->text()); }

void SCurveFilesTab::focusPages()
{
    hideBalloon(this);
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(up)) {
            if (pages->isEnabled())
                pages->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void SCurveFilesTab::connectHandlers()
{
    m_type->installEventFilter(this);
    connect(m_type, &QComboBox::activated, this, &SCurveFilesTab::typeChanged);
    for (int i = 0; i < FieldCount; ++i) {
        const Field field = static_cast<Field>(i);
        connect(box(field), &QLineEdit::textChanged, this, [this, field] {
            hideBalloon(this);
            if (isLoading())
                return;
            switch (field) {
            case SourcePath: resetSourceCaches(); break;
            case TaskWorksheet:
            case HeaderRow: resetFieldCaches(); break;
            case TemplatePath: resetTemplateWorksheets(); break;
            default: break;
            }
            if (field == SourcePassword || field == TemplatePassword)
                markModified();
            else
                revalidateAndMarkModified();
        });
        box(field)->installEventFilter(this);
    }
    Row &source = m_rows[SourcePath], &templ = m_rows[TemplatePath], &output = m_rows[OutputPath];
    connect(source.browse, &QPushButton::clicked, this, [this] { BrowseFile(FileKind::Source); });
    connect(templ.browse, &QPushButton::clicked, this, [this] { BrowseFile(FileKind::Template); });
    connect(output.browse, &QPushButton::clicked, this, [this] { BrowseFile(FileKind::Output); });
    connect(source.open, &QPushButton::clicked, this, [this] { OpenFile(FileKind::Source); });
    connect(templ.open, &QPushButton::clicked, this, [this] { OpenFile(FileKind::Template); });
    connect(output.open, &QPushButton::clicked, this, [this] { OpenFile(FileKind::Output); });
    connect(templ.defaultButton, &QPushButton::clicked, this, &SCurveFilesTab::DefaultTemplate);
    connect(output.defaultButton, &QPushButton::clicked, this, &SCurveFilesTab::DefaultOutput);
    for (Field field : {TaskWorksheet, ProjectSummary, TaskSummary, BaselineSummary, TargetSummary, ChartData})
        connect(m_rows[field].browse, &QPushButton::clicked, this, [this, field] { BrowseWorksheet(field); });
}

void SCurveFilesTab::resetSourceCaches()
{
    if (!hasActiveDefinition())
        return;
    activeDefinition().ResetWSL(1);
    resetFieldCaches();
}

void SCurveFilesTab::resetFieldCaches()
{
    if (!hasActiveDefinition())
        return;
    activeDefinition().ResetFL();
    activeDefinition().ResetVL();
    SDs->ResetPreviewDate();
    SDs->ResetPreviewDSF();
}

void SCurveFilesTab::resetTemplateWorksheets()
{
    if (hasActiveDefinition())
        activeDefinition().ResetWSL(2);
}

void SCurveFilesTab::revalidateAndMarkModified()
{
    ValidateTab();
    markModified();
}

void SCurveFilesTab::correct(Field field, const std::optional<QString> &corrected)
{
    if (!corrected)
        return;
    box(field)->setText(*corrected);
    markModified();
}

void SCurveFilesTab::pathLeft(Field field)
{
    if (!isTabEnabled())
        return;
    switch (field) {
    case SourcePath: correct(SourcePath, SCurveFileRules::sourceRule(excelSelected(), box(SourcePath)->text())); break;
    case TemplatePath:
        correct(TemplatePath, SCurveFileRules::templateRule(box(TemplatePath)->text()));
        correct(OutputPath, SCurveFileRules::outputRule(box(OutputPath)->text(), trimmedText(TemplatePath)));
        break;
    case OutputPath:
        correct(OutputPath, SCurveFileRules::outputRule(box(OutputPath)->text(), trimmedText(TemplatePath)));
        break;
    default: break;
    }
}

void SCurveFilesTab::typeEntered()
{
    if (!m_showsDefinition)
        return;
    m_previousTypeIndex = m_type->currentIndex();
    keepTypeValues(m_previousTypeIndex);
}

void SCurveFilesTab::keepTypeValues(int typeIndex)
{
    if (!isTabEnabled() || !hasActiveDefinition())
        return;
    // What belongs to the type shown is kept for a switch back.
    TvoSCF &files = activeFiles();
    if (typeIndex == 0) {
        files.setDSF_OpenPasswordXL(box(SourcePassword)->text());
        files.setDSF_TaskWS(box(TaskWorksheet)->text());
        files.setDSF_THR(StrToIntOrZero(box(HeaderRow)->text()));
    } else {
        files.setDSF_OpenPasswordMP(box(SourcePassword)->text());
    }
}

void SCurveFilesTab::typeChanged(int index)
{
    hideBalloon(this);
    if (isLoading() || index == m_previousTypeIndex || !hasActiveDefinition())
        return;
    // The boxes still show the type left (also when the wheel switched it
    // without giving the drop-down the focus).
    keepTypeValues(m_previousTypeIndex);
    m_previousTypeIndex = index;
    resetSourceCaches();
    const TvoSCF &files = activeFiles();
    const bool excel = index == 0;
    correct(SourcePath, SCurveFileRules::sourceRule(excel, box(SourcePath)->text()));
    box(SourcePassword)->setText(excel ? files.getDSF_OpenPasswordXL() : files.getDSF_OpenPasswordMP());
    box(TaskWorksheet)->setText(excel ? files.DSF_TaskWS : QString());
    box(HeaderRow)->setText(excel ? QString::number(files.DSF_THR) : QString());
    ShowExcelSourceControls(excel);
    revalidateAndMarkModified();
}

void SCurveFilesTab::clearControls()
{
    m_showsDefinition = false;
    m_type->setCurrentIndex(m_type->count() > 0 ? 0 : -1);
    m_previousTypeIndex = 0;
    ShowExcelSourceControls(true);
    for (Row &row : m_rows)
        row.edit->clear();
    if (hasActiveDefinition()) {
        TvoSD &definition = activeDefinition();
        definition.ResetWSL(1);
        definition.ResetWSL(2);
        definition.ResetFL();
        definition.ResetVL();
        SDs->ResetPreviewDate();
        SDs->ResetPreviewDSF();
    }
}

void SCurveFilesTab::enableControls(bool enabled)
{
    wireFieldOrder();
    m_type->setEnabled(enabled);
    m_typeLabel->setEnabled(enabled);
    m_noteLabel->setEnabled(enabled);
    for (QLabel *panel : {m_dsfHeading, m_tfHeading, m_ofHeading})
        setHeadingEnabled(panel, enabled);
    for (Row &row : m_rows) {
        for (QWidget *control : {static_cast<QWidget *>(row.label), static_cast<QWidget *>(row.edit),
                                 static_cast<QWidget *>(row.defaultButton), static_cast<QWidget *>(row.browse),
                                 static_cast<QWidget *>(row.open)})
            if (control)
                control->setEnabled(enabled);
    }
}

void SCurveFilesTab::loadControls()
{
    TvoSCF &files = activeFiles();
    if (SCurveFileRules::repairStoredPaths(files))
        markModified();
    const bool excel = files.DataSourceType == TvoSCF::DataSourceXL;
    m_type->setCurrentIndex(excel ? 0 : 1);
    m_previousTypeIndex = m_type->currentIndex();
    box(SourcePath)->setText(excel ? files.getDSF_DrivePathFilenameExtnXL() : files.getDSF_DrivePathFilenameExtnMP());
    box(SourcePassword)->setText(excel ? files.getDSF_OpenPasswordXL() : files.getDSF_OpenPasswordMP());
    box(TaskWorksheet)->setText(excel ? files.DSF_TaskWS : QString());
    box(HeaderRow)->setText(excel ? QString::number(files.DSF_THR) : QString());
    ShowExcelSourceControls(excel);
    box(TemplatePath)->setText(files.getTF_DrivePathFilenameExtnXL());
    box(TemplatePassword)->setText(files.getTF_OpenPasswordXL());
    box(ProjectSummary)->setText(files.TF_ProjectSummaryWS);
    box(TaskSummary)->setText(files.TF_TaskSummaryWS);
    box(BaselineSummary)->setText(files.TF_BaselineSummaryWS);
    box(TargetSummary)->setText(files.TF_TargetSummaryWS);
    box(ChartData)->setText(files.TF_ChartDataWS);
    box(OutputPath)->setText(files.getOF_DrivePathFilenameExtnXL());
    // A path longer than its box shows from its beginning.
    for (Row &row : m_rows)
        row.edit->setCursorPosition(0);
    m_showsDefinition = true;
}

void SCurveFilesTab::validateControls()
{
    hideBalloon(this);
    const bool excel = excelSelected();
    for (Field field : {TaskWorksheet, HeaderRow}) {
        m_rows[field].label->setEnabled(excel);
        m_rows[field].edit->setEnabled(excel);
    }
    m_rows[TaskWorksheet].browse->setEnabled(excel);
    for (Field field : {SourcePath, TemplatePath, OutputPath})
        m_rows[field].open->setEnabled(!trimmedText(field).isEmpty());
    // The hints that show the value they stand for.
    auto hint = [](QWidget *control, int textId, const QString &value) {
        setPlainHint(control, value.isEmpty() ? uiText(textId) : uiText(textId) + QStringLiteral("\r\n") + value);
    };
    hint(box(SourcePath), 1863, box(SourcePath)->text());
    hint(box(TemplatePath), 1876, box(TemplatePath)->text());
    hint(m_rows[TemplatePath].defaultButton, 1877, UP ? UP->getDefaultTF() : QString());
    hint(box(OutputPath), 1902, box(OutputPath)->text());
    hint(m_rows[OutputPath].defaultButton, 1903, UP ? UP->getDefaultOFFolder() : QString());
    validateFields();
}

void SCurveFilesTab::validateFields()
{
    TvoDV &dv = DefinitionRepairs::validation();
    const bool excel = excelSelected();
    const QString source = trimmedText(SourcePath), templ = trimmedText(TemplatePath), output = trimmedText(OutputPath);
    const QString sourceLabel = uiText(1606), templateLabel = uiText(1611), outputLabel = uiText(1619);
    auto show = [&dv, this](Field field, bool invalid) {
        if (auto *status = qobject_cast<TvoStatusImage *>(m_rows[field].image))
            status->SetFieldStatus(invalid ? dv.LastStatus : QString(), invalid);
    };
    show(SourcePath, dv.CheckDPFE(sourceLabel, source)
                         || (excel ? dv.CheckExtnXL(sourceLabel, source) : dv.CheckExtnMP(sourceLabel, source)));
    show(TaskWorksheet, excel && dv.CheckWS(uiText(1609), box(TaskWorksheet)->text()));
    show(HeaderRow,
         excel && dv.CheckTHR(sourceLabel, source, uiText(1610), StrToIntOrZero(box(HeaderRow)->text())));
    // Whether two paths name one file is decided on the files themselves.
    // A path that names no file is told as what it is, as Process tells it:
    // the template is read, the output written into its folder.
    show(TemplatePath, dv.CheckDPFE(templateLabel, templ) || dv.CheckExtnXL(templateLabel, templ)
                           || dv.CheckNotSamePath(templateLabel, templ, sourceLabel, source)
                           || dv.CheckNoFileAtPath(templateLabel, templ));
    // Each worksheet name differs from those above it, in any letter case.
    const Field sheets[] = {ProjectSummary, TaskSummary, BaselineSummary, TargetSummary, ChartData};
    for (int i = 0; i < 5; ++i) {
        const QString label = uiText(1614 + i);
        bool invalid = dv.CheckWS(label, box(sheets[i])->text());
        for (int earlier = 0; earlier < i && !invalid; ++earlier)
            invalid = dv.CheckNotSameFile(label, box(sheets[i])->text(), uiText(1614 + earlier),
                                          box(sheets[earlier])->text());
        show(sheets[i], invalid);
    }
    show(OutputPath, dv.CheckDPFE(outputLabel, output) || dv.CheckExtnXL(outputLabel, output)
                         || dv.CheckExtnMatch(outputLabel, output, templateLabel, templ)
                         || dv.CheckNotSamePath(outputLabel, output, sourceLabel, source)
                         || dv.CheckNotSamePath(outputLabel, output, templateLabel, templ)
                         || dv.CheckWriteTarget(outputLabel, uiText(1620), output));
}

void SCurveFilesTab::saveControls()
{
    hideBalloon(this);
    {
        LoadingGuard guard(*this);
        // The corrections a box gets when it is left, for a box still being typed in.
        const bool excel = excelSelected();
        correct(SourcePath, SCurveFileRules::sourceRule(excel, box(SourcePath)->text()));
        correct(TemplatePath, SCurveFileRules::templateRule(box(TemplatePath)->text()));
        correct(OutputPath, SCurveFileRules::outputRule(box(OutputPath)->text(), trimmedText(TemplatePath)));

        TvoSCF &files = activeFiles();
        if (excel) {
            files.setDataSourceType(TvoSCF::DataSourceXL);
            files.setDSF_DrivePathFilenameExtnXL(trimmedText(SourcePath));
            files.setDSF_DrivePathFilenameExtnMP(QString());
            files.setDSF_OpenPasswordXL(box(SourcePassword)->text());
            files.setDSF_TaskWS(box(TaskWorksheet)->text());
            files.setDSF_THR(StrToIntOrZero(box(HeaderRow)->text()));
        } else {
            files.setDataSourceType(TvoSCF::DataSourceMP);
            files.setDSF_DrivePathFilenameExtnXL(QString());
            files.setDSF_DrivePathFilenameExtnMP(trimmedText(SourcePath));
            files.setDSF_OpenPasswordMP(box(SourcePassword)->text());
            files.ResetDSF_TaskWS();
            files.ResetDSF_THR();
        }
        files.setTF_DrivePathFilenameExtnXL(trimmedText(TemplatePath));
        files.setTF_OpenPasswordXL(box(TemplatePassword)->text());
        files.setTF_ProjectSummaryWS(box(ProjectSummary)->text());
        files.setTF_TaskSummaryWS(box(TaskSummary)->text());
        files.setTF_BaselineSummaryWS(box(BaselineSummary)->text());
        files.setTF_TargetSummaryWS(box(TargetSummary)->text());
        files.setTF_ChartDataWS(box(ChartData)->text());
        files.setOF_DrivePathFilenameExtnXL(trimmedText(OutputPath));
    }
}

void SCurveFilesTab::hideEvent(QHideEvent *event)
{
    m_showsDefinition = false;
    MainTab::hideEvent(event);
}

bool SCurveFilesTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_type) {
        if (event->type() == QEvent::FocusIn)
            typeEntered();
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                moveFocus(m_type, key->modifiers().testFlag(Qt::ShiftModifier));
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit *>(watched)) {
        // (A box being destroyed still tells of its focus, no longer as a box.)
        for (int i = 0; i < FieldCount; ++i) {
            const Field field = static_cast<Field>(i);
            if (watched != box(field))
                continue;
            // Leaving a box ends its undo steps (the same text tells of no
            // change); a path gets its extension rule.
            box(field)->setText(box(field)->text());
            pathLeft(field);
        }
    }
    return MainTab::eventFilter(watched, event);
}

// Enter and Shift+Enter walk the tab's fields top to bottom, past the task
// worksheet and header row while a Microsoft Project source hides them; the
// drop-down and the output path end the walk.
void SCurveFilesTab::wireFieldOrder()
{
    if (m_orderWired)
        return;
    for (Row &row : m_rows)
        if (auto *filter = row.edit->findChild<TvoFieldFilter *>()) {
            QLineEdit *edit = row.edit;
            filter->onReturn = [this, edit](bool shift) { moveFocus(edit, shift); };
            m_orderWired = true;
        }
}

void SCurveFilesTab::moveFocus(QWidget *from, bool backwards)
{
    QList<QWidget *> order{m_type};
    for (Row &row : m_rows)
        if (excelSelected() || (&row != &m_rows[TaskWorksheet] && &row != &m_rows[HeaderRow]))
            order << row.edit;
    const int at = static_cast<int>(order.indexOf(from));
    if (at < 0)
        return;
    const int to = std::clamp(at + (backwards ? -1 : 1), 0, static_cast<int>(order.size()) - 1);
    order[to]->setFocus(Qt::TabFocusReason);
}

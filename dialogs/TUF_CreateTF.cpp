/*
 * Collects two workbook paths and five worksheet names and hands them to the engine, which makes
 * the template workbook from the output workbook. One field index picks a row's texts, edit box,
 * browse button and status image. Loading, typing and browsing all write to the edit boxes, whose
 * textChanged signal leads through UpdateControls to ValidateFields, so the marks follow the
 * boxes. The Check methods return true when they find a fault. The worksheet names on offer come
 * from the active definition's output slot, which is reset when the output path changes.
 */
#include "dialogs/TUF_CreateTF.h"

#include "dialogs/TUF_BrowseWS.h"

#include "base/TextFormat.h"
#include "config/ConfigTexts.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/FileDialogs.h"
#include "core/StdDlg.h"
#include "core/StringUtils.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/TvoWindowHost.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoFieldFilter.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/TvoStatusImage.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/DialogsMainWindow.h"

#include <QLayout>

#include <algorithm>
#include "engine/TvoProcess.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int TemplateFolderText = 1612; // "Template File Folder"

// Per field: the check label, the caption, the hint lines of the edit box
// and of the browse button, the object name's stem.
struct FieldTexts {
    int label;
    int caption;
    int hints[3];
    int browseHint;
    const char *stem;
};

// The field index selects the row, so the order here must follow the field enumeration: output
// file, the five worksheets, template file. The zeros in the two path rows are not looked up,
// because SetHints reads these entries from ProjectSummary to ChartData and UpdateControls writes
// the hints of the path boxes. The third hint is a format that receives MaxWorksheet.
const FieldTexts fieldTexts[TUF_CreateTF::FieldCount] = {
    {1619, 344, {0, 0, 0}, 2042, "OF_DrivePathFileNameExtn"},
    {1614, 347, {2044, 2045, 2046}, 2047, "OF_ProjectSummaryWS"},
    {1615, 349, {2048, 2049, 2050}, 2051, "OF_TaskSummaryWS"},
    {1616, 351, {2052, 2053, 2054}, 2055, "OF_BaselineSummaryWS"},
    {1617, 353, {2056, 2057, 2058}, 2059, "OF_TargetSummaryWS"},
    {1618, 355, {2060, 2061, 2062}, 2063, "OF_ChartDataWS"},
    {1611, 358, {0, 0, 0}, 2065, "TF_DrivePathFileNameExtn"},
};

bool isPathField(int field)
{
    return field == TUF_CreateTF::OutputFile || field == TUF_CreateTF::TemplateFile;
}

} // namespace

QString TUF_CreateTF::fieldLabel(int field)
{
    return uiText(fieldTexts[field].label);
}

TUF_CreateTF::TUF_CreateTF(QWidget *parent)
    : TvoFixedDialog(27, QStringLiteral("UF_CreateTF"), ModalResult::Cancel, parent)
{
    const int smallWidth = scaledWidth(26);
    const int smallHeight = UITextHeight + UISmallButtonPad;
    m_outputPanel = captionPanel(QStringLiteral("Pnl_OF"), this);
    m_templatePanel = captionPanel(QStringLiteral("Pnl_TF"), this);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(4);
    grid->addWidget(m_outputPanel, 0, 0, 1, 5);
    QList<QWidget *> order;
    for (int field = 0; field < FieldCount; ++field) {
        // The stem with the prefixes Lbl_, TB_, BBtn_ and Img_ gives the row's object names.
        // FitToWorkArea looks up the Project Summary box by such a name, so a changed stem would
        // make it skip its width adjustment.
        const QString stem = QString::fromLatin1(fieldTexts[field].stem);
        m_labels[field] = new QLabel(this);
        m_labels[field]->setObjectName(QStringLiteral("Lbl_") + stem);
        QPalette palette = m_labels[field]->palette();
        palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00)); // maroon
        m_labels[field]->setPalette(palette);
        fields[field] = new QLineEdit(this);
        fields[field]->setObjectName(QStringLiteral("TB_") + stem);
        browseButtons[field] = makeButton(QStringLiteral("BBtn_") + stem + QStringLiteral("_Browse"), QString(),
                                          Glyph3216::Browse, this);
        browseButtons[field]->setFixedSize(smallWidth, smallHeight);
        images[field] = new TvoStatusImage(this);
        images[field]->setObjectName(QStringLiteral("Img_") + stem);
        order << fields[field];
    }
    BBtn_OF_DrivePathFileNameExtn_Open = makeButton(QStringLiteral("BBtn_OF_DrivePathFileNameExtn_Open"), QString(), Glyph3216::Open, this);
    BBtn_TF_DrivePathFileNameExtn_Open = makeButton(QStringLiteral("BBtn_TF_DrivePathFileNameExtn_Open"), QString(), Glyph3216::Open, this);
    for (QPushButton *button : {BBtn_OF_DrivePathFileNameExtn_Open, BBtn_TF_DrivePathFileNameExtn_Open})
        button->setFixedSize(smallWidth, smallHeight);
    // Row 0 holds the output panel, so the output file takes row 1 and the worksheets rows 2 to 6.
    // The template panel then takes row 7 and pushes the template file to row 8, which is why the
    // row is counted apart from the field index.
    int row = 1;
    for (int field = 0; field < FieldCount; ++field) {
        if (field == TemplateFile)
            grid->addWidget(m_templatePanel, row++, 0, 1, 5);
        grid->addWidget(m_labels[field], row, 0);
        // A worksheet name reaches its browse button, which stands where a
        // path row has its Open button.
        grid->addWidget(fields[field], row, 1, 1, isPathField(field) ? 1 : 2);
        if (isPathField(field)) {
            grid->addWidget(browseButtons[field], row, 2);
            grid->addWidget(field == OutputFile ? BBtn_OF_DrivePathFileNameExtn_Open : BBtn_TF_DrivePathFileNameExtn_Open, row, 3);
        } else {
            grid->addWidget(browseButtons[field], row, 3);
        }
        grid->addWidget(images[field], row, 4);
        ++row;
    }
    grid->setColumnStretch(1, 1);

    BBtn_Create = makeButton(QStringLiteral("BBtn_Create"), QString(), Glyph3216::Create, this);
    BBtn_Close = makeButton(QStringLiteral("BBtn_Close"), QString(), Glyph3216::Close, this);
    for (QPushButton *button : {BBtn_Create, BBtn_Close})
        button->setFixedSize(scaledWidth(80), buttonHeight());
    order << BBtn_Create;
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bvl_CreateTF_BBtn"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addStretch(1);
    buttons->addWidget(BBtn_Create);
    buttons->addSpacing(2);
    buttons->addWidget(BBtn_Close);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addLayout(grid);
    all->addWidget(line);
    all->addLayout(buttons);

    // The filters are set up in a loop of their own because the field order they receive is
    // complete only after the Create button has been added to it.
    for (int field = 0; field < FieldCount; ++field) {
        QLineEdit *edit = fields[field];
        auto *filter = new TvoFieldFilter(edit, balloon(), isPathField(field) ? MaxPath : MaxWorksheet,
                                          isPathField(field) ? FieldChars::Path : FieldChars::Worksheet);
        filter->setFieldOrder(order);
        // Qt emits textChanged for typed text and for setText alike, so values set by loading,
        // repairing or browsing are checked as well. A changed output path may mean another
        // workbook, and the cached worksheet names then no longer belong to it.
        connect(edit, &QLineEdit::textChanged, this, [this, field] {
            balloon()->hideHint();
            if (field == OutputFile)
                resetWorksheetList();
            UpdateControls();
        });
        // The repair waits until the user leaves the box or presses Enter; at each key it would
        // rewrite a path that is still being typed.
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { repairExtensions(field); });
        connect(browseButtons[field], &QPushButton::clicked, this, [this, field] {
            if (field == OutputFile)
                browseOutput();
            else if (field == TemplateFile)
                browseTemplate();
            else
                browseWorksheet(field);
        });
    }
    connect(BBtn_OF_DrivePathFileNameExtn_Open, &QPushButton::clicked, this, [this] { openFile(OutputFile); });
    connect(BBtn_TF_DrivePathFileNameExtn_Open, &QPushButton::clicked, this, [this] { openFile(TemplateFile); });
    // Moving the focus to Close first lets an edit box that still has it finish its editing, so
    // that repairExtensions runs before CreateTemplateFile reads the paths.
    connect(BBtn_Create, &QPushButton::clicked, this, [this] {
        balloon()->hideHint();
        BBtn_Close->setFocus();
        CreateTemplateFile();
    });
    connect(BBtn_Close, &QPushButton::clicked, this, [this] { setModalResult(ModalResult::Cancel); });
    // This comes last, when the widgets that the overrides of SetCaptions and SetHints write to
    // exist.
    prepareForm();
}

void TUF_CreateTF::SetCaptions()
{
    setWindowTitle(framed(formatText(uiText(342), productName(), uiText(1611), uiText(1619))));
    m_outputPanel->setText(QStringLiteral("  ") + uiText(343) + u' ');
    m_templatePanel->setText(QStringLiteral("  ") + uiText(357) + u' ');
    for (int field = 0; field < FieldCount; ++field)
        m_labels[field]->setText(caption(fieldTexts[field].caption));
    BBtn_Create->setText(caption(361));
    BBtn_Close->setText(caption(362));
}

void TUF_CreateTF::SetHints()
{
    // The two path boxes are left out because their hints include the current path and change with
    // it; UpdateControls sets them.
    for (int field = ProjectSummary; field <= ChartData; ++field) {
        const FieldTexts &texts = fieldTexts[field];
        setHintLines(fields[field], {uiText(texts.hints[0]), uiText(texts.hints[1]), formatText(uiText(texts.hints[2]), MaxWorksheet)});
    }
    for (int field = 0; field < FieldCount; ++field)
        setHintLines(browseButtons[field], {uiText(fieldTexts[field].browseHint)});
    setHintLines(BBtn_OF_DrivePathFileNameExtn_Open, {uiText(2043)});
    setHintLines(BBtn_TF_DrivePathFileNameExtn_Open, {uiText(2066)});
    setHintLines(BBtn_Create, {formatText(uiText(2039), uiText(1611), uiText(1619)), uiText(2040)});
    setHintLines(BBtn_Close, {uiText(2067), uiText(2068)});
}

// The marks are refreshed at each activation, since loading a text that equals the old one emits
// no textChanged, while files on disk may have come or gone since the last check.
void TUF_CreateTF::FormActivate()
{
    TvoFixedDialog::FormActivate();
    UpdateControls();
    BBtn_Close->setFocus();
}

QString TUF_CreateTF::text(int field) const
{
    return fields[field]->text();
}

// Prefers what the main window's S-Curve Files tab shows at the moment, which may differ from the
// definition, and otherwise reads the active definition. Both lists must be in field order. With
// neither source the boxes are emptied.
void TUF_CreateTF::LoadCreateTFFromMain()
{
    QStringList values;
    auto *main = windowHostAs<DialogsMainWindow>();
    if (main && main->isSCurveFilesTabShown()) {
        values = main->sCurveFilesTemplateFields();
    } else if (SDs && SDs->ActiveSD() > 0) {
        const TvoSCF &scf = *SDs->activeItem()->SCF;
        values = {scf.getOF_DrivePathFilenameExtnXL(), scf.TF_ProjectSummaryWS, scf.TF_TaskSummaryWS,
                  scf.TF_BaselineSummaryWS, scf.TF_TargetSummaryWS, scf.TF_ChartDataWS,
                  scf.getTF_DrivePathFilenameExtnXL()};
    }
    // A list shorter than FieldCount empties the remaining boxes, so no text from an earlier
    // showing is left in them.
    for (int field = 0; field < FieldCount; ++field)
        fields[field]->setText(field < values.size() ? values[field] : QString());
}

// Paths are judged without surrounding blanks, so a box holding just blanks keeps its Open button
// disabled. A path that is present becomes the second hint line, where it can be read even if the
// box is too narrow for it.
void TUF_CreateTF::UpdateControls()
{
    const QString output = text(OutputFile).trimmed();
    setHintLines(fields[OutputFile], output.isEmpty() ? QStringList{uiText(2041)} : QStringList{uiText(2041), output});
    BBtn_OF_DrivePathFileNameExtn_Open->setEnabled(!output.isEmpty());
    const QString templatePath = text(TemplateFile).trimmed();
    setHintLines(fields[TemplateFile],
                 templatePath.isEmpty() ? QStringList{uiText(2064)} : QStringList{uiText(2064), templatePath});
    BBtn_TF_DrivePathFileNameExtn_Open->setEnabled(!templatePath.isEmpty());
    ValidateFields();
}

// Writes a status for every field on each call, because one change can affect other rows: a new
// output path can make the template's extension wrong, and a renamed worksheet can end a clash
// further down. LastStatus is cleared before each field so that one field's text does not appear
// at the next.
void TUF_CreateTF::ValidateFields()
{
    TvoDV &dv = DefinitionRepairs::validation();
    const QString output = text(OutputFile).trimmed();
    dv.LastStatus.clear();
    const QString outputLabel = fieldLabel(OutputFile);
    // The chain stops at the first fault, which leaves that check's text in LastStatus for the
    // image. The later checks can therefore count on the earlier ones having passed.
    bool invalid = dv.CheckDPFE(outputLabel, output) || dv.CheckExtnXL(outputLabel, output)
        || dv.CheckNoFileAtPath(outputLabel, output);
    // The template is made from the output workbook: a path with no file
    // behind it is no source, however well formed (asked quietly, as this
    // runs at every key).
    if (!invalid && !QFileInfo(output).isFile()) {
        invalid = true;
        dv.LastStatus = formatText(uiText(ConfigText::CannotBeFoundText), outputLabel);
    }
    images[OutputFile]->SetFieldStatus(dv.LastStatus, invalid);
    // Each worksheet name, then against every earlier one (ignoring case);
    // names are checked as typed.
    for (int field = ProjectSummary; field <= ChartData; ++field) {
        dv.LastStatus.clear();
        invalid = dv.CheckWS(fieldLabel(field), text(field));
        // A clash is marked on the later field. If Target Summary repeats the Task Summary name,
        // the loop compares it with Project Summary, then with Task Summary, and stops there; Task
        // Summary itself keeps its own status.
        for (int earlier = ProjectSummary; !invalid && earlier < field; ++earlier)
            invalid = dv.CheckNotSameFile(fieldLabel(field), text(field), fieldLabel(earlier), text(earlier));
        images[field]->SetFieldStatus(dv.LastStatus, invalid);
    }
    dv.LastStatus.clear();
    const QString templatePath = text(TemplateFile).trimmed();
    const QString templateLabel = fieldLabel(TemplateFile);
    // The template is compared with the output file too, in extension and in path, so its mark can
    // change without its own text changing. The write target check comes last, after the path has
    // passed the others.
    invalid = dv.CheckDPFE(templateLabel, templatePath) || dv.CheckExtnXL(templateLabel, templatePath)
        || dv.CheckExtnMatch(templateLabel, templatePath, outputLabel, output)
        || dv.CheckNotSamePath(templateLabel, templatePath, outputLabel, output)
        || dv.CheckWriteTarget(templateLabel, uiText(TemplateFolderText), templatePath);
    images[TemplateFile]->SetFieldStatus(dv.LastStatus, invalid);
}

// Repairs the edited path first and then brings the template into line with the output file. A
// worksheet field has no extension and leaves at once. An empty path is not given an extension in
// the first step.
void TUF_CreateTF::repairExtensions(int field)
{
    if (!isPathField(field))
        return;
    TvoDV &dv = DefinitionRepairs::validation();
    QLineEdit *edit = fields[field];
    const QString path = edit->text().trimmed();
    const QString label = fieldLabel(field);
    if (!path.isEmpty() && dv.CheckExtnXL(label, path) && UP)
        edit->setText(DefinitionRepairs::withExtension(path, UP->getXLFileExtn()));
    // Both texts are read again because the step above may just have changed one of them. The
    // output file leads: with Plan.xlsx as output, a template Base.xls takes the xlsx ending,
    // whichever of the two boxes was edited.
    const QString output = text(OutputFile).trimmed();
    const QString templatePath = text(TemplateFile).trimmed();
    if (dv.CheckExtnMatch(fieldLabel(TemplateFile), templatePath, fieldLabel(OutputFile), output))
        fields[TemplateFile]->setText(DefinitionRepairs::withExtension(templatePath, FileExtNoDot(output, true)));
}

// Drops the worksheet names cached for the output workbook, which browseWorksheet would otherwise
// offer again. The cache belongs to the active definition, so without one there is nothing to
// reset.
void TUF_CreateTF::resetWorksheetList()
{
    if (SDs && SDs->ActiveSD() > 0)
        SDs->activeItem()->ResetWSL(OutputSlot);
}

void TUF_CreateTF::browseOutput()
{
    balloon()->hideHint();
    // An edit box that loses the focus here emits editingFinished, so its extension is repaired
    // before the path is read below.
    BBtn_Close->setFocus();
    TvoDV &dv = DefinitionRepairs::validation();
    const QString label = fieldLabel(OutputFile);
    const QString current = text(OutputFile).trimmed();
    const QString folder = QFileInfo(current).path().trimmed();
    FileDialogRequest request;
    // The output file need not exist yet.
    request.kind = FileDialogRequest::SaveFile;
    request.title = framed(uiText(2354));
    request.filters = {formatText(uiText(2355), QStringLiteral("xls"), QStringLiteral("xlsx"))};
    // A bare file name has the folder "." in Qt, which exists, so the dialog then starts in the
    // current directory. A path whose folder is gone falls through to the preferred output folder,
    // and without one to the current directory.
    if (!current.isEmpty() && QFileInfo(folder).isDir())
        request.startFolder = folder;
    else if (UP && !UP->getDefaultOFFolder().isEmpty())
        request.startFolder = UP->getDefaultOFFolder();
    else
        request.startFolder = QDir::currentPath();
    request.fileName = QFileInfo(current).isFile() ? current : QString();
    request.okCaption = uiText(2363);
    const std::optional<QString> answer = fileDialogs().choose(request);
    if (!answer)
        return;
    QString chosen = answer->trimmed();
    // Only a name without an extension is completed, from the user's preferences. A name with some
    // other extension stays as it is and is left to CheckXLFileDlg, which can refuse it.
    if (FileExtNoDot(chosen).isEmpty() && dv.CheckExtnXL(label, chosen) && UP)
        chosen = DefinitionRepairs::withExtension(chosen, UP->getXLFileExtn());
    if (dv.CheckXLFileDlg(label, chosen))
        return;
    // A new output path takes the template along: going from Plan.xls to Plan.xlsx gives a
    // template Base.xls the new ending. Picking the same path again, in whatever case, leaves the
    // template alone.
    if (chosen.compare(current, Qt::CaseInsensitive) != 0
        && dv.CheckExtnMatch(fieldLabel(TemplateFile), text(TemplateFile).trimmed(), label, chosen))
        fields[TemplateFile]->setText(DefinitionRepairs::withExtension(text(TemplateFile).trimmed(), FileExtNoDot(chosen, true)));
    fields[OutputFile]->setText(chosen);
    // Needed for a path picked again unchanged: setText then emits no textChanged, yet the
    // workbook may have other worksheets by now.
    resetWorksheetList();
    UpdateControls();
    if (fields[OutputFile]->isEnabled())
        fields[OutputFile]->setFocus();
}

void TUF_CreateTF::browseTemplate()
{
    balloon()->hideHint();
    BBtn_Close->setFocus();
    TvoDV &dv = DefinitionRepairs::validation();
    const QString label = fieldLabel(TemplateFile);
    const QString current = text(TemplateFile).trimmed();
    const QString folder = QFileInfo(current).path().trimmed();
    FileDialogRequest request;
    request.kind = FileDialogRequest::OpenFile;
    request.title = framed(uiText(2352));
    request.filters = {formatText(uiText(2355), QStringLiteral("xls"), QStringLiteral("xlsx"))};
    if (!current.isEmpty() && QFileInfo(folder).isDir()) {
        request.startFolder = folder;
    } else {
        // Started from the program's folder: its shipped templates.
        const QString here = QDir::currentPath();
        // If the current directory is the program's own folder, the dialog starts in its Templates
        // folder; if the user has since moved elsewhere, it starts there. Case is ignored in the
        // comparison.
        const QString program = AD ? QDir(AD->getAppFolder()).absolutePath() : QString();
        request.startFolder = here.compare(program, Qt::CaseInsensitive) == 0 ? program + QStringLiteral("/Templates") : here;
    }
    request.fileName = QFileInfo(current).isFile() ? current : QString();
    request.okCaption = uiText(2363);
    const std::optional<QString> answer = fileDialogs().choose(request);
    if (!answer)
        return;
    QString chosen = answer->trimmed();
    const QString output = text(OutputFile).trimmed();
    // The output file's extension comes first, so with Plan.xlsx as output the answer Base becomes
    // Base.xlsx. The preferred extension is used if the match check reports nothing but the name
    // still lacks a workbook extension.
    if (FileExtNoDot(chosen).isEmpty()) {
        if (dv.CheckExtnMatch(label, chosen, fieldLabel(OutputFile), output))
            chosen = DefinitionRepairs::withExtension(chosen, FileExtNoDot(output, true));
        else if (dv.CheckExtnXL(label, chosen) && UP)
            chosen = DefinitionRepairs::withExtension(chosen, UP->getXLFileExtn());
    }
    if (dv.CheckXLFileDlg(label, chosen))
        return;
    // A pick that differs from the box in case alone keeps the text as it was typed.
    if (chosen.compare(current, Qt::CaseInsensitive) != 0) {
        fields[TemplateFile]->setText(chosen);
        UpdateControls();
    }
    if (fields[TemplateFile]->isEnabled())
        fields[TemplateFile]->setFocus();
}

// Browse Worksheet hangs under the worksheet field it was opened for: the
// field's bottom and its browse button's right edge in this dialog.
void TUF_CreateTF::installWorksheetAnchors()
{
    if (!UF_BrowseWS)
        return;
    UF_BrowseWS->setDialogAnchorSource([this](int anchorKind) -> std::optional<ListSizeRules::DialogAnchorMeasures> {
        // Undoes the offset of 6 that browseWorksheet adds: kind 7 gives field 1, Project Summary,
        // and kind 11 gives field 5, Chart Data. For a kind outside that range no measures are
        // returned, and the browse window keeps its default anchor.
        const int field = anchorKind - 6;
        if (field < 0 || field >= FieldCount || field == OutputFile || field == TemplateFile)
            return std::nullopt;
        ListSizeRules::DialogAnchorMeasures measures;
        // The field's bottom and the button's right edge are relative to this dialog, while the
        // dialog's position is that of its outer frame; the anchor calculation gets both.
        measures.fieldBottom = fields[field]->mapTo(this, QPoint(0, fields[field]->height())).y();
        measures.buttonRight = browseButtons[field]->mapTo(this, QPoint(browseButtons[field]->width(), 0)).x();
        measures.dialogPosition = outerGeometry().topLeft();
        return measures;
    });
}

void TUF_CreateTF::browseWorksheet(int field)
{
    balloon()->hideHint();
    BBtn_Close->setFocus();
    TvoDV &dv = DefinitionRepairs::validation();
    const QString outputLabel = fieldLabel(OutputFile);
    const QString output = text(OutputFile).trimmed();
    // The checks run from the general to the particular: Excel, the form of the path, the file
    // itself, then whether it may be opened. The first one that returns true ends the browse and
    // leaves the field as it was.
    if ((XL && XL->CheckInstalled()) || dv.CheckDPFEDlg(outputLabel, output) || dv.CheckFileFoundDlg(outputLabel, output)
        || (OCP && OCP->ConfirmOpen(outputLabel, output)))
        return;
    // Each pass makes sure the names are loaded and then shows the window. Retry starts another
    // pass, and since the window's refresh clears the loaded mark, that pass reads the workbook
    // again. Every other result, and a failed extraction, ends the loop.
    for (;;) {
        if (SDs && SDs->ActiveSD() > 0 && !SDs->activeItem()->getWSL_Loaded(OutputSlot)) {
            if (!Process || !Process->ExtractWorksheetNames(outputLabel, output, QString(), OutputSlot))
                break;
        }
        BrowseWorksheetRequest request;
        request.current = text(field);
        request.fileLabel = outputLabel;
        request.fieldLabel = fieldLabel(field);
        request.slot = OutputSlot;
        request.anchor = 6 + field; // 7 Project Summary .. 11 Chart Data
        installWorksheetAnchors();
        QString chosen;
        const int result = ::browseWorksheet(request, chosen);
        if (result == ModalResult::Ok) {
            // OK without a name leaves the field's text in place rather than emptying it.
            if (!chosen.isEmpty()) {
                fields[field]->setText(chosen);
                UpdateControls();
            }
            break;
        }
        if (result != ModalResult::Retry)
            break;
    }
    // Reached after a choice, a cancel or a failed extraction alike, so the user returns to the
    // field with its text selected, ready to be typed over.
    if (fields[field]->isEnabled()) {
        fields[field]->setFocus();
        fields[field]->selectAll();
    }
}

void TUF_CreateTF::openFile(int field)
{
    balloon()->hideHint();
    fields[field]->setFocus();
    TvoDV &dv = DefinitionRepairs::validation();
    const QString label = fieldLabel(field);
    const QString path = text(field).trimmed();
    // A path that is malformed, names no file or is declined at ConfirmOpen is not opened, and the
    // cached worksheet names then stay valid.
    if (dv.CheckDPFEDlg(label, path) || dv.CheckFileFoundDlg(label, path) || (OCP && OCP->ConfirmOpen(label, path)))
        return;
    // The workbook may change while it is open.
    if (field == OutputFile)
        resetWorksheetList();
    ShellOpenDocumentOrWarn(path, label);
}

// Returns true if creation may go on, the reverse of the Check methods it calls. Each refusal
// shows its own message, so the caller just returns. Both paths are expected without surrounding
// blanks.
bool TUF_CreateTF::checkTemplateBeforeCreate(const QString &templatePath, const QString &outputPath)
{
    TvoDV &dv = DefinitionRepairs::validation();
    const QString label = fieldLabel(TemplateFile);
    const QString outputLabel = fieldLabel(OutputFile);
    if (dv.CheckDPFEDlg(label, templatePath) || dv.CheckExtnXLDlg(label, templatePath))
        return false;
    // This check runs in its silent form, so the message is shown here. Its number and text must
    // be taken from the shared validation object before another check is made on it.
    if (dv.CheckExtnMatch(label, templatePath, outputLabel, outputPath)) {
        ShowCloseMessage(sdkWarning, dv.LastMessageID, dv.LastMessage.split(u'\n'), uiText(2276));
        return false;
    }
    // A template path that names no file, or whose folder is a file, is
    // refused before the question, as the engine would refuse it after.
    return !dv.CheckNotSamePathDlg(label, templatePath, outputLabel, outputPath)
        && !dv.CheckWriteTargetDlg(label, uiText(TemplateFolderText), templatePath);
}

void TUF_CreateTF::CreateTemplateFile()
{
    TvoDV &dv = DefinitionRepairs::validation();
    const QString output = text(OutputFile).trimmed();
    const QString templatePath = text(TemplateFile);
    const QString outputLabel = fieldLabel(OutputFile);
    // The checks are made afresh, as the Create button is not tied to the status marks and a file
    // can vanish after its mark was set. Each one that fails ends the method before anything is
    // written.
    if ((XL && XL->CheckInstalled()) || dv.CheckFileFoundDlg(outputLabel, output))
        return;
    for (int field = ProjectSummary; field <= ChartData; ++field) {
        if (dv.CheckWSDlg(fieldLabel(field), text(field)))
            return;
    }
    // Starts at the second worksheet, since the first has no earlier one to compare with. The five
    // names make 1 + 2 + 3 + 4 = 10 pairs, and the first equal pair ends the method. Each name has
    // already passed its own check in the loop above.
    for (int field = TaskSummary; field <= ChartData; ++field) {
        for (int earlier = ProjectSummary; earlier < field; ++earlier) {
            if (dv.CheckNotSameFileDlg(fieldLabel(field), text(field), fieldLabel(earlier), text(earlier)))
                return;
        }
    }
    // The template is checked as its status mark checks it, before the
    // question: a template named as the output file would replace the
    // output workbook with its cleared copy.
    if (!checkTemplateBeforeCreate(templatePath.trimmed(), output))
        return;
    if (OCP && OCP->ConfirmOpen(outputLabel, output))
        return;
    const QString templateLabel = fieldLabel(TemplateFile);
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = QStringList{formatText(uiText(2379), templateLabel, outputLabel), QString(),
                                      formatText(QStringLiteral("%s: %s"), templateLabel, templatePath), QString(),
                                      formatText(QStringLiteral("%s: %s"), outputLabel, output)};
    const QString hint = formatText(uiText(2176), templateLabel, outputLabel);
    dialog.SetupStdDlg_MR(sdkQuestion, QStringLiteral("CTFF001"), hint, uiText(493), ModalResult::Yes, 55,
                          formatText(uiText(2177), templateLabel, outputLabel), uiText(490), ModalResult::No, 27);
    // Any other way of leaving the question, including closing it, counts as No, and nothing has
    // been created up to here.
    if (dialog.ShowModal() != ModalResult::Yes)
        return;
    // Definition number 0 is passed if there are no definitions, because the dialog can work from
    // typed values alone. A false result returns without the closing message, so that message
    // appears only after a successful run.
    if (!Process
        || !Process->CreateTemplateFromOutput(SDs ? SDs->ActiveSD() : 0, templatePath, output, text(ProjectSummary),
                                              text(TaskSummary), text(BaselineSummary), text(TargetSummary), text(ChartData)))
        return;
    ShowCloseMessage(sdkInformation, QStringLiteral("CTFF002"),
                     {formatText(uiText(2380), templateLabel, outputLabel), QString(),
                      formatText(QStringLiteral("%s: %s"), templateLabel, templatePath), QString(),
                      formatText(QStringLiteral("%s: %s"), outputLabel, output)},
                     uiText(2178));
}

// The Project Summary box keeps its design width where the work area has
// room for it beside the labels, buttons and marks; on a narrower work area
// (a scaled screen) it takes what is left, rather than running under its
// neighbours.
void TUF_CreateTF::FitToWorkArea()
{
    QLineEdit *box = findChild<QLineEdit *>(QStringLiteral("TB_OF_ProjectSummaryWS"));
    // If the lookup by name fails, the box keeps its width and just the base class's fitting runs.
    if (box && layout()) {
        box->setMinimumWidth(scaledWidth(500));
        // The layout caches its sizes; without these two calls the total below could still reflect
        // the box's former minimum width.
        layout()->invalidate();
        layout()->activate();
        // Subtracting the box's own minimum leaves what the rest of the dialog needs. Suppose the
        // design width scales to 500 and the total is 780: the others need 280. A client width of
        // 700 then leaves 420 for the box, one of 1000 leaves 720, which is capped at 500, and one
        // of 200 gives -80, which is raised to 0.
        const int others = layout()->totalMinimumSize().width() - box->minimumWidth();
        const int room = clientSize(workArea().size(), false).width() - others;
        box->setMinimumWidth(std::max(0, std::min(scaledWidth(500), room)));
    }
    // The base class fits the dialog last, when the box has its final minimum width.
    TvoFixedDialog::FitToWorkArea();
}

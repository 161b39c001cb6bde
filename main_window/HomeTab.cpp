/*
 * Shows the active definition's project texts, file paths, option summaries and cut-off date, and
 * writes the project texts and the date back. loadControls fills the boxes and keeps the read-only
 * texts in full in m_fullTexts, from which showSummaries cuts them to the box widths again after a
 * stretch. The checks in validateFields judge the stored definition, not the boxes, so they see an
 * edit only once it has been saved. The layout goes from SetControlSizes to ArrangeControls to
 * AlignControls, as each step reads sizes or positions set by the one before.
 */
#include "main_window/HomeTab.h"
#include "main_window/KeysBack.h"

#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/TextFormat.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/TvoUILs.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/TvoDatePicker.h"
#include "core/widgets/TvoFieldFilter.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/TvoStatusImage.h"
#include "excel/TvoOCP.h"
#include "main_window/FormParts.h"
#include "main_window/SCurveFileRules.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

using namespace FormParts;

namespace {

// The Open buttons' glyph.
constexpr int openGlyph = Glyph3216::Open;

// The names of the three files in checks and messages.
constexpr int fileLabels[3] = {1606, 1611, 1619};

// Dereferences the active item without a test, so a definition must be active; enableControls and
// openFile ask hasActiveDefinition() first.
TvoSD &activeDefinition() { return *SDs->getItems(SDs->ActiveSD()); }
TvoPD &activeDetails() { return *activeDefinition().PD; }

bool isExcelSource(const TvoSD &definition) { return definition.SCF->DataSourceType == TvoSCF::DataSourceXL; }

// Any source type other than DataSourceXL takes the MP path.
QString sourcePath(const TvoSD &definition)
{
    return isExcelSource(definition) ? definition.SCF->getDSF_DrivePathFilenameExtnXL()
                                     : definition.SCF->getDSF_DrivePathFilenameExtnMP();
}

// The data source, template and output paths of the definition.
QString filePath(const TvoSD &definition, int file)
{
    // The file number is also the index into m_files and fileLabels, so the three must keep the
    // same order.
    switch (file) {
    case 0: return sourcePath(definition);
    case 1: return definition.SCF->getTF_DrivePathFilenameExtnXL();
    default: return definition.SCF->getOF_DrivePathFilenameExtnXL();
    }
}

bool makesACurve(const TvoSCO &options) { return options.GenerateBL || options.GenerateACT || options.GenerateTGT; }

// Finds the nearest tab widget above the tab. A disabled one gives nullptr instead of a search
// further up, and the callers then leave the focus where it is.
QTabWidget *parentPages(QWidget *tab)
{
    for (QWidget *up = tab->parentWidget(); up; up = up->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(up))
            return pages->isEnabled() ? pages : nullptr;
    return nullptr;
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
        // Project rows have neither button nor image, which is why the loops over all rows test
        // open and image before using them.
        m_project[i] = {label(this, projectNames[i][0]), edit(this, projectNames[i][1]), nullptr, nullptr};
        // setText in loadControls raises textChanged as well; the isLoading test keeps such a
        // change from counting as the user's edit.
        connect(m_project[i].edit, &QLineEdit::textChanged, this, [this] {
            if (!isLoading())
                emit fieldEdited();
        });
        // Leaving a project box keeps its text without blanks around it.
        m_project[i].edit->installEventFilter(this);
    }
    m_middle = heading(this, "Pnl_PD_M");
    const char *fileNames[3][4] = {
        {"Lbl_PD_DSF_DrivePathFileNameExtn", "TB_PD_DSF_DrivePathFileNameExtn", "BBtn_PD_DSF_DrivePathFileNameExtn_Open",
         "Img_PD_DSF_DrivePathFileNameExtn"},
        {"Lbl_PD_TF_DrivePathFileNameExtn", "TB_PD_TF_DrivePathFileNameExtn", "BBtn_PD_TF_DrivePathFileNameExtn_Open",
         "Img_PD_TF_DrivePathFileNameExtn"},
        {"Lbl_PD_OF_DrivePathFileNameExtn", "TB_PD_OF_DrivePathFileNameExtn", "BBtn_PD_OF_DrivePathFileNameExtn_Open",
         "Img_PD_OF_DrivePathFileNameExtn"}};
    // The row's index is what the button later hands to openFile, so the order here is source,
    // template, output.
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

    for (int i = 0; i < 3; ++i) {
        connect(m_files[i].open, &QPushButton::clicked, this, [this, i] { openFile(i); });
        // The images have no click signal connected here; eventFilter catches their double-clicks.
        m_files[i].image->installEventFilter(this);
        m_descriptions[i].image->installEventFilter(this);
    }
    // dateChanged also comes from setDate in code, so a date set during loading is neither
    // validated nor reported as an edit.
    connect(m_cutOffDate, &QDateEdit::dateChanged, this, [this] {
        if (isLoading())
            return;
        ValidateTab();
        emit fieldEdited();
    });
    connect(m_previewCutOff, &QPushButton::clicked, this, [this] {
        // Must be built before the focus moves below, because it records the button or field that
        // holds the focus now and returns it when this handler ends.
        const KeysBack keys(*this);
        hideBalloon(this);
        if (auto *pages = parentPages(this))
            pages->setFocus();
        // Saving comes before the signal so that its receivers find the typed texts and date in
        // the definition.
        SaveTab();
        emit previewCutOffDateClicked();
    });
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
            // Only the height is set here; AlignControls gives the boxes their widths when it
            // stretches.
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
    // Only the left edge is set here; the vertical places come from the stacking below.
    m_middle->move(0, m_middle->y());
    m_bottom->move(0, m_bottom->y());
    int bottom = m_top->height();
    // The order of this array is the order from top to bottom: each call starts from the bottom
    // that the previous one returned.
    QWidget *stacked[] = {m_project[0].edit, m_project[1].edit, m_project[2].edit, m_middle,
                          m_files[0].edit,   m_files[1].edit,   m_files[2].edit,   m_bottom,
                          m_descriptions[0].edit, m_descriptions[1].edit, m_descriptions[2].edit, m_cutOffDate};
    for (QWidget *control : stacked)
        bottom = stack(control, bottom, 6);

    // Centring needs the boxes at their final heights on the tab, so it follows the stacking. The
    // same pass finds the widest label, the cut-off label included below.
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

    // All boxes start in one column with 8 pixels on each side of the widest label: a widest label
    // of 120 puts them at 8 + 120 + 8 = 136.
    const int column = 8 + widest + 8;
    for (const Row *rows : {m_project, m_files, m_descriptions})
        for (int i = 0; i < 3; ++i) {
            rows[i].label->move(8, rows[i].label->y());
            rows[i].edit->move(column, rows[i].edit->y());
        }
    m_cutOffLabel->move(8, m_cutOffLabel->y());
    m_cutOffDate->move(column, m_cutOffDate->y());
    // QRect::right() is the last pixel inside the rectangle, hence the 1 before the gap of 8. A
    // date box at 136 that is 100 wide has right() 235, so the button starts at 244.
    m_previewCutOff->move(m_cutOffDate->geometry().right() + 1 + 8, m_previewCutOff->y());
}

void HomeTab::AlignControls(bool stretch)
{
    const int width = this->width();
    const int iw = imageWidth();
    const int openWidth = m_files[0].open->width();
    for (const Row &row : m_files) {
        // Places are counted back from the right edge. With a tab 600 wide, images of 16 and
        // buttons of 26, the image starts at 576 and the button at 546.
        row.open->move(width - 8 - iw - 4 - openWidth, row.open->y());
        row.image->move(width - 8 - iw, row.image->y());
    }
    for (const Row &row : m_descriptions)
        row.image->move(width - 8 - iw, row.image->y());
    // Without stretching, the boxes keep their widths, so the shortened texts still fit and need
    // no new cut.
    if (!stretch)
        return;
    // The middle and bottom headings copy the width of the top one, which dockControls sets to the
    // tab's width.
    m_middle->resize(m_top->width(), m_middle->height());
    m_bottom->resize(m_top->width(), m_bottom->height());
    for (const Row &row : m_project)
        row.edit->resize(std::max(0, width - 8 - row.edit->x()), row.edit->height());
    // The box ends 4 pixels before its button: in the example above at 542, so a box at 136
    // becomes 406 wide. The lower limit of 0 keeps a very narrow tab from giving a negative width.
    for (const Row &row : m_files)
        row.edit->resize(std::max(0, width - 8 - iw - 4 - openWidth - 4 - row.edit->x()), row.edit->height());
    for (const Row &row : m_descriptions)
        row.edit->resize(std::max(0, width - 8 - iw - 4 - row.edit->x()), row.edit->height());
    // The shortened texts follow the boxes' new widths.
    showSummaries();
}

int HomeTab::contentWidth() const { return noteWidth(m_noteLabel); }

int HomeTab::contentHeight() const
{
    // Measured from the date box, the lowest stacked control, so ArrangeControls must have placed
    // it first. bottom() is the last pixel inside, hence the 1.
    return m_cutOffDate->geometry().bottom() + 1 + 6 + m_note->height();
}

void HomeTab::dockControls()
{
    // Only the top heading and the note are docked to the tab's edges; the heights set by
    // SetControlSizes are kept.
    m_top->setGeometry(0, 0, width(), m_top->height());
    m_note->setGeometry(0, height() - m_note->height(), width(), m_note->height());
}

bool HomeTab::goToField(int fieldTextId, int row)
{
    (void)row;
    // The ids stand in the order of m_project, so the position of a match is the row: 1604 at
    // position 2 leads to the client box. Any other id returns false and leaves the focus alone.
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
        for (int i = 0; i < 3; ++i) {
            rows[i].edit->clear();
            // Only the read-only boxes are given a hint by this tab, so only theirs is emptied.
            if (rows != m_project)
                setPlainHint(rows[i].edit, QString());
        }
    // Texts left here would come back into the emptied boxes at the next stretch, when
    // AlignControls calls showSummaries.
    for (QString &text : m_fullTexts)
        text.clear();
    m_cutOffDate->setDate(Clock::today());
    // Keys typed into the date the tab showed never reach the next one's,
    // also where the two dates are the same.
    m_cutOffDate->dropTyping();
}

void HomeTab::enableControls(bool enabled)
{
    // Called at each enabling because the key filters may not exist at the first one; once wired
    // it returns at once.
    wireFieldOrder();
    for (const Row *rows : {m_project, m_files, m_descriptions})
        for (int i = 0; i < 3; ++i) {
            rows[i].edit->setEnabled(enabled);
            rows[i].label->setEnabled(enabled);
            // Here the buttons follow the tab as a whole; validateControls then narrows them to
            // the files that have a path, so it has to run after this.
            if (rows[i].open)
                rows[i].open->setEnabled(enabled);
        }
    // The order of the tests matters: activeDefinition() may be called only after
    // hasActiveDefinition() has said yes.
    enableCutOffGroup(enabled && hasActiveDefinition() && makesACurve(*activeDefinition().SCO));
    for (QLabel *panel : {m_top, m_middle, m_bottom})
        setHeadingEnabled(panel, enabled);
}

void HomeTab::enableCutOffGroup(bool enabled)
{
    for (QWidget *control : {static_cast<QWidget *>(m_cutOffLabel), static_cast<QWidget *>(m_cutOffDate),
                             static_cast<QWidget *>(m_previewCutOff), static_cast<QWidget *>(m_noteLabel)})
        control->setEnabled(enabled);
}

void HomeTab::loadControls()
{
    TvoSD &definition = activeDefinition();
    // A definition whose stored extensions are wrong is repaired the first
    // time it shows, without a message.
    if (SCurveFileRules::repairStoredPaths(*definition.SCF))
        emit fieldEdited();
    // Everything below is read after the repair, so the boxes show the repaired paths.
    const TvoPD &details = *definition.PD;
    m_project[0].edit->setText(details.getProjectTitle());
    m_project[1].edit->setText(details.getProjectNumber());
    m_project[2].edit->setText(details.getProjectClient());
    // A text longer than its box is read from its start, as it was typed.
    for (const auto &row : m_project)
        row.edit->setCursorPosition(0);
    for (int i = 0; i < 3; ++i)
        m_fullTexts[i] = filePath(definition, i);
    // The descriptions use slots 3 to 5, which showSummaries maps back to rows 0 to 2 by
    // subtracting 3.
    m_fullTexts[3] = definition.SCO->DescribeDataOptions();
    m_fullTexts[4] = definition.SCO->DescribeQuantityOptions();
    m_fullTexts[5] = definition.DSF->DescribeFilter(definition.SCF->DataSourceType);
    showSummaries();
    // The cast keeps whole days and drops any fraction.
    m_cutOffDate->setDate(DaySerial::toDate(static_cast<long long>(definition.SCO->CutOffDate)));
}

void HomeTab::showSummaries()
{
    // Widths are measured with the window's font, so the cut is right only while the boxes use
    // that font too.
    const QFontMetrics metrics(window()->font());
    for (int i = 0; i < 6; ++i) {
        QLineEdit *box = i < 3 ? m_files[i].edit : m_descriptions[i - 3].edit;
        // Eight pixels of the box are not counted as room for text: a box 406 wide offers 398. A
        // box narrower than 8 offers 0, not a negative width.
        const int room = std::max(0, box->width() - 8);
        // The paths keep their file names; the descriptions their beginnings.
        box->setText(i < 3 ? EllipsisPath(m_fullTexts[i], metrics, room) : EllipsisWord(m_fullTexts[i], metrics, room));
        box->setCursorPosition(0);
        // The hint holds the uncut text, so a shortened path or description can still be read in
        // full.
        setPlainHint(box, m_fullTexts[i]);
    }
}

void HomeTab::validateControls()
{
    hideBalloon(this);
    const TvoSD &definition = activeDefinition();
    for (int i = 0; i < 3; ++i) {
        // The button needs only a stored path; whether the file exists is checked in openFile when
        // it is pressed.
        m_files[i].open->setEnabled(!filePath(definition, i).isEmpty());
        setPlainHint(m_files[i].edit, m_fullTexts[i]);
    }
    // Set again here because the choice of curves may have changed since the tab was enabled.
    enableCutOffGroup(makesACurve(*definition.SCO));
    validateFields();
}

void HomeTab::validateFields()
{
    TvoDV &dv = DefinitionRepairs::validation();
    const TvoSD &definition = activeDefinition();
    const QString source = filePath(definition, 0), templ = filePath(definition, 1), output = filePath(definition, 2);
    const QString sourceLabel = uiText(fileLabels[0]), templateLabel = uiText(fileLabels[1]),
                  outputLabel = uiText(fileLabels[2]);
    // A check returns true for an invalid value and leaves its message in dv.LastStatus, which all
    // checks share. Each result must therefore be shown before the next check runs.
    auto show = [&dv](QLabel *image, bool invalid) {
        if (auto *status = qobject_cast<TvoStatusImage *>(image))
            status->SetFieldStatus(invalid ? dv.LastStatus : QString(), invalid);
    };
    // Whether two paths name one file is decided on the files themselves.
    show(m_files[0].image, dv.CheckDPFE(sourceLabel, source));
    // The chain stops at the first check that fails, so LastStatus belongs to that failure. The
    // path itself is judged first, then its clash with the source, then the file on disk.
    show(m_files[1].image,
         dv.CheckDPFE(templateLabel, templ) || dv.CheckNotSamePath(templateLabel, templ, sourceLabel, source)
             || dv.CheckNoFileAtPath(templateLabel, templ));
    // The output is compared with both other files, and the test for writing comes last, once the
    // path is known to be valid and distinct.
    show(m_files[2].image, dv.CheckDPFE(outputLabel, output)
                               || dv.CheckNotSamePath(outputLabel, output, sourceLabel, source)
                               || dv.CheckNotSamePath(outputLabel, output, templateLabel, templ)
                               || dv.CheckWriteTarget(outputLabel, uiText(1620), output));
    const TvoSCO &options = *definition.SCO;
    show(m_descriptions[0].image, dv.CheckDataOptions(options.GenerateBL, options.GenerateACT, options.GenerateTGT));
    show(m_descriptions[1].image, dv.CheckQuantityOptions(false, options.GraphMH, options.GraphCost));
    show(m_descriptions[2].image, dv.CheckFilterDefined(definition.DSF->Enabled, definition.DSF->Count()));
}

void HomeTab::saveControls()
{
    hideBalloon(this);
    TvoPD &details = activeDetails();
    // Trimmed here as well as in eventFilter, because a save can come while the box still has the
    // focus; the text in the box itself stays as typed.
    details.setProjectTitle(m_project[0].edit->text().trimmed());
    details.setProjectNumber(m_project[1].edit->text().trimmed());
    details.setProjectClient(m_project[2].edit->text().trimmed());
    // A date still being typed counts as typed; the typing goes on.
    m_cutOffDate->takeTypedDate();
    // Must follow takeTypedDate, or date() could still give the date from before the typing.
    activeDefinition().SCO->setCutOffDate(DaySerial::fromDate(m_cutOffDate->date()));
}

void HomeTab::openFile(int file)
{
    // Records the focus before it moves to the pages; every return below gives it back.
    const KeysBack keys(*this);
    hideBalloon(this);
    if (auto *pages = parentPages(this))
        pages->setFocus();
    if (!hasActiveDefinition())
        return;
    TvoSD &definition = activeDefinition();
    TvoDV &dv = DefinitionRepairs::validation();
    const QString label = uiText(fileLabels[file]);
    const QString path = filePath(definition, file);
    // Template and output count as workbooks whatever the source type is; only file 0 depends on
    // DataSourceType.
    const bool excel = file != 0 || isExcelSource(definition);
    // A true result from either check ends the command, and the file is looked for only when its
    // path has passed the first one. Nothing has been reset by then.
    if (dv.CheckDPFEDlg(label, path) || dv.CheckFileFoundDlg(label, path))
        return;
    // Only a workbook may need the Office Compatibility Pack.
    if (excel && OCP && OCP->ConfirmOpen(label, path))
        return;
    // What the program read of the file before may no longer hold.
    if (file == 0) {
        // The number tells the lists apart: 1 goes with the source and 2 with the template. A
        // source that is no workbook skips this reset but not those below.
        if (excel)
            definition.ResetWSL(1);
        definition.ResetFL();
        definition.ResetVL();
        SDs->ResetPreviewDate();
        SDs->ResetPreviewDSF();
    } else if (file == 1) {
        definition.ResetWSL(2);
    }
    // Opening comes last, after the resets, so nothing read earlier is kept once the user can
    // change the file.
    ShellOpenDocumentOrWarn(path, label);
}

bool HomeTab::eventFilter(QObject *watched, QEvent *event)
{
    // (A box being destroyed still tells of its focus, no longer as a box.)
    if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit *>(watched))
        for (const Row &row : m_project)
            if (watched == row.edit) {
                // Setting the text also empties the box's undo steps; an
                // unchanged text tells of no change.
                row.edit->setText(row.edit->text().trimmed());
            }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The status images lead to the tab where that part is edited.
        struct Jump {
            // A jump pairs an image with the page number and control name that jumpRequested
            // carries. The filter details name no control, so only the page is given.
            QLabel *image;
            int page;
            const char *control;
        };
        const Jump jumps[] = {
            {m_files[0].image, 1, "TB_SCF_DSF_DrivePathFileNameExtn"},
            {m_files[1].image, 1, "TB_SCF_TF_DrivePathFileNameExtn"},
            {m_files[2].image, 1, "TB_SCF_OF_DrivePathFileNameExtn"},
            {m_descriptions[0].image, 2, "CB_SCO_GenerateBL"},
            {m_descriptions[1].image, 2, "CB_SCO_GraphMH"},
            {m_descriptions[2].image, 4, ""},
        };
        for (const Jump &jump : jumps)
            if (watched == jump.image) {
                hideBalloon(this);
                emit jumpRequested(jump.page, QString::fromLatin1(jump.control));
                // Returning true ends the double-click here; the focus event above is passed on,
                // so the box still handles its own loss of focus.
                return true;
            }
    }
    return MainTab::eventFilter(watched, event);
}

// Enter and Shift+Enter walk the nine boxes top to bottom; the first and
// the last keep the focus.  The boxes' key filters are installed with the
// window's fonts, before the tab is first enabled.
void HomeTab::wireFieldOrder()
{
    // The flag is set once at least one filter has been found; until then each enabling tries
    // again.
    if (m_orderWired)
        return;
    for (int i = 0; i < 9; ++i) {
        // Boxes 0 to 8 run through the three groups of three: 4 is row 1 of m_files, the template.
        // moveFocus uses the same numbering, so the two must change together.
        QLineEdit *box = (i < 3 ? m_project : i < 6 ? m_files : m_descriptions)[i % 3].edit;
        if (auto *filter = box->findChild<TvoFieldFilter *>()) {
            filter->onReturn = [this, i](bool shift) { moveFocus(i, shift); };
            m_orderWired = true;
        }
    }
}

void HomeTab::moveFocus(int from, bool backwards)
{
    // Enter in box 2 goes to 3, the first file box. Shift+Enter in box 0 gives -1 and Enter in box
    // 8 gives 9, which the clamp turns back into 0 and 8.
    const int to = std::clamp(from + (backwards ? -1 : 1), 0, 8);
    QLineEdit *box = (to < 3 ? m_project : to < 6 ? m_files : m_descriptions)[to % 3].edit;
    box->setFocus(Qt::TabFocusReason);
}

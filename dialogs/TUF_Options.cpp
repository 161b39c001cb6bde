/*
 * Shows the user's preferences and stores them when Close finds both paths valid. Opening keeps a
 * snapshot of the preference object UP, and LoadOptions fills the controls from it. Changes to the
 * path choices, the path texts and the backup box then go through UpdateControls, which enables
 * what applies and has ValidateFields judge the two paths. Close moves the controls into UP
 * through SaveOptions; done() puts the snapshot back after other endings. Hint delays apply as
 * soon as they are chosen, and the position reset and the file association act at once, without
 * waiting for Close.
 */
#include "dialogs/TUF_Options.h"

#include "base/FilePaths.h"
#include "base/TextFormat.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "core/FileDialogs.h"
#include "core/StdDlg.h"
#include "core/StringUtils.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoWMs.h"
#include "core/TvoWindowHost.h"
#include "core/WindowPlacement.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoFieldFilter.h"
#include "core/widgets/TvoHints.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/TvoStatusImage.h"
#include "dialogs/DialogsMainWindow.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Position of the one template choice whose path the user may edit. SetCaptions fills that list
// from the texts 395 to 399, five items at 0 to 4, so a text added or moved there must be matched
// here and in templatePathFor.
constexpr int TemplateOther = 4;
// The same for the folder list: the texts 404 to 407 give the positions 0 to 3, and the last is
// the editable one. folderPathFor relies on the same order.
constexpr int FolderOther = 3;
constexpr int MaxTemplatePath = 260;
constexpr int MaxFolderPath = 248;
// Text numbers, not texts: the checks and messages get the field's name through uiText at the
// moment they need it.
constexpr int LabelDefaultTF = 1734;     // "Default Template File"
constexpr int LabelDefaultOFFolder = 1736; // "Default Output File Folder"

// A sky-blue caption panel with its caption on the left ("  %s ").
QString panelCaption(int textId)
{
    return QStringLiteral("  ") + uiText(textId) + u' ';
}

QCheckBox *checkBox(const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(name);
    return box;
}

// Lists whose items are translated texts are made with no items here and filled in SetCaptions.
QComboBox *dropDownList(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setMaxVisibleItems(16);
    return list;
}

// A list of numbers shown by the user's regional settings ("1.500" in
// Germany); each item holds its number, which is what is read, never its text.
QComboBox *numberList(const QString &name, int first, int last, int step, QWidget *parent)
{
    // Both ends are included when the step meets last: 0 to 2000 by 100 gives 21 items, 1000 to
    // 5000 by 250 gives 17. The number goes in as item data, which findData and currentData read
    // back whatever the regional format of the text.
    QComboBox *list = dropDownList(name, {}, parent);
    const QLocale locale;
    for (int value = first; value <= last; value += step)
        list->addItem(locale.toString(value), value);
    return list;
}

// The object name matters: SetCaptions finds most of these labels by it, since only a few are kept
// as members.
QLabel *label(const QString &name, QWidget *parent)
{
    auto *made = new QLabel(parent);
    made->setObjectName(name);
    return made;
}

// The first item carrying value, else the fallback item.
int itemOf(const QComboBox *list, int value, int fallback)
{
    // findData gives -1 when no item carries the value, for instance a stored delay of 550 in a
    // list that goes by hundreds.
    const int index = list->findData(value);
    return index >= 0 ? index : fallback;
}

} // namespace

TUF_Options::TUF_Options(QWidget *parent)
    : TvoFixedDialog(30, QStringLiteral("UF_Options"), ModalResult::Cancel, parent)
{
    // SetCaptions and SetHints use the member pointers without testing them, so the controls have
    // to be built before any texts are set.
    buildControls();
    prepareForm();
}

// Makes the controls without captions, arranges them in three grids and a button row, and connects
// them last, when every control a handler touches exists. Texts and list items come from
// SetCaptions, values from LoadOptions.
void TUF_Options::buildControls()
{
    const int smallWidth = scaledWidth(26);
    const int smallHeight = UITextHeight + UISmallButtonPad;
    // Browse and open buttons beside the path fields carry a glyph only, so they get a fixed small
    // size in place of the caption button size.
    auto smallButton = [&](const QString &name, int glyph) {
        QPushButton *button = makeButton(name, QString(), glyph, this);
        button->setFixedSize(smallWidth, smallHeight);
        return button;
    };

    // The left part: user interface options.
    auto *uiPanel = captionPanel(QStringLiteral("Pnl_UP_UI"), this);
    BBtn_UP_ResetSizePosition = makeButton(QStringLiteral("BBtn_UP_ResetSizePosition"), QString(), Glyph3216::Reset, this);
    CB_UP_ShowToolBarCaptions = checkBox(QStringLiteral("CB_UP_ShowToolBarCaptions"), this);
    CB_UP_PromptOnPreview = checkBox(QStringLiteral("CB_UP_PromptOnPreview"), this);
    CB_UP_PromptOnProcess = checkBox(QStringLiteral("CB_UP_PromptOnProcess"), this);
    // LoadOptions falls back on positions in these two lists: 5 here is 500, and 6 in the next is
    // 1000 + 6 * 250 = 2500. Changing a first value or a step changes what those fallbacks mean.
    DDL_UP_HintPause = numberList(QStringLiteral("DDL_UP_HintPause"), 0, 2000, 100, this);
    DDL_UP_HintHidePause = numberList(QStringLiteral("DDL_UP_HintHidePause"), 1000, 5000, 250, this);
    DDL_UP_DefaultXLExtn = dropDownList(QStringLiteral("DDL_UP_DefaultXLExtn"), {}, this);
    for (QComboBox *list : {DDL_UP_HintPause, DDL_UP_HintHidePause, DDL_UP_DefaultXLExtn})
        list->setFixedWidth(scaledWidth(60) + 24);
    auto *hintPauseLabel = label(QStringLiteral("Lbl_UP_HintPause"), this);
    auto *hintPauseMs = label(QStringLiteral("Lbl_UP_HintPause_ms"), this);
    auto *hidePauseLabel = label(QStringLiteral("Lbl_UP_HintHidePause"), this);
    auto *hidePauseMs = label(QStringLiteral("Lbl_UP_HintHidePause_ms"), this);
    auto *extnLabel = label(QStringLiteral("Lbl_UP_DefaultXLExtn"), this);
    auto *left = new QGridLayout;
    left->setContentsMargins(8, 0, 8, 0);
    left->setVerticalSpacing(6);
    left->addWidget(uiPanel, 0, 0, 1, 3);
    left->addWidget(BBtn_UP_ResetSizePosition, 1, 0, 1, 3);
    left->addWidget(CB_UP_ShowToolBarCaptions, 2, 0, 1, 3);
    left->addWidget(CB_UP_PromptOnPreview, 3, 0, 1, 3);
    left->addWidget(CB_UP_PromptOnProcess, 4, 0, 1, 3);
    left->addWidget(hintPauseLabel, 5, 0);
    left->addWidget(DDL_UP_HintPause, 5, 1);
    left->addWidget(hintPauseMs, 5, 2);
    left->addWidget(hidePauseLabel, 6, 0);
    left->addWidget(DDL_UP_HintHidePause, 6, 1);
    left->addWidget(hidePauseMs, 6, 2);
    left->addWidget(extnLabel, 7, 0);
    left->addWidget(DDL_UP_DefaultXLExtn, 7, 1);
    left->setRowStretch(8, 1);
    left->setColumnStretch(2, 1);

    // The right part: data file and browse options.
    auto *dfPanel = captionPanel(QStringLiteral("Pnl_UP_DF"), this);
    BBtn_UP_ReAssoc = makeButton(QStringLiteral("BBtn_UP_ReAssoc"), QString(), Glyph3216::Reassociate, this);
    CB_UP_PurgeMRU = checkBox(QStringLiteral("CB_UP_PurgeMRU"), this);
    CB_UP_BackupDF = checkBox(QStringLiteral("CB_UP_BackupDF"), this);
    CB_UP_IncBackup = checkBox(QStringLiteral("CB_UP_IncBackup"), this);
    Lbl_UP_IncBackup_Whose = label(QStringLiteral("Lbl_UP_IncBackup_Whose"), this);
    Lbl_UP_IncBackup_Whose->setWordWrap(true);
    auto *btffPanel = captionPanel(QStringLiteral("Pnl_UP_BTFF"), this);
    // Starting at 0 with a step of 1 makes each position equal to its number. LoadOptions and
    // SaveOptions rely on that and use the index itself as the value.
    DDL_UP_ImportTaskFldValCount = numberList(QStringLiteral("DDL_UP_ImportTaskFldValCount"), 0, 5, 1, this);
    DDL_UP_ImportTaskFldValCount->setFixedWidth(scaledWidth(50) + 24);
    auto *countLabel = label(QStringLiteral("Lbl_UP_ImportTaskFldValCount"), this);
    auto *right = new QGridLayout;
    right->setContentsMargins(8, 0, 8, 0);
    right->setVerticalSpacing(6);
    right->addWidget(dfPanel, 0, 0, 1, 2);
    right->addWidget(BBtn_UP_ReAssoc, 1, 0, 1, 2);
    right->addWidget(CB_UP_PurgeMRU, 2, 0, 1, 2);
    right->addWidget(CB_UP_BackupDF, 3, 0, 1, 2);
    auto *incremental = new QHBoxLayout;
    incremental->setContentsMargins(20, 0, 0, 0);
    incremental->addWidget(CB_UP_IncBackup);
    right->addLayout(incremental, 4, 0, 1, 2);
    // The backup settings are the user's, the backups beside a file its
    // team's: said under the check box, in line with its caption.
    auto *whose = new QHBoxLayout;
    // The left margin is the check box's own indent of 20 plus the width of its indicator and the
    // gap before its caption, asked of the style so that the text lines up under any theme. The 20
    // must stay equal to the margin of the row above.
    whose->setContentsMargins(20 + style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, CB_UP_IncBackup)
                                  + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, CB_UP_IncBackup),
                              0, 0, 0);
    whose->addWidget(Lbl_UP_IncBackup_Whose);
    right->addLayout(whose, 5, 0, 1, 2);
    right->addWidget(btffPanel, 6, 0, 1, 2);
    right->addWidget(countLabel, 7, 0);
    right->addWidget(DDL_UP_ImportTaskFldValCount, 7, 1, Qt::AlignLeft);
    right->setRowStretch(8, 1);
    right->setColumnStretch(1, 1);

    auto *middle = new QFrame(this);
    middle->setObjectName(QStringLiteral("Bvl_Options_Middle"));
    middle->setFrameShape(QFrame::VLine);
    middle->setFrameShadow(QFrame::Sunken);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(left);
    top->addWidget(middle);
    top->addLayout(right, 1);

    // The bottom part: template and output options.
    auto *tfPanel = captionPanel(QStringLiteral("Pnl_UP_TF"), this);
    auto *tfLabel = label(QStringLiteral("Lbl_UP_DefaultTF"), this);
    DDL_UP_DefaultTF = dropDownList(QStringLiteral("DDL_UP_DefaultTF"), {}, this);
    TB_UP_DefaultTF = new QLineEdit(this);
    TB_UP_DefaultTF->setObjectName(QStringLiteral("TB_UP_DefaultTF"));
    TB_UP_DefaultTF->setMinimumWidth(478);
    BBtn_UP_DefaultTF_Browse = smallButton(QStringLiteral("BBtn_UP_DefaultTF_Browse"), Glyph3216::Browse);
    BBtn_UP_DefaultTF_Open = smallButton(QStringLiteral("BBtn_UP_DefaultTF_Open"), Glyph3216::Open);
    Img_UP_DefaultTF = new TvoStatusImage(this);
    Img_UP_DefaultTF->setObjectName(QStringLiteral("Img_UP_DefaultTF"));
    auto *ofPanel = captionPanel(QStringLiteral("Pnl_UP_OF"), this);
    auto *ofLabel = label(QStringLiteral("Lbl_UP_DefaultOFFolder"), this);
    DDL_UP_DefaultOFFolder = dropDownList(QStringLiteral("DDL_UP_DefaultOFFolder"), {}, this);
    TB_UP_DefaultOFFolder = new QLineEdit(this);
    TB_UP_DefaultOFFolder->setObjectName(QStringLiteral("TB_UP_DefaultOFFolder"));
    BBtn_UP_DefaultOFFolder_Browse = smallButton(QStringLiteral("BBtn_UP_DefaultOFFolder_Browse"), Glyph3216::Folder);
    Img_UP_DefaultOFFolder = new TvoStatusImage(this);
    Img_UP_DefaultOFFolder->setObjectName(QStringLiteral("Img_UP_DefaultOFFolder"));
    CB_UP_PromptOnCreateOFFolder = checkBox(QStringLiteral("CB_UP_PromptOnCreateOFFolder"), this);
    CB_UP_PromptOnOverwriteOF = checkBox(QStringLiteral("CB_UP_PromptOnOverwriteOF"), this);
    auto *bottom = new QGridLayout;
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->setVerticalSpacing(6);
    bottom->setHorizontalSpacing(4);
    // Six columns: the path field takes the first three, then come browse, open and the status
    // image. Column 2 takes the spare width, so the buttons and images keep to the right edge.
    bottom->addWidget(tfPanel, 0, 0, 1, 6);
    bottom->addWidget(tfLabel, 1, 0);
    bottom->addWidget(DDL_UP_DefaultTF, 1, 1, 1, 2, Qt::AlignLeft);
    bottom->addWidget(TB_UP_DefaultTF, 2, 0, 1, 3);
    bottom->addWidget(BBtn_UP_DefaultTF_Browse, 2, 3);
    bottom->addWidget(BBtn_UP_DefaultTF_Open, 2, 4);
    bottom->addWidget(Img_UP_DefaultTF, 2, 5);
    bottom->addWidget(ofPanel, 3, 0, 1, 6);
    bottom->addWidget(ofLabel, 4, 0);
    bottom->addWidget(DDL_UP_DefaultOFFolder, 4, 1, 1, 2, Qt::AlignLeft);
    // The folder has no open button, so its field is one column wider than the template's. That
    // keeps its browse button in column 4 and its status image in column 5, under the other image.
    bottom->addWidget(TB_UP_DefaultOFFolder, 5, 0, 1, 4);
    bottom->addWidget(BBtn_UP_DefaultOFFolder_Browse, 5, 4);
    bottom->addWidget(Img_UP_DefaultOFFolder, 5, 5);
    bottom->addWidget(CB_UP_PromptOnCreateOFFolder, 6, 0, 1, 6);
    bottom->addWidget(CB_UP_PromptOnOverwriteOF, 7, 0, 1, 6);
    bottom->setColumnStretch(2, 1);

    // The button panel.
    BBtn_Reset = makeButton(QStringLiteral("BBtn_Reset"), QString(), Glyph3216::Reset, this);
    // Given no glyph number, since its icon comes from the main image list in the next step.
    BBtn_Close = makeButton(QStringLiteral("BBtn_Close"), QString(), -1, this);
    BBtn_Close->setIcon(QIcon(IL_Main_16().image(28)));
    BBtn_Cancel = makeButton(QStringLiteral("BBtn_Cancel"), QString(), Glyph3216::Cancel, this);
    for (QPushButton *button : {BBtn_Reset, BBtn_Close, BBtn_Cancel})
        button->setFixedSize(scaledWidth(80), buttonHeight());
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bvl_Options_BBtn"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addWidget(BBtn_Reset);
    buttons->addStretch(1);
    buttons->addWidget(BBtn_Close);
    buttons->addSpacing(2);
    buttons->addWidget(BBtn_Cancel);

    // The fields scroll when a small or scaled screen has no room for them
    // all; the buttons stay below them in view.
    auto *fields = new QVBoxLayout(makeScrolledBody(QStringLiteral("Scr_Options_Fields")));
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);
    // Adding these to a layout installed on the scrolled body makes Qt move the widgets from the
    // dialog to that body. They are still found by name in SetCaptions, because findChild searches
    // all levels below the dialog.
    fields->addLayout(top);
    fields->addLayout(bottom);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 8, 0, 0);
    all->setSpacing(6);
    // bodyArea() belongs to the scrolled body made above, so makeScrolledBody has to be called
    // first. The line and the buttons are added to the outer layout and so do not scroll.
    all->addWidget(bodyArea());
    all->addWidget(line);
    all->addLayout(buttons);

    // Behaviour.
    auto *tfFilter = new TvoFieldFilter(TB_UP_DefaultTF, balloon(), MaxTemplatePath, FieldChars::Path);
    // Return in the template field moves on to the folder choice, whichever way the filter reports
    // it.
    tfFilter->onReturn = [this](bool) { DDL_UP_DefaultOFFolder->setFocus(); };
    auto *folderFilter = new TvoFieldFilter(TB_UP_DefaultOFFolder, balloon(), MaxFolderPath, FieldChars::Path);
    // An empty handler: Return in the folder field moves the focus nowhere.
    folderFilter->onReturn = [](bool) {};
    // textChanged also comes from setText in the program, so a path put in by a list choice or a
    // browse is checked just like a typed one. While LoadOptions runs, UpdateControls returns at
    // once and the half-filled dialog is not judged.
    for (QLineEdit *edit : {TB_UP_DefaultTF, TB_UP_DefaultOFFolder}) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) {
            balloon()->hideHint();
            setPlainHint(edit, text);
            UpdateControls();
        });
        // Blanks at the ends are removed only when editing ends, as doing it at each keystroke
        // would make a space inside a name impossible to type. The checks and SaveOptions trim for
        // themselves and do not depend on this.
        connect(edit, &QLineEdit::editingFinished, this, [edit] {
            if (edit->text() != edit->text().trimmed())
                edit->setText(edit->text().trimmed());
        });
    }
    // The handlers react to the user's choices only ("activated"): the
    // program's own changes of the lists while loading act on nothing.
    connect(DDL_UP_HintPause, &QComboBox::activated, this, [this](int index) {
        // The new delay is in force at once, so the user can try it, but UP learns of it only in
        // SaveOptions. If the dialog ends otherwise, done() applies the old delays again.
        balloon()->hideHint();
        TvoHints::setShowDelay(DDL_UP_HintPause->itemData(index).toInt());
    });
    connect(DDL_UP_HintHidePause, &QComboBox::activated, this, [this](int index) {
        balloon()->hideHint();
        TvoHints::setHideDelay(DDL_UP_HintHidePause->itemData(index).toInt());
    });
    // The box has already changed its current index when activated arrives, so the handlers read
    // the new choice from the list itself.
    connect(DDL_UP_DefaultTF, &QComboBox::activated, this, &TUF_Options::templateChoiceChosen);
    connect(DDL_UP_DefaultOFFolder, &QComboBox::activated, this, &TUF_Options::folderChoiceChosen);
    // Unlike activated, toggled is also sent when the program calls setChecked, hence the test for
    // loading.
    connect(CB_UP_BackupDF, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            UpdateControls();
    });
    connect(BBtn_UP_ResetSizePosition, &QPushButton::clicked, this, &TUF_Options::resetSizePositionClicked);
    connect(BBtn_UP_ReAssoc, &QPushButton::clicked, this, &TUF_Options::reassociateClicked);
    connect(BBtn_UP_DefaultTF_Browse, &QPushButton::clicked, this, &TUF_Options::browseTemplate);
    connect(BBtn_UP_DefaultTF_Open, &QPushButton::clicked, this, &TUF_Options::openTemplate);
    connect(BBtn_UP_DefaultOFFolder_Browse, &QPushButton::clicked, this, &TUF_Options::browseFolder);
    connect(BBtn_Reset, &QPushButton::clicked, this, &TUF_Options::resetClicked);
    connect(BBtn_Close, &QPushButton::clicked, this, &TUF_Options::closeClicked);
    connect(BBtn_Cancel, &QPushButton::clicked, this, &TUF_Options::cancelClicked);
}

// Sets the texts and refills the three lists of translated items. Refilling loses the current
// choice and makes the first item current, so LoadOptions has to run afterwards to show the stored
// one.
void TUF_Options::SetCaptions()
{
    setWindowTitle(framed(formatText(uiText(374), productName())));
    // Looks a label up by its object name. A name that matches no label is passed over silently,
    // so names here and in buildControls must be changed together.
    auto setText = [this](const char *name, const QString &text) {
        if (auto *widget = findChild<QLabel *>(QString::fromLatin1(name)))
            widget->setText(text);
    };
    setText("Pnl_UP_UI", panelCaption(375));
    setText("Pnl_UP_DF", panelCaption(386));
    setText("Pnl_UP_BTFF", panelCaption(391));
    setText("Pnl_UP_TF", panelCaption(393));
    setText("Pnl_UP_OF", panelCaption(402));
    setText("Lbl_UP_HintPause", caption(380));
    setText("Lbl_UP_HintPause_ms", caption(381));
    setText("Lbl_UP_HintHidePause", caption(382));
    setText("Lbl_UP_HintHidePause_ms", caption(383));
    setText("Lbl_UP_DefaultXLExtn", caption(384));
    setText("Lbl_UP_ImportTaskFldValCount", caption(392));
    setText("Lbl_UP_DefaultTF", caption(394));
    setText("Lbl_UP_DefaultOFFolder", caption(403));
    BBtn_UP_ResetSizePosition->setText(caption(376));
    BBtn_UP_ReAssoc->setText(caption(387));
    CB_UP_ShowToolBarCaptions->setText(caption(377));
    CB_UP_PromptOnPreview->setText(caption(378));
    CB_UP_PromptOnProcess->setText(caption(379));
    CB_UP_PurgeMRU->setText(framed(formatText(uiText(388), productName())));
    CB_UP_BackupDF->setText(caption(389));
    CB_UP_IncBackup->setText(caption(390));
    Lbl_UP_IncBackup_Whose->setText(QStringLiteral("Both backup settings are each user's own. Numbered backups already beside a "
                                                   "data file move up at your saves even with this off."));
    CB_UP_PromptOnCreateOFFolder->setText(caption(409));
    CB_UP_PromptOnOverwriteOF->setText(caption(410));
    BBtn_Reset->setText(caption(411));
    BBtn_Close->setText(caption(412));
    BBtn_Cancel->setText(caption(413));
    DDL_UP_DefaultXLExtn->clear();
    // The order is the stored value: 0 for the translated first item, 1 for .xls, 2 for .xlsx.
    // LoadOptions and SaveOptions pass the index through unchanged.
    DDL_UP_DefaultXLExtn->addItems({uiText(385), QStringLiteral(".xls"), QStringLiteral(".xlsx")});
    DDL_UP_DefaultTF->clear();
    // Five items; the last, text 399, lands at position 4, which is TemplateOther.
    for (int id = 395; id <= 399; ++id)
        DDL_UP_DefaultTF->addItem(uiText(id));
    DDL_UP_DefaultOFFolder->clear();
    // Four items; the last, text 407, lands at position 3, which is FolderOther.
    for (int id = 404; id <= 407; ++id)
        DDL_UP_DefaultOFFolder->addItem(uiText(id));
}

// The two path fields are left out, because their hints follow their content and are set by
// setPlainHint whenever the text changes.
void TUF_Options::SetHints()
{
    const QString product = productName();
    setHintLines(BBtn_UP_ResetSizePosition, {uiText(2079), uiText(2080)});
    setHintLines(CB_UP_ShowToolBarCaptions, {uiText(2081), uiText(2082)});
    setHintLines(CB_UP_PromptOnPreview, {uiText(2083), uiText(2084)});
    setHintLines(CB_UP_PromptOnProcess, {uiText(2085), uiText(2086)});
    setHintLines(DDL_UP_HintPause, {uiText(2087)});
    setHintLines(DDL_UP_HintHidePause, {uiText(2088)});
    setHintLines(DDL_UP_DefaultXLExtn, {uiText(2089), uiText(2090), uiText(2091)});
    setHintLines(BBtn_UP_ReAssoc, {uiText(2092), formatText(uiText(2093), product), uiText(2094)});
    setHintLines(CB_UP_PurgeMRU, {uiText(2095), formatText(uiText(2096), product), uiText(2097)});
    setHintLines(CB_UP_BackupDF, {uiText(2098), uiText(2099)});
    setHintLines(CB_UP_IncBackup, {uiText(2100), uiText(2101)});
    setHintLines(DDL_UP_ImportTaskFldValCount, {uiText(2102)});
    setHintLines(DDL_UP_DefaultTF, {uiText(2103), uiText(2104)});
    setHintLines(BBtn_UP_DefaultTF_Browse, {uiText(2105)});
    setHintLines(BBtn_UP_DefaultTF_Open, {uiText(2106)});
    setHintLines(DDL_UP_DefaultOFFolder, {uiText(2107)});
    setHintLines(BBtn_UP_DefaultOFFolder_Browse, {uiText(2108)});
    setHintLines(CB_UP_PromptOnCreateOFFolder, {uiText(2109), uiText(2110)});
    setHintLines(CB_UP_PromptOnOverwriteOF, {uiText(2111), uiText(2112)});
    setHintLines(BBtn_Reset, {uiText(2113), uiText(2114)});
    setHintLines(BBtn_Close, {uiText(2115), uiText(2116)});
    setHintLines(BBtn_Cancel, {uiText(2117), uiText(2118)});
}

// May be called before the dialog is shown, when the caller wants an earlier state to be the one
// put back. A second call replaces the first snapshot. Without UP no snapshot is marked, and
// done() then restores nothing.
void TUF_Options::SnapshotOptions()
{
    if (!UP)
        return;
    m_snapshot = UP->values();
    m_hasSnapshot = true;
}

void TUF_Options::FormActivate()
{
    TvoFixedDialog::FormActivate();
    balloon()->hideHint();
    // Once per showing: the caller's snapshot, else the showing's own.
    if (!m_hasSnapshot)
        SnapshotOptions();
    // LoadOptions holds back UpdateControls while it works, so the call after it is what sets the
    // enabled states and status marks for the loaded values.
    LoadOptions();
    UpdateControls();
    BBtn_Close->setFocus();
}

// Fills the controls from UP and changes nothing in UP. m_loading keeps the signals of the
// half-filled controls from running UpdateControls, so a caller has to call that itself
// afterwards.
void TUF_Options::LoadOptions()
{
    if (!UP)
        return;
    m_loading = true;
    // A stored delay that is not in the list shows as 500 here and 2500 in the next list. The
    // replacement becomes the stored value if the user then closes with Close, since SaveOptions
    // reads the item shown.
    DDL_UP_HintPause->setCurrentIndex(itemOf(DDL_UP_HintPause, UP->HintPause, 5));
    DDL_UP_HintHidePause->setCurrentIndex(itemOf(DDL_UP_HintHidePause, UP->HintHidePause, 6));
    // Values other than 1 and 2 show the first item.
    DDL_UP_DefaultXLExtn->setCurrentIndex(UP->DefaultXLExtn == 1 || UP->DefaultXLExtn == 2 ? UP->DefaultXLExtn : 0);
    const int count = UP->ImportTaskFldValueCount;
    // The number serves as the index, within 0 to 5; a stored 7 or -1 shows 0.
    DDL_UP_ImportTaskFldValCount->setCurrentIndex(count >= 0 && count < DDL_UP_ImportTaskFldValCount->count() ? count : 0);
    DDL_UP_DefaultTF->setCurrentIndex(UP->DefaultTFDDLItemIndex);
    // The path is worked out from the same index as the list, so the field and the choice agree
    // from the start.
    TB_UP_DefaultTF->setText(templatePathFor(UP->DefaultTFDDLItemIndex));
    DDL_UP_DefaultOFFolder->setCurrentIndex(UP->DefaultOFFolderDDLItemIndex);
    TB_UP_DefaultOFFolder->setText(folderPathFor(UP->DefaultOFFolderDDLItemIndex));
    CB_UP_ShowToolBarCaptions->setChecked(UP->ShowToolBarCaptions);
    CB_UP_PromptOnPreview->setChecked(UP->PromptOnPreview);
    CB_UP_PromptOnProcess->setChecked(UP->PromptOnProcess);
    CB_UP_PurgeMRU->setChecked(UP->PurgeMRU);
    CB_UP_BackupDF->setChecked(UP->BackupDF);
    CB_UP_IncBackup->setChecked(UP->IncBackup);
    CB_UP_PromptOnCreateOFFolder->setChecked(UP->PromptOnCreateOFFolder);
    CB_UP_PromptOnOverwriteOF->setChecked(UP->PromptOnOverwriteOF);
    m_loading = false;
}

// Gives the path to show for a position in the template list: none for 0, by the default extension
// for 1, the .xls or .xlsx template for 2 and 3, and UP's default template for the rest,
// TemplateOther among them. Without UP the answer is empty for all choices.
QString TUF_Options::templatePathFor(int choice) const
{
    if (!UP)
        return {};
    switch (choice) {
    case 0: return {};
    case 1: {
        // The stored choice's rule answers for "Auto" whatever is stored.
        const QString extn = XL ? XL->GetDefaultExtn() : QStringLiteral("xls");
        // Case does not count, and all extensions but xls lead to the .xlsx template. Without XL
        // the answer above is xls.
        return extn.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ? UP->getTemplateXls() : UP->getTemplateXlsx();
    }
    case 2: return UP->getTemplateXls();
    case 3: return UP->getTemplateXlsx();
    default: return UP->getDefaultTF();
    }
}

// The counterpart for the folder list. Only the last choice needs UP; the desktop and documents
// folders are asked for on each call and not taken from the preferences.
QString TUF_Options::folderPathFor(int choice) const
{
    switch (choice) {
    case 0: return {};
    case 1: return DesktopFolder();
    case 2: return DocumentsFolder();
    default: return UP ? UP->getDefaultOFFolder() : QString();
    }
}

// Replaces the field's text with the path of the new choice. A path typed under TemplateOther but
// not yet saved is not kept: coming back to that choice shows UP's path again.
void TUF_Options::templateChoiceChosen()
{
    balloon()->hideHint();
    TB_UP_DefaultTF->setText(templatePathFor(DDL_UP_DefaultTF->currentIndex()));
    // setText sends textChanged only when the text differs. Going from the empty choice 0 to
    // another choice with an empty path sends nothing, so the hint and the controls are brought up
    // to date here as well.
    setPlainHint(TB_UP_DefaultTF, TB_UP_DefaultTF->text());
    UpdateControls();
}

void TUF_Options::folderChoiceChosen()
{
    balloon()->hideHint();
    TB_UP_DefaultOFFolder->setText(folderPathFor(DDL_UP_DefaultOFFolder->currentIndex()));
    setPlainHint(TB_UP_DefaultOFFolder, TB_UP_DefaultOFFolder->text());
    UpdateControls();
}

// Derives the enabled and read-only states from the current choices and then has the paths
// checked. It keeps no state of its own, so it can be called as often as needed, and it is called
// at each keystroke in a path field.
void TUF_Options::UpdateControls()
{
    if (m_loading)
        return;
    // Only disabled, not cleared: the box keeps its check mark while backups are off, and
    // SaveOptions stores it as it stands.
    CB_UP_IncBackup->setEnabled(CB_UP_BackupDF->isChecked());
    Lbl_UP_IncBackup_Whose->setEnabled(CB_UP_BackupDF->isChecked());
    const bool templateOther = DDL_UP_DefaultTF->currentIndex() == TemplateOther;
    // Read-only and not disabled, so a path that comes from a fixed choice can still be selected
    // and copied. The button colour tells the user that it cannot be typed over.
    TB_UP_DefaultTF->setReadOnly(!templateOther);
    TB_UP_DefaultTF->setBackgroundRole(templateOther ? QPalette::Base : QPalette::Button);
    TB_UP_DefaultTF->setStyleSheet(templateOther ? QString() : QStringLiteral("QLineEdit { background: palette(button); }"));
    BBtn_UP_DefaultTF_Browse->setEnabled(templateOther);
    const bool folderOther = DDL_UP_DefaultOFFolder->currentIndex() == FolderOther;
    TB_UP_DefaultOFFolder->setReadOnly(!folderOther);
    TB_UP_DefaultOFFolder->setStyleSheet(folderOther ? QString() : QStringLiteral("QLineEdit { background: palette(button); }"));
    BBtn_UP_DefaultOFFolder_Browse->setEnabled(folderOther);
    ValidateFields();
}

// Sets TFInvalid and OFFolderInvalid, which closeClicked reads, and the two status images. The
// checks return true for a problem and leave its text in LastStatus. Only the two editable choices
// are checked; the others count as valid and hand their image an empty status.
void TUF_Options::ValidateFields()
{
    TvoDV &dv = DefinitionRepairs::validation();
    dv.LastStatus.clear();
    TFInvalid = false;
    const QString templatePath = TB_UP_DefaultTF->text().trimmed();
    if (DDL_UP_DefaultTF->currentIndex() == TemplateOther) {
        const QString label = uiText(LabelDefaultTF);
        // The first check that finds a problem ends the line, so the status image shows one reason
        // and not several.
        TFInvalid = dv.CheckDPFE(label, templatePath) || dv.CheckExtnXL(label, templatePath);
    }
    Img_UP_DefaultTF->SetFieldStatus(dv.LastStatus, TFInvalid);
    // Depends on there being a path, not on its being valid, and so works for the fixed choices
    // too; openTemplate makes its own checks.
    BBtn_UP_DefaultTF_Open->setEnabled(!templatePath.isEmpty());
    // LastStatus is shared by both fields. Without this a problem with the template would also be
    // handed to the folder's image when the folder is not checked.
    dv.LastStatus.clear();
    OFFolderInvalid = false;
    if (DDL_UP_DefaultOFFolder->currentIndex() == FolderOther)
        OFFolderInvalid = dv.CheckPath(uiText(LabelDefaultOFFolder), TB_UP_DefaultOFFolder->text().trimmed());
    Img_UP_DefaultOFFolder->SetFieldStatus(dv.LastStatus, OFFolderInvalid);
}

// Moves all the controls into UP and writes the preferences once at the end. It checks nothing
// itself: closeClicked calls it only after both paths have passed.
void TUF_Options::SaveOptions()
{
    if (!UP)
        return;
    UP->setShowToolBarCaptions(CB_UP_ShowToolBarCaptions->isChecked());
    UP->setPromptOnPreview(CB_UP_PromptOnPreview->isChecked());
    UP->setPromptOnProcess(CB_UP_PromptOnProcess->isChecked());
    // Read from the item's data, as the text may carry a thousands separator.
    UP->setHintPause(DDL_UP_HintPause->currentData().toInt());
    UP->setHintHidePause(DDL_UP_HintHidePause->currentData().toInt());
    UP->setDefaultXLExtn(static_cast<std::uint8_t>(DDL_UP_DefaultXLExtn->currentIndex()));
    UP->setPurgeMRU(CB_UP_PurgeMRU->isChecked());
    UP->setBackupDF(CB_UP_BackupDF->isChecked());
    UP->setIncBackup(CB_UP_IncBackup->isChecked());
    // The index is the number itself, since that list runs 0 to 5 by ones.
    UP->setImportTaskFldValueCount(DDL_UP_ImportTaskFldValCount->currentIndex());
    UP->setDefaultTFDDLItemIndex(DDL_UP_DefaultTF->currentIndex());
    UP->setDefaultTFOther(TB_UP_DefaultTF->text().trimmed());
    UP->setDefaultOFFolderDDLItemIndex(DDL_UP_DefaultOFFolder->currentIndex());
    UP->setDefaultOFFolderOther(TB_UP_DefaultOFFolder->text().trimmed());
    UP->setPromptOnCreateOFFolder(CB_UP_PromptOnCreateOFFolder->isChecked());
    UP->setPromptOnOverwriteOF(CB_UP_PromptOnOverwriteOF->isChecked());
    UP->WritePreferences();
}

// Ends the dialog only when nothing is wrong. Otherwise it warns and sets no modal result, so the
// dialog stays open for the user to correct the paths.
void TUF_Options::closeClicked()
{
    balloon()->hideHint();
    // Brings the two invalid flags up to date before they are read.
    UpdateControls();
    // Adds 1 for a bad template and 2 for a bad folder, so each combination has its own number: a
    // bad folder alone gives 2 and message OF009, both together give 3 and OF010.
    const int code = (DDL_UP_DefaultTF->currentIndex() == TemplateOther && TFInvalid ? 1 : 0)
        + (DDL_UP_DefaultOFFolder->currentIndex() == FolderOther && OFFolderInvalid ? 2 : 0);
    if (code == 0) {
        SaveOptions();
        // The showing ends saved: nothing to put back.
        m_hasSnapshot = false;
        setModalResult(ModalResult::Ok);
        return;
    }
    QStringList lines;
    // The reasons are taken from the hints of the status images, so the message says the same as
    // the marks beside the fields.
    const QString templateHint = hintText(Img_UP_DefaultTF);
    const QString folderHint = hintText(Img_UP_DefaultOFFolder);
    if (code == 1)
        lines << uiText(2526) << QString() << templateHint;
    else if (code == 2)
        lines << uiText(2526) << QString() << folderHint;
    else
        lines << uiText(2527) << QString() << QStringLiteral("[1] ") + templateHint << QString()
              << QStringLiteral("[2] ") + folderHint;
    lines << QString() << uiText(2525);
    const QString id = code == 1 ? QStringLiteral("OF008") : code == 2 ? QStringLiteral("OF009") : QStringLiteral("OF010");
    ShowCloseMessage(sdkWarning, id, lines, uiText(2210));
}

// Puts nothing back itself; done() does that for every result but Ok.
void TUF_Options::cancelClicked()
{
    balloon()->hideHint();
    setModalResult(ModalResult::Cancel);
}

// Qt's accept and reject also end in done(), so Escape and the window's close button are covered
// along with the Cancel button.
void TUF_Options::done(int result)
{
    // Every end but a saved Close puts the whole preference object back,
    // the hint delays in force included: a cancelled Reset must not reach
    // the registry at the next save of the preferences.
    if (result != ModalResult::Ok && m_hasSnapshot && UP) {
        UP->restoreValues(m_snapshot);
        // The delays may have been changed by the two lists or by Reset, so restoring UP's values
        // alone would leave the new ones in force.
        TvoHints::apply(UP->ShowHints, UP->HintPause, UP->HintHidePause);
    }
    // Cleared after every ending, so that FormActivate takes a fresh snapshot at the next showing
    // unless the caller has taken one.
    m_hasSnapshot = false;
    TvoFixedDialog::done(result);
}

// After a Yes, sets UP to its defaults and shows them. Nothing is final yet: Close stores what the
// controls then show, while Cancel brings back the snapshot taken before the reset.
void TUF_Options::resetClicked()
{
    balloon()->hideHint();
    BBtn_Close->setFocus();
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = QStringList{uiText(2399)};
    dialog.SetupStdDlg_MR(sdkQuestion, QStringLiteral("OF006"), uiText(2207), uiText(493), ModalResult::Yes, 55,
                          uiText(2208), uiText(490), ModalResult::No, 27);
    if (dialog.ShowModal() != ModalResult::Yes || !UP)
        return;
    UP->SetDefaults();
    // Order matters: the controls are loaded from the new defaults first, then UpdateControls
    // catches up on what loading held back, and last the hint delays are put in force.
    LoadOptions();
    UpdateControls();
    TvoHints::apply(UP->ShowHints, UP->HintPause, UP->HintHidePause);
    ShowCloseMessage(sdkInformation, QStringLiteral("OF007"), {uiText(2400)}, uiText(2209));
}

// Puts windows back to their default places, in two groups: those with a placement record, by
// index, and those without one. It also resets the automatic sizes and alignments in UP and writes
// the results at once.
void TUF_Options::resetSizePositionClicked()
{
    balloon()->hideHint();
    BBtn_Close->setFocus();
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = QStringList{uiText(2392)};
    dialog.SetupStdDlg_MR(sdkQuestion, QStringLiteral("OF001"), uiText(2198), uiText(493), ModalResult::Yes, 55,
                          uiText(2199), uiText(490), ModalResult::No, 27);
    if (dialog.ShowModal() != ModalResult::Yes)
        return;

    // The resizable windows through their placement records: a window that
    // exists is put back at its default size, centred; a record whose window
    // is not made has its default placement written all the same.
    QHash<int, TvoForm *> windows;
    QList<TvoForm *> fixed;
    // Qt lists hidden windows here too, so a dialog that was made and closed is reset along with
    // the visible ones. Index 0 means that the window has no placement record.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TvoForm *>(widget)) {
            if (form->placementIndex() != 0)
                windows.insert(form->placementIndex(), form);
            else
                fixed << form;
        }
    }
    if (WMs) {
        auto *main = windowHostAs<DialogsMainWindow>();
        if (main)
            main->setDefinitionsPanelWidth(WMs->getItems(1).DefaultSplitterLeft);
        // Records count from 1, and no more than nine are handled: with a count of 6 the loop runs
        // 1 to 6, with 12 it stops at 9.
        for (int index = 1; index <= std::min(9, WMs->Count()); ++index) {
            // When the main window reports that it did not reset itself, record 1 goes through the
            // same two branches as the others.
            if (index == 1 && main && main->resetMainWindowPlacement()) {
                // The main window moved there itself.
            } else if (windows.contains(index) && windowPlacementStore()) {
                windowPlacementStore()->resetPlacement(index, *windows.value(index));
            } else {
                // Reached when the window does not exist or there is no placement store; the
                // record is reset against a blank state and the current work area.
                TvoWindowState state;
                WMs->getItems(index).WMReset(state, workArea(), true);
            }
            // The main window has just been placed.
            if (index == 1)
                WMs->getItems(1).setFormPositionReset(false);
        }
        // Written once, after all the records have been changed.
        WMs->SaveAll();
    }
    if (UP) {
        UP->ResetAutoSize();
        UP->ResetAutoAlign();
        UP->WritePreferences();
    }
    // The reset takes effect at once: a Cancel of the dialog puts back what
    // the user edited here, never the sizes and alignments just reset.
    TvoUP::resetAutoSizeIn(m_snapshot);
    // The snapshot is changed along with UP. Otherwise done() would restore the old sizes and
    // alignments after a Cancel.
    TvoUP::resetAutoAlignIn(m_snapshot);
    for (TvoForm *form : fixed)
        form->ResetPosition();
    // Brings this dialog to the front again after the other windows have been placed, before the
    // result is reported.
    raise();
    activateWindow();
    ShowCloseMessage(sdkInformation, QStringLiteral("OF002"), {uiText(2393)}, uiText(2200));
}

// Asks, then registers the file types at once. This does not wait for Close, and Cancel does not
// take it back, since done() restores only UP's values and the hint delays.
void TUF_Options::reassociateClicked()
{
    balloon()->hideHint();
    BBtn_Close->setFocus();
    // Without AD the folder and program are empty texts, and the question is still asked.
    const QString folder = AD ? AD->getAppFolder() : QString();
    const QString program = AD ? AD->getAppFileName() : QString();
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = QStringList{uiText(2394), QString(), formatText(uiText(2395), folder, program)};
    dialog.SetupStdDlg_MR(sdkQuestion, QStringLiteral("OF003"),
                          uiText(2201) + u'\n' + formatText(uiText(2202), folder, program), uiText(493), ModalResult::Yes, 55,
                          uiText(2203) + u'\n' + uiText(2204), uiText(490), ModalResult::No, 27);
    if (dialog.ShowModal() != ModalResult::Yes)
        return;
    // A missing UP is reported like a failed registration, with the warning OF005.
    if (UP && UP->RegisterFileTypes())
        ShowCloseMessage(sdkInformation, QStringLiteral("OF004"),
                         {uiText(2396), QString(), formatText(uiText(2397), folder, program)}, uiText(2205));
    else
        ShowCloseMessage(sdkWarning, QStringLiteral("OF005"),
                         {uiText(2479), QString(), formatText(uiText(2480), folder, program)}, uiText(2206));
}

void TUF_Options::browseTemplate()
{
    balloon()->hideHint();
    if (TB_UP_DefaultTF->isEnabled())
        TB_UP_DefaultTF->setFocus();
    TvoDV &dv = DefinitionRepairs::validation();
    const QString path = TB_UP_DefaultTF->text().trimmed();
    // The folder part of the path: for "C:/T/a.xlsx" it is "C:/T". If that folder exists but the
    // file does not, the dialog starts there with no file name; if the folder is missing too, it
    // starts in the current directory.
    const QString folder = QFileInfo(path).path().trimmed();
    FileDialogRequest request;
    request.kind = FileDialogRequest::OpenFile;
    request.title = framed(uiText(2353));
    request.filters = {formatText(uiText(2355), QStringLiteral("xls"), QStringLiteral("xlsx"))};
    request.startFolder = !path.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
    request.fileName = !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
    request.okCaption = uiText(2363);
    // No value means that the user cancelled, and the field stays as it was.
    const std::optional<QString> chosen = fileDialogs().choose(request);
    if (!chosen)
        return;
    const QString picked = chosen->trimmed();
    // Picking the same file again, in whatever case, leaves the text alone and skips the check.
    if (picked.compare(path, Qt::CaseInsensitive) != 0) {
        // True means the file was refused; the old path then stays in the field.
        if (dv.CheckXLFileDlg(uiText(LabelDefaultTF), picked))
            return;
        // The change signal of the field runs UpdateControls, so the status image follows without
        // a call here.
        TB_UP_DefaultTF->setText(picked);
    }
    if (TB_UP_DefaultTF->isEnabled())
        TB_UP_DefaultTF->setFocus();
}

// Opens the template shown, under any choice. The checks run in order, first the path, then
// whether the file is found, then the confirmation, and the first that returns true ends the
// method.
void TUF_Options::openTemplate()
{
    balloon()->hideHint();
    BBtn_Close->setFocus();
    TvoDV &dv = DefinitionRepairs::validation();
    const QString label = uiText(LabelDefaultTF);
    const QString path = TB_UP_DefaultTF->text().trimmed();
    if (dv.CheckDPFEDlg(label, path) || dv.CheckFileFoundDlg(label, path))
        return;
    // True stops the opening, despite the name. Without OCP no confirmation is asked.
    if (OCP && OCP->ConfirmOpen(label, path))
        return;
    ShellOpenDocumentOrWarn(path, label);
}

void TUF_Options::browseFolder()
{
    balloon()->hideHint();
    const QString folder = BrowseForFolder(uiText(2398));
    // An empty answer leaves the field alone. A new folder is checked through the field's change
    // signal, as in browseTemplate.
    if (!folder.isEmpty())
        TB_UP_DefaultOFFolder->setText(folder);
}

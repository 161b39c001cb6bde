#include "dialogs/TUF_AddRenameCopy.h"

#include "base/TextFormat.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/StdDlg.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoWindowHost.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoFieldFilter.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/TvoStatusImage.h"
#include "dialogs/DialogsMainWindow.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum class Mode { Add, Rename, Copy };

Mode currentMode()
{
    if (AD && AD->RenameMode)
        return Mode::Rename;
    if (AD && AD->CopyMode)
        return Mode::Copy;
    return Mode::Add;
}

// The texts of each mode: caption, action caption, its hint lines, Cancel's
// hint lines, the glyph, and the commit's refusal.
struct ModeTexts {
    int caption;
    int action;
    int actionHint1, actionHint2;
    int cancelHint1, cancelHint2;
    int glyph;
    const char *refusalId;
    int refusal;
};

const ModeTexts &textsOf(Mode mode)
{
    static const ModeTexts add{267, 271, 1981, 1982, 1987, 1988, Glyph3216::Add, "ARF001", 2549};
    static const ModeTexts rename{268, 272, 1983, 1984, 1989, 1990, Glyph3216::Rename, "ARF002", 2550};
    static const ModeTexts copy{269, 273, 1985, 1986, 1991, 1992, Glyph3216::Copy, "ARF003", 2551};
    switch (mode) {
    case Mode::Rename: return rename;
    case Mode::Copy: return copy;
    default: return add;
    }
}

// The description box asks for its design width but takes less where a
// small screen limits the dialog: it then stretches over the room left of
// the status mark rather than running under it.
class DescriptionLineEdit : public QLineEdit {
public:
    DescriptionLineEdit(int designWidth, QWidget *parent)
        : QLineEdit(parent)
        , m_designWidth(designWidth)
    {
    }
    QSize sizeHint() const override { return {std::max(m_designWidth, minimumSizeHint().width()), QLineEdit::sizeHint().height()}; }

private:
    int m_designWidth;
};

constexpr int TextAlreadyExists = 2552; // "An ZAV Definition with this description already exists."

} // namespace

TUF_AddRenameCopy::TUF_AddRenameCopy(QWidget *parent)
    : TvoFixedDialog(21, QStringLiteral("UF_AddRenameCopy"), ModalResult::Cancel, parent)
{
    Lbl_Description = new QLabel(QStringLiteral(" Description "), this);
    Lbl_Description->setObjectName(QStringLiteral("Lbl_Description"));
    TB_Description = new DescriptionLineEdit(scaledWidth(500), this);
    TB_Description->setObjectName(QStringLiteral("TB_Description"));
    Img_Description = new TvoStatusImage(this);
    Img_Description->setObjectName(QStringLiteral("Img_Description"));
    BBtn_AddRenameCopy = makeButton(QStringLiteral("BBtn_AddRenameCopy"), QString(), Glyph3216::Add, this);
    BBtn_Cancel = makeButton(QStringLiteral("BBtn_Cancel"), QString(), Glyph3216::Cancel, this);
    for (QPushButton *button : {BBtn_AddRenameCopy, BBtn_Cancel}) {
        button->setFixedSize(scaledWidth(80), buttonHeight());
    }

    auto *field = new QHBoxLayout;
    field->setContentsMargins(8, 6, 8, 6);
    field->setSpacing(8);
    field->addWidget(Lbl_Description);
    field->addWidget(TB_Description, 1);
    field->addSpacing(-4);
    field->addWidget(Img_Description);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addStretch(1);
    buttons->addWidget(BBtn_AddRenameCopy);
    buttons->addSpacing(8 - buttons->spacing());
    buttons->addWidget(BBtn_Cancel);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addLayout(field);
    all->addWidget(line);
    all->addLayout(buttons);

    m_filter = new TvoFieldFilter(TB_Description, balloon(), MaxDescription, FieldChars::Any);
    m_filter->onReturn = [this](bool) {
        if (BBtn_AddRenameCopy->isEnabled() && CheckUniqueDescription())
            setModalResult(ModalResult::Ok);
    };
    connect(TB_Description, &QLineEdit::textChanged, this, [this] {
        balloon()->hideHint();
        CheckDescription();
    });
    connect(TB_Description, &QLineEdit::editingFinished, balloon(), &TvoBalloonHint::hideHint);
    connect(BBtn_AddRenameCopy, &QPushButton::clicked, this, &TUF_AddRenameCopy::commit);
    connect(BBtn_Cancel, &QPushButton::clicked, this, [this] {
        balloon()->hideHint();
        setModalResult(ModalResult::Cancel);
    });
    prepareForm();
}

void TUF_AddRenameCopy::SetCaptions()
{
    BBtn_Cancel->setText(caption(274));
    SetupForMode(QString());
}

void TUF_AddRenameCopy::SetHints()
{
    setHintLines(TB_Description, {uiText(1979), formatText(uiText(1980), MaxDescription)});
}

void TUF_AddRenameCopy::SetupForMode(const QString &selectedDescription)
{
    const Mode mode = currentMode();
    const ModeTexts &texts = textsOf(mode);
    setWindowTitle(framed(formatText(uiText(texts.caption), productName())));
    BBtn_AddRenameCopy->setText(caption(texts.action));
    BBtn_AddRenameCopy->setIcon(QIcon(buttonGlyph(texts.glyph)));
    setHintLines(BBtn_AddRenameCopy, {uiText(texts.actionHint1), uiText(texts.actionHint2)});
    setHintLines(BBtn_Cancel, {uiText(texts.cancelHint1), uiText(texts.cancelHint2)});
    switch (mode) {
    case Mode::Add:
        TB_Description->setText(uiText(270));
        break;
    case Mode::Rename:
        TB_Description->setText(selectedDescription);
        break;
    case Mode::Copy:
        TB_Description->setText(formatText(uiText(1601), selectedDescription).left(MaxDescription));
        break;
    }
}

QString TUF_AddRenameCopy::description() const
{
    return TB_Description->text().trimmed();
}

void TUF_AddRenameCopy::FormActivate()
{
    TvoFixedDialog::FormActivate();
    balloon()->hideHint();
    CheckDescription();
    if (TB_Description->isEnabled()) {
        TB_Description->selectAll();
        TB_Description->setFocus();
    }
}

void TUF_AddRenameCopy::CheckDescription()
{
    TvoDV &dv = DefinitionRepairs::validation();
    const QString text = TB_Description->text().trimmed();
    BBtn_AddRenameCopy->setEnabled(!text.isEmpty());
    dv.LastStatus.clear();
    bool invalid = dv.CheckDescription(text);
    if (!invalid && SDs) {
        const bool renaming = currentMode() == Mode::Rename;
        for (int i = 1; i <= SDs->Count(); ++i) {
            const QString other = SDs->getItems(i)->getDescription();
            if (other.isEmpty() || (renaming && i == SDs->ActiveSD()))
                continue;
            if (dv.CheckDescriptionUnique(i, uiText(1598), other, formatText(uiText(1597), i), text)) {
                invalid = true;
                break;
            }
        }
    }
    Img_Description->SetFieldStatus(dv.LastStatus, invalid);
}

QString TUF_AddRenameCopy::selectedLine() const
{
    if (auto *main = windowHostAs<DialogsMainWindow>())
        return main->selectedDefinitionText();
    if (SDs && SDs->ActiveSD() > 0)
        return SDs->activeItem()->getDescription().trimmed();
    return {};
}

bool TUF_AddRenameCopy::CheckUniqueDescription()
{
    TB_Description->setText(TB_Description->text().trimmed());
    const QString text = TB_Description->text();
    const Mode mode = currentMode();
    int duplicate = 0;
    for (int i = 1; SDs && i <= SDs->Count(); ++i) {
        if (SDs->getItems(i)->getDescription().toUpper() == text.toUpper()) {
            duplicate = i;
            break;
        }
    }
    // Renaming a definition to its own description, in any letter case.
    if (duplicate != 0 && mode == Mode::Rename && selectedLine().toUpper() == text.toUpper())
        duplicate = 0;
    if (duplicate == 0) {
        if (TB_Description->isEnabled())
            TB_Description->setFocus();
        return true;
    }
    const ModeTexts &texts = textsOf(mode);
    ShowCloseMessage(sdkWarning, QString::fromLatin1(texts.refusalId),
                     {uiText(texts.refusal), QString(), uiText(TextAlreadyExists), QString(),
                      SDs->getItems(duplicate)->getDescription()},
                     uiText(2197));
    TB_Description->selectAll();
    TB_Description->setFocus();
    return false;
}

void TUF_AddRenameCopy::commit()
{
    balloon()->hideHint();
    if (CheckUniqueDescription())
        setModalResult(ModalResult::Ok);
}

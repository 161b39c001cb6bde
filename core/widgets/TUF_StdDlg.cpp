#include "core/widgets/TUF_StdDlg.h"

#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/TextFormat.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoImageList.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

TUF_StdDlg *startupInstance = nullptr;

constexpr int ImagePanelWidth = 48;
constexpr int SpacerWidth = 8;
constexpr int BevelHeight = 2;
constexpr int ButtonGap = 8;
constexpr int PictureHeight = 32;
constexpr int DesignButtonWidth = 80;

// The shortcut line each glyph's button carries in its hint.
struct GlyphShortcut {
    int glyph;
    int textId;
};
constexpr GlyphShortcut glyphShortcuts[] = {
    {10, 2156}, {12, 2157}, {13, 2158}, {27, 2159}, {28, 2160}, {44, 2161}, {55, 2162},
};

const char *const kindImageNames[] = {"Img_Critical", "Img_Warning", "Img_Info", "Img_Question"};
const char *const buttonNames[] = {"BBtn_L", "BBtn_M", "BBtn_R"};
const char *const setupOperationNames[] = {"UF_StdDlg.SetupBBtn_L", "UF_StdDlg.SetupBBtn_M",
                                           "UF_StdDlg.SetupBBtn_R"};

QFrame *topLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    return line;
}

} // namespace

TUF_StdDlg::TUF_StdDlg(QWidget *parent, bool startupWindow)
    : TvoForm(startupWindow ? 35 : 0, QStringLiteral("UF_StdDlg"), parent)
    , m_startupWindow(startupWindow)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setSizeGripEnabled(false);

    m_pnlImage = new QWidget(this);
    m_pnlImage->setObjectName(QStringLiteral("Pnl_Image"));
    for (int kind = 1; kind <= 4; ++kind) {
        auto *image = new QLabel(m_pnlImage);
        image->setObjectName(QString::fromLatin1(kindImageNames[kind - 1]));
        image->setPixmap(messageKindPicture(kind));
        image->setGeometry(kind == 1 ? 10 : 8, 8, 32, 32);
        image->hide();
        m_kindImages[static_cast<size_t>(kind - 1)] = image;
    }

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo_StdDlg"));
    m_memo->setReadOnly(true);
    m_memo->setFrameStyle(QFrame::NoFrame);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setFocusPolicy(Qt::NoFocus);
    m_memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_memo->setBackgroundRole(QPalette::Button);
    m_memo->viewport()->setBackgroundRole(QPalette::Button);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_pnlSpacer = new QWidget(this);
    m_pnlSpacer->setObjectName(QStringLiteral("Pnl_Spacer"));

    m_pnlCheckBox = new QWidget(this);
    m_pnlCheckBox->setObjectName(QStringLiteral("Pnl_StdDlg_CB"));
    m_bvlCheckBox = topLine(m_pnlCheckBox, "Bvl_StdDlg_CB");
    m_checkBox = new QCheckBox(m_pnlCheckBox);
    m_checkBox->setObjectName(QStringLiteral("CB_StdDlg"));
    connect(m_checkBox, &QCheckBox::toggled, this, [this] {
        if (!m_ignoreCheckBoxClick)
            focusDefaultButton();
    });

    m_pnlButtons = new QWidget(this);
    m_pnlButtons->setObjectName(QStringLiteral("Pnl_StdDlg_BBtn"));
    m_bvlButtons = topLine(m_pnlButtons, "Bvl_StdDlg_BBtn");
    m_lblMsgId = new QLabel(QStringLiteral(" MsgID "), m_pnlButtons);
    m_lblMsgId->setObjectName(QStringLiteral("Lbl_MsgID"));
    m_lblMsgId->setTextFormat(Qt::PlainText);
    m_lblMsgId->setEnabled(false);
    m_lblMsgId->hide();
    for (int slot = Left; slot <= Right; ++slot) {
        auto *button = new QPushButton(m_pnlButtons);
        button->setObjectName(QString::fromLatin1(buttonNames[slot]));
        // Return presses the button with the focus, else the default one.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this,
                [this, slot] { done(m_modalResults[static_cast<size_t>(slot)]); });
        m_buttons[static_cast<size_t>(slot)] = button;
    }

    if (m_startupWindow && !startupInstance)
        startupInstance = this;
    prepareForm();
}

TUF_StdDlg::~TUF_StdDlg()
{
    if (startupInstance == this)
        startupInstance = nullptr;
}

TUF_StdDlg *TUF_StdDlg::instance()
{
    return startupInstance;
}

// ---- Builders --------------------------------------------------------------

void TUF_StdDlg::SetupStdDlg_R(int kind, const QString &msgId, const QString &hintR, const QString &captionR,
                               int modalResultR, int glyphR)
{
    m_pnlCheckBox->hide();
    hideUnusedButtons(Right);
    useButton(Right, StdDlgButton{hintR, true, captionR, modalResultR, glyphR});
    finishSetup(kind, msgId);
}

void TUF_StdDlg::SetupStdDlg_MR(int kind, const QString &msgId, const QString &hintM, const QString &captionM,
                                int modalResultM, int glyphM, const QString &hintR, const QString &captionR,
                                int modalResultR, int glyphR)
{
    m_pnlCheckBox->hide();
    hideUnusedButtons(Middle);
    useButton(Middle, StdDlgButton{hintM, true, captionM, modalResultM, glyphM});
    useButton(Right, StdDlgButton{hintR, true, captionR, modalResultR, glyphR});
    finishSetup(kind, msgId);
}

void TUF_StdDlg::SetupStdDlg_LMR(int kind, const QString &msgId, const QString &hintL, const QString &captionL,
                                 int modalResultL, int glyphL, const QString &hintM, const QString &captionM,
                                 int modalResultM, int glyphM, const QString &hintR, const QString &captionR,
                                 int modalResultR, int glyphR)
{
    m_pnlCheckBox->hide();
    useButton(Left, StdDlgButton{hintL, true, captionL, modalResultL, glyphL});
    useButton(Middle, StdDlgButton{hintM, true, captionM, modalResultM, glyphM});
    useButton(Right, StdDlgButton{hintR, true, captionR, modalResultR, glyphR});
    finishSetup(kind, msgId);
}

void TUF_StdDlg::SetupStdDlg_CB(int kind, const QString &msgId, const QString &checkBoxCaption,
                                const StdDlgButton &left, const StdDlgButton &middle, const StdDlgButton &right)
{
    if (checkBoxCaption.isEmpty())
        m_pnlCheckBox->hide(); // no check box without a caption
    else
        setupCheckBox(checkBoxCaption);
    // A hidden button is set up all the same.
    useButton(Left, left);
    useButton(Middle, middle);
    useButton(Right, right);
    finishSetup(kind, msgId);
}

// The box starts unchecked every time; unchecking it is not a click.
void TUF_StdDlg::setupCheckBox(const QString &caption)
{
    m_checkBox->setText(caption);
    m_ignoreCheckBoxClick = true;
    m_checkBox->setChecked(false);
    m_ignoreCheckBoxClick = false;
    m_checkBox->resize(m_checkBox->sizeHint().width(), m_checkBox->height());
    m_pnlCheckBox->show();
}

void TUF_StdDlg::hideUnusedButtons(int firstUsed)
{
    for (int slot = Left; slot < firstUsed; ++slot)
        m_buttons[static_cast<size_t>(slot)]->hide();
}

void TUF_StdDlg::useButton(Slot slot, const StdDlgButton &button)
{
    setupButton(slot, button.caption, button.modalResult, button.glyph, setupOperationNames[slot]);
    QPushButton *widget = m_buttons[static_cast<size_t>(slot)];
    widget->setToolTip(StdDlgButtonHint(button.glyph, button.hint));
    widget->setVisible(button.visible);
}

void TUF_StdDlg::finishSetup(int kind, const QString &msgId)
{
    m_pnlButtons->show();
    // The first button shown, from the left, is the default one: Return
    // and Space answer with it as the box opens.
    QPushButton *first = nullptr;
    for (QPushButton *button : m_buttons) {
        button->setDefault(false);
        if (!first && !button->isHidden())
            first = button;
    }
    if (first)
        first->setDefault(true);
    m_lblMsgId->setText(framed(msgId));
    m_lblMsgId->adjustSize();
    FormatStdDlgMessage(kind);
}

void TUF_StdDlg::SetupBBtn_L(const QString &caption, int modalResult, int glyph)
{
    setupButton(Left, caption, modalResult, glyph, setupOperationNames[Left]);
}

void TUF_StdDlg::SetupBBtn_M(const QString &caption, int modalResult, int glyph)
{
    setupButton(Middle, caption, modalResult, glyph, setupOperationNames[Middle]);
}

void TUF_StdDlg::SetupBBtn_R(const QString &caption, int modalResult, int glyph)
{
    setupButton(Right, caption, modalResult, glyph, setupOperationNames[Right]);
}

void TUF_StdDlg::setupButton(Slot slot, const QString &caption, int modalResult, int glyph,
                             const char *operationName)
{
    QPushButton *button = m_buttons[static_cast<size_t>(slot)];
    button->setText(caption);
    m_modalResults[static_cast<size_t>(slot)] = modalResult;
    button->setIcon(QIcon());
    const TvoImageList &glyphs = IL_Main_16();
    if (!CheckIndexRange(glyph, 0, glyphs.Count() - 1, QString::fromLatin1(operationName)))
        button->setIcon(QIcon(glyphs.image(glyph)));
}

QString TUF_StdDlg::StdDlgButtonHint(int glyph, const QString &hint)
{
    for (const GlyphShortcut &shortcut : glyphShortcuts) {
        if (shortcut.glyph == glyph)
            return hint + u'\n' + uiText(shortcut.textId);
    }
    return hint;
}

int TUF_StdDlg::escapeResult() const
{
    StdDlgMessage shown;
    const QPushButton *right = m_buttons[Right];
    if (!right->isHidden())
        shown.buttons[Right] = StdDlgButton{QString(), true, right->text(), m_modalResults[Right], -1};
    return shown.escapeResult();
}

void TUF_StdDlg::reject()
{
    done(escapeResult());
}

// ---- The message text ----------------------------------------------------

// A line of text is read best at a measure well short of a wide screen: the
// box is at most about half the work area wide, less its margins.
int TUF_StdDlg::wrapWidth() const
{
    const QFontMetrics metrics(font());
    return workArea().width() / 2 - SpacerWidth - ImagePanelWidth - 2 * metrics.horizontalAdvance(QStringLiteral("  "));
}

namespace {

// The characters of text, from its start, that fit in width (one at least,
// and never half of a surrogate pair).
qsizetype fittingLength(const QString &text, const QFontMetrics &metrics, int width)
{
    qsizetype low = 1;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) < width)
            low = middle;
        else
            high = middle - 1;
    }
    if (low < text.size() && text.at(low - 1).isHighSurrogate())
        low = low > 1 ? low - 1 : low + 1;
    return low;
}

} // namespace

// A line wider than the wrap width breaks at the last space that fits, the
// spaces at the break left out; a word that is wider by itself (a long
// path) breaks after its last path separator that fits, else where the
// width ends.  Spaces that begin the line stay (an indented line).
QStringList TUF_StdDlg::wrapLine(const QString &line, const QFontMetrics &metrics, int width)
{
    QStringList pieces;
    QString rest = line;
    while (metrics.horizontalAdvance(rest) >= width) {
        const qsizetype fit = fittingLength(rest, metrics, width);
        qsizetype indent = 0;
        while (indent < rest.size() && rest.at(indent) == u' ')
            ++indent;
        const qsizetype space = rest.lastIndexOf(u' ', fit);
        qsizetype end = 0;
        qsizetype next = 0;
        if (space > indent) {
            end = space;
            while (end > indent && rest.at(end - 1) == u' ')
                --end;
            next = space;
            while (next < rest.size() && rest.at(next) == u' ')
                ++next;
        } else {
            const qsizetype separator = rest.lastIndexOf(u'/', fit - 1);
            end = next = separator > indent ? separator + 1 : fit;
        }
        pieces << rest.left(end);
        rest = rest.mid(next);
        if (rest.isEmpty())
            return pieces; // the break took the line's last spaces
    }
    pieces << rest;
    return pieces;
}

void TUF_StdDlg::emitPiece(QStringList &memo, const QString &piece) const
{
    memo << framed(piece);
}

void TUF_StdDlg::FormatStdDlgMessage(int kind)
{
    static const int titleTextIds[] = {479, 480, 481, 482};
    for (QLabel *image : m_kindImages)
        image->hide();
    if (kind >= sdkCritical && kind <= sdkQuestion) {
        setWindowTitle(m_systemTitle.isEmpty() ? framed(formatText(uiText(titleTextIds[kind - 1]), productName()))
                                               : m_systemTitle);
        m_kindImages[static_cast<size_t>(kind - 1)]->show();
    }

    // Each line break of an entry begins a memo line, and each entry gives
    // at least one (an empty entry a blank line); lines wider than the wrap
    // width are broken between words.
    const QFontMetrics metrics(font());
    const int wrap = wrapWidth();
    QStringList memo;
    for (const QString &entry : std::as_const(MessageLines)) {
        QString text = entry;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        text.replace(u'\n', u'\r');
        for (const QString &line : text.split(u'\r'))
            for (const QString &piece : wrapLine(line, metrics, wrap))
                emitPiece(memo, piece);
    }

    // The blank lines at the very start and end go, and so do the frame
    // blanks before the first and after the last line.
    const QString trimmed = trimText(memo.join(u'\n'));
    m_memoLines = trimmed.isEmpty() ? QStringList() : trimmed.split(u'\n');
    m_memoLines.prepend(QString());
    if (m_memoLines.size() > 1)
        m_memoLines[1] = framed(m_memoLines[1]);
    m_memoLines.append(QString());
    m_memo->setPlainText(m_memoLines.join(u'\n'));
    FitToWorkArea();
}

QStringList TUF_StdDlg::memoLines() const
{
    return m_memoLines;
}

QString TUF_StdDlg::messageId() const
{
    return trimText(m_lblMsgId->text());
}

bool TUF_StdDlg::isCheckBoxChecked() const
{
    return m_checkBox->isChecked();
}

// ---- Layout --------------------------------------------------------------

void TUF_StdDlg::SetFonts()
{
    TvoForm::SetFonts();
    m_memo->setFont(font());
}

void TUF_StdDlg::SetControlSizes()
{
    m_checkBox->resize(m_checkBox->width(), UITextHeight);
    m_pnlCheckBox->resize(m_pnlCheckBox->width(), UITextHeight + 12);
    for (QPushButton *button : m_buttons)
        button->resize(scaledWidth(DesignButtonWidth), buttonHeight());
    m_pnlButtons->resize(m_pnlButtons->width(), buttonHeight() + 12);
}

void TUF_StdDlg::ArrangeControls()
{
    m_lblMsgId->move(8, (m_pnlButtons->height() - m_lblMsgId->height()) / 2);
    layoutBands();
}

// The image panel docks left, the spacer right, the button band at the
// bottom and the check-box band directly above it; the memo fills the rest.
void TUF_StdDlg::layoutBands()
{
    int bottom = height();
    if (!m_pnlButtons->isHidden()) {
        bottom -= m_pnlButtons->height();
        m_pnlButtons->setGeometry(0, bottom, width(), m_pnlButtons->height());
        m_bvlButtons->setGeometry(0, 0, width(), BevelHeight);
    }
    if (!m_pnlCheckBox->isHidden()) {
        bottom -= m_pnlCheckBox->height();
        m_pnlCheckBox->setGeometry(0, bottom, width(), m_pnlCheckBox->height());
        m_bvlCheckBox->setGeometry(0, 0, width(), BevelHeight);
        m_checkBox->move(8, 6);
    }
    m_pnlImage->setGeometry(0, 0, ImagePanelWidth, bottom);
    m_pnlSpacer->setGeometry(width() - SpacerWidth, 0, SpacerWidth, bottom);
    m_memo->setGeometry(ImagePanelWidth, 0, std::max(0, width() - ImagePanelWidth - SpacerWidth), bottom);
    AlignButtons();
}

void TUF_StdDlg::AlignButtons()
{
    const int top = 6;
    int right = m_pnlButtons->width();
    // Fixed slots from the right: a hidden button leaves its slot empty.
    for (int slot = Right; slot >= Left; --slot) {
        QPushButton *button = m_buttons[static_cast<size_t>(slot)];
        const int left = right - ButtonGap - button->width();
        button->move(left, top);
        right = left;
    }
}

void TUF_StdDlg::SetMinSize()
{
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.size(Qt::TextSingleLine, QStringLiteral("gM")).height();
    const auto memoLineCount = static_cast<int>(m_memoLines.size());
    int minimumHeight = std::max(lineHeight * (memoLineCount + 1), PictureHeight + 14);
    if (!m_pnlCheckBox->isHidden())
        minimumHeight += m_pnlCheckBox->height();
    if (!m_pnlButtons->isHidden())
        minimumHeight += m_pnlButtons->height();

    int minimumWidth = CaptionTextWidth(windowTitle(), false, true);
    const int scrollBarWidth = m_memoScrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    for (const QString &line : std::as_const(m_memoLines))
        minimumWidth = std::max(minimumWidth, metrics.horizontalAdvance(line) + ImagePanelWidth + 10 + SpacerWidth
                                                  + scrollBarWidth);
    if (!m_pnlCheckBox->isHidden())
        minimumWidth = std::max(minimumWidth, m_checkBox->x() + m_checkBox->width() + 8);
    int buttonRow = m_lblMsgId->width() + 8;
    if (!m_buttons[Left]->isHidden())
        buttonRow += 8 + m_buttons[Left]->width() + 8;
    if (!m_buttons[Middle]->isHidden())
        buttonRow += m_buttons[Middle]->width() + 8;
    buttonRow += m_buttons[Right]->isHidden() ? 8 : m_buttons[Right]->width() + 8;
    minimumWidth = std::max(minimumWidth, buttonRow);
    setMinimumSize(minimumWidth, minimumHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layoutBands();
}

// The work area less the window frame's title bar and borders, which lie
// outside the client area that the geometry gives: measured on the shown
// window, else the style's title bar and frame.  A box as high as the work
// area had its title bar, or its buttons, off the screen.
//
// The frame's sides count as its title bar does: a box as wide as the work
// area ran past it by the borders.  And above a device pixel ratio of 1 the
// toolkit gives the frame in whole logical pixels rounded from the window
// manager's device pixels (a border of one device pixel is half a logical
// one at scale 2), so a box fitted to the rounded frame could end a device
// pixel past the screen: a logical pixel more is left free on each axis.
QRect TUF_StdDlg::clientWorkArea() const
{
    const QRect area = workArea();
    const int shownFrame = frameGeometry().height() - geometry().height();
    const bool frameShown = isVisible() && shownFrame > 0;
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int frame = frameShown ? shownFrame : style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border + 4;
    const int top = frameShown ? geometry().y() - frameGeometry().y() : frame;
    const int sides = frameShown ? frameGeometry().width() - geometry().width() : 2 * border;
    const int left = frameShown ? geometry().x() - frameGeometry().x() : border;
    const int roundingSlack = devicePixelRatioF() > 1.0 ? 1 : 0;
    return QRect(area.x() + left, area.y() + top, std::max(area.width() - sides - roundingSlack, 1),
                 std::max(area.height() - frame - roundingSlack, 1));
}

// Always exactly the minimum size, limited to the work area; a message
// taller than the work area scrolls.
void TUF_StdDlg::FitToWorkArea()
{
    const QRect area = clientWorkArea();
    m_memoScrolls = false;
    SetMinSize();
    if (minimumHeight() > area.height()) {
        m_memoScrolls = true;
        SetMinSize(); // with room for the scroll bar
    }
    const int height = std::min(minimumHeight(), area.height());
    m_memo->setVerticalScrollBarPolicy(m_memoScrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int width = std::min(area.width(), minimumWidth());
    setMinimumSize(width, height);
    setGeometry(centredIn(area, QSize(width, height)));
    setFixedSize(width, height);
    AlignButtons();
}

void TUF_StdDlg::ResetPosition()
{
    FitToWorkArea();
    setGeometry(centredIn(clientWorkArea(), size()));
}

void TUF_StdDlg::resizeEvent(QResizeEvent *event)
{
    TvoForm::resizeEvent(event);
    layoutBands();
}

void TUF_StdDlg::showEvent(QShowEvent *event)
{
    TvoForm::showEvent(event);
    restoreMinimisedMainWindow();
    ArrangeControls();
    FitToWorkArea();
    watchFrame();
    raise();
    activateWindow();
    focusDefaultButton();
}

QPushButton *TUF_StdDlg::defaultButton() const
{
    for (QPushButton *button : m_buttons)
        if (button->isDefault() && !button->isHidden())
            return button;
    return nullptr;
}

void TUF_StdDlg::focusDefaultButton()
{
    if (QPushButton *button = defaultButton(); button && !m_pnlButtons->isHidden())
        button->setFocus(Qt::OtherFocusReason);
}

// ---- Showing a prepared message -------------------------------------------

StdDlgAnswer TUF_StdDlg::showMessage(const StdDlgMessage &message)
{
    MessageLines = message.lines;
    if (message.checkBoxCaption) {
        setupCheckBox(*message.checkBoxCaption);
    } else {
        m_pnlCheckBox->hide();
    }
    // The builders' buttons; a slot the message leaves empty stays hidden.
    for (int slot = Left; slot <= Right; ++slot) {
        const std::optional<StdDlgButton> &button = message.buttons[static_cast<size_t>(slot)];
        if (button)
            useButton(static_cast<Slot>(slot), *button);
        else
            m_buttons[static_cast<size_t>(slot)]->hide();
    }
    m_systemTitle.clear();
    finishSetup(message.kind, message.messageId);
    StdDlgAnswer answer;
    answer.modalResult = exec();
    answer.checkBoxChecked = message.checkBoxCaption.has_value() && isCheckBoxChecked();
    return answer;
}

void TUF_StdDlg::SetupSystemMessage(const QString &title, const QString &text)
{
    // Its lines come framed by a space each, as the box frames its own.
    MessageLines.clear();
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QString line : lines.split(u'\n')) {
        if (line.startsWith(u' '))
            line.remove(0, 1);
        if (line.endsWith(u' '))
            line.chop(1);
        MessageLines << line;
    }
    m_pnlCheckBox->hide();
    hideUnusedButtons(Right);
    // Its texts are fixed, and so is its button: no catalogue, no glyph.
    QPushButton *ok = m_buttons[Right];
    ok->setText(QStringLiteral("OK"));
    ok->setIcon(QIcon());
    ok->setToolTip(QString());
    ok->show();
    m_modalResults[Right] = ModalResult::Ok;
    m_systemTitle = title;
    finishSetup(sdkCritical, QString());
}

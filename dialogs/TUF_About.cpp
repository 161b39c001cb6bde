#include "dialogs/TUF_About.h"

#include "base/TextFormat.h"
#include "controls/TvoGrid.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoImageList.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

const QString TUF_About::WebAddress = QStringLiteral("https://www.quillfen.com/");

namespace {

const QString applicationTitle = QStringLiteral("Telvane ZAV Orvex: Plotwright");
const QString makerName = QStringLiteral("Quillfen");
// Row captions: Application, Version, Excel Version, Office Compatibility
// Pack, Project Version, Website.
constexpr int rowCaptions[] = {254, 255, 259, 261, 260, 265};

} // namespace

TUF_About::TUF_About(QWidget *parent)
    : TvoFixedDialog(20, QStringLiteral("UF_About"), ModalResult::Close, parent)
{
    SG_About = new TvoGrid(this);
    SG_About->setObjectName(QStringLiteral("SG_About"));
    SG_About->SetColCount(1);
    SG_About->SetRowCount(6);
    SG_About->SetGutterKind(gkString);
    SG_About->SetGutterWidth(120);
    SG_About->SetShowHeader(false);
    SG_About->SetShowSelection(false);
    SG_About->SetGridReadOnly(true);
    SG_About->SetScrollBarKind(ssNone);
    SG_About->SetHomeHorAlign(haLeft);
    SG_About->setColWidths(1, 250);
    SG_About->OnCellClick = [this](TvoGrid *, int col, int row) {
        if (col == 1 && row == WebsiteRow)
            openWebsite();
    };

    Img_QF = new QLabel(this);
    Img_QF->setObjectName(QStringLiteral("Img_QF"));
    Img_QF->setPixmap(makerLogoPicture());
    Img_QF->setCursor(Qt::PointingHandCursor);
    Img_QF->installEventFilter(this);
    BBtn_Close = makeButton(QStringLiteral("BBtn_Close"), QString(), Glyph3216::Close, this);
    BBtn_Close->setFixedSize(scaledWidth(80), buttonHeight());
    connect(BBtn_Close, &QPushButton::clicked, this, [this] { setModalResult(ModalResult::Close); });

    auto *panel = new QHBoxLayout;
    panel->setContentsMargins(4, 6, 8, 6);
    panel->addWidget(Img_QF, 0, Qt::AlignVCenter);
    panel->addStretch(1);
    panel->addSpacing(24);
    panel->addWidget(BBtn_Close, 0, Qt::AlignVCenter);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addWidget(SG_About);
    all->addLayout(panel);
    prepareForm();
}

void TUF_About::SetCaptions()
{
    setWindowTitle(framed(formatText(uiText(253), productName())));
    for (int row = 1; row <= 6; ++row)
        SG_About->setGutterCellText(row, framed(uiText(rowCaptions[row - 1])));
    BBtn_Close->setText(caption(266));
}

void TUF_About::SetHints()
{
    setPlainHint(Img_QF, formatText(uiText(1976), makerName));
    setHintLines(BBtn_Close, {uiText(1977), uiText(1978)});
}

void TUF_About::SetFonts()
{
    TvoFixedDialog::SetFonts();
    SG_About->SetGridURL(false);
    SG_About->SetGridFontColor(clWindowText);
    SG_About->SetGridFontUnderline(false);
    SG_About->setCellURL(1, WebsiteRow, true);
    SG_About->setCellFontColor(1, WebsiteRow, clBlue);
    SG_About->setCellFontUnderline(1, WebsiteRow, true);
    SG_About->SetDefaultRowHeight(UITextHeight + 8);
    ArrangeGrid();
}

void TUF_About::LoadAbout()
{
    const QString values[] = {
        applicationTitle,
        AD ? AD->getVersion() : TvoAD::ReadFileVersion(),
        XL ? XL->GetVersionName() : uiText(2575),
        OCP ? OCP->getProductName() : uiText(2562),
        MP ? MP->GetVersionName() : uiText(2648),
        WebAddress,
    };
    for (int row = 1; row <= 6; ++row)
        SG_About->setCells(1, row, framed(values[row - 1]));
}

void TUF_About::ArrangeGrid()
{
    SG_About->AutoSizeGutter(false);
    SG_About->AutoSizeCols(false);
    SG_About->setFixedSize(SG_About->CalcTotalWidth(), SG_About->CalcTotalHeight());
}

void TUF_About::FormActivate()
{
    TvoFixedDialog::FormActivate();
    // Once per showing: a detection that fails shows its message once, not
    // again at every return to the dialog.
    LoadAbout();
    ArrangeGrid();
    const QRect area = workArea();
    // A very long value may not widen the dialog past the work area: the
    // grid then gives up the width it cannot have.
    const int room = area.width() - (outerGeometry().width() - width()) - 8;
    if (SG_About->width() > room && room > 0)
        SG_About->setFixedWidth(room);
    FitToWorkArea();
    if (SG_About->isEnabled())
        SG_About->setFocus();
}

void TUF_About::openWebsite()
{
    ShellOpen(WebAddress);
}

bool TUF_About::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Img_QF && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openWebsite();
        if (SG_About->isEnabled())
            SG_About->setFocus();
        return true;
    }
    return TvoFixedDialog::eventFilter(watched, event);
}

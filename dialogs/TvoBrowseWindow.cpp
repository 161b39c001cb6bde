#include "dialogs/TvoBrowseWindow.h"

#include "config/TvoSDs.h"
#include "core/widgets/ScreenMetrics.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TvoStatusPanels.h"

#include <QPushButton>
#include <QTextDocument>

TvoBrowseWindow::TvoBrowseWindow(const ListWindowSpec &spec, bool hasRefresh)
    : TvoListWindow(spec)
{
    m_columnList = new TvoColumnList(this);
    m_columnList->setObjectName(QStringLiteral("LB_%1").arg(objectName().mid(3)));
    setContent(m_columnList);
    if (hasRefresh) {
        m_refresh = new QPushButton(buttonPanel());
        m_refresh->setObjectName(QStringLiteral("BBtn_Refresh"));
        m_refresh->setAutoDefault(false);
        addLeftButton(m_refresh);
        connect(m_refresh, &QPushButton::clicked, this, [this] {
            refreshCache();
            m_columnList->setFocus();
            setModalResult(ModalResult::Retry);
        });
    }
    m_select = new QPushButton(buttonPanel());
    m_select->setObjectName(QStringLiteral("BBtn_Select"));
    m_select->setDefault(true);
    m_cancel = new QPushButton(buttonPanel());
    m_cancel->setObjectName(QStringLiteral("BBtn_Cancel"));
    m_cancel->setAutoDefault(false);
    addRightButton(m_select);
    addRightButton(m_cancel);
    connect(m_select, &QPushButton::clicked, this, [this] { chooseRow(m_columnList->selectedRow()); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_columnList, &TvoColumnList::rowDoubleClicked, this, [this](int row) { chooseRow(row); });
}

void TvoBrowseWindow::chooseRow(int row)
{
    if (!canChoose(row))
        return;
    choose(row);
    setModalResult(ModalResult::Ok);
}

void TvoBrowseWindow::done(int result)
{
    if (result != ModalResult::Ok && result != ModalResult::Retry)
        clearChoice();
    TvoListWindow::done(result);
}

void TvoBrowseWindow::selectPreset(const std::function<bool(int row)> &matches)
{
    int selected = -1;
    for (int row = 0; row < m_columnList->rowCount(); ++row)
        if (matches(row))
            selected = row;
    if (selected < 0 && m_columnList->rowCount() > 0)
        selected = 0;
    m_columnList->selectRow(selected);
}

void TvoBrowseWindow::finishFill(int countPanel)
{
    statusPanels()->setPanelText(countPanel, framed(QString::number(m_columnList->rowCount())));
    m_columnList->FitColumns();
    statusPanels()->FitStatusPanels();
}

bool TvoBrowseWindow::prepareContent()
{
    if (m_columnList->rowCount() == 0)
        return false;
    if (m_columnList->selectedRow() < 0)
        m_columnList->selectRow(0);
    return true;
}

void TvoBrowseWindow::showSelection()
{
    m_columnList->scrollToTopRow(m_columnList->selectedRow());
}

void TvoBrowseWindow::emptyContent()
{
    m_columnList->clearRows();
}

QWidget *TvoBrowseWindow::focusTarget() const
{
    return m_columnList;
}

void TvoBrowseWindow::setHint(QWidget *widget, const QString &first, const QString &second)
{
    const QString text = second.isEmpty() ? first : first + u'\n' + second;
    // A hint that would read as markup is escaped, so that it shows as written.
    widget->setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text);
}

TvoSD *TvoBrowseWindow::activeDefinition()
{
    return SDs ? SDs->activeItem() : nullptr;
}

QPoint TvoBrowseWindow::defaultAnchor()
{
    const QRect area = workArea();
    return {area.left() + area.width(), area.top()};
}

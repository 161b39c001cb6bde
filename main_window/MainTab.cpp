#include "main_window/MainTab.h"

#include "config/TvoSDs.h"
#include "core/widgets/TvoStatusImage.h"

#include <QLineEdit>
#include <QResizeEvent>

MainTab::MainTab(int tabTextId, const char *name, QWidget *parent)
    : QWidget(parent)
    , m_tabTextId(tabTextId)
    , m_metrics(LayoutQuantities::current())
{
    setObjectName(QString::fromLatin1(name));
}

void MainTab::ClearTab()
{
    LoadingGuard guard(*this);
    clearControls();
}

void MainTab::EnableTab(bool enabled)
{
    m_enabled = enabled;
    enableControls(enabled);
    if (!enabled) {
        ClearTab();
        for (TvoStatusImage *image : findChildren<TvoStatusImage *>())
            image->SetFieldStatus(QString(), false);
    }
}

void MainTab::LoadTab()
{
    if (!m_enabled || !hasActiveDefinition())
        return;
    LoadingGuard guard(*this);
    loadControls();
}

void MainTab::ValidateTab()
{
    if (!m_enabled || !hasActiveDefinition())
        return;
    validateControls();
}

void MainTab::SaveTab()
{
    if (!m_enabled || !hasActiveDefinition())
        return;
    saveControls();
}

bool MainTab::goToField(int fieldTextId, int row)
{
    (void)fieldTextId;
    (void)row;
    return false;
}

bool MainTab::hasActiveDefinition()
{
    return SDs && SDs->Count() > 0 && SDs->ActiveSD() >= 1 && SDs->ActiveSD() <= SDs->Count();
}

int MainTab::stack(QWidget *control, int top, int gap)
{
    control->move(control->x(), top + gap);
    return control->geometry().bottom() + 1;
}

void MainTab::centreOn(QWidget *control, const QWidget *on, int controlHeight)
{
    const int height = controlHeight >= 0 ? controlHeight : control->height();
    control->move(control->x(), on->y() + (on->height() - height) / 2);
}

void MainTab::focusEdit(QLineEdit *edit)
{
    edit->selectAll();
    if (edit->isEnabled() && edit->isVisible())
        edit->setFocus(Qt::OtherFocusReason);
}

void MainTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    dockControls();
    AlignControls(true);
}

int MainTab::usableBoxWidth(const QWidget *box)
{
    constexpr int usableCharacters = 16;
    return usableCharacters * box->fontMetrics().averageCharWidth() + 8;
}

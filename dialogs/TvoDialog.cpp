#include "dialogs/TvoDialog.h"

#include "core/TvoWindowHost.h"
#include "core/WindowPlacement.h"
#include "core/widgets/FrameDrag.h"
#include "core/widgets/WindowMetrics.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QMoveEvent>
#include <QResizeEvent>

TvoDialog::TvoDialog(int splashTextId, const QString &objectName, int cancelResult, QWidget *parent)
    : TvoForm(splashTextId, objectName, parent)
    , m_cancelResult(cancelResult)
{
    setModal(true);
}

int TvoDialog::ShowModal()
{
    m_modalResult = ModalResult::None;
    m_answer = nullptr;
    if (DialogAnswerer *answerer = windowHostAs<DialogAnswerer>())
        m_answer = answerer->takeDialogAnswer(*this);
    const int result = exec();
    m_answer = nullptr;
    m_modalResult = result;
    return result;
}

void TvoDialog::setModalResult(int result)
{
    done(result);
}

void TvoDialog::done(int result)
{
    if (m_ending)
        return;
    m_ending = true;
    if (isVisible())
        FormCloseQuery();
    m_modalResult = result;
    m_ending = false;
    QDialog::done(result);
}

void TvoDialog::reject()
{
    done(m_cancelResult);
}

void TvoDialog::FormCloseQuery()
{
    if (placementIndex() != 0 && windowPlacementStore())
        windowPlacementStore()->capturePlacement(placementIndex(), *this);
}

void TvoDialog::applyPositionReset()
{
    if (placementIndex() == 0 || !windowPlacementStore())
        return;
    ProgramGeometry guard(*this);
    windowPlacementStore()->windowActivated(placementIndex(), *this);
}

void TvoDialog::setProgramGeometry(const QRect &outer)
{
    ProgramGeometry guard(*this);
    const QRect client = clientRect(outer, isSizable());
    m_programRect = client;
    setGeometry(client);
}

QRect TvoDialog::outerGeometry() const
{
    return outerRect(geometry(), isSizable());
}

QRect TvoDialog::windowWorkArea() const
{
    return clientRect(TvoForm::windowWorkArea(), isSizable());
}

void TvoDialog::setNormalRect(const QRect &rect)
{
    ProgramGeometry guard(*this);
    m_programRect = rect;
    TvoForm::setNormalRect(rect);
}

void TvoDialog::ResetPosition()
{
    ProgramGeometry guard(*this);
    TvoForm::ResetPosition();
}

void TvoDialog::FitToWorkArea()
{
    ProgramGeometry guard(*this);
    TvoForm::FitToWorkArea();
}

TvoDialog::ProgramGeometry::ProgramGeometry(TvoDialog &dialog)
    : m_dialog(&dialog)
{
    ++dialog.m_programGeometry;
}

TvoDialog::ProgramGeometry::~ProgramGeometry()
{
    if (m_dialog) {
        --m_dialog->m_programGeometry;
        m_dialog->m_programRect = m_dialog->geometry();
        m_dialog->rememberProgramSize(m_dialog->size());
    }
}

void TvoDialog::showEvent(QShowEvent *event)
{
    // Not the window base's: the placement's reset is part of the
    // activation, at the point each dialog gives it.
    QDialog::showEvent(event);
    watchUserDrags();
    if (event->spontaneous() || m_activationPending)
        return;
    m_programSizes.clear();
    rememberProgramSize(size());
    m_activationPending = true;
    QMetaObject::invokeMethod(this, [this] { runActivation(); }, Qt::QueuedConnection);
}

void TvoDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        m_activationPending = false;
}

void TvoDialog::runActivation()
{
    if (!m_activationPending || !isVisible())
        return;
    restoreMinimisedMainWindow();
    FormActivate();
    m_activationPending = false;
    if (!isVisible() || !m_answer)
        return;
    const DialogAnswer answer = std::move(m_answer);
    m_answer = nullptr;
    const int result = answer(*this);
    if (isVisible())
        done(result);
}

void TvoDialog::closeEvent(QCloseEvent *event)
{
    // The title bar's close ends the showing as the dialog's cancel does;
    // the window base's placement capture runs in FormCloseQuery instead.
    event->accept();
    if (isVisible())
        reject();
}

void TvoDialog::resizeEvent(QResizeEvent *event)
{
    TvoForm::resizeEvent(event);
    if (m_programGeometry > 0) {
        m_programRect.setSize(event->size());
        rememberProgramSize(event->size());
        return;
    }
    // A window manager confirms sizes in its own time, and may confirm an
    // earlier one of the program's after a later one: a size the program
    // set during this showing is never the user's.
    if (m_programSizes.contains(event->size())) {
        m_programRect.setSize(event->size());
        return;
    }
    // Nor is any other the window manager makes on its own (a frame kept on
    // the work area, a window fitted to the screen): only the user's drag.
    if (isVisible() && !m_activationPending && event->size() != m_programRect.size()) {
        m_programRect.setSize(event->size());
        if (userDraggingWindow(*this))
            userResized();
    }
}

void TvoDialog::rememberProgramSize(const QSize &size)
{
    m_programSizes.removeAll(size);
    m_programSizes.append(size);
    // Only recent sizes can still be on their way back.
    while (m_programSizes.size() > 8)
        m_programSizes.removeFirst();
}

void TvoDialog::moveEvent(QMoveEvent *event)
{
    TvoForm::moveEvent(event);
    const QPoint topLeft = geometry().topLeft();
    if (m_programGeometry > 0) {
        m_programRect.moveTopLeft(topLeft);
        return;
    }
    if (isVisible() && !m_activationPending && topLeft != m_programRect.topLeft()) {
        m_programRect.moveTopLeft(topLeft);
        if (userDraggingWindow(*this))
            userMoved();
    }
}

#include "core/widgets/QtUserInterface.h"

#include "base/Clock.h"
#include "core/Splash.h"
#include "core/widgets/TUF_StdDlg.h"
#include "core/widgets/TvoForm.h"

#include <QApplication>

namespace {

// During start-up the splash window is on screen: a box must not open
// behind it, where the user could not answer it.
void keepInFrontOfTheSplash(QWidget &box)
{
    if (splashSink())
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace

void QtUserInterface::showSystemError(const QString &title, const QString &text)
{
    // A box of its own, also when the program's message box is open.
    TUF_StdDlg box(nullptr, false);
    keepInFrontOfTheSplash(box);
    TvoForm::ownByMainWindow(box);
    box.SetupSystemMessage(title, text);
    box.exec();
}

// The message box made at start-up; before it exists (a message during
// start-up) a box is made for this message alone.
StdDlgAnswer QtUserInterface::showStdDlg(const StdDlgMessage &message)
{
    if (TUF_StdDlg *box = TUF_StdDlg::instance())
        return box->showMessage(message);
    TUF_StdDlg box(nullptr, false);
    keepInFrontOfTheSplash(box);
    return box.showMessage(message);
}

void QtUserInterface::processEvents()
{
    const qint64 now = Clock::monotonicMs();
    if (m_ranAtMs >= 0 && now >= m_ranAtMs && now - m_ranAtMs < IntervalMs)
        return;
    QCoreApplication::processEvents();
    m_ranAtMs = Clock::monotonicMs();
}

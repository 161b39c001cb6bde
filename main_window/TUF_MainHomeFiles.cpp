#include "main_window/TUF_Main.h"

#include "main_window/HomeTab.h"
#include "main_window/SCurveFilesTab.h"

#include <QTabWidget>

// What the window does for the Home and S Curve Files tabs.
void TUF_Main::connectHomeAndFilesTabs()
{
    connect(m_home, &HomeTab::jumpRequested, this, &TUF_Main::jumpToControl);
    connect(m_files, &SCurveFilesTab::fieldEdited, this, &TUF_Main::markModified);
    // The Home tab's Preview button has stored the tab; the cut-off date
    // preview is the window's command.
    connect(m_home, &HomeTab::previewCutOffDateClicked, this, &TUF_Main::ProcessDatePreview);
}

// A status image of the Home tab was double-clicked: the tab where that part
// is edited shows, loaded and validated, with the focus on its field (the
// man-hours box falls back on the Baseline box when it is off; the filter
// tab's focus goes to the page control).
void TUF_Main::jumpToControl(int page, const QString &control)
{
    showTab(page);
    QWidget *target = control.isEmpty() ? nullptr : findChild<QWidget *>(control);
    if (target && !target->isEnabled() && control == QLatin1String("CB_SCO_GraphMH"))
        target = findChild<QWidget *>(QStringLiteral("CB_SCO_GenerateBL"));
    if (!target)
        target = m_pages;
    if (target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

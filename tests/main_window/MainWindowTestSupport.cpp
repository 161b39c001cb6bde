#include "tests/main_window/MainWindowTestSupport.h"

#include "base/Clock.h"
#include "config/INI_Utils.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/SettingsHooks.h"
#include "core/TvoAD.h"
#include "core/TvoMRUs.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "main_window/MainStatusBar.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QWindow>

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // A registry of the test's own: what one test describes (an installed
    // Office, preferences) never reaches the next, whatever their order.
    m_processRegistry = qgetenv("TVO_REGISTRY_DIR");
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("registry"))));
    loadCatalogueForTests();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::setFixedNow(QDateTime(QDate(2024, 5, 17), QTime(14, 30)));
    setWorkAreaForTests(QRect(0, 0, 1280, 1000));
    AD = std::make_unique<TvoAD>();
    UP = std::make_unique<TvoUP>();
    DF = std::make_unique<TvoDF>();
    DV = std::make_unique<TvoDV>();
    SDs = std::make_unique<TvoSDs>();
    WMs = std::make_unique<TvoWMs>();
    for (int i = 0; i < 9; ++i)
        WMs->Add();
    connectSettingsHooks();
}

void MainWindowTest::TearDown()
{
    window.reset();
    disconnectSettingsHooks();
    IniClose(false);
    WMs.reset();
    SDs.reset();
    DV.reset();
    DF.reset();
    UP.reset();
    AD.reset();
    // The office facades a test made go with its registry.
    MP.reset();
    XL.reset();
    qputenv("TVO_REGISTRY_DIR", m_processRegistry);
    setWorkAreaForTests(QRect());
    setWindowMetricsForTests(WindowMetrics{});
    Clock::reset();
}

TUF_Main &MainWindowTest::makeWindow(const QStringList &commandLine)
{
    DF->setCmdLineOpenPending(!commandLine.isEmpty() && !commandLine.front().trimmed().isEmpty());
    window = std::make_unique<TUF_Main>();
    window->setCommandLineFiles(commandLine);
    window->show();
    // The file named on the command line waits for the display to expose
    // the window, as a desktop's does soon after the window shows.  (A wait
    // on the clock: the exposure comes as an event some time after the
    // show, later on a busy machine than a hundred turns of the loop take.)
    if (DF->CmdLineOpenPending) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    }
    return *window;
}

QString MainWindowTest::sampleDataFile() const
{
    const QString copy = path(QStringLiteral("Sample.zave"));
    if (!QFile::exists(copy))
        QFile::copy(sourceDir() + QStringLiteral("/Samples/Sample.zave"), copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

QString MainWindowTest::statusText() const { return child<MainStatusBar>("SB_Main")->panelText(2); }

bool MainWindowTest::actionEnabled(const char *name) const { return child<QAction>(name)->isEnabled(); }

WindowPaints::WindowPaints(QWidget *window, std::function<bool()> counted)
    : m_window(window)
    , m_counted(std::move(counted))
{
    qApp->installEventFilter(this);
}

WindowPaints::~WindowPaints() { qApp->removeEventFilter(this); }

bool WindowPaints::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::Paint && widget && widget->window() == m_window && (!m_counted || m_counted())) {
        ++count;
        if (!painted.contains(widget->objectName()))
            painted << widget->objectName();
    }
    return QObject::eventFilter(watched, event);
}

#include "main_window/TUF_Main.h"

#include "core/GlobalObjects.h"
#include "core/Splash.h"
#include "core/UserInterface.h"

#include <QCloseEvent>
#include <QLabel>

TUF_Main *UF_Main = nullptr;

TUF_Main::TUF_Main(QWidget *parent)
    : QMainWindow(parent)
{
    WriteSplashLine(19);
    setObjectName(QStringLiteral("UF_Main"));
    setWindowTitle(productName());
    auto *placeholder = new QLabel(productName(), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    resize(800, 600);
}

TUF_Main::~TUF_Main()
{
    // Destroy handler: no hand-over is accepted any more, then every global goes.
    m_busy = true;
    FreeGlobalObjects();
    if (UF_Main == this)
        UF_Main = nullptr;
}

void TUF_Main::closeEvent(QCloseEvent *event)
{
    event->accept();
}

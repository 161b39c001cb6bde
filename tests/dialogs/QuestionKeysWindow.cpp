// The program's message box on a real display, for PreviewDateKeysTest's
// questions: they are answered with the X server's own key events.  A
// window stands behind the box as the main window does, the keys on its
// button "BBtn_Ask".  Commands come one a line on the standard input,
// answers go one a line to the standard output:
//   ask save|preview
//       shows a question as the program asks it (save: "Do you wish to save
//       changes to the Data File?" with Yes, No and Cancel; preview: the
//       Preview question with its check box, Yes and No); answers "ready"
//       once the box is the active window, then, once the box is answered and the window behind it
//       has the keys again:
//   answer=N focus=NAME
//       (N: the modal result; NAME: the control of the window behind that
//       has the keys, "none" when it never had them again).
// A press of F12, which the test types after its keys, closes a box still
// open with the result -1: its keys did not answer it.  The window closes
// at the end of the input.
#include "core/StdDlg.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/widgets/QtWindowHost.h"
#include "core/widgets/TUF_StdDlg.h"
#include "tests/dialogs/StdinCommands.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void answerLine(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

class QuestionWindow : public QObject {
public:
    QuestionWindow()
    {
        m_back.setObjectName(QStringLiteral("Back"));
        m_back.setWindowTitle(QStringLiteral("Behind the question"));
        auto *column = new QVBoxLayout(&m_back);
        auto *edit = new QLineEdit(&m_back);
        edit->setObjectName(QStringLiteral("TB_Back"));
        column->addWidget(edit);
        m_ask = new QPushButton(QStringLiteral("Ask"), &m_back);
        m_ask->setObjectName(QStringLiteral("BBtn_Ask"));
        column->addWidget(m_ask);
        m_back.resize(300, 120);
        m_back.show();
        m_ask->setFocus();
        qApp->installEventFilter(this);
    }

    void command(const QString &line)
    {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.size() != 2 || words[0] != QLatin1String("ask")
            || (words[1] != QLatin1String("save") && words[1] != QLatin1String("preview"))) {
            answerLine(QStringLiteral("unknown command: ") + line);
            return;
        }
        // Asked from the event loop, as a command of the program asks.
        QTimer::singleShot(0, this, [this, kind = words[1]] { ask(kind); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F12) {
            if (TUF_StdDlg *box = TUF_StdDlg::instance(); box && box->isVisible())
                box->done(-1);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void ask(const QString &kind)
    {
        waitFor([this] { return m_back.isActiveWindow(); });
        StdDlg &box = UF_StdDlg();
        if (kind == QLatin1String("save")) {
            box.MessageLines = {uiText(2324)};
            const StdDlgButton yes = StdDlgPreset::Yes(uiText(2238));
            const StdDlgButton no = StdDlgPreset::No(uiText(2239));
            const StdDlgButton cancel = StdDlgPreset::Cancel(uiText(2240));
            box.SetupStdDlg_LMR(sdkQuestion, QStringLiteral("UDF022"), yes.hint, yes.caption, yes.modalResult,
                                yes.glyph, no.hint, no.caption, no.modalResult, no.glyph, cancel.hint, cancel.caption,
                                cancel.modalResult, cancel.glyph);
        } else {
            box.MessageLines = {uiText(2375), QString(), QStringLiteral("Sample")};
            StdDlgButton hidden = StdDlgPreset::Yes(QString());
            hidden.visible = false;
            box.SetupStdDlg_CB(sdkQuestion, QStringLiteral("MF024"), uiText(483), hidden,
                               StdDlgPreset::Yes(uiText(2238)), StdDlgPreset::No(uiText(2239)));
        }
        // "ready" once the box takes the keys: from inside its own loop.
        QTimer ready;
        ready.setInterval(20);
        connect(&ready, &QTimer::timeout, this, [&ready] {
            TUF_StdDlg *shown = TUF_StdDlg::instance();
            if (shown && shown->isVisible() && shown->isActiveWindow()) {
                ready.stop();
                answerLine(QStringLiteral("ready"));
            }
        });
        ready.start();
        const int result = box.ShowModal();
        ready.stop();
        // The window behind takes the keys again as the window manager
        // activates it.
        waitFor([this] { return m_back.isActiveWindow() && QApplication::focusWidget(); });
        const QWidget *keys = m_back.isActiveWindow() ? QApplication::focusWidget() : nullptr;
        answerLine(QStringLiteral("answer=%1 focus=%2")
                       .arg(result)
                       .arg(keys ? keys->objectName() : QStringLiteral("none")));
    }

    template <class Condition>
    static void waitFor(Condition condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition() && waited.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            ::usleep(20000);
        }
    }

    QWidget m_back;
    QPushButton *m_ask = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    loadCatalogueForTests();
    AD = std::make_unique<TvoAD>();
    int result = 0;
    {
        QtWindowHost host;
        WindowHostInstaller installed(host);
        TUF_StdDlg box; // the one box start-up makes
        QuestionWindow window;
        StdinCommands commands([&window](const QString &line) { window.command(line); }, [] { QApplication::quit(); });
        result = QApplication::exec();
    }
    AD.reset();
    return result;
}

// The Preview Date window on a real display, for PreviewDateKeysTest: it is
// typed into with the X server's own key events.  Commands come one a line
// on the standard input, answers go one a line to the standard output:
//   set YYYY-MM-DD day|month|year|all
//       the picker holds the date, has the focus and the cursor in that part
//       (all: the whole text selected), no balloon; answers "ready" once the
//       window is active;
// and a press of F12, which the test types after its keys (the X server
// hands the keys over in order, so every key before it has been taken),
// answers with what the picker holds then:
//   date=YYYY-MM-DD typing=0|1 changes=N shifts=N calendar=0|1 balloon=TEXT
// (changes: the date changes told since "set"; shifts: the Shift presses
// the window saw; balloon: the text of the balloon shown since "set", its
// line breaks as '|', empty when none was shown).  The window closes at the
// end of the input.
#include "base/DaySerial.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
#include "core/widgets/TvoBalloonHint.h"
#include "dialogs/TUF_PreviewDate.h"
#include "engine/TvoProcess.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSocketNotifier>

#include <cstdio>
#include <utility>
#include <unistd.h>

namespace {

using Row = ProcessDatePreviewForm::Row;

std::vector<Row> previewRows()
{
    return {{ProcessDatePreviewForm::KindDates, QStringLiteral(" Actual "), QStringLiteral("05-Mar-2040"),
             QStringLiteral("14-Oct-2040"), QStringLiteral("10")},
            {ProcessDatePreviewForm::ValidDateRange, QStringLiteral(" Valid Date Range "),
             QStringLiteral("05-Mar-2040"), QStringLiteral("14-Oct-2040"), QStringLiteral("10")}};
}

void answer(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

class KeysWindow : public QObject {
public:
    KeysWindow()
    {
        m_dialog.setRows(previewRows());
        m_dialog.setCutOffDate(DaySerial::fromDate(QDate(2040, 10, 31)));
        connect(picker(), &QDateEdit::dateChanged, this, [this] { ++m_changes; });
        qApp->installEventFilter(this);
        m_dialog.show();
    }

    void command(const QString &line)
    {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.size() != 3 || words[0] != QLatin1String("set")) {
            answer(QStringLiteral("unknown command: ") + line);
            return;
        }
        set(QDate::fromString(words[1], Qt::ISODate), words[2]);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The filter sees a key once for each widget it is offered to.
            const std::pair press{key->timestamp(), key->key()};
            const bool isNew = event->type() == QEvent::KeyPress && press != m_lastPress;
            if (isNew)
                m_lastPress = press;
            if (key->key() == Qt::Key_F12) {
                if (isNew && !key->isAutoRepeat())
                    report();
                return true;
            }
            if (isNew && key->key() == Qt::Key_Shift)
                ++m_shifts;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TvoDatePicker *picker() const { return m_dialog.DTP_CutOffDate; }

    void set(const QDate &date, const QString &part)
    {
        if (QCalendarWidget *calendar = picker()->calendarWidget(); calendar && calendar->isVisible())
            calendar->window()->hide();
        picker()->finishTyping(); // a typing a case left open
        // A balloon of its own for each case, its last text that case's.
        delete m_dialog.findChild<TvoBalloonHint *>(QString(), Qt::FindDirectChildrenOnly);
        picker()->setDate(date);
        picker()->setFocus();
        const int column = part == QLatin1String("month") ? 4 : part == QLatin1String("year") ? 8 : 0;
        picker()->findChild<QLineEdit *>()->setCursorPosition(column);
        if (part == QLatin1String("all"))
            picker()->selectAll();
        m_changes = 0;
        m_shifts = 0;
        QElapsedTimer waited;
        waited.start();
        while (!(m_dialog.isActiveWindow() && picker()->hasFocus()) && waited.elapsed() < 20000) {
            m_dialog.activateWindow();
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            ::usleep(20000);
        }
        answer(m_dialog.isActiveWindow() && picker()->hasFocus() ? QStringLiteral("ready")
                                                                 : QStringLiteral("the window never became active"));
    }

    void report()
    {
        auto *balloon = m_dialog.findChild<TvoBalloonHint *>(QString(), Qt::FindDirectChildrenOnly);
        const QCalendarWidget *calendar = picker()->calendarWidget();
        answer(QStringLiteral("date=%1 typing=%2 changes=%3 shifts=%4 calendar=%5 balloon=%6")
                   .arg(picker()->date().toString(Qt::ISODate))
                   .arg(picker()->isTyping() ? 1 : 0)
                   .arg(m_changes)
                   .arg(m_shifts)
                   .arg(calendar && calendar->isVisible() ? 1 : 0)
                   .arg(balloon ? balloon->lastText().replace(u'\n', u'|') : QString()));
    }

    TUF_PreviewDate m_dialog;
    int m_changes = 0;
    int m_shifts = 0;
    std::pair<quint64, int> m_lastPress{0, 0};
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    loadCatalogueForTests();
    UP = std::make_unique<TvoUP>();
    SDs = std::make_unique<TvoSDs>();
    Process = std::make_unique<TvoProcess>();
    Process->FirstDay = DaySerial::fromDate(QDate(2040, 3, 5));
    Process->LastDay = DaySerial::fromDate(QDate(2040, 10, 14));
    int result = 0;
    {
        KeysWindow window;
        QByteArray input;
        QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&commands, &QSocketNotifier::activated, &app, [&] {
            char buffer[256];
            const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (count <= 0) {
                commands.setEnabled(false);
                QApplication::quit();
                return;
            }
            input.append(buffer, count);
            for (qsizetype end = input.indexOf('\n'); end >= 0; end = input.indexOf('\n')) {
                const QString line = QString::fromUtf8(input.left(end)).trimmed();
                input.remove(0, end + 1);
                if (!line.isEmpty())
                    window.command(line);
            }
        });
        result = QApplication::exec();
    }
    Process.reset();
    SDs.reset();
    UP.reset();
    return result;
}

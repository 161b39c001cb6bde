// The Preview Date window on a real display, for PreviewDateKeysTest: it is
// typed into with the X server's own key events.  Commands come one a line
// on the standard input, answers go one a line to the standard output:
//   set YYYY-MM-DD day|month|year|all [main|options]
//       the picker holds the date, has the focus and the cursor in that part
//       (all: the whole text selected), no balloon, the typing started anew;
//       answers "ready" once the window is active.  With "main" or
//       "options", the picker is the main window's Cut Off Date on its Home
//       or S Curve Options tab (the sample data file open; the window is
//       made at the first such command);
//   clip TEXT
//       the clipboard holds TEXT (the rest of the line); answers "ready";
//   sel TEXT
//       the X primary selection, which the middle button pastes, holds TEXT;
//       answers "ready";
//   where
//       answers "at X Y": the middle of the picker's edit box on the screen,
//       in the screen's pixels, for the test's pointer;
//   arrow
//       answers "at X Y": the middle of the picker's arrow;
//   spot KIND N
//       answers "at X Y": a point of the picker's window where a click
//       gives no control the keys, on a widget of the kind (label, page,
//       disabled, tabbar, toolbar, statusbar, scrollbar, menubar: the
//       first menu's title; titlebar: the middle of the window manager's
//       title bar; tab: the middle of the tab N of the main window, which
//       the tab bar's arrows bring into its view first), chosen
//       by the number N; "none" where the window has no such place;
//   widget NAME
//       answers "at X Y": the middle of the widget of that object name in
//       the picker's window ("none" without one);
//   popup
//       answers "popup 1" while a menu or the calendar is open, else
//       "popup 0";
//   dirty
//       the data file counts as changed, so that New and Open ask first,
//       and the question is answered Cancel; answers "ready";
//   winid
//       answers "winid N": the X window of the picker's window;
//   file
//       answers "file PATH": the data file the main window has open (a
//       copy of the sample, which Save writes), "file none" before it;
// and a press of F12, which the test types after its keys (the X server
// hands the keys over in order, so every key before it has been taken),
// answers with what the picker holds then:
//   date=YYYY-MM-DD typing=0|1 changes=N shifts=N calendar=0|1 kept=0|1
//   menu=0|1 focus=0|1 balloon=TEXT
// (changes: the date changes told since "set"; shifts: the Shift presses
// the window saw; kept: a balloon was shown since "set" and no key hid it
// since it last showed; menu: the menu bar or one of its menus has the
// keyboard; focus: the picker has the keys; balloon: the text of the balloon shown since "set", its line
// breaks as '|', empty when none was shown).  When the Preview Date window
// closes (its Ok, Cancel), it answers at once
//   closed result=N date=YYYY-MM-DD
// with the date it closed with.  The window closes at the end of the input.
#include "base/DaySerial.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
#include "core/widgets/TvoBalloonHint.h"
#include "dialogs/TUF_PreviewDate.h"
#include "engine/TvoProcess.h"
#include "tests/dialogs/StdinCommands.h"
#include "tests/support/TestEnvironment.h"

#include "MainWindowWorld.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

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

// Each key's whole delivery, so that the window sees what a key did to the
// balloon (a hide by its timer is no key's doing).
class KeysApplication : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void(const std::function<void()> &deliver)> aroundKey;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod;
        if (!isKey || m_inKey || !aroundKey)
            return QApplication::notify(receiver, event);
        bool result = false;
        m_inKey = true;
        aroundKey([&] { result = QApplication::notify(receiver, event); });
        m_inKey = false;
        return result;
    }

private:
    bool m_inKey = false;
};

class KeysWindow : public QObject {
public:
    explicit KeysWindow(KeysApplication &application)
    {
        m_dialog.setRows(previewRows());
        m_dialog.setCutOffDate(DaySerial::fromDate(QDate(2040, 10, 31)));
        countChanges(m_dialog.DTP_CutOffDate);
        connect(&m_dialog, &QDialog::finished, this, [this](int result) {
            answer(QStringLiteral("closed result=%1 date=%2")
                       .arg(result)
                       .arg(m_dialog.DTP_CutOffDate->date().toString(Qt::ISODate)));
        });
        application.aroundKey = [this](const std::function<void()> &deliver) {
            const bool before = balloonShown();
            deliver();
            const bool after = balloonShown();
            // A balloon the mouse showed (a paste's) counts too.
            m_balloonSeen = m_balloonSeen || before || after;
            if (before && !after)
                m_balloonHiddenByKey = true;
            else if (after && !before)
                m_balloonHiddenByKey = false;
        };
        qApp->installEventFilter(this);
        m_picker = m_dialog.DTP_CutOffDate;
        m_dialog.show();
    }

    void command(const QString &line)
    {
        if (line.startsWith(QLatin1String("clip ")) || line.startsWith(QLatin1String("sel "))) {
            const bool selection = line.startsWith(QLatin1String("sel "));
            QGuiApplication::clipboard()->setText(line.mid(line.indexOf(u' ') + 1),
                                                  selection ? QClipboard::Selection : QClipboard::Clipboard);
            answer(QStringLiteral("ready"));
            return;
        }
        if (line == QLatin1String("where")) {
            const QWidget *box = picker()->findChild<QLineEdit *>();
            answerAt(box, box->rect().center());
            return;
        }
        if (line == QLatin1String("arrow")) {
            QStyleOptionComboBox option;
            option.initFrom(picker());
            option.editable = true;
            option.subControls = QStyle::SC_All;
            answerAt(picker(), picker()->style()
                                   ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker())
                                   .center());
            return;
        }
        if (line == QLatin1String("popup")) {
            answer(QStringLiteral("popup %1").arg(QApplication::activePopupWidget() ? 1 : 0));
            return;
        }
        if (line == QLatin1String("dirty")) {
            if (DF)
                DF->setModified(true);
            // Its question answered as Escape and Cancel answer it.
            if (m_main)
                m_main->host.queueAnswer(ModalResult::Cancel);
            answer(QStringLiteral("ready"));
            return;
        }
        if (line == QLatin1String("winid")) {
            answer(QStringLiteral("winid %1").arg(window()->winId()));
            return;
        }
        if (line == QLatin1String("file")) {
            answer(QStringLiteral("file ") + (m_dataFile.isEmpty() ? QStringLiteral("none") : m_dataFile));
            return;
        }
        if (line.startsWith(QLatin1String("widget "))) {
            const QWidget *widget = window()->findChild<QWidget *>(line.mid(7).trimmed());
            if (widget && widget->isVisible())
                answerAt(widget, widget->rect().center());
            else
                answer(QStringLiteral("none"));
            return;
        }
        if (line.startsWith(QLatin1String("spot "))) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            spot(words.value(1), words.value(2).toUInt());
            return;
        }
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        const QString where = words.value(3);
        if (words.size() < 3 || words.size() > 4 || words[0] != QLatin1String("set")
            || !(where.isEmpty() || where == QLatin1String("main") || where == QLatin1String("options"))) {
            answer(QStringLiteral("unknown command: ") + line);
            return;
        }
        set(QDate::fromString(words[1], Qt::ISODate), words[2], where);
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
    TvoDatePicker *picker() const { return m_picker; }

    static void answerAt(const QWidget *widget, const QPoint &point)
    {
        const QPoint at = widget->mapToGlobal(point) * widget->devicePixelRatio();
        answer(QStringLiteral("at %1 %2").arg(at.x()).arg(at.y()));
    }

    // A click there reaches no control that takes the keys: Qt gives them
    // to the first enabled widget under the pointer, going out to the
    // window, that takes them by a click (an edit box, a list, a button);
    // a page's scroll area is no such control, whatever its setting.
    static bool clickTakesNoKeys(QWidget *widget)
    {
        for (; widget; widget = widget->parentWidget()) {
            if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus
                && !qobject_cast<QScrollArea *>(widget))
                return false;
            if (widget->isWindow())
                break;
        }
        return true;
    }

    static bool isKind(QWidget *widget, const QString &kind)
    {
        const auto within = [widget](auto *typed) { return typed != nullptr; };
        if (kind == QLatin1String("label"))
            return qobject_cast<QLabel *>(widget) && widget->isEnabled();
        if (kind == QLatin1String("disabled"))
            return !widget->isEnabled() && !qobject_cast<QLabel *>(widget);
        if (kind == QLatin1String("tabbar"))
            return qobject_cast<QTabBar *>(widget) || qobject_cast<QTabWidget *>(widget);
        if (kind == QLatin1String("toolbar"))
            return qobject_cast<QToolBar *>(widget) || (widget->parentWidget() && qobject_cast<QToolBar *>(widget->parentWidget()) && !qobject_cast<QAbstractButton *>(widget));
        if (kind == QLatin1String("statusbar")) {
            for (QWidget *up = widget; up; up = up->parentWidget())
                if (qobject_cast<QStatusBar *>(up) || up->objectName().contains(QLatin1String("Status")))
                    return true;
            return false;
        }
        if (kind == QLatin1String("scrollbar"))
            return within(qobject_cast<QScrollBar *>(widget));
        if (kind == QLatin1String("page"))
            return widget->metaObject() == &QWidget::staticMetaObject || widget->metaObject() == &QFrame::staticMetaObject;
        return false;
    }

    // A tab the bar has scrolled out of its view (the window narrower than
    // its tabs, at a large scale) is brought into it by the bar's arrows,
    // which take no keys, as a person does before clicking it.
    static void bringIntoView(QTabBar &bar, int index)
    {
        const auto arrow = [&bar](const char *name) {
            auto *button = bar.findChild<QToolButton *>(QString::fromLatin1(name));
            return button && button->isVisible() && button->isEnabled() ? button : nullptr;
        };
        for (int step = 0; step < 4 * bar.count(); ++step) {
            QRect shown = bar.rect();
            for (const char *name : {"ScrollLeftButton", "ScrollRightButton"})
                if (QToolButton *button = arrow(name))
                    shown.setRight(std::min(shown.right(), button->geometry().left() - 1));
            const QRect tab = bar.tabRect(index);
            if (shown.contains(tab))
                return;
            QToolButton *button = arrow(tab.left() < shown.left() ? "ScrollLeftButton" : "ScrollRightButton");
            if (!button)
                return;
            button->click();
        }
    }

    void spot(const QString &kind, quint32 seed)
    {
        QWidget *top = window();
        if (kind == QLatin1String("titlebar")) {
            const QRect frame = top->frameGeometry();
            const QRect inner = top->geometry();
            if (inner.top() - frame.top() < 4) {
                answer(QStringLiteral("none"));
                return;
            }
            QRandomGenerator random(seed);
            const int x = frame.left() + frame.width() / 3 + random.bounded(std::max(1, frame.width() / 3));
            const QPoint at = QPoint(x, (frame.top() + inner.top()) / 2) * top->devicePixelRatio();
            answer(QStringLiteral("at %1 %2").arg(at.x()).arg(at.y()));
            return;
        }
        if (kind == QLatin1String("menubar") || kind == QLatin1String("tab")) {
            if (auto *bar = top->findChild<QMenuBar *>(); bar && kind == QLatin1String("menubar") && !bar->actions().isEmpty()) {
                answerAt(bar, bar->actionGeometry(bar->actions().first()).center());
                return;
            }
            auto *tabs = top->findChild<QTabWidget *>(QStringLiteral("PC_Main"));
            if (tabs && kind == QLatin1String("tab") && static_cast<int>(seed) < tabs->count()) {
                const int index = static_cast<int>(seed);
                bringIntoView(*tabs->tabBar(), index);
                answerAt(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
                return;
            }
            answer(QStringLiteral("none"));
            return;
        }
        // Points of the window at random, until one falls on the kind.
        QRandomGenerator random(seed);
        const QRect area = top->rect();
        for (int attempt = 0; attempt < 4000; ++attempt) {
            const QPoint point(random.bounded(area.width()), random.bounded(area.height()));
            QWidget *under = top->childAt(point);
            if (!under || !under->isVisible() || !isKind(under, kind) || !clickTakesNoKeys(under))
                continue;
            if (auto *bar = qobject_cast<QTabBar *>(under); bar && bar->tabAt(bar->mapFrom(top, point)) >= 0)
                continue; // a tab: that shows another page
            if (under == picker() || picker()->isAncestorOf(under))
                continue;
            if (QApplication::widgetAt(top->mapToGlobal(point)) != under)
                continue; // covered by another window
            answerAt(top, point);
            return;
        }
        answer(QStringLiteral("none"));
    }
    QWidget *window() const { return m_picker->window(); }
    TvoBalloonHint *balloon() const
    {
        return window()->findChild<TvoBalloonHint *>(QString(), Qt::FindDirectChildrenOnly);
    }
    bool balloonShown() const { return balloon() && balloon()->isShown(); }

    void countChanges(TvoDatePicker *picker) { connect(picker, &QDateEdit::dateChanged, this, [this] { ++m_changes; }); }

    // The main window with the sample data file open, on its Home tab or
    // its S Curve Options tab.
    TvoDatePicker *mainWindowPicker(bool options)
    {
        if (!m_main) {
            m_main = std::make_unique<MainWindowWorld>();
            // A copy of the sample, which Save writes (the sample itself
            // opens read-only).
            m_dataFile = m_folder.filePath(QStringLiteral("Keys.zave"));
            QFile::copy(sourceDir() + QStringLiteral("/Samples/Sample.zave"), m_dataFile);
            QFile::setPermissions(m_dataFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            DF->OpenMRUFile(m_dataFile);
            SDs->setActiveSD(1);
            m_main->window->refreshDefinitionsList();
            m_main->window->ClearAllTabs();
            m_main->window->RefreshTabs();
            m_main->window->UpdateFileState();
            m_main->window->show();
            for (const char *name : {"DTP_PD_CutOffDate", "DTP_SCO_CutOffDate"})
                countChanges(m_main->window->findChild<TvoDatePicker *>(QString::fromLatin1(name)));
        }
        m_main->showTab(options ? 2 : 0);
        return m_main->window->findChild<TvoDatePicker *>(options ? QStringLiteral("DTP_SCO_CutOffDate")
                                                                  : QStringLiteral("DTP_PD_CutOffDate"));
    }

    void set(const QDate &date, const QString &part, const QString &where)
    {
        const bool main = !where.isEmpty();
        // What a case left open: a menu, the calendar, a typing, a refusal.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (picker()->hasFocus())
            picker()->clearFocus();
        picker()->finishTyping();
        m_picker = main ? mainWindowPicker(where == QLatin1String("options")) : m_dialog.DTP_CutOffDate;
        // One window at a time: the window manager keeps the focus in
        // Preview Date while it shows over the main window.
        m_dialog.setVisible(!main);
        window()->raise();
        // The balloon of each case is that case's (the windows keep theirs).
        if (balloon())
            balloon()->hideHint();
        m_balloonSeen = false;
        m_balloonHiddenByKey = false;
        {
            const QSignalBlocker quiet(picker());
            picker()->setDate(date);
        }
        picker()->setFocus();
        QElapsedTimer waited;
        waited.start();
        while (!(window()->isActiveWindow() && picker()->hasFocus()) && waited.elapsed() < 20000) {
            window()->activateWindow();
            picker()->setFocus();
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            ::usleep(20000);
        }
        // The typing starts anew, as when the picker is reached; in sight,
        // as Tab brings it on a small screen.
        picker()->clearFocus();
        picker()->setFocus(Qt::TabFocusReason);
        for (QWidget *parent = picker()->parentWidget(); parent; parent = parent->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(parent))
                scroll->ensureWidgetVisible(picker());
        const int column = part == QLatin1String("month") ? 4 : part == QLatin1String("year") ? 8 : 0;
        picker()->findChild<QLineEdit *>()->setCursorPosition(column);
        if (part == QLatin1String("all"))
            picker()->selectAll();
        m_changes = 0;
        m_shifts = 0;
        answer(window()->isActiveWindow() && picker()->hasFocus() && !picker()->isRefusing()
                   ? QStringLiteral("ready")
                   : QStringLiteral("the window never became active (active=%1 focus=%2 refusing=%3)")
                         .arg(window()->isActiveWindow())
                         .arg(picker()->hasFocus())
                         .arg(picker()->isRefusing()));
    }

    void report()
    {
        const QCalendarWidget *calendar = picker()->calendarWidget();
        const QString text = m_balloonSeen ? balloon()->lastText().replace(u'\n', u'|') : QString();
        const bool toMenu = qobject_cast<QMenuBar *>(QApplication::focusWidget())
            || qobject_cast<QMenu *>(QApplication::activePopupWidget());
        answer(QStringLiteral("date=%1 typing=%2 changes=%3 shifts=%4 calendar=%5 kept=%6 menu=%7 focus=%8 balloon=%9")
                   .arg(picker()->date().toString(Qt::ISODate))
                   .arg(picker()->isTyping() ? 1 : 0)
                   .arg(m_changes)
                   .arg(m_shifts)
                   .arg(calendar && calendar->isVisible() ? 1 : 0)
                   .arg(!text.isEmpty() && !m_balloonHiddenByKey ? 1 : 0)
                   .arg(toMenu ? 1 : 0)
                   .arg(picker()->hasFocus() ? 1 : 0)
                   .arg(text));
    }

    TUF_PreviewDate m_dialog;
    TvoDatePicker *m_picker = nullptr;
    std::unique_ptr<MainWindowWorld> m_main;
    QTemporaryDir m_folder;
    QString m_dataFile;
    bool m_balloonSeen = false; // shown after a key since "set"
    bool m_balloonHiddenByKey = false;
    int m_changes = 0;
    int m_shifts = 0;
    std::pair<quint64, int> m_lastPress{0, 0};
};

} // namespace

int main(int argc, char **argv)
{
    KeysApplication app(argc, argv);
    // Preview Date's Ok and Cancel close it; the next case shows it again.
    QApplication::setQuitOnLastWindowClosed(false);
    loadCatalogueForTests();
    UP = std::make_unique<TvoUP>();
    SDs = std::make_unique<TvoSDs>();
    Process = std::make_unique<TvoProcess>();
    Process->FirstDay = DaySerial::fromDate(QDate(2040, 3, 5));
    Process->LastDay = DaySerial::fromDate(QDate(2040, 10, 14));
    int result = 0;
    {
        KeysWindow window(app);
        // Not quit() at the input's end: that asks each window to close, and
        // the main window would ask to save the date typed.
        StdinCommands commands([&window](const QString &line) { window.command(line); }, [] { QCoreApplication::exit(0); });
        result = QApplication::exec();
    }
    Process.reset();
    SDs.reset();
    UP.reset();
    return result;
}

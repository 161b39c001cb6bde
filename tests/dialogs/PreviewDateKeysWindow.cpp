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
//   droparrow NAME
//       answers "at X Y": the middle of the arrow of the tool button of
//       that object name that opens its menu ("none" without one);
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
//       the picker's window or the popup open (the calendar's
//       qt_calendar_prevmonth, ..._monthbutton, ..._yearbutton); "none"
//       without one;
//   popup
//       answers "popup 1" while a menu or the calendar is open, else
//       "popup 0";
//   dirty [shown]
//       the data file counts as changed, so that New and Open ask first,
//       and the question is answered Cancel; answers "ready".  With
//       "shown", the next question is the program's own message box on the
//       display instead, for the test to answer with the X server's events;
//   box
//       answers "box 1 X Y L F" while a message box has the keys: the
//       middle of its Cancel button on the screen, Cancel's mnemonic letter
//       ("-" without one), and 1 when Cancel has the focus, else 0; "box 0"
//       once no message box shows and the picker's window is active again;
//       "box 2" in between;
//   alt N
//       answers "alt L K": a letter chosen by the number N whose Alt+L does
//       no harm in the picker's window, and what it does: "menu" opens a
//       menu of the menu bar, "takes" gives the keys to another control (a
//       label's buddy, a group's first control), "none" nothing (letters
//       of buttons and check boxes, of tabs and of the picker's own label
//       are never chosen);
//   item NAME
//       answers "at X Y": the middle of the item of that object name in the
//       menu open ("none" without one);
//   itemkey NAME
//       answers "key L": the mnemonic letter of that item of the menu open
//       ("none" without one);
//   menu
//       answers "menu 1" while a menu has the keys (the calendar's month
//       list among them), else "menu 0";
//   until COMMAND ANSWER
//       answers what popup, menu or box answers once it begins with ANSWER
//       (a popup, menu or box open or closed), looked at as the events come
//       (whatever it answers after 50 s);
//   asked
//       answers "asked N R": the message boxes shown since the start, and
//       the answer of the last (its modal result; 0 before any);
//   point N BUTTON KIND
//       answers "at X Y T": a point of the picker's window chosen by the
//       number N, not on the picker itself, on no tab, menu, tool bar
//       button or title bar (their own commands: spot), where the mouse
//       button BUTTON does no harm (no push button pressed, no check box
//       toggled, no paste into a text field, no other definition chosen);
//       T is 1 when a press of
//       that button there gives the keys to another control (whose kind
//       KIND names, "any" for any point of the window: checkbox, list,
//       text, button), else 0; "none" where the window has no such point;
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
#include "core/widgets/QtUserInterface.h"
#include "core/widgets/TUF_StdDlg.h"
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
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTimer>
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

    // Each mouse press's and release's whole delivery, and each shortcut's:
    // a balloon a click or a letter shows (a typing it ended refused) is
    // seen, however soon it goes.
    std::function<void(const std::function<void()> &deliver)> aroundClick;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool isClick = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::Shortcut; // Alt and a label's letter: its key press never comes
        if (isClick && !m_inKey && aroundClick && receiver->isWidgetType()) {
            bool result = false;
            m_inKey = true;
            aroundClick([&] { result = QApplication::notify(receiver, event); });
            m_inKey = false;
            return result;
        }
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

// The program's own message boxes on the display, one question at a time:
// after each the questions go back to the recording host.
class ShownQuestions final : public UserInterface {
public:
    void showSystemError(const QString &title, const QString &text) override { m_shown.showSystemError(title, text); }
    StdDlgAnswer showStdDlg(const StdDlgMessage &message) override
    {
        ++asked;
        const StdDlgAnswer answered = m_shown.showStdDlg(message);
        lastResult = answered.modalResult;
        if (host)
            host->questions = nullptr;
        return answered;
    }
    void processEvents() override { m_shown.processEvents(); }

    MainWindowGalleryHost *host = nullptr;
    int asked = 0;
    int lastResult = 0;

private:
    QtUserInterface m_shown;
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
        application.aroundClick = [this](const std::function<void()> &deliver) {
            const bool before = balloonShown();
            deliver();
            const bool after = balloonShown();
            m_balloonSeen = m_balloonSeen || before || after;
            if (after && !before)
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
        if (line.startsWith(QLatin1String("droparrow "))) {
            auto *button = window()->findChild<QToolButton *>(line.mid(10).trimmed());
            if (!button || !button->isVisible() || !button->menu()) {
                answer(QStringLiteral("none"));
                return;
            }
            QStyleOptionToolButton option;
            option.initFrom(button);
            option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
            option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
            answerAt(button, button->style()
                                 ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button)
                                 .center());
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
        if (line == QLatin1String("popup") || line == QLatin1String("menu") || line == QLatin1String("box")) {
            // The events xdotool made before the question (the X server has
            // them once it exits: the sync's round trip brings them in), and
            // what they posted: a menu a click opens, a popup a key closes.
            QGuiApplication::sync();
            answer(state(line));
            return;
        }
        if (line.startsWith(QLatin1String("until "))) {
            until(line.section(u' ', 1, 1), line.section(u' ', 2));
            return;
        }
        if (line == QLatin1String("dirty") || line == QLatin1String("dirty shown")) {
            // After the keys before it: a Save still to come would count the
            // file unchanged again, and New would ask nothing.
            QGuiApplication::sync();
            if (DF)
                DF->setModified(true);
            if (m_main && line == QLatin1String("dirty"))
                // Its question answered as Escape and Cancel answer it.
                m_main->host.queueAnswer(ModalResult::Cancel);
            else if (m_main)
                m_main->host.questions = &m_questions;
            answer(QStringLiteral("ready"));
            return;
        }
        if (line.startsWith(QLatin1String("alt "))) {
            altLetter(line.mid(4).trimmed().toUInt());
            return;
        }
        if (line.startsWith(QLatin1String("item ")) || line.startsWith(QLatin1String("itemkey "))) {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            const QString name = line.section(u' ', 1).trimmed();
            QAction *item = nullptr;
            if (menu)
                for (QAction *shown : menu->actions())
                    if (shown->objectName() == name && shown->isVisible() && shown->isEnabled())
                        item = shown;
            if (!item)
                answer(QStringLiteral("none"));
            else if (line.startsWith(QLatin1String("itemkey ")))
                answer(mnemonic(item->text()).isNull() ? QStringLiteral("none") : QStringLiteral("key ") + mnemonic(item->text()));
            else
                answerAt(menu, menu->actionGeometry(item).center());
            return;
        }
        if (line == QLatin1String("asked")) {
            answer(QStringLiteral("asked %1 %2").arg(m_questions.asked).arg(m_questions.lastResult));
            return;
        }
        if (line.startsWith(QLatin1String("point "))) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            point(words.value(1).toUInt(), words.value(2).toInt(), words.value(3));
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
            // The one shown (each picker has its calendar).
            const QWidget *widget = nullptr;
            for (const QWidget *named : window()->findChildren<QWidget *>(line.mid(7).trimmed()))
                if (named->isVisible())
                    widget = named;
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


    static QChar mnemonic(const QString &text)
    {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != u'&')
                continue;
            if (text[i + 1] != u'&')
                return text[i + 1].toLower();
            ++i;
        }
        return {};
    }

    void altLetter(quint32 seed)
    {
        QHash<QChar, QString> letters; // what Alt+letter does; "harm" never chosen
        const auto take = [&letters](QChar letter, const QString &what) {
            if (letter.isNull())
                return;
            QString &was = letters[letter];
            // Two bindings of a letter: Qt steps between them; the worse counts.
            if (was.isEmpty() || what == QLatin1String("harm") || (what == QLatin1String("takes") && was != QLatin1String("harm")))
                was = what;
        };
        QWidget *top = window();
        if (auto *bar = top->findChild<QMenuBar *>())
            for (QAction *menu : bar->actions())
                take(mnemonic(menu->text()), QStringLiteral("menu"));
        for (QWidget *widget : top->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(top) || widget->window() != top)
                continue;
            if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
                for (int i = 0; i < tabs->count(); ++i)
                    take(mnemonic(tabs->tabText(i)), QStringLiteral("harm"));
            } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                // Pressed or toggled by its letter, as by a left click.
                take(mnemonic(button->text()), QStringLiteral("harm"));
            } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
                // Its letter gives the keys to its first control.
                take(mnemonic(group->title()), group->isAncestorOf(picker()) ? QStringLiteral("harm") : QStringLiteral("takes"));
            } else if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy()) {
                QWidget *buddy = label->buddy();
                const bool own = buddy == picker() || picker()->isAncestorOf(buddy) || buddy->isAncestorOf(picker());
                take(mnemonic(label->text()), own || !buddy->isVisible() ? QStringLiteral("harm") : QStringLiteral("takes"));
            }
        }
        QStringList choices;
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            const QString what = letters.value(QChar::fromLatin1(letter), QStringLiteral("none"));
            if (what != QLatin1String("harm"))
                choices << QStringLiteral("%1 %2").arg(QChar::fromLatin1(letter), what);
        }
        answer(QStringLiteral("alt ") + choices.value(static_cast<int>(seed % static_cast<quint32>(std::max<qsizetype>(1, choices.size())))));
    }

    // The message box shown, if any.
    static TUF_StdDlg *shownBox()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<TUF_StdDlg *>(top); box && box->isVisible())
                return box;
        return nullptr;
    }

    QString boxState() const
    {
        TUF_StdDlg *shown = shownBox();
        if (!shown)
            return window()->isActiveWindow() ? QStringLiteral("box 0") : QStringLiteral("box 2");
        QPushButton *cancel = nullptr;
        for (QPushButton *button : shown->findChildren<QPushButton *>())
            if (button->isVisible() && QString(button->text()).remove(u'&') == QLatin1String("Cancel"))
                cancel = button;
        if (!cancel || !shown->isActiveWindow())
            return QStringLiteral("box 2");
        const qsizetype amp = cancel->text().indexOf(u'&');
        const QString letter = amp >= 0 && amp + 1 < cancel->text().size() ? cancel->text().mid(amp + 1, 1).toLower()
                                                                         : QStringLiteral("-");
        const QPoint at = cancel->mapToGlobal(cancel->rect().center()) * cancel->devicePixelRatio();
        return QStringLiteral("box 1 %1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(letter).arg(cancel->hasFocus() ? 1 : 0);
    }

    // What "popup", "menu" and "box" answer.
    QString state(const QString &command) const
    {
        if (command == QLatin1String("popup"))
            return QStringLiteral("popup %1").arg(QApplication::activePopupWidget() ? 1 : 0);
        if (command == QLatin1String("menu"))
            return QStringLiteral("menu %1").arg(qobject_cast<QMenu *>(QApplication::activePopupWidget()) ? 1 : 0);
        return boxState();
    }

    // "until COMMAND ANSWER": answers COMMAND's answer once it begins with
    // ANSWER (the menu or box open or closed), looked at as the events
    // come; after 50 s, whatever it answers then.
    void until(const QString &command, const QString &wanted)
    {
        auto *timer = new QTimer(this);
        auto *waited = new QElapsedTimer;
        waited->start();
        const auto look = [this, timer, waited, command, wanted] {
            const QString now = state(command);
            if (now != wanted && !now.startsWith(wanted + u' ') && waited->elapsed() < 50000)
                return;
            timer->stop();
            timer->deleteLater();
            delete waited;
            answer(now);
        };
        connect(timer, &QTimer::timeout, this, look);
        timer->start(5);
    }

    // The control a press of the button gives the keys to: the first
    // enabled widget under the pointer, going out to the window, whose
    // focus policy takes them by a click (the wheel: by the wheel); a
    // page's scroll area is no such control.
    static QWidget *takerOf(QWidget *widget, int button)
    {
        const Qt::FocusPolicy policy = button >= 4 ? Qt::WheelFocus : Qt::ClickFocus;
        for (; widget; widget = widget->parentWidget()) {
            if (widget->isEnabled() && (widget->focusPolicy() & policy) == policy && !qobject_cast<QScrollArea *>(widget))
                return widget;
            if (widget->isWindow())
                break;
        }
        return nullptr;
    }

    static QString kindOf(QWidget *taker)
    {
        for (QWidget *up = taker; up; up = up->parentWidget())
            if (qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up))
                return qobject_cast<QComboBox *>(up) && !static_cast<QComboBox *>(up)->isEditable()
                    ? QStringLiteral("list")
                    : QStringLiteral("text");
        if (qobject_cast<QCheckBox *>(taker) || qobject_cast<QRadioButton *>(taker))
            return QStringLiteral("checkbox");
        if (qobject_cast<QAbstractButton *>(taker))
            return QStringLiteral("button");
        if (qobject_cast<QLineEdit *>(taker) || qobject_cast<QPlainTextEdit *>(taker) || qobject_cast<QTextEdit *>(taker))
            return QStringLiteral("text");
        if (qobject_cast<QAbstractItemView *>(taker) || qobject_cast<QAbstractItemView *>(taker->parentWidget()))
            return QStringLiteral("list");
        return QStringLiteral("other");
    }

    // Whether the button pressed there does more than give the keys:
    // presses a button (a command, or Ok and Cancel closing the window),
    // pastes into a text field, chooses another row of a list (another
    // definition: the tabs would show it), or belongs to the menu bar, the
    // tool bar or the tab bar, which have their own events.
    bool harms(QWidget *under, QWidget *taker, const QPoint &point, int button) const
    {
        for (QWidget *up = under; up && !up->isWindow(); up = up->parentWidget())
            if (qobject_cast<QMenuBar *>(up) || qobject_cast<QToolBar *>(up) || qobject_cast<QTabBar *>(up)
)
                return true;
        if (under == picker() || picker()->isAncestorOf(under))
            return true;
        if (!taker)
            return false;
        const QString kind = kindOf(taker);
        // A push button's left click runs its command or closes the window;
        // a check box's toggles an option of the definition, which may turn
        // the Cut Off Date off for the cases after it (no curve to cut).
        if (button == 1 && (kind == QLatin1String("button") || kind == QLatin1String("checkbox")))
            return true;
        if (button == 2 && kind == QLatin1String("text"))
            return true;
        if (auto *view = qobject_cast<QAbstractItemView *>(taker->parentWidget() ? taker->parentWidget() : taker);
            view && button <= 3) {
            const QModelIndex row = view->indexAt(view->viewport()->mapFrom(window(), point));
            if (row.isValid() && row != view->currentIndex())
                return true;
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(taker); view && button <= 3) {
            const QModelIndex row = view->indexAt(view->viewport()->mapFrom(window(), point));
            if (row.isValid() && row != view->currentIndex())
                return true;
        }
        return false;
    }

    void point(quint32 seed, int button, const QString &kind)
    {
        QWidget *top = window();
        QRandomGenerator random(seed);
        const QRect area = top->rect();
        for (int attempt = 0; attempt < 4000; ++attempt) {
            const QPoint point(random.bounded(area.width()), random.bounded(area.height()));
            QWidget *under = top->childAt(point);
            if (!under || !under->isVisible())
                continue;
            QWidget *taker = takerOf(under, button);
            if (taker == picker() || (taker && picker()->isAncestorOf(taker)))
                continue;
            if (kind != QLatin1String("any") && (!taker || kindOf(taker) != kind))
                continue;
            if (harms(under, taker, point, button) || QApplication::widgetAt(top->mapToGlobal(point)) != under)
                continue;
            const QPoint at = top->mapToGlobal(point) * top->devicePixelRatio();
            answer(QStringLiteral("at %1 %2 %3").arg(at.x()).arg(at.y()).arg(taker ? 1 : 0));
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
            m_questions.host = &m_main->host;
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
        // A question a case left open is answered Cancel (the case has
        // failed: it found no box to answer).
        if (TUF_StdDlg *left = shownBox())
            left->reject();
        if (m_main)
            m_main->host.questions = nullptr;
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
    ShownQuestions m_questions;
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

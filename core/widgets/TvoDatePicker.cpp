#include "core/widgets/TvoDatePicker.h"

#include "base/DaySerial.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "core/widgets/TvoBalloonHint.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace {

const QString shownForm = QStringLiteral("dd-MMM-yyyy");

// Where each part stands in the shown form, and how long it is.
constexpr int partStart[] = {0, 3, 7};
constexpr int partLength[] = {2, 3, 4};

bool isSeparator(QChar character)
{
    return character == u'-' || character == u'/' || character == u'.' || character == u' ' || character == u',';
}

QString monthAbbreviation(int month) { return QLocale::c().monthName(month, QLocale::ShortFormat); }

// The months whose abbreviation starts with the letters typed, in order.
QList<int> monthsStartingWith(const QString &letters)
{
    QList<int> months;
    for (int month = 1; month <= 12; ++month)
        if (monthAbbreviation(month).startsWith(letters, Qt::CaseInsensitive))
            months << month;
    return months;
}

// The balloon's line for month letters that fit several months:
// "\"Ju\" may be Jun or Jul."
QString monthChoicesText(const QString &letters, const QList<int> &months)
{
    QStringList names;
    for (const int month : months)
        names << monthAbbreviation(month);
    const QString last = names.takeLast();
    return QStringLiteral("\"%1\" may be %2 or %3.")
        .arg(letters, names.join(QStringLiteral(", ")), last);
}

bool holdsLetter(const QString &text)
{
    for (const QChar character : text)
        if (character.isLetter())
            return true;
    return false;
}

// A key that types text: no Ctrl, Alt or Meta, and nothing below a blank.
bool typesText(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    for (const QChar character : text)
        if (character.unicode() < 0x20 || character.unicode() == 0x7F)
            return false;
    return true;
}

// A key that types nothing on its own: a modifier (Shift, Ctrl, Alt, AltGr,
// Meta, the locks), compose, a dead key, a key the toolkit has no name for.
bool typesNothingAlone(const QKeyEvent *event)
{
    const int key = event->key();
    // Qt's dead keys run from Key_Dead_Grave to Key_Dead_Longsolidusoverlay.
    if (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay)
        return true;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_Multi_key: return true;
    case 0:
    case Qt::Key_unknown: return event->text().isEmpty();
    default: return false;
    }
}

// Why the focus left the box.  Only the user putting the keys in another
// control (Tab, Shift+Tab, a click, a shortcut) ends the typing.  A menu or
// a popup (the box's own, the menu bar's, the calendar), another window or
// program, and the window's own moves of the keys (a command's question, a
// tab shown, a page hidden) leave it as it is: the user comes back to the
// same keys and the typing goes on as it was.
bool userChoseAnotherControl(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason: return true;
    default: return false;
    }
}

bool isEditKey(const QKeyEvent *event)
{
    return event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

bool opensCalendar(const QKeyEvent *event)
{
    return event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
}

bool stepsDate(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return !(event->modifiers() & Qt::AltModifier);
    default: return false;
    }
}

// The keys that move the cursor or confirm, and commands (a character's key
// with Ctrl or Meta: Ctrl+A, Ctrl+C).  A character's key with Alt alone is
// a menu's or a control's letter, which the window takes before the box
// sees it: one that reaches the box is nobody's, and types nothing.
bool movesOrCommands(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: break;
    }
    // Qt's codes for keys that are not characters start at 0x01000000.
    const bool isCharacterKey = event->key() > 0 && event->key() < 0x01000000;
    return isCharacterKey && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

// The one rule of when a typing ends: only when the user finishes it or
// puts the keys in another control of this program.
// - The keys that finish it: Tab and Shift+Tab, Return and Enter, the
//   cursor's keys, Home and End, a step (Up, Down, Page Up, Page Down), a
//   command (Ctrl or Meta with a character's key, the edit keys apart).
// - A press of the left button in the box, which puts the cursor where it
//   falls (a press on the arrow opens the calendar and leaves it).
// - A day chosen in the calendar (calendarChoseADay).
// - The keys put in another control by the user: Tab, a click on a control
//   that takes the keys, a shortcut (userChoseAnotherControl), here or
//   while the box was left for a while (watchAway).
// Nothing else ends it: a key that types nothing (Shift, AltGr, a dead key,
// Alt tapped alone or with a letter nothing answers, the Menu key), a menu
// (the box's own by any button or key, the menu bar's by the mouse or Alt
// and a letter), the calendar opened
// and closed without a choice, a popup, a question or another window, the
// wheel on either axis, a mouse button that types nothing (the right one
// opens the box's menu), a click on anything that takes no keys (which
// leaves the keys where they are), a tab of the window shown and shown
// back.  A command that uses the date takes what is typed so far
// (takeTypedDate) and the typing goes on after it.  Escape and Backspace are
// the typing's own keys, and a text that comes in whole (any paste, the
// middle button's too, a drop) starts the typing anew (takeText).
bool endsTyping(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true;
        return stepsDate(key) || (movesOrCommands(key) && !isEditKey(key));
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
    case QEvent::FocusOut: return userChoseAnotherControl(static_cast<const QFocusEvent *>(event)->reason());
    default: return false;
    }
}

} // namespace

// A popup (the calendar, a menu) holds the keyboard while it is open: the
// keys typed as it closes (Escape, then the rest of the date at once) may
// come addressed to its window after it has gone.  They are the keys'
// owner's again, the box's while it types.
class TvoDatePicker::StrayKeys : public QObject {
public:
    explicit StrayKeys(TvoDatePicker &picker)
        : QObject(&picker)
        , m_picker(picker)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto *popup = qobject_cast<QWindow *>(watched);
        if (!popup || popup->type() != Qt::Popup || popup->isVisible() || !m_picker.m_typing || !m_picker.hasFocus())
            return false;
        QWindow *own = m_picker.window()->windowHandle();
        if (!own || own == popup)
            return false;
        QCoreApplication::sendEvent(own, event);
        return true;
    }

private:
    TvoDatePicker &m_picker;
};

TvoDatePicker::TvoDatePicker(QWidget *parent)
    : QDateEdit(parent)
{
    // The program's own form of a date in every window ("10-Mar-2031", as
    // the Preview Date window, the Summary and the messages show it), never
    // the locale's month abbreviation in one window and English in another.
    setLocale(QLocale::c());
    setCalendarPopup(true);
    setDisplayFormat(shownForm);
    setUpCalendar();
    // The wheel never gives it the keys: a page scrolled with the wheel
    // passes over it (wheelEvent).
    setFocusPolicy(Qt::StrongFocus);
    // The edit box's mouse, menu and drops are the picker's
    // (takeEditBoxEvent).
    lineEdit()->installEventFilter(this);
    m_strayKeys = new StrayKeys(*this);
    // The spin box keeps drops from its edit box; the picker takes them.
    lineEdit()->setAcceptDrops(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TvoDatePicker::takeEditedText);
    // A date set from outside the typing (the calendar, a window) is the
    // date from then on; the typing's own changes are told by tell().
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (m_telling)
            return;
        m_told = date();
        // The days browsed in the open calendar show in the box a while:
        // closed without a choice it puts the typing's date back, and a day
        // chosen ends the typing (calendarChoseADay).
        if (!m_calendarShown)
            dropStaleTyping();
    });
}

void TvoDatePicker::setUpCalendar()
{
    // A day chosen is the picker's to take before the box's own handling
    // sets it and closes the calendar (calendarChoseADay): so a closing
    // without a choice is told from one.
    auto *calendar = new QCalendarWidget(this);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader); // as the box's own
    connect(calendar, &QCalendarWidget::clicked, this, &TvoDatePicker::calendarChoseADay);
    connect(calendar, &QCalendarWidget::activated, this, &TvoDatePicker::calendarChoseADay);
    setCalendarWidget(calendar);
    // The calendar takes the box's colours, and a window colours the box to
    // mark a date it changed (Preview Date's yellow): the days keep the
    // application's background.
    const QPalette application = QApplication::palette(calendar);
    QPalette colours = calendar->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, application.color(group, QPalette::Base));
    calendar->setPalette(colours);
    // Each showing gives the days the keys, and its closing puts back the
    // typing's date where no day was chosen (see eventFilter).
    calendar->window()->installEventFilter(this);
}

// A day chosen in the calendar (a click, Return) ends the typing: the date
// is the day chosen.
void TvoDatePicker::calendarChoseADay(QDate day)
{
    m_refused = false;
    if (!m_typing)
        return;
    m_typing = false;
    m_typed.clear();
    hideBalloon();
    if (day.isValid() && day >= minimumDate() && day <= maximumDate()) {
        const QSignalBlocker quiet(this); // told below
        setDate(day);
    }
    lineEdit()->setText(formatDate(date()));
    tell();
}

// The calendar closed: where no day was chosen, the days its keys browsed
// (which the box showed a while) give way to the typing's date again, and
// the typing goes on.
void TvoDatePicker::calendarClosed()
{
    m_calendarShown = false;
    if (!m_typing)
        return;
    if (date() != m_typingDate)
        setDate(m_typingDate);
    if (hasFocus())
        showTyping();
}

QString TvoDatePicker::formatDate(const QDate &date) { return QLocale::c().toString(date, shownForm); }

QDate TvoDatePicker::parseDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2})[-/., ]+([A-Za-z]+)[-/., ]+(\\d{4})\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const QString name = match.captured(2);
    for (int month = 1; month <= 12; ++month) {
        if (name.compare(monthAbbreviation(month), Qt::CaseInsensitive) == 0
            || name.compare(QLocale::c().monthName(month), Qt::CaseInsensitive) == 0)
            return QDate(match.captured(3).toInt(), month, match.captured(1).toInt());
    }
    return {};
}

QString TvoDatePicker::refusalText() const
{
    return formatText(uiText(CoreText::PleaseEnterValidText), m_fieldName) + u'\n'
        + (m_refusalReason.isEmpty() ? QString() : m_refusalReason + u'\n')
        + formatText(uiText(CoreText::ValidRangeText), formatDate(minimumDate()), formatDate(maximumDate()));
}

// ---------------------------------------------------------------- the keys

bool TvoDatePicker::event(QEvent *event)
{
    if (event->type() == QEvent::InputMethod) {
        // The spin box hands these to its edit box, past inputMethodEvent.
        typeComposed(static_cast<QInputMethodEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The picker's own meaning of these keys, not the window's Edit
        // commands; and while a date is typed, a key that types nothing is
        // the picker's too: Alt tapped alone would otherwise hand the
        // keyboard to the menu bar, ending the typing half way.
        if (isEditKey(key) || (m_typing && typesNothingAlone(key))) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Tab moves between the parts, or on to the next control, before
        // keyPressEvent sees it: the typing starts anew there.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            const bool taken = endTyping();
            m_refused = false;
            if (!taken) {
                // Refused: the keys stay on the refused part, selected, for
                // the typing to start anew there ("Ju" and Tab: the month).
                event->accept();
                return true;
            }
        }
    }
    return QDateEdit::event(event);
}

// Every event of the application while the box is left for a while, kept
// apart from the box's own filter (which takes its edit box's events).
class TvoDatePicker::AwayWatch : public QObject {
public:
    explicit AwayWatch(TvoDatePicker &picker)
        : QObject(&picker)
        , m_picker(picker)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_picker.watchAwayEvent(watched, event);
        return false;
    }

private:
    TvoDatePicker &m_picker;
};

// The application's filters that call into the picker go first: the
// widget's own teardown (the calendar closed, the focus moved) sends events
// through them when the picker's own part is gone.
TvoDatePicker::~TvoDatePicker()
{
    delete m_awayWatch;
    m_awayWatch = nullptr;
    delete m_strayKeys;
    m_strayKeys = nullptr;
}

void TvoDatePicker::watchAwayEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        m_tabPressed = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }
    if (event->type() == QEvent::FocusIn && watched != this && watched != lineEdit()) {
        // The user put the keys in another control of this window while
        // the box was left for a while (a click, a shortcut, Tab; not the
        // window moving them on as a page is hidden or shown): the typing
        // ends as if they had gone there from the box.
        const auto *control = qobject_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (control && control->window() == window() && userChoseAnotherControl(reason)
            && (!byTab || m_tabPressed)) {
            watchAway(false);
            finishTyping();
            m_refused = false;
        }
    }
}

bool TvoDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    // A box disabled a while (its group off) takes the focus from the
    // calendar it holds, and the calendar would open without it, deaf to
    // the arrows and Enter.
    if (calendarWidget() && watched == calendarWidget()->window()) {
        if (event->type() == QEvent::Show) {
            m_calendarShown = true;
            calendarWidget()->setFocus(Qt::PopupFocusReason);
        } else if (event->type() == QEvent::Hide) {
            calendarClosed();
        }
    }
    if (watched == lineEdit() && takeEditBoxEvent(event))
        return true;
    return QDateEdit::eventFilter(watched, event);
}

// The edit box's mouse, menu and drop, which the picker takes as its own:
// true when the event is taken.
bool TvoDatePicker::takeEditBoxEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The middle button pastes as it is released, and puts no cursor.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
            return true;
        if (endsTyping(event)) {
            finishTyping();
            m_refused = false; // the typing starts anew where the click puts the cursor
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::MiddleButton)
            return false;
        // The middle button's paste: the text last selected (the X primary
        // selection), a whole date as any paste.
        if (QGuiApplication::clipboard()->supportsSelection())
            takeText(QGuiApplication::clipboard()->text(QClipboard::Selection), Entry::Pasted);
        return true;
    case QEvent::ContextMenu:
        // The Menu key's menu as the right button's.
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A text may be dropped, the cursor staying where the typing left
        // it; files are the window's (the main window opens a data file
        // dropped anywhere on it).
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (drag->mimeData()->hasText() && !drag->mimeData()->hasUrls() && !isReadOnly())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        // A dropped text is a whole date, as a paste is, never text put
        // amid the parts where it falls.
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasText() && !isReadOnly()) {
            drop->acceptProposedAction();
            takeText(drop->mimeData()->text(), Entry::Dropped);
        } else {
            drop->ignore();
        }
        return true;
    }
    default: return false;
    }
}

void TvoDatePicker::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        takeText(QGuiApplication::clipboard()->text(), Entry::Pasted);
        event->accept();
        return;
    }
    if (isEditKey(event) || event->key() == Qt::Key_Delete) {
        event->accept(); // nothing to cut, undo or delete: a date has every part
        return;
    }
    if (m_refused && event->key() == Qt::Key_Backspace) {
        // After a refusal, the keys that follow it are refused too, until
        // the typing starts anew: they were meant to follow the refused one.
        refuseAgain();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && (m_typing || m_refused)) {
        // The typing taken back or its refusal ended, the next keys type a
        // whole date over the one shown, from its day.
        cancelTyping();
        m_refused = false;
        hideBalloon();
        selectAll();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        hideBalloon();
        if (m_typing && !m_typed.isEmpty()) {
            m_typed.chop(1);
            showTyping();
        }
        event->accept();
        return;
    }
    if (typesText(event)) {
        takeText(event->text(), Entry::Typed);
        event->accept();
        return;
    }
    if (opensCalendar(event)) {
        // The typing waits while the calendar is open: a day chosen there
        // ends it (calendarChoseADay), closing it without one leaves it.
        m_refused = false;
        hideBalloon();
        openCalendar();
        event->accept();
        return;
    }
    if (stepsDate(event)) {
        m_refused = false;
        hideBalloon();
        stepPart(event);
        return;
    }
    if (!endsTyping(event)) {
        // A modifier, a dead key: the typing goes on, a balloon and a
        // refusal stay.
        if (m_typing)
            event->ignore();
        else
            QDateEdit::keyPressEvent(event);
        return;
    }
    const Part typedPart = m_part;
    const bool wasTyping = m_typing;
    m_refused = false; // the keys move the cursor, or leave the box
    hideBalloon();
    if (!endTyping()) {
        event->accept();
        return;
    }
    if (wasTyping)
        selectPart(typedPart); // the keys move on from the part just typed
    QDateEdit::keyPressEvent(event);
}

void TvoDatePicker::typeComposed(QInputMethodEvent *event)
{
    // A character composed by the input method (a dead key and a letter, a
    // compose sequence) is typed as a key that types it; what it shows
    // while composing is no part of a date.
    if (!event->commitString().isEmpty())
        takeText(event->commitString(), Entry::Typed);
    event->accept();
}

void TvoDatePicker::focusOutEvent(QFocusEvent *event)
{
    // A page hidden (another tab shown) moves the keys on by itself: the box
    // is hidden by then, and the user put them nowhere.
    if (!endsTyping(event) || !isVisible()) {
        // Left for a while: a typing or a refusal waits for the keys to come
        // back, unless the user puts them in another control meanwhile.
        watchAway(m_typing || m_refused);
        if (m_typing) {
            // Past the spin box's own handling, which would put the stored
            // date's text back and take what is shown.
            QCoreApplication::sendEvent(lineEdit(), event);
            QWidget::focusOutEvent(event);
            return;
        }
        QDateEdit::focusOutEvent(event);
        return;
    }
    finishTyping();
    m_refused = false;
    QDateEdit::focusOutEvent(event);
}

void TvoDatePicker::hideEvent(QHideEvent *event)
{
    // The window closing ends the typing (a page of it hidden, a tab shown
    // instead, leaves it for the tab shown back).
    if (!window()->isVisible()) {
        watchAway(false);
        finishTyping();
        m_refused = false;
    }
    QDateEdit::hideEvent(event);
}

void TvoDatePicker::watchAway(bool watch)
{
    if (watch == m_watchingAway)
        return;
    m_watchingAway = watch;
    m_tabPressed = false;
    if (!m_awayWatch)
        m_awayWatch = new AwayWatch(*this);
    if (watch)
        qApp->installEventFilter(m_awayWatch);
    else
        qApp->removeEventFilter(m_awayWatch);
}

// A typing whose date was set from outside meanwhile (the calendar, a file
// opened) is over: the keys start a new one.
void TvoDatePicker::dropStaleTyping()
{
    if (m_typing && date() != m_typingDate)
        dropTyping();
}

void TvoDatePicker::dropTyping()
{
    const bool left = m_typing || m_refused;
    m_typing = false;
    m_typed.clear();
    m_refused = false;
    if (!left)
        return;
    // The balloon told of the keys dropped; the next keys type a whole
    // date over the one shown, from its day.
    hideBalloon();
    lineEdit()->setText(formatDate(date()));
    selectAll();
}

void TvoDatePicker::tell()
{
    if (date() == m_told)
        return;
    m_told = date();
    m_telling = true;
    emit dateTimeChanged(dateTime());
    emit dateChanged(date());
    m_telling = false;
}

void TvoDatePicker::focusInEvent(QFocusEvent *event)
{
    watchAway(false);
    // The keys come back from the calendar before it is hidden: its
    // closing decides (calendarClosed).
    if (!m_calendarShown)
        dropStaleTyping();
    if (userChoseAnotherControl(event->reason()) && !m_typing)
        m_refused = false; // a refusal left behind: the next keys start anew
    if (event->reason() == Qt::BacktabFocusReason) {
        // Shift+Tab into the box selects as Tab does: the day, where a
        // whole date is typed from, and the next Shift+Tab leaves the box.
        QFocusEvent asByTab(QEvent::FocusIn, Qt::TabFocusReason);
        QDateEdit::focusInEvent(&asByTab);
    } else {
        QDateEdit::focusInEvent(event);
    }
    if (m_typing)
        showTyping(); // the typing the focus left, where it stood
}

void TvoDatePicker::mousePressEvent(QMouseEvent *event)
{
    // A press on the box's frame or arrow: the right button's menu follows
    // (contextMenuEvent), the middle one has nothing to paste into.  The
    // left one on the arrow opens the calendar, which leaves the typing.
    if (event->button() == Qt::LeftButton && arrowRect().contains(event->position().toPoint())) {
        m_refused = false;
        hideBalloon();
        if (!isReadOnly())
            takeSoFar(false); // the calendar shows the day typed so far
        QDateEdit::mousePressEvent(event);
        return;
    }
    if (!endsTyping(event)) {
        event->accept();
        return;
    }
    finishTyping();
    m_refused = false;
    QDateEdit::mousePressEvent(event);
}

void TvoDatePicker::wheelEvent(QWheelEvent *event)
{
    // The wheel over a picker that has not the keys scrolls the page it
    // stands on, never the date it passes over; nor does it step a typing
    // (which goes on after it) or step anything sideways.
    if (!hasFocus() || m_typing || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // A step, as Up and Down.
    const Part part = partAtCursor();
    m_refused = false;
    hideBalloon();
    selectPart(part);
    QDateEdit::wheelEvent(event);
}

void TvoDatePicker::contextMenuEvent(QContextMenuEvent *event)
{
    // The box's one menu, however it opens (the right button, the Menu key):
    // it types nothing, so a typing goes on after it as it was.  It holds an
    // edit box's commands, its Paste taking a whole date (which starts the
    // typing anew) and nothing enabled that would empty a part.
    QMenu menu;
    menu.setObjectName(QStringLiteral("PM_DatePicker"));
    const auto add = [&menu](const QString &text, QKeySequence::StandardKey key, bool enabled) {
        QAction *action = menu.addAction(text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText));
        action->setEnabled(enabled);
        return action;
    };
    add(QLineEdit::tr("&Undo"), QKeySequence::Undo, false);
    add(QLineEdit::tr("&Redo"), QKeySequence::Redo, false);
    menu.addSeparator();
    add(QLineEdit::tr("Cu&t"), QKeySequence::Cut, false);
    QAction *copy = add(QLineEdit::tr("&Copy"), QKeySequence::Copy, lineEdit()->hasSelectedText());
    connect(copy, &QAction::triggered, lineEdit(), &QLineEdit::copy);
    const bool canPaste = !isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty();
    QAction *paste = add(QLineEdit::tr("&Paste"), QKeySequence::Paste, canPaste);
    connect(paste, &QAction::triggered, this, [this] { takeText(QGuiApplication::clipboard()->text(), Entry::Pasted); });
    menu.addAction(QLineEdit::tr("Delete"))->setEnabled(false);
    menu.addSeparator();
    // Selecting is no typing: while a date is typed, its parts' own
    // selection stands.
    QAction *selectWhole = add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, !m_typing);
    connect(selectWhole, &QAction::triggered, this, &QAbstractSpinBox::selectAll);
    menu.exec(event->globalPos());
    event->accept();
}

// Up and Down step the part under the cursor, the part being typed taken
// first; Page Up and Page Down move the date a month later or earlier.
void TvoDatePicker::stepPart(QKeyEvent *event)
{
    const Part part = m_typing ? m_part : partAtCursor();
    if (!endTyping()) {
        event->accept();
        return;
    }
    selectPart(part);
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        const QDate stepped = date().addMonths(event->key() == Qt::Key_PageUp ? 1 : -1);
        setDate(std::clamp(stepped, minimumDate(), maximumDate()));
        selectPart(part);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void TvoDatePicker::selectPart(Part part)
{
    // The edit's current section follows the cursor: the arrow keys step it.
    setCurrentSectionIndex(part);
    lineEdit()->setSelection(partStart[part], partLength[part]);
}

void TvoDatePicker::openCalendar()
{
    if (isReadOnly())
        return;
    // The calendar shows the day typed so far.
    takeSoFar(false);
    // The box opens its calendar on a press of its arrow.
    const QPoint arrow = arrowRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

QRect TvoDatePicker::arrowRect() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

void TvoDatePicker::hideBalloon()
{
    if (auto *balloon = window()->findChild<TvoBalloonHint *>(QString(), Qt::FindDirectChildrenOnly))
        balloon->hideHint();
}

QValidator::State TvoDatePicker::validate(QString &input, int &pos) const
{
    // What is typed is judged when it makes a date or when the typing ends.
    if (m_typing || m_showing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

// ---------------------------------------------------------------- typing

TvoDatePicker::Part TvoDatePicker::partAtCursor() const
{
    const QLineEdit *edit = lineEdit();
    if (edit->hasSelectedText() && edit->selectedText() == edit->text())
        return DayPart;
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (at <= partStart[DayPart] + partLength[DayPart])
        return DayPart;
    if (at <= partStart[MonthPart] + partLength[MonthPart])
        return MonthPart;
    return YearPart;
}

void TvoDatePicker::beginTyping()
{
    m_typing = true;
    m_before = date();
    m_day = m_before.day();
    m_month = m_before.month();
    m_year = m_before.year();
    m_part = partAtCursor();
    m_firstPart = m_part;
    m_typedInPart = false;
    m_typed.clear();
    m_advancedByItself = false;
    m_told = m_before;
    m_typingDate = m_before;
}

void TvoDatePicker::typeCharacter(QChar character)
{
    if (!m_typing)
        beginTyping();
    if (isSeparator(character)) {
        typeSeparator();
    } else {
        const bool asciiDigit = character >= u'0' && character <= u'9';
        const bool taken = asciiDigit ? typeDigit(character) : character.isLetter() && typeLetter(character);
        if (!taken) {
            // The balloon names the key and why (the month letters' choices
            // where they are the reason).
            if (m_completionRefusal.isEmpty())
                m_completionRefusal = QStringLiteral("The typed \"%1\" was refused: %2.")
                                          .arg(character, whyRefused(character));
            refuse();
            return;
        }
    }
    if (m_typing)
        showTyping();
}

bool TvoDatePicker::typeDigit(QChar digit)
{
    m_advancedByItself = false;
    if (m_part == MonthPart && holdsLetter(m_typed)) {
        // A digit after a month's letters: the letters name no month yet
        // when they fit several.
        const QList<int> months = monthsStartingWith(m_typed);
        if (months.size() > 1)
            m_completionRefusal = monthChoicesText(m_typed, months);
        return false;
    }
    m_typed += digit;
    m_typedInPart = true;
    const int value = m_typed.toInt();
    if (m_part == YearPart) {
        if (m_typed.size() < 4)
            return true;
        m_year = value;
        m_typed.clear();
        takeDateIfWhole();
        advance(true);
        return true;
    }
    // Complete after two digits, or one that no second digit could follow.
    const int largest = m_part == DayPart ? 31 : 12;
    if (m_typed.size() < 2 && value * 10 <= largest)
        return true;
    if (value < 1 || value > largest)
        return false;
    (m_part == DayPart ? m_day : m_month) = value;
    m_typed.clear();
    takeDateIfWhole();
    advance(true);
    return true;
}

bool TvoDatePicker::typeLetter(QChar letter)
{
    m_advancedByItself = false;
    if (m_part != MonthPart || (!m_typed.isEmpty() && !holdsLetter(m_typed)))
        return false;
    const QString letters = m_typed + letter;
    const QList<int> months = monthsStartingWith(letters);
    if (months.isEmpty())
        return false;
    m_typed = letters;
    m_typedInPart = true;
    if (months.size() > 1)
        return true;
    // One month: taken at once, the part complete with its name's last letter.
    m_month = months.first();
    takeDateIfWhole();
    if (letters.size() == monthAbbreviation(m_month).size())
        advance(true);
    return true;
}

void TvoDatePicker::typeSeparator()
{
    // The separator typed after a part that completed by itself is the
    // one the shown form has there.
    if (m_typed.isEmpty() && m_advancedByItself) {
        m_advancedByItself = false;
        return;
    }
    if (!completePart()) {
        refuse();
        return;
    }
    advance(false);
}

bool TvoDatePicker::completePart()
{
    if (m_typed.isEmpty())
        return true;
    const int value = m_typed.toInt();
    switch (m_part) {
    case DayPart:
        if (value < 1 || value > 31) {
            m_completionRefusal = QStringLiteral("The day \"%1\" was refused: it is no day of a month.").arg(m_typed);
            return false;
        }
        m_day = value;
        break;
    case MonthPart:
        if (holdsLetter(m_typed)) {
            const QList<int> months = monthsStartingWith(m_typed);
            if (months.size() != 1) {
                // Letters that fit several months never take the first of them.
                if (months.size() > 1)
                    m_completionRefusal = monthChoicesText(m_typed, months);
                return false;
            }
            m_month = months.first();
        } else {
            if (value < 1 || value > 12) {
                m_completionRefusal = QStringLiteral("The month \"%1\" was refused: it is no month.").arg(m_typed);
                return false;
            }
            m_month = value;
        }
        break;
    case YearPart:
        if (m_typed.size() != 4) {
            // The shown form's four digits, never a century guessed.
            m_completionRefusal = QStringLiteral("The year \"%1\" was refused: a year takes four digits.").arg(m_typed);
            return false;
        }
        m_year = value;
        break;
    }
    m_typed.clear();
    takeDateIfWhole();
    return true;
}

void TvoDatePicker::advance(bool byItself)
{
    m_typed.clear();
    if (m_part == YearPart) {
        finishTyping();
        return;
    }
    m_part = m_part == DayPart ? MonthPart : YearPart;
    m_typedInPart = false;
    m_advancedByItself = byItself;
}

// The date follows the typing as soon as the parts make one; the change is
// told once, when the typing ends, so that a typing refused in the end
// leaves the file as it was.
void TvoDatePicker::takeDateIfWhole()
{
    const QDate typed(m_year, m_month, m_day);
    if (!typed.isValid() || typed < minimumDate() || typed > maximumDate() || typed == date())
        return;
    const QSignalBlocker quiet(this);
    setDate(typed);
    m_typingDate = date();
}

void TvoDatePicker::typeText(const QString &text)
{
    for (const QChar character : text) {
        typeCharacter(character);
        if (!m_typing)
            break;
    }
}

void TvoDatePicker::finishTyping() { endTyping(); }

bool TvoDatePicker::endTyping()
{
    if (!m_typing)
        return true;
    if (!completePart()) {
        refuse();
        return false;
    }
    m_typing = false;
    const QDate typed(m_year, m_month, m_day);
    if (!typed.isValid() || typed < minimumDate() || typed > maximumDate()) {
        m_typing = true;
        m_completionRefusal = dateRefusal();
        refuse();
        return false;
    }
    m_typed.clear();
    {
        const QSignalBlocker quiet(this);
        setDate(typed);
    }
    lineEdit()->setText(formatDate(date()));
    tell();
    return true;
}

bool TvoDatePicker::takeTypedDate() { return takeSoFar(true); }

bool TvoDatePicker::takeSoFar(bool tellIt)
{
    if (!m_typing)
        return true;
    // What the part being typed holds is taken as endTyping takes it, then
    // put back: the next key goes on from there ("1", Save, "5": the 15th).
    // A part that makes no value yet ("Ju", a year's first digits) leaves
    // the date the typing made last; nothing is refused before the typing
    // ends.
    const int day = m_day;
    const int month = m_month;
    const int year = m_year;
    const QString typed = m_typed;
    const bool whole = completePart();
    const QDate taken(m_year, m_month, m_day);
    m_completionRefusal.clear();
    m_day = day;
    m_month = month;
    m_year = year;
    m_typed = typed;
    const bool usable = whole && taken.isValid() && taken >= minimumDate() && taken <= maximumDate();
    if (usable) {
        const QSignalBlocker quiet(this);
        setDate(taken);
    }
    m_typingDate = date();
    if (tellIt)
        tell();
    showTyping(); // the box shows the typing, not the date taken
    return usable;
}

// The typing is refused as a whole: the box shows the date as it was, with
// the part the refused key was typed in selected, and the keys that follow
// are refused too until the typing starts anew (refuseAgain).
void TvoDatePicker::refuse()
{
    const Part part = m_part;
    // What was refused and why (the key, the part or the date), then what
    // of the typing was dropped with it and the date kept.
    const QString dropped = typingShown();
    const QDate kept = m_typing ? m_before : date();
    m_refusalReason = m_completionRefusal;
    m_completionRefusal.clear();
    if (!m_refusalReason.isEmpty())
        m_refusalReason += u'\n';
    m_refusalReason += dropped.isEmpty()
        ? QStringLiteral("Kept: %1.").arg(formatDate(kept))
        : QStringLiteral("Dropped: \"%1\"; kept: %2.").arg(dropped, formatDate(kept));
    cancelTyping();
    m_refused = true;
    selectPart(part);
    showBalloon(refusalText());
}

// A whole text (a paste, a drop) refused: the stored date shown whole and
// selected, for the next keys to type a new date over it.  reason:
// the balloon's line that names the text and why, where one is told.
void TvoDatePicker::refuseWhole(const QString &reason)
{
    cancelTyping();
    m_refusalReason = reason;
    lineEdit()->setText(formatDate(date()));
    selectAll();
    showBalloon(refusalText());
}

void TvoDatePicker::refuseAgain() { showBalloon(refusalText()); }

void TvoDatePicker::cancelTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    m_typed.clear();
    {
        const QSignalBlocker quiet(this); // the dates taken meanwhile were never told
        setDate(m_before);
    }
    lineEdit()->setText(formatDate(date()));
    tell(); // unless a command took one of them
}

// The typing as the box shows it, from its first part to the one being
// typed: "15-Ju".
QString TvoDatePicker::typingShown() const
{
    if (!m_typing)
        return {};
    QStringList parts;
    for (int part = m_firstPart; part <= m_part; ++part) {
        if (part == m_part && m_typed.isEmpty() && !m_typedInPart)
            break; // reached, nothing typed in it yet
        parts << (part == m_part && !m_typed.isEmpty() ? m_typed : partText(static_cast<Part>(part)));
    }
    return parts.join(u'-');
}

// Why the typing's parts make no date the box takes: "The typed date
// 31-Feb-2041 names no day of the calendar."
QString TvoDatePicker::dateRefusal() const
{
    const QString shown = QStringLiteral("%1-%2-%3")
                              .arg(m_day, 2, 10, QLatin1Char('0'))
                              .arg(monthAbbreviation(m_month))
                              .arg(m_year, 4, 10, QLatin1Char('0'));
    const QDate typed(m_year, m_month, m_day);
    if (!typed.isValid())
        return QStringLiteral("The typed date %1 names no day of the calendar.").arg(shown);
    return typed < minimumDate() ? QStringLiteral("The typed date %1 lies before %2.").arg(shown, formatDate(minimumDate()))
                                 : QStringLiteral("The typed date %1 lies after %2.").arg(shown, formatDate(maximumDate()));
}

// Why a typed character is refused where the typing stands (the part's
// text then holds the key where a digit made it no value).
QString TvoDatePicker::whyRefused(QChar character) const
{
    const bool digit = character >= u'0' && character <= u'9';
    if (character.isNumber() && !digit)
        return QStringLiteral("the box takes the digits 0 to 9");
    switch (m_part) {
    case DayPart:
        return digit ? QStringLiteral("\"%1\" is no day of a month").arg(m_typed) : QStringLiteral("the day takes digits only");
    case YearPart: return QStringLiteral("the year takes digits only");
    case MonthPart:
        if (digit)
            return holdsLetter(m_typed) ? QStringLiteral("the month \"%1\" takes no digits").arg(m_typed)
                                        : QStringLiteral("\"%1\" is no month").arg(m_typed);
        if (!character.isLetter())
            return QStringLiteral("the month takes its number or its name's letters");
        if (!m_typed.isEmpty() && !holdsLetter(m_typed))
            return QStringLiteral("the month \"%1\" is typed in digits").arg(m_typed);
        return QStringLiteral("no month's name begins \"%1\"").arg(m_typed + character);
    }
    return {};
}

QString TvoDatePicker::partText(Part part) const
{
    if (part == m_part && !m_typed.isEmpty())
        return m_typed;
    switch (part) {
    case DayPart: return QStringLiteral("%1").arg(m_day, 2, 10, QLatin1Char('0'));
    case MonthPart: return monthAbbreviation(m_month);
    case YearPart: return QStringLiteral("%1").arg(m_year, 4, 10, QLatin1Char('0'));
    }
    return {};
}

void TvoDatePicker::showTyping()
{
    const QString shown = partText(DayPart) + u'-' + partText(MonthPart) + u'-' + partText(YearPart);
    // Quietly: the box's own handlers would put the date's text back.
    const QSignalBlocker quiet(lineEdit());
    m_showing = true;
    lineEdit()->setText(shown);
    m_showing = false;
    int start = 0;
    for (int part = DayPart; part < m_part; ++part)
        start += static_cast<int>(partText(static_cast<Part>(part)).size()) + 1;
    if (m_typed.isEmpty())
        lineEdit()->setSelection(start, static_cast<int>(partText(m_part).size()));
    else
        lineEdit()->setCursorPosition(start + static_cast<int>(m_typed.size()));
}

bool TvoDatePicker::pasteText(const QString &text) { return takeText(text, Entry::Pasted); }

// Every text that reaches the box passes here: typed keys and what an
// input method composes (Typed), every paste (Ctrl+V, Shift+Insert, the
// box's menu, the middle button, the window's Edit commands), a drop and
// the edit box's own change of its text (whole).  A refusal holds on each
// of them alike: the keys typed after one are refused, and a whole text
// refused is one too.
bool TvoDatePicker::takeText(const QString &text, Entry entry)
{
    if (isReadOnly())
        return false;
    if (entry == Entry::Typed) {
        if (m_refused) {
            refuseAgain();
            return false;
        }
        hideBalloon();
        typeText(text);
        return !m_refused;
    }
    hideBalloon();
    cancelTyping();
    m_refused = false; // a whole date: nothing of the refused typing is in it
    const QDate pasted = parseDate(text);
    if (!pasted.isValid() || pasted < minimumDate() || pasted > maximumDate()) {
        refuseWhole(wholeTextRefusal(text, entry));
        return false;
    }
    setDate(pasted);
    lineEdit()->setText(formatDate(date()));
    return true;
}

// Any other change of the edit box's text by the user (a key of the edit
// box's own that deletes, its undo) is taken as a whole text: a date or a
// refusal, never a part changed behind the typing.
void TvoDatePicker::takeEditedText(const QString &text)
{
    if (m_showing)
        return;
    takeText(text, Entry::Edited);
}

// The balloon's line for a pasted or dropped text refused: "The pasted
// text "32-Jan-2041" was refused: its day, month and year name no day of
// the calendar."  The reasons are those the program's date reader gives
// for any date text; a text it reads as a date in another form is told the
// form the box takes, with that date written so.
QString TvoDatePicker::wholeTextRefusal(const QString &text, Entry entry) const
{
    if (entry != Entry::Pasted && entry != Entry::Dropped)
        return {};
    const QDate inShownForm = parseDate(text);
    QString why;
    if (inShownForm.isValid()) {
        why = inShownForm < minimumDate()
            ? QStringLiteral("it lies before %1").arg(formatDate(minimumDate()))
            : QStringLiteral("it lies after %1").arg(formatDate(maximumDate()));
    } else {
        const DateTextReading reading = ReadDateText(text);
        why = reading.day ? QStringLiteral("the box takes a date as it shows one (%1)")
                                .arg(formatDate(DaySerial::toDateTime(*reading.day).date()))
                          : dateTextFaultText(reading);
    }
    // The text on one line, and a long one cut short: a clipboard may hold
    // a page.
    constexpr int longestShown = 40;
    QString shown = text.simplified();
    if (shown.size() > longestShown)
        shown = shown.left(longestShown - 1).trimmed() + QChar(0x2026);
    const QString what = entry == Entry::Pasted ? QStringLiteral("pasted") : QStringLiteral("dropped");
    return shown.isEmpty() ? QStringLiteral("The %1 text was refused: %2.").arg(what, why)
                           : QStringLiteral("The %1 text \"%2\" was refused: %3.").arg(what, shown, why);
}

void TvoDatePicker::showBalloon(const QString &text)
{
    QWidget *owner = window();
    auto *balloon = owner->findChild<TvoBalloonHint *>(QString(), Qt::FindDirectChildrenOnly);
    if (!balloon)
        balloon = new TvoBalloonHint(owner);
    balloon->showUnder(this, text);
}

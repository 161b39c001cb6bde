// The date picker from the keyboard: each part typed as a date field takes
// it, a whole date typed or pasted in the shown form, and a refusal with the
// balloon for what makes no date, leaving the date as it was.
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoDatePicker.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QCalendarWidget>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QDate stored(2040, 10, 31); // "31-Oct-2040"

void sendKey(QWidget *widget, QEvent::Type type, int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
}

// A key pressed and released alone, as the keyboard sends it: a modifier's
// own flag is set while it is down.
void pressAlone(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = {})
{
    sendKey(widget, QEvent::KeyPress, key, {}, modifiers);
    sendKey(widget, QEvent::KeyRelease, key, {}, modifiers);
}

enum class Layout { English, Czech };

// Types text as a keyboard of the layout does: a capital (and, on a Czech
// keyboard, a digit) with Shift pressed and released around it; on a Czech
// keyboard a digit's key is the one that types a letter without Shift, so
// its key code is that letter's.
void typeAsKeyboard(QWidget *widget, const QString &text, Layout layout = Layout::English)
{
    static const QString czechRow = QStringLiteral("+\u011b\u0161\u010d\u0159\u017e\u00fd\u00e1\u00ed\u00e9");
    for (const QChar character : text) {
        int key = character.toUpper().unicode();
        bool shifted = character.isUpper();
        if (layout == Layout::Czech && character.isDigit()) {
            const QChar unshifted = czechRow.at(character == u'0' ? 9 : character.digitValue() - 1);
            key = unshifted.toUpper().unicode();
            shifted = true;
        }
        const Qt::KeyboardModifiers modifiers = shifted ? Qt::ShiftModifier : Qt::NoModifier;
        if (shifted)
            sendKey(widget, QEvent::KeyPress, Qt::Key_Shift, {}, Qt::ShiftModifier);
        sendKey(widget, QEvent::KeyPress, key, QString(character), modifiers);
        sendKey(widget, QEvent::KeyRelease, key, QString(character), modifiers);
        if (shifted)
            sendKey(widget, QEvent::KeyRelease, Qt::Key_Shift, {}, Qt::NoModifier);
    }
}

class DatePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        auto *layout = new QVBoxLayout(&window);
        picker = new TvoDatePicker(&window);
        picker->setFieldName(QStringLiteral("Cut Off Date"));
        other = new QLineEdit(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        balloon = new TvoBalloonHint(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QLineEdit *box() const { return picker->findChild<QLineEdit *>(); }
    // The date set, the picker left for the other field, then a click
    // into the picker at the part's first character (the cursor there, no
    // selection), as a user starts.
    void clickInto(int column, const QDate &date = stored)
    {
        picker->setDate(date);
        other->setFocus(Qt::TabFocusReason);
        balloon->hideHint();
        const int y = box()->height() / 2;
        int x = 0;
        while (x < box()->width() && box()->cursorPositionAt(QPoint(x, y)) <= column)
            ++x;
        QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(x, y));
        ASSERT_TRUE(picker->hasFocus());
    }

    QDialog window;
    TvoDatePicker *picker = nullptr;
    QLineEdit *other = nullptr;
    TvoBalloonHint *balloon = nullptr;
};

TEST_F(DatePicker, TypedPartsAndWholeDatesAreTakenAndWhatMakesNoDateIsRefused)
{
    struct Case {
        const char *what;
        int column;         // where the click goes: 0 day, 4 month, 8 year; -1 the whole text selected
        const char *keys;
        QDate expected;     // once the field is left
        bool refused;
        const char *reason = ""; // the refusal's lines: what and why, what was dropped
    };
    const Case cases[] = {
        {"a whole date over the whole text", -1, "15-Jan-2041", QDate(2041, 1, 15), false},
        {"a whole date from the day", 0, "15-Jan-2041", QDate(2041, 1, 15), false},
        {"a whole date, other separators and case", -1, "5/jan/2041", QDate(2041, 1, 5), false},
        {"a month in capitals", -1, "7 MAR 2041", QDate(2041, 3, 7), false},
        {"the leap day", -1, "29-Feb-2000", QDate(2000, 2, 29), false},
        {"two digits of a day", 0, "15", QDate(2040, 10, 15), false},
        {"a day no second digit could follow", 0, "4", QDate(2040, 10, 4), false},
        {"one digit of a day, then the field left", 0, "3", QDate(2040, 10, 3), false},
        {"a month by its letters", 4, "dec", QDate(2040, 12, 31), false},
        {"a month by its number", 4, "07", QDate(2040, 7, 31), false},
        {"a year", 8, "2041", QDate(2041, 10, 31), false},
        {"a letter after a day's digit", 0, "3x", stored, true,
         "The typed \"x\" was refused: the day takes digits only.\nDropped: \"3\"; kept: 31-Oct-2040."},
        {"a letter after a whole day", 0, "4x", stored, true,
         "The typed \"x\" was refused: no month's name begins \"x\".\nDropped: \"04\"; kept: 31-Oct-2040."},
        {"a day the month has not", 4, "Nov", stored, true,
         "The typed date 31-Nov-2040 names no day of the calendar.\nDropped: \"Nov\"; kept: 31-Oct-2040."},
        {"day 32", 0, "32", stored, true,
         "The typed \"2\" was refused: \"32\" is no day of a month.\nDropped: \"32\"; kept: 31-Oct-2040."},
        {"month 13", 4, "13", stored, true,
         "The typed \"3\" was refused: \"13\" is no month.\nDropped: \"13\"; kept: 31-Oct-2040."},
        {"a year of two digits", 8, "41", stored, true,
         "The year \"41\" was refused: a year takes four digits.\nDropped: \"41\"; kept: 31-Oct-2040."},
        {"a letter in the year", 8, "20x", stored, true,
         "The typed \"x\" was refused: the year takes digits only.\nDropped: \"20\"; kept: 31-Oct-2040."},
        {"no leap day", -1, "29-Feb-2001", stored, true,
         "The typed date 29-Feb-2001 names no day of the calendar.\nDropped: \"29-Feb-2001\"; kept: 31-Oct-2040."},
        {"a date before the least", -1, "13-Sep-1752", stored, true,
         "The typed date 13-Sep-1752 lies before 14-Sep-1752.\nDropped: \"13-Sep-1752\"; kept: 31-Oct-2040."},
        {"a digit of another script", 0, "1\u0665", stored, true,
         "The typed \"\u0665\" was refused: the box takes the digits 0 to 9.\nDropped: \"1\"; kept: 31-Oct-2040."},
    };
    for (const char *localeName : {"en_US", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(localeName) + ": " + c.what);
            clickInto(std::max(0, c.column));
            if (c.column < 0)
                QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            QSignalSpy changes(picker, &QDateEdit::dateChanged);
            typeAsKeyboard(picker, QString::fromUtf8(c.keys));
            other->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(picker->date(), c.expected);
            EXPECT_EQ(picker->text(), TvoDatePicker::formatDate(c.expected));
            EXPECT_EQ(balloon->isShown(), c.refused) << balloon->lastText().toStdString();
            if (c.refused) {
                EXPECT_EQ(balloon->lastText().toStdString(), std::string("Please enter a valid Cut Off Date.\n") + c.reason
                                                                 + "\nValid Range: 14-Sep-1752..31-Dec-9999");
            }
            // One change told when the typing ends; none for a refused one.
            EXPECT_EQ(changes.size(), c.refused ? 0 : 1);
        }
    }
}

// After a refused key the keys that follow it are refused too, the balloon
// staying, until the typing starts anew: they never set another part, and
// the box shows the date as it was.
TEST_F(DatePicker, KeysAfterARefusedKeyAreRefusedUntilTheTypingStartsAnew)
{
    for (const char *keys : {"15-Jxn-2041", "32-Jan-2041", "1\u00e1-Jan-2041", "15-Jan-204x1"}) {
        SCOPED_TRACE(keys);
        clickInto(0);
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        QSignalSpy changes(picker, &QDateEdit::dateChanged);
        typeAsKeyboard(picker, QString::fromUtf8(keys));
        QTest::keyClick(picker, Qt::Key_Backspace);
        EXPECT_TRUE(picker->isRefusing());
        EXPECT_FALSE(picker->isTyping());
        EXPECT_TRUE(balloon->isShown());
        EXPECT_EQ(picker->date(), stored);
        EXPECT_EQ(box()->text(), QStringLiteral("31-Oct-2040"));
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(picker->date(), stored);
        EXPECT_EQ(changes.size(), 0);
    }
    // Each way of starting anew; Escape leaves the whole date to type over.
    const struct {
        const char *what;
        int key;
        const char *then;
        QDate expected;
    } ways[] = {
        {"Escape", Qt::Key_Escape, "15-Jan-2041", QDate(2041, 1, 15)},
        {"Home", Qt::Key_Home, "07", QDate(2040, 10, 7)},
        {"Tab", Qt::Key_Tab, "2041", QDate(2041, 10, 31)},
        {"Up", Qt::Key_Up, "", QDate(2040, 11, 30)},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        clickInto(0);
        typeAsKeyboard(picker, QStringLiteral("15-Jx"));
        ASSERT_TRUE(picker->isRefusing());
        QTest::keyClick(picker, Qt::Key(way.key));
        EXPECT_FALSE(picker->isRefusing());
        typeAsKeyboard(picker, QString::fromLatin1(way.then));
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(picker->date(), way.expected);
    }
    clickInto(0);
    typeAsKeyboard(picker, QStringLiteral("3x"));
    clickInto(4);
    EXPECT_FALSE(picker->isRefusing()) << "a click";
    typeAsKeyboard(picker, QStringLiteral("3x"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(picker->isRefusing()) << "the focus leaving";
}

// Escape takes back the whole typing, Backspace the last character typed;
// Delete, Cut and Undo never leave a part empty.
TEST_F(DatePicker, EditKeysNeverEmptyAPart)
{
    clickInto(0);
    QTest::keyClicks(picker, QStringLiteral("1"));
    QTest::keyClick(picker, Qt::Key_Backspace);
    QTest::keyClicks(picker, QStringLiteral("2"));
    EXPECT_EQ(box()->text(), QStringLiteral("2-Oct-2040"));
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_EQ(picker->text(), QStringLiteral("31-Oct-2040"));
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::NoModifier},
                                         {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::NoModifier}})
        QTest::keyClick(picker, key, modifiers);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(picker->date(), stored);
    EXPECT_EQ(picker->text(), QStringLiteral("31-Oct-2040"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

// A refused paste says so, and why, in the words of the program's date
// reader; a date it reads in another form is shown as the box takes it.
TEST_F(DatePicker, APasteTakesAWholeDateOrIsRefusedSayingWhy)
{
    struct Case {
        const char *pasted;
        QDate expected;
        const char *reason; // the balloon's line between the field's and the range's
    };
    const Case cases[] = {
        {"15-Jan-2041", QDate(2041, 1, 15), ""},
        {" 7 March 2041 ", QDate(2041, 3, 7), ""},
        {"3x", stored, "The pasted text \"3x\" was refused: it has two characters or fewer."},
        {"31-Feb-2041", stored,
         "The pasted text \"31-Feb-2041\" was refused: its day, month and year name no day of the calendar."},
        {"15-Jxn-2041", stored,
         "The pasted text \"15-Jxn-2041\" was refused: \"Jxn\" is neither a month's name nor another word of a date."},
        {"2041-01-15", stored, "The pasted text \"2041-01-15\" was refused: the box takes a date as it shows one (15-Jan-2041)."},
        {"13-Sep-1752", stored, "The pasted text \"13-Sep-1752\" was refused: it lies before 14-Sep-1752."},
        {"", stored, "The pasted text was refused: it is empty."},
        {"A whole line of text\nand a second one, far longer than a date", stored,
         "The pasted text \"A whole line of text and a second one,\u2026\" was refused: \"whole\" is neither a month's name "
         "nor another word of a date."},
    };
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.pasted) + (key == Qt::Key_V ? " by Ctrl+V" : " by Shift+Insert"));
            clickInto(4); // a paste replaces the whole date wherever the cursor is
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(picker, key, modifiers);
            EXPECT_EQ(picker->date(), c.expected);
            EXPECT_EQ(picker->text(), TvoDatePicker::formatDate(c.expected));
            EXPECT_EQ(balloon->isShown(), c.expected == stored);
            if (c.expected == stored) {
                EXPECT_EQ(balloon->lastText().toStdString(), std::string("Please enter a valid Cut Off Date.\n") + c.reason
                                                                 + "\nValid Range: 14-Sep-1752..31-Dec-9999");
            }
        }
    }
    // A text dragged over the box may be dropped, and the drop is taken as
    // a paste is, amid a typing too; its refusal names the dropped text, and
    // the keys after it type a new date over the whole one selected.
    for (const char *dropped : {"15-Jan-2041", "32-Jan-2041"}) {
        SCOPED_TRACE(std::string(dropped) + " dropped");
        clickInto(0);
        typeAsKeyboard(picker, QStringLiteral("1"));
        QMimeData text;
        text.setText(QString::fromLatin1(dropped));
        const QPointF at(box()->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box(), &drop);
        typeAsKeyboard(picker, QStringLiteral("7"));
        other->setFocus(Qt::TabFocusReason);
        const bool taken = dropped == std::string("15-Jan-2041");
        EXPECT_EQ(picker->date(), taken ? QDate(2041, 1, 15) : QDate(2040, 10, 7));
        if (!taken) {
            EXPECT_EQ(balloon->lastText().toStdString(),
                      "Please enter a valid Cut Off Date.\nThe dropped text \"32-Jan-2041\" was refused: its day, month and "
                      "year name no day of the calendar.\nValid Range: 14-Sep-1752..31-Dec-9999");
        }
    }
}

// Keys that type nothing and are no command come before many characters
// (Shift, AltGr) or mean nothing to a date (Alt with a letter that no menu
// or control took): pressed alone in the middle of a typing, they neither
// end it nor hide a refusal's balloon.
TEST_F(DatePicker, AKeyThatTypesNothingLeavesTheTypingAsItIs)
{
    const struct {
        const char *what;
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Shift", Qt::Key_Shift, Qt::ShiftModifier},
        {"Ctrl", Qt::Key_Control, Qt::ControlModifier},
        {"Alt", Qt::Key_Alt, Qt::AltModifier},
        {"Meta", Qt::Key_Meta, Qt::MetaModifier},
        {"AltGr", Qt::Key_AltGr, Qt::GroupSwitchModifier},
        {"Super", Qt::Key_Super_L, Qt::NoModifier},
        {"Caps Lock", Qt::Key_CapsLock, Qt::NoModifier},
        {"Num Lock", Qt::Key_NumLock, Qt::NoModifier},
        {"a dead acute", Qt::Key_Dead_Acute, Qt::NoModifier},
        {"a dead caron", Qt::Key_Dead_Caron, Qt::NoModifier},
        {"compose", Qt::Key_Multi_key, Qt::NoModifier},
        {"a key the keyboard names not", Qt::Key_unknown, Qt::NoModifier},
        {"Alt with a letter nothing answers", Qt::Key_Q, Qt::AltModifier},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.what);
        clickInto(0);
        QSignalSpy changes(picker, &QDateEdit::dateChanged);
        for (const char *piece : {"1", "5j", "an2", "041"}) {
            typeAsKeyboard(picker, QString::fromLatin1(piece));
            pressAlone(picker, k.key, k.modifiers);
        }
        EXPECT_FALSE(picker->isTyping());
        EXPECT_EQ(picker->date(), QDate(2041, 1, 15));
        EXPECT_EQ(changes.size(), 1);
        // A refusal's balloon stays.
        clickInto(0);
        typeAsKeyboard(picker, QStringLiteral("32"));
        pressAlone(picker, k.key, k.modifiers);
        EXPECT_TRUE(balloon->isShown());
        EXPECT_EQ(picker->date(), stored);
    }
}

// The box's menu is one, whichever way it opens (the right button over the
// edit box, the Menu key to the box with the keys): the same commands in the
// same state, none that would empty a part, and it leaves the typing.
TEST_F(DatePicker, TheBoxsMenuIsTheSameByTheMouseAndByTheKeys)
{
    QApplication::clipboard()->setText(QStringLiteral("15-Jan-2041"));
    const auto commandsOfMenu = [this](QContextMenuEvent::Reason reason) {
        QStringList commands;
        // Read as the menu shows, then closed: the event loop runs in its exec.
        QTimer::singleShot(0, picker, [&commands] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (const QAction *action : menu->actions())
                if (!action->isSeparator())
                    commands << action->text().section(u'\t', 0, 0) + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
            menu->close();
        });
        const QPoint at = box()->rect().center();
        QContextMenuEvent event(reason, at, box()->mapToGlobal(at));
        QApplication::sendEvent(reason == QContextMenuEvent::Mouse ? static_cast<QWidget *>(box()) : picker, &event);
        return commands;
    };
    clickInto(0);
    typeAsKeyboard(picker, QStringLiteral("1"));
    const QStringList byMouse = commandsOfMenu(QContextMenuEvent::Mouse);
    const QStringList byKeys = commandsOfMenu(QContextMenuEvent::Keyboard);
    EXPECT_EQ(byMouse, byKeys);
    EXPECT_EQ(byMouse.join(QStringLiteral(", ")).toStdString(),
              "&Undo (off), &Redo (off), Cu&t (off), &Copy (off), &Paste, Delete (off), Select All (off)");
    EXPECT_TRUE(picker->isTyping());
    typeAsKeyboard(picker, QStringLiteral("5-Jan-2041"));
    EXPECT_EQ(picker->date(), QDate(2041, 1, 15));
}

// A Czech keyboard types its digits with Shift, on keys that type letters
// without it: the text is taken, not the key's code.
TEST_F(DatePicker, DigitsTypedWithShiftOnACzechKeyboardAreTaken)
{
    clickInto(0);
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    QSignalSpy changes(picker, &QDateEdit::dateChanged);
    typeAsKeyboard(picker, QStringLiteral("20-Mar-2042"), Layout::Czech);
    EXPECT_FALSE(picker->isTyping());
    EXPECT_EQ(picker->date(), QDate(2042, 3, 20));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(balloon->isShown());
}

// What an input method composes (a dead key and a letter, a compose
// sequence) is typed as the keys that type it.
TEST_F(DatePicker, TextComposedByAnInputMethodIsTyped)
{
    clickInto(0);
    QInputMethodEvent composing(QStringLiteral("\u00b4"), {});
    QApplication::sendEvent(picker, &composing);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("1"));
    QApplication::sendEvent(picker, &composed);
    typeAsKeyboard(picker, QStringLiteral("5"));
    EXPECT_TRUE(picker->isTyping());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(picker->date(), QDate(2040, 10, 15));
    clickInto(0);
    QInputMethodEvent letter;
    letter.setCommitString(QStringLiteral("\u00e9"));
    QApplication::sendEvent(picker, &letter);
    EXPECT_TRUE(balloon->isShown());
    EXPECT_EQ(picker->date(), stored);
}

// Up and Down step the part under the cursor, the part being typed taken
// first; Page Up and Page Down move the date a month.
TEST_F(DatePicker, TheStepKeysStepThePartUnderTheCursor)
{
    const QDate start(2040, 10, 15);
    const struct {
        const char *what;
        QDate from;
        int column;
        const char *typed;
        int key;
        QDate expected;
        bool refused;
    } cases[] = {
        {"Up in the day", start, 0, "", Qt::Key_Up, QDate(2040, 10, 16), false},
        {"Down in the month", start, 4, "", Qt::Key_Down, QDate(2040, 9, 15), false},
        {"Up in the year", start, 8, "", Qt::Key_Up, QDate(2041, 10, 15), false},
        {"Up after a day's digit", start, 0, "2", Qt::Key_Up, QDate(2040, 10, 3), false},
        {"Down after a day's digit", start, 0, "3", Qt::Key_Down, QDate(2040, 10, 2), false},
        {"Up after a month's letter", start, 4, "n", Qt::Key_Up, QDate(2040, 12, 15), false},
        {"Down after a whole day, in the month", start, 0, "20", Qt::Key_Down, QDate(2040, 9, 20), false},
        {"Up after three digits of a year", start, 8, "204", Qt::Key_Up, start, true},
        {"Page Up in the day", QDate(2040, 10, 31), 0, "", Qt::Key_PageUp, QDate(2040, 11, 30), false},
        {"Page Down in the year", QDate(2041, 3, 31), 8, "", Qt::Key_PageDown, QDate(2041, 2, 28), false},
        {"Page Up after a day's digit", start, 0, "2", Qt::Key_PageUp, QDate(2040, 11, 2), false},
        {"Page Down at the least", QDate(1752, 9, 30), 0, "", Qt::Key_PageDown, QDate(1752, 9, 14), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clickInto(c.column, c.from);
        typeAsKeyboard(picker, QString::fromLatin1(c.typed));
        QTest::keyClick(picker, Qt::Key(c.key));
        EXPECT_FALSE(picker->isTyping());
        EXPECT_EQ(picker->date(), c.expected);
        EXPECT_EQ(balloon->isShown(), c.refused);
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(picker->date(), c.expected);
    }
    // The part stepped stays under the cursor: the next digits go into it.
    clickInto(0, start);
    typeAsKeyboard(picker, QStringLiteral("2"));
    QTest::keyClick(picker, Qt::Key_Up);
    typeAsKeyboard(picker, QStringLiteral("9"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(picker->date(), QDate(2040, 10, 9));
}

// Alt+Down and F4 open the calendar, the typing taken first, and the
// calendar takes the keys, also after the box was disabled a while (as the
// main window's tabs do); its days keep their background when the window
// colours the box.
TEST_F(DatePicker, AltDownOpensTheCalendar)
{
    QPalette marked = picker->palette();
    marked.setColor(QPalette::Base, Qt::yellow);
    picker->setPalette(marked);
    picker->setEnabled(false);
    picker->setEnabled(true);
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_F4, Qt::NoModifier}}) {
        SCOPED_TRACE(key == Qt::Key_F4 ? "F4" : "Alt+Down");
        clickInto(0);
        typeAsKeyboard(picker, QStringLiteral("2"));
        QTest::keyClick(picker, key, modifiers);
        EXPECT_EQ(picker->date(), QDate(2040, 10, 2));
        QWidget *calendar = picker->calendarWidget();
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(picker->calendarWidget()->selectedDate(), QDate(2040, 10, 2));
        EXPECT_EQ(calendar->palette().color(QPalette::Base), QApplication::palette(calendar).color(QPalette::Base));
        // The keys as the window system hands them in: to the open calendar.
        QTest::keyClick(calendar->window()->windowHandle(), Qt::Key_Right);
        QTest::keyClick(calendar->window()->windowHandle(), Qt::Key_Return);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(picker->date(), QDate(2040, 10, 3));
        calendar->window()->hide();
    }
}

// The days browsed in the calendar by its keys are no choice: closed by
// Escape, the calendar leaves the typing as it was, and the next key goes
// on with it.
TEST_F(DatePicker, TheCalendarBrowsedAndClosedWithoutAChoiceLeavesTheTyping)
{
    clickInto(0);
    typeAsKeyboard(picker, QStringLiteral("2"));
    QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
    QWidget *calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    QTest::keyClick(calendar->window()->windowHandle(), Qt::Key_Right);
    QTest::keyClick(calendar->window()->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(picker->date(), QDate(2040, 10, 10)); // shown while browsed
    QTest::keyClick(calendar->window()->windowHandle(), Qt::Key_Escape);
    ASSERT_FALSE(calendar->isVisible());
    EXPECT_TRUE(picker->isTyping());
    typeAsKeyboard(picker, QStringLiteral("5"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(picker->date(), QDate(2040, 10, 25));
}

// The calendar holds the keyboard while it is open: the keys typed as it
// closes may come addressed to its window after it has gone (the window
// system sent them before the program let the keyboard go), and go on
// with the typing.
TEST_F(DatePicker, KeysThatReachTheClosedCalendarGoOnWithTheTyping)
{
    clickInto(0);
    typeAsKeyboard(picker, QStringLiteral("1"));
    QTest::keyClick(picker, Qt::Key_F4);
    QWindow *calendar = picker->calendarWidget()->window()->windowHandle();
    ASSERT_NE(calendar, nullptr);
    QTest::keyClick(calendar, Qt::Key_Escape);
    ASSERT_FALSE(picker->calendarWidget()->isVisible());
    QTest::keyClick(calendar, Qt::Key_5, Qt::NoModifier);
    typeAsKeyboard(picker, QStringLiteral("-Jan-2041"));
    EXPECT_FALSE(picker->isTyping());
    EXPECT_EQ(picker->date(), QDate(2041, 1, 15));
}

// A window closed while its picker types with the calendar open goes
// quietly, and the keys after it go where they belong.
TEST_F(DatePicker, APickerClosedWithItsCalendarOpenMidTypingGoesQuietly)
{
    clickInto(0);
    typeAsKeyboard(picker, QStringLiteral("1"));
    QTest::keyClick(picker, Qt::Key_F4);
    ASSERT_TRUE(picker->calendarWidget()->isVisible());
    QWindow *calendar = picker->calendarWidget()->window()->windowHandle();
    QTest::keyClick(calendar, Qt::Key_Escape);
    other->setFocus(Qt::PopupFocusReason);
    QTest::keyClick(picker, Qt::Key_F4);
    delete picker;
    picker = nullptr;
    other->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(other, QStringLiteral("ok"));
    EXPECT_EQ(other->text(), QStringLiteral("ok"));
}

} // namespace

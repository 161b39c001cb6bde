#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

class TvoBalloonHint;

// The program's date picker: a date in its own form ("15-Jan-2041", English
// month abbreviations under every locale) with a calendar to drop down, that
// takes the keyboard as a date field does:
// - digits typed into the day, month or year go into that section, however
//   the section was reached (a click in it, Tab, the arrow keys, or the whole
//   text selected, which starts at the day); a day or month is complete after
//   two digits, or one that no second digit could follow; a month is also
//   typed by its abbreviation's letters ("Jan"), taken as soon as they name
//   one month (letters that fit several, "Ju", wait for the next one, and
//   a typing that ends there is refused, the balloon naming the months they
//   fit); a year is complete after four digits; a separator
//   ('-', '/', '.', ' ' or ',') ends a section, and the one typed after a
//   section that completed by itself is passed over, so that a whole date is
//   typed as it is shown;
// - the date follows as soon as what is typed makes a date, and its change
//   is told (dateChanged) once, when the typing ends or a command takes the
//   date typed so far (takeTypedDate); a section the user did not type in
//   is never changed;
// - what can make no date (a letter in the day, a day the month has not, a
//   digit of another script, a year of fewer than four digits when typing
//   ends, a date outside the range) is refused with the window's balloon,
//   "Please enter a valid <field>.", a line naming what was refused and why
//   (the key, the part or the date), a line naming what of the typing was
//   dropped and the date kept, and the range of dates it takes; the date is
//   what it was before the typing began, its part where the key was refused
//   selected; the keys typed after it (characters, Backspace) are refused
//   too, the balloon staying, until the typing starts anew: Escape, Tab,
//   the cursor's keys, a step, a click, a paste or the focus put in another
//   control;
// - a paste (Ctrl+V, Shift+Insert, the box's menu, the middle button's X
//   selection, the Edit commands through pasteText) and a drop take a whole
//   date in the shown form, or are refused the same way, the balloon saying
//   that the pasted or dropped text was refused and why (the program's date
//   reader's reasons), the date shown whole and selected for the next keys
//   to type a new one over it: every text reaches the box through one place
//   (takeText), so a refusal holds on each path alike;
// - Cut, Undo, Delete and Backspace never empty a section: Backspace takes
//   back the last digit or letter typed, Escape the whole typing;
// - the text a key types is taken, whatever the keyboard's layout and the
//   key's code (a Czech layout types its digits with Shift); what an input
//   method composes is typed as those keys;
// - one rule (endsTyping in the source) decides when a typing ends: only
//   when the user finishes it (Tab, Enter, the cursor's keys, a step, a
//   command key, a left click in the box, a day chosen in the calendar) or
//   puts the keys in another control (Tab, a click on a control that takes
//   keys, a shortcut), or the window closes.  Everything else leaves the
//   typing as it is and the next keys continue it: a key that types nothing
//   (Shift, AltGr, Caps Lock, Ctrl, a dead key, Alt with a letter that no
//   menu or control answers, Alt tapped alone, which the picker keeps from
//   the menu bar while a date is typed), every menu (the box's own by the
//   right button or the Menu key, one menu whichever way it opens; the
//   menu bar's by the mouse or Alt and a letter), the
//   calendar opened and closed without a choice, a popup, a question,
//   another window, the wheel, a mouse button that types nothing, a click on
//   anything that takes no keys, a tab of the window shown and shown back;
//   a command that uses the date takes what is typed so far and the typing
//   goes on after it;
// - Up and Down step the part under the cursor (the part being typed taken
//   first), and so does the wheel, but only in a picker that has the keys
//   and no typing under way, and only up and down: otherwise it scrolls the
//   page, and it never takes the keys; Page Up
//   and Page Down move the date a month later or earlier, Alt+Down and F4
//   open the calendar;
// - Tab and Shift+Tab into the box select alike: a date is typed from its
//   day.
class TvoDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TvoDatePicker(QWidget *parent = nullptr);
    ~TvoDatePicker() override;

    // The field's name in the balloon ("Cut Off Date").
    void setFieldName(const QString &name) { m_fieldName = name; }
    QString fieldName() const { return m_fieldName; }

    // Ends the typing under way: the date typed is taken, or refused with
    // the balloon.
    void finishTyping();
    // A command uses the date (a save, a check, a run, a question about
    // changes): what is typed so far is taken and told where it makes a
    // date (else the date the typing made last stands); the typing goes on
    // after it where it stood, so that the next keys continue it.  The
    // windows call it before they read the date.  False when what is
    // typed so far makes no date.
    bool takeTypedDate();
    bool isTyping() const { return m_typing; }
    // The date is the data's from now on, whatever it is (a file opened, a
    // window's fields cleared): a typing under way and a refusal it left
    // are over, and the next keys type a new date over the one shown.
    void dropTyping();
    // A key was refused and the typing has not started anew since.
    bool isRefusing() const { return m_refused; }
    // A whole date in the shown form; anything else is refused with the
    // balloon.  True when the date was taken.
    bool pasteText(const QString &text);

    // The shown form of a date, and a date read back from it (separators
    // '-', '/', '.' or blanks, the month's English abbreviation or name in
    // any letter case, a four-digit year); an invalid date when it is none.
    static QString formatDate(const QDate &date);
    static QDate parseDate(const QString &text);
    // The balloon's text for a refusal in a field of this name.
    QString refusalText() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    enum Part { DayPart, MonthPart, YearPart };
    // How a text reaches the box: key by key, or whole (any paste, a drop,
    // the edit box's own change of its text).
    enum class Entry { Typed, Pasted, Dropped, Edited };

    bool takeText(const QString &text, Entry entry);
    void takeEditedText(const QString &text);
    bool takeEditBoxEvent(QEvent *event);
    QString wholeTextRefusal(const QString &text, Entry entry) const;

    void beginTyping();
    void typeText(const QString &text);
    void typeComposed(QInputMethodEvent *event);
    void typeCharacter(QChar character);
    bool typeDigit(QChar digit);
    bool typeLetter(QChar letter);
    void typeSeparator();
    // Takes what is typed in the current part; false when it is no value.
    bool completePart();
    void advance(bool byItself);
    void takeDateIfWhole();
    // finishTyping's work: false when what was typed is refused.
    bool endTyping();
    void stepPart(QKeyEvent *event);
    void selectPart(Part part);
    void openCalendar();
    void setUpCalendar();
    void refuse();
    // The typing as the box shows it, from its first part to the one being
    // typed: "15-Ju".
    QString typingShown() const;
    QString whyRefused(QChar character) const;
    QString dateRefusal() const;
    void calendarChoseADay(QDate day);
    void calendarClosed();
    bool takeSoFar(bool tellIt);
    QRect arrowRect() const;
    class AwayWatch;
    class StrayKeys;
    void watchAway(bool watch);
    void watchAwayEvent(QObject *watched, QEvent *event);
    void dropStaleTyping();
    // Tells the date's change (dateChanged) where it differs from the one
    // told last.
    void tell();
    void refuseWhole(const QString &reason);
    void refuseAgain();
    void cancelTyping();
    void showTyping();
    void showBalloon(const QString &text);
    void hideBalloon();
    Part partAtCursor() const;
    QString partText(Part part) const;

    QString m_fieldName;
    bool m_typing = false;
    bool m_showing = false; // the typing's own text is being put in the box
    QDate m_before;         // the date when the typing began
    int m_day = 1;
    int m_month = 1;
    int m_year = 2000;
    Part m_part = DayPart;
    Part m_firstPart = DayPart; // where the typing began
    bool m_typedInPart = false; // a key was taken in the part being typed
    QDate m_told;               // the date last told while typing
    QDate m_typingDate;         // the date the typing left in the box
    bool m_telling = false;
    bool m_watchingAway = false; // left for a while, typing (watchAway)
    bool m_calendarShown = false;
    AwayWatch *m_awayWatch = nullptr;
    StrayKeys *m_strayKeys = nullptr;
    bool m_tabPressed = false;   // the last key while away was Tab
    QString m_typed;        // what is typed in the current part
    bool m_advancedByItself = false;
    bool m_refused = false; // see refuse()
    QString m_refusalReason;     // a line of the balloon naming why, where one is told
    QString m_completionRefusal; // the reason a part's completion just gave, for refuse()
};

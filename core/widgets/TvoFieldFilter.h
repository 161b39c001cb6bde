#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

#include <QLineEdit>

#include "core/widgets/TvoPasteCheck.h"
class QWidget;
class TvoBalloonHint;

// What an edit field refuses as it is typed.
enum class FieldChars {
    Any,       // every character
    Path,      // a file or folder path: " * < > ? | (the separator / is typed freely)
    Worksheet, // a worksheet name: \ / : * ? [ ]
};

// The key filter of an edit field, shared by the dialogs and the main
// window's tabs:
// - at the maximum length (0: no limit) every key that types something is
//   refused with the balloon "The maximum length for this Field is %d
//   characters."; Backspace, Tab, Enter and Escape still work, and a
//   selection does not count as room;
// - a character the field cannot hold (below 256) is refused with the
//   balloon that lists the characters refused; characters from 256 up pass;
// - Ctrl+A selects the whole text;
// - Enter and Shift+Enter go to the next and the previous field of the
//   window's field order, or to the onReturn handler when one is set.
// Every key first hides the balloon.  The edit box's own maximum length is
// kept in step; a paste passes the same checks through TvoPasteCheck (a
// refused character refuses it whole, a long one is cut with the balloon).
class TvoFieldFilter : public QObject {
    Q_OBJECT
public:
    TvoFieldFilter(QLineEdit *edit, TvoBalloonHint *balloon, int maxLength, FieldChars chars);

    QLineEdit *edit() const { return m_edit; }
    int maxLength() const { return m_maxLength; }

    // The window's field order for Enter and Shift+Enter (this field among
    // them); Shift+Enter on the first field stays there.
    void setFieldOrder(const QList<QWidget *> &order) { m_order = order; }
    // Enter (shift: Shift+Enter) in this field; set, it replaces the field order.
    std::function<void(bool shift)> onReturn;

    // The texts of the balloons.
    static QString maxLengthText(int maxLength);
    static QString refusedCharsText(FieldChars chars);
    // Whether a character is refused in such a field.
    static bool isRefused(QChar character, FieldChars chars);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TvoPasteCheck::Outcome checkPaste(const QString &pasted, int room) const;
    bool refuseAtMaximum(const QString &typed);
    bool refuseCharacters(const QString &typed);
    void moveInOrder(bool backwards);

    QPointer<QLineEdit> m_edit;
    QPointer<TvoBalloonHint> m_balloon;
    int m_maxLength;
    FieldChars m_chars;
    QList<QWidget *> m_order;
};

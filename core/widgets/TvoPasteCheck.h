#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class TvoBalloonHint;

// Text that arrives in an edit field whole (Ctrl+V, Shift+Insert, the
// context menu's Paste, a drop) passes the checks typing passes: the toolkit
// would otherwise insert it past the key filters, cut at the length limit
// without a word.  The field's check says what of the text the field takes
// and, when it refused anything, the balloon typing would have shown.
class TvoPasteCheck : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        QString kept;    // what is inserted in place of the selection
        QString refusal; // the balloon's text; empty when everything was taken
    };
    // Gets the pasted text and the room the field has for it (-1: no limit).
    using Check = std::function<Outcome(const QString &pasted, int room)>;

    TvoPasteCheck(QLineEdit *edit, TvoBalloonHint *balloon, Check check);

    // Inserts text at the cursor as the check allows.
    void paste(const QString &text);

    // Control characters (line breaks, tabs, U+0001) cannot be typed into a
    // field: a paste loses them.
    static QString withoutControlCharacters(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showContextMenu(const QPoint &globalPosition);

    QPointer<QLineEdit> m_edit;
    QPointer<TvoBalloonHint> m_balloon;
    Check m_check;
};

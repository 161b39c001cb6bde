#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;
class TvoBalloonHint;
class TvoPasteCheck;

// The key filter of a number field of the main window: only digits (and,
// for a decimal field, the comma and the full stop) are typed; any other
// character is refused with a balloon that gives the valid range.
// Backspace, Tab, Enter and Escape pass; a read-only box refuses nothing.
class NumberFieldFilter : public QObject {
    Q_OBJECT
public:
    struct Range {
        int least;
        int most;
    };
    // range is asked at each refusal: the task header row's range depends
    // on the data source file typed at that moment.
    NumberFieldFilter(QLineEdit *edit, TvoBalloonHint *balloon, bool decimal, std::function<Range()> range);

    // The balloon's two lines for a range.
    static QString refusedText(const Range &range);
    bool isAllowed(QChar character) const;
    // Puts the number's paste check before every other filter of the box
    // (one installed later sees events first): a box that also has a
    // length filter must not take a pasted "2e1" as any text.
    void takePastesFirst();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLineEdit> m_edit;
    QPointer<TvoBalloonHint> m_balloon;
    bool m_decimal;
    std::function<Range()> m_range;
    QPointer<TvoPasteCheck> m_pasteCheck;
};

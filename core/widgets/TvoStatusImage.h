#pragma once

#include <QLabel>

// The status mark beside an edit field: the error mark with the failing
// check's one-line message as its hint, or the OK mark without a hint.
// Tag() says what it shows: 0 nothing yet, 1 the error mark, 2 the OK mark.
class TvoStatusImage : public QLabel {
    Q_OBJECT
public:
    static constexpr int TagNone = 0;
    static constexpr int TagError = 1;
    static constexpr int TagOk = 2;

    explicit TvoStatusImage(QWidget *parent = nullptr);

    int Tag() const { return m_tag; }
    // Shows the error mark with message as its hint (invalid), or the OK mark.
    void SetFieldStatus(const QString &message, bool invalid);

private:
    int m_tag = TagNone;
};

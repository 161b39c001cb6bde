#include "core/widgets/TvoFieldFilter.h"

#include "base/TextFormat.h"
#include "core/TvoUILs.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoPasteCheck.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int TextMaxLength = 1780;     // "The maximum length for this Field is %d characters."
constexpr int TextCannotBeUsed = 1757; // "The following characters cannot be used:"

// The characters refused in each kind of field, and the line that lists
// them in the balloon.  A path keeps its separator '/', so the path line
// lists only the characters still refused.
const QString pathRefused = QStringLiteral("\"*<>?|");
const QString pathLine = QStringLiteral("* ? \" < > |");
const QString worksheetRefused = QStringLiteral("*/:?[\\]");
const QString worksheetLine = QStringLiteral("\\ / : * ? [ ]");

bool isControlKey(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

TvoFieldFilter::TvoFieldFilter(QLineEdit *edit, TvoBalloonHint *balloon, int maxLength, FieldChars chars)
    : QObject(edit)
    , m_edit(edit)
    , m_balloon(balloon)
    , m_maxLength(maxLength)
    , m_chars(chars)
{
    // The toolkit's "no limit" is its own largest length, not 0.
    edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
    edit->installEventFilter(this);
    // Made after the key filter, the paste check sees the keys first.
    new TvoPasteCheck(edit, balloon, [this](const QString &pasted, int room) { return checkPaste(pasted, room); });
}

// A paste holding a refused character is refused whole, as typing refuses
// that key; one longer than the room left is cut there, with the balloon.
TvoPasteCheck::Outcome TvoFieldFilter::checkPaste(const QString &pasted, int room) const
{
    const QString text = TvoPasteCheck::withoutControlCharacters(pasted);
    if (std::any_of(text.begin(), text.end(), [this](QChar c) { return isRefused(c, m_chars); }))
        return {QString(), refusedCharsText(m_chars)};
    if (room >= 0 && text.size() > room)
        return {text.left(room), maxLengthText(m_maxLength)};
    return {text, QString()};
}

QString TvoFieldFilter::maxLengthText(int maxLength)
{
    return formatText(uiText(TextMaxLength), maxLength);
}

QString TvoFieldFilter::refusedCharsText(FieldChars chars)
{
    const QString line = chars == FieldChars::Path ? pathLine : worksheetLine;
    return uiText(TextCannotBeUsed) + u'\n' + line;
}

bool TvoFieldFilter::isRefused(QChar character, FieldChars chars)
{
    if (character.unicode() >= 256)
        return false;
    switch (chars) {
    case FieldChars::Path: return pathRefused.contains(character);
    case FieldChars::Worksheet: return worksheetRefused.contains(character);
    case FieldChars::Any: return false;
    }
    return false;
}

bool TvoFieldFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the edit box is being destroyed it is no longer
    // a QLineEdit, and the guarded pointer must not be read as one then (it
    // still sends focus and hide events, never a key press).
    if (event->type() != QEvent::KeyPress || watched != m_edit)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (m_balloon)
        m_balloon->hideHint();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
        if (onReturn)
            onReturn(shift);
        else
            moveInOrder(shift);
        return true;
    }
    if (key->matches(QKeySequence::SelectAll)) {
        m_edit->selectAll();
        return true;
    }
    const QString typed = key->text();
    // Shortcuts that add nothing (copy, cut, undo) work at the limit too;
    // a paste adds text and counts as typing.
    const bool addsText = key->matches(QKeySequence::Paste)
        || std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; });
    if (!isControlKey(key->key()) && addsText && (refuseAtMaximum(typed) || refuseCharacters(typed)))
        return true;
    return QObject::eventFilter(watched, event);
}

bool TvoFieldFilter::refuseAtMaximum(const QString &)
{
    if (m_maxLength <= 0 || m_edit->isReadOnly() || m_edit->text().size() != m_maxLength)
        return false;
    if (m_balloon)
        m_balloon->showUnder(m_edit, maxLengthText(m_maxLength));
    return true;
}

bool TvoFieldFilter::refuseCharacters(const QString &typed)
{
    if (m_chars == FieldChars::Any || m_edit->isReadOnly())
        return false;
    for (const QChar character : typed) {
        if (isRefused(character, m_chars)) {
            if (m_balloon)
                m_balloon->showUnder(m_edit, refusedCharsText(m_chars));
            return true;
        }
    }
    return false;
}

void TvoFieldFilter::moveInOrder(bool backwards)
{
    const qsizetype at = m_order.indexOf(m_edit.data());
    if (at < 0)
        return;
    qsizetype next = backwards ? at - 1 : at + 1;
    // Disabled fields are passed over; at either end the focus stays.
    while (next >= 0 && next < m_order.size() && !(m_order[next] && m_order[next]->isEnabled()))
        next += backwards ? -1 : 1;
    if (next >= 0 && next < m_order.size())
        m_order[next]->setFocus(Qt::TabFocusReason);
}

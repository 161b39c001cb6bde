#include "main_window/NumberFieldFilter.h"

#include "base/TextFormat.h"
#include "core/TvoUILs.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoPasteCheck.h"

#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>

namespace {

constexpr int TextNumeric = 1785;    // "Please enter a numeric value."
constexpr int TextValidRange = 1813; // "Valid Range: %d..%d"

bool passesAlways(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

NumberFieldFilter::NumberFieldFilter(QLineEdit *edit, TvoBalloonHint *balloon, bool decimal, std::function<Range()> range)
    : QObject(edit)
    , m_edit(edit)
    , m_balloon(balloon)
    , m_decimal(decimal)
    , m_range(std::move(range))
{
    edit->installEventFilter(this);
    // A pasted number passes the key check whole: "2e1" or "1e308" is
    // refused, never read as far as its digits go.
    m_pasteCheck = new TvoPasteCheck(edit, balloon, [this](const QString &pasted, int room) {
        const QString text = TvoPasteCheck::withoutControlCharacters(pasted).trimmed();
        for (const QChar character : text)
            if (!isAllowed(character))
                return TvoPasteCheck::Outcome{QString(), refusedText(m_range())};
        if (room >= 0 && text.size() > room)
            return TvoPasteCheck::Outcome{QString(), refusedText(m_range())};
        return TvoPasteCheck::Outcome{text, QString()};
    });
}

void NumberFieldFilter::takePastesFirst()
{
    // Installed again, a filter moves to the front.
    if (m_edit && m_pasteCheck)
        m_edit->installEventFilter(m_pasteCheck);
}

QString NumberFieldFilter::refusedText(const Range &range)
{
    return uiText(TextNumeric) + u'\n' + formatText(uiText(TextValidRange), range.least, range.most);
}

bool NumberFieldFilter::isAllowed(QChar character) const
{
    if (character >= u'0' && character <= u'9')
        return true;
    if (!m_decimal)
        return false;
    if (character == u',' || character == u'.')
        return true;
    // A decimal field shows its number in the user's locale, which may write
    // other digits and another decimal mark (Arabic-Indic digits and U+066B):
    // those are typed too, and read as the locale writes them.
    const QLocale locale;
    const char16_t zero = locale.zeroDigit().front().unicode();
    const char16_t code = character.unicode();
    return (code >= zero && code <= zero + 9) || QString(character) == locale.decimalPoint();
}

bool NumberFieldFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a dying edit box is no longer a QLineEdit (see
    // TvoFieldFilter), and it sends no key presses.
    if (event->type() != QEvent::KeyPress || watched != m_edit || m_edit->isReadOnly())
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    // Keys that type nothing (arrows, Delete) and shortcuts (Ctrl+A, Ctrl+V) pass.
    if (passesAlways(key->key()) || typed.isEmpty() || !typed.front().isPrint()
        || key->modifiers().testFlag(Qt::ControlModifier))
        return QObject::eventFilter(watched, event);
    for (const QChar character : typed)
        if (!isAllowed(character)) {
            if (m_balloon)
                m_balloon->showUnder(m_edit, refusedText(m_range()));
            return true;
        }
    return QObject::eventFilter(watched, event);
}

/*
 * Passes pasted and dropped text through a field's own check before it is inserted. An event
 * filter on the edit box catches the paste keys, the context menu and drops, and all three end in
 * paste(), which works out the free room, asks the check what to keep, inserts that and shows any
 * refusal in the balloon. Events of a read-only field go on to the toolkit. The edit box owns the
 * object, so the two go together.
 */
#include "core/widgets/TvoPasteCheck.h"

#include "core/widgets/TvoBalloonHint.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <memory>

TvoPasteCheck::TvoPasteCheck(QLineEdit *edit, TvoBalloonHint *balloon, Check check)
    : QObject(edit)
    , m_edit(edit)
    , m_balloon(balloon)
    , m_check(std::move(check))
{
    edit->installEventFilter(this);
}

QString TvoPasteCheck::withoutControlCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        // Drops U+0000 to U+001F, U+007F and U+0080 to U+009F; the no-break space U+00A0 is the
        // first one kept after them.
        if (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0))
            kept += character;
    }
    return kept;
}

void TvoPasteCheck::paste(const QString &text)
{
    if (!m_edit || m_edit->isReadOnly())
        return;
    if (m_balloon)
        m_balloon->hideHint();
    // The toolkit's own limit (32767 for none) counts as no limit here.
    const int limit = m_edit->maxLength() >= 32767 ? -1 : m_edit->maxLength();
    // The selection will be replaced, so it counts as free: with a limit of 10 and 8 characters, 3
    // of them selected, the room is 10 - 5 = 5. The floor of 0 keeps an overfull field from
    // reading as -1, no limit.
    const int room = limit < 0 ? -1 : std::max(0, limit - static_cast<int>(m_edit->text().size() - m_edit->selectedText().size()));
    const Outcome outcome = m_check ? m_check(text, room) : Outcome{text, QString()};
    if (!outcome.kept.isEmpty()) {
        // The toolkit's own paste makes the clipboard's text one step that
        // Undo takes back alone; other text (cut short, or dropped) is inserted.
        if (outcome.kept == QGuiApplication::clipboard()->text())
            m_edit->paste();
        else
            m_edit->insert(outcome.kept);
    }
    if (!outcome.refusal.isEmpty() && m_balloon)
        m_balloon->showUnder(m_edit, outcome.refusal);
}

bool TvoPasteCheck::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a dying edit box is no longer a QLineEdit.
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ContextMenu && type != QEvent::Drop) || watched != m_edit)
        return QObject::eventFilter(watched, event);
    if (m_edit->isReadOnly())
        return QObject::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return QObject::eventFilter(watched, event);
        paste(QGuiApplication::clipboard()->text());
        return true;
    }
    if (type == QEvent::ContextMenu) {
        showContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData() || !drop->mimeData()->hasText())
        return QObject::eventFilter(watched, event);
    // paste() inserts at the cursor, so the cursor moves to the drop point first. This also clears
    // the selection, so a drop replaces nothing.
    m_edit->setCursorPosition(m_edit->cursorPositionAt(drop->position().toPoint()));
    m_edit->setFocus(Qt::MouseFocusReason);
    paste(drop->mimeData()->text());
    drop->acceptProposedAction();
    return true;
}

// The toolkit's menu with its Paste going through the check.
void TvoPasteCheck::showContextMenu(const QPoint &globalPosition)
{
    const std::unique_ptr<QMenu> menu(m_edit->createStandardContextMenu());
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste") && !action->text().startsWith(pasteText))
            continue;
        // Without this the toolkit's own paste would still run and insert the text a second time,
        // unchecked.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { paste(QGuiApplication::clipboard()->text()); });
    }
    menu->exec(globalPosition);
}

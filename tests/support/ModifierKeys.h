#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <utility>
#include <vector>

// Presses a key with modifiers as a keyboard does, each key its own event:
// every modifier's own key goes down first (Ctrl, Alt, Shift) and comes up
// last, each event to the widget with the focus at that moment (a key may
// move it), or to fallback when none has it.  text is what the key types.
inline void pressChord(QWidget *fallback, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    const std::pair<Qt::KeyboardModifier, Qt::Key> order[] = {
        {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt},
        {Qt::ShiftModifier, Qt::Key_Shift},
    };
    auto target = [fallback] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus : fallback;
    };
    std::vector<std::pair<Qt::KeyboardModifier, Qt::Key>> held;
    Qt::KeyboardModifiers down;
    for (const auto &[modifier, modifierKey] : order) {
        if (!(modifiers & modifier))
            continue;
        QTest::simulateEvent(target(), true, modifierKey, down, QString(), false);
        down |= modifier;
        held.emplace_back(modifier, modifierKey);
    }
    QTest::simulateEvent(target(), true, key, modifiers, text, false);
    QTest::simulateEvent(target(), false, key, modifiers, text, false);
    for (auto k = held.rbegin(); k != held.rend(); ++k) {
        QTest::simulateEvent(target(), false, k->second, down, QString(), false);
        down &= ~k->first;
    }
}

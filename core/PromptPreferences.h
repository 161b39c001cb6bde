#pragma once

#include <QString>

#include <functional>

// The questions that the user may switch off with the message box's check
// box, each bound to a prompt preference of the user preferences.  After
// such a question the preference becomes "not checked" and the preferences
// are written, whatever the answer.
struct PromptQuestion {
    const char *messageId;  // "MF024"
    int checkBoxTextId;     // the check box's caption in the catalogue
    const char *preference; // "PromptOnPreview"
};

// The question of messageId, or nullptr for any other message.
const PromptQuestion *findPromptQuestion(const QString &messageId);

// Stores one prompt preference (its name, whether to go on asking) and
// writes the preferences.  The user preferences install it; without one the
// answer changes nothing stored.
using PromptPreferenceWriter = std::function<void(const QString &preference, bool prompt)>;
void setPromptPreferenceWriter(PromptPreferenceWriter writer);

// After a check-box question: writes its preference (nothing for other ids).
void writePromptPreference(const QString &messageId, bool checkBoxChecked);

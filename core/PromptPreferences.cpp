#include "core/PromptPreferences.h"

#include <array>

namespace {

const std::array<PromptQuestion, 4> promptQuestions{{
    {"MF024", 483, "PromptOnPreview"},
    {"MF025", 484, "PromptOnProcess"},
    {"UP026", 485, "PromptOnCreateOFFolder"},
    {"UP028", 486, "PromptOnOverwriteOF"},
}};

PromptPreferenceWriter &writer()
{
    static PromptPreferenceWriter installed;
    return installed;
}

} // namespace

const PromptQuestion *findPromptQuestion(const QString &messageId)
{
    for (const PromptQuestion &question : promptQuestions) {
        if (messageId == QLatin1String(question.messageId))
            return &question;
    }
    return nullptr;
}

void setPromptPreferenceWriter(PromptPreferenceWriter newWriter)
{
    writer() = std::move(newWriter);
}

void writePromptPreference(const QString &messageId, bool checkBoxChecked)
{
    const PromptQuestion *question = findPromptQuestion(messageId);
    if (question && writer())
        writer()(QString::fromLatin1(question->preference), !checkBoxChecked);
}

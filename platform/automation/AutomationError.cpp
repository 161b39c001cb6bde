/*
 * Settles the text of a failed automation call once, when the error is built. The constructor
 * tries the cleaned description, then the table's text for the code, then the code in hexadecimal,
 * and moves on only while the message is empty, so message() and what() always have something to
 * show.
 */
#include "platform/automation/AutomationError.h"

#include <array>

namespace {

struct SystemText {
    quint32 code;
    const char *text;
};

// The few system texts that our servers' failures can carry.
constexpr std::array<SystemText, 11> kSystemTexts{{
    {AutomationCode::Fail, "Unspecified error"},
    {AutomationCode::InvalidArgument, "The parameter is incorrect"},
    {AutomationCode::AccessDenied, "Access is denied"},
    {AutomationCode::MemberNotFound, "Member not found"},
    {AutomationCode::ParamNotFound, "Parameter not found"},
    {AutomationCode::TypeMismatch, "Type mismatch"},
    {AutomationCode::UnknownName, "Unknown name"},
    {AutomationCode::BadIndex, "Invalid index"},
    {AutomationCode::BadParamCount, "Invalid number of parameters"},
    {AutomationCode::ClassNotRegistered, "Class not registered"},
    {AutomationCode::CallRejected, "Call was rejected by callee"},
}};

QString trimmedDescription(QString text)
{
    while (!text.isEmpty()) {
        const QChar last = text.back();
        // Code 32 is the blank and lower codes are control characters, so "Bad range. \r\n"
        // becomes "Bad range"; a text of nothing else ends up empty and lets the code's own text
        // take over.
        if (last == u'.' || last.unicode() <= 32)
            text.chop(1);
        else
            break;
    }
    return text;
}

} // namespace

QString AutomationError::systemText(quint32 code)
{
    for (const SystemText &entry : kSystemTexts) {
        if (entry.code == code)
            return QString::fromLatin1(entry.text);
    }
    return {};
}

AutomationError::AutomationError(quint32 code, const QString &description)
    : m_code(code), m_description(description)
{
    m_message = trimmedDescription(description);
    if (m_message.isEmpty())
        m_message = systemText(code);
    // Padding keeps small codes at eight digits: 5 gives "OLE error 00000005".
    if (m_message.isEmpty())
        m_message = QStringLiteral("OLE error ") + QString::number(code, 16).rightJustified(8, u'0').toUpper();
    // what() returns a pointer into these bytes, so they must live as long as the error.
    m_utf8 = m_message.toUtf8();
}

#pragma once

#include <QString>

#include <exception>

// The failure of one step of an operation (a run, a preview, a browse, an
// office call).  Its text is the user's message: message lines, then
// "label: value" lines.  Caught once, where the command began.
class TvoError : public std::exception {
public:
    explicit TvoError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Cancel: ends the operation silently.
class TvoAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation cancelled"; }
};

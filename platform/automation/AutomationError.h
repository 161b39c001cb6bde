#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <exception>

// Result codes that the servers give and callers test.
namespace AutomationCode {
constexpr quint32 Fail = 0x80004005;
constexpr quint32 InvalidArgument = 0x80070057;
constexpr quint32 AccessDenied = 0x80070005;
constexpr quint32 MemberNotFound = 0x80020003;
constexpr quint32 ParamNotFound = 0x80020004; // the value of an omitted optional parameter
constexpr quint32 TypeMismatch = 0x80020005;
constexpr quint32 UnknownName = 0x80020006;
constexpr quint32 Exception = 0x80020009;
constexpr quint32 BadIndex = 0x8002000B;
constexpr quint32 BadParamCount = 0x8002000E;
constexpr quint32 ClassNotRegistered = 0x80040154;
constexpr quint32 CallRejected = 0x80010001; // a server busy with another caller
// The spreadsheet server's own codes.
constexpr quint32 SheetCallFailed = 0x800A03EC; // a call the workbook server refuses (bad range, file)
constexpr quint32 SheetBusy = 0x800AC472;       // the server refuses every call while busy
} // namespace AutomationCode

// A failed automation call.  It carries the result code and the server's
// description; message() is the text callers see and compare:
//  - the description without its trailing periods, blanks and control
//    characters, when the server gave one;
//  - else the system's text for the code, for the common codes;
//  - else "OLE error %.8X" with the code (eight upper-case hexadecimal
//    digits), as in "OLE error 800AC472".
class AutomationError : public std::exception {
public:
    explicit AutomationError(quint32 code, const QString &description = QString());

    quint32 code() const { return m_code; }
    const QString &description() const { return m_description; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // The system's text for a code, empty when it has none.
    static QString systemText(quint32 code);

private:
    quint32 m_code;
    QString m_description;
    QString m_message;
    QByteArray m_utf8;
};

#pragma once

#include "core/base/Errors.h"

#include <cstdint>

// A failed call on the schedule server, in the form automation errors take:
// a result code and a message ("OLE error 800AC472" while the server is busy).
class ScheduleError : public TvoError {
public:
    ScheduleError(std::uint32_t code, QString message) : TvoError(std::move(message)), m_code(code) {}
    std::uint32_t code() const { return m_code; }

    // The code Microsoft Project answers while one of its dialogs blocks it.
    static constexpr std::uint32_t Busy = 0x800AC472u;
    // A general failure of a method (bad argument, no such view or table).
    static constexpr std::uint32_t MethodFailed = 0x800A03ECu;
    // A file that cannot be opened.
    static constexpr std::uint32_t FileOpenFailed = 0x800A1066u;

    static ScheduleError busy();

private:
    std::uint32_t m_code;
};

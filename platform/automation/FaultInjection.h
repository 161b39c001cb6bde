#pragma once

#include "platform/automation/AutomationError.h"

#include <QString>

// Failures that tests arm on a member, named "Class.Member" ("Application.Quit",
// "Workbooks.Open"; without regard to case) or on a ProgID for the creation of
// a server.  An armed fault raises its error on the next calls of that member,
// `times` times (a negative count: every call until cleared), before the member
// runs.  busyOn arms the busy refusal of the spreadsheet server
// ("OLE error 800AC472").
class FaultInjection {
public:
    static void failOn(const QString &member, const AutomationError &error, int times = 1);
    static void busyOn(const QString &member, int times = 1);
    static void clear();
    // Raises the armed fault of member, if any, and counts it down.
    static void check(const QString &member);
    // Whether any fault is armed: a call's name need not be made for check
    // unless one is (every automation call would otherwise pay for it).
    static bool anyArmed();
};

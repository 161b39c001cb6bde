/*
 * Keeps the armed faults in the order they were armed; check() throws the first one that matches,
 * so several faults on one member take effect one after another.
 */
#include "platform/automation/FaultInjection.h"

#include <vector>

namespace {
struct ArmedFault {
    QString member;
    AutomationError error;
    int remaining;
};

std::vector<ArmedFault> &faults()
{
    static std::vector<ArmedFault> armed;
    return armed;
}
} // namespace

void FaultInjection::failOn(const QString &member, const AutomationError &error, int times)
{
    faults().push_back({member, error, times});
}

void FaultInjection::busyOn(const QString &member, int times)
{
    failOn(member, AutomationError(AutomationCode::SheetBusy), times);
}

void FaultInjection::clear()
{
    faults().clear();
}

bool FaultInjection::anyArmed()
{
    return !faults().empty();
}

void FaultInjection::check(const QString &member)
{
    auto &armed = faults();
    for (auto it = armed.begin(); it != armed.end(); ++it) {
        // A fault armed with a count of 0 is passed over.
        if (it->member.compare(member, Qt::CaseInsensitive) != 0 || it->remaining == 0)
            continue;
        // Copied first, because the erase below destroys the entry holding it.
        const AutomationError error = it->error;
        // A count of 2 drops to 1, then the second hit removes the entry; a negative count is left
        // as it is.
        if (it->remaining > 0 && --it->remaining == 0)
            armed.erase(it);
        throw error;
    }
}

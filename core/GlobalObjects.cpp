#include "core/GlobalObjects.h"

namespace {
std::function<void()> &routine()
{
    static std::function<void()> freeAll;
    return freeAll;
}
} // namespace

void setFreeGlobalObjectsRoutine(std::function<void()> freeAll)
{
    routine() = std::move(freeAll);
}

void FreeGlobalObjects()
{
    // Taken out first, so that a second call (or a call from inside) does nothing.
    std::function<void()> freeAll = std::move(routine());
    routine() = nullptr;
    if (freeAll)
        freeAll();
}

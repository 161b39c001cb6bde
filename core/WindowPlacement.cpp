/*
 * Holds the one installed placement store, null until set, without owning it.
 */
#include "core/WindowPlacement.h"

namespace {
WindowPlacementStore *installed = nullptr;
}

void setWindowPlacementStore(WindowPlacementStore *store)
{
    installed = store;
}

WindowPlacementStore *windowPlacementStore()
{
    return installed;
}

// A platform stand-in uses its own headers and the base below it: this builds,
// so the failures of the other probes come from the layers, not the set-up.
#include "base/Result.h"
#include "platform/registry/Registry.h"

#include "core/TvoWMs.h"

std::unique_ptr<TvoWMs> WMs;

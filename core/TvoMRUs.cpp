#include "core/TvoMRUs.h"

std::unique_ptr<TvoMRUs> MRUs;

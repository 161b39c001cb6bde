#include "config/TvoSDs.h"

std::unique_ptr<TvoSDs> SDs;

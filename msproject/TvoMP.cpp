#include "msproject/TvoMP.h"

std::unique_ptr<TvoMP> MP;

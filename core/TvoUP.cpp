#include "core/TvoUP.h"

std::unique_ptr<TvoUP> UP;

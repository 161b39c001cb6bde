#include "config/TvoDF.h"

std::unique_ptr<TvoDF> DF;

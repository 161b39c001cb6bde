#include "config/TvoDV.h"

std::unique_ptr<TvoDV> DV;

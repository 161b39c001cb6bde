/*
 * Defines three owning globals, empty at start, destroyed in reverse order.
 */
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"

std::unique_ptr<TvoDV> DV;
std::unique_ptr<TvoSDs> SDs;
std::unique_ptr<TvoDF> DF;

/*
 * Defines the three global settings objects, each null until something assigns it.
 */
#include "core/TvoMRUs.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"

std::unique_ptr<TvoUP> UP;
std::unique_ptr<TvoMRUs> MRUs;
std::unique_ptr<TvoWMs> WMs;

#pragma once

// The data file's tests drive the recording window host of every
// configuration test (DataFileWindow).
#include "tests/config/ConfigTestSupport.h"

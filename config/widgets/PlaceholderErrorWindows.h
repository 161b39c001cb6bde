#pragma once

// The two error-list windows (kept under this name for the start-up code).
#include "config/widgets/TUF_CfgErr.h"
#include "config/widgets/TUF_DFVErr.h"

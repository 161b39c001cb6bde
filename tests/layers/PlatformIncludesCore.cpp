// A platform stand-in may not use the program's core: this must not build.
#include "core/TvoAD.h"

// The core below the windows may not use a window: this must not build.
#include "core/widgets/TvoForm.h"

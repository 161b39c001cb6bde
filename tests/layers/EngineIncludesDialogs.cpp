// The processing engine may not use the dialogs above it: this must not build.
#include "dialogs/TvoDialog.h"

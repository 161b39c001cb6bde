#include "core/SingleInstance.h"

bool AlreadyRunning(const QStringList &)
{
    return false;
}

#include "core/TvoAD.h"

std::unique_ptr<TvoAD> AD;

TvoAD::TvoAD() = default;

void appendToOperationLog(const QStringList &lines)
{
    if (AD)
        AD->ErrorList += lines;
}

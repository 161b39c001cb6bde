#include "engine/TvoProcess.h"

std::unique_ptr<TvoProcess> Process;

QString TvoProcess::GetNumberedLineFormat() const
{
    if (StepCount < 10)
        return QStringLiteral(" [%.1d] %s ");
    if (StepCount < 100)
        return QStringLiteral(" [%.2d] %s ");
    if (StepCount < 1000)
        return QStringLiteral(" [%.3d] %s ");
    return QStringLiteral(" [%.2d] %s ");
}

QString TvoProcess::GetUnnumberedLineFormat() const
{
    if (StepCount < 10)
        return QStringLiteral(" [-] %s ");
    if (StepCount < 100)
        return QStringLiteral(" [--] %s ");
    if (StepCount < 1000)
        return QStringLiteral(" [---] %s ");
    return QStringLiteral(" [--] %s ");
}

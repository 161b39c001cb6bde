#pragma once

#include <QString>

#include <memory>

// The processing engine: one run from a definition to the output workbook.
class TvoProcess {
public:
    TvoProcess() = default;

    // The format of a numbered progress line for the step count last counted.
    QString GetNumberedLineFormat() const;
    QString GetUnnumberedLineFormat() const;

    int StepCount = 0;
};

extern std::unique_ptr<TvoProcess> Process;

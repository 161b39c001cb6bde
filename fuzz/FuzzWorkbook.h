#pragma once

#include "platform/workbook/WorkbookDocument.h"
#include "tests/platform_workbook/WorkbookExercise.h"

// Opens a package and, when it opens, does with it what a run does.
inline void readWorkbook(const QByteArray &bytes)
{
    auto document = WorkbookDocument::fromPackage(bytes);
    if (document)
        exerciseWorkbook(*document.value(), 10);
}

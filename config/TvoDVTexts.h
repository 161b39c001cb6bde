#pragma once

#include "config/ConfigTexts.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

// The field ids that name the fields of the configuration-error list.
enum TvoDVField : int {
    FldDataSourceType = 1605,
    FldDataSourceFile = 1606,
    FldDataSourcePassword = 1608,
    FldTaskWorksheet = 1609,
    FldTaskHeaderRow = 1610,
    FldTemplateFile = 1611,
    FldTemplatePassword = 1613,
    FldProjectSummaryWS = 1614,
    FldTaskSummaryWS = 1615,
    FldBaselineSummaryWS = 1616,
    FldTargetSummaryWS = 1617,
    FldChartDataWS = 1618,
    FldOutputFile = 1619,
    FldDataOptions = 1621,
    FldCutOffDate = 1634,
    FldQuantityOptions = 1638,
    FldMHPPPD = 1639,
    FldMHQty = 1641,
    FldCostQty = 1644,
    FldMapTaskField = 1648,
    FldFilterTaskField = 1708,
    FldFilterOperator = 1710,
    FldFilterValue = 1711,
};

// Message lines written A // B // C: one empty line between each two,
// CR LF between lines.
inline QString messageLines(std::initializer_list<QString> lines)
{
    return QStringList(lines).join(QStringLiteral("\r\n\r\n"));
}

// Two status lines: a plain line break between them.
inline QString statusLines(const QString &first, const QString &second)
{
    return first + QStringLiteral("\r\n") + second;
}

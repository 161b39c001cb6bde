/*
 * Gives the edit boxes their typing and paste checks from one table of object names, lengths and
 * kinds. install walks the table, finds each box under the root and adds the filters its kind
 * calls for. The header row's upper limit is not a fixed number: a callback hands the current data
 * source path to excelRowLimit.
 */
#include "main_window/FieldChecks.h"

#include "core/widgets/TvoFieldFilter.h"
#include "excel/TvoXL.h"
#include "main_window/NumberFieldFilter.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QWidget>

#include <iterator>

namespace FieldChecks {

namespace {

// Each name must match the box's object name exactly, as install looks boxes up by it and passes
// over one it does not find. The header row's 7 characters fit 1048575, the highest row its range
// can allow.
const Field fieldTable[] = {
    {"TB_PD_ProjectTitle", 255, Kind::Text},
    {"TB_PD_ProjectNumber", 255, Kind::Text},
    {"TB_PD_ProjectClient", 255, Kind::Text},
    {"TB_PD_DSF_DrivePathFileNameExtn", 0, Kind::Display},
    {"TB_PD_TF_DrivePathFileNameExtn", 0, Kind::Display},
    {"TB_PD_OF_DrivePathFileNameExtn", 0, Kind::Display},
    {"TB_PD_DataOptions", 0, Kind::Display},
    {"TB_PD_QtyOptions", 0, Kind::Display},
    {"TB_PD_FilterDetails", 0, Kind::Display},
    {"TB_SCF_DSF_DrivePathFileNameExtn", 260, Kind::Path},
    {"TB_SCF_TF_DrivePathFileNameExtn", 260, Kind::Path},
    {"TB_SCF_OF_DrivePathFileNameExtn", 260, Kind::Path},
    {"TB_SCF_DSF_OpenPassword", 255, Kind::Text},
    {"TB_SCF_TF_OpenPassword", 255, Kind::Text},
    {"TB_SCF_DSF_TaskWS", 31, Kind::Worksheet},
    {"TB_SCF_TF_ProjectSummaryWS", 31, Kind::Worksheet},
    {"TB_SCF_TF_TaskSummaryWS", 31, Kind::Worksheet},
    {"TB_SCF_TF_BaselineSummaryWS", 31, Kind::Worksheet},
    {"TB_SCF_TF_TargetSummaryWS", 31, Kind::Worksheet},
    {"TB_SCF_TF_ChartDataWS", 31, Kind::Worksheet},
    {"TB_SCF_DSF_THR", 7, Kind::HeaderRow},
    {"TB_SCO_MHPPPD", 0, Kind::HoursPerDay},
};

FieldChars charsOf(Kind kind)
{
    // HeaderRow falls to Any because its NumberFieldFilter does the refusing; HoursPerDay never
    // gets here, as install goes on to the next box first.
    switch (kind) {
    case Kind::Path: return FieldChars::Path;
    case Kind::Worksheet: return FieldChars::Worksheet;
    default: return FieldChars::Any;
    }
}

} // namespace

// The table is static, so the pointer stays valid; count is written without a test and must not be
// null.
const Field *fields(int *count)
{
    *count = static_cast<int>(std::size(fieldTable));
    return fieldTable;
}

int excelRowLimit(const QString &dataSourcePath)
{
    const QString path = dataSourcePath.trimmed();
    if (XL) {
        XL->setFilePath(path);
        return XL->GetMaxRows();
    }
    // Without the facade the extension decides: "Plan.XLS" gives 65536, while "plan.xlsx" or an
    // empty path gives 1048576.
    return QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ? 65536 : 1048576;
}

void install(QWidget *root, TvoBalloonHint *balloon, const std::function<QString()> &dataSourcePath)
{
    for (const Field &field : fieldTable) {
        auto *edit = root->findChild<QLineEdit *>(QString::fromLatin1(field.edit));
        if (!edit)
            continue;
        // Filters installed later see a key first: the number filters go
        // first so that the maximum-length warning comes before them.
        NumberFieldFilter *rowFilter = nullptr;
        if (field.kind == Kind::HeaderRow)
            rowFilter = new NumberFieldFilter(edit, balloon, false, [dataSourcePath] {
                // The range stops one short of the last row, leaving a row below the header: 65535
                // for a limit of 65536. The lambda captures its own copy of dataSourcePath,
                // because the reference passed to install may not outlive the call.
                return NumberFieldFilter::Range{1, excelRowLimit(dataSourcePath()) - 1};
            });
        if (field.kind == Kind::HoursPerDay) {
            new NumberFieldFilter(edit, balloon, true, [] { return NumberFieldFilter::Range{0, 24}; });
            continue;
        }
        new TvoFieldFilter(edit, balloon, field.maxLength, charsOf(field.kind));
        // The length filter's paste check, made last, would see a paste
        // first and take "2e1" as text: a row number's paste is checked as
        // a number (its length included).
        if (rowFilter)
            rowFilter->takePastesFirst();
    }
}

} // namespace FieldChecks

#include "report_layout/TvoReportLists.h"

#include "base/Errors.h"
#include "report_layout/ReportLayoutReader.h"

#include <memory>
#include <string_view>
#include <type_traits>

// The layout tables, compiled in from report_layout/data.
extern const std::string_view tvoReportProjectSummaryHeadings;
extern const std::string_view tvoReportProjectSummaryFields;
extern const std::string_view tvoReportBaselineSummaryHeadings;
extern const std::string_view tvoReportBaselineSummaryFields;
extern const std::string_view tvoReportTargetSummaryHeadings;
extern const std::string_view tvoReportTargetSummaryFields;
extern const std::string_view tvoReportTaskSummaryHeadings;
extern const std::string_view tvoReportTaskSummaryFields;
extern const std::string_view tvoReportChartDataHeadings;
extern const std::string_view tvoReportChartDataFields;

namespace {

template <typename List>
List &existing(const std::unique_ptr<List> &list, const char *name)
{
    if (!list)
        throw TvoError(QStringLiteral("The report layout list ") + QLatin1String(name) + QStringLiteral(" does not exist."));
    return *list;
}

void buildHeadings(const std::unique_ptr<TvoRHs> &list, const char *name, std::string_view table,
                   const char *tableName)
{
    ReportLayoutReader::readHeadings(existing(list, name), table, QString::fromLatin1(tableName));
}

void buildFields(const std::unique_ptr<TvoRFs> &list, const char *name, std::string_view table,
                 const char *tableName)
{
    ReportLayoutReader::readFields(existing(list, name), table, QString::fromLatin1(tableName));
}

} // namespace

void InitPSReportHeaders()
{
    buildHeadings(RHs_PS, "RHs_PS", tvoReportProjectSummaryHeadings, "report-project-summary-headings.tsv");
}

void InitBLSReportHeaders()
{
    buildHeadings(RHs_BLS, "RHs_BLS", tvoReportBaselineSummaryHeadings, "report-baseline-summary-headings.tsv");
}

void InitTGTSReportHeaders()
{
    buildHeadings(RHs_TGTS, "RHs_TGTS", tvoReportTargetSummaryHeadings, "report-target-summary-headings.tsv");
}

void InitTSReportHeaders()
{
    buildHeadings(RHs_TS, "RHs_TS", tvoReportTaskSummaryHeadings, "report-task-summary-headings.tsv");
}

void InitCDReportHeaders()
{
    buildHeadings(RHs_CD, "RHs_CD", tvoReportChartDataHeadings, "report-chart-data-headings.tsv");
}

void InitPSReportFields()
{
    buildFields(RFs_PS, "RFs_PS", tvoReportProjectSummaryFields, "report-project-summary-fields.tsv");
}

void InitTSReportFields()
{
    buildFields(RFs_TS, "RFs_TS", tvoReportTaskSummaryFields, "report-task-summary-fields.tsv");
}

void InitBLSReportFields()
{
    buildFields(RFs_BLS, "RFs_BLS", tvoReportBaselineSummaryFields, "report-baseline-summary-fields.tsv");
}

void InitTGTSReportFields()
{
    buildFields(RFs_TGTS, "RFs_TGTS", tvoReportTargetSummaryFields, "report-target-summary-fields.tsv");
}

void InitCDReportFields()
{
    buildFields(RFs_CD, "RFs_CD", tvoReportChartDataFields, "report-chart-data-fields.tsv");
}

namespace {

// The lists in the order they are built, each with its builder.
struct HeadingList {
    std::unique_ptr<TvoRHs> *list;
    void (*build)();
};

struct FieldList {
    std::unique_ptr<TvoRFs> *list;
    void (*build)();
};

const HeadingList headingLists[] = {
    {&RHs_PS, InitPSReportHeaders},   {&RHs_BLS, InitBLSReportHeaders}, {&RHs_TGTS, InitTGTSReportHeaders},
    {&RHs_TS, InitTSReportHeaders},   {&RHs_CD, InitCDReportHeaders},
};

const FieldList fieldLists[] = {
    {&RFs_PS, InitPSReportFields},    {&RFs_TS, InitTSReportFields},   {&RFs_BLS, InitBLSReportFields},
    {&RFs_TGTS, InitTGTSReportFields}, {&RFs_CD, InitCDReportFields},
};

// Every list of the kind is freed before any is made, then each is built.
template <typename Lists>
void makeLists(const Lists &lists)
{
    for (const auto &entry : lists)
        entry.list->reset();
    for (const auto &entry : lists)
        *entry.list = std::make_unique<typename std::remove_reference_t<decltype(*entry.list)>::element_type>();
    for (const auto &entry : lists)
        entry.build();
}

} // namespace

void makeReportHeadingLists()
{
    makeLists(headingLists);
}

void makeReportFieldLists()
{
    makeLists(fieldLists);
}

void makeReportLists()
{
    makeReportHeadingLists();
    makeReportFieldLists();
}

void freeReportLists()
{
    for (const HeadingList &entry : headingLists)
        entry.list->reset();
    for (const FieldList &entry : fieldLists)
        entry.list->reset();
}

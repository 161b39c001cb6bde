// Writes the default template workbook: the five report worksheets laid out
// from the program's own report layout lists (the compiled-in layout tables
// and the text catalogue), the two tables the engine grows, and the charts
// over the Chart Data day table, each with the cut-off line.
//
//   make-templates OUTPUT.xlsx [YYYY-MM-DD]
//
// The date is the placeholder the Chart Data table starts from (the engine's
// reset writes the first day of the current month there); it is an argument
// so that the committed template does not depend on the day it was made.

#include "core/TvoUILs.h"
#include "report_layout/TvoReportLists.h"

#include <QDate>
#include <QString>

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The layout's own sheet names and first table rows, as the definition's
// defaults give them.
const char *const ProjectSummaryWS = "Project Summary";
const char *const TaskSummaryWS = "Task Summary";
const char *const BaselineSummaryWS = "Baseline Summary";
const char *const TargetSummaryWS = "Target Summary";
const char *const ChartDataWS = "Chart Data";
constexpr int TaskSummaryFirstRow = 13;
// Row height (points) of a heading row of two lines of 9-point Arial.
constexpr double TwoLineRowHeight = 26;
constexpr int ChartDataFirstRow = 8;
constexpr int ChartDataColumns = 122;

// Day table columns: 13 quantities of seven curve kinds, then 5 task counts
// of six (no Actual).
const char *const CurveKinds[7] = {"Baseline Early", "Baseline", "Baseline Late", "Actual",
                                   "Target Early", "Target", "Target Late"};
const char *const CountKinds[6] = {"Baseline Early", "Baseline", "Baseline Late",
                                   "Target Early", "Target", "Target Late"};

struct Quantity {
    const char *title;
    const char *axis;
    bool isCurve; // a running sum or a percentage of it: drawn as a line
    const char *numberFormat; // the value axis's; percentages are shares, 1 = 100%
    bool isPercent;
};

const Quantity Quantities[13] = {
    {"S Curve Man Hours", "Man Hours", true, "#,##0", false},
    {"% S Curve Man Hours (Baseline = 100%)", "%", true, "0%", true},
    {"% S Curve Man Hours (Target = 100%)", "%", true, "0%", true},
    {"Man Hours", "Man Hours", false, "#,##0", false},
    {"% Histogram Man Hours (Baseline = 100%)", "%", false, "0.0%", true},
    {"% Histogram Man Hours (Target = 100%)", "%", false, "0.0%", true},
    {"Man Power", "Persons", false, "#,##0.0", false},
    {"S Curve Cost", "Cost", true, "#,##0", false},
    {"% S Curve Cost (Baseline = 100%)", "%", true, "0%", true},
    {"% S Curve Cost (Target = 100%)", "%", true, "0%", true},
    {"Cost", "Cost", false, "#,##0", false},
    {"% Histogram Cost (Baseline = 100%)", "%", false, "0.0%", true},
    {"% Histogram Cost (Target = 100%)", "%", false, "0.0%", true},
};

const char *const TaskCounts[5] = {"Tasks Not Started", "Tasks Starting", "Tasks In Progress",
                                   "Tasks Finishing", "Tasks Finished"};

// Line colours of the seven kinds, early and late kinds lighter than the main one.
const lxw_color_t KindColors[7] = {0x8EA9DB, 0x1F4E79, 0x9DC3E6, 0x00B050, 0xF4B183, 0xC00000, 0xFF7C80};

lxw_color_t toRgb(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    const auto value = static_cast<lxw_color_t>((colorRed(rgb) << 16) | (colorGreen(rgb) << 8) | colorBlue(rgb));
    // The writer takes 0 for "no colour": black has its own value.
    return value == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : value;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Formats are shared by every cell with the same look.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook *workbook) : m_workbook(workbook) {}

    // wrap: the text wraps in its cell.  alignTop: at the top of the cell,
    // for a table's rows, whose wrapped texts may be longer than a row can
    // hold: a text cut short by the row's greatest height keeps its start
    // and never reaches above its row (over the column headings).
    lxw_format *get(const TvoReportCell &cell, const std::string &numberFormat, bool wrap, bool alignTop = false)
    {
        const std::string key = std::to_string(cell.HorAlign) + '|' + std::to_string(cell.FontBold) + '|'
            + std::to_string(toRgb(cell.FontColor)) + '|' + std::to_string(toRgb(cell.Color)) + '|'
            + std::to_string(toRgb(cell.GridLineTopColor)) + '|' + std::to_string(toRgb(cell.GridLineLeftColor))
            + '|' + std::to_string(toRgb(cell.GridLineBottomColor)) + '|'
            + std::to_string(toRgb(cell.GridLineRightColor)) + '|' + numberFormat + '|' + std::to_string(wrap)
            + std::to_string(alignTop);
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return found->second;
        lxw_format *format = workbook_add_format(m_workbook);
        format_set_font_name(format, "Arial");
        format_set_font_size(format, 9);
        format_set_align(format, cell.HorAlign == haLeft ? LXW_ALIGN_LEFT
                                 : cell.HorAlign == haRight ? LXW_ALIGN_RIGHT
                                                            : LXW_ALIGN_CENTER);
        format_set_align(format, alignTop ? LXW_ALIGN_VERTICAL_TOP : LXW_ALIGN_VERTICAL_CENTER);
        if (cell.FontBold)
            format_set_bold(format);
        format_set_font_color(format, toRgb(cell.FontColor));
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, toRgb(cell.Color));
        format_set_top(format, LXW_BORDER_THIN);
        format_set_left(format, LXW_BORDER_THIN);
        format_set_bottom(format, LXW_BORDER_THIN);
        format_set_right(format, LXW_BORDER_THIN);
        format_set_top_color(format, toRgb(cell.GridLineTopColor));
        format_set_left_color(format, toRgb(cell.GridLineLeftColor));
        format_set_bottom_color(format, toRgb(cell.GridLineBottomColor));
        format_set_right_color(format, toRgb(cell.GridLineRightColor));
        if (!numberFormat.empty())
            format_set_num_format(format, numberFormat.c_str());
        if (wrap)
            format_set_text_wrap(format);
        m_formats.emplace(key, format);
        return format;
    }

    lxw_format *plain(const char *numberFormat)
    {
        TvoReportCell cell;
        cell.HorAlign = haLeft;
        cell.FontColor = clBlack;
        cell.Color = clWhite;
        cell.GridLineTopColor = cell.GridLineLeftColor = cell.GridLineBottomColor = cell.GridLineRightColor =
            clSilver;
        return get(cell, numberFormat, false);
    }

private:
    lxw_workbook *m_workbook;
    std::map<std::string, lxw_format *> m_formats;
};

// A date format of the template shows the same month names in every
// spreadsheet program and language that opens or prints the workbook: its
// language is fixed to English (United States) by the locale tag the
// spreadsheet programs write for a format of a fixed language.  Without it a
// program shows "mmm" in its own language, or in its system's: a Persian
// LibreOffice prints 15 July 2042 with the name of a solar month, "15-مهر-2042".
// The tag is the hexadecimal locale id (409), which every Excel and
// LibreOffice read; LibreOffice does not read a language tag ("[$-en-US]")
// there and shows the day's number instead.
std::string fixedLanguageDate(const std::string &pattern)
{
    return "[$-409]" + pattern;
}

// The worksheet number format for a layout field's format.
std::string numberFormatOf(const TvoRF &field)
{
    if (field.ValueType == TvoRF::TypeDate)
        return fixedLanguageDate(utf8(field.Format).empty() ? "dd-mmm-yyyy" : utf8(field.Format.toLower()));
    if (field.Format == QLatin1String("%d"))
        return "0";
    if (field.Format == QLatin1String("%n"))
        return "#,##0.00";
    return {};
}

// Writes the headings; a row that holds a heading of two lines is made tall
// enough for both, so that neither the screen nor the printout clips it.
// repeatedCols: the columns a sheet printed across pages repeats on every
// page.  A heading merged from them over the columns beyond would be cut
// where a page ends (and LibreOffice draws a cut merged cell's fill on past
// the page's last column, beyond the table): its text is merged over the
// repeated columns, which every page prints whole, and its fill and outer
// borders go on in cells of their own over its other columns, so that on
// each page the band ends with the page's columns.
void writeHeadings(lxw_worksheet *sheet, const TvoRHs &headings, FormatCache &formats, int repeatedCols = 0)
{
    std::set<lxw_row_t> twoLineRows;
    for (int i = 1; i <= headings.Count(); ++i) {
        const TvoRH &heading = *headings.getItems(i);
        QString caption = heading.Caption;
        const bool twoLines = caption.contains(QLatin1String("\r\n"));
        caption.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lxw_format *format = formats.get(heading, {}, twoLines);
        const auto row = static_cast<lxw_row_t>(heading.Row - 1);
        const auto col = static_cast<lxw_col_t>(heading.Col - 1);
        if (heading.Merged && heading.Col <= repeatedCols && heading.MergeCol > repeatedCols) {
            const auto lastRow = static_cast<lxw_row_t>(heading.MergeRow - 1);
            TvoReportCell look = heading;
            look.GridLineRightColor = heading.Color; // no line where the band goes on
            lxw_format *text = formats.get(look, {}, twoLines);
            if (heading.Col == repeatedCols && heading.Row == heading.MergeRow)
                worksheet_write_string(sheet, row, col, utf8(caption).c_str(), text);
            else
                worksheet_merge_range(sheet, row, col, lastRow, static_cast<lxw_col_t>(repeatedCols - 1), utf8(caption).c_str(), text);
            look.GridLineLeftColor = heading.Color;
            lxw_format *middle = formats.get(look, {}, false);
            look.GridLineRightColor = heading.GridLineRightColor;
            lxw_format *last = formats.get(look, {}, false);
            for (int c = repeatedCols + 1; c <= heading.MergeCol; ++c) {
                for (lxw_row_t r = row; r <= lastRow; ++r)
                    worksheet_write_blank(sheet, r, static_cast<lxw_col_t>(c - 1), c == heading.MergeCol ? last : middle);
            }
        } else if (heading.Merged)
            worksheet_merge_range(sheet, row, col, static_cast<lxw_row_t>(heading.MergeRow - 1),
                                  static_cast<lxw_col_t>(heading.MergeCol - 1), utf8(caption).c_str(), format);
        else
            worksheet_write_string(sheet, row, col, utf8(caption).c_str(), format);
        if (twoLines && (!heading.Merged || heading.MergeRow == heading.Row))
            twoLineRows.insert(row);
    }
    for (lxw_row_t row : twoLineRows)
        worksheet_set_row(sheet, row, TwoLineRowHeight, nullptr);
}

// --- Printing -----------------------------------------------------------------
//
// Each report sheet prints as a report: landscape A4, its print area, its
// heading rows on every page.  The three summaries print fitted to one page
// wide: their columns are as wide as a page at 80% (the scale the fit takes
// on landscape A4), at which their report of rows of 12.75 points fits a
// page tall with its 9-point text drawn at 7.2 points; each chart fills such
// a page of its own (LibreOffice keeps the page break before each chart in a
// fitted sheet).  On a paper or orientation a planner sets where the fit
// would draw them smaller than 6 points or cut a chart, a run chooses
// another orientation or scale for them (WorkbookDocument::fitPrintToPaper).  The Task Summary's
// columns take the widths of what a run writes, unknown here, and are more
// than a page holds at a readable size: it prints at a readable scale,
// across the pages its columns need, each page with the row, ID and name
// columns and the column headings, a band of rows on as many pages as its
// columns need before the next band (a task's whole row on pages that follow
// one another).  A run keeps its long texts (names, lists of invalid fields
// and warnings) from widening it: they wrap in columns of bounded width, so
// that a page holds the repeated columns and any one column.  Chart Data
// (122 columns, a table for the charts rather than for reading) prints at a
// readable scale over as many pages as it needs, its heading rows and date
// column on every page, each page across ending where a quantity's group of
// columns does, so that no group heading is cut.
constexpr double PageWidthInches = 11.69; // A4, landscape
constexpr double PageHeightInches = 8.27;
constexpr double SideMarginInches = 0.4;
constexpr double TopMarginInches = 0.5;
constexpr double BottomMarginInches = 0.6;
// The cells' text is 9-point Arial: at 73% it is drawn at 6.6 points, which
// a client reads on paper (a 10-point font at 65%).
constexpr int ChartDataScale = 73;
constexpr double ChartDataDateWidth = 13;
constexpr double ChartDataColumnWidth = 12;
constexpr int TaskSummaryScale = 73;
// The row, ID and name columns, on every page of the Task Summary.
constexpr int TaskSummaryRepeatedCols = 3;

// The rows of rowPoints that a printed page holds at a scale, besides the
// repeated heading rows.
int rowsOnAPage(double scale, int repeatedRows, double rowPoints)
{
    const double pagePoints = (PageHeightInches - TopMarginInches - BottomMarginInches) * 72 * 100 / scale;
    return static_cast<int>(pagePoints / rowPoints) - repeatedRows;
}

// scale: percent; 0 fits the sheet to one page wide.
void setPrinting(lxw_worksheet *sheet, lxw_row_t lastRow, lxw_col_t lastCol, lxw_row_t repeatFirst,
                 lxw_row_t repeatLast, int scale)
{
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9); // A4
    worksheet_set_margins(sheet, SideMarginInches, SideMarginInches, TopMarginInches, BottomMarginInches);
    worksheet_print_area(sheet, 0, 0, lastRow, lastCol);
    worksheet_repeat_rows(sheet, repeatFirst, repeatLast);
    if (scale > 0)
        worksheet_set_print_scale(sheet, static_cast<uint16_t>(scale));
    else
        worksheet_fit_to_pages(sheet, 1, 0); // one page wide, as many tall as it takes
    worksheet_set_footer(sheet, "&L&A&RPage &P of &N");
}

// A field cell in its template state: empty, in the layout's look.  The
// fields of tableRow are repeated on extraRow, the table's second template
// row.
void writeFields(lxw_worksheet *sheet, const TvoRFs &fields, FormatCache &formats, int tableRow = 0,
                 int extraRow = 0)
{
    for (int i = 1; i <= fields.Count(); ++i) {
        TvoRF field = *fields.getItems(i);
        // A table row in its template state is black on white, as clearing
        // the table leaves it; a run colours each cell by its task's state.
        const bool tableCell = tableRow != 0 && field.Row == tableRow;
        if (tableCell) {
            field.FontColor = clBlack;
            field.Color = clWhite;
        }
        // The table's free texts (a task's ID and name, its lists of invalid
        // fields and warnings: the left-aligned texts) wrap within their
        // columns, which a run keeps from growing wider than a printed page.
        const bool wraps = tableCell && field.ValueType == TvoRF::TypeText && field.HorAlign == haLeft;
        // Every cell of a task's row is set at its top, beside the first
        // lines of its wrapped texts.
        lxw_format *format = formats.get(field, numberFormatOf(field), wraps, tableCell);
        const auto row = static_cast<lxw_row_t>(field.Row - 1);
        const auto col = static_cast<lxw_col_t>(field.Col - 1);
        if (field.Merged)
            worksheet_merge_range(sheet, row, col, static_cast<lxw_row_t>(field.MergeRow - 1),
                                  static_cast<lxw_col_t>(field.MergeCol - 1), "", format);
        else
            worksheet_write_blank(sheet, row, col, format);
        if (tableCell)
            worksheet_write_blank(sheet, static_cast<lxw_row_t>(extraRow - 1), col, format);
    }
}


void setSummaryColumns(lxw_worksheet *sheet);

// The day table's column headings (rows 6 and 7) and its two template rows.
void writeDayTable(lxw_worksheet *sheet, FormatCache &formats, const QDate &placeholder)
{
    TvoReportCell head;
    head.HorAlign = haCenter;
    head.FontBold = true;
    head.FontColor = clBlack;
    head.Color = clSilver;
    head.GridLineTopColor = head.GridLineLeftColor = head.GridLineBottomColor = head.GridLineRightColor = clBlack;
    lxw_format *headFormat = formats.get(head, {}, true);

    worksheet_write_string(sheet, 5, 0, "Day", headFormat);
    worksheet_write_string(sheet, 6, 0, "Date", headFormat);
    int col = 1;
    for (const Quantity &quantity : Quantities) {
        worksheet_merge_range(sheet, 5, static_cast<lxw_col_t>(col), 5, static_cast<lxw_col_t>(col + 6),
                              quantity.title, headFormat);
        for (const char *kind : CurveKinds)
            worksheet_write_string(sheet, 6, static_cast<lxw_col_t>(col++), kind, headFormat);
    }
    for (const char *count : TaskCounts) {
        worksheet_merge_range(sheet, 5, static_cast<lxw_col_t>(col), 5, static_cast<lxw_col_t>(col + 5), count,
                              headFormat);
        for (const char *kind : CountKinds)
            worksheet_write_string(sheet, 6, static_cast<lxw_col_t>(col++), kind, headFormat);
    }

    lxw_format *dateFormat = formats.plain(fixedLanguageDate("dd-mmm-yyyy").c_str());
    lxw_format *valueFormat = formats.plain("#,##0.00");
    lxw_format *percentFormat = formats.plain("0.00%");
    const double firstDay = static_cast<double>(QDate(1899, 12, 30).daysTo(placeholder));
    for (int offset = 0; offset < 2; ++offset) {
        const auto row = static_cast<lxw_row_t>(ChartDataFirstRow - 1 + offset);
        worksheet_write_number(sheet, row, 0, firstDay + offset, dateFormat);
        for (int c = 1; c < ChartDataColumns; ++c) {
            // Columns 1 to 91 are the seven kinds of each quantity; the task counts follow.
            const int quantity = (c - 1) / 7;
            const bool isPercent = quantity < 13 && Quantities[quantity].isPercent;
            worksheet_write_blank(sheet, row, static_cast<lxw_col_t>(c), isPercent ? percentFormat : valueFormat);
        }
    }
    worksheet_set_column(sheet, 0, 0, ChartDataDateWidth, nullptr);
    worksheet_set_column(sheet, 1, ChartDataColumns - 1, ChartDataColumnWidth, nullptr);
    worksheet_set_row(sheet, 6, 26, nullptr);
    worksheet_freeze_panes(sheet, ChartDataFirstRow - 1, 1);
}

// Chart Data's pages across end where a group of columns under one heading
// ends: each page takes the whole groups that fit beside the date column at
// the sheet's scale (7 pixels a character and 5 of padding a column).
void setChartDataColumnBreaks(lxw_worksheet *sheet)
{
    std::vector<int> groups; // the first column of each group, 1 for B
    for (int q = 0; q < static_cast<int>(std::size(Quantities)); ++q)
        groups.push_back(1 + 7 * q);
    for (int t = 0; t < static_cast<int>(std::size(TaskCounts)); ++t)
        groups.push_back(1 + 7 * static_cast<int>(std::size(Quantities)) + 6 * t);
    groups.push_back(ChartDataColumns);
    const double columnPixels = ChartDataColumnWidth * 7 + 5;
    const double printable = (PageWidthInches - 2 * SideMarginInches) * 96 * 100 / ChartDataScale - (ChartDataDateWidth * 7 + 5);
    static std::vector<lxw_col_t> breaks; // the writer keeps the array until the workbook is closed
    int pageStart = groups.front();
    for (std::size_t g = 1; g + 1 < groups.size(); ++g) {
        if ((groups[g + 1] - pageStart) * columnPixels > printable) {
            breaks.push_back(static_cast<lxw_col_t>(groups[g]));
            pageStart = groups[g];
        }
    }
    breaks.push_back(0);
    worksheet_set_v_pagebreaks(sheet, breaks.data());
}

// One chart of a quantity for the given curve kinds.  Every range spans the
// day table's two template rows, so that the rows the engine inserts between
// them widen it.
lxw_chart *makeChart(lxw_workbook *workbook, int quantity, const std::vector<int> &kinds)
{
    const Quantity &q = Quantities[quantity];
    lxw_chart *chart = workbook_add_chart(workbook, q.isCurve ? LXW_CHART_LINE : LXW_CHART_COLUMN);
    const auto first = static_cast<lxw_row_t>(ChartDataFirstRow - 1);
    const auto last = static_cast<lxw_row_t>(ChartDataFirstRow);
    for (int kind : kinds) {
        const auto col = static_cast<lxw_col_t>(1 + quantity * 7 + kind);
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, ChartDataWS, first, 0, last, 0);
        chart_series_set_values(series, ChartDataWS, first, col, last, col);
        chart_series_set_name_range(series, ChartDataWS, 6, col);
        lxw_chart_line line{};
        line.color = KindColors[kind];
        line.width = 1.75;
        if (q.isCurve) {
            chart_series_set_line(series, &line);
            chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
        } else {
            lxw_chart_fill fill{};
            fill.color = KindColors[kind];
            chart_series_set_fill(series, &fill);
        }
    }
    if (!q.isCurve) {
        chart_set_series_gap(chart, 10);
        chart_set_series_overlap(chart, 0);
    }
    chart_title_set_name(chart, q.title);
    chart_axis_set_name(chart->y_axis, q.axis);
    chart_axis_set_num_format(chart->y_axis, q.numberFormat);
    chart_axis_set_name(chart->x_axis, "Date");
    // A full date on each tick: the ticks need not fall on the first of a month.
    chart_axis_set_num_format(chart->x_axis, fixedLanguageDate("dd-mmm-yy").c_str());
    chart_axis_set_label_position(chart->x_axis, LXW_CHART_AXIS_LABEL_POSITION_LOW);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
    return chart;
}

// The charts of a summary sheet, stacked below its report, each at the top
// of a printed page of its own and filling it: a slot of the rows a page
// holds at the summary's print scale (less one, for the spreadsheet
// programs' rounding), the chart as wide as the printed columns.
const std::vector<double> SummaryColumnWidths{58, 20.5, 20.5, 20.5, 20.5, 20.5, 20.5};
constexpr double SummaryRowPoints = 12.75;
constexpr int ChartCount = 13;
// The scale at which the summaries' columns fill landscape A4's width: the
// one fitting them to the page's width takes, of 7 pixels a character
// (Calibri's, and its metric twin Carlito's).  The charts are laid out for
// it; a program that draws the columns wider prints them smaller, which
// leaves a chart's page room below it.
double summaryFittedScale()
{
    double pixels = 0;
    for (double width : SummaryColumnWidths)
        pixels += width * 7 + 5;
    return std::min(100.0, 100 * (PageWidthInches - 2 * SideMarginInches) * 96 / pixels);
}
int chartSlotRows() { return rowsOnAPage(summaryFittedScale(), 2, SummaryRowPoints) - 1; }

void setSummaryColumns(lxw_worksheet *sheet)
{
    worksheet_set_column(sheet, 0, 0, SummaryColumnWidths[0], nullptr);
    worksheet_set_column(sheet, 1, 6, SummaryColumnWidths[1], nullptr);
    // Rows of 12.75 points hold the 9-point text and let the report fit a page.
    worksheet_set_default_row(sheet, SummaryRowPoints, LXW_FALSE);
}

void insertCharts(lxw_workbook *workbook, lxw_worksheet *sheet, int firstRow, const std::vector<int> &kinds)
{
    // The writer's pixels: 7 a character and 5 of padding a column; 480 by
    // 288 a chart at scale 1.
    double columnPixels = 0;
    for (double width : SummaryColumnWidths)
        columnPixels += width * 7 + 5;
    lxw_chart_options options{};
    options.x_scale = (columnPixels - 8) / 480;
    options.y_scale = (chartSlotRows() * SummaryRowPoints * 4 / 3 - 8) / 288.0;
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    // The breaks array lives as long as the worksheet: the writer keeps it
    // until the workbook is closed.
    static std::vector<std::vector<lxw_row_t>> breakLists;
    std::vector<lxw_row_t> &breaks = breakLists.emplace_back();
    for (int quantity = 0; quantity < ChartCount; ++quantity) {
        const auto row = static_cast<lxw_row_t>(firstRow + quantity * chartSlotRows());
        lxw_chart *chart = makeChart(workbook, quantity, kinds);
        worksheet_insert_chart_opt(sheet, row, 0, chart, &options);
        breaks.push_back(row);
    }
    breaks.push_back(0);
    worksheet_set_h_pagebreaks(sheet, breaks.data());
}

// --- The cut-off line --------------------------------------------------------
//
// Every chart plots time across; a planner reads it against the cut-off date.
// The Chart Data block I4:J5 holds two points, (cut-off date, 0) and (cut-off
// date, 1): drawn as an XY line on a secondary value axis that runs from 0 to
// 1, they make a vertical line at the cut-off date from the bottom of the plot
// to its top, whatever the chart's own scale.  The secondary horizontal axis
// is deleted, so that the line takes the dates of the chart's date axis; the
// secondary vertical axis is kept but not drawn (a deleted one would put the
// line on the chart's own scale).  The chart writer cannot combine chart
// types, so the charts' XML is completed here, after the package is written.

const char *const CutOffSeriesColor = "FF0000";
constexpr unsigned CutOffXAxisId = 50090001;
constexpr unsigned CutOffYAxisId = 50090002;

void addNumCache(pugi::xml_node numRef, const char *formatCode, const std::vector<double> &values)
{
    pugi::xml_node cache = numRef.append_child("c:numCache");
    cache.append_child("c:formatCode").text().set(formatCode);
    cache.append_child("c:ptCount").append_attribute("val") = static_cast<unsigned>(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        pugi::xml_node point = cache.append_child("c:pt");
        point.append_attribute("idx") = static_cast<unsigned>(i);
        point.append_child("c:v").text().set(values[i]);
    }
}

void addValue(pugi::xml_node parent, const char *name, const char *value)
{
    parent.append_child(name).append_attribute("val") = value;
}

void addValue(pugi::xml_node parent, const char *name, unsigned value)
{
    parent.append_child(name).append_attribute("val") = value;
}

pugi::xml_node addCutOffSeries(pugi::xml_node scatter, unsigned index, double placeholderDay)
{
    pugi::xml_node series = scatter.append_child("c:ser");
    addValue(series, "c:idx", index);
    addValue(series, "c:order", index);
    pugi::xml_node name = series.append_child("c:tx").append_child("c:strRef");
    name.append_child("c:f").text().set("'Chart Data'!$I$3");
    pugi::xml_node nameCache = name.append_child("c:strCache");
    addValue(nameCache, "c:ptCount", 1u);
    pugi::xml_node namePoint = nameCache.append_child("c:pt");
    namePoint.append_attribute("idx") = 0u;
    namePoint.append_child("c:v").text().set("Cut Off Date");
    pugi::xml_node line = series.append_child("c:spPr").append_child("a:ln");
    line.append_attribute("w") = 22225u; // 1.75 pt, as the curves
    addValue(line.append_child("a:solidFill"), "a:srgbClr", CutOffSeriesColor);
    addValue(line, "a:prstDash", "dash");
    addValue(series.append_child("c:marker"), "c:symbol", "none");
    pugi::xml_node dates = series.append_child("c:xVal").append_child("c:numRef");
    dates.append_child("c:f").text().set("'Chart Data'!$I$4:$I$5");
    addNumCache(dates, fixedLanguageDate("dd-mmm-yyyy").c_str(), {placeholderDay, placeholderDay});
    pugi::xml_node values = series.append_child("c:yVal").append_child("c:numRef");
    values.append_child("c:f").text().set("'Chart Data'!$J$4:$J$5");
    addNumCache(values, "General", {0, 1});
    addValue(series, "c:smooth", 0u);
    return series;
}

void addCutOffAxes(pugi::xml_node plotArea, pugi::xml_node lastAxis)
{
    pugi::xml_node across = plotArea.insert_child_after("c:valAx", lastAxis);
    addValue(across, "c:axId", CutOffXAxisId);
    addValue(across.append_child("c:scaling"), "c:orientation", "minMax");
    addValue(across, "c:delete", 1u);
    addValue(across, "c:axPos", "b");
    pugi::xml_node acrossFormat = across.append_child("c:numFmt");
    acrossFormat.append_attribute("formatCode") = "General";
    acrossFormat.append_attribute("sourceLinked") = 1u;
    addValue(across, "c:tickLblPos", "nextTo");
    addValue(across, "c:crossAx", CutOffYAxisId);
    addValue(across, "c:crosses", "autoZero");
    addValue(across, "c:crossBetween", "midCat");

    pugi::xml_node up = plotArea.insert_child_after("c:valAx", across);
    addValue(up, "c:axId", CutOffYAxisId);
    pugi::xml_node scaling = up.append_child("c:scaling");
    addValue(scaling, "c:orientation", "minMax");
    addValue(scaling, "c:max", 1u);
    addValue(scaling, "c:min", 0u);
    addValue(up, "c:delete", 0u);
    addValue(up, "c:axPos", "r");
    pugi::xml_node upFormat = up.append_child("c:numFmt");
    upFormat.append_attribute("formatCode") = "General";
    upFormat.append_attribute("sourceLinked") = 0u;
    addValue(up, "c:majorTickMark", "none");
    addValue(up, "c:minorTickMark", "none");
    addValue(up, "c:tickLblPos", "none");
    up.append_child("c:spPr").append_child("a:ln").append_child("a:noFill");
    addValue(up, "c:crossAx", CutOffXAxisId);
    addValue(up, "c:crosses", "max");
    addValue(up, "c:crossBetween", "midCat");
}

// The chart's category axis becomes a date axis: the XY line is placed by
// date only against a date axis.
void makeDateAxis(pugi::xml_node axis)
{
    axis.set_name("c:dateAx");
    axis.remove_child("c:lblAlgn");
    pugi::xml_node offset = axis.child("c:lblOffset");
    pugi::xml_node unit = offset ? axis.insert_child_after("c:baseTimeUnit", offset) : axis.append_child("c:baseTimeUnit");
    unit.append_attribute("val") = "days";
}

bool addCutOffLine(pugi::xml_document &chart, double placeholderDay)
{
    pugi::xml_node plotArea = chart.child("c:chartSpace").child("c:chart").child("c:plotArea");
    pugi::xml_node group = plotArea.child("c:lineChart") ? plotArea.child("c:lineChart") : plotArea.child("c:barChart");
    pugi::xml_node categoryAxis = plotArea.child("c:catAx");
    pugi::xml_node valueAxis = plotArea.child("c:valAx");
    if (!group || !categoryAxis || !valueAxis)
        return false;
    unsigned seriesCount = 0;
    for (pugi::xml_node series = group.child("c:ser"); series; series = series.next_sibling("c:ser"))
        ++seriesCount;

    pugi::xml_node scatter = plotArea.insert_child_after("c:scatterChart", group);
    addValue(scatter, "c:scatterStyle", "lineMarker");
    addValue(scatter, "c:varyColors", 0u);
    addCutOffSeries(scatter, seriesCount, placeholderDay);
    addValue(scatter, "c:axId", CutOffXAxisId);
    addValue(scatter, "c:axId", CutOffYAxisId);
    makeDateAxis(categoryAxis);
    addCutOffAxes(plotArea, valueAxis);
    return true;
}

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

std::string readEntry(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return {};
    std::string data(stat.size, '\0');
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    if (!file)
        return {};
    const zip_int64_t read = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    return read == static_cast<zip_int64_t>(stat.size) ? data : std::string();
}

// The package's own entry time (1 January 1980, the first time a zip entry
// can hold), so that the file is the same from run to run.
time_t packageEntryTime()
{
    std::tm when{};
    when.tm_year = 80;
    when.tm_mon = 0;
    when.tm_mday = 1;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

bool addCutOffLines(const char *path, double placeholderDay)
{
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(path, 0, &error));
    if (!archive) {
        std::fprintf(stderr, "Cannot reopen %s to add the cut-off lines\n", path);
        return false;
    }
    // The sources read their buffers when the archive is closed.
    std::vector<std::unique_ptr<std::string>> written;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        const std::string entry = name ? name : "";
        if (entry.rfind("xl/charts/chart", 0) != 0 || entry.substr(entry.size() - 4) != ".xml")
            continue;
        const std::string xml = readEntry(archive.get(), static_cast<zip_uint64_t>(i));
        pugi::xml_document chart;
        if (xml.empty() || !chart.load_buffer(xml.data(), xml.size()) || !addCutOffLine(chart, placeholderDay)) {
            std::fprintf(stderr, "Cannot add the cut-off line to %s\n", entry.c_str());
            return false;
        }
        std::ostringstream out;
        chart.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        written.push_back(std::make_unique<std::string>(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + out.str()));
        zip_source_t *source = zip_source_buffer(archive.get(), written.back()->data(), written.back()->size(), 0);
        if (!source || zip_file_replace(archive.get(), static_cast<zip_uint64_t>(i), source, 0) != 0) {
            zip_source_free(source);
            std::fprintf(stderr, "Cannot replace %s\n", entry.c_str());
            return false;
        }
        zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(i), packageEntryTime(), 0);
    }
    if (zip_close(archive.get()) != 0) {
        std::fprintf(stderr, "Cannot write %s: %s\n", path, zip_strerror(archive.get()));
        return false;
    }
    archive.release();
    return true;
}

void buildLists()
{
    UILIndex = 0;
    UILs = std::make_unique<TvoUILs>();
    LoadEnglish(*UILs, UILIndex);
    makeReportLists();
}

int writeTemplate(const char *path, const QDate &placeholder)
{
    lxw_workbook_options workbookOptions{};
    workbookOptions.constant_memory = LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(path, &workbookOptions);
    if (!workbook) {
        std::fprintf(stderr, "Cannot create %s\n", path);
        return 1;
    }
    lxw_doc_properties properties{};
    properties.title = const_cast<char *>("Telvane ZAV Orvex Template");
    properties.company = const_cast<char *>("Quillfen");
    // A fixed creation time keeps the committed file the same from run to run.
    properties.created = 1767225600; // 2026-01-01T00:00:00Z
    workbook_set_properties(workbook, &properties);
    FormatCache formats(workbook);

    lxw_worksheet *projectSummary = workbook_add_worksheet(workbook, ProjectSummaryWS);
    lxw_worksheet *taskSummary = workbook_add_worksheet(workbook, TaskSummaryWS);
    lxw_worksheet *baselineSummary = workbook_add_worksheet(workbook, BaselineSummaryWS);
    lxw_worksheet *targetSummary = workbook_add_worksheet(workbook, TargetSummaryWS);
    lxw_worksheet *chartData = workbook_add_worksheet(workbook, ChartDataWS);

    const struct {
        lxw_worksheet *sheet;
        const TvoRHs *headings;
        const TvoRFs *fields;
        std::vector<int> kinds;
    } summaries[] = {
        {projectSummary, RHs_PS.get(), RFs_PS.get(), {1, 3, 5}},
        {baselineSummary, RHs_BLS.get(), RFs_BLS.get(), {0, 1, 2}},
        {targetSummary, RHs_TGTS.get(), RFs_TGTS.get(), {4, 5, 6}},
    };
    for (const auto &summary : summaries) {
        writeHeadings(summary.sheet, *summary.headings, formats);
        writeFields(summary.sheet, *summary.fields, formats);
        setSummaryColumns(summary.sheet);
        worksheet_gridlines(summary.sheet, LXW_HIDE_ALL_GRIDLINES);
        int lastRow = 0;
        for (int i = 1; i <= summary.fields->Count(); ++i)
            lastRow = std::max(lastRow, summary.fields->getItems(i)->Row);
        insertCharts(workbook, summary.sheet, lastRow + 2, summary.kinds);
        // Rows 1 and 2 (the product and the report's name) head every page.
        setPrinting(summary.sheet, static_cast<lxw_row_t>(lastRow + 1 + ChartCount * chartSlotRows()), 6, 0, 1, 0);
    }

    // Task Summary: the table's two template rows, 13 and 14.
    writeHeadings(taskSummary, *RHs_TS, formats, TaskSummaryRepeatedCols);
    writeFields(taskSummary, *RFs_TS, formats, TaskSummaryFirstRow, TaskSummaryFirstRow + 1);
    worksheet_set_column(taskSummary, 0, 0, 8, nullptr);
    worksheet_set_column(taskSummary, 1, 1, 10, nullptr);
    worksheet_set_column(taskSummary, 2, 2, 44, nullptr);
    worksheet_set_column(taskSummary, 3, 16, 13, nullptr);
    worksheet_set_row(taskSummary, TaskSummaryFirstRow - 2, 26, nullptr);
    worksheet_freeze_panes(taskSummary, TaskSummaryFirstRow - 1, 3);
    worksheet_gridlines(taskSummary, LXW_HIDE_ALL_GRIDLINES);
    // The table's two template rows are inside the print area, which grows
    // with the table as the rows between them are inserted.
    setPrinting(taskSummary, TaskSummaryFirstRow, 16, TaskSummaryFirstRow - 2, TaskSummaryFirstRow - 2, TaskSummaryScale);
    worksheet_repeat_columns(taskSummary, 0, TaskSummaryRepeatedCols - 1);
    worksheet_print_across(taskSummary);

    // Chart Data: header block and the day table's two template rows; the
    // cut-off points start at the placeholder day and 0, 1.
    writeHeadings(chartData, *RHs_CD, formats);
    writeFields(chartData, *RFs_CD, formats);
    const double firstDay = static_cast<double>(QDate(1899, 12, 30).daysTo(placeholder));
    for (int i = 2; i <= 5; ++i) {
        const TvoRF &field = *RFs_CD->getItems(i);
        const double value = i <= 3 ? firstDay : (i == 4 ? 0.0 : 1.0);
        worksheet_write_number(chartData, static_cast<lxw_row_t>(field.Row - 1),
                               static_cast<lxw_col_t>(field.Col - 1), value,
                               formats.get(field, numberFormatOf(field), false));
    }
    writeDayTable(chartData, formats, placeholder);
    setPrinting(chartData, ChartDataFirstRow, ChartDataColumns - 1, 5, 6, ChartDataScale);
    worksheet_repeat_columns(chartData, 0, 0);
    setChartDataColumnBreaks(chartData);

    worksheet_activate(projectSummary);
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        std::fprintf(stderr, "Cannot write %s: %s\n", path, lxw_strerror(error));
        return 1;
    }
    return addCutOffLines(path, firstDay) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make-templates OUTPUT.xlsx [YYYY-MM-DD]\n");
        return 2;
    }
    const QDate placeholder = argc == 3 ? QDate::fromString(QString::fromUtf8(argv[2]), Qt::ISODate) : QDate(2026, 1, 1);
    if (!placeholder.isValid()) {
        std::fprintf(stderr, "Not a date: %s\n", argv[2]);
        return 2;
    }
    buildLists();
    return writeTemplate(argv[1], placeholder);
}

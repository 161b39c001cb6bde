"""Opens the default template workbook in a real peer (openpyxl) and checks
what a run relies on: the five report worksheets, the two tables the engine
grows, and charts whose ranges lie on the Chart Data day table.  Every chart
draws the cut-off line from the Chart Data cut-off points, percentages read
as percentages on the axes and in the day table, and every date shows the
same month names in any viewer's language."""
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed: skipped")
    sys.exit(77)

from date_formats import is_fixed, unfixed_date_cells

SHEETS = ["Project Summary", "Task Summary", "Baseline Summary", "Target Summary", "Chart Data"]
RANGE = re.compile(r"^'Chart Data'!\$([A-Z]+)\$8:\$\1\$9$")


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check_chart(sheet, chart):
    if not chart.series:
        fail(f"a chart on {sheet} has no series")
    for series in chart.series:
        values = series.val.numRef.f
        categories = series.cat.numRef.f if series.cat.numRef is not None else series.cat.strRef.f
        if not RANGE.match(values):
            fail(f"a series on {sheet} plots {values}, not a column of the day table")
        if categories != "'Chart Data'!$A$8:$A$9":
            fail(f"a series on {sheet} takes its dates from {categories}")


C = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def val(node, tag):
    child = node.find(C + tag)
    return None if child is None else child.get("val")


def check_chart_xml(name, root):
    """The cut-off line: an XY series from I4:I5 (the cut-off date twice)
    and J4:J5 (0 and 1) on a secondary value axis fixed to 0..1 and not
    drawn, placed by the chart's date axis."""
    plot = root.find(f"{C}chart/{C}plotArea")
    title = "".join(t.text or "" for t in root.iter(A + "t"))
    scatter = plot.find(C + "scatterChart")
    if scatter is None:
        fail(f"{name} ({title}) draws no cut-off line")
    series = scatter.findall(C + "ser")
    if len(series) != 1:
        fail(f"{name} has {len(series)} cut-off series")
    x = series[0].find(f"{C}xVal/{C}numRef/{C}f").text
    y = series[0].find(f"{C}yVal/{C}numRef/{C}f").text
    if x != "'Chart Data'!$I$4:$I$5" or y != "'Chart Data'!$J$4:$J$5":
        fail(f"{name}: the cut-off series plots {x} against {y}")
    axes = {val(axis, "axId"): axis for axis in plot if axis.tag in (C + "valAx", C + "dateAx", C + "catAx")}
    x_id, y_id = [a.get("val") for a in scatter.findall(C + "axId")]
    across, up = axes[x_id], axes[y_id]
    if val(across, "delete") != "1":
        fail(f"{name}: the cut-off line has a horizontal axis of its own")
    scaling = up.find(C + "scaling")
    if val(scaling, "min") != "0" or val(scaling, "max") != "1" or val(up, "tickLblPos") != "none" \
            or val(up, "crosses") != "max":
        fail(f"{name}: the cut-off axis is not a hidden 0 to 1 axis on the right")
    if plot.find(C + "dateAx") is None:
        fail(f"{name}: the chart's dates are not on a date axis")
    # The dates on the axis and in the cached points show the same month
    # names in every viewer's language.
    date_codes = [axis.find(C + "numFmt").get("formatCode") for axis in plot.findall(C + "dateAx")]
    date_codes += [code.text for code in plot.iter(C + "formatCode")]
    unfixed = [code for code in date_codes if not is_fixed(code)]
    if unfixed:
        fail(f"{name}: dates formatted in the viewer's language: {unfixed}")
    primary = [axis for axis in plot.findall(C + "valAx") if val(axis, "axId") not in (x_id, y_id)]
    number_format = primary[0].find(C + "numFmt").get("formatCode")
    if title.startswith("%") != number_format.endswith("%"):
        fail(f"{name} ({title}): value axis formatted {number_format!r}")


def check_charts_xml(path):
    count = 0
    with zipfile.ZipFile(path) as package:
        for name in package.namelist():
            if re.fullmatch(r"xl/charts/chart\d+\.xml", name):
                check_chart_xml(name, ET.fromstring(package.read(name)))
                count += 1
    if count != 39:
        fail(f"{count} charts in the package")


# Each report sheet prints as a report: print area, landscape, its heading
# rows on every page.  The three summaries print fitted to one page wide on
# any paper (at landscape A4 a scale at which their report fits a page tall),
# each chart filling a page of its own; the Task
# Summary, whose columns take the widths of what a run writes, prints at a
# readable scale across as many pages as its columns need, each with its row,
# task ID and name columns, a band of rows across before the next, its task
# texts wrapping; Chart Data prints at a readable scale over as many pages as
# it needs, its date column on every page, a page across ending with a group
# of columns under one heading.
PRINT_AREAS = {
    "Project Summary": r"\$A\$1:\$G\$\d+", "Baseline Summary": r"\$A\$1:\$G\$\d+",
    "Target Summary": r"\$A\$1:\$G\$\d+", "Task Summary": r"\$A\$1:\$Q\$14",
    "Chart Data": r"\$A\$1:\$DR\$9",
}
TITLE_ROWS = {"Project Summary": "$1:$2", "Baseline Summary": "$1:$2", "Target Summary": "$1:$2",
              "Task Summary": "$12:$12", "Chart Data": "$6:$7"}
# Page height of landscape A4 less the margins, in points.
PAGE_HEIGHT = (8.27 - 0.5 - 0.6) * 72
# Page width of landscape A4 less the margins, in pixels (96 to the inch).
PAGE_WIDTH = (11.69 - 0.8) * 96


def column_pixels(sheet, letter, character=7.5):
    # 7.5 pixels a character: Excel's 7 of Calibri, which the spreadsheet
    # programs without Calibri draw with its metric twin Carlito, and a
    # margin; with 7, the pixels Excel draws (the width holds the padding).
    # A <col> element may span several columns.
    index = openpyxl.utils.column_index_from_string(letter)
    width = 8.43
    for dimension in sheet.column_dimensions.values():
        if dimension.min is not None and dimension.min <= index <= dimension.max and dimension.width:
            width = dimension.width
    return round(width * 7) if character == 7 else width * character + 5


def check_drawn_size(name, sheet, scale):
    # Every cell's text is drawn at 6.5 points or more on paper: its font's
    # size times the print scale.
    for row in sheet.iter_rows():
        for cell in row:
            if cell.has_style and cell.font.sz and cell.font.sz * scale / 100 < 6.5:
                fail(f"{name}: {cell.coordinate} is drawn at {cell.font.sz * scale / 100:.1f} points")
                return


def check_printing(workbook):
    for sheet in workbook.worksheets:
        name = sheet.title
        area = sheet.print_area or ""
        area = (",".join(area) if isinstance(area, (list, tuple)) else area).split("!")[-1]
        if not re.fullmatch(PRINT_AREAS[name], area.replace("'", "")):
            fail(f"{name}: print area {sheet.print_area!r}")
        if sheet.page_setup.orientation != "landscape" or str(sheet.page_setup.paperSize) != "9":
            fail(f"{name}: prints {sheet.page_setup.orientation} on paper {sheet.page_setup.paperSize}")
        if sheet.print_title_rows != TITLE_ROWS[name]:
            fail(f"{name}: repeats rows {sheet.print_title_rows!r}")
        # Every row with a heading of two lines is tall enough for both.
        for row in sheet.iter_rows():
            if any(isinstance(cell.value, str) and "\n" in cell.value for cell in row):
                height = sheet.row_dimensions[row[0].row].height
                if height is None or height < 24:
                    fail(f"{name}: row {row[0].row} holds two-line headings at height {height}")
        fit = sheet.sheet_properties.pageSetUpPr
        fitted = bool(fit and fit.fitToPage)
        if name == "Chart Data":
            check_drawn_size(name, sheet, sheet.page_setup.scale or 100)
            scale = sheet.page_setup.scale or 100
            if sheet.print_title_cols != "$A:$A" or fitted or not 60 <= scale <= 100:
                fail(f"Chart Data repeats columns {sheet.print_title_cols!r}, fitted {fitted}, at {scale}%")
            # The pages across break where a merged heading's group ends,
            # and each page's groups fit beside the date column.
            starts = sorted(merged.min_col for merged in sheet.merged_cells.ranges if merged.min_row == 6) + [123]
            breaks = sorted(b.id for b in sheet.col_breaks.brk)
            # (At Excel's 7 pixels a character: LibreOffice's 7.4 leave a page's groups room.)
            page_start, printable = 2, PAGE_WIDTH * 100 / scale - column_pixels(sheet, "A", 7)
            for end in breaks + [122]:
                if end + 1 not in starts:
                    fail(f"Chart Data breaks its pages after column {end}, inside a group")
                width = sum(column_pixels(sheet, openpyxl.utils.get_column_letter(c), 7) for c in range(page_start, end + 1))
                if width > printable:
                    fail(f"Chart Data's columns {page_start} to {end} are wider than a page")
                page_start = end + 1
            continue
        if name == "Task Summary":
            check_drawn_size(name, sheet, sheet.page_setup.scale or 100)
            scale = sheet.page_setup.scale or 100
            if sheet.print_title_cols != "$A:$C" or fitted or not 60 <= scale <= 100 \
                    or sheet.page_setup.pageOrder != "overThenDown":
                fail(f"Task Summary repeats columns {sheet.print_title_cols!r}, fitted {fitted}, at {scale}%, "
                     f"pages {sheet.page_setup.pageOrder}")
            # A heading merged past the columns every page repeats would be cut
            # where a page ends: none reaches from them into the others (the
            # run's details, empty here, take the width of the page's columns).
            across = [str(merged) for merged in sheet.merged_cells.ranges if merged.min_col <= 3 < merged.max_col
                      and sheet.cell(merged.min_row, merged.min_col).value is not None]
            if across:
                fail(f"Task Summary merges headings across its pages: {across}")
            wrapped = [cell.coordinate for row in sheet["A13:Q14"] for cell in row if cell.alignment.wrap_text]
            if wrapped != ["B13", "C13", "K13", "L13", "B14", "C14", "K14", "L14"]:
                fail(f"Task Summary wraps the texts of {wrapped}")
            # A text longer than a row holds keeps its start, beside the first lines of the others.
            centred = [cell.coordinate for row in sheet["A13:Q14"] for cell in row if cell.alignment.vertical != "top"]
            if centred:
                fail(f"Task Summary sets the task texts of {centred} below the top of their cells")
            continue
        # Fitted to one page wide on any paper, as many pages tall as it takes.
        setup = sheet.page_setup
        if not fitted or str(setup.fitToWidth or 1) != "1" or str(setup.fitToHeight) != "0" or setup.scale not in (None, 100):
            fail(f"{name}: fitted {fitted}, {setup.fitToWidth} wide, {setup.fitToHeight} tall, at {setup.scale}%")
        last = re.search(r"\$([A-Z]+)\$\d+$", area).group(1)
        columns = range(1, openpyxl.utils.column_index_from_string(last) + 1)
        # The scale the fit takes on landscape A4, at 7 pixels a character
        # (the drawn size), and at the 7.5 of a program that draws them wider.
        width = sum(column_pixels(sheet, openpyxl.utils.get_column_letter(c), 7) for c in columns)
        scale = min(100, 100 * PAGE_WIDTH / width)
        smallest = min(100, 100 * PAGE_WIDTH / sum(column_pixels(sheet, openpyxl.utils.get_column_letter(c)) for c in columns))
        check_drawn_size(name, sheet, smallest)
        row_points = sheet.sheet_format.defaultRowHeight or 15
        # The report, above the first chart, fits a page tall.
        first_chart = min(chart.anchor._from.row for chart in sheet._charts)
        report = sum(sheet.row_dimensions[r].height if sheet.row_dimensions[r].height is not None else row_points
                     for r in range(1, first_chart + 1))
        if report * scale / 100 > PAGE_HEIGHT:
            fail(f"{name}: the report of {report:.0f} points at {scale:.0f}% does not fit a page")
        # Each chart starts a page and ends on it: a page break at its
        # anchor row, and its height (with the repeated rows) within a page.
        breaks = sorted(b.id for b in sheet.row_breaks.brk)
        anchors = sorted(chart.anchor._from.row for chart in sheet._charts)
        if breaks != anchors:
            fail(f"{name}: page breaks {breaks} against chart rows {anchors}")
        for chart in sheet._charts:
            # Rows of the sheet's height from the anchor's first row to its last.
            rows = chart.anchor.to.row - chart.anchor._from.row + 1
            if (rows + 2) * row_points * scale / 100 > PAGE_HEIGHT:
                fail(f"{name}: a chart over {rows} rows does not fit a page")
            # ... and fills it: most of the page's height, and the width of
            # the printed columns.
            if rows * row_points * smallest / 100 < 0.8 * PAGE_HEIGHT or chart.anchor.to.col < 6:
                fail(f"{name}: a chart over {rows} rows to column {chart.anchor.to.col} fills "
                     f"{rows * row_points * smallest / 100 / PAGE_HEIGHT:.0%} of its page")


def main(path):
    workbook = openpyxl.load_workbook(path)
    if workbook.sheetnames != SHEETS:
        fail(f"worksheets {workbook.sheetnames}")
    for sheet in workbook.worksheets:
        if sheet["A1"].value != "Telvane ZAV Orvex: Plotwright":
            fail(f"{sheet.title} A1 holds {sheet['A1'].value!r}")
        if sheet["A2"].value != sheet.title:
            fail(f"{sheet.title} A2 holds {sheet['A2'].value!r}")

    tasks = workbook["Task Summary"]
    if tasks.max_row != 14 or tasks["C12"].value != "Task Name":
        fail(f"Task Summary ends at row {tasks.max_row}, C12 {tasks['C12'].value!r}")
    data = workbook["Chart Data"]
    if data.max_row != 9 or data.max_column != 122:
        fail(f"Chart Data spans {data.max_row} rows and {data.max_column} columns")
    if data["A8"].is_date is False or data["J4"].value != 0 or data["J5"].value != 1:
        fail("Chart Data placeholders are not in place")

    unfixed = unfixed_date_cells(workbook)
    if unfixed:
        fail(f"dates formatted in the viewer's language: {unfixed[:5]} ({len(unfixed)} cells)")

    # The day table: the percent columns (%% S curves and histograms) show
    # percentages, the others plain numbers.
    for col in range(2, 93):
        title = data.cell(row=6, column=2 + (col - 2) // 7 * 7).value or ""
        for row in (8, 9):
            number_format = data.cell(row=row, column=col).number_format
            if title.startswith("%") != (number_format == "0.00%"):
                fail(f"Chart Data {data.cell(row=row, column=col).coordinate} ({title}) formatted {number_format!r}")

    # Black is a colour of its own, not "no fill": the cut-off heading is
    # white on black.
    cut_off = data["I3"]
    if cut_off.fill.fgColor.rgb != "FF000000" or cut_off.font.color.rgb != "FFFFFFFF":
        fail(f"Chart Data I3 is {cut_off.font.color.rgb} on {cut_off.fill.fgColor.rgb}")

    # The engine writes values over the report cells and inserts rows in the
    # tables: no array formula may stand in their way (the workbook server
    # refuses to change part of one).
    for sheet in workbook.worksheets:
        arrays = [cell for cell, attributes in getattr(sheet, "formula_attributes", {}).items()
                  if attributes.get("t") == "array"]
        arrays += [cell.coordinate for row in sheet.iter_rows() for cell in row
                   if type(cell.value).__name__ == "ArrayFormula"]
        if arrays:
            fail(f"{sheet.title} holds array formulas at {arrays}")

    check_printing(workbook)

    charts = 0
    for name in ["Project Summary", "Baseline Summary", "Target Summary"]:
        sheet_charts = workbook[name]._charts
        if len(sheet_charts) != 13:
            fail(f"{name} holds {len(sheet_charts)} charts")
        for chart in sheet_charts:
            check_chart(name, chart)
        charts += len(sheet_charts)
    check_charts_xml(path)
    print(f"template OK: {len(SHEETS)} worksheets, {charts} charts, each with its cut-off line")


if __name__ == "__main__":
    main(sys.argv[1])

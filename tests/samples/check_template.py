"""Opens the default template workbook in a real peer (openpyxl) and checks
what a run relies on: the five report worksheets, the two tables the engine
grows, and charts whose ranges lie on the Chart Data day table."""
import re
import sys

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed: skipped")
    sys.exit(77)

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

    # Black is a colour of its own, not "no fill": the cut-off heading is
    # white on black.
    cut_off = data["I3"]
    if cut_off.fill.fgColor.rgb != "FF000000" or cut_off.font.color.rgb != "FFFFFFFF":
        fail(f"Chart Data I3 is {cut_off.font.color.rgb} on {cut_off.fill.fgColor.rgb}")

    charts = 0
    for name in ["Project Summary", "Baseline Summary", "Target Summary"]:
        sheet_charts = workbook[name]._charts
        if len(sheet_charts) != 13:
            fail(f"{name} holds {len(sheet_charts)} charts")
        for chart in sheet_charts:
            check_chart(name, chart)
        charts += len(sheet_charts)
    print(f"template OK: {len(SHEETS)} worksheets, {charts} charts")


if __name__ == "__main__":
    main(sys.argv[1])

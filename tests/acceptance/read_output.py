"""Reads an output workbook as an independent reader sees it (openpyxl for
the cells, the package's chart parts for the series ranges) and prints what
the acceptance test compares, as JSON.  Exit code 77: openpyxl is missing."""
import datetime
import json
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

try:
    import openpyxl
except ImportError:
    sys.exit(77)

CHART_NS = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
TASK_FIRST_ROW = 13
DAY_FIRST_ROW = 8


def shown(value):
    """A cell's value in the form the Summary window's figures are compared in."""
    if isinstance(value, (datetime.datetime, datetime.date)):
        return value.strftime("%d-%b-%Y")
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, (int, float)):
        return repr(float(value))
    return str(value).strip()


def main(path):
    book = openpyxl.load_workbook(path, data_only=True)
    out = {"sheets": book.sheetnames, "projectSummary": {}, "charts": {}}
    project = book["Project Summary"]
    for row in project.iter_rows():
        for cell in row:
            if cell.value is not None:
                out["projectSummary"][cell.coordinate] = shown(cell.value)

    tasks = book["Task Summary"]
    out["taskRows"] = sum(1 for r in range(TASK_FIRST_ROW, tasks.max_row + 1)
                          if tasks.cell(row=r, column=1).value is not None)

    days = book["Chart Data"]
    dates = [days.cell(row=r, column=1).value for r in range(DAY_FIRST_ROW, days.max_row + 1)]
    out["dayLastRow"] = days.max_row
    out["dayRows"] = len(dates)
    out["daysInOrder"] = all(isinstance(d, datetime.datetime) for d in dates) and all(
        (b - a).days == 1 for a, b in zip(dates, dates[1:]))
    out["firstDay"] = shown(dates[0]) if dates else ""
    out["lastDay"] = shown(dates[-1]) if dates else ""

    with zipfile.ZipFile(path) as package:
        for name in sorted(package.namelist()):
            if name.startswith("xl/charts/chart") and name.endswith(".xml"):
                root = ElementTree.fromstring(package.read(name))
                series = []
                for ser in root.iter(CHART_NS + "ser"):
                    series.append([f.text or "" for tag in ("cat", "val", "xVal", "yVal")
                                   for part in ser.findall(CHART_NS + tag)
                                   for f in part.iter(CHART_NS + "f")])
                out["charts"][name] = series
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])

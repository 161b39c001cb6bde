"""Checks that the two sample schedules hold the same work tasks: every row of
the Excel task sheet is a task of the Microsoft Project XML file with the
same name, dates, work, cost and progress, and the XML file's other tasks are
its summaries.  The task sheet's dates show the same month names in any
viewer's language."""
import datetime
import sys
import xml.etree.ElementTree as ET

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed: skipped")
    sys.exit(77)

from date_formats import unfixed_date_cells

NS = {"p": "http://schemas.microsoft.com/project"}


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def day(text):
    return datetime.datetime.fromisoformat(text).date()


def hours(duration):
    # PT12H30M0S
    body = duration[2:]
    h, rest = body.split("H")
    m = rest.split("M")[0]
    return int(h) + int(m) / 60


def project_tasks(path):
    tasks = {}
    root = ET.parse(path).getroot()
    for task in root.findall("p:Tasks/p:Task", NS):
        get = lambda name: task.find("p:" + name, NS).text
        if get("Summary") == "1":
            continue
        baselines = {b.find("p:Number", NS).text: b for b in task.findall("p:Baseline", NS)}
        base = lambda n, name: baselines[n].find("p:" + name, NS).text
        tasks[int(get("ID"))] = (
            get("Name"),
            day(base("0", "Start")), day(base("0", "Finish")),
            day(base("1", "Start")), day(base("1", "Finish")),
            day(base("2", "Start")), day(base("2", "Finish")),
            round(hours(base("0", "Work")), 2), round(int(base("0", "Cost")) / 100, 2),
            day(get("Start")), day(get("Finish")), day(get("EarlyStart")), day(get("EarlyFinish")),
            day(get("LateStart")), day(get("LateFinish")),
            round(hours(get("Work")), 2), round(int(get("Cost")) / 100, 2), int(get("PercentComplete")),
        )
    return tasks


def sheet_tasks(path):
    workbook = openpyxl.load_workbook(path)
    unfixed = unfixed_date_cells(workbook)
    if unfixed:
        fail(f"dates formatted in the viewer's language: {unfixed[:5]} ({len(unfixed)} cells)")
    sheet = workbook["Task_Table1"]
    tasks = {}
    for row in sheet.iter_rows(min_row=2, values_only=True):
        (task_id, name, _wbs, _discipline, _area, bs, bf, bes, bef, bls, blf, bwork, bcost,
         start, finish, es, ef, ls, lf, work, cost, complete) = row
        tasks[int(task_id)] = (
            name, bs.date(), bf.date(), bes.date(), bef.date(), bls.date(), blf.date(),
            round(bwork, 2), round(bcost, 2), start.date(), finish.date(), es.date(), ef.date(),
            ls.date(), lf.date(), round(work, 2), round(cost, 2), int(complete),
        )
    return tasks


def main(excel, project):
    from_sheet = sheet_tasks(excel)
    from_project = project_tasks(project)
    if len(from_sheet) < 200:
        fail(f"only {len(from_sheet)} tasks")
    if from_sheet.keys() != from_project.keys():
        fail(f"task ids differ: {sorted(from_sheet.keys() ^ from_project.keys())[:10]}")
    for task_id, values in from_sheet.items():
        if values != from_project[task_id]:
            fail(f"task {task_id} differs:\n  sheet   {values}\n  project {from_project[task_id]}")
    print(f"schedules OK: {len(from_sheet)} tasks in both")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

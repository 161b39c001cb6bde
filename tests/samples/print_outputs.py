# Prints output workbooks as a client reads them and says what the pages show:
#   print_outputs.py FOLDER WORKBOOK...
# LibreOffice (headless, a profile of its own in FOLDER) exports each workbook
# to FOLDER/<name>.pdf, then fits every row of its Task Summary (the sheet
# whose rows hold the tasks' wrapped texts; the other sheets' thousands of
# rows would cost LibreOffice and this script some 10 s an output) to its
# optimal height and reports both heights; the PDF is read with pdfminer.
# Writes FOLDER/printed.json:
#   {"<workbook>": {"pdf": path,
#                   "pages": [{"sheet", "text", "words", "lost", "smallest", "cut"}...],
#                   "rows": [[sheet, row, height, optimal height]...]}}
# A page's "sheet" is the one its footer names and "text" its words as
# pdftotext reads them (the footer's left out).  The characters of every Task
# Summary page and of the first two and the last of each other sheet are
# measured (of every page with TVO_MEASURE_EVERY_PAGE=1): "words" are those
# printed where they can be read, in the order drawn; "lost" the words drawn
# outside the cell that clips them (a row too low for its text) or over
# another word; "smallest" the smallest size at which a character is drawn:
# its font's size times the print scale; "cut" the shapes filled past the
# first clip they are drawn under (a chart cut at a page's edge: its area
# runs on past the page's cells).  Heights are in points.
# With TVO_PRINT_SHEET=<name> only that sheet of each workbook is printed,
# and its rows are the ones fitted; LibreOffice reads a copy of the workbook
# whose other sheets' charts are left out.
# Exits with 77 when LibreOffice does not start within 40 s (a loaded machine;
# TVO_OFFICE_START_SECONDS=<n> waits n seconds instead).
# Run by the system's Python, which has LibreOffice's uno module and pdfminer.
import html, json, math, os, re, signal, subprocess, sys, tempfile, time, zipfile

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from pdfminer.converter import PDFLayoutAnalyzer
    from pdfminer.layout import LTChar
    from pdfminer.pdfinterp import PDFPageInterpreter, PDFResourceManager
    from pdfminer.pdfpage import PDFPage
    from pdfminer.utils import apply_matrix_pt
except ImportError as error:
    print("LibreOffice's uno module or pdfminer is absent: %s" % error, file=sys.stderr)
    sys.exit(77)


def prop(name, value):
    p = PropertyValue(); p.Name = name; p.Value = value; return p


# --- Reading the PDF ---------------------------------------------------------

class ClippingInterpreter(PDFPageInterpreter):
    """Keeps the clipping rectangle (the bounding box of the clip paths set
    with W or W*, in page space) with the graphics state, and the first of
    them (the cells of a page a chart is drawn over; the chart's own clips
    lie within it)."""

    def init_state(self, ctm):
        super().init_state(ctm)
        self.clip = getattr(self, "inherited_clip", None)
        self.outer_clip = getattr(self, "inherited_outer_clip", None)
        self.pending_clip = False
        self.clip_stack = []

    def do_q(self):
        super().do_q()
        self.clip_stack.append((self.clip, self.outer_clip))

    def do_Q(self):
        super().do_Q()
        if self.clip_stack:
            self.clip, self.outer_clip = self.clip_stack.pop()

    # A form (a chart) is drawn by an interpreter of its own, under the clip
    # of the one that draws it.
    def dup(self):
        child = super().dup()
        child.inherited_clip = self.clip
        child.inherited_outer_clip = self.outer_clip
        self.device.interpreter = child
        return child

    def do_Do(self, xobjid):
        outer = self.device.interpreter
        super().do_Do(xobjid)
        self.device.interpreter = outer

    def do_W(self):
        self.pending_clip = True

    def do_W_a(self):
        self.pending_clip = True

    def do_n(self):
        self.take_clip()
        super().do_n()

    def take_clip(self):
        if not self.pending_clip:
            return
        self.pending_clip = False
        points = [apply_matrix_pt(self.ctm, (seg[-2], seg[-1])) for seg in self.curpath if len(seg) >= 3]
        if not points:
            return
        box = (min(p[0] for p in points), min(p[1] for p in points), max(p[0] for p in points), max(p[1] for p in points))
        if self.clip is None:
            self.outer_clip = box
        else:
            box = (max(box[0], self.clip[0]), max(box[1], self.clip[1]), min(box[2], self.clip[2]), min(box[3], self.clip[3]))
        self.clip = box


class CharCollector(PDFLayoutAnalyzer):
    """Collects a page's characters with the clip each was drawn under."""

    def __init__(self, resources):
        super().__init__(resources, laparams=None)
        self.interpreter = None
        self.chars = []
        self.cut = 0

    def render_char(self, matrix, font, fontsize, scaling, rise, cid, ncs, graphicstate):
        adv = super().render_char(matrix, font, fontsize, scaling, rise, cid, ncs, graphicstate)
        item = self.cur_item._objs[-1]
        if isinstance(item, LTChar):
            (a, b, c, d, e, f) = matrix
            self.chars.append((item, fontsize * math.hypot(c, d), self.interpreter.clip))
        return adv

    def paint_path(self, gstate, stroke, fill, evenodd, path):
        clip = self.interpreter.outer_clip
        if fill and clip is not None:
            points = [apply_matrix_pt(self.ctm, (seg[-2], seg[-1])) for seg in path if len(seg) >= 3]
            if points:
                x0, y0 = min(p[0] for p in points), min(p[1] for p in points)
                x1, y1 = max(p[0] for p in points), max(p[1] for p in points)
                # Past the clip, and shown in part: a chart that only
                # touches a page (by a rounding of its rows) is not on it.
                margin = 1
                shown = min(x1, clip[2]) - max(x0, clip[0]) > 2 and min(y1, clip[3]) - max(y0, clip[1]) > 2
                if shown and (x0 < clip[0] - margin or y0 < clip[1] - margin or x1 > clip[2] + margin or y1 > clip[3] + margin):
                    self.cut += 1
        # (The page's lines and shapes are not laid out: only its characters are read.)

    def receive_layout(self, ltpage):
        pass


def words_of(chars):
    """The words of a page: runs of upright characters on one baseline, under
    one clip, without a blank or a gap between them.  A turned character (a
    chart's axis labels) is a word of its own, never taken as drawn over
    another."""
    words = []
    current = None
    for item, size, clip in chars:
        text = item.get_text()
        if text.isspace() or not text:
            current = None
            continue
        (a, b, c, d, e, f) = item.matrix
        upright = abs(b) < 1e-6 and abs(c) < 1e-6 and a > 0 and d > 0
        if (upright and current is not None and abs(current["baseline"] - f) < 0.3 and current["clip"] == clip
                and -0.5 * size < item.x0 - current["box"][2] < 0.25 * size):
            current["text"] += text
            box = current["box"]
            current["box"] = (min(box[0], item.x0), min(box[1], item.y0), max(box[2], item.x1), max(box[3], item.y1))
            current["size"] = min(current["size"], size)
            continue
        current = {"text": text, "box": (item.x0, item.y0, item.x1, item.y1), "baseline": f, "clip": clip,
                   "size": size, "upright": upright}
        words.append(current)
        if not upright:
            current = None
    return words


def clipped(word):
    """A word drawn outside the clip it is drawn under: its ink from the
    baseline to the height of a capital, not the font's whole box, which
    reaches past a row that holds the text."""
    clip = word["clip"]
    if clip is None:
        return False
    x0, _, x1, _ = word["box"]
    bottom, top = word["baseline"], word["baseline"] + 0.7 * word["size"]
    margin = 0.5
    return x0 < clip[0] - margin or x1 > clip[2] + margin or bottom < clip[1] - margin or top > clip[3] + margin


def overlapping(first, second):
    """Two words of different lines drawn over each other."""
    a, b = first["box"], second["box"]
    width = min(a[2], b[2]) - max(a[0], b[0])
    height = min(a[3], b[3]) - max(a[1], b[1])
    if width <= 0.5 or height <= 0:
        return False
    return height > 0.3 * min(a[3] - a[1], b[3] - b[1])


def drawn_at_one_place(first, second):
    """Two words of a line drawn over one another: from the same point on
    the same baseline (a line drawn whole past its cell's edge over the first
    line of the next row, which starts where it does; not where the cell
    clips the line).  Words that follow one another on a line never start
    together; a mark drawn over its letter may, so each word has two
    characters or more."""
    return (len(first["text"]) >= 2 and len(second["text"]) >= 2 and abs(first["baseline"] - second["baseline"]) < 0.3
            and abs(first["box"][0] - second["box"][0]) < 0.3 and not clipped(first) and not clipped(second))


def mark_overprinted(words):
    """The indices of the words drawn over another word."""
    rows = {}
    for index, word in enumerate(words):
        rows.setdefault(int(word["box"][1] // 10), []).append(index)
    over = set()
    for index, word in enumerate(words):
        band = int(word["box"][1] // 10)
        for near in (band - 1, band, band + 1):
            for other in rows.get(near, ()):
                if other > index and word["upright"] and words[other]["upright"] \
                        and (abs(words[other]["baseline"] - word["baseline"]) >= 0.3 and overlapping(word, words[other])
                             or drawn_at_one_place(word, words[other])):
                    over.update((index, other))
    return over


def footer_split(words, text, line, left):
    """The sheet a page's footer names ("<sheet> ... Page n of m") and the
    page's other words.  line(word): where the word lies across its line,
    which the footer's words share to the hundredth of a point (a chart's
    label, drawn over a page's edge and clipped, may lie on it too, in
    another size)."""
    footer = None
    for i in range(len(words) - 3):
        if text(words[i]) == "Page" and text(words[i + 2]) == "of":
            footer = words[i]
    sheet, kept = [], []
    for word in words:
        if footer is not None and all(abs(a - b) < 0.05 for a, b in zip(line(word), line(footer))):
            # (Under a locale written right to left the page count "2" is
            # drawn before "Page 1 of".)
            if left(word) < left(footer) and not text(word).isdigit():
                sheet.append(text(word))
            continue
        kept.append(word)
    return " ".join(sheet), kept


def pages_as_text(path):
    """Each page's sheet and words as poppler's pdftotext reads them: quick,
    for the pages the characters are not measured on."""
    xhtml = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, check=True).stdout.decode("utf-8")
    word = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>')
    pages = []
    for page in re.findall(r"<page [^>]*>(.*?)</page>", xhtml, re.S):
        words = [(float(m[0]), (float(m[1]), float(m[3])), html.unescape(m[4])) for m in word.findall(page)]
        sheet, kept = footer_split(words, lambda w: w[2], lambda w: w[1], lambda w: w[0])
        pages.append({"sheet": sheet, "text": [w[2] for w in kept]})
    return pages


def measured_pages(pages, measure_all):
    """The pages whose characters are measured: every Task Summary page (its
    wrapped texts may be cut), and of each other sheet, whose pages repeat one
    look (a chart a page, a band of the day table), its first two and its
    last."""
    chosen = set()
    by_sheet = {}
    for number, page in enumerate(pages):
        by_sheet.setdefault(page["sheet"], []).append(number)
    for sheet, numbers in by_sheet.items():
        if measure_all or sheet == "Task Summary":
            chosen.update(numbers)
        else:
            chosen.update(numbers[:2] + numbers[-1:])
    return chosen


def read_pdf(path, measure_all):
    pages = pages_as_text(path)
    chosen = measured_pages(pages, measure_all)
    resources = PDFResourceManager()
    device = CharCollector(resources)
    interpreter = ClippingInterpreter(resources, device)
    device.interpreter = interpreter
    with open(path, "rb") as file:
        for number, page in enumerate(PDFPage.get_pages(file)):
            if number not in chosen:
                continue
            device.chars = []
            device.cut = 0
            interpreter.process_page(page)
            _, kept = footer_split(words_of(device.chars), lambda w: w["text"],
                                   lambda w: (w["baseline"], w["box"][3] - w["box"][1], w["upright"] * 10),
                                   lambda w: w["box"][0])
            over = mark_overprinted(kept)
            printed, lost = [], []
            smallest = None
            for index, word in enumerate(kept):
                if clipped(word) or index in over:
                    # A turned character outside its clip is a chart's hidden axis, not a lost text.
                    if word["upright"]:
                        lost.append(word["text"])
                    continue
                printed.append(word["text"])
                smallest = word["size"] if smallest is None else min(smallest, word["size"])
            pages[number].update({"words": printed, "lost": lost, "cut": device.cut,
                                  "smallest": round(smallest, 2) if smallest is not None else None})
    return pages


# --- LibreOffice ---------------------------------------------------------------

def kill_office(office):
    """Ends LibreOffice: the launcher started and the soffice.bin it runs,
    which would live on, orphaned, were the launcher killed alone."""
    try:
        os.killpg(office.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    office.wait()


def start_office(profile):
    pipe = "tvo%d" % os.getpid()
    office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                               "-env:UserInstallation=file://" + profile, "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(int(float(os.environ.get("TVO_OFFICE_START_SECONDS", "40")) * 10)):
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            return office, context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        except Exception:
            time.sleep(0.1)
    kill_office(office)
    print("LibreOffice did not start or finish in time on this machine", file=sys.stderr)
    sys.exit(77)


def used_area(sheet):
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    return sheet.getCellRangeByPosition(0, 0, cursor.RangeAddress.EndColumn, cursor.RangeAddress.EndRow)


def row_heights(document, sheet_name):
    """Each row shown of the sheet: its height and LibreOffice's optimal one,
    in points."""
    heights = []
    for index in range(document.Sheets.Count):
        sheet = document.Sheets.getByIndex(index)
        if sheet.Name != sheet_name:
            continue
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        last = cursor.RangeAddress.EndRow
        rows = sheet.Rows
        shown = [row for row in range(last + 1) if rows.getByIndex(row).IsVisible]
        before = [rows.getByIndex(row).Height for row in shown]
        sheet.getCellRangeByPosition(0, 0, 0, last).Rows.OptimalHeight = True
        for row, height in zip(shown, before):
            heights.append([sheet.Name, row + 1, round(height / 35.2778, 2), round(rows.getByIndex(row).Height / 35.2778, 2)])
    return heights


def without_other_sheets_drawings(workbook, sheet_name, folder):
    """A copy of the workbook (in folder, under its own name) whose sheets
    other than the one named show no drawing: their charts, which
    LibreOffice would read (some 15 s of its time an output) to print none
    of them.  The sheet printed, the cells the charts draw on and the styles
    are as they were.  The workbook itself where the sheet is not found."""
    with zipfile.ZipFile(workbook) as package:
        book = package.read("xl/workbook.xml").decode("utf-8")
        relations = package.read("xl/_rels/workbook.xml.rels").decode("utf-8")
        names = [html.unescape(name) for name in re.findall(r'<(?:\w+:)?sheet\b[^>]*\bname="([^"]*)"', book)]
        ids = re.findall(r'<(?:\w+:)?sheet\b[^>]*\br:id="([^"]*)"', book)
        targets = dict(re.findall(r'<Relationship\b[^>]*\bId="([^"]*)"[^>]*\bTarget="([^"]*)"', relations))
        if sheet_name not in names or len(ids) != len(names):
            return workbook
        kept = "xl/" + targets.get(ids[names.index(sheet_name)], "").lstrip("/").removeprefix("xl/")
        # (Under its own name: a header or footer may print it.)
        copy = os.path.join(folder, os.path.basename(workbook))
        with zipfile.ZipFile(copy, "w", zipfile.ZIP_DEFLATED) as out:
            for item in package.infolist():
                data = package.read(item.filename)
                if item.filename.startswith("xl/worksheets/") and item.filename.endswith(".xml") and item.filename != kept:
                    data = re.sub(rb"<(\w+:)?drawing\b[^>]*/>", b"", data)
                out.writestr(item, data)
    return copy


def main():
    # Ended by the test at its time limit: LibreOffice is ended too (finally).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    folder, workbooks = sys.argv[1], sys.argv[2:]
    measure_all = os.environ.get("TVO_MEASURE_EVERY_PAGE") == "1"
    profile = tempfile.mkdtemp(prefix="tvo-lo-", dir=folder)
    copies = tempfile.mkdtemp(prefix="tvo-copies-", dir=folder)
    office, desktop = start_office(profile)
    report = {}
    try:
        only = os.environ.get("TVO_PRINT_SHEET")
        for workbook in workbooks:
            loaded = without_other_sheets_drawings(workbook, only, copies) if only else workbook
            url = uno.systemPathToFileUrl(os.path.abspath(loaded))
            document = desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
            pdf = os.path.join(folder, os.path.splitext(os.path.basename(workbook))[0] + ".pdf")
            export = [prop("FilterName", "calc_pdf_Export")]
            if only:
                export.append(prop("FilterData", uno.Any("[]com.sun.star.beans.PropertyValue",
                                                         (prop("Selection", used_area(document.Sheets.getByName(only))),))))
            document.storeToURL(uno.systemPathToFileUrl(os.path.abspath(pdf)), tuple(export))
            rows = row_heights(document, only or "Task Summary")
            document.close(True)
            report[workbook] = {"pdf": pdf, "rows": rows}
        try:
            desktop.terminate()
        except Exception:
            pass
    finally:
        try:
            office.wait(timeout=20)
        except subprocess.TimeoutExpired:
            kill_office(office)
        subprocess.run(["rm", "-rf", profile, copies])
    for workbook in workbooks:
        report[workbook]["pages"] = read_pdf(report[workbook]["pdf"], measure_all)
    with open(os.path.join(folder, "printed.json"), "w") as out:
        json.dump(report, out)


main()

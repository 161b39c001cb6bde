# Writes a copy of the template as planners change it:
#   vary_template.py TEMPLATE OUT task-font FAMILY POINTS   the Task Summary's task rows in another font
#   vary_template.py TEMPLATE OUT paper SIZE ORIENTATION [WIDE [MARGINS [SUMMARY]]]
#                                                                  the three summaries on other paper
# SIZE is the workbook's paper number (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5,
# 27 DL envelope, 34 B5 ISO, 70 A6), ORIENTATION portrait or landscape, WIDE
# the pages wide they are fitted to (the template's 1 where not given),
# MARGINS the margins all round in centimetres ("-": the template's),
# SUMMARY the one summary changed where not all three.  Changes joined by "+" are made one after the other.  The
# package is rewritten part by part; the parts not named here are copied as
# they are.
import re, sys, zipfile

SUMMARIES = ("Project Summary", "Baseline Summary", "Target Summary")


def sheet_parts(package):
    """Each worksheet's part by its name."""
    book = package.read("xl/workbook.xml").decode("utf-8")
    rels = package.read("xl/_rels/workbook.xml.rels").decode("utf-8")
    targets = dict(re.findall(r'<Relationship [^>]*?Id="([^"]+)"[^>]*?Target="([^"]+)"', rels))
    targets.update({i: t for t, i in re.findall(r'<Relationship [^>]*?Target="([^"]+)"[^>]*?Id="([^"]+)"', rels)})
    parts = {}
    for name, rid in re.findall(r'<sheet [^>]*?name="([^"]+)"[^>]*?r:id="([^"]+)"', book):
        target = targets[rid]
        parts[name] = target.lstrip("/") if target.startswith("/") else "xl/" + target
    return parts


def task_font(parts, contents, family, points):
    """The task rows' (13 and 14) cell formats copied with a font of their
    own: the font they had, in family at points."""
    sheet = parts["Task Summary"]
    xml = contents[sheet]
    styles = contents["xl/styles.xml"]
    fonts = re.search(r"<fonts[^>]*>(.*?)</fonts>", styles, re.S)
    font_list = re.findall(r"<font>.*?</font>|<font/>", fonts.group(1), re.S)
    xfs = re.search(r"<cellXfs[^>]*>(.*?)</cellXfs>", styles, re.S)
    xf_list = re.findall(r"<xf [^>]*?/>|<xf [^>]*?[^/]>.*?</xf>", xfs.group(1), re.S)
    copies = {}

    def restyle(match):
        style = int(match.group(2))
        if style not in copies:
            xf = xf_list[style]
            font = font_list[int(re.search(r'fontId="(\d+)"', xf).group(1))]
            font = re.sub(r'<name val="[^"]*"/>', '<name val="%s"/>' % family, font)
            font = re.sub(r'<sz val="[^"]*"/>', '<sz val="%s"/>' % points, font)
            font_list.append(font)
            xf = re.sub(r'fontId="\d+"', 'fontId="%d"' % (len(font_list) - 1), xf)
            xf_list.append(xf)
            copies[style] = len(xf_list) - 1
        return '%ss="%d"' % (match.group(1), copies[style])

    def row(match):
        return re.sub(r'(<c [^>]*?)s="(\d+)"', restyle, match.group(0))

    contents[sheet] = re.sub(r'<row r="1[34]"[^>]*>.*?</row>', row, xml, flags=re.S)
    styles = styles[:fonts.start()] + '<fonts count="%d">%s</fonts>' % (len(font_list), "".join(font_list)) \
        + styles[fonts.end():xfs.start()] + '<cellXfs count="%d">%s</cellXfs>' % (len(xf_list), "".join(xf_list)) \
        + styles[xfs.end():]
    contents["xl/styles.xml"] = styles


def paper(parts, contents, size, orientation, wide="1", margins="-", summary=None):
    for name in (summary,) if summary else SUMMARIES:
        xml = contents[parts[name]]
        xml = re.sub(r'paperSize="\d+"', 'paperSize="%s"' % size, xml)
        xml = re.sub(r'orientation="\w+"', 'orientation="%s"' % orientation, xml)
        if wide != "1":
            xml = re.sub(r' fitToWidth="\d+"', '', xml).replace("<pageSetup ", '<pageSetup fitToWidth="%s" ' % wide)
        if margins != "-":
            inches = "%.4f" % (float(margins) / 2.54)
            xml = re.sub(r'<pageMargins [^>]*>',
                         lambda m: re.sub(r'\b(left|right|top|bottom)="[^"]*"', r'\1="%s"' % inches, m.group(0)), xml)
        contents[parts[name]] = xml


def main():
    source, target = sys.argv[1:3]
    changes, change = [], []
    for argument in sys.argv[3:] + ["+"]:
        if argument == "+":
            changes.append(change)
            change = []
        else:
            change.append(argument)
    with zipfile.ZipFile(source) as package:
        parts = sheet_parts(package)
        items = package.infolist()
        contents = {item.filename: package.read(item.filename) for item in items}
    texts = {name: contents[name].decode("utf-8") for name in list(parts.values()) + ["xl/styles.xml"]}
    for kind, *arguments in changes:
        if kind == "task-font":
            task_font(parts, texts, *arguments)
        elif kind == "paper":
            paper(parts, texts, *arguments)
        else:
            sys.exit("unknown change: " + kind)
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for item in items:
            data = texts[item.filename].encode("utf-8") if item.filename in texts else contents[item.filename]
            out.writestr(item, data)


main()

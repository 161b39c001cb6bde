# Asks LibreOffice which page each workbook paper code prints on:
#   probe_paper_sizes.py [HIGHEST]  > paper-sizes.tsv
# Writes a workbook of one small sheet for each code 0..HIGHEST (300 where
# not given), its pageSetup's paperSize that code, and prints it to PDF
# twice, under a region whose default paper is A4 (de_DE) and one whose is
# Letter (en_US), each run with a profile of its own.  A code printed on the
# same page both times has a page of its own; one printed on each region's
# default paper is a code LibreOffice does not know.  Writes a line for each
# code: the code, the page's width and height upright in points as pdfinfo
# reads them, or "default" for a code without a page of its own.
# Run by hand where LibreOffice changes; the table it writes is committed
# (tests/platform_workbook/fixtures/paper-sizes.tsv), the fit's own table checked
# against it by PrintFitTest.
import os, re, subprocess, sys, tempfile, zipfile


def workbook(path, highest):
    codes = range(0, highest + 1)
    sheets = "".join('<sheet name="P%d" sheetId="%d" r:id="rId%d"/>' % (c, c + 1, c + 1) for c in codes)
    rels = "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
                   'Target="worksheets/sheet%d.xml"/>' % (c + 1, c) for c in codes)
    overrides = "".join('<Override PartName="/xl/worksheets/sheet%d.xml" '
                        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % c for c in codes)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   + overrides + '</Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>' + sheets + '</sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   + rels + '</Relationships>')
        for c in codes:
            z.writestr("xl/worksheets/sheet%d.xml" % c,
                       '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                       '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>%d</t></is></c></row></sheetData>'
                       '<pageMargins left="0.2" right="0.2" top="0.2" bottom="0.2" header="0" footer="0"/>'
                       '<pageSetup paperSize="%d" orientation="portrait"/></worksheet>' % (c, c))


def page_sizes(folder, book, locale):
    """Each page's width and height in points, printed under the locale."""
    profile = os.path.join(folder, "profile-" + locale)
    out = os.path.join(folder, locale)
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, LANG=locale + ".UTF-8", LC_ALL=locale + ".UTF-8", LANGUAGE="")
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", out, book], check=True, env=env, stdout=subprocess.DEVNULL)
    pdf = os.path.join(out, os.path.splitext(os.path.basename(book))[0] + ".pdf")
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", "100000", pdf], check=True, capture_output=True, text=True).stdout
    return [(float(w), float(h)) for w, h in re.findall(r"Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", info)]


def main():
    highest = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    with tempfile.TemporaryDirectory() as folder:
        book = os.path.join(folder, "papers.xlsx")
        workbook(book, highest)
        a4 = page_sizes(folder, book, "de_DE")
        letter = page_sizes(folder, book, "en_US")
    if len(a4) != highest + 1 or len(letter) != highest + 1:
        sys.exit("a sheet printed on more or fewer than one page: %d and %d pages" % (len(a4), len(letter)))
    print("# code\twidth\theight (points, upright) as LibreOffice prints a workbook's paperSize; default: the region's paper")
    for code, (mine, theirs) in enumerate(zip(a4, letter)):
        if abs(mine[0] - theirs[0]) > 0.5 or abs(mine[1] - theirs[1]) > 0.5:
            print("%d\tdefault" % code)
        else:
            print("%d\t%.2f\t%.2f" % (code, mine[0], mine[1]))


main()

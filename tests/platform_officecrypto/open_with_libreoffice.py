# Opens an encrypted workbook in LibreOffice (headless, a profile of its own)
# with a password, with a wrong one and with none, and prints what each got:
#   open_with_libreoffice.py FILE PASSWORD
# Each line is "<attempt>: <cell B2 of the first sheet>" or "<attempt>: refused".
# Exits with 77 when LibreOffice does not start within 40 s (a loaded machine).
# Run by the system's Python, which has LibreOffice's uno module.
import os, subprocess, sys, tempfile, time, uno
from com.sun.star.beans import PropertyValue

def prop(name, value):
    p = PropertyValue(); p.Name = name; p.Value = value; return p

path, password = sys.argv[1], sys.argv[2]
profile = tempfile.mkdtemp(prefix="tvo-lo-")
pipe = "tvo%d" % os.getpid()
office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                           "-env:UserInstallation=file://" + profile, "--accept=pipe,name=%s;urp;" % pipe],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    context = None
    for _ in range(400):
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            time.sleep(0.1)
    if context is None:
        print("LibreOffice did not answer", file=sys.stderr)
        office.kill()
        sys.exit(77)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    for attempt, given in (("with", password), ("wrong", password + "x"), ("without", None)):
        args = [prop("Hidden", True), prop("ReadOnly", True)]
        if given is not None:
            args.append(prop("Password", given))
        try:
            document = desktop.loadComponentFromURL(url, "_blank", 0, tuple(args))
        except Exception:
            document = None
        if document is None or not hasattr(document, "Sheets"):
            print(attempt + ": refused")
        else:
            print(attempt + ": " + document.Sheets.getByIndex(0).getCellRangeByName("B2").String)
        if document is not None:
            document.close(True)
    sys.stdout.flush()
    try:
        desktop.terminate()
    except Exception:
        pass
finally:
    try:
        office.wait(timeout=10)
    except subprocess.TimeoutExpired:
        office.kill()
    subprocess.run(["rm", "-rf", profile])

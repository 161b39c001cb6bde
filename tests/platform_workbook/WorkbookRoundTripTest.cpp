// Real workbooks made by the spreadsheet program: opened, written, saved under
// a new name, and read again by us and by an independent reader.
#include "platform/automation/AutomationError.h"
#include "platform/workbook/ZipPackage.h"
#include "tests/platform_workbook/QtPrinting.h"
#include "tests/platform_workbook/WorkbookTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parts a few cell writes may change; every other part must come back byte for byte.
bool mayChange(const QString &part)
{
    // Matched as prefixes, so one entry covers a numbered family: xl/worksheets/sheet takes in
    // sheet1.xml and sheet12.xml. A sheet's own relationships,
    // xl/worksheets/_rels/sheet1.xml.rels, match nothing here and must stay as they were.
    static const char *const prefixes[] = {"xl/worksheets/sheet", "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml",
                                           "[Content_Types].xml", "xl/_rels/workbook.xml.rels", "xl/charts/chart"};
    for (const char *prefix : prefixes) {
        if (part.startsWith(QString::fromLatin1(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Each workbook gets three cells written in its first sheet, is saved under a new name and closed;
// then the two packages are compared part by part and the saved one is opened again. Paths and
// sheet names are gathered on the way, for one openpyxl run after the loop.
TEST(WorkbookRoundTripTest, EveryExcelMadeWorkbookTakesWritesAndSavesFaithfully)
{
    TVO_SKIP_WITHOUT_SHARED();
    const QString fixtures = sharedDir() + QStringLiteral("/fixtures/xlsx-excel-made");
    const QStringList names = QDir(fixtures).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    // An empty folder would otherwise pass with nothing checked.
    ASSERT_FALSE(names.isEmpty());
    const QString python = pythonWithOpenpyxl();
    QTemporaryDir out;
    ServerSession session;
    QStringList peerArguments; // saved workbook, sheet name, ...
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString source = fixtures + u'/' + name;
        const QString saved = out.filePath(QStringLiteral("out-") + name);
        auto workbook = session.open(source);
        auto sheet = ServerSession::sheet(workbook, 1);
        const QString sheetName = sheet->get(QStringLiteral("Name")).toText();
        // The three writes cover text outside Latin-1, a fraction, and a date given as text that
        // must be stored as a date.
        ServerSession::range(sheet, QStringLiteral("Z100"))->put(QStringLiteral("Value"), {10}, QStringLiteral("Round trip \u2713"));
        ServerSession::range(sheet, QStringLiteral("Z101"))->put(QStringLiteral("Value"), {10}, 1234.5);
        ServerSession::range(sheet, QStringLiteral("Z102"))->put(QStringLiteral("Value"), {10}, QStringLiteral("3/15/2024"));
        ServerSession::saveAs(workbook, saved);
        workbook->call(QStringLiteral("Close"), {false, Variant::missing(), Variant::missing()});

        const ZipPackage before = ZipPackage::read(fileBytes(source)).value();
        const Result<ZipPackage> after = ZipPackage::read(fileBytes(saved));
        ASSERT_TRUE(after.ok()) << after.error().toStdString();
        int changedSheets = 0;
        for (const QString &part : before.partNames()) {
            // The walk follows the source's parts, so a lost part is noticed but an added one is
            // not looked at. Only the calculation chain may go: the spreadsheet program can build
            // it again.
            if (!after->contains(part)) {
                EXPECT_TRUE(part.endsWith(QStringLiteral("calcChain.xml"))) << part.toStdString();
                continue;
            }
            if (after->part(part) == before.part(part))
                continue;
            EXPECT_TRUE(mayChange(part)) << part.toStdString() << " changed";
            // The comparison adds 1 for a worksheet and 0 for another part. The writes touched
            // sheet 1 only, so a second changed worksheet means the save rewrote something it
            // should have left alone.
            changedSheets += part.startsWith(QStringLiteral("xl/worksheets/sheet"));
        }
        EXPECT_LE(changedSheets, 1);

        auto reopened = session.open(saved);
        auto readSheet = ServerSession::sheet(reopened, sheetName);
        EXPECT_EQ(ServerSession::range(readSheet, QStringLiteral("Z100"))->get(QStringLiteral("Value2")), Variant(QStringLiteral("Round trip \u2713")));
        EXPECT_EQ(ServerSession::range(readSheet, QStringLiteral("Z101"))->get(QStringLiteral("Value2")), Variant(1234.5));
        // Value2 gives the bare day number: 1 January 2024 is 45292 and 15 March is 74 days later,
        // so 45366. Text must still show the date as it was typed.
        EXPECT_EQ(ServerSession::range(readSheet, QStringLiteral("Z102"))->get(QStringLiteral("Value2")), Variant(45366.0));
        EXPECT_EQ(ServerSession::range(readSheet, QStringLiteral("Z102"))->get(QStringLiteral("Text")), Variant(QStringLiteral("3/15/2024")));
        reopened->call(QStringLiteral("Close"), {false});
        peerArguments << saved << sheetName;
    }
    // Skipping comes after the loop, so our own checks have run and a failure among them still
    // counts.
    if (python.isEmpty())
        GTEST_SKIP() << "python3-openpyxl is absent: the saved workbooks were not checked by an independent reader";
    // One reader for all workbooks: starting Python per workbook costs more than the reading.
    const QString script = QStringLiteral(
        "import sys, os, warnings, openpyxl\n"
        "warnings.simplefilter('ignore')\n"
        "args = sys.argv[1:]\n"
        "for path, sheet in zip(args[0::2], args[1::2]):\n"
        "    try:\n"
        "        ws = openpyxl.load_workbook(path)[sheet]\n"
        "        found = (ws['Z100'].value, ws['Z101'].value, ws['Z102'].value.date().isoformat())\n"
        "        print(os.path.basename(path), 'ok' if found == ('Round trip \u2713', 1234.5, '2024-03-15') else repr(found))\n"
        "    except Exception as error:\n"
        "        print(os.path.basename(path), 'failed:', repr(error))\n");
    QString output;
    // The script catches a workbook's exception and prints it, so exit code 0 does not mean that
    // all were read well; the printed lines decide that.
    EXPECT_EQ(runProgram(python, QStringList{QStringLiteral("-c"), script} + peerArguments, &output), 0) << output.toStdString();
    QStringList expected;
    for (const QString &name : names)
        expected << QStringLiteral("out-") + name + QStringLiteral(" ok");
    // One line per workbook, in the order of the names. Trimming drops the last newline, which
    // would otherwise give split an empty extra entry.
    EXPECT_EQ(output.trimmed().split(u'\n'), expected) << output.toStdString();
}

} // namespace

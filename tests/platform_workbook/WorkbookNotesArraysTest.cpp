// What else rides on rows as they are inserted and deleted: notes (with
// their threads and the shapes that draw them), array formulas that change only whole, outline
// groups and a table's filter at its totals row.
#include "platform/automation/AutomationError.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/ZipPackage.h"
#include "tests/platform_workbook/MiniWorkbook.h"
#include "tests/platform_workbook/WorkbookTestSupport.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#ifdef TVO_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

// The part names are shared by both sides of the tests: withNotes writes the comments, drawing and
// threads under these names, and notesOf, shapesOf and threadsOf look them up again in the saved
// package. The sheet part is different, because the mini workbook brings it along and the tests
// edit its XML in place.
const QString kSheet = QStringLiteral("xl/worksheets/sheet1.xml");
const QString kComments = QStringLiteral("xl/comments1.xml");
const QString kVml = QStringLiteral("xl/drawings/vmlDrawing1.vml");
const QString kThreaded = QStringLiteral("xl/threadedComments/threadedComment1.xml");
// The byte 0xE9 followed by a tag is not valid UTF-8, so passing the drawing through a QString and
// back would replace it. Finding this exact sequence after a save therefore shows that the
// drawing's bytes were carried over and not decoded and written anew.
const QByteArray kCafe = QByteArray("Caf") + char(0xE9);

// The mini workbook with notes on the Data sheet at the given cells, each
// drawn as the spreadsheet program draws one: a hidden box from the row
// above the cell to three rows below it, its anchor on a line of its own
// (and a byte of an older encoding in its text box).
std::map<QString, QByteArray> withNotes(std::map<QString, QByteArray> parts, const std::vector<QString> &cells)
{
    QByteArray list;
    QByteArray threads;
    QByteArray shapes;
    // One number serves both the thread and the shape of a cell. The thread reads it first and the
    // shape steps it on, so that order must stay. Padded to four digits, it completes the twelve
    // digits of the thread id's last group, which holds for the 2048 notes of the largest test
    // (ids up to 3072).
    int id = 1025;
    for (const QString &cell : cells) {
        threads += "<threadedComment ref=\"" + cell.toUtf8() + "\" dT=\"2024-03-01T09:00:00.00\" personId=\"{5E1A0C2B-0000-4000-8000-000000000001}\" "
                   "id=\"{5E1A0C2B-0000-4000-8000-00000000" + QByteArray::number(id).rightJustified(4, '0') + "}\"><text>Thread on " +
                   cell.toUtf8() + "</text></threadedComment>";
        // parseArea counts rows and columns from one, while the drawing's Row and Column count
        // from zero, so B3 becomes row 2 and column 1. The result is used unchecked, so each entry
        // of cells must be a valid reference.
        const auto area = CellReference::parseArea(cell);
        const int row = area->firstRow - 1;
        const int column = area->firstColumn - 1;
        list += "<comment ref=\"" + cell.toUtf8() + "\" authorId=\"0\"><text><r><t>Note on " + cell.toUtf8() + "</t></r></text></comment>";
        // The anchor lists left column, offset, top row, offset, right column, offset, bottom row,
        // offset. B3 (row 2, column 1) gives 2,15,1,10,4,15,5,4. For a note in the first row the
        // top would be -1, so it is held at 0: A1 gives 1,15,0,10,3,15,3,4.
        shapes += "<v:shape id=\"_x0000_s" + QByteArray::number(id++) +
                  "\" type=\"#_x0000_t202\" style='position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;height:59.25pt;"
                  "z-index:1;visibility:hidden' fillcolor=\"#ffffe1\" o:insetmode=\"auto\">\r\n"
                  "  <v:fill color2=\"#ffffe1\"/>\r\n  <v:textbox style='mso-direction-alt:auto'>\r\n   <div style='text-align:left'>Cafe</div>\r\n"
                  "  </v:textbox>\r\n  <x:ClientData ObjectType=\"Note\">\r\n   <x:MoveWithCells/>\r\n   <x:SizeWithCells/>\r\n"
                  "   <x:Anchor>\r\n    " +
                  QByteArray::number(column + 1) + ", 15, " + QByteArray::number(std::max(0, row - 1)) + ", 10, " +
                  QByteArray::number(column + 3) + ", 15, " + QByteArray::number(row + 3) + ", 4</x:Anchor>\r\n" +
                  "   <x:AutoFill>False</x:AutoFill>\r\n   <x:Row>" + QByteArray::number(row) + "</x:Row>\r\n   <x:Column>" +
                  QByteArray::number(column) + "</x:Column>\r\n  </x:ClientData>\r\n </v:shape>";
    }
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    parts[kComments] = header + "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors><author>Ann</author>"
                                "</authors><commentList>" + list + "</commentList></comments>";
    parts[kVml] = "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\"\r\n xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
                  " xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\r\n <o:shapelayout v:ext=\"edit\">\r\n"
                  "  <o:idmap v:ext=\"edit\" data=\"1\"/>\r\n </o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" "
                  "o:spt=\"202\"\r\n  path=\"m,l,21600r21600,l21600,xe\">\r\n  <v:stroke joinstyle=\"miter\"/>\r\n"
                  "  <v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>\r\n </v:shapetype>" + shapes + "</xml>";
    // The replacement is made on the finished part, so each shape ends up with one such byte, and
    // a test can count them against the shapes that are left.
    parts[kVml].replace("Cafe", kCafe); // a byte of an older encoding
    parts[kThreaded] = header + "<ThreadedComments xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments\">" +
                       threads + "</ThreadedComments>";
    QByteArray &types = parts[QStringLiteral("[Content_Types].xml")];
    types.replace("</Types>", "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
                              "<Override PartName=\"/xl/comments1.xml\" "
                              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml\"/></Types>");
    QByteArray &rels = parts[QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")];
    // The new relationships go in before the closing tag, so that tag must be present in the mini
    // workbook's part: replace does nothing when it finds no match. The id rId3 given to the
    // drawing is the one that the legacyDrawing element of the sheet names below.
    rels.replace("</Relationships>",
                 "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\" "
                 "Target=\"../comments1.xml\"/><Relationship Id=\"rId3\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\" "
                 "Target=\"../drawings/vmlDrawing1.vml\"/><Relationship Id=\"rId4\" "
                 "Type=\"http://schemas.microsoft.com/office/2017/10/relationships/threadedComment\" "
                 "Target=\"../threadedComments/threadedComment1.xml\"/></Relationships>");
    // The worksheet schema fixes the order of these elements, with legacyDrawing ahead of
    // tableParts, hence the insertion right before the latter and not at the end of the sheet.
    parts[kSheet].replace("<tableParts", "<legacyDrawing r:id=\"rId3\"/><tableParts");
    return parts;
}

// Saves the book and reads the bytes back as a package, so the tests look at what a file would
// hold and not at the document in memory. A fatal ASSERT cannot be used in a function that returns
// a value, so a failure is recorded with EXPECT and an empty package is returned.
ZipPackage saved(WorkbookDocument &book)
{
    auto bytes = book.save(WorkbookDocument::SaveFormat::Workbook);
    EXPECT_TRUE(bytes);
    // A failed save is turned into a failed result here, so both failures take the same way out
    // and value() is never asked of a result that has none.
    auto package = bytes ? ZipPackage::read(*bytes) : Result<ZipPackage>::failure(QStringLiteral("not saved"));
    EXPECT_TRUE(package);
    return package ? std::move(package).value() : ZipPackage();
}

// The workbook with rows of its Data sheet inserted or deleted, as saved.
ZipPackage movedAndSaved(const QByteArray &source, bool insert, int first, int count)
{
    // Rows count from one, and the last argument is a number of rows, unlike the ServerSession
    // helpers further down, which take a first and a last row. The move itself is not checked
    // here: one that did not happen shows in what the caller compares.
    auto book = openPackage(source);
    if (!book)
        return ZipPackage();
    const int data = book->sheetIndexByName(QStringLiteral("Data"));
    if (insert)
        book->insertRows(data, first, count);
    else
        book->deleteRows(data, first, count);
    return saved(*book);
}

// "B6: Note on B3" for each note of the comments part, in order.
QStringList notesOf(const ZipPackage &package)
{
    const QByteArray bytes = package.part(kComments);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    QStringList notes;
    // The text of a note names the cell it was made for and does not change when the note moves,
    // so each entry pairs the present cell with the original one. That tells a note that moved
    // wrongly from two notes that changed places. Only the first run of the text is read, and
    // withNotes writes just one.
    for (pugi::xml_node note : document.document_element().child("commentList").children("comment"))
        notes << QStringLiteral("%1: %2").arg(QString::fromUtf8(note.attribute("ref").value()),
                                              QString::fromUtf8(note.child("text").child("r").child_value("t")));
    return notes;
}

// "B6: Thread on B3" for each threaded comment, in order.
QStringList threadsOf(const ZipPackage &package)
{
    const QByteArray bytes = package.part(kThreaded);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    QStringList threads;
    for (pugi::xml_node thread : document.document_element().children("threadedComment"))
        threads << QStringLiteral("%1: %2").arg(QString::fromUtf8(thread.attribute("ref").value()), QString::fromUtf8(thread.child_value("text")));
    return threads;
}

// "row 5 anchor 2,15,4,10,4,15,8,4" for each shape of the drawing, in order.
QStringList shapesOf(const ZipPackage &package)
{
    // Decoding turns the odd byte of each text box into a replacement character, which does no
    // harm here since only the anchor and the row are captured.
    const QString vml = QString::fromUtf8(package.part(kVml));
    // The space after "v:shape" keeps the pattern from starting at the v:shapetype element, which
    // comes first in the drawing. The dot has to match line breaks because a shape spans many
    // lines, and the lazy repeats stop at the nearest anchor and row. The white space before the
    // anchor's numbers is skipped outside the capture.
    static const QRegularExpression shape(QStringLiteral(R"(<v:shape .*?<x:Anchor>\s*([^<]*)</x:Anchor>.*?<x:Row>(\d+)</x:Row>.*?</v:shape>)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList shapes;
    for (const auto &match : shape.globalMatch(vml))
        shapes << QStringLiteral("row %1 anchor %2").arg(match.captured(2), match.captured(1).remove(u' '));
    return shapes;
}

// One change of rows and what is expected after it. The notes are in the form notesOf gives, with
// rows counted from one, and the shapes in the form shapesOf gives, with rows counted from zero,
// so B6 goes with row 5.
struct NoteCase {
    const char *name;
    bool insert;
    int first;
    int count;
    QStringList notes;
    QStringList shapes;
};

TEST(WorkbookNotes, NotesAndTheirShapesMoveWithTheirCellsAndGoWithDeletedRows)
{
    const QByteArray source = zipParts(withNotes(miniWorkbookParts(), {QStringLiteral("A1"), QStringLiteral("B3"), QStringLiteral("A4")}));
    // A box shifts as a whole by as many rows as its cell does. With a row inserted at 3, the box
    // of B3 starts above that row and still goes from rows 1 to 5 to rows 2 to 6. The box of A1
    // reaches over the rows inserted at 2 but keeps rows 0 to 3, since its cell stays: it is not
    // stretched.
    const NoteCase cases[] = {
        {"three rows inserted at 2", true, 2, 3,
         {"A1: Note on A1", "B6: Note on B3", "A7: Note on A4"},
         {"row 0 anchor 1,15,0,10,3,15,3,4", "row 5 anchor 2,15,4,10,4,15,8,4", "row 6 anchor 1,15,5,10,3,15,9,4"}},
        {"a row inserted at a note's row", true, 3, 1,
         {"A1: Note on A1", "B4: Note on B3", "A5: Note on A4"},
         {"row 0 anchor 1,15,0,10,3,15,3,4", "row 3 anchor 2,15,2,10,4,15,6,4", "row 4 anchor 1,15,3,10,3,15,7,4"}},
        {"a note's row deleted", false, 3, 1,
         {"A1: Note on A1", "A3: Note on A4"},
         {"row 0 anchor 1,15,0,10,3,15,3,4", "row 2 anchor 1,15,1,10,3,15,5,4"}},
        {"rows above the notes deleted", false, 2, 1,
         {"A1: Note on A1", "B2: Note on B3", "A3: Note on A4"},
         {"row 0 anchor 1,15,0,10,3,15,3,4", "row 1 anchor 2,15,0,10,4,15,4,4", "row 2 anchor 1,15,1,10,3,15,5,4"}},
    };
    for (const NoteCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ZipPackage package = movedAndSaved(source, c.insert, c.first, c.count);
        EXPECT_EQ(notesOf(package), c.notes);
        // withNotes writes a thread for each note in the same cell order, so the expected threads
        // are the expected notes with the wording swapped, made on a copy of the list.
        EXPECT_EQ(threadsOf(package), QStringList(c.notes).replaceInStrings(QStringLiteral("Note on"), QStringLiteral("Thread on")));
        EXPECT_EQ(shapesOf(package), c.shapes);
        // The drawing keeps its form and its bytes around what moved.
        EXPECT_TRUE(package.part(kVml).contains("<x:Anchor>\r\n    ")) << package.part(kVml).constData();
        // Each shape holds the byte once, so the count must equal the shapes left: three after an
        // insert, two when the row of B3 is deleted.
        EXPECT_EQ(package.part(kVml).count(kCafe), c.shapes.size());
    }

    // Rows below every note: both parts are left byte for byte.
    const ZipPackage package = movedAndSaved(source, true, 8, 2);
    // The lowest box belongs to A4 and ends in row 6 counted from zero, which is row 7 of the
    // sheet. The insert at row 8 thus touches neither a note's cell nor an anchor.
    const auto original = ZipPackage::read(source);
    ASSERT_TRUE(original);
    EXPECT_EQ(package.part(kComments), original->part(kComments));
    EXPECT_EQ(package.part(kVml), original->part(kVml));
    EXPECT_EQ(package.part(kThreaded), original->part(kThreaded));
}

// Thousands of notes (a note on every task row) all move, each with its shape.
TEST(WorkbookNotes, EveryOneOfThousandsOfNotesMoves)
{
    constexpr int kNotes = 2048;
    std::vector<QString> cells;
    for (int row = 2; row < 2 + kNotes; ++row)
        cells.push_back(QStringLiteral("F%1").arg(row));
    auto book = openPackage(zipParts(withNotes(miniWorkbookParts(), cells)));
    ASSERT_TRUE(book);
    // The insert at row 1 lies above the first note in F2, so not one of them may stay in place,
    // and all of them shift by ten.
    book->insertRows(book->sheetIndexByName(QStringLiteral("Data")), 1, 10);
    const ZipPackage package = saved(*book);
    const QStringList notes = notesOf(package);
    const QStringList shapes = shapesOf(package);
    // The sizes are asserted, not merely expected, because the loop below indexes both lists up to
    // kNotes.
    ASSERT_EQ(notes.size(), kNotes);
    ASSERT_EQ(shapes.size(), kNotes);
    // Misses are counted and compared once, so a general failure prints one line with a sample and
    // not thousands. A note and its shape count apart, so one cell can add two.
    int misplaced = 0;
    for (int i = 0; i < kNotes; ++i) {
        const int row = i + 2;
        // For i = 0 the note was made for F2 and must now read "F12: Note on F2". Its shape goes
        // from row 1 to row 11 counted from zero, and its box from rows 0 to 4 to rows 10 to 14,
        // which are the row + 9, row + 8 and row + 12 of the next line.
        misplaced += notes[i] == QStringLiteral("F%1: Note on F%2").arg(row + 10).arg(row) ? 0 : 1;
        misplaced += shapes[i].startsWith(QStringLiteral("row %1 anchor 6,15,%2,10,8,15,%3,4").arg(row + 9).arg(row + 8).arg(row + 12)) ? 0 : 1;
    }
    EXPECT_EQ(misplaced, 0) << notes.first().toStdString() << " / " << shapes.first().toStdString();
}

// A damaged drawing: its shapes left open (a hundred thousand of them) and
// one element left unended.  The notes move; the drawing is left as it was,
// looked through once.
TEST(WorkbookNotes, ADamagedDrawingIsLeftAsItWas)
{
    auto parts = withNotes(miniWorkbookParts(), {QStringLiteral("B3")});
    // The first text runs to about 1.9 MB. A search to the end of the text begun anew at each open
    // shape would cost time growing with the square of their number. Nothing here measures time,
    // so that would show as a very long run.
    for (const QByteArray &damage : {QByteArray("<v:shape id=\"open\">").repeated(100000), QByteArray("<v:shape id=\"unended\"")}) {
        // Only the drawing is replaced. The notes, the relationships and the sheet's reference to
        // the drawing stay as withNotes made them, so the damaged part is still reached when rows
        // move.
        parts[kVml] = "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\">" + damage;
        const ZipPackage package = movedAndSaved(zipParts(parts), true, 1, 2);
        EXPECT_EQ(notesOf(package), QStringList{QStringLiteral("B5: Note on B3")});
        EXPECT_EQ(package.part(kVml), parts[kVml]);
    }
}

// Notes as another writer lays them out (libxlsxwriter writes the parts as
// the spreadsheet program does): after rows come and go, an independent
// reader, and LibreOffice where it is installed, find each note on its cell.
TEST(WorkbookNotes, NotesOfAnotherWriterFollowTheirCellsInIndependentReaders)
{
#ifndef TVO_HAVE_XLSXWRITER
    GTEST_SKIP() << "libxlsxwriter is absent: nothing else writes notes";
#else
    const QString python = pythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-openpyxl is absent";
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("notes.xlsx"));
    {
        // Under the C locale, as the library's users write: it writes its
        // numbers (the page margins among them) through the C library, which
        // would give them the user's decimal comma ("0,7"), which no reader takes.
        const ThreadNumericLocale cNumbers("C");
        lxw_workbook *book = workbook_new(written.toUtf8().constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Tasks");
        // The library counts rows and columns from zero, so this puts 1 to 10 in A1 to A10. The 8
        // in A8 later shows that a note and the value of its cell arrived together, while B5 has a
        // note and no value.
        for (lxw_row_t row = 0; row < 10; ++row)
            worksheet_write_number(sheet, row, 0, row + 1, nullptr);
        worksheet_write_comment(sheet, 1, 0, "first");  // A2
        worksheet_write_comment(sheet, 4, 1, "second"); // B5
        worksheet_write_comment(sheet, 7, 0, "third");  // A8
        // Closing is what writes the file and frees the book, so its result tells whether there is
        // a file to go on with.
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    const QString moved = dir.filePath(QStringLiteral("moved.xlsx"));
    {
        ServerSession session;
        auto workbook = session.open(written);
        auto sheet = ServerSession::sheet(workbook, QStringLiteral("Tasks"));
        ServerSession::insertRows(sheet, 3, 5); // B5 to B8, A8 to A11
        ServerSession::deleteRows(sheet, 2, 2); // A2 goes; B8 to B7, A11 to A10
        ServerSession::saveAs(workbook, moved);
        workbook->call(QStringLiteral("Close"), {false});
    }
    // Prints the cell, the note's text and the cell's value for each cell with a note. Sorting
    // makes the output independent of the order of reading, and stripping the text drops white
    // space a writer may put around it. Run with -c, the script finds the path in argv[1].
    const QString script = QStringLiteral("import sys, openpyxl\n"
                                          "ws = openpyxl.load_workbook(sys.argv[1])['Tasks']\n"
                                          "print(sorted((c.coordinate, c.comment.text.strip(), c.value) for row in ws.iter_rows() for c in row"
                                          " if c.comment))\n");
    const QString expected = QStringLiteral("[('A10', 'third', 8), ('B7', 'second', None)]");
    QString read;
    EXPECT_EQ(runProgram(python, {QStringLiteral("-c"), script, moved}, &read), 0) << read.toStdString();
    EXPECT_EQ(read.trimmed(), expected);

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return; // LibreOffice's reading is checked where it is installed
    const QString outDir = dir.filePath(QStringLiteral("libreoffice"));
    QString log;
    // A profile inside the temporary directory keeps this run apart from a LibreOffice the user
    // may have open. The output needs its own directory because the converted file is again called
    // moved.xlsx and would otherwise land on its source. The exit code is not looked at: the
    // file's existence decides below.
    runProgram(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")), QStringLiteral("--headless"),
                         QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir, moved},
               &log);
    ASSERT_TRUE(QFile::exists(outDir + QStringLiteral("/moved.xlsx"))) << log.toStdString();
    EXPECT_EQ(runProgram(python, {QStringLiteral("-c"), script, outDir + QStringLiteral("/moved.xlsx")}, &read), 0) << read.toStdString();
    EXPECT_EQ(read.trimmed(), expected);
#endif
}

// ---------------------------------------------------------------- arrays

// The mini workbook with its one-cell array at D2 made {=B2:B3} over D2:D4.
QString writeArrayWorkbook(const QTemporaryDir &dir)
{
    auto parts = miniWorkbookParts();
    // Only the array's range is widened. The match depends on the exact text of the mini
    // workbook's formula element, and without a match D2 would stay an array of one cell.
    parts[kSheet].replace("<f t=\"array\" ref=\"D2\">", "<f t=\"array\" ref=\"D2:D4\">");
    const QString path = dir.filePath(QStringLiteral("array.xlsx"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when the function returns, so the caller opens complete bytes. It lives
    // in the caller's directory, which must outlast any use of the path.
    file.write(zipParts(parts));
    return path;
}

// Runs a change and gives the description of the AutomationError it throws, or an empty string
// when it is taken. Exceptions of other types pass through and fail the test.
QString refusal(const std::function<void()> &change)
{
    try {
        change();
    } catch (const AutomationError &error) {
        return error.description();
    }
    return QString();
}

TEST(WorkbookArrays, RowsThroughPartOfAnArrayAndWritesIntoPartOfOneAreRefused)
{
    QTemporaryDir dir;
    const QString path = writeArrayWorkbook(dir);
    struct Case {
        const char *name;
        std::function<void(const std::shared_ptr<AutomationObject> &)> change;
        const char *refused; // the start of the refusal; nullptr when taken
    };
    // Builds a change that writes 7 to a range. The value differs from the 2 that D3 is expected
    // to keep, so a refused write that still reached the cell would be seen. The captured pointers
    // refer to string literals, which last for the whole run.
    const auto write = [](const char *first, const char *last) {
        return [=](const std::shared_ptr<AutomationObject> &sheet) {
            ServerSession::range(sheet, QString::fromLatin1(first), QString::fromLatin1(last))->put(QStringLiteral("Value"), {10}, 7.0);
        };
    };
    // With the array in D2:D4, an insert splits it at rows 3 and 4, while one at row 2 pushes it
    // down whole and one at row 5 lies below it. A deletion or a write must take all of its cells
    // or none. The block C3:E6 covers D3 and D4, and the refusal names the first of these.
    const Case cases[] = {
        {"rows inserted inside it", [](const auto &sheet) { ServerSession::insertRows(sheet, 3, 5); },
         "You cannot change part of an array: rows 3 to 5 of the worksheet Data cannot be inserted through the array formula in D2:D4"},
        {"rows inserted at its last row", [](const auto &sheet) { ServerSession::insertRows(sheet, 4, 4); }, "You cannot change part"},
        {"rows inserted above it", [](const auto &sheet) { ServerSession::insertRows(sheet, 2, 3); }, nullptr},
        {"rows inserted below it", [](const auto &sheet) { ServerSession::insertRows(sheet, 5, 5); }, nullptr},
        {"a row of it deleted", [](const auto &sheet) { ServerSession::deleteRows(sheet, 4, 5); },
         "You cannot change part of an array: rows 4 to 5 of the worksheet Data cannot be deleted through the array formula in D2:D4"},
        {"rows over its top deleted", [](const auto &sheet) { ServerSession::deleteRows(sheet, 1, 2); }, "You cannot change part"},
        {"all its rows deleted", [](const auto &sheet) { ServerSession::deleteRows(sheet, 2, 4); }, nullptr},
        {"a cell of it written", write("D3", "D3"),
         "You cannot change part of an array: cell D3 of the worksheet Data belongs to the array formula in D2:D4"},
        {"its first cell written", write("D2", "D2"), "You cannot change part of an array: cell D2"},
        {"a block over part of it written", write("C3", "E6"), "You cannot change part of an array: cell D3"},
        {"a block over all of it written", write("C1", "D4"), nullptr},
        {"a cell beside it written", write("E3", "E3"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens the file in a session of its own, and nothing is saved, so a change that
        // is taken cannot shift the array for the next case.
        ServerSession session;
        auto workbook = session.open(path);
        auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
        // B5 lies under the array, so rows inserted or deleted before the refusal would bring
        // another cell's content to this address.
        const QString formulaBefore = ServerSession::range(sheet, QStringLiteral("B5"))->get(QStringLiteral("Formula")).toText();
        const QString refused = refusal([&] { c.change(sheet); });
        if (!c.refused) {
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            continue;
        }
        // Only the start is compared, so the short entries in the table check the kind of refusal
        // and leave the rest of its wording open.
        EXPECT_TRUE(refused.startsWith(QString::fromUtf8(c.refused))) << refused.toStdString();
        // Nothing changed: the rows stand where they stood, the array holds its cells.
        EXPECT_EQ(ServerSession::range(sheet, QStringLiteral("B5"))->get(QStringLiteral("Formula")).toText(), formulaBefore);
        EXPECT_EQ(ServerSession::range(sheet, QStringLiteral("D3"))->get(QStringLiteral("Value2")), Variant(2.0));
    }
}

// An array moved by rows (or written over whole) is found at its new place.
TEST(WorkbookArrays, AnArrayIsGuardedWhereItMovedAndFreedWhenWrittenOverWhole)
{
    QTemporaryDir dir;
    ServerSession session;
    auto workbook = session.open(writeArrayWorkbook(dir));
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
    ServerSession::insertRows(sheet, 1, 2); // the array now stands at D4:D6
    // D3 belonged to the array before the insert and now lies just above it, so a guard still kept
    // at D2:D4 would refuse this write.
    EXPECT_TRUE(refusal([&] { ServerSession::range(sheet, QStringLiteral("D3"))->put(QStringLiteral("Value"), {10}, 1.0); }).isEmpty());
    // Row 5 is inside D4:D6 but was below the old range, so this refusal can only come from the
    // new place. As it changes nothing, the next write still covers the array exactly.
    EXPECT_TRUE(refusal([&] { ServerSession::insertRows(sheet, 5, 5); }).contains(QStringLiteral("array formula in D4:D6")));
    ServerSession::range(sheet, QStringLiteral("D4"), QStringLiteral("D6"))->put(QStringLiteral("Value"), {10}, 1.0);
    // The same insert that was refused two steps before is taken now, since the write over the
    // whole range left no array there to split.
    EXPECT_TRUE(refusal([&] { ServerSession::insertRows(sheet, 5, 5); }).isEmpty());
}

// ---------------------------------------------------------------- outlines and table filters

TEST(WorkbookOutlines, RowsInsertedInsideAGroupJoinIt)
{
    auto parts = miniWorkbookParts();
    // Rows 2 to 4 become one group at level 1. The match needs row tags that carry no attribute
    // besides r.
    for (const char *row : {"2", "3", "4"})
        parts[kSheet].replace(QByteArray("<row r=\"") + row + "\">", QByteArray("<row r=\"") + row + "\" outlineLevel=\"1\">");
    const QByteArray source = zipParts(parts);
    struct Case {
        int at;
        std::vector<int> levels; // of rows 1..8 after two rows come in
    };
    // New rows take the level of the row above them. At 5 that is row 4, in the group, so the
    // group grows to rows 2 to 6. At 2 it is row 1, outside it, so rows 2 and 3 stay at level 0
    // although the row below them is grouped, and the group moves to rows 4 to 6.
    const Case cases[] = {
        {3, {0, 1, 1, 1, 1, 1, 0, 0}}, // inside the group
        {5, {0, 1, 1, 1, 1, 1, 0, 0}}, // under its last row: the row above is in it
        {2, {0, 0, 0, 1, 1, 1, 0, 0}}, // above it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at);
        const QByteArray sheet = movedAndSaved(source, true, c.at, 2).part(kSheet);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(sheet.constData(), static_cast<size_t>(sheet.size())));
        // Starts at zero because a row may be absent from the sheet's XML, and such a row has no
        // level, just like one without the attribute. Rows past 8 are passed over below, since
        // they have no place in this vector.
        std::vector<int> found(8, 0);
        for (pugi::xml_node row : document.document_element().child("sheetData").children("row")) {
            const int index = row.attribute("r").as_int();
            if (index >= 1 && index <= 8)
                found[static_cast<std::size_t>(index - 1)] = row.attribute("outlineLevel").as_int();
        }
        EXPECT_EQ(found, c.levels);
    }
}

TEST(WorkbookTables, ATableGrownAtItsTotalsRowKeepsItsFilterOverItsDataRows)
{
    auto parts = miniWorkbookParts();
    // The Tasks table A1:B5 with its totals row at 5 (its filter A1:B4).
    QByteArray &table = parts[QStringLiteral("xl/tables/table1.xml")];
    table.replace("ref=\"A1:B4\"><autoFilter", "ref=\"A1:B5\" totalsRowCount=\"1\"><autoFilter");
    // Replacing does nothing when the text is not found, so this makes sure that the table did get
    // its totals row and that the filter still ends at row 4, one row short of the table.
    ASSERT_TRUE(table.contains("totalsRowCount=\"1\"><autoFilter ref=\"A1:B4\"/>"));
    const QByteArray source = zipParts(parts);
    struct Case {
        const char *name;
        bool insert;
        int first;
        int count;
        const char *tableRef;
        const char *filterRef;
        int totalsRows;
    };
    // In each case the filter ends at the table's last row less its totals rows. The first case is
    // the telling one: the insert at 5 lies just below the filter's end at row 4, where a plain
    // reference would not grow, yet the new rows are data rows and the filter must reach row 7.
    // The last case deletes rows 4 to 6, of which row 6 is already outside the table.
    const Case cases[] = {
        {"rows inserted at the totals row", true, 5, 3, "A1:B8", "A1:B7", 1},
        {"rows inserted among the data rows", true, 3, 2, "A1:B7", "A1:B6", 1},
        {"rows inserted above the table", true, 1, 2, "A3:B7", "A3:B6", 1},
        {"a data row deleted", false, 3, 1, "A1:B4", "A1:B3", 1},
        // Without its totals row the table's last data row is a data row.
        {"the totals row deleted", false, 5, 1, "A1:B4", "A1:B4", 0},
        {"the last data row and the totals row deleted", false, 4, 3, "A1:B3", "A1:B3", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray part = movedAndSaved(source, c.insert, c.first, c.count).part(QStringLiteral("xl/tables/table1.xml"));
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(part.constData(), static_cast<size_t>(part.size())));
        EXPECT_STREQ(document.document_element().attribute("ref").value(), c.tableRef);
        EXPECT_STREQ(document.document_element().child("autoFilter").attribute("ref").value(), c.filterRef);
        // A missing totalsRowCount and a written 0 both read as zero here, so either form is
        // accepted once the totals row is gone.
        EXPECT_EQ(document.document_element().attribute("totalsRowCount").as_int(0), c.totalsRows);
    }
}

} // namespace

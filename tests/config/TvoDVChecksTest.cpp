/*
 * Pins the answers and user-visible texts of the configuration checks in TvoDV, largely through
 * tables of cases. A case calls one check on a fresh TvoDV; the check returns true on a fault and
 * leaves its texts in the Last... members, which runTable compares with the expected ones. The
 * Excel version, the project's task fields and today's date come from fakes that the fixture
 * installs in SetUp and takes out again in TearDown, so the results don't depend on the machine.
 * Other tests use a recording host to see what a check would have shown the user, and cover the
 * error lists, the illegal character list and the column letter conversion.
 */
#include "config/TvoDV.h"
#include "config/TvoDVFacts.h"
#include "core/TvoUILs.h"
#include "base/Clock.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <functional>

namespace {

// Stands in for the installed Excel. Tables change the version inside a case's lambda, and the new
// value stays in force for the cases after it, so the order of such cases matters.
class FakeExcel final : public TvoDVExcelFacts {
public:
    // The cases treat 9 as a new Excel, 1 to 3 as an old one and 0 as no Excel. Starting at 9 lets
    // cases that don't care about the version get the full .xlsx limits.
    int version = 9;
    int GetVersion() const override { return version; }
};

// Offers a short, fixed list of task fields for the MP field checks to search, in place of a real
// project.
class FakeProject final : public TvoDVProjectFacts {
public:
    // "Baseline Start" holds a blank inside the name and mixed case, which the case with "
    // baseline start " needs to show that outer blanks and letter case are ignored.
    QStringList fields{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Baseline Start")};
    int TaskFldCount() const override { return static_cast<int>(fields.size()); }
    // The index counts from 1, so TaskFld(1) gives "ID". QStringList::value answers an empty
    // string for 0 or for an index past the end instead of failing.
    QString TaskFld(int index) const override { return fields.value(index - 1); }
};

// One check run on one value: whether it is invalid and the texts it left.
struct CheckCase {
    // Put into the failure trace by runTable, so a broken row of a table can be told from its
    // neighbours.
    const char *name;
    // Runs one check on the object it is given and passes its result on; true means the value is
    // invalid. Some lambdas also set the fake Excel version first.
    std::function<bool(TvoDV &)> run;
    // Independent of messageId: some faults carry no ID, and a check can answer "valid" while an
    // inner check has left its ID behind.
    bool invalid;
    // Compared in every case, so "" asserts that no ID was set; it does not mean "don't care".
    const char *messageId;   // LastMessageID
    // A {} in the table is a null QString and skips the comparison. S("") would be empty but not
    // null, and so would be compared.
    QString cfgErrDetails;   // LastCfgErrDetails, checked when not null
    QString status = {};     // LastStatus, checked when not null
    QString fldVal = {};     // LastCfgErrFldVal, checked when not null
};

// GoogleTest builds a new fixture object for each test, so the folder, the fakes and the recorded
// messages never carry over from one test to the next. Within a test they are shared by its cases.
class TvoDVChecksTest : public ::testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so no test runs without its
    // folder and its existing file. TearDown still runs in that case and clears the global facts.
    void SetUp() override
    {
        loadCatalogueForTests();
        ASSERT_TRUE(dir.isValid());
        existing = dir.filePath(QStringLiteral("tasks.xlsx"));
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte is enough: the checks given this path are expected to accept it as a found
        // file, though it is no real workbook.
        file.write("x");
        file.close();
        // Hands out a pointer to a member of the fixture, which is valid only as long as this
        // test's object lives.
        setDVExcelFacts(&excel);
        setDVProjectFacts(&project);
        // The reset text for a bad cut-off date contains today's date; OptionChecks expects 9
        // March 2026 in it.
        Clock::setFixedNow(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The fakes die with the fixture, so the pointers must be taken back before that, or later
        // code would read freed objects.
        setDVExcelFacts(nullptr);
        setDVProjectFacts(nullptr);
        Clock::reset();
    }

    // Runs the cases in order and goes on after a failed one, as it uses only EXPECT macros. It
    // compares the result and the ID every time, and the three texts where the case gives them.
    void runTable(const std::vector<CheckCase> &cases)
    {
        for (const CheckCase &c : cases) {
            SCOPED_TRACE(c.name);
            // A new object for each case keeps the texts of one check from satisfying the
            // expectations of the next.
            TvoDV dv;
            // Planted so that a check which forgets to clear or overwrite the status is caught: a
            // valid value must leave LastStatus empty, not "stale".
            dv.LastStatus = QStringLiteral("stale");
            // Has to come before the comparisons below, as this call is what fills the texts.
            EXPECT_EQ(c.run(dv), c.invalid);
            EXPECT_EQ(dv.LastMessageID, QString::fromLatin1(c.messageId));
            if (!c.cfgErrDetails.isNull()) {
                EXPECT_EQ(dv.LastCfgErrDetails, c.cfgErrDetails);
            }
            if (!c.status.isNull()) {
                EXPECT_EQ(dv.LastStatus, c.status);
            }
            if (!c.fldVal.isNull()) {
                EXPECT_EQ(dv.LastCfgErrFldVal, c.fldVal);
            }
            // The ID test leaves out cases such as the bad template extension in ExtensionChecks,
            // which returns false but keeps the UDV015 texts of the check it ran inside.
            if (!c.invalid && dv.LastMessageID.isEmpty()) { // a valid value leaves no texts, unless an inner check spoke
                EXPECT_TRUE(dv.LastStatus.isEmpty());
                EXPECT_TRUE(dv.LastMessage.isEmpty());
                EXPECT_TRUE(dv.LastCfgErrDetails.isEmpty());
            }
        }
    }

    // Deletes the folder and its content when the fixture is destroyed, so links, pipes and
    // subfolders made by a test need no clean-up of their own.
    QTemporaryDir dir;
    QString existing;
    FakeExcel excel;
    FakeProject project;
    // Collects the dialogs and system errors raised during a test, so that they can be counted and
    // read instead of being shown.
    RecordingHost ui;
};

// The label passed to the checks as the name of the examined item; it reappears at the start of
// the expected messages.
const QString L = QStringLiteral("Data Source File");
QString S(const char *text) { return QString::fromUtf8(text); }

// Walks a path from its shape to the file on disk. CheckDPFE, CheckDrive and CheckPath judge the
// spelling, so C:\Data\tasks.xls passes there, while CheckFileFound looks at the disk and reports
// a Windows path as missing.
TEST_F(TvoDVChecksTest, PathChecks)
{
    // Never created, so the name is well formed but leads to nothing.
    const QString missing = dir.filePath(QStringLiteral("gone.xlsx"));
    const QString pipe = dir.filePath(QStringLiteral("pipe.xlsx"));
    // A pipe exists on disk, so a bare test for existence would accept it; the case expects it to
    // be refused and named for what it is. The assertion stops the test if the pipe can't be made,
    // as the case would then fail for another reason.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    runTable({
        {"existing Linux path", [&](TvoDV &dv) { return dv.CheckDPFE(L, existing); }, false, "", {}},
        {"empty path", [&](TvoDV &dv) { return dv.CheckDPFE(L, {}); }, true, "UDV005",
         S("The Data Source File is undefined."), S("The Data Source File is undefined."), S("Undefined")},
        {"bar in path shown as dental click", [&](TvoDV &dv) { return dv.CheckDPFE(L, S("/data/a|b.xls")); }, true, "UDV006",
         S("The Data Source File contains the following illegal characters: |"),
         S("The Data Source File contains the following illegal characters: \u01C0"), S("/data/a|b.xls")},
        {"star and question mark listed once each", [&](TvoDV &dv) { return dv.CheckDPFE(L, S("/d/*a?*.xls")); }, true, "UDV006",
         S("The Data Source File contains the following illegal characters: *, ?")},
        {"relative path has no start", [&](TvoDV &dv) { return dv.CheckDPFE(L, S("tasks.xls")); }, true, "UDV007",
         S("The Data Source File Drive is undefined."), {}, S("Undefined")},
        {"drive letter from a Windows file passes", [&](TvoDV &dv) { return dv.CheckDrive(L, S("c:")); }, false, "", {}},
        {"digit drive", [&](TvoDV &dv) { return dv.CheckDrive(L, S("1:\\x.xls")); }, true, "UDV009",
         S("The Data Source File Drive is invalid.")},
        {"network share passes", [&](TvoDV &dv) { return dv.CheckDrive(L, S("\\\\s\\x")); }, false, "", {}},
        {"network share without share", [&](TvoDV &dv) { return dv.CheckDrive(L, S("\\\\s")); }, true, "UDV010",
         S("The Data Source File Drive is invalid.")},
        {"bar in network share", [&](TvoDV &dv) { return dv.CheckDrive(L, S("\\\\s|v\\x\\a.xls")); }, true, "UDV008",
         S("The Data Source File Drive contains the following illegal characters: |")},
        {"no file name", [&](TvoDV &dv) { return dv.CheckDPFE(L, S("/data/.xls")); }, true, "UDV011",
         S("The Data Source File Filename is undefined.")},
        {"colon in file name", [&](TvoDV &dv) { return dv.CheckDPFE(L, S("/data/a:b.xls")); }, true, "UDV012",
         S("The Data Source File Filename contains the following illegal characters: :")},
        {"reserved name upper-cased", [&](TvoDV &dv) { return dv.CheckDPFE(L, S("/data/con.xls")); }, true, "UDV013",
         S("The Data Source File Filename is invalid as it is a Reserved Name: CON")},
        {"Windows path passes the shape checks", [&](TvoDV &dv) { return dv.CheckDPFE(L, S("C:\\Data\\tasks.xls")); }, false, "", {}},
        {"existing file found", [&](TvoDV &dv) { return dv.CheckFileFound(L, existing); }, false, "", {}},
        {"missing file", [&](TvoDV &dv) { return dv.CheckFileFound(L, missing); }, true, "UDV004",
         S("The Data Source File cannot be found."), {}, missing},
        {"named pipe is said to be no file", [&](TvoDV &dv) { return dv.CheckFileFound(L, pipe); }, true, "UDV004",
         S("The Data Source File is a named pipe, not a file."), {}, pipe},
        {"Windows path is reported missing", [&](TvoDV &dv) { return dv.CheckFileFound(L, S("C:\\Data\\tasks.xlsx")); }, true, "UDV004",
         S("The Data Source File cannot be found.")},
        {"folder without start", [&](TvoDV &dv) { return dv.CheckPath(L, S("out/")); }, true, "UDV007", {},
         S("The Data Source File Drive is undefined.")},
        {"root only", [&](TvoDV &dv) { return dv.CheckPath(L, S("/")); }, true, "", {}, S("The Data Source File Path is undefined.")},
        {"folder with colon", [&](TvoDV &dv) { return dv.CheckPath(L, S("/home/a:b/")); }, true, "", {},
         S("The Data Source File contains the following illegal characters: :")},
        {"good folder", [&](TvoDV &dv) { return dv.CheckPath(L, S("/home/me/out/")); }, false, "", {}},
    });
}

// Covers both the checks that propose a replacement extension and those that merely refuse a file.
TEST_F(TvoDVChecksTest, ExtensionChecks)
{
    // The proposal "Changed to: .xlsx" appears in the error details but not in LastStatus, and the
    // field value holds the extension in upper case without its dot: "/d/tasks.txt" gives "TXT".
    // CheckXLFile and CheckMPFile answer UDV016 for a missing and for a wrong extension alike. An
    // empty path passes CheckExtnXL, so a caller must catch it with another check. A numbered
    // backup is accepted as .~ZAVE3 but not as .~zav3.
    runTable({
        {"xlsx workbook", [&](TvoDV &dv) { return dv.CheckExtnXL(L, S("/d/t.XLSX")); }, false, "", {}},
        {"no extension", [&](TvoDV &dv) { return dv.CheckExtnXL(L, S("/d/tasks")); }, true, "UDV014",
         S("The Data Source File Extension is undefined. Changed to: .xlsx"), S("The Data Source File Extension is undefined."), S("Undefined")},
        {"text file", [&](TvoDV &dv) { return dv.CheckExtnXL(L, S("/d/tasks.txt")); }, true, "UDV015",
         S("The Data Source File Extension is invalid. Changed to: .xlsx"), S("The Data Source File Extension is invalid."), S("TXT")},
        {"empty path left to other checks", [&](TvoDV &dv) { return dv.CheckExtnXL(L, {}); }, false, "", {}},
        {"schedule as XML", [&](TvoDV &dv) { return dv.CheckExtnMP(L, S("/d/plan.xml")); }, false, "", {}},
        {"schedule from Windows", [&](TvoDV &dv) { return dv.CheckExtnMP(L, S("/d/plan.MPP")); }, false, "", {}},
        {"schedule of another kind proposes XML", [&](TvoDV &dv) { return dv.CheckExtnMP(L, S("/d/plan.mpt")); }, true, "UDV015",
         S("The Data Source File Extension is invalid. Changed to: .xml")},
        {"picked workbook", [&](TvoDV &dv) { return dv.CheckXLFile(L, S("/d/a.xls")); }, false, "", {}},
        {"picked file without extension", [&](TvoDV &dv) { return dv.CheckXLFile(L, S("/d/a")); }, true, "UDV016", {}},
        {"picked schedule", [&](TvoDV &dv) { return dv.CheckMPFile(L, S("/d/a.doc")); }, true, "UDV016", {}},
        {"data file", [&](TvoDV &dv) { return dv.CheckDataFileExtn(L, S("/d/a.zave")); }, false, "", {}},
        {"numbered backup", [&](TvoDV &dv) { return dv.CheckDataFileExtn(L, S("/d/a.~ZAVE3")); }, false, "", {}},
        {"old backup with digit refused", [&](TvoDV &dv) { return dv.CheckDataFileExtn(L, S("/d/a.~zav3")); }, true, "UDV003", {}},
        {"data file without extension", [&](TvoDV &dv) { return dv.CheckDataFileExtn(L, S("/d/a")); }, true, "UDV002", {}},
        {"data file found", [&](TvoDV &dv) { return dv.CheckDataFileFound(L, existing, false); }, false, "", {}},
        {"data file missing", [&](TvoDV &dv) { return dv.CheckDataFileFound(L, S("/nowhere/a.zave"), false); }, true, "UDV001", {}},
        {"output takes the template's extension", [&](TvoDV &dv) {
             // .xls against .xlsx is a mismatch although both are workbooks: the extensions must
             // be equal, not just of the same family.
             return dv.CheckExtnMatch(S("Output File"), S("/o/out.xls"), S("Template File"), S("/t/tpl.xlsx")); },
         true, "UDV034", {}, S("The Output File Extension does not match the Template File Extension.")},
        {"matching extensions in other case", [&](TvoDV &dv) {
             // .XLSX against .xlsx counts as equal, so letter case plays no part.
             return dv.CheckExtnMatch(S("Output File"), S("/o/out.XLSX"), S("Template File"), S("/t/tpl.xlsx")); },
         false, "", {}},
        {"bad template extension leaves its own texts", [&](TvoDV &dv) {
             // The template's .txt is itself invalid, so no match is judged: the result is false,
             // yet LastMessageID stays at UDV015 from the inner check. A caller that reads only
             // the ID would take this for a mismatch fault.
             return dv.CheckExtnMatch(S("Output File"), S("/o/out.xls"), S("Template File"), S("/t/tpl.txt")); },
         false, "UDV015", {}},
    });
}

// A data file named on the command line that is no file is told once, as
// what it is: a folder is no missing file, and a loop of links gives the
// system's reason in the same box rather than a second one.
TEST_F(TvoDVChecksTest, ADataFileThatIsNoFileIsToldOnceAsWhatItIs)
{
    // Hides the fixture's member of the same name, so the messages read below are those of this
    // host.
    RecordingHost ui;
    const QString loop = dir.filePath(S("loop.zave"));
    // Makes a symbolic link that points at itself. Following it can never reach a file, and the
    // system answers ELOOP.
    ASSERT_TRUE(QFile::link(loop, loop));
    // Supplies pairs of a path and the wording for what lies there; the wording is put into "is
    // %1, not a file" below.
    std::vector<NonFilePath> cases = makeNonFileWriteTargets(dir.path(), S("zave"));
    // The empty kind marks the case where the system's own reason is expected instead of a
    // description.
    cases.push_back({loop, QString()});
    // "missing" is only a marker for the branches below, not a text the dialog shows.
    cases.push_back({dir.filePath(S("gone.zave")), S("missing")});
    for (const auto &[path, kind] : cases) {
        SCOPED_TRACE(path.toStdString());
        // Without this, messages of earlier paths would add up and the count of one below would
        // fail from the second path on.
        ui.messages.clear();
        TvoDV dv;
        EXPECT_TRUE(dv.CheckDataFileFoundDlg(S("Data File"), path, true));
        // Fatal on purpose: the lines below read messages[0], which doesn't exist if nothing was
        // shown. It also catches a second box for the same fault.
        ASSERT_EQ(ui.messages.size(), 1u);
        // Joined into one text, so the expectations don't depend on how the message is split into
        // lines.
        const QString text = ui.messages[0].lines.join(S("\r\n"));
        EXPECT_EQ(ui.messages[0].messageId, S("UDV001"));
        // The line breaks around the path require it to stand on a line of its own.
        EXPECT_TRUE(text.contains(S("\r\n") + path + S("\r\n"))) << text.toStdString();
        if (kind == S("missing")) {
            EXPECT_TRUE(text.startsWith(S("The following Data File was not found.\r\n"))) << text.toStdString();
        } else if (kind.isEmpty()) {
            EXPECT_TRUE(text.startsWith(S("The following Data File could not be opened.\r\n"))) << text.toStdString();
            // The expected reason is taken from strerror at run time, because its wording belongs
            // to the system and not to the program.
            EXPECT_TRUE(text.endsWith(S("Details: ") + QString::fromLocal8Bit(std::strerror(ELOOP)))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.startsWith(S("The following Data File is %1, not a file.\r\n").arg(kind))) << text.toStdString();
            // Advice about a deleted, moved or renamed file would mislead here, since something
            // does exist at that path.
            EXPECT_FALSE(text.contains(S("deleted, moved, renamed"))) << text.toStdString();
        }
    }
}

// Checks limits that depend on the file's extension and, for .xlsx and other extensions, on the
// Excel version as well.
TEST_F(TvoDVChecksTest, WorksheetRowAndLengthChecks)
{
    const QString ws = S("Task Worksheet");
    const QString thr = S("Task Header Row");
    // The highest header row is one less than the sheet's row count: 65535 of 65536 rows for .xls,
    // 1048575 of 1048576 for .xlsx. So 65535 passes and 65536 gives UDV021. Row 70000 would fit an
    // .xlsx sheet, but fails with UDV020 because the fake Excel is set to version 3. For .csv the
    // version alone picks the ID: 3 gives UDV024, 0 gives UDV022 and 9 gives UDV023. CheckTooLong
    // counts its limit as allowed: 255 characters pass, 256 don't.
    runTable({
        {"worksheet", [&](TvoDV &dv) { return dv.CheckWS(ws, S("Tasks")); }, false, "", {}},
        {"empty worksheet", [&](TvoDV &dv) { return dv.CheckWS(ws, {}); }, true, "UDV017", S("The Task Worksheet is undefined.")},
        {"brackets", [&](TvoDV &dv) { return dv.CheckWS(ws, S("Sheet[1]")); }, true, "UDV018",
         S("The Task Worksheet contains the following illegal characters: [, ]"), {}, S("Sheet[1]")},
        {"xls header row at the limit", [&](TvoDV &dv) { return dv.CheckTHR(L, S("/d/a.xls"), thr, 65535); }, false, "", {}},
        {"xls header row past the limit", [&](TvoDV &dv) { return dv.CheckTHR(L, S("/d/a.xls"), thr, 65536); }, true, "UDV021",
         S("The Task Header Row is invalid. Valid Range: 1..65535. Reset to Default: 1"),
         S("The Task Header Row is invalid.\r\nValid Range: 1..65535"), S("65536")},
        {"row 0", [&](TvoDV &dv) { return dv.CheckTHR(L, S("/d/a.xlsx"), thr, 0); }, true, "UDV019",
         S("The Task Header Row is invalid. Valid Range: 1..1048575. Reset to Default: 1")},
        {"old Excel with xlsx", [&](TvoDV &dv) { excel.version = 3; return dv.CheckTHR(L, S("/d/a.xlsx"), thr, 70000); }, true, "UDV020", {}},
        {"other extension, old Excel", [&](TvoDV &dv) { excel.version = 3; return dv.CheckTHR(L, S("/d/a.csv"), thr, -1); }, true, "UDV024", {}},
        {"other extension, no Excel", [&](TvoDV &dv) { excel.version = 0; return dv.CheckTHR(L, S("/d/a.csv"), thr, 0); }, true, "UDV022", {}},
        {"other extension, new Excel", [&](TvoDV &dv) { excel.version = 9; return dv.CheckTHR(L, S("/d/a.csv"), thr, 0); }, true, "UDV023", {}},
        {"255 characters", [&](TvoDV &dv) { return dv.CheckTooLong(L, QString(255, u'x'), 255); }, false, "", {}},
        {"256 characters", [&](TvoDV &dv) { return dv.CheckTooLong(L, QString(256, u'x'), 255); }, true, "",
         S("The Data Source File is too long: 256 Characters. Truncated to maximum length: 255 Characters.")},
        {"data source type 1", [&](TvoDV &dv) { return dv.CheckDataSourceType(1, S("Data Source Type"), 1, S("X")); }, false, "", {}},
        {"data source type 2", [&](TvoDV &dv) { return dv.CheckDataSourceType(1, S("Data Source Type"), 2, S("X")); }, true, "",
         S("The Data Source Type is invalid. It has been reset to: X"), {}, S("N/A")},
        {"same worksheet names in other case", [&](TvoDV &dv) {
             // "a" and "A" count as the same worksheet, as Excel doesn't tell sheet names apart by
             // case.
             return dv.CheckNotSameFile(S("Chart Data Worksheet"), S("a"), S("Task Summary Worksheet"), S("A")); },
         true, "UDV035", S("The Chart Data Worksheet is the same as the Task Summary Worksheet."), {}, S("a")},
        {"description", [&](TvoDV &dv) { return dv.CheckDescription(S("x")); }, false, "", {}},
        {"empty description", [&](TvoDV &dv) { return dv.CheckDescription({}); }, true, "", {}, S("The ZAV Definition Description is undefined.")},
        {"duplicate description", [&](TvoDV &dv) { return dv.CheckDescriptionUnique(2, S("[2] D"), S("alpha"), S("[1] D"), S("Alpha")); },
         true, "", {}, S("An ZAV Definition with this description already exists.")},
    });
}

// Two spellings must be seen as one file, or an output could be written over its own template.
TEST_F(TvoDVChecksTest, SamePathIsDecidedOnCanonicalPaths)
{
    const QString out = S("Output File");
    const QString tpl = S("Template File");
    ASSERT_TRUE(QFile::link(existing, dir.filePath(S("link.xlsx"))));
    // The folder has to exist for "sub/.." to be resolved on disk, and for the missing new.xlsx to
    // have a real parent.
    ASSERT_TRUE(QDir(dir.path()).mkdir(S("sub")));
    runTable({
        {"another spelling of the same file", [&](TvoDV &dv) {
             return dv.CheckNotSamePath(out, dir.path() + S("/sub/../tasks.xlsx"), tpl, existing); },
         true, "UDV035", S("The Output File is the same as the Template File.")},
        {"a symbolic link to it", [&](TvoDV &dv) { return dv.CheckNotSamePath(out, dir.filePath(S("link.xlsx")), tpl, existing); },
         true, "UDV035", {}},
        {"double slashes of a missing file", [&](TvoDV &dv) {
             // new.xlsx is never created, and Qt gives no canonical path for a file that doesn't
             // exist. The match therefore has to come from something other than the file's own
             // canonical path.
             return dv.CheckNotSamePath(out, dir.path() + S("//sub//new.xlsx"), tpl, dir.path() + S("/sub/new.xlsx")); },
         true, "UDV035", {}},
        {"other letter case is another file here", [&](TvoDV &dv) {
             // TASKS.xlsx doesn't exist beside tasks.xlsx on a case-sensitive file system, so the
             // two names must stay different files.
             return dv.CheckNotSamePath(out, dir.filePath(S("TASKS.xlsx")), tpl, existing); },
         false, "", {}},
        {"Windows paths compare without case", [&](TvoDV &dv) {
             // These paths can't be looked up on this system, so they are compared as text and
             // without case, following the Windows rule.
             return dv.CheckNotSamePath(out, S("C:\\A\\x.xlsx"), tpl, S("c:\\a\\X.XLSX")); },
         true, "UDV035", {}},
    });
}

// Covers the same question for two sources: a workbook column given by letters, and a project
// field looked up by name in FakeProject.
TEST_F(TvoDVChecksTest, MapAndFilterFieldChecks)
{
    const QString id = S("Task ID Task Field");
    // Letters count in base 26 from A = 1. IW is 9 * 26 + 23 = 257, one past the 256 columns of an
    // .xls sheet, and ABCD is 19010, past the 16384 of .xlsx. The version set in a lambda lasts:
    // it goes 2, 2, 0, 9 and then 1 for the last workbook case. An empty column is a fault for a
    // mapped field but passes for a filter field, and the filter checks use IDs of their own.
    runTable({
        {"column AA of an xls workbook", [&](TvoDV &dv) { return dv.CheckTaskFldXL(L, S("/d/a.xls"), id, S("AA")); }, false, "", {}},
        {"column IW of an xls workbook", [&](TvoDV &dv) { return dv.CheckTaskFldXL(L, S("/d/a.xls"), id, S("IW")); }, true, "UDV028",
         S("The Task ID Task Field is invalid. Valid Range: A..IV"), S("The Task ID Task Field is invalid.\r\nValid Range: A..IV"), S("IW")},
        {"lower-case column", [&](TvoDV &dv) { return dv.CheckTaskFldXL(L, S("/d/a.xlsx"), id, S("xfd")); }, false, "", {}},
        {"four letters", [&](TvoDV &dv) { return dv.CheckTaskFldXL(L, S("/d/a.xlsx"), id, S("ABCD")); }, true, "UDV026",
         S("The Task ID Task Field is invalid. Valid Range: A..XFD")},
        {"empty mapped column", [&](TvoDV &dv) { return dv.CheckTaskFldXL(L, S("/d/a.xlsx"), id, {}); }, true, "UDV025",
         S("The Task ID Task Field is undefined."), {}, S("Undefined")},
        {"old Excel, xlsx", [&](TvoDV &dv) { excel.version = 2; return dv.CheckTaskFldXL(L, S("/d/a.xlsx"), id, S("IW")); }, true, "UDV027", {}},
        {"old Excel, other", [&](TvoDV &dv) { excel.version = 2; return dv.CheckTaskFldXL(L, S("/d/a.csv"), id, S("IW")); }, true, "UDV031", {}},
        {"no Excel, other", [&](TvoDV &dv) { excel.version = 0; return dv.CheckTaskFldXL(L, S("/d/a.csv"), id, S("1")); }, true, "UDV029", {}},
        {"new Excel, other", [&](TvoDV &dv) { excel.version = 9; return dv.CheckTaskFldXL(L, S("/d/a.csv"), id, S("1")); }, true, "UDV030", {}},
        {"empty filter column passes", [&](TvoDV &dv) { return dv.CheckFilterTaskFldXL(L, S("/d/a.xlsx"), id, {}); }, false, "", {}},
        {"filter column of an xls workbook", [&](TvoDV &dv) { return dv.CheckFilterTaskFldXL(L, S("/d/a.xls"), id, S("ZZ")); }, true, "UDV038", {}},
        {"filter, old Excel, other", [&](TvoDV &dv) { excel.version = 1; return dv.CheckFilterTaskFldXL(L, S("/d/a"), id, S("ZZ")); }, true, "UDV041", {}},
        {"project field in other case with blanks", [&](TvoDV &dv) { return dv.CheckTaskFldMP(L, {}, id, S("  baseline start ")); }, false, "", {}},
        {"unknown project field", [&](TvoDV &dv) { return dv.CheckTaskFldMP(L, {}, id, S("Colour")); }, true, "UDV036",
         S("The Task ID Task Field is invalid."), {}, S("Colour")},
        {"empty project field", [&](TvoDV &dv) { return dv.CheckTaskFldMP(L, {}, id, {}); }, true, "UDV025", {}},
        {"empty project filter field", [&](TvoDV &dv) { return dv.CheckFilterTaskFldMP(L, {}, id, {}); }, false, "", {}},
    });
}

TEST_F(TvoDVChecksTest, OptionChecks)
{
    // The limits of a range are valid: 24 man hours pass and 24.5 don't. Dates are day numbers,
    // and -657435.0 lies just before the year 100. NaN needs its own case because ordered
    // comparisons with it are false, so a plain "too low or too high" test would let it through.
    // With no data option chosen, the status of CheckQuantityOptions adds a hint on how to enable
    // the quantities, while the error details keep the single sentence.
    runTable({
        {"one data option", [&](TvoDV &dv) { return dv.CheckDataOptions(false, true, false); }, false, "", {}},
        {"no data option", [&](TvoDV &dv) { return dv.CheckDataOptions(false, false, false); }, true, "",
         S("At least one Data Option (Baseline, Actual, Target) must be selected."), {}, S("N/A")},
        {"cut-off 0.0", [&](TvoDV &dv) { return dv.CheckCutOffDate(0.0); }, false, "", {}},
        {"cut-off below year 100", [&](TvoDV &dv) { return dv.CheckCutOffDate(-657435.0); }, true, "",
         // Today with the user's month names.
         S("The Cut Off Date is invalid. It has been reset to: ") + QLocale().toString(QDate(2026, 3, 9), S("dd-MMM-yyyy"))},
        {"cut-off not a number", [&](TvoDV &dv) { return dv.CheckCutOffDate(std::nan("")); }, true, "", {}},
        {"no quantity after no data option", [&](TvoDV &dv) { return dv.CheckQuantityOptions(true, false, false); }, true, "",
         S("At least one Quantity (Man Hours, Cost) must be selected."),
         S("At least one Quantity (Man Hours, Cost) must be selected.\r\nTo enable the Quantity Options, please select at least\r\n"
           "one Data Option (Baseline, Actual, Target) above.")},
        {"cost only", [&](TvoDV &dv) { return dv.CheckQuantityOptions(false, false, true); }, false, "", {}},
        {"quantity 2", [&](TvoDV &dv) { return dv.CheckQuantity(1, S("Task Cost Quantity"), 2); }, true, "",
         S("The Task Cost Quantity is invalid. It has been reset to: Task Total")},
        {"man hours 24", [&](TvoDV &dv) { return dv.CheckMHPPPD(24.0); }, false, "", {}},
        {"man hours 24.5", [&](TvoDV &dv) { return dv.CheckMHPPPD(24.5); }, true, "",
         S("The Man Hours per Person per Day is invalid. Valid Range: 0..24. Reset to Default: 8"), {},
         QLocale().toString(24.5, 'f', QLocale::FloatingPointShortest)}, // as the user's settings show it
        {"man hours negative", [&](TvoDV &dv) { return dv.CheckMHPPPD(-1.0); }, true, "", {}},
        {"man hours text blank", [&](TvoDV &dv) { return dv.CheckMHPPPDText(S("  ")); }, true, "", {},
         S("The Man Hours per Person per Day is undefined.\r\nValid Range: 0..24")},
    });
}

// Goes from single rows, both stored and typed into the grid, to pairs of rows that contradict or
// repeat each other.
TEST_F(TvoDVChecksTest, FilterChecks)
{
    const QString r1 = S("ID [1] Filter Row");
    const QString r2 = S("ID [2] Filter Row");
    const QString c = S("C");
    // Builds the run function for a pair of rows. The first operator and value belong to row 1,
    // the second to row 2, but row 2 is passed to the check first, since it is the row the message
    // complains about.
    const auto exclusive = [&](const char *op1, const char *v1, const char *op2, const char *v2) {
        // Copies its captures because the function runs later, inside runTable, when the
        // parameters op1 to v2 are gone. The copied pointers stay valid as they point at string
        // literals.
        return [=](TvoDV &dv) {
            const QString value1 = S(v1), value2 = S(v2);
            // Picks the check by the values, ignoring case: "5" and "5", or two empty values, go
            // to CheckExclusiveFilterRows, while "ab" and "abc" go to
            // CheckExclusiveStartsEndsWith.
            if (value1.toUpper() == value2.toUpper())
                return dv.CheckExclusiveFilterRows(c, r2, S(op2), value2, c, r1, S(op1), value1);
            // Despite its name this check also has to find two different Equals values exclusive,
            // as the case with 5 and 6 shows.
            return dv.CheckExclusiveStartsEndsWith(c, r2, S(op2), value2, c, r1, S(op1), value1);
        };
    };
    // Two rows are exclusive when no value can meet both. "At most 5" and "at least 5" share the
    // value 5, so they pass; "less than 5" and "equals 5" share none, in either order. "abc"
    // starts with "ab", so both of those can hold, whereas nothing starts with both "ab" and "ax".
    // Operator 13 is the last valid number; 14 is reset to Equals, and a stored 99 is reported as
    // undefined. A grid row with nothing in it is no fault.
    runTable({
        {"enabled filter without rows", [&](TvoDV &dv) { return dv.CheckFilterDefined(true, 0); }, true, "",
         S("The Data Source Filter is enabled, but undefined.")},
        {"disabled filter without rows", [&](TvoDV &dv) { return dv.CheckFilterDefined(false, 0); }, false, "", {}},
        {"operator 14", [&](TvoDV &dv) { return dv.CheckFilterOperatorRange(1, S("ID [1] Filter Operator"), 14); }, true, "",
         S("The ID [1] Filter Operator is invalid. It has been reset to: Equals")},
        {"operator 13", [&](TvoDV &dv) { return dv.CheckFilterOperatorRange(1, S("x"), 13); }, false, "", {}},
        {"stored row without field", [&](TvoDV &dv) { return dv.CheckFilterRowDefined(S("ID [1] Task Field"), {}, {}, 0, {}); }, true, "",
         S("The ID [1] Task Field is undefined.")},
        {"stored row without operator", [&](TvoDV &dv) { return dv.CheckFilterRowDefined(S("ID [1] Task Field"), c, {}, 99, {}); }, true, "",
         S("The ID [1] Task Field Filter Operator is undefined.")},
        {"grid row without And/Or", [&](TvoDV &dv) { return dv.CheckFilterRowCells({}, S("ID [2]"), c, {}, S("Equals"), {}); }, true, "", {},
         S("The ID [2] And/Or is undefined.\r\nThis row is invalid, and will not be processed.")},
        {"empty grid row", [&](TvoDV &dv) { return dv.CheckFilterRowCells({}, S("ID [2]"), {}, {}, {}, {}); }, false, "", {}},
        {"Is Less Than without value", [&](TvoDV &dv) { return dv.CheckFilterValue(2, S("V"), {}); }, true, "",
         S("The V cannot be undefined for the selected Filter Operator: Is Less Than"), {}, S("Undefined")},
        {"Equals without value", [&](TvoDV &dv) { return dv.CheckFilterValue(0, S("V"), {}); }, false, "", {}},
        {"Is Blank with value", [&](TvoDV &dv) { return dv.CheckFilterValue(6, S("V"), S("5")); }, true, "",
         S("The V must be undefined for the selected Filter Operator: Is Blank"), {}, S("5")},
        {"Equals 5 and Does Not Equal 5", exclusive("Equals", "5", "Does Not Equal", "5"), true, "",
         S("The ID [2] Filter Row is mutually exclusive with the ID [1] Filter Row."), {},
         S("ID [2] Filter Row: C Does Not Equal 5, ID [1] Filter Row: C Equals 5")},
        {"Is Less Than 5 and Equals 5", exclusive("Is Less Than", "5", "Equals", "5"), true, "", {}},
        {"Equals 5 and Is Less Than 5", exclusive("Equals", "5", "Is Less Than", "5"), true, "", {}},
        {"Is Less Than Or Equal To and Is Greater Than Or Equal To", exclusive("Is Less Than Or Equal To", "5", "Is Greater Than Or Equal To", "5"), false, "", {}},
        {"Is Blank and Is Not Blank", exclusive("Is Blank", "", "Is Not Blank", ""), true, "", {}},
        {"Starts With ab and abc", exclusive("Starts With", "ab", "Starts With", "abc"), false, "", {}},
        {"Starts With ab and ax", exclusive("Starts With", "ab", "Starts With", "ax"), true, "", {}},
        {"Ends With bc and abc", exclusive("Ends With", "bc", "Ends With", "abc"), false, "", {}},
        {"Equals 5 and Equals 6", exclusive("Equals", "5", "Equals", "6"), true, "", {}},
        {"Contains x and Contains X repeat", [&](TvoDV &dv) {
             // "X" and "x" make the rows duplicates, and the field value repeats the later row as
             // it was typed: "C Contains X".
             return dv.CheckDuplicateFilterRow(r2, c, S("Contains"), S("X"), r1, c, S("Contains"), S("x")); },
         true, "", S("The ID [2] Filter Row is the same as the ID [1] Filter Row."), {}, S("C Contains X")},
    });
}

// Covers the checks that replace a bad value by a default and describe the change in
// LastDFVErrDetails.
TEST_F(TvoDVChecksTest, LoadChecks)
{
    // The root counts as a folder: "/out.xlsx" is kept, while "out.xlsx" has none and gets the
    // default one.
    runTable({
        {"empty description", [&](TvoDV &dv) { return dv.CheckDescriptionDF(1, S("[1] ZAV Definition Description"), {}); }, true, "", {}},
        {"empty template", [&](TvoDV &dv) { return dv.CheckUndefinedToDefault(S("Template File"), {}, S("/t/x.xlsx")); }, true, "UDV032", {}},
        {"template given", [&](TvoDV &dv) { return dv.CheckUndefinedToDefault(S("Template File"), S("/t"), S("/t/x.xlsx")); }, false, "", {}},
        {"output file name alone", [&](TvoDV &dv) { return dv.CheckFolderToDefault(S("Output File"), S("out.xlsx"), S("/o/")); }, true, "UDV033", {}},
        {"output in the root folder", [&](TvoDV &dv) { return dv.CheckFolderToDefault(S("Output File"), S("/out.xlsx"), S("/o/")); }, false, "", {}},
        {"no program files folders here", [&](TvoDV &dv) { return dv.CheckProgramFilesFolder(L, S("/opt/x.xlsx")); }, false, "", {}},
    });
    // runTable doesn't look at LastDFVErrDetails, so these checks are run again on an object whose
    // texts can be read.
    TvoDV dv;
    EXPECT_TRUE(dv.CheckDescriptionDF(1, S("[1] ZAV Definition Description"), {}));
    // Has to be read before the next check on the same object, which sets the text anew.
    EXPECT_EQ(dv.LastDFVErrDetails, S("The [1] ZAV Definition Description is undefined. Renamed."));
    EXPECT_TRUE(dv.CheckFolderToDefault(S("Output File"), S("out.xlsx"), S("/o/")));
    EXPECT_EQ(dv.LastDFVErrDetails, S("The Output File Folder is undefined. Changed to the default Output File Folder."));
    EXPECT_TRUE(dv.CheckDescriptionUnique(2, S("[1] ZAV Definition Description"), S("Alpha"), S("[2] ZAV Definition Description"), S("alpha")));
    EXPECT_EQ(dv.LastDFVErrDetails, S("The [1] ZAV Definition Description is the same as the [2] ZAV Definition Description. Renamed."));
    // The result is already covered by the table; the call is repeated for the path it leaves
    // behind.
    dv.CheckProgramFilesFolder(L, S("/opt/x.xlsx"));
    // With nothing to relocate, the path comes back unchanged rather than empty, so a caller can
    // use it either way.
    EXPECT_EQ(dv.getRelocatedPath(), S("/opt/x.xlsx"));
}

// A Dlg method judges like its plain twin but also shows the fault to the user.
TEST_F(TvoDVChecksTest, DlgTwinShowsTheWarningOnlyOnAFault)
{
    TvoDV dv;
    EXPECT_FALSE(dv.CheckWSDlg(S("Task Worksheet"), S("Tasks")));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(dv.CheckExtnXLDlg(L, S("/d/tasks.txt")));
    // Fatal because front() on an empty list is undefined.
    ASSERT_EQ(ui.messages.size(), 1u);
    const StdDlgMessage &shown = ui.messages.front();
    EXPECT_EQ(shown.kind, sdkWarning);
    EXPECT_EQ(shown.messageId, S("UDV015"));
    // The dialog sets the proposal apart with a blank line, where the error details of the same
    // fault run on in one line.
    EXPECT_EQ(shown.lines, QStringList{S("The Data Source File Extension is invalid.\r\n\r\nChanged to: .xlsx")});
    // Guards the two reads of the optional below.
    ASSERT_TRUE(shown.buttons[2].has_value());
    EXPECT_EQ(shown.buttons[2]->caption, S("&Close"));
    EXPECT_EQ(shown.buttons[2]->modalResult, 11);
    // The only button expected sits in the third slot, so the first must be left unset.
    EXPECT_FALSE(shown.buttons[0].has_value());
}

// Follows one object through its illegal character list, its configuration errors and its data
// file errors, including what clearing them resets.
TEST_F(TvoDVChecksTest, IllegalCharListAndLists)
{
    TvoDV dv;
    dv.AddIllegalChar(S("a"));
    // Adds nothing new: "a" was stored in upper case, so the list below holds a single A.
    dv.AddIllegalChar(S("A"));
    dv.AddIllegalChar(S("*"));
    dv.AddIllegalChar(S("?"));
    EXPECT_EQ(dv.getIllegalChars(), S("A, *, ?"));
    // The folders of a recent file: the file name itself is not examined.
    EXPECT_TRUE(dv.CheckPathChars(S("/home/a:b/plan.zave")));
    // CheckPathChars starts a new list, so the A, * and ? added by hand above are gone.
    EXPECT_EQ(dv.getIllegalChars(), S(":"));
    // The question mark is in the file name, which this check leaves out, so the folders alone
    // decide and the path passes.
    EXPECT_FALSE(dv.CheckPathChars(S("/home/ab/p?lan.zave")));

    dv.AddCfgErr(S("S Curve Files"), S("Template File"), S("d"), S("/t.xlsx"), 99, 1611, 0);
    // The value of a password field must not be kept in readable form; the getters below have to
    // return the mask instead of "secret".
    dv.AddCfgErr(S("S Curve Files"), S("Template File Open Password"), S("too long"), S("secret"), 99, 1613, 0);
    ASSERT_EQ(dv.CfgErrCount, 2);
    // The list counts from 1, and a value that isn't a password is returned as it was given.
    EXPECT_EQ(dv.getCfgErrFldVal(1), S("/t.xlsx"));
    EXPECT_EQ(dv.getCfgErrFldVal(2), TvoDV::MaskedValue());
    EXPECT_FALSE(dv.getCfgErrFldVal(2).contains(S("secret")));
    EXPECT_EQ(dv.getCfgErrFldID(2), 1613);
    EXPECT_EQ(dv.getCfgErrTab(3), QString()); // a bad index answers element 0
    // The bad index above must not pass silently: it is reported as exactly one system error.
    EXPECT_EQ(ui.systemErrors.size(), 1u);
    dv.ClearCfgErr();
    EXPECT_EQ(dv.CfgErrCount, 0);
    // Clearing the errors empties the illegal character list too, which still held the colon.
    EXPECT_EQ(dv.getIllegalChars(), QString());

    // Supplies the description of a definition by its number. It knows only definition 1, so that
    // the fallback for an empty answer can be seen with 2.
    dv.DefinitionDescription = [](int i) { return i == 1 ? S("Plant") : QString(); };
    // Returns the position of the new entry, counted from 1, which is the index the getters take.
    EXPECT_EQ(dv.AddDFVErr(1, S("Project Title"), S("cut")), 1);
    EXPECT_EQ(dv.AddDFVErr(2, S("Project Title"), S("cut")), 2);
    EXPECT_EQ(dv.getDFVErrSDDesc(1), S("Plant"));
    // An empty description is turned into "Undefined", so an error entry always names something.
    EXPECT_EQ(dv.getDFVErrSDDesc(2), S("Undefined"));
    dv.ClearDFVErr();
    EXPECT_EQ(dv.DFVErrCount, 0);
}

// Converts letters to a column number in base 26 with A = 1, and answers 0 for anything that isn't
// a column within the given maximum. Needs no fixture, as the function depends on its arguments
// alone.
TEST(ExcelSheetLimitsTest, LettersToCol)
{
    EXPECT_EQ(ExcelSheetLimits::LettersToCol(QStringLiteral("A"), 256), 1);
    // 9 * 26 + 22 = 256, the last column allowed; lower case is accepted.
    EXPECT_EQ(ExcelSheetLimits::LettersToCol(QStringLiteral("iv"), 256), 256);
    EXPECT_EQ(ExcelSheetLimits::LettersToCol(QStringLiteral("IW"), 256), 0);
    // 1 * 676 + 1 * 26 + 1 = 703, the first column with three letters, right after ZZ at 702.
    EXPECT_EQ(ExcelSheetLimits::LettersToCol(QStringLiteral("AAA"), 16384), 703);
    EXPECT_EQ(ExcelSheetLimits::LettersToCol(QStringLiteral("XFD"), 16384), 16384);
    // One past XFD, so 16385 exceeds the maximum and becomes 0 instead of being cut to 16384.
    EXPECT_EQ(ExcelSheetLimits::LettersToCol(QStringLiteral("XFE"), 16384), 0);
    // If the text were upper-cased before its letters are tested, this character would pass as
    // column I, number 9.
    EXPECT_EQ(ExcelSheetLimits::LettersToCol(QString::fromUtf8("\u0131"), 16384), 0); // dotless i upper-cases to I
    EXPECT_EQ(ExcelSheetLimits::LettersToCol(QString(), 16384), 0);
}

} // namespace

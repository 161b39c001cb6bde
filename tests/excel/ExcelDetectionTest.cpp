/*
 * Checks how the Excel facade works out which Excel is installed and what follows from that:
 * version name, sheet limits, default extension, adapter and messages. The tests describe an Excel
 * in a fake registry folder, with a program file beside it, and then create a TvoXL, which detects
 * the version once and keeps it. The order therefore matters: the registry and the bitness of the
 * process are set first, the facade is made next. Expected versions are the indexes 0 to 9, where
 * 0 means not installed and 9 is the 2021 release. Messages are collected by a recording host,
 * which some tests clear so as to count just those of one call.
 */
#include "excel/TvoXL.h"
#include "excel/versions/TvoXL_Versions.h"
#include "platform/registry/Registry.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

class ExcelDetection : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        // The bitness is a setting of the whole process, not of the fixture. It is put back before
        // and after each test, because the Click-to-Run test ends on a row that sets it to true.
        registry::setProcessIs32Bit(false);
    }
    void TearDown() override
    {
        registry::setProcessIs32Bit(false);
    }

    OfficeRegistry office;
    RecordingHost ui;
};

// The adapter global of each version, and whether it holds the facade's adapter.
TvoXLAdapter *adapterGlobal(int version)
{
    // The array is filled on each call, so it holds the present values of the globals. A static
    // array would keep pointers to adapters that have since been freed. Index 0 is null, which
    // lets version 0 be looked up like the others; the version must lie between 0 and 9.
    TvoXLAdapter *const globals[] = {nullptr, XL_2000, XL_2002, XL_2003, XL_2007, XL_2010, XL_2013, XL_2016, XL_2019, XL_2021};
    return globals[version];
}

// One row of expected facts; version is also the argument for excelOfVersion and the index for
// adapterGlobal. The adapter name is left empty for version 0, where it is not compared.
struct VersionCase {
    int version;
    const char *name;
    const char *adapter;
    int maxCols;
    int maxRows;
    const char *defaultExtn;
};

// The limits change between versions 3 and 4, from 256 columns and 65536 rows to 16384 and
// 1048576. Version 0 mixes the two kinds: it has the large limits but the old extension "xls". The
// names carry a bitness from version 5 on.
const VersionCase versionCases[] = {
    {0, "Not Installed", "", 16384, 1048576, "xls"},
    {1, "2000", "TvoXL_2000", 256, 65536, "xls"},
    {2, "2002 (XP)", "TvoXL_2002", 256, 65536, "xls"},
    {3, "2003", "TvoXL_2003", 256, 65536, "xls"},
    {4, "2007", "TvoXL_2007", 16384, 1048576, "xlsx"},
    {5, "2010 (64 Bit)", "TvoXL_2010", 16384, 1048576, "xlsx"},
    {6, "2013 (64 Bit)", "TvoXL_2013", 16384, 1048576, "xlsx"},
    {7, "2016 (64 Bit)", "TvoXL_2016", 16384, 1048576, "xlsx"},
    {8, "2019 (64 Bit)", "TvoXL_2019", 16384, 1048576, "xlsx"},
    {9, "2021 (64 Bit)", "TvoXL_2021", 16384, 1048576, "xlsx"},
};

TEST_F(ExcelDetection, EachInstalledExcelGivesItsVersionFactsAndAdapter)
{
    for (const VersionCase &row : versionCases) {
        SCOPED_TRACE(row.name);
        office.install(OfficeRegistry::excelOfVersion(row.version));
        // Declared inside the loop so that the facade and its adapter are gone before the next row
        // installs another Excel. A facade kept across rows would go on answering for the first
        // version.
        TvoXL xl;
        EXPECT_EQ(xl.GetVersion(), row.version);
        EXPECT_EQ(xl.IsInstalled(), row.version != 0);
        EXPECT_EQ(xl.IsOldExcel(), row.version >= 1 && row.version <= 3);
        EXPECT_EQ(xl.GetVersionName(), QString::fromLatin1(row.name));
        EXPECT_EQ(xl.GetDefaultExtn(), QString::fromLatin1(row.defaultExtn));
        EXPECT_EQ(xl.GetMaxCols(), row.maxCols);
        EXPECT_EQ(xl.GetMaxRows(), row.maxRows);
        // An ".xls" workbook has the old limits under every installed Excel.
        xl.setFilePath(QStringLiteral("/tmp/Plan.XLS"));
        // With an .xls path, version 9 drops from 16384 columns to 256, while version 0 keeps
        // 16384 because no Excel is installed to apply the old limits.
        EXPECT_EQ(xl.GetMaxCols(), row.version == 0 ? 16384 : 256);
        EXPECT_EQ(xl.GetMaxRows(), row.version == 0 ? 1048576 : 65536);
        // Just the last extension counts: "Plan.xls.bak" is not an .xls workbook, so the limits
        // return to those of the version. This also shows that a new path replaces the effect of
        // the earlier one.
        xl.setFilePath(QStringLiteral("/tmp/Plan.xls.bak"));
        EXPECT_EQ(xl.GetMaxCols(), row.maxCols);

        if (row.version == 0) {
            EXPECT_EQ(xl.adapter(), nullptr);
        } else {
            // An ASSERT rather than an EXPECT, since the next lines dereference the adapter.
            ASSERT_NE(xl.adapter(), nullptr);
            EXPECT_EQ(QString::fromLatin1(xl.adapter()->traits().adapterName), QString::fromLatin1(row.adapter));
            EXPECT_EQ(adapterGlobal(row.version), xl.adapter());
        }
        // At most one adapter global may be set at a time. For version 0 the condition is true for
        // all nine, so none may be set.
        for (int other = 1; other <= 9; ++other) {
            if (other != row.version) {
                EXPECT_EQ(adapterGlobal(other), nullptr) << other;
            }
        }
        EXPECT_TRUE(ui.messages.empty());
    }
    // The last facade went out of scope with the loop body, so its global must be null again too.
    for (int version = 1; version <= 9; ++version)
        EXPECT_EQ(adapterGlobal(version), nullptr) << "freed with its facade";
}

TEST_F(ExcelDetection, TheNamedAdaptersAreTheVersionRows)
{
    // The fixture starts with no Excel installed, so the adapters are built by hand over this
    // facade and their traits can be read without installing the version they belong to.
    TvoXL xl(0);
    EXPECT_EQ(TvoXL_2000(xl).traits().openParameterCount, 13);
    EXPECT_FALSE(TvoXL_2000(xl).traits().insertGivesCopyOrigin);
    EXPECT_EQ(TvoXL_2003(xl).traits().saveAsParameterCount, 12);
    // Versions 3 and 4 lie on either side of the change: the 2003 adapter gives no file format
    // when saving and the 2007 adapter does.
    EXPECT_FALSE(TvoXL_2003(xl).traits().saveGivesFileFormat);
    EXPECT_TRUE(TvoXL_2007(xl).traits().saveGivesFileFormat);
    EXPECT_EQ(TvoXL_2021(xl).traits().saveAsParameterCount, 13);
}

struct CurVerCase {
    const char *name;
    std::optional<QString> curVer;
    int expected;
};

TEST_F(ExcelDetection, CurVerIsComparedWholeAndWithoutRegardToCase)
{
    // Just the first row may match. Version 13 is not a known release, and the trailing blank
    // shows that the text is not trimmed before it is compared. The row without a value leaves out
    // the CurVer key altogether.
    const CurVerCase cases[] = {
        {"other case", QStringLiteral("excel.APPLICATION.12"), 4},
        {"version 13", QStringLiteral("Excel.Application.13"), 0},
        {"trailing blank", QStringLiteral("Excel.Application.16 "), 0},
        {"no value", std::nullopt, 0},
    };
    for (const CurVerCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The base is a complete Excel 2007 with its program in place, so a result of 0 can come
        // from the CurVer text alone.
        OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(4);
        excel.curVer = row.curVer;
        office.install(excel);
        EXPECT_EQ(TvoXL::DetectVersion(), row.expected);
    }
}

TEST_F(ExcelDetection, AMissingProgramMeansNotInstalledAndCheckInstalledSaysSo)
{
    struct Case {
        const char *name;
        bool appPath;
        bool programExists;
        QString appPathOverride;
    };
    // A null appPathOverride means the usual program path, while the empty but non-null string in
    // the second row is written to the registry as it stands. Swapping the two would turn that row
    // into a normal installation.
    const Case cases[] = {
        {"no App Paths value", false, true, QString()},
        {"empty App Paths value", true, true, QStringLiteral("")},
        {"no program at the path", true, false, QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(7);
        excel.appPath = row.appPath;
        excel.programExists = row.programExists;
        excel.appPathOverride = row.appPathOverride;
        office.install(excel);
        TvoXL xl;
        EXPECT_EQ(xl.GetVersion(), 0);
        EXPECT_EQ(xl.GetVersionName(), QStringLiteral("Not Installed"));
        // Cleared after the facade is made, so the count below covers the message of
        // CheckInstalled alone and not those of earlier rows.
        ui.messages.clear();
        // True means that Excel is missing and the operation cannot go on. The check after the
        // loop shows the opposite: with Excel 2021 installed the result is false and no message
        // appears.
        EXPECT_TRUE(xl.CheckInstalled());
        ASSERT_EQ(ui.messages.size(), 1u);
        const StdDlgMessage &box = ui.messages[0];
        EXPECT_EQ(box.messageId, QStringLiteral("XL001"));
        EXPECT_EQ(box.kind, sdkWarning);
        EXPECT_EQ(box.lines, (QStringList{QStringLiteral("MS Excel is required to complete this operation."), QString(),
                                          QStringLiteral("Unable to find MS Excel (2000, 2002 [XP], 2003, 2007, 2010, 2013, 2016, 2019, 2021)."),
                                          QString(), QStringLiteral("Please ensure MS Excel is installed and working.")}));
        ASSERT_TRUE(box.buttons[2]);
        EXPECT_EQ(box.buttons[2]->modalResult, ModalResult::Close);
    }
    office.install(OfficeRegistry::excelOfVersion(9));
    ui.messages.clear();
    EXPECT_FALSE(TvoXL().CheckInstalled());
    EXPECT_TRUE(ui.messages.empty());
}

// A program file that is no file (a named pipe, a folder, a loop of links)
// means no Excel, and the message says what the reading of it said.
TEST_F(ExcelDetection, AProgramFileThatIsNoFileIsNamedInTheMessage)
{
    const QString folder = office.folder() + QStringLiteral("/odd");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString loop = folder + QStringLiteral("/loop.exe");
    // The link points to itself, so following it can never reach a file and the system reports
    // ELOOP.
    ASSERT_TRUE(QFile::link(loop, loop));
    std::vector<NonFilePath> cases = makeNonFilePaths(folder, QStringLiteral("exe"));
    // The empty kind marks the case whose reason is the system's error text; the other cases name
    // the kind of thing found at the path.
    cases.push_back({loop, QString()});
    for (const auto &[path, kind] : cases) {
        SCOPED_TRACE(path.toStdString());
        OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(7);
        excel.programExists = false;
        // The program exists at neither the usual path nor as a real file here, so the odd path is
        // the one that detection has to judge.
        excel.appPathOverride = path;
        office.install(excel);
        // Opening a named pipe for reading normally waits for a writer, so this guard is set up
        // before the facade looks at the path.
        PipeRelease release(path);
        TvoXL xl;
        EXPECT_EQ(xl.GetVersion(), 0);
        ui.messages.clear();
        EXPECT_TRUE(xl.CheckInstalled());
        ASSERT_EQ(ui.messages.size(), 1u);
        const QString reason = kind.isEmpty() ? QString::fromLocal8Bit(std::strerror(ELOOP)) : QStringLiteral("it is %1, not a file").arg(kind);
        // Passing path and reason in one arg call fills both places at once. With two chained
        // calls, a "%1" inside the path would itself be replaced.
        EXPECT_EQ(ui.messages[0].lines,
                  (QStringList{QStringLiteral("MS Excel is required to complete this operation."), QString(),
                               QStringLiteral("Unable to find MS Excel (2000, 2002 [XP], 2003, 2007, 2010, 2013, 2016, 2019, 2021)."), QString(),
                               QStringLiteral("Details: The file \"%1\" cannot be read: %2").arg(path, reason), QString(),
                               QStringLiteral("Please ensure MS Excel is installed and working.")}));
        EXPECT_FALSE(release.released());
    }
}

// The two id fields stand for the two registry views, ids64 for the plain SOFTWARE key and ids32
// for the one under WOW6432Node. An id that is not set writes no key.
struct ClickToRunCase {
    const char *name;
    std::optional<QString> ids64;
    std::optional<QString> ids32;
    QString fileVersion;
    bool process32Bit;
    int expected;
};

TEST_F(ExcelDetection, ClickToRunReleaseIdsTellTheEditionsOfVersion16Apart)
{
    // The two builds are neighbours, 10730 and 10729, so the subscription rows pin the exact place
    // where the answer changes from 7 to 8.
    const QString later = QStringLiteral("16.0.10730.20102");
    const QString build10729 = QStringLiteral("16.0.10729.20000");
    // An id that names 2021 or 2019 decides by itself, even next to a subscription id. A
    // subscription alone is judged by file version: 16.0.10729 gives 7 and 16.0.10730 gives 8.
    // Version 15.0.20000 still gives 7, so the build number must not be compared without the major
    // number.
    const ClickToRunCase cases[] = {
        {"no release ids", std::nullopt, std::nullopt, later, false, 7},
        {"2021 before subscription", QStringLiteral("ProPlus2021Retail,O365ProPlusRetail"), std::nullopt, build10729, false, 9},
        {"2019 before subscription", QStringLiteral("Standard2019Volume,O365ProPlusRetail"), std::nullopt, build10729, false, 8},
        {"ids in any case", QStringLiteral("homestudent2021retail"), std::nullopt, QString(), false, 9},
        {"subscription, build 10729", QStringLiteral("O365BusinessRetail"), std::nullopt, build10729, false, 7},
        {"subscription, later build", QStringLiteral("O365BusinessRetail"), std::nullopt, later, false, 8},
        {"subscription, major 15", QStringLiteral("O365BusinessRetail"), std::nullopt, QStringLiteral("15.0.20000.1"), false, 7},
        {"subscription, no version", QStringLiteral("O365BusinessRetail"), std::nullopt, QString(), false, 7},
        {"first subscription id decides", QStringLiteral("O365SmallBusRetail,O365BusinessRetail"), std::nullopt, build10729, false, 7},
        {"32-bit process reads the 64-bit view first", QStringLiteral("Excel2021Retail"), QStringLiteral("Excel2019Retail"), later, true, 9},
        {"32-bit process falls back to its own view", std::nullopt, QStringLiteral("Excel2019Retail"), later, true, 8},
    };
    for (const ClickToRunCase &row : cases) {
        SCOPED_TRACE(row.name);
        registry::setProcessIs32Bit(row.process32Bit);
        // Versions 7, 8 and 9 share the same CurVer text, so with this base the release ids and
        // the file version are what make the rows differ.
        OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(7);
        excel.releaseIds64 = row.ids64;
        excel.releaseIds32 = row.ids32;
        excel.fileVersion = row.fileVersion;
        office.install(excel);
        EXPECT_EQ(TvoXL::DetectVersion(), row.expected);
    }
}

TEST_F(ExcelDetection, BitnessFollowsTheProgramFile)
{
    OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(6);
    excel.binaryType = 0;
    office.install(excel);
    EXPECT_EQ(TvoXL().GetVersionName(), QStringLiteral("2013 (32 Bit)"));
    // Without a binary type the answer is 32 Bit, the same as for type 0; type 6 gives 64 Bit. The
    // temporary facades detect anew each time, so every install takes effect.
    excel.binaryType = std::nullopt;
    office.install(excel);
    EXPECT_EQ(TvoXL().GetVersionName(), QStringLiteral("2013 (32 Bit)"));
    excel.binaryType = 6;
    office.install(excel);
    EXPECT_EQ(TvoXL().GetVersionName(), QStringLiteral("2013 (64 Bit)"));
}

TEST_F(ExcelDetection, ARegistryValueOfAnotherTypeIsReportedAndDetectionStops)
{
    OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(7);
    // This JSON takes the place of the normal CurVer value. The program file is still there, so
    // the failure comes from the value's type and not from a missing Excel.
    excel.curVerJson = R"({"name": "", "type": "REG_DWORD", "data": 16})";
    office.install(excel);
    TvoXL xl;
    EXPECT_EQ(xl.GetVersion(), 0);
    // The message is already there without any call to CheckInstalled: it is raised while the
    // facade is being created.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("XL002"));
    ASSERT_GE(ui.messages[0].lines.size(), 3);
    EXPECT_EQ(ui.messages[0].lines[0], QStringLiteral("Unable to verify if MS Excel is installed."));
    EXPECT_TRUE(ui.messages[0].lines[2].startsWith(QStringLiteral("Details: ")));
}

// The version is detected once: a registry that changes or fails later
// changes no answer and no adapter.
TEST_F(ExcelDetection, TheVersionDetectedAtCreationIsKept)
{
    office.install(OfficeRegistry::excelOfVersion(9));
    TvoXL xl;
    // Kept so that the same object, and not merely one for the same version, can be expected after
    // the registry has changed.
    TvoXLAdapter *const adapter = xl.adapter();
    office.install(OfficeRegistry::excelOfVersion(3));
    EXPECT_EQ(xl.GetVersion(), 9);
    EXPECT_EQ(xl.GetMaxCols(), 16384);
    EXPECT_EQ(xl.GetDefaultExtn(), QStringLiteral("xlsx"));
    EXPECT_EQ(xl.adapter(), adapter);
    QFile damaged(office.folder() + QStringLiteral("/HKEY_LOCAL_MACHINE.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ damaged");
    damaged.close();
    EXPECT_EQ(xl.GetVersionName(), QStringLiteral("2021 (64 Bit)"));
    // 16384 is the last column of the large grid: X, F and D are 24, 6 and 4, and 24 * 676 + 6 *
    // 26 + 4 = 16384. Under the 2003 Excel now in the registry the last column would be 256.
    EXPECT_EQ(xl.ColToLetters(16384), QStringLiteral("XFD"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ExcelDetection, TheInstalledRegistryDescribesExcel2021)
{
    // The default machine registry names the program itself as excel.exe.
    const QByteArray defaults = registry::defaultLocalMachineData();
    QByteArray expanded = defaults;
    // Detection needs a program that exists, so the placeholder path is replaced by the path of
    // the running test executable.
    expanded.replace("${APPDIR}/telvane-zav-orvex", QFile::encodeName(QCoreApplication::applicationFilePath()));
    QFile file(office.folder() + QStringLiteral("/HKEY_LOCAL_MACHINE.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written directly and not through install, which would replace the default keys under test
    // with its own.
    file.write(expanded);
    file.close();
    // The defaults have to describe the same Excel to a 32-bit and a 64-bit process, which may
    // look in different registry views.
    for (bool process32Bit : {false, true}) {
        registry::setProcessIs32Bit(process32Bit);
        TvoXL xl;
        EXPECT_EQ(xl.GetVersion(), 9) << process32Bit;
        EXPECT_EQ(xl.GetVersionName(), QStringLiteral("2021 (64 Bit)")) << process32Bit;
    }
}

} // namespace

/*
 * Checks which entries, repairs and messages a TvoDV produces for a definition whose fields all
 * start out valid. The fixture builds that definition in a temporary folder, fixes the clock and
 * locale, and gives dv a view that records refreshes; a test then breaks chosen fields, validates
 * and compares. Results are read from the entry list in dv, from the repaired values in the
 * definition together with DF->Modified, and from the messages kept by ui. UP, DF and SDs live
 * outside the fixture, so they are built before each test and released after it.
 */
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoDVFacts.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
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
#include <tuple>

namespace {

QString utf8(const char *text) { return QString::fromUtf8(text); }

} // namespace

// Readable texts in failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
// The overload has to sit in the namespace of QString, because GoogleTest finds PrintTo by
// argument-dependent lookup.
QT_END_NAMESPACE

namespace {

// Stores the row count of each refresh instead of showing rows, so a test sees both how often the
// list was refreshed and with what total.
class RecordingView final : public TvoDVListView {
public:
    void RefillRows(int count) override { counts.push_back(count); }
    std::vector<int> counts;
};

// A definition in a folder of its own, with every field valid to begin with.
class TvoDVConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        // A fixed locale and clock make the results independent of the machine; the cut off date
        // test expects this very day back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Clock::setFixedNow(QDateTime(QDate(2024, 5, 17), QTime(14, 30)));
        ASSERT_TRUE(dir.isValid());
        // The output path "sub/../template.xlsx" needs this folder, since the file system resolves
        // ".." only through a folder that exists.
        ASSERT_TRUE(QDir(dir.path()).mkdir(utf8("sub")));
        UP = std::make_unique<TvoUP>();
        UP->setDefaultXLExtn(2); // new workbooks are .xlsx, as with an installed Excel 2007 or later
        DF = std::make_unique<TvoDF>();
        SDs = std::make_unique<TvoSDs>();
        SDs->setActiveSD(SDs->AddDefinition());
        sd = SDs->activeItem();
        dv.setCfgErrView(&view);

        TvoSCF &scf = *sd->SCF;
        scf.setDataSourceType(TvoSCF::DataSourceXL);
        scf.setDSF_DrivePathFilenameExtnXL(touch(utf8("tasks.xlsx")));
        scf.setDSF_TaskWS(utf8("Tasks"));
        scf.setDSF_THR(1);
        scf.setTF_DrivePathFilenameExtnXL(touch(utf8("template.xlsx")));
        scf.setTF_ProjectSummaryWS(utf8("PS"));
        scf.setTF_TaskSummaryWS(utf8("TS"));
        scf.setTF_BaselineSummaryWS(utf8("BLS"));
        scf.setTF_TargetSummaryWS(utf8("TGTS"));
        scf.setTF_ChartDataWS(utf8("CD"));
        // No file is created for the output: a path where nothing exists yet counts as valid.
        scf.setOF_DrivePathFilenameExtnXL(dir.filePath(utf8("out.xlsx")));
        TvoSCO &sco = *sd->SCO;
        // These two options make mapping row 9 a required one, which is why it gets a column below
        // along with rows 1 to 4.
        sco.setGenerateBL(true);
        sco.setGraphMH(true);
        sd->DSM->getItems(1)->setTaskFldXL(utf8("A"));
        sd->DSM->getItems(2)->setTaskFldXL(utf8("B"));
        sd->DSM->getItems(3)->setTaskFldXL(utf8("C"));
        sd->DSM->getItems(4)->setTaskFldXL(utf8("D"));
        sd->DSM->getItems(9)->setTaskFldXL(utf8("E"));
    }
    void TearDown() override
    {
        // Also runs when an assertion in SetUp has failed; resetting a pointer that was not filled
        // yet does nothing. The clock and locale are global, so they must be put back for the
        // tests that follow.
        SDs.reset();
        DF.reset();
        UP.reset();
        Clock::reset();
        QLocale::setDefault(QLocale::c());
    }

    // Creates an empty file, or empties an existing one, and returns its full path. Empty files
    // are enough because the valid definition passes with them. EXPECT is used since ASSERT needs
    // a function that returns void.
    QString touch(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    using Entry = std::tuple<int, int, int>; // TabID, FldID, RowID
    // Entry indexes run from 1 to CfgErrCount, not from 0. Only the three numbers are collected,
    // so the order of the list can be compared apart from its texts.
    std::vector<Entry> entries() const
    {
        std::vector<Entry> list;
        for (int i = 1; i <= dv.CfgErrCount; ++i)
            list.emplace_back(dv.getCfgErrTabID(i), dv.getCfgErrFldID(i), dv.getCfgErrRowID(i));
        return list;
    }

    RecordingHost ui;
    QTemporaryDir dir;
    TvoDV dv;
    RecordingView view;
    // Points to the active definition of SDs and is not owned here; it must not be used once
    // TearDown has reset SDs.
    TvoSD *sd = nullptr;
};

TEST_F(TvoDVConfigurationTest, AValidDefinitionHasNoEntries)
{
    dv.ValidateConfiguration(true, true, true);
    // The streamed text is evaluated only if the comparison fails, so entry 1 is asked for only
    // when the count is not 0.
    EXPECT_EQ(dv.CfgErrCount, 0) << dv.getCfgErrDetails(1).toStdString();
    EXPECT_FALSE(DF->Modified);
    // An empty result still refreshes the view, once, with 0.
    EXPECT_EQ(view.counts, std::vector<int>{0});
}

TEST_F(TvoDVConfigurationTest, SeveralWrongFieldsAreListedInTabOrder)
{
    TvoSCF &scf = *sd->SCF;
    scf.setDSF_DrivePathFilenameExtnXL({});
    // Square brackets are not allowed in Excel worksheet names.
    scf.setDSF_TaskWS(utf8("Sheet[1]"));
    scf.setDSF_THR(0);
    // Of several equal names the first is accepted and the later ones are reported: "A" stands for
    // the project summary, so the baseline and target sheets get entries 4 and 5. Case is ignored,
    // so "b" clashes with the "B" of the task summary and gives entry 6.
    scf.setTF_ProjectSummaryWS(utf8("A"));
    scf.setTF_TaskSummaryWS(utf8("B"));
    scf.setTF_BaselineSummaryWS(utf8("A"));
    scf.setTF_TargetSummaryWS(utf8("A"));
    scf.setTF_ChartDataWS(utf8("b"));
    // Another spelling of the template can never be the output.
    scf.setOF_DrivePathFilenameExtnXL(dir.path() + utf8("/sub/../template.xlsx"));
    sd->SCO->MHPPPD = 24.5;
    // Row 1 already uses column A, so the duplicate is reported on row 2.
    sd->DSM->getItems(2)->setTaskFldXL(utf8("A"));
    // Excel columns end at XFD, so four letters name no column.
    sd->DSM->getItems(9)->setTaskFldXL(utf8("ABCD"));
    TvoDSF &filter = *sd->DSF;
    filter.setEnabled(true);
    const auto addRow = [&filter](const char *field, int op, const char *value, bool andFlag) {
        TvoDSFx &row = *filter.getItems(filter.Add());
        row.setTaskFldXL(utf8(field));
        row.setFilterOperator(op);
        row.setTaskFldValueXL(utf8(value));
        row.setAndFlag(andFlag);
    };
    addRow("C", 0, "5", true);
    addRow("C", 1, "5", true); // can never hold with row 1
    addRow("D", 6, "x", true); // Is Blank with a value

    dv.ValidateConfiguration(true, true, true);
    // Entries are grouped by tab, but rows within a tab need not ascend: the invalid column of row
    // 9 comes before the duplicate in row 2, and filter row 3 before the conflict of row 2. The
    // indexes used below depend on this order.
    const std::vector<Entry> expected{
        {99, 1606, 0},  {99, 1609, 0},  {99, 1610, 0},  {99, 1616, 0},  {99, 1617, 0}, {99, 1618, 0},
        {99, 1619, 0},  {133, 1639, 0}, {214, 1648, 9}, {214, 1648, 2}, {224, 1711, 3}, {224, 1708, 2},
    };
    EXPECT_EQ(entries(), expected);
    // One refresh with the final total, not one for each entry.
    EXPECT_EQ(view.counts, std::vector<int>{static_cast<int>(expected.size())});

    EXPECT_EQ(dv.getCfgErrTab(1), utf8("S Curve Files"));
    EXPECT_EQ(dv.getCfgErrFld(1), utf8("Data Source File"));
    EXPECT_EQ(dv.getCfgErrDetails(1), utf8("The Data Source File is undefined."));
    EXPECT_EQ(dv.getCfgErrFldVal(1), utf8("Undefined"));
    EXPECT_EQ(dv.getCfgErrDetails(6), utf8("The Chart Data Worksheet is the same as the Task Summary Worksheet."));
    EXPECT_EQ(dv.getCfgErrDetails(7), utf8("The Output File is the same as the Template File."));
    EXPECT_EQ(dv.getCfgErrFld(10), utf8("Task Name Task Field"));
    EXPECT_EQ(dv.getCfgErrFldVal(10), utf8("A"));
    EXPECT_EQ(dv.getCfgErrFld(12), utf8("ID [2] Filter Row"));
    EXPECT_EQ(dv.getCfgErrDetails(12), utf8("The ID [2] Filter Row is mutually exclusive with the ID [1] Filter Row."));
    // The repairs are stored and the data file is marked modified.
    EXPECT_EQ(scf.DSF_THR, 1);
    // Unlike the silent file repairs, these two resets also have entries: 0 became 1 (entry 3) and
    // 24.5 became 8 (entry 8).
    EXPECT_DOUBLE_EQ(sd->SCO->MHPPPD, 8.0);
    EXPECT_TRUE(DF->Modified);
}

TEST_F(TvoDVConfigurationTest, PreviewLeavesTheTemplateAndOutputAlone)
{
    sd->SCF->setTF_DrivePathFilenameExtnXL(dir.filePath(utf8("missing.xlsx")));
    sd->SCF->setOF_DrivePathFilenameExtnXL({});
    // With the last two arguments false, neither the missing template nor the empty output is
    // reported; the full call below finds both in the same definition.
    dv.ValidateConfiguration(true, false, false);
    EXPECT_EQ(dv.CfgErrCount, 0);
    dv.ValidateConfiguration(true, true, true);
    EXPECT_EQ(entries(), (std::vector<Entry>{{99, 1611, 0}, {99, 1619, 0}}));
}

TEST_F(TvoDVConfigurationTest, FileRepairsAddNoEntry)
{
    TvoSCF &scf = *sd->SCF;
    // SetUp created tasks.xlsx, so the path names an existing file once its extension is replaced.
    scf.setDSF_DrivePathFilenameExtnXL(dir.filePath(utf8("tasks.txt")));
    scf.setDSF_OpenPasswordXL(QString(256, u'p'));
    // Excel allows 31 characters in a worksheet name, so one is cut off.
    scf.setTF_ChartDataWS(QString(32, u'c'));
    scf.setOF_DrivePathFilenameExtnXL(dir.filePath(utf8("out.xls")));

    dv.ValidateConfiguration(true, true, true);
    // The data source got the extension for new workbooks (the user was
    // told), and the output the template's extension.
    EXPECT_EQ(scf.getDSF_DrivePathFilenameExtnXL(), dir.filePath(utf8("tasks.xlsx")));
    // Only the data source repair is told; the new output extension and the two cut texts bring no
    // message. The assertion also protects front() from an empty list.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.front().messageId, utf8("UDV015"));
    EXPECT_EQ(scf.getOF_DrivePathFilenameExtnXL(), dir.filePath(utf8("out.xlsx")));
    EXPECT_EQ(scf.getDSF_OpenPasswordXL().size(), 255);
    EXPECT_EQ(scf.TF_ChartDataWS.size(), 31);
    EXPECT_EQ(dv.CfgErrCount, 0);
    EXPECT_TRUE(DF->Modified);
}

TEST_F(TvoDVConfigurationTest, ALongPathIsCutAndStillChecked)
{
    // Cutting at 260 characters ends inside the run of x, so the extension is lost too.
    const QString longPath = dir.filePath(QString(300, u'x') + utf8(".xlsx"));
    sd->SCF->setDSF_DrivePathFilenameExtnXL(longPath);
    dv.ValidateConfiguration(true, false, false);
    EXPECT_EQ(sd->SCF->getDSF_DrivePathFilenameExtnXL().size(), 260);
    // The cut path names no file: it never passes as valid.
    ASSERT_EQ(dv.CfgErrCount, 1);
    EXPECT_EQ(dv.getCfgErrFldID(1), 1606);
}

TEST_F(TvoDVConfigurationTest, AReadOnlyOutputFileIsAnError)
{
    const QString output = touch(utf8("out.xlsx"));
    ASSERT_TRUE(QFile::setPermissions(output, QFileDevice::ReadOwner));
    // An account such as root can write despite the permission bits, and the file would then not
    // be read-only for this process.
    if (::access(QFile::encodeName(output).constData(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that write any file";
    dv.ValidateConfiguration(true, true, true);
    ASSERT_EQ(dv.CfgErrCount, 1);
    EXPECT_EQ(dv.getCfgErrDetails(1), utf8("The Output File exists, and is read-only. Unable to overwrite existing Output File."));
}

// Validate tells what Process would refuse before it asks anything: an
// output path that names a pipe, a device, a socket or a folder (through a
// link too), or one whose folder is a file; a template that is no file is
// told as what it is.
TEST_F(TvoDVConfigurationTest, AnOutputOrTemplateThatIsNoFileIsAnErrorWithItsKind)
{
    const QString targets = dir.filePath(utf8("targets"));
    ASSERT_TRUE(QDir().mkdir(targets));
    const QString templatePath = sd->SCF->getTF_DrivePathFilenameExtnXL();
    for (const auto &[path, kind] : makeNonFileWriteTargets(targets, utf8("xlsx"))) {
        SCOPED_TRACE(path.toStdString());
        sd->SCF->setOF_DrivePathFilenameExtnXL(path);
        // The previous round left the template pointing to a non-file; restoring it keeps exactly
        // one field wrong for each validation.
        sd->SCF->setTF_DrivePathFilenameExtnXL(templatePath);
        dv.ValidateConfiguration(true, true, true);
        ASSERT_EQ(dv.CfgErrCount, 1);
        EXPECT_EQ(dv.getCfgErrFldID(1), 1619);
        EXPECT_EQ(dv.getCfgErrDetails(1), utf8("The Output File is %1, not a file.").arg(kind));
        EXPECT_EQ(dv.getCfgErrFldVal(1), path);

        sd->SCF->setOF_DrivePathFilenameExtnXL(dir.filePath(utf8("out.xlsx")));
        sd->SCF->setTF_DrivePathFilenameExtnXL(path);
        dv.ValidateConfiguration(true, true, true);
        // The count is still 1 after repeated calls on the same dv, so each validation starts a
        // new list.
        ASSERT_EQ(dv.CfgErrCount, 1);
        EXPECT_EQ(dv.getCfgErrFldID(1), 1611);
        EXPECT_EQ(dv.getCfgErrDetails(1), utf8("The Template File is %1, not a file.").arg(kind));
    }

    const QString plans = touch(utf8("Plans"));
    const QString loop = dir.filePath(utf8("loop.xlsx"));
    // A link to itself cannot be resolved: the system answers ELOOP, and the expected text takes
    // the system's own wording for it.
    ASSERT_TRUE(QFile::link(loop, loop));
    const struct {
        QString output;
        QString details;
    } otherCases[] = {
        {plans + utf8("/out.xlsx"), utf8("The Output File Folder is a file, not a folder.")},
        {plans + utf8("/2031/out.xlsx"), utf8("The Output File Folder cannot be created: %1 is a file, not a folder.").arg(plans)},
        {loop, utf8("The Output File cannot be written: ") + QString::fromLocal8Bit(std::strerror(ELOOP))},
    };
    sd->SCF->setTF_DrivePathFilenameExtnXL(templatePath);
    for (const auto &c : otherCases) {
        SCOPED_TRACE(c.output.toStdString());
        sd->SCF->setOF_DrivePathFilenameExtnXL(c.output);
        dv.ValidateConfiguration(true, true, true);
        ASSERT_EQ(dv.CfgErrCount, 1);
        EXPECT_EQ(dv.getCfgErrDetails(1), c.details);
    }
}

TEST_F(TvoDVConfigurationTest, NoDataOptionSwitchesTheDependentOptionsOff)
{
    TvoSCO &sco = *sd->SCO;
    sco.setGenerateBL(false);
    sco.setGeneratePSC(true);
    // Dates are day numbers counted from 30 December 1899, so this one falls before year 1. The
    // replacement is the fixed day as a whole number, without its 14:30.
    sco.setCutOffDate(-700000.0);
    dv.ValidateConfiguration(true, true, true);
    EXPECT_EQ(entries(), (std::vector<Entry>{{133, 1621, 0}, {133, 1634, 0}, {133, 1638, 0}}));
    EXPECT_FALSE(sco.GraphMH);
    EXPECT_FALSE(sco.GeneratePSC);
    EXPECT_DOUBLE_EQ(sco.CutOffDate, 45429.0); // 17 May 2024
    EXPECT_EQ(dv.getCfgErrDetails(2), utf8("The Cut Off Date is invalid. It has been reset to: 17-May-2024"));
}

TEST_F(TvoDVConfigurationTest, EnabledFilterWithoutRows)
{
    sd->DSF->setEnabled(true);
    dv.ValidateForDSFPreview();
    // Row 0 means the filter as a whole; a fault in a single row carries that row's number, as in
    // the conflict of row 2 above.
    EXPECT_EQ(entries(), (std::vector<Entry>{{224, 1708, 0}}));
    EXPECT_EQ(dv.getCfgErrFld(1), utf8("Data Source Filter"));
}

TEST_F(TvoDVConfigurationTest, DatePreviewRequiresTheDateRowsOnly)
{
    // Row 9 (baseline work) is required by the options, but not for dates.
    sd->DSM->getItems(9)->setTaskFldXL(utf8("ABCD"));
    sd->DSM->getItems(4)->setTaskFldXL({});
    dv.ValidateForDatePreview(SDs->ActiveSD());
    EXPECT_EQ(entries(), (std::vector<Entry>{{214, 1648, 4}}));
}

class ProjectFields final : public TvoDVProjectFacts {
public:
    int TaskFldCount() const override { return 4; }
    // Indexes start at 1; value() returns an empty text for one outside the list.
    QString TaskFld(int index) const override
    {
        return QStringList{utf8("ID"), utf8("Name"), utf8("Baseline Start"), utf8("Baseline Cost")}.value(index - 1);
    }
};

TEST_F(TvoDVConfigurationTest, AScheduleSourceIsCheckedWithItsOwnFieldsAndExtensions)
{
    ProjectFields fields;
    // The pointer refers to a local object, so it has to be cleared before the test ends. That
    // happens right after validating, ahead of the ASSERT that could leave the test early.
    setDVProjectFacts(&fields);
    TvoSCF &scf = *sd->SCF;
    scf.setDataSourceType(TvoSCF::DataSourceMP);
    touch(utf8("plan.xml"));
    scf.setDSF_DrivePathFilenameExtnMP(dir.filePath(utf8("plan.txt")));
    // Row 9 has no schedule field here; with this option off it is not required.
    sd->SCO->setGraphMH(false);
    sd->SCO->setGraphCost(true);
    // Field names match regardless of case and surrounding spaces, so " name " and "baseline cost"
    // are accepted. "Colour" is not among the project's fields and gives the one entry, on row 4.
    const auto map = [this](int row, const char *field) { sd->DSM->getItems(row)->setTaskFldMP(utf8(field)); };
    map(1, "ID");
    map(2, " name ");
    map(3, "Baseline Start");
    map(4, "Colour");
    map(10, "baseline cost");

    dv.ValidateConfiguration(true, false, false);
    setDVProjectFacts(nullptr);
    // A schedule is read as XML: the wrong extension is replaced by ".xml".
    EXPECT_EQ(scf.getDSF_DrivePathFilenameExtnMP(), dir.filePath(utf8("plan.xml")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.front().messageId, utf8("UDV015"));
    EXPECT_EQ(entries(), (std::vector<Entry>{{214, 1648, 4}}));
    EXPECT_EQ(dv.getCfgErrDetails(1), utf8("The ") + dv.getCfgErrFld(1) + utf8(" is invalid."));
    EXPECT_EQ(dv.getCfgErrFldVal(1), utf8("Colour"));
}

} // namespace

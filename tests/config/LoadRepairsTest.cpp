/*
 * Writes small current-edition data files, loads them through the global definition list SDs and
 * checks what ValidateLoadedDefinitions repairs. Each test follows one path: text to temporary
 * file, file to SDs, the check, then a look at the repaired values, the error list in DV and the
 * Modified flag of DF. Those three are separate results, since some repairs change a value without
 * listing it, and moving the sample's paths does neither. Defaults in UP, and in one test the
 * folders known to AD, must be set before the load because the repairs read them.
 */
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/StringUtils.h"
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "tests/config/ConfigTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Leaves the global objects to ConfigTest and adds the load-then-check step and a reader for the
// error list. Definitions and errors are both numbered from 1.
class LoadRepairsTest : public ConfigTest {
protected:
    // Loads a current-edition text and runs the checks after a load.
    void loadAndValidate(const QByteArray &text, int count, bool relocate = false)
    {
        // The text always goes to the same file name, so a test can call this twice with different
        // defaults. The count is the number of SD_ sections in the text.
        loadDefinitions(writeFile(QStringLiteral("repairs.zave"), text), DataFileEdition::Current, count);
        DF->setModified(true); // the check starts from unmodified
        SDs->ValidateLoadedDefinitions(relocate);
    }
    QStringList errorFields() const
    {
        // Gives the field names in the order the check recorded them. Tests compare the whole
        // list, so an extra, missing or reordered entry fails them.
        QStringList fields;
        for (int e = 1; e <= DV->DFVErrCount; ++e)
            fields << DV->getDFVErrFld(e);
        return fields;
    }
};

TEST_F(LoadRepairsTest, CleanFileNeedsNoRepair)
{
    // Calls the load directly, without setting Modified first, so the flag must stay clear through
    // both the load and the check.
    loadDefinitions(configTestData(QStringLiteral("current-edition.zave")), DataFileEdition::Current, 2);
    SDs->ValidateLoadedDefinitions(false);
    EXPECT_EQ(errorFields(), QStringList());
    EXPECT_FALSE(DF->Modified);
}

TEST_F(LoadRepairsTest, TooLongTextsAreCutAndListed)
{
    // Each text is longer than its limit: 300 and 256 characters against 255, a sheet name of 40
    // against 31, a column of 4 letters against 3, and a cell value of 32768 against 32767. The
    // client and the value are one over, which tests the exact boundary.
    const QByteArray title(300, 't');
    const QByteArray sheet(40, 's');
    loadAndValidate("[Telvane ZAV Orvex\\SD_1]\nDescription=Plant\n"
                    "[Telvane ZAV Orvex\\SD_1\\PD]\nProjectTitle=" + title + "\nProjectClient=" + QByteArray(256, 'c') + "\n"
                    "[Telvane ZAV Orvex\\SD_1\\SCF]\nDSF_TaskWS=" + sheet + "\nDSF_THR=0\n"
                    "[Telvane ZAV Orvex\\SD_1\\DSM\\DSMx_3]\nTaskFldXL=abcd\n"
                    "[Telvane ZAV Orvex\\SD_1\\DSF]\nDSFxCount=1\n"
                    "[Telvane ZAV Orvex\\SD_1\\DSF\\DSFx_1]\nTaskFldValueXL=" + QByteArray(32768, 'v') + "\n",
                    1);
    const TvoSD &sd = *SDs->getItems(1);
    EXPECT_EQ(sd.PD->getProjectTitle(), QString(255, u't'));
    EXPECT_EQ(sd.PD->getProjectClient().size(), 255);
    EXPECT_EQ(sd.SCF->DSF_TaskWS, QString(31, u's'));
    // Header rows count from 1, so the stored 0 is raised to 1 and listed like a cut text.
    EXPECT_EQ(sd.SCF->DSF_THR, 1);
    // The column is put in capitals as well as cut: "abcd" becomes "ABC".
    EXPECT_EQ(sd.DSM->getItems(3)->getTaskFldXL(), QStringLiteral("ABC"));
    EXPECT_EQ(sd.DSF->getItems(1)->TaskFldValueXL.size(), 32767);
    EXPECT_EQ(errorFields(), (QStringList{QStringLiteral("Project Title"), QStringLiteral("Project Client"),
                                          QStringLiteral("Task Worksheet"), QStringLiteral("Task Header Row"),
                                          QStringLiteral("Baseline Start Date Task Field"),
                                          QStringLiteral("ID [1] Task Field Value")}));
    // The message gives the length found in the file, 300, so it has to be measured before the
    // text is cut.
    EXPECT_EQ(DV->getDFVErrDetails(1),
              QStringLiteral("The Project Title is too long: 300 Characters. Truncated to maximum length: 255 Characters."));
    EXPECT_EQ(DV->getDFVErrSDDesc(1), QStringLiteral("Plant"));
    EXPECT_TRUE(DF->Modified);
}

TEST_F(LoadRepairsTest, DescriptionsAreDefinedAndUnique)
{
    // Descriptions are compared without regard to case: "PLANT" clashes with "Plant", and its
    // first rename "[2] PLANT" clashes with "[2] plant".
    loadAndValidate("[Telvane ZAV Orvex\\SD_1]\nDescription=Plant\n"
                    "[Telvane ZAV Orvex\\SD_2]\nDescription=PLANT\n"
                    "[Telvane ZAV Orvex\\SD_3]\nDescription=[2] plant\n"
                    "[Telvane ZAV Orvex\\SD_4]\nDescription=\n",
                    4);
    EXPECT_EQ(SDs->getItems(1)->getDescription(), QStringLiteral("Plant"));
    // "[2] PLANT" is taken by definition 3: the rename goes on until it is unique.
    EXPECT_EQ(SDs->getItems(2)->getDescription(), QStringLiteral("[2] [2] PLANT"));
    EXPECT_EQ(SDs->getItems(3)->getDescription(), QStringLiteral("[2] plant"));
    // An empty description is filled with a text holding the definition's own number, here 4.
    EXPECT_EQ(SDs->getItems(4)->getDescription(), QStringLiteral("Undefined ZAV Definition [4]"));
    // Definition 2 is renamed twice but listed once. The empty description of definition 4 comes
    // first in the list, ahead of the duplicate.
    ASSERT_EQ(DV->DFVErrCount, 2);
    EXPECT_EQ(DV->getDFVErrSDDesc(1), QStringLiteral("Undefined"));
    EXPECT_EQ(DV->getDFVErrFld(1), QStringLiteral("ZAV Definition Description"));
    // The duplicate is listed under the description of definition 1, "Plant", not under the
    // "PLANT" that was renamed.
    EXPECT_EQ(DV->getDFVErrSDDesc(2), QStringLiteral("Plant"));
    EXPECT_EQ(DV->getDFVErrDetails(2),
              QStringLiteral("The [2] ZAV Definition Description is the same as the [1] ZAV Definition Description. Renamed."));
    EXPECT_TRUE(DF->Modified);
}

TEST_F(LoadRepairsTest, LongestDuplicateDescriptionsStillEndUnique)
{
    // Every rename of definition 2 is already taken, up to the longest description.
    const QByteArray name(255, 'n');
    // Definitions 1 and 2 share the full 255 characters, so a prefix only fits if the end is cut
    // off.
    QByteArray text = "[Telvane ZAV Orvex\\SD_1]\nDescription=" + name + "\n[Telvane ZAV Orvex\\SD_2]\nDescription=" + name + "\n";
    QByteArray taken = name;
    int count = 2;
    for (;;) {
        // Each step adds 4 characters in front and drops 4 at the end. After 63 steps 3 of the n's
        // are left; step 64 gives only repeated "[2] " cut at 255, and step 65 gives the same text
        // again, which ends the loop. The file then has 66 definitions.
        const QByteArray next = ("[2] " + taken).left(255);
        if (next == taken)
            break;
        taken = next;
        ++count;
        text += "[Telvane ZAV Orvex\\SD_" + QByteArray::number(count) + "]\nDescription=" + taken + "\n";
    }
    // Prefixing and cutting alone would end on a name that is already taken and stay there, so the
    // check has to find a name outside this chain and still finish.
    loadAndValidate(text, count);
    for (int i = 1; i <= count; ++i) {
        // Compares every pair in capitals, the same case-blind rule the check keeps, so a rename
        // may not clash with any other definition either.
        for (int j = i + 1; j <= count; ++j)
            ASSERT_NE(SDs->getItems(i)->getDescription().toUpper(), SDs->getItems(j)->getDescription().toUpper()) << i << " " << j;
        EXPECT_LE(SDs->getItems(i)->getDescription().size(), 255);
    }
}

TEST_F(LoadRepairsTest, TemplatePathTakesTheDefaultOnlyWhenThereIsOne)
{
    const QByteArray text = "[Telvane ZAV Orvex\\SD_1]\nDescription=Plant\n"
                            "[Telvane ZAV Orvex\\SD_1\\SCF]\nTF_DrivePathFilenameExtnXL=\n"
                            "OF_DrivePathFilenameExtnXL=/out/report.xlsx\n";
    // With index 0 there is no default template: the empty path stays empty and is not an error.
    // Modified must also come back false although loadAndValidate set it.
    UP->setDefaultTFDDLItemIndex(0);
    loadAndValidate(text, 1);
    EXPECT_EQ(errorFields(), QStringList());
    EXPECT_FALSE(DF->Modified);
    EXPECT_EQ(SDs->getItems(1)->SCF->getTF_DrivePathFilenameExtnXL(), QString());

    // With index 3 the same text takes the .xlsx template. The output path already has a folder
    // and that extension, so the template is the only entry.
    UP->setDefaultTFDDLItemIndex(3);
    loadAndValidate(text, 1);
    EXPECT_EQ(errorFields(), QStringList{QStringLiteral("Template File")});
    EXPECT_EQ(SDs->getItems(1)->SCF->getTF_DrivePathFilenameExtnXL(), UP->getTemplateXlsx());
    EXPECT_TRUE(DF->Modified);
}

TEST_F(LoadRepairsTest, OutputPathGetsTheDefaultFolderAndTheTemplatesExtension)
{
    UP->setDefaultOFFolderDDLItemIndex(3);
    UP->setDefaultOFFolderOther(QStringLiteral("/reports"));
    UP->setDefaultXLExtn(2); // new Excel files are .xlsx
    // The output name has neither a folder nor the template's extension, and the data source is a
    // .csv, so three repairs are due.
    loadAndValidate("[Telvane ZAV Orvex\\SD_1]\nDescription=Plant\n"
                    "[Telvane ZAV Orvex\\SD_1\\SCF]\nTF_DrivePathFilenameExtnXL=/t/template.xlsx\n"
                    "OF_DrivePathFilenameExtnXL=report.xls\nDSF_DrivePathFilenameExtnXL=/d/source.csv\n",
                    1);
    const TvoSCF &scf = *SDs->getItems(1)->SCF;
    EXPECT_EQ(scf.getOF_DrivePathFilenameExtnXL(), QStringLiteral("/reports/report.xlsx"));
    EXPECT_EQ(scf.getDSF_DrivePathFilenameExtnXL(), QStringLiteral("/d/source.xlsx"));
    // "Output File" appears twice because one path needed two repairs, the folder and the
    // extension.
    EXPECT_EQ(errorFields(), (QStringList{QStringLiteral("Data Source File"), QStringLiteral("Output File"),
                                          QStringLiteral("Output File")}));
}

TEST_F(LoadRepairsTest, ScheduleSourceTakesTheXmlExtension)
{
    // Both definitions read a schedule (MP) source; only the extension differs, so the single
    // error entry belongs to the .mpx path.
    loadAndValidate("[Telvane ZAV Orvex\\SD_1]\nDescription=Plant\n"
                    "[Telvane ZAV Orvex\\SD_1\\SCF]\nDataSourceType=MP\nDSF_DrivePathFilenameExtnMP=/d/plan.mpx\n"
                    "[Telvane ZAV Orvex\\SD_2]\nDescription=Kept\n"
                    "[Telvane ZAV Orvex\\SD_2\\SCF]\nDataSourceType=MP\nDSF_DrivePathFilenameExtnMP=/d/plan.mpp\n",
                    2);
    EXPECT_EQ(SDs->getItems(1)->SCF->getDSF_DrivePathFilenameExtnMP(), QStringLiteral("/d/plan.xml"));
    // A stored ".mpp" path is never rewritten.
    EXPECT_EQ(SDs->getItems(2)->SCF->getDSF_DrivePathFilenameExtnMP(), QStringLiteral("/d/plan.mpp"));
    EXPECT_EQ(errorFields(), QStringList{QStringLiteral("Data Source File")});
}

TEST_F(LoadRepairsTest, OptionRepairs)
{
    // Definition 1 turns on GeneratePSC and a graph but no curve; definition 2 has a curve,
    // GenerateTGT, but a CostQty that does not go with it alone.
    loadAndValidate("[Telvane ZAV Orvex\\SD_1]\nDescription=No curves\n"
                    "[Telvane ZAV Orvex\\SD_1\\SCO]\nGeneratePSC=1\nGraphMH=1\nCutOffDate=3000000\n"
                    "[Telvane ZAV Orvex\\SD_2]\nDescription=Target only\n"
                    "[Telvane ZAV Orvex\\SD_2\\SCO]\nGenerateTGT=1\nCostQty=ExpendedToDate\nGraphCost=1\n",
                    2);
    const TvoSCO &none = *SDs->getItems(1)->SCO;
    EXPECT_FALSE(none.GeneratePSC || none.GraphMH);
    EXPECT_EQ(none.CutOffDate, TodayDaySerial());
    const TvoSCO &target = *SDs->getItems(2)->SCO;
    EXPECT_EQ(target.CostQty, 0);
    EXPECT_TRUE(target.GraphCost);
    // Only the date is listed. The cleared options and the reset CostQty are silent repairs, yet
    // the file still counts as modified.
    EXPECT_EQ(errorFields(), QStringList{QStringLiteral("Cut Off Date")});
    EXPECT_TRUE(DF->Modified);
}

TEST_F(LoadRepairsTest, SampleDataFileIsMovedBesideTheProgram)
{
    UP->setDefaultOFFolderDDLItemIndex(3);
    UP->setDefaultOFFolderOther(QStringLiteral("/home/me/out"));
    // Passes true to relocate. The data source is a Windows path, so its file name must be found
    // after a backslash on every platform.
    loadAndValidate("[Telvane ZAV Orvex\\SD_1]\nDescription=Sample\n"
                    "[Telvane ZAV Orvex\\SD_1\\SCF]\nDSF_DrivePathFilenameExtnXL=C:\\Program Files\\Samples\\Sample.xlsx\n"
                    "TF_DrivePathFilenameExtnXL=/opt/old/Templates/Template.xlsx\nOF_DrivePathFilenameExtnXL=/x/Output.xlsx\n",
                    1, true);
    const TvoSCF &scf = *SDs->getItems(1)->SCF;
    // Each path keeps its file name and gets a new folder: samples, program templates or the
    // user's output folder.
    EXPECT_EQ(scf.getDSF_DrivePathFilenameExtnXL(), host.sampleDataFolder() + QStringLiteral("Sample.xlsx"));
    EXPECT_EQ(scf.getTF_DrivePathFilenameExtnXL(), host.programFolder() + QStringLiteral("Templates/Template.xlsx"));
    EXPECT_EQ(scf.getOF_DrivePathFilenameExtnXL(), QStringLiteral("/home/me/out/Output.xlsx"));
    // Moving the paths is not a repair: nothing is listed and the file stays unmodified, so the
    // user is not asked to save it.
    EXPECT_EQ(errorFields(), QStringList());
    EXPECT_FALSE(DF->Modified);
}

// An installed program finds its sample data file in its share folder, not
// beside it: the sample's schedules and template are moved there, where
// they are installed with it, and not beside the program, where Validate
// could not find them.
TEST_F(LoadRepairsTest, SampleDataFileFoundInTheShareFolderMovesItsPathsThere)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString share = root.filePath(QStringLiteral("share/telvane-zav-orvex/"));
    // Only the Samples folder is made, with no files in it and no Templates folder, so the
    // expected paths do not depend on the files being there.
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("Samples")));
    // The folder is set before TvoAD is made, so the object starts from this bin folder with share
    // beside it.
    TvoAD::setAppFolderForTests(root.filePath(QStringLiteral("bin")));
    AD = std::make_unique<TvoAD>();
    loadAndValidate("[Telvane ZAV Orvex\\SD_1]\nDescription=Sample\n"
                    "[Telvane ZAV Orvex\\SD_1\\SCF]\nDSF_DrivePathFilenameExtnXL=/usr/share/x/Samples/Sample.xlsx\n"
                    "TF_DrivePathFilenameExtnXL=/usr/share/x/Templates/Template.xlsx\n",
                    1, true);
    const TvoSCF &scf = *SDs->getItems(1)->SCF;
    EXPECT_EQ(scf.getDSF_DrivePathFilenameExtnXL(), share + QStringLiteral("Samples/Sample.xlsx"));
    EXPECT_EQ(scf.getTF_DrivePathFilenameExtnXL(), share + QStringLiteral("Templates/Template.xlsx"));
    // The folder override is static and outlives the test, so it is cleared, after the object that
    // used it is gone, to keep later tests unaffected.
    AD.reset();
    TvoAD::setAppFolderForTests(QString());
}

} // namespace

/*
 * Checks the committed sample data file from three sides: its bytes equal what the model writes
 * for the sample definitions, it opens with its paths moved to this source tree, and both of its
 * definitions validate. The code under test works on the globals UP, DF, DV and SDs. The fixture
 * builds the first three, and each test then fills SDs, either by building the definitions or by
 * opening the file. Validation asks about Excel and Project through two small classes with fixed
 * answers, so neither program is needed.
 */
#include "config/INI_Utils.h"
#include "config/DefinitionHost.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoDVFacts.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
#include "base/Clock.h"
#include "tests/samples/SampleDefinitions.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The program as installed from this source tree: its folder holds
// Templates/ and Samples/.
class SourceTreeHost final : public RecordingHost, public DefinitionHost {
public:
    // The folder ends in a slash, so names can be appended directly.
    QString programFolder() const override { return sourceDir() + u'/'; }
};

class CurrentExcel final : public TvoDVExcelFacts {
public:
    int GetVersion() const override { return 9; }
};

// The Microsoft Project fields the sample definition names.
class ProjectFields final : public TvoDVProjectFacts {
public:
    int TaskFldCount() const override { return static_cast<int>(m_fields.size()); }
    // Callers count from 1. TaskFld(20) reads entry 19, "Text1", the field the sample's filter
    // uses; an index outside 1 to 21 gives an empty string.
    QString TaskFld(int index) const override { return m_fields.value(index - 1); }

private:
    QStringList m_fields = QString::fromLatin1(
        "ID|Name|Baseline Start|Baseline Finish|Baseline1 Start|Baseline1 Finish|Baseline2 Start|Baseline2 Finish|"
        "Baseline Work|Baseline Cost|Start|Finish|Early Start|Early Finish|Late Start|Late Finish|Work|Cost|"
        "% Complete|Text1|Text2").split(u'|');
};

class SampleDataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Clock::setFixedNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        // A failure here ends SetUp and skips the test body, but TearDown still runs and copes
        // with globals not yet built.
        ASSERT_TRUE(m_outputDir.isValid());
        UP = std::make_unique<TvoUP>();
        UP->setDefaultOFFolderDDLItemIndex(3);
        // Sends output to the temporary folder, which is why the opened file's output path is
        // expected there.
        UP->setDefaultOFFolderOther(m_outputDir.path());
        DF = std::make_unique<TvoDF>();
        DV = std::make_unique<TvoDV>();
        // The globals keep pointers to fixture members, so TearDown must withdraw them before the
        // fixture is destroyed.
        setDVExcelFacts(&m_excel);
        setDVProjectFacts(&m_project);
    }
    void TearDown() override
    {
        IniClose(false);
        setDVProjectFacts(nullptr);
        setDVExcelFacts(nullptr);
        // The globals outlive the fixture object, so they are emptied here to give the next test a
        // fresh set.
        SDs.reset();
        DV.reset();
        DF.reset();
        UP.reset();
        Clock::reset();
        QLocale::setDefault(QLocale::c());
    }

    // Opens the committed sample data file as the data file's open does,
    // with its paths moved onto the installed files.
    void openSample()
    {
        SDs = std::make_unique<TvoSDs>();
        DF->SaveState();
        ASSERT_TRUE(DF->OpenDataFileCore(sampleDataFilePath(), true));
    }

    QString configurationErrors() const
    {
        // Errors are numbered from 1; each becomes one line, so a failed check prints the whole
        // list.
        QString text;
        for (int e = 1; e <= DV->CfgErrCount; ++e)
            text += DV->getCfgErrFld(e) + QStringLiteral(": ") + DV->getCfgErrDetails(e) + u'\n';
        return text;
    }

    SourceTreeHost ui; // the recording window host, the program installed from this source tree
    QTemporaryDir m_outputDir;
    CurrentExcel m_excel;
    ProjectFields m_project;
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that can't be opened reads as no bytes, so a missing sample shows up as a difference
    // from the written one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The committed file is exactly what the model writes for the sample
// definitions.  TVO_WRITE_SAMPLE_DATA_FILE=path writes it anew.
TEST_F(SampleDataFileTest, CommittedFileIsTheModelsOwnSave)
{
    buildSampleDefinitions();
    const QString rewrite = qEnvironmentVariable("TVO_WRITE_SAMPLE_DATA_FILE");
    // Comes before the comparison: if the path given is the committed file, the bytes compared
    // below are already the new ones.
    if (!rewrite.isEmpty()) {
        ASSERT_TRUE(writeSampleDataFile(rewrite));
    }
    const QString written = m_outputDir.filePath(QStringLiteral("Sample.zave"));
    ASSERT_TRUE(writeSampleDataFile(written));
    EXPECT_EQ(fileBytes(written), fileBytes(sampleDataFilePath()))
        << "Samples/Sample.zave differs from the model's save; regenerate it with TVO_WRITE_SAMPLE_DATA_FILE";
}

TEST_F(SampleDataFileTest, OpensWithoutDataFileErrorsOntoTheInstalledFiles)
{
    openSample();
    ASSERT_EQ(SDs->Count(), 2);
    // The text after the check is evaluated only when it fails, so error 1 is asked for only when
    // the count is not 0.
    EXPECT_EQ(DV->DFVErrCount, 0) << DV->getDFVErrFld(1).toStdString() << ": " << DV->getDFVErrDetails(1).toStdString();
    EXPECT_FALSE(DF->Modified);

    const TvoSCF &excel = *SDs->getItems(1)->SCF;
    // Folders change while file names stay. The stored
    // /usr/share/telvane-zav-orvex/Samples/Sample_Schedule.xlsx must become the same name under
    // this tree's Samples folder.
    EXPECT_EQ(excel.getDSF_DrivePathFilenameExtnXL(), samplesFolder() + QStringLiteral("Sample_Schedule.xlsx"));
    EXPECT_EQ(excel.getTF_DrivePathFilenameExtnXL(), templatesFolder() + QStringLiteral("Telvane_ZAV_Orvex_Template.xlsx"));
    EXPECT_EQ(excel.getOF_DrivePathFilenameExtnXL(),
              m_outputDir.path() + QStringLiteral("/Sample_Output_Excel.xlsx"));
    EXPECT_TRUE(QFile::exists(excel.getDSF_DrivePathFilenameExtnXL()));
    EXPECT_TRUE(QFile::exists(excel.getTF_DrivePathFilenameExtnXL()));
}

TEST_F(SampleDataFileTest, ExcelDefinitionValidatesWithoutConfigurationErrors)
{
    openSample();
    // ValidateConfiguration is given no definition, so the one to check is made active first.
    SDs->setActiveSD(1);
    DV->ValidateConfiguration(true, true, true);
    EXPECT_EQ(DV->CfgErrCount, 0) << configurationErrors().toStdString();
}

TEST_F(SampleDataFileTest, ProjectDefinitionValidatesWithoutConfigurationErrors)
{
    openSample();
    SDs->setActiveSD(2);
    const TvoSD &project = *SDs->getItems(2);
    ASSERT_EQ(project.SCF->DataSourceType, TvoSCF::DataSourceMP);
    EXPECT_TRUE(project.DSF->Enabled);
    // The filter must have its one row before row 1 is read below.
    ASSERT_EQ(project.DSF->Count(), 1);
    EXPECT_EQ(project.DSF->getItems(1)->getTaskFldMP(), QStringLiteral("Text1"));
    EXPECT_EQ(project.SCF->getDSF_DrivePathFilenameExtnMP(), samplesFolder() + QStringLiteral("Sample_Schedule.xml"));
    DV->ValidateConfiguration(true, true, true);
    EXPECT_EQ(DV->CfgErrCount, 0) << configurationErrors().toStdString();
}

} // namespace

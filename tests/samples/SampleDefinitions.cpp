/*
 * Builds the two sample definitions, one reading an Excel task sheet and one a Microsoft Project
 * XML file, and writes them as a data file. The building goes through the model's own setters into
 * the global SDs, and the writing step takes whatever SDs then holds, so definitions must exist
 * before it is called. Small helpers set what both definitions share, leaving the builder with the
 * source file, the map and the Project filter. The folder functions at the end point into the
 * source tree, unlike the stored paths, which name an installed program.
 */
#include "tests/samples/SampleDefinitions.h"

#include "config/DataFileWriter.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoUILs.h"
#include "base/TextFormat.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QFile>

namespace {

// Stored paths are those of an installed program; opening the sample data
// file moves them onto the samples and templates found beside the program.
const QString InstallFolder = QStringLiteral("/usr/share/telvane-zav-orvex/");
const QString ExcelSchedule = QStringLiteral("Sample_Schedule.xlsx");
const QString ProjectSchedule = QStringLiteral("Sample_Schedule.xml");
const QString TemplateName = QStringLiteral("Telvane_ZAV_Orvex_Template.xlsx");

// Both texts go into the written bytes. As constants they keep the result the same from run to
// run, which the byte comparison with the committed file needs.
const QString ProgramVersion = QStringLiteral("8.0.0.0");
const QString LegalYears = QStringLiteral("2024-2026");

// Columns of the sample task sheet for the nineteen map rows, with their
// headings, and the Microsoft Project fields of the same rows.
struct MapRow {
    const char *column;
    const char *heading;
    const char *projectField;
};

// The order is the link to the model: entry 0 fills map item 1, and so on to 19. Moving a row
// would assign its column to another item without any error.
const MapRow MapRows[19] = {
    {"A", "Task ID", "ID"},
    {"B", "Task Name", "Name"},
    {"F", "Baseline Start", "Baseline Start"},
    {"G", "Baseline Finish", "Baseline Finish"},
    {"H", "Baseline Early Start", "Baseline1 Start"},
    {"I", "Baseline Early Finish", "Baseline1 Finish"},
    {"J", "Baseline Late Start", "Baseline2 Start"},
    {"K", "Baseline Late Finish", "Baseline2 Finish"},
    {"L", "Baseline Man Hours", "Baseline Work"},
    {"M", "Baseline Cost", "Baseline Cost"},
    {"N", "Start", "Start"},
    {"O", "Finish", "Finish"},
    {"P", "Early Start", "Early Start"},
    {"Q", "Early Finish", "Early Finish"},
    {"R", "Late Start", "Late Start"},
    {"S", "Late Finish", "Late Finish"},
    {"T", "Man Hours", "Work"},
    {"U", "Cost", "Cost"},
    {"V", "% Complete", "% Complete"},
};

// Both definitions describe the same project; only the description tells them apart.
void describeProject(TvoSD &sd, const QString &description)
{
    sd.setDescription(description);
    sd.PD->setProjectTitle(QStringLiteral("Northbank Water Treatment Plant Upgrade"));
    sd.PD->setProjectNumber(QStringLiteral("NB-2047"));
    sd.PD->setProjectClient(QStringLiteral("Northbank Water Authority"));
}

void setTemplateAndOutput(TvoSCF &scf, const QString &outputName)
{
    scf.setTF_DrivePathFilenameExtnXL(InstallFolder + QStringLiteral("Templates/") + TemplateName);
    scf.setTF_ProjectSummaryWS(QStringLiteral("Project Summary"));
    scf.setTF_TaskSummaryWS(QStringLiteral("Task Summary"));
    scf.setTF_BaselineSummaryWS(QStringLiteral("Baseline Summary"));
    scf.setTF_TargetSummaryWS(QStringLiteral("Target Summary"));
    scf.setTF_ChartDataWS(QStringLiteral("Chart Data"));
    // The folder is only a stored example. Opening the file replaces it with the user's output
    // folder and keeps the name.
    scf.setOF_DrivePathFilenameExtnXL(QStringLiteral("/home/planner/Documents/") + outputName);
}

// Every curve, extra and quantity, at the schedule's cut-off date.
void setAllOptions(TvoSCO &sco)
{
    sco.setGenerateBL(true);
    sco.setGenerateEarlyBL(true);
    sco.setGenerateLateBL(true);
    sco.setGenerateACT(true);
    sco.setGenerateTGT(true);
    sco.setGenerateEarlyTGT(true);
    sco.setGenerateLateTGT(true);
    sco.setGeneratePSC(true);
    sco.setGeneratePHG(true);
    sco.setGenerateTPD(true);
    sco.setGraphMH(true);
    sco.setGraphCost(true);
    // Dates are stored as days since 30 December 1899, so 27 February 2026 is written as 46080.
    sco.setCutOffDate(static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2026, 2, 27))));
    sco.setMHQty(0);
    sco.setCostQty(0);
    sco.setMHPPPD(8.0);
}

// Reads the options and the source type from the definition, so both must be set before this is
// called.
void setMap(TvoSD &sd)
{
    const TvoSCO &sco = *sd.SCO;
    // Which map fields are required follows from the curves and quantities switched on, so the
    // flags are passed on rather than repeated here.
    sd.DSM->SetRequiredFields(sco.GenerateBL, sco.GenerateEarlyBL, sco.GenerateLateBL, sco.GenerateACT,
                              sco.GenerateTGT, sco.GenerateEarlyTGT, sco.GenerateLateTGT, sco.GraphMH, sco.GraphCost);
    for (int j = 1; j <= 19; ++j) {
        // Map items count from 1 and the table from 0: item 3 takes MapRows[2], column F for Excel
        // or "Baseline Start" for Project.
        const MapRow &row = MapRows[j - 1];
        TvoDSMx &item = *sd.DSM->getItems(j);
        // Only the fields of the definition's own source are filled. An Excel item also gets its
        // column heading; a Project item gets the field name alone.
        if (sd.SCF->DataSourceType == TvoSCF::DataSourceXL) {
            item.setTaskFldXL(QString::fromLatin1(row.column));
            item.setTaskFldDescXL(QString::fromUtf8(row.heading));
        } else {
            item.setTaskFldMP(QString::fromUtf8(row.projectField));
        }
    }
}

} // namespace

void buildSampleDefinitions()
{
    // Replaces any earlier set, so references into the old definitions must not be used
    // afterwards.
    SDs = std::make_unique<TvoSDs>();

    // AddDefinition returns the new position, which getItems takes. This one becomes definition 1
    // and the Project one 2, the numbers the tests use.
    TvoSD &excel = *SDs->getItems(SDs->AddDefinition());
    describeProject(excel, QStringLiteral("Sample - Excel Task Sheet"));
    excel.SCF->setDataSourceType(TvoSCF::DataSourceXL);
    excel.SCF->setDSF_DrivePathFilenameExtnXL(InstallFolder + QStringLiteral("Samples/") + ExcelSchedule);
    excel.SCF->setDSF_TaskWS(QStringLiteral("Task_Table1"));
    excel.SCF->setDSF_THR(1);
    setTemplateAndOutput(*excel.SCF, QStringLiteral("Sample_Output_Excel.xlsx"));
    setAllOptions(*excel.SCO);
    // Last of the calls for this definition, as it relies on the source type and options set
    // above.
    setMap(excel);

    TvoSD &project = *SDs->getItems(SDs->AddDefinition());
    describeProject(project, QStringLiteral("Sample - MS Project XML (Work Tasks)"));
    project.SCF->setDataSourceType(TvoSCF::DataSourceMP);
    project.SCF->setDSF_DrivePathFilenameExtnMP(InstallFolder + QStringLiteral("Samples/") + ProjectSchedule);
    setTemplateAndOutput(*project.SCF, QStringLiteral("Sample_Output_MS_Project.xlsx"));
    setAllOptions(*project.SCO);
    setMap(project);
    // Summary tasks carry no discipline: the filter keeps the work tasks only.
    project.DSF->setEnabled(true);
    // Add gives the position of the new filter row, the only one in the sample.
    TvoDSFx &row = *project.DSF->getItems(project.DSF->Add());
    row.setTaskFldMP(QStringLiteral("Text1"));
    row.setTaskFldDescMP(QStringLiteral("Discipline"));
    row.setFilterOperator(7); // Is Not Blank

    // The Excel definition is left as the active one, whichever was added last.
    SDs->setActiveSD(1);
}

bool writeSampleDataFile(const QString &path)
{
    // SDs is dereferenced, so it must be set by now. The result is false when the write does not
    // succeed.
    return writeDataFileBytes(path, TvoDF::dataFileBytes(*SDs, ProgramVersion, LegalYears)).ok();
}

QString samplesFolder() { return sourceDir() + QStringLiteral("/Samples/"); }
QString templatesFolder() { return sourceDir() + QStringLiteral("/Templates/"); }
// The committed file itself: the tests open it and compare with it, while new copies go to a path
// the caller chooses.
QString sampleDataFilePath() { return samplesFolder() + QStringLiteral("Sample.zave"); }

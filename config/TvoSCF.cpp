/*
 * Holds the paths, passwords and sheet names of one definition and keeps them fit for use. A row
 * table drives resetting, copying, loading, saving and the common repairs, and some rows name a
 * static repair function of their own. SetDefaults first derives the default paths from the
 * preferences, because two rows take their defaults from them. After a load, ValidateDF settles
 * the data source type, moves the sample's paths if asked, and then repairs the fields. The
 * repairs share one pattern: a check on the shared validation object returns true, the field is
 * recorded, and the value is replaced.
 */
#include "config/TvoSCF.h"

#include "config/DataFileSections.h"
#include "config/DefinitionHost.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/INI_Utils.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/TextFormat.h"
#include "config/ConfigTexts.h"

namespace {

const QString kScfPart = QStringLiteral("SCF");
const char *const kDefaultTaskWS = "Task_Table1";
const QString kOutputName = QStringLiteral("Telvane_ZAV_Orvex_Output");

QString section(DataFileEdition edition, int i) { return DataFileSections::part(edition, i, kScfPart); }

// The file name of a path written here or on Windows.
QString anyFileName(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so a bare name starts at 0 and is kept whole.
    // For C:\Data\plan.xlsx the last separator is at 7 and the name starts at 8.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return trimText(path.mid(separator + 1));
}

// Splits at forward slashes only; a path without one comes back whole, trimmed.
QString fileNamePart(const QString &path) { return trimText(path.mid(path.lastIndexOf(u'/') + 1)); }

TvoUP &preferences()
{
    // Stands in while UP is null, so a TvoSCF can be constructed before the preferences exist. It
    // is static because the caller receives a reference that must outlive the call.
    static TvoUP defaults;
    return UP ? *UP : defaults;
}

} // namespace

void TvoSCF::SetDefaults()
{
    // The preferences' default template is the built-in one that suits the
    // installed Excel, one of the two built-in ones, the user's own, or none;
    // the output workbook takes its extension.
    TvoUP &up = preferences();
    // At index 0 the template path stays empty and has no extension to give, so the output
    // workbook's extension comes from the preferences instead.
    DefaultTF = up.DefaultTFDDLItemIndex == 0 ? QString() : up.getDefaultTF();
    const QString extension = up.DefaultTFDDLItemIndex == 0 ? up.getXLFileExtn() : FileExtNoDot(DefaultTF, true);
    DefaultOF = up.getDefaultOFFolder() + kOutputName + extension;

    // Must come last: the template and output rows read their defaults from DefaultTF and
    // DefaultOF, which would still hold the earlier values.
    resetFields(*this, fields());
}

// The repairs and relocateSample write the path members directly, past the setters, so the getters
// trim again.
QString TvoSCF::getDSF_DrivePathFilenameExtnXL() const { return trimText(m_dsfDrivePathFilenameExtnXL); }
QString TvoSCF::getDSF_DrivePathFilenameExtnMP() const { return trimText(m_dsfDrivePathFilenameExtnMP); }
QString TvoSCF::getTF_DrivePathFilenameExtnXL() const { return trimText(m_tfDrivePathFilenameExtnXL); }
QString TvoSCF::getOF_DrivePathFilenameExtnXL() const { return trimText(m_ofDrivePathFilenameExtnXL); }
void TvoSCF::setDSF_DrivePathFilenameExtnXL(const QString &value) { storeTrimmed(m_dsfDrivePathFilenameExtnXL, value); }
void TvoSCF::setDSF_DrivePathFilenameExtnMP(const QString &value) { storeTrimmed(m_dsfDrivePathFilenameExtnMP, value); }
void TvoSCF::setTF_DrivePathFilenameExtnXL(const QString &value) { storeTrimmed(m_tfDrivePathFilenameExtnXL, value); }
void TvoSCF::setOF_DrivePathFilenameExtnXL(const QString &value) { storeTrimmed(m_ofDrivePathFilenameExtnXL, value); }

QString TvoSCF::getDSF_FilenameExtnXL() const { return fileNamePart(m_dsfDrivePathFilenameExtnXL); }
QString TvoSCF::getDSF_FilenameExtnMP() const { return fileNamePart(m_dsfDrivePathFilenameExtnMP); }
QString TvoSCF::getTF_FilenameExtnXL() const { return fileNamePart(m_tfDrivePathFilenameExtnXL); }
QString TvoSCF::getOF_FilenameExtnXL() const { return fileNamePart(m_ofDrivePathFilenameExtnXL); }
QString TvoSCF::getOF_DrivePathXL() const { return trimText(PathWithoutDrive(trimText(m_ofDrivePathFilenameExtnXL))); }

void TvoSCF::setDSF_OpenPasswordXL(const QString &value) { storeAsTyped(m_dsfOpenPasswordXL, value); }
void TvoSCF::setDSF_OpenPasswordMP(const QString &value) { storeAsTyped(m_dsfOpenPasswordMP, value); }
void TvoSCF::setTF_OpenPasswordXL(const QString &value) { storeAsTyped(m_tfOpenPasswordXL, value); }

void TvoSCF::ResetDSF_TaskWS() { DSF_TaskWS = QString::fromLatin1(kDefaultTaskWS); }

bool TvoSCF::setDataSourceType(int value) { return storeChoice(DataSourceType, value, DataSourceXL, DataSourceXL); }

QString TvoSCF::DataSourceTypeToStr(int value) { return value == DataSourceMP ? QStringLiteral("MP") : QStringLiteral("XL"); }

TDataSourceType TvoSCF::StrToDataSourceType(const QString &text)
{
    // Text other than MP, even an empty one, reads as Excel; " mp " still gives DataSourceMP,
    // since blanks and case do not count.
    return trimText(text).compare(QStringLiteral("MP"), Qt::CaseInsensitive) == 0 ? DataSourceMP : DataSourceXL;
}

// The one list of the report worksheets: fields() makes a row of each entry, so a sheet's key,
// default name and label id are changed here alone.
const std::array<TvoSCF::ReportWorksheet, TvoSCF::ReportWorksheetCount> &TvoSCF::ReportWorksheets()
{
    // The Vastel edition's template had a task summary of its own: its name is not taken.
    static const std::array<ReportWorksheet, ReportWorksheetCount> worksheets = {{
        {"TF_ProjectSummaryWS", "Project Summary", &TvoSCF::TF_ProjectSummaryWS, 1614, true},
        {"TF_TaskSummaryWS", "Task Summary", &TvoSCF::TF_TaskSummaryWS, 1615, false},
        {"TF_BaselineSummaryWS", "Baseline Summary", &TvoSCF::TF_BaselineSummaryWS, 1616, true},
        {"TF_TargetSummaryWS", "Target Summary", &TvoSCF::TF_TargetSummaryWS, 1617, true},
        {"TF_ChartDataWS", "Chart Data", &TvoSCF::TF_ChartDataWS, 1618, true},
    }};
    return worksheets;
}

const FieldTable<TvoSCF> &TvoSCF::fields()
{
    using K = FieldKind;
    using S = FieldSource;
    // The lambda runs once, at the first call. It is needed because the worksheet rows are added
    // in a loop between the fixed rows and the output row.
    static const FieldTable<TvoSCF> rows = [] {
        // After the keys and the member, a row gives the default text, the default number, the
        // member holding a default, the greatest length, the label id, the source it belongs to
        // and its own repair. DSF_THR thus defaults to 1, and the template path to whatever
        // DefaultTF holds.
        FieldTable<TvoSCF> table = {
            {{"DataSourceType", nullptr, nullptr, nullptr}, K::SourceType, &TvoSCF::DataSourceType, nullptr, DataSourceXL},
            {{"DSF_ProcessSP", nullptr, nullptr, nullptr}, K::Flag, &TvoSCF::DSF_ProcessSP},
            {{"DSF_DrivePathFilenameExtnXL", "DSF_DrivePathFilenameExtnXL", "DSF_DrivePathFilenameExtnXL", "XLsFilePath"},
             K::Text, &TvoSCF::m_dsfDrivePathFilenameExtnXL, "", 0, nullptr, MaxPath, 1606, S::Excel, &TvoSCF::repairSourceXL},
            {{"DSF_OpenPasswordXL", "DSF_OpenPasswordXL", "DSF_OpenPasswordXL", "XLsOpenPwd"}, K::AsTyped,
             &TvoSCF::m_dsfOpenPasswordXL, "", 0, nullptr, MaxPassword, 1608, S::Excel},
            {{"DSF_TaskWS", "DSF_TaskWS", "DSF_TaskWS", "XLsWS"}, K::AsTyped, &TvoSCF::DSF_TaskWS, kDefaultTaskWS, 0,
             nullptr, MaxSheetName, 1609},
            {{"DSF_THR", "DSF_THR", "DSF_THR", nullptr}, K::Number, &TvoSCF::DSF_THR, nullptr, 1, nullptr, 0, 1610,
             S::Both, &TvoSCF::repairTHR},
            {{"DSF_DrivePathFilenameExtnMP", nullptr, nullptr, nullptr}, K::Text, &TvoSCF::m_dsfDrivePathFilenameExtnMP,
             "", 0, nullptr, MaxPath, 1606, S::Project, &TvoSCF::repairSourceMP},
            {{"DSF_OpenPasswordMP", nullptr, nullptr, nullptr}, K::AsTyped, &TvoSCF::m_dsfOpenPasswordMP, "", 0, nullptr,
             MaxPassword, 1608, S::Project},
            {{"TF_DrivePathFilenameExtnXL", "TF_DrivePathFilenameExtnXL", nullptr, nullptr}, K::Text,
             &TvoSCF::m_tfDrivePathFilenameExtnXL, nullptr, 0, &TvoSCF::DefaultTF, MaxPath, 1611, S::Both,
             &TvoSCF::repairTemplate},
            {{"TF_OpenPasswordXL", "TF_OpenPasswordXL", nullptr, nullptr}, K::AsTyped, &TvoSCF::m_tfOpenPasswordXL, "",
             0, nullptr, MaxPassword, 1613},
        };
        // Excel allows 31 characters in a sheet name, which is the limit these rows carry.
        for (const ReportWorksheet &sheet : ReportWorksheets())
            table.push_back({{sheet.key, sheet.key, sheet.inVastelEdition ? sheet.key : nullptr, nullptr}, K::AsTyped,
                             sheet.name, sheet.defaultName, 0, nullptr, MaxSheetName, sheet.labelText});
        // Keep this row behind the template's: repairOutput compares extensions with the template
        // path, which repairTemplate may change.
        table.push_back({{"OF_DrivePathFilenameExtnXL", "OF_DrivePathFilenameExtnXL", "OF_DrivePathFilenameExtnXL",
                          "XLdFilePath"},
                         K::Text, &TvoSCF::m_ofDrivePathFilenameExtnXL, nullptr, 0, &TvoSCF::DefaultOF, MaxPath, 1619,
                         S::Both, &TvoSCF::repairOutput});
        return table;
    }();
    return rows;
}

// DefaultTF and DefaultOF have no row, so the target keeps its own.
void TvoSCF::Assign(const TvoSCF &from) { copyFields(from, *this, fields()); }

void TvoSCF::LoadDF(int i, DataFileEdition edition)
{
    // The first edition named its sections in another way, so it needs its own helper.
    const QString keys = edition == DataFileEdition::First ? DataFileSections::firstEditionPart(kScfPart, i)
                                                           : section(edition, i);
    loadFields(*this, fields(), keys, edition);
}

// Writes under the current edition's section, whichever edition the definition was loaded from.
void TvoSCF::SaveDF(int i) const { saveFields(*this, fields(), section(DataFileEdition::Current, i)); }

void TvoSCF::ValidateDF(int i, bool relocate)
{
    // The type is settled before anything else, because relocateSample picks the path to move by
    // it and repairFields receives it. A refused type becomes Excel.
    TvoDV &dv = DefinitionRepairs::validation();
    if (dv.CheckDataSourceType(i, uiText(ConfigText::DataSourceTypeLabel), DataSourceType,
                               formatText(uiText(TextExcelFileType), QStringLiteral("xls"), QStringLiteral("xlsx")))) {
        DefinitionRepairs::record(i, uiText(ConfigText::DataSourceTypeLabel));
        ResetDataSourceType();
    }
    // Runs before the field repairs, so that the extension and folder checks see the new paths and
    // not those stored in the file.
    if (relocate)
        relocateSample();
    repairFields(*this, fields(), i, DataSourceType, [](int labelText) { return uiText(labelText); });
}

void TvoSCF::relocateSample()
{
    // The sample data file's schedules are installed with the program:
    // only their names count.  Moving them is no change of the file.
    const DefinitionHost &host = definitionHost();
    // Only the path of the chosen source moves; the other source's path stays as loaded.
    QString &sourcePath = DataSourceType == DataSourceXL ? m_dsfDrivePathFilenameExtnXL : m_dsfDrivePathFilenameExtnMP;
    // Nothing is put between folder and name, so the folder must end with its separator. An empty
    // path becomes the bare folder.
    sourcePath = host.sampleDataFolder() + anyFileName(sourcePath);
    m_tfDrivePathFilenameExtnXL = host.sampleTemplatesFolder() + anyFileName(m_tfDrivePathFilenameExtnXL);
    m_ofDrivePathFilenameExtnXL = preferences().getDefaultOFFolder() + anyFileName(m_ofDrivePathFilenameExtnXL);
}

// Gives the shared source repair the signature a table row expects, bound to the Excel path;
// repairSourceMP does the same for the Project path.
void TvoSCF::repairSourceXL(TvoSCF &files, int i, const QString &label)
{
    repairSource(i, label, files.m_dsfDrivePathFilenameExtnXL, true);
}

void TvoSCF::repairSourceMP(TvoSCF &files, int i, const QString &label)
{
    repairSource(i, label, files.m_dsfDrivePathFilenameExtnMP, false);
}

void TvoSCF::repairSource(int i, const QString &label, QString &path, bool excel)
{
    using namespace DefinitionRepairs;
    TvoDV &dv = validation();
    // The extension is repaired before the folder, so the folder check and the relocated path
    // start from the corrected name. If plan.mpp is refused for a Project source, it becomes
    // plan.xml.
    if (excel ? dv.CheckExtnXL(label, trimText(path)) : dv.CheckExtnMP(label, trimText(path))) {
        record(i, label);
        // Schedules are read as Microsoft Project XML.
        path = withExtension(trimText(path), excel ? preferences().getXLFileExtn() : QStringLiteral(".xml"));
    }
    if (dv.CheckProgramFilesFolder(label, trimText(path))) {
        record(i, label);
        // getRelocatedPath takes no argument and answers for the check just made, so read it
        // before dv checks another path.
        path = dv.getRelocatedPath();
    }
}

void TvoSCF::repairTHR(TvoSCF &files, int i, const QString &label)
{
    // The source file's label and path go along with the number, so that the check can tell which
    // file it concerns. A refused number returns to 1.
    if (DefinitionRepairs::validation().CheckTHR(uiText(ConfigText::DataSourceFileLabel),
                                                 files.getDSF_DrivePathFilenameExtnXL(), label, files.DSF_THR)) {
        DefinitionRepairs::record(i, label);
        files.ResetDSF_THR();
    }
}

void TvoSCF::repairTemplate(TvoSCF &files, int i, const QString &templateLabel)
{
    using namespace DefinitionRepairs;
    TvoDV &dv = validation();
    TvoUP &up = preferences();
    QString &path = files.m_tfDrivePathFilenameExtnXL;
    // With no default template there is nothing to put in an empty path.
    const QString defaultTemplate = up.getDefaultTF();
    // An undefined path is filled first, so that the default put in its place also passes through
    // the extension and folder checks below.
    if (!defaultTemplate.isEmpty() && dv.CheckUndefinedToDefault(templateLabel, trimText(path), defaultTemplate)) {
        record(i, templateLabel);
        path = defaultTemplate;
    }
    if (dv.CheckExtnXL(templateLabel, trimText(path))) {
        record(i, templateLabel);
        path = withExtension(trimText(path), up.getXLFileExtn());
    }
    if (dv.CheckProgramFilesFolder(templateLabel, trimText(path))) {
        record(i, templateLabel);
        path = dv.getRelocatedPath();
    }
}

void TvoSCF::repairOutput(TvoSCF &files, int i, const QString &outputLabel)
{
    using namespace DefinitionRepairs;
    TvoDV &dv = validation();
    TvoUP &up = preferences();
    const QString templateLabel = uiText(ConfigText::TemplateFileLabel);
    QString &path = files.m_ofDrivePathFilenameExtnXL;
    const QString outputFolder = up.getDefaultOFFolder();
    // Only the folder is replaced and the file name stays: C:/Old/out.xlsx with the default folder
    // D:/Out/ becomes D:/Out/out.xlsx. With no default folder there is nothing to move it to, and
    // the check is skipped.
    if (!outputFolder.isEmpty() && dv.CheckFolderToDefault(outputLabel, trimText(path), outputFolder)) {
        record(i, outputLabel);
        path = outputFolder + files.getOF_FilenameExtnXL();
    }
    const QString templatePath = files.getTF_DrivePathFilenameExtnXL();
    // The template's extension has priority: out.xlsx beside a template t.xlsm becomes out.xlsm
    // when the check reports a mismatch. The plain Excel check is made only if no mismatch was
    // reported, so at most one of the two changes the path.
    if (dv.CheckExtnMatch(outputLabel, trimText(path), templateLabel, templatePath)) {
        record(i, outputLabel);
        path = withExtension(trimText(path), FileExtNoDot(templatePath, true));
    } else if (dv.CheckExtnXL(outputLabel, trimText(path))) {
        record(i, outputLabel);
        path = withExtension(trimText(path), up.getXLFileExtn());
    }
}

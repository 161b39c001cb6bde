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

namespace {

const QString kPart = QStringLiteral("SCF");
const QString kDefaultTaskWS = QStringLiteral("Task_Table1");
const QString kDefaultProjectSummaryWS = QStringLiteral("Project Summary");
const QString kDefaultTaskSummaryWS = QStringLiteral("Task Summary");
const QString kDefaultBaselineSummaryWS = QStringLiteral("Baseline Summary");
const QString kDefaultTargetSummaryWS = QStringLiteral("Target Summary");
const QString kDefaultChartDataWS = QStringLiteral("Chart Data");
const QString kOutputName = QStringLiteral("Telvane_ZAV_Orvex_Output");

const QString kDataSourceType = QStringLiteral("DataSourceType");
const QString kProcessSP = QStringLiteral("DSF_ProcessSP");
const QString kDsfPathXL = QStringLiteral("DSF_DrivePathFilenameExtnXL");
const QString kDsfPasswordXL = QStringLiteral("DSF_OpenPasswordXL");
const QString kTaskWS = QStringLiteral("DSF_TaskWS");
const QString kTHR = QStringLiteral("DSF_THR");
const QString kDsfPathMP = QStringLiteral("DSF_DrivePathFilenameExtnMP");
const QString kDsfPasswordMP = QStringLiteral("DSF_OpenPasswordMP");
const QString kTfPath = QStringLiteral("TF_DrivePathFilenameExtnXL");
const QString kTfPassword = QStringLiteral("TF_OpenPasswordXL");
const QString kProjectSummaryWS = QStringLiteral("TF_ProjectSummaryWS");
const QString kTaskSummaryWS = QStringLiteral("TF_TaskSummaryWS");
const QString kBaselineSummaryWS = QStringLiteral("TF_BaselineSummaryWS");
const QString kTargetSummaryWS = QStringLiteral("TF_TargetSummaryWS");
const QString kChartDataWS = QStringLiteral("TF_ChartDataWS");
const QString kOfPath = QStringLiteral("OF_DrivePathFilenameExtnXL");

QString section(DataFileEdition edition, int i) { return DataFileSections::part(edition, i, kPart); }

void storeTrimmed(QString &field, const QString &value)
{
    if (value != field)
        field = trimText(value);
}

void storeAsTyped(QString &field, const QString &value)
{
    if (value != field)
        field = value;
}

// The file name of a path written here or on Windows.
QString anyFileName(const QString &path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return trimText(path.mid(separator + 1));
}

QString fileNamePart(const QString &path) { return trimText(path.mid(path.lastIndexOf(u'/') + 1)); }

TvoUP &preferences()
{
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
    DefaultTF = up.DefaultTFDDLItemIndex == 0 ? QString() : up.getDefaultTF();
    const QString extension = up.DefaultTFDDLItemIndex == 0 ? up.getXLFileExtn() : FileExtNoDot(DefaultTF, true);
    DefaultOF = up.getDefaultOFFolder() + kOutputName + extension;

    DataSourceType = DataSourceXL;
    DSF_ProcessSP = false;
    m_dsfDrivePathFilenameExtnXL.clear();
    m_dsfOpenPasswordXL.clear();
    DSF_TaskWS = kDefaultTaskWS;
    DSF_THR = 1;
    m_dsfDrivePathFilenameExtnMP.clear();
    m_dsfOpenPasswordMP.clear();
    m_tfDrivePathFilenameExtnXL = DefaultTF;
    m_tfOpenPasswordXL.clear();
    TF_ProjectSummaryWS = kDefaultProjectSummaryWS;
    TF_TaskSummaryWS = kDefaultTaskSummaryWS;
    TF_BaselineSummaryWS = kDefaultBaselineSummaryWS;
    TF_TargetSummaryWS = kDefaultTargetSummaryWS;
    TF_ChartDataWS = kDefaultChartDataWS;
    m_ofDrivePathFilenameExtnXL = DefaultOF;
}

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

void TvoSCF::ResetDSF_TaskWS() { DSF_TaskWS = kDefaultTaskWS; }

bool TvoSCF::setDataSourceType(int value)
{
    if (IsInvalidDataSourceType(DataSourceType))
        DataSourceType = DataSourceXL;
    if (IsInvalidDataSourceType(value))
        return true;
    DataSourceType = static_cast<TDataSourceType>(value);
    return false;
}

QString TvoSCF::DataSourceTypeToStr(int value) { return value == DataSourceMP ? QStringLiteral("MP") : QStringLiteral("XL"); }

TDataSourceType TvoSCF::StrToDataSourceType(const QString &text)
{
    return trimText(text).compare(QStringLiteral("MP"), Qt::CaseInsensitive) == 0 ? DataSourceMP : DataSourceXL;
}

void TvoSCF::loadWorksheetNames(const QString &keys)
{
    setTF_ProjectSummaryWS(IniReadString(keys, kProjectSummaryWS, kDefaultProjectSummaryWS));
    setTF_TaskSummaryWS(IniReadString(keys, kTaskSummaryWS, kDefaultTaskSummaryWS));
    setTF_BaselineSummaryWS(IniReadString(keys, kBaselineSummaryWS, kDefaultBaselineSummaryWS));
    setTF_TargetSummaryWS(IniReadString(keys, kTargetSummaryWS, kDefaultTargetSummaryWS));
    setTF_ChartDataWS(IniReadString(keys, kChartDataWS, kDefaultChartDataWS));
}

void TvoSCF::LoadDF(int i)
{
    const QString keys = section(DataFileEdition::Current, i);
    setDataSourceType(StrToDataSourceType(IniReadString(keys, kDataSourceType, QStringLiteral("XL"))));
    setDSF_ProcessSP(IniReadBool(keys, kProcessSP, false));
    setDSF_DrivePathFilenameExtnXL(IniReadString(keys, kDsfPathXL, {}));
    setDSF_OpenPasswordXL(IniReadString(keys, kDsfPasswordXL, {}));
    setDSF_TaskWS(IniReadString(keys, kTaskWS, kDefaultTaskWS));
    setDSF_THR(IniReadInteger(keys, kTHR, 1));
    setDSF_DrivePathFilenameExtnMP(IniReadString(keys, kDsfPathMP, {}));
    setDSF_OpenPasswordMP(IniReadString(keys, kDsfPasswordMP, {}));
    setTF_DrivePathFilenameExtnXL(IniReadString(keys, kTfPath, DefaultTF));
    setTF_OpenPasswordXL(IniReadString(keys, kTfPassword, {}));
    loadWorksheetNames(keys);
    setOF_DrivePathFilenameExtnXL(IniReadString(keys, kOfPath, DefaultOF));
}

void TvoSCF::setExcelOnlySource()
{
    setDataSourceType(DataSourceXL);
    setDSF_ProcessSP(false);
    setDSF_DrivePathFilenameExtnMP(QString());
    setDSF_OpenPasswordMP(QString());
}

void TvoSCF::LoadDFKelo(int i)
{
    const QString keys = section(DataFileEdition::Kelo, i);
    setExcelOnlySource();
    setDSF_DrivePathFilenameExtnXL(IniReadString(keys, kDsfPathXL, {}));
    setDSF_OpenPasswordXL(IniReadString(keys, kDsfPasswordXL, {}));
    setDSF_TaskWS(IniReadString(keys, kTaskWS, kDefaultTaskWS));
    setDSF_THR(IniReadInteger(keys, kTHR, 1));
    setTF_DrivePathFilenameExtnXL(IniReadString(keys, kTfPath, DefaultTF));
    setTF_OpenPasswordXL(IniReadString(keys, kTfPassword, {}));
    loadWorksheetNames(keys);
    setOF_DrivePathFilenameExtnXL(IniReadString(keys, kOfPath, DefaultOF));
}

void TvoSCF::LoadDFVastel(int i)
{
    const QString keys = section(DataFileEdition::Vastel, i);
    setExcelOnlySource();
    setDSF_DrivePathFilenameExtnXL(IniReadString(keys, kDsfPathXL, {}));
    setDSF_OpenPasswordXL(IniReadString(keys, kDsfPasswordXL, {}));
    setDSF_TaskWS(IniReadString(keys, kTaskWS, kDefaultTaskWS));
    setDSF_THR(IniReadInteger(keys, kTHR, 1));
    // The Vastel edition had one template of its own: the default replaces it.
    setTF_DrivePathFilenameExtnXL(DefaultTF);
    setTF_OpenPasswordXL(QString());
    loadWorksheetNames(keys);
    setTF_TaskSummaryWS(kDefaultTaskSummaryWS);
    setOF_DrivePathFilenameExtnXL(IniReadString(keys, kOfPath, DefaultOF));
}

void TvoSCF::LoadDFFirst(int i)
{
    const QString keys = DataFileSections::firstEditionPart(kPart, i);
    setExcelOnlySource();
    setDSF_DrivePathFilenameExtnXL(IniReadString(keys, QStringLiteral("XLsFilePath"), {}));
    setDSF_OpenPasswordXL(IniReadString(keys, QStringLiteral("XLsOpenPwd"), {}));
    setDSF_TaskWS(IniReadString(keys, QStringLiteral("XLsWS"), kDefaultTaskWS));
    setDSF_THR(1);
    setTF_DrivePathFilenameExtnXL(DefaultTF);
    setTF_OpenPasswordXL(QString());
    setTF_ProjectSummaryWS(kDefaultProjectSummaryWS);
    setTF_TaskSummaryWS(kDefaultTaskSummaryWS);
    setTF_BaselineSummaryWS(kDefaultBaselineSummaryWS);
    setTF_TargetSummaryWS(kDefaultTargetSummaryWS);
    setTF_ChartDataWS(kDefaultChartDataWS);
    setOF_DrivePathFilenameExtnXL(IniReadString(keys, QStringLiteral("XLdFilePath"), DefaultOF));
}

void TvoSCF::SaveDF(int i) const
{
    const QString keys = section(DataFileEdition::Current, i);
    IniWriteString(keys, kDataSourceType, DataSourceTypeToStr(DataSourceType));
    IniWriteBool(keys, kProcessSP, DSF_ProcessSP);
    IniWriteString(keys, kDsfPathXL, getDSF_DrivePathFilenameExtnXL());
    IniWriteString(keys, kDsfPasswordXL, m_dsfOpenPasswordXL);
    IniWriteString(keys, kTaskWS, DSF_TaskWS);
    IniWriteInteger(keys, kTHR, DSF_THR);
    IniWriteString(keys, kDsfPathMP, getDSF_DrivePathFilenameExtnMP());
    IniWriteString(keys, kDsfPasswordMP, m_dsfOpenPasswordMP);
    IniWriteString(keys, kTfPath, getTF_DrivePathFilenameExtnXL());
    IniWriteString(keys, kTfPassword, m_tfOpenPasswordXL);
    IniWriteString(keys, kProjectSummaryWS, TF_ProjectSummaryWS);
    IniWriteString(keys, kTaskSummaryWS, TF_TaskSummaryWS);
    IniWriteString(keys, kBaselineSummaryWS, TF_BaselineSummaryWS);
    IniWriteString(keys, kTargetSummaryWS, TF_TargetSummaryWS);
    IniWriteString(keys, kChartDataWS, TF_ChartDataWS);
    IniWriteString(keys, kOfPath, getOF_DrivePathFilenameExtnXL());
}

void TvoSCF::ValidateDF(int i, bool relocate)
{
    using namespace DefinitionRepairs;
    TvoDV &dv = validation();
    TvoUP &up = preferences();
    if (dv.CheckDataSourceType(i, uiText(1605), DataSourceType,
                               formatText(uiText(102), QStringLiteral("xls"), QStringLiteral("xlsx")))) {
        record(i, uiText(1605));
        ResetDataSourceType();
    }
    const QString sourceLabel = uiText(1606);
    const bool isExcel = DataSourceType == DataSourceXL;
    QString &sourcePath = isExcel ? m_dsfDrivePathFilenameExtnXL : m_dsfDrivePathFilenameExtnMP;
    if (relocate) {
        // The sample data file's schedules are installed with the program:
        // only their names count.  Moving them is no change of the file.
        const DefinitionHost &host = definitionHost();
        sourcePath = host.sampleDataFolder() + anyFileName(sourcePath);
        m_tfDrivePathFilenameExtnXL = host.programFolder() + QStringLiteral("Templates/") + anyFileName(m_tfDrivePathFilenameExtnXL);
        m_ofDrivePathFilenameExtnXL = up.getDefaultOFFolder() + anyFileName(m_ofDrivePathFilenameExtnXL);
    }
    if (isExcel)
        validateSource(i, m_dsfDrivePathFilenameExtnXL, m_dsfOpenPasswordXL, true);
    else
        validateSource(i, m_dsfDrivePathFilenameExtnMP, m_dsfOpenPasswordMP, false);
    cutTooLong(i, uiText(1609), DSF_TaskWS, MaxSheetName);
    if (dv.CheckTHR(sourceLabel, getDSF_DrivePathFilenameExtnXL(), uiText(1610), DSF_THR)) {
        record(i, uiText(1610));
        ResetDSF_THR();
    }

    const QString templateLabel = uiText(1611);
    cutTooLong(i, templateLabel, m_tfDrivePathFilenameExtnXL, MaxPath);
    // With no default template there is nothing to put in an empty path.
    const QString defaultTemplate = up.getDefaultTF();
    if (!defaultTemplate.isEmpty() && dv.CheckUndefinedToDefault(templateLabel, getTF_DrivePathFilenameExtnXL(), defaultTemplate)) {
        record(i, templateLabel);
        m_tfDrivePathFilenameExtnXL = defaultTemplate;
    }
    if (dv.CheckExtnXL(templateLabel, getTF_DrivePathFilenameExtnXL())) {
        record(i, templateLabel);
        m_tfDrivePathFilenameExtnXL = withExtension(getTF_DrivePathFilenameExtnXL(), up.getXLFileExtn());
    }
    if (dv.CheckProgramFilesFolder(templateLabel, getTF_DrivePathFilenameExtnXL())) {
        record(i, templateLabel);
        m_tfDrivePathFilenameExtnXL = dv.getRelocatedPath();
    }
    cutTooLong(i, uiText(1613), m_tfOpenPasswordXL, MaxPassword);
    cutTooLong(i, uiText(1614), TF_ProjectSummaryWS, MaxSheetName);
    cutTooLong(i, uiText(1615), TF_TaskSummaryWS, MaxSheetName);
    cutTooLong(i, uiText(1616), TF_BaselineSummaryWS, MaxSheetName);
    cutTooLong(i, uiText(1617), TF_TargetSummaryWS, MaxSheetName);
    cutTooLong(i, uiText(1618), TF_ChartDataWS, MaxSheetName);

    const QString outputLabel = uiText(1619);
    cutTooLong(i, outputLabel, m_ofDrivePathFilenameExtnXL, MaxPath);
    const QString outputFolder = up.getDefaultOFFolder();
    if (!outputFolder.isEmpty() && dv.CheckFolderToDefault(outputLabel, getOF_DrivePathFilenameExtnXL(), outputFolder)) {
        record(i, outputLabel);
        m_ofDrivePathFilenameExtnXL = outputFolder + getOF_FilenameExtnXL();
    }
    if (dv.CheckExtnMatch(outputLabel, getOF_DrivePathFilenameExtnXL(), templateLabel, getTF_DrivePathFilenameExtnXL())) {
        record(i, outputLabel);
        m_ofDrivePathFilenameExtnXL = withExtension(getOF_DrivePathFilenameExtnXL(),
                                                    FileExtNoDot(getTF_DrivePathFilenameExtnXL(), true));
    } else if (dv.CheckExtnXL(outputLabel, getOF_DrivePathFilenameExtnXL())) {
        record(i, outputLabel);
        m_ofDrivePathFilenameExtnXL = withExtension(getOF_DrivePathFilenameExtnXL(), up.getXLFileExtn());
    }
}

void TvoSCF::validateSource(int i, QString &path, QString &password, bool excel)
{
    using namespace DefinitionRepairs;
    TvoDV &dv = validation();
    const QString label = uiText(1606);
    cutTooLong(i, label, path, MaxPath);
    if (excel ? dv.CheckExtnXL(label, trimText(path)) : dv.CheckExtnMP(label, trimText(path))) {
        record(i, label);
        // Schedules are read as Microsoft Project XML.
        path = withExtension(trimText(path), excel ? preferences().getXLFileExtn() : QStringLiteral(".xml"));
    }
    if (dv.CheckProgramFilesFolder(label, trimText(path))) {
        record(i, label);
        path = dv.getRelocatedPath();
    }
    cutTooLong(i, uiText(1608), password, MaxPassword);
}

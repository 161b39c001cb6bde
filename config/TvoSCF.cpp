#include "config/TvoSCF.h"

#include "config/DataFileSections.h"
#include "config/DefinitionHost.h"
#include "config/INI_Utils.h"
#include "core/StringUtils.h"
#include "core/TvoUP.h"
#include "core/base/TextFormat.h"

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

QString fileNamePart(const QString &path) { return trimText(path.mid(path.lastIndexOf(u'/') + 1)); }

const TvoUP &preferences()
{
    static const TvoUP defaults;
    return UP ? *UP : defaults;
}

} // namespace

void TvoSCF::SetDefaults()
{
    const TvoUP &up = preferences();
    QString extension;
    switch (up.DefaultTFDDLItemIndex) {
    case 1: {
        const bool oldExcel = definitionHost().excelDefaultExtn().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0;
        DefaultTF = oldExcel ? up.getTemplateXls() : up.getTemplateXlsx();
        extension = oldExcel ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
        break;
    }
    case 2:
        DefaultTF = up.getTemplateXls();
        extension = QStringLiteral(".xls");
        break;
    case 3:
        DefaultTF = up.getTemplateXlsx();
        extension = QStringLiteral(".xlsx");
        break;
    case 4:
        DefaultTF = up.getDefaultTF();
        extension = FileExtNoDot(DefaultTF, true);
        break;
    default:
        DefaultTF.clear();
        extension = up.getXLFileExtn();
        break;
    }
    QString folder;
    switch (up.DefaultOFFolderDDLItemIndex) {
    case 1: folder = DesktopFolder(); break;
    case 2: folder = DocumentsFolder(); break;
    case 3: folder = up.getDefaultOFFolder(); break;
    default: break;
    }
    DefaultOF = folder + kOutputName + extension;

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
    Q_UNUSED(i);
    Q_UNUSED(relocate);
}

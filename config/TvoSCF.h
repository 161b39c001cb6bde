#pragma once

#include "config/DefinitionFields.h"

#include <QString>

#include <array>
#include <cstdint>

// 0 Microsoft Project, 1 Excel.
using TDataSourceType = std::uint8_t;

// The S curve files of one definition: the data source, the template
// workbook with its five report worksheets, and the output workbook.
class TvoSCF {
public:
    static constexpr TDataSourceType DataSourceMP = ProjectSourceType;
    static constexpr TDataSourceType DataSourceXL = ExcelSourceType;
    static constexpr int MaxPath = 260;
    static constexpr int MaxPassword = 255;
    static constexpr int MaxSheetName = 31;
    static constexpr int ReportWorksheetCount = 5;

    // The five report worksheets of the template (and so of the output
    // workbook), in the order of the data file.
    struct ReportWorksheet {
        const char *key;
        const char *defaultName;
        QString TvoSCF::*name;
        int labelText;
        bool inVastelEdition;
    };
    static const std::array<ReportWorksheet, ReportWorksheetCount> &ReportWorksheets();

    TvoSCF() { SetDefaults(); }

    // Takes the default template and output paths from the preferences.
    void SetDefaults();
    void Reset() { SetDefaults(); }
    void Assign(const TvoSCF &from);

    QString getDSF_DrivePathFilenameExtnXL() const;
    QString getDSF_DrivePathFilenameExtnMP() const;
    QString getTF_DrivePathFilenameExtnXL() const;
    QString getOF_DrivePathFilenameExtnXL() const;
    void setDSF_DrivePathFilenameExtnXL(const QString &value);
    void setDSF_DrivePathFilenameExtnMP(const QString &value);
    void setTF_DrivePathFilenameExtnXL(const QString &value);
    void setOF_DrivePathFilenameExtnXL(const QString &value);

    QString getDSF_FilenameExtnXL() const;
    QString getDSF_FilenameExtnMP() const;
    QString getTF_FilenameExtnXL() const;
    QString getOF_FilenameExtnXL() const;
    // The output path's folder with its trailing separator.
    QString getOF_DrivePathXL() const;

    // Passwords are kept exactly as typed.
    QString getDSF_OpenPasswordXL() const { return m_dsfOpenPasswordXL; }
    void setDSF_OpenPasswordXL(const QString &value);
    QString getDSF_OpenPasswordMP() const { return m_dsfOpenPasswordMP; }
    void setDSF_OpenPasswordMP(const QString &value);
    QString getTF_OpenPasswordXL() const { return m_tfOpenPasswordXL; }
    void setTF_OpenPasswordXL(const QString &value);

    void setDSF_TaskWS(const QString &value) { DSF_TaskWS = value; }
    void setTF_ProjectSummaryWS(const QString &value) { TF_ProjectSummaryWS = value; }
    void setTF_TaskSummaryWS(const QString &value) { TF_TaskSummaryWS = value; }
    void setTF_BaselineSummaryWS(const QString &value) { TF_BaselineSummaryWS = value; }
    void setTF_TargetSummaryWS(const QString &value) { TF_TargetSummaryWS = value; }
    void setTF_ChartDataWS(const QString &value) { TF_ChartDataWS = value; }
    void setDSF_THR(int value) { DSF_THR = value; }
    void setDSF_ProcessSP(bool value) { DSF_ProcessSP = value; }
    void ResetDSF_TaskWS();
    void ResetDSF_THR() { DSF_THR = 1; }

    static bool IsInvalidDataSourceType(int value) { return value < 0 || value > 1; }
    // True (and the type kept) when value is not a data source type.
    bool setDataSourceType(int value);
    void ResetDataSourceType() { setDataSourceType(DataSourceXL); }
    static QString DataSourceTypeToStr(int value);
    static TDataSourceType StrToDataSourceType(const QString &text);

    static int getTF_TaskSummaryFirstRow() { return 13; }
    static int getTF_ChartDataFirstRow() { return 8; }

    // The earlier editions knew Excel sources only; the Vastel edition had
    // one template of its own and the first edition none: the default replaces it.
    void LoadDF(int i, DataFileEdition edition);
    void SaveDF(int i) const;
    void ValidateDF(int i, bool relocate);

    static const FieldTable<TvoSCF> &fields();

    // Read directly; change through the setters.
    QString DefaultTF;
    QString DefaultOF;
    TDataSourceType DataSourceType = DataSourceXL;
    bool DSF_ProcessSP = false;
    QString DSF_TaskWS;
    int DSF_THR = 1;
    QString TF_ProjectSummaryWS;
    QString TF_TaskSummaryWS;
    QString TF_BaselineSummaryWS;
    QString TF_TargetSummaryWS;
    QString TF_ChartDataWS;

private:
    // The repairs after a load that follow the length repairs of their fields.
    void relocateSample();
    static void repairSourceXL(TvoSCF &files, int i, const QString &label);
    static void repairSourceMP(TvoSCF &files, int i, const QString &label);
    // Extension and folder of a data source path.
    static void repairSource(int i, const QString &label, QString &path, bool excel);
    static void repairTHR(TvoSCF &files, int i, const QString &label);
    static void repairTemplate(TvoSCF &files, int i, const QString &label);
    static void repairOutput(TvoSCF &files, int i, const QString &label);

    QString m_dsfDrivePathFilenameExtnXL;
    QString m_dsfOpenPasswordXL;
    QString m_dsfDrivePathFilenameExtnMP;
    QString m_dsfOpenPasswordMP;
    QString m_tfDrivePathFilenameExtnXL;
    QString m_tfOpenPasswordXL;
    QString m_ofDrivePathFilenameExtnXL;
};

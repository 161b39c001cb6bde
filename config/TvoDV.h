#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A window that lists one of the two error lists: it holds one row per
// entry ("1".."n") and reads the entries from validation when it draws.
class TvoDVListView {
public:
    virtual ~TvoDVListView() = default;
    // Empties the rows, adds count rows and selects the first, if any.
    virtual void RefillRows(int count) = 0;
};

// Validation: the checks that every window and loader runs on a field, the
// configuration-error list of the active definition and the data-file error
// list of the last load.
//
// Check protocol: each check answers true when the value is INVALID and
// leaves the texts of the fault in the Last fields below (it empties all six
// first).  A check never changes the value; the caller repairs it.  A twin
// whose name ends in Dlg runs its check and, on a fault, shows LastMessage
// as a warning with one Close button.
//
// Paths are native absolute Linux paths.  A path written on Windows (a drive
// letter or a network share) passes the drive test, so that it is reported
// as a file that cannot be found rather than rewritten.
class TvoDV {
public:
    TvoDV();

    // The product's tab ids (catalogue numbers of the tab names).
    static constexpr int TabHome = 80;
    static constexpr int TabSCF = 99;
    static constexpr int TabSCO = 133;
    static constexpr int TabDSM = 214;
    static constexpr int TabDSF = 224;

    // The extension of a Microsoft Project data source on this platform
    // (Microsoft Project XML); ".mpp" is still accepted and reported when
    // opened.  The windows propose and filter with this one.
    static constexpr const char *ProjectSourceExtension = "xml";

    // --- The configuration-error list (entries 1..CfgErrCount) ---
    int CfgErrCount = 0;
    QString getCfgErrTab(int i) const;
    QString getCfgErrFld(int i) const;
    QString getCfgErrDetails(int i) const;
    QString getCfgErrFldVal(int i) const;
    int getCfgErrTabID(int i) const;
    int getCfgErrFldID(int i) const;
    int getCfgErrRowID(int i) const;
    void ClearCfgErr();
    // The value of a password field (1608, 1613) is stored masked: a
    // password never appears in an error list.
    void AddCfgErr(const QString &tab, const QString &field, const QString &details, const QString &fldVal,
                   int tabId, int fldId, int rowId);

    // --- Validation of the active definition (item ActiveSD of SDs) ---
    // Fills the configuration-error list tab by tab, repairs what it can
    // (marking the data file modified) and refills the list's window.
    void ValidateConfiguration(bool dataSource, bool templateFile, bool outputFile);
    void ValidateSCF_DSF();
    void ValidateSCF_TF();
    void ValidateSCF_OF();
    void ValidateSCO();
    void ValidateDSM();
    void ValidateDSF();
    // Before the two previews (i is the active definition).
    void ValidateForDatePreview(int i);
    void ValidateForDSFPreview();

    // --- The data-file error list (entries 1..DFVErrCount) ---
    int DFVErrCount = 0;
    QString getDFVErrSDDesc(int i) const;
    QString getDFVErrFld(int i) const;
    QString getDFVErrDetails(int i) const;
    void ClearDFVErr();
    // Appends an entry for definition i (its description, or "Undefined");
    // returns the new DFVErrCount.
    int AddDFVErr(int i, const QString &field, const QString &details);
    // How AddDFVErr learns the description of definition i; by default from
    // the definitions list SDs.
    std::function<QString(int)> DefinitionDescription;

    // The windows that show the two lists (not owned; nullptr when none).
    void setCfgErrView(TvoDVListView *view) { m_cfgErrView = view; }
    void setDFVErrView(TvoDVListView *view) { m_dfvErrView = view; }
    TvoDVListView *cfgErrView() const { return m_cfgErrView; }
    TvoDVListView *dfvErrView() const { return m_dfvErrView; }
    // Refill the window's rows from the list, after a validation or a load.
    void RefillCfgErrView();
    void RefillDFVErrView();

    // --- Illegal characters found by the last character check ---
    QString getIllegalChars() const;
    void ClearIllegalChars() { m_illegalChars.clear(); }
    void AddIllegalChar(const QString &c);

    // --- The texts of the last check ---
    QString LastDFVErrDetails;
    QString LastStatus;
    QString LastMessage;
    QString LastCfgErrDetails;
    QString LastCfgErrFldVal;
    QString LastMessageID;
    QString getRelocatedPath() const;

    // --- Files and paths ---
    bool CheckDataFileFound(const QString &label, const QString &path, bool flag);
    bool CheckDataFileExtn(const QString &label, const QString &path);
    bool CheckFileFound(const QString &label, const QString &path);
    bool CheckDPFE(const QString &label, const QString &path);
    bool CheckDrive(const QString &label, const QString &path);
    bool CheckFilename(const QString &label, const QString &path);
    bool CheckExtnXL(const QString &label, const QString &path);
    bool CheckXLFile(const QString &label, const QString &path);
    bool CheckExtnMP(const QString &label, const QString &path);
    bool CheckMPFile(const QString &label, const QString &path);
    bool CheckExtnMatch(const QString &label1, const QString &path1, const QString &label2, const QString &path2);
    bool CheckPath(const QString &label, const QString &path);
    bool CheckPathChars(const QString &path);
    // True when something other than a regular file is at path, through
    // links: "The Template File is a named pipe, not a file."  Nothing
    // there, or a path written on Windows, passes (other checks tell those).
    bool CheckNoFileAtPath(const QString &label, const QString &path);
    // Whether Process could write a file at path, as it checks before it
    // asks anything: true when a named pipe, a device, a socket or a folder
    // is there (CheckNoFileAtPath's texts), when the system cannot follow
    // the path (a loop of links), or when part of its folder (folderLabel,
    // "Output File Folder") is a file, so that no folder can be made there.
    bool CheckWriteTarget(const QString &label, const QString &folderLabel, const QString &path);

    // --- Worksheets, rows, values ---
    bool CheckWS(const QString &label, const QString &name);
    bool CheckTHR(const QString &fileLabel, const QString &path, const QString &label, int row);
    // Two texts that must differ (worksheet names, columns, fields): compared
    // after upper-casing.
    bool CheckNotSameFile(const QString &label1, const QString &value1, const QString &label2, const QString &value2);
    // Two paths that must name different files: decided on the canonical
    // paths (and the file identity when both exist), so that no other
    // spelling of one file passes.
    bool CheckNotSamePath(const QString &label1, const QString &path1, const QString &label2, const QString &path2);
    bool CheckDataSourceType(int i, const QString &label, int type, const QString &resetText);
    bool CheckTooLong(const QString &label, const QString &text, int max);
    bool CheckDescription(const QString &description);
    bool CheckDescriptionUnique(int i, const QString &label1, const QString &description1,
                                const QString &label2, const QString &description2);

    // --- Options, map and filter ---
    bool CheckTaskFldXL(const QString &fileLabel, const QString &path, const QString &label, const QString &letters);
    bool CheckTaskFldMP(const QString &fileLabel, const QString &path, const QString &label, const QString &name);
    bool CheckFilterTaskFldXL(const QString &fileLabel, const QString &path, const QString &label, const QString &letters);
    bool CheckFilterTaskFldMP(const QString &fileLabel, const QString &path, const QString &label, const QString &name);
    bool CheckDataOptions(bool generateBL, bool generateACT, bool generateTGT);
    bool CheckCutOffDate(double date);
    bool CheckQuantityOptions(bool noDataOption, bool graphMH, bool graphCost);
    bool CheckQuantity(int i, const QString &label, int value);
    bool CheckMHPPPDText(const QString &text);
    bool CheckMHPPPD(double value);
    bool CheckFilterDefined(bool enabled, int count);
    bool CheckFilterOperatorRange(int i, const QString &label, int filterOperator);
    bool CheckFilterRowDefined(const QString &label, const QString &field, const QString &description,
                               int filterOperator, const QString &value);
    bool CheckFilterRowCells(const QString &andOr, const QString &label, const QString &field,
                             const QString &description, const QString &filterOperator, const QString &value);
    bool CheckFilterValue(int filterOperator, const QString &label, const QString &value);
    bool CheckExclusiveFilterRows(const QString &field2, const QString &label2, const QString &opText2, const QString &value2,
                                  const QString &field1, const QString &label1, const QString &opText1, const QString &value1);
    bool CheckExclusiveStartsEndsWith(const QString &field2, const QString &label2, const QString &opText2, const QString &value2,
                                      const QString &field1, const QString &label1, const QString &opText1, const QString &value1);
    bool CheckDuplicateFilterRow(const QString &label2, const QString &field2, const QString &opText2, const QString &value2,
                                 const QString &label1, const QString &field1, const QString &opText1, const QString &value1);

    // --- Checks of a loaded data file ---
    bool CheckDescriptionDF(int i, const QString &label, const QString &description);
    bool CheckUndefinedToDefault(const QString &label, const QString &value, const QString &defaultValue);
    bool CheckFolderToDefault(const QString &label, const QString &path, const QString &defaultValue);
    bool CheckProgramFilesFolder(const QString &label, const QString &path);

    // --- The Dlg twins: the check, and its warning on a fault ---
    bool CheckDataFileFoundDlg(const QString &label, const QString &path, bool flag);
    bool CheckDataFileExtnDlg(const QString &label, const QString &path);
    bool CheckFileFoundDlg(const QString &label, const QString &path);
    bool CheckDPFEDlg(const QString &label, const QString &path);
    bool CheckExtnXLDlg(const QString &label, const QString &path);
    bool CheckXLFileDlg(const QString &label, const QString &path);
    bool CheckExtnMPDlg(const QString &label, const QString &path);
    bool CheckMPFileDlg(const QString &label, const QString &path);
    bool CheckWSDlg(const QString &label, const QString &name);
    bool CheckTHRDlg(const QString &fileLabel, const QString &path, const QString &label, int row);
    bool CheckNotSameFileDlg(const QString &label1, const QString &value1, const QString &label2, const QString &value2);
    bool CheckNotSamePathDlg(const QString &label1, const QString &path1, const QString &label2, const QString &path2);
    bool CheckWriteTargetDlg(const QString &label, const QString &folderLabel, const QString &path);
    bool CheckTaskFldXLDlg(const QString &fileLabel, const QString &path, const QString &label, const QString &letters);
    bool CheckTaskFldMPDlg(const QString &fileLabel, const QString &path, const QString &label, const QString &name);

    // The filter operators by number (0 Equals .. 13 Does Not Contain) and
    // their display names.
    static QString FilterOperatorName(int filterOperator);
    static int FilterOperatorFromName(const QString &name); // -1 when unknown
    // The text shown for a password in an error list.
    static QString MaskedValue();

private:
    void clearLastTexts();
    bool showWarningIf(bool invalid);
    void collectIllegalChars(const QString &text, const QString &set);
    QString statusList() const;
    bool reportInvalid(const QString &text, const QString &label, const QString &value, const QString &id);
    bool reportIllegal(int textId, const QString &label, const QString &value, const QString &id);
    bool reportUndefined(int textId, const QString &label, const QString &id);
    bool checkExcelColumn(const QString &path, const QString &label, const QString &letters, bool isFilter);
    bool checkProjectField(const QString &label, const QString &name, bool isFilter);
    bool fileIsMissing(const QString &label, const QString &path);
    bool reportNoFile(const QString &label, const QString &path, const QString &kind, const QString &id);

    struct CfgErr {
        QString tab, field, details, fldVal;
        int tabId = 0, fldId = 0, rowId = 0;
    };
    struct DFVErr {
        QString sdDesc, field, details;
    };
    // Element 0 of each list is the empty answer to a bad index.
    std::vector<CfgErr> m_cfgErrs;
    std::vector<DFVErr> m_dfvErrs;
    const CfgErr &cfgErr(int i, const char *checkName) const;
    const DFVErr &dfvErr(int i, const char *checkName) const;

    TvoDVListView *m_cfgErrView = nullptr;
    TvoDVListView *m_dfvErrView = nullptr;
    QString m_illegalChars;
    QString m_relocatedPath;
};

extern std::unique_ptr<TvoDV> DV;

// The validation of the active definition, tab by tab, before Validate,
// Preview and Process, and before the two previews.
#include "config/ConfigTexts.h"
#include "config/TvoDV.h"

#include "config/TvoDF.h"
#include "config/TvoDVTexts.h"
#include "config/TvoSDs.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/Utilities.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/TextFormat.h"

#include <array>
#include <vector>

namespace {

// These limits come from the classes that own the values, so a text cut here with left() has the
// greatest length those classes declare. A limit changed there changes the checks and the cuts
// together.
constexpr int PathMax = TvoSCF::MaxPath;
constexpr int PasswordMax = TvoSCF::MaxPassword;
constexpr int DescriptionMax = TaskFieldPair::MaxDescription;
constexpr int WorksheetMax = TvoSCF::MaxSheetName;
// A text id, looked up through uiText to give CheckWriteTarget its label for the folder of the
// output file.
constexpr int OutputFileFolderText = 1620;

// Called after a repair has been stored in the definition, so that the definition file knows it
// differs from what was loaded. Without a DF object the repair still stands and only the mark is
// skipped.
void markModified()
{
    if (DF)
        DF->setModified(true);
}

// Returns null both when there is no list and when the list is empty, and the tab checks return
// early on null. The result is a pointer into the list, not a copy, so repairs made through it
// change the live definition.
TvoSD *activeDefinition()
{
    return SDs && SDs->Count() > 0 ? SDs->activeItem() : nullptr;
}

// Falls back to 0 without a list. Items are counted from 1, as the range test in
// ValidateForDatePreview shows, so 0 names no definition.
int activeIndex()
{
    return SDs ? SDs->ActiveSD() : 0;
}

// Path with the extension of its file name replaced by extension (with its dot).
QString pathWithExtension(const QString &path, const QString &extension)
{
    // Both separators count, and the later one wins. With neither, both searches give -1 and the
    // name starts at 0.
    const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    // A dot before the name belongs to a folder. In C:\Data.v2\Plan the last dot is at 7 and the
    // name starts at 11, so nothing is stripped and .xlsx is appended, giving
    // C:\Data.v2\Plan.xlsx.
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot >= nameStart ? path.left(dot) : path) + extension;
}

QString extensionWithDot(const QString &path)
{
    const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot in a folder name gives an empty result, by the same rule as in pathWithExtension.
    // Trimming drops blanks typed after the extension, so they are not carried over to the output
    // path.
    return dot >= nameStart ? path.mid(dot).trimmed() : QString();
}

// The definition keeps separate paths for the Excel and the Project source. The current type picks
// one, so this must be called after an invalid type has been reset.
QString dataSourcePath(const TvoSCF &scf)
{
    return scf.DataSourceType == TvoSCF::DataSourceXL ? scf.getDSF_DrivePathFilenameExtnXL()
                                                      : scf.getDSF_DrivePathFilenameExtnMP();
}

// The entries of one tab: Tab and TabID fixed, Details and FldVal from the
// check that failed last.
class TabErrors {
public:
    TabErrors(TvoDV &dv, int tabId) : m_dv(dv), m_tab(uiText(tabId)), m_tabId(tabId) {}

    void add(int fldId, int rowId = 0) { add(uiText(fldId), fldId, rowId); }
    void add(const QString &field, int fldId, int rowId = 0)
    {
        // Reads the Last texts at the moment of the call. It must therefore follow the failed
        // check directly, before another check runs and replaces them.
        m_dv.AddCfgErr(m_tab, field, m_dv.LastCfgErrDetails, m_dv.LastCfgErrFldVal, m_tabId, fldId, rowId);
    }

private:
    TvoDV &m_dv;
    QString m_tab;
    int m_tabId;
};

// One path of the S curve files: its value, and how a repair is stored.
struct PathField {
    int fldId;
    QString path;
    // Writes into the definition that the field was built from. The lambdas given here hold a
    // reference to that definition's SCF object, so a PathField must not outlive it.
    std::function<void(const QString &)> store;

    void repair(const QString &newPath)
    {
        // The local copy changes along with the stored value, because the checks that follow read
        // path and must see the repaired text.
        path = newPath;
        store(newPath);
        markModified();
    }
};

// A path longer than the limit is cut, and the cut path still has its shape
// and (by the caller) its file checked: a cut path names another file and
// must not pass as valid.  Returns false when the shape is wrong (an entry
// was added); wasCut tells whether the path was cut.
bool checkPathShape(TvoDV &dv, TabErrors &errors, PathField &field, bool askExtension, bool *wasCut = nullptr)
{
    const QString label = uiText(field.fldId);
    const bool cut = dv.CheckTooLong(label, field.path, PathMax);
    // The cut is stored at once, before the shape is known, so the definition keeps the shortened
    // path even when the next check rejects it.
    if (cut)
        field.repair(field.path.left(PathMax));
    // Set before the early return below, so the caller can rely on it whichever way the shape
    // check ends.
    if (wasCut)
        *wasCut = cut;
    // Like the other checks, CheckDPFE returns true when something is wrong, so true here means an
    // entry and a false result for the caller.
    if (dv.CheckDPFE(label, field.path)) {
        errors.add(field.fldId);
        return false;
    }
    // A cut path is not asked about its extension: left() drops the end of the text, which is
    // where the extension stood, so whatever follows the last dot now says nothing about the file
    // type.
    if (!cut && askExtension && dv.CheckExtnXLDlg(label, field.path))
        field.repair(pathWithExtension(field.path, UP ? UP->getXLFileExtn() : QStringLiteral(".xlsx")));
    return true;
}

// Works without a TabErrors, so a long password is shortened and stored but gets no entry through
// it. The store function lets the same code serve the data source and the template, each with its
// own setter.
void cutPassword(TvoDV &dv, int fldId, const QString &password, const std::function<void(const QString &)> &store)
{
    if (dv.CheckTooLong(uiText(fldId), password, PasswordMax)) {
        store(password.left(PasswordMax));
        markModified();
    }
}

} // namespace

// Settles the type of the source first, because the path, the password and the remaining fields to
// check all depend on it. The Excel branch ends with its own return, and the rest applies to a
// Project schedule.
void TvoDV::ValidateSCF_DSF()
{
    TvoSD *sd = activeDefinition();
    if (!sd)
        return;
    TvoSCF &scf = *sd->SCF;
    TabErrors errors(*this, TabSCF);

    const QString resetText = formatText(uiText(TextExcelFileType), QStringLiteral("xls"), QStringLiteral("xlsx"));
    // The entry is added before the reset, while the Last texts still describe the wrong value.
    if (CheckDataSourceType(activeIndex(), uiText(FldDataSourceType), scf.DataSourceType, resetText)) {
        errors.add(FldDataSourceType);
        scf.ResetDataSourceType();
        markModified();
    }

    // Read after the possible reset, so the branch below and the setter chosen in the lambda
    // follow the repaired type, not the rejected one.
    const bool isExcel = scf.DataSourceType == TvoSCF::DataSourceXL;
    PathField file{FldDataSourceFile, dataSourcePath(scf), [&scf, isExcel](const QString &path) {
                       if (isExcel)
                           scf.setDSF_DrivePathFilenameExtnXL(path);
                       else
                           scf.setDSF_DrivePathFilenameExtnMP(path);
                   }};
    const QString label = uiText(FldDataSourceFile);
    if (isExcel) {
        // The file is looked for even when the path was cut, since checkPathShape returns true for
        // a cut path whose shape is still right. With a wrong shape there is already an entry, and
        // a second one for the missing file would add nothing.
        if (checkPathShape(*this, errors, file, true) && CheckFileFound(label, file.path))
            errors.add(FldDataSourceFile);
        cutPassword(*this, FldDataSourcePassword, scf.getDSF_OpenPasswordXL(),
                    [&scf](const QString &value) { scf.setDSF_OpenPasswordXL(value); });
        const QString worksheetLabel = uiText(FldTaskWorksheet);
        // A name that was too long is cut and stored without further checks in this run. CheckWS
        // sees names that were within the limit from the start.
        if (CheckTooLong(worksheetLabel, scf.DSF_TaskWS, WorksheetMax)) {
            scf.setDSF_TaskWS(scf.DSF_TaskWS.left(WorksheetMax));
            markModified();
        } else if (CheckWS(worksheetLabel, scf.DSF_TaskWS)) {
            errors.add(FldTaskWorksheet);
        }
        // Uses file.path rather than the stored value: it holds the path after any cut or change
        // of extension, and the check depends on the kind of workbook it names.
        if (CheckTHR(label, file.path, uiText(FldTaskHeaderRow), scf.DSF_THR)) {
            errors.add(FldTaskHeaderRow);
            scf.ResetDSF_THR();
            markModified();
        }
        return;
    }
    // A Microsoft Project schedule: the path and its extension.
    bool cut = false;
    if (checkPathShape(*this, errors, file, false, &cut)) {
        // The extension is put right before the file is looked for, so that CheckFileFound tests
        // the path that stays in the definition. As with a workbook, a cut path is left out of
        // this step.
        if (!cut && CheckExtnMPDlg(label, file.path))
            file.repair(pathWithExtension(file.path, QStringLiteral(".xml")));
        if (CheckFileFound(label, file.path))
            errors.add(FldDataSourceFile);
    }
    cutPassword(*this, FldDataSourcePassword, scf.getDSF_OpenPasswordMP(),
                [&scf](const QString &value) { scf.setDSF_OpenPasswordMP(value); });
}

// Checks the template path first and then the report worksheet names. A wrong path does not stop
// the checks of the names, so one run can list problems of both kinds.
void TvoDV::ValidateSCF_TF()
{
    TvoSD *sd = activeDefinition();
    if (!sd)
        return;
    TvoSCF &scf = *sd->SCF;
    TabErrors errors(*this, TabSCF);

    PathField file{FldTemplateFile, scf.getTF_DrivePathFilenameExtnXL(),
                   [&scf](const QString &path) { scf.setTF_DrivePathFilenameExtnXL(path); }};
    const QString label = uiText(FldTemplateFile);
    if (checkPathShape(*this, errors, file, true)) {
        // The comparison with the data source runs only for a template that was found, so this
        // pair of checks gives at most one entry.
        if (CheckFileFound(label, file.path))
            errors.add(FldTemplateFile);
        else if (CheckNotSamePath(label, file.path, uiText(FldDataSourceFile), dataSourcePath(scf)))
            errors.add(FldTemplateFile);
    }
    cutPassword(*this, FldTemplatePassword, scf.getTF_OpenPasswordXL(),
                [&scf](const QString &value) { scf.setTF_OpenPasswordXL(value); });

    // The table pairs a label id with a pointer to the member that holds the name, so one loop can
    // read and repair every name. The label id also serves as the field id of the entry.
    const auto &sheets = TvoSCF::ReportWorksheets();
    for (size_t s = 0; s < sheets.size(); ++s) {
        const QString sheetLabel = uiText(sheets[s].labelText);
        const QString name = scf.*sheets[s].name;
        if (CheckTooLong(sheetLabel, name, WorksheetMax)) {
            scf.*sheets[s].name = name.left(WorksheetMax);
            markModified();
            // A shortened name skips the remaining tests of its own, but the names after it are
            // still compared with its cut form, because the inner loop reads the members again.
            continue;
        }
        if (CheckWS(sheetLabel, name)) {
            errors.add(sheets[s].labelText);
            continue;
        }
        // Looking only at earlier sheets makes the later one of an equal pair the wrong one. If
        // sheets 1, 2 and 3 share a name, 2 and 3 get an entry each, and the break keeps 3 from
        // getting two.
        for (size_t earlier = 0; earlier < s; ++earlier) {
            if (CheckNotSameFile(sheetLabel, name, uiText(sheets[earlier].labelText), scf.*sheets[earlier].name)) {
                errors.add(sheets[s].labelText);
                break;
            }
        }
    }
}

// Runs from repairs to comparisons to the state of the disk. The extension has to be final before
// the path is compared with the other files and tested as a place to write.
void TvoDV::ValidateSCF_OF()
{
    TvoSD *sd = activeDefinition();
    if (!sd)
        return;
    TvoSCF &scf = *sd->SCF;
    TabErrors errors(*this, TabSCF);

    PathField file{FldOutputFile, scf.getOF_DrivePathFilenameExtnXL(),
                   [&scf](const QString &path) { scf.setOF_DrivePathFilenameExtnXL(path); }};
    const QString label = uiText(FldOutputFile);
    bool cut = false;
    // A cut path ends the checks here. Its extension is likely lost, so matching it with the
    // template would build a new name from a shortened one.
    if (!checkPathShape(*this, errors, file, false, &cut) || cut)
        return;
    const QString templatePath = scf.getTF_DrivePathFilenameExtnXL();
    const QString templateLabel = uiText(FldTemplateFile);
    // The template decides the extension: with Book.xlsm as template, a reported Out.xls becomes
    // Out.xlsm. The general test for an Excel extension is tried when the two were not reported as
    // different.
    if (CheckExtnMatch(label, file.path, templateLabel, templatePath))
        file.repair(pathWithExtension(file.path, extensionWithDot(templatePath)));
    else if (CheckExtnXL(label, file.path))
        file.repair(pathWithExtension(file.path, UP ? UP->getXLFileExtn() : QStringLiteral(".xlsx")));

    // Another spelling of the data source or the template is the same file.
    if (CheckNotSamePath(label, file.path, uiText(FldDataSourceFile), dataSourcePath(scf)))
        errors.add(FldOutputFile);
    // Not an else branch: when the data source and the template are the same file, the output path
    // clashes with both and gets an entry for each.
    if (CheckNotSamePath(label, file.path, templateLabel, templatePath))
        errors.add(FldOutputFile);
    // What Process refuses before it asks anything: no file at the path, or
    // no folder where its folder must be.
    if (CheckWriteTarget(label, uiText(OutputFileFolderText), file.path)) {
        // With no usable target the question of an existing read-only file does not arise, so the
        // method stops.
        errors.add(FldOutputFile);
        return;
    }
    // Limited to paths that begin with a slash, so drive-letter paths skip this test. The entry is
    // passed to AddCfgErr with its own details and path, because it does not take them from the
    // Last texts as TabErrors does.
    if (file.path.startsWith(u'/') && CheckFileExists(label, file.path, true) && FileIsReadOnly(label, file.path))
        AddCfgErr(uiText(TabSCF), label, formatText(uiText(ConfigText::OutputReadOnlyText), label), file.path, TabSCF,
                  FldOutputFile, 0);
}

// The order matters: data options come first, since clearing them affects the quantity options,
// and the quantities are adjusted to the actual data option before their range is checked.
void TvoDV::ValidateSCO()
{
    TvoSD *sd = activeDefinition();
    if (!sd)
        return;
    TvoSCO &sco = *sd->SCO;
    TabErrors errors(*this, TabSCO);

    // Carried on to CheckQuantityOptions, which adds two more lines to its status text when the
    // missing data option is the underlying cause.
    bool noDataOption = false;
    if (CheckDataOptions(sco.GenerateBL, sco.GenerateACT, sco.GenerateTGT)) {
        errors.add(FldDataOptions);
        struct Dependent {
            // Flag and setter are kept as a pair so that the loop can test the value directly and
            // still change it through the setter.
            bool TvoSCO::*flag;
            void (TvoSCO::*set)(bool);
        };
        static const std::array<Dependent, 9> dependents{{
            {&TvoSCO::GenerateEarlyBL, &TvoSCO::setGenerateEarlyBL}, {&TvoSCO::GenerateLateBL, &TvoSCO::setGenerateLateBL},
            {&TvoSCO::GenerateEarlyTGT, &TvoSCO::setGenerateEarlyTGT}, {&TvoSCO::GenerateLateTGT, &TvoSCO::setGenerateLateTGT},
            {&TvoSCO::GeneratePSC, &TvoSCO::setGeneratePSC}, {&TvoSCO::GeneratePHG, &TvoSCO::setGeneratePHG},
            {&TvoSCO::GenerateTPD, &TvoSCO::setGenerateTPD}, {&TvoSCO::GraphMH, &TvoSCO::setGraphMH},
            {&TvoSCO::GraphCost, &TvoSCO::setGraphCost},
        }};
        for (const Dependent &dependent : dependents) {
            // Testing first keeps the definition unmarked when there is nothing to clear. GraphMH
            // and GraphCost are in the list too, so with no data option the quantity check further
            // down fails as well.
            if (sco.*dependent.flag) {
                (sco.*dependent.set)(false);
                markModified();
            }
        }
        noDataOption = true;
    }
    if (CheckCutOffDate(sco.CutOffDate)) {
        errors.add(FldCutOffDate);
        // The same date that CheckCutOffDate names in its text: both ask Clock::today().
        sco.setCutOffDate(DaySerial::fromDate(Clock::today()));
        markModified();
    }
    if (CheckQuantityOptions(noDataOption, sco.GraphMH, sco.GraphCost))
        errors.add(FldQuantityOptions);
    if (!sco.GenerateACT) {
        // Expended To Date needs actual data.
        if (sco.MHQty != 0) {
            // Runs ahead of CheckQuantity, so without actual data a value such as 5 is reset here
            // quietly instead of being reported as out of range.
            sco.ResetMHQty();
            markModified();
        }
        if (sco.CostQty != 0) {
            sco.ResetCostQty();
            markModified();
        }
    }
    if (CheckQuantity(activeIndex(), uiText(ConfigText::ManHoursQuantityLabel), sco.MHQty)) {
        errors.add(FldMHQty);
        sco.ResetMHQty();
        markModified();
    }
    if (CheckMHPPPD(sco.MHPPPD)) {
        errors.add(FldMHPPPD);
        // Anything outside 0 to 24 is replaced by the default rather than moved to the nearer
        // limit, so 30 does not become 24.
        sco.setMHPPPD(TvoSCO::DefaultMHPPPD);
        markModified();
    }
    if (CheckQuantity(activeIndex(), uiText(ConfigText::CostQuantityLabel), sco.CostQty)) {
        errors.add(FldCostQty);
        sco.ResetCostQty();
        markModified();
    }
}

namespace {

// The data source of the map and the filter: its kind, path and label.
struct DataSource {
    bool isExcel;
    QString path;
    QString fileLabel;
};

// Takes a snapshot of type and path. In a full validation it has to follow ValidateSCF_DSF, which
// may change both.
DataSource dataSourceOf(const TvoSD &sd)
{
    return {sd.SCF->DataSourceType == TvoSCF::DataSourceXL, dataSourcePath(*sd.SCF), uiText(FldDataSourceFile)};
}

// Returns true when the field is wrong. Four checks stand behind it, chosen by the kind of source
// and by whether an empty field is an error.
bool checkField(TvoDV &dv, const DataSource &source, const QString &label, const QString &field, bool required)
{
    if (required)
        return source.isExcel ? dv.CheckTaskFldXL(source.fileLabel, source.path, label, field)
                              : dv.CheckTaskFldMP(source.fileLabel, source.path, label, field);
    // The filter variants accept an empty field, which is why they also serve the map rows that
    // are not required. A field that is filled in is still tested for its column or name.
    return source.isExcel ? dv.CheckFilterTaskFldXL(source.fileLabel, source.path, label, field)
                          : dv.CheckFilterTaskFldMP(source.fileLabel, source.path, label, field);
}

} // namespace

// Works in two passes: the first checks each visible row alone and collects labels and fields, the
// second compares the collected fields. Which rows must be filled is read from TaskFldRequired, so
// the callers set those flags beforehand.
void TvoDV::ValidateDSM()
{
    TvoSD *sd = activeDefinition();
    if (!sd)
        return;
    TvoDSM &dsm = *sd->DSM;
    const DataSource source = dataSourceOf(*sd);
    TabErrors errors(*this, TabDSM);

    // One slot more than there are rows, so the row number can be the index. Slot 0 and the slots
    // of hidden rows stay empty.
    std::array<QString, TvoDSM::RowCount + 1> labels;
    std::array<QString, TvoDSM::RowCount + 1> fields;
    for (int r = 1; r <= TvoDSM::RowCount; ++r) {
        if (!dsm.Visible(r))
            continue;
        TvoDSMx &row = *dsm.getItems(r);
        labels[static_cast<size_t>(r)] = formatText(uiText(ConfigText::MapTaskFieldLabel), row.TaskFldLabel);
        fields[static_cast<size_t>(r)] = source.isExcel ? row.getTaskFldXL() : row.getTaskFldMP();
        if (checkField(*this, source, labels[static_cast<size_t>(r)], fields[static_cast<size_t>(r)], row.TaskFldRequired))
            errors.add(labels[static_cast<size_t>(r)], FldMapTaskField, r);

        const QString descLabel = formatText(uiText(ConfigText::MapTaskFieldDescriptionLabel), row.TaskFldLabel);
        const QString description = source.isExcel ? row.getTaskFldDescXL() : row.getTaskFldDescMP();
        if (CheckTooLong(descLabel, description, DescriptionMax)) {
            if (source.isExcel)
                row.setTaskFldDescXL(description.left(DescriptionMax));
            else
                row.setTaskFldDescMP(description.left(DescriptionMax));
            markModified();
        }
    }

    // One column or field mapped to two rows: the later row is wrong.
    for (int c = 1; c < TvoDSM::RowCount; ++c) {
        const size_t ci = static_cast<size_t>(c);
        // The required variant is used here purely as a test, with no entry added. It fails for an
        // empty field too, so two optional rows left empty do not count as the same column.
        if (!dsm.Visible(c) || checkField(*this, source, labels[ci], fields[ci], true))
            continue;
        for (int t = c + 1; t <= TvoDSM::RowCount; ++t) {
            const size_t ti = static_cast<size_t>(t);
            if (dsm.Visible(t) && CheckNotSameFile(labels[ti], fields[ti], labels[ci], fields[ci])) {
                errors.add(labels[ti], FldMapTaskField, t);
                // One hit is enough for this row, as later repeats are found from the row just
                // reported. With column C in rows 1, 2 and 3, row 1 reports 2 and row 2 reports 3,
                // so no row is listed twice.
                break;
            }
        }
    }
}

// A filter that is switched off is not checked at all. Otherwise each condition is checked alone,
// then conditions are compared for contradiction, and last for repetition; a row that fails drops
// out of the steps after it.
void TvoDV::ValidateDSF()
{
    TvoSD *sd = activeDefinition();
    if (!sd || !sd->DSF->Enabled)
        return;
    TvoDSF &dsf = *sd->DSF;
    const DataSource source = dataSourceOf(*sd);
    TabErrors errors(*this, TabDSF);
    const int count = dsf.Count();

    // Enabled is certain at this point, so the first argument is plainly true. With a count of 0
    // this is the one entry, as none of the loops below runs.
    if (CheckFilterDefined(true, count))
        errors.add(uiText(ConfigText::DataSourceFilterLabel), FldFilterTaskField, 0);

    // A working copy for comparing rows whatever the source type. The first failure clears valid,
    // and since later steps skip invalid rows, a row produces at most one entry.
    struct Row {
        QString field, description, value, operatorName, rowLabel;
        int filterOperator = 0;
        bool andFlag = true;
        bool fieldOk = false;
        bool valid = true;
    };
    // Slot 0 is a spare, so that the 1-based item number can be used as the index.
    std::vector<Row> rows(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        TvoDSFx &item = *dsf.getItems(i);
        Row &row = rows[static_cast<size_t>(i)];
        row.field = source.isExcel ? item.getTaskFldXL() : item.getTaskFldMP();
        row.description = source.isExcel ? item.getTaskFldDescXL() : item.getTaskFldDescMP();
        row.value = source.isExcel ? item.TaskFldValueXL : item.TaskFldValueMP;
        row.filterOperator = item.FilterOperator;
        row.andFlag = item.AndFlag;
        row.rowLabel = formatText(uiText(ConfigText::FilterRowLabel), i);
        const QString fieldLabel = formatText(uiText(ConfigText::FilterTaskFieldLabel), i);

        // A row of an enabled filter must name its field, hence the required variant, unlike the
        // optional rows of the map.
        row.fieldOk = !checkField(*this, source, fieldLabel, row.field, true);
        if (!row.fieldOk) {
            errors.add(fieldLabel, FldFilterTaskField, i);
            row.valid = false;
        }
        if (row.valid
            && CheckTooLong(formatText(uiText(ConfigText::FilterTaskFieldDescriptionLabel), i), row.description,
                            DescriptionMax)) {
            // The copy is shortened along with the item, and the row stays valid, because a long
            // description does not change what the condition selects.
            row.description = row.description.left(DescriptionMax);
            if (source.isExcel)
                item.setTaskFldDescXL(row.description);
            else
                item.setTaskFldDescMP(row.description);
            markModified();
        }
        if (row.valid
            && CheckFilterOperatorRange(activeIndex(), formatText(uiText(ConfigText::FilterOperatorLabel), i),
                                        row.filterOperator)) {
            errors.add(formatText(uiText(ConfigText::FilterOperatorLabel), i), FldFilterOperator, i);
            // The item gets its reset operator, while the copy keeps the rejected one. The row is
            // marked invalid, so it is not compared with others under an operator that has just
            // been replaced.
            item.ResetFilterOperator();
            markModified();
            row.valid = false;
        }
        if (row.valid && CheckFilterRowDefined(fieldLabel, row.field, row.description, row.filterOperator, row.value)) {
            errors.add(fieldLabel, FldFilterTaskField, i);
            row.valid = false;
        }
        if (row.valid
            && CheckFilterValue(row.filterOperator, formatText(uiText(ConfigText::FilterValueLabel), i), row.value)) {
            errors.add(formatText(uiText(ConfigText::FilterValueLabel), i), FldFilterValue, i);
            row.valid = false;
        }
        row.operatorName = FilterOperatorName(row.filterOperator);
    }

    // Conditions joined by And that can never hold together.
    for (int i = 1; i < count; ++i) {
        const Row &first = rows[static_cast<size_t>(i)];
        if (!first.valid || !first.fieldOk)
            continue;
        for (int j = i + 1; j <= count; ++j) {
            Row &later = rows[static_cast<size_t>(j)];
            // Fields match without regard to case, so column c and C are the same. The And flag is
            // taken from the later row, the one that would be reported.
            if (!later.valid || !later.andFlag || later.field.toUpper() != first.field.toUpper())
                continue;
            // Picks the test. For the same value the operators decide, as with less than 5 and
            // greater or equal 5. For different values it depends on the texts, as with equals 5
            // and equals 7.
            const bool sameValue = later.value.toUpper() == first.value.toUpper();
            const bool exclusive = sameValue
                ? CheckExclusiveFilterRows(later.field, later.rowLabel, later.operatorName, later.value, first.field,
                                           first.rowLabel, first.operatorName, first.value)
                : CheckExclusiveStartsEndsWith(later.field, later.rowLabel, later.operatorName, later.value, first.field,
                                               first.rowLabel, first.operatorName, first.value);
            if (exclusive) {
                errors.add(later.rowLabel, FldFilterTaskField, j);
                // Keeps the row from being reported again, either against another row here or as a
                // duplicate in the last loop.
                later.valid = false;
            }
        }
    }

    // The same condition twice, whatever joins them.
    for (int j = 1; j < count; ++j) {
        const Row &first = rows[static_cast<size_t>(j)];
        if (!first.valid || !first.fieldOk)
            continue;
        for (int k = j + 1; k <= count; ++k) {
            Row &later = rows[static_cast<size_t>(k)];
            if (!later.valid)
                continue;
            // The And flag plays no part here. Two rows that both say equals 5 pass the exclusive
            // test, since that pair can hold together, and are caught at this point.
            if (CheckDuplicateFilterRow(later.rowLabel, later.field, later.operatorName, later.value, first.rowLabel,
                                        first.field, first.operatorName, first.value)) {
                errors.add(later.rowLabel, FldFilterTaskField, k);
                later.valid = false;
            }
        }
    }
}

namespace {
// The map rows that must be filled follow from the options, and ValidateDSM reads the outcome.
// Call this before it.
void setRequiredFromOptions(TvoSD &sd)
{
    const TvoSCO &sco = *sd.SCO;
    sd.DSM->SetRequiredFields(sco.GenerateBL, sco.GenerateEarlyBL, sco.GenerateLateBL, sco.GenerateACT, sco.GenerateTGT,
                              sco.GenerateEarlyTGT, sco.GenerateLateTGT, sco.GraphMH, sco.GraphCost);
}
} // namespace

// The three flags choose the file checks, while options, map and filter are checked in every run.
// The source goes first because its type may be reset, and the template, map and filter checks
// depend on it.
void TvoDV::ValidateConfiguration(bool dataSource, bool templateFile, bool outputFile)
{
    ClearCfgErr();
    if (TvoSD *sd = activeDefinition())
        setRequiredFromOptions(*sd);
    if (dataSource)
        ValidateSCF_DSF();
    if (templateFile)
        ValidateSCF_TF();
    if (outputFile)
        ValidateSCF_OF();
    ValidateSCO();
    ValidateDSM();
    ValidateDSF();
    // Comes last, when all entries of the run have been added.
    RefillCfgErrView();
}

// Narrows the required rows to those the chosen options need here, then checks map and filter.
// Files and options are left alone, so nothing in them is repaired by this call.
void TvoDV::ValidateForDatePreview(int i)
{
    ClearCfgErr();
    if (SDs && i >= 1 && i <= SDs->Count()) {
        TvoSD &sd = *SDs->getItems(i);
        const TvoSCO &sco = *sd.SCO;
        // Starts all false, and the loop at the end writes every row. Rows required by an earlier
        // validation therefore become optional unless they are marked again.
        std::array<bool, TvoDSM::RowCount + 1> required{};
        const auto mark = [&required](int a, int b) { required[static_cast<size_t>(a)] = required[static_cast<size_t>(b)] = true; };
        // The early and late pairs count only under their main option. Baseline with early dates
        // on and late off marks 3 to 6; with GenerateBL off, a set GenerateEarlyBL marks nothing.
        if (sco.GenerateBL) {
            mark(3, 4);
            if (sco.GenerateEarlyBL)
                mark(5, 6);
            if (sco.GenerateLateBL)
                mark(7, 8);
        }
        // Actual and target data share one pair of rows, so either option is enough to require it.
        if (sco.GenerateACT || sco.GenerateTGT)
            mark(11, 12);
        if (sco.GenerateTGT) {
            if (sco.GenerateEarlyTGT)
                mark(13, 14);
            if (sco.GenerateLateTGT)
                mark(15, 16);
        }
        for (int r = 1; r <= TvoDSM::RowCount; ++r)
            sd.DSM->getItems(r)->setTaskFldRequired(required[static_cast<size_t>(r)]);
    }
    ValidateDSM();
    ValidateDSF();
    RefillCfgErrView();
}

// Unlike the date preview, this uses the full set of required rows derived from the options. It
// leaves ValidateSCO out, so a preview does not reset any option.
void TvoDV::ValidateForDSFPreview()
{
    ClearCfgErr();
    if (TvoSD *sd = activeDefinition())
        setRequiredFromOptions(*sd);
    ValidateDSM();
    ValidateDSF();
    RefillCfgErrView();
}

/*
 * Gathers what is needed to open a definition's task data, then checks and reads it. The values
 * are taken once from the definition's settings, and the excel flag chosen there steers the later
 * steps to the Excel or the Microsoft Project branch. A caller runs the checks before the read,
 * since the read does not repeat them.
 */
#include "main_window/TaskFieldSource.h"

#include "config/TvoDV.h"
#include "config/TvoDVFacts.h"
#include "config/TvoSD.h"
#include "core/TvoUILs.h"
#include "engine/TvoProcess.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "main_window/BusyBracket.h"
#include "msproject/TvoMP.h"

namespace {

constexpr int DataSourceFileText = 1606;
constexpr int TaskWorksheetText = 1609;
constexpr int TaskHeaderRowText = 1610;

} // namespace

TaskFieldSource TaskFieldSource::of(const TvoSD &definition)
{
    const TvoSCF &files = *definition.SCF;
    TaskFieldSource source;
    // Any type other than DataSourceMP is treated as Excel. For a Project source the sheet and
    // header row members keep their defaults.
    source.excel = files.DataSourceType != TvoSCF::DataSourceMP;
    source.fileLabel = uiText(DataSourceFileText);
    if (source.excel) {
        source.path = files.getDSF_DrivePathFilenameExtnXL();
        source.password = files.getDSF_OpenPasswordXL();
        source.sheetLabel = uiText(TaskWorksheetText);
        source.sheet = files.DSF_TaskWS;
        source.headerRowLabel = uiText(TaskHeaderRowText);
        source.headerRow = files.DSF_THR;
    } else {
        source.path = files.getDSF_DrivePathFilenameExtnMP();
        source.password = files.getDSF_OpenPasswordMP();
    }
    return source;
}

bool TaskFieldSource::checkBeforeRead() const
{
    if (!DV)
        return false;
    if (excel) {
        // Without the Excel facade there is no Excel to read with.
        if (!XL || XL->CheckInstalled())
            return false;
        // These checks return true when they found a problem, hence the negations. The chain stops
        // at the first failure, so later checks can rely on earlier ones and the user sees one
        // message, not several. Without OCP its question is skipped.
        return !DV->CheckDPFEDlg(fileLabel, path) && !DV->CheckFileFoundDlg(fileLabel, path)
            && !DV->CheckWSDlg(sheetLabel, sheet) && !DV->CheckTHRDlg(fileLabel, path, headerRowLabel, headerRow)
            && !(OCP && OCP->ConfirmOpen(fileLabel, path));
    }
    if (!MP || MP->CheckInstalled())
        return false;
    return !DV->CheckDPFEDlg(fileLabel, path) && !DV->CheckFileFoundDlg(fileLabel, path);
}

bool TaskFieldSource::readFields(TUF_Main &window) const
{
    if (!Process)
        return false;
    // The bracket has to be a named local: it then lives until the extraction in the return
    // statement has finished.
    const BusyBracket busy(window, BusyBracket::DisableWindow);
    return excel ? Process->ExtractTaskFieldsXL(fileLabel, path, password, sheetLabel, sheet, headerRow)
                 : Process->ExtractTaskFieldsMP(fileLabel, path, password);
}

int TaskFieldSource::excelColumnLimit() const
{
    if (XL) {
        // GetMaxCols takes no path, so the shared XL object must be given this one first; it keeps
        // that path afterwards.
        XL->setFilePath(path);
        return XL->GetMaxCols();
    }
    return ExcelSheetLimits::MaxCols(path, 0);
}

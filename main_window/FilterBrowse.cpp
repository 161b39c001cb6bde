// The Data Source Filter's browse buttons: the task field and the value of
// the current row, picked from what the engine reads of the data source
// into the active definition's caches.
#include "main_window/DataSourceFilterTab.h"

#include "base/TextFormat.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "dialogs/TUF_BrowseFld.h"
#include "dialogs/TUF_BrowseVal.h"
#include "engine/TvoProcess.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "main_window/BusyBracket.h"
#include "main_window/TUF_Main.h"
#include "msproject/TvoMP.h"

#include <functional>

namespace {

// What the browse commands read of the active definition's data source.
struct DataSource {
    // A Microsoft Project source leaves sheet empty and headerRow at 1; its checks and reads use
    // neither.
    bool excel = true;
    QString fileLabel, path, password, sheetLabel, sheet, rowLabel;
    int headerRow = 1;
};

DataSource activeDataSource()
{
    // The active item is dereferenced untested, so callers must have passed hasActiveDefinition
    // first.
    const TvoSCF &files = *SDs->activeItem()->SCF;
    DataSource source;
    source.excel = files.DataSourceType == TvoSCF::DataSourceXL;
    source.fileLabel = uiText(1606);
    source.sheetLabel = uiText(1609);
    source.rowLabel = uiText(1610);
    if (source.excel) {
        source.path = files.getDSF_DrivePathFilenameExtnXL();
        source.password = files.getDSF_OpenPasswordXL();
        source.sheet = files.DSF_TaskWS;
        source.headerRow = files.DSF_THR;
    } else {
        source.path = files.getDSF_DrivePathFilenameExtnMP();
        source.password = files.getDSF_OpenPasswordMP();
    }
    return source;
}

// The checks before the data source is read, in their order; each failing
// one has told the user.  taskFieldLabel is empty for the field browse.
bool dataSourceFails(const DataSource &source, const QString &taskFieldLabel, const QString &taskField)
{
    TvoDV &dv = DefinitionRepairs::validation();
    // Each check returns true when it fails, and the || chain stops at the first true, so later
    // checks can count on the earlier ones: the file is looked for only once a path is given, and
    // the header row is checked only after the worksheet. A null XL or OCP skips its own check.
    // ConfirmOpen comes last, so it is asked only about a source that passed everything else.
    if (source.excel) {
        return (XL && XL->CheckInstalled()) || dv.CheckDPFEDlg(source.fileLabel, source.path)
            || dv.CheckFileFoundDlg(source.fileLabel, source.path) || dv.CheckWSDlg(source.sheetLabel, source.sheet)
            || dv.CheckTHRDlg(source.fileLabel, source.path, source.rowLabel, source.headerRow)
            || (!taskFieldLabel.isEmpty()
                && dv.CheckTaskFldXLDlg(source.fileLabel, source.path, taskFieldLabel, taskField))
            || (OCP && OCP->ConfirmOpen(source.fileLabel, source.path));
    }
    // The same order for a project file, which has no worksheet or header row to check.
    return (MP && MP->CheckInstalled()) || dv.CheckDPFEDlg(source.fileLabel, source.path)
        || dv.CheckFileFoundDlg(source.fileLabel, source.path)
        || (!taskFieldLabel.isEmpty() && dv.CheckTaskFldMPDlg(source.fileLabel, source.path, taskFieldLabel, taskField));
}

// A read of the data source with the main window busy and disabled; it
// opens again also when the read fails.
bool readBusy(TUF_Main *window, const std::function<bool()> &read)
{
    // Without the engine nothing can be read; the callers take false as a failed read and show no
    // dialog.
    if (!Process)
        return false;
    // With no main window there is nothing to disable, but the read still runs.
    if (!window)
        return read();
    // The bracket is destroyed only after read() has given its result, and also if it throws.
    BusyBracket bracket(*window, BusyBracket::DisableWindow);
    return read();
}

} // namespace

// Lets the user pick the current row's task field. The field list is read only while the
// definition's FL_Loaded is false, so a second browse can reuse it. Retry from the dialog starts
// another pass, which tests the flag again and reads afresh if it has been cleared.
void DataSourceFilterTab::BBtn_DSF_TaskFld_BrowseClick()
{
    hideBalloon();
    if (!hasActiveDefinition() || !UF_BrowseFld)
        return;
    focusGrid();
    // Rows count from 1 here, so a grid that reports 0 or less still gives the first row.
    const int row = std::max(1, m_grid->Row());
    const DataSource source = activeDataSource();
    if (dataSourceFails(source, QString(), QString()))
        return;
    TvoSD &definition = *SDs->activeItem();
    for (;;) {
        bool justRead = false;
        if (!definition.FL_Loaded) {
            // readBusy ends its busy spell before returning, so the main window is enabled again
            // by the time the dialog shows.
            const bool read = readBusy(mainWindow(), [&] {
                return source.excel ? Process->ExtractTaskFieldsXL(source.fileLabel, source.path, source.password,
                                                                   source.sheetLabel, source.sheet, source.headerRow)
                                    : Process->ExtractTaskFieldsMP(source.fileLabel, source.path, source.password);
            });
            // Leaves the loop rather than the method, so the grid still gets the focus back.
            if (!read)
                break;
            // True only for a project file read in this pass; a cached list, an Excel read or a
            // later pass without a read gives false.
            justRead = !source.excel;
        }
        UF_BrowseFld->setTaskFld(m_grid->getCells(ColTaskFld, row).trimmed().toUpper());
        UF_BrowseFld->SetupBrowseFld(uiText(292), 2, formatText(uiText(1712), row),
                                     source.excel ? TUF_BrowseFld::DataSourceXL : TUF_BrowseFld::DataSourceMP,
                                     justRead);
        const int result = UF_BrowseFld->ShowModal();
        if (result == ModalResult::Ok) {
            const QString field = UF_BrowseFld->getTaskFld();
            // OK with no field chosen leaves the row as it was.
            if (!field.isEmpty()) {
                m_grid->setCells(ColTaskFld, row, field);
                if (UF_BrowseFld->ImportTaskFldDesc)
                    m_grid->setCells(ColDesc, row, LineFeedsToSpaces(UF_BrowseFld->getTaskFldDesc()));
                setDefaultChoices(row);
                m_grid->MoveToCell(m_grid->Col(), m_grid->Row()); // the editor shows the new cell
                afterEdit();
            }
            break;
        }
        if (result != ModalResult::Retry)
            break;
    }
    focusGrid();
}

// Lets the user pick the current row's value from those its task field has in the data source. The
// row's task field is an input here: it is checked with the source, then selects the value list to
// show. Reading, Retry and the return of the focus work as in the field browse.
void DataSourceFilterTab::BBtn_DSF_TaskFldValue_BrowseClick()
{
    hideBalloon();
    if (!hasActiveDefinition() || !UF_BrowseVal)
        return;
    focusGrid();
    const int row = std::max(1, m_grid->Row());
    const QString taskField = m_grid->getCells(ColTaskFld, row).trimmed().toUpper();
    const DataSource source = activeDataSource();
    // The label that names the row also turns on the task field check, which the field browse
    // switches off with an empty label.
    if (dataSourceFails(source, formatText(uiText(1712), row), taskField))
        return;
    // One value list per task field, found by its upper-case name.
    TvoSD &definition = *SDs->activeItem();
    // Lists are numbered from 1, so 0 means not found; the loop ends at the first match.
    int list = 0;
    for (int k = 1; k <= definition.VL_Count() && list == 0; ++k)
        if (definition.getVL_TaskFld(k).toUpper() == taskField)
            list = k;
    // A field seen for the first time gets a new list at the end: with 3 lists it becomes number
    // 4. The entry stays if the read fails, and the next browse finds it by name instead of adding
    // another.
    if (list == 0) {
        list = definition.VL_Count() + 1;
        definition.setVL_Count(list);
        definition.setVL_TaskFld(list, taskField);
    }
    for (;;) {
        // Asked on each pass, since every list has its own loaded flag and Retry may come back
        // after it was cleared.
        if (!definition.getVL_Loaded(list)) {
            const bool read = readBusy(mainWindow(), [&] {
                return source.excel
                    ? Process->ExtractTaskFieldValuesXL(source.fileLabel, source.path, source.password, source.sheetLabel,
                                                        source.sheet, taskField, list, source.headerRow)
                    : Process->ExtractTaskFieldValuesMP(source.fileLabel, source.path, source.password, taskField, list);
            });
            if (!read)
                break;
        }
        UF_BrowseVal->setTaskFldValue(upperCaseAToZ(m_grid->getCells(ColValue, row).trimmed()));
        UF_BrowseVal->LoadBrowseVal(list);
        const int result = UF_BrowseVal->ShowModal();
        if (result == ModalResult::Ok) {
            // Written without a test for empty, unlike the field browse, so an empty choice
            // empties the cell.
            m_grid->setCells(ColValue, row, UF_BrowseVal->TaskFldValue());
            afterEdit();
            break;
        }
        if (result != ModalResult::Retry)
            break;
    }
    focusGrid();
}

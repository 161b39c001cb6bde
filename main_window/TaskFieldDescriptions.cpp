// Update Task Field Descriptions of the Data Source Map and Data Source
// Filter tabs: for an Excel source, each mapped column's header text in the
// task worksheet becomes the description beside it.
#include "main_window/TUF_Main.h"
#include "main_window/KeysBack.h"

#include "base/TextFormat.h"
#include "config/TvoDF.h"
#include "config/TvoSD.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "excel/TvoXL.h"
#include "main_window/DataSourceMapTab.h"
#include "main_window/TaskFieldSource.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// What differs between the two grids.
struct DescriptionGrid {
    // The page index handed to updateTaskFieldDescriptions, which finds the matching row of
    // settings by it.
    int tab;
    const char *grid;
    // The command reads column letters from fieldCol and overwrites descriptionCol; both are grid
    // column indexes, so they must follow any change in the grid's column layout.
    int fieldCol;
    int descriptionCol;
    const char *noFieldsId;
    const char *confirmId;
    const char *resultId;
};

// Two grids share one routine, and these two constants hold what differs. They live as long as the
// program, so the command's lambda can hold a reference to one of them.
const DescriptionGrid mapGrid{3, "SG_DSM", 1, 2, "MF017", "MF018", "MF019"};
const DescriptionGrid filterGrid{4, "SG_DSF", 2, 3, "MF020", "MF021", "MF022"};

constexpr int CloseText = 488;
constexpr int CloseGlyph = 12;

// The hint is the last argument here but the first member of StdDlgButton. Both texts are passed
// as numbers and resolved by uiText when the dialog is built.
StdDlgButton dialogButton(int captionText, int result, int glyph, int hintText)
{
    return StdDlgButton{uiText(hintText), true, uiText(captionText), result, glyph};
}

} // namespace

void TUF_Main::ProcessUpdateTaskFldDescDSMx() { updateTaskFieldDescriptions(mapGrid.tab); }

void TUF_Main::ProcessUpdateTaskFldDescDSFx() { updateTaskFieldDescriptions(filterGrid.tab); }

// The focus moves to the page control before the loading test, so it moves even when the tab is
// still loading and the command is not run.
void TUF_Main::BBtn_DSF_UpdateTaskFldDescClick()
{
    const KeysBack keys(*this);
    focusPageControl();
    if (!tabLoading(filterGrid.tab))
        ProcessUpdateTaskFldDescDSFx();
}

// The work runs in stages: check the source, check the grid, ask, read the field list, fill the
// grid, report. Every early return comes before the first cell is written, so a command that stops
// part-way leaves the descriptions as they were.
void TUF_Main::updateTaskFieldDescriptions(int tabIndex)
{
    // An index other than the filter tab's selects the map grid.
    const DescriptionGrid &kind = tabIndex == filterGrid.tab ? filterGrid : mapGrid;
    runCommand(QString::fromLatin1(kind.noFieldsId), 0, Bracket::None, [this, &kind] {
        auto *grid = findChild<TvoGrid *>(QString::fromLatin1(kind.grid));
        TvoSD *definition = SDs && SDs->Count() > 0 ? SDs->activeItem() : nullptr;
        if (!grid || !definition)
            return;
        auto focusGrid = [grid] {
            if (grid->Enabled() && grid->isVisible())
                grid->setFocus(Qt::OtherFocusReason);
        };
        const TaskFieldSource source = TaskFieldSource::of(*definition);
        // A Microsoft Project source has no header row to take texts from, so the command ends
        // here with no message and only returns the focus to the grid.
        if (!source.excel) {
            focusGrid();
            return;
        }
        // With the header texts at hand neither Excel nor the file is needed.
        if (!definition->FL_Loaded && !source.checkBeforeRead())
            return;

        // Data rows count from 1 to RowCount() inclusive. One non-blank field is enough to go on,
        // and the scan stops at the first.
        bool anyField = false;
        for (int r = 1; r <= grid->RowCount() && !anyField; ++r)
            anyField = !grid->getCells(kind.fieldCol, r).trimmed().isEmpty();
        if (!anyField) {
            StdDlgMessage message;
            message.kind = sdkWarning;
            message.messageId = QString::fromLatin1(kind.noFieldsId);
            message.lines << uiText(2523) << QString() << uiText(2524);
            message.buttons[2] = dialogButton(CloseText, ModalResult::Close, CloseGlyph, 2183);
            userInterface().showStdDlg(message);
            return;
        }

        // The question comes before the read, so answering No costs no extraction and leaves the
        // grid untouched.
        StdDlgMessage question;
        question.kind = sdkQuestion;
        question.messageId = QString::fromLatin1(kind.confirmId);
        question.lines << uiText(2381) << QString() << uiText(2382);
        question.buttons[1] = dialogButton(493, ModalResult::Yes, 55, 2184);
        question.buttons[2] = dialogButton(490, ModalResult::No, 27, 2185);
        if (userInterface().showStdDlg(question).modalResult == ModalResult::No)
            return;

        // A list that is already loaded is reused. Otherwise readFields has to succeed first,
        // because the loop below looks the letters up in the definition's list.
        if (!definition->FL_Loaded && !source.readFields(*this))
            return;

        // The limit depends on the workbook, so the same letters can be a valid column for one
        // source and invalid for another: XFD is column 16384, far past a limit of 256.
        const int maxCols = source.excelColumnLimit();
        // Each row adds one to exactly one of these four counters, so together they equal
        // RowCount().
        int updated = 0, notFound = 0, invalid = 0, undefined = 0;
        for (int r = 1; r <= grid->RowCount(); ++r) {
            const QString letters = grid->getCells(kind.fieldCol, r).trimmed().toUpper();
            QString description;
            // LettersToCol giving 0 means there is no usable column. A blank cell counts as
            // undefined, other text as invalid.
            if (TvoXL::LettersToCol(letters, maxCols) == 0) {
                ++(letters.isEmpty() ? undefined : invalid);
            } else {
                // For an Excel source the list's field names are compared as column letters. Both
                // sides are trimmed and upper-cased, so " b" in the grid matches "B"; the first
                // match wins.
                bool found = false;
                for (int i = 1; i <= definition->FL_Count() && !found; ++i)
                    if (definition->getFL_TaskFld(i).trimmed().toUpper() == letters) {
                        description = LineFeedsToSpaces(definition->getFL_TaskFldDesc(i));
                        found = true;
                    }
                ++(found ? updated : notFound);
            }
            // This runs for every row, not just the matched ones: a blank, invalid or unfound
            // field gets an empty description, which clears a text left from an earlier mapping.
            grid->setCells(kind.descriptionCol, r, description);
        }

        // The descriptions changed: the file holds unsaved changes now, and
        // the tab shows its checks for them.
        if (DF)
            DF->setModified(true);
        UpdateFileState();
        ValidateTab(m_activeTab);

        StdDlgMessage report;
        report.kind = sdkInformation;
        report.messageId = QString::fromLatin1(kind.resultId);
        report.lines << formatText(uiText(2383), updated);
        // The updated count is reported even when it is 0, the others only when above 0. With 10
        // rows of which 6 matched, 1 was invalid and 3 were blank, the report shows 6, 1 and 3 and
        // has no line for fields not found.
        const std::pair<int, int> counters[] = {{notFound, 2384}, {invalid, 2385}, {undefined, 2386}};
        for (const auto &[count, text] : counters)
            if (count > 0)
                report.lines << QString() << formatText(uiText(text), count);
        report.buttons[2] = dialogButton(CloseText, ModalResult::Close, CloseGlyph, 2186);
        userInterface().showStdDlg(report);
        focusGrid();
    });
}

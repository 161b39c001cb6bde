// Reading the task table from an Excel task worksheet: one task per row
// below the task header row, each data source map column read with one call
// for every task row and turned into the task table's values straight from
// the block that call gives.
#include "engine/TvoProcess.h"

#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
#include "engine/EngineSteps.h"
#include "excel/TvoXL.h"
#include "excel/versions/TvoXLAdapter.h"
#include "platform/automation/AutomationObject.h"

#include <cmath>
#include <exception>

using namespace EngineText;

namespace {


TvoXL &excel()
{
    Q_ASSERT(XL);
    return *XL;
}

// A cell's raw value as the engine keeps it: a number stays a number (never
// turned into text and back), anything else is its text.
QVariant rawValue(const Variant &cell)
{
    switch (cell.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return QVariant();
    case Variant::Kind::Boolean:
    case Variant::Kind::Integer:
    case Variant::Kind::Integer64:
    case Variant::Kind::Double:
    case Variant::Kind::Currency:
    case Variant::Kind::Date: // a date's raw value is its day serial number
        return QVariant(cell.toDouble());
    default:
        return QVariant(cell.toText());
    }
}

// Hands use(t, value) the value the facade read last for each of count task
// rows, straight from its block (empty beyond what it read): a column costs
// no copy of its own.
template <typename Use>
void forEachValue(int count, Use &&use)
{
    const Variant &block = excel().Values;
    const VariantArray *cells = block.isArray() && block.array().columnCount() >= 1 ? &block.array() : nullptr;
    const int rows = cells ? std::min(count, cells->rowCount()) : 0;
    for (int t = 1; t <= count; ++t)
        use(t, t <= rows ? rawValue(cells->at(t, 1)) : QVariant());
}

QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return TvoProcess::DataSourceNumberText(value.toDouble());
    return value.toString();
}

// A date field's text: a date cell's day number in the fixed form the run
// reads back whatever the locale; a number beyond the dates a workbook holds
// stays a number text (no date); a text cell as typed.
QString dateTextOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double) {
        const QString iso = DaySerial::isoText(value.toDouble());
        if (!iso.isEmpty())
            return iso;
    }
    return textOf(value);
}

double numberOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    return TvoProcess::DataSourceNumber(value.toString());
}

// A % Complete: a cell's number as it is, a fraction or a percentage above
// 1 and up to 100, which the validation tells apart.  A text written with a
// percent sign names a fraction ("1%" is 0.01, "50%" 0.5); one above 1
// ("150%") is kept as its percentage, which that rule reads as the same
// amount, never as a fraction of a percent.  A residue of 100% in its own
// units ("100.00000000001%") is the fraction 1, for every curve kind alike:
// kept as a percentage, the kinds that take the number unscaled refused it.
double percentageOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    bool percent = false;
    const double number = TvoProcess::DataSourceNumber(value.toString(), &percent);
    if (!percent || !(number > 1))
        return number;
    return std::abs(number * 100 - 100) < TvoProcess::PctCompleteResidue ? 1.0 : number * 100;
}

// The first row of the task worksheet's used range: the facade counts the
// used range's rows, which end below its first row, not below row 1.
int usedRangeFirstRow()
{
    TvoXLAdapter *adapter = excel().adapter();
    if (!adapter || !adapter->Worksheet)
        return 1;
    try {
        const int row = adapter->Worksheet->object(QStringLiteral("UsedRange"))->get(QStringLiteral("Row")).toInt();
        return row >= 1 ? row : 1;
    } catch (const std::exception &) {
        return 1;
    }
}

} // namespace

int TvoProcess::firstTaskRowXL() const
{
    const TvoSD *d = definition();
    return (d ? d->SCF->DSF_THR : 1) + 1;
}

int TvoProcess::lastTaskRowXL() const { return usedRangeFirstRow() + excel().RowCount - 1; }

void TvoProcess::ExtractTasksXL()
{
    guarded([&] {
        checkCancel();
        TvoXL &xl = excel();
        EngineSteps::openWorkbook(DSF_Label, DSF_DrivePathFilenameExtn, DSF_OpenPassword);
        EngineSteps::checkWorksheet({DSF_TaskWSLabel, DSF_TaskWS}, DSF_Label, DSF_DrivePathFilenameExtn);

        UF_Progress().AddProgressStep(formatText(uiText(InitialisingText), DSF_TaskWSLabel));
        xl.InitWorksheet();
        completeStep();

        ExtractDSMTaskFldValuesXL();
        if (filterEnabled())
            ExtractDSFTaskFldValuesXL();

        UF_Progress().AddProgressStep(formatText(uiText(ClosingFileText), xl.FileLabel));
        xl.CloseWorkbook(false);
        completeStep();
        UF_Progress().AddProgressStep(uiText(ClosingExcelText));
        xl.CloseExcel();
        completeStep();
    });
}

void TvoProcess::ExtractDSMTaskFldValuesXL()
{
    guarded([&] {
        checkCancel();
        TvoXL &xl = excel();
        const int firstRow = firstTaskRowXL();
        const int lastRow = lastTaskRowXL();
        const int count = lastRow - firstRow + 1;
        if (count < 1) {
            const QString separator = QStringLiteral("\r\n\r\n");
            throw TvoError(formatText(uiText(NoTasksText), xl.SheetLabel) + separator
                           + formatText(uiText(LabelValueText), xl.SheetLabel, xl.SheetName) + separator
                           + formatText(uiText(SelectValidText), xl.SheetLabel));
        }
        SizeTaskTable(count);

        const TvoDSM &map = *definition()->DSM;
        const bool readID = map.getItems(MapRow::TaskID)->IsTaskFldValid(DSF_Label, DSF_DrivePathFilenameExtn, DataSourceType);
        const bool readName = map.getItems(MapRow::TaskName)->IsTaskFldValid(DSF_Label, DSF_DrivePathFilenameExtn, DataSourceType);
        const std::vector<int> required = requiredMapRows();
        const int total = static_cast<int>(required.size());
        const QString text = uiText(ExtractingMapText);
        UF_Progress().StartStepBar(total);
        UF_Progress().AddProgressStep(formatText(text, 0, total));

        // Task ID and Task Name: the raw value as text and the displayed text.
        // A number cell's number is kept too: the Task Summary writes it back.
        for (const auto &[row, read, texts, numbers] :
             {std::tuple{MapRow::TaskID, readID, &TaskID, &TaskTextNumber[0]},
              std::tuple{MapRow::TaskName, readName, &TaskName, &TaskTextNumber[1]}}) {
            if (!read)
                continue;
            const QString letters = map.getItems(row)->getTaskFldXL();
            xl.ExtractRawValues(letters, firstRow, lastRow);
            forEachValue(count, [texts = texts, numbers = numbers](int t, const QVariant &value) {
                (*texts)[t] = textOf(value);
                if (value.typeId() == QMetaType::Double)
                    (*numbers)[t] = value.toDouble();
            });
            xl.ExtractFmtValues(letters, firstRow, lastRow);
            std::vector<QString> &shown = DSMFldDisplayText[row];
            shown.assign(static_cast<size_t>(count) + 1, QString());
            forEachValue(count, [&shown](int t, const QVariant &value) { shown[t] = textOf(value); });
        }

        int done = 0;
        for (int row : required) {
            xl.ExtractRawValues(map.getItems(row)->getTaskFldXL(), firstRow, lastRow);
            std::vector<QString> &fieldTexts = DSMFldText[row];
            fieldTexts.assign(static_cast<size_t>(count) + 1, QString());
            const bool dateRow = isDateMapRow(row);
            forEachValue(count, [&](int t, const QVariant &value) {
                fieldTexts[t] = dateRow ? dateTextOf(value) : textOf(value);
                storeMapValue(row, t, fieldTexts[t], row == MapRow::PctComplete ? percentageOf(value) : numberOf(value));
            });
            UF_Progress().UpdateLastStep(formatText(text, ++done, total));
        }
        completeStep();
        UF_Progress().ShowStepBar(false);

        for (int t = 1; t <= count; ++t)
            TaskRowNo[t] = t + firstRow - 1;
        recordEmptyTasks(required);
        xl.Values = Variant(); // the last column's block
    });
}

void TvoProcess::ExtractDSFTaskFldValuesXL()
{
    guarded([&] {
        checkCancel();
        TvoXL &xl = excel();
        const TvoDSF &filter = *definition()->DSF;
        const int rows = filter.Count();
        const int firstRow = firstTaskRowXL();
        const int lastRow = firstRow + TaskCount - 1;
        DSFFldValue.assign(static_cast<size_t>(rows) + 1, std::vector<QVariant>(static_cast<size_t>(TaskCount) + 1));
        const QString text = uiText(ExtractingFilterText);
        UF_Progress().StartStepBar(rows);
        UF_Progress().AddProgressStep(formatText(text, 0, rows));
        for (int r = 1; r <= rows; ++r) {
            xl.ExtractFmtValues(filter.getItems(r)->getTaskFldXL(), firstRow, lastRow);
            std::vector<QVariant> &fieldValues = DSFFldValue[r];
            forEachValue(TaskCount, [&fieldValues](int t, const QVariant &value) { fieldValues[t] = QVariant(textOf(value)); });
            UF_Progress().UpdateLastStep(formatText(text, r, rows));
        }
        completeStep();
        UF_Progress().ShowStepBar(false);
        xl.Values = Variant();
    });
}

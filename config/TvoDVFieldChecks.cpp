// The checks of the S curve options, the data source map and the filter.
#include "config/ConfigTexts.h"
#include "config/TvoDV.h"

#include "config/TvoDVFacts.h"
#include "config/TvoDVTexts.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "base/Clock.h"
#include "base/TextFormat.h"

#include <QLocale>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// The values are stored in filter items and also added to FirstOperatorText to find the name, so
// their order must stay in step with the texts.
enum FilterOperator : int {
    OpEquals = 0,
    OpDoesNotEqual = 1,
    OpLessThan = 2,
    OpLessOrEqual = 3,
    OpGreaterThan = 4,
    OpGreaterOrEqual = 5,
    OpIsBlank = 6,
    OpIsNotBlank = 7,
    OpStartsWith = 8,
    OpDoesNotStartWith = 9,
    OpEndsWith = 10,
    OpDoesNotEndWith = 11,
    OpContains = 12,
    OpDoesNotContain = 13,
};
// A new operator placed at the end has to be named here too, as both the range test and the search
// by name stop at this value.
constexpr int LastOperator = OpDoesNotContain;

bool isOperator(int value)
{
    return value >= 0 && value <= LastOperator;
}

// The unordered pair of two operators, for the tables of exclusive pairs.
std::pair<int, int> unordered(int a, int b)
{
    // Greater than with equals, 4 and 0, becomes {0, 4}, the same as the other way round. The
    // tables therefore need each pair just once.
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

// A number outside the range gives an empty name rather than some unrelated text that happens to
// follow the operator names.
QString TvoDV::FilterOperatorName(int filterOperator)
{
    return isOperator(filterOperator) ? uiText(ConfigText::FirstOperatorText + filterOperator) : QString();
}

// Reverses FilterOperatorName by trying the names in turn, ignoring case and blanks around the
// given text. An unknown name gives -1, which is no operator and so matches none of the exclusive
// pairs.
int TvoDV::FilterOperatorFromName(const QString &name)
{
    for (int op = 0; op <= LastOperator; ++op) {
        if (uiText(ConfigText::FirstOperatorText + op).compare(trimText(name), Qt::CaseInsensitive) == 0)
            return op;
    }
    return -1;
}

// --- Task fields of the map and the filter ---

bool TvoDV::checkExcelColumn(const QString &path, const QString &label, const QString &letters, bool isFilter)
{
    // An empty field is judged before anything else, because LettersToCol returns 0 for it and it
    // would be reported as out of range instead of undefined.
    if (letters.isEmpty()) {
        if (isFilter)
            return false;
        return reportUndefined(TextUndefinedField, label, QStringLiteral("UDV025"));
    }
    const TvoDVExcelFacts *facts = dvExcelFacts();
    // With no registered facts the version is 0, so the extension alone settles the number of
    // columns.
    const int version = facts ? facts->GetVersion() : 0;
    const int maxCols = ExcelSheetLimits::MaxCols(path, version);
    if (ExcelSheetLimits::LettersToCol(letters, maxCols) > 0)
        return false;

    const QString ext = FileExtNoDot(path);
    // Tells the two sheet sizes apart by the result of MaxCols, which already combines version and
    // extension.
    const bool isNew = maxCols == ExcelSheetLimits::NewCols;
    int id = 0;
    // The id records extension and sheet size together. An xlsx path under version 3 has 256
    // columns and gives 27, or 37 for the filter. The xls case needs no such split, as that
    // extension always means the old size.
    if (ext.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        id = isNew ? 26 : 27;
    else if (ext.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        id = 28;
    else if (isNew)
        id = version == 0 ? 29 : 30;
    else
        id = 31;
    if (isFilter)
        id += 10; // the filter's ids run from UDV036 in the same order
    // These must match the limits in ExcelSheetLimits: XFD is 16384, and IV is 9 * 26 + 22 = 256.
    const QString lastColumn = isNew ? QStringLiteral("XFD") : QStringLiteral("IV");
    const QString first = QStringLiteral("A");

    const QString invalid = formatText(uiText(TextInvalid), label);
    const QString range = formatText(uiText(TextValidRangeLetters), first, lastColumn);
    LastStatus = statusLines(invalid, range);
    LastMessage = messageLines({invalid, range, formatText(uiText(TextPleaseEnter), label)});
    LastCfgErrDetails = formatText(uiText(ConfigText::InvalidColumnRangeText), label, first, lastColumn);
    // The letters are kept as entered, so the entry shows what the user typed.
    LastCfgErrFldVal = letters;
    // Padded with zeros to three digits, so 26 becomes UDV026.
    LastMessageID = QStringLiteral("UDV%1").arg(id, 3, 10, QLatin1Char('0'));
    return true;
}

// Passes a name found in the registered Project field list, ignoring case and blanks around the
// entered name. With no facts registered there is nothing to match, so every name that is not
// empty fails.
bool TvoDV::checkProjectField(const QString &label, const QString &name, bool isFilter)
{
    if (name.isEmpty()) {
        if (isFilter)
            return false;
        return reportUndefined(TextUndefinedField, label, QStringLiteral("UDV025"));
    }
    const QString wanted = trimText(name).toUpper();
    if (const TvoDVProjectFacts *facts = dvProjectFacts()) {
        // The list counts from 1, so the last index is included.
        for (int i = 1; i <= facts->TaskFldCount(); ++i) {
            if (facts->TaskFld(i).toUpper() == wanted)
                return false;
        }
    }
    const QString invalid = formatText(uiText(TextInvalid), label);
    LastStatus = invalid;
    LastMessage = messageLines({invalid, formatText(uiText(TextPleaseEnter), label)});
    LastCfgErrDetails = invalid;
    LastCfgErrFldVal = name;
    LastMessageID = QStringLiteral("UDV036");
    return true;
}

// The four public checks differ in the helper they call and in whether an empty field is an error.
// True means wrong, and the Last texts then hold the reason until the next check clears them.
bool TvoDV::CheckTaskFldXL(const QString &, const QString &path, const QString &label, const QString &letters)
{
    clearLastTexts();
    return checkExcelColumn(path, label, letters, false);
}

bool TvoDV::CheckFilterTaskFldXL(const QString &, const QString &path, const QString &label, const QString &letters)
{
    clearLastTexts();
    return checkExcelColumn(path, label, letters, true);
}

bool TvoDV::CheckTaskFldMP(const QString &, const QString &, const QString &label, const QString &name)
{
    clearLastTexts();
    return checkProjectField(label, name, false);
}

bool TvoDV::CheckFilterTaskFldMP(const QString &, const QString &, const QString &label, const QString &name)
{
    clearLastTexts();
    return checkProjectField(label, name, true);
}

// --- Options ---

bool TvoDV::CheckDataOptions(bool generateBL, bool generateACT, bool generateTGT)
{
    clearLastTexts();
    if (generateBL || generateACT || generateTGT)
        return false;
    LastDFVErrDetails = uiText(ConfigText::DataOptionNeededText);
    LastStatus = LastDFVErrDetails;
    LastCfgErrDetails = LastDFVErrDetails;
    // No single value is at fault when all three options are off, so the entry shows the
    // not-applicable text.
    LastCfgErrFldVal = uiText(TextNA);
    return true;
}

bool TvoDV::CheckCutOffDate(double date)
{
    clearLastTexts();
    // 1 January 100 to the end of 31 December 9999, as day numbers.
    if (date >= -657434.0 && date <= 2958465.99999)
        return false;
    const QString today = QLocale().toString(Clock::today(), QStringLiteral("dd-MMM-yyyy"));
    LastDFVErrDetails = formatText(uiText(TextResetTo), uiText(FldCutOffDate), today);
    LastCfgErrDetails = LastDFVErrDetails;
    LastCfgErrFldVal = uiText(TextNA);
    return true;
}

bool TvoDV::CheckQuantityOptions(bool noDataOption, bool graphMH, bool graphCost)
{
    clearLastTexts();
    if (graphMH || graphCost)
        return false;
    LastStatus = uiText(ConfigText::QuantityNeededText);
    // The extra lines go into the status text alone. The configuration entry keeps the short
    // reason, because the missing data option has an entry of its own.
    if (noDataOption)
        LastStatus = statusLines(statusLines(LastStatus, uiText(ConfigText::QuantityNeedsDataOptionText)),
                                 uiText(ConfigText::SelectDataOptionAboveText));
    LastCfgErrDetails = uiText(ConfigText::QuantityNeededText);
    LastCfgErrFldVal = uiText(TextNA);
    return true;
}

// The first argument is not used. The text announces a reset that the caller has to carry out, as
// this check changes nothing in the definition.
bool TvoDV::CheckQuantity(int, const QString &label, int value)
{
    clearLastTexts();
    if (value == 0 || value == 1)
        return false;
    LastDFVErrDetails = formatText(uiText(TextResetTo), label, uiText(ConfigText::TaskTotalText));
    LastCfgErrDetails = LastDFVErrDetails;
    LastCfgErrFldVal = uiText(TextNA);
    return true;
}

// Tests the typed text for being empty and no more; the range is left to CheckMHPPPD once there is
// a number. Only the status text is set, so this one suits input fields rather than the entry
// list.
bool TvoDV::CheckMHPPPDText(const QString &text)
{
    clearLastTexts();
    if (!trimText(text).isEmpty())
        return false;
    LastStatus = statusLines(formatText(uiText(TextUndefinedField), uiText(FldMHPPPD)),
                             formatText(uiText(TextValidRangeNumbers), 0, 24));
    return true;
}

// Both limits are allowed, and a value that is not a number fails.
bool TvoDV::CheckMHPPPD(double value)
{
    clearLastTexts();
    if (value >= 0.0 && value <= 24.0)
        return false;
    const QString label = uiText(FldMHPPPD);
    // The 8 shown to the user is written out here, while ValidateSCO stores TvoSCO::DefaultMHPPPD.
    // Change both together, or the message will name a different default.
    LastDFVErrDetails = formatText(uiText(ConfigText::InvalidResetToDefaultText), label, 0, 24, 8);
    LastCfgErrDetails = LastDFVErrDetails;
    LastStatus = statusLines(formatText(uiText(TextInvalid), label), formatText(uiText(TextValidRangeNumbers), 0, 24));
    // Shortest form in the user's locale, never in exponent notation.
    LastCfgErrFldVal = QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
    return true;
}

// --- The filter ---

bool TvoDV::CheckFilterDefined(bool enabled, int count)
{
    clearLastTexts();
    if (!enabled || count != 0)
        return false;
    LastStatus = uiText(ConfigText::FilterEnabledButUndefinedText);
    LastCfgErrDetails = LastStatus;
    LastCfgErrFldVal = uiText(TextUndefined);
    return true;
}

bool TvoDV::CheckFilterOperatorRange(int, const QString &label, int filterOperator)
{
    clearLastTexts();
    if (isOperator(filterOperator))
        return false;
    LastDFVErrDetails = formatText(uiText(TextResetTo), label, uiText(ConfigText::FirstOperatorText + OpEquals));
    LastCfgErrDetails = LastDFVErrDetails;
    LastCfgErrFldVal = uiText(TextNA);
    return true;
}

// A row counts as blank, and passes, when field, description and value are empty and the operator
// is out of range. A valid operator without a field is an error, and so is a field without a valid
// operator.
bool TvoDV::CheckFilterRowDefined(const QString &label, const QString &field, const QString &description,
                                  int filterOperator, const QString &value)
{
    clearLastTexts();
    if (field.isEmpty()) {
        if (!isOperator(filterOperator) && description.isEmpty() && value.isEmpty())
            return false;
        LastCfgErrDetails = formatText(uiText(TextUndefinedField), label);
    } else {
        if (isOperator(filterOperator))
            return false;
        LastCfgErrDetails = formatText(uiText(ConfigText::FilterOperatorUndefinedText), label);
    }
    LastCfgErrFldVal = uiText(TextUndefined);
    return true;
}

// The counterpart for a row still held as cell texts. Missing parts are looked for in the order
// field, And/Or, operator, and the first one found sets the status. A missing value is not tested
// here, as that depends on the operator.
bool TvoDV::CheckFilterRowCells(const QString &andOr, const QString &label, const QString &field,
                                const QString &description, const QString &filterOperator, const QString &value)
{
    clearLastTexts();
    const QString notProcessed = uiText(ConfigText::RowNotProcessedText);
    if (field.isEmpty()) {
        if (andOr.isEmpty() && description.isEmpty() && filterOperator.isEmpty() && value.isEmpty())
            return false;
        LastStatus = statusLines(formatText(uiText(TextUndefinedField), label), notProcessed);
        return true;
    }
    if (andOr.isEmpty()) {
        LastStatus = statusLines(formatText(uiText(ConfigText::AndOrUndefinedText), label), notProcessed);
        return true;
    }
    if (filterOperator.isEmpty()) {
        LastStatus = statusLines(formatText(uiText(ConfigText::FilterOperatorUndefinedText), label), notProcessed);
        return true;
    }
    return false;
}

bool TvoDV::CheckFilterValue(int filterOperator, const QString &label, const QString &value)
{
    clearLastTexts();
    const QString name = FilterOperatorName(filterOperator);
    if (value.isEmpty()) {
        // Equals and does not equal are left out on purpose of meaning: both can be compared with
        // an empty value. The two blank tests are absent because they take no value at all.
        static const std::set<int> needValue{OpLessThan, OpLessOrEqual, OpGreaterThan, OpGreaterOrEqual,
                                             OpStartsWith, OpDoesNotStartWith, OpEndsWith, OpDoesNotEndWith,
                                             OpContains, OpDoesNotContain};
        if (!needValue.contains(filterOperator))
            return false;
        LastStatus = formatText(uiText(ConfigText::ValueNeededForOperatorText), label, name);
        LastCfgErrFldVal = uiText(TextUndefined);
    } else {
        // The reverse case: a value given to an operator that has no use for one. Is blank with
        // the value 5 fails here, while equals with 5 passes.
        if (filterOperator != OpIsBlank && filterOperator != OpIsNotBlank)
            return false;
        LastStatus = formatText(uiText(ConfigText::ValueMustBeUndefinedText), label, name);
        LastCfgErrFldVal = value;
    }
    LastCfgErrDetails = LastStatus;
    return true;
}

namespace {
// In these parameters 2 stands for the later row, the one reported, and 1 for the earlier row it
// conflicts with. The status names both rows, and the field value spells out both conditions.
void setExclusive(TvoDV &dv, const QString &field2, const QString &label2, const QString &opText2, const QString &value2,
                  const QString &field1, const QString &label1, const QString &opText1, const QString &value1)
{
    dv.LastStatus = formatText(uiText(ConfigText::MutuallyExclusiveText), label2, label1);
    dv.LastCfgErrDetails = dv.LastStatus;
    dv.LastCfgErrFldVal = formatText(uiText(ConfigText::ConflictingConditionsText), label2, field2, opText2, value2,
                                     label1, field1, opText1, value1);
}
} // namespace

// Expects two conditions on the same field with the same value, which the caller has made sure of.
// It compares the operators and uses the fields and values for the texts.
bool TvoDV::CheckExclusiveFilterRows(const QString &field2, const QString &label2, const QString &opText2, const QString &value2,
                                     const QString &field1, const QString &label1, const QString &opText1, const QString &value1)
{
    clearLastTexts();
    using Pair = std::pair<int, int>;
    static const std::set<Pair> withoutValue{unordered(OpEquals, OpDoesNotEqual), unordered(OpIsBlank, OpIsNotBlank)};
    // Less than 5 with greater or equal 5 gives {2, 5}, which is listed. Less or equal 5 with
    // greater or equal 5 gives {3, 5}, which is not, because 5 itself meets both conditions.
    static const std::set<Pair> withValue{
        unordered(OpEquals, OpDoesNotEqual),      unordered(OpEquals, OpLessThan),
        unordered(OpEquals, OpGreaterThan),       unordered(OpLessThan, OpGreaterThan),
        unordered(OpLessThan, OpGreaterOrEqual),  unordered(OpLessOrEqual, OpGreaterThan),
        unordered(OpStartsWith, OpDoesNotStartWith), unordered(OpEndsWith, OpDoesNotEndWith),
        unordered(OpContains, OpDoesNotContain)};
    const Pair pair = unordered(FilterOperatorFromName(opText1), FilterOperatorFromName(opText2));
    // Looking at value2 is enough, since both values are equal when this is called. Ordering and
    // text operators are missing from the table without values, as they need a value to be valid.
    const std::set<Pair> &exclusive = value2.isEmpty() ? withoutValue : withValue;
    if (!exclusive.contains(pair))
        return false;
    setExclusive(*this, field2, label2, opText2, value2, field1, label1, opText1, value1);
    return true;
}

// Expects values that differ, as the caller passes equal ones to the other check. It covers two
// rows with the same operator, either equals, starts with or ends with; other combinations are not
// treated as exclusive.
bool TvoDV::CheckExclusiveStartsEndsWith(const QString &field2, const QString &label2, const QString &opText2, const QString &value2,
                                         const QString &field1, const QString &label1, const QString &opText1, const QString &value1)
{
    clearLastTexts();
    const int op1 = FilterOperatorFromName(opText1);
    const int op2 = FilterOperatorFromName(opText2);
    // Two beginnings can both hold when the longer one starts with the shorter. AB and ABC agree
    // on ABCD, but AX and ABC exclude each other. Endings work the same way from the other side,
    // as with BC and ABC.
    const QString &shorter = value1.size() <= value2.size() ? value1 : value2;
    const QString &longer = value1.size() <= value2.size() ? value2 : value1;
    bool exclusive = false;
    // One field cannot equal two different values, so no look at the texts is needed.
    if (op1 == OpEquals && op2 == OpEquals)
        exclusive = true;
    else if (op1 == OpStartsWith && op2 == OpStartsWith)
        exclusive = value1.size() == value2.size() || !longer.startsWith(shorter, Qt::CaseSensitive);
    else if (op1 == OpEndsWith && op2 == OpEndsWith)
        exclusive = value1.size() == value2.size() || !longer.endsWith(shorter, Qt::CaseSensitive);
    if (!exclusive)
        return false;
    setExclusive(*this, field2, label2, opText2, value2, field1, label1, opText1, value1);
    return true;
}

bool TvoDV::CheckDuplicateFilterRow(const QString &label2, const QString &field2, const QString &opText2, const QString &value2,
                                    const QString &label1, const QString &field1, const QString &opText1, const QString &value1)
{
    clearLastTexts();
    // Field, operator and value must all match, ignoring case. How the rows are joined is not
    // passed in, so it cannot make two equal conditions count as different.
    if (field2.toUpper() != field1.toUpper() || opText2.toUpper() != opText1.toUpper() || value2.toUpper() != value1.toUpper())
        return false;
    LastStatus = formatText(uiText(TextSameAs), label2, label1);
    LastCfgErrDetails = LastStatus;
    // Shows the repeated condition once, since it is the same in both rows; the status text names
    // the two rows.
    LastCfgErrFldVal = formatText(uiText(ConfigText::FilterConditionText), field2, opText2, value2);
    return true;
}

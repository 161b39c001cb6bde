/*
 * Holds a definition's filter as numbered condition rows and moves it between memory, the INI data
 * file and readable text. Each row pairs a field with an operator and a value, and its AndFlag
 * joins it to the row before. Static field tables drive defaults, copying, loading, saving and
 * repair, so a stored field is described once and the generic helpers do the rest. Row 0 is a
 * spare that is never loaded, saved or described; real rows run from 1 to Count(). Loading clears
 * the old rows first, then reads the filter's own fields and its rows.
 */
#include "config/TvoDSF.h"

#include "config/DataFileSections.h"
#include "config/DefinitionHost.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/INI_Utils.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/TextFormat.h"
#include "config/ConfigTexts.h"

#include <array>

namespace {

// Operator words of the data file, 0..13.
constexpr std::array<const char *, 14> kOperatorWords = {
    "Equals",        "DoesNotEqual",     "IsLessThan", "IsLessThanOrEqualTo", "IsGreaterThan",
    "IsGreaterThanOrEqualTo", "IsBlank", "IsNotBlank", "StartsWith",         "DoesNotStartWith",
    "EndsWith",      "DoesNotEndWith",   "Contains",   "DoesNotContain",
};
// Operator words of first-edition files, 0..7.
constexpr std::array<const char *, 8> kFirstEditionWords = {
    "EQUAL TO",     "NOT EQUAL TO",          "LESS THAN", "LESS THAN OR EQUAL",
    "GREATER THAN", "GREATER THAN OR EQUAL", "IS BLANK",  "IS NOT BLANK",
};
// How operators 0..5 read in a filter's description.
constexpr std::array<const char *, 6> kOperatorSigns = {" = ", " <> ", " < ", " <= ", " > ", " >= "};

const QString kDSFxCount = QStringLiteral("DSFxCount");

// First-edition files name the filter section by another scheme, so both loading and counting get
// the name here.
QString filterSection(DataFileEdition edition, int i)
{
    return edition == DataFileEdition::First ? DataFileSections::firstEditionPart(QStringLiteral("SF"), i)
                                             : DataFileSections::part(edition, i, QStringLiteral("DSF"));
}

bool isSourceType(int dataSourceType)
{
    return dataSourceType == ProjectSourceType || dataSourceType == ExcelSourceType;
}

// Returns the index of the matching word, ignoring case and outer blanks. Both word lists follow
// the same operator numbering, so "less than" gives 2 from the first-edition list, as "IsLessThan"
// does from the other.
template <size_t N>
TFilterOperator matchWord(const std::array<const char *, N> &words, const QString &text)
{
    const QString wanted = trimText(text);
    for (size_t value = 0; value < N; ++value) {
        if (wanted.compare(QLatin1String(words[value]), Qt::CaseInsensitive) == 0)
            return static_cast<TFilterOperator>(value);
    }
    // Unknown or empty text becomes operator 0, the equality test, so a caller can't tell it from
    // a real match.
    return 0;
}

} // namespace

const FieldTable<TvoDSFx> &TvoDSFx::fields()
{
    using K = FieldKind;
    using S = FieldSource;
    // The four names in each row are the field's keys in the different editions; nullptr means
    // that an edition has no such key. The Excel and Project values are separate fields, each tied
    // to its own source, while the operator serves both.
    static const FieldTable<TvoDSFx> rows = joinFields<TvoDSFx>({
        {{{"AndFlag", "AndFlag", "AndFlag", "AndFlg"}, K::Flag, &TvoDSFx::AndFlag, nullptr, 1}},
        pairFields<TvoDSFx>(1712, 1713),
        {{{"FilterOperator", "FilterOperator", "FilterOperator", "Action"}, K::Operator, &TvoDSFx::FilterOperator,
          nullptr, 0, nullptr, 0, 1714, S::Both, &TvoDSFx::repairFilterOperator},
         {{"TaskFldValueXL", "TaskFldValueXL", "TaskFldValueXL", "Value"}, K::AsTyped, &TvoDSFx::TaskFldValueXL, "", 0,
          nullptr, MaxValueXL, 1715, S::Excel},
         {{"TaskFldValueMP", nullptr, nullptr, nullptr}, K::AsTyped, &TvoDSFx::TaskFldValueMP, "", 0, nullptr,
          MaxValueMP, 1715, S::Project}},
    });
    return rows;
}

void TvoDSFx::SetDefaults() { resetFields(*this, fields()); }
void TvoDSFx::Assign(const TvoDSFx &from) { copyFields(from, *this, fields()); }

bool TvoDSFx::setFilterOperator(int value) { return storeChoice(FilterOperator, value, HighestOperator, 0); }

QString TvoDSFx::FilterOperatorToStr(int value)
{
    // Out-of-range values read as operator 0. HighestOperator must not pass 13, the last index of
    // kOperatorWords.
    if (value < 1 || value > HighestOperator)
        value = 0;
    return QLatin1String(kOperatorWords[static_cast<size_t>(value)]);
}

TFilterOperator TvoDSFx::StrToFilterOperator(const QString &text) { return matchWord(kOperatorWords, text); }

TvoDSF::TvoDSF()
{
    // The spare row must exist before anything else runs, since getItems falls back on it and row
    // numbers start after it.
    m_rows.push_back(std::make_unique<TvoDSFx>());
    SetDefaults();
}

TvoDSF::~TvoDSF()
{
    // Destroys the rows from last to first; a vector by itself promises no order.
    while (!m_rows.empty())
        m_rows.pop_back();
}

TvoDSFx *TvoDSF::getItems(int k) const
{
    // CheckIndexRange answers true for an index outside the range. The caller then gets the spare
    // row rather than null, and whatever it writes there belongs to no real condition.
    if (CheckIndexRange(k, 0, Count(), QStringLiteral("DSF.getItems")))
        return m_rows[0].get();
    return m_rows[static_cast<size_t>(k)].get();
}

int TvoDSF::Add()
{
    m_rows.push_back(std::make_unique<TvoDSFx>());
    // The new count is also the new row's index, which LoadDF and Assign rely on.
    return Count();
}

void TvoDSF::Delete(int k)
{
    if (CheckIndexRange(k, 0, Count(), QStringLiteral("DSF.Delete")))
        return;
    // Row 0 is the spare and always stays; deleting it empties it instead.
    if (k == 0) {
        m_rows[0]->SetDefaults();
        return;
    }
    // Moves contents, not objects: with three rows, deleting row 1 copies 2 into 1 and 3 into 2,
    // then drops the last object. A pointer to row 1 now shows the former row 2, and a pointer to
    // row 3 is no longer valid.
    for (int row = k; row < Count(); ++row)
        m_rows[static_cast<size_t>(row)]->Assign(*m_rows[static_cast<size_t>(row + 1)]);
    m_rows.pop_back();
}

void TvoDSF::Clear()
{
    while (Count() > 0)
        m_rows.pop_back();
}

QString TvoDSF::FilterOperatorToText(int value)
{
    if (value < 1 || value > TvoDSFx::HighestOperator)
        value = 0;
    // The operator texts must have consecutive ids in operator order, because the id is computed
    // from the value. TextToFilterOperator depends on the same layout.
    return uiText(ConfigText::FirstOperatorText + value);
}

TFilterOperator TvoDSF::TextToFilterOperator(const QString &text)
{
    const QString wanted = trimText(text);
    for (int value = 0; value <= TvoDSFx::HighestOperator; ++value) {
        if (wanted.compare(uiText(ConfigText::FirstOperatorText + value), Qt::CaseInsensitive) == 0)
            return static_cast<TFilterOperator>(value);
    }
    return 0;
}

TFilterOperator TvoDSF::FirstStrToFilterOperator(const QString &text) { return matchWord(kFirstEditionWords, text); }

// Builds one line from the rows. An Excel row with description Cost, field Number1, operator 4 and
// value 100 gives "(Cost [Number1] > 100)"; without a description it starts "([Number1]".
QString TvoDSF::DescribeFilter(int dataSourceType) const
{
    if (dataSourceType != 0 && dataSourceType != 1)
        return {};
    QString text =
        uiText(Enabled ? ConfigText::FilterEnabledText : ConfigText::FilterDisabledText) + QStringLiteral(", ");
    if (Count() == 0)
        return text + uiText(ConfigText::FilterUndefinedText);
    for (int k = 1; k <= Count(); ++k) {
        const TvoDSFx &row = *m_rows[static_cast<size_t>(k)];
        const bool excel = dataSourceType == 1;
        const QString description = excel ? row.getTaskFldDescXL() : row.getTaskFldDescMP();
        const QString field = excel ? row.getTaskFldXL() : row.getTaskFldMP();
        const QString value = excel ? row.TaskFldValueXL : row.TaskFldValueMP;
        // The first row's AndFlag has no effect here, as nothing precedes it to be joined to.
        if (k > 1)
            text += row.AndFlag ? QStringLiteral(" And ") : QStringLiteral(" Or ");
        text += description.isEmpty() ? QStringLiteral("([") : u'(' + description + QStringLiteral(" [");
        text += field + u']';
        // Operators 0 to 5 have signs that carry their own spaces; from 6 on the operator's text
        // is used, with the spaces supplied by the format.
        if (row.FilterOperator <= 5)
            text += QLatin1String(kOperatorSigns[row.FilterOperator]);
        else
            text = formatText(QStringLiteral("%s %s "), text, FilterOperatorToText(row.FilterOperator));
        text += value + u')';
    }
    return text;
}

const FieldTable<TvoDSF> &TvoDSF::fields()
{
    static const FieldTable<TvoDSF> rows = {
        {{"Enabled", "Enabled", "Enabled", "Enabled"}, FieldKind::Flag, &TvoDSF::Enabled},
    };
    return rows;
}

int TvoDSF::StoredRowCount(DataFileEdition edition, int i)
{
    // Later editions store the count, which is clamped so that a negative or huge number in the
    // file can't drive the loading loop; -3 becomes 0.
    if (edition != DataFileEdition::First)
        return std::clamp(IniReadInteger(filterSection(edition, i), kDSFxCount, 0), 0, MaxRows);
    // The first edition is counted by probing for row sections in sequence. The first gap ends the
    // count: sections 1, 2 and 4 give 2.
    int n = 0;
    while (n < MaxRows && IniSectionExists(DataFileSections::filterRow(edition, i, n + 1)))
        ++n;
    return n;
}

void TvoDSF::LoadDF(int i, DataFileEdition edition, int dataSourceType)
{
    Clear();
    const int n = StoredRowCount(edition, i);
    loadFields(*this, fields(), filterSection(edition, i), edition);
    // For other source types only the filter's own fields are read, and the filter stays without
    // rows.
    if (!isSourceType(dataSourceType))
        return;
    for (int k = 1; k <= n; ++k) {
        TvoDSFx &row = *m_rows[static_cast<size_t>(Add())];
        loadFields(row, TvoDSFx::fields(), DataFileSections::filterRow(edition, i, k), edition, dataSourceType);
        definitionHost().stepProgress();
    }
}

void TvoDSF::SaveDF(int i, int dataSourceType) const
{
    const QString section = filterSection(DataFileEdition::Current, i);
    // The count goes into the key that StoredRowCount reads back, so it has to agree with the row
    // sections written below.
    IniWriteInteger(section, kDSFxCount, Count());
    saveFields(*this, fields(), section);
    if (!isSourceType(dataSourceType))
        return;
    for (int k = 1; k <= Count(); ++k) {
        saveFields(*m_rows[static_cast<size_t>(k)], TvoDSFx::fields(), DataFileSections::filterRow(DataFileEdition::Current, i, k),
                   dataSourceType);
        definitionHost().stepProgress();
    }
}

void TvoDSF::Assign(const TvoDSF &from)
{
    copyFields(from, *this, fields());
    // The old rows go before the source's rows are read, so from must be a different object.
    Clear();
    for (int k = 1; k <= from.Count(); ++k)
        getItems(Add())->Assign(*from.getItems(k));
}

void TvoDSFx::ValidateDF(int i, int k, int dataSourceType)
{
    // The row number k is put into each label text, so that a repair can name the row it concerns;
    // i is passed on to the repair routines.
    repairFields(*this, fields(), i, dataSourceType, [k](int labelText) { return formatText(uiText(labelText), k); });
}

void TvoDSFx::repairFilterOperator(TvoDSFx &row, int i, const QString &label)
{
    // A true answer means the operator is out of range: the repair is recorded and the operator
    // reset. The field table calls this through its pointer, hence the static form with the row as
    // a parameter.
    if (DefinitionRepairs::validation().CheckFilterOperatorRange(i, label, row.FilterOperator)) {
        DefinitionRepairs::record(i, label);
        row.ResetFilterOperator();
    }
}

void TvoDSF::ValidateDF(int i, int dataSourceType)
{
    for (int k = 1; k <= Count(); ++k)
        m_rows[static_cast<size_t>(k)]->ValidateDF(i, k, dataSourceType);
}

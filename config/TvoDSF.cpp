#include "config/TvoDSF.h"

#include "config/DataFileSections.h"
#include "config/DefinitionHost.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/INI_Utils.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/TextFormat.h"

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
constexpr int kFirstOperatorText = 1720;

const QString kDSFxCount = QStringLiteral("DSFxCount");
const QString kEnabled = QStringLiteral("Enabled");
const QString kAndFlag = QStringLiteral("AndFlag");
const QString kFilterOperator = QStringLiteral("FilterOperator");

QString filterSection(DataFileEdition edition, int i) { return DataFileSections::part(edition, i, QStringLiteral("DSF")); }

QString rowSection(const QString &filterSection, int k) { return filterSection + QStringLiteral("\\DSFx_") + QString::number(k); }

template <size_t N>
TFilterOperator matchWord(const std::array<const char *, N> &words, const QString &text)
{
    const QString wanted = trimText(text);
    for (size_t value = 0; value < N; ++value) {
        if (wanted.compare(QLatin1String(words[value]), Qt::CaseInsensitive) == 0)
            return static_cast<TFilterOperator>(value);
    }
    return 0;
}

bool isTrueWord(const QString &text) { return text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0; }

} // namespace

void TvoDSFx::SetDefaults()
{
    AndFlag = true;
    clearPairs();
    FilterOperator = 0;
    TaskFldValueXL.clear();
    TaskFldValueMP.clear();
}

void TvoDSFx::Assign(const TvoDSFx &from)
{
    setAndFlag(from.AndFlag);
    assignPairs(from);
    setFilterOperator(from.FilterOperator);
    setTaskFldValueXL(from.TaskFldValueXL);
    setTaskFldValueMP(from.TaskFldValueMP);
}

bool TvoDSFx::setFilterOperator(int value)
{
    if (IsInvalidFilterOperator(FilterOperator))
        FilterOperator = 0;
    if (IsInvalidFilterOperator(value))
        return true;
    FilterOperator = static_cast<TFilterOperator>(value);
    return false;
}

QString TvoDSFx::FilterOperatorToStr(int value)
{
    if (value < 1 || value > HighestOperator)
        value = 0;
    return QLatin1String(kOperatorWords[static_cast<size_t>(value)]);
}

TFilterOperator TvoDSFx::StrToFilterOperator(const QString &text) { return matchWord(kOperatorWords, text); }

TvoDSF::TvoDSF()
{
    m_rows.push_back(std::make_unique<TvoDSFx>());
    SetDefaults();
}

TvoDSF::~TvoDSF()
{
    while (!m_rows.empty())
        m_rows.pop_back();
}

TvoDSFx *TvoDSF::getItems(int k) const
{
    if (CheckIndexRange(k, 0, Count(), QStringLiteral("DSF.getItems")))
        return m_rows[0].get();
    return m_rows[static_cast<size_t>(k)].get();
}

int TvoDSF::Add()
{
    m_rows.push_back(std::make_unique<TvoDSFx>());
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
    return uiText(kFirstOperatorText + value);
}

TFilterOperator TvoDSF::TextToFilterOperator(const QString &text)
{
    const QString wanted = trimText(text);
    for (int value = 0; value <= TvoDSFx::HighestOperator; ++value) {
        if (wanted.compare(uiText(kFirstOperatorText + value), Qt::CaseInsensitive) == 0)
            return static_cast<TFilterOperator>(value);
    }
    return 0;
}

TFilterOperator TvoDSF::FirstStrToFilterOperator(const QString &text) { return matchWord(kFirstEditionWords, text); }

QString TvoDSF::DescribeFilter(int dataSourceType) const
{
    if (dataSourceType != 0 && dataSourceType != 1)
        return {};
    QString text = uiText(Enabled ? 1717 : 1718) + QStringLiteral(", ");
    if (Count() == 0)
        return text + uiText(1719);
    for (int k = 1; k <= Count(); ++k) {
        const TvoDSFx &row = *m_rows[static_cast<size_t>(k)];
        const bool excel = dataSourceType == 1;
        const QString description = excel ? row.getTaskFldDescXL() : row.getTaskFldDescMP();
        const QString field = excel ? row.getTaskFldXL() : row.getTaskFldMP();
        const QString value = excel ? row.TaskFldValueXL : row.TaskFldValueMP;
        if (k > 1)
            text += row.AndFlag ? QStringLiteral(" And ") : QStringLiteral(" Or ");
        text += description.isEmpty() ? QStringLiteral("([") : u'(' + description + QStringLiteral(" [");
        text += field + u']';
        if (row.FilterOperator <= 5)
            text += QLatin1String(kOperatorSigns[row.FilterOperator]);
        else
            text = formatText(QStringLiteral("%s %s "), text, FilterOperatorToText(row.FilterOperator));
        text += value + u')';
    }
    return text;
}

void TvoDSF::loadRows(const QString &section, int dataSourceType)
{
    Clear();
    const int n = std::clamp(IniReadInteger(section, kDSFxCount, 0), 0, MaxRows);
    setEnabled(IniReadBool(section, kEnabled, false));
    if (dataSourceType != 0 && dataSourceType != 1)
        return;
    const bool excel = dataSourceType == 1;
    for (int k = 1; k <= n; ++k) {
        TvoDSFx &row = *m_rows[static_cast<size_t>(Add())];
        const QString rowKeys = rowSection(section, k);
        row.setAndFlag(IniReadBool(rowKeys, kAndFlag, true));
        if (excel) {
            row.setTaskFldXL(IniReadString(rowKeys, QStringLiteral("TaskFldXL"), {}));
            row.setTaskFldDescXL(IniReadString(rowKeys, QStringLiteral("TaskFldDescXL"), {}));
        } else {
            row.setTaskFldMP(IniReadString(rowKeys, QStringLiteral("TaskFldMP"), {}));
            row.setTaskFldDescMP(IniReadString(rowKeys, QStringLiteral("TaskFldDescMP"), {}));
        }
        row.setFilterOperator(TvoDSFx::StrToFilterOperator(IniReadString(rowKeys, kFilterOperator, QStringLiteral("Equals"))));
        if (excel)
            row.setTaskFldValueXL(IniReadString(rowKeys, QStringLiteral("TaskFldValueXL"), {}));
        else
            row.setTaskFldValueMP(IniReadString(rowKeys, QStringLiteral("TaskFldValueMP"), {}));
        definitionHost().stepProgress();
    }
}

void TvoDSF::LoadDF(int i, int dataSourceType) { loadRows(filterSection(DataFileEdition::Current, i), dataSourceType); }
void TvoDSF::LoadDFKelo(int i) { loadRows(filterSection(DataFileEdition::Kelo, i), 1); }
void TvoDSF::LoadDFVastel(int i) { loadRows(filterSection(DataFileEdition::Vastel, i), 1); }

void TvoDSF::LoadDFFirst(int i)
{
    Clear();
    const QString section = DataFileSections::firstEditionPart(QStringLiteral("SF"), i);
    setEnabled(isTrueWord(IniReadString(section, kEnabled, QStringLiteral("FALSE"))));
    int n = 0;
    while (n < MaxRows && IniSectionExists(section + QStringLiteral("\\SFX") + QString::number(n + 1)))
        ++n;
    for (int k = 1; k <= n; ++k) {
        TvoDSFx &row = *m_rows[static_cast<size_t>(Add())];
        const QString rowKeys = section + QStringLiteral("\\SFX") + QString::number(k);
        row.setAndFlag(isTrueWord(IniReadString(rowKeys, QStringLiteral("AndFlg"), QStringLiteral("TRUE"))));
        row.setTaskFldXL(IniReadString(rowKeys, QStringLiteral("XLSourceFld"), {}));
        row.setTaskFldDescXL(IniReadString(rowKeys, QStringLiteral("Desc"), {}));
        row.setFilterOperator(FirstStrToFilterOperator(IniReadString(rowKeys, QStringLiteral("Action"), QStringLiteral("EQUAL TO"))));
        row.setTaskFldValueXL(IniReadString(rowKeys, QStringLiteral("Value"), {}));
        definitionHost().stepProgress();
    }
}

void TvoDSF::SaveDF(int i, int dataSourceType) const
{
    const QString section = filterSection(DataFileEdition::Current, i);
    IniWriteInteger(section, kDSFxCount, Count());
    IniWriteBool(section, kEnabled, Enabled);
    if (dataSourceType != 0 && dataSourceType != 1)
        return;
    const bool excel = dataSourceType == 1;
    for (int k = 1; k <= Count(); ++k) {
        const TvoDSFx &row = *m_rows[static_cast<size_t>(k)];
        const QString rowKeys = rowSection(section, k);
        IniWriteBool(rowKeys, kAndFlag, row.AndFlag);
        if (excel) {
            IniWriteString(rowKeys, QStringLiteral("TaskFldXL"), row.getTaskFldXL());
            IniWriteString(rowKeys, QStringLiteral("TaskFldDescXL"), row.getTaskFldDescXL());
        } else {
            IniWriteString(rowKeys, QStringLiteral("TaskFldMP"), row.getTaskFldMP());
            IniWriteString(rowKeys, QStringLiteral("TaskFldDescMP"), row.getTaskFldDescMP());
        }
        IniWriteString(rowKeys, kFilterOperator, TvoDSFx::FilterOperatorToStr(row.FilterOperator));
        IniWriteString(rowKeys, excel ? QStringLiteral("TaskFldValueXL") : QStringLiteral("TaskFldValueMP"),
                       excel ? row.TaskFldValueXL : row.TaskFldValueMP);
        definitionHost().stepProgress();
    }
}

void TvoDSFx::ValidateDF(int i, int k, int dataSourceType)
{
    const QString fieldLabel = formatText(uiText(1712), k);
    const QString descriptionLabel = formatText(uiText(1713), k);
    const QString operatorLabel = formatText(uiText(1714), k);
    const QString valueLabel = formatText(uiText(1715), k);
    cutPairs(i, dataSourceType, fieldLabel, descriptionLabel);
    if (DefinitionRepairs::validation().CheckFilterOperatorRange(i, operatorLabel, FilterOperator)) {
        DefinitionRepairs::record(i, operatorLabel);
        ResetFilterOperator();
    }
    if (dataSourceType == 1)
        DefinitionRepairs::cutTooLong(i, valueLabel, TaskFldValueXL, MaxValueXL);
    else if (dataSourceType == 0)
        DefinitionRepairs::cutTooLong(i, valueLabel, TaskFldValueMP, MaxValueMP);
}

void TvoDSF::ValidateDF(int i, int dataSourceType)
{
    for (int k = 1; k <= Count(); ++k)
        m_rows[static_cast<size_t>(k)]->ValidateDF(i, k, dataSourceType);
}

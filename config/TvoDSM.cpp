/*
 * Keeps the map that tells where each task field is found in a project or Excel source, with texts
 * and default field names taken from one constant table. A map starts with its rows empty and
 * labelled; SetRequiredFields then flags the rows that the chosen options need, and Visible and
 * SetDefaultMPFields act on those flags. Loading, saving, copying and repairing run row by row
 * through the shared field table of TvoDSMx, so the row loops hold no field names. Rows count from
 * 1 while the constant tables count from 0, hence the "- 1" in the lookups.
 */
#include "config/TvoDSM.h"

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

struct MapRow {
    int label;
    int captionLine1;
    int captionLine2; // 0: a caption of one line
    const char *defaultMPField;
};

// Rows 1..19: label text, caption texts, default Microsoft Project field.
constexpr std::array<MapRow, TvoDSM::RowCount> kRows = {{
    {1652, 1653, 1654, "ID"},
    {1655, 1656, 0, "Name"},
    {1657, 1658, 1659, "Baseline Start"},
    {1660, 1661, 1662, "Baseline Finish"},
    {1663, 1664, 1665, "Baseline1 Start"},
    {1666, 1667, 1668, "Baseline1 Finish"},
    {1669, 1670, 1671, "Baseline2 Start"},
    {1672, 1673, 1674, "Baseline2 Finish"},
    {1675, 1676, 1677, "Baseline Work"},
    {1678, 1679, 1680, "Baseline Cost"},
    {1681, 1682, 1683, "Start"},
    {1684, 1685, 1686, "Finish"},
    {1687, 1688, 1689, "Early Start"},
    {1690, 1691, 1692, "Early Finish"},
    {1693, 1694, 1695, "Late Start"},
    {1696, 1697, 1698, "Late Finish"},
    {1699, 1700, 1701, "Work"},
    {1702, 1703, 0, "Cost"},
    {1704, 1705, 1706, "% Complete"},
}};

// The nine entries of the Vastel and first editions, in the rows they fill.
constexpr std::array<int, 9> kOldEntryRows = {3, 4, 9, 10, 11, 12, 17, 18, 19};

// The entries of a map in an edition and the row that each fills.
int entryCount(DataFileEdition edition)
{
    return edition == DataFileEdition::Vastel || edition == DataFileEdition::First ? static_cast<int>(kOldEntryRows.size())
                                                                                   : TvoDSM::RowCount;
}

// n runs from 1 to entryCount(edition). Entry 3 of a first-edition file fills row 9 (Baseline
// Work), while entry 3 of a full map fills row 3.
int rowOfEntry(DataFileEdition edition, int n)
{
    return entryCount(edition) == TvoDSM::RowCount ? n : kOldEntryRows[static_cast<size_t>(n - 1)];
}

bool isMapSourceType(int dataSourceType)
{
    return dataSourceType == ProjectSourceType || dataSourceType == ExcelSourceType;
}

} // namespace

// This table drives reset, copy, load, save and repair, so a field added here takes part in them
// all. Label and caption are left out because they come from the interface texts, not from the
// data file.
const FieldTable<TvoDSMx> &TvoDSMx::fields()
{
    static const FieldTable<TvoDSMx> rows = joinFields<TvoDSMx>({
        pairFields<TvoDSMx>(1650, 1651),
        {{{"TaskFldRequired", "TaskFldRequired", "TaskFldRequired", "Enabled"}, FieldKind::Bit,
          &TvoDSMx::TaskFldRequired}},
    });
    return rows;
}

// The two texts are cleared by hand because resetFields reaches just the fields in the table.
void TvoDSMx::SetDefaults()
{
    TaskFldLabel.clear();
    TaskFldCaption.clear();
    resetFields(*this, fields());
}

// The target keeps its own label and caption, which the table does not cover.
void TvoDSMx::Assign(const TvoDSMx &from) { copyFields(from, *this, fields()); }

TvoDSM::TvoDSM()
{
    // The loop makes RowCount + 1 rows, 20 in all, so that row numbers can serve as indexes and
    // row 0 exists for bad ones.
    for (int row = 0; row <= RowCount; ++row)
        m_rows.push_back(std::make_unique<TvoDSMx>());
    SetLabels();
}

TvoDSM::~TvoDSM()
{
    while (!m_rows.empty())
        m_rows.pop_back();
}

TvoDSMx *TvoDSM::getItems(int i) const
{
    // CheckIndexRange answers true when i is out of range. The caller then gets the spare row, not
    // null, and whatever it writes there is lost to the map. The map keeps ownership of the row.
    if (CheckIndexRange(i, 0, RowCount, QStringLiteral("DSM.getItems")))
        return m_rows[0].get();
    return m_rows[static_cast<size_t>(i)].get();
}

bool TvoDSM::Visible(int i) const
{
    if (CheckIndexRange(i, 0, RowCount, QStringLiteral("DSM.Visible")))
        return false;
    // Rows 1 and 2 (ID and Name) show whatever their flag says, since SetRequiredFields does not
    // mark them.
    return i == 1 || i == 2 || m_rows[static_cast<size_t>(i)]->TaskFldRequired;
}

void TvoDSM::SetLabels()
{
    for (int row = 1; row <= RowCount; ++row) {
        const MapRow &texts = kRows[static_cast<size_t>(row - 1)];
        TvoDSMx &item = *m_rows[static_cast<size_t>(row)];
        item.setTaskFldLabel(uiText(texts.label));
        QString caption = uiText(texts.captionLine1);
        // A zero second text keeps the caption to one line, as in row 2; otherwise a line break
        // joins the two halves.
        if (texts.captionLine2 != 0)
            caption += QStringLiteral("\r\n") + uiText(texts.captionLine2);
        item.setTaskFldCaption(caption);
    }
}

void TvoDSM::Reset()
{
    for (int row = 1; row <= RowCount; ++row)
        m_rows[static_cast<size_t>(row)]->Reset();
    // Resetting a row also empties its label and caption, so they must be filled again afterwards.
    SetLabels();
}

void TvoDSM::SetRequiredFields(bool generateBL, bool generateEarlyBL, bool generateLateBL, bool generateACT,
                               bool generateTGT, bool generateEarlyTGT, bool generateLateTGT, bool graphMH,
                               bool graphCost)
{
    // Marks are gathered here before a row is touched, because actual and target data share rows
    // 11, 12, 17 and 18 and either one may ask for them.
    std::array<bool, RowCount + 1> required{};
    auto mark = [&required](std::initializer_list<int> rows) {
        for (int row : rows)
            required[static_cast<size_t>(row)] = true;
    };
    // The early and late switches count only along with their main switch. With generateBL,
    // generateEarlyBL and graphMH set, rows 3, 4, 5, 6 and 9 are marked.
    if (generateBL) {
        mark({3, 4});
        if (generateEarlyBL)
            mark({5, 6});
        if (generateLateBL)
            mark({7, 8});
        if (graphMH)
            mark({9});
        if (graphCost)
            mark({10});
    }
    if (generateACT) {
        mark({11, 12, 19});
        if (graphMH)
            mark({17});
        if (graphCost)
            mark({18});
    }
    if (generateTGT) {
        mark({11, 12});
        if (generateEarlyTGT)
            mark({13, 14});
        if (generateLateTGT)
            mark({15, 16});
        if (graphMH)
            mark({17});
        if (graphCost)
            mark({18});
    }
    // Rows left unmarked are set to false, which drops the flags of an earlier call.
    for (int row = 1; row <= RowCount; ++row)
        m_rows[static_cast<size_t>(row)]->setTaskFldRequired(required[static_cast<size_t>(row)]);
}

QString TvoDSM::DefaultMPField(int row)
{
    // A row outside 1..19, the spare row 0 included, has no default and gives an empty name.
    if (row < 1 || row > RowCount)
        return {};
    return QString::fromLatin1(kRows[static_cast<size_t>(row - 1)].defaultMPField);
}

void TvoDSM::SetDefaultMPFields()
{
    for (int row = 1; row <= RowCount; ++row) {
        TvoDSMx &item = *m_rows[static_cast<size_t>(row)];
        // The flags decide which rows are filled, so SetRequiredFields must run first. A row that
        // is not required keeps its field; in the others an existing choice is overwritten and its
        // description emptied.
        if (row <= 2 || item.TaskFldRequired) {
            item.setTaskFldMP(DefaultMPField(row));
            item.setTaskFldDescMP(QString());
        }
    }
}

void TvoDSM::LoadDF(int i, DataFileEdition edition, int dataSourceType)
{
    // Resetting comes before the type test, so nothing of an earlier definition stays even when
    // the source type has no map.
    Reset();
    if (!isMapSourceType(dataSourceType))
        return;
    // In the editions with nine entries, the ten rows without an entry keep the defaults that
    // Reset gave them.
    for (int n = 1; n <= entryCount(edition); ++n) {
        TvoDSMx &item = *m_rows[static_cast<size_t>(rowOfEntry(edition, n))];
        loadFields(item, TvoDSMx::fields(), DataFileSections::mapEntry(edition, i, n), edition, dataSourceType);
        definitionHost().stepProgress();
    }
}

void TvoDSM::SaveDF(int i, int dataSourceType) const
{
    // The row count is written for other source types too, although no rows follow it then.
    IniWriteInteger(DataFileSections::part(DataFileEdition::Current, i, QStringLiteral("DSM")), QStringLiteral("DSMxCount"),
                    RowCount);
    if (!isMapSourceType(dataSourceType))
        return;
    for (int j = 1; j <= RowCount; ++j) {
        saveFields(*m_rows[static_cast<size_t>(j)], TvoDSMx::fields(), DataFileSections::mapEntry(DataFileEdition::Current, i, j));
        definitionHost().stepProgress();
    }
}

void TvoDSM::Assign(const TvoDSM &from)
{
    for (int row = 1; row <= RowCount; ++row)
        m_rows[static_cast<size_t>(row)]->Assign(*from.m_rows[static_cast<size_t>(row)]);
}

void TvoDSMx::ValidateDF(int i, int dataSourceType)
{
    // The lambda puts this row's label into the text that repairFields asks for, so SetLabels must
    // have run for the message to name the row.
    repairFields(*this, fields(), i, dataSourceType,
                 [this](int labelText) { return formatText(uiText(labelText), TaskFldLabel); });
}

// The checks answer true for an invalid value, so the result is turned round here. The texts of a
// fault stay in the Last fields of the validation object.
bool TvoDSMx::IsTaskFldValid(const QString &fileLabel, const QString &filePath, int dataSourceType)
{
    const QString fieldLabel = formatText(uiText(ConfigText::MapTaskFieldLabel), TaskFldLabel);
    TvoDV &dv = DefinitionRepairs::validation();
    if (dataSourceType == 1)
        return !dv.CheckTaskFldXL(fileLabel, filePath, fieldLabel, getTaskFldXL());
    if (dataSourceType == 0)
        return !dv.CheckTaskFldMP(fileLabel, filePath, fieldLabel, getTaskFldMP());
    // For a source type other than 0 and 1 there is nothing to check against, and the field counts
    // as not valid.
    return false;
}

void TvoDSM::ValidateDF(int i, int dataSourceType)
{
    // Rows that are not required are validated as well; just the spare row 0 is skipped.
    for (int row = 1; row <= RowCount; ++row)
        m_rows[static_cast<size_t>(row)]->ValidateDF(i, dataSourceType);
}

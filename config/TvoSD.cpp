/*
 * Holds one definition: its description, five owned part objects and the lists cached by the
 * browse dialogs. Loading, saving and copying run the description through one shared field table,
 * then pass the same request to the parts, while the caches stay out of all three. Each cache
 * vector keeps a spare entry 0, so a count is the vector size less one and index 0 passes the
 * range checks. Accessors test their indexes first; a bad one makes a getter return an empty text,
 * 0 or false and a setter do nothing.
 */
#include "config/TvoSD.h"

#include "config/DataFileSections.h"
#include "config/DefinitionHost.h"
#include "config/INI_Utils.h"
#include "core/TvoUP.h"
#include "core/Utilities.h"
#include "base/TextFormat.h"

namespace {

QString checkName(const char *name) { return QLatin1String(name); }

size_t at(int index) { return static_cast<size_t>(index); }

} // namespace

TvoSD::TvoSD()
    : PD(std::make_unique<TvoPD>()),
      SCF(std::make_unique<TvoSCF>()),
      SCO(std::make_unique<TvoSCO>()),
      DSM(std::make_unique<TvoDSM>()),
      DSF(std::make_unique<TvoDSF>())
{
    SetDefaults();
}

TvoSD::~TvoSD()
{
    DSF.reset();
    DSM.reset();
    SCO.reset();
    SCF.reset();
    PD.reset();
}

// The highest sample index of a field row, read afresh on each call, so it can change while rows
// sized under an earlier setting still exist. A setting of 9 gives 5, a negative one gives 0, and
// 3 applies while UP is null.
int TvoSD::sampleValueCount()
{
    return UP ? std::clamp(UP->ImportTaskFldValueCount, 0, 5) : 3;
}

// Resets the description and the caches only. The five parts are not touched, so calling this on a
// definition in use leaves their contents as they were.
void TvoSD::SetDefaults()
{
    resetFields(*this, fields());
    ResetLists();
}

void TvoSD::ResetLists()
{
    for (WorksheetList &list : m_worksheetLists)
        list = WorksheetList();
    ResetFL();
    ResetVL();
}

void TvoSD::ResetWSL(int n)
{
    if (badSlot(n, "SD.ResetWSL"))
        return;
    m_worksheetLists[at(n)] = WorksheetList();
}

void TvoSD::ResetFL()
{
    // One row must remain as the spare entry; with no rows at all FL_Count() would be -1. With a
    // sample count of 3 the row gets four values, 0 to 3.
    m_fieldList.assign(1, TaskField{{}, {}, std::vector<QString>(at(sampleValueCount() + 1))});
    FL_Loaded = false;
}

void TvoSD::ResetVL()
{
    m_valueLists.assign(1, ValueList());
    VL_TaskCount = 0;
}

QString TvoSD::getDescription() const { return trimText(m_description); }

void TvoSD::setDescription(const QString &value) { storeTrimmed(m_description, value); }

// Returns true when the slot must be refused. Slot 0 is accepted although it is unused, because
// the array has room for it.
bool TvoSD::badSlot(int n, const char *name) const
{
    return CheckIndexRange(n, 0, WorksheetSlots - 1, checkName(name));
}

int TvoSD::getWSL_Count(int n) const
{
    if (badSlot(n, "SD.getWSL_Count"))
        return 0;
    return static_cast<int>(m_worksheetLists[at(n)].names.size()) - 1;
}

void TvoSD::setWSL_Count(int n, int count)
{
    if (badSlot(n, "SD.setWSL_Count"))
        return;
    // A count of 3 makes four entries, 0 to 3. Negative counts are raised to 0 before the cast,
    // which would otherwise turn them into a huge size. Names within the new size are kept and the
    // loaded flag is not changed.
    m_worksheetLists[at(n)].names.resize(at(std::max(count, 0) + 1));
}

QString TvoSD::getWSL_WS(int n, int i) const
{
    if (badSlot(n, "SD.getWSL_WS"))
        return {};
    const std::vector<QString> &names = m_worksheetLists[at(n)].names;
    if (CheckIndexRange(i, 0, static_cast<int>(names.size()) - 1, checkName("SD.getWSL_WS")))
        return {};
    return names[at(i)];
}

void TvoSD::setWSL_WS(int n, int i, const QString &name)
{
    if (badSlot(n, "SD.setWSL_WS"))
        return;
    std::vector<QString> &names = m_worksheetLists[at(n)].names;
    if (CheckIndexRange(i, 0, static_cast<int>(names.size()) - 1, checkName("SD.setWSL_WS")))
        return;
    names[at(i)] = name;
}

bool TvoSD::getWSL_Loaded(int n) const
{
    if (badSlot(n, "SD.getWSL_Loaded"))
        return false;
    return m_worksheetLists[at(n)].loaded;
}

void TvoSD::setWSL_Loaded(int n, bool value)
{
    if (badSlot(n, "SD.setWSL_Loaded"))
        return;
    m_worksheetLists[at(n)].loaded = value;
}

void TvoSD::setFL_Count(int count)
{
    const size_t values = at(sampleValueCount() + 1);
    m_fieldList.resize(at(std::max(count, 0) + 1));
    // Rows that were already there are resized too, since the sample count may have changed after
    // they were made. Lowering it drops their last values.
    for (TaskField &field : m_fieldList)
        field.values.resize(values);
}

QString TvoSD::getFL_TaskFld(int i) const
{
    if (CheckIndexRange(i, 0, FL_Count(), checkName("SD.getFL_TaskFld")))
        return {};
    return trimText(m_fieldList[at(i)].field);
}

void TvoSD::setFL_TaskFld(int i, const QString &value)
{
    if (CheckIndexRange(i, 0, FL_Count(), checkName("SD.setFL_TaskFld")))
        return;
    QString &field = m_fieldList[at(i)].field;
    // The test uses the text as given, the store uses the trimmed one: " A " differs from a stored
    // "A" and is stored as "A" again.
    if (value != field)
        field = trimText(value);
}

QString TvoSD::getFL_TaskFldDesc(int i) const
{
    if (CheckIndexRange(i, 0, FL_Count(), checkName("SD.getFL_TaskFldDesc")))
        return {};
    return m_fieldList[at(i)].description;
}

void TvoSD::setFL_TaskFldDesc(int i, const QString &value)
{
    if (CheckIndexRange(i, 0, FL_Count(), checkName("SD.setFL_TaskFldDesc")))
        return;
    m_fieldList[at(i)].description = value;
}

QString TvoSD::getFL_TaskFldValue(int i, int j) const
{
    if (CheckIndexRange(i, 0, FL_Count(), checkName("SD.getFL_TaskFldValue"))
        || CheckIndexRange(j, 0, sampleValueCount(), checkName("SD.getFL_TaskFldValue")))
        return {};
    // A row keeps the length of its last resize: an entry it lacks is empty.
    const std::vector<QString> &values = m_fieldList[at(i)].values;
    return at(j) < values.size() ? values[at(j)] : QString();
}

void TvoSD::setFL_TaskFldValue(int i, int j, const QString &value)
{
    if (CheckIndexRange(i, 0, FL_Count(), checkName("SD.setFL_TaskFldValue"))
        || CheckIndexRange(j, 0, sampleValueCount(), checkName("SD.setFL_TaskFldValue")))
        return;
    std::vector<QString> &values = m_fieldList[at(i)].values;
    // The sample count may have risen since the row was sized. A row made at 3 has four entries,
    // so storing sample 5 first grows it to six, leaving entry 4 empty.
    if (at(j) >= values.size())
        values.resize(at(j + 1));
    values[at(j)] = value;
}

void TvoSD::setVL_Count(int count)
{
    // Added lists start with only their spare value and a zero task count. Lists that stay keep
    // their contents, and VL_TaskCount is left for the caller to set.
    m_valueLists.resize(at(std::max(count, 0) + 1));
}

QString TvoSD::getVL_TaskFld(int i) const
{
    if (CheckIndexRange(i, 0, VL_Count(), checkName("SD.getVL_TaskFld")))
        return {};
    return trimText(m_valueLists[at(i)].field);
}

void TvoSD::setVL_TaskFld(int i, const QString &value)
{
    if (CheckIndexRange(i, 0, VL_Count(), checkName("SD.setVL_TaskFld")))
        return;
    QString &field = m_valueLists[at(i)].field;
    if (value != field)
        field = trimText(value);
}

int TvoSD::getVL_TaskFldValCount(int i) const
{
    if (CheckIndexRange(i, 0, VL_Count(), checkName("SD.getVL_TaskFldValCount")))
        return 0;
    return static_cast<int>(m_valueLists[at(i)].values.size()) - 1;
}

void TvoSD::setVL_TaskFldValCount(int i, int count)
{
    if (CheckIndexRange(i, 0, VL_Count(), checkName("SD.setVL_TaskFldValCount")))
        return;
    ValueList &list = m_valueLists[at(i)];
    // Both vectors must always get the same length: the index check looks at the values alone, and
    // its result is also trusted for the task counts.
    list.values.resize(at(std::max(count, 0) + 1));
    list.taskCounts.resize(at(std::max(count, 0) + 1), 0);
    // An emptied list gives its memory back: a run's lists hold a text per
    // task of the schedule.
    if (count <= 0) {
        list.values.shrink_to_fit();
        list.taskCounts.shrink_to_fit();
    }
}

// Returns true when either index is bad. The list index has to be tested first, because the limit
// for j is read from list i.
bool TvoSD::badValueIndex(int i, int j, const char *name) const
{
    if (CheckIndexRange(i, 0, VL_Count(), checkName(name)))
        return true;
    return CheckIndexRange(j, 0, static_cast<int>(m_valueLists[at(i)].values.size()) - 1, checkName(name));
}

QString TvoSD::getVL_TaskFldValue(int i, int j) const
{
    if (badValueIndex(i, j, "SD.getVL_TaskFldValue"))
        return {};
    return m_valueLists[at(i)].values[at(j)];
}

void TvoSD::setVL_TaskFldValue(int i, int j, const QString &value)
{
    if (badValueIndex(i, j, "SD.setVL_TaskFldValue"))
        return;
    m_valueLists[at(i)].values[at(j)] = value;
}

int TvoSD::getVL_TaskFldValTaskCount(int i, int j) const
{
    if (badValueIndex(i, j, "SD.getVL_TaskFldValTaskCount"))
        return 0;
    return m_valueLists[at(i)].taskCounts[at(j)];
}

void TvoSD::setVL_TaskFldValTaskCount(int i, int j, int count)
{
    if (badValueIndex(i, j, "SD.setVL_TaskFldValTaskCount"))
        return;
    m_valueLists[at(i)].taskCounts[at(j)] = count;
}

bool TvoSD::getVL_Loaded(int i) const
{
    if (CheckIndexRange(i, 0, VL_Count(), checkName("SD.getVL_Loaded")))
        return false;
    return m_valueLists[at(i)].loaded;
}

void TvoSD::setVL_Loaded(int i, bool value)
{
    if (CheckIndexRange(i, 0, VL_Count(), checkName("SD.setVL_Loaded")))
        return;
    m_valueLists[at(i)].loaded = value;
}

// The single description of which fields belong directly to the definition; reset, load, save and
// copy all walk it, so a row added here takes part in all four. The table is built on the first
// call and then shared by every definition.
const FieldTable<TvoSD> &TvoSD::fields()
{
    static const FieldTable<TvoSD> rows = {
        {{"Description", "Description", "Description", "Desc"}, FieldKind::Text, &TvoSD::m_description, "", 0, nullptr,
         MaxDescription, 1598},
    };
    return rows;
}

void TvoSD::LoadDF(int i, DataFileEdition edition)
{
    DefinitionHost &host = definitionHost();
    loadFields(*this, fields(), DataFileSections::definition(edition, i), edition);
    host.stepProgress();
    PD->LoadDF(i, edition);
    host.stepProgress();
    // SCF has to be read before DSM and DSF, which are given its DataSourceType. Loading them
    // earlier would hand them the type held before this read.
    SCF->LoadDF(i, edition);
    host.stepProgress();
    SCO->LoadDF(i, edition);
    host.stepProgress();
    DSM->LoadDF(i, edition, SCF->DataSourceType);
    DSF->LoadDF(i, edition, SCF->DataSourceType);
}

// Writes in the current edition, whichever edition was loaded. The number i only selects the place
// in the file: a definition does not know its own position, so the caller must supply it.
void TvoSD::SaveDF(int i) const
{
    DefinitionHost &host = definitionHost();
    saveFields(*this, fields(), DataFileSections::definition(DataFileEdition::Current, i));
    host.stepProgress();
    PD->SaveDF(i);
    host.stepProgress();
    SCF->SaveDF(i);
    host.stepProgress();
    SCO->SaveDF(i);
    host.stepProgress();
    DSM->SaveDF(i, SCF->DataSourceType);
    DSF->SaveDF(i, SCF->DataSourceType);
}

// Copies into the existing part objects rather than replacing them, so pointers to this
// definition's parts remain valid. The target's caches keep describing its old contents; TvoSDs
// therefore resets all lists before it copies between definitions.
void TvoSD::Assign(const TvoSD &from)
{
    copyFields(from, *this, fields());
    PD->Assign(*from.PD);
    SCF->Assign(*from.SCF);
    SCO->Assign(*from.SCO);
    DSM->Assign(*from.DSM);
    DSF->Assign(*from.DSF);
}

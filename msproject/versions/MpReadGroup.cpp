/*
 * Chooses by which of the MpReadGroup ways a task field's typed value becomes text. typedReadGroup
 * first settles whether the version has the field at all, then lets the 2000 and 2002 data
 * override the choice, and otherwise asks readGroupOf. That function goes by the field's name
 * before its type, because several fields are read differently from others of their type. The name
 * sets are built once, on first use, and only read after that.
 */
#include "msproject/versions/MpReadGroup.h"

#include "msproject/versions/MpVersionTraits.h"

#include <QRegularExpression>
#include <QSet>

namespace {

QSet<QString> names(std::initializer_list<const char *> list)
{
    QSet<QString> set;
    for (const char *name : list)
        set.insert(QString::fromLatin1(name));
    return set;
}

// The pattern must cover the whole name: "Baseline(10|[1-9]) Work" takes "Baseline10 Work" but
// neither "Baseline11 Work" nor a longer name that merely contains it.
bool matches(const QString &name, const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern))).match(name).hasMatch();
}

bool isDisplayTextField(const QString &name)
{
    static const QSet<QString> single = names({
        "Leveling Delay", "Assignment Delay", "Type", "Fixed Cost Accrual", "Work Contour", "Resource Type",
        "Status", "Demanded Requested", "Earned Value Method", "Indicators", "Status Indicator",
        "Unique ID Predecessors", "Unique ID Successors", "Assignment Units", "Assignment Peak Units",
        "Resource Enterprise RBS", "Sheet Notes", "Parent Task", "Cost Rate Table", "Is Assignment",
        "Leveling Can Split", "Level Assignments"});
    return single.contains(name) || matches(name, "Baseline(10|[1-9])? Fixed Cost Accrual")
           || matches(name, "Resource Enterprise Outline Code([1-9]|1[0-9]|2[0-9])")
           || matches(name, "Resource Enterprise Multi Value Code2[0-9]");
}

bool isWorkField(const QString &name)
{
    static const QSet<QString> single = names({"Work", "Baseline Work", "Actual Work", "Remaining Work", "Overtime Work",
                                               "Actual Overtime Work", "Remaining Overtime Work", "Regular Work",
                                               "Budget Work", "Baseline Budget Work"});
    return single.contains(name) || matches(name, "Baseline(10|[1-9]) Work") || matches(name, "Baseline(10|[1-9]) Budget Work");
}

} // namespace

// The tests run from the special to the general and the first hit decides, so a name listed here
// never reaches the switch on its type. "Baseline3 Work", for example, becomes WorkHours whatever
// type its row carries.
MpReadGroup readGroupOf(const MpTaskFieldRow &field)
{
    static const QSet<QString> int32Fields = names({
        "ID", "Unique ID", "Index", "Objects", "Recalc Flags", "Board Column UID", "Sprint UID",
        "Board Status Column Ordering ID", "Sprint Column Ordering ID", "Next Available Board Status Column Ordering ID",
        "Next Available Sprint Column Ordering ID", "Count", "Board Column ID"});
    static const QSet<QString> variantEnumerated = names({"Constraint Type", "Priority", "Manual"});
    static const QSet<QString> notFloat = names({"Objects", "Deliverable Type", "Assignment Units", "Assignment Peak Units"});

    const QString &name = field.name;
    if (isDisplayTextField(name))
        return MpReadGroup::DisplayText;
    if (isWorkField(name))
        return MpReadGroup::WorkHours;
    if (int32Fields.contains(name))
        return MpReadGroup::Int32;
    if (name == QLatin1String("Outline Level") || name == QLatin1String("Deliverable Type"))
        return MpReadGroup::Int16;
    switch (field.type) {
    case tftCurrency:
    case tftDate:
    case tftPercentage:
    case tftYesNo:
    case tftDuration:
        return MpReadGroup::Variant;
    case tftNumber:
        return notFloat.contains(name) ? MpReadGroup::None : MpReadGroup::Float;
    case tftEnumerated:
        return variantEnumerated.contains(name) ? MpReadGroup::Variant : MpReadGroup::String;
    case tftText:
        // These two are text fields by type but are read as a Variant, so that a date among their
        // values takes the fixed date form of variantToText.
        if (name == QLatin1String("Sprint Start") || name == QLatin1String("Sprint Finish"))
            return MpReadGroup::Variant;
        return MpReadGroup::String;
    case tftOutlineCode:
    case tftTextList:
    case tftIntegerList:
    case tftRTF:
        return MpReadGroup::String;
    default:
        return MpReadGroup::None;
    }
}

MpReadGroup typedReadGroup(int version, int fieldId)
{
    constexpr int firstFieldId = 0x0B400000;
    const MpTaskFieldData &data = MpTaskFieldData::instance();
    // The unsigned difference lets one comparison test both ends of the range: a constant below
    // the first, such as 0x0B3FFFFF, wraps round to 0xFFFFFFFF and so exceeds the highest offset.
    const auto offset = static_cast<unsigned>(fieldId) - static_cast<unsigned>(firstFieldId);
    const auto highest = static_cast<unsigned>(data.versionFields(version).maxFieldId - firstFieldId);
    const MpTaskFieldRow *row = data.byId(fieldId);
    // A constant inside the range can still be no field of this version: it may have no row, or a
    // row whose place in this version is 0.
    if (offset > highest || !row || row->rowInVersion[static_cast<size_t>(version - 1)] == 0)
        return MpReadGroup::None;
    // The version's own column goes before name and type, so a field marked there is read as
    // display text even where readGroupOf would give another group.
    const MpVersionTraits &traits = MpVersionTraits::of(version);
    if ((traits.displayTextColumn == MpVersionTraits::DisplayTextOf2000 && row->displayTextIn2000)
        || (traits.displayTextColumn == MpVersionTraits::DisplayTextOf2002 && row->displayTextIn2002))
        return MpReadGroup::DisplayText;
    return readGroupOf(*row);
}

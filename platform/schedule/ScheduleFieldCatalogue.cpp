/*
 * Parses an embedded tab-separated table once, on the first call to instance(), and answers
 * lookups from it afterwards. Rows go into one vector, and two hashes map the id and the
 * upper-cased name to a position in it. Nothing changes after construction, so the pointers that
 * byId() and byName() return stay valid until the program's statics are destroyed.
 */
#include "platform/schedule/ScheduleFieldCatalogue.h"

#include <QStringList>

#include <string_view>

extern const std::string_view scheduleEmbeddedTaskFields;

ScheduleFieldCatalogue::Type ScheduleFieldCatalogue::typeFromName(const QString &typeName)
{
    static const QHash<QString, Type> types = {
        {QStringLiteral("tftCurrency"), Currency},       {QStringLiteral("tftDate"), Date},
        {QStringLiteral("tftDuration"), Duration},       {QStringLiteral("tftEnumerated"), Enumerated},
        {QStringLiteral("tftIndicator"), Indicator},     {QStringLiteral("tftInteger"), Integer},
        {QStringLiteral("tftIntegerList"), IntegerList}, {QStringLiteral("tftNumber"), Number},
        {QStringLiteral("tftOutlineCode"), OutlineCode}, {QStringLiteral("tftPercentage"), Percentage},
        {QStringLiteral("tftPercentageNumber"), PercentageNumber},
        {QStringLiteral("tftRTF"), Rtf},                 {QStringLiteral("tftText"), Text},
        {QStringLiteral("tftTextList"), TextList},       {QStringLiteral("tftYesNo"), YesNo},
    };
    // A type name missing from the map gives Unknown; the constructor still keeps such a row.
    return types.value(typeName, Unknown);
}

ScheduleFieldCatalogue::ScheduleFieldCatalogue()
{
    const QString data = QString::fromUtf8(scheduleEmbeddedTaskFields.data(),
                                           static_cast<qsizetype>(scheduleEmbeddedTaskFields.size()));
    const QStringList lines = data.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Columns: field_id, name, data_type, ... (the first line is the header).
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Empty cells are kept, unlike empty lines, so a blank name cannot shift the type into its
        // column.
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        if (cells.size() < 3)
            continue;
        Field field{cells[0].toInt(), cells[1], typeFromName(cells[2])};
        // The size is read before the push, so the first accepted row gets position 0. If an id or
        // name repeats, its hash leads to the last such row, while fields() still lists them all.
        m_byId.insert(field.id, static_cast<int>(m_fields.size()));
        m_byName.insert(field.name.toUpper(), static_cast<int>(m_fields.size()));
        m_fields.push_back(field);
    }
}

const ScheduleFieldCatalogue &ScheduleFieldCatalogue::instance()
{
    static const ScheduleFieldCatalogue catalogue;
    return catalogue;
}

const ScheduleFieldCatalogue::Field *ScheduleFieldCatalogue::byId(int id) const
{
    const auto it = m_byId.constFind(id);
    return it == m_byId.constEnd() ? nullptr : &m_fields[static_cast<size_t>(*it)];
}

const ScheduleFieldCatalogue::Field *ScheduleFieldCatalogue::byName(const QString &name) const
{
    // Upper-cased like the stored keys, so case is ignored; blanks around the name are not.
    const auto it = m_byName.constFind(name.toUpper());
    return it == m_byName.constEnd() ? nullptr : &m_fields[static_cast<size_t>(*it)];
}

#pragma once

#include <QHash>
#include <QString>

#include <vector>

// The task fields the schedule server knows, by their PjField constant: the
// field's name and the data type under which Microsoft Project shows it.
class ScheduleFieldCatalogue {
public:
    enum Type { Unknown, Currency, Date, Duration, Enumerated, Indicator, Integer, IntegerList,
                Number, OutlineCode, Percentage, PercentageNumber, Rtf, Text, TextList, YesNo };

    struct Field {
        int id = 0;
        QString name;
        Type type = Unknown;
    };

    static const ScheduleFieldCatalogue &instance();

    // nullptr when the constant names no task field.
    const Field *byId(int id) const;
    const Field *byName(const QString &name) const;
    const std::vector<Field> &fields() const { return m_fields; }

    static Type typeFromName(const QString &typeName);

private:
    ScheduleFieldCatalogue();
    std::vector<Field> m_fields;
    QHash<int, int> m_byId;
    QHash<QString, int> m_byName;
};

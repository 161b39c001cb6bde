#pragma once

#include "config/DefinitionFields.h"

#include <QString>

// The two ways a row of the map or of the filter names a task field: Excel
// column letters and a Microsoft Project field, each with a description.
// The definition's data source type decides which pair is in use.
class TaskFieldPair {
public:
    static constexpr int MaxLettersXL = 3;
    static constexpr int MaxDescription = 255;

    // Column letters: trimmed and in upper case, both ways.
    QString getTaskFldXL() const;
    void setTaskFldXL(const QString &value);
    QString getTaskFldDescXL() const;
    void setTaskFldDescXL(const QString &value);
    QString getTaskFldMP() const;
    void setTaskFldMP(const QString &value);
    QString getTaskFldDescMP() const;
    void setTaskFldDescMP(const QString &value);

    // The rows of both pairs in a row's field table, with the row's labels
    // of a task field and of its description.
    template <class Row>
    static FieldTable<Row> pairFields(int fieldLabel, int descriptionLabel);

private:
    QString m_taskFldXL;
    QString m_taskFldDescXL;
    QString m_taskFldMP;
    QString m_taskFldDescMP;
};

template <class Row>
FieldTable<Row> TaskFieldPair::pairFields(int fieldLabel, int descriptionLabel)
{
    using K = FieldKind;
    using S = FieldSource;
    const auto member = [](QString TaskFieldPair::*field) { return static_cast<QString Row::*>(field); };
    return {
        {{"TaskFldXL", "TaskFldXL", "TaskFldXL", "XLSourceFld"}, K::Letters, member(&TaskFieldPair::m_taskFldXL), "", 0,
         nullptr, MaxLettersXL, fieldLabel, S::Excel},
        {{"TaskFldDescXL", "TaskFldDescXL", "TaskFldDescXL", "Desc"}, K::Text, member(&TaskFieldPair::m_taskFldDescXL),
         "", 0, nullptr, MaxDescription, descriptionLabel, S::Excel},
        {{"TaskFldMP", nullptr, nullptr, nullptr}, K::Text, member(&TaskFieldPair::m_taskFldMP), "", 0, nullptr, 0,
         fieldLabel, S::Project},
        {{"TaskFldDescMP", nullptr, nullptr, nullptr}, K::Text, member(&TaskFieldPair::m_taskFldDescMP), "", 0, nullptr,
         MaxDescription, descriptionLabel, S::Project},
    };
}

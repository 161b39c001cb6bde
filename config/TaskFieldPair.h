#pragma once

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

    // Both pairs of another row, through the setters.
    void assignPairs(const TaskFieldPair &from);

protected:
    void clearPairs();
    // After a load: cuts too long letters and descriptions of the pair in use,
    // listing each under its label.
    void cutPairs(int i, int dataSourceType, const QString &fieldLabel, const QString &descriptionLabel);

private:
    QString m_taskFldXL;
    QString m_taskFldDescXL;
    QString m_taskFldMP;
    QString m_taskFldDescMP;
};

#include "config/TaskFieldPair.h"

#include "config/DefinitionRepairs.h"
#include "base/TextFormat.h"

namespace {
void storeTrimmed(QString &field, const QString &value)
{
    if (value != field)
        field = trimText(value);
}
} // namespace

QString TaskFieldPair::getTaskFldXL() const { return trimText(m_taskFldXL).toUpper(); }

void TaskFieldPair::setTaskFldXL(const QString &value)
{
    const QString letters = trimText(value).toUpper();
    if (letters != m_taskFldXL)
        m_taskFldXL = letters;
}

QString TaskFieldPair::getTaskFldDescXL() const { return trimText(m_taskFldDescXL); }
void TaskFieldPair::setTaskFldDescXL(const QString &value) { storeTrimmed(m_taskFldDescXL, value); }
QString TaskFieldPair::getTaskFldMP() const { return trimText(m_taskFldMP); }
void TaskFieldPair::setTaskFldMP(const QString &value) { storeTrimmed(m_taskFldMP, value); }
QString TaskFieldPair::getTaskFldDescMP() const { return trimText(m_taskFldDescMP); }
void TaskFieldPair::setTaskFldDescMP(const QString &value) { storeTrimmed(m_taskFldDescMP, value); }

void TaskFieldPair::assignPairs(const TaskFieldPair &from)
{
    setTaskFldXL(from.getTaskFldXL());
    setTaskFldDescXL(from.getTaskFldDescXL());
    setTaskFldMP(from.getTaskFldMP());
    setTaskFldDescMP(from.getTaskFldDescMP());
}

void TaskFieldPair::clearPairs()
{
    m_taskFldXL.clear();
    m_taskFldDescXL.clear();
    m_taskFldMP.clear();
    m_taskFldDescMP.clear();
}

void TaskFieldPair::cutPairs(int i, int dataSourceType, const QString &fieldLabel, const QString &descriptionLabel)
{
    if (dataSourceType == 1) {
        DefinitionRepairs::cutTooLong(i, fieldLabel, m_taskFldXL, MaxLettersXL);
        DefinitionRepairs::cutTooLong(i, descriptionLabel, m_taskFldDescXL, MaxDescription);
    } else if (dataSourceType == 0) {
        DefinitionRepairs::cutTooLong(i, descriptionLabel, m_taskFldDescMP, MaxDescription);
    }
}

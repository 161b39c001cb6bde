/*
 * Tidies a row's task field texts when set and again when read, because pairFields hands out
 * pointers to the members, which can be filled without a setter.
 */
#include "config/TaskFieldPair.h"

#include "base/TextFormat.h"


QString TaskFieldPair::getTaskFldXL() const { return trimText(m_taskFldXL).toUpper(); }

void TaskFieldPair::setTaskFldXL(const QString &value)
{
    const QString letters = trimText(value).toUpper();
    // Compares with the stored text, not the getter's: a member holding "ab" becomes "AB" when
    // "ab" is set.
    if (letters != m_taskFldXL)
        m_taskFldXL = letters;
}

// Unlike the column letters, these three texts come back in their stored letter case.
QString TaskFieldPair::getTaskFldDescXL() const { return trimText(m_taskFldDescXL); }
void TaskFieldPair::setTaskFldDescXL(const QString &value) { storeTrimmed(m_taskFldDescXL, value); }
QString TaskFieldPair::getTaskFldMP() const { return trimText(m_taskFldMP); }
void TaskFieldPair::setTaskFldMP(const QString &value) { storeTrimmed(m_taskFldMP, value); }
QString TaskFieldPair::getTaskFldDescMP() const { return trimText(m_taskFldDescMP); }
void TaskFieldPair::setTaskFldDescMP(const QString &value) { storeTrimmed(m_taskFldDescMP, value); }


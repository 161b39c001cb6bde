#include "msproject/TvoMP_None.h"

#include "core/TvoUILs.h"
#include "msproject/TvoMP.h"

void TvoMP_None::FillTaskFldIDs()
{
    m_facade.setMP_TaskFldCount(FieldCount);
}

// Sets the row count itself, so that the names are complete even when the
// constants were never filled.
void TvoMP_None::FillTaskFldNames()
{
    m_facade.setMP_TaskFldCount(FieldCount);
    for (int i = 1; i <= FieldCount; ++i)
        m_facade.setMP_TaskFld(i, mpText(i + 3));
}

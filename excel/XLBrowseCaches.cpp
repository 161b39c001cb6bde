/*
 * Routes browse-cache stores to whichever TvoXLBrowseCaches is current. xlBrowseCaches returns the
 * object handed to setXLBrowseCaches, or else a built-in one that looks up the active definition
 * anew for each store, so a switch of definition takes effect with the very next store. The
 * installed pointer is shared by the whole program and is not owned, so it must stay valid until
 * it is replaced or cleared.
 */
#include "excel/XLBrowseCaches.h"

#include "config/TvoSD.h"
#include "config/TvoSDs.h"

namespace {

// The program's own caches: every store goes to the definition active at
// that moment; with no definitions list (a test of the facade alone) the
// stores are dropped.
class ActiveDefinitionCaches final : public TvoXLBrowseCaches {
public:
    void setWSL_Count(int slot, int count) override { if (TvoSD *sd = active()) sd->setWSL_Count(slot, count); }
    void setWSL_WS(int slot, int index, const QString &name) override { if (TvoSD *sd = active()) sd->setWSL_WS(slot, index, name); }
    void setFL_Count(int count) override { if (TvoSD *sd = active()) sd->setFL_Count(count); }
    void setFL_TaskFld(int index, const QString &field) override { if (TvoSD *sd = active()) sd->setFL_TaskFld(index, field); }
    void setFL_TaskFldDesc(int index, const QString &description) override
    {
        if (TvoSD *sd = active())
            sd->setFL_TaskFldDesc(index, description);
    }
    void setFL_TaskFldValue(int index, int sample, const QString &value) override
    {
        if (TvoSD *sd = active())
            sd->setFL_TaskFldValue(index, sample, value);
    }
    void setVL_TaskFldValCount(int list, int count) override { if (TvoSD *sd = active()) sd->setVL_TaskFldValCount(list, count); }
    void setVL_TaskFldValue(int list, int index, const QString &value) override
    {
        if (TvoSD *sd = active())
            sd->setVL_TaskFldValue(list, index, value);
    }

private:
    // A null list and a null active item end the same way: the store that asked does nothing and
    // reports nothing.
    static TvoSD *active() { return SDs ? SDs->activeItem() : nullptr; }
};

TvoXLBrowseCaches *installed = nullptr;

} // namespace

void setXLBrowseCaches(TvoXLBrowseCaches *caches) { installed = caches; }

TvoXLBrowseCaches &xlBrowseCaches()
{
    static ActiveDefinitionCaches activeDefinition;
    return installed ? *installed : activeDefinition;
}

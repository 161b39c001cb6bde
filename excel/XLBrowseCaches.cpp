#include "excel/XLBrowseCaches.h"

namespace {

class DroppedCaches final : public TvoXLBrowseCaches {
public:
    void setWSL_Count(int, int) override {}
    void setWSL_WS(int, int, const QString &) override {}
    void setFL_Count(int) override {}
    void setFL_TaskFld(int, const QString &) override {}
    void setFL_TaskFldDesc(int, const QString &) override {}
    void setFL_TaskFldValue(int, int, const QString &) override {}
    void setVL_TaskFldValCount(int, int) override {}
    void setVL_TaskFldValue(int, int, const QString &) override {}
};

TvoXLBrowseCaches *installed = nullptr;

} // namespace

void setXLBrowseCaches(TvoXLBrowseCaches *caches) { installed = caches; }

TvoXLBrowseCaches &xlBrowseCaches()
{
    static DroppedCaches dropped;
    return installed ? *installed : dropped;
}

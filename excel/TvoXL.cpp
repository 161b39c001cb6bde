#include "excel/TvoXL.h"

#include "core/TvoUP.h"

std::unique_ptr<TvoXL> XL;
std::unique_ptr<TvoOCP> OCP;

TvoXL::TvoXL(int version) : m_version(version)
{
    setExcelDefaultExtnSource([this] { return GetDefaultExtn(); });
}

TvoXL::~TvoXL()
{
    setExcelDefaultExtnSource(nullptr);
}

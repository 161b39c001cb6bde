#include "excel/TvoXL.h"

std::unique_ptr<TvoXL> XL;
std::unique_ptr<TvoOCP> OCP;

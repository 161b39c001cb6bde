#include "report_layout/TvoRH.h"

void TvoRH::Init()
{
    Caption.clear();
    InitLayout();
}

// A whole .xlsx or .xlsm package: the zip and every part the reader takes.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    readWorkbook(fuzzBytes(data, size));
    return 0;
}

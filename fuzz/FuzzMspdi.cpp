// A schedule saved as Microsoft Project XML.
#include "fuzz/FuzzSupport.h"
#include "platform/schedule/MspdiReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSetUp();
    (void)MspdiReader::readText(fuzzBytes(data, size), QStringLiteral("/fuzz/schedule.xml"));
    return 0;
}

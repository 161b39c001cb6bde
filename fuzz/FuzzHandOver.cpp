// The hand-over message a second start sends to the running instance.
#include "fuzz/FuzzSupport.h"
#include "platform/instance/HandOver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray message = fuzzBytes(data, size);
    if (message.size() >= handover::headerBytes)
        (void)handover::announcedBlockBytes(message.left(handover::headerBytes));
    if (const auto paths = handover::decode(message)) {
        // What was read is what would be sent again.
        const auto again = handover::encode(paths.value());
        if (!again || again.value() != message)
            __builtin_trap();
    }
    (void)handover::decodeAnswer(message.left(4));
    return 0;
}

/*
 * Walks the bytes one sequence at a time: the lead byte fixes the length and the range of the
 * second byte, and the first misfit returns its lead's offset.
 */
#include "base/Utf8.h"

qsizetype firstInvalidUtf8(QByteArrayView bytes)
{
    // Past the end this gives 0, which no continuation range holds, so a cut-off sequence fails
    // the ordinary checks.
    const auto at = [&bytes](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        int continuation = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            // E0 80 to E0 9F would be overlong, ED A0 upwards a surrogate.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (at(i + 1) < low || at(i + 1) > high)
            return i;
        for (int k = 2; k <= continuation; ++k) {
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return i;
        }
        i += 1 + continuation;
    }
    return -1;
}

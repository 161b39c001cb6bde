#include "msproject/versions/MpVersionTraits.h"

#include <array>
#include <stdexcept>

const MpVersionTraits &MpVersionTraits::of(int version)
{
    static const std::array<MpVersionTraits, 9> traits = {{
        {1, 2000, QStringLiteral("FileOpen"), 15, DisplayTextOf2000},
        {2, 2002, QStringLiteral("FileOpen"), 16, DisplayTextOf2002},
        {3, 2003, QStringLiteral("FileOpen"), 16, NoDisplayTextColumn},
        {4, 2007, QStringLiteral("FileOpenEx"), 17, NoDisplayTextColumn},
        {5, 2010, QStringLiteral("FileOpenEx"), 17, NoDisplayTextColumn},
        {6, 2013, QStringLiteral("FileOpenEx"), 17, NoDisplayTextColumn},
        {7, 2016, QStringLiteral("FileOpenEx"), 17, NoDisplayTextColumn},
        {8, 2019, QStringLiteral("FileOpenEx"), 17, NoDisplayTextColumn},
        {9, 2021, QStringLiteral("FileOpenEx"), 17, NoDisplayTextColumn},
    }};
    if (version < 1 || version > 9)
        throw std::out_of_range("no Microsoft Project adapter for this version");
    return traits[static_cast<size_t>(version - 1)];
}

#include "msproject/versions/MpVersionTraits.h"

#include <array>
#include <stdexcept>

namespace {

using A = MpFileOpenArgument;

// FileOpenEx (2007 and later): optional arguments left out are omitted.
const std::vector<A> fileOpenEx = {A::Path,    A::Yes,    A::Zero,      A::Missing,  A::Missing, A::Missing,
                                   A::No,   A::Missing, A::Missing,   A::Format,   A::Missing, A::PlainZero,
                                   A::Password, A::Missing, A::Yes,     A::Null,     A::Missing};

// FileOpen (2002 and 2003): every argument given, the unused texts empty.
const std::vector<A> fileOpen = {A::Path,      A::Yes,      A::Zero,     A::Yes,      A::EmptyText, A::EmptyText,
                                 A::No,     A::EmptyText, A::EmptyText, A::Format,   A::EmptyText, A::PlainZero,
                                 A::Password,  A::EmptyText, A::Yes,     A::Null};

// FileOpen of 2000: the same without the sixteenth (XMLName), which it lacks.
const std::vector<A> fileOpen2000(fileOpen.begin(), fileOpen.end() - 1);

constexpr int fileOpenExId = 2273;
constexpr int fileOpenId = 102;

} // namespace

const MpVersionTraits &MpVersionTraits::of(int version)
{
    static const std::array<MpVersionTraits, 9> traits = {{
        {1, 2000, "TvoMP_2000", fileOpenId, fileOpen2000, DisplayTextOf2000},
        {2, 2002, "TvoMP_2002", fileOpenId, fileOpen, DisplayTextOf2002},
        {3, 2003, "TvoMP_2003", fileOpenId, fileOpen, NoDisplayTextColumn},
        {4, 2007, "TvoMP_2007", fileOpenExId, fileOpenEx, NoDisplayTextColumn},
        {5, 2010, "TvoMP_2010", fileOpenExId, fileOpenEx, NoDisplayTextColumn},
        {6, 2013, "TvoMP_2013", fileOpenExId, fileOpenEx, NoDisplayTextColumn},
        {7, 2016, "TvoMP_2016", fileOpenExId, fileOpenEx, NoDisplayTextColumn},
        {8, 2019, "TvoMP_2019", fileOpenExId, fileOpenEx, NoDisplayTextColumn},
        {9, 2021, "TvoMP_2021", fileOpenExId, fileOpenEx, NoDisplayTextColumn},
    }};
    if (version < 1 || version > 9)
        throw std::out_of_range("no Microsoft Project adapter for this version");
    return traits[static_cast<size_t>(version - 1)];
}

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

// The sample progress points of each table size: after every 87 fields of
// the 868; the tenths of 849 and of 791, 733, 721 and 260 fields, as each
// version places them.
constexpr std::array<int, 9> progressOf868 = {88, 175, 262, 349, 436, 523, 610, 697, 784};
constexpr std::array<int, 9> progressOf849 = {85, 170, 255, 340, 425, 509, 594, 679, 764};
constexpr std::array<int, 9> progressOf791 = {80, 150, 230, 310, 391, 471, 551, 631, 711};
constexpr std::array<int, 9> progressOf733 = {73, 147, 220, 293, 367, 440, 513, 586, 660};
constexpr std::array<int, 9> progressOf721 = {72, 144, 216, 288, 361, 433, 505, 577, 649};
constexpr std::array<int, 9> progressOf260 = {26, 52, 78, 104, 130, 156, 182, 208, 234};

constexpr int fileOpenExId = 2273;
constexpr int fileOpenId = 102;

} // namespace

const MpVersionTraits &MpVersionTraits::of(int version)
{
    static const std::array<MpVersionTraits, 9> traits = {{
        {1, 2000, "TvoMP_2000", fileOpenId, fileOpen2000, DisplayTextOf2000, false, false, progressOf260},
        {2, 2002, "TvoMP_2002", fileOpenId, fileOpen, DisplayTextOf2002, false, false, progressOf721},
        {3, 2003, "TvoMP_2003", fileOpenId, fileOpen, NoDisplayTextColumn, false, true, progressOf733},
        {4, 2007, "TvoMP_2007", fileOpenExId, fileOpenEx, NoDisplayTextColumn, false, false, progressOf791},
        {5, 2010, "TvoMP_2010", fileOpenExId, fileOpenEx, NoDisplayTextColumn, true, false, progressOf849},
        {6, 2013, "TvoMP_2013", fileOpenExId, fileOpenEx, NoDisplayTextColumn, false, false, progressOf849},
        {7, 2016, "TvoMP_2016", fileOpenExId, fileOpenEx, NoDisplayTextColumn, false, false, progressOf849},
        {8, 2019, "TvoMP_2019", fileOpenExId, fileOpenEx, NoDisplayTextColumn, true, false, progressOf868},
        {9, 2021, "TvoMP_2021", fileOpenExId, fileOpenEx, NoDisplayTextColumn, false, false, progressOf868},
    }};
    if (version < 1 || version > 9)
        throw std::out_of_range("no Microsoft Project adapter for this version");
    return traits[static_cast<size_t>(version - 1)];
}

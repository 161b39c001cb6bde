#include "base/HeapPages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define TVO_HEAP_PAGES 1
#endif

// Under AddressSanitizer the heap is the sanitizer's own: nothing to advise.
#if defined(__SANITIZE_ADDRESS__)
#undef TVO_HEAP_PAGES
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#undef TVO_HEAP_PAGES
#endif
#endif

namespace HeapPages {

bool offeredOnRequest(std::string_view setting)
{
    // The kernel brackets the mode in force: "always [madvise] never".
    const auto open = setting.find('[');
    const auto close = setting.find(']', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return false;
    const std::string_view mode = setting.substr(open + 1, close - open - 1);
    return mode == "madvise" || mode == "always";
}

#ifdef TVO_HEAP_PAGES

namespace {

// A small system file's first line, or empty.
std::string_view firstLine(const char *path, char *buffer, std::size_t size)
{
    std::FILE *file = std::fopen(path, "re");
    if (!file)
        return {};
    const std::size_t read = std::fread(buffer, 1, size - 1, file);
    std::fclose(file);
    std::string_view text(buffer, read);
    if (const auto end = text.find('\n'); end != std::string_view::npos)
        text = text.substr(0, end);
    return text;
}

std::size_t hugePageSize()
{
    char buffer[64];
    const std::string_view text = firstLine("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", buffer, sizeof buffer);
    const unsigned long long size = text.empty() ? 0 : std::strtoull(std::string(text).c_str(), nullptr, 10);
    // A power of two between 64 KiB and 1 GiB, else the usual 2 MiB.
    return size >= (64u << 10) && size <= (1u << 30) && (size & (size - 1)) == 0 ? static_cast<std::size_t>(size)
                                                                               : std::size_t(2) << 20;
}

// What adviseHeap set up, for keepAhead and giveBack.
struct HeapRoom {
    bool advised = false;
    std::size_t huge = 0;
    std::size_t reserve = 0;     // the first room
    std::uintptr_t start = 0;    // the heap's start when it was advised
    std::uintptr_t advisedFrom = 0;
    std::uintptr_t advisedTo = 0; // whole huge pages advised, [advisedFrom, advisedTo)
    std::uintptr_t roomEnd = 0;   // the heap's end when its room was last made
    std::size_t trimThreshold = 0;
    std::size_t growths = 0;      // the times keepAhead found the room used up
};

// The free memory giveBack leaves in place, at most (see there).
constexpr std::size_t kKeptResident = std::size_t(64) << 20;

// The most keepAhead grows the heap by at one look (see there).
constexpr std::size_t kLargestGrowth = std::size_t(512) << 20;

HeapRoom &room()
{
    static HeapRoom state;
    return state;
}

std::uintptr_t heapBreak()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

// Advises the whole huge pages of [from, to) and extends the advised range.
bool adviseRange(std::uintptr_t from, std::uintptr_t to)
{
    HeapRoom &r = room();
    const auto mask = static_cast<std::uintptr_t>(r.huge) - 1;
    const std::uintptr_t start = (from + mask) & ~mask;
    const std::uintptr_t end = to & ~mask;
    if (end <= start || madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE) != 0)
        return false;
    if (r.advisedFrom == 0 || start < r.advisedFrom)
        r.advisedFrom = start;
    r.advisedTo = std::max(r.advisedTo, end);
    return true;
}

// The heap keeps room of up to half the trim threshold when blocks are freed.
void keepRoomOnFree(std::size_t roomBytes)
{
    HeapRoom &r = room();
    const std::size_t wanted = std::min<std::size_t>(2 * roomBytes, INT_MAX);
    if (wanted > r.trimThreshold) {
        r.trimThreshold = wanted;
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(wanted));
    }
}

// Grows the heap at its top without touching a page: a block of `block`
// bytes, which must be larger than the free top, asked for with `extra`
// bytes of padding (and from the heap, never from a mapping of its own),
// then freed into the top.  The heap grows by the block less its free top,
// plus the padding.
void growBy(std::size_t extra, std::size_t block)
{
    HeapRoom &r = room();
    extra = std::min<std::size_t>((extra + r.huge - 1) / r.huge * r.huge, std::size_t(1) << 30);
    mallopt(M_TOP_PAD, static_cast<int>(extra));
    mallopt(M_MMAP_MAX, 0);
    // (volatile: a block freed unused may otherwise never be asked for)
    void *volatile probe = std::malloc(block);
    std::free(probe);
    mallopt(M_MMAP_MAX, 65536); // the allocator's own default
    mallopt(M_TOP_PAD, static_cast<int>(r.huge)); // later growth: a huge page at a time
}

} // namespace

Outcome adviseHeap(std::size_t reserve)
{
    // TVO_HEAP_PAGES=off leaves the heap as the system sets it (to compare).
    if (const char *setting = std::getenv("TVO_HEAP_PAGES"); setting && std::string_view(setting) == "off")
        return Outcome::NotOffered;
    char buffer[128];
    if (!offeredOnRequest(firstLine("/sys/kernel/mm/transparent_hugepage/enabled", buffer, sizeof buffer)))
        return Outcome::NotOffered;
    const std::size_t huge = hugePageSize();
    if (reserve < 4 * huge)
        return Outcome::Failed;
    HeapRoom &r = room();
    if (r.advised)
        return Outcome::Advised;
    r.huge = huge;

    // Blocks up to 32 MiB (the most the allocator allows for this) come from
    // the heap; the heap gives memory back only when far more than the room
    // lies free at its top.
    constexpr int kMmapThreshold = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    keepRoomOnFree(reserve);

    // Grow the heap once by the room.
    const std::uintptr_t before = heapBreak();
    growBy(reserve, huge);
    const std::uintptr_t after = heapBreak();
    if (before == std::uintptr_t(-1) || after == std::uintptr_t(-1) || after <= before ||
        static_cast<std::size_t>(after - before) < reserve / 2)
        return Outcome::Failed;

    // Only whole huge pages inside the new room can be given.
    if (!adviseRange(before, after))
        return Outcome::Failed;
    r.advised = true;
    r.reserve = reserve;
    r.start = before;
    r.roomEnd = after;
    return Outcome::Advised;
}

void keepAhead()
{
    HeapRoom &r = room();
    if (!r.advised)
        return;
    // The heap passes the end of its room only when the room is used up.
    const std::uintptr_t top = heapBreak();
    if (top == std::uintptr_t(-1) || top <= r.roomEnd)
        return;
    ++r.growths;
    // A block larger than the free top cannot come from it: the heap grows by
    // about the block, which is then freed into the new room.  The room
    // doubles up to a step at a time: the allocator keeps its trim threshold
    // in an int, so a freed block of 2 GiB or more would be given back at
    // once, and a look that grows and gives back the whole heap again and
    // again never ends.
    const std::size_t step = std::min<std::size_t>(top - r.start, kLargestGrowth);
    keepRoomOnFree(top - r.start + step);
    growBy(r.huge, step);
    const std::uintptr_t after = heapBreak();
    if (after == std::uintptr_t(-1) || after <= top) {
        // The system gave nothing: asked again only once the heap itself has
        // grown by as much, never at every look.
        r.roomEnd = top + step;
        return;
    }
    // What grew past the room before this look (a huge page at a time) is advised too.
    adviseRange(std::min(top, r.advisedTo), after);
    r.roomEnd = after;
}

void giveBack()
{
    HeapRoom &r = room();
    if (!r.advised) {
        malloc_trim(0);
        return;
    }
    // The free top stays the heap's room, its pages given back but not the
    // room itself (which would need growing and advising afresh).  Up to
    // kKeptResident of free memory keeps its pages: the next run (a user
    // runs again and again) finds them without a fault each, and a program
    // left open holds at most that much more than before, whatever the last
    // run's size.  Free blocks inside the heap count first: past the bound
    // all their pages go back (the allocator gives them back all or none).
    const struct mallinfo2 info = mallinfo2();
    const std::size_t freeTop = info.keepcost;
    const std::size_t freeInside = info.fordblks > freeTop ? info.fordblks - freeTop : 0;
    std::size_t keptOfTop = kKeptResident;
    if (freeInside > kKeptResident)
        malloc_trim(freeTop);
    else
        keptOfTop -= freeInside;
    const std::uintptr_t top = heapBreak();
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // The top block's header lies at its start: only the pages after it.
    const std::uintptr_t from = (top - freeTop + 64 + keptOfTop + page - 1) & ~(page - 1);
    const std::uintptr_t to = top & ~(page - 1);
    if (freeTop > 0 && to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
}

std::size_t advisedBytes()
{
    const HeapRoom &r = room();
    return r.advised ? r.advisedTo - r.advisedFrom : 0;
}

std::size_t growthCount()
{
    return room().growths;
}

#else

Outcome adviseHeap(std::size_t)
{
    return Outcome::NotOffered;
}

void keepAhead() {}
void giveBack() {}
std::size_t advisedBytes() { return 0; }
std::size_t growthCount() { return 0; }

#endif

} // namespace HeapPages

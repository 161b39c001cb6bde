#include "base/HeapPages.h"

#include <algorithm>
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

    // Blocks up to 32 MiB (the most the allocator allows for this) come from
    // the heap; the heap gives memory back only when far more than the room
    // lies free at its top.
    constexpr int kMmapThreshold = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(2 * reserve, 1u << 30)));

    // Grow the heap once by the room: a block larger than what lies free at
    // its top, with the room asked for as padding, then freed into the top.
    auto *before = static_cast<char *>(sbrk(0));
    mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(reserve, 1u << 30)));
    // (volatile: a block freed unused may otherwise never be asked for)
    void *volatile probe = std::malloc(huge);
    std::free(probe);
    mallopt(M_TOP_PAD, static_cast<int>(huge)); // later growth: a huge page at a time
    auto *after = static_cast<char *>(sbrk(0));
    if (before == reinterpret_cast<char *>(-1) || after == reinterpret_cast<char *>(-1) || after <= before ||
        static_cast<std::size_t>(after - before) < reserve / 2)
        return Outcome::Failed;

    // Only whole huge pages inside the new room can be given.
    const auto mask = static_cast<std::uintptr_t>(huge) - 1;
    const auto start = (reinterpret_cast<std::uintptr_t>(before) + mask) & ~mask;
    const auto end = reinterpret_cast<std::uintptr_t>(after) & ~mask;
    if (end <= start || madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE) != 0)
        return Outcome::Failed;
    return Outcome::Advised;
}

void giveBack()
{
    malloc_trim(0);
}

#else

Outcome adviseHeap(std::size_t)
{
    return Outcome::NotOffered;
}

void giveBack() {}

#endif

} // namespace HeapPages

#include "base/HeapPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {
// Why the heap was left alone here.  Under the sanitizers the heap is theirs
// and the program never advises it, whatever the kernel offers.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerHeap = true;
#else
constexpr bool kSanitizerHeap = false;
#endif
#else
constexpr bool kSanitizerHeap = false;
#endif
const char *const kNotAdvised = kSanitizerHeap ? "the heap is the sanitizer's own: the program advises only its own heap"
                                               : "no huge pages on request here";
} // namespace

TEST(HeapPagesTest, ReadsTheModeInForceFromTheKernelSetting)
{
    const struct {
        const char *setting;
        bool offered;
    } cases[] = {
        {"always [madvise] never", true},
        {"[always] madvise never", true},
        {"always madvise [never]", false},
        {"always madvise never", false}, // no mode marked
        {"[madvise", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HeapPages::offeredOnRequest(c.setting), c.offered) << c.setting;
}

// Where the system offers huge pages on request, the heap's new room is
// advised for them and still works as memory; elsewhere nothing changes.
TEST(HeapPagesTest, AdvisesTheHeapsRoomOrLeavesItAlone)
{
    const HeapPages::Outcome outcome = HeapPages::adviseHeap(std::size_t(64) << 20);
    ASSERT_NE(outcome, HeapPages::Outcome::Failed);
    if (outcome != HeapPages::Outcome::Advised)
        GTEST_SKIP() << kNotAdvised;
    bool advised = false;
    std::ifstream maps("/proc/self/smaps");
    for (std::string line; std::getline(maps, line);) {
        if (line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos)
            advised = true;
    }
    EXPECT_TRUE(advised);
    auto *block = static_cast<char *>(std::malloc(std::size_t(8) << 20));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, std::size_t(8) << 20);
    EXPECT_EQ(block[(std::size_t(8) << 20) - 1], 0x5a);
    std::free(block);
    // Free memory goes back, and the heap works on.
    HeapPages::giveBack();
    auto *again = static_cast<char *>(std::calloc(std::size_t(4) << 20, 1));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[(std::size_t(4) << 20) - 1], 0);
    std::free(again);
}

// The advised room grows with what the heap holds, so that a run larger than
// the first reserve still works in huge pages; what a run frees goes back
// while the room stays.
TEST(HeapPagesTest, TheRoomGrowsWithTheHeapAndStaysAfterGivingBack)
{
    const HeapPages::Outcome outcome = HeapPages::adviseHeap(std::size_t(64) << 20);
    ASSERT_NE(outcome, HeapPages::Outcome::Failed);
    if (outcome != HeapPages::Outcome::Advised)
        GTEST_SKIP() << kNotAdvised;
    const std::size_t before = HeapPages::advisedBytes();
    EXPECT_GE(before, std::size_t(32) << 20);
    // Far more than the room, in blocks the heap gives (below the mapping threshold).
    std::vector<void *> blocks;
    for (int i = 0; i < 24; ++i) {
        blocks.push_back(std::malloc(std::size_t(16) << 20));
        ASSERT_NE(blocks.back(), nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(11));
        HeapPages::keepAhead();
    }
    const std::size_t grown = HeapPages::advisedBytes();
    EXPECT_GE(grown, before + (std::size_t(256) << 20));
    for (void *block : blocks)
        std::free(block);
    const void *top = sbrk(0);
    HeapPages::giveBack();
    EXPECT_EQ(sbrk(0), top);
    EXPECT_EQ(HeapPages::advisedBytes(), grown);
    auto *again = static_cast<char *>(std::calloc(std::size_t(64) << 20, 1));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[(std::size_t(64) << 20) - 1], 0);
    std::free(again);
}

// A heap of 4.5 GiB (untouched blocks: address space, not memory): the room
// keeps growing with it, and a look at Cancel costs a comparison however
// large the heap, rather than growing and giving back the whole heap each time.
TEST(HeapPagesTest, ARoomPastTwoGigabytesGrowsOnceAStepNotAtEveryLook)
{
    const HeapPages::Outcome outcome = HeapPages::adviseHeap(std::size_t(64) << 20);
    ASSERT_NE(outcome, HeapPages::Outcome::Failed);
    if (outcome != HeapPages::Outcome::Advised)
        GTEST_SKIP() << kNotAdvised;
    constexpr std::size_t blockBytes = std::size_t(31) << 20; // below the mapping threshold: from the heap
    const auto heapStart = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::size_t growthsBefore = HeapPages::growthCount();
    std::vector<void *> blocks;
    int looks = 0;
    while (reinterpret_cast<std::uintptr_t>(sbrk(0)) - heapStart < (std::size_t(9) << 29)) {
        blocks.push_back(std::malloc(blockBytes));
        ASSERT_NE(blocks.back(), nullptr);
        for (int look = 0; look < 50; ++look, ++looks)
            HeapPages::keepAhead();
    }
    const std::size_t heapBytes = reinterpret_cast<std::uintptr_t>(sbrk(0)) - heapStart;
    EXPECT_GE(HeapPages::advisedBytes(), heapBytes);
    // Doubling to 512 MiB, then a step each 512 MiB: a handful for 4.5 GiB,
    // against thousands of looks.
    EXPECT_LE(HeapPages::growthCount() - growthsBefore, 16u) << looks << " looks";
    for (void *block : blocks)
        std::free(block);
    HeapPages::giveBack();
    auto *again = static_cast<char *>(std::calloc(std::size_t(8) << 20, 1));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[(std::size_t(8) << 20) - 1], 0);
    std::free(again);
}

// What a run frees keeps its pages up to a bound, so that the next run finds
// them without a fault each; past the bound they go back, so that a program
// left open after a large run holds little more than before it.
TEST(HeapPagesTest, GivingBackKeepsABoundedPartOfTheFreedPages)
{
    const HeapPages::Outcome outcome = HeapPages::adviseHeap(std::size_t(64) << 20);
    ASSERT_NE(outcome, HeapPages::Outcome::Failed);
    if (outcome != HeapPages::Outcome::Advised)
        GTEST_SKIP() << kNotAdvised;
    auto residentBytes = [] {
        std::ifstream statm("/proc/self/statm");
        std::size_t size = 0, resident = 0;
        statm >> size >> resident;
        return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    };
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    HeapPages::giveBack();
    for (const std::size_t blockCount : {2, 16}) { // 32 MiB freed, then 256 MiB
        const std::size_t before = residentBytes();
        std::vector<char *> blocks;
        for (std::size_t i = 0; i < blockCount; ++i) {
            blocks.push_back(static_cast<char *>(std::malloc(16 * kMiB)));
            ASSERT_NE(blocks.back(), nullptr);
            std::memset(blocks.back(), 0x5a, 16 * kMiB);
        }
        const auto lowest = reinterpret_cast<std::uintptr_t>(*std::min_element(blocks.begin(), blocks.end()));
        for (char *block : blocks)
            std::free(block);
        // Blocks freed into the heap's free top are what the bound keeps
        // first; free blocks inside the heap (earlier tests' leftovers below
        // a block still in use) may be past the bound and all go back.
        const bool inTheTop = lowest >= reinterpret_cast<std::uintptr_t>(sbrk(0)) - mallinfo2().keepcost;
        HeapPages::giveBack();
        const std::size_t after = residentBytes();
        if (blockCount == 2 && inTheTop) { // all of it kept
            EXPECT_GE(after, before + 28 * kMiB) << (before / kMiB) << " MiB before, " << (after / kMiB) << " after";
        }
        EXPECT_LE(after, before + 72 * kMiB) << blockCount << " blocks: " << (before / kMiB) << " MiB before, " << (after / kMiB) << " after";
    }
}

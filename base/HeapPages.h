#pragma once

#include <cstddef>
#include <string_view>

// A run touches tens of megabytes of fresh memory (the task table, the cells
// of the sheets, the package being written), and each 4 KiB page of it costs
// the kernel a fault when first touched.  Where the system gives transparent
// huge pages on request (Linux, "madvise" or "always" mode), the program's
// heap asks for them: one fault then brings 2 MiB.  Called once, early in
// main, before the heap is busy.
namespace HeapPages {

// What was done, for the benchmarks to print.
enum class Outcome {
    Advised,        // the heap's first `reserve` bytes are advised for huge pages
    NotOffered,     // no huge pages on request here (not Linux, a sanitizer's heap, or turned off)
    Failed,         // the room could not be made or advised: the heap works without it
};

// Grows the heap by about `reserve` bytes at once and advises that room for
// huge pages.  Blocks below 32 MiB come from the heap from then on, and the
// heap keeps its room when blocks are freed, so that the room is used again
// rather than given back and faulted in afresh.  Touches no page: memory is
// only taken when used.  TVO_HEAP_PAGES=off in the environment turns it off.
Outcome adviseHeap(std::size_t reserve = std::size_t(256) << 20);

// Keeps the advised room growing with the run: once the heap has used up its
// room and grown past it, the heap grows again by about its whole size (the
// room doubles, by at most 512 MiB at a time) and the new room is advised
// too, so that a run of any size works in huge pages (growth the system gives
// without advice comes in small pages, each a fault).  Costs a comparison
// unless the room is used up, whatever the heap's size: called from every
// cancel point.  Does nothing unless adviseHeap advised the heap.
void keepAhead();

// Gives the heap's free memory back to the system: called when a run ends,
// so that a program left open does not keep what the run used.  The room
// stays (untouched again, and still advised), so the next run needs no new
// room.
void giveBack();

// The bytes of the heap advised for huge pages so far (0 when none): for the
// benchmarks and the tests.
std::size_t advisedBytes();

// The times keepAhead has found the room used up and grown it: for the tests.
std::size_t growthCount();

// The mode named in the kernel's setting text ("always [madvise] never"):
// whether huge pages are given on request.  Empty text: no.
bool offeredOnRequest(std::string_view setting);

} // namespace HeapPages

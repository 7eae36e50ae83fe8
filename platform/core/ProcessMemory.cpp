#include "platform/core/ProcessMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// The size of the system's large pages on the machines the program runs on.
constexpr std::uintptr_t LargePage = std::uintptr_t{2} << 20;

std::uintptr_t alignedUp(std::uintptr_t value) {
    return (value + LargePage - 1) & ~(LargePage - 1);
}

std::uintptr_t heapEnd() {
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

// A whole number of large pages: the system lays large pages only in a
// mapping that can hold them whole.
std::size_t mappedSize(std::size_t Bytes) {
    return alignedUp(Bytes);
}

// Refused where the system has no large pages: the memory then works as before.
void preferLargePages(std::uintptr_t First, std::uintptr_t Last) {
    if (Last > First) madvise(reinterpret_cast<void*>(First), Last - First, MADV_HUGEPAGE);
}

} // namespace

// Blocks small enough to come from the heap, not mapped apart; a few of them
// use up what is left at the heap's top, so that the heap must grow.
constexpr std::size_t GrowthProbe = std::size_t{64} << 10;
constexpr int GrowthProbes = 16;

void LayHeapInLargePages() {
    // Twice the reserve: a freed block at the top stays for the next.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * HeapReserve));
    mallopt(M_TOP_PAD, static_cast<int>(HeapReserve));
    const std::uintptr_t before = heapEnd();
    if (before == static_cast<std::uintptr_t>(-1)) return;
    // Volatile, or the compiler drops the pairs of malloc and free.
    void* volatile probes[GrowthProbes] = {};
    for (int i = 0; i < GrowthProbes && heapEnd() == before; ++i)
        probes[i] = std::malloc(GrowthProbe);
    const std::uintptr_t after = heapEnd();
    for (void* probe : probes)
        std::free(probe);
    preferLargePages(alignedUp(before), after & ~(LargePage - 1));
}

bool PrefaultPages(void* Block, std::size_t Bytes) {
    static const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // The pages that hold the block are mapped, as the block is, so the
    // outer page boundaries may be used.
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(Block) & ~(pageSize - 1);
    const std::uintptr_t last =
        (reinterpret_cast<std::uintptr_t>(Block) + Bytes + pageSize - 1) & ~(pageSize - 1);
    return Bytes == 0 || madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
}

void PreferLargePages(void* Block, std::size_t Bytes) {
    if (Bytes < LargeBlock) return;
    const auto start = reinterpret_cast<std::uintptr_t>(Block);
    preferLargePages(alignedUp(start), (start + Bytes) & ~(LargePage - 1));
}

void* MapZeroedBlock(std::size_t Bytes) {
    const std::size_t size = mappedSize(Bytes);
    // Mapped a large page longer, then cut to a large page's boundary at both ends.
    void* mapped =
        mmap(nullptr, size + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t first = alignedUp(start);
    if (first > start) munmap(mapped, first - start);
    munmap(reinterpret_cast<void*>(first + size), start + LargePage - first);
    preferLargePages(first, first + size);
    return reinterpret_cast<void*>(first);
}

void UnmapZeroedBlock(void* Block, std::size_t Bytes) {
    if (Block) munmap(Block, mappedSize(Bytes));
}

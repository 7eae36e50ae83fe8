/*
 * Tests MapZeroedBlock, UnmapZeroedBlock, PrefaultPages and LayHeapInLargePages from what the
 * system reports. Alignment is read from addresses, large-page requests from the VmFlags lines in
 * /proc/self/smaps, and whether pages are laid out from mincore. Checks that need transparent huge
 * pages are made only when the system offers them.
 */
#include "platform/core/ProcessMemory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// 2 << 20 is 2 097 152 bytes, the large page size the alignment is checked against.
constexpr std::uintptr_t LargePage = std::uintptr_t{2} << 20;

// The flags the system keeps for the mapping that holds Address ("hg": large
// pages asked for), empty when no mapping holds it.
std::string mappingFlags(const void* Address) {
    const auto address = reinterpret_cast<std::uintptr_t>(Address);
    // In smaps, each mapping starts with a "start-end" line in hexadecimal, and the lines below
    // it, including VmFlags, describe that mapping.
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        // The dash test rejects field lines whose names start with hexadecimal letters, such as
        // "AnonHugePages:", which parse as a number but have no '-' after it.
        if (range >> std::hex >> start >> dash >> end && dash == '-')
            inside = start <= address && address < end;
        if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

bool systemOffersLargePages() {
    return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

} // namespace

TEST(ProcessMemory, AZeroedBlockIsZeroWritableAndLaidOnLargePageBoundaries) {
    // The sizes are the threshold, one byte past it, and three large pages plus 4096 bytes (6 295
    // 552), so the end is not on a large-page boundary.
    for (const std::size_t bytes : {LargeBlock, LargeBlock + 1, 3 * LargePage + 4096}) {
        auto* block = static_cast<unsigned char*>(MapZeroedBlock(bytes));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % LargePage, 0u) << bytes;
        // Reading one byte in every 4096 touches each small page once.
        for (std::size_t at = 0; at < bytes; at += 4096)
            ASSERT_EQ(block[at], 0) << at;
        EXPECT_EQ(block[bytes - 1], 0);
        block[0] = block[bytes - 1] = 0xFF;
        if (systemOffersLargePages()) {
            EXPECT_NE(mappingFlags(block).find(" hg"), std::string::npos);
        }
        UnmapZeroedBlock(block, bytes);
        // After the unmap, no smaps range holds the block's address any more.
        EXPECT_EQ(mappingFlags(block), "") << "the whole mapping is given back";
    }
}

TEST(ProcessMemory, PrefaultingLaysOutTheWholePagesThatHoldTheBlock) {
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    constexpr std::size_t Pages = 8;
    void* mapping =
        mmap(nullptr, Pages * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    // From inside page 1 to inside page 4.
    char* const block = static_cast<char*>(mapping) + pageSize + 100;
    if (!PrefaultPages(block, 3 * pageSize)) GTEST_SKIP() << "the system cannot lay out pages ahead";
    unsigned char resident[Pages] = {};
    // The low bit of each byte that mincore fills says whether that page is resident.
    ASSERT_EQ(mincore(mapping, Pages * pageSize, resident), 0);
    for (std::size_t page = 0; page < Pages; ++page)
        EXPECT_EQ(resident[page] & 1, page >= 1 && page <= 4 ? 1 : 0) << "page " << page;
    munmap(mapping, Pages * pageSize);
}

TEST(ProcessMemory, TheHeapGrowsByTheReserveInLargePagesAndGoesOnServing) {
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    LayHeapInLargePages();
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (after == before) GTEST_SKIP() << "the heap is not the break area (a sanitizer's allocator)";
    EXPECT_GE(after - before, HeapReserve);
    // Rounds the old break up to the next 2 MB multiple: a break of 0x601000 gives 0x800000.
    const std::uintptr_t firstLargePage = (before + LargePage - 1) & ~(LargePage - 1);
    if (systemOffersLargePages()) {
        EXPECT_NE(mappingFlags(reinterpret_cast<void*>(firstLargePage)).find(" hg"), std::string::npos);
    }
    // A 64 KB allocation after the growth shows that malloc still works on the heap.
    void* block = std::malloc(64 << 10);
    ASSERT_NE(block, nullptr);
    std::free(block);
}

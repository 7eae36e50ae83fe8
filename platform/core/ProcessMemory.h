// Where the program's own memory comes from. Every page touched for the
// first time costs a trip into the kernel, and a start touches thousands of
// them (forms, window bitmaps, the toolkit's objects): the heap and the large
// zeroed blocks are laid in the system's large pages, so that a start takes a
// few dozen such trips instead.
#pragma once

#include <cstddef>

// Grows the heap at once by HeapReserve and asks the system to back it with
// large pages; what is freed stays in the heap for reuse. Call once, first
// thing in main. Does nothing where the heap is not the system's break area
// (under a sanitizer's allocator); where large pages are not offered the heap
// works as before.
void LayHeapInLargePages();
constexpr std::size_t HeapReserve = std::size_t{64} << 20;

// Has the system lay out the pages that hold a block the caller is about to
// fill, all in one call, instead of one fault at the first touch of each.
// Returns false where the system cannot (before Linux 5.14): the pages then
// come at their first touch as before.
bool PrefaultPages(void* Block, std::size_t Bytes);

// Zeroed memory for a block of at least LargeBlock bytes, mapped apart from
// the heap and in large pages where offered; the pages no one touches cost
// nothing. Throws std::bad_alloc when the system refuses. Given back with
// UnmapZeroedBlock and the same size.
void* MapZeroedBlock(std::size_t Bytes);
void UnmapZeroedBlock(void* Block, std::size_t Bytes);
constexpr std::size_t LargeBlock = std::size_t{1} << 20;

// Asks for large pages where a block the caller is about to fill holds whole
// ones (a long string's buffer, which the allocator maps apart): filling
// 100 MB of fresh memory then takes a few dozen trips into the kernel instead
// of 25,000. Blocks under LargeBlock are left as they are.
void PreferLargePages(void* Block, std::size_t Bytes);

// Reserves room for `Length` characters of a string about to be filled, in
// large pages when it is long (PreferLargePages).
template <typename String> void ReserveInLargePages(String& Text, std::size_t Length) {
    Text.reserve(Length);
    PreferLargePages(Text.data(), Text.capacity() * sizeof(typename String::value_type));
}

// The memory of sqlite_get_table's results, kept from one result to the next: a
// program that reads a large table again would otherwise have the freed memory
// handed back to the system and fault all of it in afresh.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace sqlite2 {

// What one result holds: the cell pointers and the chunks their texts are packed in.
struct ResultMemory {
    static constexpr std::size_t ChunkSize = 64 * 1024;
    using Chunk = std::unique_ptr<char[]>;

    std::vector<char*> cells;
    // Each of ChunkSize bytes.
    std::vector<Chunk> chunks;
};

// The memory kept from freed results, shared by every connection of the process.
// Taking it hands over all that is kept (cells empty, chunks unused); giving a
// result's memory back keeps as much of it as reading that result again needs,
// and releases whatever was kept besides.
ResultMemory takeKeptResultMemory();
void keepResultMemory(ResultMemory memory);

} // namespace sqlite2

#include "platform/sqlite/ResultMemory.h"

#include <mutex>
#include <utility>

namespace sqlite2 {

namespace {

struct KeptMemory {
    std::mutex lock;
    ResultMemory memory;
};

KeptMemory& keptMemory() {
    static KeptMemory kept;
    return kept;
}

} // namespace

ResultMemory takeKeptResultMemory() {
    KeptMemory& kept = keptMemory();
    const std::scoped_lock guard(kept.lock);
    return std::exchange(kept.memory, {});
}

// The bound is the freed result itself: a repeat of the latest read finds all
// it needs, and once a smaller result is freed the memory of a huge one read
// earlier goes back to the system. Memory left kept from another result (read
// at the same time on another connection) is released here.
void keepResultMemory(ResultMemory memory) {
    memory.cells.clear();
    ResultMemory released;
    KeptMemory& kept = keptMemory();
    {
        const std::scoped_lock guard(kept.lock);
        released = std::exchange(kept.memory, std::move(memory));
    }
}

} // namespace sqlite2

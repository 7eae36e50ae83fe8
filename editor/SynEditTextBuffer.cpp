// The line buffer keeps its lines as records in chunks of a few hundred, so
// that a change moves one small chunk at most; a loaded file stays one block of
// text that the lines point into, so that big files load fast and take
// little memory.
#include "editor/SynEditTextBuffer.h"

#include "platform/core/FileReplace.h"
#include "platform/core/ProcessMemory.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr Integer DefaultTabWidth = 8;
// Growth of the line array by one line: small lists by a fixed step, larger
// ones by a quarter.
constexpr Integer SmallListLimit = 64;
constexpr Integer SmallListGrowth = 16;
constexpr Integer LargeListGrowthDivisor = 4;
constexpr Integer AddStringsCapacityStep = 16;

Integer capacityAfterGrowth(Integer capacity) {
    const Int64 grown =
        Int64{capacity} + (capacity > SmallListLimit ? capacity / LargeListGrowthDivisor : SmallListGrowth);
    return static_cast<Integer>(std::min<Int64>(grown, INT_MAX));
}
constexpr std::size_t FileWriterBufferSize = 16384;
// Streams move at most this many bytes per call.
constexpr std::size_t StreamChunkSize = 1u << 30;
// A file this big is split into lines while the rest of it is read, a piece
// of this size at a time; a smaller one is read first, as a thread would
// cost more than it saves.
constexpr std::size_t ReadAheadFileSize = 16u << 20;
constexpr std::size_t ReadAheadPieceSize = 4u << 20;

constexpr const char* SInvalidStringListIndex = "Invalid stringlist index %d";
constexpr const char* SStringListCapacityError = "Stringlist capacity cannot be smaller than count";

// Runs body inside BeginUpdate/EndUpdate; EndUpdate runs also when body
// raises. (Not a destructor: EndUpdate fires OnChange, which may raise.)
template <typename Body> void insideUpdate(TStrings& strings, Body&& body) {
    strings.BeginUpdate();
    try {
        body();
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

} // namespace

// ---- Line storage -----------------------------------------------------------------

// One line. Records are moved as plain memory: the text is either owned by
// the record or part of the block of text a load read. The line's object
// and highlighter range live apart (see TSynEditLineChunk): most lists have
// no objects, and a line loaded has no range until a highlighter scans it,
// so that a load fills only these 16 bytes per line.
struct TSynEditStringRec {
    char* text;
    Cardinal length;
    // -1 while not known for the current tab width.
    Integer expandedLength;
};

namespace {

// A chunk never holds more lines than this, so an insertion or deletion
// moves at most this many records (6 KB), which keeps an edit in the middle
// of a big file as quick as one in a small file.
constexpr Integer ChunkLineLimit = 256;
// A load fills chunks to three quarters, so that the first lines typed into
// any of them grow it instead of splitting it.
constexpr Integer LoadedChunkLines = ChunkLineLimit * 3 / 4;
// Two neighbouring chunks that together hold no more than this are merged
// after a deletion, so that deleting does not leave a trail of tiny chunks.
constexpr Integer ChunkMergeLimit = ChunkLineLimit / 2;
// Chunks given up are kept for the next split, up to this many.
constexpr std::size_t SpareChunkLimit = 16;
// A load takes its chunks' records from slabs of at most this size: below
// the size the C library maps apart (128 KB), so that the slabs come from
// the heap and a file loaded after another reuses its pages instead of
// faulting in fresh ones.
constexpr std::size_t LoadSlabBytes = std::size_t{96} << 10;

// One value for each line of a chunk, kept only once a line's value is
// other than Unset: until then the chunk spends no memory on it.
template <typename Value, Value Unset> class LazyColumn {
public:
    LazyColumn() = default;
    LazyColumn(const LazyColumn&) = delete;
    LazyColumn& operator=(const LazyColumn&) = delete;
    ~LazyColumn() { delete[] values_; }

    Value get(Integer offset) const { return values_ != nullptr ? values_[offset] : Unset; }
    void set(Integer offset, Value value, Integer capacity) {
        if (values_ == nullptr && value == Unset) return;
        if (values_ == nullptr) values_ = unsetValues(capacity);
        values_[offset] = value;
    }
    // The first `count` values stay.
    void resize(Integer capacity, Integer count) {
        if (values_ == nullptr) return;
        Value* values = unsetValues(capacity);
        std::copy_n(values_, count, values);
        delete[] values_;
        values_ = values;
    }
    void reset() {
        delete[] values_;
        values_ = nullptr;
    }
    void move(Integer from, Integer to, Integer lines) {
        if (values_ != nullptr) std::memmove(values_ + to, values_ + from, sizeof(Value) * lines);
    }

private:
    static Value* unsetValues(Integer capacity) {
        auto* values = new Value[static_cast<std::size_t>(capacity)];
        std::fill_n(values, capacity, Unset);
        return values;
    }

    Value* values_ = nullptr;
};

// A run of consecutive lines with room for more: their records and, once
// one of them has an object or a range, the objects or ranges of all of them.
class TSynEditLineChunk {
public:
    explicit TSynEditLineChunk(Integer capacity) { resize(capacity); }
    // Records in room the chunk does not own, which must outlast it; the
    // chunk takes room of its own once it must grow.
    TSynEditLineChunk(TSynEditStringRec* records, Integer capacity)
        : records_(records), capacity_(capacity), ownsRecords_(false) {}
    TSynEditLineChunk(const TSynEditLineChunk&) = delete;
    TSynEditLineChunk& operator=(const TSynEditLineChunk&) = delete;
    ~TSynEditLineChunk() {
        if (ownsRecords_) std::free(records_);
    }

    Integer capacity() const { return capacity_; }
    bool full() const { return count == capacity_; }
    TSynEditStringRec& record(Integer offset) { return records_[offset]; }
    const TSynEditStringRec& record(Integer offset) const { return records_[offset]; }
    TObject* object(Integer offset) const { return objects_.get(offset); }
    void setObject(Integer offset, TObject* object) { objects_.set(offset, object, capacity_); }
    TSynRangeValue range(Integer offset) const { return ranges_.get(offset); }
    void setRange(Integer offset, TSynRangeValue range) { ranges_.set(offset, range, capacity_); }

    // Fills the place at offset with a new line, which has no range yet.
    void place(Integer offset, const TSynEditStringRec& line, TObject* object = nullptr) {
        records_[offset] = line;
        setObject(offset, object);
        setRange(offset, NullRange);
    }

    // Reallocates to exactly `capacity` records, which is at least count.
    void resize(Integer capacity) {
        void* moved = std::realloc(ownsRecords_ ? records_ : nullptr,
                                   sizeof(TSynEditStringRec) * static_cast<std::size_t>(capacity));
        if (moved == nullptr && capacity > 0) throw EOutOfMemory(SOutOfMemory);
        if (!ownsRecords_) std::copy_n(records_, count, static_cast<TSynEditStringRec*>(moved));
        ownsRecords_ = true;
        records_ = static_cast<TSynEditStringRec*>(moved);
        objects_.resize(capacity, count);
        ranges_.resize(capacity, count);
        capacity_ = capacity;
    }

    // Empties the chunk for reuse; its memory stays.
    void reset() {
        count = 0;
        objects_.reset();
        ranges_.reset();
    }

    // Opens a hole of `lines` records at offset; the caller fills it.
    void openAt(Integer offset, Integer lines) {
        moveWithin(offset, offset + lines, count - offset);
        count += lines;
    }
    // Closes the hole of `lines` records at offset, whose texts are freed.
    void closeAt(Integer offset, Integer lines) {
        moveWithin(offset + lines, offset, count - offset - lines);
        count -= lines;
    }

    // Moves the last `lines` records of this chunk to the end of `target`,
    // which has room for them.
    void moveTailTo(TSynEditLineChunk& target, Integer lines) {
        const Integer from = count - lines;
        std::memcpy(target.records_ + target.count, records_ + from, sizeof(TSynEditStringRec) * lines);
        for (Integer i = 0; i < lines; ++i) {
            target.setObject(target.count + i, object(from + i));
            target.setRange(target.count + i, range(from + i));
        }
        target.count += lines;
        count = from;
    }

    Integer count = 0;

private:
    void moveWithin(Integer from, Integer to, Integer lines) {
        if (lines <= 0) return;
        std::memmove(records_ + to, records_ + from, sizeof(TSynEditStringRec) * lines);
        objects_.move(from, to, lines);
        ranges_.move(from, to, lines);
    }

    TSynEditStringRec* records_ = nullptr;
    LazyColumn<TObject*, nullptr> objects_;
    LazyColumn<TSynRangeValue, NullRange> ranges_;
    Integer capacity_ = 0;
    bool ownsRecords_ = true;
};

// Room for the records of the chunks a load fills, LoadedChunkLines records
// at a time, carved from slabs that each hold as many chunks as all the
// slabs before (up to LoadSlabBytes): a big file makes one allocation per
// few dozen chunks instead of one per chunk, and a small one wastes little.
class LoadedChunkRoom {
public:
    TSynEditStringRec* take() {
        if (left_ == 0) addSlab();
        TSynEditStringRec* room = next_;
        next_ += LoadedChunkLines;
        --left_;
        ++taken_;
        return room;
    }

    void clear() {
        slabs_.clear();
        next_ = nullptr;
        left_ = 0;
        taken_ = 0;
    }

private:
    struct FreeSlab {
        void operator()(TSynEditStringRec* slab) const { std::free(slab); }
    };

    void addSlab() {
        constexpr std::size_t chunkBytes = sizeof(TSynEditStringRec) * LoadedChunkLines;
        const std::size_t chunks = std::clamp<std::size_t>(taken_, 1, LoadSlabBytes / chunkBytes);
        std::unique_ptr<TSynEditStringRec, FreeSlab> slab(
            static_cast<TSynEditStringRec*>(std::malloc(chunks * chunkBytes)));
        if (slab == nullptr) throw EOutOfMemory(SOutOfMemory);
        // A load fills the whole slab: its pages come in one call rather than
        // a fault each, or, where the system cannot, a fault at a time.
        PrefaultPages(slab.get(), chunks * chunkBytes);
        slabs_.push_back(std::move(slab));
        next_ = slabs_.back().get();
        left_ = chunks;
    }

    std::vector<std::unique_ptr<TSynEditStringRec, FreeSlab>> slabs_;
    TSynEditStringRec* next_ = nullptr;
    // Chunks' room left in the newest slab, and taken from all slabs.
    std::size_t left_ = 0;
    std::size_t taken_ = 0;
};

using ChunkPointer = std::unique_ptr<TSynEditLineChunk>;

// The line counts of the chunks as a binary indexed tree: the first line of
// a chunk and the chunk of a line are found in a few steps, and a chunk's
// count changes in as few, so that no edit walks over all the chunks.
class LineCountTree {
public:
    // From the chunks' counts, in a pass over them.
    void rebuild(const std::vector<ChunkPointer>& chunks) {
        sums_.assign(chunks.size() + 1, 0);
        for (std::size_t node = 1; node < sums_.size(); ++node) {
            sums_[node] += chunks[node - 1]->count;
            const std::size_t parent = node + lowestBit(node);
            if (parent < sums_.size()) sums_[parent] += sums_[node];
        }
    }

    void add(std::size_t chunk, Integer lines) {
        for (std::size_t node = chunk + 1; node < sums_.size(); node += lowestBit(node))
            sums_[node] += lines;
    }

    // A chunk of `lines` lines added after the last one.
    void append(Integer lines) {
        const std::size_t node = sums_.size();
        sums_.push_back(lines + linesBefore(node - 1) - linesBefore(node - lowestBit(node)));
    }

    // The lines in the chunks before `chunk`.
    Integer linesBefore(std::size_t chunk) const {
        Integer lines = 0;
        for (std::size_t node = chunk; node > 0; node -= lowestBit(node))
            lines += sums_[node];
        return lines;
    }

    // The chunk holding line `index` (which is in the list) and the index of its first line.
    std::pair<std::size_t, Integer> find(Integer index) const {
        std::size_t node = 0;
        Integer first = 0;
        for (std::size_t step = std::bit_floor(sums_.size()); step > 0; step /= 2) {
            const std::size_t next = node + step;
            if (next < sums_.size() && first + sums_[next] <= index) {
                node = next;
                first += sums_[next];
            }
        }
        return {node, first};
    }

private:
    static std::size_t lowestBit(std::size_t node) { return node & (~node + 1); }

    // 1-based: node n sums the chunks (n - lowestBit(n), n].
    std::vector<Integer> sums_{0};
};

// Where a line is: its chunk and its place in the chunk.
struct LinePlace {
    std::size_t chunk;
    Integer offset;
};

} // namespace

// The lines in chunks of at most ChunkLineLimit records, so that a change
// moves the records of one chunk only and growing the list never copies the
// records it already has. The list holds the chunks by pointer, so that a
// chunk added in the middle moves pointers, not chunks. Empty chunks stand
// only at the end, as room reserved for lines to come.
class TSynEditStringRecList {
public:
    TSynEditStringRecList() = default;
    TSynEditStringRecList(const TSynEditStringRecList&) = delete;
    TSynEditStringRecList& operator=(const TSynEditStringRecList&) = delete;
    ~TSynEditStringRecList() { clear(); }

    Integer count() const { return count_; }
    bool contains(Integer index) const { return index >= 0 && index < count_; }

    TSynEditStringRec& at(Integer index) {
        const LinePlace place = placeOf(index);
        return chunks_[place.chunk]->record(place.offset);
    }
    const TSynEditStringRec& at(Integer index) const {
        const LinePlace place = placeOf(index);
        return chunks_[place.chunk]->record(place.offset);
    }
    std::string_view textOf(Integer index) const {
        const TSynEditStringRec& line = at(index);
        return {line.text, line.length};
    }
    TObject* objectOf(Integer index) const {
        const LinePlace place = placeOf(index);
        return chunks_[place.chunk]->object(place.offset);
    }
    void setObject(Integer index, TObject* object) {
        const LinePlace place = placeOf(index);
        chunks_[place.chunk]->setObject(place.offset, object);
    }
    TSynRangeValue rangeOf(Integer index) const {
        const LinePlace place = placeOf(index);
        return chunks_[place.chunk]->range(place.offset);
    }
    void setRange(Integer index, TSynRangeValue range) {
        const LinePlace place = placeOf(index);
        chunks_[place.chunk]->setRange(place.offset, range);
    }

    // A new line with its own copy of text.
    static TSynEditStringRec newLine(std::string_view text) {
        return {copyOf(text), static_cast<Cardinal>(text.size()), -1};
    }

    // Takes the line's text over, also when making room fails.
    void insert(Integer index, const TSynEditStringRec& line, TObject* object = nullptr) {
        LinePlace place{};
        try {
            place = roomAt(index);
        } catch (...) {
            freeText(line);
            throw;
        }
        TSynEditLineChunk& chunk = *chunks_[place.chunk];
        chunk.openAt(place.offset, 1);
        chunk.place(place.offset, line, object);
        countChanged(place.chunk, 1);
    }

    // A line after the last one, as a load adds them, that is the slice of
    // `length` bytes at `start` in the block handed to adoptBlock: chunks are
    // filled to LoadedChunkLines each.
    void appendFromBlock(std::size_t start, std::size_t length) {
        if (chunks_.empty() || chunks_.back()->full()) addLoadedChunk();
        TSynEditLineChunk& chunk = *chunks_.back();
        chunk.place(chunk.count,
                    {length == 0 ? nullptr : block_.get() + start, static_cast<Cardinal>(length), -1});
        ++chunk.count;
        countChanged(chunks_.size() - 1, 1);
    }

    // Empty lines in a block: the lines after them move once, not once per line.
    void insertEmptyLines(Integer index, Integer lines) {
        std::size_t chunk = chunkEndingAt(index);
        for (Integer i = 0; i < lines; ++i) {
            if (chunks_[chunk]->full()) chunk = roomAfter(chunk);
            TSynEditLineChunk& target = *chunks_[chunk];
            target.place(target.count, newLine({}));
            ++target.count;
            countChanged(chunk, 1);
        }
    }

    void erase(Integer index, Integer lines) {
        if (lines <= 0) return;
        LinePlace place = placeOf(index);
        const std::size_t firstChunk = place.chunk;
        for (Integer left = lines; left > 0;) {
            TSynEditLineChunk& chunk = *chunks_[place.chunk];
            const Integer taken = std::min(left, chunk.count - place.offset);
            for (Integer offset = place.offset; offset < place.offset + taken; ++offset)
                freeText(chunk.record(offset));
            chunk.closeAt(place.offset, taken);
            countChanged(place.chunk, -taken);
            left -= taken;
            if (chunk.count == 0 && place.chunk + 1 < chunks_.size())
                removeChunk(place.chunk);
            else
                place = {place.chunk + 1, 0};
        }
        mergeWithNext(firstChunk);
        if (firstChunk > 0) mergeWithNext(firstChunk - 1);
    }

    void replaceText(Integer index, std::string_view text) {
        TSynEditStringRec& line = at(index);
        char* copy = copyOf(text);
        freeText(line);
        line.text = copy;
        line.length = static_cast<Cardinal>(text.size());
    }

    void exchange(Integer index1, Integer index2) {
        std::swap(at(index1), at(index2));
        TObject* object1 = objectOf(index1);
        setObject(index1, objectOf(index2));
        setObject(index2, object1);
        const TSynRangeValue range1 = rangeOf(index1);
        setRange(index1, rangeOf(index2));
        setRange(index2, range1);
    }

    // Lines added with appendFromBlock point into this block; it is kept until clear().
    void adoptBlock(std::unique_ptr<char[]> block, std::size_t size) {
        block_ = std::move(block);
        blockSize_ = size;
    }

    // Calls visit(record) for every line in order.
    template <typename Visit> void forEach(Visit&& visit) {
        for (const ChunkPointer& chunk : chunks_)
            for (Integer offset = 0; offset < chunk->count; ++offset)
                visit(chunk->record(offset));
    }

    void clear() {
        forEach([this](TSynEditStringRec& line) { freeText(line); });
        chunks_.clear();
        spareChunks_.clear();
        loadedChunkRoom_.clear();
        counts_.rebuild(chunks_);
        count_ = 0;
        forgetFoundChunk();
        block_.reset();
        blockSize_ = 0;
    }

private:
    // The index must be in the list.
    LinePlace placeOf(Integer index) const {
        if (!holds(foundChunk_, foundFirst_, index)) {
            // Lines are mostly visited in order: try the next chunk before searching.
            const std::size_t next = foundChunk_ + 1;
            const Integer nextFirst =
                foundChunk_ < chunks_.size() ? foundFirst_ + chunks_[foundChunk_]->count : foundFirst_;
            if (holds(next, nextFirst, index)) {
                foundChunk_ = next;
                foundFirst_ = nextFirst;
            } else {
                std::tie(foundChunk_, foundFirst_) = counts_.find(index);
            }
        }
        return {foundChunk_, index - foundFirst_};
    }

    bool holds(std::size_t chunk, Integer first, Integer index) const {
        return chunk < chunks_.size() && index >= first && index < first + chunks_[chunk]->count;
    }

    // A chunk's count changed by `lines`: the found chunk keeps its first
    // line unless the change came before it.
    void countChanged(std::size_t chunk, Integer lines) {
        count_ += lines;
        counts_.add(chunk, lines);
        if (chunk < foundChunk_) foundFirst_ += lines;
    }

    void forgetFoundChunk() {
        foundChunk_ = 0;
        foundFirst_ = 0;
    }

    // The place where a line inserted at index goes, with room made for it.
    LinePlace roomAt(Integer index) {
        if (chunks_.empty()) addChunk(0, 0);
        LinePlace place{0, 0};
        if (index == count_ && count_ > 0) {
            place = placeOf(index - 1);
            ++place.offset;
        } else if (index < count_) {
            place = placeOf(index);
        }
        // Between two chunks the line goes to the end of the first when it has room.
        if (place.offset == 0 && place.chunk > 0 && !chunks_[place.chunk - 1]->full())
            place = {place.chunk - 1, chunks_[place.chunk - 1]->count};
        return makeRoom(place);
    }

    LinePlace makeRoom(LinePlace place) {
        TSynEditLineChunk& chunk = *chunks_[place.chunk];
        if (!chunk.full()) return place;
        if (place.offset == chunk.count || chunk.count < ChunkLineLimit) {
            const std::size_t target = roomAfter(place.chunk);
            return {target, target == place.chunk ? place.offset : 0};
        }
        // An insertion inside a full chunk splits it in two halves.
        const Integer half = chunk.count / 2;
        splitAfter(place.chunk, half, ChunkLineLimit);
        if (place.offset <= half) return place;
        return {place.chunk + 1, place.offset - half};
    }

    // The chunk that takes a line appended to chunk `full`: the chunk itself
    // once grown, else the room reserved after it, else a new chunk.
    std::size_t roomAfter(std::size_t full) {
        TSynEditLineChunk& chunk = *chunks_[full];
        if (chunk.count < ChunkLineLimit) {
            chunk.resize(std::min(capacityAfterGrowth(chunk.capacity()), ChunkLineLimit));
            return full;
        }
        const std::size_t next = full + 1;
        if (next == chunks_.size() || chunks_[next]->count > 0) addChunk(next, ChunkLineLimit);
        return next;
    }

    // Moves the lines from offset on into a new chunk after it.
    void splitAfter(std::size_t chunk, Integer offset, Integer newCapacity) {
        const Integer tail = chunks_[chunk]->count - offset;
        addChunk(chunk + 1, std::max(newCapacity, tail));
        chunks_[chunk]->moveTailTo(*chunks_[chunk + 1], tail);
        counts_.rebuild(chunks_);
        forgetFoundChunk();
    }

    // The chunk to append to so that the lines appended come before the line
    // now at index: the lines from index on are moved out of its way.
    std::size_t chunkEndingAt(Integer index) {
        if (chunks_.empty() || (index == 0 && count_ > 0)) addChunk(0, 0);
        if (index == 0) return 0;
        const LinePlace last = placeOf(index - 1);
        if (last.offset + 1 < chunks_[last.chunk]->count) splitAfter(last.chunk, last.offset + 1, 0);
        return last.chunk;
    }

    // An empty chunk at `at`: one given up before, when there is one.
    void addChunk(std::size_t at, Integer capacity) {
        ChunkPointer chunk;
        if (spareChunks_.empty()) {
            chunk = std::make_unique<TSynEditLineChunk>(capacity);
        } else {
            chunk = std::move(spareChunks_.back());
            spareChunks_.pop_back();
            if (chunk->capacity() != capacity) chunk->resize(capacity);
        }
        const bool last = at == chunks_.size();
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(at), std::move(chunk));
        if (last) {
            counts_.append(0);
        } else {
            counts_.rebuild(chunks_);
            forgetFoundChunk();
        }
    }

    // A chunk after the last for the lines of a load.
    void addLoadedChunk() {
        chunks_.push_back(std::make_unique<TSynEditLineChunk>(loadedChunkRoom_.take(), LoadedChunkLines));
        counts_.append(0);
    }

    void removeChunk(std::size_t at) {
        ChunkPointer chunk = std::move(chunks_[at]);
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(at));
        counts_.rebuild(chunks_);
        forgetFoundChunk();
        if (spareChunks_.size() < SpareChunkLimit) {
            chunk->reset();
            spareChunks_.push_back(std::move(chunk));
        }
    }

    // Merges chunk `at` with the next one when both are small.
    void mergeWithNext(std::size_t at) {
        if (at + 1 >= chunks_.size()) return;
        TSynEditLineChunk& next = *chunks_[at + 1];
        const Integer together = chunks_[at]->count + next.count;
        if (chunks_[at]->count == 0 || next.count == 0 || together > ChunkMergeLimit) return;
        if (chunks_[at]->capacity() < together) chunks_[at]->resize(together);
        next.moveTailTo(*chunks_[at], next.count);
        removeChunk(at + 1);
    }

    static char* copyOf(std::string_view text) {
        if (text.empty()) return nullptr;
        char* copy = new char[text.size()];
        std::memcpy(copy, text.data(), text.size());
        return copy;
    }

    bool isInBlock(const char* text) const {
        const std::less_equal<const char*> notAfter;
        return block_ != nullptr && notAfter(block_.get(), text) &&
               !notAfter(block_.get() + blockSize_, text);
    }

    void freeText(const TSynEditStringRec& line) const {
        if (!isInBlock(line.text)) delete[] line.text;
    }

    // Before the chunks, which may borrow their records from it.
    LoadedChunkRoom loadedChunkRoom_;
    std::vector<ChunkPointer> chunks_;
    std::vector<ChunkPointer> spareChunks_;
    LineCountTree counts_;
    Integer count_ = 0;
    // The chunk of the line found last and the index of its first line.
    mutable std::size_t foundChunk_ = 0;
    mutable Integer foundFirst_ = 0;
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_ = 0;
};

namespace {

// Calls onLine(start, length) for each line of the text: a line ends at CR,
// LF or the end; CR LF is one break, LF CR two. Notes which breaks were seen.
template <typename OnLine>
void splitLines(const char* text, std::size_t size, bool& sawCR, bool& sawLF, OnLine&& onLine) {
    const char* const end = text + size;
    auto find = [](const char* from, const char* to, char c) {
        const void* found = std::memchr(from, c, static_cast<std::size_t>(to - from));
        return found != nullptr ? static_cast<const char*>(found) : to;
    };
    // The next LF (or the end), searched again only once passed. A CR can end
    // a line only before it, so the CR is looked for in that stretch alone,
    // which the LF search has just brought into the cache: a text without CR
    // is not read through a second time.
    const char* nextLF = nullptr;
    const char* position = text;
    while (position < end) {
        if (nextLF == nullptr || nextLF < position) nextLF = find(position, end, LF);
        const char* lineEnd = find(position, nextLF, CR);
        onLine(static_cast<std::size_t>(position - text), static_cast<std::size_t>(lineEnd - position));
        position = lineEnd;
        if (position < end && *position == CR) {
            sawCR = true;
            ++position;
        }
        if (position < end && *position == LF) {
            sawLF = true;
            ++position;
        }
    }
}

std::unique_ptr<char[]> readWholeStream(TStream* stream, std::size_t size) {
    auto text = std::make_unique_for_overwrite<char[]>(size);
    // The read fills the whole buffer: its pages come in one call rather than a fault each.
    PrefaultPages(text.get(), size);
    for (std::size_t done = 0; done < size;) {
        const std::size_t chunk = std::min(size - done, StreamChunkSize);
        stream->ReadBuffer(text.get() + done, static_cast<Integer>(chunk));
        done += chunk;
    }
    return text;
}

// Reads a stream into a buffer on a thread of its own, a piece at a time,
// while the caller works on the bytes already read.
class StreamReadAhead {
public:
    StreamReadAhead(TStream* stream, char* buffer, std::size_t size)
        : stream_(stream), buffer_(buffer), size_(size), thread_([this] { run(); }) {}
    StreamReadAhead(const StreamReadAhead&) = delete;
    StreamReadAhead& operator=(const StreamReadAhead&) = delete;
    // The buffer may go once the thread has stopped.
    ~StreamReadAhead() {
        stop_ = true;
        thread_.join();
    }

    // The bytes read, once more than `seen` are (or all are); raises what the read raised.
    std::size_t BytesBeyond(std::size_t seen) {
        for (;;) {
            const std::size_t ready = ready_.load(std::memory_order_acquire);
            if (ready == Failed) std::rethrow_exception(failure_);
            if (ready > seen || ready == size_) return ready;
            ready_.wait(ready, std::memory_order_acquire);
        }
    }

private:
    static constexpr std::size_t Failed = SIZE_MAX;

    void run() {
        try {
            for (std::size_t done = 0; done < size_ && !stop_;) {
                const std::size_t piece = std::min(size_ - done, ReadAheadPieceSize);
                // The read fills the whole piece: its pages come in one call rather than a fault each.
                PrefaultPages(buffer_ + done, piece);
                stream_->ReadBuffer(buffer_ + done, static_cast<Integer>(piece));
                done += piece;
                publish(done);
            }
        } catch (...) {
            failure_ = std::current_exception();
            publish(Failed);
        }
    }

    void publish(std::size_t ready) {
        ready_.store(ready, std::memory_order_release);
        ready_.notify_one();
    }

    TStream* const stream_;
    char* const buffer_;
    const std::size_t size_;
    std::atomic<std::size_t> ready_{0};
    std::atomic<bool> stop_{false};
    std::exception_ptr failure_;
    std::thread thread_;
};

// Where the bytes after the last LF in text[from, to) start; 0 when there is no LF.
std::size_t afterLastLF(const char* text, std::size_t from, std::size_t to) {
    const void* found = memrchr(text + from, LF, to - from);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text) + 1 : 0;
}

void writeWhole(TStream* stream, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const std::size_t chunk = std::min(size - done, StreamChunkSize);
        stream->WriteBuffer(data + done, static_cast<Integer>(chunk));
        done += chunk;
    }
}

// Collects lines in a buffer of 16384 bytes (or one line's size when a line
// is longer) and writes the buffer to the stream when it is full.
class TSynEditFileWriter {
public:
    explicit TSynEditFileWriter(TStream& stream) : stream_(stream), buffer_(FileWriterBufferSize) {}

    void WriteLine(std::string_view text, std::string_view lineBreak) {
        const std::size_t needed = text.size() + lineBreak.size();
        while (fill_ + needed > buffer_.size()) {
            Flush();
            if (needed > buffer_.size()) buffer_.resize(needed);
        }
        std::copy(text.begin(), text.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(fill_));
        std::copy(lineBreak.begin(), lineBreak.end(),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(fill_ + text.size()));
        fill_ += needed;
    }

    // Must be called after the last line: a destructor can't report a failure.
    void Flush() {
        writeWhole(&stream_, buffer_.data(), fill_);
        fill_ = 0;
    }

private:
    TStream& stream_;
    std::vector<char> buffer_;
    std::size_t fill_ = 0;
};

} // namespace

// ---- TSynEditStringList -----------------------------------------------------------------

TSynEditStringList::TSynEditStringList() : lines_(std::make_unique<TSynEditStringRecList>()) {
    SetTabWidth(DefaultTabWidth);
}

TSynEditStringList::~TSynEditStringList() {
    // No change event may reach a listener while the list is torn down.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TSynEditStringList::checkIndex(Integer Index, Integer Last) const {
    if (Index < 0 || Index > Last) throw ESynEditStringList(Format(SInvalidStringListIndex, {Index}));
}

void TSynEditStringList::fireListChange(const TStringListChangeEvent& Event, Integer Index, Integer Count) {
    if (Event) Event(this, Index, Count);
}

void TSynEditStringList::SetUpdateState(bool Updating) {
    const TNotifyEvent& event = Updating ? OnChanging : OnChange;
    if (event) event(this);
}

AnsiString TSynEditStringList::Get(Integer Index) const {
    if (!lines_->contains(Index)) return AnsiString();
    return AnsiString(lines_->textOf(Index));
}

std::string_view TSynEditStringList::GetView(Integer Index) const {
    if (!lines_->contains(Index)) return {};
    return lines_->textOf(Index);
}

Integer TSynEditStringList::GetCount() const {
    return lines_->count();
}

TObject* TSynEditStringList::GetObject(Integer Index) const {
    return lines_->contains(Index) ? lines_->objectOf(Index) : nullptr;
}

Integer TSynEditStringList::GetCapacity() const {
    return capacity_;
}

void TSynEditStringList::SetCapacity(Integer NewCapacity) {
    if (NewCapacity < GetCount()) throw EListError(SStringListCapacityError);
    capacity_ = NewCapacity;
}

void TSynEditStringList::growIfFull() {
    if (lines_->count() == capacity_) capacity_ = capacityAfterGrowth(capacity_);
}

AnsiString TSynEditStringList::GetTextStr() const {
    const Integer count = GetCount();
    std::size_t size = 0;
    for (Integer i = 0; i < count; ++i)
        size += lines_->textOf(i).size() + 2;
    AnsiString text;
    text.reserve(size);
    for (Integer i = 0; i < count; ++i) {
        if (i > 0) text += "\r\n";
        text += lines_->textOf(i);
    }
    return text;
}

void TSynEditStringList::insertItem(Integer Index, const AnsiString& S) {
    growIfFull();
    lines_->insert(Index, TSynEditStringRecList::newLine(S));
    indexOfLongestLine_ = -1;
}

Integer TSynEditStringList::Add(const AnsiString& S) {
    const Integer index = GetCount();
    insideUpdate(*this, [&] {
        insertItem(index, S);
        fireListChange(OnInserted, index, 1);
    });
    return index;
}

void TSynEditStringList::Insert(Integer Index, const AnsiString& S) {
    checkIndex(Index, GetCount());
    insideUpdate(*this, [&] {
        insertItem(Index, S);
        fireListChange(OnInserted, Index, 1);
    });
}

void TSynEditStringList::Put(Integer Index, const AnsiString& S) {
    if (Index == GetCount()) {
        Add(S);
        return;
    }
    checkIndex(Index, GetCount() - 1);
    insideUpdate(*this, [&] {
        indexOfLongestLine_ = -1;
        lines_->replaceText(Index, S);
        lines_->at(Index).expandedLength = -1;
        fireListChange(OnPutted, Index, 1);
    });
}

void TSynEditStringList::PutObject(Integer Index, TObject* AObject) {
    checkIndex(Index, GetCount() - 1);
    insideUpdate(*this, [&] { lines_->setObject(Index, AObject); });
}

TSynRangeValue TSynEditStringList::GetRange(Integer Index) const {
    return lines_->contains(Index) ? lines_->rangeOf(Index) : 0;
}

void TSynEditStringList::PutRange(Integer Index, TSynRangeValue Range) {
    checkIndex(Index, GetCount() - 1);
    insideUpdate(*this, [&] { lines_->setRange(Index, Range); });
}

void TSynEditStringList::Delete(Integer Index) {
    checkIndex(Index, GetCount() - 1);
    insideUpdate(*this, [&] {
        lines_->erase(Index, 1);
        indexOfLongestLine_ = -1;
        fireListChange(OnDeleted, Index, 1);
    });
}

void TSynEditStringList::Exchange(Integer Index1, Integer Index2) {
    checkIndex(Index1, GetCount() - 1);
    checkIndex(Index2, GetCount() - 1);
    insideUpdate(*this, [&] {
        lines_->exchange(Index1, Index2);
        if (indexOfLongestLine_ == Index1)
            indexOfLongestLine_ = Index2;
        else if (indexOfLongestLine_ == Index2)
            indexOfLongestLine_ = Index1;
    });
}

void TSynEditStringList::InsertLines(Integer Index, Integer NumLines) {
    checkIndex(Index, GetCount());
    if (NumLines <= 0) return;
    insideUpdate(*this, [&] {
        lines_->insertEmptyLines(Index, NumLines);
        // A block takes exactly its room, unlike a line at a time.
        capacity_ = GetCount();
        indexOfLongestLine_ = -1;
        fireListChange(OnInserted, Index, NumLines);
    });
}

void TSynEditStringList::InsertStrings(Integer Index, TStrings* Strings) {
    const Integer count = Strings->GetCount();
    if (count == 0) return;
    insideUpdate(*this, [&] {
        InsertLines(Index, count);
        for (Integer i = 0; i < count; ++i)
            Put(Index + i, Strings->Get(i));
    });
}

void TSynEditStringList::InsertText(Integer Index, const AnsiString& Text) {
    if (Text.empty()) return;
    TStringList lines;
    lines.SetTextStr(Text);
    InsertStrings(Index, &lines);
}

void TSynEditStringList::AddStrings(TStrings* Strings) {
    const Integer count = Strings->GetCount();
    if (count == 0) return;
    insideUpdate(*this, [&] {
        indexOfLongestLine_ = -1;
        const Integer first = GetCount();
        // A block of lines takes room in whole steps.
        const Integer needed = first + count;
        if (needed > capacity_)
            capacity_ =
                (needed + AddStringsCapacityStep - 1) / AddStringsCapacityStep * AddStringsCapacityStep;
        for (Integer i = 0; i < count; ++i)
            lines_->insert(first + i, TSynEditStringRecList::newLine(Strings->Get(i)), Strings->GetObject(i));
        fireListChange(OnInserted, first, count);
    });
}

void TSynEditStringList::DeleteLines(Integer Index, Integer NumLines) {
    if (NumLines <= 0) return;
    checkIndex(Index, GetCount());
    const Integer removed = std::min(NumLines, GetCount() - Index);
    auto removeBlock = [&] { lines_->erase(Index, removed); };
    // Only moving the lines after the block counts as a change of the list.
    if (Index + removed < GetCount())
        insideUpdate(*this, removeBlock);
    else
        removeBlock();
    indexOfLongestLine_ = -1;
    fireListChange(OnDeleted, Index, removed);
}

void TSynEditStringList::Clear() {
    indexOfLongestLine_ = -1;
    if (GetCount() == 0) {
        lines_->clear();
        return;
    }
    insideUpdate(*this, [&] {
        lines_->clear();
        capacity_ = 0;
        if (OnCleared) OnCleared(this);
    });
}

// ---- Tab expansion cache ---------------------------------------------------------------

AnsiString TSynEditStringList::expandString(Integer Index) {
    TSynEditStringRec& line = lines_->at(Index);
    const std::string_view text = lines_->textOf(Index);
    // Most lines hold no tab: they are their own expansion.
    if (text.find('\t') == std::string_view::npos) {
        line.expandedLength = static_cast<Integer>(text.size());
        return AnsiString(text);
    }
    bool hasTabs = false;
    AnsiString expanded = convertTabsProc_(AnsiString(text), tabWidth_, hasTabs);
    line.expandedLength = static_cast<Integer>(expanded.size());
    return expanded;
}

AnsiString TSynEditStringList::GetExpandedString(Integer Index) {
    return lines_->contains(Index) ? expandString(Index) : AnsiString();
}

Integer TSynEditStringList::GetExpandedStringLength(Integer Index) {
    if (!lines_->contains(Index)) return 0;
    TSynEditStringRec& line = lines_->at(Index);
    // The same length the expansion gives, without building the expanded text.
    if (line.expandedLength < 0) line.expandedLength = GetExpandedLength(lines_->textOf(Index), tabWidth_);
    return line.expandedLength;
}

Integer TSynEditStringList::GetLengthOfLongestLine() {
    if (indexOfLongestLine_ < 0) {
        Integer longest = 0;
        for (Integer i = 0; i < GetCount(); ++i) {
            const Integer length = GetExpandedStringLength(i);
            if (length <= longest) continue;
            longest = length;
            indexOfLongestLine_ = i;
        }
    }
    if (indexOfLongestLine_ < 0 || indexOfLongestLine_ >= GetCount()) return 0;
    return lines_->at(indexOfLongestLine_).expandedLength;
}

void TSynEditStringList::SetTabWidth(Integer Value) {
    if (Value == tabWidth_) return;
    tabWidth_ = Value;
    convertTabsProc_ = GetBestConvertTabsProcEx(Value);
    indexOfLongestLine_ = -1;
    lines_->forEach([](TSynEditStringRec& line) { line.expandedLength = -1; });
}

// ---- Loading and saving -----------------------------------------------------------------

void TSynEditStringList::LoadFromFile(const AnsiString& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
    LoadFromStream(&stream);
}

void TSynEditStringList::LoadFromStream(TStream* Stream) {
    insideUpdate(*this, [&] {
        try {
            const auto size = static_cast<std::size_t>(std::max<Int64>(Stream->Size(), 0));
            Stream->SetPosition(0);
            if (size < ReadAheadFileSize) {
                std::unique_ptr<char[]> text = readWholeStream(Stream, size);
                Clear();
                loadText(std::move(text), size, [size](std::size_t) { return size; });
                return;
            }
            auto text = std::make_unique_for_overwrite<char[]>(size);
            // Stopped before the handler below frees the buffer.
            StreamReadAhead reading(Stream, text.get(), size);
            Clear();
            loadText(std::move(text), size, [&](std::size_t seen) { return reading.BytesBeyond(seen); });
        } catch (...) {
            // Half a file must not pass for the whole of it.
            Clear();
            throw;
        }
    });
}

template <typename BytesBeyond>
void TSynEditStringList::loadText(std::unique_ptr<char[]> Text, std::size_t Size, BytesBeyond&& bytesBeyond) {
    const char* const text = Text.get();
    bool sawCR = false;
    bool sawLF = false;
    // A line index is a 32-bit number.
    auto checkRoomForOneMore = [this] {
        if (lines_->count() == INT_MAX) throw EOutOfMemory(SOutOfMemory);
    };
    lines_->adoptBlock(std::move(Text), Size);
    // The bytes after the last LF read so far may be the start of a line, or
    // a CR of a CR LF: they wait for the next piece, or the end.
    for (std::size_t split = 0, there = 0; split < Size;) {
        const std::size_t before = there;
        there = bytesBeyond(there);
        // The bytes before the last piece hold no LF after `split`.
        const std::size_t upTo =
            there == Size ? Size : std::max(split, afterLastLF(text, std::max(split, before), there));
        if (upTo == split) continue;
        splitLines(text + split, upTo - split, sawCR, sawLF, [&](std::size_t start, std::size_t length) {
            checkRoomForOneMore();
            growIfFull();
            const Integer index = lines_->count();
            lines_->appendFromBlock(split + start, length);
            fireListChange(OnInserted, index, 1);
        });
        split = upTo;
    }
    const bool endsInBreak = Size > 0 && (text[Size - 1] == CR || text[Size - 1] == LF);
    if (!trailingLineBreak_ && endsInBreak) {
        checkRoomForOneMore();
        Add(AnsiString());
    }

    if (sawCR && !sawLF)
        fileFormat_ = sffMac;
    else if (sawLF && !sawCR)
        fileFormat_ = sffUnix;
    else
        fileFormat_ = sffDos;
}

AnsiString TSynEditStringList::lineBreak() const {
    switch (fileFormat_) {
    case sffUnix:
        return "\n";
    case sffMac:
        return "\r";
    case sffDos:
        break;
    }
    return "\r\n";
}

std::size_t TSynEditStringList::savedSize(std::size_t lineBreakSize) const {
    const Integer count = GetCount();
    std::size_t size = 0;
    for (Integer i = 0; i < count; ++i)
        size += lines_->textOf(i).size() + lineBreakSize;
    if (count > 0 && !trailingLineBreak_) size -= lineBreakSize;
    return size;
}

void TSynEditStringList::SaveToStream(TStream* Stream) {
    const Integer count = GetCount();
    const AnsiString separator = lineBreak();
    AnsiString text;
    text.reserve(savedSize(separator.size()));
    for (Integer i = 0; i < count; ++i) {
        text += lines_->textOf(i);
        if (i + 1 < count || trailingLineBreak_) text += separator;
    }
    writeWhole(Stream, text.data(), text.size());
}

void TSynEditStringList::SaveToFile(const AnsiString& FileName) {
    const AnsiString separator = lineBreak();
    const Integer count = GetCount();
    ReplaceFileContents(FileName, static_cast<Int64>(savedSize(separator.size())), [&](TStream& stream) {
        TSynEditFileWriter writer(stream);
        for (Integer i = 0; i < count; ++i)
            writer.WriteLine(lines_->textOf(i),
                             i + 1 < count || trailingLineBreak_ ? separator : AnsiString());
        writer.Flush();
    });
}

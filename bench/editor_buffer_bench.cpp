// The editor's line buffer with big files: loading a 100 MB script (beside a
// plain read of the file split into lines, and beside the least a load must
// do), inserting and deleting lines in the middle of it, and the undo list's
// memory per typed character.
#include "BesideBaseline.h"
#include "editor/SynEditTextBuffer.h"
#include "editor/SynEditUndoList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Nine lines of 26 bytes on average, like ordinary page scripts.
constexpr char SampleScript[] = "// Rotates the banners of the page.\n"
                                "var banners = [\"a.gif\", \"b.gif\"];\n"
                                "var current = 0;\n"
                                "function rotate() {\n"
                                "  current = (current + 1) % 2;\n"
                                "  var img = document.images[0];\n"
                                "  img.src = banners[current];\n"
                                "  setTimeout(\"rotate()\", 3000);\n"
                                "}\n";
constexpr std::size_t BigFileSize = 100'000'000;
constexpr std::size_t SampleLines = 9;

// Bytes the process has taken from the heap, mapped blocks included.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The peak resident size since the last resetPeakResidentSize, in bytes (0 when unknown).
void resetPeakResidentSize() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
std::size_t peakResidentSize() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

// The 100 MB script, written once into the temporary folder.
class BigScript {
public:
    BigScript() {
        path_ = std::filesystem::temp_directory_path() /
                ("editor-buffer-bench-" + std::to_string(::getpid()) + ".js");
        std::ofstream out(path_, std::ios::binary);
        const std::size_t sampleSize = sizeof(SampleScript) - 1;
        for (size_ = 0; size_ < BigFileSize; size_ += sampleSize) {
            out.write(SampleScript, static_cast<std::streamsize>(sampleSize));
            lines_ += SampleLines;
        }
    }
    ~BigScript() { std::filesystem::remove(path_); }
    AnsiString name() const { return path_.string(); }
    std::size_t size() const { return size_; }
    std::size_t lines() const { return lines_; }

private:
    std::filesystem::path path_;
    std::size_t size_ = 0;
    std::size_t lines_ = 0;
};

const BigScript& bigScript() {
    static const BigScript script;
    return script;
}

// The whole file, read with one read; the bytes read are in `size`.
std::unique_ptr<char[]> readWholeFile(const std::string& name, std::size_t& size) {
    size = 0;
    const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return nullptr;
    const auto fileSize = static_cast<std::size_t>(::lseek(file, 0, SEEK_END));
    auto text = std::make_unique_for_overwrite<char[]>(fileSize);
    for (ssize_t count = 1; size < fileSize && count > 0; size += static_cast<std::size_t>(count))
        count = ::pread(file, text.get() + size, fileSize - size, static_cast<off_t>(size));
    ::close(file);
    return text;
}

// The baseline of a load: the whole file read with one read and split into
// (start, length) pairs at LF, a CR before it dropped.
std::size_t readAndSplit(const std::string& name) {
    std::size_t done = 0;
    const std::unique_ptr<char[]> text = readWholeFile(name, done);
    if (text == nullptr) return 0;
    std::vector<std::string_view> lines;
    const char* const end = text.get() + done;
    for (const char* start = text.get(); start <= end;) {
        const void* found = std::memchr(start, '\n', static_cast<std::size_t>(end - start));
        const char* lineEnd = found != nullptr ? static_cast<const char*>(found) : end;
        const char* textEnd = lineEnd > start && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        lines.emplace_back(start, static_cast<std::size_t>(textEnd - start));
        start = lineEnd + 1;
    }
    benchmark::DoNotOptimize(lines.data());
    return lines.size();
}

// The least a load must do: the whole file read with one read, and the
// offset of each line's end kept.
std::size_t leanReadAndSplit(const std::string& name) {
    std::size_t size = 0;
    const std::unique_ptr<char[]> text = readWholeFile(name, size);
    if (text == nullptr) return 0;
    std::vector<std::size_t> lineEnds;
    const char* const end = text.get() + size;
    for (const char* start = text.get();;) {
        const void* found = std::memchr(start, '\n', static_cast<std::size_t>(end - start));
        const char* lineEnd = found != nullptr ? static_cast<const char*>(found) : end;
        lineEnds.push_back(static_cast<std::size_t>(lineEnd - text.get()));
        if (lineEnd == end) break;
        start = lineEnd + 1;
    }
    benchmark::DoNotOptimize(lineEnds.data());
    return lineEnds.size();
}

void BM_LoadBigScript(benchmark::State& state) {
    const BigScript& script = bigScript();
    double bytesPerFileByte = 0;
    double peakPerFileByte = 0;
    double loadSeconds = 0;
    double leanSeconds = 0;
    BesideBaseline beside(state);
    for (auto _ : state) {
        const std::size_t heapBefore = heapInUse();
        resetPeakResidentSize();
        const std::size_t residentBefore = peakResidentSize();
        TSynEditStringList list;
        std::size_t plainLines = 0;
        std::size_t leanLines = 0;
        std::size_t heapAfter = 0;
        std::size_t residentAfter = 0;
        beside.iteration(
            [&] {
                loadSeconds += BesideBaseline::secondsOf([&] { list.LoadFromFile(script.name()); });
                // Before the baselines take memory of their own.
                heapAfter = heapInUse();
                residentAfter = peakResidentSize();
            },
            [&] { plainLines = readAndSplit(script.name()); });
        leanSeconds += BesideBaseline::secondsOf([&] { leanLines = leanReadAndSplit(script.name()); });
        const std::size_t lines = script.lines() + 1;
        if (static_cast<std::size_t>(list.Count()) != lines || plainLines != lines || leanLines != lines)
            state.SkipWithError("wrong line count");
        bytesPerFileByte = static_cast<double>(heapAfter - heapBefore) / static_cast<double>(script.size());
        peakPerFileByte =
            static_cast<double>(residentAfter - residentBefore) / static_cast<double>(script.size());
    }
    state.counters["heap_bytes_per_file_byte"] = bytesPerFileByte;
    state.counters["peak_resident_bytes_per_file_byte"] = peakPerFileByte;
    state.counters["lines"] = static_cast<double>(bigScript().lines() + 1);
    if (leanSeconds > 0) state.counters["ratio_to_lean_read"] = loadSeconds / leanSeconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_LoadBigScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The first line inserted in the middle of the 100 MB script just loaded, on its own:
// it should cost what later insertions do.
void BM_FirstEditAfterLoadingBigScript(benchmark::State& state) {
    const BigScript& script = bigScript();
    for (auto _ : state) {
        TSynEditStringList list;
        list.LoadFromFile(script.name());
        const auto started = std::chrono::steady_clock::now();
        list.Insert(list.Count() / 2, "  var inserted = true;");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}
BENCHMARK(BM_FirstEditAfterLoadingBigScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The processor time of this thread, which leaves out the time the machine
// gave to other processes.
double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// After the first edit, lines inserted and deleted all over the 100 MB script:
// the slowest of them counts, as a user waits for every one. On a shared
// machine the slowest by the clock may include a time slice given to another
// process; the slowest by this thread's processor time does not.
void BM_LaterEditsInBigScript(benchmark::State& state) {
    constexpr int editsPerIteration = 2000;
    constexpr double OneMillisecond = 0.001;
    const BigScript& script = bigScript();
    TSynEditStringList list;
    list.LoadFromFile(script.name());
    list.Insert(list.Count() / 2, "  var inserted = true;");
    std::mt19937 random(49);
    double slowest = 0;
    double slowestOnThisThread = 0;
    int overOneMillisecond = 0;
    int overOneMillisecondOnThisThread = 0;
    for (auto _ : state) {
        for (int edit = 0; edit < editsPerIteration; ++edit) {
            const auto line = static_cast<Integer>(random() % static_cast<unsigned>(list.Count()));
            const bool inserting = edit % 2 == 0;
            const double threadStarted = threadSeconds();
            const double seconds = BesideBaseline::secondsOf([&] {
                if (inserting)
                    list.Insert(line, "  var inserted = true;");
                else
                    list.Delete(line);
            });
            const double onThisThread = threadSeconds() - threadStarted;
            slowestOnThisThread = std::max(slowestOnThisThread, onThisThread);
            if (onThisThread > OneMillisecond) ++overOneMillisecondOnThisThread;
            if (seconds > OneMillisecond) ++overOneMillisecond;
            slowest = std::max(slowest, seconds);
        }
    }
    state.counters["slowest_edit_ms"] = slowest * 1000;
    state.counters["slowest_edit_thread_ms"] = slowestOnThisThread * 1000;
    state.counters["edits_over_1ms"] = overOneMillisecond;
    state.counters["edits_over_1ms_thread"] = overOneMillisecondOnThisThread;
    state.counters["edits"] = static_cast<double>(state.iterations()) * editsPerIteration;
}
BENCHMARK(BM_LaterEditsInBigScript)->Unit(benchmark::kMillisecond)->Iterations(5);

// Inserting a line in the middle and deleting it again, in buffers of
// growing size: the time per pair must not grow with the buffer.
void BM_InsertAndDeleteInTheMiddle(benchmark::State& state) {
    const auto lineCount = static_cast<std::size_t>(state.range(0));
    TSynEditStringList list;
    {
        AnsiString text;
        for (std::size_t lines = 0; lines < lineCount; lines += SampleLines)
            text += SampleScript;
        TStringStream stream(text);
        list.LoadFromStream(&stream);
    }
    const Integer middle = list.Count() / 2;
    for (auto _ : state) {
        list.Insert(middle, "  var inserted = true;");
        list.Delete(middle);
    }
    state.counters["lines"] = list.Count();
}
BENCHMARK(BM_InsertAndDeleteInTheMiddle)->Arg(38'000)->Arg(380'000)->Arg(3'800'000);

// Typing near the middle: line breaks and joins a few lines apart.
void BM_TypingLineBreaksNearTheMiddle(benchmark::State& state) {
    const auto lineCount = static_cast<std::size_t>(state.range(0));
    TSynEditStringList list;
    {
        AnsiString text;
        for (std::size_t lines = 0; lines < lineCount; lines += SampleLines)
            text += SampleScript;
        TStringStream stream(text);
        list.LoadFromStream(&stream);
    }
    const Integer middle = list.Count() / 2;
    Integer step = 0;
    for (auto _ : state) {
        const Integer line = middle + (step++ % 16);
        const AnsiString current = list[line];
        const std::size_t column = std::min<std::size_t>(4, current.size());
        list.Put(line, current.substr(0, column));
        list.Insert(line + 1, current.substr(column));
        list.Put(line, current);
        list.Delete(line + 1);
    }
    state.counters["lines"] = list.Count();
}
BENCHMARK(BM_TypingLineBreaksNearTheMiddle)->Arg(38'000)->Arg(3'800'000);

// What the undo list keeps for each typed character.
void BM_UndoMemoryPerTypedCharacter(benchmark::State& state) {
    constexpr Integer typed = 1'000'000;
    double bytesPerCharacter = 0;
    for (auto _ : state) {
        TSynEditUndoList undo;
        undo.SetMaxUndoActions(typed);
        const std::size_t heapBefore = heapInUse();
        for (Integer column = 1; column <= typed; ++column)
            undo.AddChange(crInsert, BufferCoord(column, 1), BufferCoord(column + 1, 1), AnsiString(),
                           smNormal);
        bytesPerCharacter = static_cast<double>(heapInUse() - heapBefore) / typed;
    }
    state.counters["bytes_per_typed_character"] = bytesPerCharacter;
}
BENCHMARK(BM_UndoMemoryPerTypedCharacter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

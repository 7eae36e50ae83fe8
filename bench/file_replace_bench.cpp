// Saving a 10 MB file that has a second name, which is rewritten in place
// with a copy of its old bytes kept until the save is done, in the 16 KB
// pieces the editor's save writes; beside the same save of a file with one
// name, which goes into a new file renamed over the old one.
#include "BesideBaseline.h"
#include "platform/core/Classes.h"
#include "platform/core/FileReplace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t SavedSize = 10 * 1024 * 1024;
constexpr std::size_t Piece = 16 * 1024;

// A folder of its own in the temporary folder, which is also the user's
// configuration folder, where the copies go, while it lasts.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "file-replace-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfiguration_ = old;
        ::setenv("XDG_CONFIG_HOME", (path_ + "/configuration").c_str(), 1);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    ~BenchFolder() {
        if (oldConfiguration_.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", oldConfiguration_.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    bool made() const { return !path_.empty(); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string oldConfiguration_;
};

// Lines of a page, as many as fill size bytes.
std::string pageOf(std::size_t size, char mark) {
    std::string page;
    page.reserve(size);
    while (page.size() < size)
        page += std::string("<p>A line of the page, saved again: ") + mark + "</p>\r\n";
    page.resize(size);
    return page;
}

void saveInPieces(const std::string& fileName, const std::string& contents) {
    ReplaceFileContents(fileName, static_cast<Int64>(contents.size()), [&contents](TStream& stream) {
        for (std::size_t done = 0; done < contents.size(); done += Piece)
            stream.WriteBuffer(contents.data() + done,
                               static_cast<Integer>(std::min(Piece, contents.size() - done)));
    });
}

// The work: a file with a second name. The baseline: a file with one name.
void BM_SaveTenMegabyteFileWithASecondName(benchmark::State& state) {
    const BenchFolder folder;
    if (!folder.made()) {
        state.SkipWithError("no folder for the files");
        return;
    }
    const std::string twoNames = folder / "two names.htm";
    const std::string oneName = folder / "one name.htm";
    const std::string versions[] = {pageOf(SavedSize, 'a'), pageOf(SavedSize, 'b')};
    std::ofstream(twoNames, std::ios::binary) << versions[1];
    std::ofstream(oneName, std::ios::binary) << versions[1];
    if (::link(twoNames.c_str(), (folder / "second name.htm").c_str()) != 0) {
        state.SkipWithError("no second name");
        return;
    }
    BesideBaseline timing(state);
    std::size_t saves = 0;
    for (auto _ : state) {
        const std::string& contents = versions[saves++ % 2];
        timing.iteration([&] { saveInPieces(twoNames, contents); }, [&] { saveInPieces(oneName, contents); });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SavedSize));
}

} // namespace

BENCHMARK(BM_SaveTenMegabyteFileWithASecondName)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The whole program's start-up and memory, measured on the program's own
// entry (program_probe), the splash window's pauses turned off.
//
// On a private X server every program is timed alike, from its start to the
// first pixels the server sees in its main window, each start watched by a
// fresh watcher process (first_pixels_watch): the program, with the demo
// library and with a library of 10,000 scripts, beside a bare GTK window and
// two GTK programs from the system's packages (make bench-deps), one after
// the other in every iteration; the counters give the ratios to the bare
// window and to the peers' median. Headless, the program is timed until it
// writes "painted", when its first frame is presented.
//
// Then the memory of the program's process after start-up and after
// showing every demo script, the web engine's processes apart.
#include "platform/backend/tests/PrivateXServer.h"
#include "tests/program/TestDatabases.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;

constexpr auto paintTimeout = 30s;
constexpr auto walkTimeout = 120s;
constexpr int scaleScripts = 10000;
constexpr int scaleCategories = 20;

const std::string programFolder = QUORVANE_PROGRAM_FOLDER;
const std::string probe = programFolder + "/program_probe";
const std::string bareWindow = programFolder + "/bare_window_probe";
const std::string watcher = programFolder + "/first_pixels_watch";
// The start of the main window's caption, which the splash window before it lacks.
const std::string mainWindowTitle = "Quorvane v";

// A private folder for the settings, registry, caches and temporary files of
// the runs, removed at exit.
const std::filesystem::path& scratch() {
    static struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string name = (std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX").string();
            path =
                mkdtemp(name.data()) ? std::filesystem::path(name) : std::filesystem::temp_directory_path();
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

PrivateXServer* sharedServer() {
    static std::unique_ptr<PrivateXServer> server =
        PrivateXServer::Installed() ? std::make_unique<PrivateXServer>() : nullptr;
    return server && !server->Display().empty() ? server.get() : nullptr;
}

const std::string& scaleLibrary() {
    static const std::string path = [] {
        const std::string file = (scratch() / "scale.zelk").string();
        WriteDatabase(file, ScaleDatabase(programFolder + "/demo.zelk", scaleScripts, scaleCategories));
        return file;
    }();
    return path;
}

// The probe's settings file names the library to open; none gives the demo.
class ProbeSettings {
public:
    explicit ProbeSettings(const std::string& Library) {
        std::filesystem::remove(file_);
        if (!Library.empty()) std::ofstream(file_) << "[Database]\nLastDBase=" << Library << "\n";
    }
    ~ProbeSettings() { std::filesystem::remove(file_); }

private:
    std::string file_ = probe + ".ini";
};

Environment environmentFor(bool Desktop) {
    const std::filesystem::path& folder = scratch();
    Environment environment{
        {"QUORVANE_NO_PAUSES", "1"},
        {"TMPDIR", folder.string()},
        {"QUORVANE_REGISTRY_FILE", (folder / "registry").string()},
        {"XDG_CACHE_HOME", (folder / "cache").string()},
        {"XDG_DATA_HOME", (folder / "data").string()},
        {"XDG_CONFIG_HOME", (folder / "config").string()},
        {"NO_AT_BRIDGE", "1"},
        {"QUORVANE_BACKEND", Desktop ? "gtk" : "headless"},
    };
    if (Desktop) environment["DISPLAY"] = sharedServer()->Display();
    return environment;
}

bool needsDisplay(benchmark::State& state, bool Desktop) {
    if (!Desktop || sharedServer()) return false;
    state.SkipWithError("Xvfb is not installed");
    return true;
}

void startUntilPainted(benchmark::State& state, const std::string& Library) {
    ProbeSettings settings(Library);
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        ChildProcess program({probe, "paint"}, environmentFor(false));
        const bool painted = program.WaitForLine("painted", paintTimeout).has_value();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!painted) state.SkipWithError("the main window was never painted");
    }
}

void BM_StartupToFirstPaint_Headless(benchmark::State& state) {
    startUntilPainted(state, {});
}
void BM_StartupToFirstPaint_10000Scripts_Headless(benchmark::State& state) {
    startUntilPainted(state, scaleLibrary());
}

// A program started on the X server, and how the watch knows its main window.
struct DesktopStart {
    std::string name;
    std::vector<std::string> command;
    std::string mainWindowTitle;
};

// Seconds from the start of the program to the first pixels of its main
// window on the server, each start watched by a watcher of its own; nothing
// when the window was never drawn.
std::optional<double> secondsToMainWindowPixels(const DesktopStart& Start) {
    ChildProcess watch({watcher, sharedServer()->Display(), Start.mainWindowTitle}, {});
    if (!watch.WaitForLine("watching", paintTimeout)) return std::nullopt;
    Environment environment = environmentFor(true);
    // Each peer writes its settings into a folder of its own.
    environment["XDG_CONFIG_HOME"] = (scratch() / Start.name).string();
    const auto started = std::chrono::steady_clock::now();
    ChildProcess program(Start.command, environment);
    if (!watch.WaitForLine("drawn", paintTimeout)) return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

const DesktopStart bareWindowStart{"bare", {bareWindow}, {}};

// Programs like ours from the system's packages (make bench-deps).
std::vector<DesktopStart> installedPeers() {
    std::vector<DesktopStart> peers;
    for (const char* program : {"mousepad", "gcolor3"})
        if (ProgramOnPath(program)) peers.push_back({program, {program}, {}});
    return peers;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The program's main window, timed beside a bare GTK window and the peers in
// every iteration, so that all meet the same load of the machine. The
// counters take each program's median start: a start now and then stalls
// for a tenth of a second on a virtual machine, whichever program it is.
void firstPixelsBesidePeers(benchmark::State& state, const std::string& Library) {
    if (needsDisplay(state, true)) return;
    ProbeSettings settings(Library);
    const DesktopStart ours{"quorvane", {probe, "show"}, mainWindowTitle};
    const std::vector<DesktopStart> peers = installedPeers();
    std::vector<double> oursSeconds, bareSeconds;
    std::vector<std::vector<double>> peerSeconds(peers.size());
    for (auto _ : state) {
        const std::optional<double> seconds = secondsToMainWindowPixels(ours);
        const std::optional<double> bare = secondsToMainWindowPixels(bareWindowStart);
        if (!seconds || !bare) {
            state.SkipWithError(seconds ? "the bare window was never drawn" : "the main window was never drawn");
            return;
        }
        state.SetIterationTime(*seconds);
        oursSeconds.push_back(*seconds);
        bareSeconds.push_back(*bare);
        for (std::size_t peer = 0; peer < peers.size(); ++peer) {
            const std::optional<double> peerStart = secondsToMainWindowPixels(peers[peer]);
            if (!peerStart) {
                state.SkipWithError((peers[peer].name + " never drew into a window").c_str());
                return;
            }
            peerSeconds[peer].push_back(*peerStart);
        }
    }
    const double oursMedian = median(oursSeconds);
    state.counters["main_window_ms"] = oursMedian * 1000;
    state.counters["bare_window_ms"] = median(bareSeconds) * 1000;
    state.counters["ratio_to_bare_window"] = oursMedian / median(bareSeconds);
    std::vector<double> peerMedians;
    for (std::size_t peer = 0; peer < peers.size(); ++peer) {
        peerMedians.push_back(median(peerSeconds[peer]));
        state.counters[peers[peer].name + "_ms"] = peerMedians.back() * 1000;
    }
    if (!peers.empty()) state.counters["ratio_to_peers_median"] = oursMedian / median(peerMedians);
}

void BM_MainWindowFirstPixels_Xvfb(benchmark::State& state) {
    firstPixelsBesidePeers(state, {});
}
void BM_MainWindowFirstPixels_10000Scripts_Xvfb(benchmark::State& state) {
    firstPixelsBesidePeers(state, scaleLibrary());
}

BENCHMARK(BM_StartupToFirstPaint_Headless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MainWindowFirstPixels_Xvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartupToFirstPaint_10000Scripts_Headless)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_MainWindowFirstPixels_10000Scripts_Xvfb)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Reads "memory <when> peak=.. anon=.. engine=.." into counters named <when>_peak_MB and so on.
void countMemory(benchmark::State& state, const std::string& Line) {
    std::istringstream fields(Line);
    std::string when;
    fields >> when;
    for (std::string field; fields >> field;) {
        const std::size_t equals = field.find('=');
        if (equals == std::string::npos) continue;
        state.counters[when + "_" + field.substr(0, equals) + "_MB"] =
            std::atof(field.c_str() + equals + 1) / 1024.0;
    }
}

void walkAndMeasure(benchmark::State& state, bool Desktop) {
    if (needsDisplay(state, Desktop)) return;
    ProbeSettings settings({});
    for (auto _ : state) {
        ChildProcess program({probe, "walk"}, environmentFor(Desktop));
        bool complete = false;
        for (int report = 0; report < 2; ++report) {
            std::optional<std::string> line = program.WaitForLine("memory ", walkTimeout);
            if (!line) break;
            countMemory(state, *line);
            complete = report == 1;
        }
        if (!complete) state.SkipWithError("the walk did not finish");
    }
}

void BM_MemoryAfterStartAndWalk_Headless(benchmark::State& state) {
    walkAndMeasure(state, false);
}
void BM_MemoryAfterStartAndWalk_Xvfb(benchmark::State& state) {
    walkAndMeasure(state, true);
}
BENCHMARK(BM_MemoryAfterStartAndWalk_Headless)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoryAfterStartAndWalk_Xvfb)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

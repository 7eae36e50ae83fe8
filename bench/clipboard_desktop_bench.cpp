// Large texts between the desktop's clipboard and the editor control with
// word wrap on, shown by the desktop backend on a private X server, keys
// typed through the server as a user types them:
// - another X client (xclip) holds megabytes of 60-byte lines, and Ctrl+V
//   pastes them, timed until the window is painted again; in the same
//   iteration a bare X client (xclip -o) reads the same selection, and the
//   ratio of the two is the counter ratio_to_bare_reader;
// - the same text selected in the editor is copied with Ctrl+C and the next
//   key (Shift+Left) typed, timed until the window shows that key's effect:
//   the counter ms_until_painted is how long the window stood still.
// The process lays its heap as the program does.
#include "editor/SynEdit.h"
#include "platform/backend/Backend.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/core/ProcessMemory.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr const char* Caption = "Quorvane clipboard bench";
constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
constexpr std::size_t LineBytes = 60;
constexpr std::size_t BytesPerMegabyte = 1024 * 1024;
constexpr auto PaintTimeout = 120s;
constexpr auto SettleTime = 300ms;
constexpr int Iterations = 3;

// The heap as the program lays it at its start (QuorvaneMain).
[[maybe_unused]] const bool heapLaidAsTheProgramLaysIt = (LayHeapInLargePages(), true);

PrivateXServer* sharedServer() {
    static std::unique_ptr<PrivateXServer> server =
        PrivateXServer::Installed() ? std::make_unique<PrivateXServer>() : nullptr;
    return server && !server->Display().empty() ? server.get() : nullptr;
}

// Set by the backend each time a window's pixels reached the server while
// `workDone` held: the first frame that shows the work.
std::function<bool()> workDone;
bool drawnAfterWork = false;

GtkBackend* desktopBackend() {
    static std::shared_ptr<GtkBackend> backend = []() -> std::shared_ptr<GtkBackend> {
        PrivateXServer* server = sharedServer();
        if (!server) return nullptr;
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        std::shared_ptr<GtkBackend> opened = GtkBackend::Open();
        if (!opened) return nullptr;
        InstallAsBackend(opened);
        // A message ends the wait of WaitMessage.
        opened->SetDrawnHandler([](HWND window) {
            if (workDone && workDone()) drawnAfterWork = true;
            PostMessageW(window, WM_NULL, 0, 0);
        });
        return opened;
    }();
    return backend.get();
}

void pumpWaiting() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

// Runs the program's messages until a frame showing `done` reached the server.
bool pumpUntilShown(std::function<bool()> done) {
    drawnAfterWork = false;
    workDone = std::move(done);
    const auto deadline = std::chrono::steady_clock::now() + PaintTimeout;
    // A timer wakes the wait now and then, so that the deadline is seen.
    const UINT_PTR timer = SetTimer(nullptr, 0, 1000, nullptr);
    while (!drawnAfterWork && std::chrono::steady_clock::now() < deadline) {
        pumpWaiting();
        if (!drawnAfterWork) WaitMessage();
    }
    KillTimer(nullptr, timer);
    workDone = nullptr;
    return drawnAfterWork;
}

// Runs the program's messages for a while: the desktop's news (a new
// clipboard owner, the focus) reaches the program before a key is typed.
void pumpFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    while (std::chrono::steady_clock::now() < end) {
        pumpWaiting();
        WaitMessage();
    }
    KillTimer(nullptr, timer);
    pumpWaiting();
}

// Megabytes of 60-byte lines (59 characters and a line feed, the desktop's
// line end); the first line names `variant`, so that each iteration's text
// is a new one to the program.
std::string desktopLines(std::size_t megabytes, int variant) {
    const std::size_t lines = megabytes * BytesPerMegabyte / LineBytes;
    std::string text;
    text.reserve(lines * LineBytes);
    for (std::size_t index = 0; index < lines; ++index) {
        char line[LineBytes * 2];
        const int length = std::snprintf(line, sizeof line,
                                         "%d: line %zu of the text another program copied ", variant, index);
        text.append(line, std::min(static_cast<std::size_t>(length), LineBytes - 1));
        text.append(LineBytes - 1 - std::min(static_cast<std::size_t>(length), LineBytes - 1), '~');
        text += '\n';
    }
    return text;
}

// A program run on the display with its output thrown away; the seconds it
// took, or nothing when it failed.
std::optional<double> secondsOfQuietRun(const std::string& display,
                                        const std::vector<std::string>& arguments) {
    const auto started = std::chrono::steady_clock::now();
    if (!RunOnDisplay(display, arguments, {}, false)) return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The desktop's clipboard read by xclip while the program runs, which may
// be the one to answer; nothing when xclip failed.
std::optional<std::string> desktopClipboard() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quorvane-clipboard-" + std::to_string(getpid()));
    pid_t pid = fork();
    if (pid == 0) {
        int output = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setenv("DISPLAY", sharedServer()->Display().c_str(), 1);
        execlp("xclip", "xclip", "-o", "-selection", "clipboard", nullptr);
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
        pumpFor(20ms);
    std::optional<std::string> text;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::ifstream read(file, std::ios::binary);
        text = std::string(std::istreambuf_iterator<char>(read), {});
    }
    std::filesystem::remove(file);
    return text;
}

bool xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return RunOnDisplay(sharedServer()->Display(), arguments).has_value();
}

// A captioned window filled by an editor with word wrap on, with the
// desktop's keyboard focus.
struct DesktopEditor {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TSynEdit* edit = nullptr;
    bool focused = false;

    DesktopEditor() {
        form->SetCaption(Caption);
        form->SetBounds(0, 0, WindowWidth, WindowHeight);
        edit = new TSynEdit(form.get());
        edit->SetParent(form.get());
        edit->SetAlign(alClient);
        edit->Gutter()->SetShowLineNumbers(true);
        edit->SetWordWrap(true);
        form->Show();
        edit->SetFocus();
        if (!pumpUntilShown([] { return true; })) return;
        const std::optional<std::string> window =
            FocusShownWindow(sharedServer()->Display(), Caption, 100, 30s);
        focused = window.has_value();
        pumpFor(SettleTime);
    }

    // The editor emptied, undo list and all, and shown so.
    bool empty() {
        edit->ClearAll();
        return pumpUntilShown([this] { return edit->Lines()->Count() <= 1; });
    }
};

// Whether the private X server, xclip and xdotool are there; when one is
// not, the benchmark is skipped with the reason.
bool desktopToolsAreThere(benchmark::State& state) {
    if (!desktopBackend()) {
        state.SkipWithError("no private X server");
        return false;
    }
    for (const char* needed : {"xclip", "xdotool"})
        if (!ProgramOnPath(needed)) {
            state.SkipWithError((std::string(needed) + " is not installed").c_str());
            return false;
        }
    return true;
}

// ---- A paste of another program's copy ----

void BM_PasteCopiedByAnotherClient(benchmark::State& state) {
    if (!desktopToolsAreThere(state)) return;
    const std::string& display = sharedServer()->Display();
    DesktopEditor editor;
    if (!editor.focused) {
        state.SkipWithError("the editor's window never took the focus");
        return;
    }
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    double pasteSeconds = 0, readerSeconds = 0;
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = desktopLines(megabytes, ++variant);
        const auto expectedLines = static_cast<Integer>(text.size() / LineBytes + 1);
        const bool emptied = editor.empty();
        const bool offered =
            RunOnDisplay(display, {"xclip", "-i", "-selection", "clipboard"}, text, false).has_value();
        pumpFor(SettleTime);
        if (!emptied || !offered) {
            state.SkipWithError("the editor could not be emptied or xclip could not take the clipboard");
            break;
        }
        state.ResumeTiming();

        const auto started = std::chrono::steady_clock::now();
        const bool typed = xdotool({"key", "ctrl+v"});
        const bool shown =
            typed && pumpUntilShown([&] { return editor.edit->Lines()->Count() == expectedLines; });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const std::optional<double> reader =
            secondsOfQuietRun(display, {"xclip", "-o", "-selection", "clipboard"});
        if (!shown || !reader) {
            state.SkipWithError(!shown ? "the paste never showed" : "xclip -o could not read the clipboard");
            break;
        }
        state.SetIterationTime(seconds);
        pasteSeconds += seconds;
        readerSeconds += *reader;
    }
    if (pasteSeconds > 0 && readerSeconds > 0) {
        const double iterations = static_cast<double>(state.iterations());
        state.counters["paste_ms"] = pasteSeconds / iterations * 1000;
        state.counters["bare_reader_ms"] = readerSeconds / iterations * 1000;
        state.counters["ratio_to_bare_reader"] = pasteSeconds / readerSeconds;
    }
    editor.empty();
}
BENCHMARK(BM_PasteCopiedByAnotherClient)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Iterations);

// ---- A copy to the desktop ----

void BM_CopyToDesktop(benchmark::State& state) {
    if (!desktopToolsAreThere(state)) return;
    DesktopEditor editor;
    if (!editor.focused) {
        state.SkipWithError("the editor's window never took the focus");
        return;
    }
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    std::string text = desktopLines(megabytes, 0);
    editor.edit->SetText(text);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.edit->SelectAll();
        const bool selected = pumpUntilShown([] { return true; });
        const TBufferCoord caret = editor.edit->CaretXY();
        pumpFor(SettleTime);
        if (!selected) {
            state.SkipWithError("the selection never showed");
            break;
        }
        state.ResumeTiming();

        const auto started = std::chrono::steady_clock::now();
        const bool typed = xdotool({"key", "ctrl+c", "shift+Left"});
        const bool shown = typed && pumpUntilShown([&] {
                               const TBufferCoord now = editor.edit->CaretXY();
                               return now.Char != caret.Char || now.Line != caret.Line;
                           });
        const double iteration =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!shown) {
            state.SkipWithError("the key after the copy never showed");
            break;
        }
        state.SetIterationTime(iteration);
        seconds += iteration;
    }
    if (seconds > 0)
        state.counters["ms_until_painted"] = seconds / static_cast<double>(state.iterations()) * 1000;
    // The desktop has the whole text (the editor's lines, the last without a
    // line end), which the program hands over when asked, so it runs meanwhile.
    text.pop_back();
    if (desktopClipboard() != text)
        state.SkipWithError("the desktop's clipboard does not hold the copied text");
    editor.empty();
}
BENCHMARK(BM_CopyToDesktop)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iterations);

} // namespace

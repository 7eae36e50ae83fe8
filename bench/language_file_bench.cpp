// Reading a language file into the main window: the file loaded into the
// hidden memo and every line applied, for files of 25,000 to 200,000
// ordinary lines (200,000 lines is about 10 MB). The time per line shows
// whether the load grows linearly with the file.
#include "app/Main.h"
#include "platform/backend/Backend.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/core/CodePages.h"
#include "unicode/TntClasses.h"
#include "unicode/TntForms.h"
#include "unicode/TntStdCtrls.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// About 50 bytes a line, in UTF-8 with its byte-order mark as the program's
// own language files are; every other line is a key the window knows.
std::string languageFile(int Lines) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quorvane-language-bench-" + std::to_string(Lines) + ".lng");
    std::ofstream out(file, std::ios::binary);
    out << "\xEF\xBB\xBF";
    for (int line = 0; line < Lines; ++line)
        if (line % 2 == 0)
            out << "comment" << line << "=an ordinary line of a language file\r\n";
        else
            out << "hHelp=Hilfe zu \xC3\x96" "ffnen und Speichern der Seite " << line << "\r\n";
    return file.string();
}

TMainForm& mainWindow() {
    static std::unique_ptr<TMainForm> form = [] {
        const std::filesystem::path registry =
            std::filesystem::temp_directory_path() / "quorvane-language-bench-registry";
        setenv("QUORVANE_REGISTRY_FILE", registry.c_str(), 1);
        InstallAsBackend(std::make_shared<HeadlessBackend>());
        InitializeTntForms();
        Application->Initialize();
        return std::unique_ptr<TMainForm>(NewForm<TMainForm>(nullptr));
    }();
    return *form;
}

void BM_LanguageFileLoadAndTranslate(benchmark::State& state) {
    TMainForm& form = mainWindow();
    const int lines = static_cast<int>(state.range(0));
    const std::string file = languageFile(lines);
    for (auto _ : state) {
        form.TntMemo1->Lines()->LoadFromFile(AnsiToWide(file));
        form.Translate(&form);
    }
    std::filesystem::remove(file);
    // Seconds per line: flat when the load grows linearly.
    state.counters["time_per_line"] =
        benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LanguageFileLoadAndTranslate)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

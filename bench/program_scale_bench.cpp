// The main window over libraries of 2,500, 5,000 and 10,000 scripts (the demo
// rows repeated under 20 categories): a category switch (query done and the
// title list filled) and a title pick (editors filled and highlighted, wizard
// built, page composed and written, before the browser renders), headless and
// on a private X server with the desktop backend. The time per row of the
// category shows whether both grow linearly with the table. And the pick of
// one script whose wizard has tens of thousands of definition lines.
#include "app/Main.h"
#include "app/Settings.h"
#include "platform/backend/Backend.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/sqlite/tests/DatabaseWriter.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/program/TestDatabases.h"
#include "unicode/TntForms.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>

namespace {

constexpr int categoryCount = 20;
const std::string programFolder = QUORVANE_PROGRAM_FOLDER;

const std::filesystem::path& scratch() {
    static struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string name = (std::filesystem::temp_directory_path() / "quorvane-scale-XXXXXX").string();
            path = mkdtemp(name.data()) ? std::filesystem::path(name) : std::filesystem::temp_directory_path();
            setenv("TMPDIR", path.c_str(), 1);
            setenv("QUORVANE_REGISTRY_FILE", (path / "registry").c_str(), 1);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

const std::string& library(int Scripts) {
    static std::map<int, std::string> written;
    std::string& path = written[Scripts];
    if (path.empty()) {
        path = (scratch() / ("scale" + std::to_string(Scripts) + ".zelk")).string();
        WriteDatabase(path, ScaleDatabase(programFolder + "/demo.zelk", Scripts, categoryCount));
    }
    return path;
}

enum class Screen { Headless, Xvfb };

// The screens and the window shown on one. The members go in reverse order at
// exit: the window first, while its screen and private X server are there.
struct Session {
    std::unique_ptr<PrivateXServer> server;
    std::shared_ptr<Backend> headless = std::make_shared<HeadlessBackend>();
    std::shared_ptr<Backend> desktop;
    bool desktopTried = false;
    std::unique_ptr<TMainForm> form;
    std::pair<Screen, std::string> made{Screen::Headless, ""};
};

Session& session() {
    static Session current;
    return current;
}

std::shared_ptr<Backend> openDesktop(Session& Current) {
    if (!PrivateXServer::Installed()) return nullptr;
    Current.server = std::make_unique<PrivateXServer>();
    if (Current.server->Display().empty()) return nullptr;
    setenv("DISPLAY", Current.server->Display().c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    return GtkBackend::Open();
}

std::shared_ptr<Backend> backendFor(Screen Kind) {
    Session& current = session();
    if (Kind == Screen::Headless) return current.headless;
    if (!current.desktopTried) {
        current.desktopTried = true;
        current.desktop = openDesktop(current);
    }
    return current.desktop;
}

// The main window over the library at `Library`, shown on the backend of
// `Kind`; made anew when either changes.
TMainForm* mainWindow(Screen Kind, const std::string& Library) {
    Session& current = session();
    if (current.form && current.made == std::make_pair(Kind, Library)) return current.form.get();
    current.form.reset();
    std::shared_ptr<Backend> backend = backendFor(Kind);
    if (!backend) return nullptr;
    static const bool formsReady = (InitializeTntForms(), Application->Initialize(), true);
    (void)formsReady;
    InstallAsBackend(backend);
    std::ofstream(SettingsFileName()) << "[Database]\nLastDBase=" << Library << "\n";
    current.form.reset(NewForm<TMainForm>(nullptr));
    std::filesystem::remove(SettingsFileName());
    current.form->Show();
    Application->ProcessMessages();
    current.made = {Kind, Library};
    return current.form.get();
}

void switchCategories(benchmark::State& state, Screen Kind) {
    TMainForm* form = mainWindow(Kind, library(static_cast<int>(state.range(0))));
    if (!form) {
        state.SkipWithError("no private X server");
        return;
    }
    Integer category = 0;
    for (auto _ : state) {
        category = 1 - category;
        form->TypeComboBox->SetItemIndex(category);
        form->SelectScriptType(form->TypeComboBox);
    }
    const double rows = form->TitleBox->Items()->Count();
    state.counters["rows_in_category"] = rows;
    // Seconds per row of the category: flat when the switch grows linearly.
    state.counters["time_per_row"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void pickTitles(benchmark::State& state, Screen Kind) {
    TMainForm* form = mainWindow(Kind, library(static_cast<int>(state.range(0))));
    if (!form) {
        state.SkipWithError("no private X server");
        return;
    }
    form->TypeComboBox->SetItemIndex(0);
    form->SelectScriptType(form->TypeComboBox);
    const Integer titles = form->TitleBox->Items()->Count();
    Integer title = 0;
    for (auto _ : state) {
        title = (title + 7) % titles;
        form->TitleBox->SetItemIndex(title);
        form->SelectTitleBox(form->TitleBox);
    }
}

void BM_CategorySwitch_Headless(benchmark::State& state) {
    switchCategories(state, Screen::Headless);
}
void BM_TitlePick_Headless(benchmark::State& state) {
    pickTitles(state, Screen::Headless);
}
void BM_CategorySwitch_Xvfb(benchmark::State& state) {
    switchCategories(state, Screen::Xvfb);
}
void BM_TitlePick_Xvfb(benchmark::State& state) {
    pickTitles(state, Screen::Xvfb);
}

// One script whose wizard has `Lines` definition lines over the text, colour
// and number rows, each key standing once in the BODY for each of its lines,
// some 50 bytes of BODY a line.
std::string writeManyWizardLinesLibrary(int Lines) {
    static const std::vector<std::pair<std::string, std::string>> keysAndDefaults = [] {
        std::vector<std::pair<std::string, std::string>> keys;
        for (int row = 1; row <= 6; ++row) {
            keys.push_back({"#Text" + std::to_string(row) + "#", "Text value"});
            keys.push_back({"#Int_" + std::to_string(row) + "#", "42"});
        }
        for (int row = 1; row <= 7; ++row)
            keys.push_back({"#Color" + std::to_string(row), "#336699"});
        return keys;
    }();
    std::string wizard;
    std::string body;
    for (int line = 0; line < Lines; ++line) {
        const auto& [key, defaultValue] = keysAndDefaults[line % keysAndDefaults.size()];
        wizard += key + defaultValue + "|Label " + std::to_string(line) + "\r\n";
        body += "<p class=\"line\">" + key + " stands in line " + std::to_string(line) + "</p>\r\n";
    }
    const std::string path = (scratch() / ("wizard" + std::to_string(Lines) + ".zelk")).string();
    sqlite2test::DatabaseWriter writer;
    writer.addTable("MarrowindScript",
                    "CREATE TABLE MarrowindScript(Id, Wizard, Effect, Title, Head, BodyTag, Body, Author, "
                    "Description, Files)",
                    {{1, {"1", wizard, "Long wizards", "Many lines", "", "", body, "", "", ""}}});
    WriteDatabase(path, writer.image());
    return path;
}

// Written once for each size: the benchmark runs more than once, and the
// window of its first run keeps the library open.
const std::string& manyWizardLinesLibrary(int Lines) {
    static std::map<int, std::string> written;
    std::string& path = written[Lines];
    if (path.empty()) path = writeManyWizardLinesLibrary(Lines);
    return path;
}

void BM_ChooseTitleWithManyWizardLines(benchmark::State& state) {
    TMainForm* form = mainWindow(Screen::Headless, manyWizardLinesLibrary(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        form->TitleBox->SetItemIndex(0);
        form->SelectTitleBox(form->TitleBox);
    }
}

BENCHMARK(BM_CategorySwitch_Headless)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitlePick_Headless)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategorySwitch_Xvfb)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitlePick_Xvfb)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseTitleWithManyWizardLines)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

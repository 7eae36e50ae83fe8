/*
 * Drives a copy of the program on a private X server, next to a twin of its main form on the
 * headless backend. DisplayedProgram fills a folder with the program's items, its settings and a
 * recording browser, can start a window manager, and runs the copy with its home, temporary,
 * cache, data and configuration folders inside that folder. Input and window questions go through
 * xdotool, bounded by timeout, and every wait polls until its deadline. HeadlessTwin builds the
 * same form from the same library and bounds, so a test asks it where a control lies and what it
 * should show, then compares that with screenshots of the display through pixelOf and rgbOf.
 */
#include "tests/program/ProgramDriver.h"

#include "app/Settings.h"
#include "gl/glGrBox.h"
#include "platform/backend/tests/ScreenShot.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ToolBars.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/Menus.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/WindowPos.h"
#include "platform/win/Windows.h"
#include "tests/program/PopUpWindows.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntForms.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace {

// What makes up the program: it must run with these alone.
const std::vector<std::string> programItems = {
    "Quorvane", "quorvane-webengine.so", "demo.zelk", "Scripts", "Lang", "Help", "Color"};
// Written into the copy's Lang folder, and named as LangFile in the settings, only when the setup
// gives language text.
constexpr const char* chosenLanguage = "Chosen.lng";

// The program folder's items copied to `Target` as `Setup` says; a missing
// one throws.
void copyProgram(const std::filesystem::path& Target, const ProgramSetup& Setup) {
    // The target must not already hold these files: without an overwrite option, copying onto an
    // existing file throws, so each copy needs a fresh folder.
    for (const std::string& item : programItems)
        std::filesystem::copy(programFolder / item, Target / item, std::filesystem::copy_options::recursive);
    // The copy's own library, written from Setup.Library; the settings' LastDBase names
    // Setup.Opened, which need not be this file.
    WriteDatabase((Target / libraryName).string(), Setup.Library);
    if (!Setup.Language.empty())
        std::ofstream(Target / "Lang" / chosenLanguage, std::ios::binary) << Setup.Language;
    // With no language text the settings name no language file, and the copy starts in the
    // language it picks itself.
    writeSettings(Target / "Quorvane.ini", Setup.Opened, Setup.Bounds,
                  Setup.Language.empty() ? "" : chosenLanguage);
}

// The desktop's browser for pages, as the program's private desktop
// settings name it: a script that notes each page it is given (the desktop
// hands a local page over as its path) in `Folder`/opened.txt, so no real
// browser starts.
void installRecordingBrowser(const std::filesystem::path& Folder) {
    const std::filesystem::path browser = Folder / "record-browser";
    // The script appends its first argument as one line; the path of opened.txt is single-quoted,
    // so a folder with spaces in its name still works.
    writeFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (Folder / "opened.txt").string() + "'\n");
    // Makes the script runnable; the permissions are replaced, not added to.
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    // %u hands the script the page as its one argument.
    writeFile(Folder / "data/applications/quorvane-test-browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Recording browser\nExec=" + browser.string() +
                  " %u\nMimeType=text/html;\n");
    // These data and config folders are the ones startCopy gives the program as XDG_DATA_HOME and
    // XDG_CONFIG_HOME, so only the copy sees this default.
    writeFile(Folder / "config/mimeapps.list",
              "[Default Applications]\ntext/html=quorvane-test-browser.desktop\n");
}

// The X window geometry xdotool reports with --shell, by name (X, Y, WIDTH, HEIGHT).
std::map<std::string, int> geometryOf(const std::string& Shell) {
    // Lines without '=' are skipped and a value that is not a number reads as 0. When the output
    // holds several windows, a later one overwrites an earlier one: "X=10" then "X=300" leaves
    // 300.
    std::map<std::string, int> values;
    std::istringstream lines(Shell);
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    return values;
}

void save(GdkPixbuf* Shot, const std::string& Name) {
    // Name may name subfolders, hence the folders are made first.
    const std::filesystem::path file = screenshots / (Name + ".png");
    std::filesystem::create_directories(file.parent_path());
    gdk_pixbuf_save(Shot, file.c_str(), "png", nullptr, nullptr);
}

} // namespace

void writeSettings(const std::filesystem::path& File, const std::string& Library, const TRect& Bounds,
                   const std::string& Language) {
    // The hex and showbase flags stay set on the stream, so all four form numbers come out in
    // hexadecimal with a prefix: Left 100 is written as 0x64.
    std::ofstream settings(File);
    settings << std::hex << std::showbase << "[Form]\nLeft=" << Bounds.Left << "\nTop=" << Bounds.Top
             << "\nWidth=" << Bounds.Width() << "\nHeight=" << Bounds.Height() << "\n";
    if (!Language.empty()) settings << "LangFile=" << Language << "\n";
    settings << "[Database]\nLastDBase=" << Library << "\n";
}

void writeFile(const std::filesystem::path& File, const std::string& Text) {
    // Parent folders are made first, so a file deep in a fresh copy can be written straight away.
    std::filesystem::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Text;
}

std::string readFile(const std::filesystem::path& File) {
    // A file that can't be opened reads as an empty string.
    std::ifstream file(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Rgb pixelOf(GdkPixbuf* Shot, int X, int Y) {
    // Nothing checks X and Y against the shot's size; callers keep them inside. The first three
    // channels are read as red, green and blue, and an alpha channel after them is ignored. With a
    // rowstride of 4000 and 4 channels, (10, 2) reads bytes 8040 to 8042.
    const guchar* pixel = gdk_pixbuf_get_pixels(Shot) + Y * gdk_pixbuf_get_rowstride(Shot) +
                          X * gdk_pixbuf_get_n_channels(Shot);
    return {pixel[0], pixel[1], pixel[2]};
}

Rgb rgbOf(Pixel Value) {
    // Only the bits in PixelColourMask take part, so pixels that differ outside it give the same
    // colour.
    const COLORREF colour = ColorRefFromPixel(Value & PixelColourMask);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

bool isInk(const Rgb& Colour) {
    // Ink means every channel is below 100: (99, 99, 99) is ink, (100, 0, 0) is not.
    return std::max({Colour.red, Colour.green, Colour.blue}) < 100;
}

// ---- The program on its X server ----

DisplayedProgram::DisplayedProgram(const std::filesystem::path& Folder, const ProgramSetup& Setup)
    : folder_(Folder), setup_(Setup) {
    // The folder is filled even when the server has no display, so Errors and the files can still
    // be read.
    prepareCopy(Folder, Setup);
    // Without a display program_ stays empty and Started reports false.
    if (server_.Display().empty()) return;
    // A window manager that was asked for but did not start also leaves the program unstarted.
    if (Setup.WindowManager && !(windowManager_ = StartWindowManager(server_.Display(), Folder))) return;
    program_ = startCopy(Folder, Setup);
}

// The copy's folder holds its settings, caches and temporary files too.
void DisplayedProgram::prepareCopy(const std::filesystem::path& Folder, const ProgramSetup& Setup) {
    // Only home and temp are made here; data and config come from installRecordingBrowser's
    // writeFile, and cache is left to the program.
    std::filesystem::create_directories(Folder / "program");
    std::filesystem::create_directories(Folder / "temp");
    std::filesystem::create_directories(Folder / "home");
    copyProgram(Folder / "program", Setup);
    installRecordingBrowser(Folder);
}

std::unique_ptr<ChildProcess> DisplayedProgram::startCopy(const std::filesystem::path& Folder,
                                                          const ProgramSetup& Setup) const {
    // NO_AT_BRIDGE=1 keeps GTK from reaching for an accessibility bus. QUORVANE_NO_PAUSES is
    // Setup.Pauses inverted. errors.txt is the file Errors reads back.
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{(Folder / "program" / "Quorvane").string()},
        Environment{
            {"DISPLAY", server_.Display()},
            {"QUORVANE_BACKEND", "gtk"},
            {"QUORVANE_NO_PAUSES", Setup.Pauses ? "0" : "1"},
            {"HOME", (Folder / "home").string()},
            {"TMPDIR", (Folder / "temp").string()},
            {"XDG_CACHE_HOME", (Folder / "cache").string()},
            {"XDG_DATA_HOME", (Folder / "data").string()},
            {"XDG_CONFIG_HOME", (Folder / "config").string()},
            {"QUORVANE_REGISTRY_FILE", (Folder / "registry").string()},
            {"NO_AT_BRIDGE", "1"},
        },
        (Folder / "errors.txt").string());
}

// Only a copy that was once started can be started again. The old ChildProcess is destroyed before
// the new one is made, so the two never exist at once; prepareCopy is not run again, so the folder
// keeps whatever the first run wrote.
bool DisplayedProgram::StartAgain() {
    if (!program_) return false;
    program_.reset();
    program_ = startCopy(folder_, setup_);
    return program_->Started();
}

// The second copy shares the first one's X server and window manager but gets its own folder; a
// further call replaces the earlier second copy.
bool DisplayedProgram::StartAnotherCopy(const std::filesystem::path& Folder, const ProgramSetup& Setup) {
    if (!Started()) return false;
    prepareCopy(Folder, Setup);
    anotherCopy_ = startCopy(Folder, Setup);
    return anotherCopy_->Started();
}

DisplayedProgram::~DisplayedProgram() = default;

bool DisplayedProgram::Started() const {
    return program_ && program_->Started();
}

bool DisplayedProgram::FindWindow() {
    // Windows less than half the minimum main window height are passed over. window_ keeps the id
    // found, or an empty string, for WindowSize, MinimumSizeHint and ResizeWindow, so this must
    // come before those.
    const std::optional<std::string> found =
        FocusShownWindow(server_.Display(), mainCaption, mainWindowMinimum.cy / 2, startTimeout);
    window_ = found.value_or("");
    return found.has_value();
}

std::optional<std::string> DisplayedProgram::ShownMainWindow() {
    return ::ShownWindow(server_.Display(), mainCaption, mainWindowMinimum.cy / 2, startTimeout);
}

void DisplayedProgram::Click(TPoint Screen, int Clicks) {
    // Moving and clicking go to xdotool as one command line, so nothing runs between them.
    std::vector<std::string> arguments = PointerMoveTo(Screen.x, Screen.y);
    arguments.insert(arguments.end(), {"click", "--repeat", std::to_string(Clicks), "1"});
    xdotool(arguments);
}

void DisplayedProgram::MoveMouse(TPoint Screen) {
    xdotool(PointerMoveTo(Screen.x, Screen.y));
}

// X reports the wheel as buttons 4 (away from the user) and 5.
void DisplayedProgram::Wheel(TPoint Screen, int Notches) {
    // Notches -3 gives three clicks of button 5, and 0 a repeat count of 0.
    std::vector<std::string> arguments = PointerMoveTo(Screen.x, Screen.y);
    arguments.insert(arguments.end(),
                     {"click", "--repeat", std::to_string(std::abs(Notches)), Notches > 0 ? "4" : "5"});
    xdotool(arguments);
}

void DisplayedProgram::Key(const std::string& Name) {
    xdotool({"key", Name});
}

void DisplayedProgram::Type(const std::string& Text) {
    xdotool({"type", Text});
}

void DisplayedProgram::Retype(TPoint Edit, const std::string& Text) {
    // End and then shift+Home select the edit's line, so the typed text replaces it.
    Click(Edit);
    Key("End");
    Key("shift+Home");
    Type(Text);
}

bool DisplayedProgram::ClickToOpenPopUp(TPoint Screen) {
    // The count before the click lets a pop-up that was already open not count as the new one.
    const std::size_t before = ShownPopUpWindows(server_.Display());
    Click(Screen);
    return popUpOpened(before);
}

bool DisplayedProgram::KeyToOpenPopUp(const std::string& Name) {
    const std::size_t before = ShownPopUpWindows(server_.Display());
    Key(Name);
    return popUpOpened(before);
}

bool DisplayedProgram::KeyToClosePopUp(const std::string& Name) {
    const std::size_t before = ShownPopUpWindows(server_.Display());
    Key(Name);
    return popUpClosed(before);
}

bool DisplayedProgram::popUpOpened(std::size_t Before) {
    const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
    // Succeeds as soon as more pop-ups are shown than before; false once settleTimeout has passed.
    while (ShownPopUpWindows(server_.Display()) <= Before) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pollInterval);
    }
    return true;
}

bool DisplayedProgram::popUpClosed(std::size_t Before) {
    const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
    // Succeeds once fewer are shown than before, so any one pop-up closing is enough.
    while (ShownPopUpWindows(server_.Display()) >= Before) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pollInterval);
    }
    return true;
}

// A search is tried again until the deadline: xdotool gives up on it when a
// window it looks at goes meanwhile, as the splash and the caption's flight do.
bool DisplayedProgram::FocusWindow(const std::string& Caption) {
    // A minimum height of 0 lets a window of any size match.
    return FocusShownWindow(server_.Display(), Caption, 0, startTimeout).has_value();
}

std::optional<std::string> DisplayedProgram::ShownWindow(const std::string& Caption) {
    return ::ShownWindow(server_.Display(), Caption, 0, startTimeout);
}

std::optional<TRect> DisplayedProgram::WindowBounds(const std::string& Caption) {
    // Search and geometry run in one xdotool call, tried only once. When several windows match,
    // geometryOf leaves the last one's values; output without WIDTH gives no bounds.
    const std::optional<std::string> found =
        xdotool({"search", "--onlyvisible", "--name", Caption, "getwindowgeometry", "--shell"});
    if (!found) return std::nullopt;
    std::map<std::string, int> values = geometryOf(*found);
    if (!values.count("WIDTH")) return std::nullopt;
    return Rect(values["X"], values["Y"], values["X"] + values["WIDTH"], values["Y"] + values["HEIGHT"]);
}

std::vector<TRect> DisplayedProgram::WindowsAbove(const std::string& Caption) {
    // Only the first id printed is read, since stoul stops at the line break after it.
    const std::optional<std::string> found = xdotool({"search", "--onlyvisible", "--name", Caption});
    if (!found || found->empty()) return {};
    std::vector<TRect> above;
    for (const ScreenArea& area : ShownWindowsAbove(server_.Display(), std::stoul(*found)))
        above.push_back(Rect(area.Left, area.Top, area.Right, area.Bottom));
    return above;
}

std::optional<TRect> DisplayedProgram::shownWindowOfWidth(int Width) {
    // Each visible window's geometry is asked for in turn, and the first one in xdotool's order
    // whose width is exactly Width is the one returned.
    std::istringstream windows(xdotool({"search", "--onlyvisible", "--name", ".*"}).value_or(""));
    for (std::string window; std::getline(windows, window);) {
        std::map<std::string, int> geometry =
            geometryOf(xdotool({"getwindowgeometry", "--shell", window}).value_or(""));
        if (geometry["WIDTH"] == Width)
            return Rect(geometry["X"], geometry["Y"], geometry["X"] + Width,
                        geometry["Y"] + geometry["HEIGHT"]);
    }
    return std::nullopt;
}

std::optional<TRect> DisplayedProgram::WindowOfWidth(int Width) {
    const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
    // Looks until settleTimeout passes; a window never seen by then gives no bounds.
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::optional<TRect> shown = shownWindowOfWidth(Width)) return shown;
        std::this_thread::sleep_for(pollInterval);
    }
    return std::nullopt;
}

bool DisplayedProgram::WindowOfWidthGone(int Width) {
    return seenGone([&] { return shownWindowOfWidth(Width).has_value(); });
}

bool DisplayedProgram::WindowGone(const std::string& Caption) {
    return seenGone([&] {
        const std::optional<std::string> found = xdotool({"search", "--onlyvisible", "--name", Caption});
        return found && !found->empty();
    });
}

// Gone once two looks in a row find nothing: a look also finds nothing when
// xdotool gives up because a window it looked at went meanwhile.
bool DisplayedProgram::seenGone(const std::function<bool()>& Shown) {
    // Shown, absent, shown, absent, absent: the absent count falls back to 0 at the third look,
    // and the fifth look returns true.
    const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
    for (int absentInARow = 0; std::chrono::steady_clock::now() < deadline;) {
        absentInARow = Shown() ? 0 : absentInARow + 1;
        if (absentInARow == 2) return true;
        std::this_thread::sleep_for(pollInterval);
    }
    return false;
}

std::optional<SIZE> DisplayedProgram::WindowSize() {
    // Uses the window FindWindow found; before that window_ is empty and xdotool is given no
    // window.
    const std::optional<std::string> shell = xdotool({"getwindowgeometry", "--shell", window_});
    if (!shell) return std::nullopt;
    std::map<std::string, int> geometry = geometryOf(*shell);
    if (!geometry.count("WIDTH") || !geometry.count("HEIGHT")) return std::nullopt;
    return SIZE{geometry["WIDTH"], geometry["HEIGHT"]};
}

std::optional<SIZE> DisplayedProgram::MinimumSizeHint() const {
    const std::optional<std::string> hints =
        RunOnDisplay(server_.Display(), {"xprop", "-id", window_, "WM_NORMAL_HINTS"});
    // xprop writes e.g. "program specified minimum size: 640 by 480", which gives {640, 480}; no
    // such line, or numbers that don't parse, give no size.
    const std::string key = "program specified minimum size: ";
    const std::size_t at = hints ? hints->find(key) : std::string::npos;
    if (at == std::string::npos) return std::nullopt;
    SIZE size{};
    if (std::sscanf(hints->c_str() + at + key.size(), "%d by %d", &size.cx, &size.cy) != 2)
        return std::nullopt;
    return size;
}

void DisplayedProgram::ResizeWindow(SIZE Size) {
    xdotool({"windowsize", window_, std::to_string(Size.cx), std::to_string(Size.cy)});
}

std::optional<SIZE> DisplayedProgram::WaitForWindowSize(SIZE Size) {
    const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
    // Returns the last size read even when it never matched, so the caller compares; a failed last
    // read gives no size.
    std::optional<SIZE> size = WindowSize();
    while (!(size && size->cx == Size.cx && size->cy == Size.cy) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pollInterval);
        size = WindowSize();
    }
    return size;
}

std::optional<std::string> DisplayedProgram::ClipboardText() const {
    // timeout bounds how long xclip may run, using settleTimeout's count.
    return RunOnDisplay(server_.Display(), {"timeout", std::to_string(settleTimeout.count()), "xclip", "-o",
                                            "-selection", "clipboard"});
}

std::string DisplayedProgram::OpenedAddresses() const {
    // Waits only until the file exists, then reads it once; with no file by the deadline the
    // result is empty. Each line is one page handed to the recording browser.
    const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
    while (!std::filesystem::exists(folder_ / "opened.txt") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(pollInterval);
    return readFile(folder_ / "opened.txt");
}

GdkPixbuf* DisplayedProgram::Shot() const {
    // The caller owns the shot; the callers here release it with g_object_unref.
    return ScreenShot(server_.Display());
}

void DisplayedProgram::SaveShot(const std::string& Name) const {
    if (GdkPixbuf* shot = Shot()) {
        save(shot, Name);
        g_object_unref(shot);
    }
}

bool DisplayedProgram::WaitToSee(const std::string& Name, const std::function<bool(GdkPixbuf*)>& Seen) {
    // At least one shot is taken. The shot that decides, seen or past the deadline, is the one
    // saved; a shot that can't be taken counts as not seen and is not saved.
    const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
    for (;;) {
        GdkPixbuf* shot = Shot();
        const bool seen = shot && Seen(shot);
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (shot && (seen || late)) save(shot, Name);
        if (shot) g_object_unref(shot);
        if (seen || late) return seen;
        std::this_thread::sleep_for(pollInterval);
    }
}

bool DisplayedProgram::KeepsSeeing(const std::string& Name, const std::function<bool(GdkPixbuf*)>& Seen) {
    // The opposite of WaitToSee: watches for watchTime and fails at the first shot that doesn't
    // pass, saving it; a shot that can't be taken also ends the watch with false.
    const auto deadline = std::chrono::steady_clock::now() + watchTime;
    for (;;) {
        GdkPixbuf* shot = Shot();
        const bool seen = shot && Seen(shot);
        const bool over = std::chrono::steady_clock::now() >= deadline;
        if (shot && (!seen || over)) save(shot, Name);
        if (shot) g_object_unref(shot);
        if (!seen || over) return seen;
        std::this_thread::sleep_for(pollInterval);
    }
}

// Asked in a tight loop: a window that has the focus only a moment is seen.
bool DisplayedProgram::CloseOnceFocused() {
    // Only the first line of the active window's name is matched, and it must match the caption
    // whole. Alt+F4 goes to whatever has the focus then, and the result is whether xdotool ran.
    const std::regex caption(mainCaption);
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string active = xdotool({"getactivewindow", "getwindowname"}).value_or("");
        if (std::regex_match(active.substr(0, active.find('\n')), caption))
            return xdotool({"key", "alt+F4"}).has_value();
    }
    return false;
}

bool DisplayedProgram::Ended(std::chrono::seconds Limit) {
    // program_ is dereferenced, so the program must have been started.
    return program_->WaitForExit(Limit);
}

void DisplayedProgram::Kill() {
    program_->Stop();
}

std::string DisplayedProgram::SettingsFile() const {
    return (folder_ / "program" / "Quorvane.ini").string();
}

std::vector<std::string> DisplayedProgram::FilesLeftInTemporaryFolder() const {
    std::vector<std::string> left;
    // Names only, without their folders; prepareCopy made temp, so the iterator has a folder to
    // walk.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ / "temp"))
        if (!entry.is_directory()) left.push_back(entry.path().filename().string());
    return left;
}

std::string DisplayedProgram::Errors() const {
    return readFile(folder_ / "errors.txt");
}

std::optional<std::string> DisplayedProgram::xdotool(std::vector<std::string> Arguments,
                                                     std::chrono::seconds Limit) {
    // Arguments is taken by value, so putting timeout in front leaves the caller's vector as it
    // was.
    Arguments.insert(Arguments.begin(), {"timeout", std::to_string(Limit.count()), "xdotool"});
    return RunOnDisplay(server_.Display(), Arguments);
}

// ---- Its twin on the headless backend ----

HeadlessTwin::HeadlessTwin(const std::filesystem::path& Library, const TRect& Bounds) {
    // A function-local static: the forms and the application are set up once per test process,
    // however many twins are made.
    static const bool formsReady = (InitializeTntForms(), Application->Initialize(), true);
    (void)formsReady;
    // The settings are written before the form is made and removed right after, so only this
    // form's construction sees this library and these bounds.
    writeSettings(SettingsFileName(), Library.string(), Bounds);
    form_.reset(NewForm<TMainForm>(nullptr));
    std::filesystem::remove(SettingsFileName());
    form_->Show();
    // Messages queued by showing are handled before any position is asked for.
    HeadlessBackend::ProcessMessages();
}

HeadlessTwin::~HeadlessTwin() {
    form_.reset();
    // Removed after the form is gone, so a settings file left by its destruction goes too.
    std::filesystem::remove(SettingsFileName());
}

TPoint HeadlessTwin::CentreOf(TWinControl* Control) {
    RECT rect;
    GetWindowRect(Control->Handle(), &rect);
    // Screen coordinates; the halves round toward zero.
    return {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
}

TPoint HeadlessTwin::TitleItem(Integer Index) {
    return ListItem(form_->TitleBox, Index);
}

TPoint HeadlessTwin::ListItem(TWinControl* List, Integer Index) {
    RECT item{};
    // A message that fails leaves item all zero, giving a point 5 pixels in from the list's client
    // corner.
    SendMessageA(List->Handle(), LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&item));
    return List->ClientToScreen(TPoint{item.Left + 5, (item.Top + item.Bottom) / 2});
}

TPoint HeadlessTwin::TabItem(Integer Index) {
    RECT item{};
    SendMessageA(form_->PageControl1->Handle(), TCM_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&item));
    return form_->PageControl1->ClientToScreen(
        TPoint{(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2});
}

void HeadlessTwin::ShowTab(Integer Index) {
    // Clicks the twin's tab where the program's tab was clicked, so both show the same page; tests
    // call Click on the program and ShowTab on the twin together.
    const TPoint item = TabItem(Index);
    Headless().Click(form_->PageControl1->Handle(), form_->PageControl1->ScreenToClient(item));
    HeadlessBackend::ProcessMessages();
}

TPoint HeadlessTwin::ToolButton(TToolButton* Button) {
    // The button's Left and Top are within ToolBar1, hence ToolBar1's ClientToScreen.
    return form_->ToolBar1->ClientToScreen(
        TPoint{Button->Left() + Button->Width() / 2, Button->Top() + Button->Height() / 2});
}

TPoint HeadlessTwin::MenuBarItem(UINT Index) {
    RECT item{};
    // The rectangle comes back in screen coordinates, so no conversion follows.
    GetMenuItemRect(form_->Handle(), GetMenu(form_->Handle()), Index, &item);
    return {(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2};
}

TPoint HeadlessTwin::CaptionBarOf(TglGroupBox* Box) {
    Box->Repaint();
    const TRect bar = Box->CaptionRect();
    return Box->ClientToScreen(TPoint{(bar.Left + bar.Right) / 2, (bar.Top + bar.Bottom) / 2});
}

void HeadlessTwin::Click(TWinControl* Control, TPoint Screen) {
    Headless().Click(Control->Handle(), Control->ScreenToClient(Screen));
    HeadlessBackend::ProcessMessages();
}

bool HeadlessTwin::LooksTheSame(TWinControl* Control, GdkPixbuf* Shot) {
    RECT control;
    GetWindowRect(Control->Handle(), &control);
    return areaLooksTheSame(control, Shot);
}

TRect HeadlessTwin::ShownPartOf(TWinControl* Control) {
    RECT shown;
    GetWindowRect(Control->Handle(), &shown);
    // Clipped to the client area of each ancestor in turn: a control reaching x 300 inside a
    // parent whose client ends at x 200 keeps only the part up to 200.
    for (TWinControl* parent = Control->Parent(); parent; parent = parent->Parent()) {
        const TPoint client = parent->ClientToScreen(TPoint{0, 0});
        shown = IntersectRects(shown, Rect(client.x, client.y, client.x + parent->ClientWidth(),
                                           client.y + parent->ClientHeight()));
    }
    return shown;
}

bool HeadlessTwin::ShownPartLooksTheSame(TWinControl* Control, GdkPixbuf* Shot) {
    return areaLooksTheSame(ShownPartOf(Control), Shot);
}

std::vector<Rgb> HeadlessTwin::PixelsOf(TWinControl* Control) {
    RECT control, window;
    GetWindowRect(Control->Handle(), &control);
    GetWindowRect(form_->Handle(), &window);
    // The whole form is captured once, and screen points are shifted by the form's window corner;
    // pixels are collected row by row, the order Shows reads them in.
    std::shared_ptr<PixelSurface> drawn = Headless().Capture(form_->Handle());
    std::vector<Rgb> pixels;
    for (int y = control.Top; y < control.Bottom; ++y)
        for (int x = control.Left; x < control.Right; ++x)
            pixels.push_back(rgbOf(drawn->At(x - window.Left, y - window.Top)));
    return pixels;
}

bool HeadlessTwin::Shows(TWinControl* Control, const std::vector<Rgb>& Pixels, GdkPixbuf* Shot) {
    RECT control;
    GetWindowRect(Control->Handle(), &control);
    std::size_t next = 0;
    // Compares in the row-by-row order of PixelsOf; a control that changed size gives a different
    // count and fails.
    for (int y = control.Top; y < control.Bottom; ++y)
        for (int x = control.Left; x < control.Right; ++x)
            if (next >= Pixels.size() || pixelOf(Shot, x, y) != Pixels[next++]) return false;
    return next == Pixels.size();
}

bool HeadlessTwin::MenuBarLooksTheSame(GdkPixbuf* Shot) {
    const TPoint client = form_->ClientOrigin();
    // A band one menu height high directly above the client area and as wide as it.
    return areaLooksTheSame(
        Rect(client.x, client.y - GetSystemMetrics(SM_CYMENU), client.x + form_->ClientWidth(), client.y),
        Shot);
}

bool HeadlessTwin::BelowThePagesLooksTheSame(GdkPixbuf* Shot) {
    TWinControl* pages = form_->PageControl1;
    // From the page control's bottom edge down to the status bar's top.
    const TPoint corner = pages->ClientToScreen(TPoint{0, pages->Height()});
    const TPoint bar = form_->StatusBar->ClientToScreen(TPoint{0, 0});
    return areaLooksTheSame(Rect(corner.x, corner.y, corner.x + pages->Width(), bar.y), Shot);
}

bool HeadlessTwin::areaLooksTheSame(const TRect& Area, GdkPixbuf* Shot) {
    RECT window;
    GetWindowRect(form_->Handle(), &window);
    // Area is in screen coordinates and must lie within the shot and the form; every pixel must
    // match exactly, and an empty area matches.
    std::shared_ptr<PixelSurface> drawn = Headless().Capture(form_->Handle());
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left; x < Area.Right; ++x)
            if (rgbOf(drawn->At(x - window.Left, y - window.Top)) != pixelOf(Shot, x, y)) return false;
    return true;
}

std::optional<TRect> openAboutBox(DisplayedProgram& Program, HeadlessTwin& Twin) {
    constexpr UINT helpMenu = 2;
    // Help is menu bar item 2. Up in the freshly opened menu selects its last item and Return
    // chooses it; the box is then found by its width, aboutWidth, not by its caption.
    if (!Program.ClickToOpenPopUp(Twin.MenuBarItem(helpMenu))) return std::nullopt;
    Program.Key("Up");
    Program.Key("Return");
    return Program.WindowOfWidth(aboutWidth);
}

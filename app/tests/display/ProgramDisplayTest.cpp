// The program on a real (virtual) display: the splash window's bar must be
// seen advancing step by step while the main window is made and the program
// does nothing but pause, and the main window must follow. Screenshots go to
// the build folder for a person to look at.
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/backend/tests/ScreenShot.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Long enough for the main window to be made on a busy machine; the watch
// ends as soon as it shows.
constexpr auto watchTime = 60s;
// Far shorter than the shortest pause between two steps (100 ms).
constexpr auto sampleInterval = 5ms;
// The splash window is centred on the screen and its bar lies 152 pixels
// below its top: the bar alone is measured, not the yellow of the title above.
constexpr int screenWidth = 1024, screenHeight = 768;
constexpr int splashHeight = 220;
constexpr int barTop = (screenHeight - splashHeight) / 2 + 152;
constexpr int barHeight = 12;
// The splash bar is drawn in yellow blocks across the splash window's width,
// with gaps between them: the whole bar's yellow in a row, in eight steps.
constexpr guchar barYellow[] = {255, 255, 0};
constexpr int fullBar = 320;
constexpr int barSteps = 8;
constexpr std::ptrdiff_t partialStepsToSee = 3;
// The main window is mostly button face.
constexpr guchar buttonFace[] = {192, 192, 192};
constexpr int enoughButtonFace = 100000;

// The most bar yellow in any row of the bar, and how much button face there is.
struct Seen {
    int barWidth = 0;
    int buttonFace = 0;
};

Seen look(GdkPixbuf* shot) {
    Seen seen;
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y) {
        const bool barRow = y >= barTop && y < barTop + barHeight;
        int yellow = 0;
        for (int x = 0; x < gdk_pixbuf_get_width(shot); ++x) {
            const guchar* pixel = pixels + y * stride + x * channels;
            if (barRow && std::equal(pixel, pixel + 3, barYellow)) ++yellow;
            if (std::equal(pixel, pixel + 3, buttonFace)) ++seen.buttonFace;
        }
        seen.barWidth = std::max(seen.barWidth, yellow);
    }
    return seen;
}

// The screen of a display read through one connection kept open, so that a
// sample costs a read of the pixels alone.
class ScreenReader {
public:
    explicit ScreenReader(const std::string& display) : connection_(OpenScreenDisplay(display)) {}
    ~ScreenReader() {
        if (connection_) gdk_display_close(connection_);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // The whole screen, or null; the caller unrefs it.
    GdkPixbuf* Shot() const {
        if (!connection_) return nullptr;
        GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(connection_));
        return gdk_pixbuf_get_from_window(root, 0, 0, screenWidth, screenHeight);
    }

private:
    GdkDisplay* connection_;
};

void save(GdkPixbuf* shot, const std::string& name) {
    std::filesystem::create_directories(QUORVANE_SCREENSHOT_DIR);
    gdk_pixbuf_save(shot, (std::string(QUORVANE_SCREENSHOT_DIR) + "/" + name).c_str(), "png", nullptr,
                    nullptr);
}

// The bar's widths in the order the screen showed them, each once.
std::string listed(const std::vector<int>& widths) {
    std::string text;
    for (int width : widths)
        text += " " + std::to_string(width);
    return text;
}

TEST(ProgramDisplayTest, TheSplashBarAdvancesOnScreenAndTheMainWindowFollows) {
    if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(std::filesystem::exists(QUORVANE_PROGRAM)) << "build Quorvane first";
    PrivateXServer server(std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    std::string folderTemplate =
        (std::filesystem::temp_directory_path() / "quorvane-program-XXXXXX").string();
    ASSERT_NE(mkdtemp(folderTemplate.data()), nullptr);
    const std::filesystem::path folder = folderTemplate;
    const Environment environment{
        {"DISPLAY", server.Display()},
        {"QUORVANE_BACKEND", "gtk"},
        {"TMPDIR", folder.string()},
        {"XDG_CACHE_HOME", (folder / "cache").string()},
        {"XDG_DATA_HOME", (folder / "data").string()},
        {"XDG_CONFIG_HOME", (folder / "config").string()},
        {"QUORVANE_REGISTRY_FILE", (folder / "registry").string()},
        {"NO_AT_BRIDGE", "1"},
    };
    ScreenReader screen(server.Display());
    ChildProcess program({QUORVANE_PROGRAM}, environment, (folder / "errors.txt").string());
    ASSERT_TRUE(program.Started());

    std::vector<int> widths;
    bool mainWindowSeen = false;
    bool splashSaved = false;
    const auto deadline = std::chrono::steady_clock::now() + watchTime;
    while (!mainWindowSeen && std::chrono::steady_clock::now() < deadline) {
        GdkPixbuf* shot = screen.Shot();
        ASSERT_NE(shot, nullptr);
        const Seen seen = look(shot);
        if (seen.barWidth > 0 && (widths.empty() || widths.back() != seen.barWidth))
            widths.push_back(seen.barWidth);
        if (seen.barWidth == fullBar && !splashSaved) splashSaved = (save(shot, "splash.png"), true);
        if (seen.buttonFace >= enoughButtonFace && seen.barWidth == 0) {
            mainWindowSeen = true;
            save(shot, "program.png");
        }
        g_object_unref(shot);
        std::this_thread::sleep_for(sampleInterval);
    }
    std::ifstream errorFile(folder / "errors.txt");
    const std::string errors{std::istreambuf_iterator<char>(errorFile), std::istreambuf_iterator<char>()};
    std::filesystem::remove_all(folder);
    // Painted at each step though no messages are handled in the pauses: the
    // bar is seen at several widths on its way, never shrinking, up to whole.
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end())) << "the bar shrank:" << listed(widths);
    EXPECT_TRUE(std::all_of(widths.begin(), widths.end(),
                            [](int width) { return width % (fullBar / barSteps) == 0; }))
        << "the bar moved by other than whole steps:" << listed(widths);
    EXPECT_GE(std::count_if(widths.begin(), widths.end(), [](int width) { return width < fullBar; }),
              partialStepsToSee)
        << "the bar was not seen advancing:" << listed(widths) << errors;
    EXPECT_TRUE(!widths.empty() && widths.back() == fullBar) << "the bar never filled:" << listed(widths);
    EXPECT_TRUE(mainWindowSeen) << errors;
}

} // namespace

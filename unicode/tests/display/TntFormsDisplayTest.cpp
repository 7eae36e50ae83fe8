// A translucent or colour-keyed wide form on a real (virtual) display: the
// demonstration form runs on a private X server with an alpha of its own,
// and the window the desktop sees must carry the opacity hint the desktop
// defines for it, 0xFFFFFFFF scaled by alpha / 255; or it is keyed on its
// own colour, and the screen must show the root window through it.
#include "platform/backend/tests/DemoDesktop.h"
#include "platform/backend/tests/ScreenShot.h"

#include <gtest/gtest.h>
// After the test framework, whose names Xlib's macros (None, Bool) would spoil.
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto startTimeout = 30s;
constexpr auto stepTimeout = 10s;
constexpr auto pollInterval = 50ms;
constexpr const char* windowName = "Quorvane translucent form";
// The demonstration's window is at least this tall without its caption.
constexpr int windowHeight = 80;
constexpr const char* opacityHint = "_NET_WM_WINDOW_OPACITY";
constexpr std::uint32_t fullyOpaque = 0xFFFFFFFF;
constexpr std::uint32_t greatestAlpha = 255;
// The keyed form is fuchsia but for a red block of 100 by 40 pixels; the
// root window under it is painted green.
constexpr guchar keyFuchsia[] = {255, 0, 255};
constexpr guchar blockRed[] = {255, 0, 0};
constexpr guchar rootGreen[] = {0, 200, 0};
constexpr unsigned long rootGreenPixel = 0x00C800;
constexpr int wholeBlock = 100 * 40;
// A point of the client area away from the block: near its bottom-left corner.
constexpr int besideBlock = 10;

int countOf(GdkPixbuf* shot, const guchar* colour) {
    int count = 0;
    const int channels = gdk_pixbuf_get_n_channels(shot);
    for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y) {
        const guchar* row = gdk_pixbuf_read_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot);
        for (int x = 0; x < gdk_pixbuf_get_width(shot); ++x)
            if (std::equal(colour, colour + 3, row + x * channels)) ++count;
    }
    return count;
}

bool pixelIs(GdkPixbuf* shot, int x, int y, const guchar* colour) {
    const guchar* pixel =
        gdk_pixbuf_read_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot) + x * gdk_pixbuf_get_n_channels(shot);
    return std::equal(colour, colour + 3, pixel);
}

class TntFormsDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* needed : {"xdotool", "xprop"})
            if (!ProgramOnPath(needed)) GTEST_SKIP() << needed << " is not installed";
        if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(std::filesystem::exists(QUORVANE_TRANSLUCENT_DEMO))
            << "build translucent-form-demo first";
        desktop_ = std::make_unique<DemoDesktop>("quorvane-translucent");
        ASSERT_TRUE(desktop_->Ready()) << "Xvfb did not start";
    }

    void TearDown() override {
        demo_.reset();
        desktop_.reset();
    }

    // Starts the demonstration with `argument` and answers its window's id.
    std::optional<std::string> showForm(const std::string& argument) {
        demo_.reset();
        demo_ = desktop_->Start(std::vector<std::string>{QUORVANE_TRANSLUCENT_DEMO, argument});
        if (!demo_->Started() || !demo_->WaitForLine("ready", startTimeout)) return std::nullopt;
        return FocusShownWindow(desktop_->Display(), windowName, windowHeight, startTimeout);
    }

    // The window's opacity hint once it is there; none when it never came.
    std::optional<std::uint32_t> opacityOf(const std::string& window) {
        const auto deadline = std::chrono::steady_clock::now() + stepTimeout;
        do {
            std::optional<std::uint32_t> hint = readOpacity(window);
            if (hint) return hint;
            std::this_thread::sleep_for(pollInterval);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    // "_NET_WM_WINDOW_OPACITY(CARDINAL) = 2155905152", or "not found".
    std::optional<std::uint32_t> readOpacity(const std::string& window) {
        const std::optional<std::string> shown =
            RunOnDisplay(desktop_->Display(), {"xprop", "-id", window, opacityHint});
        const std::size_t equals = shown ? shown->find(" = ") : std::string::npos;
        if (equals == std::string::npos) return std::nullopt;
        return static_cast<std::uint32_t>(std::stoul(shown->substr(equals + 3)));
    }

    // Paints the root window in one colour; the demonstration keeps the
    // server from resetting it when this connection closes.
    bool paintRoot(unsigned long pixel) {
        Display* connection = XOpenDisplay(desktop_->Display().c_str());
        if (!connection) return false;
        const ::Window root = DefaultRootWindow(connection);
        XSetWindowBackground(connection, root, pixel);
        XClearWindow(connection, root);
        XCloseDisplay(connection);
        return true;
    }

    // Where the window's content lies on the screen: "X=40" ... "HEIGHT=120".
    std::optional<std::pair<int, int>> bottomLeftOf(const std::string& window) {
        const std::optional<std::string> shape = RunOnDisplay(
            desktop_->Display(), {"xdotool", "getwindowgeometry", "--shell", window});
        if (!shape) return std::nullopt;
        auto field = [&](const std::string& name) {
            const std::size_t at = shape->find(name + "=");
            return at == std::string::npos ? -1 : std::atoi(shape->c_str() + at + name.size() + 1);
        };
        if (field("X") < 0 || field("HEIGHT") < 0) return std::nullopt;
        return std::pair{field("X"), field("Y") + field("HEIGHT")};
    }

    std::unique_ptr<DemoDesktop> desktop_;
    std::unique_ptr<ChildProcess> demo_;
};

TEST_F(TntFormsDisplayTest, TheDesktopIsToldTheOpacityOfATranslucentForm) {
    for (int alpha : {128, 77, 1}) {
        SCOPED_TRACE(alpha);
        const std::optional<std::string> window = showForm(std::to_string(alpha));
        ASSERT_TRUE(window) << "the demonstration never showed its window" << desktop_->Errors();
        const std::uint32_t expected =
            static_cast<std::uint32_t>(std::uint64_t{fullyOpaque} * alpha / greatestAlpha);
        EXPECT_EQ(opacityOf(*window), expected) << desktop_->Errors();
    }
}

// The form's pixels of its key colour show the root window under them,
// whatever the form paints there; its other pixels show as painted.
TEST_F(TntFormsDisplayTest, TheKeyColourOfAFormShowsWhatLiesUnderIt) {
    const std::optional<std::string> window = showForm("--colour-key");
    ASSERT_TRUE(window) << "the demonstration never showed its window" << desktop_->Errors();
    ASSERT_TRUE(paintRoot(rootGreenPixel));
    const std::optional<std::pair<int, int>> corner = bottomLeftOf(*window);
    ASSERT_TRUE(corner);
    const int x = corner->first + besideBlock, y = corner->second - besideBlock;
    GdkPixbuf* shot = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + stepTimeout;
    auto keyedAway = [&] {
        return countOf(shot, keyFuchsia) == 0 && countOf(shot, blockRed) == wholeBlock &&
               pixelIs(shot, x, y, rootGreen);
    };
    do {
        if (shot) {
            g_object_unref(shot);
            std::this_thread::sleep_for(pollInterval);
        }
        shot = ScreenShot(desktop_->Display());
        ASSERT_NE(shot, nullptr);
    } while (!keyedAway() && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(countOf(shot, keyFuchsia), 0) << "the key colour shows";
    EXPECT_EQ(countOf(shot, blockRed), wholeBlock) << "the block is not whole";
    EXPECT_TRUE(pixelIs(shot, x, y, rootGreen)) << "the root window does not show through the form";
    g_object_unref(shot);
}

} // namespace

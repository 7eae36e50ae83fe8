// The hot-key field on a real (virtual) display: the demonstration window
// runs on a private X server, Ctrl+Shift+F5 is typed into its field with
// xdotool, and the screen must then show what the field paints for that
// combination (drawn here, headless, by the same code) with the thin caret
// after the text. The last screenshot is kept in the build folder.
#include "editor/SynEditMiscClasses.h"
#include "platform/backend/tests/DemoDesktop.h"
#include "platform/backend/tests/ScreenShot.h"
#include "platform/vcl/tests/VisualTestSupport.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto startTimeout = 30s;
constexpr auto stepTimeout = 10s;
constexpr auto screenshotInterval = 50ms;
constexpr const char* windowName = "Quorvane hot key";
// The demonstration's window is at least this tall without its caption.
constexpr int windowHeight = 80;
// The field of the demonstration: its size and colour.
constexpr Integer fieldWidth = 200;
constexpr Integer fieldHeight = 26;
constexpr TShortCut typed = 0x4000 | 0x2000 | VK_F5;

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the field paints for the typed combination, without the caret, and where its caret goes.
struct Expected {
    std::shared_ptr<PixelSurface> pixels;
    int caretX = 0;
    int caretHeight = 0;
};

Expected paintedHeadless() {
    Headless();
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 300, 100);
    auto* field = new TSynHotKey(&form);
    field->SetBounds(0, 0, fieldWidth, fieldHeight);
    field->SetColor(clWindow);
    field->SetParent(&form);
    form.Show();
    field->SetHotKey(typed);
    field->Update();
    Expected expected;
    expected.pixels = Headless().Capture(field->Handle(), true);
    field->Canvas()->SetFont(field->Font());
    expected.caretX = 1 + field->Canvas()->TextWidth(field->Text());
    expected.caretHeight = std::abs(field->Font()->Height()) + 2;
    return expected;
}

std::uint32_t pixelAt(GdkPixbuf* shot, int x, int y) {
    const guchar* pixel = gdk_pixbuf_read_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot) +
                          x * gdk_pixbuf_get_n_channels(shot);
    return (std::uint32_t{pixel[0]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[2];
}

class SynHotKeyDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ProgramOnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(std::filesystem::exists(QUORVANE_HOTKEY_DEMO)) << "build hotkey-demo first";
        desktop_ = std::make_unique<DemoDesktop>("quorvane-hotkey");
        ASSERT_TRUE(desktop_->Ready()) << "Xvfb did not start";
        startDemo();
    }

    void TearDown() override {
        demo_.reset();
        desktop_.reset();
    }

    void startDemo() {
        demo_ = desktop_->Start(std::vector<std::string>{QUORVANE_HOTKEY_DEMO});
        ASSERT_TRUE(demo_->Started());
        bool ready = false;
        const auto deadline = std::chrono::steady_clock::now() + startTimeout;
        while (!ready && std::chrono::steady_clock::now() < deadline) {
            std::optional<std::string> line = demo_->ReadLine(stepTimeout);
            if (!line) break;
            std::istringstream words(*line);
            std::string word;
            words >> word;
            if (word == "at") words >> field_.x >> field_.y >> field_.width >> field_.height;
            if (word == "ready") ready = true;
        }
        ASSERT_TRUE(ready) << "the demonstration never showed its window" << desktop_->Errors();
        ASSERT_TRUE(FocusShownWindow(desktop_->Display(), windowName, windowHeight, startTimeout))
            << "the window never took the focus" << desktop_->Errors();
    }

    // Takes screenshots until one shows `seen` or the time is up; the last one
    // is saved in the build folder either way.
    bool waitToSee(const std::function<bool(GdkPixbuf*)>& seen) {
        const auto deadline = std::chrono::steady_clock::now() + stepTimeout;
        for (;;) {
            GdkPixbuf* shot = ScreenShot(desktop_->Display());
            if (!shot) return false;
            const bool found = seen(shot);
            const bool late = std::chrono::steady_clock::now() >= deadline;
            if (found || late) {
                std::filesystem::create_directories(QUORVANE_SCREENSHOT_DIR);
                gdk_pixbuf_save(shot, (std::string(QUORVANE_SCREENSHOT_DIR) + "/hotkey.png").c_str(), "png",
                                nullptr, nullptr);
            }
            g_object_unref(shot);
            if (found || late) return found;
            std::this_thread::sleep_for(screenshotInterval);
        }
    }

    std::unique_ptr<DemoDesktop> desktop_;
    std::unique_ptr<ChildProcess> demo_;
    Area field_;
};

// Pixels of the field's client area on the screen that differ from the
// expected ones, the caret's column left out.
int differingPixels(GdkPixbuf* shot, const Area& field, const Expected& expected) {
    int differing = 0;
    for (int y = 0; y < field.height; ++y)
        for (int x = 0; x < field.width; ++x)
            if (x != expected.caretX &&
                pixelAt(shot, field.x + x, field.y + y) != (expected.pixels->At(x, y) & PixelColourMask))
                ++differing;
    return differing;
}

// The caret inverts its column: every pixel of it is the opposite of what the field paints there.
bool caretShown(GdkPixbuf* shot, const Area& field, const Expected& expected) {
    for (int y = 1; y <= expected.caretHeight; ++y) {
        const Pixel painted = expected.pixels->At(expected.caretX, y) & PixelColourMask;
        if (pixelAt(shot, field.x + expected.caretX, field.y + y) != (~painted & PixelColourMask))
            return false;
    }
    const int below = expected.caretHeight + 1;
    return pixelAt(shot, field.x + expected.caretX, field.y + below) ==
           (expected.pixels->At(expected.caretX, below) & PixelColourMask);
}

TEST_F(SynHotKeyDisplayTest, TypedCtrlShiftF5ShowsAsTextWithTheCaretAfterIt) {
    const Expected expected = paintedHeadless();
    ASSERT_EQ(field_.width, expected.pixels->Width());
    ASSERT_EQ(field_.height, expected.pixels->Height());
    ASSERT_TRUE(RunOnDisplay(desktop_->Display(), {"xdotool", "key", "--clearmodifiers", "ctrl+shift+F5"}));
    int differing = -1;
    const bool seen = waitToSee([&](GdkPixbuf* shot) {
        differing = differingPixels(shot, field_, expected);
        return differing == 0 && caretShown(shot, field_, expected);
    });
    EXPECT_TRUE(seen) << differing << " pixels of the field differ from \"Ctrl+Shift+F5\" or no caret"
                      << desktop_->Errors();
}

} // namespace

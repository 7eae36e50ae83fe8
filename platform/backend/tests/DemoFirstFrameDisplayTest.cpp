// The demonstration program's first frame on a private X server, seen from
// outside through the server's damage extension: what the start-up
// benchmark times is the window's first drawing, not the program's word.
#include "bench/FirstWindowPainted.h"
#include "platform/backend/tests/DemoDesktop.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr auto startTimeout = 30s;
constexpr auto watchStep = 100ms;
constexpr const char* demoTitle = "Quorvane backend demo";

// With --exit-after-paint the demonstration ends once its window is drawn,
// also while the desktop backend is still starting as it asks to hear of
// the window's frames. Under a window manager, which maps the window a
// while after the program asks, the server sees the window drawn into
// before the end.
TEST(DemoFirstFrameDisplayTest, EndsAfterPaintOnlyOnceItsWindowIsDrawn) {
    if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(std::filesystem::exists(QUORVANE_BACKEND_DEMO)) << "build backend-demo first";
    DemoDesktop desktop("quorvane-first-frame");
    ASSERT_TRUE(desktop.Ready()) << "Xvfb did not start";
    ASSERT_TRUE(desktop.StartWindowManager()) << "openbox did not start";
    FirstWindowPainted watch(desktop.Display(), demoTitle);
    ASSERT_TRUE(watch.Watching()) << "the server has no damage extension";

    std::unique_ptr<ChildProcess> demo = desktop.Start({QUORVANE_BACKEND_DEMO, "--exit-after-paint"});
    ASSERT_TRUE(demo->Started());
    // The watch follows the windows as they are made, while the program runs.
    bool drawn = false, ended = false;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (!drawn && !ended && std::chrono::steady_clock::now() < deadline) {
        drawn = watch.Wait(watchStep);
        ended = demo->WaitForExit(1ms);
    }
    // Drawing reported just before the end is still on its way.
    drawn = drawn || watch.Wait(watchStep);
    EXPECT_TRUE(drawn) << "the demonstration ended before its window was drawn" << desktop.Errors();
    EXPECT_TRUE(demo->WaitForLine("ready", startTimeout)) << desktop.Errors();
    EXPECT_TRUE(demo->WaitForExit(startTimeout)) << "--exit-after-paint did not end the demonstration";
}

} // namespace

// A translucent wide form on a real (virtual) display: the demonstration
// form runs on a private X server with an alpha of its own, and the window
// the desktop sees must carry the opacity hint the desktop defines for it,
// 0xFFFFFFFF scaled by alpha / 255.
#include "platform/backend/tests/DemoDesktop.h"

#include <gtest/gtest.h>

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

    // Starts the demonstration with `alpha` and answers its window's id.
    std::optional<std::string> showForm(int alpha) {
        demo_.reset();
        demo_ = desktop_->Start(std::vector<std::string>{QUORVANE_TRANSLUCENT_DEMO, std::to_string(alpha)});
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

    std::unique_ptr<DemoDesktop> desktop_;
    std::unique_ptr<ChildProcess> demo_;
};

TEST_F(TntFormsDisplayTest, TheDesktopIsToldTheOpacityOfATranslucentForm) {
    for (int alpha : {128, 77, 1}) {
        SCOPED_TRACE(alpha);
        const std::optional<std::string> window = showForm(alpha);
        ASSERT_TRUE(window) << "the demonstration never showed its window" << desktop_->Errors();
        const std::uint32_t expected =
            static_cast<std::uint32_t>(std::uint64_t{fullyOpaque} * alpha / greatestAlpha);
        EXPECT_EQ(opacityOf(*window), expected) << desktop_->Errors();
    }
}

} // namespace

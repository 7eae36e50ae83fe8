/*
 * Tests a backend that stands in while a start function runs on another thread, keeping
 * window-system calls until the real backend is made and then handing them on in their order. The
 * fixture installs it with a start that blocks on `startEnds` and a maker that returns `recorder`.
 * `RecordingBackend` writes each call it receives as text. A test calls `endStart` to let the
 * start finish, then makes the backend appear through a wait for events or the next window call,
 * and compares the recorded calls.
 */
#include "BackendTestSupport.h"

#include "platform/backend/OpeningBackend.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/WindowPos.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A headless backend that notes the window system's calls in their order.
class RecordingBackend : public HeadlessBackend {
public:
    // Each entry is "<what> <window handle as a decimal integer>" from `Call`, or a bare name such
    // as "clipboard" for calls that name no window.
    std::vector<std::string> calls;
    // The surface each present named.
    std::vector<const PixelSurface*> presented;

    void WindowCreated(HWND window, const TRect& bounds) override {
        note("created", window);
        HeadlessBackend::WindowCreated(window, bounds);
    }
    void WindowDestroyed(HWND window) override {
        note("destroyed", window);
        HeadlessBackend::WindowDestroyed(window);
    }
    void WindowShown(HWND window, bool visible) override {
        note(visible ? "shown" : "hidden", window);
        HeadlessBackend::WindowShown(window, visible);
    }
    void WindowTextChanged(HWND window, const WideString& text) override {
        note("text", window);
        HeadlessBackend::WindowTextChanged(window, text);
    }
    void Present(HWND window, const PixelSurface& pixels, const Region& changed) override {
        note("present", window);
        // Only the address is kept, so a test can check which surface object was handed on, not
        // its pixels.
        presented.push_back(&pixels);
        HeadlessBackend::Present(window, pixels, changed);
    }
    void SetClipboardText(const WideString& text) override {
        calls.push_back("clipboard");
        HeadlessBackend::SetClipboardText(text);
    }
    // Answers as a desktop backend would when `onDesktop`.
    bool SetDrawnHandler(std::function<void(HWND window)> drawn) override {
        calls.push_back("drawn handler");
        drawnHandler = std::move(drawn);
        // `onDesktop` starts false, so by default the recorder answers as a backend that shows
        // nothing.
        return onDesktop;
    }

    bool onDesktop = false;
    std::function<void(HWND window)> drawnHandler;

    static std::string Call(const char* what, HWND window) {
        // The handle is cast to an integer so that `callsOf` can match it as a text suffix.
        return std::string(what) + " " + std::to_string(reinterpret_cast<std::uintptr_t>(window));
    }

    // The calls of one window, by name.
    std::vector<std::string> callsOf(HWND window) const {
        std::vector<std::string> named;
        // For window 42 the suffix is " 42": "present 42" gives "present". The size check needs a
        // name before the suffix, and windowless entries like "clipboard" never match.
        const std::string suffix = " " + std::to_string(reinterpret_cast<std::uintptr_t>(window));
        for (const std::string& call : calls)
            if (call.size() > suffix.size() &&
                call.compare(call.size() - suffix.size(), suffix.size(), suffix) == 0)
                named.push_back(call.substr(0, call.size() - suffix.size()));
        return named;
    }

private:
    void note(const char* what, HWND window) { calls.push_back(Call(what, window)); }
};

HWND popUp(const char16_t* title, DWORD style = WS_POPUP | WS_VISIBLE) {
    // The window class is registered once per process, on the first call.
    static const bool registered = [] {
        WNDCLASSW plain{};
        plain.lpfnWndProc = WindowProcFromFunction(DefWindowProcW);
        plain.lpszClassName = u"OpeningTestWindow";
        return RegisterClassW(&plain) != 0;
    }();
    (void)registered;
    // Each window is 80 by 40 at (10, 10). With the default style it is visible, so its creation
    // also brings a "shown" call.
    return CreateWindowExW(0, u"OpeningTestWindow", title, style, 10, 10, 80, 40, nullptr, nullptr, nullptr,
                           nullptr);
}

class OpeningBackendTest : public HeadlessTest {
protected:
    std::shared_ptr<RecordingBackend> recorder = std::make_shared<RecordingBackend>();
    std::promise<void> startEnds;
    // Read by `TearDown` to tell whether `startEnds` was already set, since a promise can be set
    // only once.
    std::atomic<bool> started{false};
    // Ready once the start's thread has ended, the backend having noted the
    // start's end before.
    std::promise<void> startThreadEnded;
    bool made = false;
    std::shared_ptr<OpeningBackend> opening;

    // Installs a backend whose start ends when the test says so; `whileMaking`
    // runs as it is made.
    void install(std::function<void()> whileMaking = {}) {
        std::shared_future<void> ends = startEnds.get_future().share();
        opening = std::make_shared<OpeningBackend>(
            SIZE{800, 600},
            [this, ends] {
                // The promise becomes ready only when the start thread exits, so once `endStart`
                // sees it, `started` is already true.
                startThreadEnded.set_value_at_thread_exit();
                ends.wait();
                started = true;
            },
            [this, whileMaking] {
                if (whileMaking) whileMaking();
                made = true;
                // The maker hands back the fixture's own recorder, so tests inspect what the made
                // backend received.
                return recorder;
            });
        InstallAsBackend(opening);
    }

    void endStart() {
        startEnds.set_value();
        // The 30-second bound turns a start that never ends into a failed test instead of a hang.
        ASSERT_EQ(startThreadEnded.get_future().wait_for(30s), std::future_status::ready)
            << "the start did not end";
    }

    void TearDown() override {
        // Releases a start thread the test never let finish, so that it can end.
        if (!started) startEnds.set_value();
        // Windows left by the test are taken down while the opening backend is still installed,
        // before the headless one is put back and the opening one released.
        EnumWindows(destroyWindowsOfThread, 0);
        InstallAsBackend(InstalledHeadless());
        opening.reset();
        HeadlessTest::TearDown();
    }
};

TEST_F(OpeningBackendTest, CallsBeforeTheStartEndsReachTheBackendInTheirOrderOnceItIsMade) {
    install();
    HWND gone = popUp(u"gone");
    DestroyWindow(gone);
    HWND shown = popUp(u"shown");
    UpdateWindow(shown);
    SetWindowTextW(shown, u"renamed");
    // A call from another thread is kept with the rest, in the order it came.
    std::thread([&] { opening->SetClipboardText(u"from another thread"); }).join();
    EXPECT_FALSE(made);
    EXPECT_TRUE(recorder->calls.empty());

    ASSERT_NO_FATAL_FAILURE(endStart());
    // The first wait for events waits for the start and makes the backend.
    CurrentBackend().WaitForEvents(0);
    ASSERT_TRUE(made);
    EXPECT_EQ(recorder->callsOf(gone),
              (std::vector<std::string>{"created", "text", "shown", "hidden", "destroyed"}));
    EXPECT_EQ(recorder->callsOf(shown),
              (std::vector<std::string>{"created", "text", "shown", "present", "text"}));
    EXPECT_EQ(recorder->calls.back(), "clipboard");
    // A kept present hands on the pixels the window has now.
    ASSERT_EQ(recorder->presented.size(), 1u);
    EXPECT_EQ(recorder->presented[0], TopLevelSurface(shown).get());

    recorder->calls.clear();
    ShowWindow(shown, SW_HIDE);
    // Once the backend is made, calls reach it directly without being kept.
    EXPECT_EQ(recorder->callsOf(shown), std::vector<std::string>{"hidden"}) << "handed on at once";
}

TEST_F(OpeningBackendTest, TheFirstCallAfterTheStartEndedMakesTheBackendWithoutAWait) {
    // Making the backend may make windows of its own: their calls are kept
    // and handed on after the ones before them.
    HWND ownWindow = nullptr;
    // `ownWindow` is created inside the maker. Its style lacks WS_VISIBLE, as do the others here,
    // so no shown calls are recorded.
    install([&] { ownWindow = popUp(u"the backend's own", WS_POPUP); });
    HWND first = popUp(u"first", WS_POPUP);
    ASSERT_NO_FATAL_FAILURE(endStart());
    // Ending the start alone does not make the backend.
    EXPECT_FALSE(made);
    HWND second = popUp(u"second", WS_POPUP);
    // Creating `second` is the first call after the start ended, and it makes the backend.
    ASSERT_TRUE(made);
    using Calls = std::vector<std::string>;
    // The calls kept before the making come first, then the calls of the window made during it,
    // then those of `second`.
    EXPECT_EQ(recorder->calls,
              (Calls{RecordingBackend::Call("created", first), RecordingBackend::Call("text", first),
                     RecordingBackend::Call("created", ownWindow), RecordingBackend::Call("text", ownWindow),
                     RecordingBackend::Call("created", second), RecordingBackend::Call("text", second)}));
}

TEST_F(OpeningBackendTest, AWakeFromAnotherThreadBeforeTheBackendIsMadeEndsTheFirstWait) {
    install();
    // The wake comes before any wait and before the backend exists; the wait below must still see
    // it.
    std::thread([&] { CurrentBackend().Wake(); }).join();
    std::thread ender([&] {
        // The delay lets the wait begin before the start ends.
        std::this_thread::sleep_for(20ms);
        startEnds.set_value();
    });
    const auto waitStarted = std::chrono::steady_clock::now();
    CurrentBackend().WaitForEvents(5000);
    ender.join();
    // Set here so that `TearDown` does not set `startEnds` a second time if the start thread has
    // not yet reached its own assignment.
    started = true;
    EXPECT_TRUE(made);
    // The wait allowed 5000 ms, so ending in under 2 s shows the early wake ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - waitStarted, 2s) << "the wake was lost";
}

// Asked before the start ends, the backend being opened counts as the
// desktop's and gets the handler once made; asked after, it answers itself.
TEST_F(OpeningBackendTest, ADrawnHandlerSetWhileStartingReachesTheBackendOnceItIsMade) {
    install();
    HWND shown = popUp(u"shown");
    HWND drawn = nullptr;
    // Before the making, the handler is accepted and reported as taken without touching the
    // recorder.
    EXPECT_TRUE(opening->SetDrawnHandler([&](HWND window) { drawn = window; }));
    EXPECT_TRUE(recorder->calls.empty());

    endStart();
    CurrentBackend().WaitForEvents(0);
    ASSERT_TRUE(recorder->drawnHandler) << "the handler was lost";
    recorder->drawnHandler(shown);
    EXPECT_EQ(drawn, shown);
    // After the making, the answer comes from the recorder, whose `onDesktop` is still false.
    EXPECT_FALSE(opening->SetDrawnHandler([](HWND) {})) << "the headless backend made shows nothing";
    recorder->onDesktop = true;
    EXPECT_TRUE(opening->SetDrawnHandler([](HWND) {}));
}

TEST_F(OpeningBackendTest, TheScreenHasTheSizeGivenUntilTheBackendIsMadeThenTheBackends) {
    install();
    // These values come from the SIZE{800, 600} given in `install`.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    ASSERT_NO_FATAL_FAILURE(endStart());
    CurrentBackend().WaitForEvents(0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), HeadlessBackend::DefaultScreenWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), HeadlessBackend::DefaultScreenHeight);
}

} // namespace

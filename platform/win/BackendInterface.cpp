// The installed backend, the built-in one used when none is installed (it
// keeps time and the clipboard, and shows nothing), and the backend's window
// requests.
#include "platform/win/BackendInterface.h"

#include "platform/core/Clock.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/WindowObjects.h"
#include "platform/win/WindowPos.h"
#include "platform/win/Windows.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Shows nothing: window reports are ignored, the screen is composed from the windows' own pixels,
// the clipboard lives in memory, and dialogs, URLs and web views are refused.
class DetachedBackend : public Backend {
public:
    void WindowCreated(HWND, const TRect&) override {}
    void WindowDestroyed(HWND) override {}
    void WindowMoved(HWND, const TRect&) override {}
    void WindowShown(HWND, bool) override {}
    void WindowTextChanged(HWND, const WideString&) override {}
    void WindowShapeChanged(HWND, const std::optional<Region>&) override {}
    void WindowActivated(HWND) override {}
    void Present(HWND, const PixelSurface&, const Region&) override {}

    DWORD Milliseconds() override { return ClockMilliseconds(); }

    // Nothing here delivers input, so a wait ends only on Wake or on the timeout.
    void WaitForEvents(DWORD timeout) override {
        std::unique_lock lock(mutex_);
        if (timeout == INFINITE)
            wake_.wait(lock, [&] { return woken_; });
        else
            wake_.wait_for(lock, std::chrono::milliseconds(timeout), [&] { return woken_; });
        // Cleared so that one Wake ends one wait. A Wake before the wait leaves the flag set, and
        // the next wait returns at once.
        woken_ = false;
    }

    void Wake() override {
        std::lock_guard lock(mutex_);
        woken_ = true;
        wake_.notify_all();
    }

    void SetClipboardText(const WideString& text) override {
        std::lock_guard lock(mutex_);
        clipboard_ = text;
    }
    // Nothing until text is first set; empty text is kept as empty, not as none.
    std::optional<WideString> ClipboardText() override {
        std::lock_guard lock(mutex_);
        return clipboard_;
    }

    SIZE ScreenSize() override { return {defaultScreenWidth, defaultScreenHeight}; }
    void ReadScreen(const TRect& rect, PixelSurface& screen) override { ComposeScreen(rect, screen); }
    void SetCursorShape(CursorShape, HCURSOR) override {}
    void MovePointer(POINT) override {}
    bool RunFileDialog(FileDialogRequest&) override { return false; }
    bool OpenUrl(const WideString&) override { return false; }
    // No web view is made.
    std::unique_ptr<WebView> CreateWebView(HWND, const TRect&, WebViewEvents) override { return nullptr; }

private:
    static constexpr int defaultScreenWidth = 1024;
    static constexpr int defaultScreenHeight = 768;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    std::optional<WideString> clipboard_;
};

struct Installed {
    std::mutex mutex;
    // Starts with the built-in backend, so CurrentBackend always has one.
    std::shared_ptr<Backend> backend = std::make_shared<DetachedBackend>();
};

Installed& installed() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static Installed& state = *new Installed;
    return state;
}

void introduceWindows(Backend& backend) {
    // Iterates over a copy of the desktop's children, so changes to that list made by the backend
    // calls cannot disturb the loop.
    for (Window* topLevel : std::vector<Window*>(DesktopWindowObject().children)) {
        backend.WindowCreated(topLevel->handle, topLevel->rect);
        backend.WindowTextChanged(topLevel->handle, topLevel->text);
        if (auto shape = DesktopShape(*topLevel)) backend.WindowShapeChanged(topLevel->handle, shape);
        if (topLevel->layered) backend.WindowOpacityChanged(topLevel->handle, WindowOpacity(*topLevel));
        // Shown last, after its text, shape and opacity, so a visible window appears already
        // complete.
        backend.WindowShown(topLevel->handle, topLevel->style & WS_VISIBLE);
    }
}

} // namespace

// By default the text is converted at once and handed over through SetClipboardText.
void Backend::OfferClipboardText(std::shared_ptr<const ::ClipboardText> text) {
    SetClipboardText(text->ToWide());
}

void SetBackend(std::shared_ptr<Backend> backend) {
    if (!backend) backend = std::make_shared<DetachedBackend>();
    {
        std::lock_guard lock(installed().mutex);
        installed().backend = backend;
    }
    SIZE screen = backend->ScreenSize();
    Backend* reader = backend.get();
    SetScreenPixelReader(
        [reader](const TRect& rect, PixelSurface& pixels) { reader->ReadScreen(rect, pixels); }, screen.cx,
        screen.cy);
    // Windows that already exist are announced only after the new backend is installed.
    introduceWindows(*backend);
}

Backend& CurrentBackend() {
    std::lock_guard lock(installed().mutex);
    return *installed().backend;
}

// A window a modal one has disabled takes no input, the desktop's close
// included: an unmanaged modal window leaves the desktop sending its close
// to the window below it.
void DeliverCloseRequest(HWND window) {
    // Posted, not sent, so the close reaches the window through its own thread's message loop.
    if (IsWindowEnabled(window)) PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DeliverWindowBounds(HWND handle, const TRect& bounds) {
    Window* window = FindWindowObject(handle);
    // Unknown handles and windows owned by another thread are ignored.
    if (!window || window->thread.get() != &CurrentThread()) return;
    // Only position and size change; stacking order and activation stay as they are.
    SetWindowPos(handle, nullptr, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

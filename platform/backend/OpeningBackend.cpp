#include "platform/backend/OpeningBackend.h"

#include "platform/core/Clock.h"
#include "platform/win/Gdi.h"
#include "platform/win/Painting.h"

#include <utility>

OpeningBackend::OpeningBackend(SIZE screen, std::function<void()> prepare,
                               std::function<std::shared_ptr<Backend>()> make)
    : screen_(screen), interfaceThread_(std::this_thread::get_id()), make_(std::move(make)),
      preparing_([this, prepare = std::move(prepare)] {
          prepare();
          prepared_ = true;
      }) {}

OpeningBackend::~OpeningBackend() {
    if (preparing_.joinable()) preparing_.join();
}

std::shared_ptr<Backend> OpeningBackend::made() const {
    std::lock_guard lock(mutex_);
    return backend_;
}

void OpeningBackend::pass(Call call, Call kept) {
    if (onInterfaceThread() && prepared_) open();
    std::unique_lock lock(mutex_);
    if (backend_ && !replaying_) {
        std::shared_ptr<Backend> backend = backend_;
        lock.unlock();
        call(*backend);
        return;
    }
    kept_.push_back(kept ? std::move(kept) : std::move(call));
}

Backend& OpeningBackend::opened() {
    if (onInterfaceThread()) open();
    std::unique_lock lock(mutex_);
    // Another thread waits until the calls kept before its own are handed on.
    madeSignal_.wait(lock, [&] { return backend_ && (!replaying_ || onInterfaceThread()); });
    return *backend_;
}

// The screen the window system measured at first is the backend's now.
void OpeningBackend::followScreenSize(Backend& backend) {
    const SIZE screen = backend.ScreenSize();
    if (screen.cx == screen_.cx && screen.cy == screen_.cy) return;
    SetScreenPixelReader([this](const TRect& rect, PixelSurface& pixels) { ReadScreen(rect, pixels); },
                         screen.cx, screen.cy);
}

void OpeningBackend::open() {
    {
        std::lock_guard lock(mutex_);
        // Making the backend may make windows of its own, whose calls are kept.
        if (backend_ || making_) return;
        making_ = true;
    }
    if (preparing_.joinable()) preparing_.join();
    std::shared_ptr<Backend> backend = make_();
    followScreenSize(*backend);
    {
        std::lock_guard lock(mutex_);
        backend_ = backend;
        replaying_ = true;
    }
    // Calls made while the kept ones are handed on (by the backend's own
    // work, or by other threads) are kept too, and handed on after them.
    for (;;) {
        std::vector<Call> calls;
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            calls.swap(kept_);
            wake = std::exchange(wakeKept_, false);
            if (calls.empty() && !wake) {
                replaying_ = false;
                break;
            }
        }
        for (Call& call : calls)
            call(*backend);
        if (wake) backend->Wake();
    }
    madeSignal_.notify_all();
}

// ---- Window changes: handed on, or kept ----

void OpeningBackend::WindowCreated(HWND window, const TRect& bounds) {
    pass([=](Backend& backend) { backend.WindowCreated(window, bounds); });
}

void OpeningBackend::WindowDestroyed(HWND window) {
    pass([=](Backend& backend) { backend.WindowDestroyed(window); });
}

void OpeningBackend::WindowMoved(HWND window, const TRect& bounds) {
    pass([=](Backend& backend) { backend.WindowMoved(window, bounds); });
}

void OpeningBackend::WindowShown(HWND window, bool visible) {
    pass([=](Backend& backend) { backend.WindowShown(window, visible); });
}

void OpeningBackend::WindowTextChanged(HWND window, const WideString& text) {
    pass([=](Backend& backend) { backend.WindowTextChanged(window, text); });
}

void OpeningBackend::WindowShapeChanged(HWND window, const std::optional<Region>& shape) {
    pass([=](Backend& backend) { backend.WindowShapeChanged(window, shape); });
}

void OpeningBackend::WindowSizeLimits(HWND window, SIZE minimum, SIZE maximum) {
    pass([=](Backend& backend) { backend.WindowSizeLimits(window, minimum, maximum); });
}

void OpeningBackend::WindowOpacityChanged(HWND window, BYTE opacity) {
    pass([=](Backend& backend) { backend.WindowOpacityChanged(window, opacity); });
}

void OpeningBackend::WindowActivated(HWND window) {
    pass([=](Backend& backend) { backend.WindowActivated(window); });
}

void OpeningBackend::FocusMoved(HWND window) {
    pass([=](Backend& backend) { backend.FocusMoved(window); });
}

// A kept present shows the window's pixels as they are when it is handed on:
// the surface it named may be gone by then.
void OpeningBackend::Present(HWND window, const PixelSurface& pixels, const Region& changed) {
    pass([&](Backend& backend) { backend.Present(window, pixels, changed); },
         [=](Backend& backend) {
             if (std::shared_ptr<PixelSurface> surface = TopLevelSurface(window))
                 backend.Present(window, *surface, changed);
         });
}

void OpeningBackend::PresentBeforeWaiting(HWND window, const PixelSurface& pixels, const Region& changed) {
    pass([&](Backend& backend) { backend.PresentBeforeWaiting(window, pixels, changed); },
         [=](Backend& backend) {
             if (std::shared_ptr<PixelSurface> surface = TopLevelSurface(window))
                 backend.PresentBeforeWaiting(window, *surface, changed);
         });
}

// Handed on at once, the backend made answers; kept, the one being opened is
// a desktop's.
bool OpeningBackend::SetDrawnHandler(std::function<void(HWND window)> drawn) {
    bool onDesktop = true;
    pass([&](Backend& backend) { onDesktop = backend.SetDrawnHandler(drawn); },
         [drawn](Backend& backend) { backend.SetDrawnHandler(drawn); });
    return onDesktop;
}

void OpeningBackend::SetClipboardText(const WideString& text) {
    pass([=](Backend& backend) { backend.SetClipboardText(text); });
}

void OpeningBackend::OfferClipboardText(std::shared_ptr<const ::ClipboardText> text) {
    pass([text](Backend& backend) { backend.OfferClipboardText(text); });
}

void OpeningBackend::SetSelectionText(const WideString& text) {
    pass([=](Backend& backend) { backend.SetSelectionText(text); });
}

void OpeningBackend::SetCursorShape(CursorShape shape, HCURSOR cursor) {
    pass([=](Backend& backend) { backend.SetCursorShape(shape, cursor); });
}

void OpeningBackend::MovePointer(POINT screen) {
    pass([=](Backend& backend) { backend.MovePointer(screen); });
}

// ---- Time and waiting ----

// The time, the screen's size and the keys held are asked in the midst of the
// window system's work, at times with its locks held: they never make the
// backend.
DWORD OpeningBackend::Milliseconds() {
    if (std::shared_ptr<Backend> backend = made()) return backend->Milliseconds();
    return ClockMilliseconds();
}

void OpeningBackend::WaitForEvents(DWORD timeout) {
    opened().WaitForEvents(timeout);
}

void OpeningBackend::Wake() {
    std::unique_lock lock(mutex_);
    if (!backend_ || replaying_) {
        wakeKept_ = true;
        return;
    }
    std::shared_ptr<Backend> backend = backend_;
    lock.unlock();
    backend->Wake();
}

bool OpeningBackend::AnswerMayCome(int quietWaits) {
    return opened().AnswerMayCome(quietWaits);
}

// ---- What needs the desktop itself ----

std::optional<WideString> OpeningBackend::ClipboardText() {
    return opened().ClipboardText();
}

std::optional<std::uint64_t> OpeningBackend::ClipboardChangeCount() {
    return opened().ClipboardChangeCount();
}

SIZE OpeningBackend::ScreenSize() {
    if (std::shared_ptr<Backend> backend = made()) return backend->ScreenSize();
    return screen_;
}

void OpeningBackend::ReadScreen(const TRect& rect, PixelSurface& screen) {
    opened().ReadScreen(rect, screen);
}

// Before the desktop is there no key reached the program: the window system's
// own record of the keys holds.
std::optional<bool> OpeningBackend::KeyHeldOnDesktop(UINT virtualKey) {
    if (std::shared_ptr<Backend> backend = made()) return backend->KeyHeldOnDesktop(virtualKey);
    return std::nullopt;
}

bool OpeningBackend::RunFileDialog(FileDialogRequest& request) {
    return opened().RunFileDialog(request);
}

bool OpeningBackend::OpenUrl(const WideString& target) {
    return opened().OpenUrl(target);
}

std::unique_ptr<WebView> OpeningBackend::CreateWebView(HWND host, const TRect& clientRect,
                                                       WebViewEvents events) {
    return opened().CreateWebView(host, clientRect, std::move(events));
}

// A desktop backend whose toolkit is still starting on a thread of its own,
// so that the program makes its first windows meanwhile. The window system's
// calls are kept, in their order, and handed to the backend once it is made:
// at the first change to a window the user-interface thread reports after
// the start has ended, or at the first call that needs the desktop itself (a
// wait for its events, the screen's pixels, the clipboard's text), which
// waits for the start.
#pragma once

#include "platform/win/BackendInterface.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OpeningBackend : public Backend {
public:
    // `prepare` runs on a thread of its own; `make` then makes the backend on
    // the user-interface thread, the one constructing this. `screen` is the
    // screen's size until then.
    OpeningBackend(SIZE screen, std::function<void()> prepare,
                   std::function<std::shared_ptr<Backend>()> make);
    OpeningBackend(const OpeningBackend&) = delete;
    OpeningBackend& operator=(const OpeningBackend&) = delete;
    ~OpeningBackend() override;

    // ---- Backend ----
    void WindowCreated(HWND window, const TRect& bounds) override;
    void WindowDestroyed(HWND window) override;
    void WindowMoved(HWND window, const TRect& bounds) override;
    void WindowShown(HWND window, bool visible) override;
    void WindowTextChanged(HWND window, const WideString& text) override;
    void WindowShapeChanged(HWND window, const std::optional<Region>& shape) override;
    void WindowSizeLimits(HWND window, SIZE minimum, SIZE maximum) override;
    void WindowOpacityChanged(HWND window, BYTE opacity) override;
    void WindowActivated(HWND window) override;
    void FocusMoved(HWND window) override;
    void Present(HWND window, const PixelSurface& pixels, const Region& changed) override;
    void PresentBeforeWaiting(HWND window, const PixelSurface& pixels, const Region& changed) override;
    // Before the backend is made: true, the backend being opened being a
    // desktop's, and the handler is kept with the other calls. (Should its
    // display fail to open after all, the desktop's maker ends the program.)
    bool SetDrawnHandler(std::function<void(HWND window)> drawn) override;
    DWORD Milliseconds() override;
    void WaitForEvents(DWORD timeout) override;
    void Wake() override;
    bool AnswerMayCome(int quietWaits) override;
    void SetClipboardText(const WideString& text) override;
    void OfferClipboardText(std::shared_ptr<const ::ClipboardText> text) override;
    std::optional<WideString> ClipboardText() override;
    std::optional<std::uint64_t> ClipboardChangeCount() override;
    void SetSelectionText(const WideString& text) override;
    SIZE ScreenSize() override;
    void ReadScreen(const TRect& rect, PixelSurface& screen) override;
    void SetCursorShape(CursorShape shape, HCURSOR cursor) override;
    void MovePointer(POINT screen) override;
    std::optional<bool> KeyHeldOnDesktop(UINT virtualKey) override;
    bool RunFileDialog(FileDialogRequest& request) override;
    bool OpenUrl(const WideString& target) override;
    std::unique_ptr<WebView> CreateWebView(HWND host, const TRect& clientRect, WebViewEvents events) override;

private:
    using Call = std::function<void(Backend&)>;

    // The backend once it is made; null before. Any thread.
    std::shared_ptr<Backend> made() const;

    // Hands the call to the backend, made now if its start has ended and this
    // is the user-interface thread; keeps it (or `kept`, when given) otherwise.
    void pass(Call call, Call kept = nullptr);
    // The backend, waiting for its start to end.
    Backend& opened();
    // On the user-interface thread: makes the backend and hands it the calls kept.
    void open();
    void followScreenSize(Backend& backend);
    bool onInterfaceThread() const { return std::this_thread::get_id() == interfaceThread_; }

    const SIZE screen_;
    const std::thread::id interfaceThread_;
    std::function<std::shared_ptr<Backend>()> make_;
    std::atomic<bool> prepared_{false};
    std::thread preparing_;

    mutable std::mutex mutex_;
    std::condition_variable madeSignal_;
    std::shared_ptr<Backend> backend_;
    bool making_ = false;
    // The backend is made and the calls kept are being handed to it.
    bool replaying_ = false;
    std::vector<Call> kept_;
    bool wakeKept_ = false;
};

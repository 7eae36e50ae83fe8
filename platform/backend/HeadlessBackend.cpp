// The in-memory backend. Input goes straight into the window system's input
// queue; the screen is made up from the windows' own pixels.
#include "platform/backend/HeadlessBackend.h"

#include "platform/core/Clock.h"
#include "platform/core/CodePages.h"
#include "platform/win/BitmapFiles.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Messages.h"
#include "platform/win/Mouse.h"
#include "platform/win/Painting.h"
#include "platform/win/WindowTree.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

namespace {
// HeadlessWebViews is declared outside this namespace but stores pointers to this class, so the
// class must be declared before it.
class HeadlessWebView;
}

// The web views alive, which a view leaves when it goes, whether or not its
// backend is still there, and the pages they have read, kept by address as
// a browser's cache keeps them for every view of the program.
struct HeadlessWebViews {
    // Guards both views and keptPages. The view constructor and destructor, pageAt, webViewAt and
    // FocusMoved all lock it.
    std::mutex mutex;
    // Non-owning pointers, in creation order. Each view adds itself when constructed and removes
    // itself when destroyed.
    std::vector<const HeadlessWebView*> views;
    std::map<WideString, std::string> keptPages;
};

namespace {

// A browser over a rectangle of its host window that reads the page and
// reports its title and progress, drawing nothing.
class HeadlessWebView : public WebView {
public:
    // The view shares ownership of the registry, so a view that outlives its backend can still
    // remove itself safely.
    HeadlessWebView(std::shared_ptr<HeadlessWebViews> views, HWND host, const TRect& bounds,
                    WebViewEvents events)
        : views_(std::move(views)), host_(host), bounds_(bounds), events_(std::move(events)) {
        std::lock_guard lock(views_->mutex);
        views_->views.push_back(this);
    }
    ~HeadlessWebView() override {
        std::lock_guard lock(views_->mutex);
        std::erase(views_->views, this);
    }
    HeadlessWebView(const HeadlessWebView&) = delete;
    HeadlessWebView& operator=(const HeadlessWebView&) = delete;

    HWND Host() const { return host_; }
    // A point counts only when the view and its host are visible, the host is the window at that
    // point, and the point lies in the half-open bounds. With Left 0 and Right 100, x 99 is inside
    // and x 100 is outside.
    bool Covers(POINT screen) const {
        if (!visible_ || !IsWindowVisible(host_) || WindowFromPoint(screen) != host_) return false;
        POINT client = screen;
        ScreenToClient(host_, &client);
        return client.x >= bounds_.Left && client.x < bounds_.Right && client.y >= bounds_.Top &&
               client.y < bounds_.Bottom;
    }

    // Going to a new page drops any forward entries. With history [a,b,c] and current 1, the
    // history shrinks to [a,b]. It then becomes [a,b,url] with current 2 when intoHistory is set;
    // otherwise b is replaced.
    void Navigate(const WideString& url, const WebNavigation& how) override {
        // Without this guard, resizing an empty history to current_+1 would create a blank entry.
        if (!history_.empty()) history_.resize(current_ + 1);
        if (how.intoHistory || history_.empty())
            history_.push_back(url);
        else
            history_.back() = url;
        current_ = history_.size() - 1;
        load(url, how);
    }
    void GoBack() override {
        if (CanGoBack()) load(history_[--current_], {});
    }
    bool CanGoBack() const override { return current_ > 0 && current_ < history_.size(); }
    void GoForward() override {
        if (current_ + 1 < history_.size()) load(history_[++current_], {});
    }
    void Refresh() override {
        // Rereads the page instead of taking a kept copy. How copies are kept still follows
        // WebNavigation's default.
        if (current_ < history_.size()) load(history_[current_], {.fromKeptCopies = false});
    }
    void SetBounds(const TRect& clientRect) override { bounds_ = clientRect; }
    void SetVisible(bool visible) override { visible_ = visible; }
    WideString LocationUrl() const override {
        return current_ < history_.size() ? history_[current_] : WideString();
    }

private:
    static constexpr int progressMax = 100;

    static std::string pathOf(const WideString& url) {
        std::string path = UTF8Encode(url);
        const std::string scheme = "file://";
        if (path.rfind(scheme, 0) == 0) path = path.substr(scheme.size());
        std::size_t anchor = path.find('#');
        return anchor == std::string::npos ? path : path.substr(0, anchor);
    }

    // Searches a lowercased copy so that <TITLE> also matches, but cuts the text from the original
    // page so the title keeps its case. The positions line up because tolower never changes the
    // length. The 7 is the length of "<title>".
    static WideString titleOf(const std::string& page) {
        std::string lower = page;
        for (char& each : lower)
            each = static_cast<char>(std::tolower(static_cast<unsigned char>(each)));
        std::size_t start = lower.find("<title>");
        // When no opening tag is found, end stays npos and the title is empty.
        std::size_t end = start == std::string::npos ? start : lower.find("</title>", start);
        if (end == std::string::npos) return {};
        return AnsiToWide(page.substr(start + 7, end - start - 7));
    }

    // A file that cannot be opened or read gives an empty page, and load then reports the URL as
    // the title.
    static std::string readPage(const WideString& url) {
        std::ifstream file(pathOf(url), std::ios::binary);
        std::stringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }

    // The lock is held across the disk read, so loads from different views take turns. A kept copy
    // is used only when fromKeptCopies allows it.
    std::string pageAt(const WideString& url, const WebNavigation& how) {
        std::lock_guard lock(views_->mutex);
        if (how.fromKeptCopies) {
            auto kept = views_->keptPages.find(url);
            if (kept != views_->keptPages.end()) return kept->second;
        }
        std::string page = readPage(url);
        if (how.keepsCopies) views_->keptPages[url] = page;
        return page;
    }

    // Reports everything synchronously, before returning: progress 0 of 100, then the title, then
    // 100 of 100, then completion. Events with no handler are skipped.
    void load(const WideString& url, const WebNavigation& how) {
        if (events_.ProgressChanged) events_.ProgressChanged(0, progressMax);
        WideString title = titleOf(pageAt(url, how));
        if (events_.TitleChanged) events_.TitleChanged(title.empty() ? url : title);
        if (events_.ProgressChanged) events_.ProgressChanged(progressMax, progressMax);
        if (events_.NavigationCompleted) events_.NavigationCompleted(url);
    }

    std::shared_ptr<HeadlessWebViews> views_;
    HWND host_;
    TRect bounds_;
    bool visible_ = true;
    WebViewEvents events_;
    std::vector<WideString> history_;
    std::size_t current_ = 0;
};

} // namespace

HeadlessBackend::HeadlessBackend(SIZE screen)
    : screen_(screen), webViews_(std::make_shared<HeadlessWebViews>()) {}

// RecordProgramStarts installs a starter that captures this, so it has to be removed before the
// backend goes.
HeadlessBackend::~HeadlessBackend() {
    // The clock is the whole program's: a test's stepped time ends with its backend.
    if (stepped_) UseSteppedClock(false);
    if (recordingStarts_) SetProgramStarter(nullptr);
}

// ---- Windows ----

void HeadlessBackend::WindowCreated(HWND window, const TRect&) {
    std::lock_guard lock(mutex_);
    // A new window counts as hidden until WindowShown says otherwise.
    shown_[window] = false;
}

void HeadlessBackend::WindowDestroyed(HWND window) {
    std::lock_guard lock(mutex_);
    // Clears all three maps, so nothing recorded for this window lingers after it is gone.
    shown_.erase(window);
    opacity_.erase(window);
    shapes_.erase(window);
}

void HeadlessBackend::WindowMoved(HWND, const TRect&) {}

void HeadlessBackend::WindowShown(HWND window, bool visible) {
    std::lock_guard lock(mutex_);
    shown_[window] = visible;
}

void HeadlessBackend::WindowTextChanged(HWND, const WideString&) {}
void HeadlessBackend::WindowShapeChanged(HWND window, const std::optional<Region>& shape) {
    std::lock_guard lock(mutex_);
    if (shape)
        shapes_[window] = *shape;
    else
        shapes_.erase(window);
}

void HeadlessBackend::WindowOpacityChanged(HWND window, BYTE opacity) {
    std::lock_guard lock(mutex_);
    opacity_[window] = opacity;
}

void HeadlessBackend::WindowActivated(HWND) {}
// The pixels stay with the window system, where Capture reads them.
void HeadlessBackend::Present(HWND window, const PixelSurface&, const Region& changed) {
    // The handler receives only the window and the changed region; the pixels stay with the window
    // system.
    if (presentHandler_) presentHandler_(window, changed);
}

// ---- Time and waiting ----

DWORD HeadlessBackend::Milliseconds() {
    return ClockMilliseconds();
}

// While an idle handler is set, a wait runs that handler instead of blocking. inIdleHandler_ makes
// a wait from inside the handler a real wait, so the handler never runs reentrantly. The handler
// runs without mutex_ held, so it can call backend methods that lock it.
void HeadlessBackend::WaitForEvents(DWORD timeout) {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        ++waits_;
        if (!inIdleHandler_) handler = idleHandler_;
        inIdleHandler_ = static_cast<bool>(handler);
    }
    if (handler) {
        handler();
        std::lock_guard lock(mutex_);
        inIdleHandler_ = false;
        return;
    }
    std::unique_lock lock(mutex_);
    // With the stepped clock, a timed wait advances the clock by the timeout instead of sleeping.
    // An infinite wait cannot be stepped, so it still blocks until Wake.
    if (IsClockStepped() && timeout != INFINITE && !woken_) {
        lock.unlock();
        AdvanceClock(timeout);
        return;
    }
    if (timeout == INFINITE)
        wake_.wait(lock, [&] { return woken_; });
    else
        wake_.wait_for(lock, std::chrono::milliseconds(timeout), [&] { return woken_; });
    // Consumes the wake, so a Wake that arrives before the wait releases exactly one wait, and the
    // next wait blocks again.
    woken_ = false;
}

// The idle handler answers a box; the box is given up only once the handler
// has had a wait of its own since the box last asked. A due timer can take
// the box's first quiet turn without any wait, so counting turns alone would
// give up on a handler that never ran.
bool HeadlessBackend::AnswerMayCome(int quietWaits) {
    // Example: the box asks with quietWaits 0, which records waits_ and returns true. It asks
    // again with quietWaits 1: while waits_ is unchanged the answer is still true, and once a wait
    // has happened since the last ask it is false.
    std::lock_guard lock(mutex_);
    // With no handler, or with the handler already running, no answer can come from a further
    // wait.
    if (!idleHandler_ || inIdleHandler_) return false;
    const bool handlerHadItsTurn = quietWaits > 0 && waits_ != waitsWhenBoxAsked_;
    waitsWhenBoxAsked_ = waits_;
    return !handlerHadItsTurn;
}

void HeadlessBackend::Wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    wake_.notify_all();
}

void HeadlessBackend::UseSteppedTime(bool stepped) {
    // Remembered so that the destructor turns the program-wide stepped clock off again.
    stepped_ = stepped;
    UseSteppedClock(stepped);
}

std::size_t HeadlessBackend::WaitCount() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

void HeadlessBackend::AdvanceTime(DWORD milliseconds) {
    AdvanceClock(milliseconds);
}

void HeadlessBackend::SetIdleHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    idleHandler_ = std::move(handler);
}

void HeadlessBackend::SetPresentHandler(std::function<void(HWND, const Region&)> handler) {
    presentHandler_ = std::move(handler);
}

// ---- Clipboard, screen, pointer ----

void HeadlessBackend::SetClipboardText(const WideString& text) {
    std::lock_guard lock(mutex_);
    // Empty text is stored as no text, yet the change count still rises, so clearing counts as a
    // change.
    clipboard_ = text.empty() ? std::nullopt : std::optional<WideString>(text);
    ++clipboardChanges_;
}

std::optional<WideString> HeadlessBackend::ClipboardText() {
    std::lock_guard lock(mutex_);
    return clipboard_;
}

std::optional<std::uint64_t> HeadlessBackend::ClipboardChangeCount() {
    std::lock_guard lock(mutex_);
    return clipboardChanges_;
}

void HeadlessBackend::SetSelectionText(const WideString& text) {
    std::lock_guard lock(mutex_);
    selection_ = text;
}

WideString HeadlessBackend::SelectionText() const {
    std::lock_guard lock(mutex_);
    return selection_;
}

SIZE HeadlessBackend::ScreenSize() {
    return screen_;
}

// The image pointer is copied under the lock and the screen is composed outside it, so a
// concurrent SetScreenImage cannot free the image while it is being read.
void HeadlessBackend::ReadScreen(const TRect& rect, PixelSurface& screen) {
    std::shared_ptr<const PixelSurface> image;
    {
        std::lock_guard lock(mutex_);
        image = screenImage_;
    }
    ComposeScreen(rect, screen, image.get());
}

void HeadlessBackend::SetScreenImage(std::shared_ptr<const PixelSurface> image) {
    std::lock_guard lock(mutex_);
    screenImage_ = std::move(image);
}

void HeadlessBackend::SetCursorShape(CursorShape shape, HCURSOR) {
    std::lock_guard lock(mutex_);
    cursor_ = shape;
}

void HeadlessBackend::MovePointer(POINT) {}

// Returns nullopt until HoldKeyOnDesktop is first called. After that, any key not currently held
// reads as false.
std::optional<bool> HeadlessBackend::KeyHeldOnDesktop(UINT virtualKey) {
    std::lock_guard lock(mutex_);
    if (!keysHeldOnDesktop_) return std::nullopt;
    return keysHeldOnDesktop_->contains(virtualKey);
}

CursorShape HeadlessBackend::CurrentCursor() const {
    std::lock_guard lock(mutex_);
    return cursor_;
}

// ---- Desktop services ----

bool HeadlessBackend::RunFileDialog(FileDialogRequest& request) {
    // The request is recorded even when no answer is queued, in which case the call returns false.
    // Answers are used first in, first out. An answer with no names leaves FileName unchanged.
    std::lock_guard lock(mutex_);
    lastDialog_ = request;
    if (dialogAnswers_.empty()) return false;
    auto [names, filterIndex] = dialogAnswers_.front();
    dialogAnswers_.pop_front();
    request.FileNames = names;
    request.FilterIndex = filterIndex;
    if (!names.empty()) request.FileName = names.front();
    return true;
}

void HeadlessBackend::AnswerFileDialog(std::vector<WideString> fileNames, int filterIndex) {
    std::lock_guard lock(mutex_);
    dialogAnswers_.emplace_back(std::move(fileNames), filterIndex);
}

FileDialogRequest HeadlessBackend::LastFileDialog() const {
    std::lock_guard lock(mutex_);
    return lastDialog_;
}

bool HeadlessBackend::OpenUrl(const WideString& target) {
    std::lock_guard lock(mutex_);
    openedUrls_.push_back(target);
    return true;
}

// When recording, every program start is stored and reported as successful. The starter captures
// this, which the destructor accounts for.
void HeadlessBackend::RecordProgramStarts(bool record) {
    recordingStarts_ = record;
    if (!record) {
        SetProgramStarter(nullptr);
        return;
    }
    SetProgramStarter([this](const ShellProgramStart& start) {
        std::lock_guard lock(mutex_);
        startedPrograms_.push_back(start);
        return true;
    });
}

std::vector<ShellProgramStart> HeadlessBackend::StartedPrograms() const {
    std::lock_guard lock(mutex_);
    return startedPrograms_;
}

std::vector<WideString> HeadlessBackend::OpenedUrls() const {
    std::lock_guard lock(mutex_);
    return openedUrls_;
}

std::unique_ptr<WebView> HeadlessBackend::CreateWebView(HWND host, const TRect& clientRect,
                                                        WebViewEvents events) {
    return std::make_unique<HeadlessWebView>(webViews_, host, clientRect, std::move(events));
}

// Returns the host of the first view, in creation order, that covers the point. Covers calls
// window functions while the registry lock is held.
HWND HeadlessBackend::webViewAt(POINT screen) const {
    std::lock_guard lock(webViews_->mutex);
    for (const HeadlessWebView* view : webViews_->views)
        if (view->Covers(screen)) return view->Host();
    return nullptr;
}

// The registry lock is released before mutex_ is taken, so this method never holds both locks at
// once.
void HeadlessBackend::FocusMoved(HWND window) {
    bool hostsView = false;
    {
        std::lock_guard lock(webViews_->mutex);
        hostsView = window && std::ranges::any_of(webViews_->views, [window](const HeadlessWebView* view) {
                        return view->Host() == window;
                    });
    }
    std::lock_guard lock(mutex_);
    webViewWithKeys_ = hostsView ? window : nullptr;
}

HWND HeadlessBackend::WebViewWithKeys() const {
    std::lock_guard lock(mutex_);
    return webViewWithKeys_;
}

// ---- Input ----

POINT HeadlessBackend::toScreen(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

void HeadlessBackend::KeyDown(UINT virtualKey, const WideString& characters) {
    // While pageHasKeys is true, the key is dropped rather than delivered to the window system.
    if (!pageHasKeys()) DeliverKey(virtualKey, true, characters);
}

void HeadlessBackend::KeyUp(UINT virtualKey) {
    if (!pageHasKeys()) DeliverKey(virtualKey, false);
}

void HeadlessBackend::HoldKeyOnDesktop(UINT virtualKey, bool held) {
    std::lock_guard lock(mutex_);
    if (!keysHeldOnDesktop_) keysHeldOnDesktop_.emplace();
    if (held)
        keysHeldOnDesktop_->insert(virtualKey);
    else
        keysHeldOnDesktop_->erase(virtualKey);
}

// Modifiers go down in order and come up in reverse. For 'A' with {Ctrl, Shift}, the sequence is
// Ctrl down, Shift down, A down, A up, Shift up, Ctrl up.
void HeadlessBackend::PressKey(UINT virtualKey, std::initializer_list<UINT> modifiers) {
    if (pageHasKeys()) return;
    for (UINT modifier : modifiers)
        DeliverKey(modifier, true);
    DeliverKey(virtualKey, true);
    DeliverKey(virtualKey, false);
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier)
        DeliverKey(*modifier, false);
}

void HeadlessBackend::TypeText(const WideString& text) {
    if (!pageHasKeys()) DeliverCharacters(text);
}

void HeadlessBackend::MoveMouse(POINT screen) {
    DeliverMouseMove(screen);
}

void HeadlessBackend::MoveMouse(HWND window, POINT client) {
    DeliverMouseMove(toScreen(window, client));
}

void HeadlessBackend::MouseDown(HWND window, POINT client, MouseButton button) {
    POINT screen = toScreen(window, client);
    // A press over a web view reaches no window; the other window's press state is ended and focus
    // moves to the view's host.
    if (HWND host = webViewAt(screen)) {
        MousePressedElsewhere();
        SetFocus(host);
        return;
    }
    // The pointer moves first, so the press lands on the window under the pointer.
    DeliverMouseMove(screen);
    DeliverMouseButton(button, true, screen);
}

void HeadlessBackend::MouseUp(HWND window, POINT client, MouseButton button) {
    POINT screen = toScreen(window, client);
    // A release over a web view is dropped, matching how MouseDown treats the press.
    if (!webViewAt(screen)) DeliverMouseButton(button, false, screen);
}

void HeadlessBackend::Click(HWND window, POINT client, MouseButton button) {
    MouseDown(window, client, button);
    MouseUp(window, client, button);
}

void HeadlessBackend::DoubleClick(HWND window, POINT client) {
    Click(window, client);
    Click(window, client);
}

void HeadlessBackend::TurnWheel(HWND window, POINT client, int notches) {
    POINT screen = toScreen(window, client);
    DeliverMouseMove(screen);
    // Each notch is one WHEEL_DELTA (120), so 2 notches send 240 and -1 sends -120.
    DeliverMouseWheel(notches * WHEEL_DELTA, screen);
}

void HeadlessBackend::DropFiles(HWND window, POINT client, const std::vector<WideString>& files) {
    DeliverDroppedFiles(toScreen(window, client), files);
}

// Dispatches queued messages until the queue is empty. WM_QUIT is posted again so that an outer
// message loop still sees it, and any messages behind it stay queued.
void HeadlessBackend::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// ---- Reading back ----

std::shared_ptr<PixelSurface> HeadlessBackend::Capture(HWND window, bool clientOnly) const {
    return CaptureWindowPixels(window, clientOnly);
}

bool HeadlessBackend::SavePng(HWND window, const std::string& path, bool clientOnly) const {
    std::shared_ptr<PixelSurface> pixels = Capture(window, clientOnly);
    return pixels && WritePngFile(*pixels, path);
}

bool HeadlessBackend::IsShown(HWND window) const {
    std::lock_guard lock(mutex_);
    auto found = shown_.find(window);
    // A window never created, or already destroyed, reads as not shown.
    return found != shown_.end() && found->second;
}

BYTE HeadlessBackend::Opacity(HWND window) const {
    std::lock_guard lock(mutex_);
    auto found = opacity_.find(window);
    // A window whose opacity was never set reads as fully opaque, 255.
    return found != opacity_.end() ? found->second : BYTE{255};
}

std::optional<Region> HeadlessBackend::Shape(HWND window) const {
    std::lock_guard lock(mutex_);
    auto found = shapes_.find(window);
    if (found == shapes_.end()) return std::nullopt;
    return found->second;
}

// Focus and activation of the calling thread's windows.
#include "platform/win/Focus.h"

#include "platform/win/BackendInterface.h"
#include "platform/win/Messages.h"
#include "platform/win/Mouse.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace {

bool isInTree(HWND candidate, const Window& root) {
    Window* window = FindWindowObject(candidate);
    return window && (window == &root || IsDescendantOf(window, &root));
}

// Removes the window from its parent's child list under the window-table lock and reinserts it in
// front. A topmost window goes to the very front; any other goes before the first non-topmost
// sibling. For example, siblings [T1, A, B] with non-topmost B become [T1, B, A], so topmost
// windows stay ahead of the rest.
void bringToTop(Window& window) {
    std::lock_guard lock(WindowTableMutex());
    auto& siblings = window.parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &window), siblings.end());
    auto position = siblings.begin();
    if (!(window.exStyle & WS_EX_TOPMOST))
        position = std::find_if(siblings.begin(), siblings.end(),
                                [](const Window* sibling) { return !(sibling->exStyle & WS_EX_TOPMOST); });
    siblings.insert(position, &window);
}

// Collects the handles first, so the WM_ACTIVATEAPP sends in tellApplication walk this copy rather
// than the live child list.
std::vector<HWND> topLevelWindowsOf(const ThreadState& thread) {
    std::vector<HWND> found;
    for (Window* topLevel : DesktopWindowObject().children)
        if (topLevel->thread.get() == &thread) found.push_back(topLevel->handle);
    return found;
}

void tellApplication(const ThreadState& thread, bool active) {
    for (HWND topLevel : topLevelWindowsOf(thread))
        SendMessageW(topLevel, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// The new focus is stored before any message, so handlers see it. WM_SETFOCUS is skipped if a
// WM_KILLFOCUS handler has already moved the focus elsewhere. Returns the focus held on entry.
HWND changeFocus(ThreadState& thread, HWND target) {
    HWND previous = thread.focus;
    if (previous == target) return previous;
    thread.focus = target;
    if (previous && IsWindow(previous))
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(target), 0);
    if (target && thread.focus == target && IsWindow(target))
        SendMessageW(target, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    // A handler may have moved the focus on already; the backend hears of the last move only.
    if (thread.focus == target) CurrentBackend().FocusMoved(target);
    return previous;
}

Window& rootOwnerOf(Window& window) {
    Window* root = &window;
    while (root->owner)
        root = root->owner;
    return *root;
}

// The thread's active window is recorded first, then messages go out. The old window gets
// WM_NCACTIVATE and WM_ACTIVATE(WA_INACTIVE). The application is told of a change from no active
// window or to none. Then the new window gets its messages. If a handler destroys the new window
// or activates another, the rest is skipped.
void activate(ThreadState& thread, Window* window, WPARAM how) {
    HWND previous = thread.active;
    HWND next = window ? window->handle : nullptr;
    if (previous == next) return;
    if (window) {
        bringToTop(*window);
        // The root owner remembers its last active window; standInFor reads this back when the
        // owner is disabled.
        rootOwnerOf(*window).lastActivePopup = next;
    }
    thread.active = next;
    if (previous && IsWindow(previous)) {
        SendMessageW(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconicWindow(previous)),
                     reinterpret_cast<LPARAM>(next));
    }
    // Going from no active window to one makes this thread the foreground thread before
    // WM_ACTIVATEAPP is sent.
    if (!previous && next) {
        SetForegroundThread(CurrentThreadShared());
        tellApplication(thread, true);
    }
    if (previous && !next) tellApplication(thread, false);
    if (!next || !IsWindow(next) || thread.active != next) {
        // Deactivating to nothing also drops the keyboard focus.
        if (!next) changeFocus(thread, nullptr);
        return;
    }
    SendMessageW(next, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(next, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(how), IsIconicWindow(next)),
                 reinterpret_cast<LPARAM>(previous));
    // Looked up again because the activation handlers may have destroyed the window. The backend
    // hears only of windows directly under the desktop.
    if (Window* still = FindWindowObject(next); still && still->parent == &DesktopWindowObject())
        CurrentBackend().WindowActivated(next);
    Window* active = FindWindowObject(thread.active);
    // Focus left on a window outside the newly active window's tree is cleared.
    if (active && thread.focus && !isInTree(thread.focus, *active)) changeFocus(thread, nullptr);
}

bool canBeActivated(const Window& window) {
    return (window.style & WS_VISIBLE) && !(window.style & WS_DISABLED) &&
           !(window.exStyle & WS_EX_NOACTIVATE);
}

// The window that stands for `window` when the desktop activates or
// deactivates it: the window itself, or, when a modal window has disabled
// it, the window of its family active last (the modal one) if that can be
// active; nullptr when nothing can.
Window* standInFor(Window& window) {
    if (!(window.style & WS_DISABLED)) return &window;
    Window* last = FindWindowObject(rootOwnerOf(window).lastActivePopup);
    // The remembered window must be a different window of the same thread that can itself be
    // activated; otherwise nothing stands in.
    return last && last != &window && last->thread == window.thread && canBeActivated(*last) ? last : nullptr;
}

// Prefers the owner when it can be activated. Otherwise it takes the first eligible top-level
// window of the same thread in the desktop's child order, which bringToTop keeps front to back.
Window* successorOf(const Window& leaving) {
    if (leaving.owner && canBeActivated(*leaving.owner)) return leaving.owner;
    for (Window* topLevel : DesktopWindowObject().children)
        if (topLevel != &leaving && topLevel->thread == leaving.thread && canBeActivated(*topLevel))
            return topLevel;
    return nullptr;
}

} // namespace

WORD IsIconicWindow(HWND window) {
    Window* object = FindWindowObject(window);
    return object && (object->style & WS_MINIMIZE) ? 1 : 0;
}

// A null handle clears the focus. A root window is refused, and so is another thread's window,
// with ERROR_ACCESS_DENIED. Returns the focus held before the call.
HWND SetFocus(HWND handle) {
    ThreadState& thread = CurrentThread();
    if (!handle) return changeFocus(thread, nullptr);
    Window* window = WindowOrError(handle);
    if (!window || IsRootWindow(*window)) return nullptr;
    if (window->thread.get() != &thread) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    HWND previous = thread.focus;
    if (previous == handle) return previous;
    Window* topLevel = TopLevelOf(window);
    // The top-level window is activated before the focus moves. Activation may clear the focus and
    // its handlers may destroy the window, hence the IsWindow check that follows.
    if (topLevel && thread.active != topLevel->handle && topLevel->parent == &DesktopWindowObject())
        activate(thread, topLevel, WA_ACTIVE);
    if (IsWindow(handle)) changeFocus(thread, handle);
    return previous;
}

HWND GetFocus() {
    return CurrentThread().focus;
}

// A null handle deactivates the whole thread. Returns nullptr when the window is unknown or
// belongs to another thread, otherwise the previously active window, which may itself be null.
HWND SetActiveWindow(HWND handle) {
    ThreadState& thread = CurrentThread();
    HWND previous = thread.active;
    if (!handle) {
        DeactivateThread(thread);
        return previous;
    }
    Window* window = WindowOrError(handle);
    Window* topLevel = window ? TopLevelOf(window) : nullptr;
    if (!topLevel || topLevel->thread.get() != &thread) return nullptr;
    activate(thread, topLevel, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow() {
    return CurrentThread().active;
}

HWND GetForegroundWindow() {
    std::shared_ptr<ThreadState> thread = InputThread();
    return thread ? thread->active : nullptr;
}

// SetActiveWindow returns null when no window was active before, so success is also judged by
// whether the window ended up active. For example, with no active window, activating W returns
// null but GetActiveWindow() == W gives TRUE.
BOOL SetForegroundWindow(HWND window) {
    return SetActiveWindow(window) || GetActiveWindow() == window ? TRUE : FALSE;
}

void ActivateWindow(Window& window, WPARAM how) {
    Window* topLevel = TopLevelOf(&window);
    // Only windows of the calling thread whose top-level window sits directly under the desktop
    // are activated; other requests are ignored without an error.
    if (topLevel && topLevel->thread.get() == &CurrentThread() && topLevel->parent == &DesktopWindowObject())
        activate(CurrentThread(), topLevel, how);
}

void DeactivateThread(ThreadState& thread) {
    activate(thread, nullptr, WA_INACTIVE);
}

void LeaveHiddenWindow(Window& window) {
    ThreadState& thread = *window.thread;
    // Acts only when the window is the calling thread's active window. Activation passes to a
    // successor, or to nothing when none qualifies.
    if (&thread != &CurrentThread() || thread.active != window.handle) return;
    Window* successor = successorOf(window);
    if (successor)
        activate(thread, successor, WA_ACTIVE);
    else
        activate(thread, nullptr, WA_INACTIVE);
}

void LeaveWindowBeforeDestruction(Window& window) {
    ThreadState& thread = *window.thread;
    // Capture is released first, then activation moves away. The focus is cleared last only if it
    // still lies inside the window, since the move of activation may already have cleared it.
    if (thread.capture && isInTree(thread.capture, window)) ReleaseCapture();
    if (thread.active == window.handle) LeaveHiddenWindow(window);
    if (thread.focus && isInTree(thread.focus, window)) changeFocus(thread, nullptr);
}

void LeaveDisabledWindow(Window& window) {
    ThreadState& thread = *window.thread;
    if (thread.focus && isInTree(thread.focus, window)) changeFocus(thread, nullptr);
}

// Every per-thread handle equal to the window is reset. Only queued events already resolved to
// that window are dropped, under the thread's mutex.
void ForgetWindowInput(ThreadState& thread, HWND window) {
    for (HWND* reference : {&thread.focus, &thread.active, &thread.capture, &thread.mouseTrackWindow,
                            &thread.mouseWindow, &thread.lastClickWindow})
        if (*reference == window) *reference = nullptr;
    std::lock_guard lock(thread.mutex);
    std::erase_if(thread.input,
                  [&](const InputEvent& event) { return event.resolved && event.msg.hwnd == window; });
}

// The desktop may give its focus to a window a modal one has disabled: a
// window manager that does not manage the modal window leaves the focus on
// the window below it. As when the user activates such a window, the modal
// window is the one activated, so that the disabled one neither takes the
// keys nor comes over the modal window and hides it from the mouse.
void DeliverActivation(HWND handle, bool active) {
    Window* window = FindWindowObject(handle);
    if (!window || window->thread.get() != &CurrentThread()) return;
    window = standInFor(*window);
    if (!window) return;
    handle = window->handle;
    if (active)
        ActivateWindow(*window, WA_ACTIVE);
    else if (window->thread->active == handle)
        DeactivateThread(*window->thread);
}

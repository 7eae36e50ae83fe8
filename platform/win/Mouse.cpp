// Mouse input and capture.
#include "platform/win/Mouse.h"

#include "platform/win/BackendInterface.h"
#include "platform/win/Cursors.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/WindowTree.h"
#include "platform/win/Windows.h"

#include <cstdlib>

namespace {

// Non-client mouse messages sit this far below their client counterparts.
constexpr UINT nonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
constexpr DWORD defaultHoverTime = 400;

bool isButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

bool isButtonUp(UINT message) {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

UINT buttonKey(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return VK_RBUTTON;
    default:
        return VK_MBUTTON;
    }
}

// Keeps only the low 16 bits of each coordinate, so negatives survive as two's complement. For
// example, x = -5 packs as 0xFFFB and reads back as -5 once sign-extended from the low word.
LPARAM packPoint(POINT point) {
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

// A press pairs with the one before only when it is the same raw button message on the same
// window. Client-area presses also need a class with CS_DBLCLKS; non-client presses pair whatever
// the class.
bool isDoubleClick(const ThreadState& thread, const InputEvent& event, HWND window, bool client) {
    if (!isButtonDown(event.message) || thread.lastClickMessage != event.message ||
        thread.lastClickWindow != window)
        return false;
    if (client) {
        Window* object = FindWindowObject(window);
        if (!object || !object->windowClass || !(object->windowClass->style & CS_DBLCLKS)) return false;
    }
    // Unsigned subtraction, so a millisecond counter that wrapped between the two presses still
    // gives the true gap.
    DWORD elapsed = event.time - thread.lastClickTime;
    // The pointer may drift half the double-click rectangle each way. With an SM_CXDOUBLECLK of 4,
    // presses up to 2 pixels apart horizontally still pair.
    return elapsed <= GetDoubleClickTime() &&
           std::abs(event.point.x - thread.lastClickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(event.point.y - thread.lastClickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

// The window a mouse event goes to: the one holding the capture, else the
// one under the pointer, unless its top-level window is disabled.
Window* mouseTarget(const ThreadState& thread, POINT point, LRESULT& hit) {
    // While a window holds the capture, it gets every event and the hit stays HTCLIENT. So
    // captured input always arrives as client messages, and no hit test or disabled check runs.
    HWND target = thread.capture;
    hit = HTCLIENT;
    if (!target) {
        target = HitTestWindow(point, hit);
        if (!target) return nullptr;
        Window* topLevel = TopLevelOf(FindWindowObject(target));
        if (topLevel && (topLevel->style & WS_DISABLED)) return nullptr;
    }
    Window* window = FindWindowObject(target);
    // A window that belongs to another thread yields null, and ResolveMouseInput then drops the
    // event.
    return window && window->thread.get() == &thread ? window : nullptr;
}

// The wheel turns what is under the pointer, as on the X desktop, not what
// has the focus; what does not take it passes it on to its parent.
void resolveWheel(InputEvent& event) {
    // wParam carries the live MK_ flags in its low word and the wheel delta, stored in the event's
    // low word by DeliverMouseWheel, in its high word. lParam stays in screen coordinates.
    event.msg.message = WM_MOUSEWHEEL;
    event.msg.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(event.wParam));
    event.msg.lParam = packPoint(event.point);
}

void sendSetCursor(const InputEvent& event) {
    SendMessageW(event.msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(event.msg.hwnd),
                 MAKELPARAM(static_cast<WORD>(event.hitTest), static_cast<WORD>(event.message)));
}

// WM_MOUSEACTIVATE for a click into an inactive top-level window; true when the click is eaten.
// A captured click goes straight to the capture window and activates nothing.
bool activateOnClick(ThreadState& thread, const InputEvent& event) {
    if (thread.capture) return false;
    Window* target = FindWindowObject(event.msg.hwnd);
    Window* topLevel = target ? TopLevelOf(target) : nullptr;
    // Only a top-level window whose parent is the desktop, and which is not yet the thread's
    // active window, is offered activation.
    if (!topLevel || thread.active == topLevel->handle || topLevel->parent != &DesktopWindowObject())
        return false;
    LRESULT answer =
        SendMessageW(event.msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topLevel->handle),
                     MAKELPARAM(static_cast<WORD>(event.hitTest), static_cast<WORD>(event.message)));
    // The WM_MOUSEACTIVATE handler may destroy the window, so it is looked up again before
    // activating.
    if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && FindWindowObject(topLevel->handle))
        ActivateWindow(*topLevel, WA_CLICKACTIVE);
    // MA_NOACTIVATE lets the click through unchanged. Both eat answers swallow the click, whether
    // or not activation happened.
    return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

// Stores the raw button-down message, not the translated one, because isDoubleClick compares the
// next press's raw message against it.
void rememberClick(ThreadState& thread, const InputEvent& event) {
    UINT message = event.msg.message;
    bool doubled = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
                   message == WM_MBUTTONDBLCLK || message == WM_NCLBUTTONDBLCLK ||
                   message == WM_NCRBUTTONDBLCLK || message == WM_NCMBUTTONDBLCLK;
    // A double click starts a new count, so that a third click is a single one again.
    thread.lastClickMessage = doubled ? 0 : event.message;
    thread.lastClickWindow = event.msg.hwnd;
    thread.lastClickTime = event.time;
    thread.lastClickPoint = event.point;
}

void trackPointer(ThreadState& thread, const InputEvent& event) {
    HWND now = event.msg.hwnd;
    // A leave is posted only when the pointer moves off the window tracked for TME_LEAVE. Tracking
    // then ends entirely, hover included, and a new TrackMouseEvent call is needed.
    if (thread.mouseWindow != now && thread.mouseTrackWindow &&
        thread.mouseTrackWindow == thread.mouseWindow && (thread.mouseTrackFlags & TME_LEAVE)) {
        bool nonClient = thread.mouseTrackFlags & TME_NONCLIENT;
        PostMessageW(thread.mouseTrackWindow, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        thread.mouseTrackWindow = nullptr;
        thread.mouseTrackFlags = 0;
    }
    thread.mouseWindow = now;
    // Every event inside the tracked window restarts the hover timer, so WM_MOUSEHOVER waits until
    // the pointer has rested for the full hover time.
    if (thread.mouseTrackWindow == now && (thread.mouseTrackFlags & TME_HOVER))
        thread.hoverDue = event.time + thread.hoverTime;
}

// Bit 0x80 of keyState marks the button as held, and bit 0x01 flips on each press. Moves and wheel
// turns leave the state alone.
void updateButtonState(ThreadState& thread, UINT message) {
    if (message == WM_MOUSEMOVE || message == WM_MOUSEWHEEL) return;
    BYTE& state = thread.keyState[buttonKey(message)];
    if (isButtonUp(message)) {
        state &= ~0x80;
    } else {
        state |= 0x80;
        state ^= 0x01;
    }
}

} // namespace

WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (IsAsyncKeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (IsAsyncKeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (IsAsyncKeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (IsAsyncKeyDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (IsAsyncKeyDown(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

// Fills event.msg with the final message, window and coordinates. The event is marked resolved
// even when it is then dropped.
bool ResolveMouseInput(ThreadState& thread, InputEvent& event) {
    event.resolved = true;
    event.msg.time = event.time;
    event.msg.pt = event.point;
    LRESULT hit = HTCLIENT;
    Window* window = mouseTarget(thread, event.point, hit);
    if (!window) return false;
    HWND target = window->handle;
    event.msg.hwnd = target;
    // The wheel skips hit testing and double-click handling, and its hitTest field is left as it
    // was.
    if (event.message == WM_MOUSEWHEEL) {
        resolveWheel(event);
        return true;
    }
    event.hitTest = hit;
    bool client = hit == HTCLIENT;
    UINT message = event.message;
    // Each button's double-click message sits the same step above its down message. So adding the
    // left button's step also turns WM_RBUTTONDOWN into WM_RBUTTONDBLCLK.
    if (isDoubleClick(thread, event, target, client)) message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    if (client) {
        // Client messages carry client coordinates. A press at screen (500, 300) on a window whose
        // client origin is (100, 80) reports (400, 220).
        TPoint origin = ClientOriginOnScreen(*window);
        event.msg.message = message;
        event.msg.wParam = event.wParam;
        event.msg.lParam = packPoint({event.point.x - origin.x, event.point.y - origin.y});
    } else {
        // Shifting by nonClientOffset turns each client message into its WM_NC counterpart, for
        // example WM_LBUTTONDOWN into WM_NCLBUTTONDOWN. wParam then holds the hit-test code.
        event.msg.message = message - nonClientOffset;
        event.msg.wParam = static_cast<WPARAM>(hit);
        event.msg.lParam = packPoint(event.point);
    }
    return true;
}

// With removing false (a peek), only the hooks run. State changes, activation, WM_SETCURSOR and
// leave tracking happen only when the event is taken off the queue.
bool AcceptMouseInput(ThreadState& thread, InputEvent& event, bool removing) {
    MOUSEHOOKSTRUCT details{event.point, event.msg.hwnd, static_cast<UINT>(event.hitTest), 0};
    if (RunMouseHooks(removing, event.msg.message, details)) return false;
    if (!removing) return true;
    // Button state changes before activation, and even for a click that activation then eats.
    updateButtonState(thread, event.message);
    if (event.message == WM_MOUSEWHEEL) return true;
    bool eaten = false;
    if (isButtonDown(event.message)) {
        eaten = activateOnClick(thread, event);
        // The click is remembered even when activation ate it, so that press can still pair with
        // the next one.
        rememberClick(thread, event);
    }
    // No WM_SETCURSOR is sent while a window holds the capture. The IsWindow check covers a target
    // destroyed during activation.
    if (!thread.capture && IsWindow(event.msg.hwnd)) sendSetCursor(event);
    trackPointer(thread, event);
    // Also false when the target died during activation or WM_SETCURSOR, so nothing is delivered
    // to a dead handle.
    return !eaten && IsWindow(event.msg.hwnd);
}

// With the remembered click cleared, the next press on any window cannot become a double click.
void MousePressedElsewhere() {
    ThreadState& thread = CurrentThread();
    thread.lastClickMessage = 0;
    thread.lastClickWindow = nullptr;
}

// Returns the previous capture window. A handle that names no window fails with null and leaves
// the capture unchanged.
HWND SetCapture(HWND handle) {
    ThreadState& thread = CurrentThread();
    HWND previous = thread.capture;
    if (handle && !WindowOrError(handle)) return nullptr;
    // Setting the same window again sends no WM_CAPTURECHANGED.
    if (previous == handle) return previous;
    thread.capture = handle;
    // The capture switches before the notice goes out, so GetCapture in the old window's handler
    // already returns the new one. The new handle rides in lParam.
    if (previous && IsWindow(previous))
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    return previous;
}

BOOL ReleaseCapture() {
    SetCapture(nullptr);
    return TRUE;
}

HWND GetCapture() {
    return CurrentThread().capture;
}

// State lives in the calling thread, which tracks one window at a time; a successful new request
// replaces the earlier one.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request || request->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ThreadState& thread = CurrentThread();
    if (request->dwFlags & TME_QUERY) {
        request->dwFlags = thread.mouseTrackWindow ? thread.mouseTrackFlags : 0;
        request->hwndTrack = thread.mouseTrackWindow;
        request->dwHoverTime = thread.hoverTime;
        return TRUE;
    }
    if (!WindowOrError(request->hwndTrack)) return FALSE;
    if (request->dwFlags & TME_CANCEL) {
        // Cancel clears just the requested bits, and only for the window being tracked. A cancel
        // naming another window succeeds without effect.
        if (thread.mouseTrackWindow == request->hwndTrack) thread.mouseTrackFlags &= ~request->dwFlags;
        return TRUE;
    }
    if (thread.mouseWindow != request->hwndTrack) {
        // The pointer is elsewhere already: the leave is reported at once.
        if (request->dwFlags & TME_LEAVE)
            PostMessageW(request->hwndTrack,
                         (request->dwFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    thread.mouseTrackWindow = request->hwndTrack;
    thread.mouseTrackFlags = request->dwFlags;
    // HOVER_DEFAULT becomes 400 milliseconds, and the timer starts at this call rather than at the
    // last mouse event.
    thread.hoverTime = request->dwHoverTime == HOVER_DEFAULT ? defaultHoverTime : request->dwHoverTime;
    thread.hoverDue = CurrentMilliseconds() + thread.hoverTime;
    return TRUE;
}

// Fires once the hover time has run out, then clears TME_HOVER, so each hover needs a fresh
// request. Leave tracking stays in force.
void ServiceMouseHover(ThreadState& thread) {
    if (!thread.mouseTrackWindow || !(thread.mouseTrackFlags & TME_HOVER)) return;
    // The signed difference keeps the comparison right across a wrap of the millisecond counter.
    if (static_cast<int>(CurrentMilliseconds() - thread.hoverDue) < 0) return;
    thread.mouseTrackFlags &= ~TME_HOVER;
    POINT point;
    GetCursorPos(&point);
    // The cursor is read now and reported in the tracked window's client coordinates.
    ScreenToClient(thread.mouseTrackWindow, &point);
    PostMessageW(thread.mouseTrackWindow, WM_MOUSEHOVER, MouseKeyFlags(), packPoint(point));
}

// Returns INFINITE when no hover is pending and 0 when one is already due.
DWORD MillisecondsToMouseHover(ThreadState& thread) {
    if (!thread.mouseTrackWindow || !(thread.mouseTrackFlags & TME_HOVER)) return INFINITE;
    int remaining = static_cast<int>(thread.hoverDue - CurrentMilliseconds());
    return remaining <= 0 ? 0 : static_cast<DWORD>(remaining);
}

// ---- Input from the backend ----

namespace {

// The event is stamped when queued, so double-click and hover timing use queue time, not delivery
// time.
void queueMouse(UINT message, WPARAM wParam, POINT screen) {
    InputEvent event;
    event.kind = InputEvent::Kind::Mouse;
    event.message = message;
    event.wParam = wParam;
    event.point = screen;
    event.time = CurrentMilliseconds();
    QueueInput(std::move(event));
}

UINT buttonMessage(MouseButton button, bool down) {
    switch (button) {
    case MouseButton::Left:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

} // namespace

void DeliverMouseMove(POINT screen) {
    NoteCursorPosition(screen);
    queueMouse(WM_MOUSEMOVE, MouseKeyFlags(), screen);
}

void DeliverMouseButton(MouseButton button, bool down, POINT screen) {
    NoteCursorPosition(screen);
    UINT message = buttonMessage(button, down);
    // The async state is set before MouseKeyFlags runs, so a press includes its own MK_ flag in
    // wParam and a release leaves it out.
    SetAsyncKeyDown(buttonKey(message), down);
    queueMouse(message, MouseKeyFlags(), screen);
}

void DeliverMouseWheel(int delta, POINT screen) {
    NoteCursorPosition(screen);
    // Goes through SHORT then WORD so a negative turn fills the low 16 bits. For example, -120
    // becomes 0xFF88, which resolveWheel moves to the high word.
    queueMouse(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(static_cast<SHORT>(delta))), screen);
}

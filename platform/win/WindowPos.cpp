// SetWindowPos and what is built on it.
#include "platform/win/WindowPos.h"

#include "platform/win/BackendInterface.h"
#include "platform/win/Focus.h"
#include "platform/win/Gdi.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/Messages.h"
#include "platform/win/NonClient.h"
#include "platform/win/Painting.h"
#include "platform/win/Regions.h"
#include "platform/win/SystemInfo.h"

#include <algorithm>

namespace {

// Flags the window manager adds to WINDOWPOS for WM_WINDOWPOSCHANGED: the
// client area kept its size or its place.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
// These flags are set or cleared only by setWindowPos, for WM_WINDOWPOSCHANGED and then
// SendSizeAndMove to read.
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;
// Where minimised top-level windows are parked, as Windows parks them.
constexpr int minimisedPosition = -32000;
constexpr int minimisedWidth = 160;
constexpr int minimisedHeight = 24;

// Excludes top-level windows under the message root.
bool isOnDesktop(const Window& window) {
    return IsTopLevelWindow(window) && window.parent == &DesktopWindowObject();
}

// Returns siblings.end() when every sibling is topmost.
auto firstNonTopmost(std::vector<Window*>& siblings) {
    return std::find_if(siblings.begin(), siblings.end(),
                        [](const Window* sibling) { return !(sibling->exStyle & WS_EX_TOPMOST); });
}

// HWND_BOTTOM goes last and loses topmost. HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST go first
// within the window's band. A handle puts the window just after that sibling, and an unknown
// handle puts it last. Example: [T (topmost), A, B] with HWND_TOP for B gives [T, B, A].
void restack(Window& window, HWND insertAfter) {
    std::lock_guard lock(WindowTableMutex());
    auto& siblings = window.parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &window), siblings.end());
    bool topLevel = IsTopLevelWindow(window);
    // Only top-level windows change their topmost bit; a child given HWND_TOPMOST keeps its style
    // and goes to the top of its non-topmost band.
    if (insertAfter == HWND_TOPMOST && topLevel)
        window.exStyle |= WS_EX_TOPMOST;
    else if ((insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM) && topLevel)
        window.exStyle &= ~WS_EX_TOPMOST;
    if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(&window);
        return;
    }
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        bool topmost = window.exStyle & WS_EX_TOPMOST;
        siblings.insert(topmost ? siblings.begin() : firstNonTopmost(siblings), &window);
        return;
    }
    auto after = std::find_if(siblings.begin(), siblings.end(),
                              [&](const Window* sibling) { return sibling->handle == insertAfter; });
    siblings.insert(after == siblings.end() ? siblings.end() : after + 1, &window);
}

// Show and hide flags that would change nothing are dropped, so later code treats them as real
// changes. Position and size are filled in under SWP_NOMOVE and SWP_NOSIZE, so x, y, cx and cy can
// be used without checking flags. Negative sizes become 0.
void normaliseFlags(const Window& window, WINDOWPOS& position) {
    if ((position.flags & SWP_SHOWWINDOW) && (window.style & WS_VISIBLE)) position.flags &= ~SWP_SHOWWINDOW;
    if ((position.flags & SWP_HIDEWINDOW) && !(window.style & WS_VISIBLE)) position.flags &= ~SWP_HIDEWINDOW;
    if (position.flags & SWP_NOMOVE) {
        position.x = window.rect.Left;
        position.y = window.rect.Top;
    }
    if (position.flags & SWP_NOSIZE) {
        position.cx = window.rect.Width();
        position.cy = window.rect.Height();
    }
    position.cx = std::max(position.cx, 0);
    position.cy = std::max(position.cy, 0);
}

// WM_NCCALCSIZE works in parent coordinates; the answer in rgrc[0] is shifted back to window
// coordinates. Example: new rect {100,50,400,350}, handler answers {108,81,392,342}, giving client
// {8,31,292,292}. An inverted answer is clamped to zero size.
TRect newClientRect(Window& window, const TRect& oldRect, const TRect& newRect, WINDOWPOS& position) {
    NCCALCSIZE_PARAMS parameters;
    parameters.rgrc[0] = newRect;
    parameters.rgrc[1] = oldRect;
    parameters.rgrc[2] = OffsetRectBy(window.clientRect, oldRect.Left, oldRect.Top);
    parameters.lppos = &position;
    SendMessageW(window.handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&parameters));
    TRect client = OffsetRectBy(parameters.rgrc[0], -newRect.Left, -newRect.Top);
    client.Right = std::max(client.Right, client.Left);
    client.Bottom = std::max(client.Bottom, client.Top);
    return client;
}

// Only top-level windows on the desktop concern the backend.
void tellBackend(Window& window, bool geometryChanged, bool visibilityChanged) {
    if (!isOnDesktop(window)) return;
    if (geometryChanged) {
        // The surface is resized before the backend hears of the move, so the backend sees a
        // surface of the new size.
        ResizeWindowSurface(window);
        CurrentBackend().WindowMoved(window.handle, window.rect);
    }
    if (visibilityChanged) CurrentBackend().WindowShown(window.handle, window.style & WS_VISIBLE);
}

bool setWindowPos(Window& window, WINDOWPOS position) {
    HWND handle = window.handle;
    normaliseFlags(window, position);
    if (!(position.flags & SWP_NOSENDCHANGING)) {
        // The handler may edit position or destroy the window. Existence is checked by handle, and
        // the flags are normalised again because the handler may have changed them.
        SendMessageW(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        if (!FindWindowObject(handle)) return false;
        normaliseFlags(window, position);
    }
    // Captured before anything changes, so the old area can be invalidated.
    bool wasShowing = IsShowing(window);
    TRect oldRect = window.rect;
    TRect oldClient = window.clientRect;
    TRect newRect{position.x, position.y, position.x + position.cx, position.y + position.cy};
    bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
    bool moved = newRect.Left != oldRect.Left || newRect.Top != oldRect.Top;
    // The old area is invalidated before the window moves, so whatever it uncovers repaints.
    if (wasShowing && !(position.flags & SWP_NOREDRAW) &&
        (moved || sized || (position.flags & SWP_HIDEWINDOW)))
        InvalidateWindowArea(window);
    if (!(position.flags & SWP_NOZORDER)) restack(window, position.hwndInsertAfter);
    window.rect = newRect;
    if (sized || (position.flags & SWP_FRAMECHANGED))
        window.clientRect = newClientRect(window, oldRect, newRect, position);
    // The WM_NCCALCSIZE handler may have destroyed the window.
    if (!FindWindowObject(handle)) return false;
    if (position.flags & SWP_SHOWWINDOW) window.style |= WS_VISIBLE;
    if (position.flags & SWP_HIDEWINDOW) window.style &= ~WS_VISIBLE;
    // restoredRect follows rect only while the window is neither minimised nor maximised.
    if (!(window.style & (WS_MINIMIZE | WS_MAXIMIZE))) window.restoredRect = window.rect;
    tellBackend(window, moved || sized, position.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
    bool isShowing = IsShowing(window);
    // Moving a top-level desktop window repaints nothing, since its surface keeps its pixels. A
    // moved child must repaint at its new place.
    bool repaint =
        sized || (position.flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW)) || (moved && !isOnDesktop(window));
    if (isShowing && repaint && !(position.flags & SWP_NOREDRAW)) InvalidateWholeWindow(window);
    bool clientSized =
        window.clientRect.Width() != oldClient.Width() || window.clientRect.Height() != oldClient.Height();
    // SendSizeAndMove reads these flags to decide on WM_SIZE and WM_MOVE.
    position.flags = clientSized ? position.flags & ~SWP_NOCLIENTSIZE : position.flags | SWP_NOCLIENTSIZE;
    // Compared in parent coordinates, as window origin plus client offset, so a changed frame with
    // the window unmoved still counts as a move.
    bool clientMoved = newRect.Left + window.clientRect.Left != oldRect.Left + oldClient.Left ||
                       newRect.Top + window.clientRect.Top != oldRect.Top + oldClient.Top;
    position.flags = clientMoved ? position.flags & ~SWP_NOCLIENTMOVE : position.flags | SWP_NOCLIENTMOVE;
    // Children are never activated here; a hidden window gives up its state through
    // LeaveHiddenWindow.
    if (position.flags & SWP_HIDEWINDOW)
        LeaveHiddenWindow(window);
    else if (isShowing && !(position.flags & SWP_NOACTIVATE) && IsTopLevelWindow(window))
        ActivateWindow(window, WA_ACTIVE);
    // position is this function's own copy, so the handler sees the client flags added above.
    if (FindWindowObject(handle))
        SendMessageW(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    return true;
}

TRect workArea() {
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// A child fills its parent's client area, or keeps its rect while that area has no width. A
// top-level window covers the work area grown by its thinner side frame on every side, so its
// frame lies off the work area: work area {0,0,1920,1040} with 8-pixel frames gives
// {-8,-8,1928,1048}.
TRect maximisedRect(const Window& window) {
    if (!IsTopLevelWindow(window))
        return window.parent->clientRect.Width() > 0
                   ? TRect{0, 0, window.parent->clientRect.Width(), window.parent->clientRect.Height()}
                   : window.rect;
    TRect area = workArea();
    TRect margins = NonClientMargins(window.style, window.exStyle);
    int frame = std::min(margins.Left, margins.Right);
    return {area.Left - frame, area.Top - frame, area.Right + frame, area.Bottom + frame};
}

UINT showFlags(bool activate) {
    return SWP_NOZORDER | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE);
}

// SWP_FRAMECHANGED makes WM_NCCALCSIZE run again, since the minimised or maximised style just set
// can change the frame.
BOOL placeWindow(Window& window, const TRect& rect, bool show, bool activate) {
    UINT flags = SWP_FRAMECHANGED | (show ? showFlags(activate) : SWP_NOZORDER | SWP_NOACTIVATE);
    return setWindowPos(window,
                        {window.handle, nullptr, rect.Left, rect.Top, rect.Width(), rect.Height(), flags});
}

BOOL maximise(Window& window, bool activate) {
    // The rect is saved only when leaving the normal state, so going from minimised to maximised
    // keeps the rect from before minimising.
    if (!(window.style & (WS_MAXIMIZE | WS_MINIMIZE))) window.restoredRect = window.rect;
    window.style = (window.style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    return placeWindow(window, maximisedRect(window), true, activate);
}

BOOL minimise(Window& window, bool activate) {
    if (!(window.style & (WS_MAXIMIZE | WS_MINIMIZE))) window.restoredRect = window.rect;
    window.style = (window.style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    TRect parked{minimisedPosition, minimisedPosition, minimisedPosition + minimisedWidth,
                 minimisedPosition + minimisedHeight};
    // Only top-level windows are parked off screen; a minimised child keeps its rect.
    BOOL placed = placeWindow(window, IsTopLevelWindow(window) ? parked : window.rect, true, activate);
    // The thread is read only after checking that the window still exists. A minimised active
    // window that was not meant to be activated gives up activation.
    if (FindWindowObject(window.handle) && window.thread->active == window.handle && !activate)
        LeaveHiddenWindow(window);
    return placed;
}

BOOL restore(Window& window, bool activate) {
    // A window in the normal state is only shown, with its size and place kept.
    if (!(window.style & (WS_MAXIMIZE | WS_MINIMIZE)))
        return setWindowPos(
            window, {window.handle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | showFlags(activate)});
    window.style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    return placeWindow(window, window.restoredRect, true, activate);
}

void sendShowWindow(Window& window, bool show) {
    SendMessageW(window.handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
}

} // namespace

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* window = WindowOrError(handle);
    // Roots cannot be moved, sized or restacked.
    if (!window || IsRootWindow(*window)) return FALSE;
    return setWindowPos(*window, {handle, insertAfter, x, y, width, height, flags}) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND handle, int command) {
    Window* window = WindowOrError(handle);
    if (!window || IsRootWindow(*window)) return FALSE;
    bool wasVisible = window->style & WS_VISIBLE;
    bool child = window->style & WS_CHILD;
    switch (command) {
    case SW_HIDE:
        // Hiding a hidden window sends nothing and returns FALSE.
        if (!wasVisible) return FALSE;
        sendShowWindow(*window, false);
        if (FindWindowObject(handle))
            setWindowPos(*window, {handle, nullptr, 0, 0, 0, 0,
                                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE});
        return TRUE;
    // This first switch only rejects unknown commands; the second one acts on them.
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        break;
    case SW_SHOWMAXIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        break;
    default:
        SetLastError(ERROR_INVALID_SHOWWIN_COMMAND);
        return FALSE;
    }
    // WM_SHOWWINDOW is sent only when the window is becoming visible, and its handler may destroy
    // the window.
    if (!wasVisible) {
        sendShowWindow(*window, true);
        if (!FindWindowObject(handle)) return FALSE;
    }
    bool activate = !child && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                    command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE && command != SW_FORCEMINIMIZE;
    switch (command) {
    case SW_SHOWMAXIMIZED:
        maximise(*window, !child);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        // Of the minimising commands, only SW_SHOWMINIMIZED activates.
        minimise(*window, command == SW_SHOWMINIMIZED && !child);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
        restore(*window, activate);
        break;
    default:
        // SW_SHOW and SW_SHOWNA only show the window, in place.
        setWindowPos(*window, {handle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | showFlags(activate)});
        break;
    }
    // The result is the visibility before the call, not whether the call succeeded.
    return wasVisible ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND window) {
    // SWP_NOACTIVATE is not given, so a showing top-level window is activated as well as raised.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL IsIconic(HWND window) {
    Window* object = FindWindowObject(window);
    return object && (object->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    Window* object = FindWindowObject(window);
    return object && (object->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    Window* object = WindowOrError(window);
    if (!object || !rect) return FALSE;
    *rect = WindowRectOnScreen(*object);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    Window* object = WindowOrError(window);
    if (!object || !rect) return FALSE;
    *rect = {0, 0, object->clientRect.Width(), object->clientRect.Height()};
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    // Scroll bars are left out of the margins. A menu adds one SM_CYMENU height above the client
    // area.
    TRect margins = NonClientMargins(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle);
    rect->Left -= margins.Left;
    rect->Top -= margins.Top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->Right += margins.Right;
    rect->Bottom += margins.Bottom;
    return TRUE;
}

// Takes the region handle and deletes it. The old area is invalidated before the shape changes and
// the whole window after. The result is 1 for any existing window.
int SetWindowRgn(HWND handle, HRGN region, BOOL redraw) {
    Window* window = WindowOrError(handle);
    if (!window) return 0;
    if (redraw && IsShowing(*window)) InvalidateWindowArea(*window);
    if (region) {
        window->windowRegion = RegionOfHandle(region);
        DeleteObject(region);
    } else {
        window->windowRegion.reset();
    }
    if (isOnDesktop(*window)) CurrentBackend().WindowShapeChanged(handle, DesktopShape(*window));
    if (redraw && IsShowing(*window)) InvalidateWholeWindow(*window);
    return 1;
}

int GetWindowRgn(HWND handle, HRGN region) {
    Window* window = WindowOrError(handle);
    // ERROR also when the window has no region set.
    if (!window || !window->windowRegion || !region) return ERROR;
    HRGN copy = CreateRegionHandle(*window->windowRegion);
    // Copies through a temporary handle so the caller's region never shares the window's.
    int kind = CombineRgn(region, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    return kind;
}

namespace {

// Sizable windows, and windows that are neither popups nor children, have limits, but not while
// minimised or maximised.
bool hasTrackingLimits(const Window& window) {
    return ((window.style & WS_THICKFRAME) || !(window.style & (WS_POPUP | WS_CHILD))) &&
           !(window.style & (WS_MINIMIZE | WS_MAXIMIZE));
}

MINMAXINFO trackingLimits(Window& window) {
    MINMAXINFO info{};
    SIZE screen = CurrentBackend().ScreenSize();
    info.ptMaxSize = {screen.cx, screen.cy};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    // Defaults allow the screen size plus one frame on each side; the WM_GETMINMAXINFO handler may
    // change any of them.
    info.ptMaxTrackSize = {screen.cx + 2 * GetSystemMetrics(SM_CXFRAME),
                           screen.cy + 2 * GetSystemMetrics(SM_CYFRAME)};
    SendMessageW(window.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The maximum is raised to at least the minimum, because std::clamp needs its lower bound not
    // above its upper bound.
    info.ptMaxTrackSize.x = std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
    info.ptMaxTrackSize.y = std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
    return info;
}

} // namespace

void ApplyTrackingLimits(Window& window, WINDOWPOS& position) {
    if ((position.flags & SWP_NOSIZE) || !hasTrackingLimits(window)) return;
    const HWND handle = window.handle;
    const MINMAXINFO info = trackingLimits(window);
    // Example: minimum 136x39 and a request of 100x500 give a width of 136.
    position.cx = std::clamp(position.cx, info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
    position.cy = std::clamp(position.cy, info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
    // The desktop lets the user resize the window itself: it keeps to the
    // sizes the window last answered.
    if (FindWindowObject(handle) && isOnDesktop(window))
        CurrentBackend().WindowSizeLimits(handle, {info.ptMinTrackSize.x, info.ptMinTrackSize.y},
                                          {info.ptMaxTrackSize.x, info.ptMaxTrackSize.y});
}

// The client flags come from setWindowPos's WM_WINDOWPOSCHANGED. Coordinates are packed as 16-bit
// words, so -32000 becomes 0x8300 and reads back as a signed short.
void SendSizeAndMove(Window& window, const WINDOWPOS& position) {
    HWND handle = window.handle;
    if (!(position.flags & SWP_NOCLIENTMOVE)) {
        TPoint client{window.rect.Left + window.clientRect.Left, window.rect.Top + window.clientRect.Top};
        SendMessageW(handle, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    }
    // The WM_MOVE handler may have destroyed the window.
    Window* still = FindWindowObject(handle);
    if (!still || (position.flags & SWP_NOCLIENTSIZE)) return;
    WPARAM kind = (still->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                  : (still->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
    SendMessageW(handle, WM_SIZE, kind,
                 MAKELPARAM(static_cast<WORD>(still->clientRect.Width()),
                            static_cast<WORD>(still->clientRect.Height())));
}

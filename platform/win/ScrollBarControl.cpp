// The SCROLLBAR class: the bar's values and their clamping (those of a
// window's own scroll bars), its geometry and drawing, and the modal tracking
// of a press on an arrow, a page area or the thumb.
#include "platform/win/ScrollBarControl.h"

#include "platform/win/ScrollBars.h"

#include "platform/win/Cursors.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Drawing.h"
#include "platform/win/Edges.h"
#include "platform/win/Messages.h"
#include "platform/win/Mouse.h"
#include "platform/win/Painting.h"
#include "platform/win/StandardControls.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowPos.h"
#include "platform/win/WindowTree.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// The pieces of the bar in order from its start (top or left) to its end; None stands for a point
// outside every piece.
enum class Part { None, LineUpArrow, PageUpArea, Thumb, PageDownArea, LineDownArrow };

// Shortest thumb in pixels when a page is set, so a large range still leaves something to grab;
// placeThumb drops the thumb when even this length does not fit the track.
constexpr int minimumThumb = 8;
// The timer that repeats a held arrow or page area.
constexpr UINT_PTR repeatTimerId = 0xFFFB;
// Milliseconds before the first repeat of a held arrow or page area. Each tick then re-arms the
// timer with repeatInterval, so a held press notifies at once, again at 400 ms, then every 50 ms.
constexpr UINT firstRepeatDelay = 400;
constexpr UINT repeatInterval = 50;

// Everything one bar window keeps between messages. It is held through shared_ptr, so a modal
// press keeps its copy alive even if WM_NCDESTROY erases the table entry while the loop runs.
struct BarState {
    HWND window = nullptr;
    // A scroll bar control starts with an empty range.
    int minimum = 0;
    int maximum = 0;
    // Size of one page in range units. 0 means no page, which gives a thumb as long as the bar is
    // thick.
    UINT page = 0;
    int position = 0;
    // Position the thumb is drawn at while it is dragged; it is read only while tracking is true,
    // and dragging never changes position itself.
    int trackPosition = 0;
    bool tracking = false;
    // ESB_ flags. ESB_DISABLE_BOTH also removes the thumb from the layout and blocks presses on
    // it.
    UINT disabledArrows = ESB_ENABLE_BOTH;
    // The arrow or page area drawn pressed; None when nothing is held or the pointer has left the
    // held part.
    Part pushed = Part::None;
};

using StatePointer = std::shared_ptr<BarState>;

// Maps each bar window to its state. The mutex guards only the map; the BarState contents are not
// locked.
struct StateTable {
    std::mutex mutex;
    std::map<HWND, StatePointer> states;
};

StateTable& stateTable() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static StateTable& table = *new StateTable;
    return table;
}

// Returns a copy of the shared pointer, so the caller keeps the state alive after the lock is
// released. A window outside its WM_NCCREATE to WM_NCDESTROY span gets null.
StatePointer stateOf(HWND window) {
    StateTable& table = stateTable();
    std::lock_guard lock(table.mutex);
    auto found = table.states.find(window);
    return found == table.states.end() ? nullptr : found->second;
}

// The style is read live on each call, so a change to SBS_VERT shows in the next layout and the
// next notification.
bool isVertical(HWND window) {
    return (GetWindowLongPtrW(window, GWL_STYLE) & SBS_VERT) != 0;
}

// ---- Values ----------------------------------------------------------------------

int maximumPosition(const BarState& state) {
    // The highest position at which a whole page still fits: maximum minus (page − 1), but never
    // below minimum. Range 0..100 with page 10 gives 91; page 0 or 1 gives 100.
    return std::max(state.minimum, state.maximum - std::max<int>(static_cast<int>(state.page) - 1, 0));
}

// False when the range is a single value or a page covers all of it; for example, 0..9 with page
// 10 gives maximumPosition 0, equal to minimum.
bool canScroll(const BarState& state) {
    return maximumPosition(state) > state.minimum;
}

// Restores the rules every other function relies on: minimum ≤ maximum, page ≤ the number of
// values, and minimum ≤ position ≤ maximumPosition. A reversed range collapses onto its minimum.
void clamp(BarState& state) {
    state.maximum = std::max(state.maximum, state.minimum);
    // Number of values in the range, both ends included: 0..100 gives 101.
    UINT range = static_cast<UINT>(state.maximum - state.minimum) + 1;
    state.page = std::min(state.page, range);
    state.position = std::clamp(state.position, state.minimum, maximumPosition(state));
}

void repaint(const BarState& state) {
    InvalidateRect(state.window, nullptr, TRUE);
}

// Applies only the fields named in fMask, then clamps, so a position outside the range is stored
// as the nearest legal one. Returns that clamped position.
int setScrollInfo(BarState& state, const SCROLLINFO& info, bool redraw) {
    if (info.fMask & SIF_RANGE) {
        state.minimum = info.nMin;
        state.maximum = info.nMax;
    }
    if (info.fMask & SIF_PAGE) state.page = info.nPage;
    if (info.fMask & SIF_POS) state.position = info.nPos;
    clamp(state);
    // A change of range or page that leaves room to scroll re-enables both arrows. Without room,
    // the arrows are disabled only when SIF_DISABLENOSCROLL asks; otherwise they stay as they
    // were.
    if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
        if (canScroll(state))
            state.disabledArrows = ESB_ENABLE_BOTH;
        else if (info.fMask & SIF_DISABLENOSCROLL)
            state.disabledArrows = ESB_DISABLE_BOTH;
    }
    if (redraw) repaint(state);
    return state.position;
}

// Fills only the fields named in fMask. SIF_TRACKPOS reports the drag position during a thumb drag
// and the stored position at other times.
BOOL getScrollInfo(const BarState& state, SCROLLINFO* info) {
    if (!info) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = state.minimum;
        info->nMax = state.maximum;
    }
    if (info->fMask & SIF_PAGE) info->nPage = state.page;
    if (info->fMask & SIF_POS) info->nPos = state.position;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = state.tracking ? state.trackPosition : state.position;
    return TRUE;
}

// Returns the previous position.
int setPosition(BarState& state, int position, bool redraw) {
    // Read before the update, because setScrollInfo clamps the position and overwrites it.
    int previous = state.position;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = position;
    setScrollInfo(state, info, redraw);
    return previous;
}

int setRange(BarState& state, int minimum, int maximum, bool redraw) {
    // The returned position can differ from the stored one, because the new range clamps it:
    // position 50 with a new range of 0..20 returns 50 and stores 20.
    int previous = state.position;
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minimum;
    info.nMax = maximum;
    setScrollInfo(state, info, redraw);
    return previous;
}

BOOL enableArrows(BarState& state, UINT arrows) {
    // Matching flags return FALSE and skip the repaint.
    if (state.disabledArrows == arrows) return FALSE;
    state.disabledArrows = arrows;
    repaint(state);
    return TRUE;
}

// ---- Geometry --------------------------------------------------------------------

struct Geometry {
    // Taken from SBS_VERT. Every coordinate "along" the bar is y when this is true and x when it
    // is false.
    bool vertical = true;
    TRect bar;
    TRect upArrow;
    TRect downArrow;
    // Along the bar: where the track starts and ends, and the thumb (empty when there is none).
    int trackStart = 0;
    int trackEnd = 0;
    int thumbStart = 0;
    int thumbEnd = 0;
};

int along(const TRect& rect, bool vertical, bool end) {
    // Picks a rectangle's coordinate along the bar: its start edge, or its end edge when end is
    // set.
    return vertical ? (end ? rect.Bottom : rect.Top) : (end ? rect.Right : rect.Left);
}

void placeArrows(Geometry& geometry) {
    const TRect& bar = geometry.bar;
    int length = geometry.vertical ? bar.Height() : bar.Width();
    int thickness = geometry.vertical ? bar.Width() : bar.Height();
    // Arrows are square at the bar's thickness, but each shrinks to half the length on a bar too
    // short for two. A vertical bar 16 wide and 20 high gets 10-pixel arrows and an empty track.
    int arrow = std::min(thickness, length / 2);
    if (geometry.vertical) {
        geometry.upArrow = {bar.Left, bar.Top, bar.Right, bar.Top + arrow};
        geometry.downArrow = {bar.Left, bar.Bottom - arrow, bar.Right, bar.Bottom};
    } else {
        geometry.upArrow = {bar.Left, bar.Top, bar.Left + arrow, bar.Bottom};
        geometry.downArrow = {bar.Right - arrow, bar.Top, bar.Right, bar.Bottom};
    }
    // The track is whatever lies between the two arrows.
    geometry.trackStart = along(geometry.upArrow, geometry.vertical, true);
    geometry.trackEnd = along(geometry.downArrow, geometry.vertical, false);
}

// The thumb is as long as the page is to the range (the bar's thickness without a page).
void placeThumb(Geometry& geometry, const BarState& state, int position) {
    // No thumb when nothing can scroll or both arrows are disabled. thumbStart and thumbEnd then
    // stay 0, which hasThumb reads as no thumb.
    if (!canScroll(state) || state.disabledArrows == ESB_DISABLE_BOTH) return;
    int track = geometry.trackEnd - geometry.trackStart;
    int thickness = geometry.vertical ? geometry.bar.Width() : geometry.bar.Height();
    int range = state.maximum - state.minimum + 1;
    // Thumb length: track 200, page 10, range 0..99 (100 values) gives 20 pixels. The product is
    // taken in 64 bits, so track times page cannot overflow.
    int thumb =
        state.page == 0
            ? thickness
            : std::max(static_cast<int>(static_cast<long long>(track) * state.page / range), minimumThumb);
    // A thumb longer than the track is left out instead of being drawn over the arrows.
    if (thumb > track) return;
    // Nonzero here because canScroll passed above, so the division below is defined.
    int span = maximumPosition(state) - state.minimum;
    // Scales the position onto the free part of the track: track 200, thumb 20, positions 0..90,
    // position 45 gives an offset of 90.
    int offset = static_cast<int>(static_cast<long long>(track - thumb) * (position - state.minimum) / span);
    geometry.thumbStart = geometry.trackStart + offset;
    geometry.thumbEnd = geometry.thumbStart + thumb;
}

// Lays the bar out as if the thumb stood at position, which may be a drag position that is not
// stored. The client rectangle is read on each call, so a resize needs no cached layout.
Geometry geometryAt(const BarState& state, int position) {
    Geometry geometry;
    geometry.vertical = isVertical(state.window);
    RECT client{};
    GetClientRect(state.window, &client);
    geometry.bar = client;
    placeArrows(geometry);
    placeThumb(geometry, state, position);
    return geometry;
}

Geometry geometryOf(const BarState& state) {
    return geometryAt(state, state.tracking ? state.trackPosition : state.position);
}

bool hasThumb(const Geometry& geometry) {
    return geometry.thumbEnd > geometry.thumbStart;
}

// Without a thumb, both page areas meet at trackEnd, so PageUpArea takes the whole track while
// Thumb and PageDownArea are empty.
TRect partRect(const Geometry& geometry, Part part) {
    auto span = [&](int start, int end) {
        return geometry.vertical ? TRect{geometry.bar.Left, start, geometry.bar.Right, end}
                                 : TRect{start, geometry.bar.Top, end, geometry.bar.Bottom};
    };
    int thumbStart = hasThumb(geometry) ? geometry.thumbStart : geometry.trackEnd;
    int thumbEnd = hasThumb(geometry) ? geometry.thumbEnd : geometry.trackEnd;
    switch (part) {
    case Part::LineUpArrow:
        return geometry.upArrow;
    case Part::LineDownArrow:
        return geometry.downArrow;
    case Part::PageUpArea:
        return span(geometry.trackStart, thumbStart);
    case Part::Thumb:
        return span(thumbStart, thumbEnd);
    case Part::PageDownArea:
        return span(thumbEnd, geometry.trackEnd);
    default:
        return {};
    }
}

bool contains(const TRect& rect, POINT point) {
    return point.x >= rect.Left && point.x < rect.Right && point.y >= rect.Top && point.y < rect.Bottom;
}

// Arrows are tested before the track pieces. contains leaves out the right and bottom edges, so a
// point on a shared edge belongs to the later piece only.
Part partAt(const Geometry& geometry, POINT point) {
    for (Part part :
         {Part::LineUpArrow, Part::LineDownArrow, Part::Thumb, Part::PageUpArea, Part::PageDownArea})
        if (contains(partRect(geometry, part), point)) return part;
    return Part::None;
}

// ---- Drawing ---------------------------------------------------------------------

void paintBar(const BarState& state, HDC dc) {
    Geometry geometry = geometryOf(state);
    // Arrows look disabled when the window is disabled or nothing can scroll, whatever
    // disabledArrows says.
    bool enabled = IsWindowEnabled(state.window) && canScroll(state);
    bool upEnabled = enabled && !(state.disabledArrows & ESB_DISABLE_LTUP);
    bool downEnabled = enabled && !(state.disabledArrows & ESB_DISABLE_RTDN);
    DrawScrollBarArrow(dc, geometry.upArrow, geometry.vertical, false, upEnabled,
                       state.pushed == Part::LineUpArrow);
    DrawScrollBarArrow(dc, geometry.downArrow, geometry.vertical, true, downEnabled,
                       state.pushed == Part::LineDownArrow);
    // The parent chooses the brush of the track.
    HBRUSH track = ControlColourBrush(state.window, dc, WM_CTLCOLORSCROLLBAR);
    // A held page area is filled dark instead of with the parent's brush; this is how a press on
    // it shows.
    for (Part part : {Part::PageUpArea, Part::PageDownArea}) {
        RECT area = partRect(geometry, part);
        FillRect(dc, &area, state.pushed == part ? GetSysColorBrush(COLOR_3DDKSHADOW) : track);
    }
    // The thumb is a plain push-button frame and is never drawn pressed.
    if (hasThumb(geometry)) {
        RECT thumb = partRect(geometry, Part::Thumb);
        DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
}

void paint(const BarState& state) {
    PAINTSTRUCT paintStruct;
    HDC dc = BeginPaint(state.window, &paintStruct);
    if (!dc) return;
    paintBar(state, dc);
    EndPaint(state.window, &paintStruct);
}

// ---- Notifications and tracking ----------------------------------------------------

void notifyParent(HWND window, WORD code, int position) {
    // Sends WM_VSCROLL or WM_HSCROLL, chosen by the bar's own style. The code goes in the low
    // word, the position cut to 16 bits in the high word, and the bar's handle in lParam so the
    // parent can tell its bars apart. A bar without a parent notifies nobody.
    HWND parent = GetParent(window);
    if (!parent) return;
    SendMessageW(parent, isVertical(window) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(window));
}

// Only arrows and page areas are passed in; any other part falls through to SB_PAGEDOWN.
WORD codeForPart(Part part) {
    switch (part) {
    case Part::LineUpArrow:
        return SB_LINEUP;
    case Part::LineDownArrow:
        return SB_LINEDOWN;
    case Part::PageUpArea:
        return SB_PAGEUP;
    default:
        return SB_PAGEDOWN;
    }
}

// Each page area follows the arrow on its side, so disabling the up arrow also blocks paging up.
// The thumb is blocked only when both arrows are disabled.
bool arrowDisabled(const BarState& state, Part part) {
    if (part == Part::LineUpArrow || part == Part::PageUpArea) return state.disabledArrows & ESB_DISABLE_LTUP;
    if (part == Part::LineDownArrow || part == Part::PageDownArea)
        return state.disabledArrows & ESB_DISABLE_RTDN;
    return state.disabledArrows == ESB_DISABLE_BOTH;
}

// State of one modal press. It lives on startTracking's stack for the length of the loop.
struct Tracking {
    StatePointer state;
    Part part = Part::None;
    // Where the mouse is now, in client coordinates.
    POINT point;
    // Distance from the thumb's start to the point where it was grabbed. Keeping it stops the
    // thumb from jumping so that its start sits under the pointer.
    int grabOffset = 0;
    // Set by WM_LBUTTONUP, by the loss of capture, or by the window being destroyed; the modal
    // loop stops once it is set.
    bool finished = false;
};

// A held page area stops acting once the thumb reaches the pointer.
bool stillActs(const Tracking& tracking) {
    // Recomputes the layout at the current position. Once paging has brought the thumb under the
    // pointer, the part found there is Thumb, so repeats stop. Also false once the window is gone.
    return IsWindow(tracking.state->window) &&
           partAt(geometryOf(*tracking.state), tracking.point) == tracking.part;
}

void dragThumb(Tracking& tracking) {
    BarState& state = *tracking.state;
    // Laid out at the minimum only to learn trackStart and the thumb's length, which does not
    // depend on position.
    Geometry geometry = geometryAt(state, state.minimum);
    int thumb = geometry.thumbEnd - geometry.thumbStart;
    int room = geometry.trackEnd - geometry.trackStart - thumb;
    int pointer = geometry.vertical ? tracking.point.y : tracking.point.x;
    // The new thumb start is kept inside the track, so a pointer dragged past the bar pins the
    // position at an end instead of running beyond it.
    int start = std::clamp(pointer - tracking.grabOffset, geometry.trackStart, geometry.trackStart + room);
    int span = maximumPosition(state) - state.minimum;
    // Rounded to the nearest position. With room 180 and span 90, a thumb start 11 pixels in gives
    // (11·90 + 90) / 180 = 6. Room 0 leaves the position at minimum.
    int position =
        state.minimum +
        (room > 0 ? static_cast<int>((static_cast<long long>(start - geometry.trackStart) * span + room / 2) /
                                     room)
                  : 0);
    // Repaints and notifies only when the rounded position changes, so small pointer moves send
    // nothing.
    if (position == state.trackPosition) return;
    state.trackPosition = position;
    repaint(state);
    notifyParent(state.window, SB_THUMBTRACK, position);
}

POINT clientPointOf(HWND window, POINT screen) {
    ScreenToClient(window, &screen);
    return screen;
}

// Returns true for messages used up here and false for the others.
bool handleTrackingMessage(Tracking& tracking, MSG& msg) {
    BarState& state = *tracking.state;
    // A bar destroyed during the loop ends the press at once, without further work on it.
    if (!IsWindow(state.window)) {
        tracking.finished = true;
        return false;
    }
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        tracking.point = clientPointOf(state.window, msg.pt);
        // A release also moves the thumb to the release point before the press ends.
        if (tracking.part == Part::Thumb) {
            dragThumb(tracking);
        } else {
            // The held part looks pressed only while the pointer is over it. Leaving it pops it
            // out and stops the repeats without ending the press.
            Part pushed = stillActs(tracking) ? tracking.part : Part::None;
            if (pushed != state.pushed) repaint(state);
            state.pushed = pushed;
        }
        if (msg.message == WM_LBUTTONUP) tracking.finished = true;
        return true;
    case WM_TIMER:
        // Only the bar's own repeat timer is taken here; other timers are passed on.
        if (msg.hwnd != state.window || msg.wParam != repeatTimerId) return false;
        // Re-armed at the short interval on each tick, which replaces the longer first delay.
        SetTimer(state.window, repeatTimerId, repeatInterval, nullptr);
        if (stillActs(tracking)) notifyParent(state.window, codeForPart(tracking.part), 0);
        return true;
    // Keys are swallowed for the length of the press.
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        return true;
    default:
        // Any other message ends the press if the bar no longer holds the capture.
        if (GetCapture() != state.window) tracking.finished = true;
        return false;
    }
}

void finishTracking(Tracking& tracking) {
    BarState& state = *tracking.state;
    HWND window = state.window;
    KillTimer(window, repeatTimerId);
    // Capture is released only while the bar still holds it, so a capture taken by another window
    // is left alone.
    if (GetCapture() == window) ReleaseCapture();
    state.pushed = Part::None;
    // A drag ends with SB_THUMBPOSITION carrying the last drag position. The stored position is
    // not changed here.
    if (tracking.part == Part::Thumb) {
        state.tracking = false;
        if (IsWindow(window)) notifyParent(window, SB_THUMBPOSITION, state.trackPosition);
    }
    if (!IsWindow(window)) return;
    repaint(state);
    // Every press, whether a drag or not, ends with SB_ENDSCROLL.
    notifyParent(window, SB_ENDSCROLL, 0);
}

void startTracking(const StatePointer& state, POINT point) {
    Geometry geometry = geometryOf(*state);
    Part part = partAt(geometry, point);
    // A press off the parts, on a bar with nothing to scroll, or on a disabled side does nothing
    // and takes no capture.
    if (part == Part::None || !canScroll(*state) || arrowDisabled(*state, part)) return;
    Tracking tracking{state, part, point};
    // Capture keeps mouse messages coming to the bar while the pointer is outside it, so the loop
    // sees the release wherever it happens.
    SetCapture(state->window);
    if (part == Part::Thumb) {
        state->tracking = true;
        // The drag starts from the stored position, so the thumb is drawn where it was until the
        // pointer moves.
        state->trackPosition = state->position;
        tracking.grabOffset = (geometry.vertical ? point.y : point.x) - geometry.thumbStart;
        notifyParent(state->window, SB_THUMBTRACK, state->position);
    } else {
        state->pushed = part;
        repaint(*state);
        notifyParent(state->window, codeForPart(part), 0);
        // The first notification has just gone out; the timer supplies the repeats, starting after
        // firstRepeatDelay.
        SetTimer(state->window, repeatTimerId, firstRepeatDelay, nullptr);
    }
    // Each message goes through handleTrackingMessage until tracking.finished is set. Cleanup
    // follows whatever ended the press.
    RunModalLoop([&] { return tracking.finished; },
                 [&](MSG& msg) { return handleTrackingMessage(tracking, msg); });
    finishTracking(tracking);
}

// ---- Keyboard --------------------------------------------------------------------

// The SB_ code of a key, or -1 for keys the bar does not use.
int codeForKey(UINT key) {
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT:
        return SB_LINEDOWN;
    case VK_PRIOR:
        return SB_PAGEUP;
    case VK_NEXT:
        return SB_PAGEDOWN;
    case VK_HOME:
        return SB_TOP;
    case VK_END:
        return SB_BOTTOM;
    default:
        return -1;
    }
}

// ---- The window procedure ------------------------------------------------------------

// SBS_TOPALIGN and its kin give the bar the standard thickness at one edge of the rectangle.
void alignToEdge(HWND window, const CREATESTRUCTW& create) {
    DWORD style = static_cast<DWORD>(create.style);
    bool vertical = style & SBS_VERT;
    // For a vertical bar the same bit means left, so one test covers both orientations.
    bool first = style & SBS_TOPALIGN;
    bool last = style & SBS_BOTTOMALIGN;
    // With neither flag set, the bar keeps the rectangle it was created with.
    if (!first && !last) return;
    TRect rect{create.x, create.y, create.x + create.cx, create.y + create.cy};
    if (vertical) {
        int width = GetSystemMetrics(SM_CXVSCROLL);
        rect = first ? TRect{rect.Left, rect.Top, rect.Left + width, rect.Bottom}
                     : TRect{rect.Right - width, rect.Top, rect.Right, rect.Bottom};
    } else {
        int height = GetSystemMetrics(SM_CYHSCROLL);
        rect = first ? TRect{rect.Left, rect.Top, rect.Right, rect.Top + height}
                     : TRect{rect.Left, rect.Bottom - height, rect.Right, rect.Bottom};
    }
    // Moved without a repaint.
    MoveWindow(window, rect.Left, rect.Top, rect.Width(), rect.Height(), FALSE);
}

void createState(HWND window) {
    auto state = std::make_shared<BarState>();
    state->window = window;
    StateTable& table = stateTable();
    std::lock_guard lock(table.mutex);
    // Overwrites any entry left under a reused handle.
    table.states[window] = std::move(state);
}

void destroyState(HWND window) {
    StateTable& table = stateTable();
    std::lock_guard lock(table.mutex);
    table.states.erase(window);
}

// Returns nullopt for messages the bar does not handle; those go on to DefWindowProcW.
std::optional<LRESULT> barMessage(const StatePointer& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        alignToEdge(state->window, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
        return 0;
    case SBM_SETPOS:
        // A non-zero lParam asks for a repaint. The position from before the move is returned.
        return setPosition(*state, static_cast<int>(wParam), lParam != 0);
    case SBM_GETPOS:
        return state->position;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        return setRange(*state, static_cast<int>(wParam), static_cast<int>(lParam),
                        message == SBM_SETRANGEREDRAW);
    case SBM_GETRANGE:
        // Either pointer may be null to skip that value.
        if (wParam) *reinterpret_cast<LPINT>(wParam) = state->minimum;
        if (lParam) *reinterpret_cast<LPINT>(lParam) = state->maximum;
        return 0;
    case SBM_ENABLE_ARROWS:
        return enableArrows(*state, static_cast<UINT>(wParam));
    case SBM_SETSCROLLINFO:
        // A null SCROLLINFO is ignored and answers 0.
        if (!lParam) return 0;
        return setScrollInfo(*state, *reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
    case SBM_GETSCROLLINFO:
        return getScrollInfo(*state, reinterpret_cast<SCROLLINFO*>(lParam));
    case WM_PAINT:
        paint(*state);
        return 0;
    case WM_ERASEBKGND:
        // WM_PAINT covers every pixel.
        return 1;
    // Enabling changes how the arrows look and a resize changes the layout; both need a full
    // repaint.
    case WM_ENABLE:
    case WM_SIZE:
        repaint(*state);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Does not return until the press ends.
        startTracking(state, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        // Keys only notify; the position moves only when the parent sets it.
        if (int code = codeForKey(static_cast<UINT>(wParam)); code >= 0)
            notifyParent(state->window, static_cast<WORD>(code), 0);
        return 0;
    case WM_KEYUP:
        // Releasing a key the bar uses closes the action with SB_ENDSCROLL.
        if (codeForKey(static_cast<UINT>(wParam)) >= 0) notifyParent(state->window, SB_ENDSCROLL, 0);
        return 0;
    case WM_GETDLGCODE:
        // Asks dialogs to leave arrow keys to the bar instead of using them to move focus.
        return DLGC_WANTARROWS;
    default:
        return std::nullopt;
    }
}

// The state is created before, and removed before, anything else handles these two messages.
// WM_NCCREATE therefore already finds it, and WM_NCDESTROY and every message after it go to
// DefWindowProcW.
LRESULT scrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) createState(window);
    if (message == WM_NCDESTROY) destroyState(window);
    if (StatePointer state = stateOf(window))
        if (std::optional<LRESULT> result = barMessage(state, message, wParam, lParam)) return *result;
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

void RegisterScrollBarControlClass() {
    // The static initializer registers the class once per process, and later calls do nothing.
    // CS_DBLCLKS makes a fast second click arrive as WM_LBUTTONDBLCLK, which starts a press like a
    // first click.
    static const bool registered = [] {
        WNDCLASSEXW windowClass;
        windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = WindowProcFromFunction(scrollBarProcedure);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = ScrollBarClassName;
        return RegisterSystemClassW(&windowClass) != 0;
    }();
    (void)registered;
}

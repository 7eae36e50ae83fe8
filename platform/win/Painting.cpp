// Update regions, visible regions and the device contexts of windows.
#include "platform/win/Painting.h"

#include "platform/win/BackendInterface.h"
#include "platform/win/Caret.h"
#include "platform/win/Gdi.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/Messages.h"
#include "platform/win/Regions.h"
#include "platform/win/SysColors.h"
#include "platform/win/WindowPos.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The region WM_NCPAINT passes when the whole frame is to be painted.
const WPARAM wholeFrame = 1;

// Puts a rectangle at the origin and keeps its size. A window's rect becomes the whole window in
// its own coordinates; a clientRect becomes the client area in client coordinates.
TRect sizeRect(const TRect& rect) {
    return {0, 0, rect.Width(), rect.Height()};
}

// Takes the region by value, so the caller's region stays where it was.
Region offsetRegion(Region region, int dx, int dy) {
    region.Offset(dx, dy);
    return region;
}

// The part of another window that hides `window`: its rectangle and region, in top-level coordinates.
Region coverOf(const Window& other) {
    // The cover starts as the other window's full extent, placed at its origin in the top-level
    // window. A window region, given in that window's own coordinates, is moved along and narrows
    // it.
    TPoint origin = OriginInTopLevel(other);
    Region cover(OffsetRectBy(sizeRect(other.rect), origin.x, origin.y));
    if (other.windowRegion) cover = cover.Intersect(offsetRegion(*other.windowRegion, origin.x, origin.y));
    return cover;
}

Region withoutSiblingsAbove(Region visible, const Window& window) {
    // Children are kept front first, so the siblings met before `window` lie above it, and only
    // visible ones take anything away. Reaching `window` ends the walk, which leaves the siblings
    // below untouched.
    for (const Window* sibling : window.parent->children) {
        if (sibling == &window) break;
        if (sibling->style & WS_VISIBLE) visible = visible.Subtract(coverOf(*sibling));
    }
    return visible;
}

// What may be drawn of the window or its client area, in top-level coordinates.
Region visibleRegion(const Window& window, bool wholeWindow, bool clipChildren, bool clipSiblings) {
    // A window that is not showing has nothing to draw on, so its region is empty.
    if (!IsShowing(window)) return {};
    TPoint origin = OriginInTopLevel(window);
    // The client rectangle is already in window coordinates, so both choices are offset by the
    // same origin into top-level coordinates.
    TRect area = wholeWindow ? sizeRect(window.rect) : window.clientRect;
    Region visible(OffsetRectBy(area, origin.x, origin.y));
    if (window.windowRegion)
        visible = visible.Intersect(offsetRegion(*window.windowRegion, origin.x, origin.y));
    const Window* child = &window;
    // Climbs from the window to the last ancestor below the root. At each step the current child
    // loses the visible siblings above it, then the parent's client area and window region clip
    // what is left. The root itself clips nothing.
    for (const Window* parent = window.parent; parent && !IsRootWindow(*parent); parent = parent->parent) {
        // For the window itself the caller's flag decides; for ancestors their own WS_CLIPSIBLINGS
        // style does.
        bool clipsSiblings = child == &window ? clipSiblings : (child->style & WS_CLIPSIBLINGS);
        if (clipsSiblings) visible = withoutSiblingsAbove(visible, *child);
        TPoint parentOrigin = OriginInTopLevel(*parent);
        visible = visible.Intersect(Region(OffsetRectBy(parent->clientRect, parentOrigin.x, parentOrigin.y)));
        if (parent->windowRegion)
            visible = visible.Intersect(offsetRegion(*parent->windowRegion, parentOrigin.x, parentOrigin.y));
        child = parent;
    }
    // With clipChildren, each visible child's cover is cut out, so drawing in the parent cannot
    // reach over the children.
    if (clipChildren)
        for (const Window* each : window.children)
            if (each->style & WS_VISIBLE) visible = visible.Subtract(coverOf(*each));
    return visible;
}

// The surface is made on first use and is at least 1 by 1, so an empty window still has one. Later
// calls return the same shared surface; ResizeWindowSurface, not this, follows size changes.
std::shared_ptr<PixelSurface> ensureSurface(Window& topLevel) {
    int width = std::max(topLevel.rect.Width(), 1);
    int height = std::max(topLevel.rect.Height(), 1);
    if (!topLevel.surface) topLevel.surface = std::make_shared<PixelSurface>(width, height);
    return topLevel.surface;
}

void notePresent(Window& topLevel, const Region& area) {
    // Pending presentation only grows here and is cut to the top-level window's own bounds;
    // PresentPendingPixels empties it.
    topLevel.presentPending = topLevel.presentPending.Unite(area.Intersect(Region(sizeRect(topLevel.rect))));
}

// Fills `area` for a DC: the top-level surface, the corner of the window or client area on it, and
// the drawable region relative to that corner. `extra` is in screen coordinates and is intersected
// or subtracted as `intersectExtra` says. Fails for an unknown window or one without a top-level
// window.
bool fillArea(HWND handle, bool wholeWindow, WindowDrawingArea& area, DWORD flags, const Region* extra,
              bool intersectExtra) {
    Window* window = FindWindowObject(handle);
    if (!window) return false;
    // A DC of the desktop window draws on the whole screen; no surface or region is set here.
    if (window == &DesktopWindowObject()) {
        area.wholeScreen = true;
        return true;
    }
    Window* topLevel = TopLevelOf(window);
    if (!topLevel) return false;
    const bool useStyle = flags & DCX_USESTYLE;
    // DCX_CLIPCHILDREN and DCX_CLIPSIBLINGS always apply. With DCX_USESTYLE the window's style can
    // add clipping but never take it away.
    bool clipChildren = (flags & DCX_CLIPCHILDREN) || (useStyle && (window->style & WS_CLIPCHILDREN));
    bool clipSiblings = (flags & DCX_CLIPSIBLINGS) || (useStyle && (window->style & WS_CLIPSIBLINGS));
    Region visible = visibleRegion(*window, wholeWindow, clipChildren, clipSiblings);
    if (extra) {
        // Moves `extra` from screen coordinates into those of the top-level window, where
        // `visible` lies.
        TPoint topOrigin = WindowOriginOnScreen(*topLevel);
        Region translated = offsetRegion(*extra, -topOrigin.x, -topOrigin.y);
        visible = intersectExtra ? visible.Intersect(translated) : visible.Subtract(translated);
    }
    TPoint origin = OriginInTopLevel(*window);
    // For a client DC the origin moves to the client area's corner. A window at (10, 5) in its
    // top-level window with its client area at (3, 20) gives origin (13, 25).
    if (!wholeWindow) {
        origin.x += window->clientRect.Left;
        origin.y += window->clientRect.Top;
    }
    area.surface = ensureSurface(*topLevel);
    area.origin = origin;
    // The whole drawable area is marked for presentation as soon as the DC is set up. This happens
    // while the region is still in top-level coordinates.
    notePresent(*topLevel, visible);
    // The region handed over is relative to the DC's origin, the coordinates the drawing uses.
    visible.Offset(-origin.x, -origin.y);
    area.visible = visible;
    return true;
}

} // namespace

void RegisterWindowDrawingAreas() {
    // A function-local static runs the lambda once, even with several threads; later calls find
    // the lookup already set.
    static bool registered = [] {
        SetWindowDrawingAreaLookup([](HWND window, bool wholeWindow, WindowDrawingArea& area) {
            // DCs found through the lookup clip by the window's style and take no extra region.
            return fillArea(window, wholeWindow, area, DCX_USESTYLE, nullptr, false);
        });
        return true;
    }();
    (void)registered;
}

namespace {

// Splits a region given in client coordinates into the client part and whether it touches the frame.
struct Invalidation {
    // The request clipped to the client area, in client coordinates.
    Region client;
    // True when part of the request lies inside the window but outside the client area.
    bool touchesFrame = false;
};

Invalidation clipToWindow(const Window& window, const Region* region) {
    TRect client = sizeRect(window.clientRect);
    // A null region stands for the whole window: the full client area, with the frame counted as
    // touched.
    if (!region) return {Region(client), true};
    Invalidation result;
    result.client = region->Intersect(Region(client));
    // The whole window in client coordinates. A 100 by 80 window with its client area at (4, 20)
    // spans (-4, -20) to (96, 60).
    TRect whole = OffsetRectBy(sizeRect(window.rect), -window.clientRect.Left, -window.clientRect.Top);
    // Only the part inside the window and outside the client area counts; a region lying wholly
    // outside the window touches no frame.
    result.touchesFrame = !region->Intersect(Region(whole)).Subtract(Region(client)).IsEmpty();
    return result;
}

// RDW_ALLCHILDREN wins. Otherwise children are included unless RDW_NOCHILDREN is given or the
// window clips its children.
bool includesChildren(const Window& window, UINT flags) {
    if (flags & RDW_ALLCHILDREN) return true;
    return !(flags & RDW_NOCHILDREN) && !(window.style & WS_CLIPCHILDREN);
}

void redraw(Window& window, const Region* region, UINT flags);

void redrawChildren(Window& window, const Region* region, UINT flags) {
    for (Window* child : window.children) {
        if (!(child->style & WS_VISIBLE)) continue;
        // The child's part of the region, moved into the child's client coordinates.
        int dx = -(child->rect.Left + child->clientRect.Left);
        // Child rects are in the parent's client coordinates and client rects are in window
        // coordinates. Subtracting both moves the part into the child's client coordinates.
        int dy = -(child->rect.Top + child->clientRect.Top);
        Region childArea(child->rect);
        // A null region gives each child its whole rectangle; otherwise only the child's overlap
        // with the region counts.
        Region part = region ? region->Intersect(childArea) : childArea;
        if (part.IsEmpty()) continue;
        part.Offset(dx, dy);
        // RDW_FRAME is added because a child's frame lies inside the parent's client area and must
        // be invalidated with it.
        redraw(*child, &part, flags | RDW_FRAME);
    }
}

void redraw(Window& window, const Region* region, UINT flags) {
    // A window with redrawing turned off, or one that is not showing, keeps its state, and its
    // children are not visited.
    if (window.redrawDisabled || !IsShowing(window)) return;
    Invalidation target = clipToWindow(window, region);
    if (flags & RDW_INVALIDATE) {
        window.updateRegion = window.updateRegion.Unite(target.client);
        // Erasing is asked for only when something was actually added inside the client area.
        if ((flags & RDW_ERASE) && !target.client.IsEmpty()) window.eraseNeeded = true;
        if ((flags & RDW_FRAME) && target.touchesFrame) window.frameNeedsPaint = true;
    }
    if (flags & RDW_INTERNALPAINT) window.internalPaint = true;
    if (flags & RDW_VALIDATE) {
        window.updateRegion = window.updateRegion.Subtract(target.client);
        // Erasing is dropped only once the update region is empty; a partly validated window still
        // erases.
        if (window.updateRegion.IsEmpty()) window.eraseNeeded = false;
        if (flags & RDW_NOFRAME) window.frameNeedsPaint = false;
    }
    if (flags & RDW_NOINTERNALPAINT) window.internalPaint = false;
    if (flags & RDW_NOERASE) window.eraseNeeded = false;
    // Children receive the region already clipped to this window's client area. A null region
    // stays null, so each child takes its whole area.
    if (includesChildren(window, flags)) redrawChildren(window, region ? &target.client : nullptr, flags);
    // Wakes the thread while the update region or the frame still needs painting, or whenever
    // neither RDW_INVALIDATE nor RDW_VALIDATE was given, as with RDW_INTERNALPAINT alone.
    if (!(flags & (RDW_INVALIDATE | RDW_VALIDATE)) || !window.updateRegion.IsEmpty() ||
        window.frameNeedsPaint)
        WakeThread(*window.thread);
}

void paintFrameNow(Window& window) {
    if (!window.frameNeedsPaint) return;
    // The flag is cleared before WM_NCPAINT is sent, so a handler that calls back in does not
    // paint the frame twice.
    window.frameNeedsPaint = false;
    SendMessageW(window.handle, WM_NCPAINT, wholeFrame, 0);
}

bool needsPaint(const Window& window) {
    return !window.updateRegion.IsEmpty() || window.internalPaint;
}

// Paints the frame, then the client area, then recurses into the children, parents first. The
// window is looked up again after each message because a handler may destroy it.
void updateTree(HWND handle) {
    Window* window = FindWindowObject(handle);
    if (!window || !IsShowing(*window)) return;
    paintFrameNow(*window);
    window = FindWindowObject(handle);
    if (window && needsPaint(*window)) SendMessageW(handle, WM_PAINT, 0, 0);
    window = FindWindowObject(handle);
    if (!window) return;
    // Handles are copied before recursing because painting a child can add, remove or reorder
    // children.
    std::vector<HWND> children;
    for (Window* child : window->children)
        children.push_back(child->handle);
    for (HWND child : children)
        updateTree(child);
}

Region regionFromRect(const RECT* rect, const Window& window) {
    // A null rectangle means the whole client area.
    return rect ? Region(*rect) : Region(sizeRect(window.clientRect));
}

// Fails only when the handle names no window. Otherwise it applies the flags through redraw and
// reports success even when nothing changed.
BOOL changeUpdate(HWND handle, const Region* region, UINT flags) {
    Window* window = WindowOrError(handle);
    if (!window) return FALSE;
    redraw(*window, region, flags);
    return TRUE;
}

// Pending update inside the scrolled area moves with the pixels and is clipped to `clip`, and its
// old place is dropped. With update (0,0,10,10), dy 20, and scrolled and clip both the whole 100
// by 100 client, the result is (0,20,10,30).
void moveUpdateRegion(Window& window, const Region& scrolled, int dx, int dy, const Region& clip) {
    Region moving = window.updateRegion.Intersect(scrolled);
    Region moved = offsetRegion(moving, dx, dy).Intersect(clip);
    window.updateRegion = window.updateRegion.Subtract(scrolled).Unite(moved);
}

// A row's run of pixels that a scroll moves, in the surface's coordinates.
struct MovedRun {
    // The row, then the run's columns: left inclusive, right exclusive.
    int y;
    int left;
    int right;
    // Orders runs by row, then left to right within a row; movePixels walks this order forwards or
    // backwards.
    friend bool operator<(const MovedRun& one, const MovedRun& other) {
        return one.y != other.y ? one.y < other.y : one.left < other.left;
    }
};

// Moves the pixels of `destination` (client coordinates; `origin` is the
// client area's corner in the surface) from where they lay `dx`, `dy` away,
// as far as both places lie in the surface. The runs are moved in the order
// that reads each pixel before a run overwrites it: rows away from the
// direction of the scroll first, and in a row scrolled sideways the runs
// away from its direction first. A scroll step moves a window's worth of
// pixels, so no copy of them is made.
void movePixels(PixelSurface& surface, const Region& destination, TPoint origin, int dx, int dy) {
    // The pixels whose source, `dx` and `dy` away, is also on the surface. On a 100 by 100 surface
    // with dy 10 these are rows 10 to 99.
    const TRect inside = IntersectRects(surface.Bounds(), OffsetRectBy(surface.Bounds(), dx, dy));
    std::vector<MovedRun> runs;
    for (const TRect& part : destination.Rectangles()) {
        // Destination rectangles are moved from client to surface coordinates and cut to that
        // area.
        const TRect moved = IntersectRects(OffsetRectBy(part, origin.x, origin.y), inside);
        if (moved.Left >= moved.Right) continue;
        for (int y = moved.Top; y < moved.Bottom; ++y)
            runs.push_back({y, moved.Left, moved.Right});
    }
    std::sort(runs.begin(), runs.end());
    const auto move = [&](const MovedRun& run) {
        // memmove copes with a row whose source and destination runs overlap in a sideways scroll.
        std::memmove(surface.Row(run.y) + run.left, surface.Row(run.y - dy) + run.left - dx,
                     static_cast<std::size_t>(run.right - run.left) * sizeof(Pixel));
    };
    // In a downward scroll, later rows read earlier ones, so rows go bottom up. In a rightward
    // scroll with no vertical move, a row's runs go right to left.
    if (dy > 0 || (dy == 0 && dx > 0))
        std::for_each(runs.rbegin(), runs.rend(), move);
    else
        std::for_each(runs.begin(), runs.end(), move);
}

// Without a scroll rectangle every child moves, those outside the client area too.
void scrollChildren(Window& window, const RECT* scroll, const TRect& scrollRect, int dx, int dy) {
    // Iterates a copy because moving a child can change the child list. With a scroll rectangle
    // only children overlapping it move; each keeps its size and z order.
    for (Window* child : std::vector<Window*>(window.children))
        if (!scroll || !IsEmptyRect(IntersectRects(child->rect, scrollRect)))
            SetWindowPos(child->handle, nullptr, child->rect.Left + dx, child->rect.Top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void reportUpdate(const Region& invalid, HRGN update, LPRECT updateRect) {
    if (update) {
        // Copies into the caller's region through a temporary handle, which is deleted afterwards.
        HRGN copy = CreateRegionHandle(invalid);
        CombineRgn(update, copy, nullptr, RGN_COPY);
        DeleteObject(copy);
    }
    // An empty region reports a default TRect; otherwise the report is its bounding box.
    if (updateRect) *updateRect = invalid.IsEmpty() ? TRect{} : invalid.Bounds();
}

} // namespace

// ---- Update regions ----

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    // A null handle invalidates every top-level window whole, through a copy of the list, and
    // always succeeds.
    if (!handle) {
        for (Window* topLevel : std::vector<Window*>(DesktopWindowObject().children))
            InvalidateRect(topLevel->handle, nullptr, erase);
        return TRUE;
    }
    Window* window = WindowOrError(handle);
    if (!window) return FALSE;
    // The region is built after the handle is checked, because a null rectangle needs the window's
    // client size.
    Region region = regionFromRect(rect, *window);
    return changeUpdate(handle, &region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND handle, HRGN region, BOOL erase) {
    // A null region invalidates the whole client area.
    if (!region) return InvalidateRect(handle, nullptr, erase);
    Region area = RegionOfHandle(region);
    return changeUpdate(handle, &area, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    Window* window = WindowOrError(handle);
    if (!window) return FALSE;
    Region region = regionFromRect(rect, *window);
    // Validation is not passed down, so children keep their own update regions.
    return changeUpdate(handle, &region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND handle, HRGN region) {
    if (!region) return ValidateRect(handle, nullptr);
    Region area = RegionOfHandle(region);
    return changeUpdate(handle, &area, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase) {
    Window* window = WindowOrError(handle);
    if (!window) return FALSE;
    bool empty = window->updateRegion.IsEmpty();
    // The rectangle and the result are taken before erasing, so they describe the update region as
    // it was.
    if (rect) *rect = empty ? TRect{} : window->updateRegion.Bounds();
    // The DC is clipped to the update region. eraseNeeded is cleared before WM_ERASEBKGND is sent,
    // and the DC is released after it.
    if (erase && !empty && window->eraseNeeded) {
        HDC dc = GetDCEx(handle, nullptr, DCX_INTERSECTUPDATE | DCX_USESTYLE);
        window->eraseNeeded = false;
        SendMessageW(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(handle, dc);
    }
    return empty ? FALSE : TRUE;
}

int GetUpdateRgn(HWND handle, HRGN region, BOOL erase) {
    Window* window = WindowOrError(handle);
    // A null region handle fails the call; no region is created for it.
    if (!window || !region) return ERROR;
    HRGN copy = CreateRegionHandle(window->updateRegion);
    // The result is the kind CombineRgn reports for the copy, taken before any erasing.
    int kind = CombineRgn(region, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    // GetUpdateRect is called only for its erase step; its rectangle is not wanted.
    GetUpdateRect(handle, nullptr, erase);
    return kind;
}

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags) {
    // A null handle means the desktop window.
    Window* window = WindowOrError(handle ? handle : GetDesktopWindow());
    if (!window) return FALSE;
    // A region takes precedence over a rectangle; with neither, the whole window is meant.
    std::optional<Region> area;
    if (region)
        area = RegionOfHandle(region);
    else if (rect)
        area = Region(*rect);
    // For the desktop, each top-level window is redrawn whole with the same flags. The rectangle
    // and region are not passed on, and the list is copied because painting may change it.
    if (window == &DesktopWindowObject()) {
        for (Window* topLevel : std::vector<Window*>(window->children))
            RedrawWindow(topLevel->handle, nullptr, nullptr, flags);
        return TRUE;
    }
    redraw(*window, area ? &*area : nullptr, flags);
    // Either flag paints the whole tree at once, sending WM_NCPAINT and WM_PAINT where they are
    // needed.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) updateTree(handle);
    return TRUE;
}

// ---- Painting ----

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    Window* window = WindowOrError(handle);
    if (!window || !paint) return nullptr;
    // Makes sure the DC can find the window's pixels even if nothing has registered the lookup
    // yet.
    RegisterWindowDrawingAreas();
    // The caret stays off until EndPaint resumes it.
    SuspendCaret(*window->thread, handle);
    // The frame is painted before the client area. The window is looked up again because
    // WM_NCPAINT may destroy it.
    paintFrameNow(*window);
    window = FindWindowObject(handle);
    if (!window) return nullptr;
    // The update region is taken and cleared before any painting, so invalidations made while
    // painting stay for the next WM_PAINT.
    Region update = window->updateRegion.Intersect(Region(sizeRect(window->clientRect)));
    bool erase = window->eraseNeeded;
    window->updateRegion = {};
    window->eraseNeeded = false;
    window->internalPaint = false;
    TPoint clientOrigin{window->clientRect.Left, window->clientRect.Top};
    // Converts client to window to screen coordinates, because fillArea expects its extra region
    // on the screen.
    Region clip = offsetRegion(update, clientOrigin.x, clientOrigin.y);
    TPoint windowOrigin = WindowOriginOnScreen(*window);
    clip.Offset(windowOrigin.x, windowOrigin.y);
    WindowDrawingArea area;
    // The DC is limited to the taken update region, together with the style's clipping.
    fillArea(handle, false, area, DCX_USESTYLE, &clip, true);
    HDC dc = CreateDrawingAreaDC(handle, area);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    // rcPaint is in client coordinates. It is empty when nothing was invalid, as for a paint
    // caused only by RDW_INTERNALPAINT.
    paint->rcPaint = update.IsEmpty() ? TRect{} : update.Bounds();
    paint->fErase = FALSE;
    // fErase ends up TRUE only when erasing was needed and WM_ERASEBKGND returned zero, which
    // leaves the erasing to the painting code.
    if (erase)
        paint->fErase = SendMessageW(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint) {
    // Releases the DC that BeginPaint made. The caret comes back whenever the window still exists,
    // even without a DC.
    if (paint && paint->hdc) ReleaseDC(handle, paint->hdc);
    Window* window = FindWindowObject(handle);
    if (window) ResumeCaret(*window->thread, handle);
    return TRUE;
}

// What is painted here reaches the screen at once, as drawing on the screen
// does, also when no message is handled for a while afterwards.
BOOL UpdateWindow(HWND handle) {
    if (!WindowOrError(handle)) return FALSE;
    // Paints the pending frames and client areas of the window and its descendants, then presents
    // this thread's changed pixels without waiting.
    updateTree(handle);
    PresentPendingPixels(CurrentThread(), PresentMoment::Now);
    return TRUE;
}

// ---- Scrolling ----

int ScrollWindowEx(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags) {
    Window* window = WindowOrError(handle);
    if (!window) return ERROR;
    // All rectangles here are in client coordinates, and both the scroll and the clip rectangle
    // are cut to the client area.
    TRect client = sizeRect(window->clientRect);
    TRect scrollRect = scroll ? IntersectRects(*scroll, client) : client;
    TRect clipRect = clip ? IntersectRects(*clip, client) : client;
    SuspendCaret(*window->thread, handle);
    TPoint origin;
    std::shared_ptr<PixelSurface> surface = SurfaceOf(*window, origin);
    Region visible = VisibleClientRegion(*window);
    // Only pixels inside both the scroll and the clip rectangle take part.
    Region scrolled(IntersectRects(scrollRect, clipRect));
    Region source = scrolled.Intersect(visible);
    // Destinations must lie inside the clip rectangle and be visible. A fully visible 100 by 100
    // client scrolled by dy 10 gets destination (0,10,100,100).
    Region destination = offsetRegion(source, dx, dy).Intersect(Region(clipRect)).Intersect(visible);
    if (surface) movePixels(*surface, destination, origin, dx, dy);
    // What was scrolled but received no pixels is uncovered; in the example above that is
    // (0,0,100,10).
    Region invalid = scrolled.Intersect(visible).Subtract(destination);
    moveUpdateRegion(*window, scrolled, dx, dy, Region(clipRect));
    // The whole scroll rectangle, moved to the client area's corner in top-level coordinates, is
    // marked for presentation.
    if (Window* topLevel = TopLevelOf(window)) {
        TPoint clientInTop = OriginInTopLevel(*window);
        notePresent(*topLevel, Region(OffsetRectBy(scrollRect, clientInTop.x + window->clientRect.Left,
                                                   clientInTop.y + window->clientRect.Top)));
    }
    MoveCaretWithScroll(*window->thread, handle, scrollRect, dx, dy);
    if (flags & SW_SCROLLCHILDREN) scrollChildren(*window, scroll, scrollRect, dx, dy);
    // The uncovered area is invalidated in this window only; children keep their own update
    // regions.
    if (flags & SW_INVALIDATE)
        redraw(*window, &invalid, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) | RDW_NOCHILDREN);
    ResumeCaret(*window->thread, handle);
    reportUpdate(invalid, update, updateRect);
    // Returns the kind of the uncovered region.
    return invalid.Kind();
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
    // Children move only when there is no scroll rectangle; the uncovered area is always
    // invalidated and erased.
    UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(window, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR ? TRUE : FALSE;
}

// ---- Device contexts ----

HDC GetDCEx(HWND handle, HRGN clip, DWORD flags) {
    // A null window gives the screen's DC.
    if (!handle) return GetDC(nullptr);
    Window* window = WindowOrError(handle);
    if (!window) return nullptr;
    RegisterWindowDrawingAreas();
    std::optional<Region> extra;
    // DCX_INTERSECTRGN chooses intersecting; otherwise, with DCX_EXCLUDERGN, the region is
    // subtracted.
    bool intersect = flags & DCX_INTERSECTRGN;
    if (clip && reinterpret_cast<UINT_PTR>(clip) != wholeFrame &&
        (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        // Only a region handle given with DCX_INTERSECTRGN or DCX_EXCLUDERGN is read. The
        // wholeFrame value that WM_NCPAINT passes is no handle and adds no clipping.
        extra = RegionOfHandle(clip);
        // The region is the system's from here on; the DC keeps a copy.
        DeleteObject(clip);
    }
    if (flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) {
        // The update region goes from client to window to screen coordinates, the same coordinates
        // as the clip region.
        Region update = offsetRegion(window->updateRegion, window->clientRect.Left, window->clientRect.Top);
        TPoint origin = WindowOriginOnScreen(*window);
        update.Offset(origin.x, origin.y);
        // When a clip region was also given, the two are intersected, and the update flag then
        // decides whether the result is intersected or excluded.
        extra = extra ? extra->Intersect(update) : update;
        intersect = flags & DCX_INTERSECTUPDATE;
        // DCX_VALIDATE empties the update region as soon as the DC is asked for.
        if (flags & DCX_VALIDATE) window->updateRegion = {};
    }
    WindowDrawingArea area;
    // DCX_WINDOW makes a DC for the whole window; otherwise the DC covers the client area.
    if (!fillArea(handle, flags & DCX_WINDOW, area, flags, extra ? &*extra : nullptr, intersect))
        return nullptr;
    return CreateDrawingAreaDC(handle, area);
}

std::shared_ptr<PixelSurface> CaptureWindowPixels(HWND handle, bool clientOnly) {
    Window* window = FindWindowObject(handle);
    Window* topLevel = window ? TopLevelOf(window) : nullptr;
    if (!topLevel) return nullptr;
    // Makes the top-level surface if there is none yet.
    std::shared_ptr<PixelSurface> surface = ensureSurface(*topLevel);
    TPoint origin = OriginInTopLevel(*window);
    TRect area = clientOnly ? window->clientRect : sizeRect(window->rect);
    area = OffsetRectBy(area, origin.x, origin.y);
    // The copy is at least 1 by 1. Pixels of the area that lie off the surface keep whatever the
    // new surface starts with.
    auto copy = std::make_shared<PixelSurface>(std::max(area.Width(), 1), std::max(area.Height(), 1));
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            if (RectContains(surface->Bounds(), {area.Left + x, area.Top + y}))
                copy->Set(x, y, surface->At(area.Left + x, area.Top + y));
    return copy;
}

// Row by row: the magnifier reads the screen 40 times a second.
void ComposeScreen(const TRect& rect, PixelSurface& screen, const PixelSurface* desktopImage) {
    // Only the part of `rect` that lies on the screen surface is composed.
    const TRect area = IntersectRects(rect, screen.Bounds());
    const Pixel desktop = PixelFromColorRef(GetSysColor(COLOR_DESKTOP));
    const TRect imaged = desktopImage ? IntersectRects(area, desktopImage->Bounds()) : TRect{};
    for (int y = area.Top; y < area.Bottom; ++y) {
        Pixel* row = screen.Row(y);
        // Each row first gets the desktop colour, then the desktop image wherever the image covers
        // that row.
        std::fill(row + area.Left, row + area.Right, desktop);
        if (y >= imaged.Top && y < imaged.Bottom && imaged.Left < imaged.Right) {
            const Pixel* image = desktopImage->Row(y);
            std::copy(image + imaged.Left, image + imaged.Right, row + imaged.Left);
        }
    }
    // Top-level windows are kept front first, so they are drawn in reverse and the higher ones end
    // on top. A hidden window, or one without a surface yet, shows nothing.
    std::vector<Window*> topLevels = DesktopWindowObject().children;
    for (auto each = topLevels.rbegin(); each != topLevels.rend(); ++each) {
        Window& window = **each;
        if (!(window.style & WS_VISIBLE) || !window.surface) continue;
        // The surface can be smaller than the window's rectangle until ResizeWindowSurface runs,
        // so drawing is bounded by both.
        const TRect surfaceOnScreen{window.rect.Left, window.rect.Top,
                                    window.rect.Left + window.surface->Width(),
                                    window.rect.Top + window.surface->Height()};
        const TRect bounds = IntersectRects(IntersectRects(window.rect, area), surfaceOnScreen);
        // With a colour key, pixels of that colour are left out, compared only in the bits
        // PixelColourMask keeps.
        const std::optional<COLORREF> key = ColourKey(window);
        const Pixel keyPixel = key ? PixelFromColorRef(*key) : PixelBlack;
        for (int y = bounds.Top; y < bounds.Bottom; ++y) {
            const int windowY = y - window.rect.Top;
            const Pixel* source = window.surface->Row(windowY);
            Pixel* row = screen.Row(y);
            const int left = bounds.Left - window.rect.Left;
            const int right = bounds.Right - window.rect.Left;
            // Without a window region or colour key the row is copied whole; otherwise it is
            // copied pixel by pixel.
            if (!window.windowRegion && !key) {
                std::copy(source + left, source + right, row + bounds.Left);
                continue;
            }
            for (int windowX = left; windowX < right; ++windowX) {
                // The window region is in window coordinates, the same as windowX and windowY.
                if (window.windowRegion && !window.windowRegion->Contains(windowX, windowY)) continue;
                if (key && (source[windowX] & PixelColourMask) == keyPixel) continue;
                row[window.rect.Left + windowX] = source[windowX];
            }
        }
    }
}

// ---- For the window units ----

HWND WindowNeedingPaint(ThreadState& thread, HWND filter) {
    Window* filterWindow = filter ? FindWindowObject(filter) : nullptr;
    for (HWND handle : WindowsOfThread(thread)) {
        Window* window = FindWindowObject(handle);
        if (!window || !IsShowing(*window)) continue;
        if (filter && window != filterWindow && !IsDescendantOf(window, filterWindow)) continue;
        // A window whose frame alone needs painting gets WM_NCPAINT here and is not returned. A
        // window that also needs WM_PAINT has its frame painted in BeginPaint.
        if (window->frameNeedsPaint && !needsPaint(*window)) paintFrameNow(*window);
        // Looked up again because WM_NCPAINT may destroy the window.
        window = FindWindowObject(handle);
        if (window && needsPaint(*window)) return handle;
    }
    return nullptr;
}

void PresentPendingPixels(ThreadState& thread, PresentMoment moment) {
    // Walks a copy of the top-level list. Windows of other threads, windows with nothing pending
    // and windows without a surface are skipped.
    for (Window* topLevel : std::vector<Window*>(DesktopWindowObject().children)) {
        if (topLevel->thread.get() != &thread || topLevel->presentPending.IsEmpty() || !topLevel->surface)
            continue;
        // Pending is emptied before the backend is called, so changes made in the meantime gather
        // for the next round.
        const Region changed = std::exchange(topLevel->presentPending, Region());
        LayeredPixelsChanged(*topLevel, changed);
        if (moment == PresentMoment::BeforeWaiting)
            CurrentBackend().PresentBeforeWaiting(topLevel->handle, *topLevel->surface, changed);
        else
            CurrentBackend().Present(topLevel->handle, *topLevel->surface, changed);
    }
}

void InvalidateWindowArea(Window& window) {
    if (IsTopLevelWindow(window) || !window.parent) return;
    Window& parent = *window.parent;
    // The window's rectangle is already in the parent's client coordinates; its window region is
    // moved from window coordinates to match.
    Region area(window.rect);
    if (window.windowRegion)
        area = area.Intersect(offsetRegion(*window.windowRegion, window.rect.Left, window.rect.Top));
    // RDW_ALLCHILDREN passes the area to every child of the parent, including siblings that lay
    // under the window.
    redraw(parent, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void InvalidateWholeWindow(Window& window) {
    // A null region means the whole window, frame included.
    redraw(window, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void ResizeWindowSurface(Window& window) {
    // A window that has never drawn gets a surface of its current size later, from ensureSurface.
    if (!window.surface) return;
    int width = std::max(window.rect.Width(), 1);
    int height = std::max(window.rect.Height(), 1);
    // Sizes are compared after the 1 by 1 minimum, so an empty window keeps its 1 by 1 surface.
    if (window.surface->Width() == width && window.surface->Height() == height) return;
    auto resized = std::make_shared<PixelSurface>(width, height);
    // Pixels in the top-left corner common to both sizes are kept; the rest of the surface is new.
    const int keptWidth = std::min(width, window.surface->Width());
    for (int y = 0; y < std::min(height, window.surface->Height()); ++y)
        std::copy_n(window.surface->Row(y), keptWidth, resized->Row(y));
    window.surface = resized;
    // The whole resized surface is marked for presentation, replacing whatever was pending.
    window.presentPending = Region(resized->Bounds());
}

void NoteChangedPixels(Window& window, const TRect& windowRect) {
    Window* topLevel = TopLevelOf(&window);
    if (!topLevel) return;
    TPoint origin = OriginInTopLevel(window);
    notePresent(*topLevel, Region(OffsetRectBy(windowRect, origin.x, origin.y)));
}

std::shared_ptr<PixelSurface> SurfaceOf(Window& window, TPoint& clientOrigin) {
    Window* topLevel = TopLevelOf(&window);
    if (!topLevel) return nullptr;
    TPoint origin = OriginInTopLevel(window);
    // clientOrigin is set only when there is a top-level window; otherwise the caller's value
    // stays.
    clientOrigin = {origin.x + window.clientRect.Left, origin.y + window.clientRect.Top};
    return ensureSurface(*topLevel);
}

std::shared_ptr<PixelSurface> TopLevelSurface(HWND handle) {
    Window* window = FindWindowObject(handle);
    TPoint clientOrigin;
    return window ? SurfaceOf(*window, clientOrigin) : nullptr;
}

Region VisibleClientRegion(const Window& window) {
    // The window's own clipping styles decide, as they do for a DC with DCX_USESTYLE.
    Region visible =
        visibleRegion(window, false, window.style & WS_CLIPCHILDREN, window.style & WS_CLIPSIBLINGS);
    TPoint origin = OriginInTopLevel(window);
    // Converts from top-level to client coordinates by subtracting the window's origin in its
    // top-level window and the client area's corner.
    visible.Offset(-origin.x - window.clientRect.Left, -origin.y - window.clientRect.Top);
    return visible;
}

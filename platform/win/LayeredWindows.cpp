// Layered windows: the attributes kept with the window, and the opacity and
// the outline left by the colour key told to the backend.
#include "platform/win/LayeredWindows.h"

#include "platform/win/BackendInterface.h"
#include "platform/win/LastError.h"
#include "platform/win/WindowObjects.h"

#include <utility>
#include <vector>

namespace {

// Opacity that WindowOpacity reports when the window has no attributes or its flags lack
// LWA_ALPHA.
constexpr BYTE Opaque = 255;
// A flags value with any bit outside these two makes SetLayeredWindowAttributes fail with
// ERROR_INVALID_PARAMETER.
constexpr DWORD KnownFlags = LWA_COLORKEY | LWA_ALPHA;

// Only windows whose parent is the desktop object reach the backend; tellBackend and tellShape do
// nothing for any other window.
bool isOnDesktop(const Window& window) {
    return window.parent == &DesktopWindowObject();
}

void tellBackend(const Window& window) {
    if (isOnDesktop(window)) CurrentBackend().WindowOpacityChanged(window.handle, WindowOpacity(window));
}

void tellShape(const Window& window) {
    if (isOnDesktop(window)) CurrentBackend().WindowShapeChanged(window.handle, DesktopShape(window));
}

// The pixels inside `area` of any colour but `key`.
Region pixelsNotOfColour(const PixelSurface& surface, Pixel key, const TRect& area) {
    // One vector of spans per row, starting at area.Top, which Region::FromRows takes as the y of
    // the first row.
    std::vector<std::vector<RegionSpan>> rows;
    for (int y = area.Top; y < area.Bottom; ++y) {
        const Pixel* row = surface.Row(y);
        std::vector<RegionSpan>& spans = rows.emplace_back();
        for (int x = area.Left; x < area.Right;) {
            // Only the bits in PixelColourMask are compared. Example: a row A K K B over x 0..3
            // with key K gives the spans {0,1} and {3,4}.
            while (x < area.Right && (row[x] & PixelColourMask) == key)
                ++x;
            const int left = x;
            while (x < area.Right && (row[x] & PixelColourMask) != key)
                ++x;
            // A row that ends on key pixels would leave an empty span here, so it is not pushed.
            if (x > left) spans.push_back({left, x});
        }
    }
    return Region::FromRows(area.Top, rows);
}

// Worked out afresh over the whole window when the key comes or changes.
void keyChanged(Window& window) {
    const std::optional<COLORREF> key = ColourKey(window);
    // The reset comes first, so a key that went away leaves no shape. A window without a surface
    // yet gets a default Region.
    window.colourKeyShape.reset();
    if (key)
        window.colourKeyShape = window.surface ? pixelsNotOfColour(*window.surface, PixelFromColorRef(*key),
                                                                   window.surface->Bounds())
                                               : Region();
    tellShape(window);
}

BOOL invalidParameter() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

BOOL SetLayeredWindowAttributes(HWND handle, COLORREF key, BYTE alpha, DWORD flags) {
    Window* window = WindowOrError(handle);
    if (!window) return FALSE;
    if (!(window->exStyle & WS_EX_LAYERED) || (window->style & WS_CHILD) || (flags & ~KnownFlags))
        return invalidParameter();
    // The key is read before and after the change. The full rescan in keyChanged then runs only
    // when a key appears, goes or changes colour; an alpha-only change just reaches tellBackend.
    const std::optional<COLORREF> previousKey = ColourKey(*window);
    window->layered = LayeredAttributes{key, alpha, flags};
    if (ColourKey(*window) != previousKey) keyChanged(*window);
    tellBackend(*window);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND handle, COLORREF* key, BYTE* alpha, DWORD* flags) {
    Window* window = WindowOrError(handle);
    if (!window) return FALSE;
    if (!(window->exStyle & WS_EX_LAYERED) || !window->layered) return invalidParameter();
    if (key) *key = window->layered->key;
    if (alpha) *alpha = window->layered->alpha;
    if (flags) *flags = window->layered->flags;
    return TRUE;
}

void LayeredStyleChanged(Window& window) {
    if (!window.layered) return;
    // Read before the reset, because ColourKey looks at window.layered.
    const bool keyed = ColourKey(window).has_value();
    window.layered.reset();
    if (keyed) keyChanged(window);
    tellBackend(window);
}

BYTE WindowOpacity(const Window& window) {
    return window.layered && (window.layered->flags & LWA_ALPHA) ? window.layered->alpha : Opaque;
}

void LayeredPixelsChanged(Window& window, const Region& changed) {
    const std::optional<COLORREF> key = ColourKey(window);
    if (!key || !window.surface) return;
    // Only the changed area clipped to the surface is scanned again, not the whole window.
    const TRect area = IntersectRects(changed.Bounds(), window.surface->Bounds());
    const Region bounds(window.surface->Bounds());
    // The old shape keeps everything outside `area`, clipped to the surface so nothing beyond a
    // shrunk surface stays. The fresh scan then replaces the part inside `area`.
    Region shape = window.colourKeyShape->Intersect(bounds).Subtract(Region(area));
    shape = shape.Unite(pixelsNotOfColour(*window.surface, PixelFromColorRef(*key), area));
    // An unchanged outline is not sent to the backend again.
    if (shape == *window.colourKeyShape) return;
    window.colourKeyShape = std::move(shape);
    tellShape(window);
}

std::optional<Region> DesktopShape(const Window& window) {
    // With neither a window region nor a key shape this gives nullopt, which stands for the plain
    // rectangle.
    if (!window.colourKeyShape) return window.windowRegion;
    if (!window.windowRegion) return window.colourKeyShape;
    return window.windowRegion->Intersect(*window.colourKeyShape);
}

std::optional<COLORREF> ColourKey(const Window& window) {
    if (!window.layered || !(window.layered->flags & LWA_COLORKEY)) return std::nullopt;
    return window.layered->key;
}

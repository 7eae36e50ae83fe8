// Deferred window positions are kept until EndDeferWindowPos applies them.
#include "platform/win/WindowPlacement.h"

#include "platform/core/SysUtils.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/LastError.h"
#include "platform/win/NonClient.h"
#include "platform/win/Painting.h"
#include "platform/win/WindowPos.h"
#include "platform/win/WindowProcedures.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// An HDWP is a pointer to one of these (takeSet turns the handle back into an owning pointer). The
// moves are applied in the order DeferWindowPos added them.
struct DeferredWindowPositions {
    struct Move {
        HWND window;
        HWND insertAfter;
        int x;
        int y;
        int width;
        int height;
        UINT flags;
    };
    std::vector<Move> moves;
};

namespace {

// The handles given out and not yet ended. A handle is dereferenced only after it has been found
// here.
struct OpenSets {
    std::mutex mutex;
    std::set<HDWP> sets;
};

OpenSets& openSets() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static OpenSets& open = *new OpenSets;
    return open;
}

// Takes a set out of the open ones; null for an unknown handle.
std::unique_ptr<DeferredWindowPositions> takeSet(HDWP positions) {
    OpenSets& open = openSets();
    std::lock_guard lock(open.mutex);
    // The set gives up the pointer before ownership is taken, so the same handle can never be
    // freed twice.
    if (!open.sets.erase(positions)) return nullptr;
    return std::unique_ptr<DeferredWindowPositions>(positions);
}

bool isOpen(HDWP positions) {
    OpenSets& open = openSets();
    std::lock_guard lock(open.mutex);
    return open.sets.contains(positions);
}

} // namespace

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto positions = std::make_unique<DeferredWindowPositions>();
    // A count of 0 is allowed; it only reserves nothing.
    positions->moves.reserve(static_cast<std::size_t>(count));
    OpenSets& open = openSets();
    std::lock_guard lock(open.mutex);
    // Ownership passes to the open-set registry until takeSet takes it back.
    return *open.sets.insert(positions.release()).first;
}

HDWP DeferWindowPos(HDWP positions, HWND window, HWND insertAfter, int x, int y, int width, int height,
                    UINT flags) {
    // Checked before positions is dereferenced.
    if (!isOpen(positions)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!IsWindow(window)) {
        // A bad window ends the whole set: it is freed here, and its handle is then unknown to
        // EndDeferWindowPos.
        takeSet(positions);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    positions->moves.push_back({window, insertAfter, x, y, width, height, flags});
    // The same handle is returned, so callers may chain it into the next call.
    return positions;
}

BOOL EndDeferWindowPos(HDWP positions) {
    std::unique_ptr<DeferredWindowPositions> set = takeSet(positions);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    BOOL allMoved = TRUE;
    // Later moves are still applied after one fails; any failure makes the result FALSE.
    for (const DeferredWindowPositions::Move& move : set->moves)
        if (!SetWindowPos(move.window, move.insertAfter, move.x, move.y, move.width, move.height, move.flags))
            allMoved = FALSE;
    return allMoved;
}

namespace {

// The caption animation's frames, the first on `from` and the last on `to`.
constexpr int CaptionFrames = 10;
constexpr DWORD CaptionFrameMilliseconds = 15;
constexpr DWORD CaptionBarStyle = WS_POPUP | WS_CAPTION;
constexpr DWORD CaptionBarExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

// Linear interpolation with integer division: frame 0 gives from and frame 10 gives to. From 100
// to 0 at frame 3 gives 100 + (-300)/10 = 70.
int between(int from, int to, int frame) {
    return from + (to - from) * frame / CaptionFrames;
}

HWND createCaptionBar(HWND window) {
    // The class is registered once per process; a failed registration is ignored, and
    // CreateWindowExW then reports the failure.
    static const bool registered = [] {
        WNDCLASSW bar{};
        bar.lpfnWndProc = WindowProcFromFunction(DefWindowProcW);
        bar.lpszClassName = AnimatedCaptionClass;
        return RegisterClassW(&bar) != 0;
    }();
    (void)registered;
    // One extra unit makes room for the terminator; the string is then cut to the length actually
    // copied.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    // The bar starts hidden and empty. The first frame's SWP_SHOWWINDOW shows it.
    return CreateWindowExW(CaptionBarExStyle, AnimatedCaptionClass, text.c_str(), CaptionBarStyle, 0, 0, 0, 0,
                           nullptr, nullptr, nullptr, nullptr);
}

} // namespace

BOOL DrawAnimatedRects(HWND window, int animation, const RECT* from, const RECT* to) {
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Animations other than the caption succeed without drawing anything.
    if (animation != IDANI_CAPTION) return TRUE;
    HWND bar = createCaptionBar(window);
    if (!bar) return FALSE;
    const TRect margins = NonClientMargins(CaptionBarStyle, CaptionBarExStyle);
    // The bar's height is its whole non-client frame, so its client area is empty.
    const int barHeight = margins.Top + margins.Bottom;
    // Eleven positions, frames 0 to 10 inclusive, about 15 ms apart.
    for (int frame = 0; frame <= CaptionFrames; ++frame) {
        const int left = between(from->Left, to->Left, frame);
        const int top = between(from->Top, to->Top, frame);
        const int width = between(from->Right, to->Right, frame) - left;
        const int height = between(from->Bottom, to->Bottom, frame) - top;
        // The height never exceeds the caption bar's height, even when the rects being animated
        // are taller.
        SetWindowPos(bar, HWND_TOPMOST, left, top, width, std::min(barHeight, height),
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Painting now lets each frame appear during the sleep, instead of waiting for a later
        // paint.
        UpdateWindow(bar);
        Sleep(CaptionFrameMilliseconds);
    }
    DestroyWindow(bar);
    return TRUE;
}

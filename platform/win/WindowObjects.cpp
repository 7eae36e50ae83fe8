// The handle table, the two root windows, the per-thread states and the
// geometry that every window unit needs.
#include "platform/win/WindowObjects.h"

#include "platform/win/BackendInterface.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace {

// Handles count up from here in steps that keep them clear of the special
// values (HWND_BROADCAST and the small negative ones).
constexpr UINT_PTR firstWindowHandle = 0x00010010;
// Handles are only ever taken from nextHandle, which grows by this step and never goes back, so an
// erased window's handle is never handed out again and FindWindowObject keeps reporting it as
// unknown.
constexpr UINT_PTR windowHandleStep = 4;

// One recursive mutex guards the map, the handle counter and both roots. Because it is recursive,
// code that already holds it through WindowTableMutex() can still call FindWindowObject and the
// other functions here that lock it again on the same thread.
struct WindowTable {
    std::recursive_mutex mutex;
    // Owns every window except the two roots, which live in the table itself; erasing from the map
    // therefore never destroys a root.
    std::map<HWND, std::unique_ptr<Window>> windows;
    UINT_PTR nextHandle = firstWindowHandle;
    Window desktop;
    Window messageRoot;
};

// Never freed: objects of other units that are destroyed at exit (a clipboard
// owner's hidden window, say) still destroy their windows through this table.
WindowTable& windowTable() {
    // A function-local static is initialised once, safely, even when several threads make the
    // first call together.
    static WindowTable& table = *new WindowTable;
    return table;
}

struct ThreadRegistry {
    std::mutex mutex;
    // Entries are only added, by CurrentThread, and never removed, so a ThreadState outlives its
    // thread.
    std::map<DWORD, std::shared_ptr<ThreadState>> threads;
    // Set only by SetForegroundThread; it may be null.
    std::shared_ptr<ThreadState> foreground;
    // The thread of the first InsertWindowObject call; it is set once and then kept.
    std::shared_ptr<ThreadState> firstWithWindows;
};

// Never freed, for the same reason as the window table.
ThreadRegistry& threadRegistry() {
    static ThreadRegistry& registry = *new ThreadRegistry;
    return registry;
}

// Counting starts at 1, so 0 (the default ThreadState::id) never names a thread. The atomic
// increment gives threads that start together distinct numbers.
std::atomic<DWORD> nextThreadIdentifier{1};

// Walks depth-first and records each window before its children, so parents come first. It
// descends into other threads' windows too; a window of this thread below another thread's window
// is still found.
void collectWindows(const Window& window, const ThreadState& thread, std::vector<HWND>& found) {
    for (Window* child : window.children) {
        if (child->thread.get() == &thread) found.push_back(child->handle);
        collectWindows(*child, thread, found);
    }
}

} // namespace

// ---- Threads ----

DWORD CurrentThreadIdentifier() {
    // Each thread draws its number on its first call and keeps it for life.
    thread_local DWORD identifier = nextThreadIdentifier++;
    return identifier;
}

// The registry holds each thread's state for good; the thread itself keeps
// no share of it, which the end of the main thread would destroy before the
// statics whose windows are destroyed after it.
std::shared_ptr<ThreadState> CurrentThreadShared() {
    // CurrentThread runs first so the registry has an entry for this thread; without it,
    // ThreadById could return null for a thread that has no state yet.
    CurrentThread();
    return ThreadById(CurrentThreadIdentifier());
}

ThreadState& CurrentThread() {
    // The lambda runs once per thread. The registry keeps the only shared ownership; the
    // thread-local pointer holds none.
    thread_local ThreadState* state = [] {
        auto created = std::make_shared<ThreadState>();
        created->id = CurrentThreadIdentifier();
        // Starting the clock at creation means a new thread is not judged idle by the
        // unresponsiveness check before it first reads its queue.
        created->lastQueueVisit = CurrentMilliseconds();
        ThreadRegistry& registry = threadRegistry();
        std::lock_guard lock(registry.mutex);
        registry.threads[created->id] = created;
        return created.get();
    }();
    return *state;
}

std::shared_ptr<ThreadState> ThreadById(DWORD id) {
    ThreadRegistry& registry = threadRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.threads.find(id);
    return found == registry.threads.end() ? nullptr : found->second;
}

std::shared_ptr<ThreadState> InputThread() {
    ThreadRegistry& registry = threadRegistry();
    std::lock_guard lock(registry.mutex);
    // The foreground thread wins. Before either is set, the result is null.
    return registry.foreground ? registry.foreground : registry.firstWithWindows;
}

void SetForegroundThread(const std::shared_ptr<ThreadState>& thread) {
    ThreadRegistry& registry = threadRegistry();
    std::lock_guard lock(registry.mutex);
    registry.foreground = thread;
}

void WakeThread(ThreadState& thread) {
    // The thread is signalled through both its condition variable and the backend's Wake, so it
    // returns from whichever of the two it is waiting in.
    thread.wake.notify_all();
    CurrentBackend().Wake();
}

// ---- Handles ----

std::recursive_mutex& WindowTableMutex() {
    return windowTable().mutex;
}

Window* FindWindowObject(HWND handle) {
    // A null handle returns at once without taking the lock.
    if (!handle) return nullptr;
    WindowTable& table = windowTable();
    std::lock_guard lock(table.mutex);
    // The desktop is not in the map, so it is matched by handle first. The message root is not
    // found this way.
    if (handle == table.desktop.handle) return &table.desktop;
    auto found = table.windows.find(handle);
    return found == table.windows.end() ? nullptr : found->second.get();
}

Window* WindowOrError(HWND handle) {
    Window* window = FindWindowObject(handle);
    if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// Lock order is the window table first, then the registry.
HWND InsertWindowObject(std::unique_ptr<Window> window) {
    WindowTable& table = windowTable();
    std::lock_guard lock(table.mutex);
    HWND handle = reinterpret_cast<HWND>(table.nextHandle);
    table.nextHandle += windowHandleStep;
    window->handle = handle;
    table.windows.emplace(handle, std::move(window));
    // This must come before threadsLock: CurrentThreadShared locks the registry's non-recursive
    // mutex itself, and calling it while holding that mutex would deadlock this thread.
    std::shared_ptr<ThreadState> current = CurrentThreadShared();
    ThreadRegistry& registry = threadRegistry();
    std::lock_guard threadsLock(registry.mutex);
    if (!registry.firstWithWindows) registry.firstWithWindows = std::move(current);
    return handle;
}

// Erasing destroys the Window. Raw pointers to it held elsewhere, such as a parent's children or
// another window's owner, are left as they are.
void EraseWindowObject(HWND handle) {
    WindowTable& table = windowTable();
    std::lock_guard lock(table.mutex);
    table.windows.erase(handle);
}

// Both roots are searched, so message-only windows are included after the desktop's windows.
std::vector<HWND> WindowsOfThread(const ThreadState& thread) {
    WindowTable& table = windowTable();
    std::lock_guard lock(table.mutex);
    std::vector<HWND> found;
    collectWindows(table.desktop, thread, found);
    collectWindows(table.messageRoot, thread, found);
    return found;
}

Window& DesktopWindowObject() {
    WindowTable& table = windowTable();
    std::lock_guard lock(table.mutex);
    // The desktop gets its handle lazily, from the same counter, on its first call.
    if (!table.desktop.handle) {
        table.desktop.handle = reinterpret_cast<HWND>(table.nextHandle);
        table.nextHandle += windowHandleStep;
        table.desktop.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    }
    // The size is read again from the backend on every call, so the desktop follows changes to the
    // screen size.
    SIZE screen = CurrentBackend().ScreenSize();
    table.desktop.rect = {0, 0, screen.cx, screen.cy};
    table.desktop.clientRect = table.desktop.rect;
    return table.desktop;
}

// Unlike the desktop, this takes no lock and gives the message root no handle.
Window& MessageRootObject() {
    return windowTable().messageRoot;
}

// Roots are recognised by address, not by handle.
bool IsRootWindow(const Window& window) {
    WindowTable& table = windowTable();
    return &window == &table.desktop || &window == &table.messageRoot;
}

bool IsTopLevelWindow(const Window& window) {
    return window.parent && IsRootWindow(*window.parent);
}

// Climbs until the parent is a root. A null window, a root, or a window with no parent yields
// null. Example: child C inside child B inside top-level A on the desktop gives A.
Window* TopLevelOf(Window* window) {
    while (window && window->parent && !IsRootWindow(*window->parent))
        window = window->parent;
    return window && window->parent ? window : nullptr;
}

// Starts at the parent, so a window is not its own descendant; a null window gives false.
bool IsDescendantOf(const Window* window, const Window* ancestor) {
    for (const Window* step = window ? window->parent : nullptr; step; step = step->parent)
        if (step == ancestor) return true;
    return false;
}

// ---- Geometry ----

TPoint WindowOriginOnScreen(const Window& window) {
    // Top-level rects are already in screen coordinates. A child adds its parent's client origin,
    // found recursively. Example: top-level at (100,50) with client offset (8,31), and a child
    // with rect left 10, top 20, gives (118,101).
    if (!window.parent || IsRootWindow(*window.parent)) return {window.rect.Left, window.rect.Top};
    TPoint parentClient = ClientOriginOnScreen(*window.parent);
    return {parentClient.x + window.rect.Left, parentClient.y + window.rect.Top};
}

TRect WindowRectOnScreen(const Window& window) {
    TPoint origin = WindowOriginOnScreen(window);
    return {origin.x, origin.y, origin.x + window.rect.Width(), origin.y + window.rect.Height()};
}

TPoint ClientOriginOnScreen(const Window& window) {
    TPoint origin = WindowOriginOnScreen(window);
    return {origin.x + window.clientRect.Left, origin.y + window.clientRect.Top};
}

TRect ClientRectOnScreen(const Window& window) {
    TPoint origin = ClientOriginOnScreen(window);
    return {origin.x, origin.y, origin.x + window.clientRect.Width(), origin.y + window.clientRect.Height()};
}

// Adds, level by level, each window's offset plus its parent's client offset, stopping at the
// top-level window, which itself gives (0,0). Example: a child at (10,20) in a top-level whose
// client starts at (8,31) gives (18,51).
TPoint OriginInTopLevel(const Window& window) {
    TPoint origin;
    const Window* step = &window;
    while (step->parent && !IsRootWindow(*step->parent)) {
        origin.x += step->rect.Left + step->parent->clientRect.Left;
        origin.y += step->rect.Top + step->parent->clientRect.Top;
        step = step->parent;
    }
    return origin;
}

// Every ancestor below the top level must have WS_VISIBLE. The top-level window must also be
// visible and sit on the desktop, so message-only windows and the roots never count as showing.
bool IsShowing(const Window& window) {
    const Window* step = &window;
    for (; step->parent && !IsRootWindow(*step->parent); step = step->parent)
        if (!(step->style & WS_VISIBLE)) return false;
    return (step->style & WS_VISIBLE) && step->parent == &windowTable().desktop;
}

TRect IntersectRects(const TRect& a, const TRect& b) {
    TRect result{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
    // An empty overlap becomes the zero rect, never an inverted one.
    return IsEmptyRect(result) ? TRect{} : result;
}

TRect UnionRects(const TRect& a, const TRect& b) {
    // Empty rects are skipped, so a zero rect does not stretch the union to the origin: {} with
    // {10,10,20,20} gives {10,10,20,20}, not {0,0,20,20}.
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

bool IsEmptyRect(const TRect& rect) {
    // Zero width or height counts as empty, as does an inverted rect.
    return rect.Right <= rect.Left || rect.Bottom <= rect.Top;
}

bool RectContains(const TRect& rect, POINT point) {
    // Half-open: the right and bottom edges are outside, so (20,15) is not in {10,10,20,20}.
    return point.x >= rect.Left && point.x < rect.Right && point.y >= rect.Top && point.y < rect.Bottom;
}

TRect OffsetRectBy(const TRect& rect, int dx, int dy) {
    return {rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy};
}

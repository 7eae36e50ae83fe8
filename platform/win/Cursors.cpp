// Cursor handles: the standard ones are drawn here once, so that a window can
// show them on any backend; the backend is told the shape by name.
#include "platform/win/Cursors.h"

#include "platform/win/Bitmaps.h"
#include "platform/win/Gdi.h"
#include "platform/win/Icons.h"

#include <map>
#include <mutex>

namespace {

// Side length in pixels of the square bitmaps made for standard cursors; every hotspot in the
// table below lies within it.
constexpr int cursorSize = 32;

// Ties a predefined cursor id to the shape name given to the backend and to the hotspot of the
// image made for it.
struct StandardCursor {
    WORD id;
    CursorShape shape;
    POINT hotspot;
};

// Searched linearly by id. IDC_SIZE and IDC_SIZEALL both give SizeAll and IDC_ICON gives Arrow,
// yet each id still gets its own handle, because handles are cached by id.
constexpr StandardCursor standardCursors[] = {
    {IDC_ARROW.id, CursorShape::Arrow, {0, 0}},
    {IDC_IBEAM.id, CursorShape::IBeam, {16, 16}},
    {IDC_WAIT.id, CursorShape::Wait, {16, 16}},
    {IDC_CROSS.id, CursorShape::Cross, {16, 16}},
    {IDC_UPARROW.id, CursorShape::UpArrow, {16, 0}},
    {IDC_SIZE.id, CursorShape::SizeAll, {16, 16}},
    {IDC_ICON.id, CursorShape::Arrow, {0, 0}},
    {IDC_SIZENWSE.id, CursorShape::SizeNWSE, {16, 16}},
    {IDC_SIZENESW.id, CursorShape::SizeNESW, {16, 16}},
    {IDC_SIZEWE.id, CursorShape::SizeWE, {16, 16}},
    {IDC_SIZENS.id, CursorShape::SizeNS, {16, 16}},
    {IDC_SIZEALL.id, CursorShape::SizeAll, {16, 16}},
    {IDC_NO.id, CursorShape::No, {16, 16}},
    {IDC_HAND.id, CursorShape::Hand, {6, 0}},
    {IDC_APPSTARTING.id, CursorShape::AppStarting, {0, 0}},
    {IDC_HELP.id, CursorShape::Help, {0, 0}},
};

// All cursor state sits behind the one mutex: standard maps an id to its lazily made handle,
// shapes maps handles back to shape names for ShapeOfCursor, current is the last handle passed to
// SetCursor, and displayCount is the ShowCursor counter, which hides the cursor while it is below
// zero.
struct CursorState {
    std::mutex mutex;
    std::map<WORD, HCURSOR> standard;
    std::map<HCURSOR, CursorShape> shapes;
    CursorResourceLoader loader;
    HCURSOR current = nullptr;
    int displayCount = 0;
    POINT position;
};

// The reference is bound once, on the first call, and function-local static initialisation is
// thread-safe, so every caller shares one object.
CursorState& cursorState() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static CursorState& state = *new CursorState;
    return state;
}

// A plain cursor image: a white outline box, enough to stand for the shape
// when a backend has no pointer of its own for it.
HCURSOR makeCursor(POINT hotspot) {
    HBITMAP mask = CreateBitmap(cursorSize, cursorSize, 1, 1, nullptr);
    HBITMAP colour = CreateBitmap(cursorSize, cursorSize, 1, 32, nullptr);
    ICONINFO info{};
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(hotspot.x);
    info.yHotspot = static_cast<DWORD>(hotspot.y);
    info.hbmMask = mask;
    info.hbmColor = colour;
    HCURSOR cursor = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return cursor;
}

// Returns null for ids not in the table without touching the cache. A handle is made on the first
// request for an id and registered in shapes, so later requests return the same handle and
// ShapeOfCursor reports its table shape.
HCURSOR standardCursor(WORD id) {
    CursorState& state = cursorState();
    std::lock_guard lock(state.mutex);
    for (const StandardCursor& entry : standardCursors) {
        if (entry.id != id) continue;
        // operator[] inserts a null slot on the first lookup, which the check below fills.
        HCURSOR& cursor = state.standard[id];
        if (!cursor) {
            cursor = makeCursor(entry.hotspot);
            state.shapes[cursor] = entry.shape;
        }
        return cursor;
    }
    return nullptr;
}

// The loader is copied under the lock and called after the lock is released, so a loader that
// itself calls these cursor functions does not block on the non-recursive mutex. A null result, or
// no loader at all, sets ERROR_FILE_NOT_FOUND.
HCURSOR loadResource(HINSTANCE instance, const AnsiString& name) {
    CursorResourceLoader loader;
    {
        CursorState& state = cursorState();
        std::lock_guard lock(state.mutex);
        loader = state.loader;
    }
    HCURSOR cursor = loader ? loader(instance, name) : nullptr;
    if (!cursor) SetLastError(ERROR_FILE_NOT_FOUND);
    return cursor;
}

// Caller must hold the mutex. Handles not made by standardCursor, such as those returned by the
// loader, report Custom.
CursorShape shapeOfCursorLocked(HCURSOR cursor) {
    auto& shapes = cursorState().shapes;
    auto found = shapes.find(cursor);
    return found == shapes.end() ? CursorShape::Custom : found->second;
}

// The shape is worked out under the lock, but the backend is called after releasing it. For
// example, after one ShowCursor(FALSE) the count is -1 and Hidden is sent even when a cursor is
// set.
void showCurrent() {
    CursorState& state = cursorState();
    CursorShape shape;
    HCURSOR cursor;
    {
        std::lock_guard lock(state.mutex);
        cursor = state.current;
        shape = state.displayCount < 0 || !cursor ? CursorShape::Hidden : shapeOfCursorLocked(cursor);
    }
    CurrentBackend().SetCursorShape(shape, cursor);
}

} // namespace

CursorShape ShapeOfCursor(HCURSOR cursor) {
    std::lock_guard lock(cursorState().mutex);
    return shapeOfCursorLocked(cursor);
}

// An integer id is packed into the pointer's low word. Standard cursors come from the table only
// when no instance is given; otherwise, or for an unknown id, the loader is asked for "#" plus the
// decimal id, so id 101 becomes "#101".
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        WORD id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(name));
        if (!instance)
            if (HCURSOR cursor = standardCursor(id)) return cursor;
        return loadResource(instance, "#" + std::to_string(id));
    }
    return loadResource(instance, name);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // Integer ids pass through unchanged because the pointer carries the same value; string names
    // are narrowed, with each character at or above 0x80 becoming '?'.
    if (IS_INTRESOURCE(name)) return LoadCursorA(instance, reinterpret_cast<LPCSTR>(name));
    AnsiString ansi;
    for (const WCHAR* each = name; *each; ++each)
        ansi.push_back(*each < 0x80 ? static_cast<char>(*each) : '?');
    return loadResource(instance, ansi);
}

// Returns the previous handle; the backend is told only when the handle changes, so setting the
// current cursor again does nothing.
HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous;
    {
        CursorState& state = cursorState();
        std::lock_guard lock(state.mutex);
        previous = state.current;
        state.current = cursor;
    }
    if (previous != cursor) showCurrent();
    return previous;
}

HCURSOR GetCursor() {
    std::lock_guard lock(cursorState().mutex);
    return cursorState().current;
}

// Returns the counter after the change, and the backend is refreshed on every call. The counter
// starts at zero, so two hides need two shows before the cursor is visible again.
int ShowCursor(BOOL show) {
    int count;
    {
        std::lock_guard lock(cursorState().mutex);
        count = cursorState().displayCount += show ? 1 : -1;
    }
    showCurrent();
    return count;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    GetCursorPosition(*point);
    return TRUE;
}

// The position is recorded first, so GetCursorPos already returns the new point while the backend
// moves the pointer and the mouse move is delivered.
BOOL SetCursorPos(int x, int y) {
    POINT point{x, y};
    NoteCursorPosition(point);
    CurrentBackend().MovePointer(point);
    DeliverMouseMove(point);
    return TRUE;
}

// Cached standard handles are shared by every caller that loaded them, so they stay alive and TRUE
// is returned. Other handles lose their shape entry, and the lock is released before DestroyIcon
// is called.
BOOL DestroyCursor(HCURSOR cursor) {
    {
        std::lock_guard lock(cursorState().mutex);
        for (const auto& [id, standard] : cursorState().standard)
            if (standard == cursor) return TRUE;
        cursorState().shapes.erase(cursor);
    }
    return DestroyIcon(cursor);
}

void SetCursorResourceLoader(CursorResourceLoader loader) {
    std::lock_guard lock(cursorState().mutex);
    cursorState().loader = std::move(loader);
}

void NoteCursorPosition(POINT screen) {
    std::lock_guard lock(cursorState().mutex);
    cursorState().position = screen;
}

void GetCursorPosition(POINT& screen) {
    std::lock_guard lock(cursorState().mutex);
    screen = cursorState().position;
}

// Classes, creation, destruction, the window slots and window text.
#include "platform/win/Windows.h"

#include "platform/core/CodePages.h"
#include "platform/win/BackendInterface.h"
#include "platform/win/Caret.h"
#include "platform/win/Focus.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/Messages.h"
#include "platform/win/Mouse.h"
#include "platform/win/Painting.h"
#include "platform/win/Props.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowObjects.h"
#include "platform/win/WindowPos.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The program's module handle, as the loader would have placed the executable.
const HINSTANCE programInstance = reinterpret_cast<HINSTANCE>(0x00400000);
// Classes registered by name get atoms counting up from here, one per registration; a class
// registered by atom keeps the caller's atom.
constexpr ATOM firstClassAtom = 0xC000;
// Top-level windows created with CW_USEDEFAULT cascade from here.
constexpr int defaultPositionStep = 26;
// With a step of 26 and 8 positions, successive windows land at 0, 26, ..., 182, and the ninth
// wraps back to 0.
constexpr int defaultPositionCount = 8;

// classes is searched in registration order, so the first match wins; defaultPositions counts
// overlapped CW_USEDEFAULT windows to pick the next cascade position.
struct ClassTable {
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = firstClassAtom;
    int defaultPositions = 0;
};

ClassTable& classTable() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static ClassTable& table = *new ClassTable;
    return table;
}

// A null instance means the program, so registering with null and looking up with programInstance,
// or the reverse, find the same class.
HINSTANCE effectiveInstance(HINSTANCE instance) {
    return instance ? instance : programInstance;
}

// Compares case-insensitively, one character at a time after WideCharUpper; differing lengths
// never match.
bool sameName(const WideString& a, const WideString& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (WideCharUpper(a[i]) != WideCharUpper(b[i])) return false;
    return true;
}

// A class name as given: an atom, or a name in either charset.
struct ClassName {
    // Nonzero when the name was passed as an integer atom; name is then empty and matching goes by
    // atom alone.
    ATOM atom = 0;
    WideString name;

    // For an integer resource the atom is the pointer's value; otherwise the ANSI name is widened
    // so both charsets compare as wide strings.
    static ClassName of(LPCSTR name) {
        if (IS_INTRESOURCE(name)) return {static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name)), {}};
        return {0, AnsiToWide(name)};
    }
    static ClassName of(LPCWSTR name) {
        if (IS_INTRESOURCE(name)) return {static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name)), {}};
        return {0, WideString(name)};
    }
    bool matches(const WindowClass& windowClass) const {
        return atom ? windowClass.atom == atom : sameName(windowClass.name, name);
    }
};

// A class of the exact instance wins at once; otherwise the first global class with the name is
// kept. Example: "Btn" registered global by instance A and locally by B: B finds its own, any
// other instance gets A's.
std::shared_ptr<WindowClass> findClass(const ClassName& name, HINSTANCE instance) {
    HINSTANCE wanted = effectiveInstance(instance);
    std::shared_ptr<WindowClass> global;
    for (const auto& windowClass : classTable().classes) {
        if (!name.matches(*windowClass)) continue;
        if (windowClass->instance == wanted) return windowClass;
        if (windowClass->global && !global) global = windowClass;
    }
    return global;
}

template <typename Char>
ATOM registerClass(const WNDCLASSEX_T<Char>& description, CharSet charSet, bool system) {
    if (!description.lpszClassName || !description.lpfnWndProc || description.cbClsExtra < 0 ||
        description.cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ClassName name = ClassName::of(description.lpszClassName);
    HINSTANCE instance = effectiveInstance(description.hInstance);
    for (const auto& existing : classTable().classes)
        if (name.matches(*existing) && (existing->instance == instance || (system && existing->global))) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->atom = name.atom ? name.atom : classTable().nextAtom++;
    windowClass->name = name.name;
    windowClass->instance = instance;
    windowClass->global = system || (description.style & CS_GLOBALCLASS);
    windowClass->style = description.style;
    windowClass->procedure = {description.lpfnWndProc, charSet};
    windowClass->classExtraBytes = description.cbClsExtra;
    windowClass->windowExtraBytes = description.cbWndExtra;
    windowClass->icon = description.hIcon;
    windowClass->smallIcon = description.hIconSm;
    windowClass->cursor = description.hCursor;
    windowClass->background = description.hbrBackground;
    if (IS_INTRESOURCE(description.lpszMenuName)) {
        windowClass->menuId = static_cast<WORD>(reinterpret_cast<UINT_PTR>(description.lpszMenuName));
    } else if constexpr (sizeof(Char) == 1) {
        windowClass->menuNameAnsi = description.lpszMenuName;
        windowClass->menuNameWide = AnsiToWide(windowClass->menuNameAnsi);
    } else {
        windowClass->menuNameWide = description.lpszMenuName;
        windowClass->menuNameAnsi = WideToAnsi(windowClass->menuNameWide);
    }
    // Class extra bytes start zeroed, sized by cbClsExtra, and back the non-negative indices of
    // the class slots.
    windowClass->extra.assign(static_cast<std::size_t>(description.cbClsExtra), 0);
    classTable().classes.push_back(windowClass);
    return windowClass->atom;
}

// Copies the fields common to both structures; hIconSm has no counterpart in the plain form.
template <typename Char> WNDCLASSEX_T<Char> extendedFrom(const WNDCLASS_T<Char>& plain) {
    WNDCLASSEX_T<Char> extended;
    extended.style = plain.style;
    extended.lpfnWndProc = plain.lpfnWndProc;
    extended.cbClsExtra = plain.cbClsExtra;
    extended.cbWndExtra = plain.cbWndExtra;
    extended.hInstance = plain.hInstance;
    extended.hIcon = plain.hIcon;
    extended.hCursor = plain.hCursor;
    extended.hbrBackground = plain.hbrBackground;
    extended.lpszMenuName = plain.lpszMenuName;
    extended.lpszClassName = plain.lpszClassName;
    return extended;
}

// An integer menu id, or no stored name, comes back as the id in pointer form: id 5 gives the
// pointer value 5, nothing gives null. A name returns the class's own string, valid while the
// class lives.
template <typename Char> const Char* menuNameFor(const WindowClass& windowClass) {
    if (windowClass.menuId || (windowClass.menuNameWide.empty() && windowClass.menuNameAnsi.empty()))
        return reinterpret_cast<const Char*>(static_cast<UINT_PTR>(windowClass.menuId));
    if constexpr (sizeof(Char) == 1)
        return windowClass.menuNameAnsi.c_str();
    else
        return windowClass.menuNameWide.c_str();
}

// The procedure goes through ProcedureAsSeenBy, so an ANSI query of a wide class gets a conversion
// handle. lpszClassName echoes the caller's pointer rather than the stored name.
template <typename Char>
BOOL getClassInfo(HINSTANCE instance, const Char* className, WNDCLASSEX_T<Char>& description,
                  CharSet reader) {
    std::shared_ptr<WindowClass> windowClass = findClass(ClassName::of(className), instance);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    description.style = windowClass->style;
    description.lpfnWndProc = ProcedureAsSeenBy(windowClass->procedure, reader);
    description.cbClsExtra = windowClass->classExtraBytes;
    description.cbWndExtra = windowClass->windowExtraBytes;
    description.hInstance = windowClass->instance;
    description.hIcon = windowClass->icon;
    description.hIconSm = windowClass->smallIcon;
    description.hCursor = windowClass->cursor;
    description.hbrBackground = windowClass->background;
    description.lpszMenuName = menuNameFor<Char>(*windowClass);
    description.lpszClassName = className;
    return TRUE;
}

// Fills the extended form, then copies every field of it except hIconSm.
template <typename Char>
BOOL getPlainClassInfo(HINSTANCE instance, const Char* className, WNDCLASS_T<Char>* plain, CharSet reader) {
    if (!plain) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WNDCLASSEX_T<Char> extended;
    if (!getClassInfo(instance, className, extended, reader)) return FALSE;
    plain->style = extended.style;
    plain->lpfnWndProc = extended.lpfnWndProc;
    plain->cbClsExtra = extended.cbClsExtra;
    plain->cbWndExtra = extended.cbWndExtra;
    plain->hInstance = extended.hInstance;
    plain->hIcon = extended.hIcon;
    plain->hCursor = extended.hCursor;
    plain->hbrBackground = extended.hbrBackground;
    plain->lpszMenuName = extended.lpszMenuName;
    plain->lpszClassName = extended.lpszClassName;
    return TRUE;
}

// Needs the exact instance, with no global fallback, and refuses while any window of the class
// exists, as counted by windowCount.
BOOL unregisterClass(const ClassName& name, HINSTANCE instance) {
    auto& classes = classTable().classes;
    HINSTANCE wanted = effectiveInstance(instance);
    auto found = std::find_if(classes.begin(), classes.end(), [&](const auto& windowClass) {
        return name.matches(*windowClass) && windowClass->instance == wanted;
    });
    if (found == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if ((*found)->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    classes.erase(found);
    return TRUE;
}

// ---- Extra bytes ----

bool extraFits(const std::vector<Byte>& extra, int index, std::size_t size) {
    // Rejects negative indices, which belong to the named slots, and reads past the end. Example:
    // with 8 extra bytes, index 0 fits an 8-byte value, index 4 does not (4 + 8 > 8).
    return index >= 0 && static_cast<std::size_t>(index) + size <= extra.size();
}

// memcpy allows any byte offset, aligned or not; callers check the range with extraFits first.
template <typename Value> Value readExtra(const std::vector<Byte>& extra, int index) {
    Value value{};
    std::memcpy(&value, extra.data() + index, sizeof value);
    return value;
}

// Returns the bytes that were there before the write.
template <typename Value> Value exchangeExtra(std::vector<Byte>& extra, int index, Value value) {
    Value previous = readExtra<Value>(extra, index);
    std::memcpy(extra.data() + index, &value, sizeof value);
    return previous;
}

// ---- Class slots ----

ULONG_PTR getClassLong(HWND handle, int index, CharSet reader) {
    Window* window = WindowOrError(handle);
    if (!window || !window->windowClass) return 0;
    const WindowClass& windowClass = *window->windowClass;
    switch (index) {
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(ProcedureAsSeenBy(windowClass.procedure, reader));
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(windowClass.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(windowClass.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(windowClass.icon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(windowClass.smallIcon);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(windowClass.instance);
    case GCL_STYLE:
        return windowClass.style;
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(windowClass.windowExtraBytes);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(windowClass.classExtraBytes);
    case GCW_ATOM:
        return windowClass.atom;
    case GCLP_MENUNAME:
        return reader == CharSet::Ansi ? reinterpret_cast<ULONG_PTR>(menuNameFor<char>(windowClass))
                                       : reinterpret_cast<ULONG_PTR>(menuNameFor<WCHAR>(windowClass));
    default:
        if (extraFits(windowClass.extra, index, sizeof(ULONG_PTR)))
            return readExtra<ULONG_PTR>(windowClass.extra, index);
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Returns the old handle as an integer and stores value reinterpreted as the slot's handle type.
template <typename Handle> ULONG_PTR exchangeHandle(Handle& slot, LONG_PTR value) {
    auto previous = reinterpret_cast<ULONG_PTR>(slot);
    slot = reinterpret_cast<Handle>(value);
    return previous;
}

// The previous procedure is returned as the writer sees it and the new one is stored through
// ProcedureSetBy, so a value read earlier restores the original slot. Named slots not listed here,
// such as GCLP_HMODULE or GCW_ATOM, are negative and so fail extraFits with ERROR_INVALID_INDEX.
ULONG_PTR setClassLong(HWND handle, int index, LONG_PTR value, CharSet writer) {
    Window* window = WindowOrError(handle);
    if (!window || !window->windowClass) return 0;
    WindowClass& windowClass = *window->windowClass;
    switch (index) {
    case GCLP_WNDPROC: {
        ULONG_PTR previous = reinterpret_cast<ULONG_PTR>(ProcedureAsSeenBy(windowClass.procedure, writer));
        windowClass.procedure = ProcedureSetBy(reinterpret_cast<WNDPROC>(value), writer);
        return previous;
    }
    case GCLP_HBRBACKGROUND:
        return exchangeHandle(windowClass.background, value);
    case GCLP_HCURSOR:
        return exchangeHandle(windowClass.cursor, value);
    case GCLP_HICON:
        return exchangeHandle(windowClass.icon, value);
    case GCLP_HICONSM:
        return exchangeHandle(windowClass.smallIcon, value);
    case GCL_STYLE:
        return std::exchange(windowClass.style, static_cast<UINT>(value));
    default:
        if (extraFits(windowClass.extra, index, sizeof(ULONG_PTR)))
            return exchangeExtra<ULONG_PTR>(windowClass.extra, index, static_cast<ULONG_PTR>(value));
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// ---- Creation ----

struct CreationRequest {
    DWORD exStyle = 0;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HWND parent = nullptr;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    // The caller's CREATESTRUCT, in its own charset.
    LPARAM createStruct = 0;
    // The charset of the entry point: creation messages are sent in it and createStruct is read as
    // its CREATESTRUCT.
    CharSet charSet = CharSet::Wide;
};

// Overlapped means neither popup nor child.
bool isOverlapped(DWORD style) {
    return !(style & (WS_POPUP | WS_CHILD));
}

// Overlapped windows always have a caption; top-level windows always clip their siblings.
DWORD normalisedStyle(DWORD style) {
    if (isOverlapped(style)) style |= WS_CAPTION;
    if (!(style & WS_CHILD)) style |= WS_CLIPSIBLINGS;
    return style;
}

// WS_EX_WINDOWEDGE is derived, not taken from the caller: set for a modal dialog frame, a
// top-level dialog frame or a thick frame, and cleared otherwise.
DWORD normalisedExStyle(DWORD exStyle, DWORD style) {
    if ((exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_CHILD)) ||
        (style & WS_THICKFRAME))
        exStyle |= WS_EX_WINDOWEDGE;
    else
        exStyle &= ~WS_EX_WINDOWEDGE;
    return exStyle;
}

// Only x decides whether the position is defaulted, and y is overwritten with it. Example: the
// third overlapped top-level window gets 52,52, and on a 1024x768 screen a default size is
// 768x576. Children and popups get 0,0 and zero size.
void applyDefaultGeometry(CreationRequest& request, bool topLevel) {
    SIZE screen = CurrentBackend().ScreenSize();
    bool overlapped = topLevel && isOverlapped(request.style);
    if (request.x == CW_USEDEFAULT) {
        if (overlapped) {
            int step = defaultPositionStep * (classTable().defaultPositions++ % defaultPositionCount);
            request.x = step;
            request.y = step;
        } else {
            request.x = 0;
            request.y = 0;
        }
    }
    if (request.width == CW_USEDEFAULT) {
        request.width = overlapped ? screen.cx * 3 / 4 : 0;
        request.height = overlapped ? screen.cy * 3 / 4 : 0;
    }
}

// Children are appended to their parent's list. Top-level windows go under the desktop or message
// root: topmost ones at the front, others before the first non-topmost sibling, so each lands at
// the top of its band. Returns the parent for children, null otherwise.
Window* placeInTree(Window& window, const CreationRequest& request) {
    Window* parent = FindWindowObject(request.parent);
    std::lock_guard lock(WindowTableMutex());
    if (request.style & WS_CHILD) {
        window.parent = parent;
        parent->children.push_back(&window);
        return parent;
    }
    Window& root = request.parent == HWND_MESSAGE ? MessageRootObject() : DesktopWindowObject();
    window.parent = &root;
    window.owner = request.parent == HWND_MESSAGE ? nullptr : TopLevelOf(parent);
    // An owned window stays above its owner: one owned by a topmost window is topmost too.
    if (window.owner && (window.owner->exStyle & WS_EX_TOPMOST)) window.exStyle |= WS_EX_TOPMOST;
    auto position = root.children.begin();
    if (!(window.exStyle & WS_EX_TOPMOST))
        position = std::find_if(root.children.begin(), root.children.end(),
                                [](const Window* sibling) { return !(sibling->exStyle & WS_EX_TOPMOST); });
    root.children.insert(position, &window);
    return nullptr;
}

// Sends WM_PARENTNOTIFY to each ancestor with the event in the low word, the window's id in the
// high word and its handle in lParam. It stops at a window with WS_EX_NOPARENTNOTIFY or a root
// parent, and climbs further only while the window just notified is itself a child.
void notifyParents(Window& window, UINT event) {
    if (!(window.style & WS_CHILD)) return;
    for (Window* child = &window; child->style & WS_CHILD; child = child->parent) {
        if (child->exStyle & WS_EX_NOPARENTNOTIFY || !child->parent || IsRootWindow(*child->parent)) break;
        SendMessageW(child->parent->handle, WM_PARENTNOTIFY,
                     MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(window.id)),
                     reinterpret_cast<LPARAM>(window.handle));
    }
}

// The tracking sizes the window answers, which its size is kept to; none for
// a window the user cannot resize.
std::optional<MINMAXINFO> applyMinMaxInfo(Window& window, CreationRequest& request) {
    // The window's procedure may edit info. The upper bound is max(min, max) so std::clamp always
    // gets a valid range: with min 112 and max 100 the bound is 112 and a width of 50 becomes 112.
    if (!(request.style & WS_THICKFRAME) && !isOverlapped(request.style)) return std::nullopt;
    MINMAXINFO info;
    SIZE screen = CurrentBackend().ScreenSize();
    info.ptMaxSize = {screen.cx, screen.cy};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {screen.cx + 2 * GetSystemMetrics(SM_CXFRAME),
                           screen.cy + 2 * GetSystemMetrics(SM_CYFRAME)};
    SendMessageFrom(request.charSet, window.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    request.width = std::clamp<int>(request.width, info.ptMinTrackSize.x,
                                    std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    request.height = std::clamp<int>(request.height, info.ptMinTrackSize.y,
                                     std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
    return info;
}

// WM_NCCALCSIZE receives the window rect in parent coordinates; the answer is made relative to the
// window's corner. Example: rect (100,50,400,300) answered as (104,80,396,296) gives client
// (4,30,296,246). A negative extent is clamped to empty.
void calculateInitialClient(Window& window) {
    TRect rect = window.rect;
    SendMessageW(window.handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    window.clientRect = OffsetRectBy(rect, -window.rect.Left, -window.rect.Top);
    window.clientRect.Right = std::max(window.clientRect.Right, window.clientRect.Left);
    window.clientRect.Bottom = std::max(window.clientRect.Bottom, window.clientRect.Top);
}

// WM_MOVE reports the client origin in parent coordinates; each coordinate is truncated to 16 bits
// in the LPARAM.
void sendInitialSizeAndPosition(Window& window) {
    SendMessageW(window.handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(window.clientRect.Width()),
                            static_cast<WORD>(window.clientRect.Height())));
    TPoint client{window.rect.Left + window.clientRect.Left, window.rect.Top + window.clientRect.Top};
    SendMessageW(window.handle, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
}

// Maximize takes precedence over minimize, which takes precedence over plain visibility; children
// are shown without activation.
void showAsRequested(Window& window, DWORD requestedStyle) {
    if (requestedStyle & WS_MAXIMIZE)
        ShowWindow(window.handle, SW_SHOWMAXIMIZED);
    else if (requestedStyle & WS_MINIMIZE)
        ShowWindow(window.handle, SW_SHOWMINIMIZED);
    else if (requestedStyle & WS_VISIBLE)
        ShowWindow(window.handle, (requestedStyle & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
}

void freeWindow(Window& window);

// The procedures see the geometry and styles as they were settled.
template <typename Char>
void updateCreateStruct(CREATESTRUCT_T<Char>& createStruct, const CreationRequest& request,
                        const Window& window) {
    createStruct.x = request.x;
    createStruct.y = request.y;
    createStruct.cx = request.width;
    createStruct.cy = request.height;
    createStruct.style = static_cast<LONG>(window.style);
    createStruct.dwExStyle = window.exStyle;
}

// Creation runs in this order: validate the parent, settle geometry, build the window hidden,
// register and link it, query size limits, tell the desktop, then WM_NCCREATE, WM_CREATE, WM_SIZE,
// WM_MOVE, parent notification, and finally show it as requested. Any procedure call can destroy
// the window, so its existence is checked again after each.
HWND createWindow(const ClassName& className, CreationRequest request) {
    std::shared_ptr<WindowClass> windowClass = findClass(className, request.instance);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = request.style & WS_CHILD;
    // A child needs an existing parent that is not the message root; the error tells a missing
    // parent from a bad handle.
    if (child && (!request.parent || request.parent == HWND_MESSAGE || !FindWindowObject(request.parent))) {
        SetLastError(request.parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    // A top-level window's parent only names its owner, but a non-null one must still exist.
    if (!child && request.parent && request.parent != HWND_MESSAGE && !WindowOrError(request.parent))
        return nullptr;
    applyDefaultGeometry(request, !child);
    RegisterWindowDrawingAreas();
    // Kept because the stored style has the show bits removed; showAsRequested applies them at the
    // end.
    DWORD requestedStyle = request.style;

    auto owned = std::make_unique<Window>();
    Window& window = *owned;
    window.windowClass = windowClass;
    window.thread = CurrentThreadShared();
    window.procedure = windowClass->procedure;
    window.style = normalisedStyle(request.style) & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    window.exStyle = normalisedExStyle(request.exStyle, window.style);
    window.instance = request.instance;
    window.extra.assign(static_cast<std::size_t>(windowClass->windowExtraBytes), 0);
    // For children the menu argument doubles as the control id; top-level windows get id 0.
    window.id = child ? reinterpret_cast<LONG_PTR>(request.menu) : 0;
    // The window is registered and counted before any message so procedures see a valid handle;
    // freeWindow undoes both.
    HWND handle = InsertWindowObject(std::move(owned));
    ++windowClass->windowCount;
    placeInTree(window, request);

    // Limits are asked before rect is set, so the procedure's answer reshapes the requested size
    // first.
    const std::optional<MINMAXINFO> limits = applyMinMaxInfo(window, request);
    window.rect = {request.x, request.y, request.x + request.width, request.y + request.height};
    window.restoredRect = window.rect;
    // Only top-level windows directly under the desktop get a backend window; those under the
    // message root do not.
    if (IsTopLevelWindow(window) && window.parent == &DesktopWindowObject()) {
        CurrentBackend().WindowCreated(handle, window.rect);
        // The desktop lets the user resize the window itself, within these sizes.
        if (limits)
            CurrentBackend().WindowSizeLimits(handle, {limits->ptMinTrackSize.x, limits->ptMinTrackSize.y},
                                              {std::max(limits->ptMinTrackSize.x, limits->ptMaxTrackSize.x),
                                               std::max(limits->ptMinTrackSize.y, limits->ptMaxTrackSize.y)});
    }

    // createStruct points at the CREATESTRUCT built by the A or W entry point, so the cast follows
    // request.charSet.
    if (request.charSet == CharSet::Ansi)
        updateCreateStruct(*reinterpret_cast<CREATESTRUCTA*>(request.createStruct), request, window);
    else
        updateCreateStruct(*reinterpret_cast<CREATESTRUCTW*>(request.createStruct), request, window);
    // FALSE from WM_NCCREATE ends creation with WM_NCDESTROY and freeing but no WM_DESTROY, and
    // only if the procedure has not already destroyed the window.
    if (!SendMessageFrom(request.charSet, handle, WM_NCCREATE, 0, request.createStruct)) {
        if (FindWindowObject(handle)) {
            SendMessageW(handle, WM_NCDESTROY, 0, 0);
            freeWindow(window);
        }
        return nullptr;
    }
    calculateInitialClient(window);
    // -1 from WM_CREATE goes through full DestroyWindow, so WM_DESTROY and WM_NCDESTROY are both
    // sent.
    if (SendMessageFrom(request.charSet, handle, WM_CREATE, 0, request.createStruct) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!FindWindowObject(handle)) return nullptr;
    sendInitialSizeAndPosition(window);
    notifyParents(window, WM_CREATE);
    if (FindWindowObject(handle)) showAsRequested(window, requestedStyle);
    return FindWindowObject(handle) ? handle : nullptr;
}

// ---- Destruction ----

void removeFromParent(Window& window) {
    // Under the table mutex; a window with no parent is left as is, so a second call does nothing.
    std::lock_guard lock(WindowTableMutex());
    if (!window.parent) return;
    auto& siblings = window.parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &window), siblings.end());
    window.parent = nullptr;
}

// Posted messages for the handle are dropped so none is delivered after the window is gone.
void purgePostedMessages(ThreadState& thread, HWND handle) {
    std::lock_guard lock(thread.mutex);
    std::erase_if(thread.posted, [&](const QueuedMessage& item) { return item.msg.hwnd == handle; });
}

// Releases per-thread resources first, clears owner links from desktop windows so none points
// here, unlinks the window, tells the backend, drops the class count, and erases the object last,
// since each earlier step still uses handle or window.
void freeWindow(Window& window) {
    HWND handle = window.handle;
    ThreadState& thread = *window.thread;
    KillTimersOfWindow(thread, handle);
    DestroyCaretOf(thread, handle);
    RemoveAllProperties(window);
    purgePostedMessages(thread, handle);
    bool showsOnDesktop = IsTopLevelWindow(window) && window.parent == &DesktopWindowObject();
    for (Window* other : std::vector<Window*>(DesktopWindowObject().children))
        if (other->owner == &window) other->owner = nullptr;
    removeFromParent(window);
    if (showsOnDesktop) CurrentBackend().WindowDestroyed(handle);
    if (window.windowClass) --window.windowClass->windowCount;
    ForgetWindowInput(thread, handle);
    EraseWindowObject(handle);
}

// WM_DESTROY reaches a parent before its children, WM_NCDESTROY reaches the children first.
// Children are iterated over a copy because freeing a child removes it from children; destroying
// keeps a child from being entered twice.
void destroyTree(Window& window) {
    HWND handle = window.handle;
    SendMessageW(handle, WM_DESTROY, 0, 0);
    if (!FindWindowObject(handle)) return;
    for (Window* child : std::vector<Window*>(window.children)) {
        if (!FindWindowObject(child->handle) || child->destroying) continue;
        child->destroying = true;
        destroyTree(*child);
    }
    SendMessageW(handle, WM_NCDESTROY, 0, 0);
    if (FindWindowObject(handle)) freeWindow(window);
}

// Only desktop children are scanned, so windows under the message root are not destroyed here as
// owned windows. DestroyWindow changes the list, hence the copy.
void destroyOwnedWindows(Window& owner) {
    for (Window* other : std::vector<Window*>(DesktopWindowObject().children))
        if (FindWindowObject(other->handle) && other->owner == &owner && !other->destroying)
            DestroyWindow(other->handle);
}

// ---- Window slots ----

LONG_PTR getWindowLong(HWND handle, int index, CharSet reader) {
    // Non-negative indices try a pointer-sized read, then a LONG-sized one, so the last 4 bytes
    // stay reachable. Example with 12 extra bytes and an 8-byte LONG_PTR: index 4 reads 8 bytes,
    // index 8 reads 4.
    Window* window = WindowOrError(handle);
    if (!window) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(ProcedureAsSeenBy(window->procedure, reader));
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        // Goes through GetParent: the parent for a child, the owner otherwise.
        return reinterpret_cast<LONG_PTR>(GetParent(handle));
    case GWLP_ID:
        return window->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    default:
        if (extraFits(window->extra, index, sizeof(LONG_PTR)))
            return readExtra<LONG_PTR>(window->extra, index);
        if (extraFits(window->extra, index, sizeof(LONG))) return readExtra<LONG>(window->extra, index);
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// WM_STYLECHANGING may change styleNew, and the edited value is what gets stored, with no
// normalisation. If the procedure destroys the window, 0 is returned and nothing is stored.
// WM_STYLECHANGED then carries the actual old and new values, and toggling WS_EX_LAYERED informs
// the layered-window code.
LONG_PTR changeStyle(Window& window, int index, DWORD newStyle, CharSet writer) {
    DWORD& slot = index == GWL_STYLE ? window.style : window.exStyle;
    STYLESTRUCT change{slot, newStyle};
    SendMessageFrom(writer, window.handle, WM_STYLECHANGING, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&change));
    if (!FindWindowObject(window.handle)) return 0;
    DWORD previous = slot;
    slot = change.styleNew;
    if (index == GWL_EXSTYLE && ((previous ^ slot) & WS_EX_LAYERED)) LayeredStyleChanged(window);
    change.styleOld = previous;
    SendMessageFrom(writer, window.handle, WM_STYLECHANGED, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG_PTR>(previous);
}

// A child is moved with SetParent; for a top-level window only the owner changes and the tree
// stays as is. Returns what GetParent gave before.
LONG_PTR changeParentSlot(Window& window, LONG_PTR value) {
    HWND previous = GetParent(window.handle);
    HWND newParent = reinterpret_cast<HWND>(value);
    if (window.style & WS_CHILD)
        SetParent(window.handle, newParent);
    else
        window.owner = TopLevelOf(FindWindowObject(newParent));
    return reinterpret_cast<LONG_PTR>(previous);
}

// Same index rules as getWindowLong; procedure writes go through ProcedureSetBy, as for the class
// slot.
LONG_PTR setWindowLong(HWND handle, int index, LONG_PTR value, CharSet writer) {
    Window* window = WindowOrError(handle);
    if (!window) return 0;
    switch (index) {
    case GWLP_WNDPROC: {
        LONG_PTR previous = reinterpret_cast<LONG_PTR>(ProcedureAsSeenBy(window->procedure, writer));
        window->procedure = ProcedureSetBy(reinterpret_cast<WNDPROC>(value), writer);
        return previous;
    }
    case GWLP_HINSTANCE:
        return exchangeHandle(window->instance, value);
    case GWLP_HWNDPARENT:
        return changeParentSlot(*window, value);
    case GWLP_ID:
        return std::exchange(window->id, value);
    case GWL_STYLE:
    case GWL_EXSTYLE:
        return changeStyle(*window, index, static_cast<DWORD>(value), writer);
    case GWLP_USERDATA:
        return std::exchange(window->userData, value);
    default:
        if (extraFits(window->extra, index, sizeof(LONG_PTR)))
            return exchangeExtra<LONG_PTR>(window->extra, index, value);
        if (extraFits(window->extra, index, sizeof(LONG)))
            return exchangeExtra<LONG>(window->extra, index, static_cast<LONG>(value));
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// ---- Text ----

template <typename Char> int getWindowText(HWND handle, Char* buffer, int size, CharSet reader) {
    Window* window = WindowOrError(handle);
    if (!window || !buffer || size <= 0) return 0;
    if (window->thread.get() == &CurrentThread())
        return static_cast<int>(SendMessageFrom(reader, handle, WM_GETTEXT, static_cast<WPARAM>(size),
                                                reinterpret_cast<LPARAM>(buffer)));
    // Another thread's window: its text as stored, without asking its procedure.
    std::basic_string<Char> text;
    if constexpr (sizeof(Char) == 1)
        text = WideToAnsi(window->text);
    else
        text = window->text;
    std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(text.data(), copied, buffer);
    buffer[copied] = 0;
    return static_cast<int>(copied);
}

} // namespace

// ---- Classes ----

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    // A null structure returns 0 without setting a last error; the plain forms are widened first.
    return windowClass ? registerClass(extendedFrom(*windowClass), CharSet::Ansi, false) : 0;
}
ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    return windowClass ? registerClass(extendedFrom(*windowClass), CharSet::Wide, false) : 0;
}
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    return windowClass ? registerClass(*windowClass, CharSet::Ansi, false) : 0;
}
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    return windowClass ? registerClass(*windowClass, CharSet::Wide, false) : 0;
}
// System classes are global and also collide with any global class of the same name.
ATOM RegisterSystemClassA(const WNDCLASSEXA* windowClass) {
    return windowClass ? registerClass(*windowClass, CharSet::Ansi, true) : 0;
}
ATOM RegisterSystemClassW(const WNDCLASSEXW* windowClass) {
    return windowClass ? registerClass(*windowClass, CharSet::Wide, true) : 0;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    return unregisterClass(ClassName::of(className), instance);
}
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    return unregisterClass(ClassName::of(className), instance);
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass) {
    return getPlainClassInfo(instance, className, windowClass, CharSet::Ansi);
}
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* windowClass) {
    return getPlainClassInfo(instance, className, windowClass, CharSet::Wide);
}
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* windowClass) {
    return windowClass ? getClassInfo(instance, className, *windowClass, CharSet::Ansi) : FALSE;
}
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* windowClass) {
    return windowClass ? getClassInfo(instance, className, *windowClass, CharSet::Wide) : FALSE;
}

// The name is converted before truncation, so size counts ANSI bytes.
int GetClassNameA(HWND window, LPSTR buffer, int size) {
    Window* object = WindowOrError(window);
    if (!object || !object->windowClass || !buffer || size <= 0) return 0;
    AnsiString name = WideToAnsi(object->windowClass->name);
    std::size_t copied = std::min(name.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = 0;
    return static_cast<int>(copied);
}

int GetClassNameW(HWND window, LPWSTR buffer, int size) {
    Window* object = WindowOrError(window);
    if (!object || !object->windowClass || !buffer || size <= 0) return 0;
    const WideString& name = object->windowClass->name;
    std::size_t copied = std::min(name.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(name.data(), copied, buffer);
    buffer[copied] = 0;
    return static_cast<int>(copied);
}

ULONG_PTR GetClassLongPtrA(HWND window, int index) {
    return getClassLong(window, index, CharSet::Ansi);
}
ULONG_PTR GetClassLongPtrW(HWND window, int index) {
    return getClassLong(window, index, CharSet::Wide);
}
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
    return setClassLong(window, index, value, CharSet::Ansi);
}
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
    return setClassLong(window, index, value, CharSet::Wide);
}

// ---- Windows ----

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
    // Fields follow CREATESTRUCT's declaration order; the structure lives on this stack frame for
    // the whole of createWindow.
    CREATESTRUCTA createStruct{
        parameter,  instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    CreationRequest request{exStyle,      style,  x,    y,        width,
                            height,       parent, menu, instance, reinterpret_cast<LPARAM>(&createStruct),
                            CharSet::Ansi};
    return createWindow(ClassName::of(className), request);
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
    CREATESTRUCTW createStruct{
        parameter,  instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    CreationRequest request{exStyle,      style,  x,    y,        width,
                            height,       parent, menu, instance, reinterpret_cast<LPARAM>(&createStruct),
                            CharSet::Wide};
    return createWindow(ClassName::of(className), request);
}

// Only the owning thread may destroy. A repeated call during destruction returns TRUE at once. The
// window is hidden, the parent notified, owned windows destroyed, then the tree; each procedure
// call may already have destroyed it, hence the checks.
BOOL DestroyWindow(HWND handle) {
    Window* window = WindowOrError(handle);
    if (!window || IsRootWindow(*window)) return FALSE;
    if (window->thread.get() != &CurrentThread()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (window->destroying) return TRUE;
    window->destroying = true;
    if (window->style & WS_VISIBLE)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!FindWindowObject(handle)) return TRUE;
    notifyParents(*window, WM_DESTROY);
    if (IsTopLevelWindow(*window)) destroyOwnedWindows(*window);
    LeaveWindowBeforeDestruction(*window);
    if (FindWindowObject(handle)) destroyTree(*window);
    return TRUE;
}

// Root windows exist as objects but do not count as windows.
BOOL IsWindow(HWND window) {
    Window* object = FindWindowObject(window);
    return object && !IsRootWindow(*object) ? TRUE : FALSE;
}

// Follows the charset of the current procedure slot; since ProcedureSetBy unwraps conversion
// handles, writing back a read handle leaves the answer unchanged.
BOOL IsWindowUnicode(HWND window) {
    Window* object = WindowOrError(window);
    return object && object->procedure.charSet == CharSet::Wide ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    return getWindowLong(window, index, CharSet::Ansi);
}
LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    return getWindowLong(window, index, CharSet::Wide);
}
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    return setWindowLong(window, index, value, CharSet::Ansi);
}
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    return setWindowLong(window, index, value, CharSet::Wide);
}
// The 32-bit forms truncate the pointer-sized result, and the setters widen value before storing.
LONG GetWindowLongA(HWND window, int index) {
    return static_cast<LONG>(getWindowLong(window, index, CharSet::Ansi));
}
LONG GetWindowLongW(HWND window, int index) {
    return static_cast<LONG>(getWindowLong(window, index, CharSet::Wide));
}
LONG SetWindowLongA(HWND window, int index, LONG value) {
    return static_cast<LONG>(setWindowLong(window, index, value, CharSet::Ansi));
}
LONG SetWindowLongW(HWND window, int index, LONG value) {
    return static_cast<LONG>(setWindowLong(window, index, value, CharSet::Wide));
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
    return getWindowText(window, buffer, size, CharSet::Ansi);
}
int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
    return getWindowText(window, buffer, size, CharSet::Wide);
}
// Asks the procedure whatever thread owns the window, unlike getWindowText.
int GetWindowTextLengthA(HWND window) {
    return WindowOrError(window) ? static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}
int GetWindowTextLengthW(HWND window) {
    return WindowOrError(window) ? static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}
// Success is whatever WM_SETTEXT returns, read as a boolean.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!WindowOrError(window)) return FALSE;
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (!WindowOrError(window)) return FALSE;
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// Returns the previous disabled state. Disabling sends WM_CANCELMODE first and looks the window up
// again, as the procedure may destroy it; no message is sent when the state does not change.
BOOL EnableWindow(HWND handle, BOOL enable) {
    Window* window = WindowOrError(handle);
    if (!window) return FALSE;
    BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        window->style &= ~WS_DISABLED;
        SendMessageW(handle, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        SendMessageW(handle, WM_CANCELMODE, 0, 0);
        window = FindWindowObject(handle);
        if (!window) return FALSE;
        window->style |= WS_DISABLED;
        LeaveDisabledWindow(*window);
        SendMessageW(handle, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    Window* object = WindowOrError(window);
    return object && !(object->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    Window* object = FindWindowObject(window);
    return object && IsShowing(*object) ? TRUE : FALSE;
}

// Only child links count, so an owner is not a parent here. Example: C child of B child of
// top-level A gives IsChild(A, C) TRUE, but a window owned by A gives FALSE.
BOOL IsChild(HWND parent, HWND window) {
    Window* ancestor = FindWindowObject(parent);
    Window* object = FindWindowObject(window);
    if (!ancestor || !object) return FALSE;
    for (Window* step = object; step && (step->style & WS_CHILD); step = step->parent)
        if (step->parent == ancestor) return TRUE;
    return FALSE;
}

// A child reports its parent unless that is a root; a top-level window reports its owner.
HWND GetParent(HWND handle) {
    Window* window = WindowOrError(handle);
    if (!window) return nullptr;
    if (window->style & WS_CHILD)
        return window->parent && !IsRootWindow(*window->parent) ? window->parent->handle : nullptr;
    return window->owner ? window->owner->handle : nullptr;
}

// Null means the desktop and HWND_MESSAGE the message root. A target that is the window or one of
// its descendants is refused, as that would make a cycle. Old and new areas are invalidated, the
// window goes to the front of the new parent's list, and a backend window is dropped or created
// when it leaves or joins the desktop's top level. A root previous parent is reported as the
// desktop handle.
HWND SetParent(HWND handle, HWND newParent) {
    Window* window = WindowOrError(handle);
    if (!window || IsRootWindow(*window)) return nullptr;
    Window* target = newParent ? (newParent == HWND_MESSAGE ? &MessageRootObject() : WindowOrError(newParent))
                               : &DesktopWindowObject();
    if (!target || target == window || IsDescendantOf(target, window)) return nullptr;
    Window* previous = window->parent;
    bool wasShowing = IsShowing(*window);
    if (wasShowing) InvalidateWindowArea(*window);
    bool wasTopLevel = IsTopLevelWindow(*window) && previous == &DesktopWindowObject();
    removeFromParent(*window);
    {
        std::lock_guard lock(WindowTableMutex());
        window->parent = target;
        target->children.insert(target->children.begin(), window);
    }
    bool isTopLevel = IsTopLevelWindow(*window) && target == &DesktopWindowObject();
    if (wasTopLevel && !isTopLevel) CurrentBackend().WindowDestroyed(handle);
    if (isTopLevel && !wasTopLevel) {
        window->surface.reset();
        CurrentBackend().WindowCreated(handle, window->rect);
        CurrentBackend().WindowShown(handle, window->style & WS_VISIBLE);
    }
    if (IsShowing(*window)) InvalidateWindowArea(*window);
    return previous && !IsRootWindow(*previous) ? previous->handle : GetDesktopWindow();
}

HWND GetDesktopWindow() {
    return DesktopWindowObject().handle;
}

// The process id reported is the current process's.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    Window* object = WindowOrError(window);
    if (!object || !object->thread) return 0;
    if (processId) *processId = GetCurrentProcessId();
    return object->thread->id;
}

// Only the program itself, named by null, can be looked up; any name fails.
HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return programInstance;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return programInstance;
}

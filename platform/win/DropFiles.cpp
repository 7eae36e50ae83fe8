// Drops: the receiving window is found under the drop point, moving up to the
// nearest window that accepts files.
#include "platform/win/DropFiles.h"

#include "platform/core/CodePages.h"
#include "platform/win/BackendInterface.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowObjects.h"
#include "platform/win/WindowTree.h"
#include "platform/win/Windows.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

// Passed as the index, this asks queryFile for the number of files in the drop instead of a name.
constexpr UINT countQuery = 0xFFFFFFFF;

// One WM_DROPFILES delivery: the dropped names, the drop point relative to the receiving window's
// client area, and whether that point lay inside the client area.
struct Drop {
    std::vector<WideString> files;
    POINT point;
    bool inClient = false;
};

// Maps each handle handed out by DeliverDroppedFiles to its drop; the mutex guards both the map
// and the handle counter, and every access in this file takes it.
struct DropTable {
    std::mutex mutex;
    std::map<HDROP, Drop> drops;
    // The value the next drop's handle takes; DeliverDroppedFiles advances it by 2 per drop, so
    // handles of live drops differ from each other.
    UINT_PTR next = 0x30001;
};

DropTable& dropTable() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static DropTable& table = *new DropTable;
    return table;
}

// Shared by the ANSI and wide queries. An unknown handle (never delivered, or already finished)
// gives 0. A name with a null buffer or zero size gives its length without the terminator;
// otherwise at most size - 1 units are copied and the buffer is always terminated. Example: name
// "abc.txt" and size 5 copy "abc." and return 4.
template <typename Char> UINT queryFile(HDROP handle, UINT index, Char* buffer, UINT size) {
    DropTable& table = dropTable();
    std::lock_guard lock(table.mutex);
    auto found = table.drops.find(handle);
    if (found == table.drops.end()) return 0;
    const auto& files = found->second.files;
    if (index == countQuery) return static_cast<UINT>(files.size());
    if (index >= files.size()) return 0;
    std::basic_string<Char> name;
    // The ANSI form measures and copies the converted string, so its lengths count converted
    // characters, which can differ from the wide count.
    if constexpr (sizeof(Char) == 1)
        name = WideToAnsi(files[index]);
    else
        name = files[index];
    if (!buffer || size == 0) return static_cast<UINT>(name.size());
    std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
    std::copy_n(name.data(), copied, buffer);
    buffer[copied] = 0;
    return static_cast<UINT>(copied);
}

// Starts at the window under the screen point and walks up the parent chain, stopping before the
// root; the first window with WS_EX_ACCEPTFILES wins, and null means nobody takes the drop.
HWND acceptingWindowAt(POINT screen) {
    for (Window* window = FindWindowObject(WindowFromPoint(screen)); window && !IsRootWindow(*window);
         window = window->parent)
        if (window->exStyle & WS_EX_ACCEPTFILES) return window->handle;
    return nullptr;
}

} // namespace

// Only flips the style bit that acceptingWindowAt tests; a handle WindowOrError does not resolve
// changes nothing.
void DragAcceptFiles(HWND handle, BOOL accept) {
    Window* window = WindowOrError(handle);
    if (!window) return;
    if (accept)
        window->exStyle |= WS_EX_ACCEPTFILES;
    else
        window->exStyle &= ~WS_EX_ACCEPTFILES;
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    return queryFile(drop, index, buffer, size);
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
    return queryFile(drop, index, buffer, size);
}

// Fills `point` in the receiving window's client coordinates and returns TRUE only when the drop
// fell inside the client area; an unknown handle or a null pointer returns FALSE and writes
// nothing.
BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
    DropTable& table = dropTable();
    std::lock_guard lock(table.mutex);
    auto found = table.drops.find(drop);
    if (found == table.drops.end() || !point) return FALSE;
    *point = found->second.point;
    return found->second.inClient ? TRUE : FALSE;
}

// After this the handle queries as unknown; erasing a handle that is not in the table does
// nothing.
void DragFinish(HDROP drop) {
    DropTable& table = dropTable();
    std::lock_guard lock(table.mutex);
    table.drops.erase(drop);
}

void DeliverDroppedFiles(POINT screen, const std::vector<WideString>& files) {
    HWND target = acceptingWindowAt(screen);
    Window* window = FindWindowObject(target);
    // With no accepting window under the point, the drop is discarded and no handle is made.
    if (!window) return;
    Drop drop;
    drop.files = files;
    TRect client = ClientRectOnScreen(*window);
    // Example: client left edge at screen x 100 and a drop at 130 give x 30; a drop on the
    // non-client frame gives negative values.
    drop.point = {screen.x - client.Left, screen.y - client.Top};
    drop.inClient = RectContains(client, screen);
    HDROP handle;
    {
        DropTable& table = dropTable();
        std::lock_guard lock(table.mutex);
        handle = reinterpret_cast<HDROP>(table.next);
        table.next += 2;
        table.drops.emplace(handle, std::move(drop));
    }
    // Posted after the lock is released; the entry then stays in the table until the receiver
    // calls DragFinish.
    PostFrom(CharSet::Wide, target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
}

// The menu handle table and item lookups.
#include "platform/win/MenuObjects.h"

#include "platform/core/CodePages.h"
#include "platform/win/Windows.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Menu handles are numbers of their own, well away from small integers.
constexpr UINT_PTR firstMenuHandle = 0x10000;

// One mutex guards both maps and the handle counter together. `menus` owns every MenuObject;
// `bars` records which menu handle is bound to which window. `next` is the number the next
// inserted menu will use as its handle.
struct MenuTable {
    std::mutex mutex;
    std::map<HMENU, std::unique_ptr<MenuObject>> menus;
    std::map<HWND, HMENU> bars;
    UINT_PTR next = firstMenuHandle;
};

// The reference is bound on the first call, and C++ runs that initialisation only once even if
// threads race, so every caller shares one table.
MenuTable& table() {
    // Never freed: windows destroyed at exit, after this unit, still reach it.
    static MenuTable& menus = *new MenuTable;
    return menus;
}

// Depth-first search for command `id`. A non-popup item with that id returns at once. A popup item
// with that id is only remembered; it is used when no command item in any submenu matches. For
// example, a popup with id 5 whose submenu holds a command item with id 5 yields the submenu's
// item, not the popup.
bool findByCommand(MenuObject& menu, UINT id, MenuItemPlace& found, int depth) {
    constexpr int deepestNesting = 64;
    // Bounds recursion when submenus refer back to each other. Without it, a cycle would recurse
    // until the stack ran out.
    if (depth > deepestNesting) return false;
    std::optional<MenuItemPlace> popupMatch;
    for (std::size_t index = 0; index < menu.items.size(); ++index) {
        const MenuItemObject& item = menu.items[index];
        if (!item.subMenu) {
            if (item.id != id) continue;
            found = {&menu, index};
            return true;
        }
        MenuObject* sub = FindMenuObject(item.subMenu);
        if (sub && findByCommand(*sub, id, found, depth + 1)) return true;
        // Only the first matching popup is kept, so earlier popups win over later ones.
        if (item.id == id && !popupMatch) popupMatch = MenuItemPlace{&menu, index};
    }
    if (!popupMatch) return false;
    found = *popupMatch;
    return true;
}

} // namespace

// Handles are consecutive numbers from the counter and are never handed out twice. The first call
// returns 0x10000 and the second 0x10001, even if the first was erased in between.
HMENU InsertMenuObject(bool popup) {
    MenuTable& menus = table();
    std::lock_guard lock(menus.mutex);
    auto menu = std::make_unique<MenuObject>();
    menu->handle = reinterpret_cast<HMENU>(menus.next++);
    menu->popup = popup;
    HMENU handle = menu->handle;
    menus.menus.emplace(handle, std::move(menu));
    return handle;
}

// Bindings to windows are dropped first, so MenuOfWindow cannot return an erased handle. Erasing
// then destroys the owned object, and pointers from earlier FindMenuObject calls become invalid.
void EraseMenuObject(HMENU handle) {
    MenuTable& menus = table();
    std::lock_guard lock(menus.mutex);
    std::erase_if(menus.bars, [&](const auto& bar) { return bar.second == handle; });
    menus.menus.erase(handle);
}

// The lock is released on return, so the pointer stays valid only until EraseMenuObject removes
// that handle.
MenuObject* FindMenuObject(HMENU handle) {
    MenuTable& menus = table();
    std::lock_guard lock(menus.mutex);
    auto found = menus.menus.find(handle);
    return found == menus.menus.end() ? nullptr : found->second.get();
}

// Sets the last error only on failure and leaves it untouched on success.
MenuObject* MenuObjectOrError(HMENU handle) {
    MenuObject* menu = FindMenuObject(handle);
    if (!menu) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return menu;
}

// With `byPosition`, `item` is a zero-based index into this menu alone. Otherwise it is a command
// id searched through submenus as well. Both kinds of miss report ERROR_MENU_ITEM_NOT_FOUND; an
// unknown handle has already reported ERROR_INVALID_MENU_HANDLE.
std::optional<MenuItemPlace> FindMenuItem(HMENU handle, UINT item, bool byPosition) {
    MenuObject* menu = MenuObjectOrError(handle);
    if (!menu) return std::nullopt;
    if (byPosition) {
        if (item < menu->items.size()) return MenuItemPlace{menu, item};
    } else {
        MenuItemPlace found;
        if (findByCommand(*menu, item, found, 0)) return found;
    }
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return std::nullopt;
}

// The lock is scoped so it is released before IsWindow and SetMenuOfWindow run. SetMenuOfWindow
// locks the same non-recursive mutex, so holding it here would deadlock. A binding left by a
// destroyed window is dropped lazily, on first lookup.
HMENU MenuOfWindow(HWND window) {
    MenuTable& menus = table();
    HMENU menu = nullptr;
    {
        std::lock_guard lock(menus.mutex);
        auto found = menus.bars.find(window);
        if (found == menus.bars.end()) return nullptr;
        menu = found->second;
    }
    if (IsWindow(window)) return menu;
    SetMenuOfWindow(window, nullptr);
    return nullptr;
}

void SetMenuOfWindow(HWND window, HMENU menu) {
    MenuTable& menus = table();
    std::lock_guard lock(menus.mutex);
    auto previous = menus.bars.find(window);
    if (previous != menus.bars.end()) {
        auto old = menus.menus.find(previous->second);
        // The old menu may have been bound to another window since; its back-pointer is cleared
        // only when it still names this window.
        if (old != menus.menus.end() && old->second->window == window) old->second->window = nullptr;
        menus.bars.erase(previous);
    }
    // A null menu only detaches the window.
    if (!menu) return;
    // The binding is recorded even when the handle is not in the table; only the back-pointer then
    // stays unset.
    menus.bars[window] = menu;
    auto now = menus.menus.find(menu);
    if (now != menus.menus.end()) now->second->window = window;
}

bool IsSeparator(const MenuItemObject& item) {
    return item.type & MFT_SEPARATOR;
}

bool IsDisabled(const MenuItemObject& item) {
    return item.state & MFS_GRAYED;
}

bool IsOwnerDrawn(const MenuItemObject& item) {
    return item.type & MFT_OWNERDRAW;
}

// A text item is one with none of the separator, bitmap and owner-draw type bits set.
bool IsTextItem(const MenuItemObject& item) {
    return !(item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW));
}

// Returns the upper-cased character after the first single '&'. A pair "&&" is a literal ampersand
// and is skipped whole. For example, "Save &As" gives 'A', "R&&D" gives 0, and a trailing '&' is
// ignored because the loop stops one character before the end.
WCHAR MnemonicOf(const WideString& text) {
    for (std::size_t index = 0; index + 1 < text.size(); ++index) {
        if (text[index] != u'&') continue;
        if (text[index + 1] != u'&') return WideCharUpper(text[index + 1]);
        ++index;
    }
    return 0;
}

// Text up to the first tab, or the whole text when there is none, because substr clamps npos.
// "Open\tCtrl+O" gives "Open".
WideString LabelOf(const WideString& text) {
    return text.substr(0, text.find(u'\t'));
}

// "Open\tCtrl+O" gives "Ctrl+O"; text without a tab gives an empty string.
WideString ShortcutTextOf(const WideString& text) {
    std::size_t tab = text.find(u'\t');
    return tab == WideString::npos ? WideString() : text.substr(tab + 1);
}

UINT MenuFlagsOf(const MenuItemObject& item) {
    // The radio and right-to-left types share bits with other MF_ flags.
    UINT flags = (item.type & ~(MFT_RADIOCHECK | MFT_RIGHTORDER)) | item.state;
    // Items with a submenu report MF_POPUP, which the stored type bits do not carry.
    if (item.subMenu) flags |= MF_POPUP;
    return flags;
}

// Layered windows: the attributes kept with the window and the opacity told
// to the backend.
#include "platform/win/LayeredWindows.h"

#include "platform/win/BackendInterface.h"
#include "platform/win/LastError.h"
#include "platform/win/WindowObjects.h"

namespace {

constexpr BYTE Opaque = 255;
constexpr DWORD KnownFlags = LWA_COLORKEY | LWA_ALPHA;

bool isOnDesktop(const Window& window) {
    return window.parent == &DesktopWindowObject();
}

void tellBackend(const Window& window) {
    if (isOnDesktop(window)) CurrentBackend().WindowOpacityChanged(window.handle, WindowOpacity(window));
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
    window->layered = LayeredAttributes{key, alpha, flags};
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
    window.layered.reset();
    tellBackend(window);
}

BYTE WindowOpacity(const Window& window) {
    return window.layered && (window.layered->flags & LWA_ALPHA) ? window.layered->alpha : Opaque;
}

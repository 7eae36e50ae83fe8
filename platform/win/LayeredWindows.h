// Layered windows: a top-level window with the WS_EX_LAYERED extended style
// is shown with one opacity for all of it, which the backend carries to the
// desktop. A child window cannot be layered, as on the systems before
// layered child windows came.
#pragma once

#include "platform/win/WinUser.h"

struct Window;

// Flags: LWA_ALPHA (the window is shown with `alpha`, 0 transparent to 255
// opaque) and LWA_COLORKEY (`key` is remembered and read back; no desktop
// here shows colour-keyed windows). FALSE with ERROR_INVALID_WINDOW_HANDLE
// for an unknown handle, ERROR_INVALID_PARAMETER for a window without
// WS_EX_LAYERED, a child window or other flags.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
// What SetLayeredWindowAttributes last gave the window; each pointer may be
// null. FALSE with ERROR_INVALID_PARAMETER when the window is not layered or
// has not been given its attributes since it became so.
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);

// ---- For the window units ----

// The window's extended style gained or lost WS_EX_LAYERED: the attributes
// it had are gone and it is opaque again.
void LayeredStyleChanged(Window& window);
// 255 for a window that is not shown through an alpha of its own.
BYTE WindowOpacity(const Window& window);

// Layered windows: a top-level window with the WS_EX_LAYERED extended style
// is shown with one opacity for all of it, or without the pixels of one
// colour, which the backend carries to the desktop. A child window cannot be
// layered, as on the systems before layered child windows came.
#pragma once

#include "platform/win/Region.h"
#include "platform/win/WinUser.h"

#include <optional>

struct Window;

// Flags: LWA_ALPHA (the window is shown with `alpha`, 0 transparent to 255
// opaque) and LWA_COLORKEY (the window's pixels of the colour `key` are left
// out wherever they are painted: the desktop shows what lies under them).
// FALSE with ERROR_INVALID_WINDOW_HANDLE for an unknown handle,
// ERROR_INVALID_PARAMETER for a window without WS_EX_LAYERED, a child window
// or other flags.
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
// The colour the window is shown without, if it has one.
std::optional<COLORREF> ColourKey(const Window& window);
// The window's pixels inside `changed` (window coordinates) are about to be
// presented: a colour-keyed window's outline follows them.
void LayeredPixelsChanged(Window& window, const Region& changed);
// The outline the desktop shows the window in (window coordinates): its
// window region without the pixels of its colour key; none for its rectangle.
std::optional<Region> DesktopShape(const Window& window);

// The pop-up windows shown on an X display: menus and drop-down lists, which
// the window system places itself (override-redirect), unlike the windows a
// window manager would frame; and the windows shown above a window. Kept
// apart from the platform's headers, whose names the X headers' macros would
// clash with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How many pop-up windows are mapped and viewable on `Display` now.
std::size_t ShownPopUpWindows(const std::string& Display);

// A rectangle of the screen, right and bottom edges outside it.
struct ScreenArea {
    int Left, Top, Right, Bottom;
};

// Where the windows shown above the top-level window `WindowId` (its X id, or
// that of the window a window manager framed) lie on `Display` now.
std::vector<ScreenArea> ShownWindowsAbove(const std::string& Display, unsigned long WindowId);

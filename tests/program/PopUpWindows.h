// The pop-up windows shown on an X display: menus and drop-down lists, which
// the window system places itself (override-redirect), unlike the windows a
// window manager would frame. Kept apart from the platform's headers, whose
// names the X headers' macros would clash with.
#pragma once

#include <cstddef>
#include <string>

// How many pop-up windows are mapped and viewable on `Display` now.
std::size_t ShownPopUpWindows(const std::string& Display);

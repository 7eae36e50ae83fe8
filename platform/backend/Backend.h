// Choosing and installing the backend that puts the program's windows on a
// screen. The interface itself is the window system's (BackendInterface.h);
// this layer provides the implementations and wires them to the window system,
// its clipboard and its shell.
#pragma once

#include "platform/win/BackendInterface.h"

#include <memory>
#include <string>

// The headless backend when QUORVANE_BACKEND asks for it by name ("headless");
// otherwise the desktop backend on the display the environment names
// ($DISPLAY or $WAYLAND_DISPLAY), and when there is none or it cannot be
// opened, the program ends through EndWithoutADisplay. Call it on
// the user-interface thread: the desktop backend runs there. Installs the
// backend with SetBackend and routes the clipboard text and opened URLs
// through it.
std::shared_ptr<Backend> InstallBackend();
// The desktop backend on the display the environment names, or null when
// it cannot be opened. Defined by the objects of platform_backend_gtk, which
// programs that show windows on the desktop link; absent (a null address)
// everywhere else.
__attribute__((weak)) std::shared_ptr<Backend> OpenDesktopBackend();
// A desktop program with no desktop to show its windows on ends: one line on
// stderr, "<program>: cannot open display <name>" with the reason when one is
// given, and exit status 1.
[[noreturn]] void EndWithoutADisplay(const std::string& reason = {});
// Makes `backend` the window system's backend and the desktop side of its
// clipboard and shell.
void InstallAsBackend(const std::shared_ptr<Backend>& backend);

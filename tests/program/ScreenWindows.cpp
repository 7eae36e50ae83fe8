/*
 * Reads the X server's window tree for the display tests. QuietConnection opens a display and,
 * while it lives, puts in an error handler that returns instead of ending the process; held
 * `Still`, it grabs the server so every read sees one moment. TopLevelWindows lists the root's
 * children, TopLevelHolding climbs parent links up to such a child, and ShownPopUps keeps the
 * mapped override-redirect ones.
 */
#include "tests/program/ScreenWindows.h"

namespace {

int ignoreError(::Display*, XErrorEvent*) {
    return 0;
}

} // namespace

QuietConnection::QuietConnection(const std::string& Display, Hold Held)
    : display_(XOpenDisplay(Display.c_str())), kept_(XSetErrorHandler(ignoreError)) {
    if (display_ && Held == Still) XGrabServer(display_);
}

QuietConnection::~QuietConnection() {
    // Closing the connection also ends a server grab taken by the constructor.
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(kept_);
}

std::vector<Window> TopLevelWindows(::Display* Connection) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query gives an empty list.
    if (!XQueryTree(Connection, DefaultRootWindow(Connection), &root, &parent, &children, &count)) return {};
    std::vector<Window> windows(children, children + count);
    if (children) XFree(children);
    return windows;
}

Window TopLevelHolding(::Display* Connection, Window Each) {
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(Connection, Each, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        // A parent equal to the root makes `Each` a root child; a parent of 0 means `Each` is the
        // root itself.
        if (parent == root || parent == 0) return Each;
        Each = parent;
    }
}

std::vector<ShownWindow> ShownPopUps(::Display* Connection) {
    std::vector<ShownWindow> shown;
    for (Window each : TopLevelWindows(Connection)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(Connection, each, &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable)
            shown.push_back({each, attributes});
    }
    return shown;
}

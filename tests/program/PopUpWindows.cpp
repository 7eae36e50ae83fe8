#include "tests/program/PopUpWindows.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace {

// Windows come and go while the screen's windows are looked at: an error
// about one that went meanwhile ends the look at that one, not the program,
// as Xlib's own handler would.
int ignoreError(::Display*, XErrorEvent*) {
    return 0;
}

// A connection to the display on which errors are ignored while it is open.
class QuietConnection {
public:
    explicit QuietConnection(const std::string& Display)
        : display_(XOpenDisplay(Display.c_str())), kept_(XSetErrorHandler(ignoreError)) {}
    ~QuietConnection() {
        if (display_) XCloseDisplay(display_);
        XSetErrorHandler(kept_);
    }
    QuietConnection(const QuietConnection&) = delete;
    QuietConnection& operator=(const QuietConnection&) = delete;

    ::Display* get() const { return display_; }

private:
    ::Display* display_;
    XErrorHandler kept_;
};

// The windows on the screen, the lowest first.
std::vector<Window> topLevelWindows(::Display* Connection) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(Connection, DefaultRootWindow(Connection), &root, &parent, &children, &count)) return {};
    std::vector<Window> windows(children, children + count);
    if (children) XFree(children);
    return windows;
}

// The window on the screen that holds `Window`: itself, or the frame a
// window manager put it in.
Window topLevelOf(::Display* Connection, Window Each) {
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(Connection, Each, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return Each;
        Each = parent;
    }
}

} // namespace

std::size_t ShownPopUpWindows(const std::string& Display) {
    const QuietConnection opened(Display);
    ::Display* connection = opened.get();
    if (!connection) return 0;
    std::size_t shown = 0;
    for (Window each : topLevelWindows(connection)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(connection, each, &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable)
            ++shown;
    }
    return shown;
}

std::vector<ScreenArea> ShownWindowsAbove(const std::string& Display, unsigned long WindowId) {
    const QuietConnection opened(Display);
    ::Display* connection = opened.get();
    if (!connection) return {};
    const std::vector<::Window> windows = topLevelWindows(connection);
    auto above = std::find(windows.begin(), windows.end(), topLevelOf(connection, WindowId));
    std::vector<ScreenArea> areas;
    for (above = above == windows.end() ? above : above + 1; above != windows.end(); ++above) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(connection, *above, &attributes) && attributes.map_state == IsViewable) {
            const int border = attributes.border_width;
            areas.push_back({attributes.x, attributes.y, attributes.x + attributes.width + 2 * border,
                             attributes.y + attributes.height + 2 * border});
        }
    }
    return areas;
}

#include "tests/program/PopUpWindows.h"

#include <X11/Xlib.h>

std::size_t ShownPopUpWindows(const std::string& Display) {
    ::Display* connection = XOpenDisplay(Display.c_str());
    if (!connection) return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::size_t shown = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count)) {
        for (unsigned int each = 0; each < count; ++each) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(connection, children[each], &attributes) &&
                attributes.override_redirect && attributes.map_state == IsViewable)
                ++shown;
        }
        XFree(children);
    }
    XCloseDisplay(connection);
    return shown;
}

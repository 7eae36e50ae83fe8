#include "tests/program/StackingOrder.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A window may go while it is asked about.
int ignoreError(::Display*, XErrorEvent*) {
    return 0;
}

// The root's children, bottom to top.
std::vector<Window> topLevels(::Display* Connection) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> order;
    if (XQueryTree(Connection, DefaultRootWindow(Connection), &root, &parent, &children, &count)) {
        order.assign(children, children + count);
        XFree(children);
    }
    return order;
}

// The root's child that holds `Each`, or 0.
Window topLevelHolding(::Display* Connection, Window Each) {
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(Connection, Each, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || !parent) return Each;
        Each = parent;
    }
}

class Connection {
public:
    explicit Connection(const std::string& Display)
        : display_(XOpenDisplay(Display.c_str())), previous_(XSetErrorHandler(ignoreError)) {
        // The order is read whole while nothing else changes it.
        if (display_) XGrabServer(display_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (display_) XCloseDisplay(display_);
        XSetErrorHandler(previous_);
    }
    ::Display* operator*() const { return display_; }

private:
    ::Display* display_;
    XErrorHandler previous_;
};

} // namespace

std::vector<std::optional<std::size_t>> StackingPlaces(const std::string& Display,
                                                       const std::vector<std::string>& Windows) {
    std::vector<std::optional<std::size_t>> places(Windows.size());
    Connection connection(Display);
    if (!*connection) return places;
    const std::vector<Window> order = topLevels(*connection);
    for (std::size_t index = 0; index < Windows.size(); ++index) {
        const Window holder = topLevelHolding(*connection, std::strtoul(Windows[index].c_str(), nullptr, 0));
        const auto found = std::find(order.begin(), order.end(), holder);
        if (holder && found != order.end()) places[index] = static_cast<std::size_t>(found - order.begin());
    }
    return places;
}

std::optional<std::string> ShownPopUpOfSize(const std::string& Display, int Width, int Height) {
    Connection connection(Display);
    if (!*connection) return std::nullopt;
    for (Window each : topLevels(*connection)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(*connection, each, &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable && attributes.width == Width && attributes.height == Height)
            return std::to_string(each);
    }
    return std::nullopt;
}

bool AskWindowManagerToClose(const std::string& Display, const std::string& Window) {
    ::Display* connection = XOpenDisplay(Display.c_str());
    if (!connection) return false;
    constexpr long fromAPager = 2;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = std::strtoul(Window.c_str(), nullptr, 0);
    request.xclient.message_type = XInternAtom(connection, "_NET_CLOSE_WINDOW", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = fromAPager;
    XSendEvent(connection, DefaultRootWindow(connection), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XCloseDisplay(connection);
    return true;
}

// Shown once the manager has framed and mapped it.
OtherProgramsWindow::OtherProgramsWindow(const std::string& Display, int Width, int Height)
    : connection_(XOpenDisplay(Display.c_str())) {
    if (!connection_) return;
    window_ =
        XCreateSimpleWindow(connection_, DefaultRootWindow(connection_), 0, 0, static_cast<unsigned>(Width),
                            static_cast<unsigned>(Height), 0, 0, WhitePixel(connection_, 0));
    XSelectInput(connection_, window_, StructureNotifyMask);
    XMapWindow(connection_, window_);
    for (XEvent event; XNextEvent(connection_, &event) == 0 && event.type != MapNotify;) {
    }
}

OtherProgramsWindow::~OtherProgramsWindow() {
    if (connection_) XCloseDisplay(connection_);
}

bool OtherProgramsWindow::Shown() const {
    XWindowAttributes attributes;
    return connection_ && XGetWindowAttributes(connection_, window_, &attributes) &&
           attributes.map_state == IsViewable;
}

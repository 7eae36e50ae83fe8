// The watch is a second client of the server that hears of every window
// made on the root and asks the damage extension to report the first
// drawing into each. A window's background is no drawing of its program's:
// GTK leaves it unset, so the first report is the program's first frame.
#include "FirstWindowPainted.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <string>

namespace {

// A window may be gone, or be input-only, by the time the watch asks about
// it. Xlib's error handler serves every connection of the process, GTK's
// too: the watch's stands in only while the watch talks to its server.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

class IgnoringErrors {
public:
    IgnoringErrors() : previous_(XSetErrorHandler(ignoreError)) {}
    IgnoringErrors(const IgnoringErrors&) = delete;
    IgnoringErrors& operator=(const IgnoringErrors&) = delete;
    ~IgnoringErrors() { XSetErrorHandler(previous_); }

private:
    XErrorHandler previous_;
};

// GTK maps windows of a single pixel for its own ends, whose backgrounds the
// server paints at once; no user looks at them.
bool seenByUser(const XEvent& event) {
    const XRectangle& window = reinterpret_cast<const XDamageNotifyEvent&>(event).geometry;
    return window.width > 1 || window.height > 1;
}

} // namespace

FirstWindowPainted::FirstWindowPainted(const std::string& display, const std::string& mainWindowTitle)
    : connection_(XOpenDisplay(display.c_str())), mainWindowTitle_(mainWindowTitle) {
    if (!connection_) return;
    int damageErrors = 0;
    if (!XDamageQueryExtension(connection_, &damageEvents_, &damageErrors)) {
        XCloseDisplay(connection_);
        connection_ = nullptr;
        return;
    }
    XSelectInput(connection_, DefaultRootWindow(connection_), SubstructureNotifyMask);
    // The server must know of the watch before the program starts.
    XSync(connection_, False);
}

FirstWindowPainted::~FirstWindowPainted() {
    if (connection_) XCloseDisplay(connection_);
}

void FirstWindowPainted::Restart() {
    if (!connection_) return;
    IgnoringErrors ignoring;
    XSync(connection_, True);
}

bool FirstWindowPainted::drawingSeen() {
    IgnoringErrors ignoring;
    while (XPending(connection_)) {
        XEvent event;
        XNextEvent(connection_, &event);
        // A main window is one the window manager frames: pop-ups (a splash,
        // a menu, a caption flying out of a window as it opens) pass the
        // manager by, whatever their names, and are not watched.
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
            XDamageCreate(connection_, event.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush(connection_);
        } else if (event.type == damageEvents_ + XDamageNotify && seenByUser(event) &&
                   isMainWindow(reinterpret_cast<const XDamageNotifyEvent&>(event).drawable)) {
            return true;
        }
    }
    return false;
}

// A program names its window before mapping it, so the name is there by the
// time the window's first drawing is reported.
bool FirstWindowPainted::isMainWindow(unsigned long window) const {
    if (mainWindowTitle_.empty()) return true;
    char* name = nullptr;
    if (!XFetchName(connection_, window, &name) || !name) return false;
    const bool named = std::string(name).find(mainWindowTitle_) != std::string::npos;
    XFree(name);
    return named;
}

bool FirstWindowPainted::Wait(std::chrono::milliseconds timeout) {
    if (!connection_) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!drawingSeen()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd incoming{ConnectionNumber(connection_), POLLIN, 0};
        poll(&incoming, 1, static_cast<int>(left.count()));
    }
    return true;
}

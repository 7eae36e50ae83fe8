// The watch is a second client of the server that hears of every window
// made on the root and asks the damage extension to report the first
// drawing into each. A window's background is no drawing of its program's:
// GTK leaves it unset, so the first report is the program's first frame.
#include "FirstWindowPainted.h"

#include <X11/Xatom.h>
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
    mainWindows_.clear();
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
            watchWindow(event.xcreatewindow.window);
        } else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NAME) {
            noteName(event.xproperty.window);
        } else if (event.type == damageEvents_ + XDamageNotify && seenByUser(event)) {
            const Drawable window = reinterpret_cast<const XDamageNotifyEvent&>(event).drawable;
            if (mainWindowTitle_.empty() || mainWindows_.count(window)) return true;
        }
    }
    return false;
}

// The name is read as the window is seen made, and again whenever it changes.
void FirstWindowPainted::watchWindow(unsigned long window) {
    XDamageCreate(connection_, window, XDamageReportNonEmpty);
    if (!mainWindowTitle_.empty()) {
        XSelectInput(connection_, window, PropertyChangeMask);
        noteName(window);
    }
    XFlush(connection_);
}

void FirstWindowPainted::noteName(unsigned long window) {
    char* name = nullptr;
    if (!XFetchName(connection_, window, &name) || !name) return;
    if (std::string(name).find(mainWindowTitle_) != std::string::npos)
        mainWindows_.insert(window);
    else
        mainWindows_.erase(window);
    XFree(name);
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

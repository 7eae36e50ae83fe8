// The windows of an X display as its server has them, for the display tests
// that look at the screen's windows. Includes Xlib, whose macros clash with
// the platform's names: only files that include none of the platform's
// headers include this.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

// A connection to a display on which an error about a window that went while
// it was asked about ends the question about that window, not the program, as
// Xlib's own handler would. Held `Still`, the server serves no one else while
// it is open, so that what is read is one moment's.
class QuietConnection {
public:
    enum Hold { Moving, Still };
    explicit QuietConnection(const std::string& Display, Hold Held = Moving);
    ~QuietConnection();
    QuietConnection(const QuietConnection&) = delete;
    QuietConnection& operator=(const QuietConnection&) = delete;

    ::Display* get() const { return display_; }

private:
    ::Display* display_;
    XErrorHandler kept_;
};

// The root window's children, bottom to top: the window manager's frames and
// the windows it does not manage, in one order.
std::vector<Window> TopLevelWindows(::Display* Connection);

// The root window's child that holds `Each`: itself, or the frame a window
// manager put it in; 0 when it is not there.
Window TopLevelHolding(::Display* Connection, Window Each);

// A window on the screen with what the server says of it.
struct ShownWindow {
    Window Id;
    XWindowAttributes Attributes;
};

// The shown windows the window system places itself (override-redirect:
// menus, drop-down lists, splashes), bottom to top.
std::vector<ShownWindow> ShownPopUps(::Display* Connection);

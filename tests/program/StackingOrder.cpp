/*
 * Answers questions about window stacking and the window manager on a display, each call through
 * its own QuietConnection. StackingPlaces and ShownPopUpOfSize grab the server, so that the order
 * and the pop-ups are read at one moment. AskWindowManagerToClose sends an EWMH _NET_CLOSE_WINDOW
 * client message to the root. OtherProgramsWindow keeps its own connection for its whole life, and
 * its window lives as long as that connection does.
 */
#include "tests/program/StackingOrder.h"

#include "tests/program/ScreenWindows.h"

#include <algorithm>
#include <cstdlib>

std::vector<std::optional<std::size_t>> StackingPlaces(const std::string& Display,
                                                       const std::vector<std::string>& Windows) {
    std::vector<std::optional<std::size_t>> places(Windows.size());
    // The order is read whole while nothing else changes it.
    const QuietConnection connection(Display, QuietConnection::Still);
    // When the display cannot be opened, every place stays empty.
    if (!connection.get()) return places;
    const std::vector<Window> order = TopLevelWindows(connection.get());
    for (std::size_t index = 0; index < Windows.size(); ++index) {
        // Base 0 takes the id in decimal or with a 0x prefix.
        const Window holder =
            TopLevelHolding(connection.get(), std::strtoul(Windows[index].c_str(), nullptr, 0));
        const auto found = std::find(order.begin(), order.end(), holder);
        // The place counts from the bottom: with the order {A, B, C}, a holder C gives 2. A holder
        // of 0 or one missing from the list leaves it empty.
        if (holder && found != order.end()) places[index] = static_cast<std::size_t>(found - order.begin());
    }
    return places;
}

std::optional<std::string> ShownPopUpOfSize(const std::string& Display, int Width, int Height) {
    const QuietConnection connection(Display, QuietConnection::Still);
    if (!connection.get()) return std::nullopt;
    // Pop-ups come bottom to top, so the lowest of that size is the one returned.
    for (const ShownWindow& each : ShownPopUps(connection.get()))
        if (each.Attributes.width == Width && each.Attributes.height == Height)
            return std::to_string(each.Id);
    return std::nullopt;
}

bool AskWindowManagerToClose(const std::string& Display, const std::string& Window) {
    const QuietConnection quiet(Display);
    ::Display* connection = quiet.get();
    if (!connection) return false;
    // In EWMH, a source indication of 2 marks the request as coming from a pager.
    constexpr long fromAPager = 2;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = std::strtoul(Window.c_str(), nullptr, 0);
    request.xclient.message_type = XInternAtom(connection, "_NET_CLOSE_WINDOW", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = fromAPager;
    // EWMH sends such requests to the root with these masks, where the window manager selects
    // substructure redirection.
    XSendEvent(connection, DefaultRootWindow(connection), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    // True only says the request was queued; closing the connection on return flushes it to the
    // server.
    return true;
}

// Shown once the manager has framed and mapped it.
OtherProgramsWindow::OtherProgramsWindow(const std::string& Display, int Width, int Height)
    : connection_(XOpenDisplay(Display.c_str())) {
    // On failure window_ stays 0 and Shown is false.
    if (!connection_) return;
    window_ =
        XCreateSimpleWindow(connection_, DefaultRootWindow(connection_), 0, 0, static_cast<unsigned>(Width),
                            static_cast<unsigned>(Height), 0, 0, WhitePixel(connection_, 0));
    // The input is selected before the map, so its MapNotify cannot be missed.
    XSelectInput(connection_, window_, StructureNotifyMask);
    XMapWindow(connection_, window_);
    for (XEvent event; XNextEvent(connection_, &event) == 0 && event.type != MapNotify;) {
    }
}

OtherProgramsWindow::~OtherProgramsWindow() {
    // Closing the connection also destroys the window it made.
    if (connection_) XCloseDisplay(connection_);
}

bool OtherProgramsWindow::Shown() const {
    XWindowAttributes attributes;
    return connection_ && XGetWindowAttributes(connection_, window_, &attributes) &&
           attributes.map_state == IsViewable;
}

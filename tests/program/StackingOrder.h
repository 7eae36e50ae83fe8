// Where windows lie in an X display's stacking order, as the server has it:
// among the root window's children, the window manager's frames and the
// unmanaged windows (splashes, menus) lie in one order, bottom to top. Kept
// apart from the platform's headers, whose names the X headers' macros would
// clash with.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// For each window (an X window id, as xdotool names it), the place from the
// bottom of the top-level window holding it (its frame, for a managed
// window), all read at one moment; none for a window that is not there.
std::vector<std::optional<std::size_t>> StackingPlaces(const std::string& Display,
                                                       const std::vector<std::string>& Windows);
// The id of a shown unmanaged window of that size, if one is there.
std::optional<std::string> ShownPopUpOfSize(const std::string& Display, int Width, int Height);

// A plain window of another program, which the window manager frames and
// stacks with ours, shown from its making until it goes.
class OtherProgramsWindow {
public:
    OtherProgramsWindow(const std::string& Display, int Width, int Height);
    ~OtherProgramsWindow();
    OtherProgramsWindow(const OtherProgramsWindow&) = delete;
    OtherProgramsWindow& operator=(const OtherProgramsWindow&) = delete;

    // Whether it is on the screen.
    bool Shown() const;

private:
    struct _XDisplay* connection_;
    unsigned long window_ = 0;
};

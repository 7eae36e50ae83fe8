// Where windows lie in an X display's stacking order, as the server has it:
// among the root window's children, the window manager's frames and the
// unmanaged windows (splashes, menus) lie in one order, bottom to top; and
// what other programs ask of the window manager. Kept apart from the
// platform's headers, whose names the X headers' macros would clash with.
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

// Asks the window manager to close `Window` as a window list does
// (_NET_CLOSE_WINDOW): the manager sends it WM_DELETE_WINDOW, as it does for
// the user's Alt+F4 or the frame's close button. False when the display
// cannot be opened.
bool AskWindowManagerToClose(const std::string& Display, const std::string& Window);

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

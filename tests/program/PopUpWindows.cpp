/*
 * Each call opens its own quiet connection to the display; one that can't be opened gives 0
 * pop-ups or no areas. The windows above are those listed after the given window's top-level by
 * TopLevelWindows.
 */
#include "tests/program/PopUpWindows.h"

#include "tests/program/ScreenWindows.h"

#include <algorithm>

std::size_t ShownPopUpWindows(const std::string& Display) {
    const QuietConnection opened(Display);
    ::Display* connection = opened.get();
    if (!connection) return 0;
    return ShownPopUps(connection).size();
}

std::vector<ScreenArea> ShownWindowsAbove(const std::string& Display, unsigned long WindowId) {
    const QuietConnection opened(Display);
    ::Display* connection = opened.get();
    if (!connection) return {};
    const std::vector<::Window> windows = TopLevelWindows(connection);
    auto above = std::find(windows.begin(), windows.end(), TopLevelHolding(connection, WindowId));
    std::vector<ScreenArea> areas;
    // An id whose top-level isn't listed starts the loop at the end and gives no areas; otherwise
    // the window itself is skipped.
    for (above = above == windows.end() ? above : above + 1; above != windows.end(); ++above) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(connection, *above, &attributes) && attributes.map_state == IsViewable) {
            const int border = attributes.border_width;
            // X's width and height leave out the border on both sides: width 100 with border 2
            // gives Right = x + 104.
            areas.push_back({attributes.x, attributes.y, attributes.x + attributes.width + 2 * border,
                             attributes.y + attributes.height + 2 * border});
        }
    }
    return areas;
}

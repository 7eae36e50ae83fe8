// Pop-ups kept below a window for the gtk backend.
#include "platform/backend/gtk/PopUpStacking.h"

#include <gdk/gdkx.h>

namespace {

using Parts = DesktopWindow::Parts;

// The child of the screen's root window that holds `window`: the frame a
// window manager put it in, or the window itself.
Window topLevelHolding(Display* display, Window window) {
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (!parent || parent == root) return window;
        window = parent;
    }
}

void placeEveryKeptPopUp() {
    for (const auto& [popUp, above] : KeptBelow())
        PlaceBelow(*popUp, *above);
}

} // namespace

std::map<const Parts*, const Parts*>& KeptBelow() {
    static std::map<const Parts*, const Parts*> kept;
    return kept;
}

// GDK restacks a window only among its siblings, and the window above lies
// in a frame of the manager's, a sibling of ours.
void PlaceBelow(const Parts& popUp, const Parts& above) {
    GdkWindow* surface = gtk_widget_get_window(popUp.window);
    GdkWindow* aboveSurface = gtk_widget_get_window(above.window);
    if (!surface || !aboveSurface) return;
    GdkDisplay* display = gdk_window_get_display(surface);
    Display* server = gdk_x11_display_get_xdisplay(display);
    // Either window may be gone from the server already.
    gdk_x11_display_error_trap_push(display);
    const Window own = topLevelHolding(server, gdk_x11_window_get_xid(surface));
    const Window sibling = topLevelHolding(server, gdk_x11_window_get_xid(aboveSurface));
    if (own && sibling && own != sibling) {
        XWindowChanges below{};
        below.sibling = sibling;
        below.stack_mode = Below;
        XConfigureWindow(server, own, CWSibling | CWStackMode, &below);
    }
    gdk_x11_display_error_trap_pop_ignored(display);
}

void ForgetKeptBelow(const Parts& parts) {
    std::erase_if(KeptBelow(),
                  [&](const auto& kept) { return kept.first == &parts || kept.second == &parts; });
}

gboolean WindowMapped(GtkWidget*, GdkEvent*, gpointer) {
    placeEveryKeptPopUp();
    return FALSE;
}

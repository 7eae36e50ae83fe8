// Pop-ups kept directly below a window of ours, stacked through Xlib: GDK
// restacks a window only among its siblings, and the window above lies in a
// frame of the window manager's.
#pragma once

#include "platform/backend/gtk/DesktopWindowParts.h"

#include <gtk/gtk.h>

#include <map>

// The pop-ups kept directly below a window of ours, with the window above each.
std::map<const DesktopWindow::Parts*, const DesktopWindow::Parts*>& KeptBelow();

// Stacks `popUp` directly below `above`, below its frame when it has one.
void PlaceBelow(const DesktopWindow::Parts& popUp, const DesktopWindow::Parts& above);

// Keeps no pop-up below the window any more, nor the window below another.
void ForgetKeptBelow(const DesktopWindow::Parts& parts);

// A window's "map-event" handler: the manager frames and stacks a window as
// it maps it, above the pop-ups placed below the window before.
gboolean WindowMapped(GtkWidget* window, GdkEvent* event, gpointer data);

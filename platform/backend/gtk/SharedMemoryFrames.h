// A window's frames put through its segment of shared memory (SharedImage):
// which frames go that way, and copying the changed parts of the window's
// buffer into the segment for the X server to draw.
#pragma once

#include "platform/backend/gtk/DesktopWindowParts.h"
#include "platform/backend/gtk/SharedImage.h"

#include <gtk/gtk.h>

// A window's frames after its first, at the size of the frame before, go
// through one segment of shared memory, which lasts while the window keeps
// that size. The first frame (the program starting), a window being resized
// and pop-ups (menus, tips, a caption flying across the screen: small and
// short-lived) go over the connection: a segment made for a frame or two
// costs more than it saves.
const SharedImage* SharedImageFor(DesktopWindow::Parts& parts, GdkWindow* surface, DesktopSize size);

// Has the server draw the buffer under `region` of the content in `target`.
void PutRegion(const DesktopWindow::Parts& parts, const SharedImage& image, const SharedImageTarget& target,
               const cairo_region_t* region);

// GTK's frame takes the window's pixels from its segment too, where it has
// one: a window with a web view laid over it is drawn by GTK's frames alone.
bool PutInFrame(DesktopWindow::Parts& parts, GtkWidget* canvas, cairo_t* painter, const cairo_region_t* clip,
                DesktopSize size);

// The canvas's "unmap" handler: a hidden window (a dialog closed, to be
// shown again) holds no segment.
void CanvasUnmapped(GtkWidget* canvas, gpointer data);

// What a DesktopWindow holds: its GTK widgets, its buffer and the state of
// its input, shared by the units that carry out the window's work (its
// frames through shared memory, its stacking below another window).
#pragma once

#include "platform/backend/gtk/DesktopWindow.h"
#include "platform/backend/gtk/SharedImage.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct DesktopWindow::Parts {
    Parts(DesktopWindowKind kind, DesktopWindowListener& listener) : kind(kind), listener(listener) {}

    DesktopWindowKind kind;
    DesktopWindowListener& listener;
    GtkWidget* window = nullptr;
    GtkWidget* overlay = nullptr;
    GtkWidget* canvas = nullptr;
    GtkIMContext* input = nullptr;
    // What changed in the buffer since DrawNow last drew, in the content's coordinates.
    cairo_region_t* notDrawnNow = cairo_region_create();
    // The idle source that leaves to GTK what DrawNow did not draw; 0 when none waits.
    guint leftOverSource = 0;
    // Whether GTK has drawn the window, and the content's size when it was last drawn.
    bool drawnByFrame = false;
    DesktopSize drawnSize;
    // The window's segment of shared memory, once it has one.
    std::unique_ptr<SharedImage> shared;
    DesktopPixels pixels;
    DesktopPoint origin;
    bool resizable = true;
    bool keepAbove = false;
    bool minimised = false;
    bool maximised = false;
    // Text the input method committed while it looked at the key being pressed.
    bool inKeyPress = false;
    std::string committed;
    bool composing = false;
    double wheelTurn = 0;
    // Keys reported pressed, by hardware code, so that each gets its release.
    std::map<unsigned, DesktopKey> pressedKeys;
    std::map<GtkWidget*, DesktopRect> overlays;
    // Drawing areas showing the window's own pixels above an overlay, by the
    // overlay they lie over; and where each lies.
    std::map<GtkWidget*, std::vector<GtkWidget*>> coversOf;
    std::map<GtkWidget*, DesktopRect> covers;
    std::shared_ptr<DesktopCursor> cursor;
};

// Narrows `area` of the content to the part the buffer covers, and returns
// the buffer's pixel at its corner.
std::uint32_t* BufferUnder(const DesktopWindow::Parts& parts, cairo_rectangle_int_t& area);

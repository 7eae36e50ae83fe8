// GtkWindow, overlay and drawing areas behind one of our top-level windows,
// with the input method that turns its keys into text.
#include "platform/backend/gtk/DesktopWindow.h"

#include "platform/backend/gtk/DesktopWindowParts.h"
#include "platform/backend/gtk/PopUpStacking.h"
#include "platform/backend/gtk/SharedMemoryFrames.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

std::uint32_t* BufferUnder(const DesktopWindow::Parts& parts, cairo_rectangle_int_t& area) {
    const cairo_rectangle_int_t buffer{-parts.origin.x, -parts.origin.y, parts.pixels.width,
                                       parts.pixels.height};
    const int right = std::min(area.x + area.width, buffer.x + buffer.width);
    const int bottom = std::min(area.y + area.height, buffer.y + buffer.height);
    area.x = std::max(area.x, buffer.x);
    area.y = std::max(area.y, buffer.y);
    area.width = std::max(0, right - area.x);
    area.height = std::max(0, bottom - area.y);
    if (area.width == 0 || area.height == 0) return parts.pixels.firstRow;
    return parts.pixels.firstRow + (area.y + parts.origin.y) * parts.pixels.rowStride +
           (area.x + parts.origin.x);
}

namespace {

using Parts = DesktopWindow::Parts;

constexpr int leftButton = 1;
constexpr int rightButton = 3;
constexpr GdkEventMask pointerEvents =
    static_cast<GdkEventMask>(GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                              GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
constexpr GdkEventMask canvasEvents = static_cast<GdkEventMask>(pointerEvents | GDK_KEY_PRESS_MASK |
                                                                GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);

// Pointer themes that lack a CSS name still have the X cursor font's shapes.
const std::map<std::string, GdkCursorType>& fallbackCursors() {
    static const std::map<std::string, GdkCursorType> shapes{
        {"default", GDK_LEFT_PTR},
        {"text", GDK_XTERM},
        {"wait", GDK_WATCH},
        {"progress", GDK_WATCH},
        {"crosshair", GDK_CROSSHAIR},
        {"sb_up_arrow", GDK_SB_UP_ARROW},
        {"nwse-resize", GDK_BOTTOM_RIGHT_CORNER},
        {"nesw-resize", GDK_BOTTOM_LEFT_CORNER},
        {"ew-resize", GDK_SB_H_DOUBLE_ARROW},
        {"ns-resize", GDK_SB_V_DOUBLE_ARROW},
        {"move", GDK_FLEUR},
        {"not-allowed", GDK_X_CURSOR},
        {"pointer", GDK_HAND2},
        {"help", GDK_QUESTION_ARROW},
        {"none", GDK_BLANK_CURSOR},
    };
    return shapes;
}

// A point of `widget`, the canvas or a cover, in the content's coordinates.
DesktopPoint pointAt(const Parts& parts, GtkWidget* widget, double x, double y) {
    DesktopPoint point{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
    auto cover = parts.covers.find(widget);
    if (cover == parts.covers.end()) return point;
    return {point.x + cover->second.x, point.y + cover->second.y};
}

GdkSeat* defaultSeat() {
    return gdk_display_get_default_seat(gdk_display_get_default());
}

DesktopKey keyOf(const GdkEventKey* event) {
    DesktopKey key{event->keyval, event->keyval, event->hardware_keycode};
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
    guint base = 0;
    if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, static_cast<GdkModifierType>(0),
                                            event->group, &base, nullptr, nullptr, nullptr))
        key.baseKeysym = base;
    return key;
}

void pressKey(Parts& parts, GdkEventKey* event) {
    DesktopKey key = keyOf(event);
    parts.inKeyPress = true;
    parts.committed.clear();
    bool kept = gtk_im_context_filter_keypress(parts.input, event);
    parts.inKeyPress = false;
    if (kept && parts.committed.empty()) return;
    parts.pressedKeys[key.hardwareCode] = key;
    parts.listener.KeyPressed(key, parts.committed);
}

void releaseKey(Parts& parts, GdkEventKey* event) {
    gtk_im_context_filter_keypress(parts.input, event);
    auto pressed = parts.pressedKeys.find(event->hardware_keycode);
    if (pressed == parts.pressedKeys.end()) return;
    DesktopKey key = pressed->second;
    parts.pressedKeys.erase(pressed);
    parts.listener.KeyReleased(key);
}

// Keys held when the focus leaves would otherwise stay down for good.
void releaseAllKeys(Parts& parts) {
    std::map<unsigned, DesktopKey> pressed;
    pressed.swap(parts.pressedKeys);
    for (const auto& [code, key] : pressed)
        parts.listener.KeyReleased(key);
}

// Alt, Alt with a key and F10 work the window's menu bar, as they do from
// any of the window's controls.
bool isMenuKey(const GdkEventKey* event) {
    switch (event->keyval) {
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
    case GDK_KEY_F10:
        return true;
    default:
        return (event->state & GDK_MOD1_MASK) != 0;
    }
}

// A web view with the focus takes its keys through GTK, all but those that
// belong to the window: menu keys, every key while a menu is tracked, and the
// release of a key whose press the window had.
bool keyForWindow(Parts& parts, const GdkEventKey* event) {
    if (event->type == GDK_KEY_RELEASE && parts.pressedKeys.count(event->hardware_keycode)) return true;
    return isMenuKey(event) || parts.listener.TakesEveryKey();
}

gboolean keyChanged(GtkWidget* window, GdkEventKey* event, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    if (focus && focus != parts.canvas && !keyForWindow(parts, event)) return FALSE;
    if (event->type == GDK_KEY_PRESS)
        pressKey(parts, event);
    else
        releaseKey(parts, event);
    return TRUE;
}

void textCommitted(GtkIMContext*, const gchar* text, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    if (parts.inKeyPress)
        parts.committed += text;
    else
        parts.listener.TextCommitted(text, parts.composing);
}

void compositionStarted(GtkIMContext*, gpointer data) {
    static_cast<Parts*>(data)->composing = true;
}

void compositionEnded(GtkIMContext*, gpointer data) {
    static_cast<Parts*>(data)->composing = false;
}

gboolean focusChanged(GtkWidget*, GdkEventFocus* event, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    if (event->in) {
        gtk_im_context_focus_in(parts.input);
    } else {
        gtk_im_context_focus_out(parts.input);
        releaseAllKeys(parts);
    }
    parts.listener.FocusChanged(event->in);
    return FALSE;
}

gboolean buttonChanged(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    // Double clicks are recognised by the window system from the presses.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    int button = static_cast<int>(event->button);
    if (button < leftButton || button > rightButton) return FALSE;
    bool down = event->type == GDK_BUTTON_PRESS;
    parts.listener.ButtonChanged(button, down, pointAt(parts, widget, event->x, event->y));
    return TRUE;
}

gboolean pointerMoved(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    parts.listener.PointerMoved(pointAt(parts, widget, event->x, event->y));
    return TRUE;
}

gboolean pointerCrossed(GtkWidget* widget, GdkEventCrossing* event, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    DesktopPoint point = pointAt(parts, widget, event->x, event->y);
    if (event->type == GDK_ENTER_NOTIFY)
        parts.listener.PointerMoved(point);
    else if (event->mode == GDK_CROSSING_NORMAL)
        parts.listener.PointerLeft(point);
    return FALSE;
}

gboolean wheelTurned(GtkWidget* widget, GdkEventScroll* event, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    DesktopPoint point = pointAt(parts, widget, event->x, event->y);
    switch (event->direction) {
    case GDK_SCROLL_UP:
        parts.listener.WheelTurned(1, point);
        break;
    case GDK_SCROLL_DOWN:
        parts.listener.WheelTurned(-1, point);
        break;
    case GDK_SCROLL_SMOOTH: {
        // Smooth deltas grow downwards, a notch at a time.
        parts.wheelTurn -= event->delta_y;
        int notches = static_cast<int>(std::trunc(parts.wheelTurn));
        parts.wheelTurn -= notches;
        if (notches) parts.listener.WheelTurned(notches, point);
        break;
    }
    default:
        break;
    }
    return TRUE;
}

// Set while GTK draws a window, when drawing another at once must wait.
bool drawingNow = false;

// The part of the buffer under `area` of the content, as an image of its
// own over the same pixels, so that a paint hands the X server these pixels
// and no others. Empty outside the buffer.
cairo_surface_t* imageOfPart(const Parts& parts, cairo_rectangle_int_t& area) {
    std::uint32_t* first = BufferUnder(parts, area);
    return cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(first), CAIRO_FORMAT_RGB24, area.width, area.height,
        static_cast<int>(parts.pixels.rowStride * sizeof(std::uint32_t)));
}

// Paints the buffer under `area` of a widget whose corner lies on the
// content's point `from`; what lies outside the buffer is left clear.
void paintPixels(const Parts& parts, cairo_t* painter, DesktopPoint from, cairo_rectangle_int_t area) {
    if (!parts.pixels.firstRow) return;
    area.x += from.x;
    area.y += from.y;
    cairo_surface_t* part = imageOfPart(parts, area);
    cairo_set_source_surface(painter, part, area.x - from.x, area.y - from.y);
    cairo_set_operator(painter, CAIRO_OPERATOR_SOURCE);
    cairo_paint(painter);
    cairo_surface_destroy(part);
}

// Where GTK has the widget drawn in this frame.
cairo_rectangle_int_t areaToDraw(cairo_t* painter) {
    GdkRectangle clip{};
    gdk_cairo_get_clip_rectangle(painter, &clip);
    return {clip.x, clip.y, clip.width, clip.height};
}

// The whole pixels of the painter's clip, in its user space; none where the
// clip is not a list of rectangles.
cairo_region_t* clipOf(cairo_t* painter) {
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(painter);
    cairo_region_t* region = clip->status == CAIRO_STATUS_SUCCESS ? cairo_region_create() : nullptr;
    for (int index = 0; region && index < clip->num_rectangles; ++index) {
        const cairo_rectangle_t& rectangle = clip->rectangles[index];
        const int left = static_cast<int>(std::ceil(rectangle.x));
        const int top = static_cast<int>(std::ceil(rectangle.y));
        const cairo_rectangle_int_t whole{left, top,
                                          static_cast<int>(std::floor(rectangle.x + rectangle.width)) - left,
                                          static_cast<int>(std::floor(rectangle.y + rectangle.height)) - top};
        cairo_region_union_rectangle(region, &whole);
    }
    cairo_rectangle_list_destroy(clip);
    return region;
}

gboolean drawPixels(GtkWidget* canvas, cairo_t* painter, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    const bool wasDrawing = std::exchange(drawingNow, true);
    const DesktopSize size{gtk_widget_get_allocated_width(canvas), gtk_widget_get_allocated_height(canvas)};
    cairo_region_t* clip = clipOf(painter);
    if (!PutInFrame(parts, canvas, painter, clip, size))
        paintPixels(parts, painter, {0, 0}, areaToDraw(painter));
    // What GTK's frame draws is on the screen as the buffer holds it now.
    if (clip) {
        cairo_region_subtract(parts.notDrawnNow, clip);
        cairo_region_destroy(clip);
    }
    parts.drawnByFrame = true;
    parts.drawnSize = size;
    parts.listener.Drawn();
    drawingNow = wasDrawing;
    return FALSE;
}

// What DrawNow has not drawn by the time the main loop runs again is left
// to GTK's next frame. Asked at once, GTK would draw again what DrawNow drew.
gboolean drawLeftOver(gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    parts.leftOverSource = 0;
    if (!cairo_region_is_empty(parts.notDrawnNow))
        gtk_widget_queue_draw_region(parts.canvas, parts.notDrawnNow);
    return G_SOURCE_REMOVE;
}

// Before GTK lays out and draws its windows.
constexpr int beforeRedraw = G_PRIORITY_HIGH_IDLE + 10;

void leaveToFrameUnlessDrawnNow(Parts& parts) {
    if (!parts.leftOverSource)
        parts.leftOverSource = g_idle_add_full(beforeRedraw, drawLeftOver, &parts, nullptr);
}

// GTK draws the changed part in a frame of its own, outside its main loop.
void drawInFrame(const Parts& parts, GdkWindow* surface, const GtkAllocation& canvas,
                 const cairo_region_t* changed) {
    cairo_region_t* region = cairo_region_copy(changed);
    cairo_region_translate(region, canvas.x, canvas.y);
    GdkDrawingContext* context = gdk_window_begin_draw_frame(surface, region);
    cairo_t* painter = gdk_drawing_context_get_cairo_context(context);
    cairo_translate(painter, canvas.x, canvas.y);
    // The frame's context reaches the whole window: unclipped, the paint
    // would draw all of it, and clear what lies beyond the changed part.
    gdk_cairo_region(painter, changed);
    cairo_clip(painter);
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(changed, &extents);
    paintPixels(parts, painter, {0, 0}, extents);
    gdk_window_end_draw_frame(surface, context);
    cairo_region_destroy(region);
}

gboolean windowPlaced(GtkWidget* window, GdkEventConfigure* event, gpointer data) {
    DesktopRect content{0, 0, event->width, event->height};
    gdk_window_get_origin(gtk_widget_get_window(window), &content.x, &content.y);
    static_cast<Parts*>(data)->listener.Placed(content);
    return FALSE;
}

gboolean windowStateChanged(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    if (!(event->changed_mask & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED))) return FALSE;
    parts.minimised = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
    parts.maximised = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
    parts.listener.StateChanged(parts.minimised, parts.maximised);
    return FALSE;
}

gboolean closeRequested(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<Parts*>(data)->listener.CloseRequested();
    return TRUE;
}

// GTK gives the desktop a top-level window's opacity only when it changes
// after the window is realized: one set before is handed over here.
void windowRealized(GtkWidget* window, gpointer data) {
    gtk_im_context_set_client_window(static_cast<Parts*>(data)->input, gtk_widget_get_window(window));
    gdk_window_set_opacity(gtk_widget_get_window(window), gtk_widget_get_opacity(window));
}

gboolean drawCover(GtkWidget* cover, cairo_t* painter, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    auto found = parts.covers.find(cover);
    if (found != parts.covers.end())
        paintPixels(parts, painter, {found->second.x, found->second.y}, areaToDraw(painter));
    return FALSE;
}

void applyCursor(GtkWidget* widget, const Parts& parts) {
    GdkWindow* surface = gtk_widget_get_window(widget);
    if (surface) gdk_window_set_cursor(surface, parts.cursor ? parts.cursor->Handle() : nullptr);
}

void applyCursor(const Parts& parts) {
    applyCursor(parts.canvas, parts);
    for (const auto& [cover, place] : parts.covers)
        applyCursor(cover, parts);
}

void contentRealized(GtkWidget* widget, gpointer data) {
    applyCursor(widget, *static_cast<Parts*>(data));
}

bool anyOverlayShown(const Parts& parts) {
    for (const auto* placed : {&parts.overlays, &parts.covers})
        for (const auto& [widget, place] : *placed)
            if (gtk_widget_get_mapped(widget)) return true;
    return false;
}

gboolean placeOverlay(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, gpointer data) {
    Parts& parts = *static_cast<Parts*>(data);
    for (const auto* placed : {&parts.overlays, &parts.covers}) {
        auto found = placed->find(widget);
        if (found == placed->end()) continue;
        const DesktopRect& place = found->second;
        *allocation = {place.x, place.y, std::max(place.width, 1), std::max(place.height, 1)};
        return TRUE;
    }
    return FALSE;
}

// The pointer over the canvas or a cover is the pointer over the content.
void connectPointer(Parts& parts, GtkWidget* widget) {
    gtk_widget_add_events(widget, pointerEvents);
    g_signal_connect(widget, "realize", G_CALLBACK(contentRealized), &parts);
    g_signal_connect(widget, "button-press-event", G_CALLBACK(buttonChanged), &parts);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(buttonChanged), &parts);
    g_signal_connect(widget, "motion-notify-event", G_CALLBACK(pointerMoved), &parts);
    g_signal_connect(widget, "enter-notify-event", G_CALLBACK(pointerCrossed), &parts);
    g_signal_connect(widget, "leave-notify-event", G_CALLBACK(pointerCrossed), &parts);
    g_signal_connect(widget, "scroll-event", G_CALLBACK(wheelTurned), &parts);
}

void connectInput(Parts& parts) {
    parts.input = gtk_im_multicontext_new();
    g_signal_connect(parts.input, "commit", G_CALLBACK(textCommitted), &parts);
    g_signal_connect(parts.input, "preedit-start", G_CALLBACK(compositionStarted), &parts);
    g_signal_connect(parts.input, "preedit-end", G_CALLBACK(compositionEnded), &parts);
    g_signal_connect(parts.window, "realize", G_CALLBACK(windowRealized), &parts);
    g_signal_connect(parts.window, "key-press-event", G_CALLBACK(keyChanged), &parts);
    g_signal_connect(parts.window, "key-release-event", G_CALLBACK(keyChanged), &parts);
    g_signal_connect(parts.window, "focus-in-event", G_CALLBACK(focusChanged), &parts);
    g_signal_connect(parts.window, "focus-out-event", G_CALLBACK(focusChanged), &parts);
}

void connectCanvas(Parts& parts) {
    gtk_widget_add_events(parts.canvas, canvasEvents);
    gtk_widget_set_can_focus(parts.canvas, TRUE);
    g_signal_connect(parts.canvas, "draw", G_CALLBACK(drawPixels), &parts);
    g_signal_connect(parts.canvas, "unmap", G_CALLBACK(CanvasUnmapped), &parts);
    connectPointer(parts, parts.canvas);
}

void connectWindow(Parts& parts) {
    g_signal_connect(parts.window, "configure-event", G_CALLBACK(windowPlaced), &parts);
    g_signal_connect(parts.window, "window-state-event", G_CALLBACK(windowStateChanged), &parts);
    g_signal_connect(parts.window, "delete-event", G_CALLBACK(closeRequested), &parts);
    g_signal_connect(parts.window, "map-event", G_CALLBACK(WindowMapped), &parts);
    g_signal_connect(parts.overlay, "get-child-position", G_CALLBACK(placeOverlay), &parts);
}

GtkWidget* addCover(Parts& parts, const DesktopRect& place) {
    GtkWidget* cover = gtk_drawing_area_new();
    parts.covers[cover] = place;
    g_signal_connect(cover, "draw", G_CALLBACK(drawCover), &parts);
    connectPointer(parts, cover);
    gtk_overlay_add_overlay(GTK_OVERLAY(parts.overlay), cover);
    gtk_widget_show(cover);
    return cover;
}

void placeCover(Parts& parts, GtkWidget* cover, const DesktopRect& place) {
    DesktopRect& placed = parts.covers[cover];
    if (placed == place) return;
    placed = place;
    gtk_widget_queue_resize(cover);
    gtk_widget_queue_draw(cover);
}

void removeCover(Parts& parts, GtkWidget* cover) {
    parts.covers.erase(cover);
    gtk_container_remove(GTK_CONTAINER(parts.overlay), cover);
}

void invalidateCovers(Parts& parts, const DesktopRect& content) {
    for (const auto& [cover, place] : parts.covers) {
        const int left = std::max(content.x, place.x), top = std::max(content.y, place.y);
        const int right = std::min(content.x + content.width, place.x + place.width);
        const int bottom = std::min(content.y + content.height, place.y + place.height);
        if (left < right && top < bottom)
            gtk_widget_queue_draw_area(cover, left - place.x, top - place.y, right - left, bottom - top);
    }
}

// GTK gives a shown window a new size in its main loop's layout phase, which
// a program busy between two messages (flying a caption across the screen,
// say) never lets run: the window would keep its old size, and DrawNow draw
// no more of it. A pop-up has no window manager to ask first, so GTK sizes
// its X window and widgets at once when asked to.
void settleShownPopUp(Parts& parts) {
    if (gtk_widget_get_visible(parts.window)) gtk_container_check_resize(GTK_CONTAINER(parts.window));
}

} // namespace

// ---- Cursors ----

std::shared_ptr<DesktopCursor> DesktopCursor::Named(const std::string& name) {
    GdkDisplay* display = gdk_display_get_default();
    GdkCursor* cursor = gdk_cursor_new_from_name(display, name.c_str());
    auto fallback = fallbackCursors().find(name);
    if (!cursor && fallback != fallbackCursors().end())
        cursor = gdk_cursor_new_for_display(display, fallback->second);
    return cursor ? std::make_shared<DesktopCursor>(cursor) : nullptr;
}

std::shared_ptr<DesktopCursor> DesktopCursor::FromImage(const std::vector<std::uint32_t>& pixels, int width,
                                                        int height, DesktopPoint hotSpot) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return nullptr;
    GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    guchar* bytes = gdk_pixbuf_get_pixels(image);
    int stride = gdk_pixbuf_get_rowstride(image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
            guchar* target = bytes + y * stride + x * 4;
            target[0] = static_cast<guchar>(pixel >> 16);
            target[1] = static_cast<guchar>(pixel >> 8);
            target[2] = static_cast<guchar>(pixel);
            target[3] = static_cast<guchar>(pixel >> 24);
        }
    GdkCursor* cursor = gdk_cursor_new_from_pixbuf(gdk_display_get_default(), image, hotSpot.x, hotSpot.y);
    g_object_unref(image);
    return cursor ? std::make_shared<DesktopCursor>(cursor) : nullptr;
}

DesktopCursor::~DesktopCursor() {
    g_object_unref(cursor_);
}

// ---- Windows ----

DesktopWindow::DesktopWindow(DesktopWindowKind kind, DesktopWindowListener& listener)
    : kind_(kind), parts_(std::make_unique<Parts>(kind, listener)) {
    Parts& parts = *parts_;
    parts.window = gtk_window_new(kind == DesktopWindowKind::PopUp ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(parts.window);
    if (kind == DesktopWindowKind::Plain) gtk_window_set_decorated(window, FALSE);
    // The position given is the content's, whatever frame the desktop adds.
    if (kind == DesktopWindowKind::Framed) gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
    parts.overlay = gtk_overlay_new();
    parts.canvas = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(parts.overlay), parts.canvas);
    gtk_container_add(GTK_CONTAINER(parts.window), parts.overlay);
    gtk_widget_show(parts.canvas);
    gtk_widget_show(parts.overlay);
    connectInput(parts);
    connectCanvas(parts);
    connectWindow(parts);
    gtk_widget_grab_focus(parts.canvas);
}

DesktopWindow::~DesktopWindow() {
    Parts& parts = *parts_;
    ForgetKeptBelow(parts);
    for (const auto& [widget, place] : std::map<GtkWidget*, DesktopRect>(parts.overlays))
        RemoveOverlay(widget);
    gtk_im_context_set_client_window(parts.input, nullptr);
    g_object_unref(parts.input);
    if (parts.leftOverSource) g_source_remove(parts.leftOverSource);
    parts.shared.reset();
    gtk_widget_destroy(parts.window);
    cairo_region_destroy(parts.notDrawnNow);
}

void DesktopWindow::SetTitle(const std::string& title) {
    gtk_window_set_title(GTK_WINDOW(parts_->window), title.c_str());
}

void DesktopWindow::SetOwner(DesktopWindow* owner) {
    gtk_window_set_transient_for(GTK_WINDOW(parts_->window),
                                 owner ? GTK_WINDOW(owner->parts_->window) : nullptr);
}

void DesktopWindow::SetKeepAbove(bool above) {
    if (above == parts_->keepAbove) return;
    parts_->keepAbove = above;
    gtk_window_set_keep_above(GTK_WINDOW(parts_->window), above);
}

void DesktopWindow::SetResizable(bool resizable) {
    // Without a frame the user cannot resize, but the program still must.
    parts_->resizable = resizable || kind_ != DesktopWindowKind::Framed;
    gtk_window_set_resizable(GTK_WINDOW(parts_->window), parts_->resizable);
}

void DesktopWindow::SetSizeLimits(DesktopSize minimum, DesktopSize maximum) {
    GdkGeometry limits{};
    limits.min_width = std::max(minimum.width, 1);
    limits.min_height = std::max(minimum.height, 1);
    limits.max_width = std::max(maximum.width, limits.min_width);
    limits.max_height = std::max(maximum.height, limits.min_height);
    gtk_window_set_geometry_hints(GTK_WINDOW(parts_->window), nullptr, &limits,
                                  static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void DesktopWindow::Place(const DesktopRect& content) {
    Parts& parts = *parts_;
    GtkWindow* window = GTK_WINDOW(parts.window);
    int width = std::max(content.width, 1), height = std::max(content.height, 1);
    if (parts.resizable) {
        gtk_widget_set_size_request(parts.canvas, 1, 1);
        gtk_window_resize(window, width, height);
    } else {
        gtk_widget_set_size_request(parts.canvas, width, height);
    }
    // Sized where it is, then moved: moved first, a shown pop-up would for a
    // moment lie at its new place with its old size, over what lies beside.
    if (kind_ == DesktopWindowKind::PopUp) settleShownPopUp(parts);
    gtk_window_move(window, content.x, content.y);
}

void DesktopWindow::Show(bool visible) {
    if (visible)
        gtk_widget_show(parts_->window);
    else
        gtk_widget_hide(parts_->window);
}

void DesktopWindow::SetMinimised(bool minimised) {
    if (minimised == parts_->minimised) return;
    if (minimised)
        gtk_window_iconify(GTK_WINDOW(parts_->window));
    else
        gtk_window_deiconify(GTK_WINDOW(parts_->window));
}

void DesktopWindow::SetMaximised(bool maximised) {
    if (maximised == parts_->maximised) return;
    if (maximised)
        gtk_window_maximize(GTK_WINDOW(parts_->window));
    else
        gtk_window_unmaximize(GTK_WINDOW(parts_->window));
}

void DesktopWindow::Raise() {
    GdkWindow* surface = gtk_widget_get_window(parts_->window);
    if (kind_ == DesktopWindowKind::PopUp) {
        ForgetKeptBelow(*parts_);
        if (surface) gdk_window_raise(surface);
        return;
    }
    gtk_window_present(GTK_WINDOW(parts_->window));
}

// Without X there is no such order to keep it in: it goes below every
// window, the one above included.
void DesktopWindow::KeepBelow(const DesktopWindow& above) {
    GdkWindow* surface = gtk_widget_get_window(parts_->window);
    if (surface && !GDK_IS_X11_DISPLAY(gdk_window_get_display(surface))) {
        gdk_window_lower(surface);
        return;
    }
    KeptBelow()[parts_.get()] = above.parts_.get();
    PlaceBelow(*parts_, *above.parts_);
}

bool DesktopWindow::HasFocus() const {
    return gtk_window_is_active(GTK_WINDOW(parts_->window));
}

void DesktopWindow::SetShape(const std::vector<DesktopRect>* parts) {
    cairo_region_t* region = nullptr;
    if (parts) {
        region = cairo_region_create();
        for (const DesktopRect& part : *parts) {
            cairo_rectangle_int_t rectangle{part.x, part.y, part.width, part.height};
            cairo_region_union_rectangle(region, &rectangle);
        }
    }
    gtk_widget_shape_combine_region(parts_->window, region);
    gtk_widget_input_shape_combine_region(parts_->window, region);
    if (region) cairo_region_destroy(region);
}

// On a top-level window this is the window manager's opacity hint
// (_NET_WM_WINDOW_OPACITY), which a compositing desktop honours.
void DesktopWindow::SetOpacity(double opacity) {
    gtk_widget_set_opacity(parts_->window, opacity);
}

void DesktopWindow::ShowPixels(const DesktopPixels& pixels, DesktopPoint origin) {
    Parts& parts = *parts_;
    bool sameBuffer = pixels.firstRow == parts.pixels.firstRow && pixels.width == parts.pixels.width &&
                      pixels.height == parts.pixels.height && pixels.rowStride == parts.pixels.rowStride;
    bool sameOrigin = origin.x == parts.origin.x && origin.y == parts.origin.y;
    if (sameBuffer && sameOrigin) return;
    parts.origin = origin;
    parts.pixels = pixels;
    const cairo_rectangle_int_t everything{0, 0, pixels.width, pixels.height};
    cairo_region_union_rectangle(parts.notDrawnNow, &everything);
    gtk_widget_queue_draw(parts.canvas);
    for (const auto& [cover, place] : parts.covers)
        gtk_widget_queue_draw(cover);
}

void DesktopWindow::Invalidate(const DesktopRect& content) {
    Parts& parts = *parts_;
    if (!parts.pixels.firstRow) return;
    const cairo_rectangle_int_t changed{content.x, content.y, content.width, content.height};
    cairo_region_union_rectangle(parts.notDrawnNow, &changed);
    leaveToFrameUnlessDrawnNow(parts);
    invalidateCovers(parts, content);
}

void DesktopWindow::DrawNow() {
    Parts& parts = *parts_;
    GdkWindow* surface = gtk_widget_get_window(parts.canvas);
    if (drawingNow || !parts.pixels.firstRow || !surface || !gtk_widget_get_mapped(parts.canvas)) return;
    // Widgets laid over the buffer are drawn by GTK's own drawing alone: a
    // frame drawn beside it covers a web view, or leaves it undrawn, until
    // the page changes. Such a window waits for the main loop.
    if (anyOverlayShown(parts)) return;
    // GTK draws a window only when its main loop runs; this draws the
    // changed part of the buffer straight onto the window, as the draw
    // handler would: a full window's pixels are a lot for the X server.
    GtkAllocation canvas;
    gtk_widget_get_allocation(parts.canvas, &canvas);
    const cairo_rectangle_int_t whole{0, 0, canvas.width, canvas.height};
    cairo_region_intersect_rectangle(parts.notDrawnNow, &whole);
    if (cairo_region_is_empty(parts.notDrawnNow)) return;
    cairo_region_t* changed = std::exchange(parts.notDrawnNow, cairo_region_create());
    if (const SharedImage* image = SharedImageFor(parts, surface, {canvas.width, canvas.height}))
        PutRegion(parts, *image, image->WindowTarget(), changed);
    else
        drawInFrame(parts, surface, canvas, changed);
    parts.drawnSize = {canvas.width, canvas.height};
    cairo_region_destroy(changed);
    gdk_display_flush(gdk_window_get_display(surface));
    // GTK's frames do not draw this again: the listener learns of it here,
    // once it has learnt of the window's first frame from GTK.
    if (parts.drawnByFrame) parts.listener.Drawn();
}

void DesktopWindow::SetCursor(std::shared_ptr<DesktopCursor> cursor) {
    if (cursor == parts_->cursor) return;
    parts_->cursor = std::move(cursor);
    applyCursor(*parts_);
}

bool DesktopWindow::GrabPointer() {
    GdkWindow* surface = gtk_widget_get_window(parts_->canvas);
    if (!surface || !gtk_widget_get_mapped(parts_->canvas)) return false;
    return gdk_seat_grab(defaultSeat(), surface, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr,
                         nullptr, nullptr) == GDK_GRAB_SUCCESS;
}

void DesktopWindow::ReleasePointer() {
    gdk_seat_ungrab(defaultSeat());
}

void DesktopWindow::AddOverlay(GtkWidget* widget, const DesktopRect& content) {
    parts_->overlays[widget] = content;
    GtkOverlay* overlay = GTK_OVERLAY(parts_->overlay);
    gtk_overlay_add_overlay(overlay, widget);
    // The window's pixels stay above every widget laid over it.
    for (const auto& [cover, place] : parts_->covers)
        gtk_overlay_reorder_overlay(overlay, cover, -1);
}

void DesktopWindow::PlaceOverlay(GtkWidget* widget, const DesktopRect& content) {
    auto found = parts_->overlays.find(widget);
    if (found == parts_->overlays.end() || found->second == content) return;
    found->second = content;
    gtk_widget_queue_resize(widget);
}

void DesktopWindow::RemoveOverlay(GtkWidget* widget) {
    if (!parts_->overlays.count(widget)) return;
    CoverOverlay(widget, {});
    parts_->overlays.erase(widget);
    gtk_container_remove(GTK_CONTAINER(parts_->overlay), widget);
}

void DesktopWindow::CoverOverlay(GtkWidget* widget, const std::vector<DesktopRect>& places) {
    Parts& parts = *parts_;
    if (!parts.overlays.count(widget)) return;
    std::vector<GtkWidget*>& covers = parts.coversOf[widget];
    for (; covers.size() > places.size(); covers.pop_back())
        removeCover(parts, covers.back());
    for (std::size_t index = 0; index < places.size(); ++index) {
        if (index < covers.size())
            placeCover(parts, covers[index], places[index]);
        else
            covers.push_back(addCover(parts, places[index]));
    }
    if (covers.empty()) parts.coversOf.erase(widget);
}

void DesktopWindow::FocusContent() {
    if (gtk_window_get_focus(GTK_WINDOW(parts_->window)) != parts_->canvas)
        gtk_widget_grab_focus(parts_->canvas);
}

GtkWidget* DesktopWindow::Widget() const {
    return parts_->window;
}

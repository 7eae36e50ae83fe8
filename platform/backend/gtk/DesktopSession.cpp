// GTK's display, main loop, clipboard, screen, pointer and keyboard state for
// the gtk backend.
#include "platform/backend/gtk/DesktopSession.h"

#include "platform/backend/gtk/DesktopTheme.h"
#include "platform/backend/gtk/XPixelLayout.h"

#include <gdk/gdkx.h>
// After gdkx.h, which brings the Xlib types it uses.
#include <X11/extensions/XShm.h>
#include <gtk/gtk.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

std::thread::id desktopThread;

// Windows are placed in screen coordinates and the screen is read back, which
// only X11 allows; Wayland stays the choice where there is no X server.
constexpr const char* preferredBackends = "x11,*";
// The X server's keyboard state: one bit for each of the 256 key codes.
constexpr unsigned KeymapBytes = 32;

gboolean markTimedOut(gpointer timedOut) {
    *static_cast<bool*>(timedOut) = true;
    return G_SOURCE_REMOVE;
}

gboolean runWork(gpointer work) {
    (*static_cast<std::function<void()>*>(work))();
    return G_SOURCE_REMOVE;
}

void deleteWork(gpointer work) {
    delete static_cast<std::function<void()>*>(work);
}

GtkClipboard* clipboard() {
    return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// What the program put on the clipboard, rendered when first asked for.
struct ClipboardOffer {
    std::function<std::string()> render;
    std::optional<std::string> rendered;
};

// The offer the clipboard holds; null once another program took it.
ClipboardOffer* heldOffer = nullptr;

void provideOffer(GtkClipboard*, GtkSelectionData* selection, guint, gpointer data) {
    auto* offer = static_cast<ClipboardOffer*>(data);
    if (!offer->render) return;
    if (!offer->rendered) offer->rendered = offer->render();
    gtk_selection_data_set_text(selection, offer->rendered->data(),
                                static_cast<gint>(offer->rendered->size()));
}

void forgetOffer(GtkClipboard*, gpointer data) {
    auto* offer = static_cast<ClipboardOffer*>(data);
    if (heldOffer == offer) heldOffer = nullptr;
    delete offer;
}

std::uint64_t clipboardChanges = 0;

// The server reports the program's own offers as well, after the offer is
// made: the clipboard holding it then, they are no change. Another program
// taking the clipboard ends the offer (GTK is told before the server's
// report of the change comes), and that change counts.
void countClipboardChange(GtkClipboard*, GdkEvent*, gpointer) {
    if (!heldOffer) ++clipboardChanges;
}

GdkAtom utf8Atom() {
    return gdk_atom_intern_static_string("UTF8_STRING");
}

// A clipboard request answered in a main loop of its own, as GTK's waits do.
struct TextRequest {
    GMainLoop* loop = nullptr;
    const std::function<bool(std::string_view)>* read = nullptr;
    bool taken = false;
};

std::string_view beforeNul(std::string_view text) {
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

// The UTF-8 text is read where GTK received it, without GTK's copies.
void receiveUtf8(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
    auto* request = static_cast<TextRequest*>(data);
    const gint length = gtk_selection_data_get_length(selection);
    if (length >= 0 && gtk_selection_data_get_data_type(selection) == utf8Atom() &&
        gtk_selection_data_get_format(selection) == 8) {
        const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(selection));
        request->taken =
            (*request->read)(beforeNul(std::string_view(bytes, static_cast<std::size_t>(length))));
    }
    g_main_loop_quit(request->loop);
}

// Watched from the first question on: that question finds the count unlike
// any given before, so whatever happened earlier is fetched then.
bool watchingClipboard() {
    static const bool watching = [] {
        GdkDisplay* display = gdk_display_get_default();
        if (!display || !GDK_IS_X11_DISPLAY(display) || !gdk_display_supports_selection_notification(display))
            return false;
        g_signal_connect(clipboard(), "owner-change", G_CALLBACK(countClipboardChange), nullptr);
        return true;
    }();
    return watching;
}

GdkDevice* pointerDevice() {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// Cairo leaves the unused top byte of a pixel undefined; ours is always 0.
void clearTopBytes(std::uint32_t* firstRow, std::ptrdiff_t rowStride, int width, int height) {
    constexpr std::uint32_t colourBits = 0x00FFFFFF;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = firstRow + y * rowStride;
        for (int x = 0; x < width; ++x)
            row[x] &= colourBits;
    }
}

// How an X pixel holds its red, green and blue, whatever the screen's depth.
class ChannelShifts {
public:
    ChannelShifts(unsigned long red, unsigned long green, unsigned long blue)
        : red_(red), green_(green), blue_(blue) {}

    // The pixel as 0x00RRGGBB.
    std::uint32_t Colour(unsigned long pixel) const {
        return red_.Byte(pixel) << 16 | green_.Byte(pixel) << 8 | blue_.Byte(pixel);
    }

private:
    struct Channel {
        explicit Channel(unsigned long bits) : mask(bits) {
            while (bits && !(bits & 1)) {
                bits >>= 1;
                ++shift;
            }
            maximum = bits;
        }
        // The channel scaled to 0..255.
        std::uint32_t Byte(unsigned long pixel) const {
            if (!maximum) return 0;
            return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / maximum);
        }
        unsigned long mask;
        int shift = 0;
        unsigned long maximum = 0;
    };
    Channel red_, green_, blue_;
};

void copyHostOrderRows(const XImage& image, std::uint32_t* start, std::ptrdiff_t rowStride) {
    constexpr std::uint32_t colourBits = 0x00FFFFFF;
    for (int row = 0; row < image.height; ++row) {
        const char* source = image.data + static_cast<std::ptrdiff_t>(row) * image.bytes_per_line;
        std::uint32_t* target = start + row * rowStride;
        std::memcpy(target, source, static_cast<std::size_t>(image.width) * sizeof(std::uint32_t));
        for (int column = 0; column < image.width; ++column)
            target[column] &= colourBits;
    }
}

// Any depth and layout, a pixel at a time through Xlib.
void copyAnyPixelRows(XImage& image, std::uint32_t* start, std::ptrdiff_t rowStride) {
    const ChannelShifts shifts{image.red_mask, image.green_mask, image.blue_mask};
    for (int row = 0; row < image.height; ++row) {
        std::uint32_t* target = start + row * rowStride;
        for (int column = 0; column < image.width; ++column)
            target[column] = shifts.Colour(XGetPixel(&image, column, row));
    }
}

// The X server is asked for the pixels each time: a cairo surface of the
// root window keeps the copy it read first and hands that out again, a stale
// screen, and under a window manager not even that.
void readX11Screen(GdkDisplay* display, const GdkRectangle& area, std::uint32_t* start,
                   std::ptrdiff_t rowStride) {
    Display* server = gdk_x11_display_get_xdisplay(display);
    gdk_x11_display_error_trap_push(display);
    XImage* image =
        XGetImage(server, gdk_x11_window_get_xid(gdk_get_default_root_window()), area.x, area.y,
                  static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!image) return;
    if (IsHostOrder0RGB(*image))
        copyHostOrderRows(*image, start, rowStride);
    else
        copyAnyPixelRows(*image, start, rowStride);
    XDestroyImage(image);
}

// Where the display is not an X server, GDK's own reading serves.
void readScreenThroughCairo(const GdkRectangle& area, std::uint32_t* start, std::ptrdiff_t rowStride) {
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(start), CAIRO_FORMAT_RGB24, area.width, area.height,
        static_cast<int>(rowStride * sizeof(std::uint32_t)));
    cairo_t* painter = cairo_create(target);
    gdk_cairo_set_source_window(painter, gdk_get_default_root_window(), -area.x, -area.y);
    cairo_set_operator(painter, CAIRO_OPERATOR_SOURCE);
    cairo_paint(painter);
    cairo_destroy(painter);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    clearTopBytes(start, rowStride, area.width, area.height);
}

// GTK_CSD=1 has GTK draw the windows' frames itself, with the theme.
bool clientSideFrames() {
    const char* setting = g_getenv("GTK_CSD");
    return setting && std::strcmp(setting, "1") == 0;
}

} // namespace

// What cairo draws reaches the X server over the connection. Offered shared
// memory, cairo copies each image it sends into a segment it makes for that
// frame and drops at the next one, and the server reads it from there: every
// frame then fills fresh pages on both sides, which costs more than sending
// the pixels (without it the program's main window is on the screen a tenth
// sooner). Of the libraries in the program only cairo asks for the
// extension, and it is told the server lacks it: this definition, linked
// into the program itself, is found before the X extension library's. A
// window's later frames go through a segment of its own that lasts
// (SharedImage), which asks the server itself.
extern "C" Bool XShmQueryExtension(Display*) {
    return False;
}

void BeforeOpeningDesktop() {
    gdk_set_allowed_backends(preferredBackends);
    // Our windows are drawn in software: without this GDK probes OpenGL as it
    // opens the display, loading the GL drivers (a compiler among them) for
    // nothing, a third of the program's start. A user's own setting stays.
    g_setenv("GDK_GL", "disable", FALSE);
    // The locale is set here, as GTK would set it as it starts: the rest of
    // the start may run on another thread while this one goes on.
    std::setlocale(LC_ALL, "");
    gtk_disable_setlocale();
}

bool OpenDesktopDisplay() {
    return gdk_init_check(nullptr, nullptr);
}

std::optional<DesktopSize> ServerScreenSize(const char* displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
    std::optional<DesktopSize> size;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int skipped = 0; skipped < screenNumber && screens.rem; ++skipped)
            xcb_screen_next(&screens);
        if (screens.rem) size = DesktopSize{screens.data->width_in_pixels, screens.data->height_in_pixels};
    }
    xcb_disconnect(connection);
    // GDK measures the screen in units of the scale GDK_SCALE sets. (The scale
    // a desktop's settings manager asks for leaves GDK's screen as it is.)
    const char* scaleSetting = g_getenv("GDK_SCALE");
    const int scale = scaleSetting ? std::atoi(scaleSetting) : 1;
    if (size && scale > 1) size = DesktopSize{size->width / scale, size->height / scale};
    return size;
}

void PrepareDesktop() {
    gtk_init_check(nullptr, nullptr);
    // Our windows draw themselves: they start without the toolkit's theme
    // (on X11, where the window manager draws their frames).
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default()) && !clientSideFrames()) StandInForDefaultTheme();
    // GTK makes its settings with the first window; making them now overlaps
    // that with the reading of the fonts on their own thread, which the
    // program's first form would otherwise wait for.
    gtk_settings_get_default();
    KeepStandInOnlyForDefaultTheme();
}

void ClaimDesktopThread() {
    desktopThread = std::this_thread::get_id();
}

bool StartDesktop() {
    BeforeOpeningDesktop();
    if (!OpenDesktopDisplay()) return false;
    PrepareDesktop();
    ClaimDesktopThread();
    return true;
}

bool OnDesktopThread() {
    return std::this_thread::get_id() == desktopThread;
}

void RunDesktopUntil(const std::function<bool()>& finished, int timeoutMilliseconds) {
    GMainContext* context = g_main_context_default();
    while (g_main_context_iteration(context, FALSE))
        if (finished()) return;
    if (finished() || timeoutMilliseconds == 0) return;
    bool timedOut = false;
    guint timer = timeoutMilliseconds > 0
                      ? g_timeout_add(static_cast<guint>(timeoutMilliseconds), markTimedOut, &timedOut)
                      : 0;
    while (!finished() && !timedOut)
        g_main_context_iteration(context, TRUE);
    if (timer && !timedOut) g_source_remove(timer);
}

void WakeDesktop() {
    g_main_context_wakeup(g_main_context_default());
}

void SyncWithDesktop() {
    gdk_display_sync(gdk_display_get_default());
}

void RunOnDesktopThread(std::function<void()> work) {
    auto* owned = new std::function<void()>(std::move(work));
    g_main_context_invoke_full(g_main_context_default(), G_PRIORITY_DEFAULT, runWork, owned, deleteWork);
}

void OfferDesktopClipboardText(std::function<std::string()> render) {
    auto* offer = new ClipboardOffer{std::move(render), std::nullopt};
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    // GTK takes the clipboard only with some target: with no text, one that
    // no program asks for, and that is never given.
    if (offer->render)
        gtk_target_list_add_text_targets(list, 0);
    else
        gtk_target_list_add(list, gdk_atom_intern_static_string("QUORVANE_NO_TEXT"), 0, 0);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    // Taking the clipboard from an offer of our own ends that one first.
    if (gtk_clipboard_set_with_data(clipboard(), targets, static_cast<guint>(count), provideOffer,
                                    forgetOffer, offer)) {
        heldOffer = offer;
        // A clipboard manager may keep the text once the program has ended.
        if (offer->render) gtk_clipboard_set_can_store(clipboard(), nullptr, 0);
    } else {
        delete offer;
    }
    gtk_target_table_free(targets, count);
}

bool DesktopClipboardIsOurs() {
    return heldOffer != nullptr;
}

void SetDesktopSelectionText(const std::string& text) {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY), text.c_str(),
                           static_cast<gint>(text.size()));
}

bool ReadDesktopClipboardText(const std::function<bool(std::string_view utf8)>& read) {
    TextRequest request;
    request.read = &read;
    request.loop = g_main_loop_new(nullptr, TRUE);
    gtk_clipboard_request_contents(clipboard(), utf8Atom(), receiveUtf8, &request);
    if (g_main_loop_is_running(request.loop)) g_main_loop_run(request.loop);
    g_main_loop_unref(request.loop);
    if (request.taken) return true;
    // Not offered as UTF-8, or not well-formed: GTK asks for the other forms.
    gchar* text = gtk_clipboard_wait_for_text(clipboard());
    if (!text) return false;
    read(text);
    g_free(text);
    return true;
}

std::optional<std::uint64_t> DesktopClipboardChanges() {
    if (!watchingClipboard()) return std::nullopt;
    return clipboardChanges;
}

DesktopSize DesktopScreenSize() {
    GdkWindow* root = gdk_get_default_root_window();
    return {gdk_window_get_width(root), gdk_window_get_height(root)};
}

void ReadDesktopScreen(int x, int y, int width, int height, std::uint32_t* firstRow,
                       std::ptrdiff_t rowStride) {
    DesktopSize screen = DesktopScreenSize();
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = std::min(x + width, screen.width), bottom = std::min(y + height, screen.height);
    if (left >= right || top >= bottom || rowStride <= 0) return;
    std::uint32_t* start = firstRow + (top - y) * rowStride + (left - x);
    GdkDisplay* display = gdk_display_get_default();
    if (GDK_IS_X11_DISPLAY(display))
        readX11Screen(display, {left, top, right - left, bottom - top}, start, rowStride);
    else
        readScreenThroughCairo({left, top, right - left, bottom - top}, start, rowStride);
}

std::optional<DesktopPoint> DesktopPointerPosition() {
    GdkDevice* pointer = pointerDevice();
    if (!pointer) return std::nullopt;
    DesktopPoint point;
    gdk_device_get_position(pointer, nullptr, &point.x, &point.y);
    return point;
}

void MoveDesktopPointer(DesktopPoint screen) {
    if (GdkDevice* pointer = pointerDevice())
        gdk_device_warp(pointer, gdk_screen_get_default(), screen.x, screen.y);
}

std::optional<std::vector<HeldKey>> DesktopKeysHeld() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return std::nullopt;
    char keyBits[KeymapBytes];
    XQueryKeymap(gdk_x11_display_get_xdisplay(display), keyBits);
    GdkKeymap* keymap = gdk_keymap_get_for_display(display);
    std::vector<HeldKey> held;
    for (unsigned code = 0; code < KeymapBytes * 8; ++code) {
        if (!(keyBits[code / 8] & (1 << (code % 8)))) continue;
        guint* keysyms = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keycode(keymap, code, nullptr, &keysyms, &count) && count > 0)
            held.push_back({keysyms[0], code});
        g_free(keysyms);
    }
    return held;
}

bool OpenWithDesktop(const std::string& uri) {
    GError* error = nullptr;
    bool opened = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    if (error) g_error_free(error);
    return opened;
}

std::string FileUriOf(const std::string& absolutePath) {
    gchar* uri = g_filename_to_uri(absolutePath.c_str(), nullptr, nullptr);
    if (!uri) return "file://" + absolutePath;
    std::string result(uri);
    g_free(uri);
    return result;
}

// The floor under the program's start-up on the desktop: a bare 800 by 600
// GTK window, nothing of ours in it, that writes "painted" once the X server
// has the pixels of its first frame and ends: at the end of the frame that
// first draws it, after a round trip to the server, as the program's probe
// does. GDK probes no OpenGL, as with the program's backend.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int width = 800;
constexpr int height = 600;

void firstFrameDone(GdkFrameClock*, gpointer window) {
    gdk_display_sync(gtk_widget_get_display(static_cast<GtkWidget*>(window)));
    std::printf("painted\n");
    std::fflush(stdout);
    std::_Exit(0);
}

gboolean firstDraw(GtkWidget* window, cairo_t*, gpointer) {
    static bool seen = false;
    if (!std::exchange(seen, true))
        g_signal_connect(gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(firstFrameDone),
                         window);
    return FALSE;
}

} // namespace

int main() {
    g_setenv("GDK_GL", "disable", FALSE);
    if (!gtk_init_check(nullptr, nullptr)) return 1;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    g_signal_connect(window, "draw", G_CALLBACK(firstDraw), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

#include "platform/backend/gtk/DesktopTheme.h"

#include <gtk/gtk.h>

// Made by glib-compile-resources, a C header without C++ guards.
extern "C" {
#include "platform/backend/gtk/theme/StartTheme.h"
}

#include <cstring>

namespace {

constexpr const char* defaultThemeName = "Adwaita";
constexpr const char* defaultThemeFile = "/org/gtk/libgtk/theme/Adwaita/gtk.css";

bool standingIn = false;

// The theme and variant GTK reads: $GTK_THEME ("name:variant") before the
// settings' name and their wish for a dark variant.
bool settingsChoseDefaultTheme(GtkSettings* settings) {
    if (const char* forced = g_getenv("GTK_THEME"); forced && *forced)
        return std::strcmp(forced, defaultThemeName) == 0;
    gchar* name = nullptr;
    gboolean preferDark = FALSE;
    g_object_get(settings, "gtk-theme-name", &name, "gtk-application-prefer-dark-theme", &preferDark, nullptr);
    const bool chosen = !preferDark && (!name || !*name || std::strcmp(name, defaultThemeName) == 0);
    g_free(name);
    return chosen;
}

void removeStandIn() {
    quorvane_start_theme_unregister_resource();
    standingIn = false;
}

} // namespace

void StandInForDefaultTheme() {
    // GTK's own resources are registered as they are first looked at; the
    // stand-in registered after them is found first.
    g_resources_get_info(defaultThemeFile, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr);
    quorvane_start_theme_register_resource();
    standingIn = true;
}

void KeepStandInOnlyForDefaultTheme() {
    if (standingIn && !settingsChoseDefaultTheme(gtk_settings_get_default())) removeStandIn();
}

bool DesktopThemeStandingIn() {
    return standingIn;
}

void ReadDesktopTheme() {
    if (!standingIn) return;
    // What is drawn already goes to the server before the long read.
    gdk_display_flush(gdk_display_get_default());
    removeStandIn();
    // The settings read their theme again whenever its name is said to change.
    g_object_notify(G_OBJECT(gtk_settings_get_default()), "gtk-theme-name");
}

// The toolkit's theme, read after the program's first windows are drawn.
//
// GTK parses its whole default theme when it makes its settings, some 17 ms
// and the longest step of the program's start. Our windows draw all of their
// pixels themselves, so the start runs on an empty stand-in for the default
// theme and the real one is read later: once the windows shown have been
// drawn and the program waits, or before GTK draws a dialog of its own.
#pragma once

// Puts the stand-in in place; before GTK makes its settings, after gtk_init.
void StandInForDefaultTheme();
// Takes the stand-in away again where the settings chose another theme than
// the default, which GTK has then read in full already; after the settings are made.
void KeepStandInOnlyForDefaultTheme();
bool DesktopThemeStandingIn();
// Reads the real theme in place of the stand-in; nothing when it is read already.
void ReadDesktopTheme();

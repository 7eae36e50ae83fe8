// One start's watch, in a process of its own so that every program is timed
// from a watcher that has seen no earlier start:
//
//   first_pixels_watch DISPLAY [MAIN-WINDOW-TITLE]
//
// writes "watching" once the server knows of the watch, then "drawn" as soon
// as the server reports the first drawing into the program's main window
// (the first top-level window, or the first whose name holds the title), and
// ends; it ends with 1 when the server cannot be watched and 2 when nothing
// was drawn within the time.
#include "FirstWindowPainted.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr std::chrono::seconds drawTimeout{30};

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    FirstWindowPainted painted(argv[1], argc > 2 ? argv[2] : "");
    if (!painted.Watching()) return 1;
    say("watching");
    if (!painted.Wait(drawTimeout)) return 2;
    say("drawn");
    return 0;
}

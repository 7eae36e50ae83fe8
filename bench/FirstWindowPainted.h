// Watches an X server for the first pixels any program draws into a top-level
// window, so that start-up is timed the same way for our programs and for
// others, from outside: up to the moment the server has the first window's
// first drawing. Mapping alone does not count: a window is mapped well
// before its program has drawn anything into it.
// The watch stays connected: a server whose last client leaves resets and
// turns new connections away for a while. Xlib's names clash with the window
// system's, hence a unit of its own.
#pragma once

#include <chrono>
#include <set>
#include <string>

class FirstWindowPainted {
public:
    // Watching starts at once; nothing is seen when the display cannot be
    // opened or lacks the damage extension. With a title, only a window whose
    // name holds it counts: a program that shows a splash window first is
    // timed to its main window.
    explicit FirstWindowPainted(const std::string& display, const std::string& mainWindowTitle = {});
    FirstWindowPainted(const FirstWindowPainted&) = delete;
    FirstWindowPainted& operator=(const FirstWindowPainted&) = delete;
    ~FirstWindowPainted();

    bool Watching() const { return connection_ != nullptr; }
    // Forgets the windows made so far, once the server has reported them.
    void Restart();
    // Whether a top-level window made since the watch began or restarted was
    // drawn into, waiting up to `timeout`.
    bool Wait(std::chrono::milliseconds timeout);

private:
    bool drawingSeen();
    void watchWindow(unsigned long window);
    void noteName(unsigned long window);

    struct _XDisplay* connection_;
    std::string mainWindowTitle_;
    int damageEvents_ = 0;
    // The windows named as the main window, as their names were set: a
    // window may be gone by the time its drawing is reported.
    std::set<unsigned long> mainWindows_;
};

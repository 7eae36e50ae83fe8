/*
 * Gives the program a millisecond clock that either follows the system's monotonic clock or, once
 * stepped, holds a value that only AdvanceClock moves. All state sits in one ClockState behind one
 * mutex. Switching modes or advancing the clock calls every registered listener, outside the lock.
 */
#include "platform/core/Clock.h"

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

struct ClockState {
    std::mutex mutex;
    bool stepped = false;
    DWORD steppedNow = 0;
    std::vector<std::function<void()>> listeners;
};

// Never freed: timers and threads of a window kept in a static read the clock
// until the very end of the process.
ClockState& clockState() {
    static ClockState& state = *new ClockState;
    return state;
}

DWORD realMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const UInt64 milliseconds =
        static_cast<UInt64>(now.tv_sec) * 1000 + static_cast<UInt64>(now.tv_nsec) / 1000000;
    return static_cast<DWORD>(milliseconds);
}

void tellListeners() {
    // Copied under the lock and called after it is released: std::mutex is not recursive, so a
    // listener that reads the clock would otherwise deadlock.
    std::vector<std::function<void()>> listeners;
    {
        std::lock_guard lock(clockState().mutex);
        listeners = clockState().listeners;
    }
    for (const auto& listener : listeners)
        listener();
}

} // namespace

DWORD ClockMilliseconds() {
    ClockState& state = clockState();
    std::lock_guard lock(state.mutex);
    return state.stepped ? state.steppedNow : realMilliseconds();
}

bool IsClockStepped() {
    ClockState& state = clockState();
    std::lock_guard lock(state.mutex);
    return state.stepped;
}

void UseSteppedClock(bool stepped) {
    ClockState& state = clockState();
    {
        std::lock_guard lock(state.mutex);
        // Entering stepped mode starts stepped time at the current real reading, so time does not
        // jump; asking again while stepped keeps the stepped value.
        if (stepped && !state.stepped) state.steppedNow = realMilliseconds();
        state.stepped = stepped;
    }
    // Waits on stepped time must now look at the real clock, and the other way round.
    tellListeners();
}

void AdvanceClock(DWORD milliseconds) {
    ClockState& state = clockState();
    {
        std::lock_guard lock(state.mutex);
        // With the real clock this does nothing, and no listener is told.
        if (!state.stepped) return;
        state.steppedNow += milliseconds;
    }
    tellListeners();
}

void AddClockListener(std::function<void()> listener) {
    ClockState& state = clockState();
    std::lock_guard lock(state.mutex);
    state.listeners.push_back(std::move(listener));
}

bool PausesDisabled() {
    // Read on the first call only. Any non-empty value except "0" disables pauses.
    static const bool disabled = [] {
        const char* setting = std::getenv("QUORVANE_NO_PAUSES");
        return setting && *setting && std::string_view(setting) != "0";
    }();
    return disabled;
}

// The headless backend installed once for the backend tests, and a fixture
// that leaves no window or idle handler behind.
#pragma once

#include "platform/backend/Backend.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/win/Caret.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Focus.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowTree.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

// The function-local static creates and installs the backend on first use only; every later call
// returns the same one.
inline const std::shared_ptr<HeadlessBackend>& InstalledHeadless() {
    static const std::shared_ptr<HeadlessBackend> backend = [] {
        auto created = std::make_shared<HeadlessBackend>();
        InstallAsBackend(created);
        return created;
    }();
    return backend;
}

inline HeadlessBackend& Headless() {
    return *InstalledHeadless();
}

// Destroys only the calling thread's windows, and returns TRUE so that EnumWindows goes on through
// every window.
inline BOOL destroyWindowsOfThread(HWND window, LPARAM) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) DestroyWindow(window);
    return TRUE;
}

class HeadlessTest : public ::testing::Test {
protected:
    HeadlessBackend& backend = Headless();

    void TearDown() override {
        backend.SetIdleHandler(nullptr);
        backend.SetPresentHandler(nullptr);
        DestroyCaret();
        EnumWindows(destroyWindowsOfThread, 0);
        // Processes the messages the destroyed windows left, so that none reaches the next test.
        HeadlessBackend::ProcessMessages();
        backend.UseSteppedTime(false);
    }
};

// The program started where no desktop can take its windows: it says so in
// one line and ends, unless the headless backend is asked for by name.
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/core/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path program = std::filesystem::path(QUORVANE_PROGRAM_FOLDER) / "Quorvane";
constexpr std::chrono::seconds exitTimeout{30};

// A display name no X server on this machine answers to: neither its socket
// nor its lock file is there.
std::string unservedDisplay() {
    for (int number = 150;; ++number) {
        const std::string suffix = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + suffix) &&
            !std::filesystem::exists("/tmp/.X" + suffix + "-lock"))
            return ":" + suffix;
    }
}

struct DisplayCase {
    const char* what;
    std::string display;
    std::string expectedLine;
};

TEST(ProgramWithoutDisplayTest, SaysItCannotOpenTheDisplayAndEndsWithStatusOne) {
    const std::string unserved = unservedDisplay();
    const DisplayCase cases[] = {
        {"a display nothing serves", unserved, "Quorvane: cannot open display " + unserved},
        {"no display at all", "",
         "Quorvane: cannot open display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
    };
    for (const DisplayCase& each : cases) {
        SCOPED_TRACE(each.what);
        TestFolder folder;
        const std::string errors = folder / "errors";
        ChildProcess started({program.string()},
                             {{"DISPLAY", each.display}, {"WAYLAND_DISPLAY", ""}, {"QUORVANE_BACKEND", ""}},
                             errors);
        ASSERT_TRUE(started.Started());
        ASSERT_TRUE(started.WaitForExit(exitTimeout)) << "the program ran on without a display";
        EXPECT_EQ(started.ExitStatus(), 1);
        // Only the program's own line: a sanitizer's report may follow it.
        const std::string written = TestFolder::readFile(errors);
        EXPECT_EQ(written.substr(0, written.find('\n')), each.expectedLine);
    }
}

} // namespace

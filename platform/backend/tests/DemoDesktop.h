// What a display test of one of the demonstration programs stands on: a
// private X server, a private folder for the program's settings and the
// errors it writes, and the environment every demonstration starts with.
#pragma once

#include "platform/backend/tests/PrivateFolder.h"
#include "platform/backend/tests/PrivateXServer.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class DemoDesktop {
public:
    explicit DemoDesktop(const std::string& FolderPrefix)
        : server_(std::make_unique<PrivateXServer>()), folder_(FolderPrefix) {}

    // The server answered and the folder was made.
    bool Ready() const { return !server_->Display().empty() && !folder_.Path().empty(); }
    // openbox manages the windows from now on, as a user's desktop would;
    // false when it did not come up.
    bool StartWindowManager() {
        windowManager_ = ::StartWindowManager(Display(), Folder());
        return windowManager_ != nullptr;
    }
    const std::string& Display() const { return server_->Display(); }
    const std::filesystem::path& Folder() const { return folder_.Path(); }

    // The demonstration's settings and caches stay in the folder; GTK's plain
    // input method, the same everywhere, does dead keys and compose.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& CommandLine) const {
        const Environment environment{
            {"DISPLAY", Display()},
            {"QUORVANE_BACKEND", "gtk"},
            {"XDG_CACHE_HOME", (Folder() / "cache").string()},
            {"XDG_DATA_HOME", (Folder() / "data").string()},
            {"XDG_CONFIG_HOME", (Folder() / "config").string()},
            {"QUORVANE_REGISTRY_FILE", (Folder() / "registry").string()},
            {"GTK_IM_MODULE", "gtk-im-context-simple"},
            {"NO_AT_BRIDGE", "1"},
        };
        return std::make_unique<ChildProcess>(CommandLine, environment, errorFile().string());
    }

    // What the demonstration wrote to its error output, on a line of its own.
    std::string Errors() const {
        std::ifstream file(errorFile());
        std::stringstream text;
        text << file.rdbuf();
        return "\n" + text.str();
    }

private:
    std::filesystem::path errorFile() const { return Folder() / "demo-errors.txt"; }

    std::unique_ptr<PrivateXServer> server_;
    PrivateFolder folder_;
    std::unique_ptr<ChildProcess> windowManager_;
};

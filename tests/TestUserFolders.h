// The user's own folders as a test program and the programs it starts see
// them: a home, configuration, data, state, cache and runtime folder of the
// test program's own, so that a test run leaves the user's folders as they
// were. A test that needs other ones sets them over these.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline void UseUserFoldersOfItsOwn(const std::filesystem::path& Base) {
    const struct {
        const char* Variable;
        const char* Folder;
    } folders[] = {{"HOME", "home"},
                   {"XDG_CONFIG_HOME", "config"},
                   {"XDG_DATA_HOME", "data"},
                   {"XDG_STATE_HOME", "state"},
                   {"XDG_CACHE_HOME", "cache"},
                   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [variable, name] : folders) {
        const std::filesystem::path folder = Base / name;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        // The desktop's programs refuse a runtime folder others may enter.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        setenv(variable, folder.c_str(), 1);
    }
    // The desktop's settings database is written by a service of the user's
    // session, in the user's own folders whatever ours are.
    setenv("GSETTINGS_BACKEND", "memory", 1);
}

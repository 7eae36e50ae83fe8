// Where the per-user settings live, found the way the desktop's own
// programs find theirs.
#include "platform/core/ConfigurationFolder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t PrivateFolderMode = 0700;

} // namespace

std::string HomeFolder() {
    // An empty HOME counts as unset and falls through to the password database.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/tmp";
}

std::string BaseFolder(const char* Variable, const char* UnderHome) {
    const char* value = std::getenv(Variable);
    // A relative value is ignored: XDG_CONFIG_HOME="cfg" gives "$HOME/.config".
    return value && *value == '/' ? std::string(value) : HomeFolder() + "/" + UnderHome;
}

std::string UserConfigurationFolder() {
    return BaseFolder("XDG_CONFIG_HOME", ".config") + "/quorvane";
}

std::string UserCacheFolder() {
    const std::string folder = BaseFolder("XDG_CACHE_HOME", ".cache");
    ::mkdir(folder.c_str(), PrivateFolderMode);
    return folder;
}

bool CreatePrivateFolders(const std::filesystem::path& folder) {
    std::error_code ignored;
    // The recursion ends at an empty parent (a relative path's first part) or at a folder that
    // already exists.
    if (folder.empty() || std::filesystem::is_directory(folder, ignored)) return true;
    if (!CreatePrivateFolders(folder.parent_path())) return false;
    // EEXIST counts as success, as when the folder appears between the check and mkdir.
    return ::mkdir(folder.c_str(), PrivateFolderMode) == 0 || errno == EEXIST;
}

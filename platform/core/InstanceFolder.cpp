// Each folder is named "instance-" and six characters and carries a lock
// (flock) held by its process for as long as it runs: the system lets the
// lock go when the process ends, however it ends.
#include "platform/core/InstanceFolder.h"

#include "platform/core/FileUtils.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folders of running processes carry this prefix and are locked by them; a
// folder is made under a name without it and renamed once locked, so that
// no other process can take a folder for an ended one's before its lock.
constexpr const char* InstancePrefix = "instance-";
constexpr const char* UnlockedPrefix = ".new-";

bool hasPrefix(const char* name, const char* prefix) {
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// The files a program leaves are plain files; a folder it did not make
// inside keeps the whole folder.
void removeFolderOfEndedInstance(int folder, const std::string& path) {
    DIR* entries = ::fdopendir(::dup(folder));
    if (entries == nullptr) return;
    while (const dirent* entry = ::readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ::unlinkat(folder, entry->d_name, 0);
    ::closedir(entries);
    ::rmdir(path.c_str());
}

// A folder whose lock can be taken belongs to a process that has ended.
void removeFoldersOfEndedInstances(const std::string& parent) {
    DIR* entries = ::opendir(parent.c_str());
    if (entries == nullptr) return;
    while (const dirent* entry = ::readdir(entries)) {
        if (!hasPrefix(entry->d_name, InstancePrefix)) continue;
        const std::string path = parent + "/" + entry->d_name;
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) removeFolderOfEndedInstance(folder, path);
        ::close(folder);
    }
    ::closedir(entries);
}

struct HeldFolder {
    std::string path;
    // Open for the life of the process: its lock marks the folder as in use.
    int lock = -1;
};

// An empty folder goes with the process; one with files left is removed by
// the next process that makes its own.
class HeldFolders {
public:
    ~HeldFolders() {
        for (const auto& [parent, held] : folders)
            ::rmdir(held.path.c_str());
    }
    std::mutex mutex;
    std::map<std::string, HeldFolder> folders;
};

HeldFolders& heldFolders() {
    static HeldFolders held;
    return held;
}

std::optional<HeldFolder> makeInstanceFolder(const std::string& parent) {
    std::string unlocked = parent + "/" + UnlockedPrefix + "XXXXXX";
    if (::mkdtemp(unlocked.data()) == nullptr) return std::nullopt;
    const int lock = ::open(unlocked.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const std::string path = parent + "/" + InstancePrefix + unlocked.substr(unlocked.size() - 6);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::rename(unlocked.c_str(), path.c_str()) != 0) {
        if (lock >= 0) ::close(lock);
        ::rmdir(unlocked.c_str());
        return std::nullopt;
    }
    return HeldFolder{path, lock};
}

} // namespace

AnsiString GetInstanceTempFolder() {
    const AnsiString temporary = GetTempFolder();
    if (temporary.empty()) return {};
    const std::string parent = NativeFileName(ExcludeTrailingPathDelimiter(temporary));
    HeldFolders& held = heldFolders();
    std::lock_guard guard(held.mutex);
    auto found = held.folders.find(parent);
    if (found != held.folders.end()) {
        struct stat info {};
        if (::stat(found->second.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return FromNativeFileName(found->second.path) + PathDelim;
        ::close(found->second.lock);
        held.folders.erase(found);
    }
    removeFoldersOfEndedInstances(parent);
    std::optional<HeldFolder> made = makeInstanceFolder(parent);
    if (!made) return {};
    held.folders[parent] = *made;
    return FromNativeFileName(made->path) + PathDelim;
}


// Each folder is named "instance-" and six characters and carries a lock
// (flock) held by its process for as long as it runs: the system lets the
// lock go when the process ends, however it ends.
#include "platform/core/InstanceFolder.h"

#include "platform/core/ConfigurationFolder.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

#include <cerrno>
#include <cstdlib>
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

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// The files a program leaves are plain files; a folder it did not make
// inside keeps the whole folder.
void removeLeftFolder(int folder, const std::string& path) {
    DIR* entries = ::fdopendir(::dup(folder));
    if (entries == nullptr) return;
    while (const dirent* entry = ::readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ::unlinkat(folder, entry->d_name, 0);
    ::closedir(entries);
    ::rmdir(path.c_str());
}

// Called with the private folder locked: a start holds that lock from making
// its unlocked folder to renaming it, so an unlocked folder seen now was left
// by a start killed half-way. A folder whose lock can be taken belongs to a
// process that has ended.
void removeFoldersOfEndedInstances(const std::string& parent) {
    DIR* entries = ::opendir(parent.c_str());
    if (entries == nullptr) return;
    while (const dirent* entry = ::readdir(entries)) {
        if (!hasPrefix(entry->d_name, InstancePrefix) && !hasPrefix(entry->d_name, UnlockedPrefix)) continue;
        const std::string path = parent + "/" + entry->d_name;
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) removeLeftFolder(folder, path);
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
        for (const auto& [places, held] : folders)
            ::rmdir(held.path.c_str());
    }
    std::mutex mutex;
    // By the places they were looked for in, joined.
    std::map<std::string, HeldFolder> folders;
};

// Made before every static of the program without a priority of its own, and
// so destroyed after all of them, whatever order they end in: a window kept
// in a static still finds its folder as it goes, and the files it deletes
// then are gone before the folder is removed.
[[gnu::init_priority(101)]] HeldFolders heldFolders;

// The private folder's own lock, taken for as long as a start makes its
// folder there or removes what others left.
class MakingLock {
public:
    explicit MakingLock(const std::string& parent)
        : lock_(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
        if (lock_ >= 0 && ::flock(lock_, LOCK_EX) != 0) {
            ::close(lock_);
            lock_ = -1;
        }
    }
    ~MakingLock() {
        if (lock_ >= 0) ::close(lock_);
    }
    MakingLock(const MakingLock&) = delete;
    MakingLock& operator=(const MakingLock&) = delete;
    bool Held() const { return lock_ >= 0; }

private:
    int lock_;
};

// Empty with errno telling why when no folder could be made.
std::optional<HeldFolder> makeInstanceFolder(const std::string& parent) {
    const MakingLock making(parent);
    if (!making.Held()) return std::nullopt;
    removeFoldersOfEndedInstances(parent);
    std::string unlocked = parent + "/" + UnlockedPrefix + "XXXXXX";
    if (::mkdtemp(unlocked.data()) == nullptr) return std::nullopt;
    const int lock = ::open(unlocked.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const std::string path = parent + "/" + InstancePrefix + unlocked.substr(unlocked.size() - 6);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::rename(unlocked.c_str(), path.c_str()) != 0) {
        const int reason = errno;
        if (lock >= 0) ::close(lock);
        ::rmdir(unlocked.c_str());
        errno = reason;
        return std::nullopt;
    }
    return HeldFolder{path, lock};
}

std::optional<HeldFolder> makeInstanceFolderIn(const AnsiString& Place, std::vector<TRefusedPlace>& Refused) {
    const AnsiString privateFolder = PrivateFolderIn(Place);
    if (privateFolder.empty()) {
        Refused.push_back({Place, SysErrorMessage(GetLastOSError())});
        return std::nullopt;
    }
    const std::string parent = NativeFileName(ExcludeTrailingPathDelimiter(privateFolder));
    std::optional<HeldFolder> made = makeInstanceFolder(parent);
    if (!made) Refused.push_back({privateFolder, SysErrorMessage(OSErrorForPath(errno, parent))});
    return made;
}

std::string joined(const std::vector<AnsiString>& Places) {
    std::string key;
    for (const AnsiString& place : Places)
        key += NativeFileName(place) + '\n';
    return key;
}

bool isFolder(const std::string& Path) {
    struct stat info {};
    return ::stat(Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

AnsiString withDelimiter(const HeldFolder& Held) {
    return FromNativeFileName(Held.path) + PathDelim;
}

} // namespace

std::vector<AnsiString> TemporaryPlaces() {
    std::vector<AnsiString> places;
    if (std::optional<std::string> tmpdir = environment("TMPDIR"))
        places.push_back(FromNativeFileName(*tmpdir));
    places.push_back(SystemTempBase());
    if (std::optional<std::string> runtime = environment("XDG_RUNTIME_DIR"))
        places.push_back(FromNativeFileName(*runtime));
    places.push_back(FromNativeFileName(UserCacheFolder()));
    return places;
}

TInstanceTempFolder GetInstanceTempFolder(const std::vector<AnsiString>& Places) {
    HeldFolders& held = heldFolders;
    std::lock_guard guard(held.mutex);
    const std::string key = joined(Places);
    if (auto found = held.folders.find(key); found != held.folders.end()) {
        if (isFolder(found->second.path)) return {withDelimiter(found->second), {}};
        ::close(found->second.lock);
        held.folders.erase(found);
    }
    TInstanceTempFolder result;
    for (const AnsiString& place : Places) {
        if (std::optional<HeldFolder> made = makeInstanceFolderIn(place, result.Refused)) {
            held.folders[key] = *made;
            result.Folder = withDelimiter(*made);
            break;
        }
    }
    return result;
}

bool IsInstanceTempFolder(const AnsiString& Folder) {
    HeldFolders& held = heldFolders;
    std::lock_guard guard(held.mutex);
    for (const auto& [places, folder] : held.folders)
        if (withDelimiter(folder) == Folder) return true;
    return false;
}

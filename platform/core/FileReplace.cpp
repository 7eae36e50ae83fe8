// A file is replaced by renaming a finished new file over it; where its folder
// takes no new file, it is rewritten in place once the room for the new
// contents is reserved, and given its old bytes back if a write still fails.
#include "platform/core/FileReplace.h"

#include "platform/core/Classes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int TemporaryNameAttempts = 100;
constexpr const char* TemporarySuffix = ".tmp";
constexpr mode_t NewFileMode = 0666;
constexpr mode_t PermissionBits = 07777;

[[noreturn]] void raiseCreateError(const AnsiString& fileName, int errorNumber,
                                   const std::string& nativeName) {
    const DWORD code = OSErrorForPath(errorNumber, nativeName);
    SetLastOSError(code);
    throw EFCreateError(Format(SFCreateErrorEx, {ExpandFileName(fileName), SysErrorMessage(code)}));
}

[[noreturn]] void raiseWriteError(DWORD code) {
    SetLastOSError(code);
    throw EWriteError(SWriteError);
}

[[noreturn]] void raiseWriteErrorFromErrno(int errorNumber) {
    raiseWriteError(OSErrorFromErrno(errorNumber));
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's own limit of links met in one name.
constexpr int LinkFollowLimit = 40;
constexpr mode_t SharedFolderBits = S_ISVTX | S_IWOTH;

// Whether the kernel would follow this link where it protects links in
// shared folders: a link another user placed in a sticky folder that
// everyone may write (the temporary folder) would otherwise let them choose
// which of our files we replace.
bool mayFollow(const struct stat& link, const std::string& folder) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat folderInfo {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &folderInfo) != 0) return false;
    return (folderInfo.st_mode & SharedFolderBits) != SharedFolderBits || folderInfo.st_uid == link.st_uid;
}

std::string linkText(const AnsiString& fileName, const std::string& link) {
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0) raiseCreateError(fileName, errno, link);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The file a replacement changes: the target of a symbolic link, not the
// link, where the kernel would follow the link; a link it would not follow is
// refused as the kernel refuses it.
std::string replacedFile(const AnsiString& fileName) {
    std::string path = NativeFileName(fileName);
    for (int followed = 0; followed < LinkFollowLimit; ++followed) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
        const std::string folder = folderOf(path);
        if (!mayFollow(link, folder)) raiseCreateError(fileName, EACCES, path);
        const std::string target = linkText(fileName, path);
        path = target.starts_with('/') ? target : folder + target;
    }
    raiseCreateError(fileName, ELOOP, path);
}

// ---- Writers and what they leave behind ----------------------------------------------

// A writing process: its id and its start time since boot, which no later
// process of the same boot shares. The names of the files a writer makes
// carry both, so that a later writer can tell what a killed one left behind.
struct Writer {
    pid_t id = 0;
    unsigned long long start = 0;
};

// The start time field of /proc/<pid>/stat, counted from 1.
constexpr int StartTimeField = 22;
// The fields before it that follow the command name: the state is field 3.
constexpr int FieldsAfterName = StartTimeField - 3;

// The start time of the process, or none when it does not run.
std::optional<unsigned long long> startTimeOf(pid_t id) {
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name may hold blanks and parentheses; it ends at the last ")".
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 0; field < FieldsAfterName; ++field)
        fields >> skipped;
    unsigned long long start = 0;
    if (!(fields >> start)) return std::nullopt;
    return start;
}

// Read anew at every write: a forked child is another writer than its parent.
Writer thisWriter() {
    const pid_t id = ::getpid();
    return {id, startTimeOf(id).value_or(0)};
}

bool stillRuns(const Writer& writer) {
    if (const auto start = startTimeOf(writer.id)) return *start == writer.start;
    // Without /proc the start time is unknown: a process with the id counts.
    return ::kill(writer.id, 0) == 0 || errno == EPERM;
}

std::string writerText(const Writer& writer) {
    return std::to_string(writer.id) + "-" + std::to_string(writer.start);
}

// "<id>-<start>-<number>", the middle of the names a writer gives its files.
std::optional<Writer> writerOfName(std::string_view text) {
    Writer writer;
    unsigned long long number = 0;
    const char* end = text.data() + text.size();
    auto [afterId, idError] = std::from_chars(text.data(), end, writer.id);
    if (idError != std::errc() || afterId == end || *afterId != '-') return std::nullopt;
    auto [afterStart, startError] = std::from_chars(afterId + 1, end, writer.start);
    if (startError != std::errc() || afterStart == end || *afterStart != '-') return std::nullopt;
    auto [afterNumber, numberError] = std::from_chars(afterStart + 1, end, number);
    if (numberError != std::errc() || afterNumber != end) return std::nullopt;
    return writer;
}

// Removes the files in folder named prefix + "<id>-<start>-<number>" + suffix
// whose writer no longer runs.
void removeLeftoversOfGoneWriters(const std::string& folder, const std::string& prefix,
                                  const std::string& suffix) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            continue;
        const auto writer =
            writerOfName(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
        // Failing is no fault: in a sticky folder another user's leftover is theirs to remove.
        if (writer && !stillRuns(*writer)) ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

// ---- Replacing ------------------------------------------------------------------------

// Calls the writer and checks that it wrote what it announced.
void writeContents(int handle, Int64 size, const TFileContentsWriter& write) {
    THandleStream stream(handle);
    write(stream);
    if (stream.Position() != size) raiseWriteErrorFromErrno(EIO);
}

// A new, empty file beside the target that is removed again unless it has
// taken the target's name: ".<name>.<id>-<start>-<number>.tmp", which a
// later write of the same file removes once its writer is gone.
class TemporaryFileBeside {
public:
    explicit TemporaryFileBeside(const std::string& target) : target_(target) {
        const std::string folder = folderOf(target);
        const std::string prefix = "." + nameOf(target) + ".";
        removeLeftoversOfGoneWriters(folder, prefix, TemporarySuffix);
        const std::string ownPrefix = folder + prefix + writerText(thisWriter()) + "-";
        std::random_device seed;
        std::mt19937 random(seed());
        error_ = EEXIST;
        for (int attempt = 0; attempt < TemporaryNameAttempts && error_ == EEXIST; ++attempt) {
            path_ = ownPrefix + std::to_string(random()) + TemporarySuffix;
            // O_EXCL: never take over a file that someone else placed there.
            handle_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
            error_ = handle_ < 0 ? errno : 0;
        }
    }
    TemporaryFileBeside(const TemporaryFileBeside&) = delete;
    TemporaryFileBeside& operator=(const TemporaryFileBeside&) = delete;
    ~TemporaryFileBeside() {
        if (handle_ >= 0) ::close(handle_);
        if (!renamed_ && error_ == 0) ::unlink(path_.c_str());
    }

    // 0 when the file was made, else the reason it was not.
    int error() const { return error_; }
    int handle() const { return handle_; }

    // The permissions and, where allowed, the owner of the file it replaces;
    // a new file keeps what the user's file-creation mask gives.
    void takeOverAttributes() const {
        struct stat old {};
        if (::stat(target_.c_str(), &old) != 0) return;
        // Only a privileged user may give a file away, and a file system may
        // keep no modes: the replacement then has what any new file of the
        // user has, which is no reason to refuse the write.
        [[maybe_unused]] const int modeKept = ::fchmod(handle_, old.st_mode & PermissionBits);
        [[maybe_unused]] const int ownerKept = ::fchown(handle_, old.st_uid, old.st_gid);
    }

    void replaceTarget(const AnsiString& fileName) {
        if (::fsync(handle_) != 0) raiseWriteErrorFromErrno(errno);
        const int closed = ::close(handle_);
        handle_ = -1;
        if (closed != 0) raiseWriteErrorFromErrno(errno);
        if (::rename(path_.c_str(), target_.c_str()) != 0) raiseCreateError(fileName, errno, target_);
        renamed_ = true;
    }

private:
    std::string target_;
    std::string path_;
    int handle_ = -1;
    int error_ = 0;
    bool renamed_ = false;
};

// An open file descriptor, closed on every way out.
class OpenFile {
public:
    explicit OpenFile(int handle) : handle_(handle) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (handle_ >= 0) ::close(handle_);
    }
    int handle() const { return handle_; }

private:
    int handle_;
};

std::string bytesOf(int handle, Int64 size) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t read =
            ::pread(handle, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) raiseWriteErrorFromErrno(read < 0 ? errno : EIO);
        done += static_cast<std::size_t>(read);
    }
    return bytes;
}

// Puts the old bytes back after a write in place failed part way; what can
// still be done is done, as the caller reports the first failure anyway.
void restore(int handle, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(handle, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    [[maybe_unused]] const int truncated = ::ftruncate(handle, static_cast<off_t>(bytes.size()));
    [[maybe_unused]] const int synced = ::fsync(handle);
}

// Room for size bytes, or the reason there is none. A failed reservation may
// have lengthened the file in part; it is cut back to its old size.
int reserve(int handle, Int64 oldSize, Int64 size) {
    if (size <= oldSize) return 0;
    const int error =
        ::posix_fallocate(handle, static_cast<off_t>(oldSize), static_cast<off_t>(size - oldSize));
    if (error != 0) {
        [[maybe_unused]] const int truncated = ::ftruncate(handle, static_cast<off_t>(oldSize));
    }
    return error;
}

// What refuses to replace anything but a regular file: a new file renamed
// over a device or a pipe would take the node away from the system (a
// settings file linked to /dev/null), and writing into one may block for ever.
constexpr int NoRegularFileError = EACCES;

void refuseAllButARegularFile(const AnsiString& fileName, const std::string& target) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        raiseCreateError(fileName, NoRegularFileError, target);
}

void rewriteInPlace(const AnsiString& fileName, const std::string& target, Int64 size,
                    const TFileContentsWriter& write) {
    struct stat before {};
    const bool existed = ::stat(target.c_str(), &before) == 0;
    // No O_TRUNC: the old contents stay until the new ones are sure to fit.
    // O_NOFOLLOW: a link put in the target's place since it was found is not
    // followed unchecked; O_NONBLOCK: nor does a pipe put there hold us.
    const OpenFile file(
        ::open(target.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, NewFileMode));
    if (file.handle() < 0) raiseCreateError(fileName, errno, target);
    struct stat opened {};
    if (::fstat(file.handle(), &opened) != 0) raiseCreateError(fileName, errno, target);
    if (!S_ISREG(opened.st_mode)) raiseCreateError(fileName, NoRegularFileError, target);
    const Int64 oldSize = opened.st_size;
    if (const int error = reserve(file.handle(), oldSize, size)) {
        if (!existed) ::unlink(target.c_str());
        raiseWriteErrorFromErrno(error);
    }
    const std::string oldBytes = bytesOf(file.handle(), oldSize);
    // From here on the old bytes may be partly overwritten: a failure puts them back.
    auto undo = [&] {
        if (existed)
            restore(file.handle(), oldBytes);
        else
            ::unlink(target.c_str());
    };
    auto giveBack = [&](DWORD code) {
        undo();
        raiseWriteError(code);
    };
    try {
        writeContents(file.handle(), size, write);
    } catch (const EStreamError&) {
        giveBack(GetLastOSError());
    } catch (...) {
        undo();
        throw;
    }
    if (::ftruncate(file.handle(), static_cast<off_t>(size)) != 0 || ::fsync(file.handle()) != 0)
        giveBack(OSErrorFromErrno(errno));
}

} // namespace

int FileWriteRefusal(const AnsiString& FileName) {
    const std::string target = NativeFileName(FileName);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) return 0;
    if ((existing.st_mode & S_IWUSR) == 0) return EACCES;
    return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
}

void ReplaceFileContents(const AnsiString& FileName, Int64 Size, const TFileContentsWriter& WriteContents) {
    const std::string target = replacedFile(FileName);
    refuseAllButARegularFile(FileName, target);
    if (const int refusal = FileWriteRefusal(FileName)) raiseCreateError(FileName, refusal, target);
    TemporaryFileBeside file(target);
    if (file.error() != 0) {
        rewriteInPlace(FileName, target, Size, WriteContents);
        SetLastOSError(OSErrorCode::Success);
        return;
    }
    file.takeOverAttributes();
    writeContents(file.handle(), Size, WriteContents);
    file.replaceTarget(FileName);
    SetLastOSError(OSErrorCode::Success);
}

void ReplaceFileContents(const AnsiString& FileName, std::string_view Contents) {
    ReplaceFileContents(FileName, static_cast<Int64>(Contents.size()), [Contents](TStream& stream) {
        for (std::size_t done = 0; done < Contents.size();) {
            const std::size_t part = std::min<std::size_t>(Contents.size() - done, INT_MAX);
            stream.WriteBuffer(Contents.data() + done, static_cast<Integer>(part));
            done += part;
        }
    });
}

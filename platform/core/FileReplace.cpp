// A file is replaced by renaming a finished new file over it; where its folder
// takes no new file, or the file must keep its other names and its owner, it
// is rewritten in place, by one process at a time, once a copy of its old
// contents and of the new ones is on the disk and the room for the new ones is
// reserved, and given its old bytes back if a write still fails, or by a later
// process if the writer was killed and the file holds only what it can have
// left.
#include "platform/core/FileReplace.h"

#include "platform/core/Classes.h"
#include "platform/core/ConfigurationFolder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/RewriteCopy.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// The file a replacement changes: the target of a symbolic link, not the
// link, where the kernel would follow the link; a link it would not follow is
// refused as the kernel refuses it.
std::string replacedFile(const AnsiString& fileName) {
    std::string path = NativeFileName(fileName);
    if (const int refusal = FollowTrustedLinks(path)) raiseCreateError(fileName, refusal, path);
    return path;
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

int openFolder(const std::string& folder) {
    return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Settles the files in the open folder named prefix + "<id>-<start>-<number>"
// + suffix whose writer no longer runs, and removes each that settle says is
// done with.
void settleLeftoversOfGoneWriters(int folder, const std::string& prefix, const std::string& suffix,
                                  const std::function<bool(int folder, const std::string& name)>& settle) {
    // A handle of its own: the listing reads from it to its end.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
    if (listing == nullptr) {
        if (listed >= 0) ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            continue;
        const auto writer =
            writerOfName(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
        if (!writer || stillRuns(*writer)) continue;
        // Failing is no fault: in a sticky folder another user's leftover is theirs to remove.
        if (settle(folder, entry->d_name)) ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
}

// ---- Bytes at known places ----------------------------------------------------------

// 0, or the reason the size bytes from the start of the file could not all be read.
int readFromStart(int handle, std::string& bytes, Int64 size) {
    bytes.assign(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t read =
            ::pread(handle, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return read < 0 ? errno : EIO;
        done += static_cast<std::size_t>(read);
    }
    return 0;
}

// 0, or the reason bytes could not all be written at offset.
int writeAt(int handle, std::string_view bytes, Int64 offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(handle, bytes.data() + done, bytes.size() - done,
                                         static_cast<off_t>(offset + static_cast<Int64>(done)));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// 0, or the reason length bytes at offset could not all be read into bytes.
int readAt(int handle, std::string& bytes, Int64 offset, Int64 length) {
    bytes.resize(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t read = ::pread(handle, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + static_cast<Int64>(done)));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return read < 0 ? errno : EIO;
        done += static_cast<std::size_t>(read);
    }
    return 0;
}

// The pieces in which bytes are copied through memory where the system
// copies none between the files.
constexpr Int64 CopyPieceSize = 1024 * 1024;

// Whether copy_file_range refused the pair of files rather than failed: they
// are then copied through memory.
bool copiesNoneBetween(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// 0, or the reason the length bytes at fromOffset in from could not all be
// written at toOffset in to.
int copyBytes(int from, Int64 fromOffset, int to, Int64 toOffset, Int64 length) {
    bool inKernel = true;
    std::string piece;
    while (length > 0) {
        Int64 copied = 0;
        if (inKernel) {
            off_t in = static_cast<off_t>(fromOffset);
            off_t out = static_cast<off_t>(toOffset);
            const ssize_t done = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(length), 0);
            if (done < 0 && errno == EINTR) continue;
            if (done < 0 && copiesNoneBetween(errno)) {
                inKernel = false;
                continue;
            }
            if (done <= 0) return done < 0 ? errno : EIO;
            copied = done;
        } else {
            copied = std::min(length, CopyPieceSize);
            if (const int error = readAt(from, piece, fromOffset, copied)) return error;
            if (const int error = writeAt(to, piece, toOffset)) return error;
        }
        fromOffset += copied;
        toOffset += copied;
        length -= copied;
    }
    return 0;
}

// The syncs of rewrites in place, counted for RewriteInPlaceSyncs().
std::atomic<unsigned long long> syncsMade{0};

// 0, or the reason the file's bytes (and what reading them needs) could not
// be put on the disk.
int syncData(int handle) {
    ++syncsMade;
    return ::fdatasync(handle) == 0 ? 0 : errno;
}

// 0, or the reason the file or folder could not be put on the disk whole.
int syncAll(int handle) {
    ++syncsMade;
    return ::fsync(handle) == 0 ? 0 : errno;
}

// The pieces in which a rewrite in place gives the file its new bytes.
constexpr Int64 InPlacePieceSize = 1024 * 1024;

struct InPlacePieces {
    Int64 size = 0; // 0: InPlacePieceSize
    std::function<void(Int64 position)> before;
};

InPlacePieces& inPlacePieces() {
    static InPlacePieces pieces;
    return pieces;
}

// Puts the old bytes back after a write in place failed part way; what can
// still be done is done, as the caller reports the first failure anyway.
void restore(int handle, const std::string& bytes) {
    [[maybe_unused]] const int written = writeAt(handle, bytes, 0);
    [[maybe_unused]] const int truncated = ::ftruncate(handle, static_cast<off_t>(bytes.size()));
    [[maybe_unused]] const int synced = syncAll(handle);
}

// ---- One rewrite in place of a file at a time -----------------------------------------

// How long a rewrite in place waits for another process's rewrite of the
// same file to end before it gives up.
constexpr std::chrono::seconds RewriteLockWait{5};
constexpr std::chrono::milliseconds LongestLockPause{50};

// Whether the file system keeps no locks, where rewrites go unlocked as they
// always did.
bool keepsNoLocks(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP;
}

// 0 once the open file is locked against every other rewrite in place of it,
// by any process, for as long as the handle stays open (a lock on the file
// itself, whichever of its names it was opened by); EWOULDBLOCK when another
// holds it still at the deadline (at once for a deadline already past), or
// the reason it could not be locked. A shared lock (LOCK_SH) only keeps
// rewrites out, and readers may hold it together.
int lockForRewrite(int handle, std::chrono::steady_clock::time_point deadline, int kind = LOCK_EX) {
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (::flock(handle, kind | LOCK_NB) == 0) return 0;
        const int error = errno;
        if (error == EINTR) continue;
        if (keepsNoLocks(error)) return 0;
        if (error != EWOULDBLOCK) return error;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return EWOULDBLOCK;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, LongestLockPause);
    }
}

// ---- Copies of what a rewrite in place overwrites -------------------------------------

constexpr const char* CopyPrefix = "rewrite-";
constexpr const char* CopySuffix = ".copy";
constexpr mode_t CopyMode = 0600;
constexpr mode_t OthersWriteBits = S_IWGRP | S_IWOTH;
// A folder of copies opened as itself, never through a link put in its place:
// the kernel would follow a link at the end of the name, and a trailing "/"
// would have even O_NOFOLLOW follow it.
int openCopyFolder(const std::string& folder) {
    std::string name = folder.substr(0, folder.find_last_not_of('/') + 1);
    if (name.empty()) name = folder.empty() ? "." : "/";
    return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Where the copies go: the user's configuration folder, which outlives a
// restart, or the user's private temporary folder for a process without a
// configuration folder of its own (one that gave up root keeps root's home).
std::vector<std::string> copyFolders() {
    std::vector<std::string> folders{UserConfigurationFolder() + "/"};
    if (const AnsiString temporary = GetTempFolder(); !temporary.empty())
        folders.push_back(NativeFileName(temporary));
    return folders;
}

// Whether the open folder holds only what the user put there: a folder of
// theirs that no one else may write. A copy elsewhere may have been planted
// by another user, so that we "restore" their bytes into a file of ours, as
// when root runs with another user's home.
bool holdsOnlyTheUsersFiles(int folder) {
    struct stat info {};
    return ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & OthersWriteBits) == 0;
}

std::string absolutePath(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).string();
}

// The copy's new bytes as the writer writes them: a stream over the copy
// whose start is the first byte after the old ones.
class NewBytesOfCopy : public THandleStream {
public:
    NewBytesOfCopy(int handle, Int64 start) : THandleStream(handle), start_(start) {
        THandleStream::Seek(start_, soFromBeginning);
    }

    Int64 Seek(Int64 Offset, Word Origin) override {
        const Int64 position =
            THandleStream::Seek(Origin == soFromBeginning ? start_ + Offset : Offset, Origin);
        return position < 0 ? position : position - start_;
    }

    void SetSize(Int64 NewSize) override {
        Seek(NewSize, soFromBeginning);
        if (::ftruncate(static_cast<int>(handle_), static_cast<off_t>(start_ + NewSize)) != 0)
            RaiseLastOSError(OSErrorFromErrno(errno));
    }

private:
    Int64 start_;
};

// The old contents of a file rewritten in place and then all of the new ones,
// in a file of their own until the rewrite is done or undone: the file gets
// no new byte before the copy holds them all on the disk, so that a copy a
// killed writer leaves lets a later process undo its unfinished rewrite
// (RestoreUnfinishedRewrites) and tell it from an edit made since. Two syncs
// keep it, the copy's and its folder's, whatever the size.
class KeptCopy {
public:
    // The old bytes are those of the open file, which is head.oldSize long.
    KeptCopy(const rewrite_copy::CopyHead& head, int file) {
        static std::atomic<unsigned> copiesMade{0};
        name_ = CopyPrefix + writerText(thisWriter()) + "-" + std::to_string(copiesMade++) + CopySuffix;
        const std::string encoded = rewrite_copy::encodeHead(head);
        oldBytesStart_ = static_cast<Int64>(encoded.size());
        oldSize_ = head.oldSize;
        for (const std::string& folder : copyFolders()) {
            error_ = CreatePrivateFolders(folder) ? write(folder, encoded, file) : errno;
            if (error_ == 0) return;
        }
    }
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;
    ~KeptCopy() {
        if (error_ != 0) return;
        ::close(handle_);
        ::unlinkat(folder_, name_.c_str(), 0);
        ::close(folder_);
    }

    // 0 when the copy is made, else the reason it could not be.
    int error() const { return error_; }

    // Where the writer writes the new contents.
    NewBytesOfCopy newBytes() const { return NewBytesOfCopy(handle_, newBytesStart()); }

    // Puts the size new bytes the writer wrote on the disk, the copy's name
    // in its folder with them: 0, or the reason it could not.
    int keep(Int64 size) const {
        if (::ftruncate(handle_, static_cast<off_t>(newBytesStart() + size)) != 0) return errno;
        if (const int error = syncData(handle_)) return error;
        return syncAll(folder_);
    }

    // Gives the file the size new bytes the copy holds, piece by piece: 0, or
    // the reason it could not.
    int writeNewBytesInto(int file, Int64 size) const {
        const Int64 pieceSize = inPlacePieces().size > 0 ? inPlacePieces().size : InPlacePieceSize;
        for (Int64 done = 0; done < size;) {
            if (inPlacePieces().before) inPlacePieces().before(done);
            const Int64 length = std::min(pieceSize, size - done);
            if (const int error = copyBytes(handle_, newBytesStart() + done, file, done, length))
                return error;
            done += length;
        }
        return 0;
    }

    // Puts the old bytes back after a write in place failed part way; what
    // can still be done is done, as the caller reports the first failure
    // anyway.
    void restoreInto(int file) const {
        [[maybe_unused]] const int copied = copyBytes(handle_, oldBytesStart_, file, 0, oldSize_);
        [[maybe_unused]] const int truncated = ::ftruncate(file, static_cast<off_t>(oldSize_));
        [[maybe_unused]] const int synced = syncAll(file);
    }

private:
    // Only into a folder whose copies a later process will trust: opened once,
    // never through a link, then checked and written through that handle, so
    // that nothing put in its place since chooses where the copy goes.
    int write(const std::string& folder, const std::string& head, int file) {
        const int folderHandle = openCopyFolder(folder);
        if (folderHandle < 0) return errno;
        const int error = holdsOnlyTheUsersFiles(folderHandle) ? writeInto(folderHandle, head, file) : EACCES;
        if (error == 0)
            folder_ = folderHandle;
        else
            ::close(folderHandle);
        return error;
    }

    int writeInto(int folder, const std::string& head, int file) {
        const int handle =
            ::openat(folder, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, CopyMode);
        if (handle < 0) return errno;
        int error = writeAt(handle, head, 0);
        if (error == 0) error = copyBytes(file, 0, handle, oldBytesStart_, oldSize_);
        if (error != 0) {
            ::close(handle);
            ::unlinkat(folder, name_.c_str(), 0);
            return error;
        }
        handle_ = handle;
        return 0;
    }

    Int64 newBytesStart() const { return oldBytesStart_ + oldSize_; }

    std::string name_;
    Int64 oldBytesStart_ = 0;
    Int64 oldSize_ = 0;
    int folder_ = -1;
    int handle_ = -1;
    int error_ = ENOENT;
};

// Whether the folder holds a file named as a rewrite's copy, whoever wrote it.
bool holdsCopies(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(listing))
        if (std::string_view name = entry->d_name;
            name.starts_with(CopyPrefix) && name.ends_with(CopySuffix)) {
            found = true;
            break;
        }
    ::closedir(listing);
    return found;
}

// Whether the copy is one the user wrote: a regular file of theirs that no one else may write.
bool isTheUsersCopy(const struct stat& copy) {
    return S_ISREG(copy.st_mode) && copy.st_uid == ::geteuid() && (copy.st_mode & OthersWriteBits) == 0;
}

// Gives the file a copy names its old contents back when it is still the
// file that was rewritten, still has the length the rewrite gave it before
// its end (the greater of the old and new lengths), and holds nothing but
// what the writer can have left: a file replaced, cut or edited since is a
// newer version, which stays. A copy of an earlier version, which records no
// new bytes, is applied on the file's length alone, as that version would
// have: the file it names may be half rewritten still. False when the file
// could not be opened, to try again later, and for a copy that is not the
// user's own, which is left alone.
bool undoUnfinishedRewrite(int folder, const std::string& name) {
    const OpenFile copy(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat copyInfo {};
    if (copy.handle() < 0 || ::fstat(copy.handle(), &copyInfo) != 0 || !isTheUsersCopy(copyInfo))
        return false;
    std::string copyBytes;
    if (readFromStart(copy.handle(), copyBytes, copyInfo.st_size) != 0) return false;
    const auto rewrite = rewrite_copy::decode(copyBytes);
    if (!rewrite) return true;
    const OpenFile file(::open(rewrite->target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.handle() < 0) return errno == ENOENT;
    // Another process rewrites the file now: the copy waits for a later look,
    // when that rewrite is done.
    if (lockForRewrite(file.handle(), std::chrono::steady_clock::now()) != 0) return false;
    // Another process settled the copy while we waited for the file.
    if (::fstat(copy.handle(), &copyInfo) != 0 || copyInfo.st_nlink == 0) return false;
    struct stat info {};
    const Int64 unfinishedSize = std::max(static_cast<Int64>(rewrite->oldBytes.size()), rewrite->newSize);
    if (::fstat(file.handle(), &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == rewrite->device &&
        info.st_ino == rewrite->inode && info.st_size == unfinishedSize) {
        std::string fileBytes;
        if (!rewrite->newBytes || (readFromStart(file.handle(), fileBytes, info.st_size) == 0 &&
                                   rewrite_copy::holdsAnUnfinishedRewrite(fileBytes, *rewrite)))
            restore(file.handle(), rewrite->oldBytes);
    }
    // Removed while the file is still ours alone, so that no other process
    // applies the copy to what a rewrite after ours leaves.
    ::unlinkat(folder, name.c_str(), 0);
    return true;
}

// Undoes what the gone writers whose copies the folder holds left unfinished,
// where the copies are the user's own.
void settleCopiesIn(const std::string& folder) {
    const OpenFile listed(openCopyFolder(folder));
    if (listed.handle() >= 0 && holdsOnlyTheUsersFiles(listed.handle()))
        settleLeftoversOfGoneWriters(listed.handle(), CopyPrefix, CopySuffix, undoUnfinishedRewrite);
}

// Whether the folder held no copy when last looked at and has not changed
// since. Settings are read many times a start: a folder known to hold none
// is not listed again until a copy may have come.
bool knownToHoldNoCopy(const std::string& folder, std::map<std::string, timespec>& emptySince) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    const auto known = emptySince.find(folder);
    if (known != emptySince.end() && known->second.tv_sec == info.st_mtim.tv_sec &&
        known->second.tv_nsec == info.st_mtim.tv_nsec)
        return true;
    emptySince.erase(folder);
    if (!holdsCopies(folder)) emptySince.emplace(folder, info.st_mtim);
    return false;
}

// ---- Replacing ------------------------------------------------------------------------

// Calls the writer and checks that it wrote what it announced.
void writeContents(TStream& stream, Int64 size, const TFileContentsWriter& write) {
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
        if (const OpenFile listed(openFolder(folder)); listed.handle() >= 0)
            settleLeftoversOfGoneWriters(listed.handle(), prefix, TemporarySuffix,
                                         [](int, const std::string&) { return true; });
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

// A file with other names (hard links) must stay the file they name, and
// another user's file that the user may write must stay theirs: a new file
// renamed over either would be the user's, under this name alone.
bool mustKeepItsInode(const std::string& target) {
    struct stat existing {};
    return ::stat(target.c_str(), &existing) == 0 &&
           (existing.st_nlink > 1 || existing.st_uid != ::geteuid());
}

// The target opened to be rewritten in place, and what it is. No O_TRUNC:
// the old contents stay until the new ones are sure to fit. O_NOFOLLOW: a link
// put in the target's place since it was found is not followed unchecked;
// O_NONBLOCK: nor does a pipe put there hold us.
int openForRewrite(const AnsiString& fileName, const std::string& target, struct stat& opened) {
    const int handle =
        ::open(target.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, NewFileMode);
    if (handle < 0) raiseCreateError(fileName, errno, target);
    int error = 0;
    if (::fstat(handle, &opened) != 0)
        error = errno;
    else if (!S_ISREG(opened.st_mode))
        error = NoRegularFileError;
    if (error != 0) {
        ::close(handle);
        raiseCreateError(fileName, error, target);
    }
    return handle;
}

// The target opened and locked against other rewrites in place, and what it
// is once ours: another process may have rewritten it while we waited. A
// name that names another file by then (one renamed there) is opened anew.
// Another rewrite that holds the file past the wait is refused as a file in
// use (EWriteError with SharingViolation), before anything is written.
int openLockedForRewrite(const AnsiString& fileName, const std::string& target, struct stat& opened) {
    const auto deadline = std::chrono::steady_clock::now() + RewriteLockWait;
    for (;;) {
        const int handle = openForRewrite(fileName, target, opened);
        const int error = lockForRewrite(handle, deadline);
        struct stat named {};
        if (error == 0 && ::fstat(handle, &opened) == 0 && ::stat(target.c_str(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return handle;
        ::close(handle);
        if (error == EWOULDBLOCK) raiseWriteError(OSErrorCode::SharingViolation);
        if (error != 0) raiseWriteErrorFromErrno(error);
        if (std::chrono::steady_clock::now() >= deadline) raiseWriteError(OSErrorCode::SharingViolation);
    }
}

// A file made here has nothing to keep: a failure removes it again.
void writeNewFile(const std::string& target, int handle, Int64 size, const TFileContentsWriter& write) {
    try {
        if (const int error = reserve(handle, 0, size)) raiseWriteErrorFromErrno(error);
        THandleStream stream(handle);
        writeContents(stream, size, write);
        if (::ftruncate(handle, static_cast<off_t>(size)) != 0) raiseWriteErrorFromErrno(errno);
        if (const int error = syncAll(handle)) raiseWriteErrorFromErrno(error);
    } catch (const EStreamError&) {
        const DWORD code = GetLastOSError();
        ::unlink(target.c_str());
        raiseWriteError(code);
    } catch (...) {
        ::unlink(target.c_str());
        throw;
    }
}

void rewriteInPlace(const AnsiString& fileName, const std::string& target, Int64 size,
                    const TFileContentsWriter& write) {
    struct stat before {};
    const bool existed = ::stat(target.c_str(), &before) == 0;
    struct stat opened {};
    const OpenFile file(openLockedForRewrite(fileName, target, opened));
    if (!existed) {
        writeNewFile(target, file.handle(), size, write);
        return;
    }
    const Int64 oldSize = opened.st_size;
    // A killed program would leave the file neither old nor new: the copy
    // lets a later one undo the rewrite. It takes the new contents first, so
    // that a writer that fails leaves the file untouched.
    const KeptCopy copy({absolutePath(target), opened.st_dev, opened.st_ino, oldSize, size}, file.handle());
    if (copy.error() != 0) raiseWriteErrorFromErrno(copy.error());
    try {
        NewBytesOfCopy stream = copy.newBytes();
        writeContents(stream, size, write);
    } catch (const EStreamError&) {
        raiseWriteError(GetLastOSError());
    }
    if (const int error = copy.keep(size)) raiseWriteErrorFromErrno(error);
    if (const int error = reserve(file.handle(), oldSize, size)) raiseWriteErrorFromErrno(error);
    // From here on the old bytes may be partly overwritten: a failure puts them back.
    int error = copy.writeNewBytesInto(file.handle(), size);
    if (error == 0 && ::ftruncate(file.handle(), static_cast<off_t>(size)) != 0) error = errno;
    if (error == 0) error = syncAll(file.handle());
    if (error != 0) {
        copy.restoreInto(file.handle());
        raiseWriteErrorFromErrno(error);
    }
}

} // namespace

int FileWriteRefusal(const AnsiString& FileName) {
    const std::string target = NativeFileName(FileName);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) return 0;
    if ((existing.st_mode & S_IWUSR) == 0) return EACCES;
    return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
}

void RestoreUnfinishedRewrites() {
    static std::mutex lock;
    static std::map<std::string, timespec> emptySince;
    const std::lock_guard guard(lock);
    for (const std::string& folder : copyFolders())
        if (!knownToHoldNoCopy(folder, emptySince)) settleCopiesIn(folder);
}

void ReplaceFileContents(const AnsiString& FileName, Int64 Size, const TFileContentsWriter& WriteContents) {
    RestoreUnfinishedRewrites();
    const std::string target = replacedFile(FileName);
    refuseAllButARegularFile(FileName, target);
    if (const int refusal = FileWriteRefusal(FileName)) raiseCreateError(FileName, refusal, target);
    std::optional<TemporaryFileBeside> file;
    if (!mustKeepItsInode(target)) file.emplace(target);
    if (!file || file->error() != 0) {
        rewriteInPlace(FileName, target, Size, WriteContents);
    } else {
        file->takeOverAttributes();
        THandleStream stream(file->handle());
        writeContents(stream, Size, WriteContents);
        file->replaceTarget(FileName);
    }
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

int HoldAgainstRewritesInPlace(int Handle) {
    return lockForRewrite(Handle, std::chrono::steady_clock::now() + RewriteLockWait, LOCK_SH);
}

unsigned long long RewriteInPlaceSyncs() {
    return syncsMade;
}

void SetRewriteInPlacePieces(Int64 PieceSize, std::function<void(Int64 Position)> BeforePiece) {
    inPlacePieces() = {PieceSize, std::move(BeforePiece)};
}

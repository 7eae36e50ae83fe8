// Files, folders and paths over the POSIX calls, with the Windows semantics
// the program relies on (no silent overwrites, folders are not files, masks
// match without regard to case).
#include "platform/core/FileUtils.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Both slashes count, because program names may still hold backslashes before NativeFileName turns
// them into slashes.
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Records the code for the caller to read as the last OS error and returns false, so a failing
// branch can end in a single return.
bool failWith(DWORD code) {
    SetLastOSError(code);
    return false;
}

bool failWithErrno() {
    return failWith(OSErrorFromErrno(errno));
}

// Passing the name lets OSErrorForPath tell a missing folder from a missing file.
bool failWithErrnoFor(const std::string& nativeName) {
    return failWith(OSErrorForPath(errno, nativeName));
}

bool succeed() {
    SetLastOSError(OSErrorCode::Success);
    return true;
}

// 1-based index of the last separator, 0 when none.
std::size_t lastSeparator(const AnsiString& name) {
    // For "a/b\c.txt" find_last_of gives 3 and 4 comes back, which callers use both as the length
    // of the folder part and as the start of the name.
    const std::size_t found = name.find_last_of("/\\");
    return found == AnsiString::npos ? 0 : found + 1;
}

// An empty name counts as missing without asking the system.
bool statOf(const AnsiString& name, struct stat& info) {
    return !name.empty() && ::stat(NativeFileName(name).c_str(), &info) == 0;
}

// A leading dot marks a hidden name, but "." fails the size test and ".." is excluded by name, so
// neither is hidden.
bool isHiddenName(const AnsiString& name) {
    return name.size() > 1 && name[0] == '.' && name != "..";
}

// A file the user may not write is refused as the system refuses it: one
// without write permission for the user (the read-only attribute, which binds
// every user, the administrator too), or one the user's rights keep closed.
bool refusesWriting(const std::string& nativeName, const struct stat& info) {
    // The owner's write bit stands for the read-only attribute, so it refuses even where access()
    // would let a privileged user write.
    if ((info.st_mode & S_IWUSR) == 0) return true;
    return ::access(nativeName.c_str(), W_OK) != 0;
}

// A missing name or a folder is no refusal here; creating the file decides those cases.
bool existingFileRefusesWriting(const std::string& nativeName) {
    struct stat info {};
    return ::stat(nativeName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
           refusesWriting(nativeName, info);
}

// The umask can only be read by setting it, so it is set to 0 and then straight back, and the old
// mask is the result.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// A copy is a new file: it has the mode a new file gets, and of the source's
// mode only the read-only attribute, as the system carries attributes over
// but not the source's permissions.
mode_t copyMode(const struct stat& source) {
    // With the common umask 022 a copy gets 0644, or 0444 when the source lacked its owner write
    // bit.
    const mode_t created = 0666 & ~currentUmask();
    return (source.st_mode & S_IWUSR) == 0 ? created & ~WriteBits : created;
}

// Every entry that is not a folder is marked faArchive, and folders get faDirectory instead;
// read-only and hidden are added to either where they apply.
Integer attributesOf(const AnsiString& name, const struct stat& info) {
    Integer attributes = S_ISDIR(info.st_mode) ? faDirectory : faArchive;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= faReadOnly;
    if (isHiddenName(name)) attributes |= faHidden;
    return attributes;
}

constexpr int DosEpochYear = 1980;

// Packs the local time into the DOS format: years since 1980 from bit 25, month at 21, day at 16,
// hour at 11, minute at 5, and seconds halved in the low five bits.
Integer dosDateTime(time_t time) {
    tm local{};
    localtime_r(&time, &local);
    // Earlier times cannot be stored, so they become month 1, day 1 of 1980 at midnight.
    if (local.tm_year + 1900 < DosEpochYear) return (1 << 21) | (1 << 16); // 1 January 1980
    // For 14:30:58 on 3 March 2001 the value is (21<<25)|(3<<21)|(3<<16)|(14<<11)|(30<<5)|29.
    const unsigned value =
        (static_cast<unsigned>(local.tm_year + 1900 - DosEpochYear) << 25) |
        (static_cast<unsigned>(local.tm_mon + 1) << 21) | (static_cast<unsigned>(local.tm_mday) << 16) |
        (static_cast<unsigned>(local.tm_hour) << 11) | (static_cast<unsigned>(local.tm_min) << 5) |
        (static_cast<unsigned>(local.tm_sec) / 2);
    return static_cast<Integer>(value);
}

// ---- Masks ----------------------------------------------------------------------

bool matchesGlob(const char* name, const char* mask) {
    // Greedy matching with backtracking: starMask and starName remember the last star, and on a
    // mismatch the star takes one more name character and matching starts again just after it. For
    // "AB.TXT" against "*.TXT", '.' fails against 'A' and then 'B', and then the rest matches from
    // ".TXT".
    const char* starMask = nullptr;
    const char* starName = nullptr;
    while (*name != 0) {
        if (*mask == '*') {
            starMask = ++mask;
            starName = name;
        } else if (*mask == '?' || *mask == *name) {
            ++mask;
            ++name;
        } else if (starMask != nullptr) {
            mask = starMask;
            name = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so "A*" matches "A"; any other mask character
    // left over fails.
    while (*mask == '*')
        ++mask;
    return *mask == 0;
}

// ---- Copying ------------------------------------------------------------------

class FileDescriptor {
public:
    // Owns one descriptor and closes it when it leaves scope, so every early return in CopyFile
    // closes both files; copying is deleted, so no descriptor is closed twice.
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Copies in 64 KiB blocks until read reports end of file; a short write is continued from where it
// stopped and an interrupted call is retried, so false means a real error with errno set.
bool copyContents(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += put;
        }
    }
}

// Moves `from` onto `to`; with `noReplace` an existing `to` makes it fail with EEXIST.
bool renameNative(const std::string& from, const std::string& to, bool noReplace) {
    // Without noReplace a plain rename replaces an existing target in one step.
    if (!noReplace) return ::rename(from.c_str(), to.c_str()) == 0;
    // RENAME_NOREPLACE checks and moves in one call; EINVAL or ENOSYS means the file system or
    // kernel lacks it, and any other error is final.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace rename: a hard link refuses to
    // overwrite, and folders fall back to a check before the rename.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    // EEXIST from link is the refusal itself; other link failures, such as a folder that cannot be
    // linked, go on to the check below.
    if (errno == EEXIST) return false;
    struct stat info {};
    // lstat, so that a dangling link at the target still counts as an existing name.
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// ---- Links in shared folders ---------------------------------------------------

// The kernel's own limit of links met in one name.
constexpr int LinkFollowLimit = 40;
// Both bits together mark a shared folder like /tmp: sticky and writable by everyone.
constexpr mode_t SharedFolderBits = S_ISVTX | S_IWOTH;

// Up to and including the last "/", or empty for a name in the current folder.
std::string folderOf(const std::string& path) {
    // "/a/b/link" gives "/a/b/", and "link" gives "", which callers take for the current folder.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The kernel's rule where it protects links in shared folders: a link is
// followed when it is the user's own, when its folder is no sticky folder
// that everyone may write, or when the folder's owner placed it.
bool mayFollow(const struct stat& link, const std::string& folder) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat folderInfo {};
    // A folder that cannot be examined is treated as refusing, so the link is not followed.
    if (::stat(folder.empty() ? "." : folder.c_str(), &folderInfo) != 0) return false;
    return (folderInfo.st_mode & SharedFolderBits) != SharedFolderBits || folderInfo.st_uid == link.st_uid;
}

// ---- The temporary folder -----------------------------------------------------

constexpr int TempFolderAttempts = 16;

// A folder that only this user can enter: a real folder (not a link), owned
// by the user; a folder of ours that others could enter is closed first.
bool isPrivateFolder(const std::string& folder) {
    // lstat, so that a link to a folder is never taken for the folder itself.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // Group and other bits are cut down to 0700; when that chmod fails, the folder is not used.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(folder.c_str(), S_IRWXU) != 0) return false;
    return true;
}

// 0 for a folder the temporary folder can be made in, else the errno that says why not.
int unusableBaseReason(const std::string& base) {
    // Only absolute bases are used, so a relative $TMPDIR is rejected with EINVAL.
    if (base.empty() || base[0] != '/') return EINVAL;
    // A trailing "/" would have the link at the end followed unchecked.
    std::string followed = base.substr(0, base.find_last_not_of('/') + 1);
    // A base made only of slashes trims to empty and stands for the root.
    if (followed.empty()) followed = "/";
    // Links at the end of the base are followed only as the shared-folder rule allows, and
    // followed then holds the final target.
    if (const int refusal = FollowTrustedLinks(followed)) return refusal;
    struct stat info {};
    if (::stat(followed.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    // The base as given must let this user create entries in it and pass through it.
    if (::access(base.c_str(), W_OK | X_OK) != 0) return errno;
    return 0;
}

bool isUsableBase(const std::string& base) {
    return unusableBaseReason(base) == 0;
}

// Where the temporary folder goes when $TMPDIR names none.
std::string& systemTempBase() {
    // A function-level static, so SetSystemTempBase can replace it for every later call.
    static std::string base = "/tmp";
    return base;
}

// A folder made under a random name, when others hold every fixed one: made
// once per base, so that each call does not leave one more behind.
std::string randomPrivateFolder(const std::string& stem) {
    // Keyed by stem under a mutex, so threads share one random folder per stem; a remembered
    // folder that is no longer private is replaced by a new one.
    static std::mutex mutex;
    static std::map<std::string, std::string> made;
    std::lock_guard guard(mutex);
    if (auto found = made.find(stem); found != made.end() && isPrivateFolder(found->second))
        return found->second;
    std::string pattern = stem + "-XXXXXX";
    // mkdtemp fills in the six X's in place and creates the folder with mode 0700; on failure
    // errno is left for the caller.
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    made[stem] = pattern;
    return pattern;
}

// Empty when none can be made, with errno telling why.
std::string privateFolderIn(const std::string& base) {
    // The stem carries the effective user id, so each user gets names of their own under a shared
    // base, for uid 1000 ending in "-1000".
    const std::string stem =
        base + (base.back() == '/' ? "" : "/") + "quorvane-" + std::to_string(::geteuid());
    // The plain stem is tried first, then "-1" up to "-15"; a name held by another user or by a
    // link is skipped, and only a mkdir failure other than EEXIST stops the search.
    for (int attempt = 0; attempt < TempFolderAttempts; ++attempt) {
        const std::string folder = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
        if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) return {};
        if (isPrivateFolder(folder)) return folder;
    }
    // Once every fixed name has been taken, a random one is made.
    return randomPrivateFolder(stem);
}

} // namespace

// ---- Names between the program and the file system -------------------------------

std::string NativeFileName(const AnsiString& FileName) {
    // Converts from the ANSI code page to UTF-8, and backslashes become slashes, so "docs\a.txt"
    // opens "docs/a.txt".
    std::string native = AnsiToUtf8(FileName);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string NativeFileName(const WideString& FileName) {
    std::string native = UTF8Encode(FileName);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// Only undoes the encoding; slashes stay slashes.
AnsiString FromNativeFileName(const std::string& NativeName) {
    return Utf8ToAnsi(NativeName);
}
WideString WideFromNativeFileName(const std::string& NativeName) {
    return UTF8Decode(NativeName);
}

// ---- Path text -------------------------------------------------------------------

bool IsPathDelimiter(const AnsiString& S, Integer Index) {
    // Index is 1-based, and an index outside the string simply is no delimiter.
    return Index >= 1 && Index <= static_cast<Integer>(S.size()) && isSeparator(S[Index - 1]);
}

AnsiString ExtractFilePath(const AnsiString& FileName) {
    // Keeps the trailing separator: "/a/b.txt" gives "/a/".
    return FileName.substr(0, lastSeparator(FileName));
}

AnsiString ExtractFileDir(const AnsiString& FileName) {
    std::size_t end = lastSeparator(FileName);
    // The last separator is dropped unless it is the first character or follows another separator:
    // "/a/b.txt" gives "/a", "/b" gives "/", and "a//b" gives "a//".
    if (end > 1 && !isSeparator(FileName[end - 2])) --end;
    return FileName.substr(0, end);
}

AnsiString ExtractFileName(const AnsiString& FileName) {
    return FileName.substr(lastSeparator(FileName));
}

AnsiString ExtractFileExt(const AnsiString& FileName) {
    const std::size_t dot = FileName.find_last_of('.');
    // A dot before the last separator belongs to a folder: "dir.v2/file" has no extension, while
    // "a/b.tar.gz" gives ".gz".
    if (dot == AnsiString::npos || dot < lastSeparator(FileName)) return {};
    return FileName.substr(dot);
}

AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension) {
    const std::size_t dot = FileName.find_last_of('.');
    // Uses the same dot rule; without an extension the new one is appended, so "a/b" with ".txt"
    // gives "a/b.txt".
    if (dot == AnsiString::npos || dot < lastSeparator(FileName)) return FileName + Extension;
    return FileName.substr(0, dot) + Extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& S) {
    // An empty string becomes PathDelim alone.
    return !S.empty() && isSeparator(S.back()) ? S : S + PathDelim;
}

AnsiString IncludeTrailingBackslash(const AnsiString& S) {
    return IncludeTrailingPathDelimiter(S);
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S) {
    // Only one trailing separator is removed.
    return !S.empty() && isSeparator(S.back()) ? S.substr(0, S.size() - 1) : S;
}

AnsiString ExcludeTrailingBackslash(const AnsiString& S) {
    return ExcludeTrailingPathDelimiter(S);
}

AnsiString ExpandFileName(const AnsiString& FileName) {
    AnsiString path = FileName;
    std::replace(path.begin(), path.end(), '\\', '/');
    // A relative name is joined to the current folder first; "." and ".." are then resolved as
    // text alone, without looking at any link.
    if (path.empty() || path[0] != '/') path = IncludeTrailingPathDelimiter(GetCurrentDir()) + path;
    // A trailing slash is put back at the end only on a name longer than "/".
    const bool trailing = path.size() > 1 && path.back() == '/';
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    // The test uses <= so that the part after the last slash is read; empty parts from doubled
    // slashes and "." are dropped, and ".." above the root vanishes, so "/a/./b/../c" gives
    // "/a/c".
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const AnsiString part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    AnsiString result;
    for (const AnsiString& part : parts)
        result += "/" + part;
    if (result.empty()) return "/";
    return trailing ? result + "/" : result;
}

// ---- Files and folders -----------------------------------------------------------

bool FileExists(const AnsiString& FileName) {
    // stat follows links, so a link to a file counts as a file and a dangling link as missing.
    struct stat info {};
    return statOf(FileName, info) && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const AnsiString& Name) {
    struct stat info {};
    return statOf(Name, info) && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const AnsiString& FileName) {
    struct stat info {};
    return statOf(FileName, info) && S_ISREG(info.st_mode);
}

Integer FileGetAttr(const AnsiString& FileName) {
    struct stat info {};
    // On failure -1 is returned, with the reason left as the last OS error.
    if (!statOf(FileName, info)) {
        failWithErrno();
        return -1;
    }
    // The trailing delimiter is removed first, so "dir/.cache/" is judged by ".cache" and marked
    // hidden.
    return attributesOf(ExtractFileName(ExcludeTrailingPathDelimiter(FileName)), info);
}

bool FileSetAttr(const AnsiString& FileName, Integer Attr) {
    const std::string native = NativeFileName(FileName);
    struct stat info {};
    if (native.empty() || ::stat(native.c_str(), &info) != 0) return failWithErrnoFor(native);
    // Setting read-only clears every write bit; clearing it adds back only the write bits the
    // umask allows, so with umask 022 a 0444 file becomes 0644.
    const mode_t mode =
        (Attr & faReadOnly) ? info.st_mode & ~WriteBits : info.st_mode | (WriteBits & ~currentUmask());
    // Masking with 07777 keeps only the permission bits, since chmod takes no file type.
    return ::chmod(native.c_str(), mode & 07777) == 0 ? succeed() : failWithErrnoFor(native);
}

bool DeleteFile(const AnsiString& FileName) {
    // An empty name is reported as a missing file instead of being passed to the system.
    if (FileName.empty()) return failWith(OSErrorCode::FileNotFound);
    const std::string native = NativeFileName(FileName);
    return ::unlink(native.c_str()) == 0 ? succeed() : failWithErrnoFor(native);
}

bool CopyFile(const AnsiString& ExistingFileName, const AnsiString& NewFileName, bool FailIfExists) {
    const std::string source = NativeFileName(ExistingFileName), target = NativeFileName(NewFileName);
    if (source.empty() || target.empty()) return failWith(OSErrorCode::FileNotFound);
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.valid()) return failWithErrnoFor(source);
    struct stat sourceInfo {
    }, targetInfo{};
    if (::fstat(from.get(), &sourceInfo) != 0) return failWithErrno();
    // A folder cannot be copied as a file and is refused with access denied.
    if (S_ISDIR(sourceInfo.st_mode)) return failWith(OSErrorCode::AccessDenied);
    if (::stat(target.c_str(), &targetInfo) == 0) {
        // The same device and inode means both names are one file, which would be read while it is
        // being replaced.
        if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino)
            return failWith(OSErrorCode::SharingViolation);
        if (FailIfExists) return failWith(OSErrorCode::FileExists);
        // A target that is a folder or may not be written is refused before anything is written.
        if (S_ISDIR(targetInfo.st_mode) || refusesWriting(target, targetInfo))
            return failWith(OSErrorCode::AccessDenied);
    }
    // The copy is written beside the target and renamed over it at the end,
    // so a failure never leaves a half-written or emptied target.
    std::string temporary = target + ".~copy-XXXXXX";
    // mkostemp creates the temporary exclusively with mode 0600; the final mode is set by fchmod
    // below.
    FileDescriptor to(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!to.valid()) return failWithErrno();
    // The source's access and modification times are given to the copy.
    const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    // The steps run in order and stop at the first failure, and the rename comes last so the
    // target only ever changes whole; with FailIfExists the rename also refuses a target that
    // appeared after the check above.
    const bool copied = copyContents(from.get(), to.get()) && ::fchmod(to.get(), copyMode(sourceInfo)) == 0 &&
                        ::futimens(to.get(), times) == 0 && renameNative(temporary, target, FailIfExists);
    if (copied) return succeed();
    // errno is saved before unlink can change it, and EEXIST becomes FileExists to match the
    // earlier check.
    const int reason = errno;
    ::unlink(temporary.c_str());
    return failWith(reason == EEXIST ? OSErrorCode::FileExists : OSErrorFromErrno(reason));
}

bool RenameFile(const AnsiString& OldName, const AnsiString& NewName) {
    const std::string from = NativeFileName(OldName), to = NativeFileName(NewName);
    if (from.empty() || to.empty()) return failWith(OSErrorCode::FileNotFound);
    // The rename never overwrites: any existing target gives AlreadyExists.
    if (renameNative(from, to, true)) return succeed();
    if (errno == EEXIST) return failWith(OSErrorCode::AlreadyExists);
    // EXDEV means another file system, which a folder cannot cross this way, so a folder and every
    // other error are returned as they are.
    if (errno != EXDEV || DirectoryExists(OldName)) return failWithErrno();
    // Across file systems a file moves as a copy followed by a delete.
    return CopyFile(OldName, NewName, true) && DeleteFile(OldName);
}

bool CreateDir(const AnsiString& Dir) {
    if (Dir.empty()) return failWith(OSErrorCode::PathNotFound);
    // The mode is 0777, so the umask alone decides the new folder's permissions.
    return ::mkdir(NativeFileName(Dir).c_str(), 0777) == 0
               ? succeed()
               : failWith(errno == EEXIST ? OSErrorCode::AlreadyExists : OSErrorFromErrno(errno));
}

bool RemoveDir(const AnsiString& Dir) {
    if (Dir.empty()) return failWith(OSErrorCode::PathNotFound);
    return ::rmdir(NativeFileName(Dir).c_str()) == 0 ? succeed() : failWithErrno();
}

bool ForceDirectories(const AnsiString& Dir) {
    // An empty name raises instead of returning false.
    if (Dir.empty()) throw Exception(SCannotCreateDir);
    const AnsiString folder = ExcludeTrailingPathDelimiter(Dir);
    // A name left empty after trimming is the root, which always exists.
    if (folder.empty() || DirectoryExists(folder)) return succeed();
    const AnsiString parent = ExtractFileDir(folder);
    // Parents are made first, from the top down, by recursion; the comparison stops it at a parent
    // that names the folder itself.
    if (!parent.empty() && parent != folder && !ForceDirectories(parent)) return false;
    // A folder made by someone else in the meantime still counts as success.
    return CreateDir(folder) || DirectoryExists(folder);
}

AnsiString GetCurrentDir() {
    std::string buffer(PATH_MAX, '\0');
    // getcwd fails with ERANGE when the buffer is too short, so the buffer doubles until the path
    // fits; any other failure gives an empty name.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    // c_str() stops at the zero getcwd wrote, which drops the unused rest of the buffer.
    return FromNativeFileName(buffer.c_str());
}

bool SetCurrentDir(const AnsiString& Dir) {
    if (Dir.empty()) return failWith(OSErrorCode::PathNotFound);
    return ::chdir(NativeFileName(Dir).c_str()) == 0 ? succeed() : failWithErrno();
}

// ---- Searching ------------------------------------------------------------------------

struct TSearchState {
    // One matched entry, stored when FindFirst runs, so FindNext needs no further system calls.
    struct Entry {
        AnsiString name;
        Integer attributes;
        Int64 size;
        Integer time;
    };
    std::vector<Entry> entries;
    // Index of the entry that FindNext hands out next.
    std::size_t next = 0;
};

namespace {

std::vector<TSearchState::Entry> matchingEntries(DIR* dir, const std::string& folder, const AnsiString& mask,
                                                 Integer excluded) {
    std::vector<TSearchState::Entry> entries;
    // The whole folder is read and filtered at once, and the mask is checked before stat, so names
    // that do not match cost no system call.
    while (const dirent* entry = ::readdir(dir)) {
        const AnsiString name = FromNativeFileName(entry->d_name);
        if (!MatchesFileMask(name, mask)) continue;
        struct stat info {};
        const std::string path = folder + "/" + entry->d_name;
        // stat follows links; a dangling link falls back to lstat, so it is still listed.
        if (::stat(path.c_str(), &info) != 0 && ::lstat(path.c_str(), &info) != 0) continue;
        const Integer attributes = attributesOf(name, info);
        // An entry with any excluded attribute is dropped, so hidden entries and folders show up
        // only when asked for.
        if ((attributes & excluded) != 0) continue;
        entries.push_back({name, attributes, S_ISDIR(info.st_mode) ? 0 : static_cast<Int64>(info.st_size),
                           dosDateTime(info.st_mtime)});
    }
    // Sorting by upper-cased name makes the order ignore case and the folder's own storage order.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return CompareStr(AnsiUpperCase(a.name), AnsiUpperCase(b.name)) < 0;
    });
    return entries;
}

void fillSearchRec(TSearchRec& F) {
    // Copies the entry at next and moves past it; both callers check beforehand that one is left.
    const TSearchState::Entry& entry = F.FindHandle->entries[F.FindHandle->next++];
    F.Name = entry.name;
    F.Attr = entry.attributes;
    F.Size = entry.size;
    F.Time = entry.time;
}

} // namespace

bool MatchesFileMask(const AnsiString& Name, const AnsiString& Mask) {
    const AnsiString name = AnsiUpperCase(Name);
    AnsiString mask = AnsiUpperCase(Mask);
    // Both sides are upper-cased, so matching ignores case; "*.*" takes every name, even one
    // without a dot.
    if (mask == "*.*") return true;
    // "name." asks for names without an extension; "name.*" also takes them.
    if (mask.size() > 1 && mask.back() == '.')
        return name.find('.') == AnsiString::npos &&
               matchesGlob(name.c_str(), mask.substr(0, mask.size() - 1).c_str());
    // "NOTES.*" matches "NOTES" through the shortened mask here and "NOTES.TXT" through the full
    // mask below.
    if (mask.size() > 2 && mask.ends_with(".*") &&
        matchesGlob(name.c_str(), mask.substr(0, mask.size() - 2).c_str()))
        return true;
    return matchesGlob(name.c_str(), mask.c_str());
}

Integer FindFirst(const AnsiString& Path, Integer Attr, TSearchRec& F) {
    // Any search still held in F is closed first.
    FindClose(F);
    const AnsiString folder = ExtractFilePath(Path);
    // A path without a folder searches the current one.
    const std::string nativeFolder =
        folder.empty() ? "." : NativeFileName(ExcludeTrailingPathDelimiter(folder) + "/");
    DIR* dir = ::opendir(nativeFolder.c_str());
    if (dir == nullptr) {
        const DWORD code =
            errno == ENOENT || errno == ENOTDIR ? OSErrorCode::PathNotFound : OSErrorFromErrno(errno);
        SetLastOSError(code);
        return static_cast<Integer>(code);
    }
    // Hidden, system, volume and folder entries are excluded unless Attr asks for them, and F
    // keeps the excluded set.
    F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    auto state = std::make_shared<TSearchState>();
    state->entries = matchingEntries(dir, nativeFolder, ExtractFileName(Path), F.ExcludeAttr);
    ::closedir(dir);
    // With no match, F is left without a handle, so a FindNext that follows reports NoMoreFiles.
    if (state->entries.empty()) {
        SetLastOSError(OSErrorCode::FileNotFound);
        return static_cast<Integer>(OSErrorCode::FileNotFound);
    }
    F.FindHandle = std::move(state);
    fillSearchRec(F);
    SetLastOSError(OSErrorCode::Success);
    return 0;
}

Integer FindNext(TSearchRec& F) {
    // Reports NoMoreFiles without a handle or past the last entry, and so also after FindClose.
    if (!F.FindHandle || F.FindHandle->next >= F.FindHandle->entries.size()) {
        SetLastOSError(OSErrorCode::NoMoreFiles);
        return static_cast<Integer>(OSErrorCode::NoMoreFiles);
    }
    fillSearchRec(F);
    return 0;
}

void FindClose(TSearchRec& F) {
    F.FindHandle.reset();
}

// ---- Handles ---------------------------------------------------------------------------

THandle FileOpen(const AnsiString& FileName, Cardinal Mode) {
    static constexpr int accessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // The two low bits choose read, write or both, and 3 is invalid; no other bit of Mode is
    // looked at.
    const Cardinal access = Mode & 0x3;
    if (access > 2) {
        SetLastOSError(OSErrorCode::InvalidParameter);
        return InvalidHandle;
    }
    const std::string native = NativeFileName(FileName);
    const int fd = ::open(native.c_str(), accessFlags[access] | O_CLOEXEC);
    if (fd < 0) {
        failWithErrnoFor(native);
        return InvalidHandle;
    }
    struct stat info {};
    // A folder can be opened for reading here, so it is closed and refused with access denied.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        failWith(OSErrorCode::AccessDenied);
        return InvalidHandle;
    }
    SetLastOSError(OSErrorCode::Success);
    return fd;
}

THandle FileCreate(const AnsiString& FileName) {
    const std::string native = NativeFileName(FileName);
    // The refusal is checked first, because open alone would let a privileged user past a missing
    // owner write bit.
    if (existingFileRefusesWriting(native)) {
        failWith(OSErrorCode::AccessDenied);
        return InvalidHandle;
    }
    // Opens read-write and empties an existing file; 0666 leaves the new file's mode to the umask.
    const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        failWithErrnoFor(native);
        return InvalidHandle;
    }
    SetLastOSError(OSErrorCode::Success);
    return fd;
}

Integer FileRead(THandle Handle, void* Buffer, Cardinal Count) {
    for (;;) {
        // An interrupted read is retried, and 0 means end of file.
        const ssize_t got = ::read(static_cast<int>(Handle), Buffer, Count);
        if (got >= 0) return static_cast<Integer>(got);
        if (errno != EINTR) {
            failWithErrno();
            return -1;
        }
    }
}

Integer FileWrite(THandle Handle, const void* Buffer, Cardinal Count) {
    const char* bytes = static_cast<const char*>(Buffer);
    Cardinal done = 0;
    while (done < Count) {
        // Writes until all Count bytes are out; on an error after some were written, that count is
        // returned, and -1 only when nothing was.
        const ssize_t put = ::write(static_cast<int>(Handle), bytes + done, Count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            failWithErrno();
            return done > 0 ? static_cast<Integer>(done) : -1;
        }
        done += static_cast<Cardinal>(put);
    }
    return static_cast<Integer>(done);
}

Int64 FileSeek(THandle Handle, Int64 Offset, Integer Origin) {
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Origin 0, 1 and 2 stand for the start, the current position and the end.
    if (Origin < 0 || Origin > 2) {
        failWith(OSErrorCode::InvalidParameter);
        return -1;
    }
    const off_t position = ::lseek(static_cast<int>(Handle), Offset, whence[Origin]);
    if (position < 0) {
        // EINVAL from lseek, as a position before the start gives, becomes NegativeSeek.
        failWith(errno == EINVAL ? OSErrorCode::NegativeSeek : OSErrorFromErrno(errno));
        return -1;
    }
    return position;
}

void FileClose(THandle Handle) {
    // Negative handles are ignored.
    if (Handle >= 0) ::close(static_cast<int>(Handle));
}

// ---- Special folders ----------------------------------------------------------------

AnsiString ProgramFileName() {
    std::string buffer(PATH_MAX, '\0');
    // readlink does not end the name with a zero, so the buffer is cut to the length it returns,
    // and a failure gives an empty name.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) return {};
    buffer.resize(static_cast<std::size_t>(length));
    return FromNativeFileName(buffer);
}

AnsiString ProgramFolder() {
    return ExtractFileDir(ProgramFileName());
}

AnsiString GetTempFolder() {
    std::vector<std::string> bases;
    // $TMPDIR is tried first, and only when it passes the same checks as any base; the system base
    // always follows as the fallback.
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && isUsableBase(tmpdir))
        bases.push_back(tmpdir);
    bases.push_back(systemTempBase());
    for (const std::string& base : bases) {
        const std::string folder = privateFolderIn(base);
        // The folder comes back with a trailing delimiter; the result is empty when no base yields
        // one.
        if (!folder.empty()) return FromNativeFileName(folder) + PathDelim;
    }
    return {};
}

AnsiString SystemTempBase() {
    return FromNativeFileName(systemTempBase());
}

void SetSystemTempBase(const std::string& NativePath) {
    // Changes the base for later GetTempFolder calls; folders already made stay where they are.
    systemTempBase() = NativePath;
}

AnsiString PrivateFolderIn(const AnsiString& Base) {
    const std::string base = NativeFileName(ExcludeTrailingPathDelimiter(Base));
    // Unlike GetTempFolder, this reports why the base cannot be used, as the last OS error.
    if (const int reason = unusableBaseReason(base); reason != 0) {
        errno = reason;
        failWithErrnoFor(base);
        return {};
    }
    const std::string folder = privateFolderIn(base);
    if (folder.empty()) {
        failWithErrnoFor(base);
        return {};
    }
    return FromNativeFileName(folder) + PathDelim;
}

int FollowTrustedLinks(std::string& NativePath) {
    // At most 40 links are followed, as the kernel allows. The result is 0 once the name is no
    // link or does not exist, EACCES when the shared-folder rule refuses a link, and ELOOP past
    // the limit.
    for (int followed = 0; followed < LinkFollowLimit; ++followed) {
        struct stat link {};
        if (::lstat(NativePath.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return 0;
        const std::string folder = folderOf(NativePath);
        if (!mayFollow(link, folder)) return EACCES;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(NativePath.c_str(), target.data(), target.size());
        if (length < 0) return errno;
        target.resize(static_cast<std::size_t>(length));
        // A relative target is read from the link's folder, so "/tmp/x" pointing to "y" becomes
        // "/tmp/y".
        NativePath = target.starts_with('/') ? target : folder + target;
    }
    return ELOOP;
}

DWORD OSErrorForPath(int ErrorNumber, const std::string& NativeName) {
    if (ErrorNumber == ENOENT) {
        const std::size_t slash = NativeName.find_last_of('/');
        struct stat info {};
        // ENOENT becomes PathNotFound when the name's folder is missing or is no folder; a name
        // with no slash, or only a leading one, keeps the plain mapping.
        if (slash != std::string::npos && slash > 0 &&
            (::stat(NativeName.substr(0, slash).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
            return OSErrorCode::PathNotFound;
    }
    return OSErrorFromErrno(ErrorNumber);
}

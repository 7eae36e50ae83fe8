/*
 * Exercises the path and file helpers with Google Test: path splitting and normalisation,
 * existence checks, deletion, folder creation, copying, renaming, attributes, wildcard search, raw
 * handles, and the program and temporary folders. Each test that touches disk works inside its own
 * TestFolder, and uses POSIX calls directly to build the fifos, links, modes and owners that the
 * helpers must then report or refuse. Failures are checked through GetLastOSError, placed directly
 * after the call they describe. Process-wide state such as the umask, the current folder and
 * TMPDIR is changed only around the calls that need it and is restored afterwards.
 */
#include "platform/core/FileUtils.h"

#include "ScopedEnvironment.h"
#include "TestFolder.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One row of the table-driven path test: a one-argument path helper, the text it gets and the text
// it must return.
struct PathCase {
    AnsiString (*function)(const AnsiString&);
    const char* input;
    const char* expected;
};

// Uses lstat, so a symlink reports its own mode rather than its target's. If the call fails, the
// value-initialised struct yields a mode of 0.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

// Collects every name FindFirst/FindNext yield for a mask in the order they arrive; a nonzero
// result from either ends the loop. FindClose runs even when FindFirst found nothing.
std::vector<AnsiString> search(const AnsiString& path, Integer attributes) {
    std::vector<AnsiString> names;
    TSearchRec found;
    for (Integer result = FindFirst(path, attributes, found); result == 0; result = FindNext(found))
        names.push_back(found.Name);
    FindClose(found);
    return names;
}

} // namespace

TEST(Paths, TakeBothSeparators) {
    // Backslash and slash both count as separators. A dot inside a folder name is never taken as
    // an extension, while a leading dot is (".profile"). Going above the root stays at the root,
    // and a trailing separator survives expansion.
    const PathCase cases[] = {
        {ExtractFilePath, "C:\\dir\\f.txt", "C:\\dir\\"},
        {ExtractFilePath, "/a/b/c.txt", "/a/b/"},
        {ExtractFilePath, "c.txt", ""},
        {ExtractFileDir, "/a/b\\c.txt", "/a/b"},
        {ExtractFileDir, "/c.txt", "/"},
        {ExtractFileName, "a\\b/c.txt", "c.txt"},
        {ExtractFileName, "dir/", ""},
        {ExtractFileExt, "x.tar.gz", ".gz"},
        {ExtractFileExt, "a.b/c", ""},
        {ExtractFileExt, "dir.d\\file", ""},
        {ExtractFileExt, "/home/.profile", ".profile"},
        {IncludeTrailingBackslash, "/tmp", "/tmp/"},
        {IncludeTrailingBackslash, "/tmp/", "/tmp/"},
        {IncludeTrailingBackslash, "x\\", "x\\"},
        {ExcludeTrailingBackslash, "x\\", "x"},
        {ExcludeTrailingPathDelimiter, "/a/", "/a"},
        {ExpandFileName, "/a/./b/../c\\d", "/a/c/d"},
        {ExpandFileName, "/../x/", "/x/"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(c.function(c.input), c.expected) << c.input;
    // A name without an extension gets one appended; an empty extension strips ".txt" but leaves
    // the dot in the folder "a.b" alone.
    EXPECT_EQ(ChangeFileExt("/p/Quorvane", ".ini"), "/p/Quorvane.ini");
    EXPECT_EQ(ChangeFileExt("a.b\\c.txt", ""), "a.b\\c");
    // A relative path is resolved against the current folder, and its backslash becomes a slash.
    EXPECT_EQ(ExpandFileName("x\\y"), GetCurrentDir() + "/x/y");
    // The index is one-based: position 2 of "a\b" is the backslash, while 4 lies past the three
    // characters and gives false rather than failing.
    EXPECT_TRUE(IsPathDelimiter("a\\b", 2));
    EXPECT_FALSE(IsPathDelimiter("a\\b", 4));
}

TEST(Files, OnlyAPlainFileIsARegularFile) {
    TestFolder folder;
    folder.write("plain.txt", "x");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    // A link to a regular file counts as regular, so IsRegularFile follows links; a fifo, a
    // folder, a device, a missing path and an empty name do not.
    ASSERT_EQ(::symlink((folder / "plain.txt").c_str(), (folder / "link").c_str()), 0);
    const struct {
        AnsiString name;
        bool regular;
    } cases[] = {
        {folder / "plain.txt", true},
        {folder / "link", true},
        {folder / "fifo", false},
        {folder.path(), false},
        {"/dev/null", false},
        {folder / "missing", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsRegularFile(c.name), c.regular);
    }
}

TEST(Files, ExistenceDeleteAndFolders) {
    TestFolder folder;
    folder.write("f.txt", "x");
    EXPECT_TRUE(FileExists(folder / "f.txt"));
    // FileExists is false for a folder and DirectoryExists is false for a file, so each checks the
    // kind of entry and not only its presence.
    EXPECT_FALSE(FileExists(folder.path()));
    EXPECT_TRUE(DirectoryExists(folder.path()));
    EXPECT_FALSE(DirectoryExists(folder / "f.txt"));
    EXPECT_FALSE(FileExists(""));

    // Relies on path() ending in a separator; mixed separators are accepted, and repeating the
    // call on existing folders still returns true.
    EXPECT_TRUE(ForceDirectories(folder.path() + "a\\b/c"));
    EXPECT_TRUE(DirectoryExists(folder / "a/b/c"));
    EXPECT_TRUE(ForceDirectories(folder / "a/b/c/"));
    // An empty path throws instead of returning false.
    EXPECT_THROW(ForceDirectories(""), Exception);
    EXPECT_FALSE(CreateDir(folder / "a"));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::AlreadyExists);

    // DeleteFile refuses a folder; the folder must still exist afterwards.
    EXPECT_FALSE(DeleteFile(folder / "a"));
    EXPECT_TRUE(DirectoryExists(folder / "a"));
    EXPECT_FALSE(DeleteFile(folder / "missing"));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::FileNotFound);
    // A missing parent folder is told apart from a missing file: PathNotFound here, FileNotFound
    // above.
    EXPECT_FALSE(DeleteFile(folder / "nowhere/missing"));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::PathNotFound);
    EXPECT_TRUE(DeleteFile(folder / "f.txt"));
    EXPECT_FALSE(FileExists(folder / "f.txt"));
    EXPECT_FALSE(RemoveDir(folder / "a"));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::DirectoryNotEmpty);

    // Names are ANSI text in the program and UTF-8 on disk.
    folder.write("caf\xC3\xA9.txt", "");
    // The same name written as UTF-8 on disk is found through its ANSI spelling.
    EXPECT_TRUE(FileExists(folder.path() + "caf\xE9.txt"));

    const AnsiString saved = GetCurrentDir();
    // Backslashes are accepted, and GetCurrentDir reports slashes with no trailing separator.
    EXPECT_TRUE(SetCurrentDir(folder / "a\\b"));
    EXPECT_EQ(GetCurrentDir(), folder / "a/b");
    EXPECT_TRUE(FileExists("../../caf\xE9.txt"));
    // The current folder is process-wide, so it is restored before later code resolves relative
    // paths against it.
    EXPECT_TRUE(SetCurrentDir(saved));
    EXPECT_FALSE(SetCurrentDir(folder / "missing"));
}

TEST(Files, CopyFileNeverLosesData) {
    TestFolder folder;
    folder.write("src.txt", "source");
    ::chmod((folder / "src.txt").c_str(), 0750);
    // umask returns the previous mask, which is restored after the two copies. With 022, a copy
    // gets 0666 & ~022 = 0644 whatever the source's 0750, and the 0555 source yields 0444 because
    // the copy also loses its write bits.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(CopyFile(folder / "src.txt", folder / "dst.txt", true));
    ::chmod((folder / "src.txt").c_str(), 0555);
    EXPECT_TRUE(CopyFile(folder / "src.txt", folder / "read-only.txt", true));
    ::umask(mask);
    ::chmod((folder / "src.txt").c_str(), 0640);
    EXPECT_EQ(folder.read("dst.txt"), "source");
    EXPECT_EQ(modeOf(folder / "dst.txt") & 0777, 0644u);
    EXPECT_EQ(modeOf(folder / "read-only.txt") & 0777, 0444u);
    ::unlink((folder / "read-only.txt").c_str());
    struct stat source {
    }, copy{};
    ::stat((folder / "src.txt").c_str(), &source);
    ::stat((folder / "dst.txt").c_str(), &copy);
    // The copy carries the source's modification time, compared to the second.
    EXPECT_EQ(copy.st_mtim.tv_sec, source.st_mtim.tv_sec);

    folder.write("dst.txt", "old");
    // With the third argument true, an existing target is refused and left untouched; with false,
    // it is overwritten.
    EXPECT_FALSE(CopyFile(folder / "src.txt", folder / "dst.txt", true));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::FileExists);
    EXPECT_EQ(folder.read("dst.txt"), "old");
    EXPECT_TRUE(CopyFile(folder / "src.txt", folder.path() + "dst.txt", false));
    EXPECT_EQ(folder.read("dst.txt"), "source");

    // Copying a file onto itself through another spelling of its path fails with SharingViolation,
    // and the source keeps its content.
    EXPECT_FALSE(CopyFile(folder / "src.txt", folder / "./src.txt", false));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::SharingViolation);
    EXPECT_EQ(folder.read("src.txt"), "source");
    EXPECT_FALSE(CopyFile(folder / "missing", folder / "x", false));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::FileNotFound);
    // A folder as the source is refused with AccessDenied.
    EXPECT_FALSE(CopyFile(folder.path(), folder / "x", false));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::AccessDenied);
    EXPECT_FALSE(CopyFile(folder / "src.txt", folder / "no/such/dst", false));

    // No helper files are left behind.
    EXPECT_EQ(search(folder / "*", faAnyFile).size(), 4u); // ".", "..", src.txt, dst.txt
}

// The read-only attribute binds every user, the administrator too: neither
// a copy nor a new file replaces such a file, and clearing the attribute
// gives the file the write bits a new file would get.
TEST(Files, AReadOnlyFileIsReplacedByNoCopyOrCreationUntilItsAttributeIsCleared) {
    TestFolder folder;
    folder.write("src.txt", "source");
    folder.write("locked.txt", "kept");
    ASSERT_TRUE(FileSetAttr(folder / "locked.txt", faReadOnly));
    // The read-only attribute clears all three write bits (mask 0222).
    EXPECT_EQ(modeOf(folder / "locked.txt") & 0222, 0u);
    EXPECT_EQ(FileGetAttr(folder / "locked.txt") & faReadOnly, faReadOnly);

    EXPECT_FALSE(CopyFile(folder / "src.txt", folder / "locked.txt", false));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::AccessDenied);
    // FileCreate also refuses to truncate a read-only file, so "kept" survives both attempts.
    EXPECT_EQ(FileCreate(folder / "locked.txt"), InvalidHandle);
    EXPECT_EQ(GetLastOSError(), OSErrorCode::AccessDenied);
    EXPECT_EQ(folder.read("locked.txt"), "kept");

    // Clearing the attribute restores the write bits a new file would get under the current umask:
    // 0666 & ~027 = 0640, whose write part is 0200.
    const mode_t mask = ::umask(027);
    const bool cleared = FileSetAttr(folder / "locked.txt", 0);
    ::umask(mask);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(modeOf(folder / "locked.txt") & 0222, 0200u);
    EXPECT_TRUE(CopyFile(folder / "src.txt", folder / "locked.txt", false));
    EXPECT_EQ(folder.read("locked.txt"), "source");
    EXPECT_FALSE(FileSetAttr(folder / "missing", 0));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::FileNotFound);
}

TEST(Files, RenameFileRefusesToOverwrite) {
    TestFolder folder;
    folder.write("a", "A");
    folder.write("b", "B");
    // Unlike POSIX rename, an existing target is refused with AlreadyExists and both files keep
    // their content.
    EXPECT_FALSE(RenameFile(folder / "a", folder / "b"));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::AlreadyExists);
    EXPECT_EQ(folder.read("a"), "A");
    EXPECT_EQ(folder.read("b"), "B");
    EXPECT_TRUE(RenameFile(folder / "a", folder.path() + "c"));
    EXPECT_EQ(folder.read("c"), "A");
    EXPECT_FALSE(FileExists(folder / "a"));
    EXPECT_FALSE(RenameFile(folder / "a", folder / "d"));
    EXPECT_EQ(GetLastOSError(), OSErrorCode::FileNotFound);
}

TEST(Files, FindFirstMatchesMasksWithoutRegardToCase) {
    TestFolder folder;
    for (const char* name : {"b.LNG", "a.lng", "c.txt", ".hidden.lng", "noext"})
        folder.write(name, "12345");
    ::mkdir((folder / "sub.lng").c_str(), 0700);
    // Mask matching ignores case. With attributes 0, hidden names and folders are left out, while
    // faAnyFile adds ".hidden.lng" and the folder "sub.lng". Names come back in sorted order, not
    // creation order.
    EXPECT_EQ(search(folder / "*.lng", 0), (std::vector<AnsiString>{"a.lng", "b.LNG"}));
    EXPECT_EQ(search(folder.path() + "*.LNG", faAnyFile),
              (std::vector<AnsiString>{".hidden.lng", "a.lng", "b.LNG", "sub.lng"}));
    // "*." matches only names that have no extension.
    EXPECT_EQ(search(folder / "*.", 0), (std::vector<AnsiString>{"noext"}));

    TSearchRec found;
    ASSERT_EQ(FindFirst(folder / "c.*", faAnyFile, found), 0);
    EXPECT_EQ(found.Name, "c.txt");
    EXPECT_EQ(found.Size, 5);
    EXPECT_EQ(found.Attr & faDirectory, 0);
    EXPECT_GT(found.Time, 0);
    // The end of the search is reported as the NoMoreFiles code, cast to Integer.
    EXPECT_EQ(FindNext(found), static_cast<Integer>(OSErrorCode::NoMoreFiles));
    FindClose(found);
    // No match in an existing folder gives FileNotFound, while a missing folder gives
    // PathNotFound.
    EXPECT_EQ(FindFirst(folder / "*.xyz", faAnyFile, found), static_cast<Integer>(OSErrorCode::FileNotFound));
    EXPECT_EQ(FindFirst(folder / "missing/*.*", faAnyFile, found),
              static_cast<Integer>(OSErrorCode::PathNotFound));

    // "?" stands for exactly one character, and a mask must match the whole name, so "a.txt.bak"
    // fails "*.txt".
    const std::tuple<const char*, const char*, bool> masks[] = {
        {"Readme", "*.*", true},       {"a.b", "*.", false},
        {"abc", "*.", true},           {"abc", "abc.*", true},
        {"x.lng", "?.LNG", true},      {"xy.lng", "?.lng", false},
        {"a.txt.bak", "*.txt", false}, {"\xE9t\xE9.txt", "\xC9T*", true},
    };
    for (const auto& [name, mask, matches] : masks)
        EXPECT_EQ(MatchesFileMask(name, mask), matches) << name << " " << mask;

    ::chmod((folder / "c.txt").c_str(), 0444);
    // Mode 0444 reads as read-only but not hidden; a leading dot makes a name hidden.
    EXPECT_EQ(FileGetAttr(folder / "c.txt") & (faReadOnly | faHidden), faReadOnly);
    EXPECT_EQ(FileGetAttr(folder / ".hidden.lng") & faHidden, faHidden);
    EXPECT_EQ(FileGetAttr(folder / "sub.lng/") & faDirectory, faDirectory);
    // A missing path gives -1 rather than an attribute set.
    EXPECT_EQ(FileGetAttr(folder / "missing"), -1);
}

TEST(Files, HandlesReadWriteAndSeek) {
    TestFolder folder;
    const THandle created = FileCreate(folder / "h.bin");
    ASSERT_NE(created, InvalidHandle);
    EXPECT_EQ(FileWrite(created, "abcdef", 6), 6);
    // Origin 2 seeks from the end: 6 bytes minus 2 puts the position at 4, so the following read
    // of 4 bytes returns only 2.
    EXPECT_EQ(FileSeek(created, -2, 2), 4);
    char bytes[4] = {};
    EXPECT_EQ(FileRead(created, bytes, 4), 2);
    // Seeking before the start fails with -1 and NegativeSeek instead of clamping to 0.
    EXPECT_EQ(FileSeek(created, -1, 0), -1);
    EXPECT_EQ(GetLastOSError(), OSErrorCode::NegativeSeek);
    FileClose(created);
    EXPECT_EQ(FileOpen(folder / "missing", fmOpenRead), InvalidHandle);
    // Opening a folder as a file gives AccessDenied.
    EXPECT_EQ(FileOpen(folder.path(), fmOpenRead), InvalidHandle);
    EXPECT_EQ(GetLastOSError(), OSErrorCode::AccessDenied);
}

TEST(SpecialFolders, TheProgramFolderIsTheExecutablesFolder) {
    EXPECT_EQ(ExtractFileName(ProgramFileName()), "platform_core_tests");
    EXPECT_EQ(ProgramFolder(), ExtractFileDir(ProgramFileName()));
    EXPECT_TRUE(DirectoryExists(ProgramFolder()));
    // ProgramFolder equals ExtractFileDir of the executable path, so it has no trailing slash.
    EXPECT_NE(ProgramFolder().back(), '/');
}

TEST(SpecialFolders, TheTemporaryFolderIsPrivateToTheUser) {
    TestFolder base;
    // The private folder is named after the effective user id and is created under TMPDIR.
    const std::string own = base / ("quorvane-" + std::to_string(::geteuid()));
    ScopedEnvironment tmpdir("TMPDIR", base.path());

    const AnsiString temp = GetTempFolder();
    EXPECT_EQ(temp, own + "/");
    EXPECT_EQ(modeOf(own) & 0777, 0700u);
    // Repeated calls return the same folder, and they tighten its mode back to 0700 if it was
    // opened up.
    EXPECT_EQ(GetTempFolder(), temp);

    // A folder of ours that others may enter is closed before it is used.
    ::chmod(own.c_str(), 0777);
    EXPECT_EQ(GetTempFolder(), temp);
    EXPECT_EQ(modeOf(own) & 0777, 0700u);

    // Something else in its place is refused and another name is taken.
    ::rmdir(own.c_str());
    base.write("quorvane-" + std::to_string(::geteuid()), "not a folder");
    // An entry of the wrong kind under the name is left in place, and a numeric suffix is tried:
    // "-1", then "-2" when "-1" is a symlink.
    EXPECT_EQ(GetTempFolder(), own + "-1/");
    ::mkdir((base / "elsewhere").c_str(), 0700);
    ::rmdir((own + "-1").c_str());
    ::symlink((base / "elsewhere").c_str(), (own + "-1").c_str());
    EXPECT_EQ(GetTempFolder(), own + "-2/");
    // Only run as the superuser, who can hand "-2" to another owner; that is refused too, so "-3"
    // is taken.
    if (::geteuid() == 0) {
        // Only the superuser can make a folder that belongs to someone else.
        constexpr uid_t nobody = 65534;
        ::chown((own + "-2").c_str(), nobody, nobody);
        EXPECT_EQ(GetTempFolder(), own + "-3/");
    }
}

// A place for temporary files that is a link another user planted in a
// sticky folder everyone may write would choose where the program makes its
// folders and files: it is refused as the kernel protecting such folders
// refuses it, while the user's own link is followed.
TEST(SpecialFolders, APlaceThatIsALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    constexpr uid_t nobody = 65534;
    struct Case {
        const char* name;
        uid_t linkOwner;
        bool followed;
    };
    // The case with a link owned by someone else is added only when running as the superuser.
    std::vector<Case> cases{{"our own link", ::geteuid(), true}};
    // Only the superuser can give a link to someone else.
    if (::geteuid() == 0) cases.push_back({"another user's link", nobody, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder shared, elsewhere;
        ::chmod(shared.path().c_str(), 01777);
        const std::string link = shared / "cache";
        ASSERT_EQ(::symlink(elsewhere.path().c_str(), link.c_str()), 0);
        // lchown changes the owner of the link itself, not of the folder it points to.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        const std::string own = "quorvane-" + std::to_string(::geteuid());

        const AnsiString made = PrivateFolderIn(link);
        // A refused place yields an empty string and AccessDenied; a followed one yields the
        // private folder under the link's path.
        EXPECT_EQ(made, c.followed ? link + "/" + own + "/" : "");
        if (!c.followed) {
            EXPECT_EQ(GetLastOSError(), OSErrorCode::AccessDenied);
        }
        // The link must be judged the same with and without a trailing slash on TMPDIR.
        for (const std::string& tmpdir : {link, link + "/"}) {
            const ScopedEnvironment variable("TMPDIR", tmpdir);
            EXPECT_EQ(GetTempFolder().starts_with(link), c.followed) << tmpdir;
        }
        // The private folder appears behind the link only when the link was followed.
        EXPECT_EQ(DirectoryExists(elsewhere / own), c.followed);
    }
}

TEST(SpecialFolders, TheTemporaryFolderFallsBackToTmp) {
    const std::string expected = "/tmp/quorvane-" + std::to_string(::geteuid());
    // TMPDIR unset, naming a missing folder, or holding a relative path all fall back to /tmp. The
    // result may carry a numeric suffix, so only its start is compared.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>("/no/such/folder"),
          std::optional<std::string>("relative")}) {
        ScopedEnvironment tmpdir("TMPDIR", value);
        const AnsiString temp = GetTempFolder();
        EXPECT_TRUE(temp.starts_with(expected)) << temp;
        EXPECT_EQ(temp.back(), '/');
        EXPECT_TRUE(DirectoryExists(temp));
    }
}

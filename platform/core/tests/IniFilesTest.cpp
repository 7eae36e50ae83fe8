/*
 * Tests TIniFile by building settings files in a TestFolder, reading them through ReadString,
 * ReadInteger, ReadBool and the section listings, then writing and comparing the file's exact
 * bytes afterwards. The later tests check what a failed write leaves behind. They use child
 * processes that give up root, a limit on file size, a private tmpfs filled to the last block and
 * inode, pipes, devices, symbolic links and hard links. In each case the file must stay byte for
 * byte as it was, and the reason must show through GetLastOSError or the exception's message. A
 * write that succeeds must keep the file's mode, owner and other names.
 */
#include "platform/core/IniFiles.h"

#include "ChildProcess.h"
#include "TestFolder.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// Copies the list into a vector so that EXPECT_EQ can compare whole lists and print both sides
// when they differ.
std::vector<AnsiString> linesOf(const TStrings& list) {
    std::vector<AnsiString> lines;
    for (Integer i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

// A settings file with a small first section and a big second one.
std::string settingsWithManyKeys() {
    // Uses CRLF line ends, as the other files here do, so that a rewrite can be compared byte for
    // byte.
    std::string text = "[Form]\r\nTop=100\r\n[Recent]\r\n";
    // Each key line takes 28 to 34 bytes, so the 2000 keys come to about 66 000 bytes, far more
    // than the 510 bytes a 500-character Caption line adds.
    for (int i = 0; i < 2000; ++i)
        text += "file" + std::to_string(i) + "=C:\\Scripts\\page" + std::to_string(i) + ".htm\r\n";
    return text;
}

} // namespace

// Nothing is created for a path with no file: reads give the defaults, and deletes have nothing to
// act on.
TEST(IniFile, AMissingFileGivesTheDefaultsAndIsNotCreated) {
    TestFolder folder;
    TIniFile ini(folder / "absent.ini");
    EXPECT_EQ(ini.ReadString("Form", "LangFile", "English.lng"), "English.lng");
    EXPECT_EQ(ini.ReadInteger("Form", "Top", 100), 100);
    EXPECT_TRUE(ini.ReadBool("Form", "Wrap", true));
    TStringList keys;
    // The stale entry shows that ReadSection empties the list before filling it, even when the
    // section is missing.
    keys.Add("stale");
    ini.ReadSection("Form", &keys);
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_FALSE(ini.SectionExists("Form"));
    // Erasing and deleting in a missing file must not create an empty one, as the FileExists check
    // below confirms.
    ini.EraseSection("Form");
    ini.DeleteKey("Form", "Top");
    EXPECT_FALSE(FileExists(folder / "absent.ini"));
}

// Covers a UTF-8 byte order mark, blanks around keys and values, double and single quotes, a
// second section differing only in case, "[ Other ]" with blanks inside the brackets, LF-only line
// ends and a ';' comment line.
TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesLoseBlanksAndQuotes) {
    TestFolder folder;
    folder.write("s.ini",
                 "\xEF\xBB\xBF[Form]\r\n  Top = 10 \r\nName=\"  spaced  \"\r\nQuote='x'\r\nEmpty=\r\n"
                 "[form]\r\nTop=99\r\n[ Other ]\nKey=v\n;Top=1\n");
    TIniFile ini(folder / "s.ini");
    EXPECT_EQ(ini.ReadInteger("FORM", "top", 0), 10); // the first of two equal sections counts
    EXPECT_EQ(ini.ReadString("form", "NAME", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadString("Form", "Quote", ""), "x");
    EXPECT_EQ(ini.ReadString("Form", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("other", "key", ""), "v");
    EXPECT_FALSE(ini.ValueExists("Other", "Top")); // a comment is no key
    TStringList list;
    ini.ReadSections(&list);
    // Each section is listed once, in file order, under its first spelling: "form" is not added
    // again and "Other" loses its blanks.
    EXPECT_EQ(linesOf(list), (std::vector<AnsiString>{"Form", "Other"}));
    ini.ReadSection("form", &list);
    // Only the keys of the first Form section are listed; Top=99 from "[form]" is not among them.
    EXPECT_EQ(linesOf(list), (std::vector<AnsiString>{"Top", "Name", "Quote", "Empty"}));
    ini.ReadSectionValues("Form", &list);
    // ReadSectionValues hands back the trimmed pair "Top=10", not the line as written ("  Top = 10
    // ").
    EXPECT_EQ(list[0], "Top=10");
}

// A value counts only if all of it is a number: "12abc", a bare "0x" and 4294967296 (2 to the
// 32nd, outside the range) all give the default 7, while "$10" reads as hexadecimal 16.
TEST(IniFile, IntegersAreDecimalOrHexadecimalElseTheDefault) {
    TestFolder folder;
    folder.write("n.ini", "[N]\r\ndec=-42\r\nhex=0x1F\r\nHEX=0XfF\r\ndollar=$10\r\nbad=12abc\r\nempty=\r\n"
                          "half=0x\r\nbig=4294967296\r\ntrue=2\r\nword=yes\r\n");
    TIniFile ini(folder / "n.ini");
    const std::vector<std::pair<const char*, Integer>> cases = {
        {"dec", -42}, {"hex", 31}, {"HEX", 31}, {"dollar", 16}, {"bad", 7},
        {"empty", 7}, {"half", 7}, {"big", 7},  {"missing", 7},
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(ini.ReadInteger("N", key, 7), value) << key;
    // ReadBool takes any non-zero integer as true (2, and -42 below), while "yes" is no number, so
    // the default comes back either way.
    EXPECT_TRUE(ini.ReadBool("N", "true", false));
    EXPECT_TRUE(ini.ReadBool("N", "dec", false));
    EXPECT_TRUE(ini.ReadBool("N", "word", true));
    EXPECT_FALSE(ini.ReadBool("N", "word", false));
}

// Comments, blank lines, the blanks in "Height = 600 " and the stray "junk line" must all survive
// the writes byte for byte.
TEST(IniFile, WritingKeepsEveryOtherLine) {
    TestFolder folder;
    folder.write("k.ini", "; settings\r\n\r\n[Form]\r\nTop=100\r\n; window height\r\nHeight = 600 \r\n\r\n"
                          "[Color]\r\nBack=clWindow\r\njunk line\r\n");
    ::chmod((folder / "k.ini").c_str(), 0640);
    TIniFile ini(folder / "k.ini");
    // The key is found without regard to case, and the line keeps its stored spelling "Top"; only
    // the value changes.
    ini.WriteInteger("FORM", "top", 5);
    ini.WriteString("form", "Width", "700");
    // WriteBool stores true as "1". A missing section is appended at the end of the file, after a
    // blank line.
    ini.WriteBool("Path", "Wrap", true);
    ini.DeleteKey("color", "BACK");
    // Width=700 is inserted after the Form section's last line ("Height = 600 ") and before the
    // blank line that ends the section.
    EXPECT_EQ(folder.read("k.ini"),
              "; settings\r\n\r\n[Form]\r\nTop=5\r\n; window height\r\nHeight = 600 \r\n"
              "Width=700\r\n\r\n[Color]\r\njunk line\r\n\r\n[Path]\r\nWrap=1\r\n");
    // EraseSection removes the "[Color]" header, every line under it and the blank line that
    // followed it, up to "[Path]".
    ini.EraseSection("Color");
    EXPECT_EQ(folder.read("k.ini"),
              "; settings\r\n\r\n[Form]\r\nTop=5\r\n; window height\r\nHeight = 600 \r\n"
              "Width=700\r\n\r\n[Path]\r\nWrap=1\r\n");
    struct stat info {};
    ::stat((folder / "k.ini").c_str(), &info);
    // The mode set before the writes (0640) is still there after two rewrites.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_TRUE(ini.ReadBool("Path", "wrap", false));
}

// The name mixes '\' and '/', and the folder "sub" is made only after the object exists, so the
// path is resolved when the write happens.
TEST(IniFile, WritesCreateTheFileAndFollowLinks) {
    TestFolder folder;
    TIniFile ini(folder.path() + "sub\\..\\new.ini"); // "\" separates folders too
    ::mkdir((folder / "sub").c_str(), 0700);
    // The ".." step needs "sub" to exist on this system, which the mkdir just above provides.
    ini.WriteString("Database", "LastDBase", "demo.zelk");
    EXPECT_EQ(folder.read("new.ini"), "[Database]\r\nLastDBase=demo.zelk\r\n");

    ::symlink("new.ini", (folder / "link.ini").c_str());
    // Written through a symbolic link, the link must stay a link and its target, new.ini, must
    // receive the new value.
    TIniFile linked(folder / "link.ini");
    linked.WriteString("Database", "LastDBase", "other.zelk");
    struct stat info {};
    ::lstat((folder / "link.ini").c_str(), &info);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // The first object returns the value the second one wrote.
    EXPECT_EQ(ini.ReadString("Database", "LastDBase", ""), "other.zelk");
}

// A folder that does not exist cannot take the file, so the write must raise instead of doing
// nothing.
TEST(IniFile, AFileThatCannotBeWrittenRaises) {
    TestFolder folder;
    TIniFile ini(folder / "no/such/folder.ini");
    try {
        ini.WriteString("S", "K", "V");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        // The message names the path as it was given to the constructor.
        EXPECT_EQ(e.Message, "Unable to write to " + folder / "no/such/folder.ini");
    }
}

// An embedded NUL byte must neither stop the read before "[B]" nor cut off the rest of the file on
// a rewrite.
TEST(IniFile, AWriteKeepsWhatFollowsANulByte) {
    TestFolder folder;
    // The "s" suffix makes a std::string that keeps the \0 and everything after it; a plain
    // literal would end at the NUL.
    folder.write("nul.ini", "[A]\r\nx=1\r\nbad\0byte\r\n[B]\r\ny=2\r\n"s);
    TIniFile ini(folder / "nul.ini");
    EXPECT_EQ(ini.ReadString("B", "y", ""), "2");
    ini.WriteString("A", "x", "3");
    EXPECT_EQ(folder.read("nul.ini"), "[A]\r\nx=3\r\nbad\0byte\r\n[B]\r\ny=2\r\n"s);
}

// A UTF-16 file with the FF FE mark is converted for reading, and any change to it raises, so its
// bytes stay as they were.
TEST(IniFile, AUtf16FileIsReadButNeverRewritten) {
    TestFolder folder;
    const std::string utf16 = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0"s;
    folder.write("wide.ini", utf16);
    TIniFile ini(folder / "wide.ini");
    // The value comes back converted to the single byte E9.
    EXPECT_EQ(ini.ReadString("S", "k", ""), "\xE9");
    EXPECT_THROW(ini.WriteString("S", "k", "v"), EIniFileException);
    EXPECT_THROW(ini.DeleteKey("S", "k"), EIniFileException);
    EXPECT_EQ(folder.read("wide.ini"), utf16);
}

// A file that is write-only for its owner (0200) cannot be read, so rewriting it with only the new
// key would lose "k=v".
TEST(IniFile, AFileThatCannotBeReadIsNotWrittenOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "every file is readable for root";
    TestFolder folder;
    folder.write("locked.ini", "[S]\r\nk=v\r\n");
    ::chmod((folder / "locked.ini").c_str(), 0200);
    TIniFile ini(folder / "locked.ini");
    EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
    // The error here is EFOpenError, not EIniFileException.
    EXPECT_THROW(ini.WriteString("S", "other", "x"), EFOpenError);
    ::chmod((folder / "locked.ini").c_str(), 0600);
    EXPECT_EQ(folder.read("locked.ini"), "[S]\r\nk=v\r\n");
}

// The read-only attribute binds every user, the administrator too: the test
// holds for root as well.
TEST(IniFile, AReadOnlyFileIsRefusedAndKeptAsItIs) {
    TestFolder folder;
    folder.write("read-only.ini", "[S]\r\nk=v\r\n");
    const std::string name = folder / "read-only.ini";
    ::chmod(name.c_str(), 0444);
    TIniFile ini(name);
    // Clearing the error first shows that AccessDenied below was set by this write.
    SetLastOSError(OSErrorCode::Success);
    EXPECT_THROW(ini.WriteString("S", "k", "changed"), EIniFileException);
    EXPECT_EQ(GetLastOSError(), OSErrorCode::AccessDenied);
    EXPECT_THROW(ini.EraseSection("S"), EIniFileException);
    EXPECT_EQ(folder.read("read-only.ini"), "[S]\r\nk=v\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    // The mask 07777 also covers the set-id and sticky bits, so the mode must be exactly 0444: the
    // write did not change the mode to get in.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// Another user's file in a folder everyone may write: the folder would take
// the replacement by rename, but the file is not the user's to write. Root
// writes every file, so the write is tried by a process given up to "nobody".
TEST(IniFile, AFileTheUserMayNotWriteIsRefusedThoughItsFolderIsWritable) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TestFolder folder;
    if (!boundChildCanReach(folder.path())) GTEST_SKIP() << "the temporary folder is closed to other users";
    ::chmod(folder.path().c_str(), 0777);
    folder.write("theirs.ini", "[S]\r\nk=v\r\n");
    const std::string name = folder / "theirs.ini";
    ::chmod(name.c_str(), 0644);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 2 marks a child that could not drop root, as the message below explains.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        try {
            TIniFile(name).WriteString("S", "k", "changed");
        } catch (const EIniFileException&) {
            ::_exit(GetLastOSError() == OSErrorCode::AccessDenied ? 0 : 3);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Codes 1 and 3 tell a write that went through apart from one refused for a reason other than
    // AccessDenied.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: could not become nobody, 3: another reason";
    EXPECT_EQ(folder.read("theirs.ini"), "[S]\r\nk=v\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    // The file still belongs to root, so no file made by nobody took its place.
    EXPECT_EQ(info.st_uid, 0u);
}

// A lookup walks the section once: before, every line of the section
// walked it again, and this file took minutes to read.
TEST(IniFile, ALongSectionIsReadInOneWalk) {
    TestFolder folder;
    constexpr int keyCount = 100000;
    std::string text = "[Big]\r\n";
    for (int i = 0; i < keyCount; ++i)
        text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    folder.write("big.ini", text);
    TIniFile ini(folder / "big.ini");
    // key99999 is the last line of the section, the longest walk a lookup can take.
    EXPECT_EQ(ini.ReadInteger("Big", "key99999", -1), keyCount - 1);
    // The write must find the end of the 100 000-line section, and the read after it must see the
    // new key.
    ini.WriteInteger("Big", "new", 1);
    EXPECT_EQ(ini.ReadInteger("Big", "new", -1), 1);
}

// Rewritten in place, the file is not touched before the new contents are
// sure to fit: here a limit on the size of files stands for the disk.
TEST(IniFile, AWriteInPlaceThatDoesNotFitLeavesTheFileAsItWas) {
    TestFolder folder, configuration;
    if (!boundChildCanReach(folder.path())) GTEST_SKIP() << "the temporary folder is closed to other users";
    const ConfigurationFolderIn configurationFolder(configuration);
    const std::string original = settingsWithManyKeys();
    folder.write("Quorvane.ini", original);
    closeFolderToNewFiles(folder, "Quorvane.ini");
    const int code = inChild([&] {
        if (!becomeBoundByFolderPermissions()) return CannotRunHere;
        // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit leaves 100 bytes to spare, but the new line "Caption=" plus 500 x's plus CRLF
        // adds 510 bytes, so the file cannot grow enough.
        const rlimit limit{original.size() + 100, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return CannotRunHere;
        try {
            TIniFile(folder / "Quorvane.ini").WriteString("Form", "Caption", std::string(500, 'x'));
        } catch (const EIniFileException&) {
            // Only EFBIG counts, turned into the platform's error code by OSErrorFromErrno.
            return GetLastOSError() == OSErrorFromErrno(EFBIG) ? 0 : 3;
        }
        return 1;
    });
    ASSERT_EQ(code, 0) << "1: written, 3: another reason given";
    // The file is read again in the parent, after the child's limit no longer applies.
    EXPECT_EQ(folder.read("Quorvane.ini"), original);
}

// A real full disk: a small file system of its own, mounted where only this
// test's child process sees it, with neither a free inode nor a free block.
TEST(IniFile, AFullDiskRefusesTheWriteAndLeavesTheFileAsItWas) {
    TestFolder folder, configuration;
    const ConfigurationFolderIn configurationFolder(configuration);
    const std::string original = settingsWithManyKeys();
    const std::string disk = folder / "disk";
    ::mkdir(disk.c_str(), 0755);
    const int code = inChild([&] {
        // A mount namespace of its own, with "/" made private recursively, keeps the tmpfs from
        // being seen outside the child.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k,nr_inodes=64") != 0)
            return CannotRunHere;
        const std::string name = disk + "/Quorvane.ini";
        TestFolder::writeFile(name, original);
        // Every free block, then every free inode.
        const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        // Writes of 4 KB go on until one fails, which uses up the free blocks.
        const std::string block(4096, 'f');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
        // Empty files are created until open fails, which uses up the free inodes as well.
        for (int i = 0; ::open((disk + "/" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0600) >= 0;
             ++i) {
        }
        try {
            // 8192 characters are more than any byte the filled disk has left.
            TIniFile(name).WriteString("Form", "Caption", std::string(8192, 'x'));
        } catch (const EIniFileException&) {
            if (GetLastOSError() != OSErrorCode::DiskFull) return 3;
            // The child checks the bytes itself, since only it sees the mount.
            return TestFolder::readFile(name) == original ? 0 : 4;
        }
        return 1;
    });
    // Without leave to unshare or mount, the child returns CannotRunHere and the test is skipped.
    if (code == CannotRunHere) GTEST_SKIP() << "no leave to mount a file system of the test's own";
    EXPECT_EQ(code, 0) << "1: written, 3: another reason given, 4: the file changed";
}

// A settings file linked to a pipe or a device: a read would wait for a
// writer or read the device, a write would put a regular file in the node's
// place (the system's null device, for a link to /dev/null).
TEST(IniFile, ASettingsFileThatIsNoRegularFileIsNeitherReadNorReplaced) {
    struct Case {
        const char* name;
        mode_t kind;
        dev_t device;
    };
    const Case cases[] = {
        {"a pipe", S_IFIFO, 0},
        {"a device like the null device", S_IFCHR, makedev(1, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const std::string node = folder / "node";
        // Making a device node may need privileges, so a refused mknod skips the test.
        if (::mknod(node.c_str(), c.kind | 0666, c.device) != 0)
            GTEST_SKIP() << "no leave to make " << c.name;
        ::symlink("node", (folder / "Quorvane.ini").c_str());
        TIniFile ini(folder / "Quorvane.ini");
        // The read must return the default at once, without waiting on the pipe or reading the
        // device.
        EXPECT_EQ(ini.ReadString("Form", "Top", "default"), "default");
        try {
            ini.WriteString("Form", "Top", "5");
            ADD_FAILURE() << "written";
        } catch (const EFOpenError& e) {
            // The message names the link, not the node it points to.
            EXPECT_EQ(e.Message, "Cannot open file \"" + folder / "Quorvane.ini" + "\". Access is denied.");
        }
        struct stat info {};
        ASSERT_EQ(::lstat(node.c_str(), &info), 0);
        // lstat on the node shows that it is still a pipe or a device, not a regular file put in
        // its place.
        EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
    }
}

// A new file renamed over the settings file would take the place of this
// name alone and belong to the writer.
TEST(IniFile, AWriteKeepsTheFilesOtherNames) {
    TestFolder folder, configuration;
    const ConfigurationFolderIn configurationFolder(configuration);
    folder.write("Quorvane.ini", "[Form]\r\nTop=100\r\n");
    ::link((folder / "Quorvane.ini").c_str(), (folder / "other name.ini").c_str());
    // The write through one name must change the contents both names share.
    TIniFile(folder / "Quorvane.ini").WriteInteger("Form", "Top", 5);
    EXPECT_EQ(folder.read("other name.ini"), "[Form]\r\nTop=5\r\n");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "Quorvane.ini").c_str(), &info), 0);
    // A link count of 2 shows the same inode is still behind both names.
    EXPECT_EQ(info.st_nlink, 2u);
}

TEST(IniFile, AnotherUsersFileTheUserMayWriteStaysTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TestFolder folder, configuration;
    if (!boundChildCanReach(folder.path())) GTEST_SKIP() << "the temporary folder is closed to other users";
    const ConfigurationFolderIn configurationFolder(configuration);
    ::chmod(folder.path().c_str(), 0777);
    folder.write("Quorvane.ini", "[Form]\r\nTop=100\r\n");
    ::chmod((folder / "Quorvane.ini").c_str(), 0666);
    const int code = inChild([&] {
        if (!becomeBoundByFolderPermissions()) return CannotRunHere;
        // The child writes a root-owned file that everyone may write (mode 0666).
        TIniFile(folder / "Quorvane.ini").WriteInteger("Form", "Top", 5);
        return 0;
    });
    // The message reads code 2 as a write that failed.
    ASSERT_EQ(code, 0) << "2: the write failed";
    EXPECT_EQ(folder.read("Quorvane.ini"), "[Form]\r\nTop=5\r\n");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "Quorvane.ini").c_str(), &info), 0);
    // The owner is still root, so the file was written where it stood.
    EXPECT_EQ(info.st_uid, 0u);
}

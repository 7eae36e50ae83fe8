#include "platform/core/FileReplace.h"

#include "ChildProcess.h"
#include "TestFolder.h"
#include "platform/core/Classes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Writes the first half of contents, then fails the way a writer may: with
// the stream's error or with any other exception.
TFileContentsWriter writerFailingHalfway(const std::string& contents, bool streamError) {
    return [contents, streamError](TStream& stream) {
        stream.WriteBuffer(contents.data(), static_cast<Integer>(contents.size() / 2));
        if (streamError) throw EWriteError("Stream write error");
        throw std::runtime_error("the writer gave up");
    };
}

// A child process that runs work until work calls the stop it is given,
// which tells this process and waits to be killed. -1 when the child did not
// get there.
pid_t childStoppedInside(const std::function<void(const std::function<void()>& stop)>& work) {
    int stopped[2];
    if (::pipe(stopped) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(stopped[0]);
        const auto stop = [&] {
            [[maybe_unused]] const ssize_t told = ::write(stopped[1], "s", 1);
            for (;;)
                ::pause();
        };
        try {
            work(stop);
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(stopped[1]);
    char told = 0;
    const bool reached = child > 0 && ::read(stopped[0], &told, 1) == 1;
    ::close(stopped[0]);
    if (child > 0 && !reached) ::waitpid(child, nullptr, 0);
    return reached ? child : -1;
}

// A child process halfway through replacing the contents of fileName: it
// has written the first half and waits to be killed. -1 when it did not get
// there; prepare runs first in the child, and false stops it.
pid_t childStoppedMidWrite(
    const std::string& fileName, const std::string& contents,
    const std::function<bool()>& prepare = [] { return true; }) {
    return childStoppedInside([&](const std::function<void()>& stop) {
        if (!prepare()) ::_exit(CannotRunHere);
        ReplaceFileContents(fileName, static_cast<Int64>(contents.size()), [&](TStream& stream) {
            stream.WriteBuffer(contents.data(), static_cast<Integer>(contents.size() / 2));
            stop();
        });
    });
}

// Writes contents in pieces of 16 KB, as the editor's save does.
TFileContentsWriter writerInPieces(const std::string& contents) {
    return [contents](TStream& stream) {
        constexpr std::size_t Piece = 16 * 1024;
        for (std::size_t done = 0; done < contents.size(); done += Piece)
            stream.WriteBuffer(contents.data() + done,
                               static_cast<Integer>(std::min(Piece, contents.size() - done)));
    };
}

// Settings of their own for each writer and round: lines that tell who wrote
// them, so many that a write in place takes many pieces.
std::string settingsOf(char writer, int round, std::size_t lines) {
    std::string text = "[Writer " + std::string(1, writer) + "]\r\n";
    for (std::size_t line = 0; line < lines; ++line)
        text += "Key" + std::to_string(line) + "=" + std::string(1, writer) + std::to_string(round) + "\r\n";
    return text;
}

// Starts a child that writes once the pipe it reads from is closed, and
// exits 0 when the write did not raise.
pid_t writerWaitingFor(int start[2], const std::function<void()>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(start[1]);
        char ignored = 0;
        [[maybe_unused]] const ssize_t read = ::read(start[0], &ignored, 1);
        try {
            write();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return child;
}

// A child that replaces the contents of fileName, as writerWaitingFor starts it.
pid_t writerWaitingFor(int start[2], const std::string& fileName, const std::string& contents) {
    return writerWaitingFor(start, [&] {
        ReplaceFileContents(fileName, static_cast<Int64>(contents.size()), writerInPieces(contents));
    });
}

int exitCodeOf(pid_t child) {
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A child process halfway through rewriting fileName in place: its copy
// holds all of contents and the file has got the first half, in place of the
// old bytes or the room reserved past them; it waits to be killed. -1 when
// it did not get there.
pid_t childStoppedMidRewriteInPlace(const std::string& fileName, const std::string& contents) {
    return childStoppedInside([&](const std::function<void()>& stop) {
        SetRewriteInPlacePieces(static_cast<Int64>(contents.size() / 2), [&](Int64 position) {
            if (position != 0) stop();
        });
        ReplaceFileContents(fileName, contents);
    });
}

void killAndWait(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A child that holds a lock on fileName, as a rewrite in place of it does,
// until it is killed; -1 when it did not get the lock.
pid_t childHoldingTheLockOf(const std::string& fileName) {
    return childStoppedInside([&](const std::function<void()>& stop) {
        const int handle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (handle >= 0 && ::flock(handle, LOCK_EX) == 0) stop();
    });
}

// Kills the child on every way out of a test.
struct Reaper {
    explicit Reaper(pid_t child) : child(child) {}
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;
    ~Reaper() {
        if (child > 0) killAndWait(child);
    }
    pid_t child;
};

std::vector<std::string> namesIn(const TestFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Rewritten in place, the file has lost its first bytes when the writer
// fails; they are given back, and a longer file is cut back to its old size.
TEST(FileReplace, AWriterFailingHalfwayInPlaceLeavesTheOldBytes) {
    struct Case {
        const char* name;
        std::string old;
        std::string contents;
        bool streamError;
    };
    const Case cases[] = {
        {"longer new contents, stream error", "old settings\r\n", std::string(5000, 'n'), true},
        {"shorter new contents, other error", std::string(3000, 'o') + "\r\nend", "new", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder, configuration;
        if (!boundChildCanReach(folder.path()))
            GTEST_SKIP() << "the temporary folder is closed to other users";
        const ConfigurationFolderIn configurationFolder(configuration);
        folder.write("Quorvane.ini", c.old);
        closeFolderToNewFiles(folder, "Quorvane.ini");
        const int code = inChild([&] {
            if (!becomeBoundByFolderPermissions()) return CannotRunHere;
            try {
                ReplaceFileContents(folder / "Quorvane.ini", static_cast<Int64>(c.contents.size()),
                                    writerFailingHalfway(c.contents, c.streamError));
            } catch (const EWriteError&) {
                return c.streamError ? 0 : 3;
            } catch (const std::runtime_error&) {
                return c.streamError ? 3 : 0;
            }
            return 1;
        });
        ASSERT_EQ(code, 0) << "1: no failure, 3: another failure";
        EXPECT_EQ(folder.read("Quorvane.ini"), c.old);
    }
}

// A link in a folder everyone may write is followed only where the kernel
// protecting such folders would follow it: else another user's link would
// choose which of our files an export replaces.
TEST(FileReplace, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky shared folder", 01777, 0, nobody, false},
        {"our own link in a sticky shared folder", 01777, 0, 0, true},
        {"another user's link in a shared folder without the sticky bit", 0777, 0, nobody, true},
        {"the folder owner's link in a sticky shared folder", 01777, nobody, nobody, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder ours, shared;
        ours.write("notes.txt", "my notes");
        ::chmod(shared.path().c_str(), c.folderMode);
        ::chown(shared.path().c_str(), c.folderOwner, c.folderOwner);
        const std::string link = shared / "page.htm";
        ASSERT_EQ(::symlink((ours / "notes.txt").c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        try {
            ReplaceFileContents(link, "the exported page");
            EXPECT_TRUE(c.followed);
        } catch (const EFCreateError& e) {
            EXPECT_FALSE(c.followed);
            EXPECT_EQ(e.Message, "Cannot create file \"" + link + "\". Access is denied.");
        }
        EXPECT_EQ(ours.read("notes.txt"), c.followed ? "the exported page" : "my notes");
        struct stat info {};
        EXPECT_EQ(::lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
    }
}

// Renaming a new file over a device or a pipe would take the node away from
// the system (the null device, for a link to /dev/null).
TEST(FileReplace, OnlyARegularFileIsReplaced) {
    const std::pair<mode_t, dev_t> kinds[] = {{S_IFIFO, 0}, {S_IFCHR, makedev(1, 3)}};
    for (const auto& [kind, device] : kinds) {
        SCOPED_TRACE(kind);
        TestFolder folder;
        const std::string node = folder / "node";
        if (::mknod(node.c_str(), kind | 0666, device) != 0) GTEST_SKIP() << "no leave to make a device";
        ::symlink("node", (folder / "page.htm").c_str());
        EXPECT_THROW(ReplaceFileContents(folder / "page.htm", "the page"), EFCreateError);
        struct stat info {};
        ASSERT_EQ(::lstat(node.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, kind);
    }
}

// A killed writer leaves its new file beside the target; the next write of
// the target removes it, and never the file of a writer that still runs.
TEST(FileReplace, AWriteRemovesTheNewFilesOfKilledWritersOnly) {
    TestFolder folder;
    folder.write("page.htm", "the old page");
    // Started before the other is killed, each writer finds no leftover to remove.
    const pid_t killed = childStoppedMidWrite(folder / "page.htm", "the killed writer's page");
    const pid_t running = childStoppedMidWrite(folder / "page.htm", "the running writer's page");
    const Reaper reaper{running};
    ASSERT_GT(killed, 0);
    killAndWait(killed);
    ASSERT_GT(running, 0);
    ASSERT_EQ(namesIn(folder).size(), 3u);
    ReplaceFileContents(folder / "page.htm", "the new page");
    const std::vector<std::string> names = namesIn(folder);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with(".page.htm." + std::to_string(running) + "-")) << names[0];
    EXPECT_EQ(names[1], "page.htm");
    EXPECT_EQ(folder.read("page.htm"), "the new page");
}

// Killed while it rewrites a settings file in place, a writer leaves a file
// that is neither old nor new; the next read puts the old contents back from
// the copy the writer kept, unless the file has been replaced or edited since.
TEST(FileReplace, ARewriteInPlaceThatWasKilledIsUndoneByTheNextRead) {
    const std::string old = "[Form]\r\nTop=100\r\n; " + std::string(3000, 'o') + "\r\n";
    const std::string longer = "[Form]\r\nTop=5\r\n" + std::string(5000, 'n');
    const std::string shorter = "[Form]\r\nTop=5\r\n" + std::string(1000, 'n');
    const std::string replacement = "[Form]\r\nTop=7\r\n";
    std::string mended = old;
    mended.replace(mended.find("100"), 3, "555");
    enum class Since { Nothing, Replaced, MendedInPlace };
    struct Case {
        const char* name;
        const std::string& contents;
        Since since;
        const std::string& expected;
        const char* top;
    };
    const Case cases[] = {
        {"longer new contents left as the writer left them", longer, Since::Nothing, old, "100"},
        {"shorter new contents left as the writer left them", shorter, Since::Nothing, old, "100"},
        {"replaced since by another program", longer, Since::Replaced, replacement, "7"},
        {"mended by hand since, in place and to the same length", shorter, Since::MendedInPlace, mended,
         "555"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder, configuration;
        const ConfigurationFolderIn configurationFolder(configuration);
        folder.write("Quorvane.ini", old);
        // A file with a second name keeps its inode: it is rewritten in place.
        ASSERT_EQ(::link((folder / "Quorvane.ini").c_str(), (folder / "Second name.ini").c_str()), 0);
        const pid_t writer = childStoppedMidRewriteInPlace(folder / "Quorvane.ini", c.contents);
        ASSERT_GT(writer, 0);
        killAndWait(writer);
        ASSERT_NE(folder.read("Quorvane.ini"), old);
        if (c.since == Since::Replaced) {
            folder.write("other.ini", replacement);
            ::rename((folder / "other.ini").c_str(), (folder / "Quorvane.ini").c_str());
        } else if (c.since == Since::MendedInPlace) {
            folder.write("Quorvane.ini", mended);
        }
        EXPECT_EQ(TIniFile(folder / "Quorvane.ini").ReadString("Form", "Top", ""), c.top);
        EXPECT_EQ(folder.read("Quorvane.ini"), c.expected);
        EXPECT_TRUE(std::filesystem::is_empty(configuration / "quorvane"));
    }
}

// A copy names the file it restores: one another user could have planted
// would have root, run with that user's home, "restore" their text into a
// file of root's at its next settings write. Only the user's own copy in a
// folder no one else may write is applied; any other is left as it is.
TEST(FileReplace, ACopyAnotherUserCouldHavePlantedIsNeverApplied) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    struct Case {
        const char* name;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t copyOwner;
        bool throughLink;
        bool applied;
    };
    const Case cases[] = {
        {"our own copy in our private folder", 0, 0700, 0, false, true},
        {"another user's copy in our private folder", 0, 0700, nobody, false, false},
        {"another user's copy in their own folder", nobody, 0700, nobody, false, false},
        {"our own copy in a folder others may write", 0, 0777, 0, false, false},
        {"our own copy in a sticky folder others may write", 0, 01777, 0, false, false},
        {"a link in our private folder to another user's copy", 0, 0700, nobody, true, false},
    };
    const std::string important = "key=root's own\n";
    const std::string planted = "key=theirs\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder, configuration;
        const ScopedEnvironment configurationFolder("XDG_CONFIG_HOME", configuration.path());
        folder.write("important.conf", important);
        ::chmod((folder / "important.conf").c_str(), 0600);
        struct stat target {};
        ASSERT_EQ(::stat((folder / "important.conf").c_str(), &target), 0);
        // A copy of the form every version of the program reads; its writer
        // never runs, as no process has the largest id.
        const std::string copies = configuration / "quorvane";
        const std::string copy = copies + "/rewrite-2147483647-1-0.copy";
        const std::string copyFile = c.throughLink ? folder / "planted.copy" : copy;
        ASSERT_EQ(::mkdir(copies.c_str(), 0700), 0);
        TestFolder::writeFile(copyFile, std::to_string(target.st_dev) + " " + std::to_string(target.st_ino) +
                                            " " + std::to_string(target.st_size) + " " +
                                            std::to_string((folder / "important.conf").size()) + "\n" +
                                            folder / "important.conf" + planted);
        ASSERT_EQ(::chown(copyFile.c_str(), c.copyOwner, c.copyOwner), 0);
        if (c.throughLink) {
            ASSERT_EQ(::symlink(copyFile.c_str(), copy.c_str()), 0);
        }
        ::chmod(copies.c_str(), c.folderMode);
        ::chown(copies.c_str(), c.folderOwner, c.folderOwner);

        ReplaceFileContents(folder / "unrelated.ini", "[Form]\r\nTop=1\r\n");

        EXPECT_EQ(folder.read("important.conf"), c.applied ? planted : important);
        struct stat left {};
        EXPECT_EQ(::lstat(copy.c_str(), &left) == 0, !c.applied);
    }
}

// Two copies of the program closing together write the same settings file
// with a second name, which is rewritten in place: one writes while the
// other waits, and the file holds one writer's whole contents after every
// round, never lines of both, lost lines or the zeros of room reserved.
TEST(FileReplace, TwoProcessesRewritingOneFileInPlaceAtOnceLeaveOneWritersWholeContents) {
    TestFolder folder, configuration;
    const ConfigurationFolderIn configurationFolder(configuration);
    const std::string file = folder / "Quorvane.ini";
    folder.write("Quorvane.ini", "[Form]\r\nTop=1\r\n");
    ASSERT_EQ(::link(file.c_str(), (folder / "Second name.ini").c_str()), 0);
    constexpr int Rounds = 60;
    int damaged = 0;
    for (int round = 0; round < Rounds; ++round) {
        // Lengths of their own, so that either may cut what the other wrote.
        const std::string first = settingsOf('A', round, 12000);
        const std::string second = settingsOf('B', round, 7000 + 50 * round);
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        const pid_t firstWriter = writerWaitingFor(start, file, first);
        const pid_t secondWriter = writerWaitingFor(start, file, second);
        ::close(start[0]);
        ::close(start[1]);
        EXPECT_EQ(exitCodeOf(firstWriter), 0) << "round " << round;
        EXPECT_EQ(exitCodeOf(secondWriter), 0) << "round " << round;
        const std::string left = folder.read("Quorvane.ini");
        if (left != first && left != second) ++damaged;
        EXPECT_EQ(folder.read("Second name.ini"), left);
    }
    EXPECT_EQ(damaged, 0) << "rounds of " << Rounds << " that left neither writer's whole contents";
    EXPECT_TRUE(std::filesystem::is_empty(configuration / "quorvane"));
}

// The same through the settings files' own writes, each of which reads the
// file before it rewrites it: a read while the other process rewrites the
// file must not take a file half rewritten for the whole. Every round leaves
// the section both share whole, with the values one of them wrote.
TEST(FileReplace, TwoProcessesWritingOneSettingsFileInPlaceAtOnceLeaveItWhole) {
    TestFolder folder, configuration;
    const ConfigurationFolderIn configurationFolder(configuration);
    const std::string file = folder / "Quorvane.ini";
    std::string shared = "[Form]\r\nWidth=800\r\n";
    for (int line = 0; line < 300; ++line)
        shared += "Padding" + std::to_string(line) + "=" + std::string(40, 'p') + "\r\n";
    folder.write("Quorvane.ini", shared);
    ASSERT_EQ(::link(file.c_str(), (folder / "Second name.ini").c_str()), 0);
    auto writeKeys = [&](char Writer, int Round) {
        return [=] {
            TIniFile settings(file);
            for (int key = 0; key < 5; ++key)
                settings.WriteString("Form", "Last",
                                     std::string(1, Writer) + std::to_string(Round * 10 + key));
        };
    };
    constexpr int Rounds = 60;
    int damaged = 0;
    for (int round = 0; round < Rounds; ++round) {
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        const pid_t first = writerWaitingFor(start, writeKeys('A', round));
        const pid_t second = writerWaitingFor(start, writeKeys('B', round));
        ::close(start[0]);
        ::close(start[1]);
        EXPECT_EQ(exitCodeOf(first), 0) << "round " << round;
        EXPECT_EQ(exitCodeOf(second), 0) << "round " << round;
        const std::string left = folder.read("Quorvane.ini");
        const std::string last = "Last=" + TIniFile(file).ReadString("Form", "Last", "") + "\r\n";
        const bool whole =
            left == shared + last && (last == "Last=A" + std::to_string(round * 10 + 4) + "\r\n" ||
                                      last == "Last=B" + std::to_string(round * 10 + 4) + "\r\n");
        if (!whole) ++damaged;
    }
    EXPECT_EQ(damaged, 0) << "rounds of " << Rounds << " that left the settings file damaged";
}

// A settings read waits for a rewrite in place under way: one that holds
// the file half rewritten past the wait gives the read nothing of it, as an
// unreadable file does, rather than lines half old and half new.
TEST(FileReplace, ASettingsReadNeverTakesAFileHalfRewrittenInPlace) {
    TestFolder folder, configuration;
    const ConfigurationFolderIn configurationFolder(configuration);
    const std::string file = folder / "Quorvane.ini";
    folder.write("Quorvane.ini", "[Form]\r\nTop=100\r\n; " + std::string(3000, 'o') + "\r\n");
    ASSERT_EQ(::link(file.c_str(), (folder / "Second name.ini").c_str()), 0);
    const pid_t writer = childStoppedMidRewriteInPlace(file, "[Form]\r\nTop=5\r\n" + std::string(5000, 'n'));
    ASSERT_GT(writer, 0);
    const Reaper reaper{writer};
    EXPECT_EQ(TIniFile(file).ReadString("Form", "Top", "none"), "none");
}

// A writer that cannot have the file to itself within a few seconds, as
// another process keeps it locked, gives up with the reason and leaves the
// file as it was.
TEST(FileReplace, AFileLockedByAnotherProcessForTooLongIsLeftAsItWas) {
    TestFolder folder, configuration;
    const ConfigurationFolderIn configurationFolder(configuration);
    const std::string file = folder / "Quorvane.ini";
    const std::string old = "[Form]\r\nTop=1\r\n";
    folder.write("Quorvane.ini", old);
    ASSERT_EQ(::link(file.c_str(), (folder / "Second name.ini").c_str()), 0);
    const pid_t holder = childHoldingTheLockOf(file);
    const Reaper reaper{holder};
    ASSERT_GT(holder, 0);
    EXPECT_THROW(ReplaceFileContents(file, "[Form]\r\nTop=2\r\n"), EWriteError);
    EXPECT_EQ(GetLastOSError(), OSErrorCode::SharingViolation);
    EXPECT_EQ(folder.read("Quorvane.ini"), old);
    EXPECT_FALSE(std::filesystem::exists(configuration / "quorvane")) << "no copy of the old bytes was made";
}

// The copy a killed writer left is applied while no other process rewrites
// the file: one that holds the file, as it rewrites it now, has the copy wait
// for a later look rather than see its new bytes overwritten with old ones.
TEST(FileReplace, AKilledRewriteIsUndoneOnlyWhileNoOtherRewriteHoldsTheFile) {
    TestFolder folder, configuration;
    const ConfigurationFolderIn configurationFolder(configuration);
    const std::string file = folder / "Quorvane.ini";
    const std::string old = "[Form]\r\nTop=100\r\n; " + std::string(3000, 'o') + "\r\n";
    folder.write("Quorvane.ini", old);
    ASSERT_EQ(::link(file.c_str(), (folder / "Second name.ini").c_str()), 0);
    const pid_t writer = childStoppedMidRewriteInPlace(file, "[Form]\r\nTop=5\r\n" + std::string(5000, 'n'));
    ASSERT_GT(writer, 0);
    killAndWait(writer);
    const std::string left = folder.read("Quorvane.ini");
    ASSERT_NE(left, old);
    {
        const pid_t holder = childHoldingTheLockOf(file);
        const Reaper reaper{holder};
        ASSERT_GT(holder, 0);
        RestoreUnfinishedRewrites();
        EXPECT_EQ(folder.read("Quorvane.ini"), left);
        EXPECT_FALSE(std::filesystem::is_empty(configuration / "quorvane"));
    }
    RestoreUnfinishedRewrites();
    EXPECT_EQ(folder.read("Quorvane.ini"), old);
    EXPECT_TRUE(std::filesystem::is_empty(configuration / "quorvane"));
}

// The copies of old bytes go only into a folder that is no link: a link put
// in the copy folder's place (by another user, where the temporary folder
// lies in a folder everyone may write, or where root runs with another
// user's home) would choose which of the user's folders gets them. The copy
// goes to the next folder instead, and still undoes a killed rewrite.
TEST(FileReplace, ACopyFolderThatIsALinkGetsNoCopy) {
    TestFolder folder, configuration, elsewhere, temporary;
    const ScopedEnvironment configurationFolder("XDG_CONFIG_HOME", configuration.path());
    const ScopedEnvironment temporaryFolder("TMPDIR", temporary.path());
    ASSERT_EQ(::chmod(elsewhere.path().c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), (configuration / "quorvane").c_str()), 0);
    const std::string file = folder / "Quorvane.ini";
    const std::string old = "[Form]\r\nTop=100\r\n; " + std::string(3000, 'o') + "\r\n";
    folder.write("Quorvane.ini", old);
    ASSERT_EQ(::link(file.c_str(), (folder / "Second name.ini").c_str()), 0);
    const pid_t writer = childStoppedMidRewriteInPlace(file, "[Form]\r\nTop=5\r\n" + std::string(5000, 'n'));
    ASSERT_GT(writer, 0);
    const std::string temporaryCopies = temporary / ("quorvane-" + std::to_string(::geteuid()));
    const bool copiedAside =
        std::filesystem::is_directory(temporaryCopies) && !std::filesystem::is_empty(temporaryCopies);
    const bool copiedThroughTheLink = !std::filesystem::is_empty(elsewhere.path());
    killAndWait(writer);
    EXPECT_FALSE(copiedThroughTheLink);
    EXPECT_TRUE(copiedAside);
    RestoreUnfinishedRewrites();
    EXPECT_EQ(folder.read("Quorvane.ini"), old);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

// A writer killed while it writes the new contents has not touched the file
// yet: they go into the copy first, and the file keeps its old bytes; the
// next read removes the copy and leaves the file as it is.
TEST(FileReplace, AWriterKilledBeforeTheFileGetsItsNewBytesLeavesTheOldOnes) {
    for (const bool longer : {true, false}) {
        SCOPED_TRACE(longer ? "longer new contents" : "shorter new contents");
        TestFolder folder, configuration;
        const ConfigurationFolderIn configurationFolder(configuration);
        const std::string file = folder / "Quorvane.ini";
        const std::string old = "[Form]\r\nTop=100\r\n; " + std::string(3000, 'o') + "\r\n";
        folder.write("Quorvane.ini", old);
        ASSERT_EQ(::link(file.c_str(), (folder / "Second name.ini").c_str()), 0);
        const pid_t writer =
            childStoppedMidWrite(file, "[Form]\r\nTop=5\r\n" + std::string(longer ? 5000 : 1000, 'n'));
        ASSERT_GT(writer, 0);
        killAndWait(writer);
        EXPECT_EQ(folder.read("Quorvane.ini"), old);
        EXPECT_FALSE(std::filesystem::is_empty(configuration / "quorvane"));
        EXPECT_EQ(TIniFile(file).ReadString("Form", "Top", ""), "100");
        EXPECT_EQ(folder.read("Quorvane.ini"), old);
        EXPECT_TRUE(std::filesystem::is_empty(configuration / "quorvane"));
    }
}

// The copy a rewrite in place keeps is on the disk before the file changes,
// with the same few syncs whatever the size: syncing it once per piece the
// writer writes made the editor's save of a large file with a second name
// several times slower.
TEST(FileReplace, ARewriteInPlaceSyncsAsOftenWhateverItsSize) {
    TestFolder folder, configuration;
    const ConfigurationFolderIn configurationFolder(configuration);
    const std::string file = folder / "page.htm";
    folder.write("page.htm", "<p>the old page</p>");
    ASSERT_EQ(::link(file.c_str(), (folder / "second name.htm").c_str()), 0);
    auto syncsOfSaving = [&](std::size_t size) {
        const std::string contents = settingsOf('A', 0, size / 16);
        const unsigned long long before = RewriteInPlaceSyncs();
        ReplaceFileContents(file, static_cast<Int64>(contents.size()), writerInPieces(contents));
        EXPECT_EQ(folder.read("second name.htm"), contents);
        return RewriteInPlaceSyncs() - before;
    };
    const unsigned long long small = syncsOfSaving(64 * 1024);
    const unsigned long long large = syncsOfSaving(4 * 1024 * 1024);
    EXPECT_EQ(large, small);
    EXPECT_LE(large, 3u);
}

// The version before this one recorded each new piece in the copy just
// before the file got it: a copy it left, holding the new bytes only as far
// as its writer got, still undoes that writer's rewrite, and still leaves a
// file edited since as it is.
TEST(FileReplace, ACopyThatRecordsTheNewBytesInPartIsStillApplied) {
    const std::string old = "[Form]\r\nTop=100\r\n; " + std::string(3000, 'o') + "\r\n";
    const std::string contents = "[Form]\r\nTop=5\r\n" + std::string(5000, 'n');
    const std::string written = contents.substr(0, 2000);
    const std::string left =
        written + old.substr(written.size()) + std::string(contents.size() - old.size(), '\0');
    std::string edited = left;
    edited[2500] = 'e';
    for (const bool editedSince : {false, true}) {
        SCOPED_TRACE(editedSince ? "edited since" : "as the writer left it");
        TestFolder folder, configuration;
        const ScopedEnvironment configurationFolder("XDG_CONFIG_HOME", configuration.path());
        const std::string file = folder / "Quorvane.ini";
        folder.write("Quorvane.ini", editedSince ? edited : left);
        struct stat target {};
        ASSERT_EQ(::stat(file.c_str(), &target), 0);
        const std::string copies = configuration / "quorvane";
        ASSERT_EQ(::mkdir(copies.c_str(), 0700), 0);
        // Its writer never runs, as no process has the largest id.
        TestFolder::writeFile(copies + "/rewrite-2147483647-1-0.copy",
                              "recording " + std::to_string(target.st_dev) + " " +
                                  std::to_string(target.st_ino) + " " + std::to_string(old.size()) + " " +
                                  std::to_string(contents.size()) + " " + std::to_string(file.size()) + "\n" +
                                  file + old + written);
        ::chmod((copies + "/rewrite-2147483647-1-0.copy").c_str(), 0600);
        RestoreUnfinishedRewrites();
        EXPECT_EQ(folder.read("Quorvane.ini"), editedSince ? edited : old);
        EXPECT_TRUE(std::filesystem::is_empty(copies));
    }
}

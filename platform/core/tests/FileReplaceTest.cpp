#include "platform/core/FileReplace.h"

#include "ChildProcess.h"
#include "TestFolder.h"
#include "platform/core/Classes.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
        TestFolder folder;
        if (!boundChildCanReach(folder.path()))
            GTEST_SKIP() << "the temporary folder is closed to other users";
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

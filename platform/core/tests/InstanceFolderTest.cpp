#include "platform/core/InstanceFolder.h"

#include "TestFolder.h"
#include "platform/core/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TemporaryBase {
public:
    explicit TemporaryBase(const std::string& Path) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", Path.c_str(), 1);
    }
    ~TemporaryBase() {
        if (old_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", old_.c_str(), 1);
    }

private:
    std::string old_;
};

mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode;
}

// A second process that makes its own folder, leaves a file in it and runs
// until it is told to end.
class OtherProcess {
public:
    OtherProcess() {
        int toParent[2], toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            const std::string folder = GetInstanceTempFolder();
            std::ofstream(folder + "Att.lst") << "tile.gif\r\n";
            [[maybe_unused]] const ssize_t told = ::write(toParent[1], folder.data(), folder.size());
            ::close(toParent[1]);
            char ignored;
            [[maybe_unused]] const ssize_t ended = ::read(toChild[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        endSignal_ = toChild[1];
        char buffer[4096];
        for (ssize_t got; (got = ::read(toParent[0], buffer, sizeof buffer)) > 0;)
            folder_.append(buffer, static_cast<std::size_t>(got));
        ::close(toParent[0]);
    }
    ~OtherProcess() { End(); }
    const std::string& Folder() const { return folder_; }
    void End() {
        if (pid_ <= 0) return;
        ::close(endSignal_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int endSignal_ = -1;
    std::string folder_;
};

TEST(InstanceFolder, EachProcessHasAFolderOfItsOwnAndOnlyThoseOfEndedOnesAreRemoved) {
    TestFolder base;
    TemporaryBase tmpdir(base.path());
    OtherProcess running, ended;
    ended.End();
    ASSERT_FALSE(running.Folder().empty());
    ASSERT_TRUE(DirectoryExists(ended.Folder()));

    const AnsiString mine = GetInstanceTempFolder();
    EXPECT_TRUE(mine.starts_with(GetTempFolder() + "instance-")) << mine;
    EXPECT_EQ(mine.back(), '/');
    EXPECT_EQ(modeOf(mine) & 0777, 0700u);
    EXPECT_NE(mine, running.Folder());
    EXPECT_TRUE(FileExists(running.Folder() + "Att.lst"));
    EXPECT_FALSE(DirectoryExists(ended.Folder()));
    EXPECT_EQ(GetInstanceTempFolder(), mine);

    // Once the other process has ended, the next folder made takes its folder away.
    running.End();
    ::rmdir(mine.c_str());
    const AnsiString next = GetInstanceTempFolder();
    EXPECT_TRUE(DirectoryExists(next));
    EXPECT_FALSE(DirectoryExists(running.Folder()));
}

} // namespace

#include "platform/core/InstanceFolder.h"

#include "ScopedEnvironment.h"
#include "TestFolder.h"
#include "platform/core/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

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
            const std::string folder = GetInstanceTempFolder().Folder;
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

std::string ownName() {
    return "quorvane-" + std::to_string(::geteuid());
}

// Made as the program is loaded, so destroyed after any static made later,
// as a window kept in a static is: as it goes it asks whether its folders are
// the process's and takes its page out of each.
struct ReaderAtTheEnd {
    std::vector<std::string> folders;
    ~ReaderAtTheEnd() {
        for (const std::string& folder : folders) {
            if (!IsInstanceTempFolder(folder)) std::_Exit(1);
            std::remove((folder + "marrowind.htm").c_str());
        }
    }
} readerAtTheEnd;

std::vector<std::string> instanceFoldersIn(const std::string& place) {
    std::vector<std::string> found;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(place + "/" + ownName(), missing))
        found.push_back(entry.path().string());
    return found;
}

TEST(InstanceFolder, EachProcessHasAFolderOfItsOwnAndOnlyThoseOfEndedOnesAreRemoved) {
    TestFolder base;
    ScopedEnvironment tmpdir("TMPDIR", base.path());
    OtherProcess running, ended;
    ended.End();
    ASSERT_FALSE(running.Folder().empty());
    ASSERT_TRUE(DirectoryExists(ended.Folder()));

    const AnsiString mine = GetInstanceTempFolder().Folder;
    EXPECT_TRUE(mine.starts_with(GetTempFolder() + "instance-")) << mine;
    EXPECT_EQ(mine.back(), '/');
    EXPECT_EQ(modeOf(mine) & 0777, 0700u);
    EXPECT_NE(mine, running.Folder());
    EXPECT_TRUE(FileExists(running.Folder() + "Att.lst"));
    EXPECT_FALSE(DirectoryExists(ended.Folder()));
    EXPECT_EQ(GetInstanceTempFolder().Folder, mine);

    // Once the other process has ended, the next folder made takes its folder away.
    running.End();
    ::rmdir(mine.c_str());
    const AnsiString next = GetInstanceTempFolder().Folder;
    EXPECT_TRUE(DirectoryExists(next));
    EXPECT_FALSE(DirectoryExists(running.Folder()));
}

TEST(InstanceFolder, AFolderLeftHalfMadeByAKilledStartIsRemovedByTheNext) {
    TestFolder base;
    const std::string own = base / ownName();
    ::mkdir(own.c_str(), 0700);
    const std::string empty = own + "/.new-Ab3dE6", withFile = own + "/.new-xY9zW1";
    ::mkdir(empty.c_str(), 0700);
    ::mkdir(withFile.c_str(), 0700);
    TestFolder::writeFile(withFile + "/Att.lst", "tile.gif\r\n");

    const AnsiString mine = GetInstanceTempFolder({base.path()}).Folder;
    EXPECT_TRUE(mine.starts_with(own + "/instance-")) << mine;
    EXPECT_FALSE(DirectoryExists(empty));
    EXPECT_FALSE(DirectoryExists(withFile));
}

// Another user holds every fixed name: the folder made under a random name
// instead is made once, not at each call.
TEST(InstanceFolder, WhenEveryFixedNameIsTakenOneFolderIsMadeAndKept) {
    TestFolder base;
    ScopedEnvironment tmpdir("TMPDIR", base.path());
    base.write(ownName(), "taken");
    for (int name = 1; name < 16; ++name)
        base.write(ownName() + "-" + std::to_string(name), "taken");

    const AnsiString temporary = GetTempFolder();
    const AnsiString mine = GetInstanceTempFolder({base.path()}).Folder;
    EXPECT_EQ(GetTempFolder(), temporary);
    EXPECT_EQ(GetInstanceTempFolder({base.path()}).Folder, mine);
    EXPECT_TRUE(mine.starts_with(temporary + "instance-")) << mine;
    int folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(base.path()))
        folders += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(folders, 1);
}

TEST(InstanceFolder, ThePlacesThatRefuseAreNamedWithTheirReasonsAndTheNextIsTaken) {
    TestFolder base;
    base.write("file", "not a folder");
    const std::string runtime = base / "runtime";
    ::mkdir(runtime.c_str(), 0700);

    const TInstanceTempFolder taken = GetInstanceTempFolder({base / "file", base / "missing", runtime});
    EXPECT_TRUE(taken.Folder.starts_with(runtime + "/" + ownName() + "/instance-")) << taken.Folder;
    EXPECT_TRUE(IsInstanceTempFolder(taken.Folder));
    ASSERT_EQ(taken.Refused.size(), 2u);
    EXPECT_EQ(taken.Refused[0].Place, base / "file");
    EXPECT_EQ(taken.Refused[0].Reason, "The system cannot find the path specified.");
    EXPECT_EQ(taken.Refused[1].Place, base / "missing");
    EXPECT_EQ(taken.Refused[1].Reason, "The system cannot find the file specified.");

    const TInstanceTempFolder none = GetInstanceTempFolder({base / "file", "relative"});
    EXPECT_EQ(none.Folder, "");
    ASSERT_EQ(none.Refused.size(), 2u);
    EXPECT_EQ(none.Refused[1].Reason, "The parameter is incorrect.");
    EXPECT_FALSE(IsInstanceTempFolder(""));
    EXPECT_FALSE(IsInstanceTempFolder(runtime + "/"));
}

TEST(InstanceFolder, TheTemporaryFolderComesFirstThenTheDesktopsRuntimeAndCacheFolders) {
    TestFolder base;
    const std::string home = base / "home";
    ::mkdir(home.c_str(), 0700);
    ScopedEnvironment homeVariable("HOME", home);
    {
        ScopedEnvironment tmpdir("TMPDIR", "/elsewhere");
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        ScopedEnvironment cache("XDG_CACHE_HOME", base / "cache");
        EXPECT_EQ(TemporaryPlaces(), (std::vector<AnsiString>{"/elsewhere", SystemTempBase(),
                                                              "/run/user/1000", base / "cache"}));
    }
    ScopedEnvironment tmpdir("TMPDIR", std::nullopt);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnvironment cache("XDG_CACHE_HOME", std::nullopt);
    EXPECT_EQ(TemporaryPlaces(), (std::vector<AnsiString>{SystemTempBase(), home + "/.cache"}));
    // A missing cache folder is made, private to the user, as the desktop's rules ask.
    struct stat info {};
    ASSERT_EQ(::stat((home + "/.cache").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A folder held for each set of places, each with a page in it, and all of
// them asked about last of all: the process's own end removes them once
// they are empty, after that last static.
TEST(InstanceFolder, AStaticThatGoesLastStillFindsItsFoldersWhichGoAfterIt) {
    GTEST_FLAG_SET(death_test_style, "fast");
    TestFolder base;
    const std::vector<std::string> places = {base / "one", base / "two", base / "three"};
    for (const std::string& place : places)
        ::mkdir(place.c_str(), 0700);
    EXPECT_EXIT(
        {
            // A walk through freed folders may run on forever.
            ::alarm(60);
            for (const std::string& place : places) {
                const std::string folder = GetInstanceTempFolder({place}).Folder;
                TestFolder::writeFile(folder + "marrowind.htm", "page");
                readerAtTheEnd.folders.push_back(folder);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    for (const std::string& place : places)
        EXPECT_EQ(instanceFoldersIn(place), std::vector<std::string>{}) << place;
}

} // namespace

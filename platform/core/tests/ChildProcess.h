// Running part of a test in a child process, as another user where the test
// needs the folder permissions that root passes, with folders both may use.
#pragma once

#include "ScopedEnvironment.h"
#include "TestFolder.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

constexpr uid_t nobody = 65534;
// A child's exit code for a test it cannot run here.
constexpr int CannotRunHere = 77;

// Runs body in a child process and gives its exit code (-1 when it did not exit).
inline int inChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Root passes every folder permission, so a child running as root becomes
// "nobody" first.
inline bool becomeBoundByFolderPermissions() {
    return ::geteuid() != 0 || (::setgid(nobody) == 0 && ::setuid(nobody) == 0);
}

// Whether the child that becomeBoundByFolderPermissions makes may walk
// through every folder above path: a private temporary folder ($TMPDIR in a
// home folder) keeps "nobody" out of the test's folder.
inline bool boundChildCanReach(const std::string& path) {
    if (::geteuid() != 0) return true;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos && slash + 1 < path.size();
         slash = path.find('/', slash + 1)) {
        struct stat info {};
        if (::stat(path.substr(0, slash).c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
}

// Makes the folder one the process may read and not add files to, the file
// in it one it may write.
inline void closeFolderToNewFiles(const TestFolder& folder, const std::string& name) {
    ::chmod((folder / name).c_str(), 0666);
    ::chmod(folder.path().c_str(), 0555);
}

// Points the user's configuration folder, where a rewrite in place keeps its
// copy, at a folder of the test's own that the child may write as well.
class ConfigurationFolderIn {
public:
    explicit ConfigurationFolderIn(const TestFolder& folder) : variable_("XDG_CONFIG_HOME", folder.path()) {
        ::chmod(folder.path().c_str(), 0777);
    }

private:
    ScopedEnvironment variable_;
};

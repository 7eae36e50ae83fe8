// A scratch folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class TestFolder {
public:
    // mkdtemp overwrites the trailing XXXXXX of the pattern in place, so it needs the writable
    // buffer of pattern; the name it made becomes path_, and a failure throws before any folder
    // exists to remove.
    TestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "core-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder() {
        std::error_code ignored;
        // Owner rights are given back to the folder itself first, so it is still removed after a
        // test took them away; errors go into ignored because a destructor must not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    // The folder's path with a trailing "/".
    std::string path() const { return path_ + "/"; }
    // folder / "a.ini" gives "<folder>/a.ini" as a plain string.
    std::string operator/(const std::string& name) const { return path() + name; }

    void write(const std::string& name, const std::string& bytes) const { writeFile(path() + name, bytes); }
    std::string read(const std::string& name) const { return readFile(path() + name); }

    static void writeFile(const std::string& fullName, const std::string& bytes) {
        // The file is created or truncated, written and closed in one expression; a failure is not
        // reported.
        std::ofstream(fullName, std::ios::binary) << bytes;
    }
    static std::string readFile(const std::string& fullName) {
        std::ifstream in(fullName, std::ios::binary);
        // A missing or unreadable file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};

// The file is text, a record a line, its fields apart by tabs: a heading,
// fontconfig's version, the environment, the stamps of the files and folders
// fontconfig read or would read, the matches and an end line, without which
// the file is taken as cut short.
#include "platform/win/FontMatchCache.h"

#include "platform/core/ConfigurationFolder.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* Heading = "quorvane font matches 1";
constexpr const char* EndLine = "end";

// What steers fontconfig's reading and its matching (the language among it).
constexpr const char* SteeringVariables[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG",       "LC_ALL",       "LC_CTYPE",
    "LANG",            "HOME",            "XDG_CONFIG_HOME",    "XDG_DATA_HOME", "XDG_DATA_DIRS"};

using Fields = std::vector<std::string>;

std::string joined(const Fields& fields) {
    std::string line;
    for (std::size_t index = 0; index < fields.size(); ++index)
        line += (index ? "\t" : "") + fields[index];
    return line;
}

Fields split(const std::string& line) {
    Fields fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::string variableValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string("=") + value : "unset";
}

// Enough of a file's identity to tell any change to it or, for a folder, to
// the names in it; "missing" for one that is not there.
std::string stampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return "missing";
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
           std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec) + ":" + std::to_string(status.st_ctim.tv_sec) + "." +
           std::to_string(status.st_ctim.tv_nsec);
}

// The places the usual configuration reads from the user's home, which can
// appear after the matches are kept.
std::vector<std::string> userPlaces() {
    const std::string home = HomeFolder();
    const std::string configuration = BaseFolder("XDG_CONFIG_HOME", ".config") + "/fontconfig";
    return {configuration,
            configuration + "/fonts.conf",
            configuration + "/conf.d",
            home + "/.fonts.conf",
            home + "/.fonts.conf.d",
            home + "/.fonts",
            BaseFolder("XDG_DATA_HOME", ".local/share") + "/fonts"};
}

void takeAll(std::set<std::string>& paths, FcStrList* list) {
    if (!list) return;
    while (const FcChar8* path = FcStrListNext(list))
        paths.insert(reinterpret_cast<const char*>(path));
    FcStrListDone(list);
}

// Fontconfig's configuration files and the folders that hold them (where a
// file it would include can appear), its font folders and those below them,
// the user's places and the chosen files.
std::set<std::string> pathsRead(const FontMatches& matches) {
    std::set<std::string> paths;
    std::set<std::string> configurationFiles;
    takeAll(configurationFiles, FcConfigGetConfigFiles(nullptr));
    for (const std::string& file : configurationFiles) {
        paths.insert(file);
        paths.insert(file.substr(0, file.find_last_of('/')));
    }
    takeAll(paths, FcConfigGetConfigDirs(nullptr));
    takeAll(paths, FcConfigGetFontDirs(nullptr));
    for (const std::string& place : userPlaces())
        paths.insert(place);
    for (const auto& [key, file] : matches)
        if (file) paths.insert(file->path);
    return paths;
}

bool holdsSeparator(const std::string& text) {
    return text.find_first_of("\t\n") != std::string::npos;
}

std::vector<Fields> recordsOf(const FontMatches& matches) {
    std::vector<Fields> records{{Heading}, {"fontconfig", std::to_string(FcGetVersion())}};
    for (const char* name : SteeringVariables)
        records.push_back({"variable", name, variableValue(name)});
    for (const std::string& path : pathsRead(matches))
        records.push_back({"stamp", path, stampOf(path)});
    for (const auto& [key, file] : matches) {
        const auto& [family, bold, italic] = key;
        Fields record{file ? "match" : "none", family, bold ? "1" : "0", italic ? "1" : "0"};
        if (file) record.insert(record.end(), {file->path, std::to_string(file->index), file->family});
        records.push_back(record);
    }
    records.push_back({EndLine});
    return records;
}

// A record of the environment or of a stamp holds while it reads as it is now.
bool stillHolds(const Fields& record) {
    if (record[0] == "fontconfig") return record.size() == 2 && record[1] == std::to_string(FcGetVersion());
    if (record[0] == "variable") return record.size() == 3 && record[2] == variableValue(record[1].c_str());
    if (record[0] == "stamp") return record.size() == 3 && record[2] == stampOf(record[1]);
    return false;
}

bool addMatch(FontMatches& matches, const Fields& record) {
    const bool found = record[0] == "match";
    if (record.size() != (found ? 7u : 4u)) return false;
    auto key = std::make_tuple(record[1], record[2] == "1", record[3] == "1");
    if (!found) {
        matches.emplace(key, std::nullopt);
        return true;
    }
    char* end = nullptr;
    const long index = std::strtol(record[5].c_str(), &end, 10);
    if (record[5].empty() || *end != '\0') return false;
    matches.emplace(key, FontFile{record[4], static_cast<int>(index), record[6]});
    return true;
}

} // namespace

std::string FontMatchCacheFile() {
    return UserCacheFolder() + "/quorvane/font-matches";
}

std::optional<FontMatches> ReadFontMatchCache(const std::string& File) {
    std::ifstream stream(File);
    std::string line;
    if (!std::getline(stream, line) || line != Heading) return std::nullopt;
    FontMatches matches;
    while (std::getline(stream, line)) {
        if (line == EndLine) return matches;
        const Fields record = split(line);
        if (record.empty()) return std::nullopt;
        const bool isMatch = record[0] == "match" || record[0] == "none";
        if (isMatch ? !addMatch(matches, record) : !stillHolds(record)) return std::nullopt;
    }
    return std::nullopt;
}

void WriteFontMatchCache(const std::string& File, const FontMatches& Matches) {
    std::string contents;
    for (const Fields& record : recordsOf(Matches)) {
        for (const std::string& field : record)
            if (holdsSeparator(field)) return;
        contents += joined(record) + "\n";
    }
    const std::string folder = File.substr(0, File.find_last_of('/'));
    if (!CreatePrivateFolders(folder)) return;
    // Written aside and renamed over, so that a reader finds the old file or
    // the whole new one.
    std::string aside = File + ".XXXXXX";
    const int descriptor = ::mkstemp(aside.data());
    if (descriptor < 0) return;
    const bool written = ::write(descriptor, contents.data(), contents.size()) ==
                         static_cast<ssize_t>(contents.size());
    if (::close(descriptor) != 0 || !written || std::rename(aside.c_str(), File.c_str()) != 0)
        ::unlink(aside.c_str());
}

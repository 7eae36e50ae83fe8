// The font files fontconfig chose in an earlier run, kept in the user's cache
// folder with what fontconfig read to choose them: its configuration files,
// the font folders, the user's places for either, and the environment that
// steers it. Loading fontconfig parses dozens of configuration files and
// every match runs its rules, the longest part of a start; while none of
// that has changed, the same choice is read back instead.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

struct FontFile {
    std::string path;
    int index = 0;
    std::string family;
};

// Family, bold, italic: the file chosen, or none where nothing matched.
using FontMatches = std::map<std::tuple<std::string, bool, bool>, std::optional<FontFile>>;

// "quorvane/font-matches" in the user's cache folder.
std::string FontMatchCacheFile();

// The matches kept in File, or none when it is missing or unreadable, or when
// anything fontconfig reads has changed since they were kept.
std::optional<FontMatches> ReadFontMatchCache(const std::string& File);

// Keeps Matches in File with the present state of what fontconfig read; call
// with fontconfig loaded. A file that cannot be written is left out: the next
// run asks fontconfig again.
void WriteFontMatchCache(const std::string& File, const FontMatches& Matches);

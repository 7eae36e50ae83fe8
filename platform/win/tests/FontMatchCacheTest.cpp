/*
 * Tests the font match cache that WriteFontMatchCache puts on disk and ReadFontMatchCache reads
 * back. The cache is keyed by a face name and two flags, and each entry holds a FontFile or no
 * match. The fixture points XDG_DATA_HOME and FC_LANG at the test's folder and language, so a test
 * can change what fontconfig reads. A read must give nothing once the language, a user's font
 * folder or a chosen file has changed, or once the file is damaged or missing. The last test runs
 * StartReadingFonts and polls for the cache it writes under XDG_CACHE_HOME.
 */
#include "platform/win/FontMatchCache.h"

#include "platform/win/FontFace.h"

#include "platform/core/tests/ScopedEnvironment.h"
#include "platform/core/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

class FontMatchCacheTest : public ::testing::Test {
protected:
    // Two matches share one file at different indexes, one has an empty family, and one face has
    // no match, so a round trip must keep all three kinds.
    FontMatchCacheTest() {
        TestFolder::writeFile(fontFile, "a font");
        matches.emplace(std::make_tuple("Liberation Sans", false, false), FontFile{fontFile, 0, "Liberation Sans"});
        matches.emplace(std::make_tuple("Liberation Sans", true, true), FontFile{fontFile, 2, ""});
        matches.emplace(std::make_tuple("Nowhere Sans", true, false), std::nullopt);
    }

    TestFolder folder;
    // The user's places for fonts lie in the test's folder, where a test can make them.
    ScopedEnvironment dataHome{"XDG_DATA_HOME", folder / "data"};
    ScopedEnvironment language{"FC_LANG", "en"};
    const std::string fontFile = folder / "Sans.ttf";
    const std::string cache = folder / "cache/quorvane/font-matches";
    FontMatches matches;
};

TEST_F(FontMatchCacheTest, KeptMatchesReadBackWhileNothingChanged) {
    WriteFontMatchCache(cache, matches);
    // The folder the cache is made in is readable, writable and searchable by its owner alone.
    EXPECT_EQ(std::filesystem::status(folder / "cache/quorvane").permissions(), std::filesystem::perms::owner_all);
    const std::optional<FontMatches> kept = ReadFontMatchCache(cache);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), matches.size());
    for (const auto& [key, file] : matches) {
        // at throws if a key was lost; a missing match must read back as missing, and a present
        // one must keep its path, index and family.
        const std::optional<FontFile>& read = kept->at(key);
        ASSERT_EQ(read.has_value(), file.has_value());
        if (!file) continue;
        EXPECT_EQ(read->path, file->path);
        EXPECT_EQ(read->index, file->index);
        EXPECT_EQ(read->family, file->family);
    }
}

TEST_F(FontMatchCacheTest, AChangeToWhatFontconfigReadsSetsTheMatchesAside) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"another language", [] { ::setenv("FC_LANG", "de", 1); }},
        {"a user's font folder made", [this] { std::filesystem::create_directories(folder / "data/fonts"); }},
        {"a chosen file rewritten", [this] { TestFolder::writeFile(fontFile, "another font"); }},
        {"a chosen file gone", [this] { std::filesystem::remove(fontFile); }},
    };
    // Each case restores the language and the font file, writes a cache and checks that it reads,
    // makes one change and expects the read to fail. Removing data then undoes the folder case for
    // the next case.
    for (const auto& [change, make] : changes) {
        SCOPED_TRACE(change);
        ::setenv("FC_LANG", "en", 1);
        TestFolder::writeFile(fontFile, "a font");
        WriteFontMatchCache(cache, matches);
        ASSERT_TRUE(ReadFontMatchCache(cache));
        make();
        EXPECT_FALSE(ReadFontMatchCache(cache));
        std::filesystem::remove_all(folder / "data");
    }
}

TEST_F(FontMatchCacheTest, AFileThatIsMissingOrDamagedKeepsNothing) {
    EXPECT_FALSE(ReadFontMatchCache(cache));
    WriteFontMatchCache(cache, matches);
    const std::string whole = TestFolder::readFile(cache);
    // Each damaged form is cut from a real file: the file without its final end line, the heading
    // line alone, and everything from the first match record on.
    const std::string withoutEnd = whole.substr(0, whole.rfind("end\n"));
    const std::string heading = whole.substr(0, whole.find('\n') + 1);
    const std::string firstMatch = whole.substr(whole.find("match\t"));
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"another heading", "quorvane font matches 0\n" + whole.substr(heading.size())},
        {"cut short", withoutEnd},
        {"an index that is no number", withoutEnd.substr(0, withoutEnd.find("match\t")) +
                                           "match\tLiberation Sans\t0\t0\t/f.ttf\tx\tLiberation Sans\nend\n"},
        {"a match short of fields", withoutEnd.substr(0, withoutEnd.find("match\t")) + "match\tSans\t0\nend\n"},
        {"an unknown record", heading + "unknown\tx\n" + firstMatch},
    };
    for (const auto& [damage, contents] : damaged) {
        SCOPED_TRACE(damage);
        TestFolder::writeFile(cache, contents);
        EXPECT_FALSE(ReadFontMatchCache(cache));
    }
}

TEST_F(FontMatchCacheTest, MatchesThatATabOrLineBreakWouldSplitAreNotKept) {
    matches.emplace(std::make_tuple("Tab\tSans", false, false), std::nullopt);
    // One key holding a tab stops the whole write, not just that entry, and no file is left.
    WriteFontMatchCache(cache, matches);
    EXPECT_FALSE(std::filesystem::exists(cache));
}

TEST_F(FontMatchCacheTest, TheStandInsReadAheadAreKeptForTheNextStart) {
    ScopedEnvironment cacheHome{"XDG_CACHE_HOME", folder / "home-cache"};
    StartReadingFonts();
    const std::string kept = folder / "home-cache/quorvane/font-matches";
    std::optional<FontMatches> read;
    // The fonts are read ahead in the background, so the test polls every 10 ms for up to 10 s.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !read && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        read = ReadFontMatchCache(kept);
    ASSERT_TRUE(read) << "nothing was kept";
    // All four combinations of the two flags must have been kept.
    for (bool bold : {false, true})
        for (bool italic : {false, true})
            EXPECT_TRUE(read->contains(std::make_tuple("Liberation Sans", bold, italic)));
}

} // namespace

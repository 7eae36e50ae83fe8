/*
 * Tests for reading language files: how one line splits into a key and a value, that the same text
 * reads alike in 8-bit, UTF-8 and both UTF-16 byte orders, how applied entries reach the hint and
 * message texts, and that the English and German files have the same keys. entriesOf loads a file
 * through the Unicode string list and splits each line, and utf16 builds the byte image for the
 * two UTF-16 cases. ApplyLanguageText changes global texts, so the fixture puts them back after
 * each test.
 */
#include "ScratchFolder.h"

#include "app/LanguageFile.h"
#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "unicode/TntClasses.h"

#include <map>
#include <set>

namespace {

// Every line the list holds becomes one entry, keyless ones included, so entries[i] belongs to
// line i and the encoding is left to the string list.
std::vector<TLanguageEntry> entriesOf(const std::string& FileName) {
    TTntStringList lines;
    lines.LoadFromFile(AnsiToWide(FileName));
    std::vector<TLanguageEntry> entries;
    for (Integer i = 0; i < lines.Count(); ++i)
        entries.push_back(SplitLanguageLine(lines.Get(i)));
    return entries;
}

// Writes each UTF-16 code unit as two bytes, high byte first when BigEndian: U+20AC gives 0x20
// 0xAC big-endian and 0xAC 0x20 little-endian. No byte order mark is added, so callers put it in
// front.
std::string utf16(const WideString& Text, bool BigEndian) {
    std::string bytes;
    for (char16_t c : Text) {
        const char low = static_cast<char>(c & 0xFF);
        const char high = static_cast<char>(c >> 8);
        bytes += BigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

class LanguageFileTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    // The tests overwrite the global hint and message texts, so the texts are reset here for the
    // tests that follow.
    void TearDown() override { ResetLanguageTexts(); }
};

// The key is everything before the first '=', kept exactly, including a trailing blank. The value
// is everything after it, with its blanks and any later '=' signs. A line with no '=' gives an
// empty key and value, and a leading '=' gives an empty key.
TEST_F(LanguageFileTest, ALineSplitsAtItsFirstEquals) {
    const struct {
        const char16_t* line;
        const char* key;
        const char16_t* value;
    } cases[] = {
        {u"lApplyWiz=Go", "lApplyWiz", u"Go"},
        {u"lApplyWiz =Go", "lApplyWiz ", u"Go"},
        {u"mFile=a=b = c", "mFile", u"a=b = c"},
        {u"mFile= spaced ", "mFile", u" spaced "},
        {u"mFile=", "mFile", u""},
        {u"no equals here", "", u""},
        {u"", "", u""},
        {u"=value without key", "", u"value without key"},
        {u"mHelp=Hilfe \u00fc\u4e2d", "mHelp", u"Hilfe \u00fc\u4e2d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToAnsi(c.line));
        const TLanguageEntry entry = SplitLanguageLine(c.line);
        EXPECT_EQ(entry.Key, c.key);
        EXPECT_EQ(entry.Value, c.value);
    }
}

TEST_F(LanguageFileTest, EveryEncodingGivesTheSameEntries) {
    // Both lines end in CRLF, and the size check of 2 shows that the final line break adds no
    // third entry.
    const WideString text = u"hHelp=H\u00e4lp \u20ac\r\nmFile=Datei\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"8-bit without a mark", WideToAnsi(text)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + UTF8Encode(text)},
        {"UTF-16 LE with its mark", "\xFF\xFE" + utf16(text, false)},
        {"UTF-16 BE with its mark", "\xFE\xFF" + utf16(text, true)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // The same name each round, so each write replaces the previous encoding's bytes.
        const std::string file = scratch / "x.lng";
        WriteFile(file, f.bytes);
        const std::vector<TLanguageEntry> entries = entriesOf(file);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].Key, "hHelp");
        EXPECT_EQ(entries[0].Value, u"H\u00e4lp \u20ac");
        EXPECT_EQ(entries[1].Key, "mFile");
    }
}

// A hint key sets HintTexts at its tag, with hHelp at 9 and hZoom at 22. A later entry for the
// same key overwrites an earlier one. Keys match case-sensitively and whole. A window-text key
// such as mFile, or an empty key, is refused with false.
TEST_F(LanguageFileTest, HintsAndMessagesTakeTheirKeysInFileOrder) {
    EXPECT_EQ(HintTexts[9], u"Help");
    EXPECT_EQ(MessExportCap, u"Export");
    EXPECT_TRUE(ApplyLanguageText({"hHelp", u"first"}));
    EXPECT_TRUE(ApplyLanguageText({"hHelp", u"second"}));
    EXPECT_TRUE(ApplyLanguageText({"hZoom", u"Lupe"}));
    EXPECT_TRUE(ApplyLanguageText({"MessExport2", u"auch nach: "}));
    EXPECT_FALSE(ApplyLanguageText({"hhelp", u"case matters"}));
    EXPECT_FALSE(ApplyLanguageText({"hHelp ", u"a blank ends the key"}));
    EXPECT_FALSE(ApplyLanguageText({"mFile", u"a window's text"}));
    EXPECT_FALSE(ApplyLanguageText({"", u"no key"}));
    EXPECT_EQ(HintTexts[9], u"second");
    EXPECT_EQ(HintTexts[22], u"Lupe");
    EXPECT_EQ(MessExport2, u"auch nach: ");
    // Tag 0 and every tag from 23 to HintCount-1 carry no hint text.
    EXPECT_EQ(HintTexts[0], u"");
    for (Integer tag = 23; tag < HintCount; ++tag)
        EXPECT_EQ(HintTexts[tag], u"") << tag;
}

// The English file is what switching back restores: it names every text,
// and its hints and messages are the ones in force before any file is read.
TEST_F(LanguageFileTest, TheShippedFilesNameEveryKeyAndEnglishMatchesTheStartValues) {
    const std::string folder = ProgramFolder() + "/Lang/";
    const std::string english = ReadFile(folder + "English.lng");
    ASSERT_FALSE(english.empty());
    // English.lng must start with neither the UTF-16 LE mark nor the UTF-8 mark, while German.lng
    // below must start with the UTF-8 mark.
    EXPECT_NE(english.substr(0, 2), "\xFF\xFE");
    EXPECT_NE(english.substr(0, 3), "\xEF\xBB\xBF");
    const std::array<WideString, HintCount> startHints = HintTexts;
    // A lambda, so the same sixteen messages can be read before and after the English entries are
    // applied and compared as one vector.
    const auto messages = [] {
        return std::vector<WideString>{MessCopyTxtCap,     MessCopyTxt1,
                                       MessCopyTxt2,       MessExportCap,
                                       MessExport1,        MessExport2,
                                       MessNotExported,    MessNotSaved,
                                       MessLangNotRead,    MessLangGoesOnInEnglish,
                                       MessLangStays,      MessStartFailed,
                                       MessNoTempFolder,   MessNoTempFolderOutcome,
                                       MessPageNotWritten, MessNotCopied};
    };
    const std::vector<WideString> startMessages = messages();
    std::set<AnsiString> englishKeys;
    for (const TLanguageEntry& entry : entriesOf(folder + "English.lng")) {
        englishKeys.insert(entry.Key);
        ApplyLanguageText(entry);
    }
    // 82 distinct keys. A repeated key would not raise this count, because the set holds each key
    // once.
    EXPECT_EQ(englishKeys.size(), 82u);
    EXPECT_EQ(HintTexts, startHints);
    EXPECT_EQ(messages(), startMessages);

    EXPECT_EQ(ReadFile(folder + "German.lng").substr(0, 3), "\xEF\xBB\xBF");
    // The map keeps the last value of a repeated key, and its keys go into a set so they can be
    // compared with English key for key.
    std::map<AnsiString, WideString> german;
    for (const TLanguageEntry& entry : entriesOf(folder + "German.lng"))
        german[entry.Key] = entry.Value;
    std::set<AnsiString> germanKeys;
    for (const auto& [key, value] : german)
        germanKeys.insert(key);
    EXPECT_EQ(germanKeys, englishKeys);
    // A spot check that an umlaut comes through the UTF-8 reading.
    EXPECT_EQ(german["lSaturate"], u"S\u00e4ttigung");
}

} // namespace

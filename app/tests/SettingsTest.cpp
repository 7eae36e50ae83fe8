/*
 * Tests the program's ini settings. ReadSettings turns a TIniFile into a TQuorvaneSettings, giving
 * each key a default, and WriteClosingSettings stores the window bounds, the language file and the
 * database when the program closes. Each test writes its own ini text into a scratch folder. A
 * value that does not parse falls back to its key's default without affecting the other keys or
 * the file.
 */
#include "ScratchFolder.h"

#include "app/Settings.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Idents.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Members are built in declaration order, so folder exists before this path is taken from it.
    std::string iniName = folder / "Quorvane.ini";

    TQuorvaneSettings read(const std::string& Text) {
        WriteFile(iniName, Text);
        return ReadSettings(TIniFile(iniName));
    }
};

// A missing file is no error: every field takes its default.
TEST_F(SettingsTest, WithoutAFileEveryKeyHasItsDefault) {
    const TQuorvaneSettings s = ReadSettings(TIniFile(folder / "missing.ini"));
    EXPECT_EQ(s.Top, 100);
    EXPECT_EQ(s.Left, 100);
    EXPECT_EQ(s.Height, 600);
    EXPECT_EQ(s.Width, 700);
    EXPECT_EQ(s.LangFile, "English.lng");
    EXPECT_EQ(s.LastDBase, "demo.zelk");
    EXPECT_EQ(s.Opera, "Opera");
    EXPECT_EQ(s.FireFox, "FireFox");
    EXPECT_EQ(s.Event, clRed);
    EXPECT_EQ(s.Identifier, clBlue);
    EXPECT_EQ(s.Key, clGreen);
    EXPECT_EQ(s.NonReserved, clBlack);
    EXPECT_EQ(s.Number, clBlack);
    EXPECT_EQ(s.String, clBlack);
    EXPECT_EQ(s.Symbol, clBlack);
    EXPECT_EQ(s.Back, clWindow);
    EXPECT_TRUE(s.ShowExport && s.InfoPanel && s.Wrap && s.Highlight);
}

// Integers take an optional minus sign and a 0x or 0X prefix, so "0x1F" gives 31. An empty value,
// a word, or digits followed by more text ("12px") all give Top's default of 100.
TEST_F(SettingsTest, IntegersAreDecimalOrHexadecimalAndAnythingElseGivesTheDefault) {
    struct Case {
        const char* text;
        Integer top;
    } cases[] = {{"250", 250},    {"-7", -7}, {"0x1F", 31}, {"0X10", 16},
                 {"twelve", 100}, {"", 100},  {"12px", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(std::string("[Form]\nTop=") + c.text + "\n").Top, c.top);
    }
}

// Booleans go through the integer reader: "0" and "0x0" are false and "2" is true. "no" is not a
// number, so Highlight gets its default, which is true.
TEST_F(SettingsTest, BooleansAreIntegersTrueWhenNotZero) {
    const TQuorvaneSettings s = read("[Form]\nShowExport=0\nInfoPanel=2\nWrap=0x0\nHighlight=no\n");
    EXPECT_FALSE(s.ShowExport);
    EXPECT_TRUE(s.InfoPanel);
    EXPECT_FALSE(s.Wrap);
    EXPECT_TRUE(s.Highlight);
}

// A colour is a number, decimal or hex, or a colour name matched without regard to case
// ("CLNAVY"). The lower-case key "key" still sets Key.
TEST_F(SettingsTest, ColoursAreReadByNameOrByNumber) {
    const TQuorvaneSettings s =
        read("[Color]\nEvent=255\nIdentifier=clRed\nkey=CLNAVY\nBack=-2147483643\nNumber=0x00FF00\n");
    EXPECT_EQ(s.Event, 255);
    EXPECT_EQ(s.Identifier, clRed);
    EXPECT_EQ(s.Key, clNavy);
    EXPECT_EQ(s.Back, clWindow);
    EXPECT_EQ(s.Number, 0x00FF00);
}

// One bad value does not spoil the rest. Top, Wrap, Symbol and Back (a bare "0x") take their
// defaults, while Left, InfoPanel and Event apply. The final check shows that reading leaves the
// file's text unchanged.
TEST_F(SettingsTest, AMalformedValueReadsAsItsKeysDefaultAndTheOthersStillApply) {
    const std::string text = "[Form]\nTop=high\nLeft=20\nWrap=maybe\nInfoPanel=0\n"
                             "[Color]\nSymbol=reddish\nEvent=clNavy\nBack=0x\n";
    const TQuorvaneSettings s = read(text);
    EXPECT_EQ(s.Top, 100);
    EXPECT_EQ(s.Left, 20);
    EXPECT_TRUE(s.Wrap);
    EXPECT_FALSE(s.InfoPanel);
    EXPECT_EQ(s.Symbol, clBlack);
    EXPECT_EQ(s.Event, clNavy);
    EXPECT_EQ(s.Back, clWindow);
    EXPECT_EQ(ReadFile(iniName), text);
}

// Left and Top come from the rectangle's first corner, and Width and Height from its spans: 830-30
// gives 800 and 640-40 gives 600. Keys it does not write, such as Wrap and the path entry,
// survive. The values are read back through the same TIniFile object.
TEST_F(SettingsTest, ClosingWritesBoundsLanguageAndDatabaseAndKeepsTheOtherLines) {
    WriteFile(iniName, "[Form]\nWrap=0\nTop=1\n[Path]\nOpera=/usr/bin/opera\n");
    TIniFile ini(iniName);
    WriteClosingSettings(ini, Rect(30, 40, 830, 640), "Deutsch.lng", "mine.zelk");
    const TQuorvaneSettings s = ReadSettings(ini);
    EXPECT_EQ(s.Left, 30);
    EXPECT_EQ(s.Top, 40);
    EXPECT_EQ(s.Width, 800);
    EXPECT_EQ(s.Height, 600);
    EXPECT_EQ(s.LangFile, "Deutsch.lng");
    EXPECT_EQ(s.LastDBase, "mine.zelk");
    EXPECT_FALSE(s.Wrap);
    EXPECT_EQ(s.Opera, "/usr/bin/opera");
}

// A database is stored by file name alone only when its folder is exactly the program folder,
// after "." segments are dropped. A subfolder, a folder whose name merely starts with the program
// folder's, a relative path with "..", or any other folder keeps the full text, and the empty name
// stays empty.
TEST_F(SettingsTest, ADatabaseInTheProgramFolderIsRememberedByNameAnyOtherByItsWholePath) {
    const struct {
        const char* database;
        const char* remembered;
    } cases[] = {
        {"demo.zelk", "demo.zelk"},
        {"/opt/quorvane/mine.zelk", "mine.zelk"},
        {"/opt/quorvane/./mine.zelk", "mine.zelk"},
        {"/home/ann/mine.zelk", "/home/ann/mine.zelk"},
        {"/opt/quorvane/sub/mine.zelk", "/opt/quorvane/sub/mine.zelk"},
        {"/opt/quorvane-old/mine.zelk", "/opt/quorvane-old/mine.zelk"},
        {"../other.zelk", "../other.zelk"},
        {"", ""},
    };
    // Streaming the database into the failure message names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(RememberedDatabaseName("/opt/quorvane", c.database), c.remembered) << c.database;
}

} // namespace

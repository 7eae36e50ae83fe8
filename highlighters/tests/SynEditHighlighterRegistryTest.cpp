/*
 * Tests how highlighter attributes, whole highlighters and the multi-language highlighter save
 * colours and styles to the registry and read them back. It also tests how an attribute imports
 * colours that an outside development environment keeps in two layouts. Each test points the
 * registry at a file in a temporary folder of its own and writes or saves values there. It then
 * reloads from that file, so assertions see only what reached it. Stored integers are checked
 * value by value through integerValue, and whole highlighters are compared attribute by attribute.
 */
#include "highlighters/SynEditHighlighter.h"

#include "highlighters/SynHighlighterHtml.h"
#include "highlighters/SynHighlighterJScript.h"
#include "highlighters/SynHighlighterMulti.h"

#include "platform/vcl/Idents.h"
#include "platform/vcl/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// A saved highlighter gets one subkey per attribute below this key, named after the attribute's
// stored name, such as Reserved Word for the key attribute.
constexpr const char* SettingsKey = "Software\\Marrowind\\Quorvane\\Highlighters";

// Stands for an editor hooked to a highlighter.
struct Editor : TObject {
    // Records each sender, so a test counts change announcements by the size of senders.
    void AttrChanged(TObject* sender) { senders.push_back(sender); }
    TNotifyEvent handler() { return TNotifyEvent(this, &Editor::AttrChanged); }
    std::vector<TObject*> senders;
};

// Each test keeps its registry in a file of its own.
class HighlighterRegistry : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and tests apart; remove_all first clears
        // anything an earlier run left behind.
        folder = std::filesystem::temp_directory_path() /
                 ("quorvane-highlighter-registry-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "registry").string();
        // From here on every TRegistry in the test reads and writes this file.
        SetRegistryFile(path);
    }
    void TearDown() override {
        // Detaches the registry from the file before the folder is removed.
        SetRegistryFile("");
        std::filesystem::remove_all(folder);
    }
    // Replaces the registry with the keys and values of Lines.
    void writeRegistry(const std::string& lines) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reload reads the file; the header line comes before the keys.
        std::ofstream(path, std::ios::binary) << "Quorvane registry 1\n" << lines;
        reloadFromFile();
    }
    // Forgets what was read, so that what follows sees only what reached the file.
    void reloadFromFile() { SetRegistryFile(path); }
    Integer integerValue(const AnsiString& key, const AnsiString& name) {
        TRegistry registry;
        // Returns -1 when the key cannot be opened; the type check makes a string value fail the
        // test rather than pass through ReadInteger unnoticed.
        if (!registry.OpenKeyReadOnly(key)) return -1;
        EXPECT_EQ(registry.GetDataType(name), rdInteger) << key << " " << name;
        return registry.ReadInteger(name);
    }
    bool keyExists(const AnsiString& key) { return TRegistry().KeyExists(key); }

    std::filesystem::path folder;
    std::string path;
};

void expectSameAttributes(const TSynCustomHighlighter& loaded, const TSynCustomHighlighter& saved) {
    // An ASSERT failing here returns only from this helper, so the loop never indexes past the
    // shorter list while the calling test carries on.
    ASSERT_EQ(loaded.GetAttribCount(), saved.GetAttribCount());
    for (Integer i = 0; i < saved.GetAttribCount(); ++i) {
        SCOPED_TRACE(saved.GetAttribute(i)->Name());
        EXPECT_EQ(loaded.GetAttribute(i)->Foreground(), saved.GetAttribute(i)->Foreground());
        EXPECT_EQ(loaded.GetAttribute(i)->Background(), saved.GetAttribute(i)->Background());
        EXPECT_EQ(loaded.GetAttribute(i)->Style(), saved.GetAttribute(i)->Style());
    }
}

// ---- Attributes and highlighters -------------------------------------------

TEST_F(HighlighterRegistry, SavedSettingsReadBackIntoAFreshHighlighter) {
    TSynHTMLSyn saved(nullptr);
    // Three attributes get one setting each, and the comment's style gains two members, which the
    // change count further down relies on.
    saved.KeyAttri()->SetForeground(clPurple);
    saved.TextAttri()->SetBackground(clWindow);
    saved.CommentAttri()->SetStyle({fsItalic, fsUnderline});
    ASSERT_TRUE(saved.SaveToRegistry(HKEY_CURRENT_USER, SettingsKey));
    reloadFromFile();

    const AnsiString key = SettingsKey;
    // Style is a bit mask: bold is 1 (the key attribute's default, stored unchanged), italic 2 and
    // underline 4, so the comment's italic and underline give 6; its background was never set and
    // is stored as clNone.
    EXPECT_EQ(integerValue(key + "\\Reserved Word", "Foreground"), clPurple);
    EXPECT_EQ(integerValue(key + "\\Reserved Word", "Style"), 1);
    EXPECT_EQ(integerValue(key + "\\Text", "Background"), clWindow);
    EXPECT_EQ(integerValue(key + "\\Comment", "Background"), clNone);
    EXPECT_EQ(integerValue(key + "\\Comment", "Style"), 6);

    TSynHTMLSyn loaded(nullptr);
    Editor editor;
    // Hooked before the load, so every change the load makes is counted: foreground, background
    // and the two style members give 4.
    loaded.HookAttrChangeEvent(editor.handler());
    ASSERT_TRUE(loaded.LoadFromRegistry(HKEY_CURRENT_USER, SettingsKey));
    expectSameAttributes(loaded, saved);
    // One announcement per changed value: the style is set one member at a time.
    EXPECT_EQ(editor.senders.size(), 4u);
}

TEST_F(HighlighterRegistry, AnAttributeTakesOnlyTheValuesThereAndLeavesTheKeyAsItFoundIt) {
    // The value name is in lower case yet is read as the style, and 10 is strikeout 8 plus italic
    // 2; the key holds no Foreground or Background value.
    writeRegistry("[Software\\Colours\\Comment]\n\"style\" = dword:10\n");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Colours", false));

    TSynHighlighterAttributes comment("Comment");
    comment.SetForeground(clTeal);
    // The load succeeds with only some values present: the missing ones keep what the attribute
    // had, so teal survives, and the open key is restored afterwards.
    EXPECT_TRUE(comment.LoadFromRegistry(&registry));
    EXPECT_EQ(comment.Style(), (TFontStyles{fsItalic, fsStrikeOut}));
    EXPECT_EQ(comment.Foreground(), clTeal);
    EXPECT_EQ(comment.Background(), clNone);
    EXPECT_EQ(registry.CurrentPath(), "Software\\Colours");

    TSynHighlighterAttributes symbol("Symbol");
    symbol.SetStyle({fsBold});
    // There is no Symbol subkey, so the load reports false and changes nothing.
    EXPECT_FALSE(symbol.LoadFromRegistry(&registry));
    EXPECT_EQ(symbol.Style(), TFontStyles{fsBold});
    EXPECT_EQ(registry.CurrentPath(), "Software\\Colours");

    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Colours", false));
    // Saving creates the Symbol subkey below the open key and still returns to Software\Colours;
    // the bold style is stored as 1.
    EXPECT_TRUE(symbol.SaveToRegistry(&writer));
    EXPECT_EQ(writer.CurrentPath(), "Software\\Colours");
    EXPECT_EQ(integerValue("Software\\Colours\\Symbol", "Style"), 1);
}

TEST_F(HighlighterRegistry, AMissingKeyLeavesTheDefaults) {
    // Only a Comment key exists below Software\Colours.
    writeRegistry("[Software\\Colours\\Comment]\n\"Foreground\" = dword:255\n");
    TSynJScriptSyn highlighter(nullptr);
    // An absent root key fails the load with every attribute untouched; clNone is the comment's
    // default foreground.
    EXPECT_FALSE(highlighter.LoadFromRegistry(HKEY_CURRENT_USER, "Software\\Nowhere"));
    EXPECT_EQ(highlighter.CommentAttri()->Foreground(), clNone);

    // The attributes that have a key are loaded, the others keep their defaults.
    EXPECT_FALSE(highlighter.LoadFromRegistry(HKEY_CURRENT_USER, "Software\\Colours"));
    // The comment takes 255 from the file while keeping its default italic, and the key attribute
    // keeps bold, since the file holds no Style; the load still reports false because the other
    // attributes found no key.
    EXPECT_EQ(highlighter.CommentAttri()->Foreground(), 255);
    EXPECT_EQ(highlighter.CommentAttri()->Style(), TFontStyles{fsItalic});
    EXPECT_EQ(highlighter.KeyAttri()->Style(), TFontStyles{fsBold});
}

TEST_F(HighlighterRegistry, AValueOfTheWrongTypeReachesTheCaller) {
    // A string where an integer is expected is not skipped: the registry's exception passes
    // through LoadFromRegistry to the caller.
    writeRegistry("[Software\\Colours\\Comment]\n\"Foreground\" = sz:\"red\"\n");
    TSynJScriptSyn highlighter(nullptr);
    try {
        highlighter.LoadFromRegistry(HKEY_CURRENT_USER, "Software\\Colours");
        FAIL() << "no exception";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message, "Invalid data type for 'Foreground'");
    }
}

TEST_F(HighlighterRegistry, SavingWhereNoKeyCanBeCreatedFails) {
    TSynJScriptSyn highlighter(nullptr);
    // The save reports false here rather than throwing.
    EXPECT_FALSE(highlighter.SaveToRegistry(HKEY_LOCAL_MACHINE, SettingsKey));
}

// ---- The multi-language highlighter ---------------------------------------------

// A page with an embedded script, as the settings of a multi-language
// highlighter are stored.
struct Page {
    // html and javaScript are declared before multi, so they are built before it and destroyed
    // after it, outliving the pointers handed to it.
    Page() {
        multi.SetDefaultHighlighter(&html);
        // Add returns a plain collection item, cast here to the scheme type.
        script = static_cast<TScheme*>(multi.Schemes()->Add());
        script->SetSchemeName("Script");
        script->SetHighlighter(&javaScript);
    }
    TSynHTMLSyn html{nullptr};
    TSynJScriptSyn javaScript{nullptr};
    TSynMultiSyn multi{nullptr};
    TScheme* script = nullptr;
};

TEST_F(HighlighterRegistry, AMultiLanguageHighlighterStoresEveryHighlighterAndMarker) {
    Page saved;
    // The default highlighter is stored under DefaultHighlighter and each scheme under its name,
    // with its marker attribute as a Marker subkey beside the highlighter's attributes.
    saved.html.KeyAttri()->SetForeground(clRed);
    saved.javaScript.StringAttri()->SetBackground(clSilver);
    saved.script->MarkerAttri()->SetForeground(clBlue);
    ASSERT_TRUE(saved.multi.SaveToRegistry(HKEY_CURRENT_USER, SettingsKey));
    reloadFromFile();

    const AnsiString key = SettingsKey;
    EXPECT_EQ(integerValue(key + "\\DefaultHighlighter\\Reserved Word", "Foreground"), clRed);
    EXPECT_EQ(integerValue(key + "\\Script\\String", "Background"), clSilver);
    EXPECT_EQ(integerValue(key + "\\Script\\Marker", "Foreground"), clBlue);
    // The marker's style was left alone, so its default bold is stored as 1.
    EXPECT_EQ(integerValue(key + "\\Script\\Marker", "Style"), 1);

    Page loaded;
    ASSERT_TRUE(loaded.multi.LoadFromRegistry(HKEY_CURRENT_USER, SettingsKey));
    // Compares the multi highlighter's own attribute list, then the marker on its own.
    expectSameAttributes(loaded.multi, saved.multi);
    EXPECT_EQ(loaded.script->MarkerAttri()->Foreground(), clBlue);
}

TEST_F(HighlighterRegistry, AMultiLanguageHighlighterReportsWhatItCouldNotStore) {
    struct Case {
        const char* name;
        void (*spoil)(Page&);
        bool markerStored;
    };
    // Each case breaks one part; a scheme without a name has no subkey for its marker, so only
    // that case stores no marker.
    const Case cases[] = {
        {"no default highlighter", [](Page& page) { page.multi.SetDefaultHighlighter(nullptr); }, true},
        {"scheme without highlighter", [](Page& page) { page.script->SetHighlighter(nullptr); }, true},
        {"scheme without name", [](Page& page) { page.script->SetSchemeName(""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case saved, so the load cannot succeed on leftovers and
        // keyExists sees only this case's keys.
        TRegistry().DeleteKey(SettingsKey);
        Page page;
        c.spoil(page);
        EXPECT_FALSE(page.multi.SaveToRegistry(HKEY_CURRENT_USER, SettingsKey));
        EXPECT_EQ(keyExists(AnsiString(SettingsKey) + "\\Script\\Marker"), c.markerStored);
        // The load fails on the same missing part that made the save fail.
        EXPECT_FALSE(page.multi.LoadFromRegistry(HKEY_CURRENT_USER, SettingsKey));
    }

    // A scheme whose key is missing loads nothing and fails the load.
    Page page;
    ASSERT_TRUE(page.multi.SaveToRegistry(HKEY_CURRENT_USER, SettingsKey));
    auto* extra = static_cast<TScheme*>(page.multi.Schemes()->Add());
    extra->SetSchemeName("Style");
    extra->SetHighlighter(&page.javaScript);
    extra->MarkerAttri()->SetForeground(clGreen);
    EXPECT_FALSE(page.multi.LoadFromRegistry(HKEY_CURRENT_USER, SettingsKey));
    EXPECT_EQ(extra->MarkerAttri()->Foreground(), clGreen);
}

// ---- Import of an outside development environment's colours --------------------

// Its settings as it keeps them: one comma-separated string per attribute in
// the old layout, a key per attribute in the new.
constexpr const char* OutsideSettings = R"([Software\Studio\Highlight]
"Comment" = sz:"x,y,BIU,0,0,9,15"
"Defaults" = sz:"x,y,bius,1,1"
"Garbled" = sz:"0,0,B,0,0,nine,0"
"Short" = sz:"0,0,B,0"
"Outside" = sz:"0,0,B,0,0,16,0"
"Number" = dword:3
[Software\Studio\Editor\Highlight\Comment]
"Foreground Color" = dword:12
"Foreground Color New" = sz:"clRed"
"Background Color New" = sz:"clYellow"
"Bold" = sz:"True"
"Italic" = sz:"false"
"Underline" = sz:"1"
"Default Foreground" = sz:"FALSE"
"Default Background" = sz:"0"
[Software\Studio\Editor\Highlight\Text]
"Foreground Color New" = sz:"$00123456"
"Background Color New" = sz:"255"
"Bold" = sz:"0"
"Italic" = sz:"False"
"Underline" = sz:"0"
"Default Foreground" = sz:"0"
"Default Background" = sz:"false"
[Software\Studio\Editor\Highlight\Defaults]
"Foreground Color" = dword:1
"Background Color" = dword:0
"Bold" = sz:"0"
"Italic" = sz:"yes"
"Underline" = sz:"False"
"Default Foreground" = sz:"True"
"Default Background" = sz:"-1"
[Software\Studio\Editor\Highlight\No Underline]
"Foreground Color" = dword:1
"Background Color" = dword:0
"Bold" = sz:"0"
"Italic" = sz:"0"
"Default Foreground" = sz:"0"
"Default Background" = sz:"0"
[Software\Studio\Editor\Highlight\No Foreground]
"Background Color" = dword:0
"Bold" = sz:"0"
"Italic" = sz:"0"
"Underline" = sz:"0"
"Default Foreground" = sz:"0"
"Default Background" = sz:"0"
[Software\Studio\Editor\Highlight\Text Index]
"Foreground Color" = sz:"1"
"Background Color" = dword:0
"Bold" = sz:"0"
"Italic" = sz:"0"
"Underline" = sz:"0"
"Default Foreground" = sz:"0"
"Default Background" = sz:"0"
[Software\Studio\Editor\Highlight\Numeric Bold]
"Foreground Color" = dword:1
"Background Color" = dword:2
"Bold" = dword:1
"Italic" = sz:"0"
"Underline" = sz:"0"
"Default Foreground" = sz:"0"
"Default Background" = sz:"0"
[Software\Studio\Editor\Highlight\Outside]
"Foreground Color" = dword:16
"Background Color" = dword:0
"Bold" = sz:"0"
"Italic" = sz:"0"
"Underline" = sz:"0"
"Default Foreground" = sz:"0"
"Default Background" = sz:"0"
)";

TEST_F(HighlighterRegistry, ImportsAnOutsideEnvironmentsColours) {
    writeRegistry(OutsideSettings);
    const char* const oldKey = "Software\\Studio\\Highlight";
    const char* const newKey = "Software\\Studio\\Editor\\Highlight";
    struct Case {
        const char* key;
        const char* name;
        bool oldStyle;
        bool imported;
        TColor foreground;
        TColor background;
        TFontStyles style;
    };
    // What the attribute holds before an import; a failed one keeps it,
    // except for the settings it took before the one it could not read.
    const TColor foreground = clLime;
    // Lime, navy and strikeout mark whatever an import left alone.
    const TColor background = clNavy;
    const TFontStyles style{fsStrikeOut};
    // Old layout: the third field holds style letters, the fourth and fifth flag default colours,
    // and the sixth and seventh are foreground and background palette indices. Comment's 9 and 15
    // must give 0x0000FF and 0xFFFFFF. Short has four fields and takes nothing. Garbled takes
    // background index 0 and then fails on nine, and Outside does the same on index 16.
    const Case cases[] = {
        {oldKey, "Comment", true, true, 0x0000FF, 0xFFFFFF, {fsBold, fsItalic, fsUnderline}},
        // Default colours need no palette index; the letters count in upper case only.
        {oldKey, "Defaults", true, true, clWindowText, clWindow, {}},
        // The background comes first, then the foreground, then the style.
        {oldKey, "Garbled", true, false, foreground, 0x000000, style},
        {oldKey, "Short", true, false, foreground, background, style},
        {oldKey, "Outside", true, false, foreground, 0x000000, style},
        {oldKey, "Number", true, false, foreground, background, style},
        {oldKey, "Missing", true, false, foreground, background, style},
        {"Software\\Nowhere", "Comment", true, false, foreground, background, style},
        // The palette index goes before the colour text.
        {newKey, "Comment", false, true, 0xFF0000, clYellow, {fsBold, fsUnderline}},
        {newKey, "Text", false, true, 0x123456, 255, {}},
        {newKey, "Defaults", false, true, clWindowText, clWindow, {fsItalic}},
        {newKey, "No Underline", false, false, foreground, background, style},
        {newKey, "No Foreground", false, false, foreground, background, style},
        {newKey, "Text Index", false, false, foreground, background, style},
        {newKey, "Outside", false, false, foreground, background, style},
        {newKey, "Numeric Bold", false, false, 0x000080, 0x008000, style},
        {newKey, "Missing", false, false, foreground, background, style},
    };
    // New layout: an integer Foreground or Background Color is a palette index and wins over the
    // New text, which may be a name, a decimal or a $ hex number. False, false, FALSE and 0 read
    // as false; True, 1, yes and -1 as true. A missing value, a string index or index 16 leaves
    // the attribute untouched. Numeric Bold keeps the colours of indices 1 and 2 and fails on a
    // Bold stored as an integer.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.oldStyle ? " (old layout)" : " (new layout)"));
        TSynHighlighterAttributes attribute("Comment");
        attribute.SetForeground(foreground);
        attribute.SetBackground(background);
        attribute.SetStyle(style);
        // The attribute is named Comment in every case; only c.name chooses which stored entry is
        // read.
        EXPECT_EQ(attribute.LoadFromBorlandRegistry(HKEY_CURRENT_USER, c.key, c.name, c.oldStyle),
                  c.imported);
        EXPECT_EQ(attribute.Foreground(), c.foreground);
        EXPECT_EQ(attribute.Background(), c.background);
        EXPECT_EQ(attribute.Style(), c.style);
    }
}

} // namespace

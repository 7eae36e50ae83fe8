/*
 * Checks how the main form applies language files: key=value text placed in its memo is run
 * through Translate, which sets menu captions, control texts, status-bar hints and message
 * strings. A table pairs each key with the kind of target it reaches, and the fixture's shown()
 * reads each target back in that kind's own way, so tests can compare texts before and after a
 * translation. The tests cover how lines are parsed, every key carrying non-ANSI text, choosing a
 * language in the list box with its stored setting, a file that is gone, the stored language at
 * start, and hints picked by a control's Tag.
 */
#include "MainFormFixture.h"

#include "editor/SynEdit.h"
#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBars.h"
#include "unicode/TntClasses.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntControls.h"
#include "unicode/TntMenus.h"
#include "unicode/TntStdCtrls.h"

namespace {

// How a key's text is read back: Menu by its caption without hot keys, Wide through the Unicode
// text accessor, Ansi through the control's narrow Text, Hint from HintTexts by index, Message
// from a global string.
enum class Target { Menu, Wide, Ansi, Hint, Message };

// One language-file key and one target it is checked against; a key with two targets, such as
// lInputColor, takes two rows.
struct KeyTarget {
    const char* key;
    Target kind;
    const char* name; // a component's name, or a message text's
    // Used only by Hint rows, as the HintTexts index the key fills; other rows leave it 0.
    Integer entry = 0;
};

// Every key a language file may name, with what it sets.
const KeyTarget allKeys[] = {
    {"mFile", Target::Menu, "MenuFile"},
    {"mOpen", Target::Menu, "MenuOpen"},
    {"mExport", Target::Menu, "MenuExport"},
    {"mExit", Target::Menu, "MenuExit"},
    {"mView", Target::Menu, "MenuView"},
    {"mSource", Target::Menu, "MenuSource"},
    {"mSummary", Target::Menu, "MenuSummary"},
    {"mPreview", Target::Menu, "MenuPreview"},
    {"mDescription", Target::Menu, "MenuInfoPanel"},
    {"mSettings", Target::Menu, "MenuSettings"},
    {"mHelp", Target::Menu, "MenuHelp"},
    {"mContents", Target::Menu, "MenuContents"},
    {"mHomePage", Target::Menu, "MenuHomePage"},
    {"mAbout", Target::Menu, "MenuAbout"},
    {"mColorChooser", Target::Menu, "MenuColorChooser"},
    {"hOpenDatabase", Target::Hint, "", 1},
    {"hExport", Target::Hint, "", 2},
    {"hPreview", Target::Hint, "", 3},
    {"hEdit", Target::Hint, "", 4},
    {"hHtml", Target::Hint, "", 5},
    {"hSettings", Target::Hint, "", 6},
    {"hDescription", Target::Hint, "", 7},
    {"hWordWrap", Target::Hint, "", 8},
    {"hHelp", Target::Hint, "", 9},
    {"hHighlight", Target::Hint, "", 10},
    {"hPreviewIE", Target::Hint, "", 11},
    {"hPreviewOpera", Target::Hint, "", 12},
    {"hPreviewFireFox", Target::Hint, "", 13},
    {"hGoBack", Target::Hint, "", 14},
    {"hGoForward", Target::Hint, "", 15},
    {"hReloadPage", Target::Hint, "", 16},
    {"hReloadScript", Target::Hint, "", 17},
    {"hCopyToClipbrd", Target::Hint, "", 18},
    {"hColorChooser", Target::Hint, "", 19},
    {"hColorToClipBoard", Target::Hint, "", 20},
    {"hClickOnPalette", Target::Hint, "", 21},
    {"hZoom", Target::Hint, "", 22},
    {"lLanguage", Target::Wide, "LangBox"},
    {"lHighlight", Target::Ansi, "HighlightBox"},
    {"lShowExp", Target::Wide, "ShowExportCheckBox"},
    {"lAuthor", Target::Wide, "AuthorLabel"},
    {"lPreview", Target::Wide, "TabSheet1"},
    {"lSource_code", Target::Wide, "TabSheet2"},
    {"lSummary_HTML", Target::Wide, "TabSheet3"},
    {"lColor", Target::Wide, "ColorTabSheet"},
    {"lSettings", Target::Wide, "TabSheet4"},
    {"lFiles", Target::Wide, "FilesLabel"},
    {"lDescription", Target::Wide, "DescriptLabel"},
    {"lDataBases", Target::Ansi, "DataBasesLabel"},
    {"lSaturate", Target::Wide, "SaturateLabel"},
    {"lBright", Target::Wide, "BrightLabel"},
    {"lPalette1", Target::Ansi, "Palette1GroupBox"},
    {"lPalette2", Target::Ansi, "Palette2GroupBox"},
    {"lColorPalette", Target::Wide, "ColorPalGroup"},
    {"lInputColor", Target::Wide, "InputColorLabel"},
    {"lInputColor", Target::Ansi, "ColorBaseGroup"},
    {"lColorClipboard", Target::Wide, "ClipbrdLabel"},
    {"lZoom", Target::Wide, "ZoomGroupBox"},
    {"lZoomCapture", Target::Ansi, "ZoomAutoChkBox"},
    {"lColorScheme", Target::Ansi, "ColorShemeRdoGr"},
    {"lOffset", Target::Wide, "OffsetLabel"},
    {"lWizard", Target::Ansi, "WizGroupBox"},
    {"lOutputColor", Target::Ansi, "ColPalRdoGr"},
    {"lMainColor", Target::Wide, "MainColorGrBox"},
    {"lEmptyWiz", Target::Wide, "WizLabel"},
    {"lApplyWiz", Target::Wide, "WizApplytBtn"},
    {"lPrevWiz", Target::Wide, "PrevWizPanel"},
    {"MessCopyTxtCap", Target::Message, "MessCopyTxtCap"},
    {"MessCopyTxt1", Target::Message, "MessCopyTxt1"},
    {"MessCopyTxt2", Target::Message, "MessCopyTxt2"},
    {"MessExportCap", Target::Message, "MessExportCap"},
    {"MessExport1", Target::Message, "MessExport1"},
    {"MessExport2", Target::Message, "MessExport2"},
    {"MessNotExported", Target::Message, "MessNotExported"},
    {"MessNotSaved", Target::Message, "MessNotSaved"},
    {"MessLangNotRead", Target::Message, "MessLangNotRead"},
    {"MessLangGoesOnInEnglish", Target::Message, "MessLangGoesOnInEnglish"},
    {"MessLangStays", Target::Message, "MessLangStays"},
    {"MessStartFailed", Target::Message, "MessStartFailed"},
};

// Resolves a Message row's name to the global string that Translate writes, so shown() can read it
// back; every Message row in allKeys needs an entry here.
const std::map<std::string, const WideString*> messageTexts = {
    {"MessCopyTxtCap", &MessCopyTxtCap},   {"MessCopyTxt1", &MessCopyTxt1},
    {"MessCopyTxt2", &MessCopyTxt2},       {"MessExportCap", &MessExportCap},
    {"MessExport1", &MessExport1},         {"MessExport2", &MessExport2},
    {"MessNotExported", &MessNotExported}, {"MessNotSaved", &MessNotSaved},
    {"MessLangNotRead", &MessLangNotRead}, {"MessLangGoesOnInEnglish", &MessLangGoesOnInEnglish},
    {"MessLangStays", &MessLangStays},     {"MessStartFailed", &MessStartFailed},
};

class MainLanguageTest : public MainFormFixture {
protected:
    // Menus add hot keys of their own, so captions compare without them.
    static WideString menuText(TTntMenuItem* Item) { return WideStripHotkey(Item->Caption()); }
    // What a key's target shows now, as the wide text it was given.
    WideString shown(const KeyTarget& Key) {
        switch (Key.kind) {
        case Target::Menu:
            return menuText(static_cast<TTntMenuItem*>(form->FindComponent(Key.name)));
        case Target::Wide:
            return TntControl_GetText(static_cast<TControl*>(form->FindComponent(Key.name)));
        case Target::Ansi:
            // Ansi targets are read as narrow text and widened, so characters outside the ANSI
            // code page come back as the round trip leaves them.
            return AnsiToWide(static_cast<TControl*>(form->FindComponent(Key.name))->Text());
        case Target::Hint:
            return HintTexts[Key.entry];
        case Target::Message:
            // at() throws for a name missing from messageTexts.
            return *messageTexts.at(Key.name);
        }
        // Reached only if kind holds a value outside the five enumerators.
        return {};
    }
    // Replaces the memo's whole text before translating, so each call parses exactly the lines
    // given; texts set by earlier calls stay unless named again.
    void translate(const WideString& Text) {
        form->TntMemo1->Lines()->SetTextStr(Text);
        form->Translate(form.get());
    }
    // Chooses a language in the list as the user does.
    void chooseLanguage(const AnsiString& Name) {
        // IndexOf matches the item text exactly; a missing language fails here instead of clicking
        // some other row.
        const Integer index = form->LangListBox->Items()->IndexOf(Name);
        ASSERT_GE(index, 0) << Name;
        const TRect item = form->LangListBox->ItemRect(index);
        // Clicks 5 pixels in from the item's left edge at its vertical middle, e.g. an item from
        // Top 16 to Bottom 32 is clicked at y 24, so the list's own click handling selects and
        // applies it.
        backend.Click(form->LangListBox->Handle(), {item.Left + 5, (item.Top + item.Bottom) / 2});
        // Lets the click's messages run so selection and translation finish before the assertions.
        HeadlessBackend::ProcessMessages();
    }
    WideString caption(const char* Name) {
        return TntControl_GetText(static_cast<TControl*>(form->FindComponent(Name)));
    }
};

TEST_F(MainLanguageTest, LinesApplyInOrderByTheirExactKey) {
    start();
    // Each line tests one parsing rule: the value is everything after the first equals sign, a
    // blank before the equals makes a different key, keys match case-sensitively, later lines
    // override earlier ones, and lines with no equals sign, no key or an unknown key are skipped.
    translate(u"lApplyWiz=Go\r\n"
              u"lEmptyWiz =blank before the equals\r\n"
              u"mFile=a=b\r\n"
              u"mOpen=first\r\n"
              u"mOpen=second\r\n"
              u"mopen=wrong case\r\n"
              u"unknownKey=ignored\r\n"
              u"lOffset no equals\r\n"
              u"\r\n"
              u"=no key\r\n");
    EXPECT_EQ(caption("WizApplytBtn"), u"Go");
    // The label keeps its English text because "lEmptyWiz " with its trailing blank is not the key
    // lEmptyWiz.
    EXPECT_EQ(caption("WizLabel"), u"There are no parameters for change!");
    // Only the first equals sign splits, so "mFile=a=b" gives the value "a=b".
    EXPECT_EQ(menuText(form->MenuFile), u"a=b");
    // "mopen" does not match mOpen, so the last exact line, "second", stands.
    EXPECT_EQ(menuText(form->MenuOpen), u"second");
    // The line without an equals sign changed nothing.
    EXPECT_EQ(caption("OffsetLabel"), u"Offset");
}

// Values beyond the ANSI code page: Unicode targets show them exactly, the
// framework's own controls as the ANSI code page has them. A second file
// changes only what it names.
TEST_F(MainLanguageTest, EveryKeyReachesItsTargetAndALaterFileKeepsWhatItDoesNotName) {
    start();
    WideString text;
    for (const KeyTarget& key : allKeys)
        text += AnsiToWide(key.key) + u"=" + AnsiToWide(key.key) + u" \u0416\u00e9\u4e2d=\r\n";
    const std::string file = scratch / "All.lng";
    // Written as UTF-8 behind a byte-order mark and loaded as a real language file is, so the
    // memo's file decoding is exercised too.
    WriteFile(file, "\xEF\xBB\xBF" + UTF8Encode(text));
    form->TntMemo1->Lines()->LoadFromFile(AnsiToWide(file));
    form->Translate(form.get());
    for (const KeyTarget& key : allKeys) {
        // lInputColor has two rows, so the trace names the target as well as the key.
        SCOPED_TRACE(std::string(key.key) + " " + key.name);
        const WideString value = AnsiToWide(key.key) + u" \u0416\u00e9\u4e2d=";
        // Ansi controls expect the value after a round trip through the ANSI code page, menus
        // expect it without hot-key markers, all other kinds expect it unchanged.
        const WideString expected = key.kind == Target::Ansi   ? AnsiToWide(WideToAnsi(value))
                                    : key.kind == Target::Menu ? WideStripHotkey(value)
                                                               : value;
        EXPECT_EQ(shown(key), expected);
    }

    // A second translation names only mFile; everything else must keep the text from the file.
    translate(u"mFile=Only this\r\n");
    EXPECT_EQ(menuText(form->MenuFile), u"Only this");
    EXPECT_EQ(menuText(form->MenuOpen), u"mOpen \u0416\u00e9\u4e2d=");
    // HintTexts[9] is the entry filled by hHelp.
    EXPECT_EQ(HintTexts[9], u"hHelp \u0416\u00e9\u4e2d=");
}

TEST_F(MainLanguageTest, ChoosingALanguageStoresItAndEnglishRestoresEveryText) {
    // show() rather than start(), since the language is chosen by clicking the visible list box.
    show();
    // Opens the settings page, where the language list is.
    form->SettButtonClick(form->SettButton);
    std::map<std::string, WideString> english;
    // Key and name are joined because lInputColor has two rows with different targets.
    for (const KeyTarget& key : allKeys)
        english[std::string(key.key) + key.name] = shown(key);

    chooseLanguage("German.lng");
    // Choosing a language sets LangFile and writes it under Form.LangFile at once.
    EXPECT_EQ(LangFile, "German.lng");
    EXPECT_EQ(settingsFile()["Form.LangFile"], "German.lng");
    EXPECT_EQ(caption("TabSheet4"), u"Einstellungen");
    EXPECT_EQ(menuText(form->MenuOpen), u"\u00d6ffnen...");
    // Ansi controls are compared as narrow text.
    EXPECT_EQ(static_cast<TControl*>(form->FindComponent("DataBasesLabel"))->Text(), "JS-Datenbanken");
    EXPECT_EQ(caption("SaturateLabel"), u"S\u00e4ttigung");
    // The literal is split so the hex escape ends there; otherwise the letters b and e that follow
    // would be read as more hex digits.
    EXPECT_EQ(static_cast<TControl*>(form->FindComponent("ZoomAutoChkBox"))->Text(), "Automatisch \xfc"
                                                                                     "bernehmen");

    // One key names both the input label and the base-colour group, so the
    // group shows the label's English text from then on.
    english["lInputColorColorBaseGroup"] = u"Input Color";
    // Switching back to English must restore every text recorded before German was chosen, apart
    // from the adjusted group caption.
    chooseLanguage("English.lng");
    EXPECT_EQ(settingsFile()["Form.LangFile"], "English.lng");
    for (const KeyTarget& key : allKeys) {
        SCOPED_TRACE(std::string(key.key) + " " + key.name);
        EXPECT_EQ(shown(key), (english[std::string(key.key) + key.name]));
    }
}

TEST_F(MainLanguageTest, AChosenFileThatIsGoneIsStoredAndChangesNothing) {
    start();
    // Adds an entry whose file does not exist, selects it by code and runs the selection handler
    // directly, without a click.
    form->LangListBox->Items()->Add("Gone.lng");
    form->LangListBox->SetItemIndex(form->LangListBox->Items()->IndexOf("Gone.lng"));
    form->SelectLang(form->LangListBox);
    // The name is stored although the file could not be read.
    EXPECT_EQ(LangFile, "Gone.lng");
    EXPECT_EQ(settingsFile()["Form.LangFile"], "Gone.lng");
    // Menus and hints keep their English texts.
    EXPECT_EQ(menuText(form->MenuFile), u"File");
    EXPECT_EQ(HintTexts[9], u"Help");
}

TEST_F(MainLanguageTest, AStoredLanguageIsAppliedAtStart) {
    // The settings text names German.lng, so translation happens during start-up, before any user
    // action.
    show("[Form]\nTop=0\nLeft=0\nWidth=1000\nHeight=740\nLangFile=German.lng\n");
    EXPECT_EQ(menuText(form->MenuFile), u"Datei");
    EXPECT_EQ(caption("TabSheet2"), u"Quelltext");
    EXPECT_EQ(HintTexts[9], u"Hilfe");
    // Message strings are translated as well as visible controls.
    EXPECT_EQ(MessCopyTxtCap, u"Text kopieren");
    form->SettButtonClick(form->SettButton);
    Application->ProcessMessages();
    // Saves a PNG of the window, on its settings page in German, into the screenshots folder,
    // created if needed; the save must succeed.
    ForceDirectories(QUORVANE_SCREENSHOTS_DIR);
    EXPECT_TRUE(backend.SavePng(form->Handle(), QUORVANE_SCREENSHOTS_DIR "/main-window-german.png"));
}

// The mouse over a control shows the hint of its Tag in the last panel;
// tags without a text clear it, tags past the table leave it.
TEST_F(MainLanguageTest, TheMouseOverAControlShowsTheHintOfItsTag) {
    show();
    // Panel 3 is the last panel, where hints appear.
    TTntStatusPanel* panel = form->StatusBar->GetPanels()->GetItem(3);
    // Three controls on different pages; each page is made active first so its control can receive
    // the mouse.
    const struct {
        const char* name;
        Integer page;
        TControl* control;
    } controls[] = {{"tool button", 0, form->OpenButton},
                    {"editor", 1, form->Body_Edit},
                    {"colour panel", 3, form->ClPanel1}};
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        form->PageControl1->SetActivePageIndex(c.page);
        HeadlessBackend::ProcessMessages();
        const TRect bounds = c.control->BoundsRect();
        // Runs through every hint index and one past the end, the tag HintCount, which must leave
        // the panel alone.
        for (Integer tag = 0; tag <= HintCount; ++tag) {
            SCOPED_TRACE(tag);
            c.control->SetTag(tag);
            // Set before each move so a panel left unchanged can be told apart.
            panel->SetText(u"before");
            // A move to a new point each time, so that every one is reported.
            const POINT point{bounds.Left + 2 + tag % 2, bounds.Top + 2 + tag % 3};
            // The move goes to the parent's window with the point in the parent's coordinates, as
            // BoundsRect is; e.g. tags 0, 1 and 2 land at offsets (2,2), (3,3) and (2,4) from the
            // control's corner.
            backend.MoveMouse(c.control->Parent()->Handle(), point);
            HeadlessBackend::ProcessMessages();
            // A tag inside the table shows its text even when that text is empty; a tag past it
            // leaves "before".
            const WideString expected = tag < HintCount ? HintTexts[tag] : WideString(u"before");
            EXPECT_EQ(panel->Text(), expected);
            // Tags 1 to 22 are the hints filled by hOpenDatabase through hZoom in allKeys.
            if (tag >= 1 && tag <= 22) {
                EXPECT_FALSE(expected.empty());
            }
            // Tag 0 and any entries after 22 have no text, so they clear the panel.
            if (tag == 0 || (tag >= 23 && tag < HintCount)) {
                EXPECT_TRUE(expected.empty());
            }
        }
    }
}

} // namespace

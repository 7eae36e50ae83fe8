/*
 * Checks that settings controls on the main form take effect at once and write only their own keys
 * to the settings file, compared through settingsFile() and changedSince(). Colour boxes recolour
 * highlighter attributes and editors, tool-bar buttons switch highlighting, wrapping and the
 * information strip, and the browser path edits trim and keep program names. Several tests call
 * restart() to prove a written value is read back at the next start. Browser tests record program
 * starts and opened URLs on the headless backend, which keeps entries across tests, so each count
 * is taken relative to its value before.
 */
#include "MainFormFixture.h"

#include "app/TempFiles.h"
#include "editor/SynEdit.h"
#include "highlighters/SynHighlighterHtml.h"
#include "highlighters/SynHighlighterJScript.h"
#include "platform/core/CodePages.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RichEdits.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBars.h"
#include "platform/vcl/WebBrowser.h"
#include "rx/RxCombos.h"
#include "rx/ToolEdit.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntExtCtrls.h"
#include "unicode/TntMenus.h"
#include "unicode/TntStdCtrls.h"

#include <filesystem>

namespace {

using Values = std::map<std::string, std::string>;

class MainSettingsTest : public MainFormFixture {
protected:
    // The five editors that the background colour and word wrap reach; the highlight test leaves
    // Body_Edit out on its own.
    std::vector<TSynEdit*> editors() const {
        return {form->SummaryEdit, form->SettEdit, form->HeadEdit, form->BodyEdit, form->Body_Edit};
    }
    // Focus first: the colour handlers act only while their box has the focus, as the focus test
    // shows, so without SetFocus nothing would be written.
    void chooseColor(TColorComboBox* Box, TColor Color) {
        Box->SetFocus();
        Box->SetColorValue(Color);
        HeadlessBackend::ProcessMessages();
    }
};

// Colours are written as the signed decimal of their value.
TEST_F(MainSettingsTest, EachColourBoxWritesItsOwnKeysAndRecolours) {
    show();
    form->SettButtonClick(form->SettButton);
    // TColor keeps blue in its high byte, so 0x0000FF is pure red and is written as "255".
    const TColor red = 0x0000FF;
    // A system colour whose value has the top bit set, so the signed decimal written for it is
    // negative.
    const TColor info = clInfoBk;
    struct Case {
        const char* name;
        TColorComboBox* box;
        TColor color;
        Values written;
        // Highlighter attributes whose foreground must become the chosen colour; empty for the
        // background box, which recolours editors instead.
        std::vector<TSynHighlighterAttributes*> attributes;
    };
    // Identifier writes two keys as it colours both highlighters, while Key and Symbol colour both
    // with one key each.
    const Case cases[] = {
        {"Event",
         form->EventColorComboBox,
         clNavy,
         {{"Color.Event", "8388608"}},
         {form->JScriptSyn->EventAttri()}},
        {"Identifier",
         form->IdentColorComboBox,
         red,
         {{"Color.Identifier", "255"}, {"Color.Identifier_H", "255"}},
         {form->JScriptSyn->IdentifierAttri(), form->SynHTMLSyn->IdentifierAttri()}},
        {"Key",
         form->KeyColorComboBox,
         clPurple,
         {{"Color.Key", "8388736"}},
         {form->JScriptSyn->KeyAttri(), form->SynHTMLSyn->KeyAttri()}},
        {"NonReserved",
         form->NonResColorComboBox,
         clTeal,
         {{"Color.NonReserved", "8421376"}},
         {form->JScriptSyn->NonReservedKeyAttri()}},
        {"Number",
         form->NumberColorComboBox,
         clMaroon,
         {{"Color.Number", "128"}},
         {form->JScriptSyn->NumberAttri()}},
        {"String",
         form->StringColorComboBox,
         clOlive,
         {{"Color.String", "32896"}},
         {form->JScriptSyn->StringAttri()}},
        {"Symbol",
         form->SymbolColorComboBox,
         clFuchsia,
         {{"Color.Symbol", "16711935"}},
         {form->JScriptSyn->SymbolAttri(), form->SynHTMLSyn->SymbolAttri()}},
        {"Back", form->BackColorComboBox, info, {{"Color.Back", "-2147483624"}}, {}},
    };
    // Cases run in order on one form, so each compares against the settings as the previous case
    // left them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Values before = settingsFile();
        chooseColor(c.box, c.color);
        // The changes must equal exactly the listed keys, so a box writing another box's key
        // fails.
        EXPECT_EQ(changedSince(before), c.written);
        for (TSynHighlighterAttributes* attribute : c.attributes)
            EXPECT_EQ(attribute->Foreground(), c.color);
    }
    // The Back case ran last, so every editor now carries the info colour.
    for (TSynEdit* editor : editors())
        EXPECT_EQ(editor->Color(), info) << editor->Name();

    // After restart the written values are read back: the box, an editor's colour and an attribute
    // set by an earlier case.
    restart();
    EXPECT_EQ(form->BackColorComboBox->ColorValue(), info);
    EXPECT_EQ(form->Body_Edit->Color(), info);
    EXPECT_EQ(form->SynHTMLSyn->IdentifierAttri()->Foreground(), red);
}

TEST_F(MainSettingsTest, AColourBoxChangedWhileAnotherControlHasTheFocusWritesNothing) {
    show();
    form->SettButtonClick(form->SettButton);
    // Moves the focus away, so the colour box's change arrives as one made by code.
    form->LangListBox->SetFocus();
    const TColor before = form->JScriptSyn->EventAttri()->Foreground();
    const Values settings = settingsFile();
    form->EventColorComboBox->SetColorValue(clNavy);
    HeadlessBackend::ProcessMessages();
    // Neither the settings file nor the attribute changes.
    EXPECT_EQ(settingsFile(), settings);
    EXPECT_EQ(form->JScriptSyn->EventAttri()->Foreground(), before);
}

// Check-style buttons, pressed on the tool bar: each press turns the button over once.
TEST_F(MainSettingsTest, TheHighlightButtonSwitchesTheFourEditorsAndLeavesBodyEditAlone) {
    // Starts with Highlight=0, so the button is up and HTML highlighting is in use.
    show("[Form]\nTop=0\nLeft=0\nWidth=1000\nHeight=740\nHighlight=0\n");
    form->MenuSource1Click(form->SourceButton);
    ASSERT_FALSE(form->HigLightBtn->Down());
    const std::vector<TSynEdit*> switched = {form->HeadEdit, form->BodyEdit, form->SettEdit,
                                             form->SummaryEdit};
    const struct {
        bool javaScript;
        const char* written;
        Integer image;
    } presses[] = {{true, "1", JavaScriptImage}, {false, "0", HtmlImage}};
    // Two presses: the first puts the button down and selects JavaScript, the second brings back
    // HTML, each writing only Form.Highlight.
    for (const auto& press : presses) {
        SCOPED_TRACE(press.written);
        const Values before = settingsFile();
        click(form->HigLightBtn);
        EXPECT_EQ(changedSince(before), (Values{{"Form.Highlight", press.written}}));
        EXPECT_EQ(form->HigLightBtn->Down(), press.javaScript);
        EXPECT_EQ(form->HigLightBtn->ImageIndex(), press.image);
        TSynCustomHighlighter* expected =
            press.javaScript ? static_cast<TSynCustomHighlighter*>(form->JScriptSyn) : form->SynHTMLSyn;
        for (TSynEdit* editor : switched)
            EXPECT_EQ(editor->Highlighter(), expected) << editor->Name();
        // Body_Edit has no highlighter in either state.
        EXPECT_EQ(form->Body_Edit->Highlighter(), nullptr);
    }
}

TEST_F(MainSettingsTest, TheWrapButtonWrapsAllFiveEditors) {
    show();
    form->MenuSource1Click(form->SourceButton);
    // Wrapping is on by default, so the first press turns it off.
    ASSERT_TRUE(form->WrapButton->Down());
    const struct {
        bool wrap;
        const char* written;
        Integer image;
    } presses[] = {{false, "0", WrapOffImage}, {true, "1", WrapOnImage}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.written);
        const Values before = settingsFile();
        click(form->WrapButton);
        EXPECT_EQ(changedSince(before), (Values{{"Form.Wrap", press.written}}));
        // The Wrap global follows the button.
        EXPECT_EQ(Wrap, press.wrap);
        EXPECT_EQ(form->WrapButton->Down(), press.wrap);
        EXPECT_EQ(form->WrapButton->ImageIndex(), press.image);
        for (TSynEdit* editor : editors())
            EXPECT_EQ(editor->WordWrap(), press.wrap) << editor->Name();
    }
}

TEST_F(MainSettingsTest, TheShowExportBoxKeepsTheChoiceButStartUpWritesNothing) {
    show();
    // Starting and showing the form must not write Form.ShowExport.
    EXPECT_EQ(settingsFile().count("Form.ShowExport"), 0u);
    form->SettButtonClick(form->SettButton);
    // The box starts checked, so one click unchecks it and writes "0".
    click(form->ShowExportCheckBox);
    EXPECT_FALSE(form->ShowExportCheckBox->Checked());
    EXPECT_FALSE(ShowExport);
    EXPECT_EQ(settingsFile()["Form.ShowExport"], "0");
    // After restart the box shows the stored "0".
    restart();
    EXPECT_FALSE(form->ShowExportCheckBox->Checked());
}

// The strip's text boxes go and come back by the button or the menu; the
// window starts again the way it was left.
TEST_F(MainSettingsTest, TheInformationStripTogglesAndStartsAsItWasLeft) {
    show();
    // Panel height with the text boxes shown; hiding them grows it by InfoStripGrowth.
    const Integer shownHeight = form->Panel3->Height();
    ASSERT_TRUE(form->MenuInfoPanel->Checked());

    Values before = settingsFile();
    click(form->InfoButton);
    EXPECT_EQ(changedSince(before), (Values{{"Form.InfoPanel", "0"}}));
    EXPECT_EQ(form->Panel3->Height(), shownHeight + InfoStripGrowth);
    EXPECT_FALSE(form->MenuInfoPanel->Checked());
    EXPECT_FALSE(form->InfoButton->Down());
    EXPECT_FALSE(form->InfoEdit->Visible());
    EXPECT_FALSE(form->RemarksEdit->Visible());
    EXPECT_FALSE(form->FilesMemo->Visible());

    // Restarted with InfoPanel=0, the strip comes up hidden and the panel already grown.
    restart();
    EXPECT_EQ(form->Panel3->Height(), shownHeight + InfoStripGrowth);
    EXPECT_FALSE(form->MenuInfoPanel->Checked());
    EXPECT_FALSE(form->InfoButton->Down());

    before = settingsFile();
    // The menu item toggles the same state as the button, writing "1" and restoring the height.
    form->MenuInfoPanel->Click();
    EXPECT_EQ(changedSince(before), (Values{{"Form.InfoPanel", "1"}}));
    EXPECT_EQ(form->Panel3->Height(), shownHeight);
    EXPECT_TRUE(form->InfoButton->Down());
    EXPECT_TRUE(form->InfoEdit->Visible());
    EXPECT_TRUE(form->FilesMemo->Visible());
}

// A program named with arguments keeps only the program: the edit's change
// runs again, nested, and finds its text as it is.
TEST_F(MainSettingsTest, ABrowserProgramKeepsOnlyItsFileName) {
    // An executable file in the scratch folder, so the path names a real program.
    const std::string program = scratch / "browser";
    WriteFile(program, "#!/bin/sh\n");
    // Owner read, write and execute, so the file can be started.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    show();
    const struct {
        const char* name;
        TFilenameEdit* edit;
        const char* key;
    } edits[] = {{"Opera", form->OperaEdit, "Path.Opera"}, {"FireFox", form->FireFoxEdit, "Path.FireFox"}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        const Values before = settingsFile();
        // A quoted path followed by an argument: the change handler cuts the text down to the
        // path, and setting it again re-enters the handler, which leaves the bare path as it is.
        e.edit->SetText("\"" + program + "\" --new-window");
        EXPECT_EQ(e.edit->Text(), program);
        // Only the path, without quotes or argument, is written.
        EXPECT_EQ(changedSince(before), (Values{{e.key, program}}));
        // Without quotes the trailing argument is dropped as well.
        e.edit->SetText(program + " --private");
        EXPECT_EQ(e.edit->Text(), program);
    }
}

// A path with a blank in a folder's name is kept whole, read back at start
// or typed, and the program is started by it as one name.
TEST_F(MainSettingsTest, ABrowserPathWithABlankIsKeptWholeAndStartedWhole) {
    const std::string installed = scratch / "my browsers/opera";
    std::filesystem::create_directories(scratch / "my browsers");
    WriteFile(installed, "#!/bin/sh\n");
    std::filesystem::permissions(installed, std::filesystem::perms::owner_all);
    // Opera is given a path that does not exist, FireFox one whose folder name has a blank.
    show("[Form]\nTop=0\nLeft=0\nWidth=1000\nHeight=740\n[Path]\nOpera=/no such/opera\nFireFox=" + installed +
         "\n");
    // A missing program is still shown, and left in the settings as it was read.
    EXPECT_EQ(form->OperaEdit->Text(), "/no such/opera");
    EXPECT_EQ(settingsFile()["Path.Opera"], "/no such/opera");
    EXPECT_EQ(form->FireFoxEdit->Text(), installed);

    // Typed text ending in a blank is kept exactly, not cut at the blank.
    form->OperaEdit->SetText("/opt/my ");
    EXPECT_EQ(form->OperaEdit->Text(), "/opt/my ");

    // Recording is on only around the click and turned off again afterwards.
    backend.RecordProgramStarts(true);
    const std::size_t startedBefore = backend.StartedPrograms().size();
    click(form->FireFoxBtn);
    const std::vector<ShellProgramStart> started = backend.StartedPrograms();
    backend.RecordProgramStarts(false);
    // The click started exactly one program.
    ASSERT_EQ(started.size(), startedBefore + 1);
    // The whole path, blank included, is the file started.
    EXPECT_EQ(WideToAnsi(started.back().File), installed);
}

// The page goes to the default browser through the desktop; the two
// programs get it as their argument, quoted when its folder has a blank.
TEST_F(MainSettingsTest, TheBrowserButtonsHandThePageOn) {
    const std::string folder = scratch / "with blank";
    std::filesystem::create_directories(folder);
    // Points the temporary folder at a directory with a blank before show(), so the preview page's
    // path has a blank; the assertion below checks that it took effect.
    setenv("TMPDIR", folder.c_str(), 1);
    const std::string opera = scratch / "opera";
    const std::string firefox = scratch / "firefox";
    for (const std::string& program : {opera, firefox}) {
        WriteFile(program, "#!/bin/sh\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    show("[Form]\nTop=0\nLeft=0\nWidth=1000\nHeight=740\n[Path]\nOpera=" + opera + "\nFireFox=" + firefox +
         "\n");
    // The page file the browser buttons hand on.
    const std::string page = TempDir + PreviewPageFile;
    ASSERT_NE(page.find(' '), std::string::npos);
    backend.RecordProgramStarts(true);

    const std::size_t openedBefore = backend.OpenedUrls().size();
    // The default browser gets the page through the desktop as an opened URL, not as a started
    // program.
    click(form->ViewDefBrowBtn);
    ASSERT_EQ(backend.OpenedUrls().size(), openedBefore + 1);
    EXPECT_EQ(WideToAnsi(backend.OpenedUrls().back()), page);

    // The backend keeps what earlier tests started.
    const std::size_t startedBefore = backend.StartedPrograms().size();
    click(form->OperaBtn);
    click(form->FireFoxBtn);
    const std::vector<ShellProgramStart> all = backend.StartedPrograms();
    // Only the starts after startedBefore belong to this test.
    const std::vector<ShellProgramStart> started(all.begin() + static_cast<std::ptrdiff_t>(startedBefore), all.end());
    ASSERT_EQ(started.size(), 2u);
    const std::string programs[] = {opera, firefox};
    for (std::size_t i = 0; i < started.size(); ++i) {
        SCOPED_TRACE(programs[i]);
        // Empty verb, the program as file, the page quoted because its path has a blank, and a
        // normal window.
        EXPECT_EQ(started[i].Verb, u"");
        EXPECT_EQ(WideToAnsi(started[i].File), programs[i]);
        EXPECT_EQ(WideToAnsi(started[i].Parameters), "\"" + page + "\"");
        EXPECT_EQ(started[i].ShowCommand, SW_SHOWNORMAL);
    }
    // Leaves recording off for later tests.
    backend.RecordProgramStarts(false);
}

TEST_F(MainSettingsTest, TheBrowserReportsReachTheWindow) {
    show();
    const std::string page = scratch / "titled.htm";
    WriteFile(page, "<html><head><title>A titled page</title></head><body></body></html>");
    // Loads a local page with a title into the embedded browser and lets its events run.
    form->CppWebBrowser1->Navigate(AnsiToWide(page));
    Application->ProcessMessages();
    // The title report reaches the caption panel, and the finished load leaves the progress bar
    // visible at its maximum.
    EXPECT_EQ(form->CaptionPanel->Caption(), u"A titled page");
    EXPECT_TRUE(form->StatusProgress->Visible());
    EXPECT_EQ(form->StatusProgress->Position(), form->StatusProgress->Max());

    // Status text with a non-ANSI character passes to the browser's status bar unchanged.
    form->CppWebBrowser1->OnStatusTextChange(form->CppWebBrowser1, u"Fertig \u2713");
    EXPECT_EQ(form->BrowsStatusBar->SimpleText(), u"Fertig \u2713");

    // What a browser reports before it knows the size: the bar takes it in its range.
    form->CppWebBrowser1->OnProgressChange(form->CppWebBrowser1, -1, 0);
    EXPECT_TRUE(form->StatusProgress->Visible());
    // Only the lower bound is checked; the exact position for a report of -1 of 0 is left open.
    EXPECT_GE(form->StatusProgress->Position(), form->StatusProgress->Min());
}

// The page always goes to the same file: the preview must read it anew each
// time, never show what it loaded before, and show it in its own window.
TEST_F(MainSettingsTest, EveryComposedPageIsReadAnewThoughItsFileKeepsItsName) {
    show();
    const std::size_t openedBefore = backend.OpenedUrls().size();
    // "First" comes again after "Second", so a preview that kept old content would still show
    // "Second" on the third pass and fail.
    for (const char* title : {"First", "Second", "First"}) {
        SCOPED_TRACE(title);
        form->HeadEdit->SetText(AnsiString("<title>") + title + "</title>");
        // Rebuilds the page from the editors and reloads the preview.
        form->PageBrowse(form->ReloadScriptButton);
        Application->ProcessMessages();
        EXPECT_EQ(form->CaptionPanel->Caption(), AnsiToWide(title));
        // The URL is the same file every time, TempDir followed by PreviewPageFile.
        EXPECT_EQ(form->CppWebBrowser1->LocationURL(), AnsiToWide(TempDir + PreviewPageFile));
    }
    // No URL went to the default browser; the preview stayed in the form's own browser.
    EXPECT_EQ(backend.OpenedUrls().size(), openedBefore);
}

} // namespace

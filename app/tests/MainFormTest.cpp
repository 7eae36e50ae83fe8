/*
 * Tests of the main window against fixture databases and the demo library: what the settings file
 * sets at start and what closing writes back, how categories and titles are listed with
 * apostrophes, nulls and Latin-1 bytes, which error page a failed open or query leaves, and how
 * attached files are copied into and removed from the temporary folder, also beside another
 * running copy. MainFormTest chooses a category or title by setting the control and then calling
 * its handler, because a selection set in code raises no event. A test that starts a second window
 * resets the first one before it.
 */
#include "MainFormFixture.h"

#include "editor/SynEdit.h"
#include "gl/glGrBox.h"
#include "highlighters/SynHighlighterHtml.h"
#include "highlighters/SynHighlighterJScript.h"
#include "platform/core/CodePages.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "platform/sqlite/tests/DatabaseWriter.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/RichEdits.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBars.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemInfo.h"
#include "rx/RxCombos.h"
#include "rx/ToolEdit.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntExtCtrls.h"
#include "unicode/TntMenus.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The folders of the fixture databases and of the expected pages are fixed at build time. Each
// ends in a slash so that file names can be appended.
const std::string dbFixtures = QUORVANE_DATABASE_FIXTURES_DIR "/";
const std::string expectedPages = QUORVANE_EXPECTED_PAGES_DIR "/";

// Copies the strings out so that whole lists can be compared as vectors with EXPECT_EQ.
std::vector<AnsiString> itemsOf(TStrings* Strings) {
    std::vector<AnsiString> items;
    for (Integer i = 0; i < Strings->Count(); ++i)
        items.push_back(Strings->Strings(i));
    return items;
}

class MainFormTest : public MainFormFixture {
protected:
    // Starts the window with a settings file that names only the last database, as a whole path
    // into the fixture folder.
    TMainForm& startWith(const std::string& Database) {
        return start("[Database]\nLastDBase=" + dbFixtures + Database + "\n");
    }

    // Setting the item raises no event, so the handler is called by hand, as the user's choice
    // would call it.
    void chooseCategory(const AnsiString& Category) {
        form->TypeComboBox->SetItemIndex(form->TypeComboBox->Items()->IndexOf(Category));
        form->SelectScriptType(form->TypeComboBox);
    }
    // An Index of -1 chooses no title, which later tests use to empty the editors.
    void chooseTitle(Integer Index) {
        form->TitleBox->SetItemIndex(Index);
        form->SelectTitleBox(form->TitleBox);
    }
    std::vector<AnsiString> titles() const { return itemsOf(form->TitleBox->Items()); }
    std::vector<AnsiString> categories() const { return itemsOf(form->TypeComboBox->Items()); }
};

// With no settings file the defaults are used: bounds from (100,100) to (900,700), wrap and
// highlight on, the JScript highlighter in four editors but not in Body_Edit, and the six demo
// categories with the first one chosen.
TEST_F(MainFormTest, WithoutASettingsFileTheDefaultsApplyAndTheDemoLibraryOpens) {
    start();
    EXPECT_EQ(form->BoundsRect(), Rect(100, 100, 900, 700));
    EXPECT_TRUE(form->WrapButton->Down());
    EXPECT_EQ(form->WrapButton->ImageIndex(), 21);
    EXPECT_TRUE(form->HigLightBtn->Down());
    EXPECT_EQ(form->HigLightBtn->ImageIndex(), 25);
    for (TSynEdit* editor : {form->HeadEdit, form->BodyEdit, form->SettEdit, form->SummaryEdit}) {
        EXPECT_EQ(editor->Highlighter(), form->JScriptSyn);
        EXPECT_TRUE(editor->WordWrap());
    }
    EXPECT_EQ(form->Body_Edit->Highlighter(), nullptr);
    EXPECT_FALSE(form->Body_Edit->WordWrap());
    EXPECT_EQ(form->Body_Edit->Color(), clWindow);
    EXPECT_EQ(form->JScriptSyn->EventAttri()->Foreground(), clRed);
    EXPECT_EQ(form->SynHTMLSyn->KeyAttri()->Foreground(), clGreen);

    EXPECT_EQ(categories(),
              (std::vector<AnsiString>{"Clocks and dates", "Colours and backgrounds", "Forms and tools",
                                       "Images", "Navigation and menus", "Text effects"}));
    EXPECT_EQ(form->TypeComboBox->Text(), "Clocks and dates");
    EXPECT_EQ(titles(), (std::vector<AnsiString>{"Digital clock", "Analog clock", "Countdown to a date",
                                                 "Today's date", "Greeting for the time of day"}));
    // No title is chosen yet, so the page is the empty one, and starting alone writes no settings
    // file.
    EXPECT_EQ(page(), ReadFile(expectedPages + "empty.htm"));
    EXPECT_FALSE(Exists(iniName));
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(GetCurrentDir(), ProgramFolder());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Marrowind\\Quorvane", false));
    EXPECT_EQ(registry.ReadString("AppDir"), ProgramFolder());
}

// Numbers may be hex. Top=0x20 is 32 and Height=0x258 is 600, so the bounds run from (15,32) to
// (15+900, 32+600) = (915,632). Colours may be plain numbers or cl names. With Highlight=0 the
// editors get the HTML highlighter, and Back reaches all five editors, Body_Edit included.
TEST_F(MainFormTest, SettingsAreAppliedAsTheyAreRead) {
    start("[Form]\nTop=0x20\nLeft=15\nHeight=0x258\nWidth=900\nWrap=0\nHighlight=0\n"
          "[Color]\nEvent=255\nIdentifier=clNavy\nBack=clYellow\n[Path]\nOpera=/opt/opera/opera\n");
    EXPECT_EQ(form->BoundsRect(), Rect(15, 32, 915, 632));
    EXPECT_FALSE(form->WrapButton->Down());
    EXPECT_EQ(form->WrapButton->ImageIndex(), 20);
    EXPECT_FALSE(form->HigLightBtn->Down());
    EXPECT_EQ(form->HigLightBtn->ImageIndex(), 26);
    for (TSynEdit* editor : {form->HeadEdit, form->BodyEdit, form->SettEdit, form->SummaryEdit}) {
        EXPECT_EQ(editor->Highlighter(), form->SynHTMLSyn);
        EXPECT_FALSE(editor->WordWrap());
    }
    for (TSynEdit* editor :
         {form->HeadEdit, form->BodyEdit, form->Body_Edit, form->SettEdit, form->SummaryEdit})
        EXPECT_EQ(editor->Color(), clYellow);
    // Event=255 is taken as the number itself.
    EXPECT_EQ(form->JScriptSyn->EventAttri()->Foreground(), 255);
    EXPECT_EQ(form->JScriptSyn->IdentifierAttri()->Foreground(), clNavy);
    EXPECT_EQ(form->SynHTMLSyn->IdentifierAttri()->Foreground(), clNavy);
    EXPECT_EQ(form->OperaEdit->Text(), "/opt/opera/opera");
}

// Measures the strip with the panel shown, then restarts with InfoPanel=0 to see it grow by 90 and
// its three boxes hide.
TEST_F(MainFormTest, WithoutTheInformationPanelTheStripGrowsAndItsBoxesStayHidden) {
    start();
    const Integer shownHeight = form->Panel3->Height();
    EXPECT_TRUE(form->InfoEdit->Visible());
    EXPECT_TRUE(form->MenuInfoPanel->Checked());
    EXPECT_TRUE(form->InfoButton->Down());
    form.reset();

    start("[Form]\nInfoPanel=0\nShowExport=0\n");
    EXPECT_EQ(form->Panel3->Height(), shownHeight + 90);
    EXPECT_FALSE(form->InfoEdit->Visible());
    EXPECT_FALSE(form->RemarksEdit->Visible());
    EXPECT_FALSE(form->FilesMemo->Visible());
    EXPECT_FALSE(form->MenuInfoPanel->Checked());
    EXPECT_FALSE(form->InfoButton->Down());
    EXPECT_FALSE(form->ShowExportCheckBox->Checked());
}

// One bad value of each kind: the window still starts, with that key's
// default, and the file stays as it was until the window closes.
TEST_F(MainFormTest, AMalformedValueStartsTheWindowWithThatKeysDefault) {
    const std::string text = "[Form]\nLeft=far\nTop=12\nWrap=yes\n[Color]\nKey=greenish\nEvent=clNavy\n";
    start(text);
    // "far" is no number, so Left keeps its default of 100, while the valid Top=12 next to it
    // still applies.
    EXPECT_EQ(form->Left(), 100);
    EXPECT_EQ(form->Top(), 12);
    // "yes" is not taken as a value, so wrapping stays on, and "greenish" leaves Key at green both
    // in the highlighter and in its colour box.
    EXPECT_TRUE(form->WrapButton->Down());
    EXPECT_EQ(form->JScriptSyn->KeyAttri()->Foreground(), clGreen);
    EXPECT_EQ(form->KeyColorComboBox->ColorValue(), clGreen);
    EXPECT_EQ(form->JScriptSyn->EventAttri()->Foreground(), clNavy);
    EXPECT_EQ(ReadFile(iniName), text);
}

// FormClose writes the settings, which are read back through ReadSettings rather than compared as
// text.
TEST_F(MainFormTest, ClosingWritesBoundsLanguageAndADatabaseElsewhereByItsWholePath) {
    startWith("case.db");
    EXPECT_EQ(categories(), (std::vector<AnsiString>{"Buttons", "effects", "Effects "}));
    form->SetBounds(40, 50, 820, 580);
    TCloseAction action = caHide;
    form->FormClose(form.get(), action);
    const TQuorvaneSettings written = ReadSettings(TIniFile(iniName));
    EXPECT_EQ(written.Left, 40);
    EXPECT_EQ(written.Top, 50);
    EXPECT_EQ(written.Width, 820);
    EXPECT_EQ(written.Height, 580);
    // No language was chosen, so English.lng is written.
    EXPECT_EQ(written.LangFile, "English.lng");
    EXPECT_EQ(written.LastDBase, dbFixtures + "case.db");
    EXPECT_EQ(DBName, dbFixtures + "case.db");
    // One in the program folder, however it was named, goes by its bare name.
    DBName = AppDir + "/./demo.zelk";
    form->FormClose(form.get(), action);
    // AppDir + "/./demo.zelk" still counts as inside the program folder, so only demo.zelk is
    // written.
    EXPECT_EQ(ReadSettings(TIniFile(iniName)).LastDBase, "demo.zelk");
}

// Opens through the dialog and closes so that LastDBase is written, then starts without settings
// text so that the written file is read.
TEST_F(MainFormTest, ADatabaseOpenedFromElsewhereIsOpenedAgainAtTheNextStart) {
    start();
    backend.AnswerFileDialog({AnsiToWide(dbFixtures + "case.db")});
    form->MenuOpen1Click(form->OpenButton);
    TCloseAction action = caHide;
    form->FormClose(form.get(), action);
    form.reset();
    start();
    EXPECT_EQ(categories(), (std::vector<AnsiString>{"Buttons", "effects", "Effects "}));
}

TEST_F(MainFormTest, AStartWhoseLastDatabaseHasGoneShowsTheErrorPage) {
    // The name points into the empty scratch folder, so the page carries the engine's message and
    // no category is listed.
    start("[Database]\nLastDBase=" + (scratch / "gone.zelk") + "\n");
    EXPECT_NE(page().find("no such table: MarrowindScript!!!"), std::string::npos);
    EXPECT_EQ(categories(), std::vector<AnsiString>{});
}

// Names with a single, doubled or trailing apostrophe must each list only their own titles, so
// It's and It''s are told apart.
TEST_F(MainFormTest, EveryCategoryListsItsTitlesApostrophesIncluded) {
    startWith("apostrophe.db");
    const std::map<AnsiString, std::vector<AnsiString>> expected = {
        {"It's", {"Apostrophe s"}},
        {"It''s", {"Doubled apostrophe"}},
        {"L'art", {"French"}},
        {"Plain", {"Plain one", "Plain two"}},
        {"Rock'", {"Trailing apostrophe"}},
        {"Rock'n Roll", {"Elvis", "Chuck"}},
    };
    // The count is checked first so that a missing or extra category fails here rather than
    // passing unseen in the loop.
    ASSERT_EQ(categories().size(), expected.size());
    for (const auto& [category, categoryTitles] : expected) {
        SCOPED_TRACE(category);
        chooseCategory(category);
        EXPECT_EQ(titles(), categoryTitles);
    }
}

TEST_F(MainFormTest, TablesWithoutRowsNullsAndLatinBytesAreListedAsTheyAre) {
    startWith("empty.db");
    EXPECT_TRUE(categories().empty());
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(page(), ReadFile(expectedPages + "empty.htm"));
    form.reset();

    startWith("nulls.db");
    // A null category is listed as an empty string ahead of Misc, and null titles appear as empty
    // rows.
    EXPECT_EQ(categories(), (std::vector<AnsiString>{"", "Misc"}));
    EXPECT_EQ(titles(), std::vector<AnsiString>{"Empty category"});
    chooseCategory("Misc");
    EXPECT_EQ(titles(), (std::vector<AnsiString>{"All null", "", "", "Null id"}));
    // "All null", the first title, composes the empty page.
    chooseTitle(0);
    EXPECT_EQ(page(), ReadFile(expectedPages + "empty.htm"));
    form.reset();

    startWith("latin1.db");
    chooseCategory("Caf\xe9");
    // The literal is split after \xe9 because a hex escape takes every hex digit that follows, and
    // "\xe9e" would be read as one escape.
    EXPECT_EQ(titles(), (std::vector<AnsiString>{"Cr\xe8me br\xfbl\xe9"
                                                 "e",
                                                 "Euro \x80 and \x93quotes\x94"}));
}

// After a failed first query, the handlers are called with nothing listed, and they and the
// window's destruction must return without using the failed query's handle.
TEST_F(MainFormTest, AFailedQueryShowsTheErrorPageAndLaterChoicesTouchNoHandle) {
    startWith("corrupt.db");
    EXPECT_EQ(page(), ReadFile(expectedPages + "malformed.htm"));
    EXPECT_TRUE(categories().empty());
    form->SelectScriptType(form->TypeComboBox);
    chooseTitle(-1);
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(form->BodyEdit->Text(), "");
    form.reset(); // closing touches no handle either

    startWith("othertable.db");
    EXPECT_NE(page().find("<br><br>no such table: MarrowindScript!!!</font>"), std::string::npos);
}

// Writes a MarrowindScript table that has Id, Wizard and Effect columns but no Title column, so
// the listing query fails on that column.
TEST_F(MainFormTest, ATableWithoutATitleColumnShowsTheErrorPageAndListsNothing) {
    sqlite2test::DatabaseWriter writer;
    writer.addTable("MarrowindScript", "CREATE TABLE MarrowindScript(Id, Wizard, Effect)",
                    {{1, {"1", "", "Buttons"}}, {2, {"2", "", "Menus"}}});
    WriteFile(scratch / "narrow.zelk", writer.image());
    start("[Database]\nLastDBase=" + scratch / "narrow.zelk" + "\n");
    EXPECT_NE(page().find("<br><br>no such column: Title!!!</font>"), std::string::npos);
    EXPECT_TRUE(categories().empty());
    EXPECT_TRUE(titles().empty());
    chooseTitle(0);
    EXPECT_EQ(form->HeadEdit->Text(), "");
}

TEST_F(MainFormTest, AFailedOpenShowsTwoErrorPagesAndTheEnginesTextStays) {
    const std::pair<const char*, const char*> cases[] = {
        {"badmaster.db", "database disk image is malformed"},
        {"notadb.txt", "file is encrypted or is not a database"}};
    // Each case must leave the engine's own message inside the error markup on the page.
    for (const auto& [file, text] : cases) {
        SCOPED_TRACE(file);
        startWith(file);
        EXPECT_NE(page().find(std::string("<br><br>") + text + "!!!</font>"), std::string::npos);
        EXPECT_TRUE(categories().empty());
        form.reset();
    }
}

// Opening through the dialog sets DBName to the whole path, lists case.db's categories and the
// first one's title, shows OK on the page, and leaves the working folder as it was.
TEST_F(MainFormTest, AnotherDatabaseIsOpenedByItsFullPathAndShowsOkFirst) {
    start();
    const std::string before = GetCurrentDir();
    backend.AnswerFileDialog({AnsiToWide(dbFixtures + "case.db")});
    form->MenuOpen1Click(form->OpenButton);
    EXPECT_EQ(DBName, dbFixtures + "case.db");
    EXPECT_EQ(categories(), (std::vector<AnsiString>{"Buttons", "effects", "Effects "}));
    EXPECT_EQ(titles(), std::vector<AnsiString>{"Upper B"});
    EXPECT_NE(page().find("<br><br>OK!!!</font>"), std::string::npos);
    EXPECT_EQ(GetCurrentDir(), before);
}

// Walks every title of every demo category and compares the composed page with the expected page
// named after the script's id: id 7 gives 07.htm. The previous title's attached files must be gone
// once the next title is chosen.
TEST_F(MainFormTest, EachDemoScriptShowsItsPartsNotesAndAttachedFiles) {
    start();
    const std::string pictures = ProgramFolder() + "/Scripts/Images/";
    std::vector<AnsiString> previousFiles;
    for (const AnsiString& category : categories()) {
        chooseCategory(category);
        for (Integer index = 0; index < form->TitleBox->Items()->Count(); ++index) {
            chooseTitle(index);
            // Row index+1 of the grid holds this title, with column 0 its id and column 6 its body
            // template.
            const AnsiString id = form->StringGrid1->Cells(0, index + 1);
            SCOPED_TRACE(id + " " + form->TitleBox->Items()->Strings(index));
            for (const AnsiString& gone : previousFiles)
                EXPECT_FALSE(Exists(tempDir + gone)) << gone;
            EXPECT_EQ(page(), ReadFile(expectedPages + Format("%.2d.htm", {StrToInt(id)})));
            EXPECT_EQ(form->InfoEdit->Text(), "\xa9 Quorvane Demo Team - free to use in your own pages");
            EXPECT_EQ(form->TmpBodyEdit->Text(), form->StringGrid1->Cells(6, index + 1));
            EXPECT_FALSE(form->RemarksEdit->Text().empty());
            const std::vector<AnsiString> files = itemsOf(form->FilesMemo->Lines());
            std::string list;
            for (const AnsiString& file : files) {
                // Each attached file is copied byte for byte from Scripts/Images into the
                // temporary folder, and the list file names each one followed by CRLF.
                EXPECT_EQ(ReadFile(tempDir + file), ReadFile(pictures + file)) << file;
                list += file + "\r\n";
            }
            // The list file exists only for scripts that have attached files.
            EXPECT_EQ(Exists(tempDir + AttachedListFile), !files.empty());
            if (!files.empty()) {
                EXPECT_EQ(ReadFile(tempDir + AttachedListFile), list);
            }
            previousFiles = files;
        }
    }
    TCloseAction action = caHide;
    // Closing removes the last script's attached files and the list file.
    form->FormClose(form.get(), action);
    for (const AnsiString& gone : previousFiles)
        EXPECT_FALSE(Exists(tempDir + gone)) << gone;
    EXPECT_FALSE(Exists(tempDir + AttachedListFile));
}

TEST_F(MainFormTest, AChosenScriptEnablesExportAndShowsTheWizardCollapsed) {
    start();
    EXPECT_FALSE(form->ExportButton->Enabled());
    EXPECT_FALSE(form->WizGroupBox->Visible());
    chooseTitle(0);
    EXPECT_TRUE(form->ExportButton->Enabled());
    EXPECT_TRUE(form->MenuExport->Enabled());
    EXPECT_TRUE(form->BrowsStatusBar->Visible());
    EXPECT_TRUE(form->WizGroupBox->Visible());
    EXPECT_TRUE(form->WizGroupBox->Collapsed());
    // The demo's first script has four wizard lines.
    EXPECT_EQ(form->WizardLines->Count(), 4);
    // Collapsed, the box is its caption bar alone: its rows and Apply button
    // would be drawn across the bar.
    auto* rows = static_cast<TControl*>(form->FindComponent("WizScrollBox"));
    EXPECT_FALSE(form->PrevWizPanel->Visible());
    EXPECT_FALSE(rows->Visible());
    // Expanding the box shows the preview panel and the rows again.
    form->WizGroupBox->Collapse(false);
    EXPECT_TRUE(form->PrevWizPanel->Visible());
    EXPECT_TRUE(rows->Visible());
}

// The list reports a click on the title already chosen too: the script is
// shown anew, its parts and the wizard's values back to the library's.
TEST_F(MainFormTest, AClickOnTheChosenTitleShowsTheScriptAnew) {
    // The window must be shown so that the list receives real mouse clicks.
    show();
    clickTitle(0);
    ASSERT_EQ(form->TitleBox->ItemIndex(), 0);
    const AnsiString head = form->HeadEdit->Text();
    form->HeadEdit->SetText("edited by hand");
    // Past the double-click time, so that the second click is a click of its own.
    backend.AdvanceTime(GetDoubleClickTime() + 1);
    clickTitle(0);
    // The hand edit is gone, so the second click ran the handler again.
    EXPECT_EQ(form->HeadEdit->Text(), head);
}

TEST_F(MainFormTest, ADatabaseDoubleClickedInTheListIsOpenedAndThePageGoesWithTheWindow) {
    start();
    // demo.zelk is the first entry in the list.
    ASSERT_EQ(form->DBListBox->Items()->IndexOf("demo.zelk"), 0);
    chooseCategory("Images");
    chooseTitle(0);
    ASSERT_TRUE(Exists(tempDir + "btn_on.gif"));
    form->DBListBox->SetItemIndex(0);
    form->DBListBoxSelect(form->DBListBox);
    // Choosing a database again removes the attached files of the previous script and chooses the
    // first category again.
    EXPECT_FALSE(Exists(tempDir + "btn_on.gif"));
    EXPECT_EQ(form->TypeComboBox->Text(), "Clocks and dates");
    EXPECT_EQ(DBName, ProgramFolder() + "/demo.zelk");
    ASSERT_TRUE(Exists(tempDir + PreviewPageFile));
    form.reset();
    // The preview page lasts as long as the window and is removed with it.
    EXPECT_FALSE(Exists(tempDir + PreviewPageFile));
}

// The editors go, but the templates, the wizard's lines and the attached
// files stay: Apply composes the previous script again.
TEST_F(MainFormTest, ChoosingNoTitleEmptiesTheEditorsAndKeepsTheScriptForApply) {
    start();
    chooseCategory("Images");
    chooseTitle(0);
    const std::string composed = page();
    const AnsiString head = form->TmpHeadEdit->Text();
    const Integer wizardLines = form->WizardLines->Count();
    ASSERT_TRUE(Exists(tempDir + AttachedListFile));
    chooseTitle(-1);
    EXPECT_EQ(form->HeadEdit->Text(), "");
    EXPECT_EQ(page(), ReadFile(expectedPages + "empty.htm"));
    EXPECT_EQ(form->TmpHeadEdit->Text(), head);
    EXPECT_EQ(form->WizardLines->Count(), wizardLines);
    EXPECT_GT(form->AttachedFiles->Count(), 0);
    EXPECT_TRUE(Exists(tempDir + "btn_on.gif"));
    // Apply composes from the kept templates and gives the same page as before.
    form->WizardPrevAction(form.get());
    EXPECT_EQ(page(), composed);
}

TEST_F(MainFormTest, TheListLeftByAnEarlierRunIsCleanedAtStart) {
    const std::string canary = scratch / "canary.txt";
    WriteFile(canary, "keep me");
    WriteFile(tempDir + "tile.gif", "old copy");
    // The stale list names tile.gif, a relative path out of the folder, an empty line and the
    // canary's absolute path. Only the file inside the temporary folder may be deleted.
    WriteFile(tempDir + AttachedListFile, "tile.gif\r\n..\\canary.txt\r\n\r\n" + canary + "\r\n");
    start();
    EXPECT_FALSE(Exists(tempDir + "tile.gif"));
    EXPECT_FALSE(Exists(tempDir + AttachedListFile));
    EXPECT_EQ(ReadFile(canary), "keep me");
}

// Another copy of the program running beside this one, as far as its
// temporary files go: it shows a script with an attached file and runs on
// until the test ends it.
class OtherCopy {
public:
    // The child writes its folder name into toTest and then blocks reading toCopy. The parent
    // reads until end of file, which comes when the child closes toTest[1], so the child's folder
    // stays in use until the destructor.
    OtherCopy() {
        int toTest[2], toCopy[2];
        // If a pipe cannot be made, no child starts and Folder stays empty, which the test asserts
        // against.
        if (::pipe(toTest) != 0 || ::pipe(toCopy) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toTest[0]);
            ::close(toCopy[1]);
            // Called in the child after the fork, under the TMPDIR the test set before it.
            const std::string folder = TemporaryFolder();
            WriteFile(folder + "tile.gif", "its copy");
            WriteFile(folder + AttachedListFile, "tile.gif\r\n");
            [[maybe_unused]] const ssize_t told = ::write(toTest[1], folder.data(), folder.size());
            ::close(toTest[1]);
            char ignored;
            // Blocks until the parent closes endSignal_, after which read returns 0 at end of
            // file.
            [[maybe_unused]] const ssize_t ended = ::read(toCopy[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(toTest[1]);
        ::close(toCopy[0]);
        endSignal_ = toCopy[1];
        char buffer[4096];
        // Reads until end of file, because a single read may return only part of the folder name.
        for (ssize_t got; (got = ::read(toTest[0], buffer, sizeof buffer)) > 0;)
            folder_.append(buffer, static_cast<std::size_t>(got));
        ::close(toTest[0]);
    }
    // Closing the write end ends the child's read, and waitpid then waits for the child to exit.
    ~OtherCopy() {
        ::close(endSignal_);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& Folder() const { return folder_; }

private:
    pid_t pid_ = 0;
    int endSignal_ = -1;
    std::string folder_;
};

TEST_F(MainFormTest, AStartAndAnExitLeaveTheTemporaryFilesOfAnotherRunningCopy) {
    // TMPDIR points at a shared parent before the other copy starts. This run must choose a
    // different folder and leave the other copy's files as they were through start, choice, close
    // and destruction.
    setenv("TMPDIR", (scratch / "shared").c_str(), 1);
    ForceDirectories(scratch / "shared");
    OtherCopy other;
    ASSERT_FALSE(other.Folder().empty());
    start();
    chooseTitle(0);
    TCloseAction action = caHide;
    form->FormClose(form.get(), action);
    form.reset();
    EXPECT_NE(TemporaryFolder(), other.Folder());
    EXPECT_EQ(ReadFile(other.Folder() + "tile.gif"), "its copy");
    EXPECT_EQ(ReadFile(other.Folder() + AttachedListFile), "tile.gif\r\n");
}

// Switches tabs from the last to the first and calls the change handler each time. Only shown[tab]
// may be visible: the preview buttons and spacers on tab 0, zoom alone on tab 3, and wrap and
// highlight on tabs 1, 2 and 4.
TEST_F(MainFormTest, EachPageShowsItsOwnToolButtons) {
    start();
    const std::vector<TToolButton*> all = {
        form->ZoomButton,       form->FireFoxBtn,         form->OperaBtn,     form->ViewDefBrowBtn,
        form->WrapButton,       form->HigLightBtn,        form->GoBackButton, form->GoForwardButton,
        form->ReloadPageButton, form->ReloadScriptButton, form->Spacer4,      form->Spacer5,
        form->Spacer6};
    const std::vector<TToolButton*> preview = {
        form->GoBackButton,   form->GoForwardButton, form->ReloadPageButton, form->ReloadScriptButton,
        form->ViewDefBrowBtn, form->FireFoxBtn,      form->OperaBtn,         form->ZoomButton,
        form->Spacer4,        form->Spacer5,         form->Spacer6};
    const std::vector<TToolButton*> editing = {form->WrapButton, form->HigLightBtn};
    const std::vector<std::vector<TToolButton*>> shown = {
        preview, editing, editing, {form->ZoomButton}, editing};
    // Counting down leaves tab 0 active at the end, which is checked after the loop.
    for (Integer tab = 4; tab >= 0; --tab) {
        SCOPED_TRACE(tab);
        form->PageControl1->SetActivePageIndex(tab);
        form->PageControlChange(form->PageControl1);
        for (TToolButton* button : all) {
            const bool expected = std::find(shown[tab].begin(), shown[tab].end(), button) != shown[tab].end();
            EXPECT_EQ(button->Visible(), expected) << button->Name();
        }
    }
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
}

// Setting the page, category and title in code calls no handler. The wrap button stays hidden as
// on page 0 though page 1 would show it, the clock titles remain, and no script fills the editors.
TEST_F(MainFormTest, SettingAPageOrASelectionInCodeRaisesNoEvent) {
    start();
    const std::vector<AnsiString> clockTitles = titles();
    form->PageControl1->SetActivePageIndex(1);
    EXPECT_FALSE(form->WrapButton->Visible());
    form->TypeComboBox->SetItemIndex(form->TypeComboBox->Items()->IndexOf("Images"));
    EXPECT_EQ(titles(), clockTitles);
    form->TitleBox->SetItemIndex(0);
    EXPECT_EQ(form->HeadEdit->Text(), "");
    EXPECT_FALSE(form->WizGroupBox->Visible());
}

TEST_F(MainFormTest, ALinkClickInTheAuthorTextOpensOnlyWebAddresses) {
    start();
    const struct {
        const char* text;
        const char* opened;
    } cases[] = {{"http://www.example.com/", "http://www.example.com/"},
                 {"www.example.com", "http://www.example.com"},
                 {"mailto:ann@example.com", "mailto:ann@example.com"},
                 {"file:///etc/passwd", nullptr},
                 {"javascript:alert(1)", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Counts the links opened so far, so that only this case's opening is checked.
        const std::size_t openedBefore = backend.OpenedUrls().size();
        form->InfoEdit->SetText(AnsiString("See ") + c.text + " now");
        ENLINK link;
        link.nmhdr.hwndFrom = form->InfoEdit->Handle();
        link.nmhdr.code = EN_LINK;
        link.msg = WM_LBUTTONDOWN;
        // The range starts at 4, the length of "See ", and ends after the address, so a
        // 15-character address gives 4 to 19.
        link.chrg = {4, 4 + static_cast<LONG>(std::strlen(c.text))};
        SendMessageA(form->InfoEdit->Parent()->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&link));
        const std::vector<WideString> opened = backend.OpenedUrls();
        if (c.opened) {
            ASSERT_EQ(opened.size(), openedBefore + 1);
            EXPECT_EQ(WideToAnsi(opened.back()), c.opened);
        } else {
            EXPECT_EQ(opened.size(), openedBefore);
        }
    }
}

// Shows the window on the second tab with the first image script chosen and saves it as a PNG in
// the screenshots folder. Only the saving is checked.
TEST_F(MainFormTest, AScreenshotOfAScriptForAPersonToLookAt) {
    start();
    form->Show();
    chooseCategory("Images");
    chooseTitle(0);
    form->PageControl1->SetActivePageIndex(1);
    form->PageControlChange(form->PageControl1);
    // Lets pending paint messages run before the capture.
    Application->ProcessMessages();
    ForceDirectories(QUORVANE_SCREENSHOTS_DIR);
    EXPECT_TRUE(backend.SavePng(form->Handle(), QUORVANE_SCREENSHOTS_DIR "/main-window.png"));
}

} // namespace

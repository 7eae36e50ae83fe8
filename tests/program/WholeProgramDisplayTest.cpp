// The program on a private X server, driven the way a user drives it: keys
// and clicks through xdotool (there is no window manager, so the window is
// given the input focus first), and its screen read back beside its
// headless twin, which says where the controls are and how they must look.
// The program runs from a copy of its folder, so nothing of the build tree
// is at hand for it.
#include "app/Main.h"
#include "app/Settings.h"
#include "colour/Zoom.h"
#include "editor/SynEdit.h"
#include "gl/glGrBox.h"
#include "platform/backend/tests/PrivateFolder.h"
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/backend/tests/ScreenShot.h"
#include "platform/core/CodePages.h"
#include "platform/core/IniFiles.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/ScrollBoxes.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBars.h"
#include "platform/vcl/WebBrowser.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Focus.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/Menus.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/WindowPos.h"
#include "platform/win/Windows.h"
#include "rx/ToolEdit.h"
#include "tests/program/ProgramDriver.h"
#include "tests/program/StackingOrder.h"
#include "tests/program/TestDatabases.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntExtCtrls.h"
#include "unicode/TntForms.h"
#include "unicode/TntStdCtrls.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The window's size on a first start: the settings' default height, and
// their default width raised to the window's least width.
const TRect defaultBounds{40, 4, 40 + 800, 4 + 600};

constexpr Integer SourceTab = 1;
constexpr Integer ColourTab = 3;
constexpr Integer SettingsTab = 4;
constexpr const char* secondLanguage = "German.lng";
// What the user enters in the wizard.
constexpr const char* newColour = "#0000FF";
constexpr Rgb newColourOnScreen{0, 0, 255};
constexpr const char* newTitle = "Applied title";
constexpr Integer maxTabs = 20;
// The splash window's size in its form resource.
constexpr int splashWidth = 451;
constexpr int splashHeight = 220;

// The pixels of `Area` of the screenshot, row by row.
std::vector<Rgb> pixelsIn(GdkPixbuf* Shot, const TRect& Area) {
    std::vector<Rgb> pixels;
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left; x < Area.Right; ++x)
            pixels.push_back(pixelOf(Shot, x, y));
    return pixels;
}

// The longest run of black pixels along a row of `Area`, outside the areas
// `Covered`: a message written on a black bar instead of the box's face
// shows as one run across the text.
int longestBlackRun(GdkPixbuf* Shot, const TRect& Area, const std::vector<TRect>& Covered) {
    const auto covered = [&](int X, int Y) {
        return std::any_of(Covered.begin(), Covered.end(), [&](const TRect& Each) {
            return X >= Each.Left && X < Each.Right && Y >= Each.Top && Y < Each.Bottom;
        });
    };
    int longest = 0;
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left, run = 0; x < Area.Right; ++x) {
            run = pixelOf(Shot, x, y) == Rgb{0, 0, 0} && !covered(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    return longest;
}

std::string hexText(const Rgb& Colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", Colour.red, Colour.green, Colour.blue);
    return text;
}

// The widest glyph of the message font is far narrower than this; the box's
// icon is 32 pixels wide.
constexpr int longestBlackInANote = 36;
// The buttons' row at the bottom of a message box, whose default button has a black frame.
constexpr int noteButtonRow = 40;

// A message box whose text shows as text: nothing black above its buttons
// wider than a glyph. A tooltip shown over it, where the pointer rests, is
// not the box's face.
bool NoteIsReadable(DisplayedProgram& Program, const std::string& Caption, GdkPixbuf* Shot) {
    std::optional<TRect> note = Program.WindowBounds(Caption);
    if (!note) return false;
    note->Bottom -= noteButtonRow;
    return longestBlackRun(Shot, *note, Program.WindowsAbove(Caption)) < longestBlackInANote;
}

// A dialog the toolkit draws with the desktop's theme: without it the
// toolkit leaves the dialog's face black under its text. The toolkit's
// tooltips are black too: one shown over the dialog, where the pointer
// rests after the click that opened it, is not the dialog's face.
bool WearsTheDesktopTheme(DisplayedProgram& Program, const std::string& Caption, GdkPixbuf* Shot) {
    std::optional<TRect> dialog = Program.WindowBounds(Caption);
    if (!dialog) return false;
    // The dialog may be larger than the screen.
    const TRect screen{0, 0, gdk_pixbuf_get_width(Shot), gdk_pixbuf_get_height(Shot)};
    return longestBlackRun(Shot, IntersectRects(*dialog, screen), Program.WindowsAbove(Caption)) <
           longestBlackInANote;
}

// Whether the title list shows item `Index` chosen: the highlight's colour at
// the item's right end, where no title reaches.
bool ShowsTitleChosen(HeadlessTwin& Twin, Integer Index, GdkPixbuf* Shot) {
    TWinControl* list = Twin.Form().TitleBox;
    RECT item{};
    SendMessageA(list->Handle(), LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&item));
    const TPoint end = list->ClientToScreen(TPoint{item.Right - 4, (item.Top + item.Bottom) / 2});
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    return pixelOf(Shot, end.x, end.y) ==
           Rgb{GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)};
}

// Clicks the wizard's caption bar on the screen and on the twin alike, which
// opens or closes it on both.
void ToggleWizard(DisplayedProgram& Program, HeadlessTwin& Twin) {
    TglGroupBox* wizard = Twin.Form().WizGroupBox;
    const TPoint bar = Twin.CaptionBarOf(wizard);
    Program.Click(bar);
    Twin.Click(wizard, bar);
}

// Waits until the wizard on the screen looks as it does on the twin.
bool WizardDrawnAsOnTwin(DisplayedProgram& Program, HeadlessTwin& Twin, const std::string& Name) {
    return Program.WaitToSee(
        Name, [&](GdkPixbuf* shot) { return Twin.LooksTheSame(Twin.Form().WizGroupBox, shot); });
}

class WholeProgramDisplayTest : public VisualTest {
protected:
    PrivateFolder folder{"quorvane-display"};

    void SetUp() override {
        if (!PrivateXServer::Installed() || !ProgramOnPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is missing";
        VisualTest::SetUp();
        setenv("TMPDIR", folder.Path().c_str(), 1);
    }

    // The test library's coloured-block script picked as a user picks it,
    // in the program and in its twin; true once the page its script paints
    // shows in the preview. Screenshots are saved under `Name` and a suffix.
    bool PickScript(DisplayedProgram& Program, HeadlessTwin& Twin, const std::string& Name) {
        TMainForm& form = Twin.Form();
        // The title list, whose look does not depend on where the focus settled at the start.
        if (!Program.WaitToSee(Name + "-started",
                               [&](GdkPixbuf* shot) { return Twin.LooksTheSame(form.TitleBox, shot); }))
            return false;
        if (!Program.ClickToOpenPopUp(HeadlessTwin::CentreOf(form.TypeComboBox))) return false;
        Program.Key("Down");
        if (!Program.KeyToClosePopUp("Return")) return false;
        SetFocus(form.TypeComboBox->Handle());
        backend.PressKey(VK_DOWN);
        HeadlessBackend::ProcessMessages();
        if (!Program.WaitToSee(Name + "-category",
                               [&](GdkPixbuf* shot) { return Twin.LooksTheSame(form.TitleBox, shot); }))
            return false;
        Program.Click(Twin.TitleItem(0));
        Twin.Click(form.TitleBox, Twin.TitleItem(0));
        return Program.WaitToSee(Name + "-page", [&](GdkPixbuf* shot) { return ShowsTheBlock(Twin, shot); });
    }

    // Whether the page's script painted its block in the default colour.
    static bool ShowsTheBlock(HeadlessTwin& Twin, GdkPixbuf* Shot) {
        const TPoint page = HeadlessTwin::CentreOf(Twin.Form().CppWebBrowser1);
        return pixelOf(Shot, page.x, page.y) == Rgb{255, 0, 0};
    }
};

TEST_F(WholeProgramDisplayTest, ACopyOfTheProgramFolderRunsAndAnswersKeysAndClicks) {
    DisplayedProgram program(folder.Path());
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName);
    TMainForm& form = twin.Form();

    ASSERT_TRUE(program.WaitToSee("01-started", [&](GdkPixbuf* shot) {
        return twin.LooksTheSame(form.TypeComboBox, shot);
    })) << "the category box is not where the headless window has it";

    ASSERT_TRUE(program.ClickToOpenPopUp(HeadlessTwin::CentreOf(form.TypeComboBox))) << "no category list";
    program.Key("Down");
    ASSERT_TRUE(program.KeyToClosePopUp("Return")) << "the category list stayed open";
    SetFocus(form.TypeComboBox->Handle());
    backend.PressKey(VK_DOWN);
    HeadlessBackend::ProcessMessages();
    ASSERT_EQ(form.TypeComboBox->Text(), wizardtest::Category);
    EXPECT_TRUE(program.WaitToSee("02-category", [&](GdkPixbuf* shot) {
        return twin.LooksTheSame(form.TitleBox, shot);
    })) << "the title list does not show the second category's titles";

    program.Click(twin.TitleItem(0));
    backend.Click(form.TitleBox->Handle(), form.TitleBox->ScreenToClient(twin.TitleItem(0)));
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(program.WaitToSee("03-title", [&](GdkPixbuf* shot) {
        return twin.LooksTheSame(form.TitleBox, shot);
    })) << "the title was not picked";

    const TPoint page = HeadlessTwin::CentreOf(form.CppWebBrowser1);
    EXPECT_TRUE(program.WaitToSee("04-page", [&](GdkPixbuf* shot) {
        return pixelOf(shot, page.x, page.y) == Rgb{255, 0, 0};
    })) << "the page's script did not paint the block in the wizard's default colour";
    // The page's script names the page with the wizard's default text; the
    // browser's title shows above it.
    form.CppWebBrowser1TitleChange(form.CppWebBrowser1, AnsiToWide(wizardtest::DefaultText));
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(program.WaitToSee("04-caption", [&](GdkPixbuf* shot) {
        return twin.LooksTheSame(form.CaptionPanel, shot);
    })) << "the caption above the page is not drawn as headless";

    // The wizard expanded, a colour and a text typed in and applied: the
    // page's script runs again with them.
    ToggleWizard(program, twin);
    ASSERT_FALSE(form.WizGroupBox->Collapsed());
    EXPECT_TRUE(WizardDrawnAsOnTwin(program, twin, "05-wizard"))
        << "the expanded wizard is not drawn as headless";
    auto* colourEdit = static_cast<TComboEdit*>(form.WizardControl("WColorEdit", 1));
    auto* textEdit = static_cast<TTntEdit*>(form.WizardControl("WTextEdit", 1));
    program.Retype(HeadlessTwin::CentreOf(colourEdit), newColour);
    colourEdit->SetText(newColour);
    // The text row lies out of view below the colour rows' container, which
    // keeps its full height however few rows it shows: Tab reaches it.
    Integer tabs = 0;
    for (TWinControl* next = colourEdit; next != textEdit && tabs < maxTabs; ++tabs)
        next = form.FindNextControl(next, true, true, false);
    ASSERT_LT(tabs, maxTabs) << "the text row is not in the tab order";
    for (Integer tab = 0; tab < tabs; ++tab)
        program.Key("Tab");
    program.Key("End");
    program.Key("shift+Home");
    program.Type(newTitle);
    textEdit->SetText(AnsiToWide(newTitle));
    auto* applyButton = static_cast<TWinControl*>(form.FindComponent("WizApplytBtn"));
    const TPoint apply = HeadlessTwin::CentreOf(applyButton);
    program.Click(apply);
    twin.Click(applyButton, apply);
    EXPECT_TRUE(program.WaitToSee("06-applied", [&](GdkPixbuf* shot) {
        return pixelOf(shot, page.x, page.y) == newColourOnScreen;
    })) << "the page's script did not paint the block in the colour applied";
    form.CppWebBrowser1TitleChange(form.CppWebBrowser1, AnsiToWide(newTitle));
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(program.WaitToSee("07-caption-applied", [&](GdkPixbuf* shot) {
        return twin.LooksTheSame(form.CaptionPanel, shot);
    })) << "the caption above the page does not show the title applied";

    // A double click copies the HEAD part; another program reads it from
    // the clipboard while the note is open and after it was answered.
    program.Click(twin.TabItem(SourceTab));
    twin.ShowTab(SourceTab);
    program.Click(HeadlessTwin::CentreOf(form.HeadEdit), 2);
    ASSERT_TRUE(program.FocusWindow("^Copy text$")) << "no note on the copied part";
    EXPECT_TRUE(program.WaitToSee("08-copy-note", [&](GdkPixbuf* shot) {
        return NoteIsReadable(program, "^Copy text$", shot);
    })) << "the note's text stands on a black bar";
    std::string copied = WizardTestHead(newTitle);
    for (std::size_t at; (at = copied.find("\r\n")) != std::string::npos;)
        copied.erase(at, 1);
    EXPECT_EQ(program.ClipboardText(), copied) << "while the note is open";
    program.Key("Return");
    EXPECT_TRUE(program.WindowGone("^Copy text$"));
    EXPECT_EQ(program.ClipboardText(), copied) << "after the note";

    // The export, through the desktop's save dialog: the page with the
    // values applied and the attached file beside it, then the page opened
    // in the desktop's browser.
    const std::filesystem::path exported = folder.Path() / "export";
    std::filesystem::create_directories(exported);
    program.Click(twin.ToolButton(form.ExportButton));
    ASSERT_TRUE(program.FocusWindow("^Save As$")) << "no save dialog";
    EXPECT_TRUE(program.WaitToSee("09-save-dialog-face", [&](GdkPixbuf* shot) {
        return WearsTheDesktopTheme(program, "^Save As$", shot);
    })) << "the save dialog is drawn without the desktop's theme";
    program.Key("ctrl+a");
    program.Type((exported / "page.htm").string());
    // The dialog takes its keys in order: the name is whole when Return comes.
    program.SaveShot("09-save-dialog");
    program.Key("Return");
    ASSERT_TRUE(program.FocusWindow("^Export$")) << "no note on the exported files";
    EXPECT_TRUE(program.WaitToSee("10-export-note", [&](GdkPixbuf* shot) {
        return NoteIsReadable(program, "^Export$", shot);
    })) << "the note's text stands on a black bar";
    program.Key("Return");
    EXPECT_TRUE(program.WindowGone("^Export$"));
    EXPECT_EQ(readFile(exported / "page.htm"), WizardTestPage(newColour, newTitle));
    EXPECT_EQ(readFile(exported / wizardtest::AttachedFile),
              readFile(programFolder / "Scripts/Images" / wizardtest::AttachedFile));
    EXPECT_EQ(program.OpenedAddresses(), (exported / "page.htm").string() + "\n");

    // The magnifier reads the real screen: over the chosen title it must
    // report the highlight's colour as the screen shows it.
    program.Click(twin.TabItem(ColourTab));
    twin.ShowTab(ColourTab);
    program.Click(twin.ToolButton(form.ZoomButton));
    const TPoint pointer = twin.TitleItem(0);
    // The magnifier reports the pixel up and left of the pointer.
    const TPoint spot{pointer.x - 1, pointer.y - 1};
    program.MoveMouse(pointer);
    GdkPixbuf* shot = program.Shot();
    ASSERT_NE(shot, nullptr);
    form.ZoomColorEd->SetText(hexText(pixelOf(shot, spot.x, spot.y)));
    g_object_unref(shot);
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(program.WaitToSee("11-magnifier",
                                  [&](GdkPixbuf* shot) { return twin.LooksTheSame(form.ZoomColorEd, shot); }))
        << "the magnifier did not report " << form.ZoomColorEd->Text();
    program.Click(twin.ToolButton(form.ZoomButton));

    // The second language, picked on the settings page, renames the menus.
    program.Click(twin.TabItem(SettingsTab));
    twin.ShowTab(SettingsTab);
    const TPoint german = twin.ListItem(form.LangListBox, 1);
    program.Click(german);
    Headless().Click(form.LangListBox->Handle(), form.LangListBox->ScreenToClient(german));
    HeadlessBackend::ProcessMessages();
    ASSERT_EQ(LangFile, secondLanguage);
    EXPECT_TRUE(program.WaitToSee("12-language", [&](GdkPixbuf* shot) {
        return twin.MenuBarLooksTheSame(shot);
    })) << "the menu bar does not read as in the second language";

    // Exit, the last item of the first menu, whatever its language.
    ASSERT_TRUE(program.ClickToOpenPopUp(twin.MenuBarItem(0))) << "the first menu did not open";
    program.Key("Up");
    program.Key("Return");
    ASSERT_TRUE(program.Ended()) << "the program did not end through its menu";
    const TIniFile settingsFile(program.SettingsFile());
    EXPECT_EQ(settingsFile.ReadString(settings::FormSection, "Left", ""), std::to_string(windowBounds.Left));
    const TQuorvaneSettings written = ReadSettings(settingsFile);
    EXPECT_EQ(Rect(written.Left, written.Top, written.Left + written.Width, written.Top + written.Height),
              windowBounds);
    EXPECT_EQ(written.LangFile, secondLanguage);
    EXPECT_EQ(written.LastDBase, libraryName);
    EXPECT_EQ(program.FilesLeftInTemporaryFolder(), std::vector<std::string>{});
}

// The window's constraints reach the desktop: the window manager is told
// the least size the main window takes, and a resize below it from outside
// ends at that size instead of clipping the window.
TEST_F(WholeProgramDisplayTest, TheDesktopKeepsTheMainWindowAtItsMinimumSize) {
    DisplayedProgram program(folder.Path());
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    const std::optional<SIZE> content = program.WindowSize();
    ASSERT_TRUE(content.has_value());
    // The frame and caption are the window manager's: the content is smaller by them.
    const SIZE frame{windowBounds.Width() - content->cx, windowBounds.Height() - content->cy};
    const SIZE minimum{mainWindowMinimum.cx - frame.cx, mainWindowMinimum.cy - frame.cy};
    const std::optional<SIZE> hint = program.MinimumSizeHint();
    ASSERT_TRUE(hint.has_value()) << "the window names no minimum size";
    EXPECT_EQ(hint->cx, minimum.cx);
    EXPECT_EQ(hint->cy, minimum.cy);

    program.ResizeWindow({minimum.cx - 130, minimum.cy - 70});
    const std::optional<SIZE> resized = program.WaitForWindowSize(minimum);
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(resized->cx, minimum.cx);
    EXPECT_EQ(resized->cy, minimum.cy);
    program.SaveShot("13-minimum-size");
}

// The demo script's category and place in the title list, the twin's list
// left showing that category.
std::optional<std::pair<Integer, Integer>> demoScriptPlace(TMainForm& Form, const char* Title) {
    for (Integer category = 0; category < Form.TypeComboBox->Items()->Count(); ++category) {
        Form.TypeComboBox->SetItemIndex(category);
        Form.SelectScriptType(Form.TypeComboBox);
        if (const Integer title = Form.TitleBox->Items()->IndexOf(Title); title >= 0)
            return std::pair{category, title};
    }
    return std::nullopt;
}

// Picks the script at its place by the screen's category list and title
// list, and the same title on the twin, whose list shows that category;
// returns once the screen shows the title chosen. Screenshots are saved
// under `Name` and a suffix.
void pickDemoScript(DisplayedProgram& Program, HeadlessTwin& Twin, Integer Category, Integer Title,
                    const std::string& Name) {
    TMainForm& form = Twin.Form();
    ASSERT_TRUE(Program.ClickToOpenPopUp(HeadlessTwin::CentreOf(form.TypeComboBox))) << "no category list";
    for (Integer step = 0; step < Category; ++step)
        Program.Key("Down");
    ASSERT_TRUE(Program.KeyToClosePopUp("Return")) << "the category list stayed open";
    // A click on the title list before it shows the category's titles would
    // choose among the ones it showed before.
    ASSERT_TRUE(Program.WaitToSee(Name + "-category", [&](GdkPixbuf* shot) {
        return Twin.LooksTheSame(form.TitleBox, shot);
    })) << "the title list does not show the category's titles";
    Program.Click(Twin.TitleItem(Title));
    form.TitleBox->SetItemIndex(Title);
    form.SelectTitleBox(form.TitleBox);
    HeadlessBackend::ProcessMessages();
    ASSERT_TRUE(Program.WaitToSee(Name + "-title", [&](GdkPixbuf* shot) {
        return ShowsTitleChosen(Twin, Title, shot);
    })) << "the script was not chosen";
}

// A script chosen again after another: its wizard rows stand in number
// order, as on a window that shows that script alone.
TEST_F(WholeProgramDisplayTest, WizardRowsKeepTheirOrderWhenAScriptIsChosenAgain) {
    constexpr const char* demoLibrary = "demo.zelk";
    constexpr const char* scriptTitle = "Form validation";
    DisplayedProgram program(folder.Path(), {.Opened = demoLibrary});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / demoLibrary);
    TMainForm& form = twin.Form();
    const auto place = demoScriptPlace(form, scriptTitle);
    ASSERT_TRUE(place.has_value()) << "the demo library has no script " << scriptTitle;
    const Integer category = place->first;
    const Integer title = place->second;
    ASSERT_GT(form.TitleBox->Items()->Count(), 1) << "its category has no other script";
    const Integer otherTitle = title == 0 ? 1 : 0;
    ASSERT_TRUE(program.WaitToSee("14-started",
                                  [&](GdkPixbuf* shot) { return twin.LooksTheSame(form.ToolBar1, shot); }));

    ASSERT_NO_FATAL_FAILURE(pickDemoScript(program, twin, category, title, "14"));
    // The wizard open while the scripts change, as a user keeps it.
    ToggleWizard(program, twin);
    ASSERT_FALSE(form.WizGroupBox->Collapsed());
    // Chosen once, the script's rows stand as on the twin.
    ASSERT_TRUE(WizardDrawnAsOnTwin(program, twin, "14-wizard"))
        << "the expanded wizard is not drawn as headless";
    for (Integer pick : {otherTitle, title}) {
        program.Click(twin.TitleItem(pick));
        ASSERT_TRUE(program.WaitToSee("14-title-" + std::to_string(pick),
                                      [&](GdkPixbuf* shot) { return ShowsTitleChosen(twin, pick, shot); }))
            << "title " << pick << " was not chosen";
    }
    EXPECT_TRUE(WizardDrawnAsOnTwin(program, twin, "14-form-validation-wizard"))
        << "the rows do not stand in number order as on a window that showed the script alone";
}

// On a first start the window has its default size, and the settings page
// shows every field whole: the sample editor below them covers none, as the
// same page on a taller window shows them.
TEST_F(WholeProgramDisplayTest, TheSettingsPageShowsItsFieldsWholeAtTheDefaultSize) {
    DisplayedProgram program(folder.Path(), {.Bounds = defaultBounds});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    const std::filesystem::path library = folder.Path() / "program" / libraryName;
    std::vector<Rgb> wholeField;
    {
        HeadlessTwin tall(library);
        tall.ShowTab(SettingsTab);
        wholeField = tall.PixelsOf(tall.Form().FireFoxEdit);
    }
    HeadlessTwin twin(library, defaultBounds);
    TMainForm& form = twin.Form();
    ASSERT_TRUE(program.WaitToSee("pages/started-800x600",
                                  [&](GdkPixbuf* shot) { return twin.LooksTheSame(form.ToolBar1, shot); }));
    twin.ShowTab(SettingsTab);
    program.Click(twin.TabItem(SettingsTab));
    EXPECT_TRUE(program.WaitToSee("pages/settings-800x600", [&](GdkPixbuf* shot) {
        return twin.Shows(form.FireFoxEdit, wholeField, shot);
    })) << "the FireFox path is covered at 800 x 600";
}

// At the default size the colour page's help browser reaches below the
// page; like any child window it shows only inside the windows that hold it.
TEST_F(WholeProgramDisplayTest, TheColourHelpShowsOnlyInsideItsPageAtTheDefaultSize) {
    DisplayedProgram program(folder.Path(), {.Bounds = defaultBounds});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName, defaultBounds);
    ASSERT_TRUE(PickScript(program, twin, "pages/colour-help")) << "the page never showed";
    program.Click(twin.TabItem(ColourTab));
    twin.ShowTab(ColourTab);
    EXPECT_TRUE(program.KeepsSeeing("pages/colour-help-800x600", [&](GdkPixbuf* shot) {
        return twin.BelowThePagesLooksTheSame(shot);
    })) << "the colour help is drawn outside its page";
}

// The colour page is wider and higher than the page control at the default
// size; it scrolls, so that its last palette column can be brought into view.
TEST_F(WholeProgramDisplayTest, TheColourPageScrollsToItsLastPaletteColumnAtTheDefaultSize) {
    DisplayedProgram program(folder.Path(), {.Bounds = defaultBounds});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName, defaultBounds);
    TMainForm& form = twin.Form();
    program.Click(twin.TabItem(ColourTab));
    twin.ShowTab(ColourTab);
    TScrollBox* page = form.ColorScrollBox;
    ASSERT_TRUE(page->HorzScrollBar()->IsScrollBarVisible()) << "the page fits; nothing to scroll";
    // A click on the bar's track, left of its right arrow, scrolls a page to the right.
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    const TPoint track =
        page->ClientToScreen(TPoint{page->ClientWidth() - 2 * arrow, page->ClientHeight() + arrow / 2});
    program.Click(track);
    twin.Click(page, track);
    RECT column, shown;
    GetWindowRect(form.ClPanel6->Handle(), &column);
    GetWindowRect(page->Handle(), &shown);
    ASSERT_LE(column.Right, shown.Left + page->ClientWidth()) << "the last column stays out of view";
    EXPECT_TRUE(program.WaitToSee("pages/colour-scrolled-800x600", [&](GdkPixbuf* shot) {
        return twin.LooksTheSame(form.ClPanel6, shot);
    })) << "the last palette column does not show";
}

// At the default size the expanded palette reaches over the colour help;
// lying above the help's panel it shows whole, as a sibling above a child
// window does, and takes the click that collapses it, after which the help
// shows whole again.
TEST_F(WholeProgramDisplayTest, AnExpandedPaletteShowsAboveTheColourHelp) {
    DisplayedProgram program(folder.Path(), {.Bounds = defaultBounds});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName, defaultBounds);
    TMainForm& form = twin.Form();
    auto* palette = static_cast<TglGroupBox*>(form.FindComponent("Palette1GroupBox"));
    auto* help = static_cast<TWinControl*>(form.FindComponent("ColorHelpWebBrowser"));
    ASSERT_TRUE(palette && help);
    ASSERT_TRUE(program.WaitToSee("pages/palette-started",
                                  [&](GdkPixbuf* shot) { return twin.LooksTheSame(form.ToolBar1, shot); }));
    program.Click(twin.TabItem(ColourTab));
    twin.ShowTab(ColourTab);
    // The page's scroll indicator shows at its right edge as it loads, then
    // fades, later on a busy machine than any wait for the page to stay the
    // same: the help is compared without that strip.
    TRect helpArea = HeadlessTwin::ShownPartOf(help);
    helpArea.Right -= GetSystemMetrics(SM_CXVSCROLL);
    // The help's text is black on the page; our window shows nothing black
    // there. The help is taken once it stays the same.
    constexpr int enoughText = 200;
    std::vector<Rgb> helpShown;
    const auto showsTheHelp = [&](GdkPixbuf* shot) { return pixelsIn(shot, helpArea) == helpShown; };
    ASSERT_TRUE(program.WaitToSee("pages/palette-help", [&](GdkPixbuf* shot) {
        helpShown = pixelsIn(shot, helpArea);
        return std::count(helpShown.begin(), helpShown.end(), Rgb{0, 0, 0}) >= enoughText &&
               program.KeepsSeeing("pages/palette-help-stays", showsTheHelp);
    })) << "the colour help never showed";

    const TPoint caption = twin.CaptionBarOf(palette);
    program.Click(caption);
    twin.Click(palette, caption);
    ASSERT_FALSE(palette->Collapsed());
    ASSERT_FALSE(IsEmptyRect(IntersectRects(HeadlessTwin::ShownPartOf(palette), helpArea)))
        << "the palette no longer reaches the help";
    EXPECT_TRUE(program.WaitToSee("pages/palette-expanded", [&](GdkPixbuf* shot) {
        return twin.ShownPartLooksTheSame(palette, shot);
    })) << "the colour help hides the palette";

    // A second click on the same spot at once would be a double click.
    std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime()));
    program.Click(caption);
    twin.Click(palette, caption);
    ASSERT_TRUE(palette->Collapsed());
    EXPECT_TRUE(program.WaitToSee("pages/palette-collapsed", showsTheHelp))
        << "the colour help does not show whole after the palette collapsed";
}

} // namespace

namespace {

// The page stays on the screen wherever the keys go: into the page, to a
// wizard row, on with Tab, into the description.
TEST_F(WholeProgramDisplayTest, ThePreviewKeepsShowingItsPageWhereverTheFocusGoes) {
    DisplayedProgram program(folder.Path());
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName);
    TMainForm& form = twin.Form();
    ASSERT_TRUE(PickScript(program, twin, "focus")) << "the page never showed";
    const auto showsTheBlock = [&](GdkPixbuf* shot) { return ShowsTheBlock(twin, shot); };

    program.Click(HeadlessTwin::CentreOf(form.CppWebBrowser1));
    EXPECT_TRUE(program.KeepsSeeing("focus-in-page", showsTheBlock)) << "after a click into the page";
    ToggleWizard(program, twin);
    program.Click(HeadlessTwin::CentreOf(static_cast<TWinControl*>(form.WizardControl("WColorEdit", 1))));
    EXPECT_TRUE(program.KeepsSeeing("focus-in-wizard-row", showsTheBlock))
        << "after a click into a wizard row";
    program.Key("Tab");
    EXPECT_TRUE(program.KeepsSeeing("focus-tabbed-on", showsTheBlock)) << "after Tab";
    program.Click(HeadlessTwin::CentreOf(form.RemarksEdit));
    EXPECT_TRUE(program.KeepsSeeing("preview-after-focus-moves", showsTheBlock))
        << "after a click into the description";
}

// A library that is no database at all: its error page shows in the
// preview as soon as the window does, red text on the page.
TEST_F(WholeProgramDisplayTest, TheErrorPageOfALibraryThatCannotBeReadShowsInThePreview) {
    DisplayedProgram program(folder.Path(), {.Library = ""});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName);
    RECT page;
    GetWindowRect(twin.Form().CppWebBrowser1->Handle(), &page);
    // A few lines of the page's heading font.
    constexpr int enoughRed = 300;
    const auto showsTheError = [&](GdkPixbuf* shot) {
        int red = 0;
        for (int y = page.Top; y < page.Bottom; ++y)
            for (int x = page.Left; x < page.Right; ++x)
                red += pixelOf(shot, x, y) == Rgb{255, 0, 0};
        return red >= enoughRed;
    };
    ASSERT_TRUE(program.WaitToSee("error-page", showsTheError)) << "the error page is not in the preview";
    // The window goes on drawing itself after its first paint: the page stays.
    program.Click(HeadlessTwin::CentreOf(twin.Form().RemarksEdit));
    EXPECT_TRUE(program.KeepsSeeing("error-page-stays", showsTheError)) << "the error page did not stay";
}

// While the page has the keys, Alt and a letter still open the window's
// menu: Alt+F, Up and Return choose Exit.
TEST_F(WholeProgramDisplayTest, AltAndALetterOpenTheMenuWhileThePageHasTheKeys) {
    DisplayedProgram program(folder.Path());
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName);
    ASSERT_TRUE(PickScript(program, twin, "menu-keys")) << "the page never showed";

    program.Click(HeadlessTwin::CentreOf(twin.Form().CppWebBrowser1));
    ASSERT_TRUE(program.KeyToOpenPopUp("alt+f")) << "the File menu did not open from the page";
    program.SaveShot("menu-keys-file-menu");
    program.Key("Up");
    program.Key("Return");
    EXPECT_TRUE(program.Ended()) << "the File menu did not open from the page";
}

// Each opening of the magnifier reads the screen as it is then: over the
// same spot of the title list it reports the chosen title's highlight, and
// after the list changed, the colour the list shows there now.
TEST_F(WholeProgramDisplayTest, TheMagnifierReadsTheScreenAsItIsAtEachOpening) {
    DisplayedProgram program(folder.Path());
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName);
    TMainForm& form = twin.Form();
    ASSERT_TRUE(PickScript(program, twin, "magnifier")) << "the page never showed";
    program.Click(twin.TabItem(ColourTab));
    twin.ShowTab(ColourTab);
    const TPoint pointer = twin.TitleItem(0);
    // The magnifier reports the pixel up and left of the pointer.
    const TPoint spot{pointer.x - 1, pointer.y - 1};
    const auto reportsTheSpot = [&](const std::string& Name) {
        program.Click(twin.ToolButton(form.ZoomButton));
        program.MoveMouse(pointer);
        GdkPixbuf* shot = program.Shot();
        const Rgb seen = shot ? pixelOf(shot, spot.x, spot.y) : Rgb{};
        if (shot) g_object_unref(shot);
        form.ZoomColorEd->SetText(hexText(seen));
        HeadlessBackend::ProcessMessages();
        const bool reported = program.WaitToSee(
            Name, [&](GdkPixbuf* shot) { return twin.LooksTheSame(form.ZoomColorEd, shot); });
        program.Click(twin.ToolButton(form.ZoomButton));
        return std::pair{seen, reported};
    };

    const auto [highlight, firstReported] = reportsTheSpot("magnifier-first");
    EXPECT_TRUE(firstReported) << "the first opening did not report " << hexText(highlight);
    // The other category: the list holds a title no longer chosen.
    ASSERT_TRUE(program.ClickToOpenPopUp(HeadlessTwin::CentreOf(form.TypeComboBox))) << "no category list";
    program.Key("Up");
    ASSERT_TRUE(program.KeyToClosePopUp("Return")) << "the category list stayed open";
    SetFocus(form.TypeComboBox->Handle());
    backend.PressKey(VK_UP);
    HeadlessBackend::ProcessMessages();
    ASSERT_TRUE(program.WaitToSee("magnifier-list-changed", [&](GdkPixbuf* shot) {
        return twin.LooksTheSame(form.TitleBox, shot);
    })) << "the title list did not change";
    const auto [plain, secondReported] = reportsTheSpot("magnifier-second");
    EXPECT_NE(plain, highlight) << "the spot did not change between the openings";
    EXPECT_TRUE(secondReported) << "the second opening did not report " << hexText(plain);
}

// Under a window manager, which keeps the stay-on-top splash above every
// ordinary window, the box telling that the chosen language file can't be
// read comes up above the splash, not hidden under it (the program would
// seem to hang); once answered, the program starts.
TEST_F(WholeProgramDisplayTest, AStartUpBoxComesUpAboveTheSplashAndTheProgramGoesOn) {
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    const std::string tooLong = "mFile=" + std::string(70000, 'x') + "\r\n";
    DisplayedProgram program(folder.Path(), {.WindowManager = true, .Language = tooLong});
    ASSERT_TRUE(program.Started());
    // The splash is centred on the screen; nothing of its gradient is button face.
    const TRect splash{(1024 - splashWidth) / 2, (768 - splashHeight) / 2, (1024 + splashWidth) / 2,
                       (768 + splashHeight) / 2};
    const auto boxOverSplash = [&](GdkPixbuf* shot) {
        int face = 0, gradient = 0;
        for (int y = splash.Top; y < splash.Bottom; y += 2)
            for (int x = splash.Left; x < splash.Right; x += 2) {
                const Rgb pixel = pixelOf(shot, x, y);
                if (pixel == Rgb{192, 192, 192}) ++face;
                if (pixel.red > 0 && pixel.green > 0 && pixel.red != pixel.green) ++gradient;
            }
        return face > 2000 && gradient > 2000;
    };
    // The box is captioned with the program's name; the splash has no caption.
    ASSERT_TRUE(program.FocusWindow("^Quorvane$")) << program.Errors();
    EXPECT_TRUE(program.WaitToSee("box-above-splash", boxOverSplash)) << program.Errors();
    program.Key("Return");
    EXPECT_TRUE(program.FindWindow()) << program.Errors();
}

// With another copy's main window at its place, where the splash comes up,
// the box telling that the stored language file can't be read comes up
// above the splash, and the splash stays above the other copy's window, as
// it does when no box shows: also once the window manager has raised that
// window above another program's.
TEST_F(WholeProgramDisplayTest, AStartUpBoxLeavesTheSplashAboveAnotherCopysWindow) {
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    DisplayedProgram first(folder.Path(), {.Bounds = defaultBounds, .WindowManager = true});
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.FindWindow()) << first.Errors();
    const OtherProgramsWindow other(first.Display(), 300, 200);
    ASSERT_TRUE(other.Shown());
    const std::filesystem::path second = folder.Path() / "second";
    const std::string tooLong = "mFile=" + std::string(70000, 'x') + "\r\n";
    ASSERT_TRUE(first.StartAnotherCopy(second, {.Language = tooLong}));
    // The box is captioned with the program's name; the splash has no caption.
    const std::optional<std::string> box = first.ShownWindow("^Quorvane$");
    ASSERT_TRUE(box) << readFile(second / "errors.txt");
    // Bottom to top: the other copy's window, the splash, the box.
    std::vector<std::optional<std::size_t>> places;
    const auto stackedInTurn = [&](const std::string& Name) {
        const auto deadline = std::chrono::steady_clock::now() + settleTimeout;
        for (;;) {
            const std::optional<std::string> splash =
                ShownPopUpOfSize(first.Display(), splashWidth, splashHeight);
            places = StackingPlaces(first.Display(), {first.Window(), splash.value_or(""), *box});
            const bool inTurn =
                places[0] && places[1] && places[2] && *places[0] < *places[1] && *places[1] < *places[2];
            if (inTurn || std::chrono::steady_clock::now() >= deadline) {
                first.SaveShot(Name);
                return inTurn;
            }
            std::this_thread::sleep_for(pollInterval);
        }
    };
    EXPECT_TRUE(stackedInTurn("box-splash-other-copy"))
        << "the splash is under the other copy's window, or above the box";
    RunOnDisplay(first.Display(), {"xdotool", "windowactivate", "--sync", first.Window()});
    EXPECT_TRUE(stackedInTurn("box-splash-other-copy-raised"))
        << "the other copy's window, raised, came above the splash";
}

// Under a window manager, the close the user gives the moment the window
// has come up ends the program, splash and caption flight taking their time:
// the caption that flies out of the window's centre is drawn over the
// desktop, no window the manager could hand the focus or the close to.
TEST_F(WholeProgramDisplayTest, AWindowManagersCloseTheMomentTheWindowComesUpEndsTheProgram) {
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    DisplayedProgram program(folder.Path(), {.WindowManager = true, .Pauses = true});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.CloseOnceFocused()) << program.Errors();
    EXPECT_TRUE(program.Ended()) << "the close was lost";
}

// The window manager's close, asked for the moment the main window has come
// up, ends the program at every start: the first close is never lost, after
// a start ended by its close or after one killed once its window came up.
// The starts share one folder, as a user's do: each after the first reads
// the settings the one before wrote as it closed; and the splash and the
// caption's flight take their time, as they do for a user.
TEST_F(WholeProgramDisplayTest, TheWindowManagersFirstCloseEndsEveryStart) {
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    constexpr int starts = 30;
    constexpr int killedBeforeEvery = 3;
    constexpr std::chrono::seconds closeTimeout{10};
    DisplayedProgram program(folder.Path(), {.WindowManager = true, .Pauses = true});
    ASSERT_TRUE(program.Started());
    std::vector<int> lost;
    for (int start = 1; start <= starts; ++start) {
        if (start % killedBeforeEvery == 0) {
            ASSERT_TRUE(program.ShownMainWindow()) << program.Errors();
            program.Kill();
            ASSERT_TRUE(program.WindowGone(mainCaption));
            ASSERT_TRUE(program.StartAgain());
        }
        const std::optional<std::string> window = program.ShownMainWindow();
        ASSERT_TRUE(window) << "start " << start << ": no main window" << program.Errors();
        ASSERT_TRUE(AskWindowManagerToClose(program.Display(), *window));
        if (!program.Ended(closeTimeout)) lost.push_back(start);
        ASSERT_TRUE(start == starts || program.StartAgain());
    }
    EXPECT_TRUE(lost.empty()) << "the first close was lost in " << lost.size() << " of " << starts
                              << " starts, the first of them start " << (lost.empty() ? 0 : lost.front());
}

// The magnifier's lens at the screen's top right, where the zoom button opens it.
class LensOnScreen {
public:
    explicit LensOnScreen(DisplayedProgram& Program) : program_(Program) {}

    // The pointer moved to `Pointer`, until the lens shows the screen there
    // and the swatch its colour. A source pixel is 8 x 8 at the initial
    // factor 4: (60, 60) shows the pixel 2 up and 2 left of the pointer, off
    // the cross-hair. The swatch is the circle on the tab.
    bool ShowsTheSpot(TPoint Pointer, const std::string& Name) {
        program_.MoveMouse(Pointer);
        return program_.WaitToSee(Name, [&](GdkPixbuf* shot) {
            return pixelOf(shot, origin_.x + 60, origin_.y + 60) ==
                       pixelOf(shot, Pointer.x - 2, Pointer.y - 2) &&
                   pixelOf(shot, origin_.x + 12, origin_.y + 162) ==
                       pixelOf(shot, Pointer.x - 1, Pointer.y - 1);
        });
    }
    // "[Esc]", red on the tab from (93, 154), while the lens captures.
    bool ShowsEscLabel(GdkPixbuf* Shot) const {
        constexpr int enoughRed = 20;
        const std::vector<Rgb> label = pixelsIn(Shot, Rect(origin_.x + 93, 154, origin_.x + 130, 172));
        return std::count(label.begin(), label.end(), Rgb{255, 0, 0}) >= enoughRed;
    }
    // Clicks `Button`, which closes the lens, and waits until it goes: once
    // the capture stopped the lens holds still, and any change is its going.
    bool ClosesOn(TPoint Button, const std::string& Name) {
        GdkPixbuf* shot = program_.Shot();
        if (!shot) return false;
        const std::vector<Rgb> stopped = pixelsIn(shot, area());
        g_object_unref(shot);
        program_.Click(Button);
        return program_.WaitToSee(Name, [&](GdkPixbuf* shot) { return pixelsIn(shot, area()) != stopped; });
    }
    // A point of the lens's body, clear of the cross-hair.
    TPoint Body() const { return {origin_.x + TZoomForm::LensSize / 2, origin_.y + 20}; }

private:
    // The lens and the tab below it.
    static constexpr int height = 177;
    TRect area() const {
        return Rect(origin_.x, origin_.y, origin_.x + TZoomForm::LensSize, origin_.y + height);
    }

    DisplayedProgram& program_;
    TPoint origin_{std::atoi(screenSize) - TZoomForm::LensSize, 0};
};

// Under a window manager, which moves the desktop's focus in its own order
// while the program shows the magnifier and makes it active, every opening
// shows the screen under the pointer and reports its colour: also the one
// after Esc stopped the capture and the button closed the lens.
TEST_F(WholeProgramDisplayTest, UnderAWindowManagerEachOpeningOfTheMagnifierShowsTheLiveScreen) {
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    DisplayedProgram program(folder.Path(), {.WindowManager = true});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName);
    TMainForm& form = twin.Form();
    // The manager frames the window where the program placed it: the twin's points hold.
    const TPoint zoomButton = twin.ToolButton(form.ZoomButton);
    LensOnScreen lens(program);

    program.Click(zoomButton);
    EXPECT_TRUE(lens.ShowsTheSpot(twin.TitleItem(0), "magnifier-wm-first"));
    program.Key("Escape");
    ASSERT_TRUE(program.WaitToSee("magnifier-wm-stopped", [&](GdkPixbuf* shot) {
        return !lens.ShowsEscLabel(shot);
    })) << "Esc did not stop the capture";
    ASSERT_TRUE(lens.ClosesOn(zoomButton, "magnifier-wm-closed")) << "the lens did not close";
    // The screen changes in between: the title is chosen.
    program.Click(twin.TitleItem(0));
    ASSERT_TRUE(program.WaitToSee("magnifier-wm-title", [&](GdkPixbuf* shot) {
        return ShowsTitleChosen(twin, 0, shot);
    })) << "the title was not chosen";
    program.Click(zoomButton);
    EXPECT_TRUE(lens.ShowsTheSpot(twin.TitleItem(0), "magnifier-wm-second"));
    program.Click(zoomButton);
}

// After Esc stopped the capture, one click on the lens starts it again: the
// lens shows the screen under the pointer and the swatch its colour.
TEST_F(WholeProgramDisplayTest, AClickOnTheLensStartsTheMagnifierAgainAfterEsc) {
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    DisplayedProgram program(folder.Path(), {.WindowManager = true});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / libraryName);
    TMainForm& form = twin.Form();
    LensOnScreen lens(program);

    program.Click(twin.ToolButton(form.ZoomButton));
    ASSERT_TRUE(lens.ShowsTheSpot(twin.TitleItem(0), "lens-click-first"));
    program.Key("Escape");
    ASSERT_TRUE(program.WaitToSee("lens-click-stopped", [&](GdkPixbuf* shot) {
        return !lens.ShowsEscLabel(shot);
    })) << "Esc did not stop the capture";
    program.Click(lens.Body());
    EXPECT_TRUE(program.WaitToSee("lens-click-started", [&](GdkPixbuf* shot) {
        return lens.ShowsEscLabel(shot);
    })) << "the click on the lens did not start the capture";
    // Away from the lens, over a spot of another colour.
    EXPECT_TRUE(lens.ShowsTheSpot(HeadlessTwin::CentreOf(form.RemarksEdit), "lens-click-live"))
        << "the lens or the swatch stays frozen";
    program.Click(twin.ToolButton(form.ZoomButton));
}

// The lowest of the wizard rows a script shows; no kind has more than seven.
TWinControl* lastWizardRow(TMainForm& Form) {
    constexpr Integer mostRowsOfAKind = 7;
    TWinControl* last = nullptr;
    for (const char* panel : {"WizColorPanel", "WizEditPanel", "WizIntPanel", "WizFilePanel"})
        for (Integer row = 1; row <= mostRowsOfAKind; ++row)
            if (auto* shown = static_cast<TWinControl*>(Form.WizardControl(panel, row));
                shown && shown->Visible() && (!last || shown->ClientOrigin().y > last->ClientOrigin().y))
                last = shown;
    return last;
}

// A script's wizard opened after its title was picked, the wizard having
// been open and closed over another script before: the box's bar scrolls it
// to its last row, as on a window that opened the wizard over it at once.
TEST_F(WholeProgramDisplayTest, TheWizardScrollsToItsLastRowWhenOpenedAfterTheTitleIsPicked) {
    constexpr const char* demoLibrary = "demo.zelk";
    DisplayedProgram program(folder.Path(), {.Opened = demoLibrary});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / demoLibrary);
    TMainForm& form = twin.Form();
    const auto place = demoScriptPlace(form, "Form validation");
    ASSERT_TRUE(place.has_value()) << "the demo library has no script Form validation";
    const Integer category = place->first;
    const Integer title = place->second;
    const Integer otherTitle = title == 0 ? 1 : 0;
    ASSERT_TRUE(program.WaitToSee("wizard-scroll-started",
                                  [&](GdkPixbuf* shot) { return twin.LooksTheSame(form.ToolBar1, shot); }));

    ASSERT_NO_FATAL_FAILURE(pickDemoScript(program, twin, category, title, "wizard-scroll"));
    ASSERT_TRUE(WizardDrawnAsOnTwin(program, twin, "wizard-scroll-shown"))
        << "the closed wizard does not show below the page";
    ToggleWizard(program, twin);
    ASSERT_FALSE(form.WizGroupBox->Collapsed());
    ASSERT_TRUE(WizardDrawnAsOnTwin(program, twin, "wizard-scroll-open")) << "the wizard did not open";

    // Closed again, another script and then this one picked, and the wizard
    // opened. The twin only closes and opens it, which the rows survive.
    std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime()));
    ToggleWizard(program, twin);
    ASSERT_TRUE(form.WizGroupBox->Collapsed());
    ASSERT_TRUE(WizardDrawnAsOnTwin(program, twin, "wizard-scroll-closed")) << "the wizard did not close";
    program.Click(twin.TitleItem(otherTitle));
    ASSERT_TRUE(program.WaitToSee("wizard-scroll-other", [&](GdkPixbuf* shot) {
        return ShowsTitleChosen(twin, otherTitle, shot);
    })) << "the other title was not chosen";
    program.Click(twin.TitleItem(title));
    ASSERT_TRUE(program.WaitToSee("wizard-scroll-again", [&](GdkPixbuf* shot) {
        return ShowsTitleChosen(twin, title, shot);
    })) << "Form validation was not chosen again";
    ToggleWizard(program, twin);
    ASSERT_FALSE(form.WizGroupBox->Collapsed());

    auto* box = static_cast<TScrollBox*>(form.FindComponent("WizScrollBox"));
    TControlScrollBar* bar = box->VertScrollBar();
    ASSERT_TRUE(bar->IsScrollBarVisible()) << "the rows fit; nothing to scroll";
    const Integer clicks = (bar->Range() - box->ClientHeight()) / bar->Increment() + 2;
    bar->SetPosition(bar->Range());
    HeadlessBackend::ProcessMessages();
    TWinControl* lastRow = lastWizardRow(form);
    ASSERT_NE(lastRow, nullptr);
    RECT whole;
    GetWindowRect(lastRow->Handle(), &whole);
    ASSERT_EQ(HeadlessTwin::ShownPartOf(lastRow), whole)
        << "scrolled down, the last row is not whole in view";
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    const TPoint downArrow =
        box->ClientToScreen(TPoint{box->ClientWidth() + arrow / 2, box->ClientHeight() - arrow / 2});
    for (Integer click = 0; click < clicks; ++click)
        program.Click(downArrow);
    EXPECT_TRUE(program.WaitToSee("wizard-scroll-last-row", [&](GdkPixbuf* shot) {
        return twin.LooksTheSame(lastRow, shot);
    })) << "the last row does not scroll into view";
}

// The wheel turns what is under the pointer: over the wizard's rows and over
// its scroll bar it scrolls the rows while the keys are in the description.
TEST_F(WholeProgramDisplayTest, TheWheelScrollsTheWizardUnderThePointerWhileTheFocusIsElsewhere) {
    constexpr const char* demoLibrary = "demo.zelk";
    DisplayedProgram program(folder.Path(), {.Opened = demoLibrary});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(folder.Path() / "program" / demoLibrary);
    TMainForm& form = twin.Form();
    const auto place = demoScriptPlace(form, "Form validation");
    ASSERT_TRUE(place.has_value()) << "the demo library has no script Form validation";
    const auto [category, title] = *place;
    ASSERT_TRUE(program.WaitToSee("wheel-started",
                                  [&](GdkPixbuf* shot) { return twin.LooksTheSame(form.ToolBar1, shot); }));
    ASSERT_NO_FATAL_FAILURE(pickDemoScript(program, twin, category, title, "wheel"));
    ToggleWizard(program, twin);
    ASSERT_TRUE(WizardDrawnAsOnTwin(program, twin, "wheel-wizard")) << "the wizard did not open";
    program.Click(HeadlessTwin::CentreOf(form.RemarksEdit));
    form.RemarksEdit->SetFocus();
    HeadlessBackend::ProcessMessages();

    auto* box = static_cast<TScrollBox*>(form.FindComponent("WizScrollBox"));
    TControlScrollBar* bar = box->VertScrollBar();
    ASSERT_TRUE(bar->IsScrollBarVisible()) << "the rows fit; nothing to scroll";
    // Right of the values, where the rows' panels hold only their labels.
    const POINT overRows{box->ClientWidth() - 20, box->ClientHeight() / 2};
    const POINT overBar{box->ClientWidth() + GetSystemMetrics(SM_CXVSCROLL) / 2, box->ClientHeight() / 2};
    program.Wheel(box->ClientToScreen(TPoint{overRows.x, overRows.y}), -1);
    backend.TurnWheel(box->Handle(), overRows, -1);
    HeadlessBackend::ProcessMessages();
    ASSERT_EQ(bar->Position(), bar->Increment() * Mouse->WheelScrollLines()) << "the rows did not scroll";
    EXPECT_TRUE(WizardDrawnAsOnTwin(program, twin, "wheel-over-rows")) << "the rows did not scroll down";

    program.Wheel(box->ClientToScreen(TPoint{overBar.x, overBar.y}), 1);
    backend.TurnWheel(box->Handle(), overBar, 1);
    HeadlessBackend::ProcessMessages();
    ASSERT_EQ(bar->Position(), 0);
    EXPECT_TRUE(WizardDrawnAsOnTwin(program, twin, "wheel-over-bar")) << "the rows did not scroll back up";
}

} // namespace

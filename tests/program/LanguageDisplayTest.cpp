// The program's languages and boxes on a private X server, as the user meets
// them: a language file that can't be read, chosen on the settings page; the
// German colour page's captions; and the About box under a window manager
// that leaves its focus on the main window below: Alt+F4 while the box is
// open, and a click on the box once the focus went away and came back. The
// program runs from a copy of its folder; where its controls are comes from
// its headless twin. Screenshots go to the build folder.
#include "app/LanguageFile.h"
#include "app/Main.h"
#include "platform/backend/tests/PrivateFolder.h"
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/core/CodePages.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"
#include "rx/ToolEdit.h"
#include "tests/program/ProgramDriver.h"
#include "unicode/TntStdCtrls.h"

#include <algorithm>

namespace {

constexpr Integer ColourTab = 3;
constexpr Integer SettingsTab = 4;
// The message boxes are captioned with the program's name; its main window is not.
constexpr const char* boxCaption = "^Quorvane$";
// The window manager's title bar above a box, somewhere in this many rows
// (the box's reported top may lie below its client's): a blue gradient with
// the caption in white, the frame's icon at its left and three buttons at
// its right.
constexpr int titleBarSearch = 60;
constexpr int titleIconRoom = 20;
constexpr int titleButtonsRoom = 60;
// "Quorvane" takes some 60 columns in the manager's title font; "Q…" a dozen.
constexpr int wholeTitleColumns = 40;

bool isTitleText(const Rgb& Colour) {
    return std::min({Colour.red, Colour.green, Colour.blue}) > 220;
}

bool isTitleGround(const Rgb& Colour) {
    return Colour.blue > 180 && Colour.blue >= Colour.red + 50;
}

// How many columns of the title bar above the box at `Box` hold its text.
int titleTextColumns(GdkPixbuf* Shot, const TRect& Box) {
    std::vector<int> titleRows;
    for (int y = std::max(0, Box.Top - titleBarSearch); y < Box.Top; ++y)
        if (isTitleGround(pixelOf(Shot, Box.Right - titleButtonsRoom, y))) titleRows.push_back(y);
    int columns = 0;
    for (int x = Box.Left + titleIconRoom; x < Box.Right - titleButtonsRoom; ++x)
        if (std::any_of(titleRows.begin(), titleRows.end(),
                        [&](int y) { return isTitleText(pixelOf(Shot, x, y)); }))
            ++columns;
    return columns;
}

// The last column of `Area` with ink, or Area.Left - 1 when none.
int lastInkColumn(GdkPixbuf* Shot, const TRect& Area) {
    for (int x = Area.Right - 1; x >= Area.Left; --x)
        for (int y = Area.Top; y < Area.Bottom; ++y)
            if (isInk(pixelOf(Shot, x, y))) return x;
    return Area.Left - 1;
}

// Whether a pixel of `Area` has the colour of an edit's ground.
bool showsWindowGround(GdkPixbuf* Shot, const TRect& Area) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const Rgb ground{GetRValue(window), GetGValue(window), GetBValue(window)};
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left; x < Area.Right; ++x)
            if (pixelOf(Shot, x, y) == ground) return true;
    return false;
}

TRect screenBounds(TControl* Control) {
    const TPoint origin = Control->ClientToScreen(TPoint{0, 0});
    return Rect(origin.x, origin.y, origin.x + Control->Width(), origin.y + Control->Height());
}

class LanguageDisplayTest : public VisualTest {
protected:
    PrivateFolder folder{"quorvane-language"};

    void SetUp() override {
        if (!PrivateXServer::Installed() || !ProgramOnPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is missing";
        VisualTest::SetUp();
        setenv("TMPDIR", folder.Path().c_str(), 1);
    }
    std::filesystem::path library() const { return folder.Path() / "program" / libraryName; }

    // Where the About box came up over the program; the test fails when the
    // program or the box did not come.
    static void openTheAboutBox(DisplayedProgram& program, HeadlessTwin& twin, TRect& about) {
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.FindWindow()) << program.Errors();
        const std::optional<TRect> opened = openAboutBox(program, twin);
        ASSERT_TRUE(opened) << "no About box " << aboutWidth << " wide";
        about = *opened;
    }
};

// The box for a language file chosen on the settings page that can't be read
// names the file and says the language in use stays, wide enough for the
// window manager to show its whole title; once answered, the list shows the
// language in force chosen again.
TEST_F(LanguageDisplayTest, AChosenLanguageFileThatCannotBeReadIsNamedInAWholeBox) {
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    // Sorted first in the program's list, above English.lng and German.lng.
    writeFile(folder.Path() / "program/Lang/Broken.lng", "mOpen=" + std::string(70000, 'x') + "\r\n");
    DisplayedProgram program(folder.Path(), {.WindowManager = true});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(library());
    TMainForm& form = twin.Form();
    program.Click(twin.TabItem(SettingsTab));
    twin.ShowTab(SettingsTab);
    program.Click(twin.ListItem(form.LangListBox, 0));
    ASSERT_TRUE(program.FocusWindow(boxCaption)) << program.Errors();
    std::optional<TRect> box = program.WindowBounds(boxCaption);
    ASSERT_TRUE(box);
    int titleColumns = 0;
    EXPECT_TRUE(program.WaitToSee("language-box",
                                  [&](GdkPixbuf* shot) {
                                      titleColumns = titleTextColumns(shot, *box);
                                      return titleColumns >= wholeTitleColumns;
                                  }))
        << "the title shows in " << titleColumns << " columns of a box " << box->Width() << " wide";

    program.Key("Return");
    ASSERT_TRUE(program.WindowGone(boxCaption));
    // In the program's list English.lng is the second item; its right end, where no name reaches.
    RECT item{};
    SendMessageA(form.LangListBox->Handle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    const TPoint itemEnd =
        form.LangListBox->ClientToScreen(TPoint{item.Right - 4, (item.Top + item.Bottom) / 2});
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_TRUE(program.WaitToSee("language-in-force", [&](GdkPixbuf* shot) {
        return pixelOf(shot, itemEnd.x, itemEnd.y) ==
               Rgb{GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)};
    })) << "the list does not show English.lng chosen";
}

// In German the colour page's "Automatisch übernehmen" shows to its last
// letter, and "Zwischenablage" shows whole, no edit over it.
TEST_F(LanguageDisplayTest, TheGermanColourPageShowsItsCaptionsWhole) {
    DisplayedProgram program(folder.Path(), {.Language = readFile(programFolder / "Lang/German.lng")});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.FindWindow()) << program.Errors();
    HeadlessTwin twin(library());
    TMainForm& form = twin.Form();
    program.Click(twin.TabItem(ColourTab));
    twin.ShowTab(ColourTab);
    LoadLanguageFile((programFolder / "Lang/German.lng").string(), *form.TntMemo1->Lines());
    form.Translate(&form);
    auto* autoCapture = static_cast<TCheckBox*>(form.FindComponent("ZoomAutoChkBox"));
    SIZE needed{};
    SendMessageW(autoCapture->Handle(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&needed));
    const TRect checkBox = screenBounds(autoCapture);
    // Wider than the text needs, so that a cut shows as ink ending early.
    const TRect checkBoxRow =
        Rect(checkBox.Left, checkBox.Top, checkBox.Left + needed.cx + 10, checkBox.Bottom);
    auto* clipboardLabel = static_cast<TControl*>(form.FindComponent("ClipbrdLabel"));
    const TRect label = screenBounds(clipboardLabel);
    int inkEnd = 0;
    EXPECT_TRUE(program.WaitToSee("german-colour-page",
                                  [&](GdkPixbuf* shot) {
                                      inkEnd = lastInkColumn(shot, checkBoxRow);
                                      return inkEnd >= checkBox.Left + needed.cx - 3 &&
                                             !showsWindowGround(shot, label) &&
                                             lastInkColumn(shot, label) >= label.Right - 3;
                                  }))
        << "the check box's text ends at " << inkEnd - checkBox.Left << " of " << needed.cx
        << ", or the clipboard label is covered";
}

// The About box is modal and unmanaged: the window manager sends Alt+F4 to
// the main window below it, which must not close while the box is open.
TEST_F(LanguageDisplayTest, AltF4WhileTheAboutBoxIsOpenLeavesTheProgramRunning) {
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    DisplayedProgram program(folder.Path(), {.WindowManager = true});
    HeadlessTwin twin(library());
    TRect about;
    ASSERT_NO_FATAL_FAILURE(openTheAboutBox(program, twin, about));
    program.Key("alt+F4");
    // Both windows stay: the main window's menu bar, and the box's gradient,
    // red at its top right corner.
    const TPoint inTheBox{about.Right - 5, about.Top + 5};
    EXPECT_TRUE(program.KeepsSeeing("about-alt-f4", [&](GdkPixbuf* shot) {
        return twin.MenuBarLooksTheSame(shot) && pixelOf(shot, inTheBox.x, inTheBox.y) != Rgb{0, 0, 0};
    })) << "the program closed under its About box";
}

// A click on the About box's own surface, away from its labels, closes it,
// also once the window manager has taken the focus away from the program and
// given it back to the main window below the box: the desktop's focus on a
// window the box has disabled does not make that window the active one, nor
// put it over the box.
TEST_F(LanguageDisplayTest, AClickOnTheAboutBoxClosesItAfterTheFocusWentAwayAndCameBack) {
    if (!ProgramOnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    DisplayedProgram program(folder.Path(), {.WindowManager = true});
    HeadlessTwin twin(library());
    TRect about;
    ASSERT_NO_FATAL_FAILURE(openTheAboutBox(program, twin, about));
    // The bare desktop right of the main window, then the main window's
    // category list, left of the box.
    program.Click(TPoint{windowBounds.Right + 40, windowBounds.Top + 300});
    program.Click(HeadlessTwin::CentreOf(twin.Form().TitleBox));
    program.Click(TPoint{about.Left + 250, about.Top + 80});
    EXPECT_TRUE(program.WindowOfWidthGone(aboutWidth)) << "the About box stayed open";
    program.SaveShot("about-click-after-focus");
}

} // namespace

// Menus of the framework: shortcut texts, the system menus built from item
// trees, pop-up menus chosen by keys and on a right click, owner drawing, and
// a form's main menu read from a form resource with its hot keys and
// shortcuts. A picture of a form with an open menu goes to the build folder.
#include "VisualTestSupport.h"

#include "platform/core/FileUtils.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/Menus.h"
#include "platform/win/BitmapFiles.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/WindowPos.h"
#include "platform/win/WindowTree.h"

#include <deque>
#include <filesystem>
#include <functional>

namespace {

// Records which item was clicked.
class TClickLog : public TObject {
public:
    // Names of clicked items, plus "popup" for each OnPopup.
    std::vector<AnsiString> clicks;
    // Sender must be a TMenuItem; its Name is logged.
    void ItemClick(TObject* Sender) { clicks.push_back(static_cast<TMenuItem*>(Sender)->Name()); }
    void Popped(TObject*) { clicks.push_back("popup"); }
    // Bound to this object, so the log must outlive every item that uses it.
    TNotifyEvent OnClick() { return TNotifyEvent(this, &TClickLog::ItemClick); }
};

// Bound to menuFormText by name through menuFormClass; each handler logs one word into clicks.
class TMenuForm : public TForm {
public:
    using TForm::TForm;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* FileOpen = nullptr;
    TMenuItem* FileSave = nullptr;
    std::vector<AnsiString> clicks;
    void OpenClick(TObject*) { clicks.push_back("open"); }
    void SaveClick(TObject*) { clicks.push_back("save"); }
    void CutClick(TObject*) { clicks.push_back("cut"); }
};

// Registers the fields and the OnClick handlers the resource refers to by name.
const TClass menuFormClass = DescribeClass<TMenuForm, TForm>([](TClassBuilder<TMenuForm>& c) {
    c.Field("MainMenu1", &TMenuForm::MainMenu1);
    c.Field("FileOpen", &TMenuForm::FileOpen);
    c.Field("FileSave", &TMenuForm::FileSave);
    c.Method("OpenClick", &TMenuForm::OpenClick);
    c.Method("SaveClick", &TMenuForm::SaveClick);
    c.Method("CutClick", &TMenuForm::CutClick);
});

// A File menu with Open and Save (Save checked, both with shortcuts and handlers), a separator
// line and a disabled Exit, and an Edit menu with Cut. Edit has no '&', so its hot key is left to
// the framework.
const char* const menuFormText = "object MenuForm: TMenuForm\n"
                                 "  Left = 60\n  Top = 60\n  Width = 360\n  Height = 240\n"
                                 "  Caption = 'Menus'\n"
                                 "  object MainMenu1: TMainMenu\n"
                                 "    object FileMenu: TMenuItem\n"
                                 "      Caption = '&File'\n"
                                 "      object FileOpen: TMenuItem\n"
                                 "        Caption = '&Open...'\n"
                                 "        ShortCut = 16463\n"
                                 "        OnClick = OpenClick\n"
                                 "      end\n"
                                 "      object FileSave: TMenuItem\n"
                                 "        Caption = '&Save'\n"
                                 "        Checked = True\n"
                                 "        ShortCut = 16467\n"
                                 "        OnClick = SaveClick\n"
                                 "      end\n"
                                 "      object FileLine: TMenuItem\n"
                                 "        Caption = '-'\n"
                                 "      end\n"
                                 "      object FileExit: TMenuItem\n"
                                 "        Caption = 'Exit'\n"
                                 "        Enabled = False\n"
                                 "      end\n"
                                 "    end\n"
                                 "    object EditMenu: TMenuItem\n"
                                 "      Caption = 'Edit'\n"
                                 "      object EditCut: TMenuItem\n"
                                 "        Caption = 'Cu&t'\n"
                                 "        ShortCut = 16472\n"
                                 "        OnClick = CutClick\n"
                                 "      end\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n";

// Reads an item's text by position into a zeroed 128-byte buffer; a longer text is cut.
AnsiString menuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// The popup menu window that is open at the moment, or null when none is.
HWND openPopup() {
    return FindWindowW(PopupMenuClassName, nullptr);
}

class MenusTest : public VisualTest {
protected:
    // One step runs each time an open menu waits for input; with none left it closes.
    std::deque<std::function<void()>> steps;

    // The handler stays installed for the test, so later tests refill steps without calling
    // runSteps again. With no steps left, EndMenu closes whatever menu is open.
    void runSteps() {
        backend.SetIdleHandler([this] {
            if (steps.empty()) {
                EndMenu();
                return;
            }
            // The step is taken off the queue before it runs, so a step that pumps the loop
            // doesn't run itself again.
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
        });
    }

    // NewItem's flags here mean unchecked and enabled, with help context 0.
    static TMenuItem* item(const AnsiString& caption, TNotifyEvent onClick, const AnsiString& name,
                           TShortCut shortCut = scNone) {
        return NewItem(caption, shortCut, false, true, onClick, 0, name);
    }
};

// Keys the framework's own table leaves out read as the keyboard names their scan codes.
TEST(ShortCuts, OtherKeysTakeTheKeyboardsNames) {
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    for (Case test : {Case{scCtrl | VK_MULTIPLY, "Ctrl+Num *"}, Case{VK_ADD, "Num +"},
                      Case{VK_SUBTRACT, "Num -"}, Case{scAlt | VK_DECIMAL, "Alt+Num Del"},
                      Case{VK_SCROLL, "Scroll Lock"}, Case{VK_CAPITAL, "Caps Lock"},
                      Case{scShift | VK_OEM_1, "Shift+;"}, Case{scCtrl | VK_OEM_7, "Ctrl+'"},
                      Case{VK_SHIFT, "Shift"}, Case{VK_RSHIFT, "Right Shift"}, Case{VK_SNAPSHOT, "Sys Req"},
                      // Without the extended bit the scan code names the key beside it.
                      Case{VK_DIVIDE, "/"}, Case{VK_RCONTROL, "Ctrl"}, Case{VK_NUMLOCK, "Pause"},
                      Case{VK_LWIN, ""}, Case{0xFF, ""}}) {
        // Printed in hex on failure, so the failing key code can be read.
        EXPECT_EQ(ShortCutToText(test.shortCut), test.text) << std::hex << test.shortCut;
    }
    // These names also parse back to the same codes.
    EXPECT_EQ(TextToShortCut("Ctrl+Num *"), scCtrl | VK_MULTIPLY);
    EXPECT_EQ(TextToShortCut("Shift+Num +"), scShift | VK_ADD);
    EXPECT_EQ(TextToShortCut("Scroll Lock"), VK_SCROLL);
}

TEST(ShortCuts, TextsUseTheFrameworksKeyNames) {
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    for (Case test : {Case{scCtrl | 'O', "Ctrl+O"}, Case{scShift | scCtrl | VK_F5, "Shift+Ctrl+F5"},
                      Case{VK_DELETE, "Del"}, Case{scAlt | VK_RETURN, "Alt+Enter"}, Case{VK_BACK, "BkSp"},
                      Case{scCtrl | VK_NEXT, "Ctrl+PgDn"}, Case{scShift | VK_INSERT, "Shift+Ins"},
                      Case{scCtrl | '7', "Ctrl+7"}}) {
        EXPECT_EQ(ShortCutToText(test.shortCut), test.text);
        EXPECT_EQ(TextToShortCut(test.text), test.shortCut) << test.text;
    }
    // Numeric keypad 3 is shown as a plain "3".
    EXPECT_EQ(ShortCutToText(scCtrl | (VK_NUMPAD0 + 3)), "Ctrl+3");
    // Parsing is case-insensitive and ignores modifier order. "^" stands for Ctrl, and an unknown
    // or missing key name gives scNone.
    EXPECT_EQ(TextToShortCut("Ctrl+Shift+A"), TextToShortCut("Shift+Ctrl+A"));
    EXPECT_EQ(TextToShortCut("^C"), scCtrl | 'C');
    EXPECT_EQ(TextToShortCut("ctrl+f1"), scCtrl | VK_F1);
    EXPECT_EQ(TextToShortCut("Ctrl+Banana"), scNone);
    EXPECT_EQ(TextToShortCut("Ctrl+"), scNone);
    EXPECT_EQ(ShortCut('A', {ssCtrl, ssAlt}), scCtrl | scAlt | 'A');
}

TEST(ShortCuts, HotKeysAreFoundAndStripped) {
    EXPECT_EQ(StripHotkey("&File"), "File");
    EXPECT_EQ(GetHotkey("&File"), "F");
    // A doubled "&&" is a literal ampersand and doesn't count as a hot key.
    EXPECT_EQ(StripHotkey("Save && E&xit"), "Save & Exit");
    EXPECT_EQ(GetHotkey("Save && E&xit"), "x");
    EXPECT_EQ(GetHotkey("A&&B"), "");
    EXPECT_TRUE(AnsiSameCaption("&Open", "oPEN"));
    EXPECT_FALSE(AnsiSameCaption("&Open", "Opens"));
}

// Items go into a popup menu's system menu with lines reduced automatically and hot keys added,
// and each later change rebuilds it.
TEST_F(MenusTest, ItemTreesBuildTheSystemMenuAgainAfterEachChange) {
    TClickLog log;
    TPopupMenu menu(nullptr);
    std::vector<bool> rebuilds;
    struct ChangeLog : TObject {
        std::vector<TMenuItem*> sources;
        void Changed(TObject*, TMenuItem* Source, bool) { sources.push_back(Source); }
    } changes;
    menu.OnChange = TMenuChangeEvent(&changes, &ChangeLog::Changed);
    TMenuItem* open = item("&Open...", log.OnClick(), "Open", scCtrl | 'O');
    TMenuItem* hidden = item("Hidden", log.OnClick(), "Hidden");
    hidden->SetVisible(false);
    TMenuItem* save = NewItem("Save", scNone, true, false, log.OnClick(), 0, "Save");
    TMenuItem* recent = NewSubMenu("Recent", 0, "Recent", {item("One", log.OnClick(), "One")});
    // Leading and trailing lines are dropped, the two adjacent lines become one, and the hidden
    // item is left out. That leaves Open, a line, Save and Recent: 4 entries.
    for (TMenuItem* each : {NewLine(), open, NewLine(), NewLine(), hidden, save, recent, NewLine()})
        menu.Items()->Add(each);

    HMENU handle = menu.Handle();
    ASSERT_EQ(GetMenuItemCount(handle), 4);
    EXPECT_EQ(menuText(handle, 0), "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuState(handle, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(menuText(handle, 2), "&Save");
    // The automatic hot key is also written back into the item's Caption.
    EXPECT_EQ(save->Caption(), "&Save");
    // NewItem's third and fourth flags made Save checked and disabled.
    EXPECT_EQ(GetMenuState(handle, 2, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED), MF_CHECKED | MF_GRAYED);
    EXPECT_EQ(GetSubMenu(handle, 3), recent->Handle());
    EXPECT_EQ(GetMenuItemID(handle, 0), open->Command());

    changes.sources.clear();
    open->SetCaption("&Open file");
    EXPECT_EQ(menuText(handle, 0), "&Open file\tCtrl+O");
    // Only the changed item is reported as the source.
    EXPECT_EQ(changes.sources, std::vector<TMenuItem*>{open});
    hidden->SetVisible(true);
    // The item shown again adds a fifth entry; deleting Recent goes back to 4.
    EXPECT_EQ(GetMenuItemCount(handle), 5);
    delete recent;
    EXPECT_EQ(GetMenuItemCount(handle), 4);
    // Find matches captions case-insensitively and ignores the '&'.
    EXPECT_EQ(menu.Items()->Find("open FILE"), open);
    // An index out of range throws EMenuError, and so does adding an item that is already in the
    // menu.
    EXPECT_THROW(menu.Items()->Items(20), EMenuError);
    EXPECT_THROW(menu.Items()->Add(open), EMenuError);
}

// With both settings manual, the leading line is kept and "Tags" gets no hot key.
TEST_F(MenusTest, ManualHotKeysAndLinesAreLeftAsTheyAre) {
    TPopupMenu menu(nullptr);
    menu.SetAutoHotkeys(maManual);
    menu.SetAutoLineReduction(maManual);
    menu.Items()->Add(NewLine());
    menu.Items()->Add(NewItem("Tags", scNone, false, true, nullptr, 0, "Tags"));
    HMENU handle = menu.Handle();
    EXPECT_EQ(GetMenuItemCount(handle), 2);
    EXPECT_EQ(menuText(handle, 1), "Tags");
}

TEST_F(MenusTest, APopupMenuIsChosenByKeysAndClicksTheItemAfterwards) {
    TClickLog log;
    TPopupMenu menu(nullptr);
    menu.OnPopup = TNotifyEvent(&log, &TClickLog::Popped);
    menu.Items()->Add(item("&Copy", log.OnClick(), "Copy"));
    menu.Items()->Add(item("&Paste", log.OnClick(), "Paste"));
    auto form = plainForm();
    form->Show();
    Application->ProcessMessages();
    // Two Down presses move the selection to the second item; Enter chooses it.
    steps = {[&] {
        backend.PressKey(VK_DOWN);
        backend.PressKey(VK_DOWN);
        backend.PressKey(VK_RETURN);
    }};
    runSteps();
    // Popup returns once the menu has closed, with only OnPopup logged; the chosen item's click
    // comes later, through the queue.
    menu.Popup(100, 100);
    EXPECT_EQ(menu.PopupPoint(), (TPoint{100, 100}));
    EXPECT_EQ(log.clicks, std::vector<AnsiString>{"popup"});
    Application->ProcessMessages();
    EXPECT_EQ(log.clicks, (std::vector<AnsiString>{"popup", "Paste"}));

    // The idle handler set by runSteps is still installed, so filling steps is enough. 'C' is
    // Copy's hot key.
    steps = {[&] { backend.PressKey('C'); }};
    menu.Popup(100, 100);
    Application->ProcessMessages();
    EXPECT_EQ(log.clicks.back(), "Copy");
}

// A right click on a control with a PopupMenu opens it at the click point and records that control
// as PopupComponent.
TEST_F(MenusTest, ARightClickShowsTheControlsPopupMenu) {
    TClickLog log;
    auto form = plainForm();
    auto* menu = new TPopupMenu(form.get());
    menu->Items()->Add(item("&Insert", log.OnClick(), "Insert"));
    auto* box = child<TBox>(form.get(), alNone, {20, 20, 120, 120});
    box->SetPopupMenu(menu);
    form->Show();
    Application->ProcessMessages();
    steps = {[&] {
        backend.PressKey(VK_DOWN);
        backend.PressKey(VK_RETURN);
    }};
    runSteps();
    backend.Click(box->Handle(), {10, 10}, MouseButton::Right);
    Application->ProcessMessages();
    EXPECT_EQ(menu->PopupComponent(), box);
    EXPECT_EQ(log.clicks, std::vector<AnsiString>{"Insert"});
    // The click was at 10,10 in the box, so the popup point is that spot in screen coordinates.
    TPoint expected = box->ClientToScreen({10, 10});
    EXPECT_EQ(menu->PopupPoint(), expected);

    // Without AutoPopup the right click opens nothing, and with no steps nothing gets chosen.
    menu->SetAutoPopup(false);
    log.clicks.clear();
    steps.clear();
    backend.Click(box->Handle(), {10, 10}, MouseButton::Right);
    Application->ProcessMessages();
    EXPECT_TRUE(log.clicks.empty());
}

TEST_F(MenusTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirEvents) {
    struct Painter : TObject {
        std::vector<TOwnerDrawState> states;
        // Every owner-drawn item measures 140 by 26.
        void Measure(TObject*, TCanvas*, Integer& Width, Integer& Height) {
            Width = 140;
            Height = 26;
        }
        void Draw(TObject*, TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State) {
            states.push_back(State);
            // Selected items are filled red, others lime.
            Canvas->Brush()->SetColor(State.Contains(odSelected) ? clRed : clLime);
            Canvas->FillRect(Rect);
        }
    } painter;
    TClickLog log;
    TPopupMenu menu(nullptr);
    menu.SetOwnerDraw(true);
    TMenuItem* drawn = item("Drawn", log.OnClick(), "Drawn");
    drawn->OnMeasureItem = TMenuMeasureItemEvent(&painter, &Painter::Measure);
    drawn->OnAdvancedDrawItem = TAdvancedMenuDrawItemEvent(&painter, &Painter::Draw);
    menu.Items()->Add(drawn);
    // A checked, enabled item with no drawing events, left to the menu's default drawing.
    menu.Items()->Add(NewItem("Plain", scNone, true, true, log.OnClick(), 0, "Plain"));
    auto form = plainForm();
    form->Show();
    Application->ProcessMessages();
    RECT first{};
    TColor selectedPixel = clNone;
    TColor plainItemLeft = clNone;
    steps = {[&] { backend.PressKey(VK_DOWN); },
             [&] {
                 GetMenuItemRect(nullptr, menu.Handle(), 0, &first);
                 std::shared_ptr<PixelSurface> pixels = backend.Capture(openPopup());
                 RECT bounds;
                 GetWindowRect(openPopup(), &bounds);
                 // Converts screen coordinates into the capture's coordinates by subtracting the
                 // popup window's origin, and masks the pixel before turning it into a colour.
                 auto at = [&](int x, int y) {
                     return static_cast<TColor>(
                         ColorRefFromPixel(pixels->At(x - bounds.Left, y - bounds.Top) & PixelColourMask));
                 };
                 // 5 pixels inside the first item, which the Down press has selected, so it should
                 // be red.
                 selectedPixel = at(first.Left + 5, first.Top + 5);
                 RECT second;
                 GetMenuItemRect(nullptr, menu.Handle(), 1, &second);
                 plainItemLeft = at(second.Right - 3, second.Top + 3);
             }};
    runSteps();
    menu.Popup(100, 100);
    EXPECT_EQ(first.Bottom - first.Top, 26);
    // The measured width of 140 plus the check-mark width, less one.
    EXPECT_EQ(first.Right - first.Left, 140 + GetSystemMetrics(SM_CXMENUCHECK) - 1);
    EXPECT_EQ(selectedPixel, clRed);
    EXPECT_EQ(plainItemLeft, ColorToRGB(clMenu));
    // The first draw shows the item unselected; the last, after Down, shows it selected.
    ASSERT_GE(painter.states.size(), 2u);
    EXPECT_FALSE(painter.states.front().Contains(odSelected));
    EXPECT_TRUE(painter.states.back().Contains(odSelected));
}

// The main menu read from the resource is attached with SetFormMenu; it answers Alt+F and
// shortcuts, survives a new window, and stops answering once detached.
TEST_F(MenusTest, AFormsMainMenuAnswersHotKeysAndShortCutsAndSurvivesANewWindow) {
    TMenuForm form(nullptr);
    ReadComponentText(menuFormText, &form);
    ASSERT_NE(form.MainMenu1, nullptr);
    ASSERT_EQ(form.MainMenu1->Items()->Count(), 2);
    EXPECT_EQ(form.FileOpen->ShortCut(), scCtrl | 'O');
    EXPECT_EQ(form.FileOpen->Parent()->Caption(), "&File");
    // The resource names no Menu property, so the menu is attached here.
    SetFormMenu(&form, form.MainMenu1);
    EXPECT_EQ(GetFormMenu(&form), form.MainMenu1);
    form.Show();
    Application->ProcessMessages();
    EXPECT_EQ(GetMenu(form.Handle()), form.MainMenu1->Handle());
    EXPECT_EQ(form.MainMenu1->WindowHandle(), form.Handle());
    // Top-level items show no shortcut; the automatic hot key went to "Edit".
    EXPECT_EQ(menuText(form.MainMenu1->Handle(), 1), "&Edit");

    steps = {[&] { backend.PressKey(VK_RETURN); }};
    runSteps();
    // Alt+F opens File with Open highlighted, and the Enter step chooses it.
    backend.PressKey('F', {VK_MENU});
    Application->ProcessMessages();
    EXPECT_EQ(form.clicks, std::vector<AnsiString>{"open"});

    form.clicks.clear();
    // Shortcuts fire without opening any menu, in the order they were pressed.
    backend.PressKey('X', {VK_CONTROL});
    backend.PressKey('S', {VK_CONTROL});
    Application->ProcessMessages();
    EXPECT_EQ(form.clicks, (std::vector<AnsiString>{"cut", "save"}));

    // The recreated window gets the same menu handle back.
    form.RecreateWnd();
    Application->ProcessMessages();
    EXPECT_EQ(GetMenu(form.Handle()), form.MainMenu1->Handle());

    // Once the menu is detached, its shortcuts no longer fire.
    SetFormMenu(&form, nullptr);
    EXPECT_EQ(GetMenu(form.Handle()), nullptr);
    form.clicks.clear();
    backend.PressKey('S', {VK_CONTROL});
    Application->ProcessMessages();
    EXPECT_TRUE(form.clicks.empty());
}

// The highlighted item of a menu bar's menu is the form's to show: its long
// hint becomes the application's while the menu is open.
TEST_F(MenusTest, AHighlightedItemsLongHintBecomesTheApplicationsHint) {
    TMenuForm form(nullptr);
    ReadComponentText(menuFormText, &form);
    // The text after '|' is the long hint.
    form.FileOpen->SetHint("Open|Opens a file");
    SetFormMenu(&form, form.MainMenu1);
    form.Show();
    Application->ProcessMessages();
    AnsiString hintWhileOpen;
    // Runs while the File menu is open with Open highlighted.
    steps = {[&] { hintWhileOpen = Application->Hint(); }};
    runSteps();
    backend.PressKey('F', {VK_MENU});
    Application->ProcessMessages();
    EXPECT_EQ(hintWhileOpen, "Opens a file");
    EXPECT_EQ(Application->Hint(), "") << "the closed menu takes the hint away";
}

TEST_F(MenusTest, AFormWithAnOpenMenuIsSavedAsAPicture) {
    TMenuForm form(nullptr);
    ReadComponentText(menuFormText, &form);
    SetFormMenu(&form, form.MainMenu1);
    form.Show();
    Application->ProcessMessages();
    std::shared_ptr<PixelSurface> screen;
    // Down moves the highlight in the open File menu, and on the next idle the screen is composed
    // while the menu is still open.
    steps = {[&] { backend.PressKey(VK_DOWN); },
             [&] {
                 RECT frame;
                 GetWindowRect(form.Handle(), &frame);
                 // The surface reaches 20 pixels past the form's frame to the right and below, so
                 // an open menu reaching past the frame is included.
                 screen = std::make_shared<PixelSurface>(frame.Right + 20, frame.Bottom + 20);
                 ComposeScreen({0, 0, screen->Width(), screen->Height()}, *screen);
             }};
    runSteps();
    backend.PressKey('F', {VK_MENU});
    Application->ProcessMessages();
    ASSERT_TRUE(screen);
    // Written into the parent of the program's folder.
    std::filesystem::path path =
        std::filesystem::path(ProgramFolder()).parent_path() / "vcl-form-open-menu.png";
    EXPECT_TRUE(WritePngFile(*screen, path.string()));
    // The steps run out after the capture, and EndMenu closes the menu without choosing, so no
    // handler runs.
    EXPECT_TRUE(form.clicks.empty());
}

} // namespace

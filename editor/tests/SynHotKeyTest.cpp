// The hot-key field as the user meets it: keys typed into it on a shown
// form, what it then holds and shows, its caret and border, and a form
// resource that sets it up.
#include "editor/SynEditMiscClasses.h"

#include "platform/vcl/Filers.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/Caret.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowPos.h"
#include "platform/win/Windows.h"

namespace {

// Modifier bits of a shortcut, combined with a key code by OR, as in alt | 'A'.
constexpr TShortCut shift = 0x2000;
constexpr TShortCut ctrl = 0x4000;
constexpr TShortCut alt = 0x8000;

class SynHotKeyTest : public VisualTest {
protected:
    // The fields are placed at fixed positions on a 300 by 100 form.
    std::unique_ptr<TForm> form = plainForm(300, 100);
    TSynHotKey* hotKey = nullptr;
    // Something else on the form to take the focus away.
    TSynHotKey* other = nullptr;

    // Clicking the first field gives it the focus, so the keys the tests press reach it.
    void SetUp() override {
        VisualTest::SetUp();
        hotKey = child<TSynHotKey>(form.get(), alNone, {10, 10, 150, 24});
        other = child<TSynHotKey>(form.get(), alNone, {10, 60, 150, 24});
        form->Show();
        click(hotKey);
    }

    // Clicks 5 pixels into the control's window and delivers the resulting messages before
    // returning.
    void click(TControl* Control) {
        backend.Click(static_cast<TWinControl*>(Control)->Handle(), {5, 5});
        HeadlessBackend::ProcessMessages();
    }

    void press(UINT VirtualKey, std::initializer_list<UINT> Modifiers = {}) {
        backend.PressKey(VirtualKey, Modifiers);
        HeadlessBackend::ProcessMessages();
    }

    // Only the key-down is sent, so that the field's state with a modifier held alone can be
    // observed.
    void hold(UINT VirtualKey) {
        backend.KeyDown(VirtualKey);
        HeadlessBackend::ProcessMessages();
    }

    void release(UINT VirtualKey) {
        backend.KeyUp(VirtualKey);
        HeadlessBackend::ProcessMessages();
    }

    TColor pixel(Integer X, Integer Y) { return PixelAt(hotKey->Handle(), TPoint{X, Y}); }

    Integer textWidth(const AnsiString& Text) {
        // The canvas takes the field's font first, so the measured width matches the painted text.
        hotKey->Canvas()->SetFont(hotKey->Font());
        return hotKey->Canvas()->TextWidth(Text);
    }

    void paint() {
        // Invalidating and then updating forces the repaint to finish before pixels are read.
        hotKey->Invalidate();
        hotKey->Update();
    }
};

TEST_F(SynHotKeyTest, StartsAsAltAWithShiftAndNoModifiersInvalid) {
    EXPECT_EQ(hotKey->HotKey(), alt | 'A');
    EXPECT_EQ(hotKey->Text(), "Alt+A");
    EXPECT_EQ(hotKey->InvalidKeys(), (THKInvalidKeys{hcNone, hcShift}));
    EXPECT_EQ(hotKey->Modifiers(), THKModifiers{hkAlt});
    EXPECT_EQ(hotKey->BorderStyle(), bsSingle);
}

TEST_F(SynHotKeyTest, TypedKeysBecomeTheHotKeyWithInvalidModifiersReplaced) {
    struct Case {
        UINT key;
        std::initializer_list<UINT> modifiers;
        TShortCut hotKey;
        const char* text;
    };
    // The default invalid keys are no modifier and Shift alone, and both are replaced by Alt:
    // plain B gives Alt+B and Shift+F5 gives Alt+F5.
    const Case cases[] = {
        {'B', {}, alt | 'B', "Alt+B"},
        {VK_F5, {VK_SHIFT}, alt | VK_F5, "Alt+F5"},
        {VK_F5, {VK_CONTROL, VK_SHIFT}, ctrl | shift | VK_F5, "Ctrl+Shift+F5"},
        {VK_HOME, {VK_MENU, VK_SHIFT}, shift | alt | VK_HOME, "Shift+Alt+Home"},
        {VK_DELETE, {VK_CONTROL, VK_MENU}, ctrl | alt | VK_DELETE, "Ctrl+Alt+Del"},
        {VK_F4, {VK_MENU}, alt | VK_F4, "Alt+F4"},
        // Arrows and Tab are the field's own, not the dialog's.
        {VK_LEFT, {VK_CONTROL}, ctrl | VK_LEFT, "Ctrl+Left"},
        {VK_TAB, {VK_CONTROL}, ctrl | VK_TAB, "Ctrl+Tab"},
        {VK_TAB, {}, alt | VK_TAB, "Alt+Tab"},
        {VK_MULTIPLY, {VK_CONTROL}, ctrl | VK_MULTIPLY, "Ctrl+Num *"},
        {(VK_NUMPAD0 + 7),
         {VK_CONTROL, VK_SHIFT, VK_MENU},
         ctrl | shift | alt | (VK_NUMPAD0 + 7),
         "Ctrl+Shift+Alt+7"},
    };
    // Each press replaces the previous hot key, and the focus must stay even after Tab and arrows.
    for (const Case& c : cases) {
        press(c.key, c.modifiers);
        EXPECT_EQ(hotKey->HotKey(), c.hotKey) << c.text;
        EXPECT_EQ(hotKey->Text(), c.text);
        EXPECT_TRUE(hotKey->Focused()) << c.text;
    }
}

TEST_F(SynHotKeyTest, ChangedRulesApplyToTheStoredHotKeyAndLaterKeys) {
    struct Case {
        THKInvalidKeys invalidKeys;
        THKModifiers modifiers;
        TShortCut set;
        TShortCut stored;
    };
    // A stored combination that is invalid takes the modifiers instead: Ctrl+Alt+F2 becomes
    // Shift+F2. With no modifiers allowed it is left bare, and with no invalid keys a bare Z stays
    // as it is.
    const Case cases[] = {
        {{hcNone}, {hkCtrl, hkShift}, 'Q', ctrl | shift | 'Q'},
        {{hcNone}, {hkCtrl, hkShift}, alt | 'Q', alt | 'Q'},
        {{hcCtrl, hcCtrlAlt}, {hkShift}, ctrl | alt | VK_F2, shift | VK_F2},
        {{hcShiftCtrlAlt}, {}, ctrl | shift | alt | 'Z', 'Z'},
        {{}, {hkAlt}, 'Z', 'Z'},
        // A shortcut without a key gets no modifiers.
        {{hcNone}, {hkAlt}, 0, 0},
    };
    for (const Case& c : cases) {
        hotKey->SetInvalidKeys(c.invalidKeys);
        hotKey->SetModifiers(c.modifiers);
        hotKey->SetHotKey(c.set);
        EXPECT_EQ(hotKey->HotKey(), c.stored) << std::hex << c.set;
    }
    EXPECT_EQ(hotKey->Text(), "(None)");

    hotKey->SetInvalidKeys({});
    hotKey->SetHotKey(ctrl | 'B');
    // The modifiers are still Alt from the last case, so a now invalid Ctrl+B turns into Alt+B.
    hotKey->SetInvalidKeys({hcCtrl});
    EXPECT_EQ(hotKey->HotKey(), alt | 'B') << "new invalid keys apply to the stored hot key";
    hotKey->SetInvalidKeys({hcAlt});
    hotKey->SetModifiers({hkCtrl, hkShift});
    EXPECT_EQ(hotKey->HotKey(), ctrl | shift | 'B') << "new modifiers apply to it";
    EXPECT_EQ(hotKey->Text(), "Ctrl+Shift+B");
    // Alt is now invalid, so the typed Alt+C takes Ctrl+Shift.
    press('C', {VK_MENU});
    EXPECT_EQ(hotKey->HotKey(), ctrl | shift | 'C') << "and to typed keys";
}

TEST_F(SynHotKeyTest, AModifierAloneShowsItselfUntilReleasedOrLeft) {
    // While only modifiers are held, the hot key stays 0 and the text shows the held modifiers
    // with a trailing plus.
    hold(VK_CONTROL);
    EXPECT_EQ(hotKey->HotKey(), 0);
    EXPECT_EQ(hotKey->Text(), "Ctrl+");
    hold(VK_SHIFT);
    EXPECT_EQ(hotKey->Text(), "Ctrl+Shift+");
    hold(VK_MENU);
    EXPECT_EQ(hotKey->Text(), "Ctrl+Shift+Alt+");
    release(VK_MENU);
    EXPECT_EQ(hotKey->Text(), "(None)");
    EXPECT_TRUE(hotKey->Focused()) << "Alt's release opens no menu";
    release(VK_SHIFT);
    release(VK_CONTROL);

    hold(VK_SHIFT);
    EXPECT_EQ(hotKey->Text(), "Shift+");
    click(other);
    EXPECT_EQ(hotKey->Text(), "(None)");
    release(VK_SHIFT);

    click(hotKey);
    press(VK_F5, {VK_CONTROL});
    release(VK_CONTROL);
    EXPECT_EQ(hotKey->Text(), "Ctrl+F5") << "a whole combination stays when its keys are released";
    click(other);
    EXPECT_EQ(hotKey->Text(), "Ctrl+F5");
}

TEST_F(SynHotKeyTest, AsksForArrowsAndTab) {
    // Both bits must be set in the returned code; other bits do not matter.
    const LRESULT code = SendMessageA(hotKey->Handle(), WM_GETDLGCODE, 0, 0);
    EXPECT_EQ(code & (DLGC_WANTARROWS | DLGC_WANTTAB), DLGC_WANTARROWS | DLGC_WANTTAB);
}

TEST_F(SynHotKeyTest, TheFocusedFieldHasAThinCaretAfterItsText) {
    const TColor white = ColorToRGB(clWindow);
    // A known background colour lets the caret's pixels be told from the field's.
    hotKey->SetColor(clWindow);
    press(VK_F5, {VK_CONTROL, VK_SHIFT});
    paint();
    // The caret stands one pixel right of the text, at y 1, and is two pixels taller than the
    // font.
    const Integer caretX = 1 + textWidth("Ctrl+Shift+F5");
    const Integer caretHeight = std::abs(hotKey->Font()->Height()) + 2;
    POINT position{};
    GetCaretPos(&position);
    EXPECT_EQ(position.x, caretX);
    EXPECT_EQ(position.y, 1);
    EXPECT_NE(pixel(caretX, 1), white);
    EXPECT_NE(pixel(caretX, caretHeight), white) << "two pixels taller than the font";
    EXPECT_EQ(pixel(caretX, caretHeight + 1), white);
    EXPECT_EQ(pixel(caretX + 1, caretHeight / 2), white) << "one pixel wide";

    click(other);
    paint();
    EXPECT_EQ(pixel(caretX, caretHeight / 2), white) << "gone with the focus";
}

TEST_F(SynHotKeyTest, PaintsItsColourAndTheTextOnePixelInsideTheSunkenEdge) {
    hotKey->SetColor(clYellow);
    hotKey->SetHotKey(ctrl | 'W');
    click(other);
    paint();
    EXPECT_TRUE(GetWindowLongA(hotKey->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    RECT client{};
    GetClientRect(hotKey->Handle(), &client);
    // The field is 150 pixels wide, so the client area is 146 wide.
    EXPECT_EQ(client.Right, 150 - 4) << "the edge is two pixels on each side";

    // Starting at the right edge means the minimum stays there if no ink is found.
    Integer firstInk = client.Right;
    for (Integer y = 0; y < client.Bottom; ++y)
        for (Integer x = 0; x < client.Right; ++x)
            if (pixel(x, y) != clYellow) firstInk = std::min(firstInk, x);
    EXPECT_EQ(pixel(0, 0), clYellow);
    EXPECT_EQ(pixel(client.Right - 1, client.Bottom - 1), clYellow);
    EXPECT_GE(firstInk, 1);
    EXPECT_LE(firstInk, 3) << "the text starts one pixel in";

    hotKey->SetBorderStyle(bsNone);
    EXPECT_FALSE(GetWindowLongA(hotKey->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(GetWindowLongA(hotKey->Handle(), GWL_STYLE) & WS_BORDER);

    // The handle is taken before the flag is set back, so the window it names carries the style
    // chosen while the flag was false. Setting the flag back keeps the change out of later tests.
    NewStyleControls = false;
    hotKey->SetBorderStyle(bsSingle);
    const HWND oldStyle = hotKey->Handle();
    NewStyleControls = true;
    EXPECT_TRUE(GetWindowLongA(oldStyle, GWL_STYLE) & WS_BORDER) << "a plain border on old-style systems";
    EXPECT_FALSE(GetWindowLongA(oldStyle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

class THotKeyForm : public TForm {
public:
    using TForm::TForm;
    TSynHotKey* CommandKey = nullptr;
};

// Registers the field by name so that reading the resource can set the pointer to the created
// field.
const TClass hotKeyFormClass = DescribeClass<THotKeyForm, TForm>(
    [](TClassBuilder<THotKeyForm>& c) { c.Field("CommandKey", &THotKeyForm::CommandKey); });

TEST_F(SynHotKeyTest, AFormResourceSetsItUp) {
    // 24690 is 0x6072, Ctrl+Shift with VK_F3, as the checks below expect. Ctrl+Shift is not among
    // the listed invalid keys, so it is kept as written.
    const char* const formText = R"(object HotKeyForm: THotKeyForm
  Left = 10
  Top = 10
  Width = 300
  Height = 100
  object CommandKey: TSynHotKey
    Left = 8
    Top = 8
    Width = 120
    Height = 22
    BorderStyle = bsNone
    HotKey = 24690
    InvalidKeys = [hcNone, hcShift, hcCtrl]
    Modifiers = [hkCtrl, hkAlt]
  end
end
)";
    THotKeyForm loaded(nullptr);
    ReadComponentText(formText, &loaded);
    ASSERT_NE(loaded.CommandKey, nullptr);
    EXPECT_EQ(loaded.CommandKey->BorderStyle(), bsNone);
    EXPECT_EQ(loaded.CommandKey->HotKey(), ctrl | shift | VK_F3);
    EXPECT_EQ(loaded.CommandKey->Text(), "Ctrl+Shift+F3");
    EXPECT_EQ(loaded.CommandKey->InvalidKeys(), (THKInvalidKeys{hcNone, hcShift, hcCtrl}));
    EXPECT_EQ(loaded.CommandKey->Modifiers(), (THKModifiers{hkCtrl, hkAlt}));

    // Writing the form back must give the same hot key number and modifier set that were read.
    const AnsiString written = WriteComponentText(&loaded);
    EXPECT_NE(written.find("HotKey = 24690"), AnsiString::npos) << written;
    EXPECT_NE(written.find("Modifiers = [hkCtrl, hkAlt]"), AnsiString::npos) << written;
}

} // namespace

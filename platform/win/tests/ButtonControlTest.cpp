/*
 * Exercises the platform's BUTTON window class through messages, simulated mouse and key input,
 * and the pixels each control renders. ButtonTest runs the base SetUp first and then makes a fresh
 * parent window, and Button creates each control as that parent's child with a default rect, text
 * and id. The tests then compare check states, style bits, focus, capture and the commands or draw
 * requests the parent recorded. They cover check and radio stepping, push-button tracking, default
 * buttons, group boxes, owner drawing, drawn marks, ideal sizes and ANSI text conversion.
 */
#include "StandardControlsTestSupport.h"

#include "platform/win/ButtonControl.h"
#include "platform/win/SysColors.h"

using namespace standard_control_tests;

namespace {

class ButtonTest : public StandardControlTest {
protected:
    // Parent of every button a test creates; reset by SetUp for each test.
    HWND parent = nullptr;
    void SetUp() override {
        StandardControlTest::SetUp();
        parent = MakeParent();
    }
    // The default rect is 100 by 24 at (10, 10) and the default id is 7, which the owner-draw test
    // reads back as rcItem {0, 0, 100, 24} and CtlID 7.
    HWND Button(DWORD style, TRect rect = {10, 10, 110, 34}, const WCHAR* text = u"&Button", int id = 7) {
        return Control(u"BUTTON", style, parent, rect, text, id);
    }
};

TEST_F(ButtonTest, ClicksStepTheStateOfAutomaticCheckBoxes) {
    struct Case {
        DWORD style;
        std::vector<LRESULT> states;
    };
    // Each list holds the expected BM_GETCHECK result after each of three successive clicks,
    // starting from unchecked.
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        // Plain check boxes leave their state to the parent.
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
    };
    for (const Case& each : cases) {
        HWND box = Button(each.style);
        for (LRESULT expected : each.states) {
            // The point (5, 12) lies inside the 100 by 24 control, so each click lands on the box.
            Click(box, {5, 12});
            EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), expected) << each.style;
        }
        // Even BS_CHECKBOX, whose state never moves, reports one BN_CLICKED per click, three in
        // all.
        EXPECT_EQ(CodesOf(box), std::vector<WORD>(3, BN_CLICKED));
        EXPECT_EQ(GetFocus(), box);
        // Destroyed so that the next case gets a fresh window at the same rect, with no leftover
        // state or codes.
        DestroyWindow(box);
    }
}

TEST_F(ButtonTest, SetCheckKeepsTheThirdStateForThreeStateBoxesOnly) {
    HWND twoState = Button(BS_CHECKBOX);
    HWND threeState = Button(BS_3STATE, {10, 40, 110, 64});
    HWND push = Button(BS_PUSHBUTTON, {10, 70, 110, 94});
    // A two-state box turns the third state into checked, and a push button ignores BM_SETCHECK
    // entirely.
    SendMessageW(twoState, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessageW(threeState, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(twoState, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(threeState, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Setting the check by message sends no notification.
    EXPECT_TRUE(CodesOf(twoState).empty());
}

TEST_F(ButtonTest, AnAutomaticRadioButtonUnchecksTheOthersOfItsGroupOnly) {
    // WS_GROUP on the first and the fourth button splits them into the group One to Three and a
    // group of Four alone.
    HWND first = Button(BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 110, 30}, u"One", 1);
    HWND second = Button(BS_AUTORADIOBUTTON, {10, 40, 110, 60}, u"Two", 2);
    HWND third = Button(BS_AUTORADIOBUTTON, {10, 70, 110, 90}, u"Three", 3);
    HWND otherGroup = Button(BS_AUTORADIOBUTTON | WS_GROUP, {10, 100, 110, 120}, u"Four", 4);
    SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(otherGroup, BM_SETCHECK, BST_CHECKED, 0);
    Click(third, {5, 10});
    EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(third, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(otherGroup, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The checked radio button is the group's tab stop.
    EXPECT_FALSE(GetWindowLongW(first, GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLongW(third, GWL_STYLE) & WS_TABSTOP);
    // Only the clicked button sends a command; unchecking the others of its group sends none.
    EXPECT_EQ(Parent().commands, (std::vector<Command>{{3, BN_CLICKED, third}}));
    EXPECT_EQ(SendMessageW(third, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST_F(ButtonTest, APushButtonClicksOnlyWhenReleasedOverIt) {
    HWND button = Button(BS_PUSHBUTTON);
    POINT inside = window_tests::ScreenPoint(button, {20, 10});
    // A y of 60 lies below the 24-pixel-tall button, so this point is outside it.
    POINT outside = window_tests::ScreenPoint(button, {20, 60});
    DeliverMouseMove(inside);
    DeliverMouseButton(MouseButton::Left, true, inside);
    Pump();
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
    DeliverMouseMove(outside);
    Pump();
    // Dragging off clears the pushed look but keeps the focus, and the button still holds capture
    // until the release.
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0), BST_FOCUS);
    DeliverMouseButton(MouseButton::Left, false, outside);
    Pump();
    EXPECT_TRUE(Parent().commands.empty());
    // Releasing outside sends no click and gives up the capture.
    EXPECT_EQ(GetCapture(), nullptr);

    // A mouse click, the space key and BM_CLICK each yield one BN_CLICKED.
    Click(button, {20, 10});
    Press(VK_SPACE);
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(CodesOf(button), std::vector<WORD>(3, BN_CLICKED));

    // A disabled button ignores BM_CLICK, so the count stays at 3.
    EnableWindow(button, FALSE);
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(CodesOf(button).size(), 3u);
}

TEST_F(ButtonTest, SetStyleMakesTheDefaultButton) {
    HWND button = Button(BS_PUSHBUTTON | BS_CENTER);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    // lParam TRUE asks for a redraw, so the pixels read below show the new style.
    SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // Only the kind changes; the alignment stays.
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & (BS_TYPEMASK | BS_CENTER), BS_DEFPUSHBUTTON | BS_CENTER);
    // The default button wears a black frame.
    auto pixels = Pixels(button);
    // Column 0 at row 10 is on the button's left edge, midway down.
    EXPECT_EQ(PixelAt(*pixels, 0, 10), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(ButtonTest, AGroupBoxLetsTheMouseThroughToWhatIsBehindIt) {
    HWND group = Button(BS_GROUPBOX, {10, 10, 200, 150}, u"Group");
    // HTTRANSPARENT makes hit testing fall through, so WindowFromPoint finds the parent.
    EXPECT_EQ(SendMessageW(group, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    EXPECT_EQ(WindowFromPoint(window_tests::ScreenPoint(group, {50, 50})), parent);
    EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // The frame runs through the middle of the caption's height; the caption covers it.
    auto pixels = Pixels(group);
    // The caption starts at least 8 pixels in from the left.
    TRect caption = InkBounds(*pixels, {0, 0, 100, 20});
    EXPECT_GE(caption.Left, 8);
    // The box is 140 pixels tall (150 minus 10), so row 139 is its bottom row.
    EXPECT_EQ(PixelAt(*pixels, 2, 140 - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(ButtonTest, OwnerDrawnButtonsAreDrawnByTheParentWithTheirState) {
    HWND button = Button(BS_OWNERDRAW);
    UpdateWindow(button);
    // UpdateWindow paints at once, so the parent's WM_DRAWITEM record exists before it is read.
    ASSERT_FALSE(Parent().drawn.empty());
    DRAWITEMSTRUCT idle = Parent().drawn.back();
    EXPECT_EQ(idle.CtlType, ODT_BUTTON);
    EXPECT_EQ(idle.CtlID, 7u);
    EXPECT_EQ(idle.hwndItem, button);
    EXPECT_EQ(idle.itemState, 0u);
    EXPECT_EQ(idle.rcItem, (TRect{0, 0, 100, 24}));
    SetFocus(button);
    // BM_SETSTATE TRUE marks the button pushed; together with the focus this reports ODS_SELECTED
    // | ODS_FOCUS.
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    UpdateWindow(button);
    EXPECT_EQ(Parent().drawn.back().itemState, ODS_SELECTED | ODS_FOCUS);
    SendMessageW(button, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    // An owner-drawn button turns a double click into BN_DOUBLECLICKED.
    EXPECT_EQ(CodesOf(button), std::vector<WORD>{BN_DOUBLECLICKED});
}

TEST_F(ButtonTest, CheckMarksAndTheAcceleratorAreDrawn) {
    HWND box = Button(BS_AUTOCHECKBOX, {10, 10, 150, 30}, u"&Check");
    auto unchecked = Pixels(box);
    // The box is sunken, white inside, with a blank middle.
    EXPECT_EQ(PixelAt(*unchecked, 0, 3), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(*unchecked, 6, 9), GetSysColor(COLOR_WINDOW));
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    auto checked = Pixels(box);
    // The search is limited to the box's interior, so the 7 by 7 ink is the mark alone.
    TRect mark = InkBounds(*checked, {2, 5, 11, 15});
    EXPECT_EQ(mark.Width(), 7);
    EXPECT_EQ(mark.Height(), 7);
    // The text has its accelerator underlined: ink below the letters' baseline under "C" only.
    TRect text = InkBounds(*checked, {17, 0, 140, 20});
    // Only the bottom row of the text ink is searched; ink there narrower than half the text lies
    // under one letter.
    TRect underline = InkBounds(*checked, {17, text.Bottom - 1, 140, text.Bottom});
    EXPECT_LT(underline.Width(), text.Width() / 2);
}

// At its ideal size a button shows as much of its text as a far wider one,
// and no more than a few pixels spare; a group box has none. The text lies
// 17 pixels in, after a check box's or radio button's mark, or inside a push
// button's edges of 2 pixels.
TEST_F(ButtonTest, AtItsIdealSizeAButtonShowsItsWholeText) {
    const struct {
        const char* kind;
        DWORD style;
        // textLeft and edge bound the area in which text ink is sought, keeping marks and borders
        // out.
        int textLeft;
        int edge;
    } cases[] = {{"check box", BS_AUTOCHECKBOX, 17, 0},
                 {"radio button", BS_AUTORADIOBUTTON, 17, 0},
                 {"push button", BS_PUSHBUTTON, 2, 2}};
    const WCHAR* text = u"Automatisch \u00FCbernehmen";
    const SIZE wideSize{360, 30};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        HWND wide = Button(c.style, {10, 10, 10 + wideSize.cx, 10 + wideSize.cy}, text);
        SIZE ideal{};
        // The ideal size is asked of the wide button, whose own width cannot cut the text short.
        ASSERT_TRUE(SendMessageW(wide, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
        HWND fitted = Button(c.style, {10, 50, 10 + ideal.cx, 50 + ideal.cy}, text);
        const auto textInk = [&](HWND Button, SIZE Size) {
            return InkBounds(*Pixels(Button), {c.textLeft, c.edge, Size.cx - c.edge, Size.cy - c.edge});
        };
        const TRect wideInk = textInk(wide, wideSize);
        const TRect fittedInk = textInk(fitted, ideal);
        EXPECT_EQ(fittedInk.Width(), wideInk.Width());
        EXPECT_EQ(fittedInk.Height(), wideInk.Height());
        // For a push button the spare room is ideal.cx minus 2 minus 2 minus the ink width, and it
        // may be at most 4 pixels.
        EXPECT_LE(ideal.cx - c.textLeft - c.edge - fittedInk.Width(), 4);
    }
    SIZE none{};
    // A group box has no ideal size, so the message returns FALSE.
    EXPECT_FALSE(SendMessageW(Button(BS_GROUPBOX), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&none)));
}

TEST_F(ButtonTest, AnAnsiCallerReadsTheTextConverted) {
    HWND button = Button(BS_PUSHBUTTON, {10, 10, 110, 34}, u"\u041E\u043A");
    char ansi[8] = {};
    // sizeof ansi is 8 bytes, terminator included.
    GetWindowTextA(button, ansi, sizeof ansi);
    // Characters with no ANSI equivalent are read back as question marks.
    EXPECT_STREQ(ansi, "??");
    // The literal is split so that the e is not taken as part of the hex escape before it.
    SetWindowTextA(button, "Gr\xF6\xDF"
                           "e");
    WCHAR wide[8] = {};
    GetWindowTextW(button, wide, 8);
    EXPECT_EQ(WideString(wide), u"Gr\u00F6\u00DFe");
}

} // namespace

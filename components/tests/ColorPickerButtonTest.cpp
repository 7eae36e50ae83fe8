// The colour picker button: its colour and change events, the main part and
// the arrow part, dropping down and closing, placement near the screen's
// edges, painting, groups and the glyph's image count.
#include "components/tests/ColorPickerTestSupport.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Pictures.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/WindowPos.h"
#include "platform/win/Windows.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// Fixture with helpers that act on the button through the test backend: they press at a horizontal
// offset, read painted pixels in button coordinates and return the popup's place on screen. The
// form, button, backend and popup accessors come from ColorPickerTest.
class ColorPickerButtonTest : public ColorPickerTest {
protected:
    // Presses and releases at X pixels from the button's left edge and 10 below its top, in the
    // form's client coordinates. Messages are pumped after each half, so the button handles the
    // press before the release arrives.
    void pressAt(Integer X) {
        backend.MouseDown(form->Handle(), {button->Left() + X, button->Top() + 10});
        Application->ProcessMessages();
        backend.MouseUp(form->Handle(), {button->Left() + X, button->Top() + 10});
        Application->ProcessMessages();
    }
    // The pixel at a point of the button.
    TColor buttonPixel(Integer X, Integer Y) {
        // Pending messages are processed first, so a repaint queued by a preceding setter has been
        // drawn before the pixel is read.
        Application->ProcessMessages();
        return PixelAt(form->Handle(), {button->Left() + X, button->Top() + Y});
    }
    // GetWindowRect gives the popup's outer rectangle in screen coordinates, which the placement
    // test compares with ClientToScreen results.
    TRect popupScreenRect() {
        RECT R;
        GetWindowRect(popupWindow(), &R);
        return R;
    }
};

// Counts OnClick notifications; deriving from TObject lets its method be bound into a
// TNotifyEvent.
class ClickCounter : public TObject {
public:
    Integer clicks = 0;
    void Clicked(TObject*) { ++clicks; }
};

// Setting black first fires nothing because black is already the colour; the resource test below
// reads clBlack as the default. The repeated red adds no second event, so the list holds red, then
// clBtnFace.
TEST_F(ColorPickerButtonTest, OnChangeFiresOncePerNewColour) {
    button->SetSelectionColor(clBlack);
    EXPECT_TRUE(events.changes.empty());
    button->SetSelectionColor(clRed);
    button->SetSelectionColor(clRed);
    button->SetSelectionColor(clBtnFace);
    EXPECT_EQ(events.changes, (std::vector<TColor>{clRed, clBtnFace}));
    EXPECT_EQ(buttonPixel(10, 10), 0xC0C0C0);
}

// The arrow part begins at column Width - 14. A press one column to its left is an ordinary click:
// OnClick fires once, with no drop and no DropDownZone. A press at Width - 14 drops the popup
// without a second click and raises one drop-change event.
TEST_F(ColorPickerButtonTest, ThePressThatDropsDownStartsOneColumnIntoTheArrowPart) {
    ClickCounter counter;
    button->OnClick = TNotifyEvent(&counter, &ClickCounter::Clicked);
    pressAt(button->Width() - 15);
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_FALSE(button->DropDownZone());
    EXPECT_EQ(counter.clicks, 1);
    // Down stays false because this button has no group; see the group test below.
    EXPECT_FALSE(button->Down());
    pressAt(button->Width() - 14);
    EXPECT_TRUE(button->DroppedDown());
    EXPECT_TRUE(button->DropDownZone());
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(events.dropChanges, 1);
    EXPECT_TRUE(IsWindowVisible(popupWindow()));
}

// With allowDrop false the OnDropChanging handler refuses. DropDownZone still records that the
// press at Width - 5 landed in the arrow part, but the popup stays hidden and dropChanges stays at
// zero.
TEST_F(ColorPickerButtonTest, OnDropChangingCanRefuse) {
    events.allowDrop = false;
    pressAt(button->Width() - 5);
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_TRUE(button->DropDownZone());
    EXPECT_EQ(events.dropChanges, 0);
    EXPECT_FALSE(IsWindowVisible(popupWindow()));
}

// Three ways of closing, each from an open popup: a click on the form away from the popup,
// WM_KILLFOCUS sent to the popup, and WM_ACTIVATEAPP with wParam 0. WM_ACTIVATEAPP with wParam 1,
// the application being activated, leaves it open. None of them changes the colour or fires
// OnChange.
TEST_F(ColorPickerButtonTest, ClickOutsideFocusLossAndDeactivationCloseWithoutAChange) {
    button->SetSelectionColor(clRed);
    // Drops red's own change event, so the final check sees only events raised while closing.
    events.changes.clear();
    dropDown();
    ASSERT_TRUE(button->DroppedDown());
    backend.Click(form->Handle(), {300, 200});
    Application->ProcessMessages();
    EXPECT_FALSE(button->DroppedDown());

    dropDown();
    popup()->Perform(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(button->DroppedDown());

    dropDown();
    SendMessageA(popupWindow(), WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(button->DroppedDown());
    SendMessageA(popupWindow(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_FALSE(IsWindowVisible(popupWindow()));
    EXPECT_EQ(button->SelectionColor(), clRed);
    EXPECT_TRUE(events.changes.empty());
}

TEST_F(ColorPickerButtonTest, PopupOpensBelowTheButtonOrAboveItNearTheBottomAndShiftsLeftNearTheRight) {
    // By default the popup's left edge lies one pixel left of the button and its top at the
    // button's bottom, both in screen coordinates.
    dropDown();
    const TPoint below = form->ClientToScreen({button->Left() - 1, button->Top() + button->Height()});
    EXPECT_EQ(popupScreenRect().Left, below.x);
    EXPECT_EQ(popupScreenRect().Top, below.y);
    // Each case closes the popup before the form moves, so the next dropDown places it afresh.
    button->SetDroppedDown(false);

    // The form fills the bottom-right corner of a 1024 by 768 screen, with the button at x 290 of
    // a 340-wide form. With no room below, the popup's bottom meets the button's top; with no room
    // to the right, its right edge is pulled back to 1024.
    form->SetBounds(1024 - 340, 768 - 60, 340, 60);
    button->SetLeft(290);
    Application->ProcessMessages();
    dropDown();
    const TPoint buttonTop = form->ClientToScreen({button->Left(), button->Top()});
    const TRect placed = popupScreenRect();
    EXPECT_EQ(placed.Bottom, buttonTop.y);
    EXPECT_EQ(placed.Right, 1024);
    button->SetDroppedDown(false);

    // The form starts 40 pixels left of the screen, so a popup opened one pixel left of the button
    // would begin at a negative x; it is held at 0.
    form->SetBounds(-40, 10, 300, 100);
    button->SetLeft(0);
    dropDown();
    EXPECT_EQ(popupScreenRect().Left, 0);
}

// A non-system colour is used so that indicator pixels cannot be confused with the face grey or
// the shadow grey of the frame.
TEST_F(ColorPickerButtonTest, FlatWizardButtonPaintsItsIndicatorAndArrow) {
    button->SetHeight(21);
    button->SetSelectionColor(0x3366CC);
    // The indicator (3, 3, 25, 18): a shadow frame around the colour.
    EXPECT_EQ(buttonPixel(3, 3), 0x808080);
    EXPECT_EQ(buttonPixel(24, 17), 0x808080);
    EXPECT_EQ(buttonPixel(4, 4), 0x3366CC);
    EXPECT_EQ(buttonPixel(23, 16), 0x3366CC);
    EXPECT_EQ(buttonPixel(25, 10), 0xC0C0C0);
    EXPECT_EQ(buttonPixel(10, 18), 0xC0C0C0);
    // No edges until the mouse comes.
    EXPECT_EQ(buttonPixel(0, 0), 0xC0C0C0);
    // The arrow: 6 wide and 3 high from (34, 10).
    EXPECT_EQ(buttonPixel(35, 10), clBlack);
    EXPECT_EQ(buttonPixel(36, 11), clBlack);
    EXPECT_EQ(buttonPixel(37, 13), clBlack);
    EXPECT_EQ(buttonPixel(37, 14), 0xC0C0C0);

    // CM_MOUSEENTER is sent straight to the button, so the flat button draws its raised edges with
    // no mouse movement: highlight at the top-left pixel, shadow at (44, 20).
    button->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(button->MouseInControl());
    EXPECT_EQ(buttonPixel(0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(buttonPixel(44, 20), ColorToRGB(clBtnShadow));
}

// While enabled, the arrow takes DropDownArrowColor. Disabled, it is drawn in the button-shadow
// colour, State reports bsDisabled, and a press in the arrow part does not drop down.
TEST_F(ColorPickerButtonTest, DisabledArrowIsShadowWithoutOutlineAndPressesAreIgnored) {
    button->SetDropDownArrowColor(clRed);
    EXPECT_EQ(buttonPixel(36, 11), clRed);
    button->SetEnabled(false);
    EXPECT_EQ(buttonPixel(36, 11), ColorToRGB(clBtnShadow));
    EXPECT_EQ(button->State(), bsDisabled);
    pressAt(button->Width() - 5);
    EXPECT_FALSE(button->DroppedDown());
}

// A system colour constant is resolved with GetSysColor at paint time, so the indicator shows
// whatever COLOR_HIGHLIGHT currently is.
TEST_F(ColorPickerButtonTest, SystemColourIndicatorShowsTheCurrentSystemColour) {
    button->SetSelectionColor(clHighlight);
    EXPECT_EQ(buttonPixel(10, 10), static_cast<TColor>(GetSysColor(COLOR_HIGHLIGHT)));
}

// With a caption on a 90 by 40 button the indicator becomes a red bar below the text. The loop
// scans column 37 from the top and stops at the first red pixel.
TEST_F(ColorPickerButtonTest, CaptionPutsTheIndicatorUnderTheText) {
    button->SetBounds(20, 30, 90, 40);
    button->SetCaption("Text");
    button->SetSelectionColor(clRed);
    Application->ProcessMessages();
    bool foundBar = false;
    for (Integer y = 0; y < 40 && !foundBar; ++y)
        foundBar = buttonPixel(37, y) == clRed;
    EXPECT_TRUE(foundBar);
    // The bar stays two pixels above the inner bottom edge.
    EXPECT_NE(buttonPixel(37, 40 - 3), clRed);
}

TEST_F(ColorPickerButtonTest, GroupedButtonsStayDownOneAtATime) {
    // A second button in the same group, placed at form position (100, 30) and 45 by 21, so the
    // click at (110, 40) falls inside it.
    auto* other = new TColorPickerButton(form.get());
    other->SetBounds(100, 30, 45, 21);
    other->SetParent(form.get());
    button->SetGroupIndex(1);
    other->SetGroupIndex(1);
    // The pressed grouped button stays down as bsExclusive, and pressing the other member of group
    // 1 then raises it.
    pressAt(10);
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(button->State(), bsExclusive);
    backend.Click(form->Handle(), {110, 40});
    Application->ProcessMessages();
    EXPECT_TRUE(other->Down());
    EXPECT_FALSE(button->Down());
    // Without AllowAllUp a down button cannot be raised directly.
    other->SetDown(false);
    EXPECT_TRUE(other->Down());
    // Without a group a button never stays down.
    auto* single = new TColorPickerButton(form.get());
    single->SetDown(true);
    EXPECT_FALSE(single->Down());
}

// Each case first sets NumGlyphs to before, then assigns a bitmap width by 16. 64/16 = 4 gives 4
// images; 80/16 = 5 gives 1; 40 is no whole multiple of 16, so the earlier 2 stays; 16/16 = 1
// replaces the earlier 3.
TEST_F(ColorPickerButtonTest, GlyphImageCountFollowsTheBitmapsShape) {
    struct Case {
        Integer width, height, before, after;
    };
    for (const Case c : {Case{64, 16, 1, 4}, Case{80, 16, 2, 1}, Case{40, 16, 2, 2}, Case{16, 16, 3, 1}}) {
        SCOPED_TRACE(c.width);
        button->SetNumGlyphs(c.before);
        TBitmap bitmap;
        bitmap.SetSize(c.width, c.height);
        button->SetGlyph(&bitmap);
        EXPECT_EQ(button->NumGlyphs(), c.after);
    }
    // Set directly, 7 is brought down to 4, the largest count any case above reaches.
    button->SetNumGlyphs(7);
    EXPECT_EQ(button->NumGlyphs(), 4);
}

// A 10 by 10 lime glyph with one olive pixel at its bottom-left corner, on an 80 by 24 button
// showing red; row 12 is scanned for the first lime column and the first red column.
TEST_F(ColorPickerButtonTest, GlyphLeavesTheIndicatorBesideIt) {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    bitmap.Canvas()->Brush()->SetColor(clLime);
    bitmap.Canvas()->FillRect({0, 0, 10, 10});
    bitmap.Canvas()->SetPixels(0, 9, clOlive);
    button->SetBounds(20, 30, 80, 24);
    button->SetGlyph(&bitmap);
    button->SetSelectionColor(clRed);
    Application->ProcessMessages();
    Integer glyphLeft = -1, indicatorLeft = -1;
    for (Integer x = 0; x < 80; ++x) {
        const TColor pixel = buttonPixel(x, 12);
        if (glyphLeft < 0 && pixel == clLime) glyphLeft = x;
        if (indicatorLeft < 0 && pixel == clRed) indicatorLeft = x;
    }
    // If the glyph starts at column g, it covers g to g + 9; the indicator's frame is at g + 14
    // and its red starts at g + 15.
    ASSERT_GE(glyphLeft, 0);
    // The indicator's frame starts 4 pixels after the glyph, its colour one further.
    EXPECT_EQ(indicatorLeft, glyphLeft + 10 + 4 + 1);
}

// A 7 x 2 glyph (one image: not a whole multiple of its height) of three
// columns of ink on a background.
std::unique_ptr<TBitmap> columnsGlyph(TColor Background, std::initializer_list<TColor> Inks) {
    // The caller owns the returned bitmap; the canvas brush is left at the last ink's colour.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(7, 2);
    bitmap->Canvas()->Brush()->SetColor(Background);
    bitmap->Canvas()->FillRect({0, 0, 7, 2});
    // Each ink fills one column from x 1 onward. Three inks give columns 1, 2 and 3, leaving
    // columns 0 and 4 to 6 in the background.
    Integer x = 1;
    for (TColor ink : Inks) {
        bitmap->Canvas()->Brush()->SetColor(ink);
        bitmap->Canvas()->FillRect({x, 0, x + 1, 2});
        ++x;
    }
    return bitmap;
}

// A one-image glyph's disabled look embosses every pixel but the background:
// white, or black on a monochrome glyph, which draws in white.
TEST_F(ColorPickerButtonTest, DisabledSingleGlyphEmbossesEveryPixelButTheBackground) {
    // The glyph is found by its red ink, which is column 2 of columnsGlyph, so left is that x
    // minus 2 and top the first row where red appears.
    button->SetBounds(20, 30, 80, 24);
    auto colours = columnsGlyph(clWhite, {clBlack, clRed, static_cast<TColor>(RGB(0, 128, 128))});
    button->SetGlyph(colours.get());
    Integer left = -1, top = -1;
    for (Integer y = 0; y < 24 && left < 0; ++y)
        for (Integer x = 0; x < 80 && left < 0; ++x)
            if (buttonPixel(x, y) == clRed) left = x - 2, top = y;
    ASSERT_GE(left, 0);
    // Same shape as the coloured glyph, but black background with white ink, marked monochrome,
    // and expected to give the same embossed rows.
    auto monochrome = columnsGlyph(clBlack, {clWhite, clWhite, clWhite});
    monochrome->Canvas()->Brush()->SetColor(clWhite);
    monochrome->SetMonochrome(true);
    // Maps the three button colours to letters; any other pixel is written as its number, so a
    // failure shows the unexpected colour.
    const std::map<TColor, char> legend{
        {ColorToRGB(clBtnFace), 'F'}, {ColorToRGB(clBtnHighlight), 'H'}, {ColorToRGB(clBtnShadow), 'S'}};
    for (TBitmap* glyph : {colours.get(), monochrome.get()}) {
        SCOPED_TRACE(glyph->Monochrome() ? "monochrome" : "colours");
        // Enabling before SetGlyph and disabling after makes the button build its disabled look
        // from the glyph just assigned.
        button->SetEnabled(true);
        button->SetGlyph(glyph);
        button->SetEnabled(false);
        std::string rows;
        for (Integer y = top; y < top + 2; ++y) {
            for (Integer x = left; x < left + 7; ++x) {
                const TColor pixel = buttonPixel(x, y);
                const auto found = legend.find(pixel);
                rows += found == legend.end() ? std::to_string(pixel) : std::string(1, found->second);
            }
            rows += '|';
        }
        // Columns 0 to 6 of each row: shadow on the three ink columns and face elsewhere, plus one
        // highlight pixel at column 4 of the second row, one right of and one below the ink's
        // top-right pixel.
        EXPECT_EQ(rows, "FSSSFFF|FSSSHFF|");
    }
}

// A button without a glyph shows its action's image, keyed on fuchsia.
TEST_F(ColorPickerButtonTest, AnActionsImageBecomesTheGlyph) {
    // A fuchsia 10 by 10 square with a lime 6 by 6 centre, columns and rows 2 to 7, added to the
    // image list masked on fuchsia.
    TBitmap picture;
    picture.SetSize(10, 10);
    picture.Canvas()->Brush()->SetColor(clFuchsia);
    picture.Canvas()->FillRect({0, 0, 10, 10});
    picture.Canvas()->Brush()->SetColor(clLime);
    picture.Canvas()->FillRect({2, 2, 8, 8});
    TImageList images(nullptr);
    images.SetWidth(10);
    images.SetHeight(10);
    images.AddMasked(&picture, clFuchsia);
    TActionList actions(nullptr);
    actions.SetImages(&images);
    TAction action(nullptr);
    action.SetActionList(&actions);
    action.SetImageIndex(0);
    button->SetBounds(20, 30, 80, 24);
    // Assigning the action fills the empty Glyph with a 10-wide copy of image 0, fuchsia corners
    // included.
    button->SetAction(&action);
    ASSERT_EQ(button->Glyph()->Width(), 10);
    EXPECT_EQ(button->Glyph()->Canvas()->Pixels(0, 0), clFuchsia);
    EXPECT_EQ(button->Glyph()->Canvas()->Pixels(5, 5), clLime);
    // On screen only the lime centre shows: exactly 6 × 6 = 36 lime pixels across the 80 by 24
    // button.
    Application->ProcessMessages();
    Integer lime = 0;
    for (Integer x = 0; x < 80; ++x)
        for (Integer y = 0; y < 24; ++y)
            if (buttonPixel(x, y) == clLime) ++lime;
    EXPECT_EQ(lime, 6 * 6);
}

} // namespace

namespace {

// Reads two buttons from form text, the second without a SelectionColor line, then writes the form
// back out and checks which properties appear.
TEST_F(ColorPickerButtonTest, WizardButtonsAreReadFromAndWrittenToFormResources) {
    TForm read(nullptr);
    ReadComponentText("object Wizard: TForm\n"
                      "  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
                      "  object WColorBtn1: TColorPickerButton\n"
                      "    Left = 8\n    Top = 8\n    Width = 45\n    Height = 21\n"
                      "    CustomText = 'More Colors...'\n    DefaultText = 'Default'\n"
                      "    Flat = True\n    PopupSpacing = 8\n    SelectionColor = clBtnFace\n"
                      "    ShowSystemColors = False\n"
                      "  end\n"
                      "  object WColorBtn2: TColorPickerButton\n"
                      "    Left = 60\n    Top = 8\n    Width = 45\n    Height = 21\n"
                      "    Flat = True\n    PopupSpacing = 8\n    ShowSystemColors = False\n"
                      "  end\n"
                      "end\n",
                      &read);
    auto* first = dynamic_cast<TColorPickerButton*>(read.FindComponent("WColorBtn1"));
    auto* second = dynamic_cast<TColorPickerButton*>(read.FindComponent("WColorBtn2"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->SelectionColor(), clBtnFace);
    EXPECT_EQ(first->CustomText(), "More Colors...");
    EXPECT_EQ(first->DefaultText(), "Default");
    EXPECT_TRUE(first->Flat());
    EXPECT_EQ(first->PopupSpacing(), 8);
    // The second button had no SelectionColor line, so it keeps the default, clBlack.
    EXPECT_EQ(second->SelectionColor(), clBlack);
    EXPECT_EQ(first->ColorPopup()->WindowRect().Width(), 164);

    // The written text is searched for the first button's values, which differ from the defaults.
    const AnsiString text = WriteComponentText(&read);
    EXPECT_NE(text.find("SelectionColor = clBtnFace"), AnsiString::npos);
    EXPECT_NE(text.find("PopupSpacing = 8"), AnsiString::npos);
    EXPECT_NE(text.find("ShowSystemColors = False"), AnsiString::npos);
    // The second button's black is the default and is not written.
    EXPECT_EQ(text.find("SelectionColor", text.find("WColorBtn2")), AnsiString::npos);
}

} // namespace

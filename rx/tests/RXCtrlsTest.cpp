// The Rx drawing and utility routines (gradients, text shortening, cells,
// file names, command-line words, transparent and disabled bitmaps, quit
// requests) and the speed button (glyph counts, the grey of an inactive
// glyph, glyph and caption placement, groups, the drop-down menu and its
// mark, transparency, accelerators). The five button states are
// saved under the build folder (rx-speedbuttons.png) for a person to look at.
#include "rx/RXCtrls.h"

#include "rx/tests/RxTestSupport.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Messages.h"

namespace {

// Reads one pixel through the bitmap's canvas, so each bitmap test compares whole colours rather
// than raw bytes.
TColor pixel(TBitmap& Bitmap, Integer X, Integer Y) {
    return Bitmap.Canvas()->Pixels(X, Y);
}

// Every test starts from a bitmap filled with a colour the routine under test never paints (mostly
// red or blue), so any pixel the routine leaves untouched still shows that colour and fails the
// comparison.
std::unique_ptr<TBitmap> filledBitmap(Integer Width, Integer Height, TColor Color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Width, Height);
    bitmap->Canvas()->Brush()->SetColor(Color);
    bitmap->Canvas()->FillRect({0, 0, Width, Height});
    return bitmap;
}

// One gradient expectation: rows holds the expected colour of each pixel row at column 2, one
// entry per row of height, indexed by y.
struct GradientCase {
    const char* name;
    Integer height;
    Byte colors;
    TFillDirection direction;
    std::vector<TColor> rows;
};

// Worked example for the first case: 10 rows in 3 colours give bands of 10 / 3 = 3 rows each, so
// rows 0-2 are black and rows 3-5 are the middle grey; the last band takes the leftover row,
// giving rows 6-9 in white. With a colour count of 1 the whole rectangle stays the start colour.
TEST(GradientFillRect, BandsEndOnTheEndColourAndTheRestTakesIt) {
    const TColor black = 0x000000;
    const TColor white = 0xFFFFFF;
    const TColor middle = 0x808080;
    const std::vector<GradientCase> cases = {
        {"3 colours in 10 pixels", 10, 3, fdTopToBottom,
         {black, black, black, middle, middle, middle, white, white, white, white}},
        // White to black: the middle band rounds 127.5 steps down to 0x7F.
        {"reversed", 10, 3, fdBottomToTop,
         {white, white, white, 0x7F7F7F, 0x7F7F7F, 0x7F7F7F, black, black, black, black}},
        {"under 2 colours", 4, 1, fdTopToBottom, {black, black, black, black}},
    };
    for (const GradientCase& c : cases) {
        // The red fill shows any row the gradient skips, since red is neither end colour nor
        // anything in between.
        auto bitmap = filledBitmap(4, c.height, clRed);
        GradientFillRect(bitmap->Canvas(), {0, 0, 4, c.height}, black, white, c.direction, c.colors);
        for (Integer y = 0; y < c.height; ++y)
            EXPECT_EQ(pixel(*bitmap, 2, y), c.rows[static_cast<std::size_t>(y)]) << c.name << " row " << y;
    }
}

// Thirty-two colours cannot fit in 16 pixels, so each band is one pixel wide: pixel x gets x * 16
// in the low byte, from 0 at x = 0 up to 0xF0 at x = 15, which means the last band lands on the
// end colour.
TEST(GradientFillRect, SixteenPixelsOfThirtyTwoColoursGiveOnePixelBands) {
    auto bitmap = filledBitmap(16, 2, clRed);
    GradientFillRect(bitmap->Canvas(), {0, 0, 16, 2}, 0x000000, 0x0000F0, fdLeftToRight, 32);
    for (Integer x = 0; x < 16; ++x)
        EXPECT_EQ(pixel(*bitmap, x, 0), static_cast<TColor>(x * 16)) << x;
}

// The rectangle {2, 2, 2, 4} has zero width, so pixel (2, 2) must keep the red fill.
TEST(GradientFillRect, AnEmptyRectangleDrawsNothing) {
    auto bitmap = filledBitmap(4, 4, clRed);
    GradientFillRect(bitmap->Canvas(), {2, 2, 2, 4}, clBlack, clWhite, fdTopToBottom, 8);
    EXPECT_EQ(pixel(*bitmap, 2, 2), clRed);
}

// At the full width the text comes back unchanged. At the width of "abc..." three characters
// survive. At one pixel no character fits, and the ellipsis alone is returned even though it is
// wider than the limit.
TEST(ShortenText, CutsCharactersUntilTheEllipsisFits) {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TCanvas* canvas = bitmap.Canvas();
    EXPECT_EQ(ShortenText("abcdef", canvas, canvas->TextWidth("abcdef")), "abcdef");
    EXPECT_EQ(ShortenText("abcdef", canvas, canvas->TextWidth("abc...")), "abc...");
    EXPECT_EQ(ShortenText("abcdef", canvas, 1), "...");
}

// A 64 x 32 strip cut into 4 columns and 2 rows gives 16 x 16 cells. Index 5 is row 5 / 4 = 1 and
// column 5 % 4 = 1, so the cell starts at (16, 16): the red pixel becomes the cell's (0, 0) and
// the blue one at (31, 31) becomes (15, 15).
TEST(AssignBitmapCell, CutsTheCellOfTheIndex) {
    auto strip = filledBitmap(64, 32, clWhite);
    strip->Canvas()->SetPixels(16, 16, clRed);
    strip->Canvas()->SetPixels(31, 31, clBlue);
    TBitmap cell;
    AssignBitmapCell(strip.get(), &cell, 4, 2, 5);
    EXPECT_EQ(cell.Width(), 16);
    EXPECT_EQ(cell.Height(), 16);
    EXPECT_EQ(pixel(cell, 0, 0), clRed);
    EXPECT_EQ(pixel(cell, 15, 15), clBlue);
}

// Backslashes, colons, slashes and blanks are accepted. Each rejected name holds exactly one of |
// [ ] " < >, and the empty name is rejected as well.
TEST(FileNames, ValidNamesHoldNoneOfTheSixCharacters) {
    EXPECT_TRUE(ValidFileName("C:\\Program Files\\app.exe"));
    EXPECT_TRUE(ValidFileName("/home/user/a b.txt"));
    for (const char* name : {"", "a|b", "a[b", "a]b", "a\"b", "a<b", "a>b"})
        EXPECT_FALSE(ValidFileName(name)) << name;
}

TEST(CommandLine, WordsSkipBlanksAndEmptyQuotePairs) {
    struct Case {
        const char* text;
        std::vector<AnsiString> words;
    };
    // Quotes group blanks into one word and are dropped even in mid-word ("a\"b c\"d" becomes "ab
    // cd"). An empty pair adds no word. An unclosed quote runs to the end of the text. Index 0 is
    // the first word itself.
    const std::vector<Case> cases = {
        {"prog a \"b c\"", {"prog", "a", "b c"}},
        {"  \"\" x  \"\"y", {"x", "y"}},
        {"one \"unterminated rest", {"one", "unterminated rest"}},
        {"a\"b c\"d", {"ab cd"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // ASSERT rather than EXPECT, so a wrong count stops the case before the loop asks for a
        // word that does not exist.
        ASSERT_EQ(ParamCountOf(c.text), static_cast<Integer>(c.words.size())) << c.text;
        for (std::size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(ParamStrOf(c.text, static_cast<Integer>(i)), c.words[i]) << c.text;
    }
    // A 400-character first word must come back whole, not cut short.
    const AnsiString longWord(400, 'x');
    EXPECT_EQ(ParamStrOf(longWord + " y", 0), longWord);
}

TEST(CommandLine, SplitQuotesParametersThatHoldABlank) {
    AnsiString program;
    AnsiString params;
    // The program word comes out bare, and the parameter that holds a blank is given its quotes
    // back in the parameter text.
    SplitCommandLine("prog a \"b c\"", program, params);
    EXPECT_EQ(program, "prog");
    EXPECT_EQ(params, "a \"b c\"");
}

TEST(RxResources, TheHandCursorsAndTheIconFormatAreRegistered) {
    // After registration the two hand cursors are distinct from the default arrow and from each
    // other, and the icon clipboard format has a nonzero id that the picture class accepts.
    RegisterRxResources();
    const HCURSOR arrow = Screen->Cursors(crDefault);
    EXPECT_NE(Screen->Cursors(crHand), arrow);
    EXPECT_NE(Screen->Cursors(crDragHand), arrow);
    EXPECT_NE(Screen->Cursors(crHand), Screen->Cursors(crDragHand));
    EXPECT_NE(CF_ICON(), 0u);
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(static_cast<Word>(CF_ICON())))
        << "the icon format is announced to the picture class";
}

TEST(KillMessage, KeepsAPendingQuitRequest) {
    // A quit request is posted with exit code 7; after KillMessage for WM_QUIT on all windows, the
    // quit must still be retrievable with its code intact.
    PostQuitMessage(7);
    KillMessage(nullptr, WM_QUIT);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

// A 4 x 4 blue target and a 2 x 2 source; each test draws the source at (1, 1), so the source
// covers target pixels (1, 1) to (2, 2).
class TransparentDrawing : public ::testing::Test {
protected:
    std::unique_ptr<TBitmap> target = filledBitmap(4, 4, clBlue);
    // Magenta except a red top-left pixel; magenta is the bottom-left pixel.
    std::unique_ptr<TBitmap> source = [] {
        auto bitmap = filledBitmap(2, 2, clFuchsia);
        bitmap->Canvas()->SetPixels(0, 0, clRed);
        return bitmap;
    }();
};

TEST_F(TransparentDrawing, DefaultKeysOnTheBottomLeftPixel) {
    // clDefault takes the key from the source's bottom-left pixel, fuchsia, so only the red pixel
    // reaches the target and the three fuchsia pixels leave it blue.
    DrawTransparentBitmap(target->Canvas(), 1, 1, source.get(), clDefault);
    EXPECT_EQ(pixel(*target, 1, 1), clRed);
    EXPECT_EQ(pixel(*target, 2, 1), clBlue);
    EXPECT_EQ(pixel(*target, 2, 2), clBlue);
}

TEST_F(TransparentDrawing, NoneDrawsOpaque) {
    // clNone draws every pixel, so the fuchsia at source (1, 1) lands on target (2, 2).
    DrawTransparentBitmap(target->Canvas(), 1, 1, source.get(), clNone);
    EXPECT_EQ(pixel(*target, 1, 1), clRed);
    EXPECT_EQ(pixel(*target, 2, 2), clFuchsia);
}

TEST_F(TransparentDrawing, AMonochromeBitmapKeysOnWhite) {
    auto mono = filledBitmap(2, 2, clWhite);
    mono->Canvas()->SetPixels(0, 0, clBlack);
    mono->Canvas()->Brush()->SetColor(clWhite);
    mono->SetMonochrome(true);
    // Although red is passed as the colour, white is what drops out of the monochrome bitmap: the
    // black pixel is drawn and the white one at (1, 0) leaves the target blue.
    DrawTransparentBitmap(target->Canvas(), 1, 1, mono.get(), clRed);
    EXPECT_EQ(pixel(*target, 1, 1), clBlack);
    EXPECT_EQ(pixel(*target, 2, 1), clBlue);
}

TEST_F(TransparentDrawing, ASizeBelowOneDrawsTheWholeBitmap) {
    // For each size with a width or height at or below zero, including 4 x 0, the 2 x 2 source is
    // drawn at its own size even though the source rectangle covers only its top-left pixel. The
    // lime pixel therefore appears at (2, 2), while (3, 3), past the source, stays blue.
    for (const TPoint& size : {TPoint{0, 0}, TPoint{4, 0}, TPoint{0, -1}}) {
        // Each pass starts from a fresh blue target, so earlier draws cannot satisfy later checks.
        target = filledBitmap(4, 4, clBlue);
        source->Canvas()->SetPixels(1, 1, clLime);
        DrawTransparentBitmapRect(target->Canvas(), 1, 1, size.x, size.y, source.get(), {0, 0, 1, 1}, clFuchsia);
        EXPECT_EQ(pixel(*target, 1, 1), clRed) << size.x << " x " << size.y;
        EXPECT_EQ(pixel(*target, 2, 2), clLime) << size.x << " x " << size.y;
        EXPECT_EQ(pixel(*target, 3, 3), clBlue) << size.x << " x " << size.y;
    }
}

TEST(CreateDisabledBitmap, EmbossesThePixelsOfTheMaskColour) {
    auto glyph = filledBitmap(4, 4, clWhite);
    glyph->Canvas()->SetPixels(1, 1, clBlack);
    // Only the black pixel at (1, 1) takes part: it becomes the grey given as fifth argument, and
    // a copy in the sixth colour, white, appears one pixel down and right at (2, 2). Every other
    // pixel becomes the silver given as third argument.
    auto disabled = CreateDisabledBitmap(glyph.get(), clBlack, clSilver, true, clGray, clWhite);
    EXPECT_EQ(pixel(*disabled, 1, 1), clGray);
    EXPECT_EQ(pixel(*disabled, 2, 2), clWhite);
    EXPECT_EQ(pixel(*disabled, 0, 0), clSilver);
    EXPECT_EQ(pixel(*disabled, 3, 3), clSilver);
}

// ---- The speed button -----------------------------------------------------------

TEST(RxButtonGlyph, CountsImagesOfASquareStrip) {
    // One strip size with the image count expected after assigning it, starting from a count of 3.
    struct Case {
        Integer width;
        Integer height;
        TRxNumGlyphs count;
    };
    // A strip 40 wide and 10 high holds four 10-pixel squares, and 20 x 10 holds two. A 70 x 10
    // strip would hold seven, and the count falls to 1. With no glyph assigned the count stays at
    // 3, and building a state image gives -1.
    for (const Case& c : {Case{40, 10, 4}, Case{70, 10, 1}, Case{20, 10, 2}, Case{0, 0, 3}}) {
        TRxButtonGlyph glyph;
        glyph.SetNumGlyphs(3);
        auto strip = filledBitmap(c.width, c.height, clWhite);
        glyph.SetGlyph(c.width ? strip.get() : nullptr);
        EXPECT_EQ(glyph.NumGlyphs(), c.count) << c.width << " x " << c.height;
        if (c.width == 0) {
            EXPECT_EQ(glyph.CreateButtonGlyph(rbsUp), -1);
        }
    }
}

// Buttons are 30 x 30 with their top at 5 on a 200 x 60 form, so a button at Left L covers form x
// from L to L + 29.
class SpeedButtonTest : public VisualTest {
protected:
    std::unique_ptr<TForm> form = plainForm(200, 60);

    TRxSpeedButton* button(Integer Left, TBitmap* Glyph = nullptr) {
        auto* created = child<TRxSpeedButton>(form.get(), alNone, {Left, 5, 30, 30});
        if (Glyph) created->SetGlyph(Glyph);
        return created;
    }

    // Processing messages after showing lets the form paint before any test reads pixels from the
    // screen.
    void show() {
        form->Show();
        Application->ProcessMessages();
    }

    // Reads the form's on-screen pixel at coordinates relative to the given control, so
    // expectations can be written in button coordinates.
    TColor at(TControl* Control, Integer X, Integer Y) {
        return PixelAt(form->Handle(), {Control->Left() + X, Control->Top() + Y});
    }
};

// A 10 x 10 glyph: a black frame around a colour, on a fuchsia key.
std::unique_ptr<TBitmap> framedGlyph(TColor Inside) {
    auto glyph = filledBitmap(10, 10, clFuchsia);
    glyph->Canvas()->Brush()->SetColor(clBlack);
    // The black frame covers glyph pixels 2 to 7, and the fill at 3 to 6 overwrites its inside,
    // leaving a one-pixel frame.
    glyph->Canvas()->FillRect({2, 2, 8, 8});
    glyph->Canvas()->Brush()->SetColor(Inside);
    glyph->Canvas()->FillRect({3, 3, 7, 7});
    return glyph;
}

TEST_F(SpeedButtonTest, AnInactiveFlatButtonShowsItsGlyphInGrey) {
    auto glyph = framedGlyph(RGB(200, 100, 50));
    auto* flat = button(10, glyph.get());
    flat->SetFlat(true);
    show();
    // Worked grey: (77 * 200 + 150 * 100 + 29 * 50) >> 8 = 31850 >> 8 = 124. Black stays black
    // under the same weights, which is why the frame is checked as black.
    const Integer gray = (77 * 200 + 150 * 100 + 29 * 50) >> 8;
    // The glyph sits at (10, 10): its frame from 12 to 17, the colour inside.
    EXPECT_EQ(at(flat, 14, 14), static_cast<TColor>(RGB(gray, gray, gray)));
    EXPECT_EQ(at(flat, 12, 12), clBlack);
    // Pixel 11 is the glyph's fuchsia key, so the button face shows through it.
    EXPECT_EQ(at(flat, 11, 11), ColorToRGB(clBtnFace));
}

TEST_F(SpeedButtonTest, ADisabledSingleGlyphIsEmbossed) {
    auto glyph = framedGlyph(clRed);
    auto* disabled = button(10, glyph.get());
    disabled->SetEnabled(false);
    show();
    // The black frame in the shadow colour, its highlight one pixel down and right.
    EXPECT_EQ(at(disabled, 12, 12), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(disabled, 18, 18), ColorToRGB(clBtnHighlight));
    // Glyph pixel (3, 3) is red, yet it shows the highlight: the highlight copy of the frame pixel
    // at 12 falls on 13. The red further in, at 15, becomes plain face.
    EXPECT_EQ(at(disabled, 13, 13), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(disabled, 15, 15), ColorToRGB(clBtnFace));
}

TEST_F(SpeedButtonTest, MarginAndSpacingOfMinusOneShareTheFreeSpace) {
    auto glyph = framedGlyph(clRed);
    auto* shared = button(10, glyph.get());
    shared->SetBounds(10, 5, 60, 30);
    shared->SetLayout(blGlyphLeft);
    shared->SetSpacing(-1);
    shared->SetCaption("ab");
    show();
    // Draw is called on the form's canvas only to learn where the caption goes, with the same
    // layout, margin and spacing of -1, inside a rectangle 4 pixels smaller than the 60 x 30
    // button.
    TRect textRect = shared->ButtonGlyph()->Draw(form->Canvas(), {0, 0, 56, 26}, {0, 0}, "ab", blGlyphLeft,
                                                -1, -1, false, rbsUp);
    // The free width is split into three equal gaps: before the glyph, between glyph and caption,
    // and after the caption. For a caption 12 pixels wide, gap = (56 - 10 - 12) / 3 = 11, and the
    // text starts at 11 + 10 + 11 = 32.
    const Integer gap = (56 - 10 - textRect.Width()) / 3;
    EXPECT_EQ(textRect.Left, gap + 10 + gap);
    // The glyph's red middle at the margin (the frame is 2 pixels in from its edge).
    EXPECT_EQ(at(shared, 2 + gap + 3, 15), clRed);
}

TEST_F(SpeedButtonTest, ButtonsOfAGroupReleaseEachOther) {
    auto* first = button(10);
    auto* second = button(50);
    auto* other = button(90);
    first->SetGroupIndex(1);
    second->SetGroupIndex(1);
    other->SetGroupIndex(2);
    other->SetDown(true);
    show();
    // Only the first two buttons share group 1; other sits in group 2, so its Down must survive
    // the presses in group 1.
    first->SetDown(true);
    EXPECT_TRUE(first->Down());
    second->SetDown(true);
    EXPECT_FALSE(first->Down());
    EXPECT_TRUE(other->Down());
    second->SetDown(false);
    EXPECT_TRUE(second->Down()) << "one button of a group stays down without AllowAllUp";
    second->SetAllowAllUp(true);
    // AllowAllUp set on one button of the group is read back on its partner too.
    EXPECT_TRUE(first->AllowAllUp());
    second->SetDown(false);
    EXPECT_FALSE(second->Down());
    TRxSpeedButton plain(nullptr);
    plain.SetDown(true);
    EXPECT_FALSE(plain.Down()) << "a button without a group is never down";
}

// Counts handler calls; it derives from TObject so that its methods can be bound as notify events.
struct ButtonLog : TObject {
    int clicks = 0;
    int doubleClicks = 0;
    int entered = 0;
    void Clicked(TObject*) { ++clicks; }
    void DoubleClicked(TObject*) { ++doubleClicks; }
    void Entered(TObject*) { ++entered; }
};

// The five buttons at 5, 40, 75, 110 and 145 show the up, disabled, down, flat and pressed states
// in one picture. The click at (20, 20) falls only in the first, and the press at (160, 20) only
// in the last.
TEST_F(SpeedButtonTest, AClickInsideFiresOnClickAndThePictureIsSaved) {
    auto glyph = framedGlyph(clRed);
    auto* up = button(5, glyph.get());
    auto* disabled = button(40, glyph.get());
    disabled->SetEnabled(false);
    auto* down = button(75, glyph.get());
    down->SetGroupIndex(3);
    down->SetDown(true);
    auto* flat = button(110, glyph.get());
    flat->SetFlat(true);
    auto* pressed = button(145, glyph.get());
    show();
    ButtonLog log;
    up->OnClick = TNotifyEvent(&log, &ButtonLog::Clicked);
    backend.Click(form->Handle(), {20, 20});
    Application->ProcessMessages();
    EXPECT_EQ(log.clicks, 1);
    backend.MouseDown(form->Handle(), {160, 20});
    Application->ProcessMessages();
    EXPECT_EQ(pressed->ButtonState(), rbsDown);
    // The screenshot is taken while the last button is held down, then the press is released. The
    // picture is only saved, never compared.
    EXPECT_TRUE(backend.SavePng(form->Handle(), ScreenshotPath("rx-speedbuttons.png")));
    backend.MouseUp(form->Handle(), {160, 20});
    Application->ProcessMessages();
}

// A Size x Size glyph: Inside with a one-pixel fuchsia key around it.
std::unique_ptr<TBitmap> keyedSquare(Integer Size, TColor Inside) {
    auto glyph = filledBitmap(Size, Size, clFuchsia);
    glyph->Canvas()->Brush()->SetColor(Inside);
    glyph->Canvas()->FillRect({1, 1, Size - 1, Size - 1});
    return glyph;
}

TEST_F(SpeedButtonTest, AGlyphOfANewSizeIsShownWholeWhileOthersKeepTheOldSize) {
    auto small = keyedSquare(16, clRed);
    // The second button keeps the 16-pixel glyph; only the changed button's pixels are counted.
    auto* changed = button(10, small.get());
    button(50, small.get());
    show();
    auto large = keyedSquare(24, clBlue);
    changed->SetGlyph(large.get());
    Application->ProcessMessages();
    Integer blue = 0;
    for (Integer y = 0; y < changed->Height(); ++y)
        for (Integer x = 0; x < changed->Width(); ++x)
            blue += at(changed, x, y) == clBlue;
    // The 24 x 24 glyph has a one-pixel key all round, so all of its 22 x 22 = 484 blue pixels
    // must show: none are clipped to the old 16-pixel size.
    EXPECT_EQ(blue, 22 * 22);
}

TEST_F(SpeedButtonTest, AReleaseJustPastTheRightOrBottomEdgeClicksNothing) {
    auto* pressed = button(10);
    show();
    ButtonLog log;
    pressed->OnClick = TNotifyEvent(&log, &ButtonLog::Clicked);
    struct Case {
        TPoint release;
        int clicks;
    };
    // The button covers (10, 5) to (39, 34).
    for (const Case& c : {Case{{39, 34}, 1}, Case{{40, 20}, 0}, Case{{20, 35}, 0}}) {
        log.clicks = 0;
        backend.MouseDown(form->Handle(), {20, 20});
        Application->ProcessMessages();
        backend.MoveMouse(form->Handle(), c.release);
        Application->ProcessMessages();
        // While held, the button stays down only while the mouse is over it: (39, 34) is its last
        // pixel, so it stays down, while one pixel further right or lower lets it up.
        EXPECT_EQ(pressed->ButtonState(), c.clicks ? rbsDown : rbsUp) << c.release.x << ", " << c.release.y;
        backend.MouseUp(form->Handle(), c.release);
        Application->ProcessMessages();
        EXPECT_EQ(log.clicks, c.clicks) << c.release.x << ", " << c.release.y;
    }
}

// A drop-down menu that only notes where it was asked to open.
class TNotedMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Records every requested opening instead of showing a real menu, so a test can check
    // coordinates without a modal menu loop.
    std::vector<TPoint> popups;
    void Popup(Integer X, Integer Y) override { popups.push_back({X, Y}); }
};

struct DropDownCase {
    TRxDropDownMenuPos position;
    TPopupAlignment alignment;
    // The point, in the button's client coordinates, at which the menu is expected to be asked to
    // open.
    TPoint client;
};

TEST_F(SpeedButtonTest, APressOpensTheDropDownMenuBesideTheButtonAndClicksNothing) {
    auto* dropDown = button(50);
    TNotedMenu menu(nullptr);
    dropDown->SetDropDownMenu(&menu);
    ButtonLog log;
    dropDown->OnClick = TNotifyEvent(&log, &ButtonLog::Clicked);
    show();
    // The button is 30 x 30.
    const DropDownCase cases[] = {
        {dmpBottom, paLeft, {-1, 30}},  {dmpBottom, paRight, {31, 30}}, {dmpBottom, paCenter, {15, 30}},
        {dmpRight, paLeft, {30, -1}},   {dmpRight, paRight, {-1, -1}},  {dmpRight, paCenter, {15, 30}},
    };
    for (const DropDownCase& c : cases) {
        dropDown->SetMenuPosition(c.position);
        menu.SetAlignment(c.alignment);
        menu.popups.clear();
        backend.Click(form->Handle(), {60, 20});
        Application->ProcessMessages();
        // The expected point is converted to screen coordinates, as Popup receives screen
        // coordinates.
        const TPoint expected = dropDown->ClientToScreen(c.client);
        ASSERT_EQ(menu.popups.size(), 1u) << c.position << " " << c.alignment;
        EXPECT_EQ(menu.popups[0].x, expected.x) << c.position << " " << c.alignment;
        EXPECT_EQ(menu.popups[0].y, expected.y) << c.position << " " << c.alignment;
        // After each press the menu has been asked to open once, and the button is back up, with
        // no OnClick fired.
        EXPECT_EQ(dropDown->ButtonState(), rbsUp);
    }
    EXPECT_EQ(log.clicks, 0);
    // With AutoPopup off, the same press counts as an ordinary click instead of opening the menu.
    menu.SetAutoPopup(false);
    backend.Click(form->Handle(), {60, 20});
    Application->ProcessMessages();
    EXPECT_EQ(log.clicks, 1) << "a menu without AutoPopup leaves the press a click";
}

TEST_F(SpeedButtonTest, AFreedDropDownMenuIsForgotten) {
    auto* dropDown = button(50);
    auto menu = std::make_unique<TNotedMenu>(nullptr);
    dropDown->SetDropDownMenu(menu.get());
    // Freeing the menu must clear the button's reference; the later click then runs with no menu
    // to open.
    menu.reset();
    EXPECT_EQ(dropDown->DropDownMenu(), nullptr);
    show();
    backend.Click(form->Handle(), {60, 20});
    Application->ProcessMessages();
}

// The mark: rows of 7, 5, 3 and 1 pixels, centred in a button without glyph
// or caption; embossed when disabled; absent with MarkDropDown off.
TEST_F(SpeedButtonTest, TheDropDownMarkIsATriangleOfFourRows) {
    TNotedMenu menu(nullptr);
    auto* marked = button(10);
    marked->SetDropDownMenu(&menu);
    auto* unmarked = button(50);
    unmarked->SetDropDownMenu(&menu);
    unmarked->SetMarkDropDown(false);
    auto* disabled = button(90);
    disabled->SetDropDownMenu(&menu);
    disabled->SetEnabled(false);
    show();
    // Inside the frame (3 pixels with the last shrink) the client is 24 wide
    // and high: the mark's top left at (3 + (24 - 7) / 2, 3 + 24 / 2) = (11, 15).
    const TColor text = ColorToRGB(clBtnText);
    const TColor face = ColorToRGB(clBtnFace);
    // Row r of the mark runs from x = 11 + r to 11 + 6 - r, so row 0 is 7 pixels (11 to 17) and
    // row 3 is only x = 14. The pixels just outside each row must show the face. The unmarked
    // button's middle column, x = 14, stays face on every row.
    for (Integer row = 0; row < 4; ++row) {
        EXPECT_EQ(at(marked, 11 + row - 1, 15 + row), face) << "row " << row;
        EXPECT_EQ(at(marked, 11 + row, 15 + row), text) << "row " << row;
        EXPECT_EQ(at(marked, 11 + 6 - row, 15 + row), text) << "row " << row;
        EXPECT_EQ(at(marked, 11 + 7 - row, 15 + row), face) << "row " << row;
        EXPECT_EQ(at(unmarked, 11 + 3, 15 + row), face) << "row " << row;
    }
    // Disabled, the mark's first pixel takes the shadow colour, and the highlight copy sits one
    // down and right of the last pixel of row 0, at (18, 16).
    EXPECT_EQ(at(disabled, 11, 15), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(disabled, 11 + 7, 15 + 1), ColorToRGB(clBtnHighlight));
}

// A transparent button shows the form's colour and a shape below it where
// it paints nothing itself.
TEST_F(SpeedButtonTest, ATransparentButtonShowsWhatLiesUnderIt) {
    form->SetColor(clYellow);
    // The blue shape covers form x 50 to 64, the left half of the transparent button at 50.
    auto* shape = child<TShape>(form.get(), alNone, {50, 5, 15, 30});
    shape->Brush()->SetColor(clBlue);
    shape->Pen()->SetColor(clBlue);
    auto* transparent = button(50);
    transparent->SetTransparent(true);
    auto* opaque = button(90);
    show();
    // Button x 8 is form x 58, over the shape; button x 22 is form x 72, past it, where only the
    // yellow form shows. The opaque button paints its face at the same spot.
    EXPECT_EQ(at(transparent, 8, 15), clBlue);
    EXPECT_EQ(at(transparent, 22, 15), clYellow);
    EXPECT_EQ(at(opaque, 22, 15), ColorToRGB(clBtnFace));
}

// A graphic control that notes whether its parent paints a copy while it paints.
class TParentWatcher : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::vector<bool> parentCopying;

protected:
    // Records, for each paint, whether the parent has csPaintCopy set at that moment.
    void Paint() override { parentCopying.push_back(Parent()->ControlState().Contains(csPaintCopy)); }
};

TEST_F(SpeedButtonTest, TheParentIsMarkedAsCopyingUntilItsChildrenUnderTheButtonArePainted) {
    auto* watcher = child<TParentWatcher>(form.get(), alNone, {50, 5, 15, 30});
    auto* transparent = button(50);
    transparent->SetTransparent(true);
    show();
    // Paints from showing the form are dropped, so only the copy's paint is counted.
    watcher->parentCopying.clear();
    TBitmap image;
    image.SetSize(30, 30);
    // Copying the parent's image under the button paints the watcher exactly once, with the flag
    // set, and the flag is gone again afterwards.
    CopyParentImage(transparent, image.Canvas());
    EXPECT_EQ(watcher->parentCopying, std::vector<bool>{true});
    EXPECT_FALSE(form->ControlState().Contains(csPaintCopy));
}

TEST_F(SpeedButtonTest, ItsCaptionsAcceleratorClicksAnEnabledButton) {
    auto* accelerated = button(10);
    accelerated->SetCaption("&Go");
    ButtonLog log;
    accelerated->OnClick = TNotifyEvent(&log, &ButtonLog::Clicked);
    // Perform returns 1 for the accelerator letter, regardless of case, and 0 for any other letter
    // of the caption. A disabled button returns 0 even for the right letter, so the click count
    // stays at one.
    EXPECT_EQ(accelerated->Perform(CM_DIALOGCHAR, 'g', 0), 1);
    EXPECT_EQ(accelerated->Perform(CM_DIALOGCHAR, 'o', 0), 0);
    accelerated->SetEnabled(false);
    EXPECT_EQ(accelerated->Perform(CM_DIALOGCHAR, 'G', 0), 0);
    EXPECT_EQ(log.clicks, 1);
}

// Only a button that is down hears a double click: a grouped one, which its
// first click put down.
TEST_F(SpeedButtonTest, ADoubleClickOnADownButtonFiresOnDblClick) {
    auto* single = button(10);
    auto* grouped = button(50);
    grouped->SetGroupIndex(1);
    grouped->SetAllowAllUp(true);
    ButtonLog singleLog;
    ButtonLog groupedLog;
    single->OnDblClick = TNotifyEvent(&singleLog, &ButtonLog::DoubleClicked);
    grouped->OnDblClick = TNotifyEvent(&groupedLog, &ButtonLog::DoubleClicked);
    show();
    // Each double click lands inside only one button: (20, 20) in the one at 10, and (60, 20) in
    // the one at 50.
    backend.DoubleClick(form->Handle(), {20, 20});
    Application->ProcessMessages();
    EXPECT_EQ(singleLog.doubleClicks, 0) << "a button without a group is never down";
    backend.DoubleClick(form->Handle(), {60, 20});
    Application->ProcessMessages();
    EXPECT_EQ(groupedLog.doubleClicks, 1);
}

// Bound to an action: down with the checked action of its group, and the
// action's picture as glyph where the button has none.
TEST_F(SpeedButtonTest, AnActionGivesItsCheckAndItsImage) {
    TImageList images(nullptr);
    images.SetWidth(10);
    images.SetHeight(10);
    auto picture = framedGlyph(clLime);
    // The framed glyph goes into a 10 x 10 image list, keyed on fuchsia.
    images.AddMasked(picture.get(), clFuchsia);
    TActionList actions(nullptr);
    actions.SetImages(&images);
    TAction action(nullptr);
    action.SetActionList(&actions);
    action.SetImageIndex(0);
    action.SetChecked(true);
    auto* bound = button(10);
    bound->SetGroupIndex(2);
    bound->SetAllowAllUp(true);
    // Binding to the checked action puts the grouped button down, and later changes to Checked
    // move Down with it.
    bound->SetAction(&action);
    EXPECT_TRUE(bound->Down());
    action.SetChecked(false);
    EXPECT_FALSE(bound->Down());
    action.SetChecked(true);
    EXPECT_TRUE(bound->Down());
    // The action's image becomes the button's glyph, with its transparent area filled with fuchsia
    // at (0, 0) and the lime centre at (5, 5).
    ASSERT_EQ(bound->Glyph()->Width(), 10);
    EXPECT_EQ(bound->Glyph()->Canvas()->Pixels(0, 0), clFuchsia);
    EXPECT_EQ(bound->Glyph()->Canvas()->Pixels(5, 5), clLime);
    // AllowAllUp lets the button come up, so that the glyph is drawn in the up state.
    bound->SetDown(false);
    show();
    // Drawn without its fuchsia key: the lime centre sits on the button face.
    EXPECT_EQ(at(bound, 15, 15), clLime);
    // The glyph sits at (10, 10), so button pixel (9, 9) lies just outside it and shows the face.
    EXPECT_EQ(at(bound, 9, 9), ColorToRGB(clBtnFace));

    auto* ownGlyph = button(50, framedGlyph(clRed).get());
    // The button built with its own red glyph keeps that glyph after binding to the action.
    ownGlyph->SetAction(&action);
    EXPECT_EQ(ownGlyph->Glyph()->Canvas()->Pixels(5, 5), clRed) << "a glyph of its own stays";
}

// A flat button that appears under the mouse knows it at once.
TEST_F(SpeedButtonTest, AButtonShownUnderTheMouseTakesTheMouseIn) {
    auto* flat = button(10);
    flat->SetFlat(true);
    ButtonLog log;
    flat->OnMouseEnter = TNotifyEvent(&log, &ButtonLog::Entered);
    flat->SetVisible(false);
    show();
    backend.MoveMouse(form->Handle(), {20, 20});
    Application->ProcessMessages();
    // The mouse is already over the button's area when it is shown, with no further movement, yet
    // the button must report the mouse inside and fire OnMouseEnter exactly once.
    flat->SetVisible(true);
    Application->ProcessMessages();
    EXPECT_TRUE(flat->MouseInControl());
    EXPECT_EQ(log.entered, 1);
}

// Held down, a repeating button clicks after InitPause and then every
// RepeatInterval, until it is let go.
TEST_F(SpeedButtonTest, AllowTimerRepeatsTheClickWhileHeld) {
    // With stepped time, the clock moves only through AdvanceTime, so the repeat timings below are
    // exact.
    backend.UseSteppedTime(true);
    auto wait = [&](DWORD Milliseconds) {
        backend.AdvanceTime(Milliseconds);
        Application->ProcessMessages();
    };
    auto* repeating = button(10);
    repeating->SetAllowTimer(true);
    ButtonLog log;
    repeating->OnClick = TNotifyEvent(&log, &ButtonLog::Clicked);
    show();
    backend.MouseDown(form->Handle(), {20, 20});
    Application->ProcessMessages();
    // With the values left as the button was created, the first repeat is expected at 500 ms after
    // the press. Each further repeat comes 100 ms after the last: clicks at 500, 600 and 700 ms.
    wait(499);
    EXPECT_EQ(log.clicks, 0);
    wait(1);
    EXPECT_EQ(log.clicks, 1);
    wait(99);
    EXPECT_EQ(log.clicks, 1);
    wait(1);
    EXPECT_EQ(log.clicks, 2);
    wait(100);
    EXPECT_EQ(log.clicks, 3);
    backend.MouseUp(form->Handle(), {20, 20});
    Application->ProcessMessages();
    EXPECT_EQ(log.clicks, 4) << "the release inside clicks once more";
    // Once released, no timer is left running, so 500 more milliseconds add no click.
    wait(500);
    EXPECT_EQ(log.clicks, 4);
    // Real time is restored for later tests; the expectations above are non-fatal, so this line is
    // reached even when one fails.
    backend.UseSteppedTime(false);
}

} // namespace

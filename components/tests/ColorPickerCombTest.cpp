// The custom colour area of the popup: the comb, the grey row, the
// brightness slider, choosing a cell with the mouse, and the hints.
#include "components/tests/ColorPickerTestSupport.h"

#include "platform/core/SysUtils.h"
#include "platform/win/Messages.h"
#include "platform/win/Mouse.h"
#include "platform/win/WindowPos.h"
#include "platform/win/WindowTree.h"
#include "platform/win/Windows.h"

#include <cmath>

namespace {

// Fixture for the popup's custom area. Its helpers open that area, turn comb and grey cell
// positions into popup client points, send presses and releases to the popup window, and read the
// hint text the popup would show.
class ColorCombTest : public ColorPickerTest {
protected:
    // Read once per test; the expected rectangles below are written for a 13-pixel font and
    // shifted by the difference.
    const Integer textHeight = GuiFontTextHeight();

    // Drops the popup down and opens the custom area through its entry.
    void openCustomArea() {
        dropDown();
        const TRect entryRect = popup()->CustomTextRect();
        clickPopup({entryRect.Left + 5, entryRect.Top + 5});
    }
    TPoint combCentre() const {
        // Comb cell positions are offsets from this point: cell 0, white, has position (0, 0) and
        // so lies exactly here.
        const TRect comb = popup()->CombRect();
        return {comb.Left + popup()->CombSize(), comb.Top + popup()->CombSize()};
    }
    // A comb cell's centre in the popup's client coordinates.
    TPoint combCellPoint(Integer Cell) const {
        const TPoint at = popup()->CombCells()[Cell].Position;
        return {combCentre().x + at.x, combCentre().y + at.y};
    }
    // A grey cell's centre in the popup's client coordinates (hit tests start
    // 4 pixels below where the row is drawn).
    TPoint grayCellPoint(Integer Cell) const {
        const TRect gray = popup()->GrayRect();
        const TPoint at = popup()->GrayCells()[Cell].Position;
        // Grey cell positions are offsets from the grey rectangle's top-left corner.
        return {gray.Left + at.x, gray.Top + at.y};
    }
    void press(TPoint Point) {
        // Sends only the button-down and pumps messages, leaving the button held so the test can
        // move or query before releasing.
        backend.MouseDown(popupWindow(), Point);
        Application->ProcessMessages();
    }
    void release(TPoint Point) {
        backend.MouseUp(popupWindow(), Point);
        Application->ProcessMessages();
    }
    // The hint at Point as it is asked for, without the mouse moving there.
    AnsiString hintTextWithoutMoving(TPoint Point) {
        // CM_HINTSHOW goes straight to the popup with CursorPos set, and the popup fills HintStr
        // from its current state. While a button is held, that state names the held cell rather
        // than Point.
        THintInfo info;
        info.CursorPos = Point;
        popup()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        return info.HintStr;
    }
    static AnsiString colourHint(TColor Color) {
        // Builds the expected cell hint from the colour's three bytes; clRed, for example, gives
        // "red: 255, green: 0, blue: 0".
        return Format("red: %d, green: %d, blue: %d",
                      {Integer(GetRValue(Color)), Integer(GetGValue(Color)), Integer(GetBValue(Color))});
    }
    // The hint with the mouse resting at Point.
    AnsiString hintTextAt(TPoint Point) {
        // Moving first updates the popup's hover state, so the hint describes what lies under
        // Point.
        movePopup(Point);
        THintInfo info;
        info.CursorPos = Point;
        popup()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        return info.HintStr;
    }
};

// One centre cell plus 6 sectors × 21 cells = 127. Each sector's corner index is 1 + 21 i + 15,
// e.g. 37 for red at i = 1, and each corner lies about 54.6 pixels from the centre.
TEST_F(ColorCombTest, CombHas127CellsWithThePureColoursAtItsCorners) {
    const TCombArray& comb = popup()->CombCells();
    ASSERT_EQ(comb.size(), 127u);
    EXPECT_EQ(comb[0].Color, clWhite);
    EXPECT_EQ(comb[0].Position, (TPoint{0, 0}));
    // Each sector's outermost run starts at its corner: cells 1 + 21 i + 15.
    struct Corner {
        TColor color;
        int xSign, ySign;
    };
    const Corner corners[6] = {{clFuchsia, 1, 0}, {clRed, 1, 1},    {clYellow, -1, 1},
                               {clLime, -1, 0},   {clAqua, -1, -1}, {clBlue, 1, -1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TCombEntry& corner = comb[1 + 21 * i + 15];
        EXPECT_EQ(corner.Color, corners[i].color);
        // Returns -1, 0 or 1, so only the corner's direction from the centre is compared.
        auto sign = [](Integer v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(corner.Position.x), corners[i].xSign);
        EXPECT_EQ(sign(corner.Position.y), corners[i].ySign);
        EXPECT_NEAR(std::hypot(corner.Position.x, corner.Position.y), 54.6, 1.0);
    }
}

// Grey cell n, from 1 to 15, has level (16 − n) × 15, running from 225 down to 15, and x = (n − 1)
// × 5 + 33, from 33 to 103. Its y is 6 for odd n and 14 for even n: the zigzag between white at
// (11, 11) and black at (124, 11).
TEST_F(ColorCombTest, GreyRowRunsFromWhiteToBlackInAZigzag) {
    const TCombArray& grays = popup()->GrayCells();
    ASSERT_EQ(grays.size(), 17u);
    EXPECT_EQ(grays[0].Color, clWhite);
    EXPECT_EQ(grays[0].Position, (TPoint{11, 11}));
    for (Integer n = 1; n <= 15; ++n) {
        const Integer level = (16 - n) * 15;
        EXPECT_EQ(grays[n].Color, RGB(level, level, level));
        EXPECT_EQ(grays[n].Position, (TPoint{(n - 1) * 5 + 33, (n - 1) % 2 ? 14 : 6}));
    }
    EXPECT_EQ(grays[16].Color, clBlack);
    EXPECT_EQ(grays[16].Position, (TPoint{124, 11}));
}

TEST_F(ColorCombTest, AreaRectanglesFollowTheEntries) {
    // With a 13-pixel font: comb (10, 152)-(136, 278), grey row (10, 274)-(147, 300),
    // slider (136, 163)-(156, 267), enlarged height 304.
    const Integer shift = 2 * (textHeight - 13);
    EXPECT_EQ(popup()->CombRect(), (TRect{10, 152 + shift, 136, 278 + shift}));
    EXPECT_EQ(popup()->GrayRect(), (TRect{10, 274 + shift, 147, 300 + shift}));
    EXPECT_EQ(popup()->SliderRect(), (TRect{136, 163 + shift, 156, 267 + shift}));
    openCustomArea();
    ASSERT_TRUE(button->DroppedDown());
    RECT window;
    GetWindowRect(popupWindow(), &window);
    EXPECT_EQ(window.Height(), 304 + shift);
    EXPECT_EQ(window.Width(), 164);
}

// Comb cell 40 is reported as CustomIndex 41. Comb cells count from 1 in CustomIndex, grey cells
// are −(cell + 1) and no choice is 0, as the later tests show.
TEST_F(ColorCombTest, ReleasingOnACombCellAcceptsIt) {
    openCustomArea();
    ASSERT_EQ(popup()->SelectedIndex(), TColorPopup::CustomCell);
    const TPoint cell = combCellPoint(40);
    const TColor expected = popup()->CombCells()[40].Color;
    backend.MouseDown(popupWindow(), cell);
    Application->ProcessMessages();
    EXPECT_EQ(popup()->CustomIndex(), 41);
    // The press only chooses the cell; the release on it accepts the colour and closes the popup.
    backend.MouseUp(popupWindow(), cell);
    Application->ProcessMessages();
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_EQ(button->SelectionColor(), expected);

    // The next opening finds the colour again in the comb.
    dropDown();
    EXPECT_EQ(popup()->SelectedIndex(), TColorPopup::CustomCell);
    EXPECT_EQ(popup()->CustomIndex(), 41);
}

// Grey cell 3 has level (16 − 3) × 15 = 195, the colour expected below.
TEST_F(ColorCombTest, ReleasingOnAGreyCellAcceptsIt) {
    openCustomArea();
    // The grey row's hit origin lies 4 pixels below where it is drawn.
    const TRect gray = popup()->GrayRect();
    const TPoint at = popup()->GrayCells()[3].Position;
    clickPopup({gray.Left + at.x, gray.Top + at.y});
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_EQ(button->SelectionColor(), RGB(195, 195, 195));
}

// A drag from the slider to 30 pixels below it holds brightness at 0. The centre cell turns black
// while cell 16, the fuchsia corner, keeps its colour, and a release off the cells leaves the
// popup open.
TEST_F(ColorCombTest, SliderDraggedBelowItsBottomMakesTheCentreBlackAndKeepsThePopupOpen) {
    openCustomArea();
    const TRect slider = popup()->SliderRect();
    backend.MouseDown(popupWindow(), {slider.Left + 5, slider.Top + 10});
    Application->ProcessMessages();
    backend.MoveMouse(popupWindow(), {slider.Left + 5, slider.Bottom + 30});
    Application->ProcessMessages();
    backend.MouseUp(popupWindow(), {slider.Left + 5, slider.Bottom + 30});
    Application->ProcessMessages();
    EXPECT_TRUE(button->DroppedDown());
    EXPECT_EQ(popup()->Brightness(), 0.0f);
    const TCombArray& comb = popup()->CombCells();
    EXPECT_EQ(comb[0].Color, clBlack);
    EXPECT_EQ(comb[16].Color, clFuchsia);
    button->SetShowHint(true);
    EXPECT_EQ(hintTextAt({slider.Left + 2, slider.Top + 5}), "Intensity: 0%");
}

TEST_F(ColorCombTest, PressBetweenHexagonsClearsTheChoice) {
    // Selecting comb cell 10's colour makes the next opening preselect it as CustomIndex 11.
    button->SetSelectionColor(popup()->CombCells()[10].Color);
    dropDown();
    ASSERT_EQ(popup()->CustomIndex(), 11);
    // The comb's top-left corner lies outside every hexagon.
    const TRect comb = popup()->CombRect();
    // One pixel inside the comb's corner is in no hexagon: the press clears the choice to 0, and
    // the release there accepts nothing.
    backend.MouseDown(popupWindow(), {comb.Left + 1, comb.Top + 1});
    Application->ProcessMessages();
    EXPECT_EQ(popup()->CustomIndex(), 0);
    backend.MouseUp(popupWindow(), {comb.Left + 1, comb.Top + 1});
    Application->ProcessMessages();
    EXPECT_TRUE(button->DroppedDown());
    // The swatch on the custom entry: an empty frame in the shadow colour.
    const TRect preview = popup()->PreviewRect();
    // The preview's left column, 4 pixels down, is frame; 4 pixels in on both axes is inside the
    // empty frame.
    EXPECT_EQ(PixelAt(popupWindow(), {preview.Left, preview.Top + 4}), ColorToRGB(clBtnShadow));
    EXPECT_NE(PixelAt(popupWindow(), {preview.Left + 4, preview.Top + 4}), ColorToRGB(clBtnShadow));
}

// The brightness empties the comb until the next paint; a colour accepted
// before that paint is read from the rebuilt comb.
TEST_F(ColorCombTest, BrightnessChangeFollowedAtOnceByEnterAcceptsTheNewCombColour) {
    // A comb colour is selected so that lowering the brightness changes what that comb cell holds.
    const TColor pale = popup()->CombCells()[5].Color;
    button->SetSelectionColor(pale);
    dropDown();
    // chosen is a CustomIndex, so the comb cell itself is chosen − 1.
    const Integer chosen = popup()->CustomIndex();
    ASSERT_GT(chosen, 0);
    // Hidden, so that nothing paints between the slider's press and the key.
    ShowWindow(popupWindow(), SW_HIDE);
    const TRect slider = popup()->SliderRect();
    // One pixel above the slider's bottom: with a 104-high slider that is brightness 1 − 103/104,
    // about 0.01, under the 0.05 checked below.
    POINT press{slider.Left + 5, slider.Bottom - 1};
    // Converts from the popup's client coordinates into those of PopupWnd, the window the message
    // is sent to.
    MapWindowPoints(popupWindow(), button->PopupWnd(), &press, 1);
    SendMessageA(button->PopupWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    SetCapture(button->PopupWnd());
    // With the hover on the custom entry, Enter accepts the chosen comb cell.
    popup()->SetHoverIndex(TColorPopup::CustomCell);
    pressKey(VK_RETURN);
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_LT(popup()->Brightness(), 0.05f);
    // The accepted colour comes from the comb as rebuilt for the new brightness, so it differs
    // from the pale colour first selected.
    EXPECT_EQ(button->SelectionColor(), popup()->CombCells()[chosen - 1].Color);
    EXPECT_NE(button->SelectionColor(), pale);
}

TEST_F(ColorCombTest, HintsOverTheSliderAndTheCells) {
    button->SetShowHint(true);
    button->OnHint = THintEvent(&events, &PickerEvents::Hint);
    events.hintText = "elsewhere";
    openCustomArea();
    const TRect slider = popup()->SliderRect();
    // Over the slider, the hint gives Brightness as a percentage with a 5-second timeout.
    // CursorRect is a zero-height line across the slider at the pointer's row, and the hint stands
    // at the slider's right edge, 12 pixels below its top, wherever the pointer is.
    movePopup({slider.Left + 3, slider.Top + 20});
    THintInfo info;
    info.CursorPos = {slider.Left + 3, slider.Top + 20};
    popup()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintStr, "Intensity: 100%");
    EXPECT_EQ(info.HideTimeout, 5000);
    EXPECT_EQ(info.CursorRect, (TRect{slider.Left, slider.Top + 20, slider.Right, slider.Top + 20}));
    EXPECT_EQ(info.HintPos, popup()->ClientToScreen({slider.Right, slider.Top + 12}));

    // Cells answer with their colour. Only the point between hexagons falls through to OnHint,
    // which the events record as cell −1 and answer with "elsewhere".
    EXPECT_EQ(hintTextAt(combCellPoint(0)), "red: 255, green: 255, blue: 255");
    EXPECT_EQ(hintTextAt(combCellPoint(16)), "red: 255, green: 0, blue: 255");
    const TRect gray = popup()->GrayRect();
    const TPoint black = popup()->GrayCells()[16].Position;
    EXPECT_EQ(hintTextAt({gray.Left + black.x, gray.Top + black.y}), "red: 0, green: 0, blue: 0");
    const TRect comb = popup()->CombRect();
    EXPECT_EQ(hintTextAt({comb.Left + 1, comb.Top + 1}), "elsewhere");
    EXPECT_EQ(events.hintCells, std::vector<Integer>{-1});
}

// The drag starts on comb cell 40. Dragging onto a grey cell clears the choice rather than taking
// the grey, and moving back onto the comb picks cell 20.
TEST_F(ColorCombTest, ADragBegunInTheCombIgnoresTheGreyRow) {
    openCustomArea();
    press(combCellPoint(40));
    ASSERT_EQ(popup()->CustomIndex(), 41);
    const TPoint grey = grayCellPoint(3);
    // The grey point lies below the comb's rectangle, so the clearing comes from where the drag
    // began, not from overlapping areas.
    ASSERT_GE(grey.y, popup()->CombRect().Bottom) << "the grey cell lies below the comb";
    movePopup(grey);
    EXPECT_EQ(popup()->CustomIndex(), 0) << "not the grey cell: the choice is cleared";
    movePopup(combCellPoint(20));
    EXPECT_EQ(popup()->CustomIndex(), 21) << "back in the comb the drag chooses again";
    release(combCellPoint(20));
    EXPECT_EQ(button->SelectionColor(), popup()->CombCells()[20].Color);
}

// The grey row's rectangle starts 4 pixels above the comb's bottom. A point in that strip that
// lies in a grey cell goes to the grey row, reported as −(grey + 1) and accepted on release.
TEST_F(ColorCombTest, TheCombsBottomStripBelongsToTheGreyRow) {
    openCustomArea();
    const TRect comb = popup()->CombRect();
    const TRect gray = popup()->GrayRect();
    ASSERT_EQ(gray.Top, comb.Bottom - 4);
    // A point of the comb's rectangle that lies within a grey cell.
    TPoint shared{-1, -1};
    // Only the shared strip, from the grey row's top to the comb's bottom, is scanned;
    // FindGrayCell gives a negative value off every grey cell.
    for (Integer y = gray.Top; y < comb.Bottom && shared.x < 0; ++y)
        for (Integer x = comb.Left; x < comb.Right && shared.x < 0; ++x)
            if (popup()->FindGrayCell(x, y) >= 0) shared = {x, y};
    ASSERT_GE(shared.x, 0);
    const Integer grey = popup()->FindGrayCell(shared.x, shared.y);
    press(shared);
    EXPECT_EQ(popup()->CustomIndex(), -(grey + 1));
    release(shared);
    EXPECT_EQ(button->SelectionColor(), popup()->GrayCells()[grey].Color);
}

// A drag begun on the slider follows the pointer up to and including the
// slider's right edge, below the slider too, and not a pixel further.
TEST_F(ColorCombTest, ASliderDragFollowsThePointerUpToTheRightEdge) {
    openCustomArea();
    const TRect slider = popup()->SliderRect();
    const float span = static_cast<float>(slider.Bottom - slider.Top);
    press({slider.Left + 5, slider.Top + 10});
    struct Case {
        TPoint at;
        float brightness;
    };
    // Along the slider, brightness is 1 − offset / span. With a span of 104: offset 52 at the
    // right edge gives 0.5, and below the bottom gives 0. One pixel right of the slider leaves
    // that 0, the right edge at offset 78 gives 0.25, and one pixel left of the slider keeps 0.25.
    const Case cases[] = {
        {{slider.Right, slider.Top + 52}, 1.0f - 52 / span},
        {{slider.Left, slider.Bottom + 20}, 0.0f},
        {{slider.Right + 1, slider.Top + 78}, 0.0f},
        {{slider.Right, slider.Top + 78}, 1.0f - 78 / span},
        {{slider.Left - 1, slider.Top + 26}, 1.0f - 78 / span},
    };
    for (const Case& c : cases) {
        movePopup(c.at);
        EXPECT_FLOAT_EQ(popup()->Brightness(), c.brightness) << c.at.x << ", " << c.at.y;
    }
    // A release on the slider only sets the brightness and chooses no colour, so the popup stays
    // open.
    release({slider.Right, slider.Top + 78});
    EXPECT_TRUE(button->DroppedDown());
}

// A point of the grey row's rectangle, below the comb, that lies in no grey cell.
TEST_F(ColorCombTest, APressOrDragInTheGreyRowBesideItsCellsClearsTheChoice) {
    openCustomArea();
    const TRect comb = popup()->CombRect();
    const TRect gray = popup()->GrayRect();
    TPoint gap{-1, -1};
    // Rows start at whichever is lower, the comb's bottom or the grey row's top, so the gap cannot
    // lie in the comb's rectangle.
    for (Integer y = std::max(gray.Top, comb.Bottom); y < gray.Bottom && gap.x < 0; ++y)
        for (Integer x = gray.Left; x < gray.Right && gap.x < 0; ++x)
            if (popup()->FindGrayCell(x, y) < 0) gap = {x, y};
    ASSERT_GE(gap.x, 0);

    // Grey cell 5 is held as −6; dragging into the gap clears it, and releasing there accepts
    // nothing.
    press(grayCellPoint(5));
    ASSERT_EQ(popup()->CustomIndex(), -6);
    movePopup(gap);
    EXPECT_EQ(popup()->CustomIndex(), 0) << "dragged off the cells";
    release(gap);
    EXPECT_TRUE(button->DroppedDown()) << "a release beside the cells chooses nothing";

    press(grayCellPoint(5));
    release(grayCellPoint(5));
    ASSERT_FALSE(button->DroppedDown());
    // After grey cell 5 is accepted, reopening preselects it as −6, so the press in the gap clears
    // an existing choice.
    openCustomArea();
    ASSERT_EQ(popup()->CustomIndex(), -6);
    press(gap);
    EXPECT_EQ(popup()->CustomIndex(), 0) << "pressed beside the cells";
    release(gap);
    EXPECT_TRUE(button->DroppedDown());
}

TEST_F(ColorCombTest, EveryCellsCentreShowsItsColour) {
    openCustomArea();
    const TCombArray& comb = popup()->CombCells();
    // combCellPoint takes an Integer index, hence the cast.
    for (std::size_t cell = 0; cell < comb.size(); ++cell)
        EXPECT_EQ(PixelAt(popupWindow(), combCellPoint(static_cast<Integer>(cell))), comb[cell].Color)
            << "comb cell " << cell;
    // The grey row is drawn 4 pixels above where its cells are hit.
    const TCombArray& grays = popup()->GrayCells();
    for (std::size_t cell = 0; cell < grays.size(); ++cell) {
        const TPoint hit = grayCellPoint(static_cast<Integer>(cell));
        EXPECT_EQ(PixelAt(popupWindow(), {hit.x, hit.y - 4}), grays[cell].Color) << "grey cell " << cell;
    }
}

// While a cell is held, the hint names it whatever point is asked: grey 10 and comb 0 are asked,
// but grey 5 and comb 40 answer. With no button held, the hint follows the hovered cell.
TEST_F(ColorCombTest, WhileTheButtonIsHeldTheHintNamesTheChosenCell) {
    button->SetShowHint(true);
    openCustomArea();
    press(grayCellPoint(5));
    EXPECT_EQ(hintTextWithoutMoving(grayCellPoint(10)), colourHint(popup()->GrayCells()[5].Color));
    release(grayCellPoint(5));
    openCustomArea();
    press(combCellPoint(40));
    EXPECT_EQ(hintTextWithoutMoving(combCellPoint(0)), colourHint(popup()->CombCells()[40].Color));
    release(combCellPoint(40));
    openCustomArea();
    EXPECT_EQ(hintTextAt(combCellPoint(0)), colourHint(popup()->CombCells()[0].Color))
        << "with the button up, the cell under the mouse";
}

TEST_F(ColorCombTest, TheChosenCellIsOutlinedInInvertedColours) {
    openCustomArea();
    const TRect comb = popup()->CombRect();
    // A copy of the popup's pixels before the press, kept apart from the later capture.
    auto before = backend.Capture(popupWindow(), true)->Copy();
    const Integer chosen = 16;
    press(combCellPoint(chosen));
    ASSERT_EQ(popup()->CustomIndex(), chosen + 1);
    auto after = backend.Capture(popupWindow(), true);
    const TPoint centre = combCellPoint(chosen);
    const Integer reach = popup()->HexSize() + 2;
    Integer outlined = 0;
    for (Integer y = comb.Top; y < comb.Bottom; ++y)
        for (Integer x = comb.Left; x < comb.Right; ++x) {
            // Only colour bits are compared. Each changed pixel must lie within HexSize + 2 of the
            // centre on both axes and equal its former colour with those bits inverted.
            const Pixel was = before->At(x, y) & PixelColourMask;
            const Pixel now = after->At(x, y) & PixelColourMask;
            if (was == now) continue;
            ++outlined;
            EXPECT_LE(std::abs(x - centre.x), reach) << x << ", " << y;
            EXPECT_LE(std::abs(y - centre.y), reach) << x << ", " << y;
            EXPECT_EQ(now, was ^ PixelColourMask) << x << ", " << y;
        }
    // At least 6 × HexSize changed pixels, one line's worth for each of the hexagon's six sides.
    EXPECT_GE(outlined, 6 * popup()->HexSize()) << "a line all round the hexagon";
    EXPECT_EQ(PixelAt(popupWindow(), centre), popup()->CombCells()[chosen].Color)
        << "the cell keeps its fill";
    release(combCellPoint(chosen));
}

TEST_F(ColorCombTest, TheSlidersMarkerPointsAtTheBrightness) {
    openCustomArea();
    const TRect slider = popup()->SliderRect();
    const Integer H = slider.Height() - 1;
    // The triangle's middle row, three pixels right of its tip.
    auto markerAt = [&](float Brightness) {
        return TPoint{slider.Left + 11 + 3,
                      slider.Top + static_cast<Integer>(std::lround((1 - Brightness) * H))};
    };
    EXPECT_EQ(PixelAt(popupWindow(), markerAt(1)), clBlack);
    EXPECT_EQ(PixelAt(popupWindow(), {slider.Left + 5, slider.Top}), clWhite) << "the gradient's top";
    EXPECT_EQ(PixelAt(popupWindow(), {slider.Left + 5, slider.Top + H}), clBlack) << "the gradient's bottom";
    // A press a third of the way down sets the brightness. With a 104-high slider, offset 34 gives
    // 1 − 34/104 ≈ 0.673, and the marker row is round(34/104 × 103) = 34.
    const TPoint middle{slider.Left + 5, slider.Top + slider.Height() / 3};
    press(middle);
    release(middle);
    ASSERT_TRUE(button->DroppedDown());
    EXPECT_EQ(PixelAt(popupWindow(), markerAt(popup()->Brightness())), clBlack);
    // The old marker's point on the top row is repainted in the face colour.
    EXPECT_EQ(PixelAt(popupWindow(), markerAt(1)), ColorToRGB(clBtnFace)) << "the old marker is gone";
}

} // namespace

/*
 * Checks the magnifier in two layers: the source-rectangle arithmetic on its own, then the form
 * run on a headless backend. The fixture paints a 1024 x 768 screen whose pixels encode their own
 * coordinates, so any enlarged or reported pixel can be traced back to a screen point. A fake
 * colour page records every report and can run one action from inside a tick, at the tick's
 * ZoomFactor call, before messages are let through. Ticks are called directly, and each test then
 * reads the back buffer, the window or the page.
 */
#include "colour/Zoom.h"

#include "platform/core/Clock.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/Focus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Regions.h"
#include "platform/win/WinUser.h"
#include "platform/win/WindowPos.h"
#include "platform/win/Windows.h"
#include "unicode/TntStdCtrls.h"

#include <filesystem>
#include <functional>

namespace {

constexpr TSize Lens{150, 150};
constexpr TSize Screen1024{1024, 768};

struct SourceCase {
    TPoint pointer;
    Integer zoom;
    TRect expected;
};

TEST(MagnifierSourceRect, EnlargesAnAreaAroundThePointerAndStaysOnTheScreen) {
    // dx = 150 / (4 z) is 9 at z = 4, 5 at z = 7 and 37 at z = 1. At the edges the rectangle
    // slides without shrinking: pointer x 1023 gives 1014 .. 1032, shifted left by 8 to 1006 ..
    // 1024, and y 767 at z = 1 gives 730 .. 804, shifted up by 36.
    const SourceCase cases[] = {
        {{500, 400}, 4, {491, 391, 509, 409}},    // 18 x 18 at z = 4
        {{500, 400}, 7, {495, 395, 505, 405}},    // 10 x 10 at z = 7
        {{500, 400}, 1, {463, 363, 537, 437}},    // 74 x 74 at z = 1
        {{0, 0}, 4, {0, 0, 18, 18}},              // top-left corner
        {{3, 400}, 4, {0, 391, 18, 409}},         // left edge
        {{500, 2}, 4, {491, 0, 509, 18}},         // top edge
        {{1023, 400}, 4, {1006, 391, 1024, 409}}, // right edge
        {{500, 767}, 1, {463, 694, 537, 768}},    // bottom edge
    };
    for (const SourceCase& c : cases)
        EXPECT_EQ(MagnifierSourceRect(c.pointer, c.zoom, Lens, Screen1024), c.expected)
            << c.pointer.x << "," << c.pointer.y << " z=" << c.zoom;
}

// The colour page as the magnifier sees it; ZoomFactor can run a step in
// the middle of a tick.
struct FakeColourPage : TZoomHost {
    Integer zoom = 4;
    std::vector<TColor> picked;
    AnsiString text;
    int activations = 0;
    int zoomQueries = 0;
    std::function<void()> duringTick;
    Integer ZoomFactor() override {
        ++zoomQueries;
        // The action is cleared before it runs, so it fires once per setting even if it starts
        // another tick that queries the factor again.
        if (duringTick) std::exchange(duringTick, nullptr)();
        return zoom;
    }
    void ZoomColorPicked(TColor Color) override { picked.push_back(Color); }
    void ZoomTextPicked(const AnsiString& Text) override { text = Text; }
    void ActivateMainWindow() override { ++activations; }
};

// A screen whose every pixel tells its place: red x, green y, blue 77.
Pixel screenPixel(int X, int Y) {
    // Coordinates wrap at 256, so x 499 and y 399 are stored as 243 (F3) and 143 (8F).
    return static_cast<Pixel>((X & 0xFF) << 16 | (Y & 0xFF) << 8 | 77);
}
TColor screenColor(int X, int Y) {
    return static_cast<TColor>(ColorRefFromPixel(screenPixel(X, Y)));
}

class ZoomTest : public VisualTest {
protected:
    FakeColourPage page;
    TZoomForm* zoom = nullptr;

    // Ticks are run by the tests alone: the timer's own ticks wait for a
    // clock that never moves, however slow the machine.
    void SetUp() override {
        VisualTest::SetUp();
        UseSteppedClock(true);
        auto screen = std::make_shared<PixelSurface>(Screen1024.cx, Screen1024.cy);
        for (int y = 0; y < Screen1024.cy; ++y)
            for (int x = 0; x < Screen1024.cx; ++x)
                screen->Set(x, y, screenPixel(x, y));
        backend.SetScreenImage(screen);
        zoom = NewForm<TZoomForm>(Application, page);
        zoom->Show();
        zoom->SetTop(0);
        zoom->SetLeft(Screen1024.cx - TZoomForm::LensSize);
        HeadlessBackend::ProcessMessages();
    }
    void TearDown() override {
        // A test that frees the window itself sets zoom to null so that it is not freed twice.
        if (zoom) zoom->CloseAndFree();
        HeadlessBackend::ProcessMessages();
        backend.SetScreenImage(nullptr);
        UseSteppedClock(false);
        VisualTest::TearDown();
    }
    // Reads the back buffer the tick draws into, not the window.
    TColor lensPixel(int X, int Y) const { return zoom->Image1->Canvas()->Pixels(X, Y); }
};

TEST_F(ZoomTest, TheWindowIsALensAboveARoundedTab) {
    EXPECT_EQ(zoom->ClientWidth(), 150);
    EXPECT_EQ(zoom->ClientHeight(), 177);
    EXPECT_EQ(zoom->FormStyle(), fsStayOnTop);
    EXPECT_EQ(GetWindowLongPtrA(zoom->Handle(), GWLP_HWNDPARENT), 0);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(zoom->Handle(), region), 0);
    // The lens centre and top edge are inside; (2, 2) and (147, 147) fall outside the ellipse; the
    // tab holds (10, 165) and (125, 165) but not x 140, past its right edge at 130; (1, 151) is
    // cut off by the tab's rounded corner, and y 177 lies below the tab.
    const std::pair<POINT, bool> points[] = {
        {{75, 75}, true},   {{2, 2}, false},     {{147, 147}, false}, {{75, 1}, true},   {{10, 165}, true},
        {{125, 165}, true}, {{140, 165}, false}, {{1, 151}, false},   {{65, 175}, true}, {{65, 177}, false},
    };
    for (const auto& [point, inside] : points)
        EXPECT_EQ(PtInRegion(region, point.x, point.y) != 0, inside) << point.x << "," << point.y;
    DeleteObject(region);
}

TEST_F(ZoomTest, ATickEnlargesTheScreenAroundThePointerAndReportsTheColourBesideIt) {
    const POINT pointer{500, 400};
    backend.MoveMouse(pointer);
    zoom->Timer1Timer(zoom->Timer1);

    // z = 4: (491, 391) .. (509, 409) stretched over 150 x 150.
    const TRect source = MagnifierSourceRect({pointer.x, pointer.y}, 4, Lens, Screen1024);
    // Maps a lens pixel to the screen point it enlarges: 18 source pixels span 150, so lens x 40
    // shows screen x 491 + 720 / 150 = 495.
    auto enlarged = [&](int X, int Y) {
        return screenColor(source.Left + X * source.Width() / 150, source.Top + Y * source.Height() / 150);
    };
    for (const POINT p : {POINT{40, 40}, POINT{100, 50}, POINT{50, 100}, POINT{100, 100}, POINT{74, 20}})
        EXPECT_EQ(lensPixel(p.x, p.y), enlarged(p.x, p.y)) << p.x << "," << p.y;

    // The cross-hair, inverted and dotted, is centred at 2 z (pointer - source corner) = (72, 72).
    int inverted = 0;
    // The horizontal hair runs width / 4 = 37 either side of the centre with a dotted, inverting
    // pen, so only part of it differs from the image. More than 20 inverted pixels show it is
    // there, and x 117, past its end, is untouched.
    for (int x = 72 - 37; x < 72 + 37; ++x)
        if (lensPixel(x, 72) == (enlarged(x, 72) ^ 0xFFFFFF)) ++inverted;
    EXPECT_GT(inverted, 20);
    EXPECT_EQ(lensPixel(72 + 45, 72), enlarged(72 + 45, 72));
    // The lens ring.
    EXPECT_NE(lensPixel(1, 74), enlarged(1, 74));
    // The window shows the buffer.
    EXPECT_EQ(PixelAt(zoom->Handle(), {40, 40}), enlarged(40, 40));

    ASSERT_EQ(page.picked.size(), 1u);
    // The report comes from one pixel up and left of the pointer: (499, 399) holds F3, 8F, 4D,
    // hence "#F38F4D".
    EXPECT_EQ(page.picked.back(), screenColor(499, 399));
    EXPECT_EQ(page.text, "#F38F4D");
    EXPECT_EQ(zoom->ZoomColorEdit->Text(), "#F38F4D");
    EXPECT_EQ(zoom->Shape1->Brush()->Color(), screenColor(499, 399));

    HeadlessBackend::ProcessMessages();
    std::filesystem::create_directories(QUORVANE_SCREENSHOTS_DIR);
    EXPECT_TRUE(backend.SavePng(zoom->Handle(), QUORVANE_SCREENSHOTS_DIR "/magnifier.png"));
}

TEST_F(ZoomTest, AtTheTopLeftCornerTheCrossHairMovesTowardsTheCorner) {
    backend.MoveMouse(POINT{2, 3});
    zoom->Timer1Timer(zoom->Timer1);
    // The source starts at (0, 0): the centre is (16, 24), not the lens's middle.
    int inverted = 0;
    // The hair's left end, 16 - 37, lies off the buffer, so the scan starts at 0 and fewer
    // inverted pixels are required.
    for (int x = 0; x < 16 + 37; ++x)
        if (lensPixel(x, 24) == (screenColor(x * 18 / 150, 24 * 18 / 150) ^ 0xFFFFFF)) ++inverted;
    EXPECT_GT(inverted, 10);
    EXPECT_EQ(page.picked.back(), screenColor(1, 2));
}

// The pointer is over another program, which may well have the keyboard.
TEST_F(ZoomTest, EscPressedInAnyProgramStopsTheCapture) {
    backend.MoveMouse(POINT{300, 300});
    // The key is held on the desktop while the tick runs, not sent to the lens, so only the tick's
    // asynchronous key query can see it.
    backend.HoldKeyOnDesktop(VK_ESCAPE, true);
    zoom->Timer1Timer(zoom->Timer1);
    backend.HoldKeyOnDesktop(VK_ESCAPE, false);
    EXPECT_FALSE(zoom->CaptureLabel->Visible());
    EXPECT_FALSE(zoom->Timer1->Enabled());
}

TEST_F(ZoomTest, EscStopsTheCaptureAndActivationResumesIt) {
    backend.MoveMouse(POINT{300, 300});
    backend.PressKey(VK_ESCAPE);
    zoom->Timer1Timer(zoom->Timer1);
    EXPECT_FALSE(zoom->CaptureLabel->Visible());
    EXPECT_FALSE(zoom->Timer1->Enabled());

    // Another form takes the activation. The right click then activates the lens, and because the
    // mouse-down handler ignores every button but the left, only the activation can restart the
    // capture.
    auto other = plainForm();
    other->Show();
    HeadlessBackend::ProcessMessages();
    backend.Click(zoom->Handle(), {75, 75}, MouseButton::Right);
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(zoom->CaptureLabel->Visible());
    EXPECT_TRUE(zoom->Timer1->Enabled());
}

// The lens keeps the activation through Esc: activating it again is not
// how the click starts it.
TEST_F(ZoomTest, AClickOnTheActiveLensResumesTheCaptureEscStopped) {
    backend.MoveMouse(POINT{300, 300});
    backend.PressKey(VK_ESCAPE);
    zoom->Timer1Timer(zoom->Timer1);
    ASSERT_FALSE(zoom->Timer1->Enabled());
    ASSERT_EQ(GetActiveWindow(), zoom->Handle());
    // The lens is still active, so only the left mouse-down handler can restart it; the idle
    // handler supplies the release that ends the window move the press starts.
    backend.SetIdleHandler([&] { backend.MouseUp(zoom->Handle(), {75, 75}); });
    backend.MouseDown(zoom->Handle(), {75, 75});
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(zoom->CaptureLabel->Visible());
    EXPECT_TRUE(zoom->Timer1->Enabled());
}

TEST_F(ZoomTest, AnEscPressedBeforeTheLensIsActivatedDoesNotStopIt) {
    backend.MoveMouse(POINT{300, 300});
    auto other = plainForm();
    other->Show();
    HeadlessBackend::ProcessMessages();
    // Esc is pressed while the other form is active. Activating the lens queries the key once, so
    // the tick that follows finds no press pending.
    backend.PressKey(VK_ESCAPE);
    HeadlessBackend::ProcessMessages();
    backend.Click(zoom->Handle(), {75, 75}, MouseButton::Right);
    HeadlessBackend::ProcessMessages();
    zoom->Timer1Timer(zoom->Timer1);
    EXPECT_TRUE(zoom->CaptureLabel->Visible());
    EXPECT_TRUE(zoom->Timer1->Enabled());
}

TEST_F(ZoomTest, ATickNeverStartsInsideAnother) {
    // The nested call comes from ZoomFactor inside the first tick and returns at once on the
    // ticking flag, so the factor is queried once and one colour is reported.
    page.duringTick = [this] { zoom->Timer1Timer(zoom->Timer1); };
    zoom->Timer1Timer(zoom->Timer1);
    EXPECT_EQ(page.zoomQueries, 1);
    EXPECT_EQ(page.picked.size(), 1u);
}

// The close arrives from the messages the tick lets through: the window goes
// once the tick has returned, and the tick reports nothing more.
TEST_F(ZoomTest, AWindowClosedDuringATickIsFreedAfterIt) {
    TZoomForm* closing = zoom;
    const HWND window = closing->Handle();
    // Closing from inside the tick only marks the form. zoom is cleared so TearDown does not free
    // it again, while closing keeps the pointer for the direct call.
    page.duringTick = [&] {
        PostMessageA(window, WM_NULL, 0, 0);
        zoom->CloseAndFree();
        zoom = nullptr;
    };
    closing->Timer1Timer(closing->Timer1);
    // Right after the tick the window still exists and nothing was reported; the release the tick
    // queued destroys the window when messages next run.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(page.picked.empty());
    HeadlessBackend::ProcessMessages();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ZoomTest, TheWindowIsDraggedByItsBody) {
    const TPoint before{zoom->Left(), zoom->Top()};
    bool moved = false;
    // The handler acts once: it moves the pointer from the press at (60, 60) to (50, 90) and
    // releases, so the window should move by (-10, +30).
    backend.SetIdleHandler([&] {
        if (std::exchange(moved, true)) return;
        backend.MoveMouse(zoom->Handle(), {50, 90});
        backend.MouseUp(zoom->Handle(), {50, 90});
    });
    backend.MouseDown(zoom->Handle(), {60, 60});
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(moved);
    EXPECT_EQ(zoom->Left(), before.x - 10);
    EXPECT_EQ(zoom->Top(), before.y + 30);
}

TEST_F(ZoomTest, ADoubleClickBringsTheMainWindow) {
    zoom->FormDblClick(zoom);
    EXPECT_EQ(page.activations, 1);
}

} // namespace

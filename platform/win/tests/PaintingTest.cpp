/*
 * Checks painting, scrolling, clip-region ownership, desktop reads, scroll bars and the caret
 * against a 40 by 30 popup whose procedure fills its client area with fillColour and records each
 * paint rectangle. SetUp lets a first paint make the window white, then sets the fill to red and
 * clears the record, so red pixels afterwards mark what a test caused to repaint. Pixels are read
 * back by capturing the window anew. The scroll-bar tests press and drag with synthetic mouse
 * input while a subclass procedure records each WM_VSCROLL before passing it on.
 */
#include "TestCanvas.h"
#include "WindowTestSupport.h"

#include "platform/win/Blit.h"
#include "platform/win/Drawing.h"
#include "platform/win/Gdi.h"
#include "platform/win/Painting.h"
#include "platform/win/Regions.h"
#include "platform/win/ScrollBars.h"

using namespace window_tests;
using Strings = std::vector<std::string>;

namespace {

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF red = RGB(255, 0, 0);

// Holds the rcPaint of each WM_PAINT, in order.
std::vector<RECT> paintedRects;
// This is read at paint time, so a test sets it before the messages that paint.
COLORREF fillColour = red;

// Paints its whole client area (as far as the update region lets it) in `fillColour`.
LRESULT fillingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // rcPaint is the bounding box of the update region, so two separate invalid rectangles are
    // recorded as one.
    paintedRects.push_back(paint.rcPaint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(fillColour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
}

class PaintingTest : public WindowTest {
protected:
    HWND window = nullptr;

    void SetUp() override {
        WindowTest::SetUp();
        // Registers the class once per process, the first time any test of this fixture starts.
        // registered is kept only to run the lambda.
        static bool registered = [] {
            WNDCLASSW windowClass;
            windowClass.lpfnWndProc = WindowProcFromFunction(fillingProcedure);
            windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
            windowClass.lpszClassName = u"Filling";
            return RegisterClassW(&windowClass) != 0;
        }();
        (void)registered;
        window = CreateWindowExW(0, u"Filling", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                                 nullptr, nullptr);
        // The first paint, run by ProcessMessages, makes the window white. The fill then turns red
        // and the record is cleared.
        fillColour = white;
        ProcessMessages();
        fillColour = red;
        paintedRects.clear();
    }

    COLORREF pixel(int x, int y) const {
        // Captures the window anew on each call, so the result reflects every step before it.
        return ColorRefFromPixel(CaptureWindowPixels(window, true)->At(x, y));
    }
};

TEST_F(PaintingTest, OnlyTheInvalidAreaIsPainted) {
    RECT invalid{10, 5, 20, 15};
    InvalidateRect(window, &invalid, TRUE);
    ProcessMessages();
    ASSERT_EQ(paintedRects.size(), 1u);
    // Right and bottom edges are exclusive: 19,14 turns red, while 20,14 and 10,15 stay white.
    EXPECT_EQ(paintedRects[0], invalid);
    EXPECT_EQ(pixel(10, 5), red);
    EXPECT_EQ(pixel(19, 14), red);
    EXPECT_EQ(pixel(9, 5), white);
    EXPECT_EQ(pixel(20, 14), white);
    EXPECT_EQ(pixel(10, 15), white);
}

TEST_F(PaintingTest, ValidatingAndUpdatingControlWhenPaintHappens) {
    InvalidateRect(window, nullptr, FALSE);
    // Validating the whole window drops the pending invalidation, so nothing paints.
    ValidateRect(window, nullptr);
    ProcessMessages();
    EXPECT_TRUE(paintedRects.empty());
    RECT first{0, 0, 5, 5}, second{30, 20, 35, 25};
    InvalidateRect(window, &first, FALSE);
    InvalidateRect(window, &second, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    // The update rectangle is the bounding box of both invalid rectangles.
    EXPECT_EQ(update, (RECT{0, 0, 35, 25}));
    // UpdateWindow paints at once in a single WM_PAINT, without the message loop.
    UpdateWindow(window);
    ASSERT_EQ(paintedRects.size(), 1u);
    EXPECT_EQ(pixel(2, 2), red);
    // 15,10 lies inside the bounding box but in neither rectangle, so clipping to the update
    // region keeps it white.
    EXPECT_EQ(pixel(15, 10), white);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

TEST_F(PaintingTest, RedrawWindowCanPaintAtOnceOrOnlyInvalidate) {
    // RDW_UPDATENOW paints before RedrawWindow returns. Without it, the paint waits for the
    // message loop.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(paintedRects.size(), 1u);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
    EXPECT_EQ(paintedRects.size(), 1u);
    ProcessMessages();
    EXPECT_EQ(paintedRects.size(), 2u);
}

TEST_F(PaintingTest, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
    HDC dc = GetDC(window);
    for (int y = 0; y < 30; ++y) {
        RECT row{0, y, 40, y + 1};
        // Row y gets green y*8, so a row's colour tells where it came from.
        HBRUSH brush = CreateSolidBrush(RGB(0, y * 8, 0));
        FillRect(dc, &row, brush);
        DeleteObject(brush);
    }
    ReleaseDC(window, dc);
    ScrollWindow(window, 0, -10, nullptr, nullptr);
    // Scrolled up by 10, row 0 shows old row 10 (green 80) and row 19 shows old row 29 (green
    // 232). Rows 20 to 29 are uncovered and become invalid.
    EXPECT_EQ(pixel(5, 0), RGB(0, 80, 0));
    EXPECT_EQ(pixel(5, 19), RGB(0, 29 * 8, 0));
    RECT update;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update, (RECT{0, 20, 40, 30}));
    ProcessMessages();
    EXPECT_EQ(pixel(5, 25), red);
    EXPECT_EQ(pixel(5, 0), RGB(0, 80, 0));
}

// A colour of its own for each pixel of the window.
COLORREF patternAt(int x, int y) {
    // For x up to 39 and y up to 29, red reaches at most 195 and green 203, so no two pixels of
    // the window share a colour.
    return RGB(x * 5, y * 7, 100);
}

// Every way a scroll can go moves each pixel whose old and new places both
// show; a child of a clip-children parent, left out of what its parent
// shows and narrower than the scroll's step, splits the rows into runs that
// must not overwrite each other.
TEST_F(PaintingTest, ScrollWindowMovesEveryShownPixelWhicheverWayItScrolls) {
    // The 3-pixel-wide child is narrower than the horizontal steps of 5 to 7 pixels below.
    const TRect client{0, 0, 40, 30}, child{15, 8, 18, 11};
    for (const bool withChild : {false, true})
        for (const auto& [dx, dy] : {std::pair{0, -10}, std::pair{0, 10}, std::pair{-7, 0}, std::pair{7, 0},
                                     std::pair{5, -6}, std::pair{-5, 6}, std::pair{6, 4}}) {
            SCOPED_TRACE(testing::Message()
                         << "by " << dx << "," << dy << (withChild ? " beside a child" : ""));
            HWND hole = nullptr;
            if (withChild) {
                // Clip-children is set only in the child case and is taken off again at the end of
                // each round.
                SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPCHILDREN);
                hole = Create("child", WS_CHILD | WS_VISIBLE, window, child);
                ProcessMessages();
            }
            HDC dc = GetDC(window);
            for (int y = 0; y < client.Bottom; ++y)
                for (int x = 0; x < client.Right; ++x)
                    SetPixel(dc, x, y, patternAt(x, y));
            ReleaseDC(window, dc);
            // Children stay where they are when a scroll rectangle is given.
            ScrollWindow(window, dx, dy, &client, nullptr);
            const std::shared_ptr<PixelSurface> pixels = CaptureWindowPixels(window, true);
            // A pixel counts as shown when it lies inside the client area and outside the child.
            const auto shown = [&](int x, int y) {
                return RectContains(client, {x, y}) && !(withChild && RectContains(child, {x, y}));
            };
            int wrong = 0;
            for (int y = 0; y < client.Bottom; ++y)
                for (int x = 0; x < client.Right; ++x)
                    if (shown(x, y) && shown(x - dx, y - dy))
                        wrong += ColorRefFromPixel(pixels->At(x, y)) != patternAt(x - dx, y - dy);
            EXPECT_EQ(wrong, 0);
            if (hole) DestroyWindow(hole);
            SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) & ~WS_CLIPCHILDREN);
            ProcessMessages();
        }
}

TEST_F(PaintingTest, ChildrenAreClippedOutOfAClipChildrenParent) {
    SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPCHILDREN);
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, window, {0, 0, 10, 10});
    // The fill is white while the child's creation is painted, so the parent stays white; it is
    // red afterwards for the repaint under test.
    fillColour = white;
    ProcessMessages();
    HDC dc = GetDC(child);
    RECT all{0, 0, 10, 10};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    ReleaseDC(child, dc);
    fillColour = red;
    InvalidateRect(window, nullptr, FALSE);
    ProcessMessages();
    // The child's blue survives the parent's red repaint, which does reach 15,15 outside the
    // child.
    EXPECT_EQ(pixel(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(pixel(15, 15), red);
}

// The region a DC is clipped by becomes the system's, which deletes it.
TEST_F(PaintingTest, ADCTakesTheRegionItIsClippedBy) {
    HRGN excluded = CreateRectRgn(0, 0, 10, 10);
    HDC dc = GetDCEx(window, excluded, DCX_EXCLUDERGN);
    ASSERT_NE(dc, nullptr);
    // GetObjectType gives 0 when a handle names no GDI object, so the region is no longer the
    // caller's to use or delete.
    EXPECT_EQ(GetObjectType(excluded), 0u);
    ReleaseDC(window, dc);
}

// A magnifier copies a few pixels from the desktop window's DC many times a
// second: only those may be fetched from the screen, and fresh each time.
TEST_F(PaintingTest, TheDesktopWindowsDCReadsOnlyThePixelsACopyReaches) {
    const SIZE size = ScreenSize();
    std::vector<TRect> asked;
    int shade = 7;
    // The replacement reader records each rectangle asked of it and fills that rectangle with red
    // x, green y and blue shade, on a 640 by 480 screen. The old reader and the saved size are put
    // back at the end.
    ScreenPixelReader backend = SetScreenPixelReader(
        [&](const TRect& rect, PixelSurface& screen) {
            asked.push_back(rect);
            for (int y = rect.Top; y < rect.Bottom; ++y)
                for (int x = rect.Left; x < rect.Right; ++x)
                    screen.Set(x, y, PixelFromColorRef(RGB(x, y, shade)));
        },
        640, 480);
    TestCanvas lens(4, 2);
    // Both getters take a window and return a DC, so one loop covers the client DC and the window
    // DC of the desktop.
    for (auto getDC : {GetDC, GetWindowDC}) {
        HDC desktop = getDC(GetDesktopWindow());
        ASSERT_NE(desktop, nullptr);
        asked.clear();
        // A new shade each round means a pixel cached from the round before would show the old
        // shade.
        ++shade;
        BitBlt(lens.DC, 0, 0, 4, 2, desktop, 100, 50, SRCCOPY);
        EXPECT_EQ(lens.At(3, 1), RGB(103, 51, shade));
        // The 4 by 2 copy from 100,50 must ask the reader for 100,50 to 104,52 and nothing else.
        EXPECT_EQ(asked, (std::vector<TRect>{{100, 50, 104, 52}}));
        EXPECT_EQ(WindowFromDC(desktop), GetDesktopWindow());
        ReleaseDC(GetDesktopWindow(), desktop);
    }
    SetScreenPixelReader(backend, size.cx, size.cy);
}

// ---- Scroll bars ----

class ScrollBarTest : public WindowTest {
protected:
    HWND window = nullptr;

    void SetUp() override {
        WindowTest::SetUp();
        // The vertical bar takes 16 of the window's 116 pixels, which leaves a client area 100
        // wide.
        window = Create("main", WS_POPUP | WS_VISIBLE | WS_VSCROLL, nullptr, {0, 0, 116, 100});
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        info.nMin = 0;
        info.nMax = 99;
        info.nPage = 10;
        // A range of 0 to 99 with a page of 10 makes 90 the highest position: 99 - 10 + 1.
        SetScrollInfo(window, SB_VERT, &info, TRUE);
        ProcessMessages();
        Log().clear();
    }

    // Presses a point of the vertical bar (window coordinates), moves and releases.
    void clickBar(POINT pressAt, std::vector<POINT> movesTo = {}) {
        RECT bounds;
        GetWindowRect(window, &bounds);
        // Window coordinates become screen coordinates by adding the window's top-left corner.
        POINT screen{bounds.Left + pressAt.x, bounds.Top + pressAt.y};
        DeliverMouseMove(screen);
        DeliverMouseButton(MouseButton::Left, true, screen);
        for (POINT move : movesTo) {
            screen = {bounds.Left + move.x, bounds.Top + move.y};
            DeliverMouseMove(screen);
        }
        DeliverMouseButton(MouseButton::Left, false, screen);
        ProcessMessages();
    }
};

// Holds the code and position of each WM_VSCROLL. These are globals because scrollRecorder is a
// plain function that passes every message on to recordingBase.
std::vector<std::pair<WORD, WORD>> verticalScrolls;
WNDPROC recordingBase = nullptr;

LRESULT scrollRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL) verticalScrolls.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CallWindowProcW(recordingBase, window, message, wParam, lParam);
}

TEST_F(ScrollBarTest, RangePageAndPositionAreClamped) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = 95;
    // 95 is clamped to 90. SetScrollInfo returns the new position, while SetScrollPos returns the
    // old one and clamps -5 to 0.
    EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), 90);
    EXPECT_EQ(SetScrollPos(window, SB_VERT, -5, TRUE), 90);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);
    info.fMask = SIF_PAGE;
    info.nPage = 500;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    info.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &info);
    // The page is clamped to the size of the range: 99 - 0 + 1 = 100.
    EXPECT_EQ(info.nPage, 100u);
}

TEST_F(ScrollBarTest, ShowingAndHidingABarResizesTheClientAreaAtOnce) {
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.Width(), 100);
    ShowScrollBar(window, SB_VERT, FALSE);
    GetClientRect(window, &client);
    EXPECT_EQ(client.Width(), 116);
    EXPECT_EQ(LogOf("main").back(), "main:WM_SIZE");
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 5;
    info.nPage = 10;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    // A range of 6 fits within the page of 10, so the bar stays hidden. SIF_DISABLENOSCROLL shows
    // it disabled instead, which narrows the client area again.
    GetClientRect(window, &client);
    EXPECT_EQ(client.Width(), 116);
    info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    GetClientRect(window, &client);
    EXPECT_EQ(client.Width(), 100);
    info.fMask = SIF_RANGE;
    info.nMax = 200;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ScrollBarTest, ClicksOnTheBarSendEveryScrollCode) {
    recordingBase = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProcFromFunction(scrollRecorder))));
    using Codes = std::vector<std::pair<WORD, WORD>>;
    const int barX = 108;
    // Arrows of 16 pixels end the bar; the 68-pixel track between holds a thumb of 8 pixels
    // (the minimum) that moves over 60 pixels for the positions 0 to 90.
    verticalScrolls.clear();
    // At position 0 the thumb spans y 16 to 24. y 5 hits the up arrow, y 95 the down arrow (84 to
    // 100), and y 60 the track below the thumb.
    clickBar({barX, 5});
    EXPECT_EQ(verticalScrolls, (Codes{{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}));
    verticalScrolls.clear();
    clickBar({barX, 95});
    EXPECT_EQ(verticalScrolls, (Codes{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    verticalScrolls.clear();
    clickBar({barX, 60});
    EXPECT_EQ(verticalScrolls, (Codes{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    SetScrollPos(window, SB_VERT, 50, TRUE);
    verticalScrolls.clear();
    // At position 50 the thumb starts at 16 + 50 * 60 / 90 = 49, so y 20 lies above it.
    clickBar({barX, 20});
    EXPECT_EQ(verticalScrolls, (Codes{{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}));
    SetScrollPos(window, SB_VERT, 0, TRUE);
    verticalScrolls.clear();
    // Dragging the thumb 30 pixels moves it 30 * 90 / 60 = 45 positions. The press itself sends a
    // track at 0.
    clickBar({barX, 19}, {{barX, 49}});
    EXPECT_EQ(verticalScrolls,
              (Codes{{SB_THUMBTRACK, 0}, {SB_THUMBTRACK, 45}, {SB_THUMBPOSITION, 45}, {SB_ENDSCROLL, 0}}));
    // Dragged past the end, the thumb stops at the last position.
    SetScrollPos(window, SB_VERT, 0, TRUE);
    verticalScrolls.clear();
    // 80 pixels would be 120 positions, which is clamped to 90. Index 1 is the first track after
    // the press.
    clickBar({barX, 19}, {{barX, 99}});
    EXPECT_EQ(verticalScrolls[1], (std::pair<WORD, WORD>{SB_THUMBTRACK, 90}));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingBase));
}

TEST_F(ScrollBarTest, DisabledArrowsIgnoreClicks) {
    recordingBase = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProcFromFunction(scrollRecorder))));
    // Disabling an arrow that is already disabled returns FALSE.
    EXPECT_TRUE(EnableScrollBar(window, SB_VERT, ESB_DISABLE_UP));
    EXPECT_FALSE(EnableScrollBar(window, SB_VERT, ESB_DISABLE_UP));
    verticalScrolls.clear();
    clickBar({108, 5});
    EXPECT_TRUE(verticalScrolls.empty());
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingBase));
}

// ---- Caret ----

class CaretTest : public PaintingTest {};

TEST_F(CaretTest, TheCaretShowsOnlyWhenEveryHideIsMatched) {
    // A null bitmap gives a caret 2 wide and 10 high, covering 5,5 to 6,14; it starts hidden.
    ASSERT_TRUE(CreateCaret(window, nullptr, 2, 10));
    SetCaretPos(5, 5);
    EXPECT_EQ(pixel(5, 5), white);
    EXPECT_TRUE(ShowCaret(window));
    EXPECT_EQ(pixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(pixel(6, 14), RGB(0, 0, 0));
    EXPECT_EQ(pixel(7, 5), white);
    HideCaret(window);
    // A null window counts as a second hide, so two shows are needed before the caret appears
    // again.
    HideCaret(nullptr);
    EXPECT_EQ(pixel(5, 5), white);
    ShowCaret(window);
    EXPECT_EQ(pixel(5, 5), white);
    ShowCaret(window);
    EXPECT_EQ(pixel(5, 5), RGB(0, 0, 0));
    // Painting takes the caret off and puts it back.
    InvalidateRect(window, nullptr, FALSE);
    ProcessMessages();
    // The caret inverts what lies under it: white becomes black and red 255,0,0 becomes 0,255,255.
    // Painting took the caret off, filled red and put it back.
    EXPECT_EQ(pixel(5, 5), RGB(0, 255, 255));
    EXPECT_EQ(pixel(10, 5), red);
    SetCaretPos(20, 5);
    // Moving the caret restores the pixels at its old place.
    EXPECT_EQ(pixel(5, 5), red);
    POINT position;
    GetCaretPos(&position);
    EXPECT_EQ(position, (POINT{20, 5}));
    EXPECT_TRUE(DestroyCaret());
    EXPECT_EQ(pixel(20, 5), red);
    EXPECT_FALSE(ShowCaret(window));
}

} // namespace

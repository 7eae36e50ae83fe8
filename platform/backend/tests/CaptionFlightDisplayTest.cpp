// The caption that DrawAnimatedRects flies, on the desktop backend and a
// private X server. The flight pumps no messages, so GTK's main loop never
// runs between its frames: each frame must reach the screen at its own size
// and place, caption and text drawn, from the drawing the frame asks for.
// What the screen shows is read on the backend's own connection, which the
// server answers after everything the backend sent before. The flight's
// frames reach the server over that connection, not through shared memory.
#include "platform/backend/Backend.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/tests/FrameTraces.h"
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Drawing.h"
#include "platform/win/Gdi.h"
#include "platform/win/Hooks.h"
#include "platform/win/Messages.h"
#include "platform/win/NonClient.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/WindowPlacement.h"
#include "platform/win/WindowPos.h"
#include "platform/win/WindowProcedures.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr UINT postedBeforeTheFlight = WM_APP + 1;
constexpr DWORD pumpTimeout = 10000;
constexpr DWORD pumpInterval = 20;
constexpr int frameCount = 11;
// Beside the flight: where the bar leaves, the X server draws the desktop again.
constexpr TRect mainPlace{600, 450, 900, 650};
constexpr long long mainPixelBytes = 300 * 200 * 4;
// Around a frame, far enough to see where the bar ends.
constexpr int margin = 4;

// One frame of the flight: where the window system put the bar, and the
// screen around it just before the next frame moved it on.
struct SeenFrame {
    TRect bar;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::shared_ptr<PixelSurface> screen;
    // Shared memory segments the process had mapped as the frame showed.
    std::vector<int> sharedSegments;
};

std::vector<SeenFrame> seenFrames;

bool isCaptionBar(HWND window) {
    char16_t name[32] = {};
    return GetClassNameW(window, name, 32) > 0 && WideString(name) == AnimatedCaptionClass;
}

bool serverOffersSharedMemory() {
    constexpr const char* extension = "MIT-SHM";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::strlen(extension), extension), nullptr);
    const bool offered = reply && reply->present;
    std::free(reply);
    xcb_disconnect(connection);
    return offered;
}

void lookAtScreen(SeenFrame& frame) {
    const TRect around{frame.bar.Left - margin, frame.bar.Top - margin, frame.bar.Right + margin,
                       frame.bar.Bottom + margin};
    frame.screen = std::make_shared<PixelSurface>(around.Right, around.Bottom);
    CurrentBackend().ReadScreen(around, *frame.screen);
    frame.sharedSegments = SharedSegmentsMapped();
}

LRESULT watchCaptionBar(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code >= 0 && isCaptionBar(sent->hwnd)) {
        // The bar is about to move on, or to go: the last frame is on the screen.
        if (sent->message == WM_WINDOWPOSCHANGING && !seenFrames.empty() && !seenFrames.back().screen)
            lookAtScreen(seenFrames.back());
        if (sent->message == WM_WINDOWPOSCHANGED && IsWindowVisible(sent->hwnd)) {
            SeenFrame frame;
            GetWindowRect(sent->hwnd, &frame.bar);
            frame.style = static_cast<DWORD>(GetWindowLongW(sent->hwnd, GWL_STYLE));
            frame.exStyle = static_cast<DWORD>(GetWindowLongW(sent->hwnd, GWL_EXSTYLE));
            seenFrames.push_back(frame);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A frame that reached the screen: the segments the process had mapped then,
// and the bytes it wrote meanwhile (its requests to the X server).
struct ShownFrame {
    std::vector<int> segments;
    long long written = 0;
};

bool postedMessageArrived = false;
// The main window's colour; none: the window's background.
std::optional<COLORREF> mainColour;

void paintMainWindow(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(*mainColour);
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
}

LRESULT mainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == postedBeforeTheFlight) postedMessageArrived = true;
    if (message == WM_PAINT && mainColour) {
        paintMainWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The desktop backend on a private X server, for the whole process: GTK
// opens its display once, and must not lose it before the process ends.
GtkBackend* desktopBackend() {
    static const std::shared_ptr<GtkBackend> backend = []() -> std::shared_ptr<GtkBackend> {
        static const PrivateXServer* server = new PrivateXServer;
        if (server->Display().empty()) return nullptr;
        setenv("DISPLAY", server->Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        // No accessibility bus on the private server, as for the other display tests.
        setenv("NO_AT_BRIDGE", "1", 1);
        std::shared_ptr<GtkBackend> opened = GtkBackend::Open();
        if (opened) InstallAsBackend(opened);
        return opened;
    }();
    return backend.get();
}

void pumpUntil(const std::function<bool()>& done) {
    const DWORD started = CurrentMilliseconds();
    while (!done() && CurrentMilliseconds() - started < pumpTimeout) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        WaitForMessages(pumpInterval);
    }
}

struct Flight {
    const char* name;
    TRect from;
    TRect to;
};

TRect centreOf(const TRect& rect) {
    const int x = (rect.Left + rect.Right) / 2, y = (rect.Top + rect.Bottom) / 2;
    return {x, y, x, y};
}

// The caption's band on the screen, without its last row (a line of the face colour).
TRect captionBandOf(const SeenFrame& frame) {
    const NonClientLayout layout =
        LayoutNonClient(frame.style, frame.exStyle, frame.bar.Width(), frame.bar.Height());
    const TRect& caption = layout.caption;
    return {frame.bar.Left + caption.Left, frame.bar.Top + caption.Top, frame.bar.Left + caption.Right,
            frame.bar.Top + caption.Bottom - 1};
}

// The band's top row and right column are the caption's colour, the text
// is drawn in it, and the screen just beyond the bar is not the caption's:
// the bar is on the screen as wide and as tall as the frame, and no more.
void expectWholeBarOnScreen(const SeenFrame& frame, const TRect& band, Pixel caption) {
    ASSERT_TRUE(frame.screen) << "the bar was never seen";
    const auto at = [&](int x, int y) { return frame.screen->At(x, y) & PixelColourMask; };
    int captionRow = 0, captionColumn = 0, text = 0;
    for (int x = band.Left; x < band.Right; ++x)
        captionRow += at(x, band.Top) == caption;
    for (int y = band.Top; y < band.Bottom; ++y) {
        captionColumn += at(band.Right - 1, y) == caption;
        for (int x = band.Left; x < band.Right; ++x)
            text += at(x, y) != caption;
    }
    EXPECT_EQ(captionRow, band.Width()) << "the bar is narrower on the screen";
    EXPECT_EQ(captionColumn, band.Height()) << "the bar is lower on the screen";
    EXPECT_GT(text, 0) << "the caption has no text";
    const int middleX = (band.Left + band.Right) / 2, middleY = (band.Top + band.Bottom) / 2;
    EXPECT_NE(at(frame.bar.Right + margin / 2, middleY), caption) << "the bar is wider on the screen";
    EXPECT_NE(at(middleX, frame.bar.Bottom + margin / 2), caption) << "the bar is taller on the screen";
}

class CaptionFlightDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        backend = desktopBackend();
        ASSERT_NE(backend, nullptr) << "the private X server could not be opened";
        WNDCLASSW mainClass{};
        mainClass.lpfnWndProc = WindowProcFromFunction(mainWindowProcedure);
        mainClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        mainClass.lpszClassName = u"CaptionFlightMain";
        RegisterClassW(&mainClass);
        mainWindow = CreateWindowExW(0, u"CaptionFlightMain", u"Flight", WS_POPUP | WS_VISIBLE,
                                     mainPlace.Left, mainPlace.Top, mainPlace.Width(), mainPlace.Height(),
                                     nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mainWindow, nullptr);
        pumpUntil([&] { return backend->HasBeenDrawn(mainWindow); });
        ASSERT_TRUE(backend->HasBeenDrawn(mainWindow)) << "the main window never showed";
        hook = SetWindowsHookExW(WH_CALLWNDPROC, watchCaptionBar, nullptr, GetCurrentThreadId());
    }

    void TearDown() override {
        if (hook) UnhookWindowsHookEx(hook);
        if (mainWindow) DestroyWindow(mainWindow);
        mainColour.reset();
    }

    // The colour at the middle of `place` on the screen.
    COLORREF onScreen(const TRect& place) const {
        const int x = (place.Left + place.Right) / 2, y = (place.Top + place.Bottom) / 2;
        PixelSurface screen(x + 1, y + 1);
        backend->ReadScreen({x, y, x + 1, y + 1}, screen);
        const Pixel pixel = screen.At(x, y);
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    // Waits until the middle of `place` shows `colour` on the screen; what
    // the frame or frames that showed it left behind.
    ShownFrame waitUntilShown(const TRect& place, COLORREF colour, long long writtenBefore) {
        pumpUntil([&] { return onScreen(place) == colour; });
        const long long written = BytesWritten() - writtenBefore;
        EXPECT_EQ(onScreen(place), colour);
        return {SharedSegmentsMapped(), written};
    }

    // Paints `window`, at `place`, in each colour at once.
    std::vector<ShownFrame> repaint(HWND window, const TRect& place) {
        std::vector<ShownFrame> frames;
        for (COLORREF colour : {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200)}) {
            mainColour = colour;
            const long long writtenBefore = BytesWritten();
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            frames.push_back(waitUntilShown(place, colour, writtenBefore));
        }
        return frames;
    }

    // Shows a pop-up of its own colour over the main window and closes it
    // again: GTK draws the main window's part the pop-up uncovered.
    ShownFrame uncoverMainWindow() {
        const COLORREF shown = *mainColour;
        mainColour = RGB(240, 200, 40);
        HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"CaptionFlightMain", u"Cover",
                                     WS_POPUP | WS_VISIBLE, mainPlace.Left, mainPlace.Top, mainPlace.Width(),
                                     mainPlace.Height(), nullptr, nullptr, nullptr, nullptr);
        pumpUntil([&] { return onScreen(mainPlace) == *mainColour; });
        mainColour = shown;
        const long long writtenBefore = BytesWritten();
        DestroyWindow(cover);
        return waitUntilShown(mainPlace, shown, writtenBefore);
    }

    // Flies the main window's caption; false when a window procedure other
    // than the bar's ran meanwhile: a message posted before waits for the
    // next message loop.
    bool flyUndisturbed(const Flight& flight) {
        seenFrames.clear();
        postedMessageArrived = false;
        PostMessageW(mainWindow, postedBeforeTheFlight, 0, 0);
        return DrawAnimatedRects(mainWindow, IDANI_CAPTION, &flight.from, &flight.to) &&
               !postedMessageArrived;
    }

    GtkBackend* backend = nullptr;
    HWND mainWindow = nullptr;
    HHOOK hook = nullptr;
};

// Every frame big enough to hold a caption shows all of it; the last frame
// lies on its target, as wide as it.
TEST_F(CaptionFlightDisplayTest, EachFrameShowsTheWholeCaptionBarAtItsSizeAndPlace) {
    const TRect bounds{100, 100, 500, 300};
    for (const Flight& flight :
         {Flight{"opening", centreOf(bounds), bounds}, Flight{"closing", bounds, centreOf(bounds)}}) {
        SCOPED_TRACE(flight.name);
        ASSERT_TRUE(flyUndisturbed(flight)) << "the flight ran our message loop";
        ASSERT_EQ(seenFrames.size(), static_cast<std::size_t>(frameCount));
        const Pixel caption = PixelFromColorRef(GetSysColor(COLOR_INACTIVECAPTION));
        int framesWithCaption = 0;
        for (std::size_t index = 0; index < seenFrames.size(); ++index) {
            const TRect band = captionBandOf(seenFrames[index]);
            if (band.Width() < 2 || band.Height() < 2) continue;
            SCOPED_TRACE("frame " + std::to_string(index));
            ++framesWithCaption;
            expectWholeBarOnScreen(seenFrames[index], band, caption);
        }
        EXPECT_EQ(framesWithCaption, frameCount - 1) << "all frames but the empty one";
        const SeenFrame& last = seenFrames.back();
        EXPECT_EQ(last.bar.Left, flight.to.Left);
        EXPECT_EQ(last.bar.Top, flight.to.Top);
        EXPECT_EQ(last.bar.Width(), flight.to.Width());
        pumpUntil([] { return postedMessageArrived; });
    }
}

// The main window's first frame reaches the server over the connection, and
// its frames after that through one segment of shared memory, the same each
// time and marked for removal from the start, and let go once the window is
// hidden: their pixels, drawn at once or by GTK's frame, never cross the
// connection. Pop-ups, though the server offers shared memory, make no
// segment of their own: neither a menu painted again and again at one size
// nor the flight's frames.
TEST_F(CaptionFlightDisplayTest, LaterFramesOfTheMainWindowShareOneSegmentAndPopUpsMakeNone) {
    ASSERT_TRUE(serverOffersSharedMemory()) << "the private X server should offer shared memory";
    EXPECT_TRUE(SharedSegmentsMapped().empty()) << "the main window's first frame";
    std::vector<ShownFrame> mainFrames = repaint(mainWindow, mainPlace);
    mainFrames.push_back(uncoverMainWindow());
    const std::vector<int> segments = mainFrames.front().segments;
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_TRUE(MarkedForRemoval(segments.front()));
    for (std::size_t index = 0; index < mainFrames.size(); ++index) {
        SCOPED_TRACE(index + 1 < mainFrames.size() ? "drawn at once" : "drawn by GTK, uncovered");
        EXPECT_EQ(mainFrames[index].segments, segments) << "a segment for each frame";
        EXPECT_LT(mainFrames[index].written, mainPixelBytes / 4) << "the pixels crossed the connection";
    }

    constexpr TRect menuPlace{100, 400, 250, 550};
    HWND menu = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"CaptionFlightMain", u"Menu",
                                WS_POPUP | WS_VISIBLE, menuPlace.Left, menuPlace.Top, menuPlace.Width(),
                                menuPlace.Height(), nullptr, nullptr, nullptr, nullptr);
    pumpUntil([&] { return backend->HasBeenDrawn(menu); });
    for (const ShownFrame& frame : repaint(menu, menuPlace))
        EXPECT_EQ(frame.segments, segments) << "the menu made a segment";
    DestroyWindow(menu);

    const TRect bounds{100, 100, 500, 300};
    ASSERT_TRUE(flyUndisturbed({"opening", centreOf(bounds), bounds}));
    ASSERT_EQ(seenFrames.size(), static_cast<std::size_t>(frameCount));
    for (std::size_t index = 0; index < seenFrames.size(); ++index)
        EXPECT_EQ(seenFrames[index].sharedSegments, segments) << "frame " << index;
    pumpUntil([] { return postedMessageArrived; });

    ShowWindow(mainWindow, SW_HIDE);
    pumpUntil([] { return SharedSegmentsMapped().empty(); });
    EXPECT_TRUE(SharedSegmentsMapped().empty()) << "the hidden main window kept its segment";
}

} // namespace

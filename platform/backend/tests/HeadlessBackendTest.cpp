/*
 * Tests of the headless backend, driven through the Windows-style calls the program makes. The
 * fixture registers a class whose procedure paints its whole client area red and notes timer,
 * character and left-button messages in `received`. Each test starts with a shown 60 by 40 popup
 * at 100,100 and empty notes. Tests then steer time, input, the clipboard and the shell through
 * the fixture's `backend`, and read back pixels, shapes, opacity and presents. Two tests install a
 * subclass of HeadlessBackend for a while and put the installed headless backend back with
 * InstalledHeadless() before checking.
 */
#include "BackendTestSupport.h"

#include "platform/backend/OpeningBackend.h"
#include "platform/core/CodePages.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Drawing.h"
#include "platform/win/Gdi.h"
#include "platform/win/Keyboard.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/Painting.h"
#include "platform/win/Regions.h"
#include "platform/win/Shell.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowPos.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr COLORREF red = RGB(255, 0, 0);

// Each note is the message and its wParam, or its lParam for WM_LBUTTONDOWN, so a click's client
// point packed by MAKELPARAM can be compared. It is shared by every test and cleared in SetUp.
std::vector<std::pair<UINT, WPARAM>> received;

LRESULT redProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER || message == WM_CHAR || message == WM_LBUTTONDOWN)
        received.emplace_back(message, message == WM_LBUTTONDOWN ? static_cast<WPARAM>(lParam) : wParam);
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    // The whole client rectangle is filled, not only paint.rcPaint, so any pixel read inside the
    // window is red unless something was drawn over it after the paint.
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(red);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
}

class HeadlessBackendTest : public HeadlessTest {
protected:
    HWND window = nullptr;

    void SetUp() override {
        // A function-local static registers the class once per process, though SetUp runs before
        // each test.
        static bool registered = [] {
            WNDCLASSW windowClass;
            windowClass.lpfnWndProc = WindowProcFromFunction(redProcedure);
            windowClass.lpszClassName = u"RedWindow";
            return RegisterClassW(&windowClass) != 0;
        }();
        (void)registered;
        window = CreateWindowExW(0, u"RedWindow", u"", WS_POPUP | WS_VISIBLE, 100, 100, 60, 40, nullptr,
                                 nullptr, nullptr, nullptr);
        // Lets the creation messages and first paint run before the notes are cleared, so a test
        // sees only the messages its own steps cause.
        HeadlessBackend::ProcessMessages();
        received.clear();
    }

    COLORREF pixel(int x, int y) { return ColorRefFromPixel(backend.Capture(window, true)->At(x, y)); }
};

TEST_F(HeadlessBackendTest, SteppedTimeDrivesTimersOneMessageAtATime) {
    backend.UseSteppedTime(true);
    SetTimer(window, 7, 100, nullptr);
    // With stepped time the clock moves only by AdvanceTime: 60 ms of a 100 ms period leaves the
    // timer not yet due, and 120 ms makes it due once.
    backend.AdvanceTime(60);
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(received.empty());
    backend.AdvanceTime(60);
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(received, (std::vector<std::pair<UINT, WPARAM>>{{WM_TIMER, 7}}));
    received.clear();
    // 1000 ms spans ten periods, yet only one WM_TIMER arrives, so missed ticks do not pile up as
    // separate messages.
    backend.AdvanceTime(1000);
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(received.size(), 1u);
    KillTimer(window, 7);
    // After KillTimer no amount of time brings another WM_TIMER.
    backend.AdvanceTime(1000);
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(received.size(), 1u);
}

// A global, since a timer procedure is called with no data of the test's own.
int procedureTicks = 0;
void countTick(HWND, UINT, UINT_PTR, DWORD) {
    ++procedureTicks;
}

TEST_F(HeadlessBackendTest, ATimerWithoutAWindowCallsItsProcedure) {
    backend.UseSteppedTime(true);
    // With no window and id 0 the backend picks the id; it must be nonzero and is the one
    // KillTimer is given.
    UINT_PTR id = SetTimer(nullptr, 0, 50, countTick);
    ASSERT_NE(id, 0u);
    backend.AdvanceTime(50);
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(procedureTicks, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(HeadlessBackendTest, TheCaretBlinksWithTheClock) {
    backend.UseSteppedTime(true);
    CreateCaret(window, nullptr, 2, 10);
    SetCaretPos(4, 4);
    ShowCaret(window);
    // The 2 by 10 caret at 4,4 shows cyan over the red client area, the red's channels inverted.
    // Each blink time's advance flips it between shown and hidden.
    EXPECT_EQ(pixel(4, 4), RGB(0, 255, 255));
    backend.AdvanceTime(GetCaretBlinkTime());
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(pixel(4, 4), red);
    backend.AdvanceTime(GetCaretBlinkTime());
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(pixel(4, 4), RGB(0, 255, 255));
}

TEST_F(HeadlessBackendTest, AnIdleThreadWithAShownCaretSleepsUntilTheNextBlinkAndBlinksWhileWaiting) {
    backend.UseSteppedTime(true);
    CreateCaret(window, nullptr, 2, 10);
    SetCaretPos(4, 4);
    ShowCaret(window);
    HeadlessBackend::ProcessMessages();
    // The blink is due when the wait starts.
    backend.AdvanceTime(GetCaretBlinkTime());
    constexpr UINT idleTime = 2000;
    SetTimer(window, 1, idleTime, nullptr);
    // WaitCount before and after gives the number of sleeps within the one WaitMessage, which
    // returns only when a message arrives, here the 2000 ms timer's.
    const std::size_t waitsBefore = backend.WaitCount();
    WaitMessage();
    const std::size_t waits = backend.WaitCount() - waitsBefore;
    KillTimer(window, 1);
    // One wait per blink, give or take the timer's.
    EXPECT_GE(waits, idleTime / GetCaretBlinkTime());
    EXPECT_LE(waits, idleTime / GetCaretBlinkTime() + 2);
    // Four blinks over 2 s leave the caret as it was drawn.
    EXPECT_EQ(pixel(4, 4), RGB(0, 255, 255));
}

TEST_F(HeadlessBackendTest, InputArrivesAtClientPoints) {
    SetFocus(window);
    // The click at client 7,9 must arrive as lParam MAKELPARAM(7,9). The shifted 'Q' gives one
    // WM_CHAR 'Q', and typed text gives WM_CHAR 0xE9 with no key press. The notes keep the order
    // the input was given in.
    backend.Click(window, {7, 9});
    backend.PressKey('Q', {VK_SHIFT});
    backend.TypeText(u"\u00E9");
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(received,
              (std::vector<std::pair<UINT, WPARAM>>{
                  {WM_LBUTTONDOWN, static_cast<WPARAM>(MAKELPARAM(7, 9))}, {WM_CHAR, 'Q'}, {WM_CHAR, 0xE9}}));
}

// As on Windows, the asynchronous state is the whole desktop's: a key that
// another program's window receives counts too, once for each press.
TEST_F(HeadlessBackendTest, AKeyHeldWhileAnotherProgramHasTheKeyboardIsInTheAsyncState) {
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    backend.HoldKeyOnDesktop(VK_ESCAPE, true);
    // 0x8000 says the key is down, and the low bit says it was pressed since the last query. So
    // the first read after the press gives 0x8001 and the next gives 0x8000.
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0xFFFF, 0x8001);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0xFFFF, 0x8000);
    backend.HoldKeyOnDesktop(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    backend.HoldKeyOnDesktop(VK_ESCAPE, true);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 1, 1);
    backend.HoldKeyOnDesktop(VK_ESCAPE, false);
    // This read clears the low bit of the second press. No message reaches the window, since the
    // key went to another program's window.
    GetAsyncKeyState(VK_ESCAPE);
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(received.empty());
}

TEST_F(HeadlessBackendTest, WindowsAndTheScreenReadBackAsPixels) {
    EXPECT_TRUE(backend.IsShown(window));
    EXPECT_EQ(pixel(30, 20), red);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 110, 110), red);
    EXPECT_EQ(GetPixel(screen, 10, 10), GetSysColor(COLOR_DESKTOP));
    SetWindowRgn(window, CreateEllipticRgn(0, 0, 60, 40), TRUE);
    // The corner 100,100 lies outside the elliptic region, so the desktop colour shows there.
    EXPECT_EQ(GetPixel(screen, 100, 100), GetSysColor(COLOR_DESKTOP));

    // A screen image of the test's shows where no window covers it.
    constexpr COLORREF blue = RGB(0, 0, 255);
    auto image = std::make_shared<PixelSurface>(200, 200);
    image->Fill(PixelFromColorRef(blue));
    backend.SetScreenImage(image);
    // The 200 by 200 blue image shows at 10,10. The window still covers 110,110, and 300,10 lies
    // beyond the image, so the desktop colour shows there.
    EXPECT_EQ(GetPixel(screen, 10, 10), blue);
    EXPECT_EQ(GetPixel(screen, 110, 110), red);
    EXPECT_EQ(GetPixel(screen, 300, 10), GetSysColor(COLOR_DESKTOP));
    backend.SetScreenImage(nullptr);
    ReleaseDC(nullptr, screen);
    auto path = std::filesystem::temp_directory_path() / "headless-window.png";
    ASSERT_TRUE(backend.SavePng(window, path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
}

TEST_F(HeadlessBackendTest, ALayeredWindowIsShownWithItsAlphaUntilItIsLayeredNoMore) {
    const LONG plain = GetWindowLongW(window, GWL_EXSTYLE);
    SetWindowLongW(window, GWL_EXSTYLE, plain | static_cast<LONG>(WS_EX_LAYERED));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // Setting the style alone gives no attributes, so the query fails until
    // SetLayeredWindowAttributes is called.
    EXPECT_FALSE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    ASSERT_TRUE(SetLayeredWindowAttributes(window, red, 128, LWA_ALPHA | LWA_COLORKEY));
    ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_EQ(key, red);
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
    EXPECT_EQ(backend.Opacity(window), 128);
    // The alpha counts only with its flag.
    ASSERT_TRUE(SetLayeredWindowAttributes(window, red, 128, LWA_COLORKEY));
    EXPECT_EQ(backend.Opacity(window), 255);
    ASSERT_TRUE(SetLayeredWindowAttributes(window, 0, 40, LWA_ALPHA));
    EXPECT_EQ(backend.Opacity(window), 40);

    // Without the style the window is opaque, and layered again it has no
    // attributes until it is given them.
    SetWindowLongW(window, GWL_EXSTYLE, plain);
    EXPECT_EQ(backend.Opacity(window), 255);
    SetWindowLongW(window, GWL_EXSTYLE, plain | static_cast<LONG>(WS_EX_LAYERED));
    // Clearing the style dropped the attributes, so layering the window again leaves the query
    // failing and the window opaque.
    EXPECT_FALSE(GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr));
    EXPECT_EQ(backend.Opacity(window), 255);
}

// The desktop shows a colour-keyed window without its pixels of the key,
// and whatever is painted later, within its window region; the screen shows
// what lies under them.
TEST_F(HeadlessBackendTest, AColourKeyLeavesTheKeysPixelsOutOfTheWindowsShape) {
    constexpr COLORREF blue = RGB(0, 0, 255);
    SetWindowLongW(window, GWL_EXSTYLE,
                   GetWindowLongW(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
    ASSERT_TRUE(SetLayeredWindowAttributes(window, red, 255, LWA_COLORKEY));
    // The whole client area is the key colour red, so the shape is an empty region. That is not
    // the same as nullopt, which at the end means no shape at all.
    EXPECT_EQ(backend.Shape(window), Region());
    HDC dc = GetDC(window);
    const RECT square{10, 10, 20, 20};
    HBRUSH brush = CreateSolidBrush(blue);
    FillRect(dc, &square, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    UpdateWindow(window);
    // Only the blue square is not the key colour, so it alone is the shape.
    EXPECT_EQ(backend.Shape(window), Region(TRect{10, 10, 20, 20}));
    HDC screen = GetDC(nullptr);
    // Screen 105,105 is window point 5,5, a key pixel, so the desktop shows through. Screen
    // 115,115 is window point 15,15, inside the blue square.
    EXPECT_EQ(GetPixel(screen, 105, 105), GetSysColor(COLOR_DESKTOP));
    EXPECT_EQ(GetPixel(screen, 115, 115), blue);
    ReleaseDC(nullptr, screen);

    SetWindowRgn(window, CreateRectRgn(0, 0, 15, 40), FALSE);
    EXPECT_EQ(backend.Shape(window), Region(TRect{10, 10, 15, 20}));
    ASSERT_TRUE(SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA));
    EXPECT_EQ(backend.Shape(window), Region(TRect{0, 0, 15, 40}));
    SetWindowRgn(window, nullptr, FALSE);
    EXPECT_EQ(backend.Shape(window), std::nullopt);
}

TEST_F(HeadlessBackendTest, LayeredAttributesAreRefusedWhereTheyCannotApply) {
    HWND layered = CreateWindowExW(WS_EX_LAYERED, u"RedWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    HWND child = CreateWindowExW(WS_EX_LAYERED, u"RedWindow", u"", WS_CHILD, 0, 0, 10, 10, layered, nullptr,
                                 nullptr, nullptr);
    HWND gone = CreateWindowExW(WS_EX_LAYERED, u"RedWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    DestroyWindow(gone);
    struct Refused {
        const char* what;
        HWND window;
        DWORD flags;
        DWORD error;
    };
    for (const Refused& each : {Refused{"not layered", window, LWA_ALPHA, ERROR_INVALID_PARAMETER},
                                Refused{"a child", child, LWA_ALPHA, ERROR_INVALID_PARAMETER},
                                Refused{"an unknown flag", layered, LWA_ALPHA | 4, ERROR_INVALID_PARAMETER},
                                Refused{"no window", gone, LWA_ALPHA, ERROR_INVALID_WINDOW_HANDLE}}) {
        // The last error is reset for each case, so a code left by an earlier call cannot pass the
        // check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(SetLayeredWindowAttributes(each.window, 0, 100, each.flags)) << each.what;
        EXPECT_EQ(GetLastError(), each.error) << each.what;
    }
    // None of the refused calls changed the layered window, so it stays opaque.
    EXPECT_EQ(backend.Opacity(layered), 255);
}

// A caption drawn active or inactive changes the frame alone: the client
// area it surrounds is not drawn on the desktop again.
TEST_F(HeadlessBackendTest, ACaptionChangingStatePresentsItsFrameButNotTheClientArea) {
    HWND framed = CreateWindowExW(0, u"RedWindow", u"Framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                  150, nullptr, nullptr, nullptr, nullptr);
    HeadlessBackend::ProcessMessages();
    UpdateWindow(framed);
    Region presented;
    // The handler is set only after the first paint, so it collects just the frames presented by
    // the activation changes.
    backend.SetPresentHandler([&](HWND changedWindow, const Region& changed) {
        if (changedWindow == framed) presented = presented.Unite(changed);
    });
    for (const BOOL active : {FALSE, TRUE}) {
        SendMessageW(framed, WM_NCACTIVATE, static_cast<WPARAM>(active), 0);
        UpdateWindow(framed);
    }
    RECT client;
    GetClientRect(framed, &client);
    MapWindowPoints(framed, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT frame;
    GetWindowRect(framed, &frame);
    // Client and window rectangles are both in screen coordinates here. Subtracting the window's
    // top-left gives the client area in window coordinates, the same as the presented regions.
    client = OffsetRectBy(client, -frame.Left, -frame.Top);
    EXPECT_FALSE(presented.IsEmpty());
    EXPECT_FALSE(presented.Intersects(client));
}

// The headless backend, noting how each top-level window's pixels came.
class PresentRecorder : public HeadlessBackend {
public:
    // Each present, in the order it came, with the moment it was asked for.
    std::vector<std::pair<HWND, PresentMoment>> presents;

    void Present(HWND changed, const PixelSurface&, const Region&) override {
        presents.emplace_back(changed, PresentMoment::Now);
    }
    void PresentBeforeWaiting(HWND changed, const PixelSurface&, const Region&) override {
        presents.emplace_back(changed, PresentMoment::BeforeWaiting);
    }
};

// Pixels a program wants on the screen at once go at once; those left for
// the thread's wait go as it starts waiting, when the desktop may draw them.
TEST_F(HeadlessBackendTest, UpdateWindowPresentsAtOnceAndAWaitPresentsAsItStartsWaiting) {
    auto recorder = std::make_shared<PresentRecorder>();
    // Replaces the fixture's backend; the window made in SetUp stays and now presents through the
    // recorder.
    InstallAsBackend(recorder);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    const auto atOnce = recorder->presents;
    InvalidateRect(window, nullptr, TRUE);
    HeadlessBackend::ProcessMessages();
    const auto painted = recorder->presents;
    // A 1 ms timer gives WaitMessage a message to return on, after the invalidated and painted
    // pixels were presented as the wait began.
    SetTimer(window, 1, 1, nullptr);
    WaitMessage();
    KillTimer(window, 1);
    const auto waited = recorder->presents;
    // The fixture's headless backend goes back in before any check, so a failed check leaves no
    // recorder installed.
    InstallAsBackend(InstalledHeadless());
    using Presents = std::vector<std::pair<HWND, PresentMoment>>;
    EXPECT_EQ(atOnce, (Presents{{window, PresentMoment::Now}}));
    EXPECT_EQ(painted, atOnce) << "painting alone presents nothing";
    EXPECT_EQ(waited, (Presents{{window, PresentMoment::Now}, {window, PresentMoment::BeforeWaiting}}));
}

TEST_F(HeadlessBackendTest, ClipboardTextAndOpenedAddressesGoThroughTheBackend) {
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    // Six WCHARs hold the five characters of "#FF00" and their terminating zero.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 6 * sizeof(WCHAR));
    std::memcpy(GlobalLock(memory), u"#FF00", 6 * sizeof(WCHAR));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    EXPECT_EQ(backend.ClipboardText(), std::optional<WideString>(u"#FF00"));

    auto before = backend.OpenedUrls().size();
    // As with ShellExecute on Windows, a result above 32 means success. The address is noted by
    // the backend, not opened.
    EXPECT_GT(reinterpret_cast<INT_PTR>(
                  ShellExecuteW(nullptr, u"open", u"https://example.org/", nullptr, nullptr, SW_SHOWNORMAL)),
              32);
    ASSERT_EQ(backend.OpenedUrls().size(), before + 1);
    EXPECT_EQ(backend.OpenedUrls().back(), u"https://example.org/");
}

// The headless backend, counting the reads of the desktop's clipboard text.
class ClipboardReadCounter : public HeadlessBackend {
public:
    int reads = 0;

    std::optional<WideString> ClipboardText() override {
        ++reads;
        return HeadlessBackend::ClipboardText();
    }
};

// Another program's copy is read from the desktop once, however often the
// program asks about the clipboard and opens it until the next copy.
TEST_F(HeadlessBackendTest, TheDesktopsTextIsReadOncePerChange) {
    // The program runs once with the counter installed directly, and once behind an OpeningBackend
    // whose factory returns the counter.
    for (const bool behindOpening : {false, true}) {
        SCOPED_TRACE(behindOpening ? "behind a backend that was opening" : "installed itself");
        auto counter = std::make_shared<ClipboardReadCounter>();
        std::shared_ptr<Backend> installed = counter;
        if (behindOpening)
            installed = std::make_shared<OpeningBackend>(
                SIZE{800, 600}, [] {}, [counter] { return counter; });
        InstallAsBackend(installed);
        for (const char16_t* copied : {u"copied elsewhere", u"copied again"}) {
            counter->SetClipboardText(copied);
            for (int question = 0; question < 3; ++question) {
                EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
                ASSERT_TRUE(OpenClipboard(window));
                HANDLE data = GetClipboardData(CF_UNICODETEXT);
                EXPECT_EQ(WideString(static_cast<const WCHAR*>(GlobalLock(data))), copied);
                GlobalUnlock(data);
                CloseClipboard();
            }
        }
        InstallAsBackend(InstalledHeadless());
        // Two copies with three questions each: six openings and availability checks, but only one
        // read of the desktop per copy.
        EXPECT_EQ(counter->reads, 2);
    }
}

TEST_F(HeadlessBackendTest, ProgramStartsAreRecordedWhenATestAsks) {
    // Starts are noted only between the two RecordProgramStarts calls, which is why recording is
    // turned off before the checks.
    backend.RecordProgramStarts(true);
    const INT_PTR started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, u"open", u"true", u"\"a b\" c", u"/", SW_SHOWMAXIMIZED));
    // A program that is not there fails as before, and is not recorded.
    const INT_PTR missing = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, nullptr, u"/no/such/browser", nullptr, nullptr, SW_SHOWNORMAL));
    backend.RecordProgramStarts(false);
    EXPECT_GT(started, 32);
    // ERROR_PATH_NOT_FOUND is not above 32, so the missing program counts as a failed start.
    EXPECT_EQ(missing, ERROR_PATH_NOT_FOUND);
    ASSERT_EQ(backend.StartedPrograms().size(), 1u);
    const ShellProgramStart start = backend.StartedPrograms().front();
    EXPECT_EQ(start.Verb, u"open");
    EXPECT_EQ(start.File, u"true");
    EXPECT_EQ(start.Parameters, u"\"a b\" c");
    EXPECT_EQ(start.Directory, u"/");
    EXPECT_EQ(start.ShowCommand, SW_SHOWMAXIMIZED);
}

TEST_F(HeadlessBackendTest, APrivateFormatPlacedAloneSurvivesTheNextOpening) {
    const UINT format = RegisterClipboardFormatA("Test Private Block");
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4);
    SetClipboardData(format, memory);
    CloseClipboard();
    // The desktop is given no text for a clipboard that holds only a private format.
    EXPECT_EQ(backend.ClipboardText(), std::nullopt);

    ASSERT_TRUE(OpenClipboard(window));
    // At the next opening the private format is still offered, and no CF_TEXT is made up from it.
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
}

TEST_F(HeadlessBackendTest, TheWebViewReportsTitleAndProgressOfAPage) {
    auto path = std::filesystem::temp_directory_path() / "headless-page.htm";
    std::ofstream(path) << "<html><head><TITLE>Script preview</TITLE></head><body></body></html>";
    WideString title;
    std::vector<int> progress;
    WebViewEvents events;
    events.TitleChanged = [&](const WideString& text) { title = text; };
    events.ProgressChanged = [&](int done, int) { progress.push_back(done); };
    auto view = backend.CreateWebView(window, {0, 0, 60, 40}, events);
    view->Navigate(UTF8Decode(path.string()), {});
    // Title and progress have arrived by the time Navigate returns. Progress goes first to 0, then
    // to 100.
    EXPECT_EQ(title, u"Script preview");
    EXPECT_EQ(progress, (std::vector<int>{0, 100}));
    std::filesystem::remove(path);
}

// Going back needs a page before the shown one; a page shown in the place of
// the shown one leaves none.
TEST_F(HeadlessBackendTest, TheWebViewCanGoBackOnlyToAPageBeforeTheShownOne) {
    auto view = backend.CreateWebView(window, {0, 0, 60, 40}, {});
    view->Navigate(u"first.htm", {});
    EXPECT_FALSE(view->CanGoBack());
    view->Navigate(u"second.htm", {});
    EXPECT_TRUE(view->CanGoBack());
    view->GoBack();
    EXPECT_EQ(view->LocationUrl(), u"first.htm");
    EXPECT_FALSE(view->CanGoBack());
    view->Navigate(u"second.htm", {});
    // Not into history: third.htm takes second.htm's place, so the history is first.htm then
    // third.htm, and going back is still possible.
    view->Navigate(u"third.htm", {.intoHistory = false});
    EXPECT_TRUE(view->CanGoBack());
    view->GoBack();
    // After going back to first.htm, fourth.htm takes its place, leaving no page before it.
    view->Navigate(u"fourth.htm", {.intoHistory = false});
    EXPECT_FALSE(view->CanGoBack());
}

// A form with a control of the given class at its left and, at its right,
// the window that hosts a web view.
struct ControlBesideWebViewHost {
    HWND control;
    HWND host;
};

// The form is 300 by 200 at 0,0. The control lies at 10,10, 100 by 24, and the host at 150,10, 120
// by 100, so the two do not overlap.
ControlBesideWebViewHost controlBesideWebViewHost(LPCWSTR ControlClass) {
    HWND form = CreateWindowExW(0, u"RedWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    HWND control = CreateWindowExW(0, ControlClass, u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 24, form,
                                   nullptr, nullptr, nullptr);
    HWND host = CreateWindowExW(0, u"RedWindow", u"", WS_CHILD | WS_VISIBLE, 150, 10, 120, 100, form, nullptr,
                                nullptr, nullptr);
    return {control, host};
}

// A control that takes the focus when clicked and notes what focus and keys it gets.
std::vector<UINT> probeMessages;

LRESULT focusProbeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_KEYDOWN)
        probeMessages.push_back(message);
    // The probe takes the focus itself on a press, so a click that reaches it moves the focus to
    // it.
    if (message == WM_LBUTTONDOWN) SetFocus(window);
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(HeadlessBackendTest, AClickIntoAWebViewTakesTheFocusAndTheKeysUntilAClickBack) {
    WNDCLASSW probeClass{};
    probeClass.lpfnWndProc = WindowProcFromFunction(focusProbeProcedure);
    probeClass.lpszClassName = u"FocusProbe";
    RegisterClassW(&probeClass);
    const auto [control, host] = controlBesideWebViewHost(u"FocusProbe");
    auto view = backend.CreateWebView(host, {0, 0, 120, 100}, {});
    // The focus starts on the control. The notes are cleared afterwards, so only what the clicks
    // cause is compared.
    SetFocus(control);
    HeadlessBackend::ProcessMessages();
    received.clear();
    probeMessages.clear();

    backend.Click(host, {20, 20});
    backend.PressKey('A');
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(GetFocus(), host);
    EXPECT_EQ(backend.WebViewWithKeys(), host);
    // The probe lost the focus and got no WM_KEYDOWN for 'A', and the host's procedure got no
    // WM_LBUTTONDOWN.
    EXPECT_EQ(probeMessages, std::vector<UINT>{WM_KILLFOCUS}) << "the keys went to the page";
    EXPECT_TRUE(received.empty()) << "the page took the click";

    backend.Click(control, {5, 5});
    HeadlessBackend::ProcessMessages();
    backend.PressKey('B');
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(GetFocus(), control);
    EXPECT_EQ(backend.WebViewWithKeys(), nullptr);
    // Clicking back gives the probe the focus and then B's key press, in that order.
    EXPECT_EQ(probeMessages, (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS, WM_KEYDOWN}));

    // Focus given in code (a Tab into the browser) gives the page the keys too.
    SetFocus(host);
    EXPECT_EQ(backend.WebViewWithKeys(), host);
    SetFocus(control);

    // A hidden view covers nothing: the host itself is clicked.
    view->SetVisible(false);
    backend.Click(host, {20, 20});
    HeadlessBackend::ProcessMessages();
    // The host's procedure notes the click, but it does not take the focus, so the focus stays on
    // the control.
    EXPECT_EQ(GetFocus(), control);
    EXPECT_EQ(received.size(), 1u);
}

// The button presses a control that takes double clicks is sent.
std::vector<UINT> pressesSeen;

// Notes each plain or double left press the probe is sent.
LRESULT doubleClickProbeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) pressesSeen.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Two presses on one spot of a control make a double click, unless the
// page took a press between them. The clock stands still between the presses
// of a round, and moves past the double-click time between rounds.
TEST_F(HeadlessBackendTest, AClickIntoAWebViewPartsTheClicksBeforeAndAfterIt) {
    backend.UseSteppedTime(true);
    WNDCLASSW probeClass{};
    probeClass.style = CS_DBLCLKS;
    probeClass.lpfnWndProc = WindowProcFromFunction(doubleClickProbeProcedure);
    probeClass.lpszClassName = u"DoubleClickProbe";
    RegisterClassW(&probeClass);
    const auto [control, host] = controlBesideWebViewHost(u"DoubleClickProbe");
    auto view = backend.CreateWebView(host, {0, 0, 120, 100}, {});
    auto click = [&](HWND window, POINT client) {
        backend.Click(window, client);
        HeadlessBackend::ProcessMessages();
    };
    for (bool intoThePage : {false, true}) {
        SCOPED_TRACE(intoThePage);
        // The gap is more than the double-click time, so a round's first press never pairs with
        // the previous round's last.
        backend.AdvanceTime(GetDoubleClickTime() + 1);
        pressesSeen.clear();
        click(control, {5, 5});
        if (intoThePage) click(host, {20, 20});
        click(control, {5, 5});
        const UINT second = intoThePage ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK;
        // Without the page: a press, then a double click. With a press on the page between them,
        // the second press on the control is a plain press again.
        EXPECT_EQ(pressesSeen, (std::vector<UINT>{WM_LBUTTONDOWN, second}));
    }
}

TEST_F(HeadlessBackendTest, FileDialogsTakeTheQueuedAnswerOrCancel) {
    FileDialogRequest request;
    request.Title = u"Export";
    // With no answer queued the dialog counts as cancelled.
    EXPECT_FALSE(backend.RunFileDialog(request));
    // Queues one answer: the chosen file and filter index 2. RunFileDialog writes them into the
    // request, and LastFileDialog keeps what it was asked with.
    backend.AnswerFileDialog({u"/tmp/page.htm"}, 2);
    EXPECT_TRUE(backend.RunFileDialog(request));
    EXPECT_EQ(request.FileName, u"/tmp/page.htm");
    EXPECT_EQ(request.FilterIndex, 2);
    EXPECT_EQ(backend.LastFileDialog().Title, u"Export");
}

} // namespace

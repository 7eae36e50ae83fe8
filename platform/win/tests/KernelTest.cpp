// The process-wide calls without a subsystem of their own: the error mode,
// lstrcmp, sounds, deferred window positions, the caption animation and key
// names.
#include "WindowTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/SysUtils.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Kernel.h"
#include "platform/win/LastError.h"
#include "platform/win/Sounds.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/WindowPlacement.h"
#include "platform/win/WindowTree.h"

namespace {

using namespace window_tests;

TEST(Kernel, TheErrorModeIsKeptAndReturned) {
    const UINT original = SetErrorMode(SEM_FAILCRITICALERRORS);
    // SetErrorMode returns the mode it replaces, so the second call must hand back the flag the
    // first one set; the last call restores the process's own mode.
    EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), static_cast<UINT>(SEM_FAILCRITICALERRORS));
    SetErrorMode(original);
}

TEST(Kernel, LstrcmpComparesAsTheLocaleDoes) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int exact;
        int ignoringCase;
    };
    // Lowercase sorts before uppercase when case counts, the reverse of code order, and co-op
    // sorts after coop although the hyphen's code is below o. A null pointer sorts before every
    // string, the empty one included, and two nulls are equal.
    for (const Case& c : {Case{u"apple", u"apple", 0, 0}, Case{u"apple", u"Apple", -1, 0},
                          Case{u"apple", u"banana", -1, -1}, Case{u"b", u"A", 1, 1},
                          Case{u"co-op", u"coop", 1, 1}, Case{nullptr, u"a", -1, -1},
                          Case{nullptr, nullptr, 0, 0}, Case{u"", nullptr, 1, 1}}) {
        EXPECT_EQ(lstrcmpW(c.a, c.b), c.exact);
        // lstrcmpiW differs from lstrcmpW only where case alone separates the strings, as with
        // apple and Apple.
        EXPECT_EQ(lstrcmpiW(c.a, c.b), c.ignoringCase);
    }
}

TEST(Kernel, NoSoundPlays) {
    // A named system sound with no default fallback and a null name both report failure.
    EXPECT_FALSE(sndPlaySoundW(u"SystemAsterisk", SND_ASYNC | SND_NODEFAULT));
    EXPECT_FALSE(sndPlaySoundA(nullptr, SND_SYNC));
}

TEST(Kernel, KeyNamesFollowScanCodeAndExtendedBit) {
    struct Case {
        LONG data;
        const char16_t* name;
    };
    // Bits 16 to 23 of the key data hold the scan code and bit 24 marks an extended key.
    constexpr LONG extended = 1 << 24;
    // Bit 25 asks for the name without left or right, as the Ctrl and Shift cases show.
    constexpr LONG dontCare = 1 << 25;
    // The extended bit picks between two keys that share a scan code: 0x47 alone is Num 7 and with
    // the bit Home, 0x46 is Scroll Lock or Break. A code with no key, 0x7F, gives the empty name.
    for (const Case& c : {Case{0x01 << 16, u"Esc"}, Case{0x1E << 16, u"A"}, Case{0x47 << 16, u"Num 7"},
                          Case{(0x47 << 16) | extended, u"Home"}, Case{(0x1D << 16) | extended, u"Right Ctrl"},
                          Case{(0x1D << 16) | extended | dontCare, u"Ctrl"},
                          Case{(0x36 << 16) | dontCare, u"Shift"}, Case{0x3B << 16, u"F1"},
                          Case{(0x53 << 16) | extended, u"Delete"}, Case{0x7F << 16, u""},
                          Case{0x37 << 16, u"Num *"}, Case{0x4E << 16, u"Num +"},
                          Case{(0x45 << 16) | extended, u"Num Lock"}, Case{0x46 << 16, u"Scroll Lock"},
                          Case{0x3A << 16, u"Caps Lock"}, Case{(0x46 << 16) | extended, u"Break"},
                          Case{0x56 << 16, u"\\"}, Case{0x64 << 16, u"F13"}, Case{0x76 << 16, u"F24"}}) {
        // Only the first element is x, so the empty case passes only if the call writes its
        // terminator over it.
        WCHAR buffer[32] = {u'x'};
        const int copied = GetKeyNameTextW(c.data, buffer, 32);
        EXPECT_EQ(WideString(buffer), WideString(c.name));
        EXPECT_EQ(copied, static_cast<int>(WideString(c.name).size()));
    }
    WCHAR shortBuffer[4];
    // A buffer of four takes three characters and the terminator. The return counts what was
    // copied, not the whole name.
    EXPECT_EQ(GetKeyNameTextW(0x49 << 16 | extended, shortBuffer, 4), 3);
    EXPECT_EQ(WideString(shortBuffer), u"Pag");
    char ansi[8];
    EXPECT_EQ(GetKeyNameTextA(0x39 << 16, ansi, 8), 5);
    EXPECT_STREQ(ansi, "Space");
}

// A virtual key gives its scan code without the extended bit; a scan code
// that several keys share gives back the main one.
TEST(Kernel, VirtualKeysMapToTheUsLayoutsScanCodes) {
    struct Case {
        UINT key;
        UINT scan;
    };
    for (const Case& c : {Case{VK_MULTIPLY, 0x37}, Case{VK_ADD, 0x4E}, Case{VK_SUBTRACT, 0x4A}, Case{VK_DIVIDE, 0x35},
                          Case{VK_DECIMAL, 0x53}, Case{VK_NUMPAD0, 0x52}, Case{VK_NUMPAD0 + 7, 0x47},
                          Case{VK_NUMLOCK, 0x45}, Case{VK_SCROLL, 0x46}, Case{VK_CAPITAL, 0x3A},
                          Case{VK_SNAPSHOT, 0x54}, Case{VK_RSHIFT, 0x36}, Case{VK_RCONTROL, 0x1D},
                          Case{VK_RMENU, 0x38}, Case{VK_APPS, 0x5D}, Case{VK_F24, 0x76}, Case{VK_HOME, 0x47}}) {
        EXPECT_EQ(MapVirtualKeyW(c.key, MAPVK_VK_TO_VSC), c.scan) << std::hex << c.key;
    }
    // In the other direction, 0x47 yields VK_HOME rather than keypad 7, 0x35 the OEM key rather
    // than VK_DIVIDE, and 0x36 the generic VK_SHIFT rather than VK_RSHIFT.
    EXPECT_EQ(MapVirtualKeyW(0x47, MAPVK_VSC_TO_VK), VK_HOME);
    EXPECT_EQ(MapVirtualKeyW(0x35, MAPVK_VSC_TO_VK), VK_OEM_2);
    EXPECT_EQ(MapVirtualKeyW(0x36, MAPVK_VSC_TO_VK), VK_SHIFT);
    EXPECT_EQ(MapVirtualKeyW(0x37, MAPVK_VSC_TO_VK), VK_MULTIPLY);
    EXPECT_EQ(MapVirtualKeyW(0x45, MAPVK_VSC_TO_VK), VK_NUMLOCK);
}

class DeferWindowPosTest : public WindowTest {};

TEST_F(DeferWindowPosTest, MovesWaitForTheEndAndApplyInOrder) {
    HWND first = Create("first", WS_POPUP);
    HWND second = Create("second", WS_POPUP);
    // Room for two moves is asked for and three are queued, so the set must take more than its
    // first count.
    HDWP positions = BeginDeferWindowPos(2);
    ASSERT_NE(positions, nullptr);
    // Each DeferWindowPos returns the handle that the next call must be given.
    positions = DeferWindowPos(positions, first, nullptr, 5, 6, 50, 40, SWP_NOZORDER);
    positions = DeferWindowPos(positions, second, nullptr, 100, 7, 30, 20, SWP_NOZORDER);
    // A second entry for the same window with SWP_NOSIZE keeps the 50 by 40 size of the first
    // entry, so the window ends at 8,9 to 58,49.
    positions = DeferWindowPos(positions, first, nullptr, 8, 9, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    RECT rect;
    GetWindowRect(first, &rect);
    EXPECT_EQ(rect, (TRect{10, 10, 210, 160})) << "nothing moves before the end";
    EXPECT_TRUE(EndDeferWindowPos(positions));
    GetWindowRect(first, &rect);
    EXPECT_EQ(rect, (TRect{8, 9, 58, 49}));
    GetWindowRect(second, &rect);
    EXPECT_EQ(rect, (TRect{100, 7, 130, 27}));
    // EndDeferWindowPos frees the set, so a second call with the same handle fails.
    EXPECT_FALSE(EndDeferWindowPos(positions)) << "the set is gone";
}

TEST_F(DeferWindowPosTest, AnUnknownWindowFreesTheSet) {
    HDWP positions = BeginDeferWindowPos(1);
    // The error is cleared first, so the check proves that DeferWindowPos set it.
    SetLastError(0);
    EXPECT_EQ(DeferWindowPos(positions, reinterpret_cast<HWND>(0x7777), nullptr, 0, 0, 1, 1, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(EndDeferWindowPos(positions));
    EXPECT_EQ(BeginDeferWindowPos(-1), nullptr);
}

// Each place the flying caption bar is shown at, and when.
struct BarFrame {
    TRect rect;
    DWORD time;
};
// This is global because a hook procedure takes no context; SetUp clears it before each test.
std::vector<BarFrame> barFrames;

// Records the bar's screen rectangle and the tick count each time the visible window of the
// animation class is told it moved or resized.
LRESULT watchCaptionBar(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    char16_t name[32] = {};
    // A negative code must pass on untouched. The visibility check leaves out placements made
    // before the bar shows.
    if (code >= 0 && sent->message == WM_WINDOWPOSCHANGED && GetClassNameW(sent->hwnd, name, 32) > 0 &&
        WideString(name) == AnimatedCaptionClass && IsWindowVisible(sent->hwnd)) {
        RECT rect;
        GetWindowRect(sent->hwnd, &rect);
        barFrames.push_back({rect, GetTickCount()});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class DrawAnimatedRectsTest : public WindowTest {
protected:
    HHOOK hook = nullptr;
    void SetUp() override {
        WindowTest::SetUp();
        barFrames.clear();
        // The timings checked below are exact multiples of 15 ms, which the tests expect only with
        // the stepped clock on.
        UseSteppedClock(true);
        hook = SetWindowsHookExW(WH_CALLWNDPROC, watchCaptionBar, nullptr, GetCurrentThreadId());
    }
    void TearDown() override {
        UnhookWindowsHookEx(hook);
        UseSteppedClock(false);
        WindowTest::TearDown();
    }
};

TEST_F(DrawAnimatedRectsTest, TheCaptionFliesFromOneRectangleToTheOtherAndGoesWithoutTakingActivation) {
    HWND window = Create("animated", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The window is activated first, so the last check proves the bar never took activation.
    SetActiveWindow(window);
    const RECT from{300, 200, 300, 200};
    const RECT to{100, 100, 500, 300};
    const DWORD started = GetTickCount();
    // The bar grows from an empty rectangle at 300,200 to 100,100 to 500,300. Frame 5 of frames 0
    // to 10 lies halfway, with left 200 and right 400.
    EXPECT_TRUE(DrawAnimatedRects(window, IDANI_CAPTION, &from, &to));
    EXPECT_EQ(GetTickCount() - started, 165u) << "eleven frames of 15 ms";
    ASSERT_EQ(barFrames.size(), 11u);
    EXPECT_EQ(barFrames.front().rect, (TRect{300, 200, 300, 200}));
    EXPECT_EQ(barFrames[5].rect.Left, 200);
    EXPECT_EQ(barFrames[5].rect.Right, 400);
    const TRect last = barFrames.back().rect;
    EXPECT_EQ(last.Left, 100);
    EXPECT_EQ(last.Top, 100);
    EXPECT_EQ(last.Right, 500);
    // The last frame has the target's width but only a title bar's height, not the target's 200
    // pixels.
    EXPECT_GE(last.Height(), GetSystemMetrics(SM_CYCAPTION)) << "a whole title bar";
    EXPECT_LT(last.Height(), 200);
    for (std::size_t frame = 1; frame < barFrames.size(); ++frame)
        EXPECT_EQ(barFrames[frame].time - barFrames[frame - 1].time, 15u);
    EXPECT_EQ(FindWindowW(AnimatedCaptionClass, nullptr), nullptr) << "the bar is gone";
    EXPECT_EQ(GetActiveWindow(), window);
}

TEST_F(DrawAnimatedRectsTest, OtherAnimationsDrawNothingAndMissingRectanglesFail) {
    const RECT rect{0, 0, 10, 10};
    // Only IDANI_CAPTION draws anything; other kinds succeed without a single frame.
    EXPECT_TRUE(DrawAnimatedRects(nullptr, IDANI_OPEN, &rect, &rect));
    EXPECT_TRUE(barFrames.empty());
    SetLastError(0);
    EXPECT_FALSE(DrawAnimatedRects(nullptr, IDANI_CAPTION, nullptr, &rect));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace

// A window of ours painted in one colour after another on the desktop
// backend, for the display tests that run it on X servers of their own.
// After each frame it says on stdout what the screen shows, how many bytes
// the process wrote from the frame's start until the screen showed it (its
// requests to the X server) and which shared memory segments it has mapped:
//   frame N painted RRGGBB seen RRGGBB written BYTES segments ID,ID,...
// Then it paints a rectangle off the window's centre in a colour of its own
// over the last frame, and once the screen shows it, says where the
// rectangle and the window lie on the screen, and the same of that frame:
//   patch X Y WIDTH HEIGHT in X Y WIDTH HEIGHT painted RRGGBB over RRGGBB written BYTES segments ID,ID,...
// With --hold it then says "holding PID" and waits to be ended. With
// --stop-at-attach it stops as it asks the server to attach its window's
// segment of shared memory (see SharedMemoryAttachStop.h).
#include "platform/backend/Backend.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/tests/FrameTraces.h"
#include "platform/backend/tests/SharedMemoryAttachStop.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Drawing.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/WindowProcedures.h"
#include "platform/win/Windows.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr TRect placeOnScreen{100, 100, 400, 300};
constexpr COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(240, 200, 40)};
// In the window, away from its corner, its edges and its centre, so that
// pixels put at a wrong place of the window show.
constexpr TRect patch{30, 50, 150, 120};
constexpr COLORREF patchColour = RGB(120, 20, 160);
constexpr DWORD frameTimeout = 10000;

COLORREF painted = colours[0];
bool drawn = false;

LRESULT paintProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(painted);
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
}

void pumpUntilDrawn() {
    const DWORD started = CurrentMilliseconds();
    while (!drawn && CurrentMilliseconds() - started < frameTimeout) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (!drawn) WaitForMessages(frameTimeout);
    }
}

std::string hex(COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

// The screen's colour at the window's middle, as a COLORREF.
COLORREF seenOnScreen(GtkBackend& backend) {
    const int x = (placeOnScreen.Left + placeOnScreen.Right) / 2,
              y = (placeOnScreen.Top + placeOnScreen.Bottom) / 2;
    PixelSurface screen(x + 1, y + 1);
    backend.ReadScreen({x, y, x + 1, y + 1}, screen);
    const Pixel pixel = screen.At(x, y);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

std::string segmentsMapped() {
    std::string segments;
    for (int id : SharedSegmentsMapped())
        segments += (segments.empty() ? "" : ",") + std::to_string(id);
    return segments;
}

void report(GtkBackend& backend, int frame, long long written) {
    std::printf("frame %d painted %s seen %s written %lld segments %s\n", frame, hex(painted).c_str(),
                hex(seenOnScreen(backend)).c_str(), written, segmentsMapped().c_str());
    std::fflush(stdout);
}

// Paints the patch over the last frame, and says so once the screen shows it.
void paintPatch(GtkBackend& backend, HWND window) {
    const COLORREF over = painted;
    painted = patchColour;
    drawn = false;
    const long long before = BytesWritten();
    RedrawWindow(window, &patch, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pumpUntilDrawn();
    const long long written = BytesWritten() - before;
    // Its reply comes once the server has drawn what the probe sent before.
    seenOnScreen(backend);
    std::printf("patch %d %d %d %d in %d %d %d %d painted %s over %s written %lld segments %s\n",
                placeOnScreen.Left + patch.Left, placeOnScreen.Top + patch.Top, patch.Width(), patch.Height(),
                placeOnScreen.Left, placeOnScreen.Top, placeOnScreen.Width(), placeOnScreen.Height(),
                hex(patchColour).c_str(), hex(over).c_str(), written, segmentsMapped().c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const bool hold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
    if (argc > 1 && std::strcmp(argv[1], "--stop-at-attach") == 0) StopAtSharedMemoryAttach();
    std::shared_ptr<GtkBackend> backend = GtkBackend::Open();
    if (!backend) return 1;
    InstallAsBackend(backend);
    backend->SetDrawnHandler([](HWND window) {
        drawn = true;
        PostMessageW(window, WM_NULL, 0, 0);
    });
    WNDCLASSW paintClass{};
    paintClass.lpfnWndProc = WindowProcFromFunction(paintProcedure);
    paintClass.lpszClassName = u"FramesProbe";
    RegisterClassW(&paintClass);
    HWND window = CreateWindowExW(0, u"FramesProbe", u"Frames", WS_POPUP | WS_VISIBLE, placeOnScreen.Left,
                                  placeOnScreen.Top, placeOnScreen.Width(), placeOnScreen.Height(), nullptr,
                                  nullptr, nullptr, nullptr);
    pumpUntilDrawn();
    report(*backend, 0, BytesWritten());
    for (int frame = 1; frame < static_cast<int>(std::size(colours)); ++frame) {
        painted = colours[frame];
        drawn = false;
        const long long before = BytesWritten();
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        pumpUntilDrawn();
        report(*backend, frame, BytesWritten() - before);
    }
    paintPatch(*backend, window);
    if (!hold) return 0;
    std::printf("holding %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    for (;;)
        pause();
}

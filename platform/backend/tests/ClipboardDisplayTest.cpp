// The program's clipboard and the desktop's, through the desktop backend in
// this process on a private X server, xclip standing in for another program:
// large texts with every kind of line end, characters beyond the ANSI code
// page and beyond the BMP, and a NUL, cross both ways as they must. The
// program leaves its text on the desktop to be converted when asked for, so
// xclip reads it while the program runs its messages.
#include "platform/backend/Backend.h"
#include "platform/backend/gtk/DesktopText.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/core/CodePages.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr auto commandTimeout = 60s;
// More than the 1 MB from which blocks and strings are laid apart in large pages.
constexpr int pieceRepeats = 40000;

PrivateXServer* sharedServer() {
    static PrivateXServer* server = PrivateXServer::Installed() ? new PrivateXServer : nullptr;
    return server && !server->Display().empty() ? server : nullptr;
}

// The desktop backend for the whole process: GTK opens its display once.
GtkBackend* desktopBackend() {
    static const std::shared_ptr<GtkBackend> backend = []() -> std::shared_ptr<GtkBackend> {
        PrivateXServer* server = sharedServer();
        if (!server) return nullptr;
        setenv("DISPLAY", server->Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("NO_AT_BRIDGE", "1", 1);
        std::shared_ptr<GtkBackend> opened = GtkBackend::Open();
        if (opened) InstallAsBackend(opened);
        return opened;
    }();
    return backend.get();
}

// A command on the display, run while the program keeps running its
// messages: it may be the program that must answer it.
std::optional<std::string> runWhileAnswering(const std::vector<std::string>& arguments,
                                             const std::string& input = {}, bool collectOutput = true) {
    std::vector<std::string> command{"timeout", std::to_string(commandTimeout.count())};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto done = std::async(std::launch::async, [&] {
        return RunOnDisplay(sharedServer()->Display(), command, input, collectOutput);
    });
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
    MSG message;
    while (done.wait_for(0s) != std::future_status::ready) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        WaitMessage();
    }
    KillTimer(nullptr, timer);
    return done.get();
}

// Runs the program's messages until `done` or the time is up; whether done.
bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + commandTimeout;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
    MSG message;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (!done()) WaitMessage();
    }
    KillTimer(nullptr, timer);
    return done();
}

std::optional<std::string> desktopClipboard() {
    return runWhileAnswering({"xclip", "-o", "-selection", "clipboard"});
}

// Another program's copy, once the program has heard of it: xclip takes the
// clipboard when it has left for the background.
bool copyElsewhere(const std::string& utf8) {
    const std::optional<std::uint64_t> before = desktopBackend()->ClipboardChangeCount();
    if (!runWhileAnswering({"xclip", "-i", "-selection", "clipboard"}, utf8, false)) return false;
    // Where the server tells no changes, the program fetches the text at each question.
    return !before || pumpUntil([&] { return desktopBackend()->ClipboardChangeCount() != before; });
}

template <typename Text> HGLOBAL blockOf(const Text& text) {
    using Unit = typename Text::value_type;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(Unit));
    auto* units = static_cast<Unit*>(GlobalLock(block));
    std::memcpy(units, text.data(), text.size() * sizeof(Unit));
    units[text.size()] = 0;
    GlobalUnlock(block);
    return block;
}

template <typename Text> std::optional<Text> textOf(UINT format) {
    HANDLE data = GetClipboardData(format);
    if (!data) return std::nullopt;
    const auto* units = static_cast<const typename Text::value_type*>(GlobalLock(data));
    std::optional<Text> text = units ? std::optional<Text>(Text(units)) : std::nullopt;
    GlobalUnlock(data);
    return text;
}

// Every kind of line end, characters of the ANSI code page and beyond it,
// and a character beyond the BMP, many times over.
WideString mixedText() {
    const WideString piece =
        u"plain\r\nlone LF\nlone CR\rLF CR\n\r\r\n caf\u00E9 \u20AC \u65E5\u672C \U0001F600 ";
    WideString text;
    for (int repeat = 0; repeat < pieceRepeats; ++repeat)
        text += piece;
    return text + u"last line";
}

AnsiString mixedAnsiText() {
    const AnsiString piece = "plain\r\nlone LF\nlone CR\rLF CR\n\r\r\n caf\xE9 \x80 \x9F ";
    AnsiString text;
    for (int repeat = 0; repeat < pieceRepeats; ++repeat)
        text += piece;
    return text + "last line";
}

class ClipboardDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ProgramOnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
        if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(desktopBackend(), nullptr) << "the private X server could not be opened";
    }

    static UINT privateFormat() { return RegisterClipboardFormatA("Clipboard display test block"); }

    template <typename Text> void place(UINT format, const Text& text, bool withPrivateBlock = false) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        ASSERT_TRUE(EmptyClipboard());
        SetClipboardData(format, blockOf(text));
        if (withPrivateBlock) SetClipboardData(privateFormat(), blockOf(std::string("\x01private")));
        ASSERT_TRUE(CloseClipboard());
    }
};

} // namespace

TEST_F(ClipboardDisplayTest, TheProgramsUnicodeTextReachesTheDesktopWithLfLineEndsUpToItsNul) {
    const WideString text = mixedText();
    place(CF_UNICODETEXT, text + u'\0' + u"after the NUL");
    EXPECT_EQ(desktopClipboard(), UTF8Encode(ToDesktopLineEnds(text)));
    // Asked again, the same text.
    EXPECT_EQ(desktopClipboard(), UTF8Encode(ToDesktopLineEnds(text)));
}

TEST_F(ClipboardDisplayTest, TheProgramsAnsiTextReachesTheDesktopInUtf8WithLfLineEnds) {
    const AnsiString text = mixedAnsiText();
    place(CF_TEXT, text + '\0' + "after the NUL");
    EXPECT_EQ(desktopClipboard(), UTF8Encode(ToDesktopLineEnds(AnsiToWide(text))));
}

TEST_F(ClipboardDisplayTest, AnotherProgramsTextArrivesWithCrLfLineEndsUpToItsNul) {
    const std::string utf8 = UTF8Encode(mixedText());
    ASSERT_TRUE(copyElsewhere(utf8 + '\0' + "after the NUL"));
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    const WideString expected = FromDesktopLineEnds(UTF8Decode(utf8));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(textOf<WideString>(CF_UNICODETEXT), expected);
    EXPECT_EQ(textOf<AnsiString>(CF_TEXT), WideToAnsi(expected));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    CloseClipboard();
}

TEST_F(ClipboardDisplayTest, AnotherProgramsAnsiReaderGetsTheTextStraightFromTheDesktop) {
    const std::string utf8 = UTF8Encode(mixedText());
    ASSERT_TRUE(copyElsewhere(utf8));
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(textOf<AnsiString>(CF_TEXT), WideToAnsi(FromDesktopLineEnds(UTF8Decode(utf8))));
    CloseClipboard();
}

// The desktop holding the program's own text, given back by another program
// as it was given (as a clipboard manager does), is no change: the text
// comes back as the program had it, lone line ends and all, and the private
// block beside it stays.
TEST_F(ClipboardDisplayTest, TheProgramsOwnTextComingBackIsNoChange) {
    const AnsiString text = mixedAnsiText();
    place(CF_TEXT, text, true);
    EXPECT_TRUE(IsClipboardFormatAvailable(privateFormat()));
    const std::optional<std::string> desktop = desktopClipboard();
    ASSERT_TRUE(desktop.has_value());
    ASSERT_TRUE(copyElsewhere(*desktop));
    EXPECT_TRUE(IsClipboardFormatAvailable(privateFormat()));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(textOf<AnsiString>(CF_TEXT), text);
    CloseClipboard();

    ASSERT_TRUE(copyElsewhere("theirs\n"));
    EXPECT_FALSE(IsClipboardFormatAvailable(privateFormat()));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(textOf<AnsiString>(CF_TEXT), "theirs\r\n");
    CloseClipboard();
}

// The server reports the program's own copy too; the clipboard holding what
// the program gave it, that is no change, so the program's clipboard does
// not fetch its own text back. Another program's copy is one.
TEST_F(ClipboardDisplayTest, TheProgramsOwnCopyIsNoChangeOfTheDesktopsClipboard) {
    GtkBackend& backend = *desktopBackend();
    place(CF_TEXT, AnsiString("ours"));
    // The server's report of the copy comes while the program answers xclip.
    ASSERT_EQ(desktopClipboard(), "ours");
    const std::optional<std::uint64_t> afterCopy = backend.ClipboardChangeCount();
    ASSERT_TRUE(afterCopy.has_value()) << "the server tells no clipboard changes";
    place(CF_TEXT, AnsiString("ours again"));
    ASSERT_EQ(desktopClipboard(), "ours again");
    EXPECT_EQ(backend.ClipboardChangeCount(), afterCopy);
    ASSERT_TRUE(copyElsewhere("theirs"));
    EXPECT_NE(backend.ClipboardChangeCount(), afterCopy);
}

// Emptied by the program, the desktop's clipboard holds no text.
TEST_F(ClipboardDisplayTest, AnEmptiedClipboardLeavesTheDesktopNoText) {
    place(CF_TEXT, AnsiString("ours"));
    EXPECT_EQ(desktopClipboard(), "ours");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(desktopClipboard(), std::nullopt);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

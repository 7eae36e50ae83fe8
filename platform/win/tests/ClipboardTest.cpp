/*
 * Tests the emulated Win32 clipboard against a desktop clipboard kept in memory, which each
 * fixture installs with SetSystemClipboard in SetUp and removes in TearDown. Text placed with
 * SetClipboardData reaches the desktop as wide text when the clipboard closes. Text the desktop
 * holds is offered back as CF_UNICODETEXT, CF_LOCALE and CF_TEXT. The counting desktop reports a
 * change count, so the tests can check that the desktop's text is fetched once per change and that
 * the program's own copy is known when it comes back. The GlobalMemory tests check the movable,
 * fixed and shared blocks that clipboard data lives in.
 */
#include "platform/win/Clipboard.h"

#include "platform/core/CodePages.h"
#include "platform/win/Bitmaps.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/LastError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Keeps the desktop's text in a plain field, so a test can read what the clipboard gave the
// desktop, or set it directly to play another program's copy.
class DesktopClipboard : public SystemClipboard {
public:
    std::optional<WideString> GetText() override { return text; }
    void SetText(const WideString& newText) override { text = newText; }
    void Clear() override { text.reset(); }

    std::optional<WideString> text;
};

// A desktop that says when its clipboard changed, as an X server does, and
// counts how often its text was fetched.
class CountingDesktopClipboard : public DesktopClipboard {
public:
    std::optional<WideString> GetText() override {
        ++fetches;
        return text;
    }
    void SetText(const WideString& newText) override {
        DesktopClipboard::SetText(newText);
        ++changes;
    }
    void Clear() override {
        DesktopClipboard::Clear();
        ++changes;
    }
    // The count grows with each SetText, Clear and copyElsewhere; a test can also bump changes
    // alone to report a change that brings no new text.
    std::optional<std::uint64_t> ChangeCount() override { return changes; }

    // Sets the text without going through SetText, as another program's copy would, and counts it
    // as one change.
    void copyElsewhere(const WideString& newText) {
        text = newText;
        ++changes;
    }

    // Counts GetText calls, so a test can tell how often the clipboard fetched the desktop's text.
    int fetches = 0;
    std::uint64_t changes = 0;
};

// Handles made from plain numbers with no window behind them; the tests use them only as the
// identity of the opener and the owner.
HWND const Window = reinterpret_cast<HWND>(0x1000);
HWND const OtherWindow = reinterpret_cast<HWND>(0x2000);

template <typename Text> HGLOBAL textBlock(const Text& text) {
    using Unit = typename Text::value_type;
    // The block holds the text and its NUL, (size + 1) units: "block" as a std::string takes 6
    // bytes, and as a std::u16string it takes 12. The block is returned unlocked, and the tests
    // hand each one to SetClipboardData.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, (text.size() + 1) * sizeof(Unit));
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(Unit));
    GlobalUnlock(block);
    return block;
}

// The clipboard must be open; if the lock gives no pointer, the result is empty, and otherwise the
// text ends at the block's first NUL.
template <typename Text> Text clipboardText(UINT format) {
    HANDLE data = GetClipboardData(format);
    const auto* units = static_cast<const typename Text::value_type*>(GlobalLock(data));
    Text text = units ? Text(units) : Text();
    GlobalUnlock(data);
    return text;
}

std::vector<UINT> formatsInOrder() {
    std::vector<UINT> formats;
    // Runs from 0 until EnumClipboardFormats returns 0, which it also returns when the clipboard
    // is not open, so callers open it first.
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        formats.push_back(format);
    return formats;
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { SetSystemClipboard(desktop); }
    void TearDown() override { SetSystemClipboard(nullptr); }

    // Makes one format the clipboard's only content, owned by Window. An ASSERT inside this void
    // helper returns only from the helper, so a test goes on after a failed step.
    void place(UINT format, HGLOBAL data) {
        ASSERT_TRUE(OpenClipboard(Window));
        ASSERT_TRUE(EmptyClipboard());
        ASSERT_EQ(SetClipboardData(format, data), data);
        ASSERT_TRUE(CloseClipboard());
    }

    std::shared_ptr<DesktopClipboard> desktop = std::make_shared<DesktopClipboard>();
};

class CountedClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { SetSystemClipboard(desktop); }
    void TearDown() override { SetSystemClipboard(nullptr); }

    std::shared_ptr<CountingDesktopClipboard> desktop = std::make_shared<CountingDesktopClipboard>();
};

} // namespace

TEST_F(ClipboardTest, AnsiTextIsOfferedAsUnicodeText) {
    place(CF_TEXT, textBlock(std::string("Caf\xE9 \x80")));
    EXPECT_EQ(desktop->text, u"Caf\u00E9 \u20AC");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));

    ASSERT_TRUE(OpenClipboard(Window));
    // The formats made from the placed text follow it: CF_LOCALE, then CF_UNICODETEXT, after
    // CF_TEXT.
    EXPECT_EQ(formatsInOrder(), (std::vector<UINT>{CF_TEXT, CF_LOCALE, CF_UNICODETEXT}));
    EXPECT_EQ(clipboardText<std::u16string>(CF_UNICODETEXT), u"Caf\u00E9 \u20AC");
    // The converted block is made once, and each later request returns the same handle.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), GetClipboardData(CF_UNICODETEXT));
    DWORD locale = 0;
    std::memcpy(&locale, GlobalLock(GetClipboardData(CF_LOCALE)), sizeof locale);
    EXPECT_EQ(locale, 0x0409u);
    CloseClipboard();
}

TEST_F(ClipboardTest, UnicodeTextIsOfferedAsAnsiText) {
    place(CF_UNICODETEXT, textBlock(std::u16string(u"\u03A9mega \u00E9\u20AC")));
    // A null window may still open the clipboard for reading.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The Omega has no single-byte form and becomes '?', while the other characters convert to the
    // bytes the expectation spells out.
    EXPECT_EQ(clipboardText<std::string>(CF_TEXT), "?mega \xE9\x80");
    // A format that was never offered gives a null handle.
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    CloseClipboard();
    // The desktop keeps the wide text as placed, not a round trip through ANSI.
    EXPECT_EQ(desktop->text, u"\u03A9mega \u00E9\u20AC");
}

TEST_F(ClipboardTest, PrivateFormatsTravelBesideTheText) {
    // Registered ids start at 0xC000, a name matches whatever its case and whichever of the A and
    // W calls registered it, and an empty name registers nothing and returns 0.
    const UINT format = RegisterClipboardFormatA("Editor Block");
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(u"EDITOR block"), format);
    EXPECT_NE(RegisterClipboardFormatA("Picture Format"), format);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);

    ASSERT_TRUE(OpenClipboard(Window));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, textBlock(std::string("block")));
    SetClipboardData(format, textBlock(std::string("\x02"
                                                   "block")));
    CloseClipboard();

    // Four formats: the two placed, plus the CF_LOCALE and CF_UNICODETEXT made from the CF_TEXT.
    EXPECT_EQ(CountClipboardFormats(), 4);
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_EQ(GetClipboardOwner(), Window);
    ASSERT_TRUE(OpenClipboard(Window));
    EXPECT_EQ(formatsInOrder(), (std::vector<UINT>{CF_TEXT, format, CF_LOCALE, CF_UNICODETEXT}));
    EXPECT_EQ(clipboardText<std::string>(format), "\x02"
                                                  "block");
    CloseClipboard();

    // Another program copying text takes the clipboard over.
    desktop->text = u"from elsewhere";
    // Once the desktop's text changes behind the clipboard, the private format and the owner are
    // gone, and the new text is what CF_TEXT gives.
    EXPECT_FALSE(IsClipboardFormatAvailable(format));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    ASSERT_TRUE(OpenClipboard(Window));
    EXPECT_EQ(clipboardText<std::string>(CF_TEXT), "from elsewhere");
    CloseClipboard();
}

TEST_F(ClipboardTest, OnlyTheOpenerMayChangeIt) {
    HGLOBAL block = textBlock(std::string("x"));
    // Before OpenClipboard, setting, emptying, closing and enumerating all fail; SetClipboardData
    // and EnumClipboardFormats set ERROR_CLIPBOARD_NOT_OPEN.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);

    ASSERT_TRUE(OpenClipboard(Window));
    // The opening window may open again, another window is refused with ERROR_ACCESS_DENIED, and
    // another thread is refused even with the same window.
    EXPECT_TRUE(OpenClipboard(Window));
    EXPECT_FALSE(OpenClipboard(OtherWindow));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetOpenClipboardWindow(), Window);
    bool otherThreadOpened = true;
    std::thread([&] { otherThreadOpened = OpenClipboard(Window); }).join();
    EXPECT_FALSE(otherThreadOpened);
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // The clipboard frees what it owns: replaced data and everything emptied.
    HGLOBAL replacement = textBlock(std::string("y"));
    SetClipboardData(CF_TEXT, block);
    SetClipboardData(CF_TEXT, replacement);
    // GlobalSize gives 0 for a freed block, which shows that the first block was freed when the
    // second replaced it.
    EXPECT_EQ(GlobalSize(block), 0u);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    SetClipboardData(CF_BITMAP, bitmap);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
    EmptyClipboard();
    EXPECT_EQ(GlobalSize(replacement), 0u);
    // GetObjectType gives 0 once EmptyClipboard has deleted the bitmap it owned.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    // Closing an emptied clipboard clears the desktop's text.
    EXPECT_FALSE(desktop->text.has_value());
}

TEST_F(CountedClipboardTest, TheDesktopsTextIsFetchedOncePerChange) {
    // Runs for a first change and a later one. Each time, the availability questions, the count
    // and two openings together must cost exactly one GetText.
    for (const WideString& copied : {WideString(u"from elsewhere"), WideString(u"again")}) {
        SCOPED_TRACE(UTF8Encode(copied));
        const int fetchesBefore = desktop->fetches;
        desktop->copyElsewhere(copied);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        // Three formats come from desktop text: CF_UNICODETEXT, CF_LOCALE and CF_TEXT.
        EXPECT_EQ(CountClipboardFormats(), 3);
        for (int opening = 0; opening < 2; ++opening) {
            ASSERT_TRUE(OpenClipboard(Window));
            EXPECT_EQ(clipboardText<std::u16string>(CF_UNICODETEXT), copied);
            CloseClipboard();
        }
        EXPECT_EQ(desktop->fetches, fetchesBefore + 1);
    }
}

TEST_F(CountedClipboardTest, TheProgramsOwnCopyIsNotTakenForAnotherPrograms) {
    const UINT format = RegisterClipboardFormatA("Editor Block");
    ASSERT_TRUE(OpenClipboard(Window));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, textBlock(std::string("ours")));
    SetClipboardData(format, textBlock(std::string("\x02ours")));
    CloseClipboard();
    EXPECT_EQ(desktop->text, u"ours");
    // The change count still matches the one the program's own SetText left, so asking about the
    // private format fetches nothing.
    const int fetchesAfterCopy = desktop->fetches;
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_EQ(desktop->fetches, fetchesAfterCopy);

    // A desktop may tell of the program's own copy only later.
    ++desktop->changes;
    for (int question = 0; question < 2; ++question)
        EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_EQ(GetClipboardOwner(), Window);
    EXPECT_EQ(desktop->fetches, fetchesAfterCopy + 1);

    // Text that really comes from another program drops the private format and the owner.
    desktop->copyElsewhere(u"theirs");
    EXPECT_FALSE(IsClipboardFormatAvailable(format));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
}

TEST(GlobalMemory, MovableBlocksCountTheirLocks) {
    // GHND gives a movable, zeroed block; locking it gives a pointer apart from the handle, and
    // locks nest, with each returning the same pointer.
    HGLOBAL block = GlobalAlloc(GHND, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 10u);
    auto* memory = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(memory, nullptr);
    EXPECT_NE(static_cast<void*>(memory), block);
    EXPECT_EQ(std::count(memory, memory + 10, 0), 10);
    EXPECT_EQ(GlobalLock(block), memory);
    EXPECT_TRUE(GlobalUnlock(block));
    // The old error set here shows that the final unlock sets NO_ERROR itself. That is how its
    // FALSE is told apart from the failure of one more unlock, which sets ERROR_NOT_LOCKED.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    // GlobalFree returns null on success. The freed handle then fails to lock with
    // ERROR_INVALID_HANDLE, and freeing it again returns the handle as a failure.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalFree(block), block);
}

TEST(GlobalMemory, FixedAndEmptyBlocks) {
    HGLOBAL fixed = GlobalAlloc(GPTR, 4);
    // A fixed block's handle is its memory, and unlocking it returns FALSE.
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_FALSE(GlobalUnlock(fixed));
    GlobalFree(fixed);

    // A movable block of no bytes has no memory to lock.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    // ERROR_DISCARDED is what tells a lock of an empty block apart from a bad handle.
    EXPECT_EQ(GetLastError(), ERROR_DISCARDED);
    GlobalFree(empty);
}

// A text taken from the desktop is kept as it came: each text format gets its
// block when asked for, the ANSI one straight from the text, both up to the
// text's first NUL as a reader of a block sees it, and the unchanged text
// fetched again is no change.
TEST_F(CountedClipboardTest, TheDesktopsTextGivesEachFormatItsBlockWhenAskedFor) {
    const UINT format = RegisterClipboardFormatA("Editor Block");
    // The text holds a character beyond the BMP, a CR LF and an embedded NUL, so the blocks must
    // stop at the NUL while the desktop's text runs on past it.
    const WideString copied = WideString(u"caf\u00E9 \u20AC \U0001F600\r\nline") + u'\0' + u"after the NUL";
    desktop->copyElsewhere(copied);
    ASSERT_TRUE(OpenClipboard(Window));
    // For desktop text the wide format comes first, the reverse of placed ANSI text.
    EXPECT_EQ(formatsInOrder(), (std::vector<UINT>{CF_UNICODETEXT, CF_LOCALE, CF_TEXT}));
    // The character beyond the BMP becomes a single '?' in the ANSI block, and the text ends at
    // the NUL.
    EXPECT_EQ(clipboardText<std::string>(CF_TEXT), "caf\xE9 \x80 ?\r\nline");
    EXPECT_EQ(clipboardText<std::u16string>(CF_UNICODETEXT), u"caf\u00E9 \u20AC \U0001F600\r\nline");
    HANDLE unicode = GetClipboardData(CF_UNICODETEXT);
    // The wide block holds the text up to and including the first NUL: (index of the NUL + 1)
    // units.
    EXPECT_EQ(GlobalSize(unicode), (copied.find(u'\0') + 1) * sizeof(WideChar));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), unicode);
    // Added without EmptyClipboard, beside the text formats already taken from the desktop.
    SetClipboardData(format, textBlock(std::string("\x02private")));
    CloseClipboard();
    // Closing after the change gives the desktop the text up to its NUL.
    EXPECT_EQ(desktop->text, u"caf\u00E9 \u20AC \U0001F600\r\nline");

    // The desktop reports a change whose text is the one the program just gave it, so nothing is
    // taken over.
    ++desktop->changes;
    EXPECT_TRUE(IsClipboardFormatAvailable(format)) << "the program's own text coming back is no change";
    // The full text, NUL and all, differs from what the desktop was given, so it counts as another
    // program's copy.
    desktop->copyElsewhere(copied);
    EXPECT_FALSE(IsClipboardFormatAvailable(format));
}

// The text offered to a desktop that converts it only when asked is the
// placed block's, kept alive by the offer after the clipboard let go of it.
TEST(ClipboardOffer, TheOfferedTextOutlivesItsBlock) {
    // Takes the offered ClipboardText as is, and converts it to wide text only when GetText asks.
    class OfferedDesktop : public SystemClipboard {
    public:
        std::optional<WideString> GetText() override { return offered ? offered->ToWide() : text; }
        void SetText(const WideString& newText) override { text = newText; }
        void OfferText(std::shared_ptr<const ClipboardText> newText) override {
            offered = std::move(newText);
        }
        void Clear() override {
            offered.reset();
            text.reset();
        }
        std::shared_ptr<const ClipboardText> offered;
        std::optional<WideString> text;
    };
    auto desktop = std::make_shared<OfferedDesktop>();
    SetSystemClipboard(desktop);
    // Just over 3 MiB (3 << 20 = 3,145,728 'a's plus four bytes), ending in a CR LF and high bytes
    // that a conversion would change.
    const std::string ansi = std::string(3 << 20, 'a') + "\xE9\r\n\x80";
    ASSERT_TRUE(OpenClipboard(Window));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, textBlock(ansi));
    CloseClipboard();
    ASSERT_NE(desktop->offered, nullptr);
    ASSERT_TRUE(desktop->offered->IsAnsi());
    EXPECT_EQ(desktop->offered->Ansi(), ansi);
    // For this desktop the clipboard offers the text instead of calling SetText, so no wide text
    // was made at close.
    EXPECT_FALSE(desktop->text.has_value()) << "nothing was converted";

    EXPECT_EQ(desktop->GetText(), AnsiToWide(ansi));
    // After GetText has converted the offer, asking again still does not take the desktop's text
    // for another program's.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "the program's own text is no change";

    // The reference taken before emptying shows that the offered text outlives both the block and
    // the desktop's reset.
    const std::shared_ptr<const ClipboardText> kept = desktop->offered;
    ASSERT_TRUE(OpenClipboard(Window));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(desktop->offered, nullptr);
    EXPECT_EQ(kept->Ansi(), ansi);
    // This test has no fixture, so it removes the desktop itself.
    SetSystemClipboard(nullptr);
}

TEST(GlobalMemory, ZeroedOnlyWhenAskedAndLargeBlocksToo) {
    // Runs for a small block and a block of 3 MiB, so both sizes of allocation are checked.
    for (const SIZE_T bytes : {SIZE_T{64}, SIZE_T{3} << 20}) {
        SCOPED_TRACE(bytes);
        HGLOBAL zeroed = GlobalAlloc(GHND, bytes);
        auto* memory = static_cast<BYTE*>(GlobalLock(zeroed));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(GlobalSize(zeroed), bytes);
        EXPECT_EQ(std::count(memory, memory + bytes, 0), static_cast<std::ptrdiff_t>(bytes));
        // Filling with 7 after the zero check shows that GlobalShare sees the block's own bytes.
        std::fill(memory, memory + bytes, BYTE{7});
        GlobalUnlock(zeroed);
        // Shared memory stays readable once the block is freed.
        std::shared_ptr<const std::byte> shared = GlobalShare(zeroed);
        EXPECT_EQ(GlobalFree(zeroed), nullptr);
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(static_cast<BYTE>(shared.get()[bytes - 1]), 7);
        EXPECT_EQ(GlobalShare(zeroed), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

        HGLOBAL filled = GlobalAlloc(GMEM_FIXED, bytes);
        ASSERT_NE(filled, nullptr);
        // A GMEM_FIXED handle is written through directly, without a lock.
        static_cast<BYTE*>(filled)[bytes - 1] = 1;
        EXPECT_EQ(GlobalFree(filled), nullptr);
    }
}

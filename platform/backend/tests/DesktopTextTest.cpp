#include "platform/backend/gtk/DesktopText.h"

#include "platform/core/CodePages.h"
#include "platform/win/Clipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(DesktopText, LineEndsChangeOnTheWayOutAndBack) {
    struct Case {
        WideString program;
        WideString desktop;
    };
    const Case cases[] = {
        {u"", u""},
        {u"one\r\ntwo\r\n", u"one\ntwo\n"},
        {u"\r\n\r\n", u"\n\n"},
        {u"no break", u"no break"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(ToDesktopLineEnds(each.program), each.desktop);
        EXPECT_EQ(FromDesktopLineEnds(each.desktop), each.program);
    }
    // A lone CR leaves as it is; a desktop text's CR LF stays one line end.
    EXPECT_EQ(ToDesktopLineEnds(u"a\rb"), u"a\rb");
    EXPECT_EQ(FromDesktopLineEnds(u"a\r\nb\nc"), u"a\r\nb\r\nc");
}

namespace {

// Every kind of line end, characters of the ANSI code page and beyond it,
// a surrogate pair and unpaired surrogates.
const WideString mixedText =
    WideString(u"plain\r\nlone LF\nlone CR\rLF CR\n\r\r\n\r\ncaf\u00E9 \u20AC \u0178 ") +
    u"\u65E5\u672C \U0001F600 " + u'\xD800' + u"x" + u'\xDC00' + u"\r";

WideString repeated(const WideString& text, int times) {
    WideString result;
    for (int time = 0; time < times; ++time)
        result += text;
    return result;
}

} // namespace

// The one-pass conversions give what the conversions in steps give.
TEST(DesktopText, ClipboardTextLeavesAsUtf8WithLfLineEnds) {
    for (const WideString& text : {WideString(), mixedText, repeated(mixedText, 30000)}) {
        const ClipboardText wide(text);
        const std::string expected = UTF8Encode(ToDesktopLineEnds(text));
        EXPECT_EQ(ToDesktopUtf8(wide), expected);
        EXPECT_TRUE(IsDesktopFormOf(wide, expected));
        EXPECT_FALSE(IsDesktopFormOf(wide, expected + "x"));
        if (!expected.empty()) {
            EXPECT_FALSE(IsDesktopFormOf(wide, expected.substr(0, expected.size() - 1)));
        }
    }
    const AnsiString ansi = "caf\xE9 \x80\r\nlone LF\nlone CR\r\n\r\r\n\x81\x9F end\r";
    for (const AnsiString& bytes : {ansi, std::string(3 << 20, 'a') + ansi}) {
        const auto kept = std::make_shared<const AnsiString>(bytes);
        const ClipboardText text(kept, std::string_view(*kept));
        const std::string expected = UTF8Encode(ToDesktopLineEnds(AnsiToWide(bytes)));
        EXPECT_EQ(ToDesktopUtf8(text), expected);
        EXPECT_TRUE(IsDesktopFormOf(text, expected));
        EXPECT_FALSE(IsDesktopFormOf(text, UTF8Encode(AnsiToWide(bytes))));
    }
}

TEST(DesktopText, Utf8FromTheDesktopArrivesWithCrLfLineEnds) {
    for (const std::string& utf8 :
         {std::string(), std::string("\n"), std::string("\nstarts with LF\n\n"), UTF8Encode(mixedText),
          UTF8Encode(repeated(mixedText, 30000)), std::string(3 << 20, 'a') + "\n\r\n\rend"}) {
        const std::optional<WideString> text = FromDesktopUtf8(utf8);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, FromDesktopLineEnds(UTF8Decode(utf8)));
    }
    // Ill-formed UTF-8 is left for the desktop's other forms of the text.
    for (const char* illFormed : {"caf\xE9", "\xC0\xAF", "a\xED\xA0\x80z", "\xF4\x90\x80\x80", "\x80\n"})
        EXPECT_EQ(FromDesktopUtf8(illFormed), std::nullopt) << illFormed;
}

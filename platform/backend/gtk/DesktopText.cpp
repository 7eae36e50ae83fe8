/*
 * Converts text between the program's CR LF line ends and the desktop's LF-only UTF-8. The two
 * line-end helpers copy a wide string unit by unit, dropping or adding CRs. forEachDesktopPiece
 * walks ANSI or UTF-16 clipboard text and hands out UTF-8 pieces. ToDesktopUtf8 runs it twice,
 * first to count and then to copy into a string of exactly that size, and IsDesktopFormOf checks
 * the pieces against a given string without building one. FromDesktopUtf8 decodes into the tail of
 * a buffer sized for the extra CRs, then moves the units forward as it puts the CRs in.
 */
#include "platform/backend/gtk/DesktopText.h"

#include "platform/core/CodePages.h"
#include "platform/core/ProcessMemory.h"
#include "platform/win/Clipboard.h"

#include <algorithm>
#include <cstring>

// A CR stays unless an LF follows it, so "a\r\nb\r" gives "a\nb\r"; the result is never longer
// than the input, which is all the reserve below allows for.
WideString ToDesktopLineEnds(const WideString& text) {
    WideString converted;
    converted.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index)
        if (!(text[index] == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n'))
            converted.push_back(text[index]);
    return converted;
}

WideString FromDesktopLineEnds(const WideString& text) {
    WideString converted;
    // The extra sixteenth is only a first guess at room for added CRs; push_back grows the string
    // past it when more are needed.
    converted.reserve(text.size() + text.size() / 16);
    for (std::size_t index = 0; index < text.size(); ++index) {
        // The index == 0 test gives a leading LF its CR, so "\n\r\n" becomes "\r\n\r\n".
        if (text[index] == u'\n' && (index == 0 || text[index - 1] != u'\r')) converted.push_back(u'\r');
        converted.push_back(text[index]);
    }
    return converted;
}

namespace {

constexpr WideChar ReplacementCharacter = 0xFFFD;

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Puts the UTF-8 bytes of `codePoint` at `bytes`; their count.
std::size_t utf8Of(char32_t codePoint, char* bytes) {
    const auto put = [&](std::size_t at, char32_t value) { bytes[at] = static_cast<char>(value); };
    // The caller gives four bytes of room. For example, U+00E9 takes the two-byte branch: 0xC0 |
    // (0xE9 >> 6) is 0xC3 and 0x80 | (0xE9 & 0x3F) is 0xA9.
    if (codePoint < 0x80) {
        put(0, codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        put(0, 0xC0 | (codePoint >> 6));
        put(1, 0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        put(0, 0xE0 | (codePoint >> 12));
        put(1, 0x80 | ((codePoint >> 6) & 0x3F));
        put(2, 0x80 | (codePoint & 0x3F));
        return 3;
    }
    put(0, 0xF0 | (codePoint >> 18));
    put(1, 0x80 | ((codePoint >> 12) & 0x3F));
    put(2, 0x80 | ((codePoint >> 6) & 0x3F));
    put(3, 0x80 | (codePoint & 0x3F));
    return 4;
}

// Hands `emit` the desktop form of the text a piece at a time (the bytes of
// one character, or a run of ASCII) until it says to stop; whether it ran
// to the end. A CR before an LF is left out; an unpaired surrogate is U+FFFD.
template <typename Emit> bool forEachDesktopPiece(const ClipboardText& text, Emit&& emit) {
    if (text.IsAnsi()) {
        const std::string_view bytes = text.Ansi();
        for (std::size_t index = 0; index < bytes.size();) {
            // A run of ASCII goes as it is, up to a CR before an LF.
            std::size_t end = index;
            // For "ab\r\nc" the first run is "ab" and stops at the CR, the CR is skipped, and the
            // next run starts at the LF.
            while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80 &&
                   !(bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n'))
                ++end;
            if (end > index && !emit(bytes.data() + index, end - index)) return false;
            if (end == bytes.size()) break;
            if (bytes[end] == '\r') {
                index = end + 1;
                continue;
            }
            char encoded[4];
            if (!emit(encoded, utf8Of(AnsiCharToWide(bytes[end]), encoded))) return false;
            index = end + 1;
        }
        return true;
    }
    const std::u16string_view units = text.Wide();
    for (std::size_t index = 0; index < units.size(); ++index) {
        char32_t codePoint = units[index];
        // The CR is dropped here, and the LF goes out as usual on the next step.
        if (codePoint == u'\r' && index + 1 < units.size() && units[index + 1] == u'\n') continue;
        if (isHighSurrogate(codePoint) && index + 1 < units.size() && isLowSurrogate(units[index + 1])) {
            // For the pair D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[index + 1] - 0xDC00);
            ++index;
        } else if (isHighSurrogate(codePoint) || isLowSurrogate(codePoint)) {
            codePoint = ReplacementCharacter;
        }
        char encoded[4];
        if (!emit(encoded, utf8Of(codePoint, encoded))) return false;
    }
    return true;
}

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

} // namespace

std::string ToDesktopUtf8(const ClipboardText& text) {
    std::size_t length = 0;
    // The first pass only counts, so the string is sized once and the second pass copies straight
    // into it.
    forEachDesktopPiece(text, [&](const char*, std::size_t count) {
        length += count;
        return true;
    });
    std::string utf8;
    ReserveInLargePages(utf8, length);
    utf8.resize(length);
    char* next = utf8.data();
    forEachDesktopPiece(text, [&](const char* bytes, std::size_t count) {
        std::memcpy(next, bytes, count);
        next += count;
        return true;
    });
    return utf8;
}

bool IsDesktopFormOf(const ClipboardText& text, std::string_view utf8) {
    std::size_t compared = 0;
    const bool same = forEachDesktopPiece(text, [&](const char* bytes, std::size_t count) {
        // substr stops at the end of utf8, so a utf8 that is too short gives a shorter view that
        // does not match, and the walk stops early.
        if (utf8.substr(compared, count) != std::string_view(bytes, count)) return false;
        compared += count;
        return true;
    });
    // The length test catches a utf8 that goes on past the desktop form.
    return same && compared == utf8.size();
}

std::optional<WideString> FromDesktopUtf8(std::string_view utf8) {
    // Empty input returns here because a count of 0 units below means the input was not
    // well-formed.
    if (utf8.empty()) return WideString();
    const auto length = static_cast<Integer>(utf8.size());
    const bool ascii = isAscii(utf8);
    const Integer units =
        ascii ? length : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (units == 0) return std::nullopt;
    // Each LF without a CR before it gains one. The two are ASCII, which no
    // ill-formed sequence takes in, so the bytes tell what the units will.
    std::size_t bareLineFeeds = 0;
    for (const char* found = utf8.data();
         (found = static_cast<const char*>(std::memchr(found, '\n', utf8.size() - (found - utf8.data())))) !=
         nullptr;
         ++found)
        if (found == utf8.data() || found[-1] != '\r') ++bareLineFeeds;
    WideString text;
    ReserveInLargePages(text, static_cast<std::size_t>(units) + bareLineFeeds);
    text.resize(static_cast<std::size_t>(units) + bareLineFeeds);
    // Decoded behind the room for the CRs, then moved forward into it with them.
    WideChar* decoded = text.data() + bareLineFeeds;
    if (ascii)
        std::transform(utf8.begin(), utf8.end(), decoded,
                       [](char byte) { return static_cast<WideChar>(static_cast<unsigned char>(byte)); });
    else
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, decoded, units);
    if (bareLineFeeds == 0) return text;
    // previous starts at 0, so a leading LF gains a CR, which matches the count loop's test for an
    // LF at the start.
    WideChar previous = 0;
    std::size_t write = 0;
    for (std::size_t read = bareLineFeeds; read < text.size(); ++read) {
        const WideChar unit = text[read];
        if (unit == u'\n' && previous != u'\r') text[write++] = u'\r';
        text[write++] = unit;
        previous = unit;
    }
    return text;
}

// Tab expansion, position conversion and scanning over single lines of text.
#include "editor/SynEditMiscProcs.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/TextOut.h"

#include <algorithm>

namespace {

constexpr char TabChar = '\t';
constexpr char BlankChar = ' ';
// The widest tab for which the bit-mask expansion is chosen.
constexpr Integer LargestMaskedTabWidth = 65536;

// The char is cast to Byte first so bytes above 127 reach the code-page test as their unsigned
// values rather than as negative numbers.
bool isLeadByte(char c) {
    return IsDBCSLeadByte(static_cast<Byte>(c));
}

// The next tab stop after `column` for any width of 2 or more.
struct DividingTabStops {
    // Columns here are 0-based, and a tab already on a stop still moves a full width: column 8
    // with width 4 gives 8 + 4 - 0 = 12, and column 5 gives 5 + 4 - 1 = 8.
    static std::size_t next(std::size_t column, std::size_t width) { return column + width - column % width; }
};

// The same for a power-of-two width, with a mask in place of the division.
struct MaskedTabStops {
    // For a power-of-two width, adding the width and clearing the low bits lands on the same stop
    // as the division: column 5 with width 4 gives 9 & ~3 = 8, and column 8 gives 12.
    static std::size_t next(std::size_t column, std::size_t width) { return (column + width) & ~(width - 1); }
};

// Counts from the first tab, whose column equals its index since no tab comes before it; the
// result only sizes the reserve, so the result string is allocated once.
template <typename TabStops>
std::size_t expandedLengthFrom(const AnsiString& line, std::size_t firstTab, std::size_t width) {
    std::size_t column = firstTab;
    for (std::size_t i = firstTab; i < line.size(); ++i)
        column = line[i] == TabChar ? TabStops::next(column, width) : column + 1;
    return column;
}

// Tabs become runs of tab characters reaching the next tab stop; the text
// between tabs is copied in runs.
template <typename TabStops> AnsiString expandTabs(const AnsiString& line, Integer tabWidth, bool& hasTabs) {
    std::size_t tab = line.find(TabChar);
    hasTabs = tab != AnsiString::npos;
    if (!hasTabs) return line;
    const auto width = static_cast<std::size_t>(tabWidth);
    AnsiString result;
    result.reserve(expandedLengthFrom<TabStops>(line, tab, width));
    std::size_t copied = 0;
    // Each pass copies the text since the previous tab and then pads from the result's current
    // length, which is the 0-based column, to the next stop: "ab\tc" with width 4 gives "ab", two
    // tabs and "c".
    while (tab != AnsiString::npos) {
        result.append(line, copied, tab - copied);
        const std::size_t column = result.size();
        result.append(TabStops::next(column, width) - column, TabChar);
        copied = tab + 1;
        tab = line.find(TabChar, copied);
    }
    result.append(line, copied, AnsiString::npos);
    return result;
}

// The width is ignored: each tab becomes exactly one blank, so the line keeps its length.
AnsiString replaceTabsByBlanks(const AnsiString& line, Integer, bool& hasTabs) {
    hasTabs = line.find(TabChar) != AnsiString::npos;
    if (!hasTabs) return line;
    AnsiString result = line;
    std::replace(result.begin(), result.end(), TabChar, BlankChar);
    return result;
}

AnsiString expandTabsMasked(const AnsiString& line, Integer tabWidth, bool& hasTabs) {
    return expandTabs<MaskedTabStops>(line, tabWidth, hasTabs);
}

// Fits a three-argument converter to the two-argument TConvertTabsProc shape by dropping the
// has-tabs flag; each instantiation is its own function, so its address can be returned.
template <TConvertTabsProcEx Expand> AnsiString withoutHasTabs(const AnsiString& line, Integer tabWidth) {
    bool hasTabs = false;
    return Expand(line, tabWidth, hasTabs);
}

// Doubles from 2 until it reaches the width or the cap: 8 passes 2, 4, 8 and matches; 6 stops at 8
// and fails; a width above 65536 stops at the cap and fails, so it takes the dividing form.
bool isMaskablePowerOfTwo(Integer tabWidth) {
    Integer power = 2;
    while (power < LargestMaskedTabWidth && power < tabWidth)
        power *= 2;
    return power == tabWidth;
}

// Whether the byte at `index` (0-based) is the second byte of a double-byte character.
bool isTrailByte(const AnsiString& line, std::size_t index) {
    // ByteType counts from 1, hence the +1 on the 0-based index.
    return ByteType(line, static_cast<Integer>(index) + 1) == mbTrailByte;
}

// Start is 1-based, so it must lie in 1..size; an empty line rejects every Start.
bool startIsOutside(const AnsiString& line, Integer start) {
    return start < 1 || static_cast<std::size_t>(start) > line.size();
}

} // namespace

AnsiString ConvertTabsEx(const AnsiString& Line, Integer TabWidth, bool& HasTabs) {
    // Narrower widths can't be divided by; they take the blank variant.
    if (TabWidth < 2) return replaceTabsByBlanks(Line, TabWidth, HasTabs);
    return expandTabs<DividingTabStops>(Line, TabWidth, HasTabs);
}

AnsiString ConvertTabs(const AnsiString& Line, Integer TabWidth) {
    return withoutHasTabs<ConvertTabsEx>(Line, TabWidth);
}

// Chooses a converter once per tab width so callers need not test the width for each line; for
// every width the chosen one gives the same text as ConvertTabsEx.
TConvertTabsProcEx GetBestConvertTabsProcEx(Integer TabWidth) {
    if (TabWidth < 2) return &replaceTabsByBlanks;
    if (isMaskablePowerOfTwo(TabWidth)) return &expandTabsMasked;
    return &ConvertTabsEx;
}

TConvertTabsProc GetBestConvertTabsProc(Integer TabWidth) {
    if (TabWidth < 2) return &withoutHasTabs<replaceTabsByBlanks>;
    if (isMaskablePowerOfTwo(TabWidth)) return &withoutHasTabs<expandTabsMasked>;
    return &ConvertTabs;
}

// Unlike the expansion routines, a width of 1 here moves one column per tab, and a width of 0 or
// less is raised to 1.
Integer GetExpandedLength(std::string_view Line, Integer TabWidth) {
    // A width below 1 would divide by zero; a tab then takes one column.
    const auto width = static_cast<std::size_t>(std::max(TabWidth, 1));
    std::size_t length = 0;
    for (char c : Line)
        length = c == TabChar ? DividingTabStops::next(length, width) : length + 1;
    return static_cast<Integer>(length);
}

// Characters before the first tab map one to one, so the walk starts there. For "a\tb" with width
// 4 and Index 3, the column starts at 1, the tab takes it to 4, and the result is 5. Each index
// beyond the line's end adds one column.
Integer CharIndex2CaretPos(Integer Index, Integer TabWidth, const AnsiString& Line) {
    if (Index < 2) return 1;
    const std::size_t firstTab = Line.find(TabChar);
    // With a width below 2 a tab counts as one column, so the index is already the column.
    if (TabWidth < 2 || firstTab == AnsiString::npos || static_cast<Integer>(firstTab) + 1 >= Index)
        return Index;
    const auto width = static_cast<std::size_t>(TabWidth);
    std::size_t column = firstTab;
    std::size_t position = firstTab;
    for (Integer remaining = Index - static_cast<Integer>(firstTab + 1); remaining > 0;
         --remaining, ++position) {
        if (position >= Line.size()) {
            column += static_cast<std::size_t>(remaining);
            break;
        }
        column = Line[position] == TabChar ? DividingTabStops::next(column, width) : column + 1;
    }
    return static_cast<Integer>(column) + 1;
}

// Walks the characters from the first tab until the 0-based target column is reached. For "a\tb"
// with width 4, Position 3 falls inside the tab's expansion and gives 2 with InsideTabChar set,
// and Position 5 gives 3. Positions past the end give one more than the line's length.
Integer CaretPos2CharIndex(Integer Position, Integer TabWidth, const AnsiString& Line, bool& InsideTabChar) {
    InsideTabChar = false;
    const std::size_t firstTab = Line.find(TabChar);
    if (Position < 2 || TabWidth < 2 || firstTab == AnsiString::npos ||
        static_cast<Integer>(firstTab) + 1 >= Position)
        return Position;
    const auto width = static_cast<std::size_t>(TabWidth);
    const auto target = static_cast<std::size_t>(Position - 1);
    std::size_t column = firstTab;
    Integer result = static_cast<Integer>(firstTab) + 1;
    // result moves with position, so it ends as the 1-based index of the character that starts at
    // or after the target, or of the tab that covers it.
    for (std::size_t position = firstTab; column < target && position < Line.size(); ++position, ++result) {
        if (Line[position] != TabChar) {
            ++column;
            continue;
        }
        column = DividingTabStops::next(column, width);
        if (column > target) {
            InsideTabChar = true;
            break;
        }
    }
    return result;
}

Integer StrScanForCharInSet(const AnsiString& Line, Integer Start, const TSynIdentChars& Chars) {
    if (startIsOutside(Line, Start)) return 0;
    std::size_t i = static_cast<std::size_t>(Start - 1);
    // A Start on the second byte of a double-byte character begins at the next character instead.
    if (isTrailByte(Line, i)) ++i;
    while (i < Line.size()) {
        // Both bytes of a double-byte character are stepped over, so neither can match a
        // single-byte member of the set.
        if (isLeadByte(Line[i])) {
            i += 2;
            continue;
        }
        if (Chars.Contains(Line[i])) return static_cast<Integer>(i) + 1;
        ++i;
    }
    return 0;
}

Integer StrRScanForCharInSet(const AnsiString& Line, Integer Start, const TSynIdentChars& Chars) {
    if (startIsOutside(Line, Start)) return 0;
    const auto last = static_cast<std::size_t>(Start - 1);
    // Without a double-byte locale every byte is a character of its own, so a plain backward scan
    // is enough.
    if (!SysLocaleFarEast) {
        for (std::size_t i = last + 1; i-- > 0;)
            if (Chars.Contains(Line[i])) return static_cast<Integer>(i) + 1;
        return 0;
    }
    Integer found = 0;
    // Going backward, a trail byte can't be told apart from a single byte. So the scan runs
    // forward from the line's start, stepping over double-byte characters, and keeps the last
    // match at or before Start.
    for (std::size_t i = 0; i <= last; ++i) {
        if (isLeadByte(Line[i]))
            ++i;
        else if (Chars.Contains(Line[i]))
            found = static_cast<Integer>(i) + 1;
    }
    return found;
}

Integer StrScanForMultiByteChar(const AnsiString& Line, Integer Start) {
    if (!SysLocaleFarEast || startIsOutside(Line, Start)) return 0;
    std::size_t i = static_cast<std::size_t>(Start - 1);
    if (isTrailByte(Line, i)) ++i;
    for (; i < Line.size(); ++i)
        if (isLeadByte(Line[i])) return static_cast<Integer>(i) + 1;
    return 0;
}

Integer StrRScanForMultiByteChar(const AnsiString& Line, Integer Start) {
    if (!SysLocaleFarEast || startIsOutside(Line, Start)) return 0;
    Integer found = 0;
    // Runs forward to find character boundaries and keeps the last lead byte within the first
    // Start bytes; stepping past each lead byte keeps its trail byte from being read as a lead.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Start); ++i) {
        if (!isLeadByte(Line[i])) continue;
        found = static_cast<Integer>(i) + 1;
        ++i;
    }
    return found;
}

const char* GetEOL(const char* P) {
    if (P == nullptr) return nullptr;
    while (*P != '\0' && *P != '\n' && *P != '\r')
        ++P;
    return P;
}

// Text after the first NUL is dropped before the breaks are rewritten: "a\rb\r\nc" gives
// "a\r\nb\r\nc", with the CR LF pair taken as a single break.
AnsiString TextAsInserted(const AnsiString& Text) {
    const AnsiString kept = Text.substr(0, Text.find('\0'));
    AnsiString taken;
    taken.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const char character = kept[i];
        if (character != '\r' && character != '\n') {
            taken += character;
            continue;
        }
        taken += "\r\n";
        if (character == '\r' && i + 1 < kept.size() && kept[i + 1] == '\n') ++i;
    }
    return taken;
}

TBufferCoord EndOfInsertion(TBufferCoord Start, const AnsiString& Text) {
    const std::size_t lastBreak = Text.rfind('\n');
    if (lastBreak == AnsiString::npos)
        return BufferCoord(Start.Char + static_cast<Integer>(Text.size()), Start.Line);
    return BufferCoord(static_cast<Integer>(Text.size() - lastBreak),
                       Start.Line + static_cast<Integer>(std::count(Text.begin(), Text.end(), '\n')));
}

TStringType IsStringType(Word Value) {
    // Only the bare symbol flag is tested here, so a value with C3_SYMBOL and other flags goes on
    // to the symbol classes below.
    if (Value == C3_SYMBOL) return stControl;
    // Half-width values are settled before the full-width tests; one that fits none of the
    // half-width classes gives stNone.
    if ((Value & C3_HALFWIDTH) != 0) {
        if (Value == C3_HALFWIDTH || Value == (C3_HALFWIDTH | C3_ALPHA)) return stHalfNumAlpha;
        if ((Value & (C3_SYMBOL | C3_LEXICAL)) != 0) return stHalfSymbol;
        if ((Value & C3_KATAKANA) != 0) return stHalfKatakana;
        return stNone;
    }
    if (Value == C3_FULLWIDTH || Value == (C3_FULLWIDTH | C3_ALPHA)) return stWideNumAlpha;
    if ((Value & (C3_SYMBOL | C3_LEXICAL)) != 0) return stWideSymbol;
    if ((Value & C3_KATAKANA) != 0) return stWideKatakana;
    if ((Value & C3_HIRAGANA) != 0) return stHiragana;
    if ((Value & C3_IDEOGRAPH) != 0) return stIdeograph;
    return stNone;
}

Integer MinMax(Integer X, Integer Min, Integer Max) {
    // When Min exceeds Max, the result is Min.
    return std::max(std::min(X, Max), Min);
}

void SwapInt(Integer& A, Integer& B) {
    std::swap(A, B);
}

TPoint MaxPoint(const TPoint& P1, const TPoint& P2) {
    const bool secondIsLater = P2.y > P1.y || (P2.y == P1.y && P2.x > P1.x);
    return secondIsLater ? P2 : P1;
}

TPoint MinPoint(const TPoint& P1, const TPoint& P2) {
    const bool secondIsEarlier = P2.y < P1.y || (P2.y == P1.y && P2.x < P1.x);
    return secondIsEarlier ? P2 : P1;
}

std::vector<Integer> GetIntArray(Cardinal Count, Integer InitialValue) {
    return std::vector<Integer>(Count, InitialValue);
}

// A backslash is doubled and a slash becomes backslash-dot, so the result holds no slash and
// DecodeString can reverse it.
AnsiString EncodeString(const AnsiString& S) {
    AnsiString result;
    result.reserve(S.size());
    for (char c : S) {
        if (c == '\\')
            result += "\\\\";
        else if (c == '/')
            result += "\\.";
        else
            result += c;
    }
    return result;
}

AnsiString DecodeString(const AnsiString& S) {
    AnsiString result;
    result.reserve(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (S[i] != '\\') {
            result += S[i];
            continue;
        }
        // The character after the backslash is consumed either way.
        const bool escapedBackslash = i + 1 < S.size() && S[i + 1] == '\\';
        // After a backslash, any character other than a second backslash decodes to a slash, so
        // "\\." gives "/"; a lone backslash at the end also becomes a slash.
        result += escapedBackslash ? '\\' : '/';
        ++i;
    }
    return result;
}

void InternalFillRect(HDC dc, const TRect& rcPaint) {
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rcPaint, nullptr, 0, nullptr);
}

namespace {

constexpr Integer MinGradientSteps = 2;
constexpr Integer MaxGradientSteps = 256;
constexpr Integer ChannelMask = 0xFF;

Integer channel(Integer Rgb, Integer Shift) {
    return (Rgb >> Shift) & ChannelMask;
}

// Band Band of Steps between two RGB values, each channel interpolated on its own.
TColor gradientColor(Integer StartRgb, Integer EndRgb, Integer Band, Integer Steps) {
    Integer colour = 0;
    for (Integer shift : {0, 8, 16}) {
        const Integer start = channel(StartRgb, shift);
        // Band 0 gives the start channel and band Steps - 1 the end channel. Steps is clamped to
        // at least 2 by the caller, so Steps - 1 is not zero. MulDiv rounds, so going from 0 to
        // 255 over 3 steps puts the middle band near 128.
        const Integer value = start + MulDiv(Band, channel(EndRgb, shift) - start, Steps - 1);
        // The mask keeps each channel within 8 bits before it is shifted into place.
        colour |= (value & ChannelMask) << shift;
    }
    return colour;
}

} // namespace

void SynDrawGradient(TCanvas* ACanvas, TColor AStartColor, TColor AEndColor, Integer ASteps,
                     const TRect& ARect, bool AHorizontal) {
    // System colours are resolved to RGB first, so the channels can be read straight from the
    // value.
    const Integer startRgb = ColorToRGB(AStartColor);
    const Integer endRgb = ColorToRGB(AEndColor);
    const Integer steps = MinMax(ASteps, MinGradientSteps, MaxGradientSteps);
    const Integer size = AHorizontal ? ARect.Width() : ARect.Height();
    for (Integer band = 0; band < steps; ++band) {
        TRect area = ARect;
        // Every band edge comes from the same MulDiv formula, so neighbouring bands share an edge
        // and the last one ends exactly at size: a height of 10 in 3 steps gives bands 0-3, 3-7
        // and 7-10.
        const Integer from = MulDiv(band, size, steps);
        const Integer to = MulDiv(band + 1, size, steps);
        if (AHorizontal) {
            area.Left = ARect.Left + from;
            area.Right = ARect.Left + to;
        } else {
            area.Top = ARect.Top + from;
            area.Bottom = ARect.Top + to;
        }
        ACanvas->Brush()->SetColor(gradientColor(startRgb, endRgb, band, steps));
        ACanvas->FillRect(area);
    }
}

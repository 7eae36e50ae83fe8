// Platform flags, code-page conversions with the layer's own UTF-8 and UTF-7
// coders, resource strings and command-line parameters.
#include "unicode/TntSystem.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/win/KernelCalls.h"
#include "platform/win/LastError.h"
#include "platform/win/SystemInfo.h"
#include "unicode/TntSysUtils.h"

#include <array>
#include <cstring>
#include <iconv.h>

// Filled in by ReadPlatformFlags, which runs during static initialization.
bool Win32PlatformIsUnicode = false;
bool Win32PlatformIsXP = false;
// Consulted first by WideLoadResString. When it returns true, its string is used and the record is
// not read.
TWideCustomLoadResString WideCustomLoadResString = nullptr;

namespace {

// The comma expression calls ReadPlatformFlags once during static initialization. The bool exists
// only to carry the call.
const bool platformFlagsRead = (ReadPlatformFlags(), true);

constexpr WideChar ReplacementCharacter = 0xFFFD;
// WideLoadResString treats identifiers at or above this value as addresses of text rather than as
// numbers.
constexpr NativeUInt FirstTextIdentifier = 65536;
// Room for a code page number of up to five digits plus the terminating NUL.
constexpr int LocaleNumberBufferSize = 6;
// Char codes at or above this are already UTF-16, and KeyUnicode returns them unchanged.
constexpr Word FirstNonByteCharCode = 256;

// ---- Code pages the C library converts ----------------------------------------------

// The Windows code pages of the font character sets and locales, which the
// core's single-byte tables do not cover.
struct LibraryCodePage {
    Cardinal codePage;
    const char* name;
};
// Searched one entry at a time by libraryNameOf. A code page that is not listed gives null, and
// the conversion falls back to the core's CodePageToWide or WideToCodePage.
constexpr LibraryCodePage LibraryCodePages[] = {
    {874, "CP874"},   {932, "CP932"},   {936, "CP936"},   {949, "CP949"},   {950, "CP950"},
    {1250, "CP1250"}, {1251, "CP1251"}, {1253, "CP1253"}, {1254, "CP1254"}, {1255, "CP1255"},
    {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"}, {1361, "CP1361"},
};

const char* libraryNameOf(Cardinal codePage) {
    for (const LibraryCodePage& entry : LibraryCodePages)
        if (entry.codePage == codePage) return entry.name;
    return nullptr;
}

// Owns one iconv descriptor. Copying is deleted so that the descriptor is closed only once, and a
// failed iconv_open, which returns (iconv_t)-1, is never closed.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) ::iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of the input; a sequence it cannot convert costs `skip`
    // input bytes and becomes `replacement` in the output.
    std::string run(const std::string& input, std::size_t skip, const std::string& replacement,
                    bool* replaced) {
        std::string output;
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[256];
        // Output is gathered 256 bytes at a time, and each round appends what it wrote. When the
        // input is used up, one more call with null input flushes any shift state, and that round
        // ends the loop whether it succeeds or fails.
        while (true) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const bool finished = inLeft == 0;
            const std::size_t result = finished ? ::iconv(handle_, nullptr, nullptr, &out, &outLeft)
                                                : ::iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1)) {
                if (finished) return output;
                continue;
            }
            // E2BIG means only that the chunk filled up. What was converted is already appended,
            // so the loop goes round again from the same input position.
            if (errno == E2BIG) continue;
            if (finished) return output;
            // The skip is clamped to what is left, so a two-byte skip with one byte left cannot
            // run past the end.
            const std::size_t step = std::min(skip, inLeft);
            in += step;
            inLeft -= step;
            output += replacement;
            if (replaced) *replaced = true;
        }
    }

private:
    iconv_t handle_;
};

WideString wideOfLittleEndianBytes(const std::string& bytes) {
    // An odd trailing byte is dropped; for example, five bytes give two characters.
    WideString text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<WideChar>(static_cast<Byte>(bytes[2 * i]) |
                                        (static_cast<Byte>(bytes[2 * i + 1]) << 8));
    return text;
}

// Writes the low byte first, matching the UTF-16LE name given to iconv.
std::string littleEndianBytesOf(const WideString& text) {
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

// Bytes the code page cannot read become U+FFFD.
WideString libraryDecode(const AnsiString& bytes, const char* name) {
    Converter converter("UTF-16LE", name);
    // If iconv cannot open the pair, the result is empty.
    if (!converter.valid()) return {};
    // The replacement is given as UTF-16LE bytes, because that is the converter's output encoding.
    const std::string replacement = littleEndianBytesOf(WideString(1, ReplacementCharacter));
    return wideOfLittleEndianBytes(converter.run(bytes, 1, replacement, nullptr));
}

// Characters the code page lacks become "?", its default character.
AnsiString libraryEncode(const WideString& text, const char* name, bool* usedDefault) {
    Converter converter(name, "UTF-16LE");
    if (!converter.valid()) return {};
    // Each failure skips one UTF-16 code unit of input and writes one "?". A caller can pass
    // usedDefault to learn whether that happened.
    return converter.run(littleEndianBytesOf(text), sizeof(WideChar), "?", usedDefault);
}

WideString codePageToWide(const AnsiString& bytes, Cardinal codePage) {
    if (const char* name = libraryNameOf(codePage))
        return bytes.empty() ? WideString() : libraryDecode(bytes, name);
    return CodePageToWide(bytes, codePage);
}

AnsiString wideToCodePage(const WideString& text, Cardinal codePage) {
    if (const char* name = libraryNameOf(codePage))
        return text.empty() ? AnsiString() : libraryEncode(text, name, nullptr);
    return WideToCodePage(text, codePage);
}

// ---- UTF-8 --------------------------------------------------------------------------

constexpr Byte ContinuationMask = 0xC0;
constexpr Byte ContinuationTag = 0x80;

constexpr Byte ThreeByteLeadBit = 0x20;

// The length of the sequence a byte starts. Past the four-byte leads, a byte
// with its top bit set starts three bytes when bit 5 is set and two when it
// is not, whatever its other bits: text of the older writers that lean on
// this reads as it always has.
int sequenceLength(Byte lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    // For example, 0xE4 gives 3 and 0xC3 gives 2, and by the same bit test 0xF8 gives 3 and a
    // stray continuation byte 0x85 gives 2.
    return (lead & ThreeByteLeadBit) ? 3 : 2;
}

// Indexed by sequence length. A value below the entry for its length is an overlong form.
constexpr Cardinal SmallestValueOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
constexpr Cardinal LastCodePoint = 0x10FFFF;
constexpr Cardinal FirstSupplementary = 0x10000;

// Values of 0x10000 and above are split into a surrogate pair. For example, 0x1F600 less 0x10000
// is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void appendCodePoint(WideString& text, Cardinal value) {
    if (value < FirstSupplementary) {
        text += static_cast<WideChar>(value);
        return;
    }
    value -= FirstSupplementary;
    text += static_cast<WideChar>(0xD800 + (value >> 10));
    text += static_cast<WideChar>(0xDC00 + (value & 0x3FF));
}

// ---- UTF-7 --------------------------------------------------------------------------

constexpr const char* Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr const char* DirectCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:?";
constexpr const char* OptionalDirectCharacters = "!\"#$%&*;<=>@[]^_`{|}";
constexpr const char* WhiteSpaceCharacters = "\t\r\n ";

struct Utf7Tables {
    // -1 marks bytes outside the alphabet. Both tables cover only 0 to 127, so callers must test c
    // < 0x80 before indexing.
    std::array<SmallInt, 128> base64Value{};
    // Whether a character must be written in base64, with set O written directly.
    std::array<bool, 128> mustEncode{};
};

// Built once, on the first UTF-7 conversion.
const Utf7Tables& utf7Tables() {
    // A function-local static is initialized once, and C++ makes that first initialization
    // thread-safe.
    static const Utf7Tables tables = [] {
        Utf7Tables built;
        built.base64Value.fill(-1);
        // A character's index in the alphabet is its digit value, so 'A' is 0 and '/' is 63.
        for (SmallInt i = 0; Base64Alphabet[i]; ++i)
            built.base64Value[static_cast<Byte>(Base64Alphabet[i])] = i;
        built.mustEncode.fill(true);
        for (const char* set : {DirectCharacters, OptionalDirectCharacters, WhiteSpaceCharacters})
            for (const char* c = set; *c; ++c)
                built.mustEncode[static_cast<Byte>(*c)] = false;
        return built;
    }();
    return tables;
}

// The > 0x7F test comes first, so the table is indexed only below 128.
bool needsBase64(WideChar c) {
    return c > 0x7F || utf7Tables().mustEncode[c];
}

bool isBase64Character(WideChar c) {
    return c < 0x80 && utf7Tables().base64Value[c] >= 0;
}

// Each UTF-16 unit adds 16 bits, and these are written out as six-bit digits. Fewer than six bits
// wait between characters, so three units take exactly eight digits.
class Utf7Encoder {
public:
    AnsiString encode(const WideString& text) {
        for (const WideChar c : text)
            put(c);
        if (inBase64_) flushBits();
        return output_;
    }

private:
    void put(WideChar c) {
        if (needsBase64(c)) {
            if (!inBase64_) {
                output_ += '+';
                // A "+" outside a run is written as "+-" and does not open a run. Inside a run it
                // is encoded like any other character.
                if (c == u'+') {
                    output_ += '-';
                    return;
                }
                inBase64_ = true;
            }
            appendBits(c);
            return;
        }
        if (inBase64_) {
            flushBits();
            // A closing "-" only where the next character could be read as base64.
            if (isBase64Character(c) || c == u'-') output_ += '-';
            inBase64_ = false;
        }
        // Only characters up to 0x7F reach this point, so the narrowing cast keeps the value.
        output_ += static_cast<char>(c);
    }

    void appendBits(WideChar c) {
        bits_ = (bits_ << 16) | c;
        bitCount_ += 16;
        while (bitCount_ >= 6)
            emitSixBits();
    }

    void flushBits() {
        if (bitCount_ == 0) return;
        // Pads the waiting bits with zeros to a full digit; for example, 4 waiting bits are
        // shifted left by 2.
        bits_ <<= 6 - bitCount_;
        bitCount_ = 6;
        emitSixBits();
    }

    void emitSixBits() {
        bitCount_ -= 6;
        output_ += Base64Alphabet[(bits_ >> bitCount_) & 0x3F];
        // Keeps only the bits not yet written, so bits_ holds at most 21 bits after the next shift
        // by 16.
        bits_ &= (1u << bitCount_) - 1;
    }

    AnsiString output_;
    bool inBase64_ = false;
    Cardinal bits_ = 0;
    int bitCount_ = 0;
};

class Utf7Decoder {
public:
    WideString decode(const AnsiString& text) {
        for (const char c : text)
            put(static_cast<Byte>(c));
        // A run still open at the end of the input is closed here, so the padding and emptiness
        // checks still apply to it.
        if (inBase64_) endRun(false);
        // The whole decode is thrown away on any invalid input, even though the bad bytes were
        // already copied into output_.
        if (invalid_) throw ETntGeneralError(SInvalidUTF7);
        return output_;
    }

private:
    void put(Byte c) {
        if (inBase64_) {
            if (isBase64Character(c)) {
                appendBits(static_cast<Cardinal>(utf7Tables().base64Value[c]));
                return;
            }
            // "+-" stands for "+" itself.
            const bool plusSign = c == '-' && runIsEmpty_;
            endRun(plusSign);
            if (plusSign) output_ += u'+';
            // The "-" that ends a run is consumed ("+" is in the alphabet, so never ends one).
            if (c == '-') return;
        }
        if (c == '+') {
            inBase64_ = true;
            // runIsEmpty_ tracks whether any digit has come in this run, and producedNothing_
            // tracks whether a whole UTF-16 unit has.
            runIsEmpty_ = producedNothing_ = true;
            return;
        }
        // Bytes above 0x7F make the input invalid, which decode reports once the whole input has
        // been read.
        if (c > 0x7F) invalid_ = true;
        output_ += static_cast<WideChar>(c);
    }

    // A unit is emitted once 16 bits have gathered. For example, "+AGE-" gives 0, 6 and 4, which
    // is 18 bits; the top 16 are 0x0061, "a", and the two bits left over are zero.
    void appendBits(Cardinal value) {
        runIsEmpty_ = false;
        bits_ = (bits_ << 6) | value;
        bitCount_ += 6;
        if (bitCount_ >= 16) {
            bitCount_ -= 16;
            output_ += static_cast<WideChar>(bits_ >> bitCount_);
            bits_ &= (1u << bitCount_) - 1;
            producedNothing_ = false;
        }
    }

    // A run must write something, and the bits left over must be zero padding.
    void endRun(bool plusSign) {
        // For example, "+!" writes nothing and is not "+-", so it is invalid. Leftover bits that
        // are not zero are invalid too, whatever their number.
        if ((producedNothing_ && !plusSign) || bits_ != 0) invalid_ = true;
        bits_ = 0;
        bitCount_ = 0;
        inBase64_ = false;
    }

    WideString output_;
    bool inBase64_ = false;
    bool runIsEmpty_ = false;
    bool producedNothing_ = false;
    bool invalid_ = false;
    Cardinal bits_ = 0;
    int bitCount_ = 0;
};

// ---- Character sets -----------------------------------------------------------------

struct CharSetCodePage {
    DWORD charSet;
    Cardinal codePage;
};
// What TranslateCharsetInfo answers for the font character sets that have an
// ANSI code page (the symbol set has code page 42).
constexpr CharSetCodePage CharSetCodePages[] = {
    {0, 1252},   {2, 42},     {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950}, {161, 1253},
    {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250},
};

// ---- Command line -------------------------------------------------------------------

// Reads the parameter starting at (or after blanks from) `position`.
const WideChar* nextParameter(const WideChar* position, WideString& parameter) {
    parameter.clear();
    for (;;) {
        // Skips every character at or below a space, control characters included.
        while (*position && *position <= u' ')
            ++position;
        // A leading "" is dropped together with the blanks after it, so an empty quoted parameter
        // does not give the empty result that ends counting in WideParamCount.
        if (position[0] != u'"' || position[1] != u'"') break;
        position += 2;
    }
    // Quotes are removed and blanks inside them are kept; for example, a"b c"d gives ab cd. An
    // unclosed quote runs to the end of the line.
    while (*position > u' ') {
        if (*position != u'"') {
            parameter += *position++;
            continue;
        }
        ++position;
        while (*position && *position != u'"')
            parameter += *position++;
        if (*position) ++position;
    }
    return position;
}

} // namespace

// ---- Platform flags ---------------------------------------------------------------------

void ReadPlatformFlags() {
    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    Win32PlatformIsUnicode = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    // 5.1 is the first XP-level version, and any major version of 6 or above also counts.
    Win32PlatformIsXP =
        (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1) || version.dwMajorVersion >= 6;
}

// ---- Code pages -------------------------------------------------------------------------

Cardinal DefaultSystemCodePage() {
    // Returns the CP_ACP marker for the system ANSI code page rather than looking up its number.
    return CP_ACP;
}

AnsiString WideStringToUTF8(const WideString& S) {
    AnsiString result;
    // A unit takes at most three bytes here; the extra byte allows for a terminator.
    result.reserve(3 * S.size() + 1);
    // Each UTF-16 unit is encoded on its own, so a surrogate pair becomes two three-byte
    // sequences. UTF8ToWideString reads those back as the same two units.
    for (const WideChar c : S) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            // For example, U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(ContinuationTag | (c & 0x3F));
        } else {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(ContinuationTag | ((c >> 6) & 0x3F));
            result += static_cast<char>(ContinuationTag | (c & 0x3F));
        }
    }
    return result;
}

WideString UTF8ToWideString(const AnsiString& S) {
    WideString result;
    result.reserve(S.size());
    for (std::size_t i = 0; i < S.size();) {
        const auto lead = static_cast<Byte>(S[i]);
        const int length = sequenceLength(lead);
        // A sequence cut short at the end of the input makes the whole result empty.
        if (i + length > S.size()) return {};
        // The lead keeps 5, 4 or 3 value bits for lengths 2, 3 and 4, through the masks 0x1F, 0x0F
        // and 0x07.
        Cardinal value = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<Byte>(S[i + k]);
            // Any byte inside a sequence that is not a continuation byte makes the whole result
            // empty.
            if ((next & ContinuationMask) != ContinuationTag) return {};
            value = (value << 6) | (next & 0x3F);
        }
        i += length;
        // For example, F4 90 80 80 decodes to 0x110000 and empties the result. An overlong C0 80
        // decodes to 0, which is below 0x80, and becomes U+FFFD below.
        if (value > LastCodePoint) return {};
        // An overlong form could smuggle a NUL or a delimiter past a check.
        appendCodePoint(result, value < SmallestValueOfLength[length] ? ReplacementCharacter : value);
    }
    return result;
}

AnsiString WideStringToUTF7(const WideString& W) {
    return Utf7Encoder().encode(W);
}

WideString UTF7ToWideString(const AnsiString& S) {
    return Utf7Decoder().decode(S);
}

WideString StringToWideStringEx(const AnsiString& S, Cardinal CodePage) {
    // The UTF-7 and UTF-8 code page numbers go to this file's own coders, never to iconv or the
    // core tables.
    if (CodePage == CP_UTF7_CODE_PAGE) return UTF7ToWideString(S);
    if (CodePage == CP_UTF8_CODE_PAGE) return UTF8ToWideString(S);
    return codePageToWide(S, CodePage);
}

AnsiString WideStringToStringEx(const WideString& W, Cardinal CodePage) {
    if (CodePage == CP_UTF7_CODE_PAGE) return WideStringToUTF7(W);
    if (CodePage == CP_UTF8_CODE_PAGE) return WideStringToUTF8(W);
    return wideToCodePage(W, CodePage);
}

WideString UCS2ToWideString(const AnsiString& S) {
    // Reads little-endian pairs, and an odd trailing byte is dropped.
    return wideOfLittleEndianBytes(S);
}

AnsiString WideStringToUCS2(const WideString& W) {
    AnsiString bytes(W.size() * sizeof(WideChar), '\0');
    // Copies the code units in memory order, with no byte swapping.
    std::memcpy(bytes.data(), W.data(), bytes.size());
    return bytes;
}

// Swaps the bytes in place up to the NUL terminator; for example, 0x00E9 becomes 0xE900.
void StrSwapByteOrder(WideChar* Str) {
    for (; *Str; ++Str)
        *Str = static_cast<WideChar>((*Str >> 8) | (*Str << 8));
}

Cardinal CharSetToCodePage(DWORD CharSet) {
    for (const CharSetCodePage& entry : CharSetCodePages)
        if (entry.charSet == CharSet) return entry.codePage;
    // A character set not in the table raises an OS error carrying ERROR_INVALID_PARAMETER, so no
    // value is returned.
    SetLastError(ERROR_INVALID_PARAMETER);
    RaiseLastOSError();
}

Cardinal LCIDToCodePage(DWORD Locale) {
    char buffer[LocaleNumberBufferSize] = {};
    // The answer is decimal text such as "1252". If the call fails, the buffer stays empty,
    // TryStrToInt fails, and the system's ANSI code page is used.
    GetLocaleInfoA(Locale, LOCALE_IDEFAULTANSICODEPAGE, buffer, LocaleNumberBufferSize);
    Integer codePage = 0;
    return TryStrToInt(buffer, codePage) ? static_cast<Cardinal>(codePage) : GetACP();
}

Cardinal KeyboardCodePage() {
    // The low word of the current thread's keyboard layout handle is its language identifier, and
    // it is used here as the locale.
    return LCIDToCodePage(LOWORD(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0))));
}

Word KeyUnicode(Word CharCode) {
    // Only byte-range codes are converted, as one byte in the keyboard layout's code page.
    if (CharCode >= FirstNonByteCharCode) return CharCode;
    const char byte = static_cast<char>(CharCode);
    const Cardinal codePage = KeyboardCodePage();
    if (const char* name = libraryNameOf(codePage)) {
        const WideString text = libraryDecode(AnsiString(1, byte), name);
        return text.empty() ? 0 : text[0];
    }
    WideChar result = 0;
    // MB_USEGLYPHCHARS maps control bytes to glyph characters. A failed conversion gives 0.
    if (MultiByteToWideChar(codePage, MB_USEGLYPHCHARS, &byte, 1, &result, 1) != 1) return 0;
    return result;
}

// ---- Resource strings and the command line ------------------------------------------------

WideString WideLoadResString(PResStringRec ResStringRec) {
    WideString custom;
    // The hook is consulted before the null check, so it sees null records too.
    if (WideCustomLoadResString && WideCustomLoadResString(ResStringRec, custom)) return custom;
    if (!ResStringRec) return {};
    // The identifier is read as the address of NUL-terminated text.
    if (ResStringRec->Identifier >= FirstTextIdentifier) {
        const AnsiString text = reinterpret_cast<const char*>(ResStringRec->Identifier);
        // A text that is only the three mark bytes is not stripped, and it goes through the
        // code-page path.
        if (text.size() > 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            return UTF8ToWideString(text.substr(3));
        return StringToWideStringEx(text, DefaultSystemCodePage());
    }
    // The program's resources hold no string tables, so a numbered entry has no text.
    return {};
}

Integer WideParamCount() {
    WideString parameter;
    // The first call takes the program name, so it is not counted.
    const WideChar* position = nextParameter(kernel32::GetCommandLineW(), parameter);
    Integer count = 0;
    // Counting stops at the first empty parameter.
    for (position = nextParameter(position, parameter); !parameter.empty();
         position = nextParameter(position, parameter))
        ++count;
    return count;
}

WideString WideParamStr(Integer Index) {
    // Index 0 is the module's file name rather than the first token of the command line.
    if (Index == 0) return WideGetModuleFileName(nullptr);
    WideString parameter;
    const WideChar* position = kernel32::GetCommandLineW();
    for (Integer i = 0;; ++i) {
        position = nextParameter(position, parameter);
        // An index past the last parameter, or a negative one, runs until a parameter comes back
        // empty and returns that empty string.
        if (i == Index || parameter.empty()) return parameter;
    }
}

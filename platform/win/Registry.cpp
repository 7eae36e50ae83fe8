// The keys form a tree in memory, read from the file on first use and written
// back whole after every change. The file is UTF-8 text of this layout:
//
//   Quorvane registry 1
//   [Software\Maker\Program]
//   "Name" = sz:"text"
//   @ = dword:42
//   "Data" = hex(3):01,ff
//
// The first line names the format. A key line holds the path from
// HKEY_CURRENT_USER ("[]" is HKEY_CURRENT_USER itself); every key has its line,
// so empty keys survive. The value lines below it give the name ("@" for the
// default value) in double quotes, the type and the data: "sz" and
// "expand_sz" for a string stored with exactly one terminating NUL, "dword"
// for four bytes, as a decimal number, and "hex(<type number>)" with the bytes
// for anything else. In quoted text "\\", "\"" and "\uHHHH" (a UTF-16 code
// unit: control characters and unpaired surrogates) are escapes; in key paths,
// where "\" separates the names, "%uHHHH" is. Lines starting with ";" and
// blank lines are ignored; a line that cannot be read is skipped, and the
// file is then kept as "<file>.bak" before it is first rewritten.
#include "platform/win/Registry.h"

#include "platform/core/CodePages.h"
#include "platform/core/ConfigurationFolder.h"
#include "platform/core/SysUtils.h"
#include "platform/win/LastError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- The tree -----------------------------------------------------------------------

using Bytes = std::vector<BYTE>;

// 100-nanosecond intervals since 1601, the FILETIME scale.
using FileTimeValue = UInt64;

// One value of a key: its name as first given (the empty name is the default value), its registry
// type number and its raw bytes. String types hold UTF-16 little-endian code units, terminator
// included.
struct RegistryValue {
    WideString name;
    DWORD type = REG_NONE;
    Bytes data;
};

// Every name comparison upper-cases each code unit with WideCharUpper, so "Run" and "RUN" find the
// same key or value.
WideString upperCase(const WideString& text) {
    WideString upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), WideCharUpper);
    return upper;
}

// Children are held by shared pointers, so an open handle keeps a removed key alive. Its `deleted`
// flag then makes every call through that handle fail with ERROR_KEY_DELETED. lastWrite is in
// FILETIME ticks.
struct KeyNode {
    WideString name;
    // By upper-case name, which is also the enumeration order.
    std::map<WideString, std::shared_ptr<KeyNode>> subKeys;
    // Kept in insertion order. That is the order RegEnumValue reports and the order the file lists
    // them.
    std::vector<RegistryValue> values;
    bool deleted = false;
    FileTimeValue lastWrite = 0;

    // Null when no child has this name, ignoring case.
    std::shared_ptr<KeyNode> subKey(const WideString& keyName) const {
        auto found = subKeys.find(upperCase(keyName));
        return found == subKeys.end() ? nullptr : found->second;
    }
    // A linear scan that upper-cases each stored name as it goes. Returns values.end() when no
    // name matches.
    std::vector<RegistryValue>::iterator findValue(const WideString& valueName) {
        const WideString wanted = upperCase(valueName);
        return std::find_if(values.begin(), values.end(),
                            [&](const RegistryValue& value) { return upperCase(value.name) == wanted; });
    }
};

using KeyPointer = std::shared_ptr<KeyNode>;

// The Unix epoch expressed in FILETIME ticks. Adding microseconds × 10 gives a tick count: 1.5 s
// after the epoch is 1,500,000 µs, which is UnixEpochInFileTime + 15,000,000.
constexpr FileTimeValue UnixEpochInFileTime = 116444736000000000ULL;
constexpr FileTimeValue FileTimeTicksPerMicrosecond = 10;

FileTimeValue fileTimeNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    return UnixEpochInFileTime + static_cast<FileTimeValue>(micro) * FileTimeTicksPerMicrosecond;
}

// Marks the whole subtree, so handles open on any descendant also fail with ERROR_KEY_DELETED. The
// nodes stay in memory as long as a handle holds them.
void markDeleted(KeyNode& key) {
    key.deleted = true;
    for (auto& [upper, child] : key.subKeys)
        markDeleted(*child);
}

// ---- Text forms ---------------------------------------------------------------------

constexpr char FormatHeader[] = "Quorvane registry 1";
constexpr WCHAR KeySeparator = u'\\';
constexpr char PathEscape = '%';
constexpr char TextEscape = '\\';
constexpr char DefaultValueName = '@';
constexpr int HexDigitsPerUnit = 4;
// Limit in UTF-16 code units. It is applied both to callers' paths in splitSubKey and to names
// read from the file.
constexpr std::size_t MaxKeyNameLength = 255;

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isHighSurrogate(WCHAR unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(WCHAR unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool isControl(WCHAR unit) {
    return unit < 0x20 || unit == 0x7F;
}

// Builds "<escape>u" plus four upper-case hex digits. With escape '%' and unit 0x25 it gives
// "%u0025". The 8-byte buffer holds those six characters plus the NUL.
std::string hexUnit(char escape, WCHAR unit) {
    char text[8];
    std::snprintf(text, sizeof text, "%cu%04X", escape, static_cast<unsigned>(unit));
    return text;
}

// UTF-8 of the text with control characters, unpaired surrogates and the
// characters `special` picks escaped; `shortForm` gives an escape its
// two-character form when it has one.
std::string escapeText(const WideString& text, char escape, bool (*special)(WCHAR),
                       bool (*shortForm)(WCHAR)) {
    std::string result;
    WideString run;
    auto flushRun = [&] {
        result += UTF8Encode(run);
        run.clear();
    };
    // Units that need no escape gather in `run` and are encoded in one piece, so a surrogate pair
    // reaches UTF8Encode intact. A lone surrogate cannot be UTF-8 and is written as an escape.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const WCHAR unit = text[i];
        const bool pairedHigh = isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
        if (pairedHigh) {
            run += text.substr(i++, 2);
        } else if (isControl(unit) || isHighSurrogate(unit) || isLowSurrogate(unit) || special(unit)) {
            flushRun();
            result += shortForm(unit) ? std::string{escape, static_cast<char>(unit)} : hexUnit(escape, unit);
        } else {
            run += unit;
        }
    }
    flushRun();
    return result;
}

// Serves quoted text both as the chooser of extra escapes and as the short-form test. Only '"' and
// '\' get two-character escapes; control characters and lone surrogates always take the hex form.
bool isQuotedSpecial(WCHAR unit) {
    return unit == u'"' || unit == u'\\';
}
bool isPathSpecial(WCHAR unit) {
    return unit == u'%';
}
bool noShortForm(WCHAR) {
    return false;
}

std::string quote(const WideString& text) {
    return '"' + escapeText(text, TextEscape, isQuotedSpecial, isQuotedSpecial) + '"';
}

// Joins the names with '\'. A name reaching here holds no separator, because splitSubKey and
// isAddressableKeyName rule it out, so the joins are unambiguous. An empty path gives "", which is
// the root's "[]" line.
std::string pathText(const std::vector<WideString>& path) {
    std::string result;
    for (const WideString& name : path) {
        if (!result.empty()) result += '\\';
        result += escapeText(name, PathEscape, isPathSpecial, noShortForm);
    }
    return result;
}

// A name that a path given to the calls can reach: an escape could smuggle
// in a separator or a NUL, which no caller's path can hold.
bool isAddressableKeyName(const WideString& name) {
    // A name passes only if it is non-empty, at most 255 units long, and free of '\' and NUL.
    return !name.empty() && name.size() <= MaxKeyNameLength && name.find(KeySeparator) == WideString::npos &&
           name.find(u'\0') == WideString::npos;
}

// Reads the parts of a line that escapeText wrote, from a starting position on.
class TextReader {
public:
    // Holds a reference to the line, so the line must outlive the reader. readData therefore
    // builds a second reader over its own copy, `rest`.
    TextReader(const std::string& line, std::size_t position) : line_(line), position_(position) {}

    bool atEnd() const { return position_ >= line_.size(); }
    // Gives '\0' past the end, so accept() and the callers' comparisons simply fail at the end of
    // the line instead of reading beyond it.
    char peek() const { return atEnd() ? '\0' : line_[position_]; }
    void skip() { ++position_; }
    void skipBlanks() {
        while (!atEnd() && isBlank(peek()))
            skip();
    }
    bool accept(char expected) {
        if (peek() != expected) return false;
        skip();
        return true;
    }

    // The unit of a "<escape>uHHHH" at the position, consumed.
    std::optional<WCHAR> hexEscape() {
        if (position_ + 2 + HexDigitsPerUnit > line_.size() || line_[position_ + 1] != 'u')
            return std::nullopt;
        const std::string digits = line_.substr(position_ + 2, HexDigitsPerUnit);
        if (!std::all_of(digits.begin(), digits.end(), isHexDigit)) return std::nullopt;
        position_ += 2 + HexDigitsPerUnit;
        return static_cast<WCHAR>(std::stoul(digits, nullptr, 16));
    }

    // A double-quoted string; nothing when it is malformed.
    std::optional<WideString> quotedText() {
        // Raw bytes collect in `pending` and are decoded as UTF-8 at each escape or at the closing
        // quote, so a multibyte sequence is never split. A missing closing quote, or an unknown
        // escape such as \n, makes the whole string malformed.
        if (!accept('"')) return std::nullopt;
        WideString text;
        std::string pending;
        auto flush = [&] {
            text += UTF8Decode(pending);
            pending.clear();
        };
        while (!atEnd()) {
            const char c = peek();
            if (c == '"') {
                skip();
                flush();
                return text;
            }
            if (c != TextEscape) {
                pending += c;
                skip();
                continue;
            }
            flush();
            const char next = position_ + 1 < line_.size() ? line_[position_ + 1] : '\0';
            if (next == '"' || next == '\\') {
                text += static_cast<WCHAR>(next);
                position_ += 2;
            } else if (std::optional<WCHAR> unit = hexEscape()) {
                text += *unit;
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // The names of a key path running to `end`.
    std::optional<std::vector<WideString>> pathNames(std::size_t end) {
        std::vector<WideString> names;
        WideString name;
        std::string pending;
        auto flush = [&] {
            name += UTF8Decode(pending);
            pending.clear();
        };
        // Splits on the raw '\' before anything is decoded. A "%u005C" therefore lands inside a
        // name as a backslash, and the isAddressableKeyName check below rejects it.
        while (position_ < end) {
            const char c = peek();
            if (c == '\\') {
                flush();
                names.push_back(std::move(name));
                name.clear();
                skip();
            } else if (c == PathEscape) {
                flush();
                std::optional<WCHAR> unit = hexEscape();
                if (!unit) return std::nullopt;
                name += *unit;
            } else {
                pending += c;
                skip();
            }
        }
        flush();
        // "[A\B]" gives {A, B}. "[]" gives no names, which is the root. "[A\]" gives {A, ""},
        // which fails the check because names cannot be empty.
        if (!name.empty() || !names.empty()) names.push_back(std::move(name));
        if (!std::all_of(names.begin(), names.end(), isAddressableKeyName)) return std::nullopt;
        return names;
    }

    // A copy of the line from the position on; empty once the end is reached.
    std::string rest() const { return atEnd() ? std::string() : line_.substr(position_); }

private:
    const std::string& line_;
    std::size_t position_;
};

// ---- Values in the file -------------------------------------------------------------

Bytes bytesOfText(const WideString& text) {
    Bytes bytes;
    bytes.reserve(text.size() * 2);
    // Little-endian code units: 'A' (0x0041) becomes the bytes 41 00.
    for (WCHAR unit : text) {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    return bytes;
}

// The code units of string data; an odd last byte is dropped.
WideString textOfBytes(const Bytes& bytes) {
    WideString text;
    text.reserve(bytes.size() / 2);
    // Low byte first. Five bytes give two units; the fifth byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<WCHAR>(bytes[i] | (bytes[i + 1] << 8));
    return text;
}

// Decides whether the A calls convert the data through the ANSI code page. Only REG_SZ and
// REG_EXPAND_SZ also have a text form in the file.
bool isStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The string of data holding one string with exactly one terminator at its end.
std::optional<WideString> plainString(const Bytes& data) {
    // Accepts only an even size of at least 2 with a single zero unit, at the end. The 6 bytes of
    // "ab\0" pass; "a\0b\0" and unterminated data fail. Failing values are written as hex lines,
    // so their bytes come back exactly.
    if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
    WideString text = textOfBytes(data);
    if (text.back() != 0) return std::nullopt;
    text.pop_back();
    if (text.find(u'\0') != WideString::npos) return std::nullopt;
    return text;
}

constexpr std::size_t DwordSize = 4;

// Little-endian. The caller must ensure there are 4 bytes; dataText checks the size. The top byte
// is widened to DWORD before the 24-bit shift, so the shift stays unsigned.
DWORD dwordOf(const Bytes& data) {
    return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24);
}

Bytes bytesOfDword(DWORD value) {
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

constexpr std::string_view StringTag = "sz:";
constexpr std::string_view ExpandStringTag = "expand_sz:";
constexpr std::string_view DwordTag = "dword:";
constexpr std::string_view BytesTagStart = "hex(";
constexpr std::string_view BytesTagEnd = "):";

// Falls back to the hex form whenever a typed form would lose bytes. A REG_DWORD of 3 bytes
// becomes "hex(4):01,02,03", and empty data becomes "hex(<type>):" with nothing after it.
std::string dataText(const RegistryValue& value) {
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ)
        if (std::optional<WideString> text = plainString(value.data))
            return std::string(value.type == REG_SZ ? StringTag : ExpandStringTag) + quote(*text);
    if (value.type == REG_DWORD && value.data.size() == DwordSize)
        return std::string(DwordTag) + std::to_string(dwordOf(value.data));
    std::string text = std::string(BytesTagStart) + std::to_string(value.type) + std::string(BytesTagEnd);
    char digits[4];
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        // Two lower-case hex digits per byte, joined by commas. The 4-byte buffer fits ",ff" and
        // its NUL.
        std::snprintf(digits, sizeof digits, i == 0 ? "%02x" : ",%02x", value.data[i]);
        text += digits;
    }
    return text;
}

std::string valueLine(const RegistryValue& value) {
    // Only the empty name is written as a bare @. A value actually named "@" is quoted, so it
    // stays a separate value on reload.
    const std::string name = value.name.empty() ? std::string(1, DefaultValueName) : quote(value.name);
    return name + " = " + dataText(value);
}

// Empty text gives no bytes, which matches what dataText writes for empty data. Blanks inside an
// item are removed, and each item must then be one or two hex digits: "01, ff" gives {0x01, 0xFF},
// while "1ff" fails.
std::optional<Bytes> hexBytes(const std::string& text) {
    Bytes bytes;
    std::istringstream input(text);
    std::string item;
    while (std::getline(input, item, ',')) {
        item.erase(std::remove_if(item.begin(), item.end(), isBlank), item.end());
        if (item.empty() || item.size() > 2 || !std::all_of(item.begin(), item.end(), isHexDigit))
            return std::nullopt;
        bytes.push_back(static_cast<BYTE>(std::stoul(item, nullptr, 16)));
    }
    return bytes;
}

// Digits only, no sign or blanks, and at most 10 of them, so stoull cannot overflow. "4294967295"
// is accepted and "4294967296" is rejected.
std::optional<DWORD> decimalNumber(const std::string& text) {
    constexpr std::size_t MaxDigits = 10;
    if (text.empty() || text.size() > MaxDigits || !std::all_of(text.begin(), text.end(), isDecimalDigit))
        return std::nullopt;
    const unsigned long long number = std::stoull(text);
    if (number > 0xFFFFFFFFULL) return std::nullopt;
    return static_cast<DWORD>(number);
}

// The type and data after " = ".
bool readData(TextReader& reader, RegistryValue& value) {
    // For the two string types, only blanks may follow the closing quote. The stored data gets a
    // terminating NUL, which is exactly what plainString requires, so writing the value again
    // reproduces the same line.
    const std::string rest = reader.rest();
    auto stringValue = [&](DWORD type, std::size_t prefix) {
        TextReader text(rest, prefix);
        std::optional<WideString> string = text.quotedText();
        text.skipBlanks();
        if (!string || !text.atEnd()) return false;
        value.type = type;
        value.data = bytesOfText(*string + u'\0');
        return true;
    };
    if (rest.starts_with(StringTag)) return stringValue(REG_SZ, StringTag.size());
    if (rest.starts_with(ExpandStringTag)) return stringValue(REG_EXPAND_SZ, ExpandStringTag.size());
    if (rest.starts_with(DwordTag)) {
        std::optional<DWORD> number = decimalNumber(rest.substr(DwordTag.size()));
        // "dword:42" becomes type REG_DWORD with bytes 2A 00 00 00. The value is assigned whole,
        // carrying its name over.
        if (number) value = {value.name, REG_DWORD, bytesOfDword(*number)};
        return number.has_value();
    }
    // The type number is the text between "hex(" and the first "):". The bytes are everything
    // after it.
    const std::size_t close = rest.find(BytesTagEnd);
    if (!rest.starts_with(BytesTagStart) || close == std::string::npos) return false;
    std::optional<DWORD> type =
        decimalNumber(rest.substr(BytesTagStart.size(), close - BytesTagStart.size()));
    std::optional<Bytes> bytes = hexBytes(rest.substr(close + BytesTagEnd.size()));
    if (!type || !bytes) return false;
    value.type = *type;
    value.data = std::move(*bytes);
    return true;
}

// `"Name" = sz:"text"` gives REG_SZ with the bytes of "text\0". A bare @ names the default value.
// Blanks may surround '='.
std::optional<RegistryValue> parseValueLine(const std::string& line) {
    TextReader reader(line, 0);
    RegistryValue value;
    if (!reader.accept(DefaultValueName)) {
        std::optional<WideString> name = reader.quotedText();
        if (!name) return std::nullopt;
        value.name = *name;
    }
    reader.skipBlanks();
    if (!reader.accept('=')) return std::nullopt;
    reader.skipBlanks();
    if (!readData(reader, value)) return std::nullopt;
    return value;
}

// ---- Whole files --------------------------------------------------------------------

void writeKey(const KeyNode& key, std::vector<WideString>& path, std::string& text) {
    // The root gets a "[]" line only when it holds values. Every other key gets its line even when
    // empty, so empty keys survive a reload. Children follow in upper-case order under their
    // original-case names.
    if (!path.empty() || !key.values.empty()) {
        text += "\n[" + pathText(path) + "]\n";
        for (const RegistryValue& value : key.values)
            text += valueLine(value) + "\n";
    }
    for (const auto& [upper, child] : key.subKeys) {
        path.push_back(child->name);
        writeKey(*child, path, text);
        path.pop_back();
    }
}

// The header line, then the tree. Parsing this text back with parseRegistryText rebuilds the same
// keys and values.
std::string registryText(const KeyNode& root) {
    std::string text = FormatHeader;
    text += "\n";
    std::vector<WideString> path;
    writeKey(root, path, text);
    return text;
}

// Creates each missing key along the path with lastWrite set to `time`; keys that already exist
// are left untouched. Parsing passes the file's modification time, createKey passes the current
// time.
KeyPointer descendCreating(const KeyPointer& root, const std::vector<WideString>& path, FileTimeValue time) {
    KeyPointer key = root;
    for (const WideString& name : path) {
        KeyPointer child = key->subKey(name);
        if (!child) {
            child = std::make_shared<KeyNode>();
            child->name = name;
            child->lastWrite = time;
            key->subKeys[upperCase(name)] = child;
        }
        key = child;
    }
    return key;
}

// A value whose name matches, ignoring case, is replaced where it stands and keeps its enumeration
// position. So when a file lists one name twice, the later line wins.
void storeValue(KeyNode& key, RegistryValue value) {
    auto existing = key.findValue(value.name);
    if (existing != key.values.end())
        *existing = std::move(value);
    else
        key.values.push_back(std::move(value));
}

// `complete` turns false when the header is missing or any line was skipped. A load then keeps the
// file as .bak before the first rewrite.
struct ParsedRegistry {
    KeyPointer root = std::make_shared<KeyNode>();
    bool complete = true;
};

// The whole line must be bracketed; the text between the brackets goes to pathNames.
std::optional<std::vector<WideString>> parseKeyLine(const std::string& line) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    TextReader reader(line, 1);
    return reader.pathNames(line.size() - 1);
}

// Empty text is an empty, complete registry. Without the header the text is read again from its
// first line, and the result is marked incomplete.
ParsedRegistry parseRegistryText(const std::string& text, FileTimeValue time) {
    ParsedRegistry parsed;
    parsed.root->lastWrite = time;
    KeyPointer current = parsed.root;
    std::istringstream input(text);
    std::string line;
    if (text.empty()) return parsed;
    if (std::getline(input, line) && line != FormatHeader) {
        // Not written by us: whatever can be read is kept, the file itself too.
        parsed.complete = false;
        input.seekg(0);
    }
    while (std::getline(input, line)) {
        // Drops the '\r' of CRLF line ends, so a file edited elsewhere still parses.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // The values under a key line that cannot be read are skipped with it.
            std::optional<std::vector<WideString>> path = parseKeyLine(line);
            // A null `current` drops every value line up to the next key line. Value lines before
            // any key line go to the root, since `current` starts there.
            current = path ? descendCreating(parsed.root, *path, time) : nullptr;
            parsed.complete = parsed.complete && path.has_value();
            continue;
        }
        std::optional<RegistryValue> value = current ? parseValueLine(line) : std::nullopt;
        if (value) storeValue(*current, std::move(*value));
        // Any skipped value line counts against the file, including one under an unreadable key.
        parsed.complete = parsed.complete && value.has_value();
    }
    return parsed;
}

// ---- The file on disk ---------------------------------------------------------------

std::string defaultRegistryFile() {
    // A non-empty QUORVANE_REGISTRY_FILE wins over the file in the user's configuration folder.
    if (const char* file = std::getenv("QUORVANE_REGISTRY_FILE"); file && *file) return file;
    return UserConfigurationFolder() + "/registry";
}

// Writes a temporary file beside the target and renames it over the target,
// so the file is always either the old or the new registry. 0 or the errno.
int writeAtomically(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    if (!CreatePrivateFolders(target.parent_path())) return errno;
    // mkstemp replaces the X's with unique characters and creates the file. It sits in the
    // target's folder, so the rename stays on one file system.
    std::string temporary = path + ".XXXXXX";
    const int file = ::mkstemp(temporary.data());
    if (file < 0) return errno;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(file, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        // A write of 0 bytes, or a real error, ends the loop. The shortfall is reported below as
        // errno, or EIO when errno is 0.
        if (count <= 0) break;
        written += static_cast<std::size_t>(count);
    }
    int error = written == text.size() ? 0 : (errno ? errno : EIO);
    // fsync runs before the rename, so the new content is on disk before it replaces the old file.
    if (error == 0 && ::fsync(file) != 0) error = errno;
    if (::close(file) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    // On any failure the temporary file is removed and the target stays as it was.
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

constexpr FileTimeValue FileTimeTicksPerSecond = 10000000;
constexpr FileTimeValue NanosecondsPerFileTimeTick = 100;

// A modification time 2 s and 500 ns after the epoch gives UnixEpochInFileTime + 20,000,000 + 5
// ticks. Nanoseconds below 100 are dropped.
FileTimeValue fileTimeOf(const struct stat& status) {
    return UnixEpochInFileTime + static_cast<FileTimeValue>(status.st_mtim.tv_sec) * FileTimeTicksPerSecond +
           static_cast<FileTimeValue>(status.st_mtim.tv_nsec) / NanosecondsPerFileTimeTick;
}

// The whole file into `text`; 0 or the errno (EISDIR for a folder).
int readWholeFile(const std::string& path, std::string& text) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return errno;
    struct stat status {};
    // A folder yields EISDIR, so load treats it as unreadable rather than as an empty registry.
    // `text` is appended to, so callers pass an empty string.
    int error = ::fstat(file, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    char buffer[64 * 1024];
    while (error == 0) {
        const ssize_t count = ::read(file, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) error = errno;
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(file);
    return error;
}

// A registry file reached through a symbolic link is replaced where the link points.
std::string linkTarget(const std::string& path) {
    // canonical follows every link. When it fails, for instance because no file exists yet, the
    // path is used as given. A rename then replaces the link's target and leaves the link in
    // place.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

// ---- Open keys and the registry state -----------------------------------------------

constexpr REGSAM GenericRead = 0x80000000;
constexpr REGSAM GenericWrite = 0x40000000;
constexpr REGSAM GenericAll = 0x10000000;
constexpr REGSAM MaximumAllowed = 0x02000000;

// Specific key bits pass through; other bits are dropped. GENERIC_ALL or MAXIMUM_ALLOWED grant
// KEY_ALL_ACCESS. GENERIC_READ alone yields KEY_READ, and GENERIC_WRITE alone yields KEY_WRITE.
REGSAM specificRights(REGSAM access) {
    REGSAM rights = access & KEY_ALL_ACCESS;
    if (access & (GenericAll | MaximumAllowed)) rights |= KEY_ALL_ACCESS;
    if (access & GenericRead) rights |= KEY_READ;
    if (access & GenericWrite) rights |= KEY_WRITE;
    return rights;
}

// What a handle holds. The shared pointer keeps the node alive after it is deleted, `access` is
// checked by resolveWithRights, and readOnlyHive marks keys of the machine hive, where no change
// is allowed.
struct OpenKey {
    KeyPointer key;
    REGSAM access = 0;
    bool readOnlyHive = false;
};

// Handles count up from 0x100 in steps of 4. Each open takes a new number, so a closed handle does
// not come back as another key's handle.
constexpr UINT_PTR FirstKeyHandle = 0x100;
constexpr UINT_PTR KeyHandleStep = 4;

// A single instance lives behind registry(), and every call locks `mutex` before using it. The
// user tree is loaded from the file on first use. The machine tree stays empty and read-only.
class RegistryState {
public:
    std::mutex mutex;

    // Marks the old tree deleted, so handles opened on it fail with ERROR_KEY_DELETED. The next
    // use of HKEY_CURRENT_USER loads the new file. Entries in openKeys_ stay until they are
    // closed.
    void setFile(const std::string& path) {
        if (userRoot_) markDeleted(*userRoot_);
        userRoot_.reset();
        fileOverride_ = path;
    }

    // What a handle stands for; fails with the reason.
    LSTATUS resolve(HKEY handle, OpenKey& result) {
        // The first use of HKEY_CURRENT_USER loads the file.
        if (handle == HKEY_CURRENT_USER) {
            // A file that is there but cannot be read is no empty registry.
            if (userRoot(); loadError_ != ERROR_SUCCESS) return loadError_;
            result = {userRoot(), KEY_ALL_ACCESS, false};
        } else if (handle == HKEY_LOCAL_MACHINE) {
            // Only ever an empty tree here. readOnlyHive makes every change through it fail with
            // ERROR_ACCESS_DENIED.
            result = {machineRoot_, KEY_READ, true};
        } else {
            auto found = openKeys_.find(handle);
            if (found == openKeys_.end()) return ERROR_INVALID_HANDLE;
            result = found->second;
        }
        // Covers handles whose key was removed, and every handle into a tree dropped by setFile.
        return result.key->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
    }

    // Opening the same key twice gives two independent handles.
    HKEY open(OpenKey key) {
        HKEY handle = reinterpret_cast<HKEY>(nextHandle_);
        nextHandle_ += KeyHandleStep;
        openKeys_[handle] = std::move(key);
        return handle;
    }

    // The predefined roots close successfully and stay usable. An unknown or already closed handle
    // gives ERROR_INVALID_HANDLE.
    LSTATUS close(HKEY handle) {
        if (handle == HKEY_CURRENT_USER || handle == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
        return openKeys_.erase(handle) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    }

    // Saves the tree after a change; on failure `undo` takes the change back.
    LSTATUS commit(const std::function<void()>& undo) {
        // The change is already in the tree. A load error blocks the write, so an unreadable file
        // is never overwritten. A damaged file is kept aside before the save. Any failure runs
        // `undo`, so memory keeps matching the file.
        userRoot();
        LSTATUS status = loadError_;
        if (status == ERROR_SUCCESS) {
            int error = keepDamagedFile();
            if (error == 0) error = save(registryText(*userRoot_));
            if (error != 0) status = OSErrorFromErrno(error);
        }
        if (status != ERROR_SUCCESS) undo();
        return status;
    }

private:
    // A value set to what it already held leaves the file's text as it is:
    // the file is only marked written, as rewriting it would, without the
    // wait for the disk that a rewrite takes.
    int save(const std::string& text) {
        // When the disk already holds this text, utimensat with null times sets the file's times
        // to now instead of rewriting it. Otherwise the file at the link's target is replaced
        // atomically.
        const std::string target = linkTarget(filePath_);
        std::string onDisk;
        if (readWholeFile(target, onDisk) == 0 && onDisk == text &&
            ::utimensat(AT_FDCWD, target.c_str(), nullptr, 0) == 0)
            return 0;
        return writeAtomically(target, text);
    }

    const KeyPointer& userRoot() {
        // Loads lazily. This also reloads after setFile has dropped the tree.
        if (!userRoot_) load();
        return userRoot_;
    }

    void load() {
        // The path is chosen at load time, so a new override only counts after setFile has dropped
        // the tree.
        filePath_ = fileOverride_.empty() ? defaultRegistryFile() : fileOverride_;
        loadError_ = ERROR_SUCCESS;
        damagedFile_ = false;
        userRoot_ = std::make_shared<KeyNode>();
        userRoot_->lastWrite = fileTimeNow();
        std::string text;
        const int error = readWholeFile(filePath_, text);
        // A missing file or missing folder is an empty registry without an error; the first change
        // creates the file.
        if (error == ENOENT || error == ENOTDIR) return;
        // A file that exists but cannot be read must be neither overwritten nor taken as empty.
        if (error != 0) {
            // Every HKEY_CURRENT_USER call and every commit then fail with ERROR_ACCESS_DENIED,
            // and the tree stays empty.
            loadError_ = ERROR_ACCESS_DENIED;
            return;
        }
        struct stat status {};
        ::stat(filePath_.c_str(), &status);
        ParsedRegistry parsed = parseRegistryText(text, fileTimeOf(status));
        userRoot_ = std::move(parsed.root);
        damagedFile_ = !parsed.complete;
    }

    // A file with lines we could not read is kept aside before it is replaced;
    // 0 or the errno that stops the replacement. The copy goes through the
    // loops that carry on after a signal and takes the backup's place whole,
    // so no backup is ever cut short.
    int keepDamagedFile() {
        // Reads the file again at commit time. damagedFile_ is cleared only once the backup is
        // written, so a failed backup blocks the save and is tried again on the next change.
        if (!damagedFile_) return 0;
        std::string text;
        int error = readWholeFile(filePath_, text);
        if (error == 0) error = writeAtomically(filePath_ + ".bak", text);
        if (error != 0) return error;
        damagedFile_ = false;
        return 0;
    }

    // Empty means the default file from defaultRegistryFile.
    std::string fileOverride_;
    std::string filePath_;
    KeyPointer userRoot_;
    KeyPointer machineRoot_ = std::make_shared<KeyNode>();
    LSTATUS loadError_ = ERROR_SUCCESS;
    bool damagedFile_ = false;
    // Handles opened by callers. The predefined roots are not in it.
    std::map<HKEY, OpenKey> openKeys_;
    UINT_PTR nextHandle_ = FirstKeyHandle;
};

// Never freed: a window kept in a static may close its keys at the very end
// of the process.
RegistryState& registry() {
    // Allocated once and never destroyed.
    static RegistryState& state = *new RegistryState;
    return state;
}

// ---- Paths and names from the callers -----------------------------------------------

WideString wideArgument(LPCWSTR text) {
    // A null argument becomes the empty string: an empty sub-key means the key itself, and an
    // empty value name means the default value.
    return text ? WideString(text) : WideString();
}
WideString wideArgument(LPCSTR text) {
    return text ? AnsiToWide(text) : WideString();
}

// The names of a relative sub-key path; a trailing separator is allowed.
LSTATUS splitSubKey(const WideString& subKey, std::vector<WideString>& names) {
    names.clear();
    // "A\B" gives {A, B}. "A\B\" also gives {A, B}, because the loop ends at the trailing
    // separator. "\A" and "A\\B" give ERROR_BAD_PATHNAME. A name over 255 units gives
    // ERROR_INVALID_PARAMETER.
    if (subKey.empty()) return ERROR_SUCCESS;
    if (subKey.front() == KeySeparator) return ERROR_BAD_PATHNAME;
    std::size_t start = 0;
    while (start < subKey.size()) {
        std::size_t end = subKey.find(KeySeparator, start);
        if (end == WideString::npos) end = subKey.size();
        if (end == start) return ERROR_BAD_PATHNAME;
        if (end - start > MaxKeyNameLength) return ERROR_INVALID_PARAMETER;
        names.push_back(subKey.substr(start, end - start));
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

// Null as soon as a name is missing.
KeyPointer descend(KeyPointer key, const std::vector<WideString>& names) {
    for (const WideString& name : names) {
        if (!key) break;
        key = key->subKey(name);
    }
    return key;
}

// Resolves the handle and checks that it carries `rights`.
LSTATUS resolveWithRights(RegistryState& state, HKEY handle, REGSAM rights, OpenKey& key) {
    LSTATUS status = state.resolve(handle, key);
    if (status != ERROR_SUCCESS) return status;
    // Every requested bit must be held: a handle opened with KEY_READ lacks KEY_SET_VALUE and gets
    // ERROR_ACCESS_DENIED.
    return (key.access & rights) == rights ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS resolveForChange(RegistryState& state, HKEY handle, REGSAM rights, OpenKey& key) {
    LSTATUS status = resolveWithRights(state, handle, rights, key);
    // Keys of the machine hive refuse every change, whatever rights the handle holds.
    if (status == ERROR_SUCCESS && key.readOnlyHive) return ERROR_ACCESS_DENIED;
    return status;
}

// ---- Operations on wide names -------------------------------------------------------

LSTATUS openKey(HKEY handle, const WideString& subKey, REGSAM access, PHKEY result) {
    // *result is null on every failure. The new handle's rights come only from `access`, through
    // specificRights; the parent's rights are not checked.
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<WideString> names;
    if (LSTATUS status = splitSubKey(subKey, names); status != ERROR_SUCCESS) return status;
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey parent;
    if (LSTATUS status = state.resolve(handle, parent); status != ERROR_SUCCESS) return status;
    KeyPointer key = descend(parent.key, names);
    if (!key) return ERROR_FILE_NOT_FOUND;
    *result = state.open({key, specificRights(access), parent.readOnlyHive});
    return ERROR_SUCCESS;
}

LSTATUS createKey(HKEY handle, const WideString& subKey, REGSAM access, PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<WideString> names;
    if (LSTATUS status = splitSubKey(subKey, names); status != ERROR_SUCCESS) return status;
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey parent;
    if (LSTATUS status = state.resolve(handle, parent); status != ERROR_SUCCESS) return status;
    KeyPointer existing = descend(parent.key, names);
    if (!existing) {
        // Creating needs KEY_CREATE_SUB_KEY on the parent. An existing key is opened without that
        // check.
        if ((parent.access & KEY_CREATE_SUB_KEY) == 0 || parent.readOnlyHive) return ERROR_ACCESS_DENIED;
        // Remember the first key that has to be made: taking it away undoes the whole creation.
        KeyPointer owner = parent.key;
        std::size_t firstNew = 0;
        // At least one name is missing here, so the walk stops inside `names`. With A present and
        // path A\B\C: owner is A, firstNew is 1, and `missing` is {B, C}.
        while (KeyPointer next = owner->subKey(names[firstNew])) {
            owner = next;
            ++firstNew;
        }
        const FileTimeValue now = fileTimeNow();
        const std::vector<WideString> missing(names.begin() + static_cast<std::ptrdiff_t>(firstNew),
                                              names.end());
        existing = descendCreating(owner, missing, now);
        owner->lastWrite = now;
        const WideString firstKey = upperCase(missing.front());
        // Removing the first new key from its owner takes every key created below it too.
        LSTATUS status = state.commit([&] {
            markDeleted(*owner->subKeys[firstKey]);
            owner->subKeys.erase(firstKey);
        });
        if (status != ERROR_SUCCESS) return status;
        // Set only after the save succeeded; on failure the caller gets the status and a null
        // handle.
        if (disposition) *disposition = REG_CREATED_NEW_KEY;
    } else if (disposition) {
        *disposition = REG_OPENED_EXISTING_KEY;
    }
    *result = state.open({existing, specificRights(access), parent.readOnlyHive});
    return ERROR_SUCCESS;
}

LSTATUS deleteKey(HKEY handle, const WideString& subKey) {
    std::vector<WideString> names;
    if (LSTATUS status = splitSubKey(subKey, names); status != ERROR_SUCCESS) return status;
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey parent;
    if (LSTATUS status = state.resolve(handle, parent); status != ERROR_SUCCESS) return status;
    KeyPointer key = descend(parent.key, names);
    if (!key) return ERROR_FILE_NOT_FOUND;
    // Neither a key with sub-keys nor the handle's own key can go.
    if (parent.readOnlyHive || !key->subKeys.empty() || names.empty()) return ERROR_ACCESS_DENIED;
    // The owner exists, because `key` was found under it.
    std::vector<WideString> ownerPath(names.begin(), names.end() - 1);
    KeyPointer owner = descend(parent.key, ownerPath);
    const WideString upper = upperCase(names.back());
    owner->subKeys.erase(upper);
    // The key has no sub-keys here, so marking it alone covers its whole subtree.
    key->deleted = true;
    const FileTimeValue previousWrite = owner->lastWrite;
    owner->lastWrite = fileTimeNow();
    // Undo puts the same node back and restores the owner's time, so handles opened on it work
    // again.
    return state.commit([&] {
        key->deleted = false;
        owner->subKeys[upper] = key;
        owner->lastWrite = previousWrite;
    });
}

// Needs KEY_SET_VALUE on a key outside the machine hive. `previous` copies the old value whole, so
// undo can restore its type, data and name; undo finds the slot by the name, ignoring case.
LSTATUS setValue(HKEY handle, const WideString& name, DWORD type, Bytes data) {
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey key;
    if (LSTATUS status = resolveForChange(state, handle, KEY_SET_VALUE, key); status != ERROR_SUCCESS)
        return status;
    KeyNode& node = *key.key;
    auto existing = node.findValue(name);
    std::optional<RegistryValue> previous;
    if (existing != node.values.end()) previous = *existing;
    // A value set again keeps its place in the enumeration and the name it was first given.
    storeValue(node, {previous ? previous->name : name, type, std::move(data)});
    node.lastWrite = fileTimeNow();
    return state.commit([&] {
        auto changed = node.findValue(name);
        if (previous)
            *changed = *previous;
        else
            node.values.erase(changed);
    });
}

// The position is remembered so undo reinserts the value at the same enumeration index.
// ERROR_FILE_NOT_FOUND comes before any change and any write.
LSTATUS deleteValue(HKEY handle, const WideString& name) {
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey key;
    if (LSTATUS status = resolveForChange(state, handle, KEY_SET_VALUE, key); status != ERROR_SUCCESS)
        return status;
    KeyNode& node = *key.key;
    auto existing = node.findValue(name);
    if (existing == node.values.end()) return ERROR_FILE_NOT_FOUND;
    const auto position = existing - node.values.begin();
    RegistryValue removed = std::move(*existing);
    node.values.erase(existing);
    node.lastWrite = fileTimeNow();
    return state.commit([&] { node.values.insert(node.values.begin() + position, std::move(removed)); });
}

// ---- Data as the A and W calls see it -----------------------------------------------

struct Wide {
    using Char = WCHAR;
    // Wide callers' bytes are stored exactly as given.
    static Bytes dataIn(DWORD, const BYTE* data, DWORD size) { return Bytes(data, data + size); }
    static Bytes dataOut(const RegistryValue& value) { return value.data; }
    static WideString nameOut(const WideString& name) { return name; }
};

struct Ansi {
    using Char = char;
    // String data is taken as `size` ANSI characters, including any terminator the caller counted,
    // and stored as UTF-16. "ab" plus its NUL, size 3, is stored as 6 bytes.
    static Bytes dataIn(DWORD type, const BYTE* data, DWORD size) {
        if (!isStringType(type)) return Bytes(data, data + size);
        return bytesOfText(AnsiToWide(AnsiString(reinterpret_cast<const char*>(data), size)));
    }
    // String data comes back through the ANSI code page, so the size reported is the ANSI byte
    // count, not the stored UTF-16 size.
    static Bytes dataOut(const RegistryValue& value) {
        if (!isStringType(value.type)) return value.data;
        const AnsiString text = WideToAnsi(textOfBytes(value.data));
        return Bytes(text.begin(), text.end());
    }
    static AnsiString nameOut(const WideString& name) { return WideToAnsi(name); }
};

// Copies data the registry way: a size query without a buffer, ERROR_MORE_DATA
// with the size needed when the buffer is short.
LSTATUS copyData(const Bytes& bytes, LPBYTE data, LPDWORD dataSize) {
    // Without dataSize, only a call that also has no buffer succeeds. Otherwise *dataSize always
    // becomes the size needed. A 10-byte value with an 8-byte buffer gives ERROR_MORE_DATA and 10,
    // and leaves the buffer untouched.
    if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(bytes.size());
    const bool fits = *dataSize >= needed;
    *dataSize = needed;
    if (!data) return ERROR_SUCCESS;
    if (!fits) return ERROR_MORE_DATA;
    std::copy(bytes.begin(), bytes.end(), data);
    return ERROR_SUCCESS;
}

// Copies a name with its terminator; the size goes in with the terminator and
// comes out without it.
template <typename Char, typename Text> LSTATUS copyName(const Text& text, Char* name, LPDWORD nameSize) {
    // For "Run", *nameSize 4 copies "Run\0" and returns 3. With *nameSize 3 the call gives
    // ERROR_MORE_DATA and leaves the size as it was.
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    if (*nameSize < text.size() + 1) return ERROR_MORE_DATA;
    std::copy(text.begin(), text.end(), name);
    name[text.size()] = 0;
    *nameSize = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

// The 64-bit tick count is split into the low and high DWORD halves; a null target is skipped.
void putFileTime(FileTimeValue time, FILETIME* target) {
    if (!target) return;
    target->dwLowDateTime = static_cast<DWORD>(time);
    target->dwHighDateTime = static_cast<DWORD>(time >> 32);
}

template <typename Form>
LSTATUS queryValue(HKEY handle, const WideString& name, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey key;
    if (LSTATUS status = resolveWithRights(state, handle, KEY_QUERY_VALUE, key); status != ERROR_SUCCESS)
        return status;
    auto value = key.key->findValue(name);
    if (value == key.key->values.end()) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    return copyData(Form::dataOut(*value), data, dataSize);
}

template <typename Form>
LSTATUS setValueFrom(HKEY handle, const WideString& name, DWORD type, const BYTE* data, DWORD dataSize) {
    // Null data with size 0 stores an empty value; null data with a positive size is refused.
    if (!data && dataSize > 0) return ERROR_INVALID_PARAMETER;
    return setValue(handle, name, type, data ? Form::dataIn(type, data, dataSize) : Bytes());
}

template <typename Form>
LSTATUS enumKey(HKEY handle, DWORD index, typename Form::Char* name, LPDWORD nameSize,
                typename Form::Char* keyClass, LPDWORD classSize, FILETIME* lastWriteTime) {
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey key;
    if (LSTATUS status = resolveWithRights(state, handle, KEY_ENUMERATE_SUB_KEYS, key);
        status != ERROR_SUCCESS)
        return status;
    // Index i is the i-th child in upper-case name order.
    if (index >= key.key->subKeys.size()) return ERROR_NO_MORE_ITEMS;
    const KeyNode& child = *std::next(key.key->subKeys.begin(), index)->second;
    if (LSTATUS status = copyName(Form::nameOut(child.name), name, nameSize); status != ERROR_SUCCESS)
        return status;
    // Keys have no class: an empty string and a size of 0.
    if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
    if (classSize) *classSize = 0;
    putFileTime(child.lastWrite, lastWriteTime);
    return ERROR_SUCCESS;
}

template <typename Form>
LSTATUS enumValue(HKEY handle, DWORD index, typename Form::Char* name, LPDWORD nameSize, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize) {
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey key;
    if (LSTATUS status = resolveWithRights(state, handle, KEY_QUERY_VALUE, key); status != ERROR_SUCCESS)
        return status;
    if (index >= key.key->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = key.key->values[index];
    if (LSTATUS status = copyName(Form::nameOut(value.name), name, nameSize); status != ERROR_SUCCESS)
        return status;
    if (type) *type = value.type;
    return copyData(Form::dataOut(value), data, dataSize);
}

void putCount(LPDWORD target, std::size_t count) {
    if (target) *target = static_cast<DWORD>(count);
}

// Needs KEY_QUERY_VALUE. Lengths are in code units of the stored UTF-16 names and bytes of the
// stored data, for the A call too. The class and the security descriptor size are always 0.
template <typename Char>
LSTATUS queryInfoKey(HKEY handle, Char* keyClass, LPDWORD classSize, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                     LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                     LPDWORD maxValueLength, LPDWORD securityDescriptorSize, FILETIME* lastWriteTime) {
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey key;
    if (LSTATUS status = resolveWithRights(state, handle, KEY_QUERY_VALUE, key); status != ERROR_SUCCESS)
        return status;
    const KeyNode& node = *key.key;
    std::size_t longestKey = 0;
    for (const auto& [upper, child] : node.subKeys)
        longestKey = std::max(longestKey, child->name.size());
    std::size_t longestName = 0;
    std::size_t largestData = 0;
    for (const RegistryValue& value : node.values) {
        longestName = std::max(longestName, value.name.size());
        largestData = std::max(largestData, value.data.size());
    }
    if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
    putCount(classSize, 0);
    putCount(subKeys, node.subKeys.size());
    putCount(maxSubKeyLength, longestKey);
    putCount(maxClassLength, 0);
    putCount(values, node.values.size());
    putCount(maxValueNameLength, longestName);
    putCount(maxValueLength, largestData);
    putCount(securityDescriptorSize, 0);
    putFileTime(node.lastWrite, lastWriteTime);
    return ERROR_SUCCESS;
}

} // namespace

// The options argument is ignored. The A form converts the sub-key through the ANSI code page.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    return openKey(key, wideArgument(subKey), access, result);
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
    return openKey(key, wideArgument(subKey), access, result);
}

// Class, options and security attributes are ignored. The same path serves both forms once the
// sub-key is wide.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                        const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
    return createKey(key, wideArgument(subKey), access, result, disposition);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access,
                        const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
    return createKey(key, wideArgument(subKey), access, result, disposition);
}

// Takes the lock, so closing cannot race with a call that is resolving the same handle.
LSTATUS RegCloseKey(HKEY key) {
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    return state.close(key);
}

LSTATUS RegFlushKey(HKEY key) {
    // Every change is already in the file; only the handle is checked.
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    OpenKey resolved;
    return state.resolve(key, resolved);
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    return deleteKey(key, wideArgument(subKey));
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    return deleteKey(key, wideArgument(subKey));
}

// The reserved argument is ignored. String types come back in the ANSI code page with a matching
// size.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    return queryValue<Ansi>(key, wideArgument(valueName), type, data, dataSize);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    return queryValue<Wide>(key, wideArgument(valueName), type, data, dataSize);
}

// String types given in ANSI are stored as UTF-16.
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    return setValueFrom<Ansi>(key, wideArgument(valueName), type, data, dataSize);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    return setValueFrom<Wide>(key, wideArgument(valueName), type, data, dataSize);
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName) {
    return deleteValue(key, wideArgument(valueName));
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    return deleteValue(key, wideArgument(valueName));
}

// Names come back in the ANSI code page; the class is always empty.
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                      LPDWORD classSize, FILETIME* lastWriteTime) {
    return enumKey<Ansi>(key, index, name, nameSize, keyClass, classSize, lastWriteTime);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR keyClass,
                      LPDWORD classSize, FILETIME* lastWriteTime) {
    return enumKey<Wide>(key, index, name, nameSize, keyClass, classSize, lastWriteTime);
}

// The name and the string data both come back in the ANSI code page.
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    return enumValue<Ansi>(key, index, name, nameSize, type, data, dataSize);
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) {
    return enumValue<Wide>(key, index, name, nameSize, type, data, dataSize);
}

// A and W share one template, because the class is always empty and nothing else depends on the
// character form.
LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                         LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                         FILETIME* lastWriteTime) {
    return queryInfoKey(key, keyClass, classSize, subKeys, maxSubKeyLength, maxClassLength, values,
                        maxValueNameLength, maxValueLength, securityDescriptorSize, lastWriteTime);
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                         LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                         FILETIME* lastWriteTime) {
    return queryInfoKey(key, keyClass, classSize, subKeys, maxSubKeyLength, maxClassLength, values,
                        maxValueNameLength, maxValueLength, securityDescriptorSize, lastWriteTime);
}

// Under the lock. The new file is read on the next use of HKEY_CURRENT_USER.
void SetRegistryFile(const std::string& nativePath) {
    RegistryState& state = registry();
    std::lock_guard lock(state.mutex);
    state.setFile(nativePath);
}

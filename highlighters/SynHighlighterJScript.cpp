/*
 * Splits each line of JavaScript source into tokens through a 256-entry table of member-function
 * pointers indexed by the current byte. SetLine copies the line and scans its first token; callers
 * then read it through GetToken or GetTokenSpan and call Next until GetEol is true. Words are
 * looked up in one keyword table shared by all instances and built once, which hashes a word's
 * byte sum, length, first and last letter. While Range is rsANSI, Next resumes a block comment
 * instead of dispatching on the byte; GetRange and SetRange carry that state from one line to the
 * next.
 */
#include "highlighters/SynHighlighterJScript.h"

#include "editor/SynEditStrConst.h"
#include "platform/core/CodePages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using TtkTokenKind = TSynJScriptSyn::TtkTokenKind;

// Only ASCII digits, ASCII letters and the underscore count; every byte from 128 up is false, so
// MakeMethodTables sends such bytes to UnknownProc.
constexpr std::array<bool, 256> makeIdentifierTable() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return table;
}

constexpr std::array<bool, 256> IdentifierTable = makeIdentifierTable();

bool isIdentifierChar(char c) {
    return IdentifierTable[static_cast<unsigned char>(c)];
}
// The NUL ends the copied line; CR and LF stop the scanners, so each line break becomes a token of
// its own.
bool isLineEnd(char c) {
    return c == '\0' || c == '\n' || c == '\r';
}
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Control characters and the blank, without NUL and the line breaks.
bool isBlank(char c) {
    // Bytes above 127 fail the test whether char is signed (negative) or unsigned (above 32).
    return c >= 1 && c <= 32 && c != '\n' && c != '\r';
}

// clang-format off
constexpr const char* ReservedWords[] = {
    "abstract", "boolean", "break", "byte", "callee", "case", "catch", "char", "class", "const",
    "constructor", "continue", "debugger", "default", "delete", "do", "double", "else", "enum",
    "export", "extends", "false", "final", "finally", "float", "for", "function", "goto", "if",
    "implements", "import", "in", "instanceof", "int", "interface", "long", "NaN", "native", "new",
    "null", "package", "private", "protected", "prototype", "public", "return", "short", "start",
    "static", "super", "switch", "synchronized", "this", "throw", "throws", "transient", "true", "try",
    "typeof", "var", "void", "while", "with"
};
// Matching is exact in case, so "Null" and "null" are separate entries and "NULL" is a plain
// identifier.
constexpr const char* NonReservedWords[] = {
    "abs", "acos", "action", "alert", "align", "alinkColor", "All", "all", "Anchor", "anchor",
    "anchors", "appCodeName", "Applet", "applets", "appName", "appVersion", "Area", "Arguments",
    "arguments", "Array", "asin", "atan", "atan2", "back", "background", "bgColor", "big", "blink",
    "blur", "body", "bold", "Boolean", "border", "bottom", "Button", "call", "caller", "captureEvents",
    "ceil", "charAt", "charCodeAt", "Checkbox", "checked", "clear", "clearInterval", "clearTimeout",
    "click", "close", "closed", "color", "complete", "concat", "confirm", "cookie", "cos", "current",
    "Date", "defaultChecked", "defaultSelected", "defaultStatus", "defaultValue", "description",
    "display", "document", "domain", "E", "elements", "Embed", "embeds", "enabledPlugin", "encoding",
    "escape", "eval", "event", "exp", "fgColor", "filename", "FileUpload", "find", "fixed", "Float",
    "floor", "focus", "fontcolor", "fontsize", "Form", "form", "forms", "forward", "Frame", "frames",
    "fromCharCode", "Function", "getDate", "getDay", "getElementById", "getFullYear", "getHours",
    "getMilliseconds", "getMinutes", "getMonth", "getSeconds", "getTime", "getTimezoneOffset",
    "getUTCDate", "getUTCDay", "getUTCFullYear", "getUTCHours", "getUTCMilliseconds", "getUTCMinutes",
    "getUTCMonth", "getUTCSeconds", "getYear", "Global", "go", "handleEvent", "hash", "height",
    "Hidden", "History", "history", "home", "host", "hostname", "href", "hspace", "Image", "images",
    "index", "indexOf", "Infinity", "innerHeight", "innerWidth", "input", "isFinite", "isNaN",
    "italics", "java", "javaEnabled", "join", "lastIndexOf", "lastModified", "Layer", "layers", "left",
    "length", "Link", "link", "linkColor", "links", "LN10", "LN2", "Location", "location",
    "locationbar", "log", "LOG10E", "LOG2E", "logon", "lowsrc", "match", "Math", "max", "MAX_VALUE",
    "menubar", "method", "MimeType", "mimeTypes", "min", "MIN_VALUE", "moveBy", "moveTo", "name",
    "Navigator", "navigator", "NEGATIVE_INFINITY", "netscape", "next", "Null", "Number", "Object",
    "open", "opener", "Option", "options", "outerHeight", "outerWidth", "Packages", "pageX",
    "pageXOffset", "pageY", "pageYOffset", "parent", "parse", "parseFloat", "parseInt", "Password",
    "pathname", "personalbar", "PI", "platform", "Plugin", "plugins", "port", "POSITIVE_INFINITY",
    "pow", "previous", "print", "prompt", "protocol", "Radio", "random", "referrer", "refresh",
    "RegExp", "releaseEvents", "reload", "replace", "Reset", "reset", "resizeBy", "resizeTo", "reverse",
    "right", "round", "routeEvent", "screen", "scroll", "scrollbars", "scrollBy", "scrollTo", "search",
    "Select", "select", "selected", "selectedIndex", "self", "setDate", "setFullYear", "setHours",
    "setInterval", "setMilliseconds", "setMinutes", "setMonth", "setSeconds", "setTime", "setTimeout",
    "setUTCDate", "setUTCFullYear", "setUTCHours", "setUTCMilliseconds", "setUTCMinutes", "setUTCMonth",
    "setUTCSeconds", "setYear", "sin", "slice", "small", "sort", "split", "sqrt", "SQRT1_2", "SQRT2",
    "src", "status", "statusbar", "stop", "strike", "String", "style", "sub", "Submit", "submit",
    "substr", "substring", "suffixes", "sup", "tags", "taint", "taintEnabled", "tan", "target", "Text",
    "text", "Textarea", "title", "toGMTString", "toLocaleString", "toLowerCase", "toolbar", "top",
    "toSource", "toString", "toUpperCase", "toUTCString", "type", "Undefined", "undefined", "unescape",
    "untaint", "unwatch", "URL", "userAgent", "UTC", "value", "valueOf", "visibility", "vlinkColor",
    "vspace", "watch", "width", "Window", "window", "write", "writeln", "zIndex"
};
// "onclick" in lower case is not found and stays a plain identifier.
constexpr const char* EventNames[] = {
    "onAbort", "onBlur", "onChange", "onClick", "onDblClick", "onError", "onFocus", "onKeyDown",
    "onKeyPress", "onKeyUp", "onLoad", "onMouseDown", "onMouseMove", "onMouseOut", "onMouseOver",
    "onMouseUp", "onReset", "onSelect", "onSubmit", "onUnload"
};
// clang-format on

struct TKeyword {
    std::string_view Word;
    TtkTokenKind Kind;
};

// A word's place in the keyword table comes from its byte sum, length, first
// and last letter, all known once the word is scanned, so a plain identifier
// is mostly turned away by one empty slot and a keyword by one comparison.
struct TWordShape {
    std::uint32_t ByteSum;
    std::size_t Length;
    char First;
    char Last;
};

// 2048 slots keep linear probing short for the three lists, and every keyword index plus one fits
// in the 16-bit slot values.
constexpr int KeywordSlotBits = 11;
constexpr std::size_t KeywordSlotCount = std::size_t{1} << KeywordSlotBits;
// Fibonacci hashing: the product's top bits depend on all bits of the packed key, so words that
// differ only in their low bits still spread out.
constexpr std::uint64_t FibonacciMultiplier = 0x9E3779B97F4A7C15;

std::size_t slotOf(const TWordShape& shape) {
    // Packs the four features into one integer, for "if": 207 (105 + 102) | 2 << 12 | 'i' << 17 |
    // 'f' << 25. The fields may overlap for long words; that only adds collisions, which kindOf
    // resolves by comparing the text.
    const std::uint64_t key = shape.ByteSum | shape.Length << 12 |
                              std::uint64_t{static_cast<unsigned char>(shape.First)} << 17 |
                              std::uint64_t{static_cast<unsigned char>(shape.Last)} << 25;
    // Keeps the top 11 bits of the 64-bit product, giving a slot from 0 to 2047.
    return static_cast<std::size_t>((key * FibonacciMultiplier) >> (64 - KeywordSlotBits));
}

TWordShape shapeOf(std::string_view word) {
    std::uint32_t sum = 0;
    for (char c : word)
        sum += static_cast<unsigned char>(c);
    // front and back need a non-empty word; each list entry has at least one letter.
    return {sum, word.size(), word.front(), word.back()};
}

// Open addressing: each slot holds one plus the keyword's index, 0 when empty.
struct TKeywordTable {
    std::vector<TKeyword> Keywords;
    std::array<std::uint16_t, KeywordSlotCount> Slots{};
    std::size_t Longest = 0;

    // An equal word added twice would take a second slot further down the chain, and lookups would
    // return the kind of the one reached first.
    void add(std::string_view word, TtkTokenKind kind) {
        std::size_t slot = slotOf(shapeOf(word));
        // Wraps around the end; the loop ends only because the lists leave most of the 2048 slots
        // free.
        while (Slots[slot] != 0)
            slot = (slot + 1) % KeywordSlotCount;
        Keywords.push_back({word, kind});
        Longest = std::max(Longest, word.size());
        // Stored after push_back, so the value is the new entry's index plus one and 0 keeps
        // meaning empty.
        Slots[slot] = static_cast<std::uint16_t>(Keywords.size());
    }

    TtkTokenKind kindOf(const char* start, const TWordShape& shape) const {
        // A word longer than every keyword cannot match, so it is neither hashed nor probed.
        if (shape.Length > Longest) return TSynJScriptSyn::tkIdentifier;
        // Entries are never removed, so the first empty slot on the chain proves the word is
        // absent. Different words can share a slot or a hash, so length and bytes are compared in
        // full.
        for (std::size_t slot = slotOf(shape); Slots[slot] != 0; slot = (slot + 1) % KeywordSlotCount) {
            const TKeyword& keyword = Keywords[Slots[slot] - 1];
            if (keyword.Word.size() == shape.Length &&
                std::memcmp(keyword.Word.data(), start, shape.Length) == 0)
                return keyword.Kind;
        }
        return TSynJScriptSyn::tkIdentifier;
    }
};

TKeywordTable makeKeywordTable() {
    TKeywordTable table;
    auto addAll = [&table](const auto& words, TtkTokenKind kind) {
        for (std::string_view word : words)
            table.add(word, kind);
    };
    // The order of the calls decides which slots each list's words take during probing.
    addAll(ReservedWords, TSynJScriptSyn::tkKey);
    addAll(NonReservedWords, TSynJScriptSyn::tkNonReservedKey);
    addAll(EventNames, TSynJScriptSyn::tkEvent);
    return table;
}

// A function-local static: built on the first call, once for all instances, with initialisation
// the language makes thread-safe.
const TKeywordTable& keywordTable() {
    static const TKeywordTable table = makeKeywordTable();
    return table;
}

// The "@" line shows a token of kind tkUnknown, as no table entry handles that byte.
constexpr const char* SampleSourceLines[] = {
    "// Syntax highlighting",
    "function printNumber()",
    "{",
    "  var number = 1234;",
    "  var x;",
    "  document.write(\"The number is \" + number);",
    "  for (var i = 0; i <= number; i++)",
    "  {",
    "    x++;",
    "    x--;",
    "    x += 1.0;",
    "  }",
    "  i += @; // illegal character",
    "}",
    "body.onLoad = printNumber;",
};

} // namespace

const TClass TSynJScriptSynClass =
    DescribeClass<TSynJScriptSyn, TSynCustomHighlighter>([](TClassBuilder<TSynJScriptSyn>& c) {
        c.Property("CommentAttri", &TSynJScriptSyn::CommentAttri);
        c.Property("EventAttri", &TSynJScriptSyn::EventAttri);
        c.Property("IdentifierAttri", &TSynJScriptSyn::IdentifierAttri);
        c.Property("KeyAttri", &TSynJScriptSyn::KeyAttri);
        c.Property("NonReservedKeyAttri", &TSynJScriptSyn::NonReservedKeyAttri);
        c.Property("NumberAttri", &TSynJScriptSyn::NumberAttri);
        c.Property("SpaceAttri", &TSynJScriptSyn::SpaceAttri);
        c.Property("StringAttri", &TSynJScriptSyn::StringAttri);
        c.Property("SymbolAttri", &TSynJScriptSyn::SymbolAttri);
    });

namespace {
// The static initialiser runs at load time and registers the class; the bool only exists to make
// the lambda run.
const bool registered = [] {
    RegisterPlaceableHighlighter(SynHighlighterClass<TSynJScriptSyn>());
    return true;
}();
} // namespace

// The attributes must exist before AttributeOfKind and the property getters can refer to them.
TSynJScriptSyn::TSynJScriptSyn(TComponent* AOwner) : TSynCustomHighlighter(AOwner) {
    CommentAttri_ = addStyledAttribute(SYNS_AttrComment, TFontStyles{fsItalic});
    IdentifierAttri_ = addStyledAttribute(SYNS_AttrIdentifier, TFontStyles{});
    KeyAttri_ = addStyledAttribute(SYNS_AttrReservedWord, TFontStyles{fsBold});
    NonReservedKeyAttri_ = addStyledAttribute(SYNS_AttrNonReservedKeyword, TFontStyles{});
    EventAttri_ = addStyledAttribute(SYNS_AttrEvent, TFontStyles{});
    NumberAttri_ = addStyledAttribute(SYNS_AttrNumber, TFontStyles{});
    SpaceAttri_ = addStyledAttribute(SYNS_AttrSpace, TFontStyles{});
    StringAttri_ = addStyledAttribute(SYNS_AttrString, TFontStyles{});
    SymbolAttri_ = addStyledAttribute(SYNS_AttrSymbol, TFontStyles{});
    SetAttributesOnChange(TNotifyEvent(this, &TSynJScriptSyn::DefHighlightChange));
    // tkUnknown is drawn like an identifier; tkNull gets no entry and stays nullptr.
    const std::pair<TtkTokenKind, TSynHighlighterAttributes*> kinds[] = {
        {tkComment, CommentAttri_},
        {tkIdentifier, IdentifierAttri_},
        {tkUnknown, IdentifierAttri_},
        {tkKey, KeyAttri_},
        {tkNonReservedKey, NonReservedKeyAttri_},
        {tkEvent, EventAttri_},
        {tkNumber, NumberAttri_},
        {tkSpace, SpaceAttri_},
        {tkString, StringAttri_},
        {tkSymbol, SymbolAttri_}};
    for (const auto& [kind, attribute] : kinds)
        AttributeOfKind[kind] = attribute;
    // The shared keyword table is built here, not while the first line is scanned.
    keywordTable();
    MakeMethodTables();
    SetDefaultFilter(SYNS_FilterJScript);
    // Each new instance starts outside any comment.
    Range = rsUnknown;
}

// Creates the attribute with its style, hands it to AddAttribute and returns the same pointer for
// the field that keeps it.
TSynHighlighterAttributes* TSynJScriptSyn::addStyledAttribute(const char* Name, TFontStyles Style) {
    auto* attribute = new TSynHighlighterAttributes(Name);
    attribute->SetStyle(Style);
    AddAttribute(attribute);
    return attribute;
}

AnsiString TSynJScriptSyn::GetLanguageName() {
    return SYNS_LangJScript;
}

// With the filter set by the constructor, it is stored only after being changed away from the
// default.
bool TSynJScriptSyn::IsFilterStored() const {
    return GetDefaultFilter() != SYNS_FilterJScript;
}

// Numbers, events and non-reserved words have no generic index here; any index not listed gives
// nullptr.
TSynHighlighterAttributes* TSynJScriptSyn::GetDefaultAttribute(Integer Index) const {
    switch (Index) {
    case SYN_ATTR_COMMENT:
        return CommentAttri_;
    case SYN_ATTR_IDENTIFIER:
        return IdentifierAttri_;
    case SYN_ATTR_KEYWORD:
        return KeyAttri_;
    case SYN_ATTR_STRING:
        return StringAttri_;
    case SYN_ATTR_WHITESPACE:
        return SpaceAttri_;
    case SYN_ATTR_SYMBOL:
        return SymbolAttri_;
    default:
        return nullptr;
    }
}

TSynIdentChars TSynJScriptSyn::GetIdentChars() const {
    return WordIdentChars();
}

AnsiString TSynJScriptSyn::GetSampleSource() const {
    return JoinSampleLines(SampleSourceLines);
}

// The tests run in order: NUL, LF and CR are caught before the "c <= 32" blank test, and digits
// before the identifier test, so an identifier starts with a letter or "_". Bytes such as "#",
// "$", "@", "\", "^", "`" and all bytes from 128 up fall through to UnknownProc.
void TSynJScriptSyn::MakeMethodTables() {
    for (int c = 0; c < 256; ++c) {
        TProcTableProc proc = &TSynJScriptSyn::UnknownProc;
        if (c == 0)
            proc = &TSynJScriptSyn::NullProc;
        else if (c == '\n')
            proc = &TSynJScriptSyn::LFProc;
        else if (c == '\r')
            proc = &TSynJScriptSyn::CRProc;
        else if (c <= 32)
            proc = &TSynJScriptSyn::SpaceProc;
        else if (std::string_view("!(),:;<=>?[]{}~").find(static_cast<char>(c)) != std::string_view::npos)
            proc = &TSynJScriptSyn::SymbolProc;
        else if (c == '"' || c == '\'')
            proc = &TSynJScriptSyn::StringProc;
        else if (c == '%')
            proc = &TSynJScriptSyn::ModSymbolProc;
        else if (c == '&')
            proc = &TSynJScriptSyn::AndSymbolProc;
        else if (c == '*')
            proc = &TSynJScriptSyn::StarProc;
        else if (c == '+')
            proc = &TSynJScriptSyn::PlusProc;
        else if (c == '-')
            proc = &TSynJScriptSyn::MinusProc;
        else if (c == '.')
            proc = &TSynJScriptSyn::PointProc;
        else if (c == '/')
            proc = &TSynJScriptSyn::SlashProc;
        else if (c >= '0' && c <= '9')
            proc = &TSynJScriptSyn::NumberProc;
        else if (isIdentifierChar(static_cast<char>(c)))
            proc = &TSynJScriptSyn::IdentProc;
        else if (c == '|')
            proc = &TSynJScriptSyn::OrSymbolProc;
        ProcTable[c] = proc;
    }
}

// ---- Keywords ------------------------------------------------------------------

// Start holds an identifier character; the word's length comes back in Length.
TtkTokenKind TSynJScriptSyn::IdentKind(const char* Start, Integer& Length) {
    // The do-while counts the first character without testing it, so Start must point at an
    // identifier character, as IdentProc's dispatch ensures.
    std::uint32_t sum = 0;
    const char* p = Start;
    do
        sum += static_cast<unsigned char>(*p++);
    while (isIdentifierChar(*p));
    // For "if(" the scan stops at "(", giving sum 207, Length 2, first "i" and last "f", which is
    // found as tkKey; "iff" misses and is tkIdentifier.
    Length = static_cast<Integer>(p - Start);
    // Looked up for every word: the table is fetched once, not at each call.
    static const TKeywordTable& keywords = keywordTable();
    return keywords.kindOf(Start, {sum, static_cast<std::size_t>(Length), *Start, p[-1]});
}

// ---- Token protocol ------------------------------------------------------------

void TSynJScriptSyn::SetLine(const AnsiString& NewValue, Integer ALineNumber) {
    // The copy keeps LinePtr valid whatever happens to the caller's string. Range is left alone,
    // so it carries over from the previous line or from SetRange.
    Line = NewValue;
    LinePtr = Line.c_str();
    ScanPos = 0;
    LineNumber = ALineNumber;
    Next();
}

void TSynJScriptSyn::Next() {
    // The token starts where the last one ended. At the NUL no procedure advances ScanPos, so
    // later calls keep returning tkNull.
    TokenPos = ScanPos;
    if (Range == rsANSI)
        CommentProc();
    else
        (this->*ProcTable[static_cast<unsigned char>(current())])();
}

TSynTokenSpan TSynJScriptSyn::NextTokenSpan() {
    Next();
    return GetTokenSpan();
}

// True once the scan stands on the line's terminating NUL.
bool TSynJScriptSyn::GetEol() const {
    return TokenKind == tkNull;
}

AnsiString TSynJScriptSyn::GetToken() const {
    return AnsiString(LinePtr + TokenPos, ScanPos - TokenPos);
}

Integer TSynJScriptSyn::GetTokenPos() const {
    return TokenPos;
}

Integer TSynJScriptSyn::GetTokenKind() const {
    return TokenKind;
}

TSynJScriptSyn::TtkTokenKind TSynJScriptSyn::GetTokenID() const {
    return TokenKind;
}

TSynRangeValue TSynJScriptSyn::GetRange() const {
    return Range;
}

void TSynJScriptSyn::SetRange(TSynRangeValue Value) {
    // Only the low byte holds the state: 0 is outside a comment, 1 (rsANSI) inside a block
    // comment.
    Range = static_cast<TRangeState>(Value & 0xFF);
}

void TSynJScriptSyn::ResetRange() {
    Range = rsUnknown;
}

// ---- Token procedures ----------------------------------------------------------

void TSynJScriptSyn::advanceIfNextIsOneOf(const char* Characters) {
    // At most three characters: compared in place, not by a library search.
    for (const char* candidate = Characters; *candidate != '\0'; ++candidate) {
        // Takes at most one more character: after "-" in "->" the ">" is taken and the token has
        // length 2; "&&=" gives "&&" and then "=". The loop stops at the list's own NUL, so the
        // line's NUL never matches.
        if (current() == *candidate) {
            ++ScanPos;
            return;
        }
    }
}

// Does not advance, so the end of the line can be asked for again.
void TSynJScriptSyn::NullProc() {
    TokenKind = tkNull;
}

void TSynJScriptSyn::SpaceProc() {
    // The first character may be any control character or blank sent here by the table; only
    // blanks by isBlank follow it.
    ++ScanPos;
    TokenKind = tkSpace;
    while (isBlank(current()))
        ++ScanPos;
}

void TSynJScriptSyn::CRProc() {
    TokenKind = tkSpace;
    ++ScanPos;
    // CR followed by LF is one token of length 2.
    if (current() == '\n') ++ScanPos;
}

void TSynJScriptSyn::LFProc() {
    TokenKind = tkSpace;
    ++ScanPos;
}

void TSynJScriptSyn::SymbolProc() {
    ++ScanPos;
    TokenKind = tkSymbol;
}

void TSynJScriptSyn::AndSymbolProc() {
    TokenKind = tkSymbol;
    ++ScanPos;
    advanceIfNextIsOneOf("&=");
}

void TSynJScriptSyn::OrSymbolProc() {
    TokenKind = tkSymbol;
    ++ScanPos;
    advanceIfNextIsOneOf("|=");
}

void TSynJScriptSyn::PlusProc() {
    TokenKind = tkSymbol;
    ++ScanPos;
    advanceIfNextIsOneOf("+=");
}

void TSynJScriptSyn::MinusProc() {
    TokenKind = tkSymbol;
    ++ScanPos;
    advanceIfNextIsOneOf("-=>");
}

void TSynJScriptSyn::StarProc() {
    TokenKind = tkSymbol;
    ++ScanPos;
    advanceIfNextIsOneOf("=");
}

void TSynJScriptSyn::ModSymbolProc() {
    TokenKind = tkSymbol;
    ++ScanPos;
    advanceIfNextIsOneOf("=");
}

void TSynJScriptSyn::PointProc() {
    TokenKind = tkSymbol;
    ++ScanPos;
    // "..." is one token of three; ".." is two single-dot tokens.
    if (current() == '.' && following() == '.') ScanPos += 2;
}

void TSynJScriptSyn::SlashProc() {
    ++ScanPos;
    switch (current()) {
    case '*':
        TokenKind = tkComment;
        // Range is set before the scan, and scanBlockComment clears it again if the comment closes
        // on this line.
        Range = rsANSI;
        scanBlockComment();
        break;
    case '/':
        TokenKind = tkComment;
        // A line comment stops before CR or LF, which become their own space tokens.
        while (!isLineEnd(current()))
            ++ScanPos;
        break;
    case '=':
        ++ScanPos;
        TokenKind = tkSymbol;
        break;
    default:
        // A lone "/" is a one-character symbol.
        TokenKind = tkSymbol;
    }
}

// Starts on the "*" of "/*": that star never closes the comment, so "/*/" stays open.
void TSynJScriptSyn::scanBlockComment() {
    do {
        ++ScanPos;
        if (current() == '*' && following() == '/') {
            Range = rsUnknown;
            ScanPos += 2;
            return;
        }
    } while (!isLineEnd(current()));
}

void TSynJScriptSyn::CommentProc() {
    // An empty line inside a comment gives tkNull while Range stays rsANSI for the next line.
    if (current() == '\0') {
        TokenKind = tkNull;
        return;
    }
    TokenKind = tkComment;
    do {
        if (current() == '*' && following() == '/') {
            Range = rsUnknown;
            ScanPos += 2;
            return;
        }
        ++ScanPos;
    } while (!isLineEnd(current()));
}

void TSynJScriptSyn::StringProc() {
    TokenKind = tkString;
    const char quote = current();
    // Tested one after the other so that nothing past the line's end is read.
    if (following() == quote && charAt(ScanPos + 2) == quote) ScanPos += 2;
    while (!isLineEnd(current())) {
        ++ScanPos;
        // A quote right after a backslash does not end the string; an unclosed string runs to the
        // end of the line.
        if (current() == quote && charAt(ScanPos - 1) != '\\') break;
    }
    // Includes the closing quote: for "ab" in double quotes the token is 4 characters long.
    if (current() != '\0') ++ScanPos;
}

void TSynJScriptSyn::NumberProc() {
    TokenKind = tkNumber;
    const Integer start = ScanPos;
    ++ScanPos;
    bool hex = false;
    for (;;) {
        const char c = current();
        // "1..5" stops before the two dots, so the range dots are left for PointProc.
        if (c == '.') {
            if (following() == '.') return;
        } else if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) {
            // The letters A to F are taken only once an "x" has been accepted.
            if (!hex) return;
        } else if (c == 'X' || c == 'x') {
            // "x" is taken only as the second character, after a leading "0" and before a hex
            // digit: "0x1F" is one 4-character number, while "0xg" gives "0" and then the
            // identifier "xg".
            if (charAt(start) != '0' || ScanPos != start + 1 || !isHexDigit(following())) return;
            hex = true;
        } else if (c < '0' || c > '9') {
            return;
        }
        ++ScanPos;
    }
}

void TSynJScriptSyn::IdentProc() {
    Integer length = 0;
    // IdentKind both classifies the word and measures it, so the word is scanned once.
    TokenKind = IdentKind(LinePtr + ScanPos, length);
    ScanPos += length;
}

void TSynJScriptSyn::UnknownProc() {
    // A lead byte takes its trail byte along, unless the line ends there.
    if (IsDBCSLeadByte(static_cast<Byte>(current())) && following() != '\0')
        ScanPos += 2;
    else
        ++ScanPos;
    TokenKind = tkUnknown;
}

/*
 * Checks the JavaScript highlighter token by token. Parameterised line cases scan one line from
 * rsUnknown and compare the full token list, then require the scanner to sit at end of line. A
 * keyword test builds one map from three word lists and checks each word and its near-misses for
 * their kind. Further tests cover ranges a block comment carries from line to line, the attribute
 * painted for each token kind, the attributes' names, styles and defaults, and the language name,
 * file filter, identifier characters and sample source.
 */
#include "highlighters/SynHighlighterJScript.h"

#include "highlighters/tests/HighlighterTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>

namespace {

using J = TSynJScriptSyn;

// One input line and the complete token sequence the scanner must produce for it, scanning from
// the start of the line in the unknown range.
struct LineCase {
    const char* Line;
    std::vector<Token> Tokens;
};

// gtest finds this overload by argument-dependent lookup and uses it to name a case in its output;
// only the line is shown, through caseName, not the expected tokens.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << caseName(c.Line);
}

class JScriptLines : public testing::TestWithParam<LineCase> {};

// After the whole line is scanned, the highlighter must rest at end of line with kind tkNull and
// an empty token, so a scan that stops early or overruns fails here too.
TEST_P(JScriptLines, GiveTheseTokens) {
    J highlighter(nullptr);
    EXPECT_EQ(scanLine(highlighter, GetParam().Line, J::rsUnknown), GetParam().Tokens) << GetParam().Line;
    EXPECT_EQ(highlighter.GetTokenKind(), J::tkNull);
    EXPECT_EQ(highlighter.GetToken(), "");
}

// Letter case decides the kind: "null" is reserved but "Null" is a non-reserved keyword, "Date" is
// one but "date" is an identifier, and "onLoad" is an event while "onload" is not.
INSTANTIATE_TEST_SUITE_P(
    Words, JScriptLines,
    testing::Values(
        LineCase{"if", {{"if", J::tkKey}}}, LineCase{"NaN", {{"NaN", J::tkKey}}},
        LineCase{"null Null", {{"null", J::tkKey}, {" ", J::tkSpace}, {"Null", J::tkNonReservedKey}}},
        LineCase{"All all", {{"All", J::tkNonReservedKey}, {" ", J::tkSpace}, {"all", J::tkNonReservedKey}}},
        LineCase{"Date date", {{"Date", J::tkNonReservedKey}, {" ", J::tkSpace}, {"date", J::tkIdentifier}}},
        LineCase{"onLoad onload", {{"onLoad", J::tkEvent}, {" ", J::tkSpace}, {"onload", J::tkIdentifier}}},
        LineCase{"LN10 MAX_VALUE SQRT1_2",
                 {{"LN10", J::tkNonReservedKey},
                  {" ", J::tkSpace},
                  {"MAX_VALUE", J::tkNonReservedKey},
                  {" ", J::tkSpace},
                  {"SQRT1_2", J::tkNonReservedKey}}},
        LineCase{"synchronized getUTCMilliseconds onMouseOver",
                 {{"synchronized", J::tkKey},
                  {" ", J::tkSpace},
                  {"getUTCMilliseconds", J::tkNonReservedKey},
                  {" ", J::tkSpace},
                  {"onMouseOver", J::tkEvent}}},
        // Made of keyword letters, yet no keyword.
        LineCase{"zzzzzzzzzzzz", {{"zzzzzzzzzzzz", J::tkIdentifier}}},
        LineCase{"if2 _x", {{"if2", J::tkIdentifier}, {" ", J::tkSpace}, {"_x", J::tkIdentifier}}}));

// Digits and dots run together as one number ("1.5.3", "5."), but a dot before another dot ends
// it, as "1..2" shows. An exponent is not read, so "1e5" splits after the "1". A hex prefix is
// taken only after a lone leading zero and only when a hex digit follows: "0xg", "0x" and "10x1"
// all stop before the "x".
INSTANTIATE_TEST_SUITE_P(
    Numbers, JScriptLines,
    testing::Values(
        LineCase{"1234", {{"1234", J::tkNumber}}}, LineCase{"0x1F", {{"0x1F", J::tkNumber}}},
        LineCase{"0X1f", {{"0X1f", J::tkNumber}}}, LineCase{"1.5.3", {{"1.5.3", J::tkNumber}}},
        LineCase{"1e5", {{"1", J::tkNumber}, {"e5", J::tkIdentifier}}},
        LineCase{"1..2", {{"1", J::tkNumber}, {".", J::tkSymbol}, {".", J::tkSymbol}, {"2", J::tkNumber}}},
        LineCase{"0xg", {{"0", J::tkNumber}, {"xg", J::tkIdentifier}}},
        LineCase{"10x1", {{"10", J::tkNumber}, {"x1", J::tkIdentifier}}},
        LineCase{"0x", {{"0", J::tkNumber}, {"x", J::tkIdentifier}}}, LineCase{"5.", {{"5.", J::tkNumber}}}));

// A backslash escapes the next character, and a string with no closing quote runs to the end of
// the line. A doubled quote does not end the string: "\"\"\"x\"" is one token.
INSTANTIATE_TEST_SUITE_P(
    Strings, JScriptLines,
    testing::Values(
        LineCase{R"('It\'s')", {{R"('It\'s')", J::tkString}}},
        LineCase{R"("a" + 'b')",
                 {{R"("a")", J::tkString},
                  {" ", J::tkSpace},
                  {"+", J::tkSymbol},
                  {" ", J::tkSpace},
                  {"'b'", J::tkString}}},
        // A quote after two backslashes still counts as escaped.
        LineCase{R"("a\\" b" c)", {{R"("a\\" b")", J::tkString}, {" ", J::tkSpace}, {"c", J::tkIdentifier}}},
        LineCase{R"("a\\")", {{R"("a\\")", J::tkString}}}, LineCase{R"("open)", {{R"("open)", J::tkString}}},
        LineCase{R"(")", {{R"(")", J::tkString}}}, LineCase{R"("")", {{R"("")", J::tkString}}},
        LineCase{R"("""x" y)", {{R"("""x")", J::tkString}, {" ", J::tkSpace}, {"y", J::tkIdentifier}}}));

// Operators are matched greedily from the left, so "&&&=" gives "&&" and then "&=", and "/=",
// "...", "->" are each one symbol. "$" and "@" are not identifier characters and come out as
// tkUnknown. Control bytes such as "\x01" join the surrounding whitespace, and a byte above 127
// standing alone is unknown.
INSTANTIATE_TEST_SUITE_P(
    CommentsAndSymbols, JScriptLines,
    testing::Values(
        LineCase{"a // b", {{"a", J::tkIdentifier}, {" ", J::tkSpace}, {"// b", J::tkComment}}},
        LineCase{"x /= 2",
                 {{"x", J::tkIdentifier},
                  {" ", J::tkSpace},
                  {"/=", J::tkSymbol},
                  {" ", J::tkSpace},
                  {"2", J::tkNumber}}},
        LineCase{"a/b", {{"a", J::tkIdentifier}, {"/", J::tkSymbol}, {"b", J::tkIdentifier}}},
        LineCase{"/*c*/d", {{"/*c*/", J::tkComment}, {"d", J::tkIdentifier}}},
        // Looks like a regular expression; the scanner knows none.
        LineCase{"/ab+c/g",
                 {{"/", J::tkSymbol},
                  {"ab", J::tkIdentifier},
                  {"+", J::tkSymbol},
                  {"c", J::tkIdentifier},
                  {"/", J::tkSymbol},
                  {"g", J::tkIdentifier}}},
        LineCase{"a...b", {{"a", J::tkIdentifier}, {"...", J::tkSymbol}, {"b", J::tkIdentifier}}},
        LineCase{"x->y", {{"x", J::tkIdentifier}, {"->", J::tkSymbol}, {"y", J::tkIdentifier}}},
        LineCase{"&&&=||%=*=++--",
                 {{"&&", J::tkSymbol},
                  {"&=", J::tkSymbol},
                  {"||", J::tkSymbol},
                  {"%=", J::tkSymbol},
                  {"*=", J::tkSymbol},
                  {"++", J::tkSymbol},
                  {"--", J::tkSymbol}}},
        LineCase{"(a[0]){~}",
                 {{"(", J::tkSymbol},
                  {"a", J::tkIdentifier},
                  {"[", J::tkSymbol},
                  {"0", J::tkNumber},
                  {"]", J::tkSymbol},
                  {")", J::tkSymbol},
                  {"{", J::tkSymbol},
                  {"~", J::tkSymbol},
                  {"}", J::tkSymbol}}},
        LineCase{"$x @",
                 {{"$", J::tkUnknown}, {"x", J::tkIdentifier}, {" ", J::tkSpace}, {"@", J::tkUnknown}}},
        LineCase{"\t \x01x\xE9", {{"\t \x01", J::tkSpace}, {"x", J::tkIdentifier}, {"\xE9", J::tkUnknown}}}));

// Every keyword of each kind, as the scanner must classify it whatever the
// lookup behind it; each one's near-misses (a letter short, a letter over,
// the first letter's other case) are identifiers unless they are keywords too.
// clang-format off
const char* const EveryReservedWord =
    "abstract boolean break byte callee case catch char class const constructor continue debugger "
    "default delete do double else enum export extends false final finally float for function goto if "
    "implements import in instanceof int interface long NaN native new null package private protected "
    "prototype public return short start static super switch synchronized this throw throws transient "
    "true try typeof var void while with ";
// Words that scan as tkNonReservedKey. Several differ from a reserved word or an identifier only
// in letter case, so the near-miss check compares them against one another.
const char* const EveryNonReservedWord =
    "abs acos action alert align alinkColor All all Anchor anchor anchors appCodeName Applet applets "
    "appName appVersion Area Arguments arguments Array asin atan atan2 back background bgColor big "
    "blink blur body bold Boolean border bottom Button call caller captureEvents ceil charAt "
    "charCodeAt Checkbox checked clear clearInterval clearTimeout click close closed color complete "
    "concat confirm cookie cos current Date defaultChecked defaultSelected defaultStatus defaultValue "
    "description display document domain E elements Embed embeds enabledPlugin encoding escape eval "
    "event exp fgColor filename FileUpload find fixed Float floor focus fontcolor fontsize Form form "
    "forms forward Frame frames fromCharCode Function getDate getDay getElementById getFullYear "
    "getHours getMilliseconds getMinutes getMonth getSeconds getTime getTimezoneOffset getUTCDate "
    "getUTCDay getUTCFullYear getUTCHours getUTCMilliseconds getUTCMinutes getUTCMonth getUTCSeconds "
    "getYear Global go handleEvent hash height Hidden History history home host hostname href hspace "
    "Image images index indexOf Infinity innerHeight innerWidth input isFinite isNaN italics java "
    "javaEnabled join lastIndexOf lastModified Layer layers left length Link link linkColor links "
    "LN10 LN2 Location location locationbar log LOG10E LOG2E logon lowsrc match Math max MAX_VALUE "
    "menubar method MimeType mimeTypes min MIN_VALUE moveBy moveTo name Navigator navigator "
    "NEGATIVE_INFINITY netscape next Null Number Object open opener Option options outerHeight "
    "outerWidth Packages pageX pageXOffset pageY pageYOffset parent parse parseFloat parseInt "
    "Password pathname personalbar PI platform Plugin plugins port POSITIVE_INFINITY pow previous "
    "print prompt protocol Radio random referrer refresh RegExp releaseEvents reload replace Reset "
    "reset resizeBy resizeTo reverse right round routeEvent screen scroll scrollbars scrollBy "
    "scrollTo search Select select selected selectedIndex self setDate setFullYear setHours "
    "setInterval setMilliseconds setMinutes setMonth setSeconds setTime setTimeout setUTCDate "
    "setUTCFullYear setUTCHours setUTCMilliseconds setUTCMinutes setUTCMonth setUTCSeconds setYear "
    "sin slice small sort split sqrt SQRT1_2 SQRT2 src status statusbar stop strike String style sub "
    "Submit submit substr substring suffixes sup tags taint taintEnabled tan target Text text "
    "Textarea title toGMTString toLocaleString toLowerCase toolbar top toSource toString toUpperCase "
    "toUTCString type Undefined undefined unescape untaint unwatch URL userAgent UTC value valueOf "
    "visibility vlinkColor vspace watch width Window window write writeln zIndex ";
const char* const EveryEventName =
    "onAbort onBlur onChange onClick onDblClick onError onFocus onKeyDown onKeyPress onKeyUp onLoad "
    "onMouseDown onMouseMove onMouseOut onMouseOver onMouseUp onReset onSelect onSubmit onUnload ";
// clang-format on

std::map<std::string, int> everyKeyword() {
    // Maps each word to its expected kind. A word in two lists would keep the kind of the list
    // added last, and would lower the distinct count asserted below.
    std::map<std::string, int> kinds;
    auto addAll = [&kinds](const std::string& words, int kind) {
        // Extraction with >> splits on any whitespace and skips runs of it, so the trailing space
        // after each list yields no empty word.
        std::istringstream in(words);
        for (std::string word; in >> word;)
            kinds[word] = kind;
    };
    addAll(EveryReservedWord, J::tkKey);
    addAll(EveryNonReservedWord, J::tkNonReservedKey);
    addAll(EveryEventName, J::tkEvent);
    return kinds;
}

// Gives "word" with "x" appended, with "_" appended, with its first letter in the other case, and,
// for words longer than one letter, with its last letter dropped. For example, "if" gives "ifx",
// "if_", "If" and "i", while "E" gives only "Ex", "E_" and "e". The word must not be empty, since
// its first character is read.
std::vector<std::string> nearMisses(const std::string& word) {
    std::string otherCase = word;
    // The cast to unsigned char keeps a negative char value out of isupper, where it would be
    // undefined behaviour.
    otherCase[0] = static_cast<char>(
        std::isupper(static_cast<unsigned char>(word[0])) ? std::tolower(word[0]) : std::toupper(word[0]));
    std::vector<std::string> misses{word + "x", word + "_", otherCase};
    if (word.size() > 1) misses.push_back(word.substr(0, word.size() - 1));
    return misses;
}

TEST(JScriptKeywords, EveryKeywordAndItsNearMissesGetTheirKind) {
    const std::map<std::string, int> keywords = everyKeyword();
    // 399 distinct words across the three lists. A word listed twice, or two words run together by
    // a missing space, changes this count.
    ASSERT_EQ(keywords.size(), 399u);
    J highlighter(nullptr);
    // One highlighter serves every scan, because each call to scanLine starts the line from
    // rsUnknown.
    for (const auto& [word, kind] : keywords) {
        EXPECT_EQ(scanLine(highlighter, word, J::rsUnknown), (std::vector<Token>{{word, kind}}));
        for (const std::string& miss : nearMisses(word)) {
            const auto known = keywords.find(miss);
            // A near-miss that is itself listed, such as "All" for "all", must get that word's own
            // kind; any other must be a plain identifier.
            const int expected = known == keywords.end() ? int{J::tkIdentifier} : known->second;
            EXPECT_EQ(scanLine(highlighter, miss, J::rsUnknown), (std::vector<Token>{{miss, expected}}));
        }
    }
}

TEST(JScriptRanges, BlockCommentRunsOnOverLines) {
    J highlighter(nullptr);
    std::vector<TSynRangeValue> ranges;
    const auto lines = scanLines(highlighter, {"a/*b", "", "  more", "c*/d", "/*/"}, ranges);
    EXPECT_EQ(lines[0], (std::vector<Token>{{"a", J::tkIdentifier}, {"/*b", J::tkComment}}));
    EXPECT_TRUE(lines[1].empty());
    EXPECT_EQ(lines[2], (std::vector<Token>{{"  more", J::tkComment}}));
    EXPECT_EQ(lines[3], (std::vector<Token>{{"c*/", J::tkComment}, {"d", J::tkIdentifier}}));
    EXPECT_EQ(lines[4], (std::vector<Token>{{"/*/", J::tkComment}}));
    EXPECT_EQ(ranges,
              (std::vector<TSynRangeValue>{J::rsANSI, J::rsANSI, J::rsANSI, J::rsUnknown, J::rsANSI}));
}

// An unclosed string and a line comment both end with their line, so each line here ends in
// rsUnknown.
TEST(JScriptRanges, StringsAndLineCommentsEndWithTheirLine) {
    J highlighter(nullptr);
    std::vector<TSynRangeValue> ranges;
    scanLines(highlighter, {"\"open", "// note"}, ranges);
    EXPECT_EQ(ranges, (std::vector<TSynRangeValue>{J::rsUnknown, J::rsUnknown}));
}

// Only the low byte of the value is kept, so 0x100 | rsANSI reads back as rsANSI.
TEST(JScriptRanges, SetRangeTakesTheLowByte) {
    J highlighter(nullptr);
    highlighter.SetRange(0x100 | J::rsANSI);
    EXPECT_EQ(highlighter.GetRange(), J::rsANSI);
    highlighter.ResetRange();
    EXPECT_EQ(highlighter.GetRange(), J::rsUnknown);
    // An unknown state scans as normal code.
    EXPECT_EQ(scanLine(highlighter, "x", NullRange), (std::vector<Token>{{"x", J::tkIdentifier}}));
}

TEST(JScriptAttributes, EachKindIsPaintedWithItsAttribute) {
    J highlighter(nullptr);
    // SetLine leaves the highlighter on the line's first token, so GetTokenAttribute reports that
    // token's attribute. An unknown character such as "@" is painted with the identifier
    // attribute.
    const struct {
        const char* Line;
        TSynHighlighterAttributes* Attribute;
    } cases[] = {
        {"//", highlighter.CommentAttri()},
        {"x", highlighter.IdentifierAttri()},
        {"@", highlighter.IdentifierAttri()},
        {"if", highlighter.KeyAttri()},
        {"alert", highlighter.NonReservedKeyAttri()},
        {"onClick", highlighter.EventAttri()},
        {"1", highlighter.NumberAttri()},
        {" ", highlighter.SpaceAttri()},
        {"'s'", highlighter.StringAttri()},
        {";", highlighter.SymbolAttri()},
    };
    for (const auto& c : cases) {
        highlighter.SetLine(c.Line, 0);
        EXPECT_EQ(highlighter.GetTokenAttribute(), c.Attribute) << c.Line;
    }
    // An empty line is at end of line at once and has no attribute.
    highlighter.SetLine("", 0);
    EXPECT_TRUE(highlighter.GetEol());
    EXPECT_EQ(highlighter.GetTokenAttribute(), nullptr);
}

TEST(JScriptAttributes, NamesStylesAndDefaults) {
    J highlighter(nullptr);
    // Attributes are expected by index in alphabetical order of their names.
    const struct {
        const char* Name;
        TFontStyles Style;
    } expected[] = {{"Comment", {fsItalic}}, {"Event", {}},
                    {"Identifier", {}},      {"Non-reserved Keyword", {}},
                    {"Number", {}},          {"Reserved Word", {fsBold}},
                    {"Space", {}},           {"String", {}},
                    {"Symbol", {}}};
    ASSERT_EQ(highlighter.GetAttribCount(), 9);
    for (int i = 0; i < 9; ++i) {
        TSynHighlighterAttributes* attribute = highlighter.GetAttribute(i);
        EXPECT_EQ(attribute->Name(), expected[i].Name);
        EXPECT_EQ(attribute->Style(), expected[i].Style) << expected[i].Name;
        // No attribute brings a colour of its own, and none stores its font style.
        EXPECT_EQ(attribute->Foreground(), clNone);
        EXPECT_EQ(attribute->Background(), clNone);
        EXPECT_FALSE(attribute->GetFontStyleStored());
    }
    EXPECT_EQ(highlighter.GetDefaultAttribute(SYN_ATTR_COMMENT), highlighter.CommentAttri());
    EXPECT_EQ(highlighter.GetDefaultAttribute(SYN_ATTR_IDENTIFIER), highlighter.IdentifierAttri());
    EXPECT_EQ(highlighter.GetDefaultAttribute(SYN_ATTR_KEYWORD), highlighter.KeyAttri());
    EXPECT_EQ(highlighter.GetDefaultAttribute(SYN_ATTR_STRING), highlighter.StringAttri());
    EXPECT_EQ(highlighter.GetDefaultAttribute(SYN_ATTR_WHITESPACE), highlighter.SpaceAttri());
    EXPECT_EQ(highlighter.GetDefaultAttribute(SYN_ATTR_SYMBOL), highlighter.SymbolAttri());
    // Asking for a default attribute of a kind with no mapping gives nullptr.
    EXPECT_EQ(highlighter.GetDefaultAttribute(6), nullptr);
}

TEST(JScriptHighlighter, LanguageFilterAndCharacters) {
    J highlighter(nullptr);
    EXPECT_EQ(J::GetLanguageName(), "JavaScript");
    EXPECT_EQ(highlighter.GetLanguageNameProp(), "JavaScript");
    EXPECT_EQ(highlighter.GetDefaultFilter(), "Javascript Files (*.js)|*.js");
    // The filter counts as stored only once it differs from the default.
    EXPECT_FALSE(highlighter.IsFilterStored());
    highlighter.SetDefaultFilter("Scripts|*.js");
    EXPECT_TRUE(highlighter.IsFilterStored());

    // All 256 byte values are counted: 125 are identifier characters, including "_" and some bytes
    // above 127, but not "$", which matches "$" scanning as tkUnknown.
    const TSynIdentChars chars = highlighter.GetIdentChars();
    int count = 0;
    for (int c = 0; c < 256; ++c)
        count += chars.Contains(static_cast<char>(c)) ? 1 : 0;
    EXPECT_EQ(count, 125);
    EXPECT_TRUE(chars.Contains('_'));
    EXPECT_TRUE(chars.Contains('\xC0'));
    EXPECT_FALSE(chars.Contains('\xD7'));
    EXPECT_FALSE(chars.Contains('\xF7'));
    EXPECT_FALSE(chars.Contains('$'));
}

TEST(JScriptHighlighter, SampleSource) {
    J highlighter(nullptr);
    // The sample has 15 lines joined by CR LF pairs, so the first LF comes right after the first
    // CR, and there is no line break at the end.
    const AnsiString sample = highlighter.GetSampleSource();
    const auto lines = splitLines(sample);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "// Syntax highlighting");
    EXPECT_EQ(lines[12], "  i += @; // illegal character");
    EXPECT_EQ(lines[14], "body.onLoad = printNumber;");
    EXPECT_EQ(sample.find('\n'), sample.find('\r') + 1);
    EXPECT_NE(sample.back(), '\n');
}

} // namespace

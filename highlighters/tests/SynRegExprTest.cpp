/*
 * Checks the TRegExpr engine through its public calls: program listings, compile errors and their
 * positions, modifiers, searches with offsets and line separators, loops and back-references,
 * bounded backtracking, substitution, splitting, replacing and the sub-expression scanner. Helpers
 * in an anonymous namespace each build a fresh TRegExpr, set modifiers before the expression, and
 * reduce the results to strings, vectors or error codes that the tests compare directly. Errors
 * arrive as ERegExpr exceptions, which the helpers catch and turn into codes. Positions are
 * 1-based throughout, and -1 stands for a match or group that took no part.
 */
#include "highlighters/SynRegExpr.h"

#include "platform/core/Classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>

namespace {

// The node names of an expression's program, in program order, from the listing.
std::vector<std::string> nodeNames(const AnsiString& expression, const AnsiString& modifiers = "") {
    TRegExpr regExpr;
    // Modifiers are set before the expression so that its compile already sees them; under 'i',
    // for example, EXACTLY becomes EXACTLY/CI.
    regExpr.SetModifierStr(modifiers);
    regExpr.SetExpression(expression);
    std::vector<std::string> names;
    std::istringstream listing(regExpr.Dump());
    for (std::string line; std::getline(listing, line);) {
        // A listing line reads like " 6:EXACTLY (13) a". The name runs from just after the colon
        // to the next space, here characters 3 to 9, which gives "EXACTLY".
        const size_t colon = line.find(':');
        // Lines with no colon, such as "start a", are skipped. So is the "FirstCharSet:" line,
        // whose colon would otherwise yield a false name.
        if (colon == std::string::npos || line.rfind("FirstCharSet", 0) == 0) continue;
        names.push_back(line.substr(colon + 1, line.find(' ', colon) - colon - 1));
        // Stopping at END keeps any colon-bearing text after the program's last node from being
        // read as a node.
        if (names.back() == "END") break;
    }
    return names;
}

// Returns the first line of the default-modifier listing that holds ":name ", without its last
// character. Dump ends its lines with \r\n and getline strips only the \n, so this drops the \r.
// The trailing space in the search keeps "EXACTLY" from also matching "EXACTLY/CI". Returns ""
// when no node has that name.
std::string listingLine(const AnsiString& expression, const std::string& name) {
    TRegExpr regExpr;
    regExpr.SetExpression(expression);
    std::istringstream listing(regExpr.Dump());
    for (std::string line; std::getline(listing, line);)
        if (line.find(":" + name + " ") != std::string::npos) return line.substr(0, line.size() - 1);
    return "";
}

// The error an expression's compile raises, or none.
struct CompileError {
    // A zero code and position with an empty message mean the compile succeeded.
    Integer code = 0;
    Integer position = 0;
    std::string message;
};

// Compiles explicitly and copies the ERegExpr's code, 1-based position and message. Exceptions of
// any other type pass through to the test.
CompileError compileError(const AnsiString& expression) {
    TRegExpr regExpr;
    regExpr.SetExpression(expression);
    try {
        regExpr.Compile();
    } catch (const ERegExpr& error) {
        return {error.ErrorCode, error.CompilerErrorPos, error.Message};
    }
    return {};
}

// Returns the ErrorCode of an ERegExpr thrown by the action, or 0 if the action finishes.
Integer errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ERegExpr& error) {
        return error.ErrorCode;
    }
    return 0;
}

// The whole match as the text matched, or "<none>".
std::string firstMatch(const AnsiString& expression, const AnsiString& input,
                       const AnsiString& modifiers = "") {
    TRegExpr regExpr;
    regExpr.SetModifierStr(modifiers);
    regExpr.SetExpression(expression);
    return regExpr.Exec(input) ? regExpr.GetMatch(0) : "<none>";
}

// Exec finds the first match and ExecNext each later one, recording each match's 1-based start.
// Empty matches count, and the vector is empty when nothing matches.
std::vector<Integer> allMatchPositions(TRegExpr& regExpr, const AnsiString& input) {
    std::vector<Integer> positions;
    if (regExpr.Exec(input)) {
        do
            positions.push_back(regExpr.GetMatchPos(0));
        while (regExpr.ExecNext());
    }
    return positions;
}

// Copies the list's strings in order so that they can be compared as a vector.
std::vector<std::string> stringsOf(const TStrings& list) {
    std::vector<std::string> strings;
    for (Integer i = 0; i < list.Count(); ++i)
        strings.push_back(list[i]);
    return strings;
}

using Names = std::vector<std::string>;

} // namespace

// ---- Program form -------------------------------------------------------------

TEST(RegExprCompile, ProgramFormOfTheBasicConstructs) {
    // The star binds only to 'b', so 'a' and 'b' land in separate EXACTLY nodes, with STAR before
    // the second.
    EXPECT_EQ(nodeNames("ab*"), (Names{"BRANCH", "EXACTLY", "STAR", "EXACTLY", "END"}));
    EXPECT_EQ(nodeNames("a{2,3}"), (Names{"BRANCH", "BRACES", "EXACTLY", "END"}));
    // The listing shows a counted repeat's bounds after its next offset.
    EXPECT_EQ(listingLine("a{2,3}", "BRACES"), " 6:BRACES (26) {2,3}");
    // A starred group is no simple repeat. It compiles to branches, with BACK looping to the group
    // and a NOTHING branch as the exit. The '+' form differs only in passing through the group
    // once before the first choice.
    EXPECT_EQ(nodeNames("(ab)*"), (Names{"BRANCH", "BRANCH", "OPEN[1]", "BRANCH", "EXACTLY", "CLOSE[1]",
                                         "BACK", "BRANCH", "NOTHING", "END"}));
    EXPECT_EQ(nodeNames("(ab)+"), (Names{"BRANCH", "OPEN[1]", "BRANCH", "EXACTLY", "CLOSE[1]", "BRANCH",
                                         "BACK", "BRANCH", "NOTHING", "END"}));
    // A lazy group repeat uses LOOPENTRY and LOOPNG instead, and the listing shows 2147483646 as
    // its unbounded upper limit.
    EXPECT_EQ(nodeNames("(ab)*?"),
              (Names{"BRANCH", "LOOPENTRY", "OPEN[1]", "BRANCH", "EXACTLY", "CLOSE[1]", "LOOPNG", "END"}));
    EXPECT_EQ(listingLine("(ab)*?", "LOOPNG"), "34:LOOPNG (51)  -> (11) {0,2147483646}");
    EXPECT_EQ(nodeNames("a?"), (Names{"BRANCH", "BRANCH", "EXACTLY", "BRANCH", "NOTHING", "END"}));
    EXPECT_EQ(nodeNames("a??"), (Names{"BRANCH", "BRACESNG", "EXACTLY", "END"}));
    EXPECT_EQ(nodeNames("a+?b*?"), (Names{"BRANCH", "PLUSNG", "EXACTLY", "STARNG", "EXACTLY", "END"}));
    EXPECT_EQ(nodeNames("a|"), (Names{"BRANCH", "EXACTLY", "BRANCH", "NOTHING", "END"}));
    EXPECT_EQ(nodeNames("(a)\\1"),
              (Names{"BRANCH", "OPEN[1]", "BRANCH", "EXACTLY", "CLOSE[1]", "BSUBEXP", "END"}));
    EXPECT_EQ(listingLine("(a)\\1", "BSUBEXP"), "28:BSUBEXP (34)  \\1");
    // Under 'i', both the literal and the back-reference compile to /CI nodes.
    EXPECT_EQ(nodeNames("(a)\\1", "i"),
              (Names{"BRANCH", "OPEN[1]", "BRANCH", "EXACTLY/CI", "CLOSE[1]", "BSUBEXP/CI", "END"}));
}

// Each line holds offset:NAME, the next offset in parentheses, then the operand. "start" names the
// character every match begins with, and FirstCharSet lists the possible first characters. Here
// the offsets step 1, 6, 13, 18, 25: five for a bare node and seven for an EXACTLY holding one
// character.
TEST(RegExprCompile, ListingOfAProgram) {
    TRegExpr regExpr;
    regExpr.SetExpression("ab*");
    EXPECT_EQ(regExpr.Dump(), " 1:BRANCH (25) \r\n"
                              " 6:EXACTLY (13) a\r\n"
                              "13:STAR (25) \r\n"
                              "18:EXACTLY (0)b\r\n"
                              "25:END (0)\r\n"
                              "start a\r\n"
                              "FirstCharSet:a\r\n");
    // Since x* may match nothing, a match can begin with x, with a member of the set or with z.
    // The \x01 member prints as "#1", a '#' followed by its decimal code. "must have z" names the
    // literal that every match contains.
    regExpr.SetExpression("x*[\\x01y]z");
    EXPECT_NE(regExpr.Dump().find("\r\nmust have z\r\nFirstCharSet:#1xy\r\n"), std::string::npos)
        << regExpr.Dump();
    // A leading '^' adds an "anchored" line before the first-character set.
    regExpr.SetExpression("^a");
    EXPECT_NE(regExpr.Dump().find("\r\nanchored \r\nFirstCharSet:a\r\n"), std::string::npos)
        << regExpr.Dump();
    // \s compiles to a full set, and its non-printing members appear in the same '#' plus code
    // form.
    regExpr.SetExpression("\\s");
    EXPECT_NE(regExpr.Dump().find("ANYOFFULLSET (43) #9#10#12#13 \r\n"), std::string::npos) << regExpr.Dump();
}

TEST(RegExprCompile, BracesThatDoNotFormAQuantifierAreText) {
    // A brace with no lower bound is no quantifier, so 'a{,3}' compiles to two literal nodes. The
    // 17-character prefix checks that the first node holds only 'a'.
    EXPECT_EQ(nodeNames("a{,3}"), (Names{"BRANCH", "EXACTLY", "EXACTLY", "END"}));
    EXPECT_EQ(listingLine("a{,3}", "EXACTLY").substr(0, 17), " 6:EXACTLY (13) a");
    // Each of these expressions matches its own text, so searching inside "x…x" must return it
    // whole.
    for (const char* expression : {"a{,3}", "a{x}", "a{2", "a{2,x}", "{2}"}) {
        SCOPED_TRACE(expression);
        EXPECT_EQ(firstMatch(expression, std::string("x") + expression + "x"), expression);
    }
    // '{2,}' has no upper limit and '{2}' stops at two; '{0}' takes no copies, leaving just "b".
    EXPECT_EQ(firstMatch("a{2,}", "aaaaa"), "aaaaa");
    EXPECT_EQ(firstMatch("a{2}", "aaaaa"), "aa");
    EXPECT_EQ(firstMatch("a{0}b", "ab"), "b");
}

TEST(RegExprCompile, SetsEmitTinyOrFullSets) {
    // A set of up to three members compiles to a tiny set. Its operand is sorted ("cab" lists as
    // "abc") and padded by repeating the last member ("[^ab]" gives "abb", "[a]" gives "aaa").
    // Four members need a full set, and a negated four-member set is also emitted as ANYOFFULLSET.
    EXPECT_EQ(listingLine("[abc]", "ANYOFTINYSET"), " 6:ANYOFTINYSET (14) abc");
    EXPECT_EQ(listingLine("[cab]", "ANYOFTINYSET"), " 6:ANYOFTINYSET (14) abc");
    EXPECT_EQ(listingLine("[abcd]", "ANYOFFULLSET"), " 6:ANYOFFULLSET (43) abcd");
    EXPECT_EQ(listingLine("[^ab]", "ANYBUTTINYSET"), " 6:ANYBUTTINYSET (14) abb");
    EXPECT_EQ(listingLine("[a]", "ANYOFTINYSET"), " 6:ANYOFTINYSET (14) aaa");
    EXPECT_EQ(nodeNames("[^abcd]"), (Names{"BRANCH", "ANYOFFULLSET", "END"}));
}

TEST(RegExprCompile, SetMembers) {
    struct Row {
        const char* expression;
        const char* matching;
        const char* notMatching;
    };
    // Each character of "matching" must match on its own, and each character of "notMatching" must
    // be rejected on its own.
    const Row rows[] = {
        {"[\\D]", "D", "1a"},      // only \d, \w and \s are classes inside a set
        {"[\\W\\S]", "WS", "a -"}, //
        {"[\\b]", "b", "\b"},      //
        {"[]a]", "]a", "b"},       // "]" first is a member
        {"[^]a]", "b", "]a"},      //
        {"[a-]", "a-", "b"},       // "-" last is a member
        {"[a-c-e]", "abc-e", "d"}, // after a range "-" is a member
        {"[\\d-z]", "5-z", "y"},   // after a class "-" is a member
        {"[a-\\d]", "a-5", "b"},   // a class cannot end a range
        {"[\\x41-\\x43]", "ABC", "D"}, {"[\\t\\n]", "\t\n", "tn"}, {"[A-C]", "ABC", "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        // The braces build a one-character AnsiString, so the whole match must be exactly that
        // character.
        for (const char* ch = row.matching; *ch; ++ch)
            EXPECT_EQ(firstMatch(row.expression, {*ch}), AnsiString{*ch});
        for (const char* ch = row.notMatching; *ch; ++ch)
            EXPECT_EQ(firstMatch(row.expression, {*ch}), "<none>");
    }
    // 'i' reaches ranges and negations: 'A-C' also admits 'a' and 'c', and '[^a]' also rejects
    // 'A', which leaves "b" in "AaAb".
    EXPECT_EQ(firstMatch("[A-C]+", "xaBcd", "i"), "aBc");
    EXPECT_EQ(firstMatch("[^a]+", "AaAb", "i"), "b");
}

TEST(RegExprCompile, CyrillicRangesFollowTheRModifier) {
    // With r on, as it is by default, '[\xE0-\xFF]' also takes in LowerYo, '[\xC0-\xDF]' takes in
    // UpperYo, and '[\xE0-\xDF]' is accepted and matches all four letters. With r off, the first
    // set loses LowerYo and the last one fails to compile as an invalid range.
    constexpr char LowerYo = '\xB8', UpperYo = '\xA8', LowerA = '\xE0', UpperA = '\xC0';
    EXPECT_EQ(firstMatch("[\xE0-\xFF]", {LowerYo}), AnsiString{LowerYo});
    EXPECT_EQ(firstMatch("[\xC0-\xDF]", {UpperYo}), AnsiString{UpperYo});
    EXPECT_EQ(firstMatch("[\xE0-\xDF]+", {UpperYo, LowerA, UpperA, LowerYo}),
              AnsiString({UpperYo, LowerA, UpperA, LowerYo}));
    EXPECT_EQ(firstMatch("[\xE0-\xFF]", {LowerYo}, "-r"), "<none>");
    EXPECT_EQ(compileError("(?-r)[\xE0-\xDF]").code, reeInvalidRange);
}

TEST(RegExprCompile, WithoutGEveryQuantifierIsNonGreedy) {
    // '-g' turns every quantifier lazy: * compiles to STARNG and a group + to the LOOPNG form. As
    // a result, 'a+' on "aaa" takes a single 'a'.
    EXPECT_EQ(nodeNames("a*", "-g"), (Names{"BRANCH", "STARNG", "EXACTLY", "END"}));
    EXPECT_EQ(nodeNames("(ab)+", "-g"),
              (Names{"BRANCH", "LOOPENTRY", "OPEN[1]", "BRANCH", "EXACTLY", "CLOSE[1]", "LOOPNG", "END"}));
    EXPECT_EQ(firstMatch("a+", "aaa", "-g"), "a");
}

TEST(RegExprCompile, ErrorsCarryCodeAndPosition) {
    struct Row {
        const char* expression;
        Integer code;
        Integer position;
    };
    // Positions are 1-based. For example, 'a**' reports 2, its first star, and 'a{3,2}' reports 6,
    // its closing brace. '(?:a)' is rejected as an unknown modifier because non-capturing groups
    // are not part of the syntax.
    const Row rows[] = {
        {"a**", reeNestedSQP, 2},
        {"a{2}{3}", reeNestedSQP, 4},
        {"*a", reeQPSBFollowsNothing, 1},
        {"a|+", reeQPSBFollowsNothing, 3},
        {"(a", reeCompParseRegUnmatchedBrackets, 2},
        {"a)", reeCompParseRegUnmatchedBrackets2, 1},
        {"a{3,2}", reeBracesMinParamGreaterMax, 6},
        {"a{123456789}", reeBRACESArgTooBig, 2},
        {"[a", reeUnmatchedSqBrackets, 2},
        {"[", reeUnmatchedSqBrackets, 1},
        {"[^", reeUnmatchedSqBrackets, 2},
        {"[b-a]", reeInvalidRange, 4},
        {"a\\", reeTrailingBackSlash, 2},
        {"[a\\", reeParseAtomTrailingBackSlash, 3},
        {"\\x", reeNoHexCodeAfterBSlashX, 2},
        {"\\x4", reeNoHexCodeAfterBSlashX, 3},
        {"\\x{41", reeNoHexCodeAfterBSlashX, 5},
        {"\\xg0", reeBadHexDigit, 2},
        {"\\x{100}", reeHexCodeAfterBSlashXTooBig, 6},
        {"(?#comment", reeUnclosedComment, 10},
        {"(?q)", reeUrecognizedModifier, 1},
        {"(?i", reeUrecognizedModifier, 3},
        {"(?i)*", reePlusStarOperandCouldBeEmpty, 4},
        {"\\b+", reePlusStarOperandCouldBeEmpty, 2},
        {"(a|)*", reePlusStarOperandCouldBeEmpty, 4},
        {"(a*)+", reePlusStarOperandCouldBeEmpty, 4},
        {"(?:a)", reeUrecognizedModifier, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        const CompileError error = compileError(row.expression);
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(error.position, row.position);
    }
    // A message joins the stage, the error text and "(pos N)".
    EXPECT_EQ(compileError("a**").message, "TRegExpr(comp): Nested *?+ (pos 2)");
    EXPECT_EQ(compileError("(a").message, "TRegExpr(comp): ParseReg Unmatched () (pos 2)");
}

// Fourteen groups still compile, and a search fills every one of them; group 14 starts at 14 in
// fourteen 'a's.
TEST(RegExprCompile, FourteenGroupsCompileAndAFifteenthFails) {
    std::string fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen += "(a)";
    EXPECT_EQ(compileError(fourteen).code, 0);
    EXPECT_EQ(compileError(fourteen + "(a)").code, reeCompParseRegTooManyBrackets);
    TRegExpr regExpr;
    regExpr.SetExpression(fourteen);
    ASSERT_TRUE(regExpr.Exec(std::string(14, 'a')));
    EXPECT_EQ(regExpr.GetSubExprMatchCount(), 14);
    EXPECT_EQ(regExpr.GetMatchPos(14), 14);
}

// A failed compile keeps no program, so each later Exec compiles again and throws again.
TEST(RegExprCompile, AFailedCompileLeavesNoProgramAndFailsAgain) {
    TRegExpr regExpr;
    regExpr.SetExpression("a(");
    EXPECT_EQ(errorOf([&] { regExpr.Exec("a"); }), reeCompParseRegUnmatchedBrackets);
    // LastError returns the code once, and the read clears it, so the next read gives reeOk.
    EXPECT_EQ(regExpr.LastError(), reeCompParseRegUnmatchedBrackets);
    EXPECT_EQ(regExpr.LastError(), reeOk);
    EXPECT_EQ(errorOf([&] { regExpr.Exec("a"); }), reeCompParseRegUnmatchedBrackets);
}

TEST(RegExprCompile, ErrorMessages) {
    TRegExpr regExpr;
    // Any code ErrorMsg has no text for yields "Unknown error", and reeModifierUnsupported is
    // among them.
    EXPECT_EQ(regExpr.ErrorMsg(reeOk), "No errors");
    EXPECT_EQ(regExpr.ErrorMsg(reeLoopWithoutEntry), "TRegExpr(exec): Loop Without LoopEntry !");
    EXPECT_EQ(regExpr.ErrorMsg(reeModifierUnsupported), "Unknown error");
    EXPECT_EQ(regExpr.ErrorMsg(12345), "Unknown error");
    try {
        // Exec with no expression throws reeNoExpression at position 0.
        regExpr.Exec("a");
        FAIL() << "no expression";
    } catch (const ERegExpr& error) {
        EXPECT_EQ(error.ErrorCode, reeNoExpression);
        EXPECT_EQ(error.Message, "TRegExpr(exec): Not Assigned Expression Property");
        EXPECT_EQ(error.CompilerErrorPos, 0);
    }
}

// ---- Modifiers ---------------------------------------------------------------

TEST(RegExprModifiers, DefaultsAndModifierString) {
    // The modifier string lists the set letters, then '-', then the cleared ones. By default g, s
    // and r are on and i, m and x are off. Indices 1 to 6 reach single modifiers; index 1 is i and
    // index 4 is g.
    TRegExpr regExpr;
    EXPECT_EQ(regExpr.GetModifierStr(), "gsr-imx");
    const bool expected[] = {false, true, true, true, false, false};
    for (Integer index = 1; index <= 6; ++index)
        EXPECT_EQ(regExpr.GetModifier(index), expected[index - 1]);
    // Letters are read in either case, and a '-' clears the letters after it. The expected strings
    // pin the order in which GetModifierStr prints them.
    regExpr.SetModifierStr("I-gS");
    EXPECT_EQ(regExpr.GetModifierStr(), "ri-sgmx");
    regExpr.SetModifierStr("msx-");
    EXPECT_EQ(regExpr.GetModifierStr(), "xmsri-g");
    // Index 4 is g, which moves from the cleared list to the set one.
    regExpr.SetModifier(4, true);
    EXPECT_EQ(regExpr.GetModifierStr(), "xmgsri");
    // Letters before the bad 'q' still apply, so i is left cleared.
    EXPECT_EQ(errorOf([&] { regExpr.SetModifierStr("-iq"); }), reeModifierUnsupported);
    EXPECT_FALSE(regExpr.GetModifier(1)) << "letters before the bad one are applied";
    // Indices outside 1 to 6 throw in both the getter and the setter.
    EXPECT_EQ(errorOf([&] { regExpr.SetModifier(0, true); }), reeModifierUnsupported);
    EXPECT_EQ(errorOf([&] { regExpr.GetModifier(7); }), reeModifierUnsupported);
}

TEST(RegExprModifiers, ParseModifiersStr) {
    // ParseModifiersStr edits the mask it is given: a letter sets its bit, a letter after '-'
    // clears it, and other bits stay. The bits shown are 1 for i, 8 for g and 16 for m, that is 1
    // << (index - 1). Starting from 0, "iM-x" gives 17, "-i" then leaves 16, and "g:" adds 8
    // before failing on ':'.
    Integer mask = 0;
    EXPECT_TRUE(TRegExpr::ParseModifiersStr("", mask));
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(TRegExpr::ParseModifiersStr("iM-x", mask));
    EXPECT_EQ(mask, 1 | 16);
    EXPECT_TRUE(TRegExpr::ParseModifiersStr("-i", mask));
    EXPECT_EQ(mask, 16);
    EXPECT_FALSE(TRegExpr::ParseModifiersStr("g:", mask));
    EXPECT_EQ(mask, 16 | 8);
}

TEST(RegExprModifiers, TheConstructorCopiesTheGlobalsButNeverX) {
    // The constructor copies the global defaults when it runs, so later changes to them do not
    // reach the object. Even with X set, x stays off.
    RegExprModifierI = true;
    RegExprModifierX = true;
    TRegExpr regExpr;
    // Resetting the globals right away keeps later tests on the defaults.
    RegExprModifierI = false;
    RegExprModifierX = false;
    EXPECT_EQ(regExpr.GetModifierStr(), "gsri-mx");
}

TEST(RegExprModifiers, AnInlineModifierLastsToTheEndOfItsGroup) {
    // '(?i)' inside a group ends at the group's ')', so the 'c' after it stays case-sensitive, and
    // '(?-i)' ends it sooner. '(?#…)' is dropped, and under '(?x)' spaces and text from '#' to the
    // line end are ignored.
    EXPECT_EQ(firstMatch("(a(?i)b)c", "aBc"), "aBc");
    EXPECT_EQ(firstMatch("(a(?i)b)c", "aBC"), "<none>");
    EXPECT_EQ(firstMatch("(?i)a(?-i)b", "Ab"), "Ab");
    EXPECT_EQ(firstMatch("(?i)a(?-i)b", "AB"), "<none>");
    EXPECT_EQ(firstMatch("a(?#note)b", "ab"), "ab");
    EXPECT_EQ(firstMatch("(?x) a b # note\n c", "abc"), "abc");
}

TEST(RegExprModifiers, ChangingAModifierRecompiles) {
    // A modifier changed after the expression takes effect at the next Exec.
    TRegExpr regExpr;
    regExpr.SetExpression("abc");
    EXPECT_FALSE(regExpr.Exec("ABC"));
    regExpr.SetModifier(1, true);
    EXPECT_TRUE(regExpr.Exec("ABC"));
}

TEST(RegExprModifiers, CaseInverter) {
    // The static inverter swaps ASCII case and a set of high-byte pairs, which these values pin
    // down; '\xDF' maps to itself.
    EXPECT_EQ(TRegExpr::InvertCaseFunction('a'), 'A');
    EXPECT_EQ(TRegExpr::InvertCaseFunction('A'), 'a');
    EXPECT_EQ(TRegExpr::InvertCaseFunction('1'), '1');
    EXPECT_EQ(TRegExpr::InvertCaseFunction('\xE9'), '\xC9');
    EXPECT_EQ(TRegExpr::InvertCaseFunction('\xC9'), '\xE9');
    EXPECT_EQ(TRegExpr::InvertCaseFunction('\xFF'), '\x9F');
    EXPECT_EQ(TRegExpr::InvertCaseFunction('\xDF'), '\xDF');
    EXPECT_EQ(firstMatch("\xE9t\xE9", "\xC9T\xC9", "i"), "\xC9T\xC9");

    // An object's own inverter is used for literals, sets and back-references.
    struct SwapXY : TObject {
        // Swaps only 'x' and 'y' and returns every other character unchanged, capitals included.
        AnsiChar Invert(AnsiChar ch) const { return ch == 'x' ? 'y' : ch == 'y' ? 'x' : ch; }
    } swap;
    TRegExpr regExpr;
    // The inverter is bound to the object's method, and with 'i' the literal, the set and the
    // back-reference all use it. Each 'x' then accepts 'y', while 'X' is no longer a case partner.
    regExpr.InvertCase = TRegExprInvertCaseFunction(&swap, &SwapXY::Invert);
    regExpr.SetModifierStr("i");
    regExpr.SetExpression("x[x](x)\\1");
    ASSERT_TRUE(regExpr.Exec("yyyy"));
    EXPECT_FALSE(regExpr.Exec("XXXX"));
    // 'xyz' on "xxyxz" fails at 1 (z against y) and at 2 (z against x). It matches "yxz" at 3,
    // with x paired to y and y paired to x.
    regExpr.SetExpression("xyz");
    ASSERT_TRUE(regExpr.Exec("xxyxz"));
    EXPECT_EQ(regExpr.GetMatchPos(0), 3);
}

// ---- Searching -------------------------------------------------------------------

TEST(RegExprSearch, EmptyMatchAtTheEndAndExecNext) {
    // An empty input holds one empty match at 1, one past its end, and nothing after it.
    TRegExpr regExpr;
    regExpr.SetExpression("a*");
    ASSERT_TRUE(regExpr.Exec(""));
    EXPECT_EQ(regExpr.GetMatchPos(0), 1);
    EXPECT_EQ(regExpr.GetMatchLen(0), 0);
    EXPECT_FALSE(regExpr.ExecNext());

    // After an empty match, ExecNext moves one character on. So 'a*' on "baab" gives an empty
    // match at 1, "aa" at 2, then empty matches at 4 and 5.
    EXPECT_EQ(allMatchPositions(regExpr, "baab"), (std::vector<Integer>{1, 2, 4, 5}));
    regExpr.SetExpression("$");
    regExpr.SetInputString("abc");
    // ExecPos accepts the offset one past the end, where '$' still matches.
    ASSERT_TRUE(regExpr.ExecPos(4));
    EXPECT_EQ(regExpr.GetMatchPos(0), 4);
}

TEST(RegExprSearch, Offsets) {
    TRegExpr regExpr;
    regExpr.SetExpression("b");
    regExpr.SetInputString("abc");
    // 'b' sits at 2, so a search from 2 finds it and one from 3 or later does not. Offset 0
    // throws, while 5, two past the end, simply fails.
    EXPECT_TRUE(regExpr.ExecPos(2));
    EXPECT_FALSE(regExpr.ExecPos(3));
    EXPECT_FALSE(regExpr.ExecPos(4));
    EXPECT_FALSE(regExpr.ExecPos(5));
    EXPECT_EQ(errorOf([&] { regExpr.ExecPos(0); }), reeOffsetMustBeGreaterThen0);
    // Exec with an Integer offset searches the input that is already set.
    EXPECT_TRUE(regExpr.Exec(Integer{1}));
    EXPECT_EQ(regExpr.GetMatchPos(0), 2);
}

// A search in place behaves as a search of the rest of the text.
TEST(RegExprSearch, ExecFromSearchesTheRestAsIfItWereTheWholeText) {
    // The 11 characters include the NUL, which ExecFrom treats as ordinary text, unlike Exec with
    // a string.
    const AnsiString text("ab cd\0ef cd", 11); // the NUL does not end it
    TRegExpr regExpr;
    regExpr.SetExpression("^c|\\bd|cd$");
    struct Case {
        Integer from;
        Integer position;
        AnsiString match;
    };
    // Positions are relative to the start offset. From 1, only 'cd$' holds, at 10. From 4 the rest
    // begins with 'c', and from 5 with 'd', which is a word start. From 7 the rest "ef cd" ends in
    // 'cd' at 4. From 12 or 20, past the end, the result is -1 and "".
    const Case cases[] = {{1, 10, "cd"}, {4, 1, "c"}, {5, 1, "d"}, {7, 4, "cd"}, {12, -1, ""}, {20, -1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(regExpr.ExecFrom(text, c.from), c.position >= 0) << c.from;
        EXPECT_EQ(regExpr.GetMatchPos(0), c.position) << c.from;
        EXPECT_EQ(regExpr.GetMatch(0), c.match) << c.from;
    }
}

TEST(RegExprSearch, ErrorsWithoutInputOrMatch) {
    TRegExpr regExpr;
    regExpr.SetExpression("a");
    // Without input, Exec(), GetInputString, ExecNext and Substitute each throw, while the result
    // queries return -1.
    EXPECT_EQ(errorOf([&] { regExpr.Exec(); }), reeNoInputStringSpecified);
    EXPECT_EQ(errorOf([&] { regExpr.GetInputString(); }), reeGetInputStringWithoutInputString);
    EXPECT_EQ(errorOf([&] { regExpr.ExecNext(); }), reeExecNextWithoutExec);
    EXPECT_EQ(errorOf([&] { regExpr.Substitute("$0"); }), reeNoInputStringSpecified);
    EXPECT_EQ(regExpr.GetMatchPos(0), -1);
    EXPECT_EQ(regExpr.GetSubExprMatchCount(), -1);
    // A failed Exec leaves ExecNext still unavailable.
    EXPECT_FALSE(regExpr.Exec("b"));
    EXPECT_EQ(errorOf([&] { regExpr.ExecNext(); }), reeExecNextWithoutExec);
}

TEST(RegExprSearch, GroupResults) {
    TRegExpr regExpr;
    // On "xb" the second branch is taken. The count is 2, the highest group set, even though group
    // 1 has -1 position and length and empty text, and '(c)' took no part.
    regExpr.SetExpression("(a)|(b)(c)?");
    ASSERT_TRUE(regExpr.Exec("xb"));
    EXPECT_EQ(regExpr.GetSubExprMatchCount(), 2);
    EXPECT_EQ(regExpr.GetMatchPos(1), -1);
    EXPECT_EQ(regExpr.GetMatchLen(1), -1);
    EXPECT_EQ(regExpr.GetMatch(1), "");
    EXPECT_EQ(regExpr.GetMatchPos(2), 2);
    EXPECT_EQ(regExpr.GetMatch(2), "b");
    // Negative group numbers and NSUBEXP return -1 rather than throwing.
    EXPECT_EQ(regExpr.GetMatchPos(-1), -1);
    EXPECT_EQ(regExpr.GetMatchPos(NSUBEXP), -1);
    // Setting the input, even to the same text, drops the previous results.
    regExpr.SetInputString("xb");
    EXPECT_EQ(regExpr.GetMatchPos(0), -1) << "setting the input clears the results";
    EXPECT_EQ(regExpr.GetInputString(), "xb");

    // An expression with fewer groups leaves none of the earlier ones behind.
    regExpr.SetExpression("(x)(y)(z)");
    ASSERT_TRUE(regExpr.Exec("xyz"));
    // After a three-group match, a one-group expression leaves groups 2 and up at -1.
    regExpr.SetExpression("(y)");
    ASSERT_TRUE(regExpr.Exec("xyz"));
    EXPECT_EQ(regExpr.GetSubExprMatchCount(), 1);
    EXPECT_EQ(regExpr.GetMatchPos(1), 2);
    for (Integer group = 2; group < NSUBEXP; ++group)
        EXPECT_EQ(regExpr.GetMatchPos(group), -1) << "group " << group;
}

TEST(RegExprSearch, TheInputEndsAtItsFirstNul) {
    TRegExpr regExpr;
    regExpr.SetExpression("b");
    // Exec with a string stops at the first NUL, so the 'b' past it is out of reach and the stored
    // input is "a".
    EXPECT_FALSE(regExpr.Exec(std::string("a\0b", 3)));
    EXPECT_EQ(regExpr.GetInputString(), "a");
    // Since inputs end at a NUL, a NUL in the expression has nothing to match.
    regExpr.SetExpression("a\\x00b");
    EXPECT_FALSE(regExpr.Exec("ab")) << "a NUL in the expression can never match";
}

TEST(RegExprSearch, StartUpFiltersKeepEveryMatch) {
    struct Row {
        const char* expression;
        const char* input;
        const char* match;
    };
    // Anchors, required literals, first-character sets, alternatives and optional prefixes each
    // give the search a way to pass over start positions, and the results must equal a full
    // search.
    const Row rows[] = {
        {"^ab", "ab", "ab"},
        {"^ab", "cab", "<none>"},
        {"a*bcd", "xaabcd", "aabcd"},
        {"a*bcd", "aaab", "<none>"},
        {"x|y", "zzy", "y"},
        {"(a{0,3}){2}b", "b", "b"},
        {"(a{0,3}){2}b", "aab", "aab"},
        {"b*$", "ab", "b"},
        {"$", "a", ""},
        {"(\\w+)\\1", "xabab", "abab"},
        {"\\bb", "a b", "b"},
        {"[^a]", "aab", "b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(firstMatch(row.expression, row.input), row.match);
    }
    // A text every match begins with, its case ignored: candidates that
    // begin like it, overlap it or run past the input's end.
    EXPECT_EQ(firstMatch("<script[^>]*>", "a < b <ScRIPT type=x>", "i"), "<ScRIPT type=x>");
    // "aaBabC" holds no match starting at 2 ("aBa") or 3; the case-blind match "abC" begins at 4.
    // "</SCRIP" runs into the end of the input.
    EXPECT_EQ(firstMatch("abc", "aaBabC", "i"), "abC");
    EXPECT_EQ(firstMatch("</script>", "x </SCRIP", "i"), "<none>");
    TRegExpr regExpr;
    regExpr.SetExpression("^a");
    regExpr.SetInputString("ba");
    // The anchor holds only at the start of the input, not at the offset, so 'a' at 2 is not
    // found.
    EXPECT_FALSE(regExpr.ExecPos(2)) << "an anchored expression matches only at the input start";
}

// A repeat that gives nothing back, the start positions skipped after a run
// already failed on, and the alternatives passed over because their first
// character is not there must find what the full search finds (as perl does).
TEST(RegExprSearch, ShortcutsKeepEveryMatch) {
    struct Row {
        const char* expression;
        const char* input;
        Integer position;
        const char* match;
    };
    // position is the 1-based start, or -1 with "" for no match. For example, on "abc def9(x" the
    // run from 1 fails at the space, and 'def9(' at 5 must still be found.
    const Row rows[] = {
        {"[a-z][a-z0-9]*\\(", "abc def9(x", 5, "def9("},
        {"[a-z][a-z0-9]*\\(", "9ab9c(d", 2, "ab9c("},
        {"[a-z]\\w*x", "ab1xc", 1, "ab1x"},
        {"a[ab]*b", "aab!ab", 1, "aab"},
        {"x[a-z]*$", "xab xcd", 5, "xcd"},
        {"x[a-z]*$", "xab xcd!", -1, ""},
        {"[a-z]+[0-9]", "abc d4", 5, "d4"},
        {"a*ab", "aaab", 1, "aaab"},
        {"\"[^\"]*\"", "say \"hi\" and \"bye", 5, "\"hi\""},
        {"(w|wh)ile", "a while", 3, "while"},
        {"(for|foreach)x", "foreachx", 1, "foreachx"},
        {"\\b(if|else)\\b", "elsif else", 7, "else"},
        {"(a|ab)(c|bcd)", "abcd", 1, "abcd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        TRegExpr regExpr;
        regExpr.SetExpression(row.expression);
        const bool matched = regExpr.Exec(row.input);
        EXPECT_EQ(regExpr.GetMatchPos(0), row.position);
        EXPECT_EQ(matched ? regExpr.GetMatch(0) : AnsiString(), row.match);
    }
}

// Loops over groups of alternatives, some of which run without choice points:
// the match and the group's last iteration stay as backtracking finds them.
TEST(RegExprSearch, LoopsOfAlternativesKeepTheirMatchesAndLastIteration) {
    struct Row {
        const char* expression;
        const char* input;
        const char* match;
        const char* lastIteration;
    };
    // lastIteration is group 1, the text of the loop's final pass. '(ab|cd)*x' on "abcdax" matches
    // only the 'x' at 6 with zero passes, so the group is "". '(a|ab)*c' on "abc" must retry the
    // loop with "ab" to reach the 'c'.
    const Row rows[] = {
        {"\"([^\"\\\\]|\\\\.)*\"", "say \"a\\\"b\" x", "\"a\\\"b\"", "b"},
        {"\"([^\"\\\\]|\\\\.)*\"", "\"ab\\\\\"", "\"ab\\\\\"", "\\\\"},
        {"\"([^\"\\\\]|\\\\.)*\"", "\"ab\\\"", "<none>", ""},
        {"\"([^\"\\\\]|\\\\.)*\"", "\"\"", "\"\"", ""},
        // An iteration that fails halfway: the loop must not stop before it either.
        {"(ab|cd)*x", "abcdax", "x", ""},
        {"x(ab)+y", "xabay xababy", "xababy", "ab"},
        {"(a|bc)+$", "abca", "abca", "a"},
        // Backtracking into the loop is needed.
        {"(a|ab)*c", "abc", "abc", "ab"},
        {"(a|b)*ab", "aabab", "aabab", "b"},
        {"(ab|cd)*a", "abcdabx", "abcda", "cd"},
        {"(ab|a)+b", "abab", "abab", "a"},
        {"(a|b)*[ab]", "abba", "abba", "b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression + std::string(" on ") + row.input);
        TRegExpr regExpr;
        regExpr.SetExpression(row.expression);
        const bool matched = regExpr.Exec(row.input);
        EXPECT_EQ(matched ? regExpr.GetMatch(0) : AnsiString("<none>"), row.match);
        EXPECT_EQ(matched ? regExpr.GetMatch(1) : AnsiString(), row.lastIteration);
    }
}

TEST(RegExprSearch, WordBoundaries) {
    EXPECT_EQ(firstMatch("\\bfoo\\b", "a foo."), "foo");
    EXPECT_EQ(firstMatch("\\bfoo\\b", "afoo."), "<none>");
    EXPECT_EQ(firstMatch("\\Boo\\B", "food"), "oo");
    // '\B' needs word characters on both sides, so "oo" bounded by the input's ends fails.
    EXPECT_EQ(firstMatch("\\Boo\\B", "oo"), "<none>");
    EXPECT_EQ(firstMatch("\\Boo\\B", "zoom"), "oo");
    TRegExpr regExpr;
    regExpr.SetExpression("\\bfoo");
    ASSERT_TRUE(regExpr.Exec("a-foo x foo"));
    EXPECT_EQ(regExpr.GetMatchPos(0), 3);
    // With '-' a word character, the 'foo' after "a-" is no longer at a word start, and the match
    // moves to 9.
    regExpr.WordChars = "fo-";
    ASSERT_TRUE(regExpr.Exec("a-foo x foo"));
    EXPECT_EQ(regExpr.GetMatchPos(0), 9) << "the word characters are read when matching";
}

TEST(RegExprSearch, LineSeparatorsInMultiLineMode) {
    TRegExpr regExpr;
    // In m mode, '^' holds after each separator and treats \r\n as one unit, so '^b' in "a\r\nb"
    // matches at 4.
    regExpr.SetModifierStr("m");
    regExpr.SetExpression("^b");
    ASSERT_TRUE(regExpr.Exec("a\r\nb"));
    EXPECT_EQ(regExpr.GetMatchPos(0), 4);
    regExpr.SetExpression("^");
    // Line starts in "a\r\nb\nc\rd" are 1, 4 (after the pair, not between its characters), 6 and
    // 8. '$' in "a\r\nb\nc" holds before each separator, at 2 and 5, and at the end, 7.
    EXPECT_EQ(allMatchPositions(regExpr, "a\r\nb\nc\rd"), (std::vector<Integer>{1, 4, 6, 8}));
    regExpr.SetExpression("$");
    EXPECT_EQ(allMatchPositions(regExpr, "a\r\nb\nc"), (std::vector<Integer>{2, 5, 7}));
    // With s, '.' crosses line ends and takes the whole text. Without s, the match stops at '\r'
    // and the next one begins at 5.
    regExpr.SetExpression(".+");
    EXPECT_EQ(allMatchPositions(regExpr, "ab\r\ncd"), (std::vector<Integer>{1}));
    regExpr.SetModifierStr("-s");
    EXPECT_EQ(allMatchPositions(regExpr, "ab\r\ncd"), (std::vector<Integer>{1, 5}))
        << "without s . stops at line ends";

    // Custom separators replace the defaults. With only '|' and no pair, '\n' no longer starts a
    // line, and once m is off not even '|' does.
    regExpr.SetLineSeparators("|");
    regExpr.SetLinePairedSeparator("");
    regExpr.SetExpression("^b");
    EXPECT_TRUE(regExpr.Exec("a|b"));
    EXPECT_FALSE(regExpr.Exec("a\nb"));
    regExpr.SetModifierStr("-m");
    EXPECT_FALSE(regExpr.Exec("a|b"));
}

TEST(RegExprSearch, PairedSeparatorSetter) {
    TRegExpr regExpr;
    // The pair must be two different characters or empty; "aa", "abc" and "a" throw. Clearing the
    // pair leaves the separator set unchanged.
    EXPECT_EQ(regExpr.GetLinePairedSeparator(), "\r\n");
    regExpr.SetLinePairedSeparator("ab");
    EXPECT_EQ(regExpr.GetLinePairedSeparator(), "ab");
    for (const char* bad : {"aa", "abc", "a"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorOf([&] { regExpr.SetLinePairedSeparator(bad); }), reeBadLinePairedSeparator);
    }
    regExpr.SetLinePairedSeparator("");
    EXPECT_EQ(regExpr.GetLinePairedSeparator(), "");
    EXPECT_EQ(regExpr.GetLineSeparators(), "\r\n");
}

TEST(RegExprSearch, CountedLoops) {
    // '{2,3}?' takes the least two passes. '((a|b){2}c){2}' counts its inner pair afresh on each
    // outer pass: "ab" then 'c', "ba" then 'c'.
    EXPECT_EQ(firstMatch("(ab){2}", "abababab"), "abab");
    EXPECT_EQ(firstMatch("(ab){2,3}?", "abababab"), "abab");
    EXPECT_EQ(firstMatch("(ab)*?c", "ababc"), "ababc");
    EXPECT_EQ(firstMatch("((a|b){2}c){2}", "abcbac"), "abcbac");
    EXPECT_EQ(firstMatch("((ab){1,2}?c)+", "abcababc"), "abcababc");
}

// Ten nested '{1,2}' groups still match, while an eleventh level raises reeLoopStackExceeded.
TEST(RegExprSearch, ElevenNestedCountedLoopsExceedTheLoopStack) {
    std::string ten = "a", eleven;
    for (int i = 0; i < 10; ++i)
        ten = "(" + ten + "){1,2}";
    eleven = "(" + ten + "){1,2}";
    EXPECT_EQ(firstMatch(ten, "a"), "a");
    EXPECT_EQ(errorOf([&] { firstMatch(eleven, "a"); }), reeLoopStackExceeded);
}

// ---- Faults mended ------------------------------------------------------------------

// A back-reference repeated with *, + or {m,n} counts whole copies of the
// group's text, and an empty group ends the repeat at once.
TEST(RegExprMended, BackReferenceUnderARepeat) {
    struct Row {
        const char* expression;
        const char* input;
        const char* match;
    };
    // '(ab)\1{2}' on "abababab" takes the group plus two copies, "ababab". Under '(a*)' with an
    // empty group, '\1*' ends at once, so 'b' still matches. Without 'i', "AAA" has no match.
    const Row rows[] = {
        {"(ab)\\1*", "abababx", "ababab"},
        {"(ab)\\1+", "abx", "<none>"},
        {"(ab)\\1{2}", "abababab", "ababab"},
        {"(ab)\\1+?", "ababab", "abab"},
        {"(b)\\1*c", "abbbc", "bbbc"},
        {"(ab)\\1*b", "ababb", "ababb"},
        {"(a*)\\1*b", "b", "b"},
        {"(a*)\\1+$", "", ""},
        {"(a*)\\1{3,5}b", "xb", "b"},
        {"()\\1*?x", "x", "x"},
        {"(x)?\\1*y", "y", "y"},
        {"(a)\\1*", "AAA", "<none>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(firstMatch(row.expression, row.input), row.match);
    }
    EXPECT_EQ(firstMatch("(a)\\1*", "AAA", "i"), "AAA");
}

TEST(RegExprMended, LongSubjectsDoNotExhaustTheStack) {
    // One mebibyte of spaces gives 524288 passes of the pair, the last starting at 1048575.
    constexpr size_t Megabyte = 1 << 20;
    const AnsiString spaces(Megabyte, ' ');
    TRegExpr regExpr;
    regExpr.SetExpression("(\\s\\s)+");
    ASSERT_TRUE(regExpr.Exec(spaces));
    EXPECT_EQ(regExpr.GetMatchLen(0), static_cast<Integer>(Megabyte));
    EXPECT_EQ(regExpr.GetMatchPos(1), static_cast<Integer>(Megabyte) - 1);

    AnsiString alternating;
    for (size_t i = 0; i < Megabyte / 2; ++i)
        alternating += "ab";
    // This text holds neither '!' nor 'c', so every start fails after a full run of the loop, and
    // the search must end without an error.
    regExpr.SetExpression("(a|b)*[!c]");
    EXPECT_FALSE(regExpr.Exec(alternating));
    // The lazy loop must grow one pass at a time until '$' holds, after all 524288 passes.
    regExpr.SetExpression("(ab)*?$");
    ASSERT_TRUE(regExpr.Exec(alternating));
    EXPECT_EQ(regExpr.GetMatchLen(0), static_cast<Integer>(Megabyte));
    // Non-capturing groups are not part of the syntax.
    regExpr.SetExpression("(?:\\s\\s)+");
    EXPECT_EQ(errorOf([&] { regExpr.Exec(spaces); }), reeUrecognizedModifier);
}

TEST(RegExprMended, BacktrackingBeyondItsMemoryBoundFailsCleanly) {
    // Two choices per character: the loop's exit and the other alternative,
    // which can begin there too.
    AnsiString letters(2400000, 'a');
    TRegExpr regExpr;
    regExpr.SetExpression("(a|.)*$");
    // At 2.4 million characters the search raises reeBacktrackStackExceeded and records no match.
    // Cut to 1000 characters, the same object matches the whole input.
    EXPECT_EQ(errorOf([&] { regExpr.Exec(letters); }), reeBacktrackStackExceeded);
    EXPECT_EQ(regExpr.GetMatchPos(0), -1);
    letters.resize(1000);
    ASSERT_TRUE(regExpr.Exec(letters)) << "the object stays usable";
    EXPECT_EQ(regExpr.GetMatchLen(0), 1000);
}

// A search that backtracks over a megabyte grows its stacks; a search after
// it keeps them, so that another such search finds them grown, and they are
// given back when a search starts after one that did not need them.
TEST(RegExprMended, BigBacktrackingStacksAreGivenBackAfterASearchThatDidNotNeedThem) {
    constexpr size_t Megabyte = 1 << 20;
    const AnsiString spaces(Megabyte, ' ');
    TRegExpr regExpr;
    regExpr.SetExpression("(\\s\\s)+");
    ASSERT_TRUE(regExpr.Exec(spaces));
    ASSERT_TRUE(regExpr.Exec(spaces));
    EXPECT_EQ(regExpr.GetMatchLen(0), static_cast<Integer>(Megabyte));
    // After two megabyte searches the stacks exceed 16 MiB. The first two-space search keeps
    // exactly that size, and only the second brings it under 1 MiB.
    const std::size_t grown = regExpr.BacktrackingStackBytes();
    EXPECT_GT(grown, 16 * Megabyte) << "the searches grew their stacks";
    ASSERT_TRUE(regExpr.Exec("  "));
    EXPECT_EQ(regExpr.BacktrackingStackBytes(), grown) << "given back after a search that needed them";
    ASSERT_TRUE(regExpr.Exec("  "));
    EXPECT_LT(regExpr.BacktrackingStackBytes(), Megabyte) << "kept after a search that did not need them";
}

TEST(RegExprMended, ExponentialBacktrackingEnds) {
    EXPECT_EQ(firstMatch("(a+)+$", std::string(30, 'a') + "b"), "<none>");
    // These nested and overlapping repeats must answer "no match" on a failing tail rather than
    // raise, and their matching inputs must still match in full.
    EXPECT_EQ(firstMatch("(a+)+$", std::string(30, 'a')), std::string(30, 'a'));
    EXPECT_EQ(firstMatch("(a|aa)+$", std::string(60, 'a') + "b"), "<none>");
    EXPECT_EQ(firstMatch("(\\w+\\s?)+$", "a quick brown fox jumps over the lazy dog!"), "<none>");
    EXPECT_EQ(firstMatch("(a|aa)+b", std::string(60, 'a') + "b"), std::string(60, 'a') + "b");
}

// Lazy and counted loops remember their failures as greedy ones do, so these
// searches end quickly with the right answer instead of at the step budget.
TEST(RegExprMended, LazyAndCountedLoopsDoNotBacktrackExponentially) {
    struct Case {
        const char* expression;
        std::string subject;
        std::string match;
    };
    const std::string a40(40, 'a');
    // Each search must finish with error 0 and give the listed match. For example, '(a|aa){2,3}?'
    // on six 'a's stops at the least two passes, "aa".
    const Case cases[] = {
        {"(a+?)+?$", a40 + "!", "<none>"},
        {"(a+?)+?b", a40 + "!b", "<none>"},
        {"(a+?)+?b", a40 + "b", a40 + "b"},
        {"(a|aa){2,30}b", a40 + "!", "<none>"},
        {"(a|aa){2,30}b", a40 + "!b", "<none>"},
        {"(a|aa){2,30}b", a40 + "b", a40 + "b"},
        {"(a|aa){2,30}?$", std::string(100, 'a') + "!", "<none>"},
        {"(a|aa){25,30}b", std::string(24, 'a') + "b", "<none>"},
        {"(a|aa){2,3}?", "aaaaaa", "aa"},
        {"x(a|ab)*?c", "xababac" + std::string(40, 'a'), "xababac"},
    };
    for (const Case& c : cases) {
        TRegExpr regExpr;
        regExpr.SetExpression(c.expression);
        bool matched = false;
        EXPECT_EQ(errorOf([&] { matched = regExpr.Exec(c.subject); }), 0) << c.expression;
        EXPECT_EQ(matched ? AnsiString(regExpr.GetMatch(0)) : AnsiString("<none>"), c.match) << c.expression;
    }
}

// Loops of every shape remember their failures, counted or not, nested or
// not, and with back-references keyed on the groups' spans, so that searches
// backtracking engines answer only slowly end quickly here with perl's answer
// instead of giving up.
TEST(RegExprMended, LoopsOverLongSubjectsAnswerAsPerlDoes) {
    struct Case {
        const char* expression;
        std::string subject;
        Integer position; // perl's 0-based offset, -1 for no match
        Integer length;
    };
    auto repeated = [](const std::string& unit, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += unit;
        return text;
    };
    // The text is 5000 characters of "ab". With "!c" appended, the 'c' sits at 0-based offset
    // 5001.
    const std::string pairs = repeated("ab", 2500);
    const std::string a22(22, 'a');
    const std::string a24(24, 'a');
    const Case cases[] = {
        {"(a*b)*c", pairs + "!c", 5001, 1},
        {"(a*b)*c", pairs + "c", 0, 5001},
        {"(a*b)+c", pairs + "!c", -1, 0},
        {"(a*?b)*c", pairs + "!c", 5001, 1},
        {"(a*b)*?c", pairs + "!c", 5001, 1},
        {"(a*b){2,}c", pairs + "!c", -1, 0},
        {"(ab|b)*c", pairs + "!c", 5001, 1},
        {"(a|b)*c", pairs + "!c", 5001, 1},
        {"((a|aa)+){2}b", a24 + "!aaab", 25, 4},
        {"((a|aa)+){2}b", a24 + "!", -1, 0},
        {"((a|aa)+){2}b", a24 + "b", 0, 25},
        {"((a|aa)+){2,3}b", a24 + "!aaab", 25, 4},
        {"((a|aa)+){2,}b", a24 + "!aaab", 25, 4},
        {"((a|aa)+?){2}b", a24 + "!aaab", 25, 4},
        {"((a|aa){1,3}){2,}b", a24 + "!aaab", 25, 4},
        {"(((a|aa)+){2})+b", a24 + "!aaab", 25, 4},
        {"(a+)+\\1c", a22 + "!c", -1, 0},
        {"(a+)+\\1c", a22 + "c", 0, 23},
        {"(a+)*\\1c", a22 + "!c", -1, 0},
        {"(a+)+?\\1c", a22 + "!c", -1, 0},
        {"(a+){2,}\\1c", a22 + "!c", -1, 0},
        {"((a+)+)\\2c", a22 + "!c", -1, 0},
        {"(a|aa)+\\1$", std::string(60, 'a') + "!", -1, 0},
        {"(a|aa)+\\1$", std::string(60, 'a'), 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        TRegExpr regExpr;
        regExpr.SetExpression(c.expression);
        bool matched = false;
        // ASSERT stops at the first case that raises, since the later checks would read a failed
        // search.
        ASSERT_EQ(errorOf([&] { matched = regExpr.Exec(c.subject); }), 0);
        // GetMatchPos is 1-based, so one is subtracted to compare with the 0-based expected
        // offsets.
        EXPECT_EQ(matched ? regExpr.GetMatchPos(0) - 1 : -1, c.position);
        if (matched) {
            EXPECT_EQ(regExpr.GetMatchLen(0), c.length);
        }
    }
}

// What the memo cannot cover (simple repeats whose counts multiply) stops at
// the step budget with the engine's error instead of running for minutes,
// and the object stays usable.
TEST(RegExprMended, RunawayBacktrackingEndsWithAnError) {
    TRegExpr regExpr;
    // Six '(a*)' groups can split 80 letters in very many ways before 'c$' fails, and the search
    // runs out of steps first.
    regExpr.SetExpression("(a*)(a*)(a*)(a*)(a*)(a*)c$");
    EXPECT_EQ(errorOf([&] { regExpr.Exec(std::string(80, 'a') + "c!"); }), reeMatchStepBudgetExceeded);
    EXPECT_EQ(regExpr.GetMatchPos(0), -1);
    ASSERT_TRUE(regExpr.Exec("aac")) << "the object stays usable";
}

TEST(RegExprMended, AnEmptyExpressionDropsTheOldProgram) {
    TRegExpr regExpr;
    regExpr.SetExpression("a");
    ASSERT_TRUE(regExpr.Exec("a"));
    // An empty expression clears the program, so Exec throws reeNoExpression rather than reusing
    // 'a'.
    regExpr.SetExpression("");
    EXPECT_EQ(regExpr.GetExpression(), "");
    EXPECT_EQ(errorOf([&] { regExpr.Exec("a"); }), reeNoExpression);
}

TEST(RegExprMended, ManyDigitsAfterADollarInsertNothing) {
    TRegExpr regExpr;
    regExpr.SetExpression("(a)");
    ASSERT_TRUE(regExpr.Exec("a"));
    // Group numbers beyond any group insert nothing. This includes 4294967297, whose low 32 bits
    // equal 1.
    EXPECT_EQ(regExpr.Substitute("<$99999999999999999999999>"), "<>");
    EXPECT_EQ(regExpr.Substitute("<${4294967297}>"), "<>");
    // Leading zeros still read as group 1.
    EXPECT_EQ(regExpr.Substitute("<$000000000000000000001>"), "<a>");
}

// ---- Substitution, splitting and replacing -------------------------------------------

TEST(RegExprSubstitute, Templates) {
    TRegExpr regExpr;
    regExpr.SetExpression("(a)(b)");
    ASSERT_TRUE(regExpr.Exec("xab"));
    struct Row {
        const char* templateText;
        const char* result;
    };
    // '$10' reads as group 10, not as group 1 followed by '0', and inserts nothing; '${1}0'
    // separates the two. A '$' with no number after it, unclosed or empty braces, and a trailing
    // backslash stay literal. '\$' gives '$' and '\\' gives one backslash.
    const Row rows[] = {
        {"$0-$1", "ab-a"}, {"$&|${&}", "ab|ab"}, {"$15$99", ""},    {"a$", "a$"},       {"${1}0", "a0"},
        {"$10", ""},       {"\\$1", "$1"},       {"x\\", "x\\"},    {"${1", "${1"},     {"${}$x", "${}$x"},
        {"", ""},          {"$2$1", "ba"},       {"\\\\$2", "\\b"}, {"${2}${1}", "ba"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.templateText);
        EXPECT_EQ(regExpr.Substitute(row.templateText), row.result);
    }
}

TEST(RegExprSubstitute, SplitAndReplace) {
    TStringList pieces;
    pieces.Add("kept");
    TRegExpr regExpr;
    regExpr.SetExpression(",");
    // Split appends to the list, keeping "kept" and the empty piece between the two commas.
    regExpr.Split("a,b,,c", &pieces);
    EXPECT_EQ(stringsOf(pieces), (std::vector<std::string>{"kept", "a", "b", "", "c"}));
    // SplitRegExpr leaves only its own pieces, with an empty piece where the text begins or ends
    // with a separator.
    SplitRegExpr("\\s+", " x  y ", &pieces);
    EXPECT_EQ(stringsOf(pieces), (std::vector<std::string>{"", "x", "y", ""}));

    regExpr.SetExpression("(\\w)(\\d)");
    // Replace inserts the template literally unless its third argument is true, in which case the
    // $ references are substituted.
    EXPECT_EQ(regExpr.Replace("a1 b2 c", "[$2$1]"), "[$2$1] [$2$1] c");
    EXPECT_EQ(regExpr.Replace("a1 b2 c", "[$2$1]", true), "[1a] [2b] c");
    EXPECT_EQ(ReplaceRegExpr("o", "foo", "0"), "f00");
    // 'x*' matches empty before, between and after the letters, which yields "-a-b-".
    EXPECT_EQ(ReplaceRegExpr("x*", "ab", "-"), "-a-b-");

    // The engine is passed to this method after each match, and the returned text takes the
    // match's place.
    struct Upper : TObject {
        AnsiString Replace(TRegExpr* match) { return "<" + match->GetMatch(1) + ">"; }
    } upper;
    const TRegExprReplaceFunction function(&upper, &Upper::Replace);
    EXPECT_EQ(regExpr.ReplaceEx("a1 b2 c", function), "<a> <b> c");
    EXPECT_EQ(regExpr.Replace("a1", function), "<a>");
}

TEST(RegExprSubstitute, UnitFunctions) {
    EXPECT_TRUE(ExecRegExpr("b+", "abbc"));
    EXPECT_FALSE(ExecRegExpr("d", "abbc"));
    // Each metacharacter, braces and brackets included, gets a backslash, so the quoted text then
    // matches literally.
    EXPECT_EQ(QuoteRegExprMetaChars("a.b"), "a\\.b");
    EXPECT_EQ(QuoteRegExprMetaChars("^$.[()|?+*\\{]}x"), "\\^\\$\\.\\[\\(\\)\\|\\?\\+\\*\\\\\\{\\]\\}x");
    EXPECT_EQ(firstMatch(QuoteRegExprMetaChars("(a+)?"), "x(a+)?"), "(a+)?");
    EXPECT_EQ(TRegExpr::VersionMajor(), 0);
    EXPECT_EQ(TRegExpr::VersionMinor(), 952);
}

// ---- Sub-expression scan -----------------------------------------------------------

namespace {

// span holds the packed position and length read from an entry's object slot; the defaulted ==
// compares both fields.
struct SubExpression {
    std::string text;
    std::intptr_t span;
    bool operator==(const SubExpression&) const = default;
};

// Puts the 1-based position in the low 16 bits and the length above it; span(2, 6) is 2 + 6 ×
// 65536 = 393218.
std::intptr_t span(std::intptr_t position, std::intptr_t length) {
    return position | (length << 16);
}

std::vector<SubExpression> subExpressions(const AnsiString& expression, Integer& result,
                                          bool extended = false) {
    // The "stale" entry checks that the scanner clears the list before filling it. extended is
    // passed straight to the scanner.
    TStringList list;
    list.Add("stale");
    result = RegExprSubExpressions(expression, &list, extended);
    std::vector<SubExpression> entries;
    for (Integer i = 0; i < list.Count(); ++i)
        entries.push_back({list[i], reinterpret_cast<std::intptr_t>(list.Objects(i))});
    return entries;
}

} // namespace

TEST(RegExprSubExpressions, ListsGroupsWithPositionsAndLengths) {
    Integer result = -99;
    // Each group is listed without its parentheses, while its span covers them. For example,
    // "b(c)" starts at its '(' at 2 with length 6. The whole expression comes first, but "(ab)"
    // lists only its group.
    EXPECT_EQ(
        subExpressions("a(b(c))d", result),
        (std::vector<SubExpression>{{"a(b(c))d", span(1, 8)}, {"b(c)", span(2, 6)}, {"c", span(4, 3)}}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(subExpressions("(ab)", result), (std::vector<SubExpression>{{"ab", span(1, 4)}}));
    // Escaped and bracketed parentheses are not groups.
    EXPECT_EQ(subExpressions("\\((a)[(]", result),
              (std::vector<SubExpression>{{"\\((a)[(]", span(1, 8)}, {"a", span(3, 3)}}));
    // The inline '(?x)' turns on extended reading even though extended is false, so the '(' after
    // '#' is comment text. Only "(b)" at 8 is listed, and '(?x)' itself is not.
    EXPECT_EQ(subExpressions("(?x)#(\n(b)", result, false),
              (std::vector<SubExpression>{{"(?x)#(\n(b)", span(1, 10)}, {"b", span(8, 3)}}));
    EXPECT_EQ(result, 0);
}

TEST(RegExprSubExpressions, ReportsUnbalancedExpressions) {
    // A stray ')' at 2 gives 2, an unclosed '(' or modifier group gives -1, and "a[b" gives -3.
    Integer result = 0;
    subExpressions("a)b", result);
    EXPECT_EQ(result, 2);
    subExpressions("(ab", result);
    EXPECT_EQ(result, -1);
    subExpressions("a[b", result);
    EXPECT_EQ(result, -3);
    subExpressions("a(?i", result);
    EXPECT_EQ(result, -1);
    // A ']' first in a set is a member, so the set closes at the next ']' and the result is 0.
    subExpressions("[]a](x)", result);
    EXPECT_EQ(result, 0);
}
